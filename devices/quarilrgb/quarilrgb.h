#pragma once

#include "devices/quarilrgb/quarilrgbcommands.h"
#include "devices/quarilrgb/quarilrgbedition.h"
#include "devices/quarilrgb/quarilrgbkeys.h"
#include "devices/quarilrgb/quarilrgbmodels.h"
#include "framework/deviceshell.h"
#include "framework/hiddeviceoperations.h"
#include "framework/hiddeviceui.h"
#include "framework/recordedkeyevent.h"

#include <QByteArray>
#include <QList>
#include <QLoggingCategory>
#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcQuarilRGB)

class KeySoundPlayers;
class QSettings;
namespace SettingsCheck {
struct Rule;
}
class QTimer;
class QuarilRGBProfile;
class TimerNotifier;

namespace Keyboard {
class Transport;
class EventReader;
class MacroMemory;
} // namespace Keyboard

namespace Macro {
class QuarilRGB;
}

// One connected Quaril RGB keyboard: the state read at start (firmware, current profile), its
// six profiles, the copy of its macro memory, its settings file, the command transport, the
// event reader, on-the-fly recording and the firmware update.
class QuarilRGB : public HIDDevice
{
    Q_OBJECT
public:
    static constexpr uchar MacroKind = 0x04;
    static constexpr int KeyColumns = 21;
    // The keys that on-the-fly recording fills, G1 and G2.
    static constexpr int OtfKeyG1 = 113;
    static constexpr int OtfKeyG2 = 119;

    // vidPid = vendor id << 16 | product id.
    explicit QuarilRGB(quint32 vidPid, QObject *parent = nullptr);
    // The plug-in reads alone, on any thread; attach() does the rest on the GUI thread.
    QuarilRGB(quint32 vidPid, Unattached, QObject *parent = nullptr);
    ~QuarilRGB() override;

    // The key names (they depend on the desktop), the event reader and what the reads left
    // to ask.
    void attach() override;

    const QuarilRGBEdition &edition() const { return kind; }
    // One of the device's texts, translated in its edition's context.
    QString text(const char *source) const;
    // The LED model command with the edition's check byte.
    QByteArray ledModelPacket(quint8 effect, quint8 speed, quint8 light, quint8 direction) const
    {
        return kind.ledModelPacket(effect, speed, light, direction);
    }

    // HIDDevice
    KELM_HIDDEVICE_OPERATIONS

    quint32 deviceId() const { return vidPid; }
    quint16 productId() const { return quint16(vidPid); }
    const QuarilRGBModel *model() const { return modelRow; }
    QString modelName() const;
    // Inline: asked on every step of the walks over the keys.
    int keyCount() const { return modelRow ? modelRow->keyCount : QuarilRGBKeys::KeyPositions; }
    int macroBlockCount() const { return modelRow ? modelRow->macroBlocks : QuarilRGBCommands::MacroBlockCount; }
    QString profileFileExtension() const;
    QString appDirPath() const;
    // Absolute.
    QString settingsFolder() const;
    QString profileFolder() const;
    // Relative to the program folder.
    QString macroFolder() const;
    QString timerFolder() const { return QStringLiteral("Timer"); }
    QString soundFolder() const { return QStringLiteral("Sound"); }
    QSettings *settings() const { return settingsFile.get(); }
    // The keys of its settings file and what each may hold.
    static QList<SettingsCheck::Rule> settingsRules();

    bool hasCommandInterface() const;
    // The event reader runs.
    bool isReading() const;
    const QList<QuarilRGBProfile *> &profiles() const { return profileList; }
    QuarilRGBProfile *profile(int n) const;
    quint8 currentProfileNumber() const { return current; }
    QuarilRGBProfile *currentProfile() const;
    const QMap<uint, QString> &keyFunctionNames() const { return functionNames; }

    // The open window, null when none. A window sets itself here.
    HIDDeviceUI *deviceWindow() const { return window.data(); }
    // The players of the keys' notice sounds.
    KeySoundPlayers *keySoundPlayers() const { return keySounds; }
    void setWindow(HIDDeviceUI *w) { window = w; }

    // --- transport ---
    Keyboard::Transport *transport() const { return commandTransport.get(); }
    void closeCommandInterface();
    // A read command: its reply (prefilled as the keyboard echoes it, or as *reply holds on
    // entry), then length bytes of data into data.
    bool queryCommand(const QByteArray &packet, QByteArray *reply, uchar *data = nullptr, int length = 0);
    // A write command and its data.
    bool sendCommand(const QByteArray &packet, const uchar *data = nullptr, int length = 0);
    QString readFirmwareVersion();
    std::optional<quint8> readCurrentProfile();
    // The four option bytes; unchanged when the read fails.
    bool readOptions(QByteArray &four);
    // Writes the four option bytes; the copy of the option bits takes them once the write went
    // through.
    bool writeOptionBytes(const QByteArray &four);
    bool readLedModel(uchar model[4]);
    bool readLedColor(uchar colour[3]);
    bool readMacroBlock(uchar block, uchar *data);
    bool readUserPicture(uchar picture, uchar *data);
    bool writeUserPicture(uchar picture, const uchar *data);

    // --- options and lighting ---
    // Nothing when the options cannot be read.
    std::optional<bool> isFnRWinOff();
    std::optional<bool> isConsecutiveOff();
    // Read, then write with the bit inverted; nothing is written when the read failed.
    bool toggleFnRWin();
    bool toggleConsecutive();
    // Writes only when the bit differs from on.
    // False when the keyboard could not be read or did not take it.
    bool setFnRWin(bool on);
    bool setConsecutive(bool on);
    // The bit as the keyboard answers now; when it does not, as it last answered or took it
    // (off before either).
    bool isFnRWinOn();
    bool isConsecutiveOn();
    // Factory key tables, notifiers off, indication off, built-in pictures; then every profile
    // reads itself again.
    void resetKeyboard();

    // --- profiles and keys ---
    // False, told on the window, when the keyboard did not take it.
    bool setCurrentProfile(uchar profile);
    void onProfileChanged();
    QString profileSummaryText();
    // The first profile (0..5) one of whose three matches is the file name; -1 for none.
    int profileForApplication(const QString &fileName) const;
    QString keyDefinitionText(uint code, int k);
    QString macroKeyNameOfCode(uint code) const;
    // The internal check alert of a check number.
    void alert(int check) const;

    // --- macro memory ---
    Keyboard::MacroMemory &macroMemory() { return *memory; }
    QList<int> readUsedMacroBlocks(bool *readFailed = nullptr);
    // The blocks every macro key uses but key k of profile p.
    QList<int> usedMacroBlocksExcept(const QuarilRGBProfile *profile, int key);
    // Every profile's key table came from the keyboard (asked for again where it did not):
    // which blocks are free is known only then.
    bool areKeyTablesRead();
    // Why a macro or a profile file is refused while one is not.
    QString unreadKeyTablesText() const;
    // Another key, of any profile, than key k of profile p names block as its first.
    bool isMacroBlockShared(int block, const QuarilRGBProfile *profile, int key) const;
    // The block and its continuation blocks, read as needed.
    QList<int> chainOf(int block);
    int freeMacroBlock(const QList<int> &used);
    int macroRepeat(int block);
    std::unique_ptr<Macro::QuarilRGB> makeCodec(int repeatCount) const;
    // Why the macro file cannot go to a key of this keyboard, empty when it can: asked before a
    // bind or an Apply writes anything of it.
    QString bindRefusal(const QString &macroFile) const;
    // False when a macro the keyboard was to take did not reach it, or could not be written
    // (a command longer than a block, no room for its chain, a file a bind would refuse, told
    // as the bind tells it), or while a key table is unread, when nothing is written; a
    // read-back that failed after a write it took does not count.
    bool applyMacros();
    bool isMacroModified();
    // The start-up comparison of the macro memory with the macro files; a damaged memory is
    // only noted (attach() asks whether to reset it).
    void initMacroLoad();
    void macroFileRenamed(const QString &oldPath, const QString &newPath);
    void macroFileRemoved(const QString &path);
    // Starts a recording with no events; false while one runs.
    bool macroRecordStart();
    QStringList recordedMacroText(int option, bool ignoreMouse, bool dropLast);
    QStringList stopRecordingAsText(int option, bool ignoreMouse, bool dropLast);
    QList<RecordedKeyEvent> recordedKeyEvents() const { return recordedEvents; }

    // Installs the hook that relabels the firmware updater's window, for the settings window;
    // the device removes it when it goes. True when it is in place.
    bool installUpdaterHook();
    // Starts the updater an earlier download unpacked, after the backups; false (the user was
    // told) when it did not start.
    bool startUnpackedUpdater();

    // --- on-the-fly recording ---
    int otfStep() const { return otfState; }
    void startOtfRecording();
    void stopOtfRecording();
    // Asks without waiting; the answer saves to G1 or G2 or ends the recording.
    void askOtfMacroTarget();
    void takeOtfAnswer(int answer);
    bool saveOtfMacro(int key);
    void endOtfRecording();
    QTimer *otfTimer() const { return otfTimeout; }

    // The key-state byte of a column as the last event 2 left it.
    quint8 keyStateByte(int column) const;

signals:
    void vendorCmd(uint value);

protected:
    // A device of another edition of the design, its plug-in reads alone.
    QuarilRGB(const QuarilRGBEdition &edition, quint32 vidPid, Unattached, QObject *parent);

private slots:
    void slotVendorCmd(uint value);
    void slotTimerOTFLed();

private:
    class FirmwareSteps;
    void onKeyStates(quint8 column, quint8 states);
    void onSoftwareFunction(quint8 kind, quint8 key);
    void startKeyTimer(int k);
    bool compareMacro(QuarilRGBProfile *p, int k, const QByteArray &assembled, bool logDifferences);
    // The macro file the codec loaded is what the keyboard's blocks assembled hold.
    bool isAssembledAs(Macro::QuarilRGB &codec, const QByteArray &assembled, bool logDifferences);
    bool callWindow(const char *method, int argument = -1);
    void askMacroMemoryReset();

    const QuarilRGBEdition &kind;
    quint32 vidPid;
    const QuarilRGBModel *modelRow;
    std::unique_ptr<QSettings> settingsFile;
    QPointer<HIDDeviceUI> window;
    QList<QuarilRGBProfile *> profileList;
    QMap<uint, QString> functionNames;
    // The slots of the named codes (functionSlot), 1024 bits: a key of no slot set is named
    // without a look-up, done for every key whenever a profile is shown.
    std::array<quint64, 16> namedSlots{};
    // "Disable" and "Macro", which name most keys, translated again once the language changed.
    struct KeyTexts
    {
        QString disable;
        QString macro;
        int language = -1;
    };
    const KeyTexts &keyTexts();
    KeyTexts keptTexts;
    QMap<int, TimerNotifier *> keyTimers;
    KeySoundPlayers *keySounds = nullptr;
    std::unique_ptr<Keyboard::MacroMemory> memory;
    QList<RecordedKeyEvent> recordedEvents;
    int otfState = 0;
    // The reads found the macro memory damaged: attach() asks whether to reset it.
    bool macroMemoryDamaged = false;
    // The command interface was there at plug-in: the events of such a keyboard are read.
    bool reachableAtStart = false;
    DeviceQuestion otfQuestion{this};
    // Whether a damaged macro memory is to be reset.
    DeviceQuestion resetQuestion{this};
    QStringList recordedMacroLines;
    QTimer *otfTimeout = nullptr;
    std::array<quint8, KeyColumns> keyStates{};
    QString firmwareVersionText;
    quint8 current = 0;
    // The first option byte as the keyboard last answered or took it.
    std::optional<quint8> optionBits;
    QString eventPath;
    quintptr hookWindow = 0; // the window the updater hook was installed for
    std::unique_ptr<Keyboard::Transport> commandTransport;
    std::unique_ptr<Keyboard::EventReader> reader;
};

// Its rows of the device class table, from its model table.
void registerQuarilRGBClassRows();
// Makes the device factory build QuarilRGB objects for the family's device ids.
void registerQuarilRGBFamily();
