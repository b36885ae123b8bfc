#pragma once

#include "framework/devicewindow/filepanes.h"
#include "framework/devicewindow/soundeditor.h"
#include "framework/hiddeviceui.h"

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
class TolmUI : public HIDDeviceUI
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

    QmlView *view() const { return qmlView; }
    quint32 deviceId() const { return vidPid; }
    SoundEditor *editor() const { return soundEditor; }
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
    QString chooseFile(QString filter = QString()) { return panes->chooseFile(filter); }
    QString chooseDir() { return panes->chooseDir(); }
    QString checkKelmVersion();
    bool updateKelm();
    QString checkFWVersion();
    void updateFW();
    void playSound(QString path) { panes->playSound(path); }
    void addOsd(QString msg, int position = -1, int fontSize = -1, uint msec = 5000, int color = -1)
    {
        panes->addOsd(msg, position, fontSize, msec, color);
    }
    void openUrl(QString url) { panes->openUrl(url); }
    void setDir(QString objectName, QString path, QString dirName, QVariantList nameFilters, bool showFileExtension)
    {
        panes->setDir(objectName, path, dirName, nameFilters, showFileExtension);
    }
    void refreshDir(QString objectName, QString path, QString dirName, QVariantList nameFilters,
                    bool showFileExtension, QStringList dirs, QStringList files)
    {
        panes->refreshDir(objectName, path, dirName, nameFilters, showFileExtension, dirs, files);
    }
    void rmdir(QString absolutePath) { panes->rmdir(absolutePath); }
    void rmFile(QString absolutePath) { panes->rmFile(absolutePath); }
    QString newFolderName(QString absolutePath) { return panes->newFolderName(absolutePath); }
    QString duplicateFile(QString absolutePath) { return panes->duplicateFile(absolutePath); }
    bool createFolder(QString absolutePath) { return panes->createFolder(absolutePath); }
    bool renameFolder(QString from, QString to) { return panes->renameFolder(from, to); }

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
    QString newMacroFileName(QString absolutePath) { return panes->newMacroFileName(absolutePath); }
    QString createMacroFile(QString absolutePath) { return panes->createMacroFile(absolutePath); }
    QString renameMacroFile(QString from, QString to) { return panes->renameMacroFile(from, to); }
    QStringList loadMacro(QString fileName) { return panes->loadMacro(fileName); }
    int syncMacro(QString fileName, QStringList cmds) { return panes->syncMacro(fileName, cmds); }
    QString getMacroKeyString(int modifiers, int key);
    QPoint getCursorPos();
    bool isMouseLButtonClickedGlobally();
    void setMacroKey(int key, QString macroFile, int mode = 0, int arg1 = 0);

    // Timer and sound files.
    QString newTimerFileName(QString absolutePath) { return panes->newTimerFileName(absolutePath); }
    QString createTimerFile(QString absolutePath) { return panes->createTimerFile(absolutePath); }
    QString renameTimerFile(QString from, QString to) { return panes->renameTimerFile(from, to); }
    QString newSoundFileName(QString absolutePath) { return panes->newSoundFileName(absolutePath); }
    QString createSoundFile(QString absolutePath) { return panes->createSoundFile(absolutePath); }
    QString renameSoundFile(QString from, QString to) { return panes->renameSoundFile(from, to); }
    QVariantList loadTimer(QString fileName) { return panes->loadTimer(fileName); }
    void setTimerData(QString fileName, int index, QVariant data) { panes->setTimerData(fileName, index, data); }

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

    // The sound editor.
    void setEditingSoundFile(QString file) { soundEditor->setEditingSoundFile(file); }
    void setEditingSoundFileRecording() { soundEditor->setEditingSoundFileRecording(); }
    void playEditingSoundFile(float percent = -1) { soundEditor->playEditingSoundFile(percent); }
    void stopEditingSoundFile() { soundEditor->stopEditingSoundFile(); }
    void restartEditingSoundFile() { soundEditor->restartEditingSoundFile(); }
    void startRecordingSound() { soundEditor->startRecordingSound(); }
    // Both tell the page whether the take was written or kept.
    bool stopRecordingSound() { return soundEditor->stopRecordingSound(); }
    bool saveEditingSoundFile(QString file) { return soundEditor->saveEditingSoundFile(file); }
    uchar getMicVolumeLevel() { return soundEditor->getMicVolumeLevel(); }
    void setMicVolumeLevel(uchar level) { soundEditor->setMicVolumeLevel(level); }

    // Functions the page lists but the keyboard carries out itself.
    void quickLaunch(uint index, uint keyid);
    void mediaControls(uint index, uint keyid);
    void winFunctions(uint index, uint keyid);
    void prifileSwitch(uint index, uint keyId);
    void openExplorer(int type) { panes->openExplorer(type); }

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
    void checkFirmware(QString online);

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
    QString qmlName = QStringLiteral("tolm");
    QMap<quint32, quint32> keyFunctionCodes;
    FilePanes *panes = nullptr;
    SoundEditor *soundEditor = nullptr;
    QmlView *qmlView = nullptr;
};
