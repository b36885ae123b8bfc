#include "devices/quarillite/quarillite.h"
#include "devices/quarillite/quarilliteui.h"

#include "devices/keyboard/keyboardmacrolayouts.h"
#include "devices/keyboard/keyboardmacromemory.h"
#include "devices/keyboard/keyboardtransport.h"
#include "devices/keyboard/keyboardvendorevents.h"
#include "devices/quarillite/quarillitecommands.h"
#include "devices/quarillite/quarillitekeys.h"
#include "devices/quarillite/quarillitelink.h"
#include "devices/quarillite/quarilliteprofile.h"
#include "devices/tolm/tolmdesign.h"
#include "framework/atomicfile.h"
#include "framework/devicewindow/devicepagewindow.h"
#include "framework/deviceshell.h"
#include "framework/invokebyname.h"
#include "framework/keytimers.h"
#include "framework/profilehotkey.h"
#include "framework/programfolder.h"
#include "framework/settingscheck.h"
#include "platform/hid/hidpacing.h"
#include "platform/sound/keysoundplayers.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScopedValueRollback>
#include <QSettings>
#include <QStyleHints>
#include <QTimer>

#include <cstring>
#include <utility>

Q_LOGGING_CATEGORY(lcQuarilLite, "kelm.quarillite")

using namespace QuarilLiteCommands;

namespace {

constexpr int StatisticsUpdateDelayMs = 500;
constexpr int ResetReadAttempts = 3;
constexpr int EntrySize = 4;
const QString ColourTableKey = QStringLiteral("Lighting/colourTable");
// The keyboard takes the colour table before its next command.
constexpr int ColourPauseMs = 32;

// The factory places of the Fn and right Windows keys.
const char FnDefinition[] = "\x0E\x00\x00\x00";
const char RightWinDefinition[] = "\x0E\x01\x12\x00";

// The on-the-fly combination: Fn held (group 9 without bit 2, or group 17 without it where Fn
// and right Windows are swapped), then group 10 without bit 6.
constexpr quint16 OtfLead = 0x09FB;
constexpr quint16 OtfLeadSwapped = 0x11FB;
constexpr quint16 OtfCombination = 0x0ABF;

int doubleClickTime()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::styleHints()->mouseDoubleClickInterval();
    return 500;
}

} // namespace

QuarilLite::QuarilLite(quint32 id, QObject *parent) : QuarilLite(id, Unattached{}, parent)
{
    attach();
}

QuarilLite::QuarilLite(quint32 id, Unattached, QObject *parent)
    : QuarilLite(id, quint16(id >> 16) == QuarilLiteVendorId ? quarilLiteModel(quint16(id)) : nullptr,
                 Unattached{}, parent)
{
}

QuarilLite::QuarilLite(quint32 id, const QuarilLiteModel *row, Unattached, QObject *parent)
    : HIDDevice(parent), ModelFacts(id, row), keys(KeyTableSize, '\0'), colours(ColourTableSize, '\0')
{
    groupMasks.fill(0xFF);
    buildKeyPositions();
    keySounds = new KeySoundPlayers(this);
    keyTimers = new KeyTimers(KeyGroupCount * 8, this);
    otfLedTimer = new QTimer(this);
    connect(otfLedTimer, &QTimer::timeout, this, &QuarilLite::slotTimerOTFLed);
    if (modelRow) {
        settingsFile = makeFolders();
        // A child, so that it goes to the GUI thread with the device and its deferred writes
        // are made there.
        settingsFile->setParent(this);
        SettingsCheck::check(*settingsFile, settingsRules());
        // The keyboard cannot give its colour table back; the program keeps what it wrote, so
        // that a colour set now does not write black over the other profiles' colours.
        const QByteArray kept = QByteArray::fromHex(settingsFile->value(ColourTableKey).toByteArray());
        if (kept.size() == colours.size()) {
            colours = kept;
            coloursKnown = true;
        }
    }

    memory = std::make_unique<Keyboard::MacroMemory>(
        Keyboard::MacroLayouts::quarilLite(modelRow ? modelRow->macroBlocks : 0),
        [this](int block, uchar *into) {
            const auto bytes = commandLink->read(readMacroBlock(quint8(block)), MacroBlockSize);
            closeCommandInterface();
            if (bytes)
                std::copy(bytes->cbegin(), bytes->cend(), into);
            return bytes.has_value();
        },
        [this](int block, const uchar *data) {
            return commandLink->write(writeMacroBlock(quint8(block)),
                                      QByteArray(reinterpret_cast<const char *>(data), MacroBlockSize));
        });
    memory->setLog(&lcQuarilLite());

    const Keyboard::Interfaces found =
        Keyboard::findInterfaces(quint16(vidPid >> 16), productId(), CommandUsagePage, EventUsagePage);
    commandLink = std::make_unique<QuarilLiteLink>(modelRow ? found.commandPath : QString());
    commandLink->setOpenFailedHandler([this] {
        firmwareVersionText.clear();
        if (window)
            invokeByName(window.data(), "stopMuscleMemoryTimer", {});
    });
    commandLink->setChangeHandler([this] { TolmKeyboard::Design<QuarilLite>::discardBackup(*this); });
    // No hid_exit here: other devices and their readers still use the library.
    if (!commandLink->isAvailable()) {
        qCWarning(lcQuarilLite) << "no command interface for" << Qt::hex << vidPid;
        return;
    }
    eventPath = found.eventPath;
    attachPending = true;

    readKeyboardState();
    // A recording cut off while the keys were silenced (quit, unplug) left their table here.
    if (settingsFile->contains(savedKeyTableKey()))
        restoreKeyTable();
    profileList.reserve(profileCount());
    for (int n = 0; n < profileCount(); ++n)
        profileList.append(new QuarilLiteProfile(this, quint8(n)));
    backupWaitsForAttach = QFile::exists(backupFile());
    if (!backupWaitsForAttach)
        restoreBackupAndTakeMacros();

    connect(this, &QuarilLite::vendorCmd, this, &QuarilLite::slotVendorCmd, Qt::QueuedConnection);
    closeCommandInterface();
}

void QuarilLite::attach()
{
    if (!std::exchange(attachPending, false))
        return;
    // Stored hot keys take the hot-key road again: their spelling made plain, one another
    // program holds now told by the shell.
    for (QuarilLiteProfile *p : std::as_const(profileList)) {
        if (const QString stored = p->hotKey(); !stored.isEmpty())
            p->setHotKey(stored);
    }
    if (std::exchange(backupWaitsForAttach, false))
        restoreBackupAndTakeMacros();

    reader = std::make_unique<Keyboard::EventReader>(eventPath, EventReportSize, EventReportId,
                                                     [this](const QByteArray &report) {
                                                         if (const auto code = eventCode(report))
                                                             emit vendorCmd(*code);
                                                     });

    if (QuarilLiteProfile *p = currentProfile())
        DeviceShell::instance()->notifyProfileChange(p->name(), currentIndex);
    ready = true;
    closeCommandInterface();
}

void QuarilLite::restoreBackupAndTakeMacros()
{
    restoreBackup();
    usedMacroBlocks();
    foldCommonDefineKeys();
    // A keyboard macro without its file (or with a file that says otherwise) becomes a file, so
    // that the page can show and edit what the key plays.
    copyDeviceMacrosToFiles();
}

QuarilLite::~QuarilLite()
{
    // The keys must not stay silenced; what the keyboard cannot take now the settings keep.
    if (otfState != 0)
        cancelOtfRecording();
    stopRecording();
    // The reader goes first: it emits into this object.
    reader.reset();
    closeCommandInterface();
    settingsFile.reset();
    qDeleteAll(profileList);
    profileList.clear();
}

void QuarilLite::readKeyboardState()
{
    // The interface stays open into the first profile's reads, which close it.
    const auto version = commandLink->query(QuarilLiteCommands::readFirmwareVersion());
    firmwareVersionText = version ? firmwareText(*version) : QString();
    if (const auto reply = commandLink->query(readActiveProfile())) {
        if (const auto index = profileIndexOf(*reply))
            currentIndex = *index;
    }
    if (const auto table = commandLink->read(QuarilLiteCommands::readKeyTable(), KeyTableSize)) {
        keys = *table;
        keyTableLoaded = true;
    } else {
        qCWarning(lcQuarilLite) << "the key table did not come whole; it is not written until it does";
    }
    if (const auto block = commandLink->read(readStatisticsBlock(), StatisticsBlockSize)) {
        stats.setBlock(*block);
        statisticsLoaded = true;
    }
    // The option bytes are the keyboard's own; without them nothing is written over them.
    if (const auto reply = commandLink->query(QuarilLiteCommands::readOptions()))
        commandLink->send(startOptions(QuarilLiteCommands::options(*reply)[0], lightFeedback() == 1));
}

std::optional<quint8> QuarilLite::profileIndexOf(const QByteArray &reply) const
{
    const quint8 index = replyByte(reply, Reply::Profile);
    if (index >= profileCount()) {
        qCWarning(lcQuarilLite) << "keyboard reports profile" << index << "- kept profile" << currentIndex + 1;
        return std::nullopt;
    }
    return index;
}

// --- names and folders ---

void QuarilLite::syncSettings()
{
    if (!settingsSyncDeferred)
        syncSettingsNow();
}

void QuarilLite::syncSettingsNow()
{
    if (!settingsFile)
        return;
    FileWrite::saveSettings(*settingsFile);
    ++settingsWriteCount;
}

bool QuarilLite::withOneSettingsWrite(const std::function<bool()> &change)
{
    if (settingsSyncDeferred)
        return change();
    bool done = false;
    {
        const QScopedValueRollback<bool> oneWrite(settingsSyncDeferred, true);
        done = change();
    }
    syncSettings();
    return done;
}

bool QuarilLite::hasCommandInterface() const
{
    return commandLink->isAvailable();
}

bool QuarilLite::isReadingEvents() const
{
    return reader && reader->isRunning();
}

void QuarilLite::closeCommandInterface()
{
    commandLink->close();
}

int QuarilLite::failedWrites() const
{
    return commandLink->transport()->failedWrites();
}

QuarilLiteProfile *QuarilLite::currentProfile() const
{
    return profile(currentIndex);
}

QuarilLiteProfile *QuarilLite::profile(int n) const
{
    return n >= 0 && n < profileList.size() ? profileList.at(n) : nullptr;
}

// --- HIDDevice ---

bool QuarilLite::isModified()
{
    QVariant modified;
    return (window && invokeByName(window.data(), "isLedPageModified", {}, &modified) && modified.toBool())
        || isMacroModified();
}

void QuarilLite::applyChanges()
{
    if (window)
        invokeByName(window.data(), "applyLedPage", {});
    applyMacros();
}

QString QuarilLite::firmwareVersion()
{
    return firmwareVersionText;
}

HIDDeviceUI *QuarilLite::createUI(QWidget *parent)
{
    auto *ui = new QuarilLiteUI(vidPid, parent, this);
    window = ui;
    return ui;
}

void QuarilLite::switchProfileByApplication(QString application)
{
    const int index = profileIndexByApplication(application);
    if (index >= 0)
        setCurrentProfile(index);
}

int QuarilLite::profileIndexByApplication(const QString &application) const
{
    if (application.isEmpty())
        return -1;
    for (QuarilLiteProfile *p : profileList) {
        for (quint8 i = 0; i < QuarilLiteProfile::MatchEntries; ++i) {
            if (p->matchApplication(i) == application)
                return p->number();
        }
    }
    return -1;
}

void QuarilLite::recordKeyState(uint msVirtualKeyCode, bool isKeyDown, qint64 time, QPoint cursorPos)
{
    if (isRecording())
        recordedEvents.append({msVirtualKeyCode, isKeyDown, time, cursorPos});
}

void QuarilLite::retranslate() {}

void QuarilLite::switchProfileByHotKey(QString hotKey)
{
    if (QuarilLiteProfile *p = ProfileHotKey::holder(profileList, hotKey))
        setCurrentProfile(p->number());
}

QStringList QuarilLite::profileHotKeys()
{
    return ProfileHotKey::keysOf(profileList);
}

// --- profile change ---

bool QuarilLite::setCurrentProfile(int index)
{
    if (index < 0 || index >= profileList.size()) {
        qCWarning(lcQuarilLite) << "no profile" << index;
        return false;
    }
    if (index == currentIndex)
        return true;
    DevicePageWindow::SwitchEnd end;
    {
        Keyboard::Session session(commandLink->transport());
        const bool sent = commandLink->send(selectProfile(quint8(index)));
        std::optional<int> reported;
        if (const auto reply = commandLink->query(readActiveProfile())) {
            if (const auto active = profileIndexOf(*reply))
                reported = currentIndex = *active;
        }
        end = DevicePageWindow::switchEnd(sent, reported, index);
    }
    announceProfileChange();
    DevicePageWindow::tellSwitch(window.data(), end, index, false);
    return end == DevicePageWindow::SwitchEnd::Taken;
}

void QuarilLite::announceProfileChange()
{
    if (QuarilLiteProfile *p = currentProfile())
        DeviceShell::instance()->notifyProfileChange(p->name(), currentIndex);
    if (window)
        invokeByName(window.data(), "setMenuCurrentProfile", {int(currentIndex)});
    keyTimers->stopAll();
}

void QuarilLite::refreshWindowMenu()
{
    if (window)
        invokeByName(window.data(), "refreshProfileMenu", {});
}

// --- keyboard data ---

bool QuarilLite::setKeyTable(const QByteArray &table)
{
    // Zeros that were never read would disable every key.
    if (!keyTableLoaded || table.size() != KeyTableSize)
        return false;
    if (!commandLink->write(QuarilLiteCommands::writeKeyTable(), table))
        return false;
    keys = table;
    return true;
}

bool QuarilLite::loadKeyTable()
{
    if (keyTableLoaded)
        return true;
    Keyboard::Session session(commandLink->transport());
    if (const auto table = commandLink->read(QuarilLiteCommands::readKeyTable(), KeyTableSize)) {
        keys = *table;
        keyTableLoaded = true;
    }
    return keyTableLoaded;
}

bool QuarilLite::swapFnRightWin()
{
    QByteArray table = keys;
    const QByteArray fn = table.mid(FnEntry * EntrySize, EntrySize);
    table.replace(FnEntry * EntrySize, EntrySize, table.mid(RightWinEntry * EntrySize, EntrySize));
    table.replace(RightWinEntry * EntrySize, EntrySize, fn);
    Keyboard::Session session(commandLink->transport());
    return setKeyTable(table);
}

bool QuarilLite::isFnRightWinDefault() const
{
    return keys.mid(FnEntry * EntrySize, EntrySize) == QByteArray(FnDefinition, EntrySize)
        && keys.mid(RightWinEntry * EntrySize, EntrySize) == QByteArray(RightWinDefinition, EntrySize);
}

void QuarilLite::setProfileColour(int profile, quint8 red, quint8 green, quint8 blue)
{
    if (profile < 0 || 3 * profile + 3 > colours.size())
        return;
    colours[3 * profile] = char(red);
    colours[3 * profile + 1] = char(green);
    colours[3 * profile + 2] = char(blue);
    if (settingsFile)
        settingsFile->setValue(ColourTableKey, QString::fromLatin1(colours.toHex()));
}

bool QuarilLite::writeProfileColour(int profile, quint8 red, quint8 green, quint8 blue)
{
    if (profile < 0 || 3 * profile + 3 > colours.size())
        return false;
    QByteArray table = colours;
    table[3 * profile] = char(red);
    table[3 * profile + 1] = char(green);
    table[3 * profile + 2] = char(blue);
    if (!commandLink->write(QuarilLiteCommands::writeColourTable(), table))
        return false;
    HidPacing::pause(ColourPauseMs);
    coloursKnown = true;
    setProfileColour(profile, red, green, blue);
    return true;
}

std::optional<std::array<quint8, 3>> QuarilLite::readOptions()
{
    const auto reply = commandLink->query(QuarilLiteCommands::readOptions());
    if (!reply)
        return std::nullopt;
    return QuarilLiteCommands::options(*reply);
}

int QuarilLite::lightFeedback() const
{
    return settingsFile ? settingsFile->value(LightFeedbackKey, -1).toInt() : -1;
}

bool QuarilLite::writeOptions(quint8 first, quint8 second, quint8 lightFeedback)
{
    if (!commandLink->send(QuarilLiteCommands::writeOptions(first, second, lightFeedback)))
        return false;
    // The keyboard forgets it when it is plugged in again: the start writes it back.
    using QuarilLiteCommands::LightFeedbackOff;
    using QuarilLiteCommands::LightFeedbackOn;
    if (settingsFile && (lightFeedback == LightFeedbackOn || lightFeedback == LightFeedbackOff)) {
        settingsFile->setValue(LightFeedbackKey, lightFeedback == LightFeedbackOn ? 1 : 0);
        syncSettings();
    }
    return true;
}

quint8 QuarilLite::readKeyboardMode()
{
    if (const auto reply = commandLink->query(QuarilLiteCommands::readKeyboardMode()))
        keyboardMode = replyByte(*reply, Reply::KeyboardMode);
    return keyboardMode;
}

bool QuarilLite::writeKeyboardMode(quint8 mode)
{
    if (!commandLink->send(QuarilLiteCommands::writeKeyboardMode(mode)))
        return false;
    keyboardMode = mode;
    return true;
}

// --- events ---

void QuarilLite::slotVendorCmd(uint value)
{
    if (putOffWhileAChangeWaits([this, value] { slotVendorCmd(value); }))
        return;
    const quint8 group = quint8(value >> 16);
    // Key matrix rows spell out what the user types: they never reach the log.
    if (group != Keyboard::VendorEvents::KeyGroups)
        qCDebug(lcQuarilLite) << "slotVendor  Cmd:" << Qt::hex << value;
    onVendorEvent(group, quint8(value >> 8), quint8(value));
}

void QuarilLite::onVendorEvent(quint8 type, quint8 b2, quint8 b3)
{
    using namespace Keyboard::VendorEvents;
    QuarilLiteProfile *profile = currentProfile();
    if (!profile)
        return;
    switch (type) {
    case KeyFunction:
        carryOutKeyFunction(b2, b3, b2 >= 1 && b2 <= 4 ? profile->keyArguments(b3) : QStringList(), blueprint());
        break;
    case Volume:
        notifyVolume(b2);
        break;
    case ProfileChange:
        if (takeReportedProfile(b3, profileCount(), currentIndex))
            announceProfileChange();
        break;
    case LedModeChange:
        profile->setLedModeInMemory(b3);
        refreshWindowMenu();
        break;
    case SendTextMacro:
        onTextMacro(b2, b3);
        break;
    case SendText:
        putOnClipboard(profile->macroText(textMacro, textIndex));
        ++textIndex;
        break;
    case KeyGroups:
        onKeyGroup(b2, b3);
        break;
    default:
        break;
    }
}

void QuarilLite::onTextMacro(quint8 b2, quint8 b3)
{
    textMacro = b3;
    textIndex = 0;
    // The keyboard's own typing is no key press of the user's: statistics writes wait.
    if (b2 == 0) {
        stats.setTyping(true);
    } else if (b2 == 0xFF) {
        stats.setTyping(false);
        if (std::exchange(statisticsPending, false))
            writeStatisticsRecords();
    }
}

bool QuarilLite::fnRightWinSwapped() const
{
    // At every key event: compared in place.
    return keys.size() >= (RightWinEntry + 1) * EntrySize
           && std::memcmp(keys.constData() + RightWinEntry * EntrySize, FnDefinition, EntrySize) == 0;
}

void QuarilLite::onKeyGroup(quint8 group, quint8 groupKeys)
{
    previousGroupEvent = lastGroupEvent;
    lastGroupEvent = quint16(group << 8 | groupKeys);
    if (previousGroupEvent == (fnRightWinSwapped() ? OtfLeadSwapped : OtfLead) && lastGroupEvent == OtfCombination) {
        onOtfCombination();
        return;
    }
    if (group >= KeyGroupCount)
        return;
    const quint8 pressed = updateKeyGroup(group, groupKeys);
    for (int j = 0; j < 8; ++j) {
        if (!(pressed & (1u << j)))
            continue;
        const int key = group * 8 + j;
        if (otfState == 2 && !otfQuestion.isOpen() && QuarilLiteKeys::keyNumberUsage(key) > 0)
            saveOtfMacro(key, false);
        onKeyPressed(key);
    }
}

void QuarilLite::onKeyPressed(int key)
{
    const bool doublePress = pressTimer.isValid() && pressTimer.elapsed() <= doubleClickTime();
    pressTimer.restart();
    const int previous = lastPressedKey;
    lastPressedKey = key;
    // A double press of a key stops its countdown, and plays and starts nothing.
    if (doublePress && key == previous && keyTimers->stopRepeating(key))
        return;
    QuarilLiteProfile *p = currentProfile();
    if (!p)
        return;
    if (p->isSoundNotifierOn(key) && p->soundNotifierOption(key) == 0)
        keySounds->play(key, p->soundNotifierFile(key));
    if (p->isTimerNotifierOn(key))
        keyTimers->start(key, p->timerNotifierFile(key), p->timerNotifierOption(key));
}

QString QuarilLite::profileBluePrint()
{
    return TolmKeyboard::Design<QuarilLite>::blueprint(*this, QuarilLiteKeys::keyNumberUsages(),
                                                       QuarilLiteKeys::keyNames(), &QuarilLite::keyFunctionText);
}

// --- key press statistics ---

void QuarilLite::buildKeyPositions()
{
    positions = Keyboard::fullSizeKeyPositions();
}

quint8 QuarilLite::updateKeyGroup(quint8 group, quint8 groupKeys)
{
    // Sized once for every key held (active low): grown key by key it was copied again and again.
    int heldCount = 0;
    for (int g = 0; g < KeyGroupCount; ++g)
        heldCount += 8 - qPopulationCount(g == group ? groupKeys : groupMasks[size_t(g)]);
    QList<uchar> held;
    if (heldCount > 0)
        held.reserve(heldCount);
    for (int g = 0; g < KeyGroupCount; ++g) {
        const quint8 bits = g == group ? groupKeys : groupMasks[size_t(g)];
        if (bits == 0xFF)
            continue;
        for (int j = 0; j < 8; ++j) {
            if (!(bits >> j & 1))
                held.append(uchar(qMax(0, QuarilLiteKeys::keyNumberUsage(g * 8 + j))));
        }
    }
    // Each record raised is written as it is raised.
    const KeyPressStatistics::RaisedRecords raised = stats.recordHeldKeys(held, positions);
    if (raised.mostKeysHeld)
        writeStatisticsRecords();
    if (raised.widestSpread)
        writeStatisticsRecords();

    const quint8 pressed = groupMasks[group] & quint8(~groupKeys);
    groupMasks[group] = groupKeys;
    for (int j = 0; j < 8; ++j) {
        if (!(pressed >> j & 1))
            continue;
        const int usage = QuarilLiteKeys::keyNumberUsage(group * 8 + j);
        if (usage >= 0 && !stats.pendingKeys().contains(quint8(usage)))
            stats.addPendingKey(usage);
    }
    return pressed;
}

void QuarilLite::writeStatisticsRecords()
{
    // A block that was never read would put zeros over the keyboard's records.
    if (!statisticsLoaded)
        return;
    if (stats.isTyping()) {
        statisticsPending = true;
        return;
    }
    TolmKeyboard::Design<QuarilLite>::writeKeepingBackup(
        *this, [this] { commandLink->write(QuarilLiteCommands::writeStatisticsBlock(), stats.block()); });
    closeCommandInterface();
}

std::optional<quint32> QuarilLite::readPressCount(quint8 code, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (const auto reply = commandLink->query(readKeyPressCount(code)))
            return quint32(QuarilLiteCommands::pressCount(*reply));
        qCDebug(lcQuarilLite) << "hidReadKeyPressTimes false";
    }
    return std::nullopt;
}

void QuarilLite::slotUpdateStatistics()
{
    // Asked in the middle of a change, the keyboard would answer nothing: read once it ended.
    if (putOffWhileAChangeWaits([this] { slotUpdateStatistics(); }))
        return;
    updateStatistics();
}

void QuarilLite::updateStatistics()
{
    if (stats.isTyping())
        return;
    Keyboard::Session session(commandLink->transport());
    for (quint8 code : stats.keysToRead())
        stats.setCounter(code, readPressCount(code, 1));
    stats.clearPending();
    if (const auto reply = commandLink->query(readKeyboardStatistics()))
        stats.setKeyboardBytes(keyboardStatistics(*reply));
}

QVariantList QuarilLite::statisticsList()
{
    const QVariantList list = stats.list();
    QTimer::singleShot(StatisticsUpdateDelayMs, this, &QuarilLite::slotUpdateStatistics);
    return list;
}

bool QuarilLite::resetKeyStatistics(bool *read)
{
    if (read)
        *read = false;
    Keyboard::Session session(commandLink->transport());
    for (quint8 code : KeyPressStatistics::mainKeys() + KeyPressStatistics::extraKeys()) {
        const std::optional<quint32> count = readPressCount(code, ResetReadAttempts);
        stats.setCounter(code, count);
        if (!count) {
            qCWarning(lcQuarilLite) << "the counter of key" << Qt::hex << code << "cannot be read; no reset";
            return false;
        }
    }
    // A block never read would go back as zeros over the keyboard's records: it is read now.
    if (!statisticsLoaded) {
        const auto block = commandLink->read(readStatisticsBlock(), StatisticsBlockSize);
        if (!block) {
            qCWarning(lcQuarilLite) << "the statistics block cannot be read; no reset";
            return false;
        }
        stats.setBlock(*block);
        statisticsLoaded = true;
    }
    if (read)
        *read = true;
    // The reset point the keyboard keeps when it does not take the new one.
    const QByteArray held = stats.block();
    stats.markReset();
    if (commandLink->write(QuarilLiteCommands::writeStatisticsBlock(), stats.block()))
        return true;
    stats.setBlock(held);
    return false;
}

// The program looks this up by name when it loads the family on first use.
extern "C" HIDDevice *kelmConstructQuarilLite(quint32 argument)
{
    return new QuarilLite(argument);
}

// The first of its two steps, which may run on a thread of its own.
extern "C" HIDDevice *kelmConstructQuarilLiteUnattached(quint32 argument)
{
    return new QuarilLite(argument, HIDDevice::Unattached{});
}

void registerQuarilLiteFamily()
{
    registerQuarilLiteClassRows();
    HIDDevice::registerFamily(DeviceFamily::QuarilLite, kelmConstructQuarilLite);
    HIDDevice::registerUnattachedConstructor(DeviceFamily::QuarilLite, kelmConstructQuarilLiteUnattached);
}

QList<SettingsCheck::Rule> QuarilLite::settingsRules()
{
    return SettingsCheck::profileRules() + SettingsCheck::windowRules()
           + QList<SettingsCheck::Rule>{
               SettingsCheck::whole(QLatin1String(LightFeedbackKey), -1, 1, -1),
               SettingsCheck::text(ColourTableKey),
               SettingsCheck::text(QStringLiteral("OTF/keyTable")),
               SettingsCheck::truth(QLatin1String(FnSwappedBeforeUpdateKey), false),
           };
}
