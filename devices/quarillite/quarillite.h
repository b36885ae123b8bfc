#pragma once

#include "devices/quarillite/quarillitemodels.h"
#include "devices/quarillite/quarillitestatistics.h"
#include "devices/tolm/tolmmodelfacts.h"
#include "framework/deviceshell.h"
#include "framework/hiddeviceoperations.h"
#include "framework/hiddeviceui.h"
#include "framework/recordedkeyevent.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QLoggingCategory>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcQuarilLite)

class KeySoundPlayers;
class KeyTimers;
class QSettings;
namespace SettingsCheck {
struct Rule;
}
class QTimer;
class QuarilLiteLink;
class QuarilLiteProfile;

namespace Keyboard {
class EventReader;
class MacroMemory;
struct MacroLayout;
namespace KeyTables {
struct Shape;
}
} // namespace Keyboard
namespace Macro {
class Tolm;
}
namespace TolmKeyboard {
template <class D>
struct Design;
}

// One connected Quaril Lite keyboard (or its Vorpex KAV edition): the state read at start
// (firmware version, active profile, the key table, the statistics block), its six profiles,
// its settings file, the command link and the event reader.
class QuarilLite : public HIDDevice,
                   public TolmKeyboard::ModelFacts<QuarilLiteModel, &QuarilLiteModel::profileExtension>
{
    Q_OBJECT
public:
    static constexpr int KeyTableEntries = 160;
    static constexpr int FnEntry = 74;
    static constexpr int RightWinEntry = 138;
    // The keyboard reports its keys in groups of eight, key 8 × group + bit.
    static constexpr int KeyGroupCount = 18;
    // Where the on-the-fly question's answers put the macro (their second layers).
    static constexpr int OtfKeyG1 = 91;
    static constexpr int OtfKeyG2 = 37;
    // Two-layer keys have a second layer here (the Tolm's have one).
    static constexpr bool HasSecondLayer = true;
    // A macro's first block is read back once the key names the macro, not before.
    static constexpr bool ReadsBackBeforeKey = false;
    static const QLoggingCategory &log() { return lcQuarilLite(); }

    // vidPid = vendor id << 16 | product id.
    explicit QuarilLite(quint32 vidPid, QObject *parent = nullptr);
    // The reads at plug-in only (any thread); attach() does the rest on the GUI thread.
    QuarilLite(quint32 vidPid, Unattached, QObject *parent = nullptr);
    ~QuarilLite() override;

    // The stored hot keys, a firmware update's backup, the event reader and the profile notice.
    void attach() override;

    KELM_HIDDEVICE_OPERATIONS

    QSettings *settings() const { return settingsFile.get(); }

    // The keys of its settings file and what each may hold.

    static QList<SettingsCheck::Rule> settingsRules();
    // Writes the settings file, unless a run of changes writes it once at its end.
    void syncSettings();
    // Writes it at once, in a run of changes too (what must be on disk before the next step).
    void syncSettingsNow();
    // Runs a run of settings changes (a profile load sets some 290 keys) with the settings file
    // written once, at its end; change's answer.
    bool withOneSettingsWrite(const std::function<bool()> &change);
    // A profile file into the profile, the settings written once, the Fn and right Windows
    // keys left as the keyboard has them; false (the user was told) when it was not taken.
    bool loadProfileFile(QuarilLiteProfile *profile, const QString &path);
    // How often the settings file was written.
    int settingsWrites() const { return settingsWriteCount; }

    bool hasCommandInterface() const;
    // Set once the constructor has read the keyboard.
    bool isReady() const { return ready; }
    // The event reader runs (it ends by itself when the keyboard goes).
    bool isReadingEvents() const;
    QuarilLiteLink &link() { return *commandLink; }
    // Writes that did not reach the keyboard so far (Keyboard::Transport::failedWrites).
    int failedWrites() const;
    void closeCommandInterface();

    const QList<QuarilLiteProfile *> &profiles() const { return profileList; }
    quint8 currentProfileIndex() const { return currentIndex; }
    // Null when there are no profiles.
    QuarilLiteProfile *currentProfile() const;
    QuarilLiteProfile *profile(int n) const;

    // --- profile change ---
    // Makes the keyboard use another profile; the index the keyboard then reports wins, when it
    // names a profile. Nothing happens for the profile already current.
    // False, told on the window, when the keyboard did not take it.
    bool setCurrentProfile(int index);
    // The profile notice and the window's profile menu; the key countdowns of the profile before
    // end.
    virtual void announceProfileChange();
    // The first profile one of whose application matches is the name; -1 for none or "".
    int profileIndexByApplication(const QString &application) const;
    void applyProfile() {}

    // --- keyboard data ---
    // 160 entries of 4 bytes; zeros until read.
    QByteArray keyTable() const { return keys; }
    // Whether the key table came whole from the keyboard: before that it is never written.
    bool isKeyTableLoaded() const { return keyTableLoaded; }
    // Reads the key table from the keyboard when it has not come whole yet; whether it has now.
    bool loadKeyTable();
    // Replaces the key table and writes it; false (nothing changed) before it was loaded or
    // for a table of another size.
    bool setKeyTable(const QByteArray &table);
    // Exchanges the Fn and right Windows entries and writes the table; closes the interface.
    bool swapFnRightWin();
    // Fn and right Windows where the factory table has them.
    bool isFnRightWinDefault() const;
    QByteArray colourTable() const { return colours; }
    // The keyboard does not give its colour table back, and takes it only whole: the table is
    // what it holds once this program wrote it (here or at an earlier start), never before.
    bool isColourTableKnown() const { return coloursKnown; }
    void setProfileColour(int profile, quint8 red, quint8 green, quint8 blue);
    // Writes the table with the profile's colour; the program keeps it only when the keyboard
    // took it.
    bool writeProfileColour(int profile, quint8 red, quint8 green, quint8 blue);
    // The three option bytes; nothing when the read failed.
    std::optional<std::array<quint8, 3>> readOptions();
    // A light feedback the keyboard took (on or off) is kept for the next start.
    bool writeOptions(quint8 first, quint8 second, quint8 lightFeedback);
    // The light feedback last taken: 1 on, 0 off, -1 never set here.
    int lightFeedback() const;
    static constexpr const char *LightFeedbackKey = "Options/lightFeedback";
    // The mode the keyboard answers; when it does not, the one it last answered or took (0
    // before either).
    quint8 readKeyboardMode();
    // The copy takes the mode once its write went through: the keyboard holds it then.
    bool writeKeyboardMode(quint8 mode);

    // --- key definitions and macro memory ---
    // The text of a key or key combination.
    QString keyText(uint code) const;
    // The text of any definition of key keyNumber, as the profile summary shows it.
    QString keyFunctionText(uint code, int keyNumber);
    // The key's entry in the key table names a second layer (14, 1, n).
    bool hasSecondLayer(int key) const;
    // A launch that names its key, and a macro, play from the key's one list of files, sites and
    // folders, which both layers of a key share.
    static bool playsFromArguments(const uchar *definition);
    // What the other layer of key k plays from that list in the current profile, in words; empty
    // when it plays nothing from it or the key has one layer.
    QString otherLayerUse(int key, bool second);
    // The macro key name of a Windows virtual-key code; "" for a code without one.
    static QString recordedKeyName(uint msVirtualKeyCode);
    static const Keyboard::KeyTables::Shape &keyShape();
    // d of every key-table entry that names define key d.
    QList<int> usedDefineKeys() const;
    Keyboard::MacroMemory &macroMemory() { return *memory; }
    int macroBlockCount() const;
    // The header's repeat count of a first block; 0 outside the memory.
    int macroRepeatCount(int block) const;
    // Every block a macro of any profile occupies, first blocks first; blocks not yet read are
    // read on the way.
    QList<int> usedMacroBlocks();
    // The same with block's own present chain read again from the keyboard; its copy stays.
    QList<int> usedMacroBlocksRereading(int block);
    // The highest free block, or -1.
    int freeMacroBlock(const QList<int> &used) const;
    // Whether another key or profile than (owner, key) plays the macro starting in block; with
    // sameFile, keys whose first file is that one do not count.
    bool isMacroBlockShared(int block, const QuarilLiteProfile *owner, int key, const QString *sameFile = nullptr);
    // Some macro key's file encodes differently from the keyboard's macro.
    bool isMacroModified();
    // Writes again every macro whose file changed; a one-block macro only when a byte differs.
    // False when a macro the keyboard was to take did not reach it.
    bool applyMacros();
    // Macro keys follow a renamed macro file; those of a removed one get their delivered
    // definition. Closes the command interface.
    void updateMacroFileReferences(const QString &absolutePathFrom, const QString &absolutePathTo);
    void clearMacroFileReferences(const QString &absolutePath);

    // --- the page's macro recorder ---
    // False while a recording runs.
    bool macroRecordStart();
    // The recorded events as macro lines; stop ends the recording and drops its last event.
    QStringList recordedMacro(int option, bool ignoreMouse, bool stop);

    // --- on-the-fly recording ---
    // 0 idle, 1 recording, 2 waiting for the key the macro goes on.
    int otfStage() const { return otfState; }
    QTimer *otfTimer() const { return otfLedTimer; }
    // With the question off, the next key pressed on the keyboard takes the macro.
    void setAskForOtfTarget(bool ask) { otfAskOnStop = ask; }
    void startOtfRecording();
    // Ends the recording and silences the keys until the target is chosen.
    void awaitOtfTarget();
    // Asks without waiting. Yes: the second layer of key OtfKeyG1, No: of OtfKeyG2, Cancel:
    // nothing saved. The question is taken down when the recording ends or the keyboard goes.
    void askOtfMacroTarget();
    bool isOtfQuestionOpen() const { return otfQuestion.isOpen(); }
    bool saveOtfMacro(int key, bool secondLayer);
    // Ends the recording without saving; the keys get their table back.
    void cancelOtfRecording();
    QStringList otfMacroLines() const { return otfLines; }
    // The settings key that holds the key table while the keys are silenced, until the keyboard
    // has it back.
    static QString savedKeyTableKey() { return QStringLiteral("OTF/keyTable"); }

    // --- key notices ---
    KeySoundPlayers *keySoundPlayers() const { return keySounds; }
    KeyTimers *keyCountdowns() const { return keyTimers; }

    // --- key press statistics ---
    KeyPressStatistics &statistics() { return stats; }
    const KeyPressStatistics &statistics() const { return stats; }
    // The figures of the statistics page; asks for an update 500 ms later.
    QVariantList statisticsList();
    // Reads every counter and makes the totals the new reset point in the keyboard. False when
    // the keyboard did not take it: read (when given) tells whether a counter or the statistics
    // block could not be read, in which case nothing was written.
    bool resetKeyStatistics(bool *read = nullptr);
    // Reads the pending and unknown counters and the keyboard's statistics bytes.
    void updateStatistics();
    // Key code to its place on the keyboard picture, for the spread of keys held at once.
    const Keyboard::KeyPositions &keyPositions() const { return positions; }
    // The last reported state of each key group, active low.
    std::array<quint8, KeyGroupCount> keyGroupMasks() const { return groupMasks; }

signals:
    void vendorCmd(uint value);

private slots:
    void slotVendorCmd(uint value);
    void slotUpdateStatistics();
    void slotTimerOTFLed();

public:
    // The current profile's name and every key it does not leave as delivered, with its function.
    QString profileBluePrint();

protected:
    // For the keyboards of this design under other ids: row is the model's row of their own
    // table (null for an id outside it). The reads at plug-in only, as the Unattached one.
    QuarilLite(quint32 vidPid, const QuarilLiteModel *row, Unattached, QObject *parent);
    // One event of the keyboard, on the GUI thread; the groups this design handles alike.
    virtual void onVendorEvent(quint8 group, quint8 b2, quint8 b3);
    // What the keyboard's blueprint key shows.
    std::function<QString()> blueprint() { return [this] { return profileBluePrint(); }; }
    // The key table as the keyboard has it now; false when it did not take it.
    bool writeKeyTable();
    // Every macro key of every profile whose macro has no file that encodes to it gets a new
    // file made from the keyboard's bytes.
    void copyDeviceMacrosToFiles();
    // A key group's new state: the records of the keys held go into the statistics block and
    // the keys newly pressed wait for their counters to be read. Returns the newly pressed bits.
    quint8 updateKeyGroup(quint8 group, quint8 groupKeys);
    // The statistics block to the keyboard, or at the end of the text the keyboard types.
    void writeStatisticsRecords();

private:
    // loadProfileFile without putting the settings file back.
    bool importProfileFile(QuarilLiteProfile *profile, const QString &path);
    friend class QuarilLiteProfile;
    friend struct TolmKeyboard::Design<QuarilLite>;
    const uchar *keyTableBytes() const { return reinterpret_cast<const uchar *>(keys.constData()); }
    static QDateTime macroFileTime() { return QDateTime::currentDateTime(); }
    // No key of the Lite keeps a define key, and no define key is the recordings'.
    static bool keepsDefineKey(int) { return false; }
    static int reservedDefineKeys() { return 0; }
    // The firmware update's hooks of the design's steps.
    QString firmwareName() const;
    bool restoreProfileBackup(QuarilLiteProfile &profile, const QString &file) { return loadProfileFile(&profile, file); }
    QByteArray statisticsBlock() const { return stats.block(); }
    bool restoreStatistics(const QByteArray &block);
    // The statistics block for a backup, read again when it did not come at start.
    std::optional<QByteArray> backupStatistics();
    // Set once this object wrote a firmware-update backup; a later change to the keyboard
    // means the update did not happen, and the backup would undo that change.
    bool backupAwaitsUpdate = false;
    // Whether Fn and right Windows were swapped when the firmware-update backup was written.
    static constexpr const char *FnSwappedBeforeUpdateKey = "Backup/fnRightWinSwapped";
    uchar *keyEntry(int key);
    // Define keys that every profile gives the same function go back into the key table.
    void foldCommonDefineKeys();
    void readKeyboardState();
    void buildKeyPositions();
    // The profile's export file for the firmware-update backup.
    bool writeProfileBackup(QuarilLiteProfile &profile, const QString &file);
    void restoreBackup();
    // The backup, then the keyboard's macros: their blocks read, the define keys every profile
    // shares folded, the macros without a file given one.
    void restoreBackupAndTakeMacros();
    // The read counter of a key, retried up to attempts times; nothing when all failed.
    std::optional<quint32> readPressCount(quint8 code, int attempts);
    // A profile index the keyboard reported, or nothing for one outside the profiles.
    std::optional<quint8> profileIndexOf(const QByteArray &reply) const;
    // A key-group event: the on-the-fly combination, else the statistics, the target of a
    // recording and the notices of the keys newly pressed.
    void onKeyGroup(quint8 group, quint8 groupKeys);
    void onKeyPressed(int key);
    // A send-text macro starts (b2 0) or ends (b2 0xFF) in the keyboard; b3 is its block.
    void onTextMacro(quint8 b2, quint8 b3);
    void onOtfCombination();
    bool fnRightWinSwapped() const;
    // Gives the keyboard its key table back; the saved copy goes once it has it.
    bool restoreKeyTable();
    void endOtfLed();
    void refreshWindowMenu();

protected:
    std::unique_ptr<QSettings> settingsFile;
    std::unique_ptr<QuarilLiteLink> commandLink;
    std::unique_ptr<Keyboard::EventReader> reader;
    std::unique_ptr<Keyboard::MacroMemory> memory;
    QPointer<HIDDeviceUI> window;
    QList<QuarilLiteProfile *> profileList;
    QString eventPath;
    QString firmwareVersionText;
    quint8 currentIndex = 0;
    quint8 keyboardMode = 0;
    QByteArray keys;
    bool keyTableLoaded = false;
    // The statistics block came from the keyboard (or a backup): only then is it written.
    bool statisticsLoaded = false;
    QByteArray colours;
    bool coloursKnown = false;
    KeyPressStatistics stats;
    Keyboard::KeyPositions positions;
    std::array<quint8, KeyGroupCount> groupMasks;
    // A statistics write waits for the end of a text the keyboard types.
    bool statisticsPending = false;
    // Set while a run of settings changes is to reach the file in one write.
    bool settingsSyncDeferred = false;
    int settingsWriteCount = 0;
    QList<RecordedKeyEvent> recordedEvents;
    // The send-text macro the keyboard plays and its next text.
    quint8 textMacro = 0;
    quint8 textIndex = 0;
    bool ready = false;
    // The reads found the keyboard: attach() has its part to do.
    bool attachPending = false;
    // A firmware update's backup goes back through profile files, whose hot keys and refusals
    // are the desktop's: it waits for attach(), and the steps after it with it.
    bool backupWaitsForAttach = false;

private:
    KeySoundPlayers *keySounds = nullptr;
    KeyTimers *keyTimers = nullptr;
    QElapsedTimer pressTimer;
    int lastPressedKey = -1;
    QStringList otfLines;
    QTimer *otfLedTimer = nullptr;
    int otfState = 0;
    bool otfAskOnStop = true;
    // While it is open a key pressed chooses nothing.
    DeviceQuestion otfQuestion{this};
    void takeOtfAnswer(int answer);
    // The two latest key-group events, group << 8 | keys.
    quint16 previousGroupEvent = 0;
    quint16 lastGroupEvent = 0;
};

// The family's rows of the device class table, from its model table.
void registerQuarilLiteClassRows();
// Makes the device factory build QuarilLite objects for the family's device ids.
void registerQuarilLiteFamily();
