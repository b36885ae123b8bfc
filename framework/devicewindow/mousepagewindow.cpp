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

namespace {

// A value of the current profile's pointer settings; the type's zero without a profile.
template <typename Value>
Value read(const std::unique_ptr<PointerProfile> &p, Value (PointerProfile::*get)() const)
{
    return p ? ((*p).*get)() : Value();
}

template <typename Value>
void write(const std::unique_ptr<PointerProfile> &p, void (PointerProfile::*set)(Value), Value value)
{
    if (p)
        ((*p).*set)(value);
}

} // namespace

uint MousePageWindow::getCursorSpeed() { return uint(read(pointerProfile(), &PointerProfile::cursorSpeed)); }
void MousePageWindow::setCursorSpeed(uint speed) { write(pointerProfile(), &PointerProfile::setCursorSpeed, speed); }
bool MousePageWindow::getAcceleration() { return read(pointerProfile(), &PointerProfile::acceleration); }
void MousePageWindow::setAcceleration(bool on) { write(pointerProfile(), &PointerProfile::setAcceleration, on); }

uint MousePageWindow::getDoubleClickSpeed()
{
    return uint(read(pointerProfile(), &PointerProfile::doubleClickSpeed));
}

void MousePageWindow::setDoubleClickSpeed(uint speed)
{
    write(pointerProfile(), &PointerProfile::setDoubleClickSpeed, speed);
}

uint MousePageWindow::getVerticalScrollLines()
{
    return uint(read(pointerProfile(), &PointerProfile::verticalScrollLines));
}

void MousePageWindow::setVerticalScrollLines(uint lines)
{
    write(pointerProfile(), &PointerProfile::setVerticalScrollLines, lines);
}

uint MousePageWindow::getPollingRate() { return uint(read(pointerProfile(), &PointerProfile::pollingRate)); }
void MousePageWindow::setPollingRate(uint index)
{
    const std::unique_ptr<PointerProfile> p = pointerProfile();
    if (p)
        tellUnlessTaken(p->setPollingRate(index), tr("The mouse did not take the polling rate; it keeps the one it had."));
}
uint MousePageWindow::getLiftOffSetting() { return uint(read(pointerProfile(), &PointerProfile::liftOffSetting)); }

void MousePageWindow::setLiftOffSetting(uint level)
{
    write(pointerProfile(), &PointerProfile::setLiftOffSetting, level);
}

bool MousePageWindow::getLiftOffSettingEnabled()
{
    return read(pointerProfile(), &PointerProfile::liftOffSettingEnabled);
}

void MousePageWindow::setLiftOffSettingEnabled(bool on)
{
    write(pointerProfile(), &PointerProfile::setLiftOffSettingEnabled, on);
}

uint MousePageWindow::getStraightPathCorrection()
{
    return uint(read(pointerProfile(), &PointerProfile::straightPathCorrection));
}

void MousePageWindow::setStraightPathCorrection(uint level)
{
    write(pointerProfile(), &PointerProfile::setStraightPathCorrection, level);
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

void MousePageWindow::showOpeningPages(bool macrosModified)
{
    const bool hasMouseFunction = qmlView->findObject(QStringLiteral("pageMouseFunction")) != nullptr;
    qmlView->call(QStringLiteral("pageMouseLuminance"), "load");
    if (hasMouseFunction) {
        qmlView->call(QStringLiteral("pageMouseFunction"), "load");
        qmlView->setObjectProperty(QStringLiteral("pageMouseFunction"), "visible", true);
    } else {
        qmlView->setObjectProperty(QStringLiteral("pageKeyAssignments"), "visible", true);
    }
    qmlView->setObjectProperty(QStringLiteral("pageMacroManagement"), "isModified", macrosModified);
}
