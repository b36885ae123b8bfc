#include "framework/devicewindow/mousepagewindow.h"

#include "framework/qmlview.h"

void MousePageWindow::setLanguage(int languageIndex)
{
    emit languageChanged();
    qmlView->callRoot("setLanguage", {uint(languageIndex)});
    sendProfileNames();
}

void MousePageWindow::setBackgrounds(QStringList backgrounds)
{
    if (backgrounds.size() >= 2)
        qmlView->setObjectProperty(QString(), "background", backgrounds.at(1));
}

uint MousePageWindow::getCursorSpeed()
{
    const std::unique_ptr<PointerProfile> p = pointerProfile();
    return p ? uint(p->cursorSpeed()) : 0;
}

void MousePageWindow::setCursorSpeed(uint speed)
{
    if (const std::unique_ptr<PointerProfile> p = pointerProfile())
        p->setCursorSpeed(speed);
}

bool MousePageWindow::getAcceleration()
{
    const std::unique_ptr<PointerProfile> p = pointerProfile();
    return p && p->acceleration();
}

void MousePageWindow::setAcceleration(bool on)
{
    if (const std::unique_ptr<PointerProfile> p = pointerProfile())
        p->setAcceleration(on);
}

uint MousePageWindow::getDoubleClickSpeed()
{
    const std::unique_ptr<PointerProfile> p = pointerProfile();
    return p ? uint(p->doubleClickSpeed()) : 0;
}

void MousePageWindow::setDoubleClickSpeed(uint speed)
{
    if (const std::unique_ptr<PointerProfile> p = pointerProfile())
        p->setDoubleClickSpeed(speed);
}

uint MousePageWindow::getVerticalScrollLines()
{
    const std::unique_ptr<PointerProfile> p = pointerProfile();
    return p ? uint(p->verticalScrollLines()) : 0;
}

void MousePageWindow::setVerticalScrollLines(uint lines)
{
    if (const std::unique_ptr<PointerProfile> p = pointerProfile())
        p->setVerticalScrollLines(lines);
}

uint MousePageWindow::getPollingRate()
{
    const std::unique_ptr<PointerProfile> p = pointerProfile();
    return p ? uint(p->pollingRate()) : 0;
}

void MousePageWindow::setPollingRate(uint index)
{
    if (const std::unique_ptr<PointerProfile> p = pointerProfile())
        p->setPollingRate(index);
}

uint MousePageWindow::getLiftOffSetting()
{
    const std::unique_ptr<PointerProfile> p = pointerProfile();
    return p ? uint(p->liftOffSetting()) : 0;
}

void MousePageWindow::setLiftOffSetting(uint level)
{
    if (const std::unique_ptr<PointerProfile> p = pointerProfile())
        p->setLiftOffSetting(level);
}

bool MousePageWindow::getLiftOffSettingEnabled()
{
    const std::unique_ptr<PointerProfile> p = pointerProfile();
    return p && p->liftOffSettingEnabled();
}

void MousePageWindow::setLiftOffSettingEnabled(bool on)
{
    if (const std::unique_ptr<PointerProfile> p = pointerProfile())
        p->setLiftOffSettingEnabled(on);
}

uint MousePageWindow::getStraightPathCorrection()
{
    const std::unique_ptr<PointerProfile> p = pointerProfile();
    return p ? uint(p->straightPathCorrection()) : 0;
}

void MousePageWindow::setStraightPathCorrection(uint level)
{
    if (const std::unique_ptr<PointerProfile> p = pointerProfile())
        p->setStraightPathCorrection(level);
}

void MousePageWindow::sendLeftButtonCount()
{
    const std::unique_ptr<PointerProfile> p = pointerProfile();
    if (!p)
        return;
    int count = 0;
    for (int k = 0; k < pageKeyCount(); ++k) {
        if (p->isLeftClickKey(k))
            ++count;
    }
    qmlView->call(QStringLiteral("pageKeyAssignments"), "setLBtnCount", {count});
    qmlView->call(QStringLiteral("pageMouseFunction"), "setLBtnCount", {count});
}
