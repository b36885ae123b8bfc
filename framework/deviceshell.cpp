#include "framework/deviceshell.h"

namespace {
DeviceShell defaultShell;
DeviceShell *installedShell = nullptr;
} // namespace

void DeviceShell::notifyProfileChange(const QString &, int) {}
void DeviceShell::notifyDpiChange(int, int) {}
void DeviceShell::notifyVolumeChange(bool) {}
int DeviceShell::showTitledMessage(const QString &, int type, const QString &text, const QString &button0,
                                   const QString &button1, const QString &button2, int gotoUrl)
{
    return showMessage(type, text, button0, button1, button2, gotoUrl);
}

int DeviceShell::showMessage(int, const QString &, const QString &, const QString &, const QString &, int)
{
    return -1;
}
bool DeviceShell::isBoxShown()
{
    return false;
}
QString DeviceShell::takeFirmwareVersion(int)
{
    return QString();
}
void DeviceShell::downloadFirmware(int) {}
quintptr DeviceShell::settingsWindowId()
{
    return 0;
}
void DeviceShell::closeDevice(int) {}
int DeviceShell::windowsMajorVersion()
{
    return 10;
}
int DeviceShell::takeQrsUpdate(int)
{
    return 0;
}
void DeviceShell::downloadQrs(int) {}
QString DeviceShell::firmwareCheckEnd(int)
{
    return QString();
}
QString DeviceShell::packCheckEnd(int)
{
    return QString();
}
void DeviceShell::askOnlineAgain() {}
void DeviceShell::openUrl(const QString &) {}
void DeviceShell::restartComputer() {}
void DeviceShell::launchMediaPlayer() {}
void DeviceShell::launchSkype() {}
void DeviceShell::toggleSettingsWindow() {}
void DeviceShell::setMouseSpeed(int) {}
void DeviceShell::setPointerPrecision(bool) {}
void DeviceShell::setDoubleClickSpeed(int) {}
void DeviceShell::setWheelScrollLines(int) {}
void DeviceShell::registerGlobalShortcuts() {}
void DeviceShell::clearGlobalShortcuts() {}
void DeviceShell::playMusic(const QString &) {}
bool DeviceShell::isMusicPlaying(const QString &)
{
    return false;
}
uchar DeviceShell::microphoneVolume()
{
    return 0;
}
void DeviceShell::setMicrophoneVolume(uchar) {}

QString DeviceShell::hotKeyNotice(const QString &)
{
    return QString();
}

DeviceShell *DeviceShell::instance()
{
    return installedShell ? installedShell : &defaultShell;
}

void DeviceShell::install(DeviceShell *shell)
{
    installedShell = shell;
}
