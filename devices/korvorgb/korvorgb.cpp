#include "devices/korvorgb/korvorgb.h"

#include "devices/keyboard/keyboardtransport.h"
#include "devices/korvorgb/korvorgbprofile.h"
#include "devices/korvorgb/korvorgbui.h"
#include "framework/devicewindow/devicepagewindow.h"
#include "framework/deviceshell.h"
#include "framework/hiddeviceui.h"
#include "framework/invokebyname.h"
#include "framework/osdnotices.h"
#include "framework/profilehotkey.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"
#include "framework/settingscheck.h"
#include "framework/timernotifier.h"
#include "platform/hid/hidpacing.h"
#include "platform/sound/audioplayer.h"

#include <QDir>
#include <QSettings>
#include <QTimer>

Q_LOGGING_CATEGORY(lcKorvoRGB, "kelm.korvorgb")

namespace C = KorvoRGBCommands;

namespace {

// Named fields: the shared timing has more pauses than this mouse uses.
Keyboard::Timing timing(int writePauseMs, int readPauseMs, int replyPauseMs)
{
    Keyboard::Timing t;
    t.writePauseMs = writePauseMs;
    t.readPauseMs = readPauseMs;
    t.chunkTimeoutMs = C::ReadTimeoutMs;
    t.replyPauseMs = replyPauseMs;
    return t;
}

const Keyboard::Timing QueryTiming = timing(C::BlockPauseMs, C::QueryPauseMs, C::QueryPauseMs);
const Keyboard::Timing BlockTiming = timing(C::BlockPauseMs, C::BlockPauseMs, C::BlockPauseMs);

} // namespace

KorvoRGB::KorvoRGB(quint16 productId, QObject *parent) : KorvoRGB(productId, Unattached{}, parent)
{
    attach();
}

// May run on a thread of its own: everything it makes is the device's child, and nothing of the
// desktop, the shell or the event reader is touched before attach().
KorvoRGB::KorvoRGB(quint16 productId, Unattached, QObject *parent)
    : HIDDevice(parent), pid(productId), modelRow(korvoRGBModel(productId))
{
    initKeyNameMap();
    initKeyFunctionNames();
    otfLedTimer = new QTimer(this);
    for (TimerNotifier *&notifier : timerNotifiers)
        notifier = new TimerNotifier(this);

    // Every folder lives in the program folder, whatever the current folder is.
    for (const QString &folder : {settingsPath(), profilePath(), ProgramFolder::filePath(timerFolder()),
                                  ProgramFolder::filePath(soundFolder()), ProgramFolder::filePath(macroFolder())})
        QDir().mkpath(folder);
    settingsFile = std::make_unique<QSettings>(settingsPath() + QLatin1Char('/') + modelName()
                                                   + QStringLiteral(".ini"),
                                               QSettings::IniFormat, this);
    SettingsCheck::check(*settingsFile, settingsRules());

    // The last matching entry of each interface wins, as the mouse's collections are listed.
    const Keyboard::Interfaces found = Keyboard::findInterfaces(KorvoRGBVendorId, pid, C::CommandUsagePage,
                                                                0, C::CommandUsage);
    const Keyboard::Interfaces events = Keyboard::findInterfaces(KorvoRGBVendorId, pid, 0, C::EventUsagePage,
                                                                 C::EventUsage);
    eventPath = events.eventPath;
    // No hid_exit here: other devices' readers may still hold the library.
    if (!modelRow || found.commandPath.isEmpty()) {
        qCWarning(lcKorvoRGB) << "no command interface for" << Qt::hex << pid;
        return;
    }
    transport = std::make_unique<Keyboard::Transport>(found.commandPath, &C::checkByte, BlockTiming);
    transport->setOpenFailedHandler([this] { firmwareVersionText.clear(); });

    HidPacing::pause(C::StartPauseMs);
    readMouseState();
    for (int i = 0; i < profileCount(); ++i)
        profileList.append(new KorvoRGBProfile(this, quint8(i)));
    restorePendingOtfKeys();
    reconcileMacros();

    connect(this, &KorvoRGB::vendorCmd, this, &KorvoRGB::OnVendorCmd, Qt::QueuedConnection);
    connect(otfLedTimer, &QTimer::timeout, this, &KorvoRGB::slotTimerOTFLed);
}

void KorvoRGB::attach()
{
    // A mouse without command interface was not read: it gets no reader and sets nothing.
    if (!transport)
        return;
    if (!eventPath.isEmpty()) {
        reader = std::make_unique<Keyboard::EventReader>(eventPath, C::EventReportSize, C::EventReportId,
                                                         [this](const QByteArray &report) {
                                                             if (const auto value = C::eventValue(report))
                                                                 emit vendorCmd(*value);
                                                         });
    }
    applyPointerSettings();
    if (KorvoRGBProfile *p = currentProfile())
        DeviceShell::instance()->notifyProfileChange(p->name(), currentIndex);
    closeCommandInterface();
}

KorvoRGB::~KorvoRGB()
{
    // Keys disabled for an on-the-fly recording go back before the mouse is let go.
    if (otfStage != 0)
        cancelOnTheFly();
    stopRecording();
    delete otfLedTimer;
    otfLedTimer = nullptr;
    // The reader goes first: it emits into this object.
    reader.reset();
    closeCommandInterface();
    settingsFile.reset();
    stopTimerNotifiers();
    keySoundPlayers.clear();
    qDeleteAll(profileList);
    profileList.clear();
}

void KorvoRGB::readMouseState()
{
    Keyboard::Session session(transport.get());
    firmwareVersionText = readFirmwareVersion();

    const auto reportedProfile = [this]() -> int {
        const auto reply = queryCommand(C::readProfile());
        return reply ? C::replyByte(*reply, C::ProfileReplyByte) : 0;
    };
    int reported = reportedProfile();
    if (reported < 1 || reported > profileCount()) {
        qCWarning(lcKorvoRGB) << "mouse reports profile" << reported << "- profile 1 selected";
        sendCommand(C::selectProfile(0));
        reported = reportedProfile();
    }
    // A second wrong answer keeps profile 1, so the index always names one of the profiles.
    currentIndex = reported >= 1 && reported <= profileCount() ? quint8(reported - 1) : 0;

    const auto flags = queryCommand(C::readFlags(0));
    const quint8 read = flags ? C::replyByte(*flags, 2) : 0;
    if (flags) {
        sendCommand(C::writeFlags(C::startFlags(read)));
        queryCommand(C::readFlags(read));
    }
}

void KorvoRGB::applyPointerSettings()
{
    KorvoRGBProfile *p = currentProfile();
    if (!p)
        return;
    p->setCursorSpeed(uint(p->cursorSpeed()));
    p->setAcceleration(p->acceleration());
    p->setDoubleClickSpeed(uint(p->doubleClickSpeed()));
    p->setVerticalScrollLines(uint(p->verticalScrollLines()));
    p->setPollingRate(uint(p->pollingRate()));
    p->setLiftOffSetting(uint(p->liftOffSetting()));
    p->setLiftOffSettingEnabled(p->liftOffSettingEnabled());
}

// --- names and folders ---

QString KorvoRGB::modelName() const
{
    return modelRow ? korvoText(modelRow->modelName) : QString();
}

QString KorvoRGB::displayName() const
{
    return modelRow ? korvoText(modelRow->displayName) : QString();
}

QString KorvoRGB::shortName() const
{
    return modelRow ? korvoText(modelRow->shortName) : QString();
}

QString KorvoRGB::appDirPath() const
{
    return ProgramFolder::path();
}

QString KorvoRGB::settingsPath() const
{
    return ProgramFolder::filePath(QStringLiteral("Settings/") + modelName());
}

QString KorvoRGB::profilePath() const
{
    return ProgramFolder::filePath(QStringLiteral("Profile/") + modelName());
}

QString KorvoRGB::macroFolder() const
{
    return QStringLiteral("Macro/") + modelName();
}

QString KorvoRGB::updaterFolder() const
{
    return ProgramFolder::filePath(QStringLiteral("FWUpdater/") + modelName());
}

QString KorvoRGB::backupPath(int n) const
{
    return settingsPath() + QStringLiteral("/backupProfile") + QString::number(n) + QLatin1Char('.') + shortName();
}

bool KorvoRGB::hasCommandInterface() const
{
    return transport && transport->isAvailable();
}

KorvoRGBProfile *KorvoRGB::currentProfile() const
{
    return profile(currentIndex);
}

KorvoRGBProfile *KorvoRGB::profile(int index) const
{
    return index >= 0 && index < profileList.size() ? profileList.at(index) : nullptr;
}

HIDDeviceUI *KorvoRGB::deviceWindow() const
{
    return window.data();
}

void KorvoRGB::setWindow(HIDDeviceUI *deviceWindow)
{
    window = deviceWindow;
}

void KorvoRGB::callWindow(const char *method, const QVariantList &arguments)
{
    if (window)
        invokeByName(window.data(), method, arguments);
}

void KorvoRGB::callPage(const QString &objectName, const char *function, const QVariantList &arguments)
{
    if (!window)
        return;
    if (auto *view = window->findChild<QmlView *>())
        view->call(objectName, function, arguments);
}

// --- HIDDevice ---

bool KorvoRGB::isModified()
{
    return false;
}

void KorvoRGB::applyChanges()
{
    callPage(QStringLiteral("pageMouseLuminance"), "saveLedColor");
    applyMacros();
    // Quitting in the middle of an on-the-fly recording must not leave keys disabled.
    if (otfStage != 0)
        cancelOnTheFly();
}

QString KorvoRGB::firmwareVersion()
{
    return firmwareVersionText;
}

HIDDeviceUI *KorvoRGB::createUI(QWidget *parent)
{
    auto *ui = new KorvoRGBUI(pid, parent, this);
    window = ui;
    return ui;
}

void KorvoRGB::switchProfileByApplication(QString fileName)
{
    const int index = profileIndexForApplication(fileName);
    if (index >= 0)
        switchProfile(quint8(index));
}

int KorvoRGB::profileIndexForApplication(const QString &fileName) const
{
    if (fileName.isEmpty())
        return -1;
    for (KorvoRGBProfile *p : profileList) {
        for (int j = 0; j < 3; ++j) {
            if (p->matchApplication(j) == fileName)
                return p->index();
        }
    }
    return -1;
}

void KorvoRGB::recordKeyState(uint msVirtualKeyCode, bool isKeyDown, qint64 time, QPoint cursorPos)
{
    recordedEvents.append({msVirtualKeyCode, isKeyDown, time, cursorPos});
}

void KorvoRGB::retranslate()
{
    initKeyFunctionNames();
}

void KorvoRGB::switchProfileByHotKey(QString keySequence)
{
    if (KorvoRGBProfile *p = ProfileHotKey::holder(profileList, keySequence))
        switchProfile(p->index());
}

QStringList KorvoRGB::profileHotKeys()
{
    return ProfileHotKey::keysOf(profileList);
}

bool KorvoRGB::switchProfile(quint8 index)
{
    if (index == currentIndex)
        return true;
    if (index >= profileList.size())
        return false;
    DevicePageWindow::SwitchEnd end;
    {
        Keyboard::Session session(transport.get());
        const bool sent = sendCommand(C::selectProfile(index));
        const auto reply = queryCommand(C::readProfile());
        const int answered = reply ? C::replyByte(*reply, C::ProfileReplyByte) : 0;
        std::optional<int> reported;
        // The mouse's own answer wins; one that names no profile keeps the one in use.
        if (answered >= 1 && answered <= profileList.size())
            reported = currentIndex = quint8(answered - 1);
        else
            qCWarning(lcKorvoRGB) << "mouse answered profile" << answered << "to a switch";
        end = DevicePageWindow::switchEnd(sent, reported, index);
    }
    applyCurrentProfile();
    closeCommandInterface();
    DevicePageWindow::tellSwitch(window.data(), end, index, true);
    return end == DevicePageWindow::SwitchEnd::Taken;
}

void KorvoRGB::applyCurrentProfile()
{
    applyPointerSettings();
    closeCommandInterface();
    if (KorvoRGBProfile *p = currentProfile())
        DeviceShell::instance()->notifyProfileChange(p->name(), currentIndex);
    callWindow("setMenuCurrentProfile", {int(currentIndex)});
    stopTimerNotifiers();
}

bool KorvoRGB::startMacroRecording()
{
    if (isRecording())
        return false;
    recordedEvents.clear();
    startRecording();
    return true;
}

QStringList KorvoRGB::stopMacroRecording(int delay, bool skipMouseButtons, bool dropLast)
{
    stopRecording();
    return macroRecordsToText(delay, skipMouseButtons, dropLast);
}

// --- transport ---

void KorvoRGB::closeCommandInterface()
{
    if (transport)
        transport->close();
}

int KorvoRGB::commandOpenCount() const
{
    return transport ? transport->openCount() : 0;
}

bool KorvoRGB::sendCommand(const QByteArray &packet)
{
    if (!transport || !transport->isAvailable()) {
        firmwareVersionText.clear();
        ++transferFailures;
        ++writeFailures;
        return false;
    }
    const bool sent = transport->send(packet);
    transferFailures += sent ? 0 : 1;
    writeFailures += sent ? 0 : 1;
    return sent;
}

bool KorvoRGB::readWithTiming(const QByteArray &packet, QByteArray *reply, QByteArray *data, int length, bool query)
{
    if (!transport || !transport->isAvailable()) {
        firmwareVersionText.clear();
        ++readFailures;
        return false;
    }
    transport->setTiming(query ? QueryTiming : BlockTiming);
    const bool ok = transport->transaction(packet, reply, data, length);
    transport->setTiming(BlockTiming);
    readFailures += ok ? 0 : 1;
    return ok;
}

std::optional<QByteArray> KorvoRGB::queryCommand(const QByteArray &packet)
{
    QByteArray reply;
    if (!readWithTiming(packet, &reply, nullptr, 0, true))
        return std::nullopt;
    return reply;
}

bool KorvoRGB::writeBlock(const QByteArray &packet, const QByteArray &data)
{
    if (!transport || !transport->isAvailable()) {
        firmwareVersionText.clear();
        ++transferFailures;
        ++writeFailures;
        return false;
    }
    const bool written = transport->writeBlock(packet, data.left(C::BlockSize).leftJustified(C::BlockSize, '\0'));
    transferFailures += written ? 0 : 1;
    writeFailures += written ? 0 : 1;
    return written;
}

bool KorvoRGB::readBlock(const QByteArray &packet, quint8 *into)
{
    QByteArray data;
    if (!readWithTiming(packet, nullptr, &data, C::BlockSize, false)) {
        ++transferFailures;
        qCWarning(lcKorvoRGB) << "block read" << Qt::hex << C::replyByte(packet, 1) << C::replyByte(packet, 2)
                              << "failed";
        return false;
    }
    std::copy(data.cbegin(), data.cbegin() + C::BlockSize, into);
    return true;
}

QString KorvoRGB::readFirmwareVersion()
{
    const auto reply = queryCommand(C::readFirmwareVersion());
    return reply ? C::firmwareText(*reply) : C::firmwareText(0, 0);
}

int KorvoRGB::queryDpiStage(quint8 profile)
{
    const auto reply = queryCommand(C::readDpiStage(profile));
    return (reply ? int(C::replyByte(*reply, C::DpiStageReplyByte)) : 0) - 1;
}

bool KorvoRGB::sendLedNotice(const C::Notice &notice)
{
    return sendCommand(C::ledNotice(notice));
}

bool KorvoRGB::sendPollingRate(quint8 profile, quint8 value)
{
    const bool sent = sendCommand(C::pollingRate(profile, value));
    closeCommandInterface();
    return sent;
}

// The program looks this up by name when it loads the family on first use.
extern "C" HIDDevice *kelmConstructKorvoRGB(quint32 argument)
{
    return new KorvoRGB(quint16(argument));
}

extern "C" HIDDevice *kelmConstructKorvoRGBUnattached(quint32 argument)
{
    return new KorvoRGB(quint16(argument), HIDDevice::Unattached{});
}

void registerKorvoRGBFamily()
{
    registerKorvoRGBClassRows();
    HIDDevice::registerFamily(DeviceFamily::KorvoRGB, kelmConstructKorvoRGB);
    HIDDevice::registerUnattachedConstructor(DeviceFamily::KorvoRGB, kelmConstructKorvoRGBUnattached);
}

QList<SettingsCheck::Rule> KorvoRGB::settingsRules()
{
    return SettingsCheck::profileRules() + SettingsCheck::mouseProfileRules(3, SettingsCheck::DpiMost)
           + SettingsCheck::pendingRecordingRules(QStringLiteral("OnTheFlyRecording")) + SettingsCheck::windowRules();
}
