#pragma once

#include "framework/devicewindow/filepanes.h"
#include "framework/devicewindow/soundeditor.h"
#include "framework/hiddeviceui.h"

#include <QList>
#include <QMap>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class QmlView;
class QuarilRGB;
class QuarilRGBProfile;

// The window of the Quaril RGB keyboard: hosts the "quarilRGB" page and publishes itself to it
// as "DraskWidget". Everything the page does with the keyboard goes through these slots.
class QuarilRGBUI : public HIDDeviceUI
{
    Q_OBJECT
    // Read by the device's firmware update: a forced update closes the device afterwards.
    Q_PROPERTY(bool firmwareUpdateRunning READ isFirmwareUpdateRunning)
public:
    static constexpr int MacroCategory = 2;
    static constexpr int KeyboardKeyCategory = 4;
    static constexpr quint32 DownloadFunction = 0x0F000200;

    // vidPid = vendor id << 16 | product id.
    QuarilRGBUI(quint32 vidPid, QWidget *parent, HIDDevice *device);
    ~QuarilRGBUI() override;

    // HIDDeviceUI
    int deviceType() override;
    void setLanguage(int languageIndex) override;
    void setKeyMap(int keyMapIndex) override;
    void setBackgroundIndex(int backgroundIndex) override;

    QmlView *view() const { return qmlView; }
    quint32 deviceId() const { return vidPid; }
    SoundEditor *editor() const { return soundEditor; }
    bool isFirmwareUpdateRunning() const { return firmwareUpdateRunning; }

    // Definition code -> category << 8 | index; the Search entry follows the system's version.
    static QMap<uint, int> buildKeyDefinitionTable(int windowsMajorVersion);
    const QMap<uint, int> &keyDefinitions() const { return keyDefinitionTable; }

    // What the pages need to know of the keyboard: "profileCount", "displayName",
    // "pictureCount", "keyCount".
    Q_INVOKABLE QVariantMap pageFacts() const;
    // The keys the pages draw: { index, usage, name }, usage 0 for keys of no usage.
    Q_INVOKABLE QVariantList pageKeys() const;

    // What the device calls on the page.
    Q_INVOKABLE void applyLedPage();
    Q_INVOKABLE void pressLedPageKey(int key);
    Q_INVOKABLE void reloadLedPage();
    Q_INVOKABLE void setMenuCurrentProfile(int index);
    Q_INVOKABLE void updateMacroSpaceUsage();
    Q_INVOKABLE void refreshProfileMenu();

    // The page's file dialogs and warnings, replaceable in tests. An empty name means cancelled.
    enum class FileDialog { Open, Save };
    virtual QString askFileName(FileDialog kind, const QString &caption, const QString &start,
                                const QString &filter);
    virtual void showWarning(const QString &title, const QString &text);

private slots:
    void slotIsNeedReset();
    void slot_Online_Load_Update();
    void slot_Wait_Kill();

public slots:
    // The firmware page starts the check; it reschedules itself until it can decide.
    void autoCheckFWVersion();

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
    void pictureReset(int pictureindex);
    QString profileLoad(uchar profileNo);
    QString profileSave(uchar profileNo);
    bool profileRename(uchar profileNo, QString from, QString to);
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

    // Lighting and pictures.
    QList<QVariant> getLedModel();
    void setLedModel(uchar effect, uchar speed, uchar light, uchar direction);
    QList<QVariant> getLedColor();
    void setLedColor(uchar r, uchar g, uchar b);
    QList<QVariant> getUserPicture(int index);
    bool loadUserPictureFromFile();
    void setUserPicture(int index, QList<QVariant> listData);
    void saveUserPictureToFile(QList<QVariant> listData);

    // Key states and notifiers.
    uint getKeyState(uint keyId);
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

    // The sound editor.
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

    void openExplorer(int type) { panes->openExplorer(type); }
    bool isMacroModified();

    // Keyboard options.
    void set_Fn_Rwin(bool isFnChanged);
    bool get_Fn_Rwin();
    void set_Consecutive(bool isConsecutiveChanged);
    bool get_Consecutive();

private:
    QuarilRGB *quaril() const;
    QuarilRGBProfile *currentProfile() const;
    QuarilRGBProfile *profileAt(int profileNo) const;
    QString modelName() const;
    void pointFileBrowsers();
    void sendProfileNames();
    // A picture file's 512 values, or nothing after the warning.
    std::optional<QVariantList> readPictureFile(const QString &file);
    void showPicture(const QByteArray &picture);
    void checkFirmware(QString online);

    quint32 vidPid;
    bool firmwareUpdateRunning = false;
    bool onlineFirmwareFound = false;
    QString qmlName = QStringLiteral("quarilRGB");
    QMap<uint, int> keyDefinitionTable;
    FilePanes *panes = nullptr;
    SoundEditor *soundEditor = nullptr;
    QmlView *qmlView = nullptr;
};
