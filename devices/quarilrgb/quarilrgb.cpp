#include "devices/quarilrgb/quarilrgb.h"

#include "devices/keyboard/keyboardmacrofiles.h"
#include "devices/keyboard/keyboardmacrolayouts.h"
#include "devices/keyboard/keyboardmacromemory.h"
#include "devices/keyboard/keyboardtransport.h"
#include "devices/quarilrgb/quarilrgbcommands.h"
#include "devices/quarilrgb/quarilrgbkeys.h"
#include "devices/quarilrgb/quarilrgbprofile.h"
#include "devices/quarilrgb/quarilrgbui.h"
#include "framework/devicewindow/devicepagewindow.h"
#include "framework/deviceshell.h"
#include "framework/keynames.h"
#include "framework/macro.h"
#include "framework/macroquarilrgb.h"
#include "framework/osdnotices.h"
#include "framework/programfolder.h"
#include "framework/settingscheck.h"
#include "framework/timernotifier.h"
#include "libs/plk8306fw/plk8306fw.h"
#include "platform/hid/hidpacing.h"
#include "platform/sound/keysoundplayers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>

#include <cstring>

Q_LOGGING_CATEGORY(lcQuarilRGB, "kelm.quarilrgb")

using namespace QuarilRGBCommands;

namespace {

constexpr int ResetPauseMs = 512;
constexpr int OtfRecordingTimeoutMs = 125000;
constexpr int OtfQuestionTimeoutMs = 60000;

// Ten bits of a definition code, spread by a multiplicative hash.
constexpr size_t functionSlot(uint code)
{
    return size_t((code * 0x9E3779B1u) >> 22);
}

} // namespace

const QuarilRGBEdition &quarilRGBEdition()
{
    static const QuarilRGBEdition edition{DeviceFamily::QuarilRGB,
                                          QuarilRGBModels,
                                          std::size(QuarilRGBModels),
                                          &QuarilRGBCommands::checkByte,
                                          &QuarilRGBCommands::writeLedModel,
                                          "quarilRGB",
                                          1752,
                                          2269,
                                          "QuarilRGB",
                                          "QuarilRGBProfile",
                                          "QUARIL RGB",
                                          true,
                                          true};
    return edition;
}

QuarilRGB::QuarilRGB(quint32 id, QObject *parent) : QuarilRGB(id, Unattached{}, parent)
{
    attach();
}

QuarilRGB::QuarilRGB(quint32 id, Unattached, QObject *parent) : QuarilRGB(quarilRGBEdition(), id, Unattached{}, parent) {}

QString QuarilRGB::text(const char *source) const
{
    return QCoreApplication::translate(kind.deviceContext, source);
}

QuarilRGB::QuarilRGB(const QuarilRGBEdition &edition, quint32 id, Unattached, QObject *parent)
    : HIDDevice(parent), kind(edition), vidPid(id), modelRow(edition.modelOf(id))
{
    keyStates.fill(0xFF);
    otfTimeout = new QTimer(this);
    keySounds = new KeySoundPlayers(this);

    // Every folder lives in the program folder, whatever the current folder is.
    const QString settingsDir = settingsFolder();
    const QDir here;
    for (const QString &folder : {settingsDir, profileFolder(), ProgramFolder::filePath(timerFolder()),
                                  ProgramFolder::filePath(soundFolder()), ProgramFolder::filePath(macroFolder())})
        here.mkpath(folder);
    // A child, so that it moves with the device to the GUI thread and its deferred writes run there.
    settingsFile = std::make_unique<QSettings>(settingsDir + QLatin1Char('/') + modelName() + QStringLiteral(".ini"),
                                               QSettings::IniFormat, this);
    SettingsCheck::check(*settingsFile, settingsRules());

    const Keyboard::Interfaces found =
        Keyboard::findInterfaces(quint16(vidPid >> 16), productId(), CommandUsagePage, EventUsagePage);
    eventPath = found.eventPath;
    commandTransport = std::make_unique<Keyboard::Transport>(modelRow ? found.commandPath : QString(),
                                                             kind.checkByte, QuarilRGBCommands::timing());
    commandTransport->setOpenFailedHandler([this] { firmwareVersionText.clear(); });

    static_assert(Keyboard::MacroLayouts::quarilRGB().blockSize == MacroBlockSize
                  && Keyboard::MacroLayouts::quarilRGB().macroKind == MacroKind);
    memory = std::make_unique<Keyboard::MacroMemory>(
        Keyboard::MacroLayouts::quarilRGB(macroBlockCount()),
        [this](int block, uchar *into) {
            Keyboard::Session session(transport());
            return readMacroBlock(uchar(block), into);
        },
        [this](int block, const uchar *data) {
            Keyboard::Session session(transport());
            return sendCommand(writeMacroBlock(uchar(block)), data, MacroBlockSize);
        });

    // A keyboard without its command interface still gets its profiles, with the factory
    // keys, so that nothing that asks for the current profile finds none. No hid_exit here:
    // other devices still use the library.
    const bool reachable = reachableAtStart = hasCommandInterface();
    if (!reachable)
        qCWarning(lcQuarilRGB) << "no command interface for" << Qt::hex << vidPid;

    Keyboard::Session session(transport());
    if (reachable) {
        firmwareVersionText = readFirmwareVersion();
        current = qMin<quint8>(readCurrentProfile().value_or(0), quint8(ProfileCount - 1));
    }
    for (int n = 0; n < (modelRow ? modelRow->profiles : ProfileCount); ++n) {
        auto *p = new QuarilRGBProfile(this, uchar(n));
        if (reachable)
            p->loadFromKeyboard();
        profileList.append(p);
    }
    if (reachable && firmwareVersionText != QLatin1String("1.00") && firmwareVersionText != QLatin1String("2.00")) {
        qCDebug(lcQuarilRGB) << "usedMacros:" << readUsedMacroBlocks();
        initMacroLoad();
    }

    connect(this, &QuarilRGB::vendorCmd, this, &QuarilRGB::slotVendorCmd, Qt::QueuedConnection);
    connect(otfTimeout, &QTimer::timeout, this, &QuarilRGB::slotTimerOTFLed);
}

void QuarilRGB::attach()
{
    // The names follow the desktop the shell reports, which belongs to the GUI thread.
    functionNames = QuarilRGBKeys::keyFunctionNames(DeviceShell::instance()->windowsMajorVersion(), kind.deviceContext);
    for (auto it = functionNames.keyBegin(); it != functionNames.keyEnd(); ++it)
        namedSlots[functionSlot(*it) / 64] |= quint64(1) << (functionSlot(*it) % 64);

    // Whether the interface was there at plug-in, as the reads found it.
    if (reachableAtStart && !eventPath.isEmpty()) {
        reader = std::make_unique<Keyboard::EventReader>(eventPath, EventReportSize, EventReportId,
                                                         [this](const QByteArray &report) {
                                                             if (const auto code = eventCode(report))
                                                                 emit vendorCmd(*code);
                                                         });
    }
    if (macroMemoryDamaged)
        askMacroMemoryReset();
}

QuarilRGB::~QuarilRGB()
{
    // The handle given at install, whatever became of the settings window since.
    if (hookWindow != 0 && UnInstallHook(hookWindow))
        qCDebug(lcQuarilRGB) << "UnInstallHook Successed";
    hookWindow = 0;
    if (isRecording())
        stopRecording();
    // The reader goes first: it emits into this object.
    reader.reset();
    closeCommandInterface();
    settingsFile.reset();
    qDeleteAll(keyTimers);
    keyTimers.clear();
    qDeleteAll(profileList);
    profileList.clear();
}

// --- names and folders ---

QString QuarilRGB::modelName() const
{
    return QLatin1String((modelRow ? modelRow : kind.models)->modelName);
}

QString QuarilRGB::profileFileExtension() const
{
    return modelRow ? QLatin1String(modelRow->profileExtension) : QStringLiteral("kq0");
}

QString QuarilRGB::appDirPath() const
{
    return ProgramFolder::path();
}

QString QuarilRGB::settingsFolder() const
{
    return ProgramFolder::path() + QStringLiteral("/Settings/") + modelName();
}

QString QuarilRGB::profileFolder() const
{
    return ProgramFolder::path() + QStringLiteral("/Profile/") + modelName();
}

QString QuarilRGB::macroFolder() const
{
    return QStringLiteral("Macro/") + modelName();
}

bool QuarilRGB::hasCommandInterface() const
{
    return commandTransport && commandTransport->isAvailable();
}

bool QuarilRGB::isReading() const
{
    return reader && reader->isRunning();
}

QuarilRGBProfile *QuarilRGB::profile(int n) const
{
    return n >= 0 && n < profileList.size() ? profileList.at(n) : nullptr;
}

QuarilRGBProfile *QuarilRGB::currentProfile() const
{
    return profile(current);
}

quint8 QuarilRGB::keyStateByte(int column) const
{
    return column >= 0 && column < KeyColumns ? keyStates[size_t(column)] : 0;
}

void QuarilRGB::alert(int check) const
{
    const QString source = QLatin1String(kind.alertSource);
    qCWarning(lcQuarilRGB) << "ALERT!!!!!!" << source << check;
    DeviceShell::instance()->showMessage(6, QStringLiteral("alert %1 %2").arg(source).arg(check));
}

bool QuarilRGB::callWindow(const char *method, int argument)
{
    if (!window)
        return false;
    // Missing methods are no error: the window offers what its pages need.
    const QByteArray signature = QByteArray(method) + (argument >= 0 ? "(int)" : "()");
    if (window->metaObject()->indexOfMethod(signature.constData()) < 0)
        return false;
    return argument >= 0 ? QMetaObject::invokeMethod(window, method, Q_ARG(int, argument))
                         : QMetaObject::invokeMethod(window, method);
}

// --- HIDDevice ---

bool QuarilRGB::isModified()
{
    return false;
}

void QuarilRGB::applyChanges()
{
    callWindow("applyLedPage");
    applyMacros();
}

QString QuarilRGB::firmwareVersion()
{
    return firmwareVersionText;
}

HIDDeviceUI *QuarilRGB::createUI(QWidget *parent)
{
    auto *ui = new QuarilRGBUI(vidPid, parent, this);
    setWindow(ui);
    return ui;
}

void QuarilRGB::switchProfileByApplication(QString fileName)
{
    const int p = profileForApplication(fileName);
    if (p >= 0)
        setCurrentProfile(uchar(p));
}

void QuarilRGB::recordKeyState(uint msVirtualKeyCode, bool isKeyDown, qint64 time, QPoint cursorPos)
{
    recordedEvents.append({msVirtualKeyCode, isKeyDown, time, cursorPos});
}

void QuarilRGB::retranslate() {}

void QuarilRGB::switchProfileByHotKey(QString) {}

QStringList QuarilRGB::profileHotKeys()
{
    return {QString()};
}

// --- transport ---

void QuarilRGB::closeCommandInterface()
{
    if (commandTransport)
        commandTransport->close();
}

bool QuarilRGB::queryCommand(const QByteArray &packet, QByteArray *reply, uchar *data, int length)
{
    QByteArray answer = reply && reply->size() == Keyboard::PacketSize ? *reply : replyPrefill(packet);
    QByteArray block;
    const bool ok = commandTransport->transaction(packet, &answer, data ? &block : nullptr, data ? length : 0);
    if (!ok) {
        qCDebug(lcQuarilRGB) << "query" << Qt::hex << replyByte(packet, 1) << "failed";
        return false;
    }
    if (reply)
        *reply = answer;
    if (data)
        std::copy(block.cbegin(), block.cbegin() + qMin<qsizetype>(length, block.size()), data);
    return true;
}

bool QuarilRGB::sendCommand(const QByteArray &packet, const uchar *data, int length)
{
    if (!data || length <= 0)
        return commandTransport->send(packet);
    return commandTransport->writeBlock(packet, QByteArray(reinterpret_cast<const char *>(data), length));
}

QString QuarilRGB::readFirmwareVersion()
{
    QByteArray reply;
    return queryCommand(QuarilRGBCommands::readFirmwareVersion(), &reply) ? firmwareText(reply) : QString();
}

std::optional<quint8> QuarilRGB::readCurrentProfile()
{
    QByteArray reply;
    if (!queryCommand(QuarilRGBCommands::readCurrentProfile(), &reply))
        return std::nullopt;
    return replyByte(reply, Reply::Profile);
}

bool QuarilRGB::readOptions(QByteArray &four)
{
    QByteArray reply = optionsPrefill(four);
    if (!queryCommand(QuarilRGBCommands::readOptions(), &reply))
        return false;
    four = reply.mid(Reply::Options, 4);
    optionBits = replyByte(four, 0);
    return true;
}

bool QuarilRGB::writeOptionBytes(const QByteArray &four)
{
    if (!sendCommand(QuarilRGBCommands::writeOptions(four)))
        return false;
    optionBits = replyByte(four, 0);
    return true;
}

bool QuarilRGB::readLedModel(uchar model[4])
{
    QByteArray reply = ledModelPrefill(model);
    if (!queryCommand(QuarilRGBCommands::readLedModel(), &reply))
        return false;
    ledModelOf(reply, model);
    return true;
}

bool QuarilRGB::readLedColor(uchar colour[3])
{
    QByteArray reply = colourPrefill(colour);
    if (!queryCommand(readColour(), &reply))
        return false;
    colourOf(reply, colour);
    return true;
}

bool QuarilRGB::readMacroBlock(uchar block, uchar *data)
{
    return queryCommand(QuarilRGBCommands::readMacroBlock(block), nullptr, data, MacroBlockSize);
}

bool QuarilRGB::readUserPicture(uchar picture, uchar *data)
{
    Keyboard::Session session(transport());
    return queryCommand(QuarilRGBCommands::readUserPicture(picture), nullptr, data, PictureSize);
}

bool QuarilRGB::writeUserPicture(uchar picture, const uchar *data)
{
    Keyboard::Session session(transport());
    return sendCommand(QuarilRGBCommands::writeUserPicture(picture), data, PictureSize);
}

// --- options and lighting ---

namespace {

std::optional<bool> bitOff(QuarilRGB *device, quint8 bit)
{
    QByteArray options(4, '\0');
    Keyboard::Session session(device->transport());
    if (!device->readOptions(options))
        return std::nullopt;
    return !(quint8(options.at(0)) & bit);
}

bool toggleBit(QuarilRGB *device, quint8 bit)
{
    QByteArray options(4, '\0');
    Keyboard::Session session(device->transport());
    // Without the keyboard's option bytes nothing is written over them.
    if (!device->readOptions(options))
        return false;
    options[0] = char(quint8(options.at(0)) ^ bit);
    return device->writeOptionBytes(options);
}

} // namespace

std::optional<bool> QuarilRGB::isFnRWinOff()
{
    return bitOff(this, FnRWinBit);
}

std::optional<bool> QuarilRGB::isConsecutiveOff()
{
    return bitOff(this, ConsecutiveBit);
}

bool QuarilRGB::toggleFnRWin()
{
    return toggleBit(this, FnRWinBit);
}

bool QuarilRGB::toggleConsecutive()
{
    return toggleBit(this, ConsecutiveBit);
}

bool QuarilRGB::setFnRWin(bool on)
{
    // A bit that cannot be read is not toggled blind.
    const std::optional<bool> off = isFnRWinOff();
    if (!off)
        return false;
    return *off != on || toggleFnRWin();
}

bool QuarilRGB::setConsecutive(bool on)
{
    const std::optional<bool> off = isConsecutiveOff();
    if (!off)
        return false;
    return *off != on || toggleConsecutive();
}

bool QuarilRGB::isFnRWinOn()
{
    (void)isFnRWinOff();
    return optionBits && (*optionBits & FnRWinBit);
}

bool QuarilRGB::isConsecutiveOn()
{
    (void)isConsecutiveOff();
    return optionBits && (*optionBits & ConsecutiveBit);
}

void QuarilRGB::resetKeyboard()
{
    // Answered in the middle of a change, the reset would reach nothing: it follows the change.
    if (putOffWhileAChangeWaits([this] { resetKeyboard(); }))
        return;
    Keyboard::Session session(transport());
    sendCommand(QuarilRGBCommands::resetKeyboard());
    HidPacing::pause(ResetPauseMs);
    const QVariantList off = QuarilRGBProfile::defaultNotifier();
    for (QuarilRGBProfile *p : std::as_const(profileList)) {
        for (int k = 0; k < keyCount(); ++k)
            p->setNotifier(uchar(k), off);
        sendCommand(writeKeyTable(p->index()), QuarilRGBKeys::defaultKeyTable().data(), KeyTableSize);
    }
    sendCommand(otfIndication(Otf::Off));
    for (int i = 0; i < PictureCount; ++i) {
        const QByteArray picture = QuarilRGBKeys::defaultPicture(i);
        sendCommand(QuarilRGBCommands::writeUserPicture(uchar(i)), reinterpret_cast<const uchar *>(picture.constData()),
                    PictureSize);
    }
    for (QuarilRGBProfile *p : std::as_const(profileList))
        p->loadFromKeyboard();
    memory->forgetAll();
}

// --- profiles ---

bool QuarilRGB::setCurrentProfile(uchar p)
{
    if (p == current)
        return true;
    if (p >= profileList.size())
        return false;
    Keyboard::Session session(transport());
    const bool sent = sendCommand(QuarilRGBCommands::setCurrentProfile(p));
    std::optional<int> reported;
    if (const std::optional<quint8> active = readCurrentProfile())
        reported = current = qMin<quint8>(*active, quint8(profileList.size() - 1));
    const DevicePageWindow::SwitchEnd end = DevicePageWindow::switchEnd(sent, reported, p);
    onProfileChanged();
    DevicePageWindow::tellSwitch(window.data(), end, p, false);
    return end == DevicePageWindow::SwitchEnd::Taken;
}

void QuarilRGB::onProfileChanged()
{
    if (QuarilRGBProfile *p = currentProfile())
        DeviceShell::instance()->notifyProfileChange(p->name(), current);
    callWindow("setMenuCurrentProfile", current);
    // The countdowns are the old profile's; a notice sound that plays goes on to its end.
    qDeleteAll(keyTimers);
    keyTimers.clear();
}

int QuarilRGB::profileForApplication(const QString &fileName) const
{
    if (fileName.isEmpty())
        return -1;
    for (QuarilRGBProfile *p : profileList) {
        for (uchar i = 0; i < 3; ++i) {
            if (p->matchApplication(i) == fileName)
                return p->index();
        }
    }
    return -1;
}

QString QuarilRGB::profileSummaryText()
{
    QuarilRGBProfile *p = currentProfile();
    if (!p)
        return QString();
    QString text = QStringLiteral("Profile ") + QString::number(current + 1) + QStringLiteral(": ") + p->name()
        + QStringLiteral("\n\n");
    // The factory table compared in place: the summary walks every key.
    const uchar *table = p->keyTable();
    const uchar *factory = QuarilRGBKeys::defaultKeyTable().data();
    const int keys = qMin(keyCount(), int(QuarilRGBKeys::TableEntries));
    for (int k = 0; k < keys; ++k) {
        quint32 entry;
        quint32 factoryEntry;
        std::memcpy(&entry, table + k * 4, 4);
        std::memcpy(&factoryEntry, factory + k * 4, 4);
        if (entry == factoryEntry)
            continue;
        // Appended piece by piece: the temporaries of a joined line were most of the summary's
        // allocations.
        text += QuarilRGBKeys::keyPositionName(k);
        text += QLatin1String(":\n    ");
        text += keyDefinitionText(p->keyCode(k), k);
        text += QLatin1String("\n\n");
    }
    return text;
}

QString QuarilRGB::keyDefinitionText(uint code, int k)
{
    const uchar b0 = uchar(code >> 24);
    const uchar b1 = uchar(code >> 16);
    const uchar b2 = uchar(code >> 8);
    uint lookup = code;
    if (b0 == 0x0A && b1 == 0x1A && b2 != 0)
        lookup &= 0xFFFFFF00u;
    const size_t slot = functionSlot(lookup);
    if (namedSlots[slot / 64] >> (slot % 64) & 1) {
        const auto known = functionNames.constFind(lookup);
        if (known != functionNames.cend() && !known->isEmpty())
            return *known;
    }
    if (b0 == 0)
        return code == 0 ? keyTexts().disable : QuarilRGBKeys::keyboardKeyText(code);
    if (b0 == MacroKind) {
        if (b2 >= macroBlockCount()) {
            alert(kind.macroTextCheck);
            return keyTexts().macro;
        }
        const uchar *block = memory->block(b2);
        if (memory->isLoaded(b2) && Macro::isZoomInMacro(block))
            return text(QT_TR_NOOP("Win")) + QStringLiteral(": ") + text(QT_TR_NOOP("Zoom In"));
        if (memory->isLoaded(b2) && Macro::isZoomOutMacro(block))
            return text(QT_TR_NOOP("Win")) + QStringLiteral(": ") + text(QT_TR_NOOP("Zoom Out"));
        if (memory->isLoaded(b2) && Macro::isDownloadMacro(block))
            return text(QT_TR_NOOP("KELM Download"));
        const QStringList args = currentProfile() ? currentProfile()->keyArguments(uchar(k)) : QStringList();
        if (!args.isEmpty())
            return keyTexts().macro + QStringLiteral(": ") + QFileInfo(args.first()).completeBaseName();
        return keyTexts().macro;
    }
    return keyTexts().disable;
}

const QuarilRGB::KeyTexts &QuarilRGB::keyTexts()
{
    const int language = QuarilRGBKeys::languageGeneration();
    if (language < 0 || language != keptTexts.language) {
        keptTexts.disable = text(QT_TR_NOOP("Disable"));
        keptTexts.macro = text(QT_TR_NOOP("Macro"));
        keptTexts.language = language;
    }
    return keptTexts;
}

QString QuarilRGB::macroKeyNameOfCode(uint code) const
{
    return Macro::quarilRGBKeyName(uchar(code >> 8));
}

// --- events ---

void QuarilRGB::slotVendorCmd(uint value)
{
    if (putOffWhileAChangeWaits([this, value] { slotVendorCmd(value); }))
        return;
    const quint8 b1 = quint8(value >> 16);
    const quint8 b2 = quint8(value >> 8);
    const quint8 b3 = quint8(value);
    qCDebug(lcQuarilRGB) << "slotVendor  Cmd:" << Qt::hex << value;
    qCDebug(lcQuarilRGB) << "b0 b1 b2 b3:" << Qt::hex << (value >> 24) << b1 << b2 << b3;
    switch (b1) {
    case 0: {
        const quint8 n = qMin<quint8>(b2, quint8(profileList.size() - 1));
        if (n == current) {
            callWindow("reloadLedPage");
        } else {
            current = n;
            onProfileChanged();
        }
        break;
    }
    case 2:
        onKeyStates(b2, b3);
        break;
    case 3:
        if (otfState == 0) {
            startOtfRecording();
        } else if (otfState == 1) {
            stopOtfRecording();
            askOtfMacroTarget();
        } else {
            endOtfRecording();
        }
        break;
    case 0x1A:
        onSoftwareFunction(b2, b3);
        break;
    default:
        break;
    }
}

void QuarilRGB::onKeyStates(quint8 column, quint8 states)
{
    // A column the keyboard does not have.
    if (column >= KeyColumns)
        return;
    const quint8 released = keyStates[column] & quint8(~states);
    keyStates[column] = states;
    QuarilRGBProfile *p = currentProfile();
    for (int i = 0; i < 6; ++i) {
        if (!(released & (1u << i)))
            continue;
        const int k = column * 6 + i;
        callWindow("pressLedPageKey", k);
        if (!p)
            continue;
        if (p->isSoundNotifierOn(k) && p->soundNotifierOption(k) == 0)
            keySounds->play(k, p->soundNotifierFile(k));
        if (p->isTimerNotifierOn(k))
            startKeyTimer(k);
    }
}

void QuarilRGB::startKeyTimer(int k)
{
    TimerNotifier *timer = keyTimers.value(k);
    if (!timer) {
        timer = new TimerNotifier(this);
        keyTimers.insert(k, timer);
    }
    timer->setFileName(currentProfile()->timerNotifierFile(k));
    timer->setMode(currentProfile()->timerNotifierOption(k));
    if (timer->osdId() != 0) {
        if (OsdNotices *osd = OsdNotices::instance())
            osd->removeOsd(timer->osdId());
    }
    timer->start();
}

void QuarilRGB::onSoftwareFunction(quint8 kind, quint8 key)
{
    DeviceShell *shell = DeviceShell::instance();
    if (kind >= 1 && kind <= 4 && currentProfile() && key < keyCount()) {
        const QStringList args = currentProfile()->keyArguments(key);
        if (!args.isEmpty()) {
            if (kind == 2) {
                qCDebug(lcQuarilRGB) << args;
                shell->openUrl(args.first());
            } else {
                shell->openUrl(QStringLiteral("file:///") + args.first());
            }
        }
    }
    // Restart, the players, the blueprint and the settings window only for a key of the current
    // profile that holds the function: any other report asking for them is not the user's.
    if (kind == 0 && key >= 251) {
        const quint32 function = 0x0A1A0000u | key;
        QuarilRGBProfile *p = currentProfile();
        bool held = false;
        for (int k = 0; p && k < keyCount() && !held; ++k)
            held = p->keyCode(k) == function;
        if (!held) {
            qCDebug(lcQuarilRGB) << "function" << key << "asked without a key holding it - ignored";
            return;
        }
    }
    switch (uint(kind) << 8 | key) {
    case 251: shell->restartComputer(); break;
    case 252: shell->launchMediaPlayer(); break;
    case 253: shell->launchSkype(); break;
    case 254:
        if (OsdNotices *osd = OsdNotices::instance())
            osd->showBluePrint(profileSummaryText());
        break;
    case 255: shell->toggleSettingsWindow(); break;
    default: break;
    }
}

// --- on-the-fly recording ---

void QuarilRGB::startOtfRecording()
{
    if (isRecording())
        return;
    recordedEvents.clear();
    startRecording();
    Keyboard::Session session(transport());
    sendCommand(otfIndication(Otf::Recording));
    otfTimeout->start(OtfRecordingTimeoutMs);
    otfState = 1;
}

void QuarilRGB::stopOtfRecording()
{
    recordedMacroLines = stopRecordingAsText(0, false, false);
    Keyboard::Session session(transport());
    sendCommand(otfIndication(Otf::Recorded));
    otfTimeout->start(OtfQuestionTimeoutMs);
    otfState = 2;
}

void QuarilRGB::askOtfMacroTarget()
{
    // The question goes with the recording, and with the keyboard when it is unplugged.
    otfQuestion.ask(
        QStringLiteral("KELM - OTF Macro recording"), 6, QStringLiteral("<Yes>:\t\tSave macro to <G1>\n<No>:\t\tSave macro to <G2>\n<Cancel>:\tExit without saving"),
        text(QT_TR_NOOP("Yes")), text(QT_TR_NOOP("No")), text(QT_TR_NOOP("Cancel")),
        [this](int answer) { takeOtfAnswer(answer); });
}

void QuarilRGB::takeOtfAnswer(int answer)
{
    // The macro goes to the keyboard: answered in the middle of a change, once it has ended.
    if (putOffWhileAChangeWaits([this, answer] { takeOtfAnswer(answer); }))
        return;
    // Events and the time-out handled while the question was open may have ended the recording.
    if (otfState != 2)
        return;
    if (answer != 0 && answer != 1) {
        endOtfRecording();
        return;
    }
    if (recordedMacroLines.isEmpty()) {
        endOtfRecording();
        DeviceShell::instance()->showMessage(6, text(QT_TR_NOOP("No key was recorded: nothing was saved.")));
        return;
    }
    saveOtfMacro(answer == 0 ? OtfKeyG1 : OtfKeyG2);
}

bool QuarilRGB::saveOtfMacro(int key)
{
    const QString path = Keyboard::saveOnTheFlyMacro(appDirPath() + QLatin1Char('/') + macroFolder(),
                                                     recordedMacroLines, QDateTime::currentDateTime());
    if (path.isEmpty()) {
        endOtfRecording();
        return false;
    }
    const bool ok = currentProfile() && currentProfile()->setMacroKey(uchar(key), path, 0, 1);
    callWindow("refreshProfileMenu");
    Keyboard::Session session(transport());
    sendCommand(otfIndication(Otf::Off));
    otfTimeout->stop();
    otfState = 0;
    recordedMacroLines.clear();
    otfQuestion.close();
    return ok;
}

void QuarilRGB::endOtfRecording()
{
    otfQuestion.close();
    recordedMacroLines.clear();
    // A time-out in step 1 leaves the key polling on otherwise, and every later press unheard.
    if (isRecording())
        stopRecording();
    Keyboard::Session session(transport());
    sendCommand(otfIndication(Otf::Off));
    otfTimeout->stop();
    otfState = 0;
    callWindow("refreshProfileMenu");
}

void QuarilRGB::slotTimerOTFLed()
{
    endOtfRecording();
    otfTimeout->stop();
}

// The program looks this up by name when it loads the family on first use.
extern "C" HIDDevice *kelmConstructQuarilRGB(quint32 argument)
{
    return new QuarilRGB(argument);
}

extern "C" HIDDevice *kelmConstructQuarilRGBUnattached(quint32 argument)
{
    return new QuarilRGB(argument, HIDDevice::Unattached{});
}

void registerQuarilRGBFamily()
{
    registerQuarilRGBClassRows();
    HIDDevice::registerFamily(DeviceFamily::QuarilRGB, kelmConstructQuarilRGB);
    HIDDevice::registerUnattachedConstructor(DeviceFamily::QuarilRGB, kelmConstructQuarilRGBUnattached);
}

QList<SettingsCheck::Rule> QuarilRGB::settingsRules()
{
    return SettingsCheck::profileRules() + SettingsCheck::windowRules();
}
