#pragma once

#include "framework/devicewindow/filepanes.h"
#include "framework/devicewindow/soundeditor.h"
#include "framework/hiddeviceui.h"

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
class DraskUI : public HIDDeviceUI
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

    QmlView *view() const { return qmlView; }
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
    // The firmware and interface-pack checks: the page starts them, they run again through
    // single-shot timers until they can decide. Public, as the page calls them by name.
    void autoCheckFWVersion();
    void autoCheckQrsVersion();
    // The pack check once the online pack version is known.
    void checkQrsVersion(int onlineVersion);

    // The sound page: the editor every device window shares.
    void setEditingSoundFile(QString file) { soundEditor->setEditingSoundFile(file); }
    void setEditingSoundFileRecording() { soundEditor->setEditingSoundFileRecording(); }
    void playEditingSoundFile(float percent = -1) { soundEditor->playEditingSoundFile(percent); }
    void stopEditingSoundFile() { soundEditor->stopEditingSoundFile(); }
    void restartEditingSoundFile() { soundEditor->restartEditingSoundFile(); }
    void startRecordingSound() { soundEditor->startRecordingSound(); }
    bool stopRecordingSound() { return soundEditor->stopRecordingSound(); }
    bool saveEditingSoundFile(QString file) { return soundEditor->saveEditingSoundFile(file); }
    uchar getMicVolumeLevel() { return soundEditor->getMicVolumeLevel(); }
    void setMicVolumeLevel(uchar level) { soundEditor->setMicVolumeLevel(level); }

    // Files, folders, sounds and notices: the panes every device window shares.
    void playSound(QString path) { panes->playSound(path); }
    void addOsd(QString msg, int position = -1, int fontSize = -1, uint msec = 5000, int color = -1)
    {
        panes->addOsd(msg, position, fontSize, msec, color);
    }
    void openUrl(QString url) { panes->openUrl(url); }
    void openExplorer(int type) { panes->openExplorer(type); }
    QString chooseFile(QString filter = QString()) { return panes->chooseFile(filter); }
    QString chooseDir() { return panes->chooseDir(); }
    void setDir(QString objectName, QString path, QString dirName, QVariantList nameFilters, bool showFileExtension)
    {
        panes->setDir(objectName, path, dirName, nameFilters, showFileExtension);
    }
    void refreshDir(QString objectName, QString path, QString dirName, QVariantList nameFilters,
                    bool showFileExtension, QStringList dirs, QStringList files)
    {
        panes->refreshDir(objectName, path, dirName, nameFilters, showFileExtension, dirs, files);
    }
    QString newFolderName(QString absolutePath) { return panes->newFolderName(absolutePath); }
    bool createFolder(QString absolutePath) { return panes->createFolder(absolutePath); }
    bool renameFolder(QString from, QString to) { return panes->renameFolder(from, to); }
    void rmdir(QString absolutePath) { panes->rmdir(absolutePath); }
    QString duplicateFile(QString absolutePath) { return panes->duplicateFile(absolutePath); }
    void rmFile(QString absolutePath) { panes->rmFile(absolutePath); }
    QString newMacroFileName(QString absolutePath) { return panes->newMacroFileName(absolutePath); }
    QString newTimerFileName(QString absolutePath) { return panes->newTimerFileName(absolutePath); }
    QString newSoundFileName(QString absolutePath) { return panes->newSoundFileName(absolutePath); }
    QString createMacroFile(QString absolutePath) { return panes->createMacroFile(absolutePath); }
    QString createTimerFile(QString absolutePath) { return panes->createTimerFile(absolutePath); }
    QString createSoundFile(QString absolutePath) { return panes->createSoundFile(absolutePath); }
    QString renameMacroFile(QString from, QString to) { return panes->renameMacroFile(from, to); }
    QString renameTimerFile(QString from, QString to) { return panes->renameTimerFile(from, to); }
    QString renameSoundFile(QString from, QString to) { return panes->renameSoundFile(from, to); }
    QStringList loadMacro(QString fileName) { return panes->loadMacro(fileName); }
    int syncMacro(QString fileName, QStringList cmds) { return panes->syncMacro(fileName, cmds); }
    QVariantList loadTimer(QString fileName) { return panes->loadTimer(fileName); }
    void setTimerData(QString fileName, int index, QVariant data) { panes->setTimerData(fileName, index, data); }

    // Versions and updates.
    QString checkKelmVersion();
    bool updateKelm();
    QString checkFWVersion();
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
    QPoint getCursorPos();
    bool isMouseLButtonClickedGlobally();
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
    FilePanes *panes = nullptr;
    SoundEditor *soundEditor = nullptr;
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
    QmlView *qmlView = nullptr;
};
