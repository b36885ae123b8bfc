#pragma once

#include "devices/drask/drask.h"
#include "devices/drask/draskcursor.h"
#include "devices/drask/draskkeynotices.h"
#include "devices/drask/draskotf.h"
#include "devices/drask/draskplugin.h"
#include "devices/vellinlite/vellinlitecommands.h"
#include "devices/vellinlite/vellinlitemodels.h"
#include "devices/drask/drasktransport.h"
#include "framework/hiddeviceoperations.h"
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

#include <array>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcVellinLite)

class HidEventReader;
class HIDDeviceUI;
class QSettings;
namespace SettingsCheck {
struct Rule;
}
class QTimer;
class KeyTimers;
class VellinLiteProfile;
class VellinLiteUI;

// The Vellin Lite mouse: a mouse of the Drask design with its own command set, six profiles and
// one set of six 128-byte macro blocks for the whole mouse.
class VellinLite : public DraskDesignDevice<VellinLiteProfile>, private DraskOtfHost
{
    Q_OBJECT
public:
    explicit VellinLite(quint16 productId, QObject *parent = nullptr);
    // The plug-in reads only; attach() does the rest on the GUI thread.
    VellinLite(quint16 productId, Unattached, QObject *parent = nullptr);
    ~VellinLite() override;

    void attach() override;
    bool isAttached() const { return notices.attached(); }
    // A notice to the user (DeviceShell::showMessage's type and text); one of the plug-in reads
    // is told when the device is attached.
    void tell(int type, const QString &text) { notices.tell(type, text); }

    KELM_HIDDEVICE_OWN_OPERATIONS

    // The open window, null when none (it goes with the settings window).
    VellinLiteUI *deviceWindow() const;

    const VellinLiteModels::Model &modelRow() const { return model; }
    quint16 productId() const { return pid; }
    QString shortName() const { return VellinLiteModels::text(model.shortName); }
    QString modelName() const { return VellinLiteModels::text(model.modelName); }
    QString displayName() const { return VellinLiteModels::text(model.displayName); }
    // Absolute.
    QString settingsFolder() const;
    QString profilePath() const;
    // Relative to the program folder.
    QString macroFolder() const;
    QString soundFolder() const { return QStringLiteral("Sound"); }
    QString timerFolder() const { return QStringLiteral("Timer"); }
    QSettings *settings() const override { return settingsFile.get(); }
    // The keys of its settings file and what each may hold.
    static QList<SettingsCheck::Rule> settingsRules();
    bool hasCommandInterface() const { return transport && transport->hasInterface(); }
    int failedWrites() const { return transport ? transport->failedWrites() : 0; }
    int takenWrites() const { return transport ? transport->takenWrites() : 0; }
    int failedReads() const { return transport ? transport->failedReads() : 0; }
    int unansweredReads() const { return transport ? transport->unansweredReads() : 0; }

    // Empty when the mouse had no command interface at construction.
    const QList<VellinLiteProfile *> &profiles() const { return profileList; }
    quint8 currentProfileNo() const { return currentNo; }
    // Null when there are no profiles.
    VellinLiteProfile *currentProfile() const;
    VellinLiteProfile *profile(int n) const { return n >= 0 && n < profileList.size() ? profileList.at(n) : nullptr; }
    // False, told on the window, when the mouse did not take it.
    bool setCurrentProfile(quint8 n);
    bool switchToProfile(quint8 n) override { return setCurrentProfile(n); }
    const QList<VellinLiteProfile *> &designProfiles() const override { return profileList; }
    void activateCurrentProfile();

    // --- commands; each leaves the interface open for the operation that called it ---
    DraskTransport &commands() { return *transport; }
    void closeCommandInterface();
    QString readFirmwareVersion();
    std::optional<quint8> readCurrentProfile();
    struct SensorFlags
    {
        quint8 flags = 0;
        quint8 second = 0;
    };
    std::optional<SensorFlags> readSensorFlags();
    std::optional<int> readDPILevel(quint8 profile);
    std::optional<QByteArray> readLedColor(quint8 profile);
    std::optional<QByteArray> readLedMode(quint8 profile);
    bool writeLedMode(quint8 profile, const QByteArray &mode);
    std::optional<QByteArray> readSensorBlock(quint8 profile);
    struct DpiTable
    {
        quint8 count = 0;
        QByteArray codes;
    };
    std::optional<DpiTable> readDPITable(quint8 profile);
    bool writeDPITable(quint8 profile, quint8 count, const QByteArray &codes);
    std::optional<QByteArray> readKeyBlock(quint8 profile);
    bool writeKeyBlock(quint8 profile, const QByteArray &keys);
    std::optional<QByteArray> readMacroBlock(quint8 index);
    bool writeMacroBlock(quint8 index, const QByteArray &block);
    bool writeDpiLevel(quint8 profile, int level);
    bool writeLedColor(quint8 profile, const QByteArray &rgb);
    // These four close the interface themselves.
    bool writePollingRate(quint8 value);
    bool writeLiftOff(quint8 value);
    bool writeLiftOffEnabled(bool on);
    bool writeStraightPath(quint8 value);
    bool sendLedPattern(VellinLiteCommands::LedPattern pattern);

    // --- macro block pool, one for the whole mouse ---
    // Blocks (0-5) named by a macro key of any profile, leaving out one key of one profile.
    std::array<bool, 6> blocksInUse(int exceptProfile = -1, int exceptKey = -1) const;
    // Every profile's copy of the block follows what the mouse now holds.
    void shareMacroBlock(int index, const QByteArray &block);
    QString macroSpaceFullText() const;
    // The codec's encoding of a macro file fitted to a block; nothing when it cannot be loaded.
    std::optional<Drask::EncodedMacro> encodeMacroFile(const QString &filePath, int repeatCount = 1) const;
    // Why the macro file cannot go to a key of this mouse, empty when it can: asked before a bind
    // or an Apply writes anything of it.
    QString bindRefusal(const QString &filePath) const;
    Drask::EncodedMacro fitMacro(Macro::Drask &codec) const;
    // Asks whether a cut macro may go into the mouse; true for one that fits. Without the
    // settings window nothing is asked and the macro is cut.
    bool acceptCutMacro(const Drask::EncodedMacro &macro) const;
    void applyMacros();
    bool isMacroModified();
    void renameMacroReferences(const QString &absolutePathFrom, const QString &absolutePathTo);
    void removeMacroReferences(const QString &absolutePath);

    // --- recording ---
    bool startMacroRecording() override;
    QStringList stopMacroRecording(int option, bool ignoreMouse, bool dropLast) override;
    QStringList parseMacroRecords(int option, bool ignoreMouse, bool dropLast) const
    {
        return recorder.lines(option, ignoreMouse, dropLast);
    }

    // --- key functions ---
    void buildKeyFunctionNames() override;
    const QMap<uint, QString> &keyFunctionNames() const { return functionNames; }
    QString keyFunctionName(quint32 definition, int key) const;

    // --- events ---
    QString keySummaryText() const;
    bool startTimerNotifier(int key);
    bool stopTimerNotifier(int key) { return keys.stopTimer(key); }
    bool isTimerNotifierRunning(int key) const { return keys.isTimerRunning(key); }

    // --- on-the-fly recording: 0 idle, 1 recording, 2 waiting for the key that gets it ---
    int otfRecordingState() const { return otf->state(); }
    void cancelOtfRecording() { otf->cancel(); }

    // --- firmware update ---
    // Absolute: program folder + "/FWUpdater/" + model name.
    QString updaterFolder() const;
    // Absolute: settings folder + "/backupProfile" + n + "." + short name, n = 1 to 6.
    QString backupPath(int n) const;

    // Clock of the time-stamped file names; tests set a fixed one.
    static void setClock(std::function<QDateTime()> clock);
    static QDateTime now();

signals:
    void vendorCmd(uint value);

private slots:
    void OnVendorCmd(uint value);
    void slotTimerOTFLed() { otf->tick(); }

private:
    class FirmwareSteps;
    void findInterfaces();
    void reconcileMacros();
    void applyPointerSettings();
    void onKeyMask(quint8 mask);
    // DraskOtfHost
    void otfLed(Led led) override;
    QByteArray otfUserKeys(int profile) const override;
    bool otfSetUserKeys(int profile, const QByteArray &keys) override;
    bool otfAssign(int profile, int key, const QString &macroPath) override;
    int otfFailedWrites() const override { return failedWrites(); }
    bool otfPresent() const override { return hasCommandInterface(); }
    void otfTell(bool taken, const QString &text) override;
    void otfRefreshWindow() override;
    QString otfMacroPath() const override;
    QString timeStampedName(const QString &prefix) const;

    quint16 pid;
    const VellinLiteModels::Model &model;
    std::unique_ptr<QSettings> settingsFile;
    QList<VellinLiteProfile *> profileList;
    QString firmwareVersionText;
    quint8 currentNo = 0;
    QString eventPath;
    std::unique_ptr<DraskTransport> transport;
    std::unique_ptr<HidEventReader> reader;
    QPointer<VellinLiteUI> window;
    // The plug-in reads ran (the mouse had a command interface): attaching starts the rest.
    bool plugInRead = false;
    DraskPlugInNotices notices;

    QMap<uint, QString> functionNames;
    DraskKeyNotices::Keys keys;
    DraskCursorMove pendingCursor;
    DraskKeyNotices::TextTyping textTyping;

    DraskRecorder recorder;
    DraskOtf *otf = nullptr;
};

// Its rows of the device class table, from its model table.
void registerVellinLiteClassRows();
// Makes the device factory build VellinLite objects for its device ids.
void registerVellinLiteFamily();
