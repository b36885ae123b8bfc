#pragma once

#include "app/devicetable.h"
#include "framework/hiddevice.h"

#include <QFont>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>
#include <QVariantList>
#include <QWidget>

#include <atomic>
#include <memory>

class KELM;
class OSD;
class QAction;
class QMenu;
class QSettings;
class QTimer;
class QTranslator;
class TesmoDLL;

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
    void closeFoundDevice(int index);
    void checkDriver(int did);
    void showHostWindow(QString hidPath);
    void hideHostWindows();
    void onFileDownloaded(int did, QString file);

    QString indexScriptVersion();
    QString soundFolder();
    bool removeDirectory(QString path);
    void retranslate(int languageIndex, QString hintFile, bool alignRight);
    void setHostsKeyMap(int index);

    void toggleSettingsWindow();
    bool anyModified();
    bool confirmSaveChanges();
    bool confirmLeave();
    void openUrl(QString url);

    bool isKeyPolling() const { return keyPolling; }
    bool isDeveloperMode() const { return developerMode; }
    QSystemTrayIcon *tray() const { return trayIcon; }
    QMenu *trayContextMenu() const { return trayMenu; }
    QTimer *deviceCheckTimerObject() const { return deviceCheckTimer; }

    // KeyPollingControl: devices that record macros switch the key polling on and off.
    void startKeyPolling() override;
    void updateKeyPolling() override;

    int osMajor = 10;
    int osMinor = 0;
    int osBuild = 0;
    QSettings *settings = nullptr;
    OSD *osd = nullptr;
    KELM *settingsWindow = nullptr;
    QString appDir;
    QTranslator *translator = nullptr;
    QList<bool> driverOffered;
    QVariantList hints;
    int settingsWindowState = 0;
    QList<DeviceTableEntry> deviceTable;
    QList<FoundDevice> foundDevices;
    QMap<int, HIDDevice *> devices;
    bool minimised = false;
    QMap<QString, TesmoDLL *> hosts;

signals:
    void keyPressed(uint MSVirtualKeyCode, bool isKeyDown, qint64 time, QPoint cursorPos);

public slots:
    void funcQuit();
    void funcOpen();
    void funcMinimize();
    void appMsgReceived(QString message);
    void checkDevices();

private slots:
    void trayIconClicked(QSystemTrayIcon::ActivationReason reason);
    void applyTimerCallBack();
    void checkForegroundWindowFileName();
    void systemSoundPlay();
    void OnKeyPressed(uint MSVirtualKeyCode, bool isKeyDown, qint64 time, QPoint cursorPos);
    void shortcutCallBack();
    void musicFinished();
    void musicRemoveFinished();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void writeDefaultSettings();
    void loadNoticeSounds();
    void registerGlobalShortcuts();
    void createSettingsWindow();
    void deleteSettingsWindow();
    bool cm108ahDriverInstalled() const;

    bool checkingDevices = false;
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
    int queuedNoticeSound = -1;
    QMap<int, QString> noticeSounds;
    std::atomic<bool> keyPolling{false};
    bool row1Present = false;
    bool row2Present = false;
    std::unique_ptr<QFont> appFont;
    bool developerMode = false;
};
