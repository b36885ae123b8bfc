#include "devices/drask/draskfirmwarecheck.h"

#include "framework/deviceshell.h"
#include "framework/hiddeviceui.h"

#include <QCoreApplication>
#include <QPointer>
#include <QString>
#include <QTimer>

namespace DraskFirmwareCheck {

namespace {

constexpr int RetryMs = 50;

QString tr(const char *text)
{
    return QCoreApplication::translate("DraskUI", text);
}

void check(HIDDeviceUI *window, const QString &displayName, QString newest);

// newest: a version already taken from the settings window, which answers each one once.
void retry(HIDDeviceUI *window, const QString &displayName, const QString &newest = QString())
{
    QPointer<HIDDeviceUI> guarded(window);
    QTimer::singleShot(RetryMs, window, [guarded, displayName, newest] {
        if (guarded)
            check(guarded, displayName, newest);
    });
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
    check(window, displayName, QString());
}

namespace {

void check(HIDDeviceUI *window, const QString &displayName, QString newest)
{
    if (!window)
        return;
    DeviceShell *shell = DeviceShell::instance();
    const QString version = window->getFWVersion();
    if (version.isEmpty()) {
        shell->showMessage(6, tr("%1 is disconnected. Please unplug %1 and plug it in to start.").arg(displayName));
        return;
    }
    if (newest.isEmpty())
        newest = shell->takeFirmwareVersion(window->deviceType());
    if (newest.isEmpty()) {
        retry(window, displayName);
        return;
    }
    if (newest == version)
        return;
    if (shell->isBoxShown()) {
        retry(window, displayName, newest);
        return;
    }
    const int answer = shell->showMessage(
        6, tr("A new firmware version of %1 is available. Do you want to update now?").arg(displayName), tr("Yes"),
        tr("No"), QString(), 1);
    if (answer != 1)
        updateFW(window);
}

} // namespace

} // namespace DraskFirmwareCheck
