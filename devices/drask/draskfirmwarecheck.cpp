#include "devices/drask/draskfirmwarecheck.h"

#include "framework/deviceshell.h"
#include "framework/devicewindow/versioncheck.h"
#include "framework/hiddeviceui.h"

#include <QCoreApplication>
#include <QPointer>
#include <QString>

namespace DraskFirmwareCheck {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DraskUI", text);
}

} // namespace

void updateFW(HIDDeviceUI *window)
{
    if (!window)
        return;
    DeviceShell *shell = DeviceShell::instance();
    const int answer = shell->showMessage(
        6, tr("Do not start updating firmware while any other devices are updating... devices may become disabled."),
        tr("Ok"), tr("Cancel"), QString());
    if (answer == 0)
        shell->downloadFirmware(window->deviceType());
}

void autoCheckFWVersion(HIDDeviceUI *window, const QString &displayName)
{
    const QPointer<HIDDeviceUI> guarded(window);
    VersionCheck::startFirmwareCheck(window, displayName, [guarded] { updateFW(guarded); });
}

} // namespace DraskFirmwareCheck
