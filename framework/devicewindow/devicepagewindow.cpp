#include "framework/devicewindow/devicepagewindow.h"

#include "framework/deviceshell.h"
#include "platform/input/desktopinput.h"

#include <QCursor>
#include <QMetaObject>

DevicePageWindow::DevicePageWindow(QWidget *parent, HIDDevice *device)
    : HIDDeviceUI(parent, device)
{
}

DevicePageWindow::~DevicePageWindow() = default;

QString DevicePageWindow::checkKelmVersion()
{
    QString version;
    if (kelmWindow)
        QMetaObject::invokeMethod(kelmWindow, "takeOnlineVersion", Q_RETURN_ARG(QString, version));
    return version;
}

bool DevicePageWindow::updateKelm()
{
    bool result = false;
    if (kelmWindow)
        QMetaObject::invokeMethod(kelmWindow, "saveThenCheckForUpdate", Q_RETURN_ARG(bool, result));
    return result;
}

QString DevicePageWindow::checkFWVersion()
{
    return DeviceShell::instance()->takeFirmwareVersion(deviceType());
}

QPoint DevicePageWindow::getCursorPos()
{
    return QCursor::pos();
}

bool DevicePageWindow::isMouseLButtonClickedGlobally()
{
    DesktopInput *input = DesktopInput::instance();
    return input && input->sample().down.test(VirtualKey::LButton);
}
