#pragma once

#include "framework/devicewindow/filepanes.h"
#include "framework/devicewindow/soundeditor.h"
#include "framework/hiddeviceui.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class QmlView;
class QSettings;

// A device window that hosts a QML page: the slots every such page calls alike (files and
// folders, timers, the sound editor, notices, the program's version and update) live here once.
// The window builds qmlView, panes and soundEditor in its constructor.
class DevicePageWindow : public HIDDeviceUI
{
    Q_OBJECT
public:
    DevicePageWindow(QWidget *parent, HIDDevice *device);
    ~DevicePageWindow() override;

    QmlView *view() const { return qmlView; }
    SoundEditor *editor() const { return soundEditor; }

public slots:
    // The sound page.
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

    // Files, folders, sounds and notices.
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
    // A device that reads timer files itself overrides this.
    virtual QVariantList loadTimer(QString fileName) { return panes->loadTimer(fileName); }
    void setTimerData(QString fileName, int index, QVariant data) { panes->setTimerData(fileName, index, data); }

    // The settings window holds the online versions; each is handed out once. Asked by the
    // user: a list that failed or named nothing before is fetched anew.
    QString checkKelmVersion();
    bool updateKelm();
    QString checkFWVersion();
    // Why no newest version will come for the checks above (the list failed, or names nothing
    // for this device); empty while one may still come.
    QString kelmVersionCheckEnd();
    QString firmwareCheckEnd();

    // The profile hot-key field: the text a key press stores (portable form, keypad keys
    // included; "" for a modifier alone), why the last hot key set stored nothing, and why a
    // stored one is not registered now.
    QString hotKeyText(int modifiers, int key, quint32 nativeScanCode = 0);
    QString hotKeyRefusal();
    QString hotKeyNotice(QString keySequence);

    // The macro editor's point picker.
    QPoint getCursorPos();
    virtual bool isMouseLButtonClickedGlobally();

protected:
    // The automatic interface-pack check against the page's "version" (VersionCheck).
    void startPackCheck(const QString &displayName);
    // Points the page's file browsers at their folders: the one the settings name under
    // "Paths/<browser>", else the device's folder of that kind; a missing folder is made.
    void pointFileBrowsers(const QSettings *settings, const QString &macroFolder, const QString &soundFolder,
                           const QString &timerFolder);
    // The profile names on the page's profile menus ("menu", and "menu2" where the page has it).
    void sendProfileNames(const QStringList &names);
    // The same for a device's profiles; nothing without a device.
    template <typename Device>
    void sendProfileNamesOf(const Device *d)
    {
        QStringList names;
        if (d) {
            for (const auto *profile : d->profiles())
                names << profile->name();
        }
        sendProfileNames(names);
    }

    QmlView *qmlView = nullptr;
    FilePanes *panes = nullptr;
    SoundEditor *soundEditor = nullptr;
};
