#pragma once

#include "app/devicetable.h"
#include "framework/hiddevice.h"
#include "platform/winmsg/winmsg.h"

#include <QFont>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QVariantList>
#include <QWidget>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class AudioPlayer;
class GlobalShortcut;
class KELM;
class KeyStateNotifier;
class OSD;
class QAction;
class QMenu;
class QSettings;
namespace SettingsCheck {
struct Rule;
}
class QThread;
class QTimer;
class QTranslator;
class TesmoDLL;
class WidgetDeviceShell;

// The hidden main window: a frameless, transparent 1 x 1 window that owns the tray icon, the
// program settings, the device table and the devices, the settings window and the timers.
class Widget : public QWidget, public KeyPollingControl
{
    Q_OBJECT
public:
    explicit Widget(QWidget *parent = nullptr);
    ~Widget() override;

    // Set as soon as the program folder is known, during construction.
    static Widget *mainWindow;
    // Set as the constructor's last step: null while the main window is being built.
    static Widget *instance();

    // A device-table "lib": a plain file name in the program folder, nothing else.
    static bool isPlainFileName(const QString &name);

    void addDevice(int did, QString hidPath, QString lib, QString modelName);
    // Tells the user, once per start, that a device of the table may not be opened.
    void notePermissionMissing(const QString &modelName);
    void closeFoundDevice(int index);
    // A device whose family makes it in two steps is read on a thread of its own and listed as
    // being read until its object is handed over (attached on the GUI thread). Whether one is
    // being read; and, for a caller that needs its object now, waits until it is handed over.
    bool isBeingRead(int did) const { return making.contains(did); }
    void finishReading(int did);
    void checkDriver(int did);
    void showHostWindow(QString hidPath);
    void hideHostWindows();
    void onFileDownloaded(int did, QString file);

    QString indexScriptVersion();
    QString soundFolder();
    bool removeDirectory(QString path);
    void retranslate(int languageIndex, QString hintFile, bool alignRight);
    // The stored language's place in the language list; a stored value outside the list (an
    // older or edited settings file) gives the system's language, else the first.
    int languageIndex() const;
    // The keys of settings.ini and what each may hold, for a program with that many languages.
    static QList<SettingsCheck::Rule> settingsRules(int languages);
    void setHostsKeyMap(int index);

    void toggleSettingsWindow();
    bool anyModified();
    bool confirmSaveChanges();
    bool confirmLeave();
    bool saveThenCheckForUpdate();
    // True once the program has hidden its tray icon and ended its event loop.
    bool hasQuit() const { return quitDone; }

    // The window-message endpoint, class "QWidget" and title "KELM".
    MessageEndpoint *messageEndpoint() const { return endpoint; }
    // Handles one window message; true when handled, with the answer filled.
    bool winEvent(const WindowMessage &message, MessageAnswer *answer);
    // Notices go to this object instead of the on-screen display (tests); null goes back.
    void setNoticeDisplay(QObject *display);

    // Profile hot keys: one system-wide shortcut per distinct hot-key text of all devices.
    void registerGlobalShortcuts();
    // Why a stored hot key was not registered at the last registration; empty when it was.
    QString hotKeyNotice(const QString &text) const { return unregisteredHotKeys.value(text); }
    // The title of the last window in front, this program's own left aside, whose program
    // could not be found; empty when the last one's was.
    QString foregroundWithoutProgram() const { return unnamedForeground; }
    void clearGlobalShortcuts();
    int shortcutCount() const { return int(shortcuts.size()); }

    // Notices and sounds. A sound code is (category << 8) + index.
    void notifyProfileChange(QString profileText, int soundIndex);
    void notifyDpiChange(int dpi, int level);
    void notifyVolumeChange(bool up);
    void queueNoticeSound(int category, int index);
    // The notice code that plays next (-1 before the first).
    int queuedNoticeCode() const { return queuedNoticeSound; }
    void playMusic(QString path);
    bool isMusicPlaying(QString fileName);
    QString noticeSoundFile(int key) const { return noticeSounds.value(key); }

    // Mouse settings of the desktop; they run on pool threads and touch nothing of this window.
    static void setMouseSpeed(int level);
    static void setPointerPrecision(bool enabled);
    static void setDoubleClickSpeed(int level);
    static void setWheelScrollLines(int level);

    int getMasterVolume();
    int getMicrophoneVolume();
    void setMicrophoneVolume(int percent);

    void openUrl(QString url);
    void launchSkype();
    void launchMediaPlayer();
    void restartComputer();
    // The restart command a quit asked for, to run once Kelm has shut down; empty for none.
    QStringList restartCommand() const { return pendingRestart; }
    // Runs a command that restartCommand() gave, after the window is gone.
    static void startRestart(const QStringList &command);
    bool isMouseLButtonClickedGlobally();
    static bool isWow64() { return false; }

    bool isKeyPolling() const { return keyPolling; }
    bool isDeveloperMode() const { return developerMode; }
    QSystemTrayIcon *tray() const { return trayIcon; }
    QMenu *trayContextMenu() const { return trayMenu; }
    QTimer *deviceCheckTimerObject() const { return deviceCheckTimer; }
    QTimer *applyTimerObject() const { return applyTimer; }
    QTimer *foregroundTimerObject() const { return foregroundTimer; }
    bool isKeyPollerRunning() const;
    // The process-wide key-state poller, taken at construction and deleted with the window.
    KeyStateNotifier *keyStates() const { return keyStateNotifier; }

    // KeyPollingControl: devices that record macros switch the key polling on and off.
    void startKeyPolling() override;
    void updateKeyPolling() override;

    int osMajor = 10;
    int osMinor = 0;
    int osBuild = 0;
    QSettings *settings = nullptr;
    OSD *osd = nullptr;
    KELM *settingsWindow = nullptr;
    // What the device objects reach the main window through.
    std::unique_ptr<WidgetDeviceShell> deviceShell;
    QString appDir;
    QStringList registeredPacks;
    // The permission notice given this start, empty while none was.
    QString permissionNotice;
    QTranslator *translator = nullptr;
    QList<bool> driverOffered;
    QVariantList hints;
    int settingsWindowState = 0;
    QList<DeviceTableEntry> deviceTable;
    QList<FoundDevice> foundDevices;
    QMap<int, HIDDevice *> devices;
    bool minimised = false;
    QMap<QString, TesmoDLL *> hosts;

private:
    // A device read on a thread of its own: the thread, where its object comes, and whether it
    // is still wanted when it does (not once the device went or the program quits).
    struct Reading
    {
        QThread *thread = nullptr;
        QString path;
        std::shared_ptr<std::atomic<HIDDevice *>> made;
        bool wanted = true;
        // The device came back (at this path) while it was read: read anew once this ends.
        QString again;
    };
    QHash<int, Reading> making;
    bool startReading(int did, const QString &hidPath);
    // On the GUI thread once the reading thread ended: the object is attached and listed, or
    // let go when no longer wanted.
    void readingEnded(int did);
    // Every reading let go and waited for (the program quits).
    void abandonReadings();

signals:
    void keyPressed(uint MSVirtualKeyCode, bool isKeyDown, qint64 time, QPoint cursorPos);

public slots:
    void funcQuit();
    void funcOpen();
    // The tray's Open: opens the settings window, or brings its device list to the front.
    void openFromTray();
    void funcMinimize();
    void appMsgReceived(QString message);
    void checkDevices();
    void trayIconClicked(QSystemTrayIcon::ActivationReason reason);
    void applyTimerCallBack();
    void checkForegroundWindowFileName();
    void systemSoundPlay();
    void OnKeyPressed(uint MSVirtualKeyCode, bool isKeyDown, qint64 time, QPoint cursorPos);

private slots:
    void shortcutCallBack();
    void musicFinished();
    void musicRemoveFinished();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void writeDefaultSettings();
    void loadNoticeSounds();
    void createSettingsWindow();
    void deleteSettingsWindow();
    bool cm108ahDriverInstalled() const;

    void pollKeyStates();
    void stopKeyPolling();
    void startApplying();
    void finishQuit();
    void finishMinimise();
    void startUpdateCheck();
    // Gives up on a host or device whose changes keep failing; true when key is given up.
    bool giveUpApplying(const QString &key, const QString &name);
    void followMainWindow(QPoint position);
    // Calls a slot of the notice display by name; false when it has none of that name.
    bool callNoticeDisplay(const char *method, const QVariantList &arguments, QVariant *result = nullptr);
    bool callSettingsWindow(const char *method, const QVariantList &arguments, QVariant *result = nullptr);
    void stringAnswer(const QString &text, MessageAnswer *answer);
    int boxAnswer(int type, const QString &message, const QString &b0, const QString &b1, const QString &b2);

    bool checkingDevices = false;
    // A check was asked for while one ran (inside one of its boxes): run it once that ends.
    bool recheckDevices = false;
    QSystemTrayIcon *trayIcon = nullptr;
    QMenu *trayMenu = nullptr;
    QAction *actionMinimize = nullptr;
    QAction *actionOpen = nullptr;
    QAction *actionQuit = nullptr;
    QTimer *deviceCheckTimer = nullptr;
    QTimer *applyTimer = nullptr;
    bool quitPending = false;
    bool ignoreActivation = true;
    bool updatePending = false;
    QTimer *foregroundTimer = nullptr;
    QString foregroundFileName;
    QString unnamedForeground;
    int queuedNoticeSound = -1;
    QMap<int, QString> noticeSounds;
    std::atomic<bool> keyPolling{false};
    // Runs for as long as a device records, so it has a thread of its own.
    std::unique_ptr<QThread> keyPoller;
    KeyStateNotifier *keyStateNotifier = nullptr;
    QList<GlobalShortcut *> shortcuts;
    // The stored hot keys the desktop refused at the last registration, with the reason; they
    // stay stored and are tried again at the next one.
    QMap<QString, QString> unregisteredHotKeys;
    MessageEndpoint *endpoint = nullptr;
    QPointer<QObject> noticeDisplay;
    // The one buffer string answers point to; valid until the next answer.
    std::array<char16_t, 64> answerBuffer{};
    QString lastAnswer;
    // Button texts of the last message-box request, kept apart from the answer text.
    QString boxButtons[3];
    std::unique_ptr<AudioPlayer> noticePlayer;
    std::vector<std::unique_ptr<AudioPlayer>> musicPlayers;
    QHash<QString, int> applyAttempts;
    QHash<QString, bool> applyGivenUp;
    bool quitDone = false;
    bool restartAfterQuit = false;
    QStringList pendingRestart;
    bool row1Present = false;
    bool row2Present = false;
    std::unique_ptr<QFont> appFont;
    bool developerMode = false;
};
