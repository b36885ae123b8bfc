#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class QObject;

// What device objects ask of the main window: notices, system pointer settings and the profile
// hot keys. The main window installs itself; until then (and in tests that install nothing)
// every request goes to a default that does nothing, so device code never checks for null.
class DeviceShell
{
public:
    virtual ~DeviceShell() = default;

    // Profile notice and notice sound (soundIndex is the profile number).
    virtual void notifyProfileChange(const QString &profileText, int soundIndex);
    virtual void notifyDpiChange(int dpi, int level);
    virtual void notifyVolumeChange(bool up);

    // The shared message box: the index of the pressed button, or -1 when no box could be
    // shown (no settings window). Type 6 carries the texts; an empty button text offers no
    // button; gotoUrl as the message box takes it.
    virtual int showMessage(int type, const QString &text, const QString &button0 = QString(),
                            const QString &button1 = QString(), const QString &button2 = QString(),
                            int gotoUrl = 0);
    // The same with a title of the caller's own in place of the type's; the default shell
    // drops the title.
    virtual int showTitledMessage(const QString &title, int type, const QString &text,
                                  const QString &button0 = QString(), const QString &button1 = QString(),
                                  const QString &button2 = QString(), int gotoUrl = 0);

    // A question a device asks without waiting for it: shown on top of every window whether or
    // not the settings window is open. answered gets the pressed button's index later, on the
    // GUI thread (-1 when it could not be asked). The question belongs to owner: when owner is
    // destroyed first, the question is taken down and answered is never called. A null owner
    // asks a question nothing takes down. The default shell answers through showTitledMessage
    // once the caller has returned.
    using Answer = std::function<void(int)>;
    virtual void ask(QObject *owner, const QString &title, int type, const QString &text,
                     const QString &button0, const QString &button1, const QString &button2, Answer answered);

    // True while the settings window shows its message box or its progress box.
    virtual bool isBoxShown();

    // The newest firmware version the settings window fetched for a device type, answered
    // once; empty while the version list is still being fetched.
    virtual QString takeFirmwareVersion(int deviceType);
    // Asks the settings window to download the firmware of a device type.
    virtual void downloadFirmware(int deviceType);
    // Asks the settings window to close the device of that id (before its updater takes it).
    virtual void closeDevice(int deviceId);
    // The newest interface-pack version of a device type, answered once; 0 while the list is
    // still being fetched.
    virtual int takeQrsUpdate(int deviceType);
    // Asks the settings window to download the interface pack of a device type and to build
    // the device's window anew with it.
    virtual void downloadQrs(int deviceType);
    // Why no firmware (pack) version of a device type will come from the take above: the list
    // could not be fetched, or it names nothing for the device. Empty while one may still
    // come. The lists are not fetched again for the automatic checks until askOnlineAgain().
    virtual QString firmwareCheckEnd(int deviceType);
    virtual QString packCheckEnd(int deviceType);
    // A new check was asked for: lists that failed or named nothing are fetched anew.
    virtual void askOnlineAgain();

    // Program actions a device button can ask for. openUrl hands a web page, or a "file:" URL
    // for a folder, to the desktop's default handler.
    virtual void openUrl(const QString &url);
    virtual void restartComputer();
    virtual void launchMediaPlayer();
    virtual void launchSkype();
    virtual void toggleSettingsWindow();

    // System pointer settings by step. Called on the GUI thread; the shell starts the change
    // without waiting for it.
    virtual void setMouseSpeed(int level);
    virtual void setPointerPrecision(bool enabled);
    virtual void setDoubleClickSpeed(int level);
    virtual void setWheelScrollLines(int level);

    // Why a stored hot key is not registered now (another program took it before us); empty
    // while it is registered or when it is not known.
    virtual QString hotKeyNotice(const QString &keySequence);
    // The title of the last window in front (Kelm's own left aside) whose program could not
    // be found, so no profile switched for it; empty when the last one had a known program.
    virtual QString foregroundWithoutProgram();
    // Rebuilds the global shortcuts from every device's profile hot keys.
    virtual void registerGlobalShortcuts();
    // Removes every global shortcut, so that typing a hot key in a page switches nothing.
    virtual void clearGlobalShortcuts();

    // Plays a sound file once on a music player of its own.
    virtual void playMusic(const QString &fileName);
    // True while a music player holds fileName as its source; such a file is not replaced.
    virtual bool isMusicPlaying(const QString &fileName);
    // The default microphone's volume in percent.
    virtual uchar microphoneVolume();
    virtual void setMicrophoneVolume(uchar percent);
    // Whether that volume can be reached at all: without a microphone it reads 0 and takes nothing.
    virtual bool hasMicrophone();

    // The settings window's native window id, 0 while it is closed.
    virtual quintptr settingsWindowId();
    // The major version of the system the key tables' Search entry follows.
    virtual int windowsMajorVersion();

    // Never null.
    static DeviceShell *instance();
    // The caller keeps ownership; null goes back to the default.
    static void install(DeviceShell *shell);
};

// A device's one open question: asking again or close() takes the earlier one down unanswered,
// and so does the device going away. answered runs only for the question still open.
class DeviceQuestion
{
public:
    explicit DeviceQuestion(QObject *device) : device(device) {}

    void ask(const QString &title, int type, const QString &text, const QString &button0, const QString &button1,
             const QString &button2, DeviceShell::Answer answered);
    void close();
    bool isOpen() const { return owner != nullptr; }

private:
    QObject *device;
    // A child of the device that owns the open question.
    QObject *owner = nullptr;
};
