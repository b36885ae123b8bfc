#pragma once

#include "devices/keyboard/keyboardkeypositions.h"
#include "devices/tolm/tolmmodelfacts.h"
#include "devices/tolm/tolmmodels.h"
#include "devices/tolm/tolmstatisticsblock.h"
#include "framework/hiddeviceoperations.h"
#include "framework/hiddeviceui.h"
#include "framework/recordedkeyevent.h"
#include "platform/sound/keysoundplayers.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QLoggingCategory>
#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcTolm)

class AudioPlayer;
class QSettings;
namespace SettingsCheck {
struct Rule;
}
class QTimer;
class TimerNotifier;
class TolmProfile;

namespace Keyboard {
class Transport;
class EventReader;
class MacroMemory;
} // namespace Keyboard

namespace Macro {
class Tolm;
} // namespace Macro

namespace Keyboard::KeyTables {
struct Shape;
}
namespace TolmKeyboard {
template <class D>
struct Design;
}

// One connected Tolm keyboard: the state read at start (active profile, keyboard mode, profile
// colours, the key table, statistics), its ten profiles, its settings file, the command
// transport and the event reader.
class Tolm : public HIDDevice, public TolmKeyboard::ModelFacts<TolmModel, &TolmModel::shortName>
{
    Q_OBJECT
public:
    // The device block: active profile, keyboard mode, ten colours, the key table.
    struct Block
    {
        static constexpr int ActiveProfile = 0;
        static constexpr int KeyboardMode = 1;
        static constexpr int Colours = 2;   // 30 bytes, red, green, blue per profile
        static constexpr int KeyTable = 32; // 160 entries of 4 bytes
        static constexpr int Size = 672;
    };
    static constexpr int MaxMacroBlocks = 145;
    // The Tolm's keys have one layer.
    static constexpr bool HasSecondLayer = false;
    // A macro file's first block is read back as soon as it is written, and again once the key
    // names the macro.
    static constexpr bool ReadsBackBeforeKey = true;
    static constexpr int PressCounters = 232; // indexed by HID usage

    // vidPid = vendor id << 16 | product id.
    explicit Tolm(quint32 vidPid, QObject *parent = nullptr);
    // Only the plug-in reads (see HIDDevice::attach); may run on a thread of its own.
    Tolm(quint32 vidPid, Unattached, QObject *parent = nullptr);
    ~Tolm() override;
    // The hot keys, the notices of the reads, the event reader and the profile notice.
    void attach() override;

    KELM_HIDDEVICE_OPERATIONS

    // The suffix of the profile export files.
    QString shortName() const { return profileExtension(); }

    bool hasCommandInterface() const;
    // Every start-up read of the key table and the profile tables came whole.
    bool startupReadsComplete() const { return startupComplete; }
    // The key table came whole from the keyboard: before that no key is changed.
    bool isKeyTableLoaded() const { return keyTableLoaded; }
    // Reads again the key table, the colours and every profile's tables that did not come whole
    // at start; true when the tables now have (the colours answer areColoursLoaded()).
    bool loadUnreadTables();
    static const Keyboard::KeyTables::Shape &keyShape();
    static const QLoggingCategory &log() { return lcTolm(); }
    // Writes the settings file, unless a run of changes writes it once at its end.
    void syncSettings();
    // A key press count could not be read at start.
    bool hasCommunicationFault() const { return communicationFault; }

    const QList<TolmProfile *> &profiles() const { return profileList; }
    quint8 currentProfileIndex() const { return block[Block::ActiveProfile]; }
    // Null when there are no profiles.
    TolmProfile *currentProfile() const;
    TolmProfile *profile(int n) const;
    QSettings *settings() const { return settingsFile.get(); }
    // The keys of its settings file and what each may hold.
    static QList<SettingsCheck::Rule> settingsRules();
    quint8 keyboardMode() const { return block[Block::KeyboardMode]; }
    // The mode the keyboard answers now, which the copy above follows; nothing when it does not
    // answer (the copy stays).
    std::optional<quint8> readKeyboardMode();
    // The copy takes the mode once its write went through: the keyboard holds it then.
    bool writeKeyboardMode(quint8 mode);
    QByteArray deviceBlock() const;
    uchar *keyTable() { return block.data() + Block::KeyTable; }
    const uchar *keyTable() const { return block.data() + Block::KeyTable; }
    uchar *colourBlock() { return block.data() + Block::Colours; }
    // The ten colours came whole from the keyboard: before that none is written.
    bool areColoursLoaded() const { return coloursLoaded; }
    int macroBlockCount() const;
    // The cached 128 bytes of a macro block; null at or beyond the block count.
    uchar *macroBlock(int index);
    quint8 minimumTravel() const { return travelMinimum; }
    QByteArray statisticsBlock() const { return statistics.block(); }
    QByteArray counters() const { return counterBytes; }
    // The press count of a HID usage; -1 when it could not be read.
    int pressCount(int usage) const;

    // The open window, null when none.
    HIDDeviceUI *deviceWindow() const { return window.data(); }

    // --- profile activation and key timers ---
    // Makes the keyboard use another profile; the index the keyboard then reports wins.
    // Nothing happens for the profile already active.
    // False, told on the window, when the keyboard did not take it.
    bool selectProfile(quint8 index);
    // The profile notice, the window's profile menu and the end of every key countdown.
    void profileActivated();
    void startKeyTimerNotifier(uint key);
    // True when a running countdown of mode 1 or 2 was ended.
    bool cancelKeyTimerNotifier(uint key);
    // The key's countdown, null when it has none.
    TimerNotifier *keyTimerNotifier(uint key) const;

    // --- macro memory ---
    // Follows the continuation records of a macro's bytes and appends every block reached.
    void walkMacroChain(const uchar *bytes, uint length, QList<int> &blocks);
    Keyboard::MacroMemory &macroMemory() { return *memory; }
    // Every block a macro in use occupies: first blocks, then continuation blocks.
    QList<int> usedMacroBlocks();
    // The same with block itself counted as the keyboard holds it rather than the cache.
    QList<int> usedMacroBlocksRereading(int block);
    // The highest block index not in used, or -1.
    int freeMacroBlock(const QList<int> &used) const;
    // The whole macro of a chain from the cache: repeat count, records, an end record.
    void readMacroChain(uchar firstBlock, QByteArray &macro);
    bool isMacroModified();
    // False when a macro the keyboard was to take did not reach it.
    bool applyMacros();
    void macroFileRenamed(const QString &absolutePathFrom, const QString &absolutePathTo);
    void macroFileRemoved(const QString &absolutePath);
    // The share of the macro area in use, in percent.
    int macroSpaceUsed();
    // The cached block, read from the keyboard first when it is not loaded; null out of range.
    uchar *loadedMacroBlock(int index);
    // Another (profile, key) than the one given names block as its macro's first block.
    bool isMacroBlockShared(int block, const TolmProfile *profile, int key);

    // --- recording on the computer and on the fly ---
    bool macroRecordStart();
    QStringList parseMacroRecords(int option, bool ignoreMouse, bool dropLast);
    QStringList macroRecordStop(int option, bool ignoreMouse, bool dropLast);
    void otfStartCapture();
    void otfStopCapture();
    bool saveOnTheFlyMacro(int key);
    void cancelOnTheFly();
    int onTheFlyStage() const { return otfStage; }
    QStringList onTheFlyLines() const { return otfLines; }

    // --- statistics ---
    // The list the statistics page shows.
    QVariantList keyStatistics();
    // The statistics page was left: the update its last reading left due is not sent.
    void statisticsLeft() { statisticsPageLeft = true; }
    // Nothing is reset when a counter or the statistics block could not be read.
    enum class StatisticsReset { Done, NotRead, NotTaken };
    StatisticsReset resetKeyStatistics();
    const Keyboard::KeyPositions &keyPositions() const { return positions; }
    // The finger travel between two key positions.
    static float fingerTravel(QPoint a, QPoint b) { return Keyboard::fingerTravel(a, b); }
    bool isStatisticsPaused() const { return statisticsPaused; }

    // --- firmware update ---
    // Setup.zip gives Setup.exe.
    static QString updaterName(const QString &archiveName);

    // Names of files the program makes carry the time; tests fix it.
    static void setClock(std::function<QDateTime()> clock);
    static QDateTime now();

    // --- transport: each command opens the interface if needed; the operation closes it ---
    void closeCommandInterface();
    // Writes that did not reach the keyboard so far (Keyboard::Transport::failedWrites).
    int failedWrites() const;
    QString readFirmwareVersion();
    // A command without reply or data.
    bool sendCommand(const QByteArray &packet);
    // A read command's 9-byte reply.
    std::optional<QByteArray> readReply(const QByteArray &packet);
    // A read command with a data block; into is written only when the block came whole.
    bool readBlock(const QByteArray &packet, uchar *into, int length);
    bool writeBlock(const QByteArray &packet, const uchar *data, int length);
    // False, with nothing sent, while the table has not come whole from the keyboard.
    bool writeKeyTable();
    // Number of times the command interface was opened.
    int commandOpenCount() const;

    // --- key names ---
    const QMap<uchar, QString> &usageNames() const;
    const QMap<uchar, uchar> &keyUsages() const;
    const QMap<uint, QString> &functionNames() const { return functionNameMap; }
    QString keyText(uint value) const;
    // The display text of a key's definition in the active profile.
    QString definitionText(uint definition, int key);
    // The keys of the active profile that differ from their default, with what they do.
    QString blueprintText();
    // The macro key name of the HID usage in bits 8-15.
    QString keyValueName(uint value) const;
    static QString macroKeyName(uint msVirtualKeyCode);

    // --- key definitions ---
    // The define key of every key-table entry 0E 03 n, in key order.
    QList<int> usedDefineKeys() const;
    bool allProfilesAgree(uchar defineKey) const;
    struct Normalised
    {
        bool defineKeysChanged = false;
        bool keyTableChanged = false;
    };
    // Inlines define keys that every profile agrees on and moves the G and T keys into define
    // keys. Changes the cached tables only.
    Normalised normaliseKeyTables();

    // The internal consistency alert for an index beyond its table.
    void alert(int line) const;

    QList<RecordedKeyEvent> recordedKeyEvents() const { return recordedEvents; }

signals:
    void vendorCmd(uint value);

private slots:
    void slotVendorCmd(uint value);
    void slotUpdateStatistics();
    void slotTimerOTFLed();

private:
    friend struct TolmKeyboard::Design<Tolm>;
    friend class TolmProfile;
    const uchar *keyTableBytes() const { return keyTable(); }
    uchar *keyEntry(int key) { return key >= 0 && key < 160 ? keyTable() + key * 4 : nullptr; }
    QDateTime macroFileTime() const { return now(); }
    // The G and T keys always keep their define key; the lowest ones are theirs.
    static bool keepsDefineKey(int key);
    static int reservedDefineKeys();
    void handleKeyBits(quint8 byteIndex, quint8 bits);
    void updateStatisticsMaxima(quint8 byteIndex, quint8 bits);
    void writeStatisticsBlock();
    // The statistics block, read again when it did not come at start; false when it still does not.
    bool loadStatisticsBlock();
    // The statistics block as the program has it to the keyboard.
    bool writeStatistics();
    void playKeySound(int key);
    void buildKeyPositions();
    void copyDeviceMacrosToFiles();
    // A macro memory of blockCount blocks, every block still to be read.
    void makeMacroMemory(int blockCount);
    // The firmware update's hooks of the design's steps.
    QString firmwareName() const { return modelName(); }
    static bool writeProfileBackup(TolmProfile &profile, const QString &file);
    static bool restoreProfileBackup(TolmProfile &profile, const QString &file);
    bool restoreStatistics(const QByteArray &block);
    // The statistics block for a backup, read again when it did not come at start.
    std::optional<QByteArray> backupStatistics();
    QString otfTableFile() const;
    void restoreOnTheFlyTable();
    void endOnTheFlyLed();
    void refreshWindowMenu();
    void readKeyboardState();
    void readTravelTable();
    void readPressCounts();
    void writeNormalisedTables(const Normalised &changed);
    void translateDefinitionTexts();

    bool communicationFault = false;
    bool attached = false;
    // What the reads had to tell before the object was attached, in order.
    mutable QStringList pendingNotices;
    bool startupComplete = false;
    bool keyTableLoaded = false;
    bool coloursLoaded = false;
    // Set while a run of settings changes is to reach the file in one write.
    bool settingsSyncDeferred = false;
    std::unique_ptr<QSettings> settingsFile;
    QPointer<HIDDeviceUI> window;
    QList<TolmProfile *> profileList;
    QMap<uint, QString> functionNameMap;
    // The fixed texts of definitionText, translated at start and on a language change with the
    // function names: a key table's every entry is named, and translating each took most of it.
    struct DefinitionTexts
    {
        QString disable;
        QString macro;
        QString macroPrefix;
        QString zoomIn;
        QString zoomOut;
        QString download;
    } definitionTexts;

    std::array<uchar, Block::Size> block{};
    // The keyboard's macro blocks; their number depends on the firmware.
    std::unique_ptr<Keyboard::MacroMemory> memory;
    quint8 travelMinimum = 255;
    TolmKeyboard::StatisticsBlock statistics;
    // The statistics block came from the keyboard: before that it is not written.
    bool statisticsLoaded = false;
    QByteArray counterBytes = QByteArray(5, '\0');
    std::array<int, PressCounters> pressCounts{};
    QString firmwareVersionText;
    QString eventPath;
    QList<RecordedKeyEvent> recordedEvents;

    std::map<uint, TimerNotifier *> keyTimers;
    KeySoundPlayers keySoundPlayers;
    Keyboard::KeyPositions positions;
    int otfStage = 0;
    QStringList otfLines;
    QTimer *otfLedTimer = nullptr;
    std::array<quint8, 18> keyBits{};
    QElapsedTimer keyPressTimer;
    quint8 lastPressedKey = 0;
    QList<quint8> pendingStatisticsKeys;
    quint8 sendTextMacro = 0;
    quint8 sendTextIndex = 0;
    bool statisticsPaused = false;
    bool statisticsWritePending = false;
    bool statisticsPageLeft = false;
    // Set once this object wrote a firmware-update backup; a later change to the keyboard
    // means the update did not happen, and the backup would undo that change.
    bool backupAwaitsUpdate = false;

    std::unique_ptr<Keyboard::Transport> transport;
    std::unique_ptr<Keyboard::EventReader> reader;
};

// Its rows of the device class table, from its model table.
void registerTolmClassRows();
// Makes the device factory build Tolm objects for the family's device ids.
void registerTolmFamily();
