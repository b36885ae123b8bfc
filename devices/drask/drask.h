#pragma once

#include "devices/drask/draskcommands.h"
#include "devices/drask/draskcursor.h"
#include "devices/drask/draskdesigndevice.h"
#include "devices/drask/draskkeynotices.h"
#include "devices/drask/draskmodels.h"
#include "devices/drask/draskotf.h"
#include "devices/drask/draskplugin.h"
#include "devices/drask/drasktransport.h"
#include "framework/hiddeviceoperations.h"
#include "framework/recordedkeyevent.h"
#include "platform/hid/hideventreader.h"
#include "platform/sound/keysoundplayers.h"

#include <QByteArray>
#include <QList>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMap>
#include <QNetworkReply>
#include <QPoint>
#include <QPointer>
#include <QSslError>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcDrask)

class DraskProfile;
namespace Macro {
class Drask;
}
class HidHandle;
class HIDDeviceUI;
class HidBus;
class QThread;
class QNetworkAccessManager;
class QSettings;
namespace SettingsCheck {
struct Rule;
}
class QTimer;
class AudioPlayer;
class KeyTimers;

// One connected Drask-family mouse: its names and folders, its settings file, one DraskProfile
// per profile, the command transport and the event reader.
class Drask : public DraskDesignDevice<DraskProfile>, private DraskOtfHost
{
    Q_OBJECT
public:
    explicit Drask(quint16 productId, QObject *parent = nullptr);
    // The plug-in reads only; attach() does the rest on the GUI thread.
    Drask(quint16 productId, Unattached, QObject *parent = nullptr);
    ~Drask() override;

    void attach() override;
    bool isAttached() const { return notices.attached(); }
    // A notice to the user (DeviceShell::showMessage's type and text); one of the plug-in reads
    // is told when the device is attached.
    void tell(int type, const QString &text) { notices.tell(type, text); }

    KELM_HIDDEVICE_OWN_OPERATIONS

    const DraskModels::Model &modelRow() const { return model; }
    QString shortName() const { return DraskModels::text(model.shortName); }
    QString displayName() const { return DraskModels::text(model.displayName); }
    QString modelName() const { return DraskModels::text(model.modelName); }
    // Absolute.
    QString settingsFolder() const;
    QString profileFolder() const;
    // Relative to the program folder.
    QString macroFolder() const;
    QString soundFolder() const { return QStringLiteral("Sound"); }
    QString timerFolder() const { return QStringLiteral("Timer"); }
    quint16 productId() const { return pid; }
    DraskCommands::Group group() const { return model.group; }
    const DraskCommands::GroupSizes &sizes() const { return model.sizes; }
    // The model's profile count; profiles() is empty when the mouse had no command interface.
    int profileCount() const { return model.profileCount; }
    const QList<DraskProfile *> &profiles() const { return profileList; }
    quint8 currentProfileIndex() const { return currentIndex; }
    // Null when there are no profiles.
    DraskProfile *currentProfile() const;
    QSettings *settings() const override { return settingsFile.get(); }
    // The keys of its settings file and what each may hold.
    static QList<SettingsCheck::Rule> settingsRules();
    bool hasCommandInterface() const { return transport->hasInterface(); }
    int failedWrites() const { return transport->failedWrites(); }
    int takenWrites() const { return transport->takenWrites(); }
    int failedReads() const { return transport->failedReads(); }
    int unansweredReads() const { return transport->unansweredReads(); }
    QByteArray statistics() const { return statisticsBlock; }
    QByteArray storage() const { return storageBlock; }

    // The open window, null when none; the window tells when it goes.
    HIDDeviceUI *deviceWindow() const;
    void windowClosed(HIDDeviceUI *closing);

    // Makes the mouse use another profile; the index the mouse then reports wins.
    // False, told on the window, when the mouse did not take it.
    bool selectProfile(quint8 index);
    bool switchToProfile(quint8 index) override { return selectProfile(index); }
    const QList<DraskProfile *> &designProfiles() const override { return profileList; }
    // Writes every macro slot whose macro file now encodes differently; a file a bind would refuse
    // is not written, and is told as the bind tells it.
    void applyMacroFiles();

    // --- transport: each command opens the interface if needed; the operation closes it ---
    void closeCommandInterface();

    struct SensorOptions
    {
        quint8 flags = 0;
        quint8 value = 0;
    };
    struct DpiTable
    {
        quint8 count = 0;
        QByteArray codes;
    };

    // Reads return nothing when the interface cannot be opened or the mouse did not answer.
    QString readFirmwareVersion();
    std::optional<quint8> readActiveProfile();
    bool writeActiveProfile(quint8 profile);
    std::optional<SensorOptions> readSensorOptions();
    bool writeSensorOptions(quint8 flags, quint8 value);
    // The 0-based level as the reply gives it, unchecked (a malformed reply gives -1 or more
    // than the table holds).
    std::optional<int> readDpiLevel(quint8 profile);
    bool writeDpiLevel(quint8 profile, quint8 level);
    std::optional<QByteArray> readLedColor(quint8 profile);
    bool writeLedColor(quint8 profile, const QByteArray &rgb);
    std::optional<QByteArray> readLedMode(quint8 profile);
    bool writeLedMode(quint8 profile, const QByteArray &mode);
    std::optional<QByteArray> readProfileBlock(quint8 profile);
    std::optional<DpiTable> readDpiTable(quint8 profile);
    bool writeDpiTable(quint8 profile, quint8 count, const QByteArray &codes);
    std::optional<DpiTable> readDpiTableXY(quint8 profile);
    bool writeDpiTableXY(quint8 profile, quint8 count, const QByteArray &codes);
    // The table of the model's size; nothing is sent on a product id outside the groups.
    std::optional<DpiTable> readGroupDpiTable(quint8 profile);
    bool writeGroupDpiTable(quint8 profile, quint8 count, const QByteArray &codes);
    std::optional<QByteArray> readKeyBlock(quint8 profile);
    bool writeKeyBlock(quint8 profile, const QByteArray &keys);
    std::optional<QByteArray> readMacroSlot(quint8 profile, quint8 slot);
    bool writeMacroSlot(quint8 profile, quint8 slot, const QByteArray &macro);
    std::optional<QByteArray> readLongMacroSlot(quint8 profile, quint8 slot);
    bool writeLongMacroSlot(quint8 profile, quint8 slot, const QByteArray &macro);
    // Group-chosen forms; nothing is sent on a product id outside the groups.
    std::optional<QByteArray> readGroupMacroSlot(quint8 profile, quint8 slot);
    bool writeGroupMacroSlot(quint8 profile, quint8 slot, const QByteArray &macro);
    // On a failed exchange the bytes read so far are returned with complete = false.
    using PartialRead = DraskTransport::PartialRead;
    PartialRead readStatistics();
    PartialRead readLongStatistics();
    std::optional<QByteArray> readStorageBlock(quint8 block);
    bool writeStorageBlock(quint8 block, const QByteArray &data);
    // The usage record, read again when it never came; false while it does not.
    bool storageReadable();
    std::optional<qint64> readBackupStamp();
    bool writeBackupStamp(qint64 stamp);
    // The four single-setting writers keep their value and close the interface themselves.
    bool writePollingRate(quint8 rate);
    bool writeLiftOffSetting(quint8 value);
    bool writeLiftOffEnabled(bool on);
    bool writeStraightPathCorrection(quint8 value);
    bool sendLedIndication(DraskCommands::LedIndicationState state);

    quint8 pollingRateValue() const { return pollingRate; }
    quint8 liftOffValue() const { return liftOff; }

    // Encodes a macro text file for this mouse; nothing when the codec is missing or the file
    // cannot be loaded.
    struct EncodedMacro
    {
        QByteArray block; // 256 bytes: what goes into the slot
        int length = 0;   // header and records kept, at most the slot size
        int content = 0;  // header and records of the whole file
        bool cut = false; // the file is longer than the slot: cut after a whole command
        QStringList sendTexts;
    };
    std::optional<EncodedMacro> encodeMacroFile(const QString &filePath) const;
    // Why the macro file cannot go to a key of this mouse, empty when it can: asked before a bind
    // or an Apply writes anything of it.
    QString bindRefusal(const QString &filePath) const;
    // The codec's output fitted to the model's macro slot.
    EncodedMacro fitMacro(Macro::Drask &codec) const { return fitMacro(codec, sizes().macroSlotBytes); }
    // The same for a slot of that many bytes (other families with this macro coding).
    static EncodedMacro fitMacro(Macro::Drask &codec, int slotSize);
    // Asks whether a cut macro may go into the mouse; true for one that fits.
    bool acceptCutMacro(const EncodedMacro &macro) const { return acceptCutMacro(macro, sizes().macroSlotBytes); }
    static bool acceptCutMacro(const EncodedMacro &macro, int slotSize);
    // A cut that would keep no action (the first is longer than the slot): told, and true.
    static bool refuseEmptyCut(const EncodedMacro &macro);
    // Decodes a device macro into a macro text file; the send-texts of the decoded macro, or
    // nothing when it could not be written.
    std::optional<QStringList> decodeMacroToFile(const QByteArray &block, const QString &filePath) const;
    // The built-in zoom and download macros, which are key functions rather than user macros.
    static bool isBuiltInMacro(const QByteArray &block);
    // The download macro in its current or older form.
    static bool isDownloadMacro(const QByteArray &block);

    // True when a macro file of a macro key now encodes differently from the profile's image
    // of its slot. Reads files only.
    bool isMacroModified();

    // --- key definitions ---
    void buildKeyFunctionNames() override;
    const QMap<uint, QString> &keyFunctionNames() const { return functionNames; }
    QString keyCombinationText(uint definition) const;
    // The name of a definition as the key summary shows it; key is the key holding it.
    QString keyDefinitionText(uint definition, int key) const;
    // The macro key name of the HID usage in bits 8-15.
    QString definitionKeyName(uint definition) const;
    // After a macro file was renamed or deleted: the macro keys naming it follow.
    void renameMacroReferences(const QString &oldPath, const QString &newPath);
    void resetMacroKeys(const QString &path);

    // --- recording --- (invokable: the benchmark records without linking the family)
    Q_INVOKABLE bool startMacroRecording() override;
    Q_INVOKABLE QStringList stopMacroRecording(int option = 0, bool ignoreMouse = false, bool dropLast = false) override;
    // The recorded events as macro text lines: option > 0 a fixed delay, 0 the recorded delays,
    // < 0 none.
    QStringList macroRecordLines(int option = 0, bool ignoreMouse = false, bool dropLast = false) const
    {
        return recorder.lines(option, ignoreMouse, dropLast);
    }
    // On-the-fly recording: 0 idle, 1 recording, 2 waiting for the button that gets the macro.
    int otfRecordingState() const { return otf->state(); }
    void startOtfRecording() { otf->begin(0); }
    void cancelOtfRecording() { otf->cancel(); }

    // --- firmware update ---
    // The stamp of backups made on the first models with firmware "2.03", which hold none.
    static constexpr qint64 BackupFileSignature = 0x3A9B0881ECBC4DD9LL;
    // Absolute: program folder + "/FWUpdater/" + model name.
    QString updaterFolder() const;
    // The updater an archive brings: its name with "exe" in place of the last three characters.
    static QString updaterName(const QString &archiveName);
    // The two updaters that keep the mouse's memory need no backup.
    static bool keepsMemory(const QString &archiveName);

    // --- usage statistics and the service login ---
    // The 26 values of the statistics page; reads the counters again 100 ms later.
    QVariantList statisticsList();
    // The baselines the mouse took, or why not: its usage record could not be read (nothing
    // written), or it refused the record; the program's copy stays the mouse's then.
    enum class StatisticsReset { Done, NotRead, NotTaken };
    StatisticsReset resetStatistics();
    // Writes the record when it changed and then posts it while logged in.
    void flushStatistics();
    void postStatistics(QString account, QString password);
    void agonixLogout();
    bool isAgonixLoggedIn() const { return agonixLoggedIn; }
    QString storedAgonixAccount();
    QString storedAgonixPassword();
    // "remember me", "auto login", the stored account and password.
    QVariantList agonixSettings();
    // Switching it off deletes the stored account and password.
    void setAgonixRememberMe(bool isEnabled);
    void setAgonixAutoLogin(bool isEnabled);
    uint measurementScaleCurrentIndex();
    void setMeasurementScaleCurrentIndex(uint index);
    // The failed-login message, once the message box is free.
    void showLoginFailure();

    // The window createUI made; the device calls it by slot name and never owns it.
    void setWindow(HIDDeviceUI *deviceWindow);

    // --- events ---
    QString keySummaryText() const;
    bool startTimerNotifier(int key);
    bool stopTimerNotifier(int key) { return keys.stopTimer(key); }
    bool isTimerNotifierRunning(int key) const { return keys.isTimerRunning(key); }

signals:
    void vendorCmd(uint value);

public slots:
    void slotTimerStorageSpaceData();
    void calculateDVA();
    void updateStatistics();
    void namAgonixFinished(QNetworkReply *reply);
    void namAgonixSslErrors(QNetworkReply *reply, const QList<QSslError> &errors);

private slots:
    void OnVendorCmd(uint value);
    void slotTimerOTFLed() { otf->tick(); }

private:
    std::optional<DpiTable> readDpiTable(quint8 profile, int tableBytes);
    bool writeDpiTable(quint8 profile, quint8 count, const QByteArray &codes, int tableBytes);
    PartialRead readStatistics(int bytes);
    void stopStatisticsPolling();

    void findInterfaces();
    void readStatisticsAtStart();
    void recoverDeviceMacros();
    // Applies the current profile's pointer and sensor settings (start and profile change).
    void applyCurrentProfileSettings();
    void activateCurrentProfile();
    void startEventReader();
    void stopEventReader();
    void restoreBackup();
    // The stamp of the backup whose usage data are back in the mouse while some of its
    // profiles wait for the next connection: the mouse's newer usage data are not overwritten.
    static constexpr const char *StorageRestoredKey = "Backup/storageRestoredFrom";
    // The family's steps on the shared firmware-update road.
    class FirmwareSteps;
    bool backupStampIsSignature() const;
    // Counters read afresh by model group; the bytes read so far when the read broke off.
    PartialRead readGroupStatistics();
    void onKeyEvent(quint8 mask);
    // Calls a slot of the device window when there is one and it has the slot.
    void callWindow(const char *slot, const QVariant &argument = QVariant());
    // The saved definitions go back into the mouse; true when the mouse then holds them.
    // DraskOtfHost
    void otfLed(Led led) override;
    QByteArray otfUserKeys(int profile) const override;
    bool otfSetUserKeys(int profile, const QByteArray &keys) override;
    bool otfAssign(int profile, int key, const QString &macroPath) override;
    int otfFailedWrites() const override { return failedWrites(); }
    bool otfPresent() const override { return hasCommandInterface(); }
    void otfTell(bool taken, const QString &text) override;
    void otfRefreshWindow() override { callWindow("refreshProfileMenu"); }
    QString otfMacroPath() const override;

    quint16 pid;
    const DraskModels::Model &model;
    QPointer<HIDDeviceUI> window;
    QList<DraskProfile *> profileList;
    std::unique_ptr<QSettings> settingsFile;

    QByteArray statisticsBlock = QByteArray(64, '\0');
    QByteArray storageBlock = QByteArray(64, '\0');
    // The usage record came from the mouse (or a backup put it there): before that it is not
    // written, lest its counters go back as zeros.
    bool storageLoaded = false;
    bool storageDirty = false;

    QTimer *storageTimer = nullptr;
    QTimer *samplingTimer = nullptr;
    QTimer *statisticsReadTimer = nullptr;
    QPoint lastCursorPos;
    float lastSpeed = 0;

    QNetworkAccessManager *network = nullptr;
    QPointer<QNetworkReply> pendingReply;
    bool agonixLoggedIn = false;
    QString agonixAccount;
    QString agonixPassword;
    DraskOtf *otf = nullptr;

    QString firmwareVersionText;
    quint8 pollingRate = 0;
    quint8 currentIndex = 0;
    quint8 liftOff = 0;

    QString eventPath;
    std::unique_ptr<DraskTransport> transport;
    // The plug-in reads ran (the mouse had a command interface): attaching starts the rest.
    bool plugInRead = false;
    DraskPlugInNotices notices;

    // The event reader runs for as long as the mouse is plugged, on a thread of its own.
    std::unique_ptr<HidEventReader> reader;

    QMap<uint, QString> functionNames;

    DraskKeyNotices::Keys keys;
    DraskCursorMove cursorMove;
    DraskKeyNotices::TextTyping textTyping;

    DraskRecorder recorder;
};

// Closes the command interface when the operation that opened it ends, on every return path.
class CommandScope
{
public:
    explicit CommandScope(Drask *device) : device(device) {}
    ~CommandScope() { device->closeCommandInterface(); }
    CommandScope(const CommandScope &) = delete;
    CommandScope &operator=(const CommandScope &) = delete;

private:
    Drask *device;
};

// Its rows of the device class table, from its model table.
void registerDraskClassRows();
// Makes the device factory build Drask objects for the family's device ids.
void registerDraskFamily();
