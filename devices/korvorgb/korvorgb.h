#pragma once

#include "devices/korvorgb/korvorgbcommands.h"
#include "devices/korvorgb/korvorgbmodels.h"
#include "framework/hiddeviceoperations.h"
#include "framework/recordedkeyevent.h"
#include "platform/sound/keysoundplayers.h"

#include <QByteArray>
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
#include <map>
#include <memory>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcKorvoRGB)

class AudioPlayer;
class HIDDeviceUI;
class KorvoRGBProfile;
class QSettings;
namespace SettingsCheck {
struct Rule;
}
class QTimer;
class TimerNotifier;

namespace Keyboard {
class Transport;
class EventReader;
} // namespace Keyboard

// One connected Korvo R7 RGB mouse: its state read at start, five profiles, its settings file,
// the command transport and the event reader.
class KorvoRGB : public HIDDevice
{
    Q_OBJECT
public:
    static constexpr int KeyCount = KorvoRGBCommands::KeyCount;

    explicit KorvoRGB(quint16 productId, QObject *parent = nullptr);
    // Only the plug-in reads: the mouse's state, its profiles, the restore of keys an
    // interrupted on-the-fly recording disabled and the macro files; attach() does the rest.
    KorvoRGB(quint16 productId, Unattached, QObject *parent = nullptr);
    ~KorvoRGB() override;

    // Starts the event reader, applies the current profile's pointer settings and announces it.
    void attach() override;

    KELM_HIDDEVICE_OPERATIONS

    quint16 productId() const { return pid; }
    // Null for a product id outside the family table.
    const KorvoRGBModel *model() const { return modelRow; }
    // The row's profiles (none for a product id outside the table).
    int profileCount() const { return modelRow ? modelRow->profiles : 0; }
    Macro::DraskMoveForms moveForms() const { return modelRow ? modelRow->moves : Macro::DraskMoveForms{}; }
    QString modelName() const;
    QString displayName() const;
    QString shortName() const;
    QString appDirPath() const;
    // Absolute.
    QString settingsPath() const;
    QString profilePath() const;
    // Relative to the program folder.
    QString macroFolder() const;
    QString timerFolder() const { return QStringLiteral("Timer"); }
    QString soundFolder() const { return QStringLiteral("Sound"); }

    bool hasCommandInterface() const;
    QSettings *settings() const { return settingsFile.get(); }
    // The keys of its settings file and what each may hold.
    static QList<SettingsCheck::Rule> settingsRules();
    // Empty when the mouse had no command interface at construction.
    const QList<KorvoRGBProfile *> &profiles() const { return profileList; }
    quint8 currentProfileIndex() const { return currentIndex; }
    // Null when there are no profiles.
    KorvoRGBProfile *currentProfile() const;
    KorvoRGBProfile *profile(int index) const;

    // The window createUI made; the device calls it by name and never owns it.
    HIDDeviceUI *deviceWindow() const;
    void setWindow(HIDDeviceUI *deviceWindow);

    // Makes the mouse use another profile; the index the mouse then reports wins.
    // False, told on the window, when the mouse did not take it.
    bool switchProfile(quint8 index);
    void applyCurrentProfile();
    // The first profile one of whose application entries is fileName, or -1.
    int profileIndexForApplication(const QString &fileName) const;

    // --- transport: each command opens the interface if needed; the operation closes it ---
    void closeCommandInterface();
    // Sends a command without reply.
    bool sendCommand(const QByteArray &packet);
    // A query and its 9-byte reply, prepared as report id 0, the request's bytes 1 and 2, zeros.
    std::optional<QByteArray> queryCommand(const QByteArray &packet);
    // A block command and its 128 bytes.
    bool writeBlock(const QByteArray &packet, const QByteArray &data);
    // A block read; into keeps its bytes unless the whole block came.
    bool readBlock(const QByteArray &packet, quint8 *into);
    // Commands and block transfers that failed since the device object was made: an operation
    // of many writes compares it before and after to know the mouse took them all.
    int failedTransfers() const { return transferFailures; }
    // Of them the commands and block writes: what the mouse did not take (a failed read took nothing).
    int failedWrites() const { return writeFailures; }
    // The queries and block reads the mouse gave no answer to, or only part of one.
    int unansweredReads() const { return readFailures; }
    QString readFirmwareVersion();
    // The 0-based stage the mouse reports, -1 when it did not answer.
    int queryDpiStage(quint8 profile);
    bool sendLedNotice(const KorvoRGBCommands::Notice &notice);
    // Sends the polling rate value and closes the interface.
    bool sendPollingRate(quint8 profile, quint8 value);
    // Number of times the command interface was opened.
    int commandOpenCount() const;

    // --- key names ---
    const QMap<quint8, QString> &keyNames() const { return keyNameMap; }
    const QMap<quint32, QString> &keyFunctionNames() const { return functionNameMap; }
    void initKeyNameMap();
    void initKeyFunctionNames();
    QString keyDefinitionName(quint32 definition, quint8 key) const;
    QString keyCombinationText(quint32 definition) const;
    QString keySummaryText() const;
    // Whether a key record other than a macro's is one the page can give a key: a function of the
    // catalogue, a key combination of named keys, or none.
    bool isKnownKeyDefinition(quint32 definition) const;
    // The key as the summary names it.
    static QString keyPositionName(int key);

    // --- macros ---
    // Why the macro file cannot go to a key of this mouse, empty when it can: asked before a bind
    // or an Apply writes anything of it.
    QString bindRefusal(const QString &path) const;
    void applyMacros();
    bool isMacroModified();
    void reconcileMacros();
    void renameMacroFile(const QString &oldPath, const QString &newPath);
    void forgetMacroFile(const QString &path);
    QStringList macroRecordsToText(int delay, bool skipMouseButtons, bool dropLast);
    bool startMacroRecording();
    QStringList stopMacroRecording(int delay, bool skipMouseButtons, bool dropLast);
    QList<RecordedKeyEvent> recordedKeyEvents() const { return recordedEvents; }

    // --- on-the-fly recording: 0 idle, 1 recording, 2 waiting for the key that gets it ---
    int otfRecordingStage() const { return otfStage; }
    void startOnTheFlyRecording();
    void finishOnTheFlyCapture();
    bool saveOnTheFlyMacro(quint8 key);
    void cancelOnTheFly();

    // --- timer notifiers ---
    bool startTimerNotifier(int key);
    bool stopTimerNotifier(int key);
    bool isTimerNotifierRunning(int key) const;

    // --- firmware update ---
    // Absolute: program folder + "/FWUpdater/" + model name.
    QString updaterFolder() const;
    // Absolute path of backup n (1..5).
    QString backupPath(int n) const;
    // Starts the updater an earlier download unpacked, after the backups; false (the user was
    // told) when it did not start.
    bool startUnpackedUpdater();

signals:
    void vendorCmd(uint value);

private slots:
    void OnVendorCmd(uint value);
    void slotTimerOTFLed();

private:
    int transferFailures = 0;
    int writeFailures = 0;
    int readFailures = 0;
    class FirmwareSteps;
    void readMouseState();
    void applyPointerSettings();
    void stopTimerNotifiers();
    void onKeyMask(quint8 mask);
    void playKeySound(int key);
    // Calls a method of the device window by name when there is one.
    void callWindow(const char *method, const QVariantList &arguments = {});
    // Calls a function of an object in the window's QML page.
    void callPage(const QString &objectName, const char *function, const QVariantList &arguments = {});
    bool restoreOtfKeys();
    void keepPendingOtfKeys();
    void restorePendingOtfKeys();
    bool readWithTiming(const QByteArray &packet, QByteArray *reply, QByteArray *data, int length, bool query);

    quint16 pid;
    const KorvoRGBModel *modelRow;
    std::unique_ptr<QSettings> settingsFile;
    QPointer<HIDDeviceUI> window;
    QList<KorvoRGBProfile *> profileList;
    QMap<quint8, QString> keyNameMap;
    QMap<quint32, QString> functionNameMap;

    QString firmwareVersionText;
    quint8 currentIndex = 0;
    QString eventPath;
    std::unique_ptr<Keyboard::Transport> transport;
    std::unique_ptr<Keyboard::EventReader> reader;

    std::array<TimerNotifier *, KeyCount> timerNotifiers{};
    // A child, so that it goes to the GUI thread with the device and hears its players end.
    KeySoundPlayers keySoundPlayers{this};
    QElapsedTimer keyMaskClock;
    quint8 previousKeyMask = 0;
    quint8 textMacro = 0;
    quint8 textLine = 0;

    QList<RecordedKeyEvent> recordedEvents;
    QTimer *otfLedTimer = nullptr;
    int otfStage = 0;
    QStringList otfLines;
    quint8 otfKey = 0;
    int otfProfile = -1;
    std::array<std::array<quint8, 4>, KeyCount> savedKeyDefinitions{};
};

// Its rows of the device class table, from its model table.
void registerKorvoRGBClassRows();
// Makes the device factory build KorvoRGB objects for the family's device ids.
void registerKorvoRGBFamily();
