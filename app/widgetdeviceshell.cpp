#include "app/widgetdeviceshell.h"

#include "app/kelm.h"
#include "app/msgbox.h"
#include "app/widget.h"
#include "platform/mixer/mixer.h"

WidgetDeviceShell::WidgetDeviceShell(Widget *window) : widget(window) {}

WidgetDeviceShell::~WidgetDeviceShell() = default;

MsgBox *WidgetDeviceShell::questionBox()
{
    if (!deviceBox)
        deviceBox = std::make_unique<MsgBox>(nullptr);
    return deviceBox.get();
}

void WidgetDeviceShell::ask(QObject *owner, const QString &title, int type, const QString &text,
                            const QString &button0, const QString &button1, const QString &button2, Answer answered)
{
    questionBox()->ask(owner, title, type, text, button0, button1, button2, std::move(answered));
}

void WidgetDeviceShell::notifyProfileChange(const QString &profileText, int soundIndex)
{
    widget->notifyProfileChange(profileText, soundIndex);
}

void WidgetDeviceShell::notifyDpiChange(int dpi, int level)
{
    widget->notifyDpiChange(dpi, level);
}

void WidgetDeviceShell::notifyVolumeChange(bool up)
{
    widget->notifyVolumeChange(up);
}

int WidgetDeviceShell::showMessage(int type, const QString &text, const QString &button0, const QString &button1,
                                   const QString &button2, int gotoUrl)
{
    KELM *kelm = widget->settingsWindow;
    MsgBox *box = kelm ? kelm->msgBox() : nullptr;
    if (box)
        return box->showMsg(type, text, button0, button1, button2, gotoUrl);
    // A notice without a choice (such as a full macro space) is shown all the same; a question
    // no one can wait for here stays unanswered.
    if (type == 6 && button0.isEmpty() && button1.isEmpty() && button2.isEmpty())
        questionBox()->ask(nullptr, QString(), type, text, QString(), QString(), QString(), {});
    return -1;
}

int WidgetDeviceShell::showTitledMessage(const QString &title, int type, const QString &text,
                                         const QString &button0, const QString &button1, const QString &button2,
                                         int gotoUrl)
{
    KELM *kelm = widget->settingsWindow;
    MsgBox *box = kelm ? kelm->msgBox() : nullptr;
    return box ? box->showMsg(type, text, button0, button1, button2, gotoUrl, title) : -1;
}

bool WidgetDeviceShell::isBoxShown()
{
    if (deviceBox && deviceBox->isVisible())
        return true;
    KELM *kelm = widget->settingsWindow;
    if (!kelm)
        return false;
    return (kelm->msgBox() && kelm->msgBox()->isVisible()) || (kelm->progressBox() && kelm->progressBox()->isVisible());
}

QString WidgetDeviceShell::takeFirmwareVersion(int deviceType)
{
    KELM *kelm = widget->settingsWindow;
    return kelm ? kelm->takeFirmwareVersion(deviceType) : QString();
}

void WidgetDeviceShell::downloadFirmware(int deviceType)
{
    if (KELM *kelm = widget->settingsWindow)
        kelm->downloadFirmware(deviceType);
}

quintptr WidgetDeviceShell::settingsWindowId()
{
    KELM *kelm = widget->settingsWindow;
    return kelm ? quintptr(kelm->winId()) : 0;
}

void WidgetDeviceShell::closeDevice(int deviceType)
{
    if (KELM *kelm = widget->settingsWindow)
        kelm->closeDevice(deviceType);
}

int WidgetDeviceShell::takeQrsUpdate(int deviceType)
{
    KELM *kelm = widget->settingsWindow;
    return kelm ? kelm->takeQrsUpdate(deviceType) : 0;
}

void WidgetDeviceShell::downloadQrs(int deviceType)
{
    if (KELM *kelm = widget->settingsWindow)
        kelm->downloadQrs(deviceType);
}

QString WidgetDeviceShell::firmwareCheckEnd(int deviceType)
{
    KELM *kelm = widget->settingsWindow;
    return kelm ? kelm->firmwareCheckEnd(deviceType) : KELM::tr("The settings window is closed.");
}

QString WidgetDeviceShell::packCheckEnd(int deviceType)
{
    KELM *kelm = widget->settingsWindow;
    return kelm ? kelm->packCheckEnd(deviceType) : KELM::tr("The settings window is closed.");
}

void WidgetDeviceShell::askOnlineAgain()
{
    if (KELM *kelm = widget->settingsWindow)
        kelm->askOnlineAgain();
}

void WidgetDeviceShell::openUrl(const QString &url)
{
    widget->openUrl(url);
}

void WidgetDeviceShell::restartComputer()
{
    widget->restartComputer();
}

void WidgetDeviceShell::launchMediaPlayer()
{
    widget->launchMediaPlayer();
}

void WidgetDeviceShell::launchSkype()
{
    widget->launchSkype();
}

void WidgetDeviceShell::toggleSettingsWindow()
{
    widget->toggleSettingsWindow();
}

void WidgetDeviceShell::setMouseSpeed(int level)
{
    Widget::setMouseSpeed(level);
}

void WidgetDeviceShell::setPointerPrecision(bool enabled)
{
    Widget::setPointerPrecision(enabled);
}

void WidgetDeviceShell::setDoubleClickSpeed(int level)
{
    Widget::setDoubleClickSpeed(level);
}

void WidgetDeviceShell::setWheelScrollLines(int level)
{
    Widget::setWheelScrollLines(level);
}

void WidgetDeviceShell::registerGlobalShortcuts()
{
    widget->registerGlobalShortcuts();
}

void WidgetDeviceShell::clearGlobalShortcuts()
{
    widget->clearGlobalShortcuts();
}

QString WidgetDeviceShell::hotKeyNotice(const QString &keySequence)
{
    return widget->hotKeyNotice(keySequence);
}

QString WidgetDeviceShell::foregroundWithoutProgram()
{
    return widget->foregroundWithoutProgram();
}

void WidgetDeviceShell::playMusic(const QString &fileName)
{
    widget->playMusic(fileName);
}

bool WidgetDeviceShell::isMusicPlaying(const QString &fileName)
{
    return widget->isMusicPlaying(fileName);
}

uchar WidgetDeviceShell::microphoneVolume()
{
    return uchar(qBound(0, widget->getMicrophoneVolume(), 100));
}

void WidgetDeviceShell::setMicrophoneVolume(uchar percent)
{
    widget->setMicrophoneVolume(percent);
}

bool WidgetDeviceShell::hasMicrophone()
{
    return Mixer::instance()->level(Mixer::Line::Microphone).has_value();
}
