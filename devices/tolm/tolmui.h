#pragma once

#include "framework/devicewindow/devicepagewindow.h"

#include <QMap>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class QmlView;
class Tolm;
class TolmProfile;

// The device window of the Tolm keyboard: hosts the "tolm" page and publishes itself to it as
// "DraskWidget". Everything the page does with the keyboard goes through these slots.
class TolmUI : public DevicePageWindow
{
    Q_OBJECT
public:
    // vidPid = vendor id << 16 | product id.
    TolmUI(quint32 vidPid, QWidget *parent, HIDDevice *device);
    ~TolmUI() override;

    // HIDDeviceUI
    int deviceType() override;
    void setLanguage(int languageIndex) override;
    void setKeyMap(int keyMapIndex) override;
    void setBackgroundIndex(int backgroundIndex) override;

    quint32 deviceId() const { return vidPid; }
    static constexpr int MacroCategory = 2;
    static constexpr int KeyCategory = 4;

    // Device definition (byte 0 in the high byte) -> category << 8 | index.
    static QMap<quint32, quint32> buildKeyFunctionCodes();
    const QMap<quint32, quint32> &keyFunctions() const { return keyFunctionCodes; }

    // What the pages need to know of the keyboard: "profileCount" and "displayName".
    Q_INVOKABLE QVariantMap pageFacts() const;
    // The keys the page draws, in key order: { index, usage, name } with the HID usage that
    // places the key and its name.
    Q_INVOKABLE QVariantList pageKeys() const;

    // What the device and the slots call on the page.
    Q_INVOKABLE void refreshMacroUsed();
    Q_INVOKABLE void refreshDefineKeyUsed(int count);
    Q_INVOKABLE void stopMuscleMemoryTimer();
    Q_INVOKABLE void applyLedPage();
    Q_INVOKABLE bool isLedPageModified();
    Q_INVOKABLE void setMenuCurrentProfile(int n);
    Q_INVOKABLE void refreshProfileMenu();

    // The page's profile file dialogs and the USB warning, replaceable in tests. An empty
    // file name means cancelled.
    enum class FileDialog { Open, Save };
    virtual QString askFileName(FileDialog kind, const QString &caption, const QString &start,
                                const QString &filter);
    virtual void showWarning(const QString &text, const QString &caption);

private slots:
    void autoCheckFWVersion();
    void slot_Wait_Kill();

public slots:
    void updateFW();

    // Profiles.
    void applyProfile();
    void profileReset(uchar profileNo);
    QString profileLoad(uchar profileNo);
    QString profileSave(uchar profileNo);
    bool profileRename(uchar profileNo, QString from, QString to);
    QString getProfileHotKey(int profileNo);
    QString setProfileHotKey(int profileNo, QString hotKey);
    QString getProfileMatch(int profileNo, int matchAPId);
    QString setProfileMatch(int profileNo, int matchAPId, QString fileName);

    // Keys.
    void selectKey(int key);
    void setCurrentProfile(int profileNo);
    bool setKeyDefinition(int key, int category, int index = 0, QVariantList arguments = QVariantList());
    QString getKeyboardKeysString(int modifiers, int key);
    QString setKeyboardKeys(int keyId, int modifiers, int key);

    // Macro files and macros.
    QString getMacroKeyString(int modifiers, int key);
    void setMacroKey(int key, QString macroFile, int mode = 0, int arg1 = 0);

    // Lighting and key states.
    void setLedModeSpeed(int type, int option);
    void setLedColor(int r, int g, int b);
    int getLedMode();
    int getLedOption();
    uint getLedColor();
    uint getProfileLedColor(uint profileIndex);
    uint getKeyState(uint keyId);

    // Notifiers.
    QVariantList getNotifier(uint keyId);
    void setNotifier(uint keyId, QVariantList values);
    int askKeyDisable();
    int askTimerDisable();
    bool isTimerNotifier(uint keyId);

    // Recording and the macro memory.
    bool macroRecordStart();
    QStringList macroRecordStop(int option = 0, bool ignoreMouse = false);
    QStringList parseMacroRecords(int option = 0, bool ignoreMouse = false);
    void applyMacros();

    QString hint(QString key);
    void startSettingProfileHotKey();
    void endSettingProfileHotKey();

    // Key statistics.
    QVariantList muscleMemory();
    void resetStats();
    void writeMuscleMemory();
    uint getMeasurementScaleCurrentIndex();
    void setMeasurementScaleCurrentIndex(uint index);

    // Functions the page lists but the keyboard carries out itself.
    void quickLaunch(uint index, uint keyid);
    void mediaControls(uint index, uint keyid);
    void winFunctions(uint index, uint keyid);
    void prifileSwitch(uint index, uint keyId);

    // Keyboard mode and designated keys.
    uchar getKeyboardMode();
    void setKeyboardMode(uchar mode);
    bool getDesignateKey(int usbKeyCode);
    void setDesignateKey(int usbKeyCode, bool isSelected);
    int getMuscleMemoryKeyMode();
    void setMuscleMemoryKeyMode(int mode);

    bool isMacroModified();

private:
    Tolm *tolm() const;
    TolmProfile *currentProfile() const;
    TolmProfile *profileAt(int profileNo) const;
    QString modelWord() const;
    void pointFileBrowsers();
    void sendProfileNames();
    void refreshCounters();
    void refreshAfterProfileChange(uchar profileNo);
    int usedDefineKeyCount() const;

    // The device's macro memory, statistics and profile files.
    int usedMacroBlockCount();
    bool deviceMacroModified();
    bool assignMacro(TolmProfile *profile, int key, const QString &macroFile, int mode, int arg1);
    void renameMacroReferences(const QString &from, const QString &to);
    void resetMacroKeys(const QString &path);
    bool startRecording();
    QStringList stopRecording(int option, bool ignoreMouse);
    QStringList recordedLines(int option, bool ignoreMouse);
    void writeDeviceMacros();
    bool importProfile(TolmProfile *profile, const QString &path);
    bool exportProfile(TolmProfile *profile, const QString &path);
    QVariantList statisticsValues();
    void resetStatistics();

    quint32 vidPid;
    QString qmlName; // the model's pack key
    QMap<quint32, quint32> keyFunctionCodes;
};
