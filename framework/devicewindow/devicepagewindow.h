#pragma once

#include "framework/devicewindow/filepanes.h"
#include "framework/devicewindow/pageprofile.h"
#include "framework/devicewindow/soundeditor.h"
#include "framework/hiddeviceui.h"

#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class HidChange;

class QmlView;

// Whether Op<T> names something: which naming a device uses for its folders
// (DevicePageWindow::takeDeviceFolders).
template <class T, template <class> class Op, class = void>
struct DeviceNames : std::false_type
{
};
template <class T, template <class> class Op>
struct DeviceNames<T, Op, std::void_t<Op<T>>> : std::true_type
{
};
template <class D>
using SettingsFolderOf = decltype(std::declval<D &>().settingsFolder());
template <class D>
using MacroFolderOf = decltype(std::declval<D &>().macroFolder());
template <class D>
using SoundFolderOf = decltype(std::declval<D &>().soundFolder());
template <class D>
using TimerFolderOf = decltype(std::declval<D &>().timerFolder());


// A device window that hosts a QML page: the slots every such page calls alike (files and
// folders, timers, the sound editor, notices, the program's version and update, profile files,
// matches and notifiers, hints and questions) live here once; a family's window gives its
// profiles through pageProfile() and keeps only what its device does differently.
// The window builds qmlView and panes in its constructor; the sound editor when first needed.
class DevicePageWindow : public HIDDeviceUI
{
    Q_OBJECT
public:
    DevicePageWindow(QWidget *parent, HIDDevice *device);
    ~DevicePageWindow() override;

    QmlView *view() const { return qmlView; }
    // Made at the first use: its player starts the system's sound library.
    SoundEditor *editor();
    // The last answer told (tell).
    QString lastTold() const { return lastAnswer; }

    // HIDDeviceUI
    void setBackgroundIndex(int backgroundIndex) override;

    // The page's file dialogs, replaceable in tests. An empty result means cancelled.
    enum class FileDialog { Open, Save };
    virtual QString askFileName(FileDialog kind, const QString &caption, const QString &start, const QString &filter);

    // The device's and the slots' calls: the profile menu shows profile index, or reads the
    // current profile again.
    Q_INVOKABLE virtual void setMenuCurrentProfile(int index);
    Q_INVOKABLE virtual void refreshProfileMenu();
    // Whether the family checks for new pages (its pack check may be a private slot).
    Q_INVOKABLE bool hasPageCheck() const;
    // A file chosen outside the program's folders, copied into folder (one of them) so that the
    // page can use it; asks before it replaces a file of the same name. "" when not copied, and
    // the page is told why.
    Q_INVOKABLE QString takeIntoFolder(QString file, QString folder);
    // What the macro editor's Save tells beside "Macro saved.": the first line of the text that
    // gives no command ("Line 3: the number is too large."), "" when every line reads.
    Q_INVOKABLE QString macroTextProblem(QStringList lines) const;
    // A recording stopped with Esc, not a slot of the window's table: the lines keep no Esc and
    // no click, and a key still held is let go.
    Q_INVOKABLE QStringList macroRecordStopByKey(int option = 0, bool ignoreMouse = false);
    // Why the last file write of the window failed, as a sentence naming the file ("" when the
    // system gave no reason).
    Q_INVOKABLE QString fileNotWritten(QString fileName) const;
    // The program-match fields' note: the title of the last window in front whose program
    // could not be found; empty when there is none.
    Q_INVOKABLE QString foregroundWithoutProgram();
    // The settings window's program-update check has ended: with the newest version (empty when
    // none came) or why it failed. Its "looking" notice comes down; the page shows the end.
    Q_INVOKABLE void programCheckEnded(QString version, QString why);
    // The sound page greys its microphone volume while there is none to set.
    Q_INVOKABLE bool hasMicrophone() { return editor()->hasMicrophone(); }
    // A page made at its first showing: its file browsers are pointed as the others were at the
    // window's open.
    Q_INVOKABLE void pageMade();
    // While the device takes a change and the program answers meanwhile, the window takes no
    // input and, after a moment, says it is busy over the page.
    bool isHeld() const { return heldInterfaces > 0; }

public slots:
    // Profile files, in the profile folder with the family's extension: Export proposes the
    // profile's name with it, Load lists what has it. A file refused or not written gives "".
    QString profileLoad(uchar profileNo);
    QString profileSave(uchar profileNo);
    bool profileRename(uchar profileNo, QString from, QString to);
    // The page offers MatchCount program matches a profile.
    QString getProfileMatch(int profileNo, int matchAPId);
    QString setProfileMatch(int profileNo, int matchAPId, QString fileName);

    // Keys of the current profile: bit 0 not the factory function, bit 1 a notifier; a family
    // adds its own marks (keyStateMarks).
    uint getKeyState(uint keyId);
    QVariantList getNotifier(uint keyId);
    void setNotifier(uint keyId, QVariantList items);
    bool isTimerNotifier(uint keyId);

    // Recording a macro: its lines so far, or, on the stop, all but the click that stopped it.
    bool macroRecordStart();
    QStringList macroRecordStop(int option = 0, bool ignoreMouse = false);
    QStringList parseMacroRecords(int option = 0, bool ignoreMouse = false);

    // The page words these questions itself; the answer is the message box's.
    int askKeyDisable();
    int askTimerDisable();
    QString hint(QString key);
    // Profile hot keys do not fire while the page takes a new one.
    virtual void startSettingProfileHotKey();
    virtual void endSettingProfileHotKey();

    // The sound page.
    void setEditingSoundFile(QString file) { editor()->setEditingSoundFile(file); }
    void setEditingSoundFileRecording() { editor()->setEditingSoundFileRecording(); }
    void playEditingSoundFile(float percent = -1) { editor()->playEditingSoundFile(percent); }
    void stopEditingSoundFile() { editor()->stopEditingSoundFile(); }
    void restartEditingSoundFile() { editor()->restartEditingSoundFile(); }
    // False, told in words, when no recording started.
    bool startRecordingSound();
    // Both tell the page whether the take was written or kept.
    bool stopRecordingSound() { return editor()->stopRecordingSound(); }
    bool saveEditingSoundFile(QString file) { return editor()->saveEditingSoundFile(file); }
    uchar getMicVolumeLevel() { return editor()->getMicVolumeLevel(); }
    void setMicVolumeLevel(uchar level) { editor()->setMicVolumeLevel(level); }

    // How an action the user started ended, in words: shown as the on-screen notice and sent
    // to the page (answered). Every page action that has no result of its own says it here.
    void tell(QString text);

public:
    // A write's result, which every road hands over: when the device did not take it, says text
    // (what did not reach the device, in a plain sentence; that what it holds is not known when
    // it went part way) and has the page read the device's copy again (notTaken). Taken, a report
    // of the change that failed is the road's to judge, and nothing is said of it. Gives taken
    // back, so a slot can answer with it.
    bool tellUnlessTaken(bool taken, const QString &text);
    // Runs a road's change through the write step: the copy changes only for what the device
    // took (HidChange), and what did not reach it is told as tellUnlessTaken tells it.
    bool runChange(HidChange &change, const QString &text);
    // A read of a change (its read back, or the page's read after it) the device did not answer:
    // when the device is gone, what it holds is not known, and that is said once (the sentence
    // of a change cut part way). False while the device is there.
    bool tellGoneUnanswered();
    // How a profile switch the device was asked for ended: taken; refused (the device stays on
    // the profile it reported, or never got the request); or the request went out and no answer
    // came (the device may have switched: what it holds is not known until it is met again).
    enum class SwitchEnd { Taken, Refused, Unanswered };
    static SwitchEnd switchEnd(bool sent, std::optional<int> reported, int asked);
    // Says how a switch to profileNo (counted from 0) ended, unless it was taken; a device's
    // own switch (program match, hot key) tells its window this way too.
    void tellSwitch(SwitchEnd end, int profileNo, bool mouse);
    static void tellSwitch(QObject *window, SwitchEnd end, int profileNo, bool mouse);

public slots:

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
    // The page's "Check for new pages": the family's pack check, its end told on the page.
    void checkForNewPages();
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

signals:
    void answered(const QString &text);
    // The end of a change the device did not take all of, which the change itself did not tell:
    // the window told it in a sentence of its own.
    void toldForTheChange(const QString &text);
    // A change did not reach the device: the page reads the device's copy again.
    void notTaken();

protected:
    // The automatic interface-pack check against the page's "version" (VersionCheck).
    void startPackCheck(const QString &displayName);

    static constexpr int MatchCount = 3;

    // Where the device's profile files live and how they end.
    struct ProfileFiles
    {
        QString folder;
        // Without the dot.
        QString extension;
        // The name a loaded file gives the page: up to its first dot (else without the extension).
        bool nameToFirstDot = false;
    };

    // What a family's window builds its page from.
    struct PageSetup
    {
        // The page's folder in the developer tree and in the pack ("drask", "tolm") and its name,
        // which is also the pack file's.
        QString packFolder;
        QString packKey;
        // For the file panes, the sound editor and the slots that keep page settings.
        QString modelName;
        QSettings *settings = nullptr;
        QString soundSettingsFolder;
        const char *translationContext = nullptr;
        // Where the file browsers start when the settings name no folder of their own.
        QString macroFolder;
        QString soundFolder;
        QString timerFolder;
        ProfileFiles profileFiles;
        // The window is published to the page before it is made, not after (on a keyboard's
        // page that reads every binding on it again, 60 ms in one piece).
        bool publishedWhileMade = true;
    };
    // Builds the file panes and the view with the page, the page published as "DraskWidget";
    // shows the settings window's background and points the file browsers. With "__dev__.ini"
    // in the program folder the page comes from the developer tree (on an engine of its own),
    // else from the pack (on the engine the device windows share), which the window lets go of
    // when it closes. A missing pack leaves the view empty.
    void buildPage(const PageSetup &setup);
    // The model name, settings and folders of a device, whichever of the two namings it uses:
    // settingsFolder or settingsPath, macroFolder or macroPath, soundFolder or soundFolderName,
    // timerFolder or timerFolderName.
    template <class Device>
    static void takeDeviceFolders(PageSetup &setup, Device &device)
    {
        setup.modelName = device.modelName();
        setup.settings = device.settings();
        setup.soundSettingsFolder = named<SettingsFolderOf>(
            device, [](auto &d) { return d.settingsFolder(); }, [](auto &d) { return d.settingsPath(); });
        setup.macroFolder = named<MacroFolderOf>(
            device, [](auto &d) { return d.macroFolder(); }, [](auto &d) { return d.macroPath(); });
        setup.soundFolder = named<SoundFolderOf>(
            device, [](auto &d) { return d.soundFolder(); }, [](auto &d) { return d.soundFolderName(); });
        setup.timerFolder = named<TimerFolderOf>(
            device, [](auto &d) { return d.timerFolder(); }, [](auto &d) { return d.timerFolderName(); });
    }
    // The first name when the device has it, else the other.
    template <template <class> class FirstName, class Device, class First, class Other>
    static QString named(Device &device, First first, Other other)
    {
        if constexpr (DeviceNames<Device, FirstName>::value)
            return first(device);
        else
            return other(device);
    }
    // Before the page goes: the editor's player and recording first, then the view.
    void releasePage();
    // A keyboard page's key map as the settings window chose it, and the skin in the program
    // folder's skin/<skinFolder>/ when there is one.
    void showKeyMapAndSkin(const QString &skinFolder);
    static bool isDeveloperMode();
    // The panes renamed or removed a file: keys that play it follow.
    virtual void pageFileRenamed(FilePanes::FileKind kind, const QString &from, const QString &to);
    virtual void pageFileRemoved(FilePanes::FileKind kind, const QString &path);
    // Keys of every profile whose function plays one of these macro files.
    int keysPlaying(const QStringList &macroFiles) const;
    // After the family let keys give up a removed macro file: those back at their factory
    // function forget its name.
    void forgetRemovedMacro(const QString &path);
    // Before macro files are removed: keys that play them get their own function back (the
    // family's pageFileRemoved). False, told, when the device kept a key playing one.
    bool releaseMacros(const QStringList &macroFiles);

    // A profile of the device, the current one for -1; nothing without one.
    virtual std::unique_ptr<PageProfile> pageProfile(int profileNo) const;
    // Keys the page numbers 0..pageKeyCount()-1.
    virtual int pageKeyCount() const;
    // The marks a family's page shows beside bits 0 and 1 of getKeyState.
    virtual uint keyStateMarks(int key);
    // False while the device's key tables did not come whole: the page then shows no key as
    // having a function of its own, as nothing the program read says so.
    virtual bool keyFunctionsKnown() const { return true; }

    // Reads or writes one profile's file; false when refused or not written.
    virtual bool importProfileFile(int profileNo, const QString &path);
    // The question before a load replaces the programs that switch to the profile with the
    // file's other ones; "" when there is nothing to ask.
    QString programsQuestion(int profileNo, const QString &fileName, const std::optional<QStringList> &filePrograms) const;
    virtual bool exportProfileFile(int profileNo, const QString &path);
    // Why the profile cannot go to a file yet, in words ("" when it can): a copy whose blocks the
    // device never gave would be written as zeros, a file its own import refuses.
    virtual QString exportRefusal(int profileNo);
    // Those words for a mouse.
    static QString mouseNotReadForExport();
    // Whether a function or notice of the device takes this key (a virtual-key code) where the
    // program watches the computer's keys.
    virtual bool takesKeyOnComputer(uint) const { return false; }
    // The device's macro recorder: starts, or gives the recorded lines (ending the recording
    // on stop).
    virtual bool startRecording();
    virtual QStringList recordedLines(int option, bool ignoreMouse, bool stop);
    // After a profile changed under the page: the current one reads itself again.
    virtual void profileChanged(int profileNo);
    virtual int currentProfileNumber() const;

    // The statistics pages' measurement scale, kept in the device's settings file.
    uint measurementScaleIndex() const;
    void setMeasurementScaleIndex(uint index);

    // A question of the given type with the page's words.
    int askQuestion(int type);
    // Closing the device deletes this window.
    void closeDevice();

    // The profile names on the page's profile menus ("menu", and "menu2" where the page has it).
    void sendProfileNames();

    QmlView *qmlView = nullptr;
    FilePanes *panes = nullptr;
    SoundEditor *soundEditor = nullptr;

private:
    // A report to the window's device was not taken: once what the user started has ended, a
    // change that said nothing of it since is told (endOfChange).
    void noteNotTaken(const QString &path, quint16 productId);
    void endOfChange();
    bool isOwnDevice(quint16 productId) const;
    // A change on one of the device's interfaces waits and the loop answers (on), or has ended.
    void setHeld(bool on);
    int heldInterfaces = 0;
    QObject *inputHold = nullptr;
    QPointer<QObject> busyShield;

    // Points the page's file browsers at their folders: the one the settings name under
    // "Paths/<browser>", else the device's folder of that kind; a missing folder is made. A
    // browser on a page not made yet is pointed when the page is (pageMade).
    void pointFileBrowsers(const PageSetup &setup);
    // The folders the browsers were pointed from, and the browsers pointed so far.
    QString browserFolders[3];
    QSet<QString> pointedBrowsers;

    QString packFile;
    SoundEditor::Config editorConfig;
    QString lastAnswer;
    // Everything told so far, counted: whether a change told anything since its failure.
    quint64 tellCount = 0;
    struct PendingFailure
    {
        QString path;
        quint64 toldBefore = 0;
        // The event loop's depth the failing report was sent at: a question the change asks
        // (a message box) runs a deeper one, and the change has not ended until it is back.
        int loopLevel = 0;
        // Reports of the change had reached the device before this one failed.
        bool partly = false;
        // The change's road judged it taken all the same (a report that failed changed nothing
        // the device holds): nothing more is said.
        bool judgedTaken = false;
    };
    // What became of the device of a change that did not reach it: still there (it refused),
    // gone before it had any of it, or gone part way, so what it holds is not known until it is
    // read again; and the window's sentence for each. Refused while no report failed.
    enum class FailureEnd { Refused, GoneBefore, GonePartWay };
    FailureEnd failureEnd() const;
    QString failureSentence(FailureEnd end) const;
    std::optional<PendingFailure> pendingFailure;
    // The key the hint line shows, said again in a newly picked language.
    QString shownHintKey;
    // The next pack check was asked for by the user.
    bool packCheckAsked = false;
    ProfileFiles pageProfileFiles;
    // Goes with the device.
    QPointer<QSettings> pageSettings;
};
