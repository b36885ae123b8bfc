#include "framework/hiddeviceui.h"

#include "framework/hiddevice.h"
#include "framework/programfolder.h"

#include <QSettings>

HIDDeviceUI::HIDDeviceUI(QWidget *parent, HIDDevice *dev) : QWidget(parent), kelmWindow(parent), device(dev)
{
    setParent(parent);
}

HIDDeviceUI::~HIDDeviceUI() = default;

void HIDDeviceUI::setKeyMap(int) {}

void HIDDeviceUI::setBackgrounds(QStringList) {}

void HIDDeviceUI::setBackgroundIndex(int) {}

QString HIDDeviceUI::getEmptyString()
{
    return QString();
}

void HIDDeviceUI::hideKelm()
{
    if (kelmWindow)
        QMetaObject::invokeMethod(kelmWindow, "hide");
}

void HIDDeviceUI::moveKelm(int x, int y)
{
    if (!kelmWindow)
        return;
    QMetaObject::invokeMethod(kelmWindow, "move4Qml", Q_ARG(int, kelmWindow->x() + x),
                              Q_ARG(int, kelmWindow->y() + y));
}

QString HIDDeviceUI::getKelmVersion()
{
    QString version;
    if (kelmWindow)
        QMetaObject::invokeMethod(kelmWindow, "getKelmVersion", Q_RETURN_ARG(QString, version));
    return version;
}

QString HIDDeviceUI::getFWVersion()
{
    return device ? device->firmwareVersion() : QString();
}

bool HIDDeviceUI::isUserModeAdvanced()
{
    return ProgramFolder::settings()->value(QStringLiteral("UserMode/isAdvanced"), false).toBool();
}

void HIDDeviceUI::setUserMode(bool isAdvanced)
{
    ProgramFolder::settings()->setValue(QStringLiteral("UserMode/isAdvanced"), isAdvanced);
}
