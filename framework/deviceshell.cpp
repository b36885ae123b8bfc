#include "framework/deviceshell.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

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
void DeviceShell::ask(QObject *owner, const QString &title, int type, const QString &text, const QString &button0,
                      const QString &button1, const QString &button2, Answer answered)
{
    const QPointer<QObject> guard(owner);
    QObject *context = owner ? owner : QCoreApplication::instance();
    QTimer::singleShot(0, context, [=] {
        // The shell installed then: the one that asked may be gone.
        const int answer = DeviceShell::instance()->showTitledMessage(title, type, text, button0, button1, button2, 0);
        // The owner may have gone while the question was open.
        if ((guard || !owner) && answered)
            answered(answer);
    });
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
bool DeviceShell::hasMicrophone()
{
    return false;
}

QString DeviceShell::hotKeyNotice(const QString &)
{
    return QString();
}

QString DeviceShell::foregroundWithoutProgram()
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

void DeviceQuestion::ask(const QString &title, int type, const QString &text, const QString &button0,
                         const QString &button1, const QString &button2, DeviceShell::Answer answered)
{
    close();
    owner = new QObject(device);
    QObject *question = owner;
    DeviceShell::instance()->ask(question, title, type, text, button0, button1, button2,
                                 [this, question, answered](int answer) {
                                     if (question != owner)
                                         return;
                                     close();
                                     if (answered)
                                         answered(answer);
                                 });
}

void DeviceQuestion::close()
{
    if (!owner)
        return;
    // Later: the answer may be running in a call that belongs to it.
    owner->deleteLater();
    owner = nullptr;
}
