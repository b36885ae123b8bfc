#include "devices/drask/drask.h"

#include "devices/drask/draskmacrowalk.h"
#include "devices/drask/draskprofile.h"
#include "devices/drask/draskui.h"
#include "framework/atomicfile.h"
#include "framework/devicewindow/devicepagewindow.h"
#include "framework/deviceshell.h"
#include "framework/hiddeviceui.h"
#include "framework/macro.h"
#include "framework/macrodrask.h"
#include "framework/profilehotkey.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"
#include "framework/keytimers.h"
#include "framework/settingscheck.h"
#include "framework/timernotifier.h"
#include "platform/hid/hidbus.h"
#include "platform/hid/hidpacing.h"
#include "platform/input/desktopinput.h"
#include "platform/sound/audioplayer.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QMetaMethod>
#include <QNetworkAccessManager>
#include <QTimer>

Q_LOGGING_CATEGORY(lcDrask, "kelm.drask")

using namespace DraskCommands;

namespace {

constexpr int StartPauseMs = 100;
constexpr int StorageFlushIntervalMs = 180000;
constexpr int SamplingIntervalMs = 100;
constexpr int StatisticsReadDelayMs = 100;

} // namespace

Drask::Drask(quint16 productId, QObject *parent) : Drask(productId, Unattached{}, parent)
{
    attach();
}

// Everything made here is the device's child, so that it moves with it to the GUI thread.
Drask::Drask(quint16 productId, Unattached, QObject *parent)
    : DraskDesignDevice(parent), pid(productId), model(DraskModels::modelOf(productId)), keys(DraskProfile::UserKeyCount, this)
{
    buildKeyFunctionNames();
    storageTimer = new QTimer(this);
    otf = new DraskOtf(*this, this);
    samplingTimer = new QTimer(this);
    samplingTimer->setSingleShot(true);
    samplingTimer->setInterval(SamplingIntervalMs);
    connect(samplingTimer, &QTimer::timeout, this, &Drask::calculateDVA);
    statisticsReadTimer = new QTimer(this);
    statisticsReadTimer->setSingleShot(true);
    statisticsReadTimer->setInterval(StatisticsReadDelayMs);
    connect(statisticsReadTimer, &QTimer::timeout, this, &Drask::updateStatistics);
    connect(storageTimer, &QTimer::timeout, this, &Drask::slotTimerStorageSpaceData);
    storageTimer->setInterval(StorageFlushIntervalMs);

    // Every folder lives in the program folder, whatever the current folder is.
    for (const QString &folder : {settingsFolder(), profileFolder(), ProgramFolder::filePath(timerFolder()),
                                  ProgramFolder::filePath(soundFolder()), ProgramFolder::filePath(macroFolder())})
        QDir().mkpath(folder);
    // A QSettings left in the thread that made it would never write its deferred changes.
    settingsFile = std::make_unique<QSettings>(settingsFolder() + QLatin1Char('/') + modelName()
                                                   + QStringLiteral(".ini"),
                                               QSettings::IniFormat, this);
    SettingsCheck::check(*settingsFile, settingsRules());

    findInterfaces();
    // No hid_exit here: other devices' readers may still hold the library.
    if (!transport->hasInterface()) {
        qCWarning(lcDrask) << "no command interface for product" << Qt::hex << pid;
        return;
    }

    const CommandScope scope(this);
    HidPacing::pause(StartPauseMs);
    firmwareVersionText = readFirmwareVersion();
    if (const std::optional<quint8> active = readActiveProfile()) {
        if (*active < model.profileCount)
            currentIndex = *active;
        else
            qCWarning(lcDrask) << "mouse reports profile" << *active << "of" << model.profileCount << "- ignored";
    }
    if (const std::optional<SensorOptions> options = readSensorOptions())
        writeSensorOptions(options->flags, SensorValueAtStart);
    readStatisticsAtStart();
    storageReadable();

    for (int n = 0; n < model.profileCount; ++n)
        profileList.append(new DraskProfile(this, quint8(n)));

    restoreBackup();
    otf->restorePending(int(profileList.size()));
    recoverDeviceMacros();
    connect(this, &Drask::vendorCmd, this, &Drask::OnVendorCmd, Qt::QueuedConnection);
    plugInRead = true;
}

void Drask::attach()
{
    // What the reads had to say comes first, as when they ran here.
    notices.attach();
    network = new QNetworkAccessManager(this);
    connect(network, &QNetworkAccessManager::finished, this, &Drask::namAgonixFinished);
    connect(network, &QNetworkAccessManager::sslErrors, this, &Drask::namAgonixSslErrors);
    if (!plugInRead)
        return;

    for (DraskProfile *p : std::as_const(profileList))
        p->attachHotKey();
    startEventReader();

    {
        const CommandScope scope(this);
        applyCurrentProfileSettings();
    }
    DeviceShell::instance()->notifyProfileChange(currentProfile()->name(), currentIndex);

    storageTimer->start();

    lastCursorPos = DesktopInput::instance()->cursorPos();
    samplingTimer->start();
}

Drask::~Drask()
{
    const CommandScope scope(this);
    // The mouse must not keep the buttons an unfinished on-the-fly recording disabled; what
    // cannot be written now is restored at the next start.
    if (otf->state() != 0)
        otf->cancel();
    stopRecording();
    // Logging out aborts a request in flight; that abort must not reach the user.
    agonixLogout();
    samplingTimer->stop();
    DesktopInput::instance()->cancelMotionCalls(this);
    statisticsReadTimer->stop();
    storageTimer->stop();
    stopEventReader();
    keys.stop();
    qDeleteAll(profileList);
    profileList.clear();
    settingsFile.reset();
}

QString Drask::settingsFolder() const
{
    return ProgramFolder::filePath(QStringLiteral("Settings/") + modelName());
}

QString Drask::profileFolder() const
{
    return ProgramFolder::filePath(QStringLiteral("Profile/") + modelName());
}

QString Drask::macroFolder() const
{
    return QStringLiteral("Macro/") + modelName();
}

DraskProfile *Drask::currentProfile() const
{
    return currentIndex < profileList.size() ? profileList.at(currentIndex) : nullptr;
}

void Drask::findInterfaces()
{
    const DraskTransport::Paths paths = DraskTransport::find(pid);
    eventPath = paths.event;
    transport = std::make_unique<DraskTransport>(paths.command, [this] {
        firmwareVersionText.clear();
        stopStatisticsPolling();
    });
}

void Drask::readStatisticsAtStart()
{
    if (sizes().statisticsBytes == 0)
        return;
    const PartialRead read = readGroupStatistics();
    statisticsBlock.replace(0, read.data.size(), read.data);
}

// --- HIDDevice ---

namespace {

// The lighting page keeps a colour picked but not sent until it is applied.
const QString LightingPage = QStringLiteral("pageMouseLuminance");

QmlView *windowView(HIDDeviceUI *window)
{
    auto *ui = qobject_cast<DraskUI *>(window);
    return ui ? ui->view() : nullptr;
}

} // namespace

bool Drask::isModified()
{
    const QmlView *view = windowView(window);
    const bool lighting = view && view->objectProperty(LightingPage, "isModified").toBool();
    return lighting || isMacroModified();
}

void Drask::applyChanges()
{
    if (QmlView *view = windowView(window))
        view->call(LightingPage, "applyLedColor");
    slotTimerStorageSpaceData();
    applyMacroFiles();
}

QString Drask::firmwareVersion()
{
    return firmwareVersionText;
}

HIDDeviceUI *Drask::createUI(QWidget *parent)
{
    window = new DraskUI(pid, parent, this);
    return window.data();
}

HIDDeviceUI *Drask::deviceWindow() const
{
    return window.data();
}

void Drask::windowClosed(HIDDeviceUI *closing)
{
    if (window == closing)
        window = nullptr;
}

// --- profiles ---

bool Drask::selectProfile(quint8 index)
{
    if (index == currentIndex)
        return true;
    if (index >= profileList.size()) {
        qCWarning(lcDrask) << "no profile" << index << "to select";
        return false;
    }
    const CommandScope scope(this);
    return transport->switchProfileTold(index, int(profileList.size()), currentIndex, window.data(),
                                        [this] { activateCurrentProfile(); });
}

void Drask::applyCurrentProfileSettings()
{
    DraskProfile *p = currentProfile();
    if (!p)
        return;
    p->setCursorSpeed(uint(p->cursorSpeed()));
    p->setAcceleration(p->acceleration());
    p->setDoubleClickSpeed(uint(p->doubleClickSpeed()));
    p->setVerticalScrollLines(uint(p->verticalScrollLines()));
    p->setPollingRate(p->pollingRate());
    p->setLiftOffSetting(p->liftOffSetting());
    p->setLiftOffSettingEnabled(p->liftOffSettingEnabled());
    if (group() == Group::C)
        p->setStraightPathCorrection(p->straightPathCorrection());
}

void Drask::activateCurrentProfile()
{
    DraskProfile *p = currentProfile();
    if (!p)
        return;
    {
        const CommandScope scope(this);
        applyCurrentProfileSettings();
    }
    DeviceShell::instance()->notifyProfileChange(p->name(), currentIndex);
    callWindow("setCurrentProfile", int(currentIndex));
    keys.stopTimers();
}

void Drask::setWindow(HIDDeviceUI *deviceWindow)
{
    window = deviceWindow;
}

void Drask::callWindow(const char *slot, const QVariant &argument)
{
    if (!window)
        return;
    const QMetaObject *meta = window->metaObject();
    // The window's base carries the calls every page shares.
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != slot)
            continue;
        if (!argument.isValid() && method.parameterCount() == 0) {
            method.invoke(window.data());
            return;
        }
        if (argument.isValid() && method.parameterCount() == 1) {
            QVariant converted = argument;
            if (converted.convert(method.parameterMetaType(0)))
                method.invoke(window.data(), QGenericArgument(converted.typeName(), converted.constData()));
            return;
        }
    }
}

// --- settings backup after a firmware update ---

void Drask::restoreBackup()
{
    const QString backupPath = settingsFolder() + QStringLiteral("/backup.bin");
    if (!QFile::exists(backupPath))
        return;
    std::optional<qint64> expected;
    if (backupStampIsSignature())
        expected = BackupFileSignature;
    else
        expected = readBackupStamp();

    QFile file(backupPath);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcDrask) << "cannot read" << backupPath;
        return;
    }
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_4_6);
    qint8 version = 0;
    qint64 stamp = 0;
    QByteArray storage(64, '\0');
    // A backup made while the usage record could not be read ends after the zero byte and the
    // stamp.
    constexpr qint64 HeaderSize = 9;
    const bool holdsStorage = file.size() != HeaderSize;
    in >> version >> stamp;
    const bool complete = in.status() == QDataStream::Ok
        && (!holdsStorage || (in.readRawData(storage.data(), storage.size()) == storage.size() && in.status() == QDataStream::Ok));
    file.close();
    if (!complete || !expected || stamp != *expected) {
        qCInfo(lcDrask) << "backup.bin does not belong to this mouse now - left as it is";
        return;
    }

    const CommandScope scope(this);
    QStringList refused;
    for (int n = 1; n <= profileList.size(); ++n) {
        const QString profilePath = settingsFolder() + QStringLiteral("/backupProfile") + QString::number(n)
            + QLatin1Char('.') + shortName();
        if (!QFile::exists(profilePath))
            continue;
        // A file that is refused stays, so that nothing of the backup is lost.
        if (profileList.at(n - 1)->importFromFile(profilePath))
            QFile::remove(profilePath);
        else
            refused << QString::number(n);
    }
    const QString restoredKey = QLatin1String(StorageRestoredKey);
    bool storageRestored = !holdsStorage || settingsFile->value(restoredKey).toString() == QString::number(stamp);
    if (!storageRestored) {
        storageBlock = storage;
        storageRestored = writeStorageBlock(0, storageBlock);
        storageLoaded = storageLoaded || storageRestored;
        if (storageRestored) {
            settingsFile->setValue(restoredKey, QString::number(stamp));
            FileWrite::saveSettings(*settingsFile);
        }
    }
    if (!refused.isEmpty() || !storageRestored) {
        // backup.bin stays as well: without it the kept files would never be tried again.
        qCWarning(lcDrask) << "backup not fully restored; profiles refused:" << refused << "storage:" << storageRestored;
        const QString what = refused.isEmpty() ? tr("The saved usage data") : tr("Profile %1").arg(refused.join(QStringLiteral(", ")));
        tell(
            6, tr("%1 could not be put back into the %2 after the firmware update. The backup is kept in %3 and "
                  "tried again when the mouse is next connected.")
                   .arg(what, displayName(), QDir::toNativeSeparators(settingsFolder())));
        return;
    }
    QFile::remove(backupPath);
    settingsFile->remove(restoredKey);
    FileWrite::saveSettings(*settingsFile);
}

// --- device macros ---

void Drask::recoverDeviceMacros()
{
    DraskMacroWalk::recoverDeviceMacros(
        profileList, DraskProfile::UserKeyCount, DraskProfile::MacroSlots,
        [](DraskProfile *p, int m) { return p->macroSlot(m); }, [this](const QString &f) { return encodeMacroFile(f); },
        [this](DraskProfile *p, int k) {
            const QDateTime now = QDateTime::currentDateTime();
            return macroFolder() + QStringLiteral("/P%1K%2_%3.ahk").arg(p->number() + 1).arg(k + 1).arg(now.toString(QStringLiteral("yyyyMMdd_HHmmss")));
        },
        [this](const QByteArray &block, const QString &path) { return decodeMacroToFile(block, path); });
}

void Drask::applyMacroFiles()
{
    const CommandScope scope(this);
    DraskMacroWalk::applyMacroFiles(
        profileList, DraskProfile::UserKeyCount, DraskProfile::MacroSlots,
        [](DraskProfile *p, int m) { return p->macroSlot(m); }, [this](const QString &f) { return encodeMacroFile(f); },
        [this](const QString &f) { return bindRefusal(f); }, [this](const EncodedMacro &e) { return acceptCutMacro(e); },
        [](DraskProfile *p, int m, const EncodedMacro &e) { p->updateMacroSlot(m, e.block); });
}

// --- mouse macro codec ---

QString Drask::bindRefusal(const QString &filePath) const
{
    return Macro::bindRefusalFor<Macro::Drask>(filePath, Macro::Player::Mouse,
                                               DraskModels::moveForms(model, firmwareVersionText), 0);
}

std::optional<Drask::EncodedMacro> Drask::encodeMacroFile(const QString &filePath) const
{
    Macro::Drask codec(DraskModels::moveForms(model, firmwareVersionText), 1);
    if (!codec.load(filePath))
        return std::nullopt;
    return fitMacro(codec);
}

std::optional<QStringList> Drask::decodeMacroToFile(const QByteArray &block, const QString &filePath) const
{
    Macro::Drask codec(DraskModels::moveForms(model, firmwareVersionText), 1);
    codec.parse(reinterpret_cast<const uchar *>(block.constData()), uint(block.size()));
    if (!codec.save(filePath)) {
        qCWarning(lcDrask) << "cannot write" << filePath;
        return std::nullopt;
    }
    return codec.getSendStrings();
}

bool Drask::isBuiltInMacro(const QByteArray &block)
{
    if (block.size() < int(Macro::BuiltInBlockSize))
        return false;
    const auto *bytes = reinterpret_cast<const uchar *>(block.constData());
    return Macro::isZoomInMacro(bytes) || Macro::isZoomOutMacro(bytes) || Macro::isDownloadMacro(bytes)
        || Macro::isLegacyDownloadMacro(bytes);
}

bool Drask::isDownloadMacro(const QByteArray &block)
{
    if (block.size() < int(Macro::BuiltInBlockSize))
        return false;
    const auto *bytes = reinterpret_cast<const uchar *>(block.constData());
    return Macro::isDownloadMacro(bytes) || Macro::isLegacyDownloadMacro(bytes);
}

// --- events ---

void Drask::startEventReader()
{
    reader = DraskTransport::eventReader(QStringLiteral("Drask events"), eventPath, [this](uint v) { emit vendorCmd(v); });
}

void Drask::stopEventReader()
{
    reader.reset();
}

void Drask::slotTimerStorageSpaceData()
{
    flushStatistics();
}

// --- transport ---

void Drask::closeCommandInterface()
{
    transport->close();
}

void Drask::stopStatisticsPolling()
{
    callWindow("stopStatisticsPolling");
}

QString Drask::readFirmwareVersion()
{
    const std::optional<QByteArray> reply = transport->exchange(readFirmwareVersionRequest());
    return reply ? DraskCommands::firmwareVersionText(*reply) : QString();
}

std::optional<quint8> Drask::readActiveProfile()
{
    const std::optional<QByteArray> reply = transport->exchange(readActiveProfileRequest());
    if (!reply)
        return std::nullopt;
    return byteAt(*reply, ReplyOffsets::Profile);
}

bool Drask::writeActiveProfile(quint8 profile)
{
    return transport->send(writeActiveProfileRequest(profile));
}

std::optional<Drask::SensorOptions> Drask::readSensorOptions()
{
    const std::optional<QByteArray> reply = transport->exchange(readSensorOptionsRequest());
    if (!reply)
        return std::nullopt;
    return SensorOptions{byteAt(*reply, ReplyOffsets::SensorFlags), byteAt(*reply, ReplyOffsets::SensorValue)};
}

bool Drask::writeSensorOptions(quint8 flags, quint8 value)
{
    return transport->send(writeSensorOptionsRequest(flags, value));
}

std::optional<int> Drask::readDpiLevel(quint8 profile)
{
    const std::optional<QByteArray> reply = transport->exchange(readDpiLevelRequest(profile));
    if (!reply)
        return std::nullopt;
    return dpiLevelOf(*reply);
}

bool Drask::writeDpiLevel(quint8 profile, quint8 level)
{
    return transport->send(writeDpiLevelRequest(profile, level));
}

std::optional<QByteArray> Drask::readLedColor(quint8 profile)
{
    const std::optional<QByteArray> reply = transport->exchange(readLedColorRequest(profile));
    return reply ? std::optional<QByteArray>(tripleOf(*reply)) : std::nullopt;
}

bool Drask::writeLedColor(quint8 profile, const QByteArray &rgb)
{
    return transport->send(writeLedColorRequest(profile, rgb));
}

std::optional<QByteArray> Drask::readLedMode(quint8 profile)
{
    const std::optional<QByteArray> reply = transport->exchange(readLedModeRequest(profile));
    return reply ? std::optional<QByteArray>(tripleOf(*reply)) : std::nullopt;
}

bool Drask::writeLedMode(quint8 profile, const QByteArray &mode)
{
    return transport->send(writeLedModeRequest(profile, mode));
}

std::optional<QByteArray> Drask::readProfileBlock(quint8 profile)
{
    return transport->readBlocks(readProfileBlockRequest(profile), profileBlockRead());
}

std::optional<Drask::DpiTable> Drask::readDpiTable(quint8 profile, int tableBytes)
{
    QByteArray reply;
    const std::optional<QByteArray> codes =
        transport->readBlocks(readDpiTableRequest(profile), dpiTableRead(tableBytes), &reply);
    if (!codes)
        return std::nullopt;
    return DpiTable{byteAt(reply, ReplyOffsets::DpiCount), *codes};
}

bool Drask::writeDpiTable(quint8 profile, quint8 count, const QByteArray &codes, int tableBytes)
{
    const QByteArray table = codes.left(tableBytes).leftJustified(tableBytes, '\0');
    return transport->writeReport(writeDpiTableRequest(profile, count, tableBytes), dpiTableReport(table));
}

std::optional<Drask::DpiTable> Drask::readDpiTable(quint8 profile) { return readDpiTable(profile, 8); }
bool Drask::writeDpiTable(quint8 profile, quint8 count, const QByteArray &codes)
{
    return writeDpiTable(profile, count, codes, 8);
}
std::optional<Drask::DpiTable> Drask::readDpiTableXY(quint8 profile) { return readDpiTable(profile, 16); }
bool Drask::writeDpiTableXY(quint8 profile, quint8 count, const QByteArray &codes)
{
    return writeDpiTable(profile, count, codes, 16);
}

std::optional<Drask::DpiTable> Drask::readGroupDpiTable(quint8 profile)
{
    if (sizes().dpiTableBytes == 0)
        return std::nullopt;
    return readDpiTable(profile, sizes().dpiTableBytes);
}

bool Drask::writeGroupDpiTable(quint8 profile, quint8 count, const QByteArray &codes)
{
    return sizes().dpiTableBytes != 0 && writeDpiTable(profile, count, codes, sizes().dpiTableBytes);
}

std::optional<QByteArray> Drask::readKeyBlock(quint8 profile)
{
    return transport->readBlocks(readKeyBlockRequest(profile), keyBlockRead());
}

bool Drask::writeKeyBlock(quint8 profile, const QByteArray &keys)
{
    return transport->writeBlocks(writeKeyBlockRequest(profile), keys, 64);
}

std::optional<QByteArray> Drask::readMacroSlot(quint8 profile, quint8 slot)
{
    return transport->readBlocks(readMacroSlotRequest(profile, slot), macroSlotRead(224));
}

bool Drask::writeMacroSlot(quint8 profile, quint8 slot, const QByteArray &macro)
{
    return transport->writeBlocks(writeMacroSlotRequest(profile, slot, 224), macro, 224);
}

std::optional<QByteArray> Drask::readLongMacroSlot(quint8 profile, quint8 slot)
{
    return transport->readBlocks(readMacroSlotRequest(profile, slot), macroSlotRead(256));
}

bool Drask::writeLongMacroSlot(quint8 profile, quint8 slot, const QByteArray &macro)
{
    return transport->writeBlocks(writeMacroSlotRequest(profile, slot, 256), macro, 256);
}

std::optional<QByteArray> Drask::readGroupMacroSlot(quint8 profile, quint8 slot)
{
    const int bytes = sizes().macroSlotBytes;
    if (bytes == 0)
        return std::nullopt;
    return transport->readBlocks(readMacroSlotRequest(profile, slot), macroSlotRead(bytes));
}

bool Drask::writeGroupMacroSlot(quint8 profile, quint8 slot, const QByteArray &macro)
{
    const int bytes = sizes().macroSlotBytes;
    return bytes != 0 && transport->writeBlocks(writeMacroSlotRequest(profile, slot, bytes), macro, bytes);
}

Drask::PartialRead Drask::readStatistics(int bytes)
{
    PartialRead read = transport->readSome(readStatisticsRequest(), statisticsRead(bytes));
    if (!read.complete)
        stopStatisticsPolling();
    return read;
}

Drask::PartialRead Drask::readStatistics() { return readStatistics(37); }
Drask::PartialRead Drask::readLongStatistics() { return readStatistics(64); }

std::optional<QByteArray> Drask::readStorageBlock(quint8 block)
{
    return transport->readBlocks(readStorageBlockRequest(block), storageBlockRead());
}

bool Drask::writeStorageBlock(quint8 block, const QByteArray &data)
{
    return transport->writeBlocks(writeStorageBlockRequest(block), data, 64);
}

std::optional<qint64> Drask::readBackupStamp()
{
    const std::optional<QByteArray> reply = transport->exchange(readBackupStampRequest());
    if (!reply)
        return std::nullopt;
    return backupStampOf(*reply);
}

bool Drask::writeBackupStamp(qint64 stamp)
{
    if (!transport->send(writeBackupStampRequest(stamp)))
        return false;
    HidPacing::pause(BlockPauseMs);
    return true;
}

bool Drask::writePollingRate(quint8 rate)
{
    pollingRate = rate;
    const CommandScope scope(this);
    return transport->send(writePollingRateRequest(rate));
}

bool Drask::writeLiftOffSetting(quint8 value)
{
    liftOff = value;
    const CommandScope scope(this);
    return transport->send(writeLiftOffSettingRequest(value));
}

bool Drask::writeLiftOffEnabled(bool on)
{
    const CommandScope scope(this);
    const std::optional<SensorOptions> options = readSensorOptions();
    if (!options)
        return false;
    const quint8 flags = on ? quint8(options->flags | LiftOffEnabledFlag) : quint8(options->flags & ~LiftOffEnabledFlag);
    return transport->send(writeSensorOptionsRequest(flags, options->value));
}

bool Drask::writeStraightPathCorrection(quint8 value)
{
    const CommandScope scope(this);
    return transport->send(writeStraightPathCorrectionRequest(value));
}

bool Drask::sendLedIndication(LedIndicationState state)
{
    return transport->send(ledIndicationRequest(state));
}

// The program looks these up by name when it loads the family on first use.
extern "C" HIDDevice *kelmConstructDrask(quint32 argument)
{
    return new Drask(quint16(argument));
}

extern "C" HIDDevice *kelmConstructDraskUnattached(quint32 argument)
{
    return new Drask(quint16(argument), HIDDevice::Unattached{});
}

void registerDraskFamily()
{
    registerDraskClassRows();
    HIDDevice::registerFamily(DeviceFamily::Drask, kelmConstructDrask);
    HIDDevice::registerUnattachedConstructor(DeviceFamily::Drask, kelmConstructDraskUnattached);
}

QList<SettingsCheck::Rule> Drask::settingsRules()
{
    return SettingsCheck::profileRules() + SettingsCheck::mouseProfileRules(2, SettingsCheck::DpiMost)
           + SettingsCheck::pendingRecordingRules(QStringLiteral("OnTheFlyPending")) + SettingsCheck::windowRules()
           + QList<SettingsCheck::Rule>{
               SettingsCheck::text(QStringLiteral("Paths/agonixAccount")),
               SettingsCheck::text(QStringLiteral("Paths/agonixPassword")),
               SettingsCheck::truth(QStringLiteral("Paths/agonixAutoLogin"), false),
               SettingsCheck::truth(QStringLiteral("Paths/agonixRememberMe"), false),
               SettingsCheck::text(QStringLiteral("Backup/storageRestoredFrom")),
           };
}
