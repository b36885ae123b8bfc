#include "devices/vellinlite/vellinlite.h"

#include "devices/vellinlite/vellinliteprofile.h"
#include "framework/deviceshell.h"
#include "devices/vellinlite/vellinliteui.h"
#include "framework/devicewindow/devicepagewindow.h"
#include "framework/hiddeviceui.h"
#include "framework/osdnotices.h"
#include "framework/profilehotkey.h"
#include "framework/programfolder.h"
#include "framework/keytimers.h"
#include "framework/settingscheck.h"
#include "platform/hid/hidbus.h"
#include "platform/hid/hideventreader.h"
#include "platform/hid/hidpacing.h"

#include <QDateTime>
#include <QDir>
#include <QSettings>
#include <QTimer>

Q_LOGGING_CATEGORY(lcVellinLite, "kelm.vellinlite")

using namespace VellinLiteCommands;

namespace {

constexpr int StartPauseMs = 100;

std::function<QDateTime()> &clockFunction()
{
    static std::function<QDateTime()> clock;
    return clock;
}

} // namespace

void VellinLite::setClock(std::function<QDateTime()> clock)
{
    clockFunction() = std::move(clock);
}

QDateTime VellinLite::now()
{
    return clockFunction() ? clockFunction()() : QDateTime::currentDateTime();
}

VellinLite::VellinLite(quint16 productId, QObject *parent) : VellinLite(productId, Unattached{}, parent)
{
    attach();
}

// Everything made here is the device's child, so that it moves with it to the GUI thread.
VellinLite::VellinLite(quint16 productId, Unattached, QObject *parent)
    : DraskDesignDevice(parent), pid(productId), model(VellinLiteModels::modelOf(productId)),
      keys(VellinLiteProfile::UserKeyCount, this)
{
    buildKeyFunctionNames();
    otf = new DraskOtf(*this, this);

    // Every folder lives in the program folder, whatever the current folder is.
    for (const QString &folder : {settingsFolder(), profilePath(), ProgramFolder::filePath(timerFolder()),
                                  ProgramFolder::filePath(soundFolder()), ProgramFolder::filePath(macroFolder())})
        QDir().mkpath(folder);
    // A QSettings left in the thread that made it would never write its deferred changes.
    settingsFile = std::make_unique<QSettings>(settingsFolder() + QLatin1Char('/') + modelName() + QStringLiteral(".ini"),
                                               QSettings::IniFormat, this);
    SettingsCheck::check(*settingsFile, settingsRules());

    findInterfaces();
    // No hid_exit here: other devices' readers may still hold the library.
    if (!transport->hasInterface()) {
        qCWarning(lcVellinLite) << "no command interface for product" << Qt::hex << pid;
        return;
    }

    {
        const DraskTransport::Scope scope(*transport);
        HidPacing::pause(StartPauseMs);
        firmwareVersionText = readFirmwareVersion();
        if (const std::optional<quint8> reported = readCurrentProfile())
            currentNo = quint8(qMin<int>(*reported, model.profileCount - 1));
        if (const std::optional<SensorFlags> flags = readSensorFlags())
            transport->send(writeSensorOptionsRequest(flags->flags, SensorValueAtStart));
    }
    for (int n = 0; n < model.profileCount; ++n)
        profileList.append(new VellinLiteProfile(this, quint8(n)));

    otf->restorePending(int(profileList.size()));
    reconcileMacros();
    connect(this, &VellinLite::vendorCmd, this, &VellinLite::OnVendorCmd, Qt::QueuedConnection);
    plugInRead = true;
}

void VellinLite::attach()
{
    // What the reads had to say comes first, as when they ran here.
    notices.attach();
    if (!plugInRead)
        return;
    for (VellinLiteProfile *p : std::as_const(profileList))
        p->attachHotKey();
    reader = DraskTransport::eventReader(QStringLiteral("VellinLite events"), eventPath, [this](uint v) { emit vendorCmd(v); });

    {
        const DraskTransport::Scope scope(*transport);
        applyPointerSettings();
    }
    DeviceShell::instance()->notifyProfileChange(currentProfile()->name(), currentNo);
}

VellinLite::~VellinLite()
{
    // An unfinished on-the-fly recording must not leave the buttons disabled in the mouse; what
    // cannot be written now is restored at the next start.
    if (otf->state() != 0)
        otf->cancel();
    stopRecording();
    reader.reset();
    keys.stop();
    if (transport)
        transport->close();
    qDeleteAll(profileList);
    profileList.clear();
    settingsFile.reset();
}

void VellinLite::findInterfaces()
{
    const DraskTransport::Paths paths = DraskTransport::find(pid);
    eventPath = paths.event;
    transport = std::make_unique<DraskTransport>(paths.command, [this] { firmwareVersionText.clear(); });
}

QString VellinLite::settingsFolder() const
{
    return ProgramFolder::filePath(QStringLiteral("Settings/") + modelName());
}

QString VellinLite::profilePath() const
{
    return ProgramFolder::filePath(QStringLiteral("Profile/") + modelName());
}

QString VellinLite::macroFolder() const
{
    return QStringLiteral("Macro/") + modelName();
}

VellinLiteProfile *VellinLite::currentProfile() const
{
    return profile(currentNo);
}

// --- HIDDevice ---

bool VellinLite::isModified()
{
    return isMacroModified() || (window && window->isLedPageModified());
}

void VellinLite::applyChanges()
{
    if (window)
        window->applyLedColor();
    applyMacros();
}

QString VellinLite::firmwareVersion()
{
    return firmwareVersionText;
}

HIDDeviceUI *VellinLite::createUI(QWidget *parent)
{
    window = new VellinLiteUI(pid, parent, this);
    return window.data();
}

VellinLiteUI *VellinLite::deviceWindow() const
{
    return window.data();
}

// --- profiles ---

bool VellinLite::setCurrentProfile(quint8 n)
{
    if (n == currentNo)
        return true;
    if (n >= profileList.size())
        return false;
    const DraskTransport::Scope scope(*transport);
    return transport->switchProfileTold(n, int(profileList.size()), currentNo, window.data(),
                                        [this] { activateCurrentProfile(); });
}

void VellinLite::applyPointerSettings()
{
    VellinLiteProfile *p = currentProfile();
    if (!p)
        return;
    p->setCursorSpeed(p->cursorSpeed());
    p->setAcceleration(p->acceleration());
    p->setDoubleClickSpeed(p->doubleClickSpeed());
    p->setVerticalScrollLines(p->verticalScrollLines());
    p->setPollingRate(p->pollingRate());
    p->setLiftOffSetting(p->liftOffSetting());
    p->setLiftOffSettingEnabled(p->liftOffSettingEnabled());
}

void VellinLite::activateCurrentProfile()
{
    VellinLiteProfile *p = currentProfile();
    if (!p)
        return;
    {
        const DraskTransport::Scope scope(*transport);
        applyPointerSettings();
    }
    DeviceShell::instance()->notifyProfileChange(p->name(), currentNo);
    keys.stopTimers();
    if (window)
        window->setMenuCurrentProfile(currentNo);
}

// --- commands ---

void VellinLite::closeCommandInterface()
{
    transport->close();
}

QString VellinLite::readFirmwareVersion()
{
    const std::optional<QByteArray> reply = transport->exchange(readFirmwareVersionRequest());
    return reply ? VellinLiteCommands::firmwareVersionText(*reply) : QString();
}

std::optional<quint8> VellinLite::readCurrentProfile()
{
    const std::optional<QByteArray> reply = transport->exchange(readActiveProfileRequest());
    if (!reply)
        return std::nullopt;
    return byteAt(*reply, ReplyOffsets::Profile);
}

std::optional<VellinLite::SensorFlags> VellinLite::readSensorFlags()
{
    const std::optional<QByteArray> reply = transport->exchange(readSensorOptionsRequest());
    if (!reply)
        return std::nullopt;
    return SensorFlags{byteAt(*reply, ReplyOffsets::SensorFlags), byteAt(*reply, ReplyOffsets::SensorSecond)};
}

std::optional<int> VellinLite::readDPILevel(quint8 profile)
{
    const std::optional<QByteArray> reply = transport->exchange(readDpiLevelRequest(profile));
    if (!reply)
        return std::nullopt;
    const int level = dpiLevelOf(*reply);
    if (level < 0 || level >= VellinLiteProfile::DpiLevels) {
        qCWarning(lcVellinLite) << "mouse reports DPI level" << level << "- ignored";
        return std::nullopt;
    }
    return level;
}

std::optional<QByteArray> VellinLite::readLedColor(quint8 profile)
{
    const std::optional<QByteArray> reply = transport->exchange(readLedColorRequest(profile));
    return reply ? std::optional<QByteArray>(tripleOf(*reply)) : std::nullopt;
}

std::optional<QByteArray> VellinLite::readLedMode(quint8 profile)
{
    const std::optional<QByteArray> reply = transport->exchange(readLedModeRequest(profile));
    return reply ? std::optional<QByteArray>(tripleOf(*reply)) : std::nullopt;
}

bool VellinLite::writeLedMode(quint8 profile, const QByteArray &mode)
{
    return transport->send(writeLedModeRequest(profile, mode));
}

bool VellinLite::writeLedColor(quint8 profile, const QByteArray &rgb)
{
    return transport->send(writeLedColorRequest(profile, rgb));
}

bool VellinLite::writeDpiLevel(quint8 profile, int level)
{
    return transport->send(writeDpiLevelRequest(profile, quint8(level)));
}

std::optional<QByteArray> VellinLite::readSensorBlock(quint8 profile)
{
    return transport->readBlocks(readSensorBlockRequest(profile), sensorBlockRead());
}

std::optional<VellinLite::DpiTable> VellinLite::readDPITable(quint8 profile)
{
    QByteArray reply;
    const std::optional<QByteArray> codes = transport->readBlocks(readDpiTableRequest(profile), dpiTableRead(), &reply);
    if (!codes)
        return std::nullopt;
    return DpiTable{byteAt(reply, ReplyOffsets::DpiCount), *codes};
}

bool VellinLite::writeDPITable(quint8 profile, quint8 count, const QByteArray &codes)
{
    return transport->writeReport(writeDpiTableRequest(profile, count),
                                  dpiTableReport(codes.left(DpiTableSize).leftJustified(DpiTableSize, '\0')));
}

std::optional<QByteArray> VellinLite::readKeyBlock(quint8 profile)
{
    return transport->readBlocks(readKeyBlockRequest(profile), keyBlockRead());
}

bool VellinLite::writeKeyBlock(quint8 profile, const QByteArray &keys)
{
    return transport->writeBlocks(writeKeyBlockRequest(profile), normalisedKeyBlock(keys), KeyBlockSize);
}

std::optional<QByteArray> VellinLite::readMacroBlock(quint8 index)
{
    if (index >= MacroBlocks)
        return std::nullopt;
    return transport->readBlocks(readMacroBlockRequest(index), macroBlockRead());
}

bool VellinLite::writeMacroBlock(quint8 index, const QByteArray &block)
{
    if (index >= MacroBlocks)
        return false;
    return transport->writeBlocks(writeMacroBlockRequest(index), block, MacroBlockSize);
}

bool VellinLite::writePollingRate(quint8 value)
{
    const DraskTransport::Scope scope(*transport);
    return transport->send(writePollingRateRequest(value));
}

bool VellinLite::writeLiftOff(quint8 value)
{
    const DraskTransport::Scope scope(*transport);
    return transport->send(writeLiftOffSettingRequest(value));
}

bool VellinLite::writeLiftOffEnabled(bool on)
{
    const DraskTransport::Scope scope(*transport);
    const std::optional<SensorFlags> read = readSensorFlags();
    if (!read)
        return false;
    const quint8 flags = on ? quint8(read->flags | LiftOffEnabledFlag) : quint8(read->flags & ~LiftOffEnabledFlag);
    return transport->send(writeSensorOptionsRequest(flags, read->second));
}

bool VellinLite::writeStraightPath(quint8 value)
{
    const DraskTransport::Scope scope(*transport);
    return transport->send(writeStraightPathCorrectionRequest(value));
}

bool VellinLite::sendLedPattern(LedPattern pattern)
{
    const DraskTransport::Scope scope(*transport);
    return transport->send(ledPatternRequest(pattern));
}

// The program looks these up by name when it loads the family on first use.
extern "C" HIDDevice *kelmConstructVellinLite(quint32 argument)
{
    return new VellinLite(quint16(argument));
}

extern "C" HIDDevice *kelmConstructVellinLiteUnattached(quint32 argument)
{
    return new VellinLite(quint16(argument), HIDDevice::Unattached{});
}

void registerVellinLiteFamily()
{
    registerVellinLiteClassRows();
    HIDDevice::registerFamily(DeviceFamily::VellinLite, kelmConstructVellinLite);
    HIDDevice::registerUnattachedConstructor(DeviceFamily::VellinLite, kelmConstructVellinLiteUnattached);
}

QList<SettingsCheck::Rule> VellinLite::settingsRules()
{
    return SettingsCheck::profileRules() + SettingsCheck::mouseProfileRules(3, SettingsCheck::DpiMost)
           + SettingsCheck::pendingRecordingRules(QStringLiteral("OnTheFlyPending")) + SettingsCheck::windowRules();
}
