#include "devices/tolm/tolm.h"

#include "devices/keyboard/keyboardmacromemory.h"
#include "devices/keyboard/keyboardtransport.h"
#include "devices/tolm/tolmcommands.h"
#include "devices/tolm/tolmdesign.h"
#include "devices/tolm/tolmkeys.h"
#include "devices/tolm/tolmprofile.h"
#include "devices/tolm/tolmui.h"
#include "framework/atomicfile.h"
#include "framework/deviceshell.h"
#include "framework/hiddeviceui.h"
#include "framework/invokebyname.h"
#include "framework/keynames.h"
#include "framework/macrotolm.h"
#include "framework/profilehotkey.h"
#include "framework/programfolder.h"
#include "framework/settingscheck.h"
#include "framework/timernotifier.h"
#include "platform/sound/audioplayer.h"

#include <QDir>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lcTolm, "kelm.tolm")

using namespace TolmCommands;

namespace {

// Usages whose travel and press counts the keyboard keeps: letters to keypad, modifiers, G/T.
const QList<quint8> &countedUsages()
{
    static const QList<quint8> usages =
        TolmKeyboard::StatisticsBlock::mainKeys() + TolmKeyboard::StatisticsBlock::extraKeys();
    return usages;
}
constexpr quint8 TravelFloor = 15;

std::function<QDateTime()> &clockFunction()
{
    static std::function<QDateTime()> clock;
    return clock;
}

quint8 smallestTravel(const QByteArray &table)
{
    quint8 smallest = 255;
    for (quint8 u : countedUsages()) {
        const quint8 v = u < table.size() ? quint8(table.at(u)) : 0;
        if (v != 0 && v < smallest)
            smallest = v;
    }
    return smallest;
}

} // namespace

Tolm::Tolm(quint32 id, QObject *parent) : Tolm(id, Unattached{}, parent)
{
    attach();
}

Tolm::Tolm(quint32 id, Unattached, QObject *parent)
    : HIDDevice(parent), ModelFacts(id, tolmModel(quint16(id)))
{
    pressCounts.fill(0);
    keyBits.fill(0xFF);
    makeMacroMemory(MaxMacroBlocks);
    translateDefinitionTexts();
    buildKeyPositions();
    otfLedTimer = new QTimer(this);

    settingsFile = makeFolders();
    // A child moves with the device to the GUI thread, where its deferred writes are synced.
    settingsFile->setParent(this);
    SettingsCheck::check(*settingsFile, settingsRules());

    const Keyboard::Interfaces found =
        Keyboard::findInterfaces(quint16(vidPid >> 16), productId(), CommandUsagePage, EventUsagePage);
    eventPath = found.eventPath;
    transport = std::make_unique<Keyboard::Transport>(found.commandPath, &TolmCommands::checkByte);
    transport->setOpenFailedHandler([this] {
        firmwareVersionText.clear();
        // The statistics page stops asking a keyboard that cannot be reached.
        if (window)
            QMetaObject::invokeMethod(window.data(), "stopMuscleMemoryTimer");
    });
    // No hid_exit here: other devices' readers may still hold the library.
    if (!modelRow || found.commandPath.isEmpty()) {
        qCWarning(lcTolm) << "no command interface for" << Qt::hex << vidPid;
        transport.reset();
        return;
    }

    readKeyboardState();
    restoreOnTheFlyTable();
    bool whole = startupComplete;
    for (int n = 0; n < profileCount(); ++n) {
        auto *p = new TolmProfile(this, uchar(n));
        whole = whole && p->wasReadWhole();
        profileList.append(p);
    }
    startupComplete = whole;

    memory->forgetAll();
    usedMacroBlocks();

    // Tables that did not come whole are not the keyboard's: putting them in order would write
    // a garbled copy back.
    if (startupComplete)
        writeNormalisedTables(normaliseKeyTables());
    else
        qCWarning(lcTolm) << "start-up reads incomplete; the key tables are left as the keyboard has them";

    readPressCounts();
    const QString restoreNotice = TolmKeyboard::Design<Tolm>::restoreBackupQuietly(*this);
    if (!restoreNotice.isEmpty())
        pendingNotices << restoreNotice;
    copyDeviceMacrosToFiles();

    connect(this, &Tolm::vendorCmd, this, &Tolm::slotVendorCmd, Qt::QueuedConnection);
    connect(otfLedTimer, &QTimer::timeout, this, &Tolm::slotTimerOTFLed);
    closeCommandInterface();
}

void Tolm::attach()
{
    if (std::exchange(attached, true))
        return;
    // Trying a hot key asks the desktop, and the shell then registers every program's keys.
    for (TolmProfile *p : std::as_const(profileList))
        p->setHotKey(p->hotKey());
    for (const QString &notice : std::exchange(pendingNotices, {}))
        DeviceShell::instance()->showMessage(6, notice);
    if (!transport)
        return;
    reader = std::make_unique<Keyboard::EventReader>(eventPath, EventReportSize, EventReportId,
                                                     [this](const QByteArray &report) {
                                                         if (const auto code = eventCode(report))
                                                             emit vendorCmd(*code);
                                                     });
    if (TolmProfile *p = currentProfile())
        DeviceShell::instance()->notifyProfileChange(p->name(), currentProfileIndex());
}

Tolm::~Tolm()
{
    stopRecording();
    // Keys disabled by an on-the-fly recording get their table back while the keyboard is
    // still there; otherwise the next object puts it back.
    if (otfStage != 0)
        cancelOnTheFly();
    delete otfLedTimer;
    otfLedTimer = nullptr;
    // The reader goes first: it emits into this object.
    reader.reset();
    closeCommandInterface();
    for (auto &[key, notifier] : keyTimers)
        delete notifier;
    keyTimers.clear();
    keySoundPlayers.clear();
    qDeleteAll(profileList);
    profileList.clear();
    settingsFile.reset();
}

void Tolm::readKeyboardState()
{
    Keyboard::Session session(transport.get());
    firmwareVersionText = readFirmwareVersion();
    if (const auto reply = readReply(TolmCommands::readActiveProfile()))
        block[Block::ActiveProfile] = replyByte(*reply, Reply::Profile);
    if (block[Block::ActiveProfile] >= profileCount()) {
        qCWarning(lcTolm) << "keyboard reports profile" << block[Block::ActiveProfile] << "- profile 1 taken";
        block[Block::ActiveProfile] = 0;
    }
    readKeyboardMode();
    coloursLoaded = readBlock(readColours(), colourBlock(), ColourBlockSize);
    bool whole = coloursLoaded;
    keyTableLoaded = readBlock(TolmCommands::readKeyTable(), keyTable(), KeyTableSize);
    whole = keyTableLoaded && whole;
    startupComplete = whole;

    readTravelTable();
    loadStatisticsBlock();
    if (const auto reply = readReply(TolmCommands::readCounters()))
        counterBytes = TolmCommands::counters(*reply);

    // The option bits are the keyboard's own; without them nothing is written over them.
    if (const auto reply = readReply(readOptions()))
        sendCommand(startOptions(replyByte(*reply, Reply::Options), firmwareVersionText));
    makeMacroMemory(TolmCommands::macroBlockCount(firmwareVersionText));
    if (const auto reply = readReply(readOptions())) {
        qCDebug(lcTolm) << "Options" << replyByte(*reply, Reply::Options) << replyByte(*reply, Reply::Options + 1)
                        << replyByte(*reply, Reply::Options + 2);
    }
}

void Tolm::readTravelTable()
{
    QByteArray table(TravelTableSize, '\0');
    auto *bytes = reinterpret_cast<uchar *>(table.data());
    if (!readBlock(readTravel(), bytes, TravelTableSize))
        return;
    travelMinimum = smallestTravel(table);
    if (travelMinimum < TravelFloor) {
        travelMinimum = 255;
        sendCommand(resetTravel());
        if (readBlock(readTravel(), bytes, TravelTableSize))
            travelMinimum = smallestTravel(table);
    }
}

void Tolm::readPressCounts()
{
    Keyboard::Session session(transport.get());
    for (quint8 u : countedUsages()) {
        const auto reply = readReply(readPressCount(u));
        if (reply) {
            pressCounts[u] = TolmCommands::pressCount(*reply);
        } else {
            qCDebug(lcTolm) << "hidReadKeyPressTimes false";
            pressCounts[u] = -1;
            communicationFault = true;
        }
    }
}

void Tolm::writeNormalisedTables(const Normalised &changed)
{
    if (changed.defineKeysChanged) {
        for (TolmProfile *p : std::as_const(profileList)) {
            writeBlock(writeDefineKeys(p->number()), p->defineKeys(), DefineKeysSize);
            closeCommandInterface();
        }
    }
    if (changed.keyTableChanged) {
        writeKeyTable();
        closeCommandInterface();
    }
}

// --- names and folders ---

bool Tolm::hasCommandInterface() const
{
    return transport && transport->isAvailable();
}

TolmProfile *Tolm::currentProfile() const
{
    return profile(currentProfileIndex());
}

TolmProfile *Tolm::profile(int n) const
{
    return n >= 0 && n < profileList.size() ? profileList.at(n) : nullptr;
}

QByteArray Tolm::deviceBlock() const
{
    return QByteArray(reinterpret_cast<const char *>(block.data()), Block::Size);
}


int Tolm::pressCount(int usage) const
{
    return usage >= 0 && usage < PressCounters ? pressCounts[size_t(usage)] : 0;
}

void Tolm::alert(int line) const
{
    qCWarning(lcTolm) << "ALERT!!!!!! tolm" << line;
    // Joined, not formatted: a damaged key table raises one per key and profile.
    QString text = QStringLiteral("alert tolm ");
    text += QString::number(line);
    if (!attached) {
        pendingNotices << text;
        return;
    }
    DeviceShell::instance()->showMessage(6, text, QString(), QString(), QString());
}

// --- HIDDevice ---

bool Tolm::isModified()
{
    if (!hasCommandInterface())
        return false;
    if (isMacroModified())
        return true;
    QVariant modified;
    return window && invokeByName(window.data(), "isLedPageModified", {}, &modified) && modified.toBool();
}

void Tolm::applyChanges()
{
    if (otfStage != 0)
        cancelOnTheFly();
    if (window)
        invokeByName(window.data(), "applyLedPage", {});
    if (hasCommandInterface())
        applyMacros();
}

void Tolm::syncSettings()
{
    if (settingsFile && !settingsSyncDeferred)
        FileWrite::saveSettings(*settingsFile);
}

QString Tolm::firmwareVersion()
{
    return firmwareVersionText;
}

HIDDeviceUI *Tolm::createUI(QWidget *parent)
{
    window = new TolmUI(vidPid, parent, this);
    return window.data();
}

void Tolm::switchProfileByApplication(QString fileName)
{
    if (fileName.isEmpty())
        return;
    for (TolmProfile *p : std::as_const(profileList)) {
        for (uchar i = 0; i < 3; ++i) {
            if (p->matchApplication(i) == fileName) {
                selectProfile(p->number());
                return;
            }
        }
    }
}

void Tolm::recordKeyState(uint msVirtualKeyCode, bool isKeyDown, qint64 time, QPoint cursorPos)
{
    recordedEvents.append({msVirtualKeyCode, isKeyDown, time, cursorPos});
}

void Tolm::retranslate()
{
    translateDefinitionTexts();
}

void Tolm::switchProfileByHotKey(QString keySequence)
{
    if (TolmProfile *p = ProfileHotKey::holder(profileList, keySequence))
        selectProfile(p->number());
}

QStringList Tolm::profileHotKeys()
{
    return ProfileHotKey::keysOf(profileList);
}

void Tolm::setClock(std::function<QDateTime()> clock)
{
    clockFunction() = std::move(clock);
}

QDateTime Tolm::now()
{
    return clockFunction() ? clockFunction()() : QDateTime::currentDateTime();
}

// --- transport ---

void Tolm::closeCommandInterface()
{
    if (transport)
        transport->close();
}

int Tolm::commandOpenCount() const
{
    return transport ? transport->openCount() : 0;
}

QString Tolm::readFirmwareVersion()
{
    const auto reply = readReply(TolmCommands::readFirmwareVersion());
    return reply ? TolmCommands::firmwareText(*reply) : QString();
}

int Tolm::failedWrites() const
{
    return transport ? transport->failedWrites() : 0;
}

std::optional<quint8> Tolm::readKeyboardMode()
{
    const auto reply = readReply(TolmCommands::readKeyboardMode());
    if (!reply)
        return std::nullopt;
    block[Block::KeyboardMode] = replyByte(*reply, Reply::KeyboardMode);
    return block[Block::KeyboardMode];
}

bool Tolm::writeKeyboardMode(quint8 mode)
{
    if (!sendCommand(TolmCommands::setKeyboardMode(mode)))
        return false;
    block[Block::KeyboardMode] = mode;
    return true;
}

bool Tolm::sendCommand(const QByteArray &packet)
{
    TolmKeyboard::Design<Tolm>::discardBackup(*this);
    return transport && transport->send(packet);
}

std::optional<QByteArray> Tolm::readReply(const QByteArray &packet)
{
    QByteArray reply;
    if (!transport || !transport->transaction(packet, &reply))
        return std::nullopt;
    return reply;
}

bool Tolm::readBlock(const QByteArray &packet, uchar *into, int length)
{
    QByteArray data;
    if (!transport || !transport->transaction(packet, nullptr, &data, length)) {
        qCWarning(lcTolm) << "read" << Qt::hex << replyByte(packet, 1) << "failed";
        return false;
    }
    std::copy(data.cbegin(), data.cbegin() + length, into);
    return true;
}

bool Tolm::writeBlock(const QByteArray &packet, const uchar *data, int length)
{
    TolmKeyboard::Design<Tolm>::discardBackup(*this);
    return transport
        && transport->writeBlock(packet, QByteArray(reinterpret_cast<const char *>(data), length));
}

bool Tolm::loadUnreadTables()
{
    Keyboard::Session session(transport.get());
    if (!keyTableLoaded)
        keyTableLoaded = readBlock(TolmCommands::readKeyTable(), keyTable(), KeyTableSize);
    if (!coloursLoaded)
        coloursLoaded = readBlock(readColours(), colourBlock(), ColourBlockSize);
    for (TolmProfile *p : std::as_const(profileList)) {
        if (!p->wasReadWhole())
            p->readFromDevice();
    }
    return TolmKeyboard::Design<Tolm>::tablesLoaded(*this);
}

bool Tolm::writeKeyTable()
{
    // A table never read would go back as zeros: every key of the keyboard dead.
    if (!keyTableLoaded)
        return false;
    return writeBlock(TolmCommands::writeKeyTable(), keyTable(), KeyTableSize);
}

// --- key names ---

const QMap<uchar, QString> &Tolm::usageNames() const
{
    return TolmKeys::usageNames();
}

const QMap<uchar, uchar> &Tolm::keyUsages() const
{
    return TolmKeys::keyUsages();
}

QString Tolm::keyText(uint value) const
{
    return TolmKeys::keyText(value);
}

QString Tolm::keyValueName(uint value) const
{
    return Macro::tolmKeyName(uchar(value >> 8));
}

QString Tolm::macroKeyName(uint msVirtualKeyCode)
{
    if (msVirtualKeyCode == 226)
        return QStringLiteral("Europe2");
    return ::macroKeyName(msVirtualKeyCode);
}

// The program looks this up by name when it loads the family on first use.
extern "C" HIDDevice *kelmConstructTolm(quint32 argument)
{
    return new Tolm(argument);
}

extern "C" HIDDevice *kelmConstructTolmUnattached(quint32 argument)
{
    return new Tolm(argument, HIDDevice::Unattached{});
}

void registerTolmFamily()
{
    registerTolmClassRows();
    HIDDevice::registerFamily(DeviceFamily::Tolm, kelmConstructTolm);
    HIDDevice::registerUnattachedConstructor(DeviceFamily::Tolm, kelmConstructTolmUnattached);
}

QList<SettingsCheck::Rule> Tolm::settingsRules()
{
    return SettingsCheck::profileRules() + SettingsCheck::windowRules();
}
