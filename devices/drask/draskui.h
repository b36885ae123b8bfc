#pragma once

#include "framework/devicewindow/devicepagewindow.h"

#include <QByteArray>
#include <QMap>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class Drask;
class DraskProfile;
class QmlView;

// The device window of the Drask-family mice: hosts the model's QML page and publishes itself
// to it as "DraskWidget". Everything the page does with the mouse goes through these slots.
class DraskUI : public DevicePageWindow
{
    Q_OBJECT
public:
    DraskUI(quint16 productId, QWidget *parent, HIDDevice *device);
    ~DraskUI() override;

    // HIDDeviceUI
    int deviceType() override;
    void setLanguage(int languageIndex) override;
    void setBackgrounds(QStringList backgrounds) override;
    void setBackgroundIndex(int backgroundIndex) override;

    quint16 productId() const { return pid; }
    QString qmlKey() const { return key; }
    int keyboardCategory() const { return keyboardCat; }
    static constexpr int MacroCategory = 2;

    // Per-model values; an unknown product id gives an empty key and folder and category 7.
    static QString qmlKeyOf(quint16 productId);
    static QString skinFolderOf(quint16 productId);
    static int keyboardCategoryOf(quint16 productId);
    // The page functions of a model: 32-bit definition -> category * 256 + index.
    static QMap<quint32, int> keyFunctionTableOf(quint16 productId);
    const QMap<quint32, int> &keyFunctions() const { return keyFunctionTable; }

    // What the pages need to know of the model: the facts of the model table plus
    // "dpiStageCount" and "dpiValues", the stage values the model can code, ascending.
    Q_INVOKABLE QVariantMap pageFacts() const;

    // The page's file dialogs, replaceable in tests. An empty result means cancelled.
    enum class FileDialog { Open, Save };
    virtual QString askFileName(FileDialog kind, const QString &caption, const QString &start,
                                const QString &filter);

public slots:
    // The firmware and interface-pack checks: the page starts them, they wait (bounded) until
    // they can decide. Public, as the page calls them by name.
    void autoCheckFWVersion();
    void autoCheckQrsVersion();

    // Versions and updates.
    void updateFW();
    // Downloads this model's interface pack; the window is then built anew with it.
    void updateQrs();

    // Profiles and hot keys.
    void applyProfile();
    void profileReset(uchar profileNo);
    QString profileLoad(uchar profileNo);
    QString profileSave(uchar profileNo);
    bool profileRename(uchar profileNo, QString from, QString to);
    QString getProfileHotKey(int profileNo);
    QString setProfileHotKey(int profileNo, QString hotKey);
    QString getProfileMatch(int profileNo, int matchAPId);
    QString setProfileMatch(int profileNo, int matchAPId, QString fileName);
    void selectKey(int key);
    void setCurrentProfile(int profileNo);
    bool setKeyDefinition(int key, int category, int index = 0, QVariantList arguments = QVariantList());
    QString getKeyboardKeysString(int modifiers, int key);
    QString setKeyboardKeys(int keyId, int modifiers, int key);

    // Macros.
    QString getMacroKeyString(int modifiers, int key);
    bool isMouseLButtonClickedGlobally() override;
    bool setMacroKey(int key, QString macroFile, int mode = 0, int arg1 = 0);

    // Pointer, DPI and lighting, all on the current profile.
    uint getCursorSpeed();
    void setCursorSpeed(uint speed);
    bool getAcceleration();
    void setAcceleration(bool on);
    uint getDoubleClickSpeed();
    void setDoubleClickSpeed(uint speed);
    uint getVerticalScrollLines();
    void setVerticalScrollLines(uint lines);
    uint getDPILevel();
    void setDPILevel(uint level);
    uint getDPILevelValue(uint level);
    void setDPILevelValue(uint level, uint dpiValue);
    uint getPollingRate();
    void setPollingRate(uint index);
    uint getLiftOffSetting();
    void setLiftOffSetting(uint level);
    bool getLiftOffSettingEnabled();
    void setLiftOffSettingEnabled(bool on);
    uint getDPILevelValueX(uint level);
    uint getDPILevelValueY(uint level);
    void setDPILevelValue2(uint level, uint dpiValueX, uint dpiValueY);
    uint getStraightPathCorrection();
    void setStraightPathCorrection(uint level);
    void setLedMode(int mode);
    void setLedColor(int r, int g, int b);
    int getLedMode();
    uint getLedColor();

    // Keys, notifiers and hints.
    uint getKeyState(uint keyId);
    QVariantList getNotifier(uint keyId);
    void setNotifier(uint keyId, QVariantList items);
    int askKeyDisable();
    int askTimerDisable();
    bool isTimerNotifier(uint keyId);
    bool macroRecordStart();
    QStringList macroRecordStop(int option = 0, bool ignoreMouse = false);
    QStringList parseMacroRecords(int option = 0, bool ignoreMouse = false);
    void applyMacros();
    QString hint(QString key);
    void startSettingProfileHotKey();
    void endSettingProfileHotKey();

    // Usage statistics and the statistics service.
    QVariantList muscleMemory();
    void resetStats();
    void writeMuscleMemory();
    uint getMeasurementScaleCurrentIndex();
    void setMeasurementScaleCurrentIndex(uint index);
    QVariantList getAgonixSettings();
    void setAgonixRememberMe(bool isEnabled);
    void setAgonixAutoLogin(bool isEnabled);
    void loginAgonix(QString account, QString password);
    void logoutAgonix();
    void loginFailedAgonixPage();
    // The device calls these when the service answers or the login ends.
    void updateAgonixPage(QVariantList record);
    void logoutAgonixPage();
    // The device calls this when it cannot be read: the statistics page stops asking.
    void stopStatisticsPolling();

    bool isMacroModified();

    // The device's calls: show the active profile, and read the current profile again.
    void refreshProfileMenu();

private:
    Drask *drask() const;
    DraskProfile *currentProfile() const;
    DraskProfile *profileAt(int profileNo) const;
    void pointFileBrowsers();
    void sendProfileNames();
    void showCurrentProfile();
    void sendLeftButtonCount();
    int askQuestion(int type);

    // What the device side gives for key names, profile files, macro keys and recording.
    QString keyCombinationText(quint32 definition) const;
    bool importProfile(DraskProfile *profile, const QString &path);
    bool exportProfile(DraskProfile *profile, const QString &path);
    bool assignMacro(DraskProfile *profile, int key, const QString &macroFile, int mode, int arg1);
    bool startRecording();
    QStringList stopRecording(int option, bool ignoreMouse);
    QStringList recordedLines(int option, bool ignoreMouse);
    bool deviceMacroModified();
    QVariantList statisticsValues();

    quint16 pid;
    QString key;
    QString skinPath;
    int keyboardCat = 7;
    int noticeId = 0;
    QMap<quint32, int> keyFunctionTable;
};
