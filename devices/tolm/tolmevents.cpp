// What the keyboard reports on its event interface, the profile it makes active, the key
// countdowns and sounds its keys start, and on-the-fly recording.
#include "devices/tolm/tolm.h"

#include "devices/keyboard/keyboardvendorevents.h"

#include "devices/tolm/tolmcommands.h"
#include "devices/tolm/tolmdesign.h"
#include "devices/tolm/tolmkeys.h"
#include "devices/tolm/tolmprofile.h"
#include "framework/atomicfile.h"
#include "framework/devicewindow/devicepagewindow.h"
#include "framework/deviceshell.h"
#include "framework/invokebyname.h"
#include "framework/macro.h"
#include "framework/osdnotices.h"
#include "framework/timernotifier.h"
#include "platform/sound/audioplayer.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTimer>

#include <algorithm>

using namespace TolmCommands;

namespace {

enum Group : quint8 {
    KeyFunctionEvent = 0,
    MediaEvent = 3,
    ProfileEvent = 5,
    LightingEvent = 6,
    MacroPlayEvent = 11,
    TravelEvent = 12,
    SendTextEvent = 16,
    KeyBitsEvent = 17,
};

constexpr quint16 OnTheFlyCombination = 0x097B;
constexpr int KeyBitBytes = 18;
constexpr int FirstBlinkMs = 125000;
constexpr int SecondBlinkMs = 60000;
const char LegacyFirmware[] = "1.20";

int doubleClickTime()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::styleHints()->mouseDoubleClickInterval();
    return 500;
}

bool isTravelKey(quint8 code)
{
    return (code >= 4 && code <= 101) || (code >= 160 && code <= 169) || (code >= 224 && code <= 231);
}

} // namespace

void Tolm::slotVendorCmd(uint code)
{
    if (putOffWhileAChangeWaits([this, code] { slotVendorCmd(code); }))
        return;
    qCDebug(lcTolm) << "slotVendor  Cmd" << Qt::hex << code;
    const quint8 g = quint8(code >> 16);
    const quint8 b2 = quint8(code >> 8);
    const quint8 b3 = quint8(code);
    const quint16 v = quint16(code);
    TolmProfile *profile = currentProfile();
    if (!profile)
        return;

    switch (g) {
    case KeyFunctionEvent:
        Keyboard::VendorEvents::carryOutKeyFunction(b2, b3, b2 >= 1 && b2 <= 4 ? profile->keyArguments(b3) : QStringList(),
                                                    [this] { return blueprintText(); });
        break;
    case MediaEvent:
        Keyboard::VendorEvents::notifyVolume(b2);
        break;
    case ProfileEvent:
        if (Keyboard::VendorEvents::takeReportedProfile(b3, profileCount(), block[Block::ActiveProfile]))
            profileActivated();
        break;
    case LightingEvent:
        profile->setLedModeInMemory(b3);
        refreshWindowMenu();
        break;
    case MacroPlayEvent:
        sendTextMacro = b3;
        sendTextIndex = 0;
        if (b2 == 0) {
            statisticsPaused = true;
        } else if (b2 == 0xFF) {
            statisticsPaused = false;
            if (statisticsWritePending) {
                statisticsWritePending = false;
                writeStatisticsBlock();
            }
        }
        break;
    case TravelEvent:
        if (isTravelKey(b2) && b3 < travelMinimum)
            travelMinimum = b3;
        break;
    case SendTextEvent: {
        Keyboard::VendorEvents::putOnClipboard(profile->macroText(sendTextMacro, sendTextIndex));
        ++sendTextIndex;
        break;
    }
    case KeyBitsEvent:
        if (firmwareVersionText != QLatin1String(LegacyFirmware) && v == OnTheFlyCombination) {
            switch (otfStage) {
            case 0: otfStartCapture(); break;
            case 1: otfStopCapture(); break;
            default: cancelOnTheFly(); break;
            }
            return;
        }
        if (b2 < KeyBitBytes)
            handleKeyBits(b2, b3);
        break;
    default:
        break;
    }
}

void Tolm::handleKeyBits(quint8 byteIndex, quint8 bits)
{
    const bool legacy = firmwareVersionText == QLatin1String(LegacyFirmware);
    if (!legacy)
        updateStatisticsMaxima(byteIndex, bits);

    const quint8 pressed = legacy ? quint8(~bits) : quint8((keyBits[byteIndex] ^ bits) & ~bits);
    keyBits[byteIndex] = bits;
    const QMap<uchar, uchar> &usages = keyUsages();
    for (int j = 0; j < 8; ++j) {
        if (!(pressed & (1 << j)))
            continue;
        const int k = byteIndex * 8 + j;
        const bool doublePress = keyPressTimer.isValid() && keyPressTimer.elapsed() <= doubleClickTime();
        keyPressTimer.restart();
        TolmProfile *profile = currentProfile();
        if (!profile)
            return;
        const uchar code = usages.value(uchar(k), 0);
        if (usages.contains(uchar(k)) && !pendingStatisticsKeys.contains(code))
            pendingStatisticsKeys.append(code);
        if (legacy) {
            const uchar *d = profile->keyDefinition(k);
            if (d[0] == TolmKeys::ConsumerKind && d[2] == 0xE9)
                DeviceShell::instance()->notifyVolumeChange(true);
            else if (d[0] == TolmKeys::ConsumerKind && d[2] == 0xEA)
                DeviceShell::instance()->notifyVolumeChange(false);
        } else if (otfStage == 2 && code != 0) {
            saveOnTheFlyMacro(k);
        }
        if (doublePress && k == lastPressedKey && cancelKeyTimerNotifier(uint(k))) {
            lastPressedKey = quint8(k);
            return;
        }
        if (profile->isSoundNotifierOn(k) && profile->soundNotifierOption(k) == 0)
            playKeySound(k);
        if (profile->isTimerNotifierOn(k))
            startKeyTimerNotifier(uint(k));
        lastPressedKey = quint8(k);
    }
}

void Tolm::playKeySound(int key)
{
    keySoundPlayers.play(key, currentProfile()->soundNotifierFile(key));
}

// --- profile activation and key timers ---

bool Tolm::selectProfile(quint8 index)
{
    if (index >= profileList.size()) {
        qCWarning(lcTolm) << "no profile" << index << "to select";
        return false;
    }
    if (index == currentProfileIndex())
        return true;
    const bool sent = sendCommand(setActiveProfile(index));
    std::optional<int> reported;
    if (const auto reply = readReply(TolmCommands::readActiveProfile())) {
        const quint8 active = replyByte(*reply, Reply::Profile);
        if (active < profileList.size()) {
            block[Block::ActiveProfile] = active;
            reported = active;
        }
    }
    const DevicePageWindow::SwitchEnd end = DevicePageWindow::switchEnd(sent, reported, index);
    profileActivated();
    closeCommandInterface();
    DevicePageWindow::tellSwitch(window.data(), end, index, false);
    return end == DevicePageWindow::SwitchEnd::Taken;
}

void Tolm::profileActivated()
{
    if (TolmProfile *p = currentProfile())
        DeviceShell::instance()->notifyProfileChange(p->name(), currentProfileIndex());
    if (window)
        invokeByName(window.data(), "setMenuCurrentProfile", {int(currentProfileIndex())});
    for (auto &[key, notifier] : keyTimers)
        delete notifier;
    keyTimers.clear();
}

void Tolm::startKeyTimerNotifier(uint key)
{
    TolmProfile *p = currentProfile();
    if (!p)
        return;
    TimerNotifier *&notifier = keyTimers[key];
    if (notifier) {
        if (OsdNotices *osd = OsdNotices::instance())
            osd->removeOsd(notifier->osdId());
    } else {
        notifier = new TimerNotifier(this);
    }
    notifier->setFileName(p->timerNotifierFile(int(key)));
    notifier->setMode(p->timerNotifierOption(int(key)));
    notifier->start();
}

bool Tolm::cancelKeyTimerNotifier(uint key)
{
    const auto it = keyTimers.find(key);
    if (it == keyTimers.end() || !it->second->isActive())
        return false;
    const int mode = it->second->mode();
    if (mode != 1 && mode != 2)
        return false;
    delete it->second;
    keyTimers.erase(it);
    return true;
}

TimerNotifier *Tolm::keyTimerNotifier(uint key) const
{
    const auto it = keyTimers.find(key);
    return it == keyTimers.end() ? nullptr : it->second;
}

void Tolm::refreshWindowMenu()
{
    if (window)
        invokeByName(window.data(), "refreshProfileMenu", {});
}

// --- on-the-fly recording ---

QString Tolm::otfTableFile() const
{
    return settingsPath() + QStringLiteral("/otfKeyTable.bin");
}

void Tolm::otfStartCapture()
{
    if (isRecording())
        return;
    // The keys are silenced while the target is chosen and given back from the program's copy
    // of the table: a copy never read would leave every key dead.
    if (!loadUnreadTables()) {
        qCWarning(lcTolm) << "on-the-fly recording refused: the key tables did not read";
        DeviceShell::instance()->showMessage(6, TolmKeyboard::Design<Tolm>::refusal(*this));
        return;
    }
    recordedEvents.clear();
    startRecording();
    sendCommand(recordingBlink(true));
    closeCommandInterface();
    otfLedTimer->setSingleShot(false);
    otfLedTimer->start(FirstBlinkMs);
    ++otfStage;
}

void Tolm::otfStopCapture()
{
    otfLines = macroRecordStop(0, false, false);
    if (!isKeyTableLoaded()) {
        cancelOnTheFly();
        return;
    }
    // The keys are disabled until a target key is chosen; should the keyboard go away
    // meanwhile, its table is put back the next time it is connected.
    QString error;
    if (!writeFileAtomically(otfTableFile(), QByteArrayView(keyTable(), KeyTableSize), &error)) {
        qCWarning(lcTolm) << "cannot keep the key table in" << otfTableFile() << "- recording ended:" << error;
        cancelOnTheFly();
        DeviceShell::instance()->showMessage(
            6, tr("The on-the-fly recording was ended: %1").arg(FileWrite::notWritten(otfTableFile(), error)));
        return;
    }
    const uchar disabled[KeyTableSize] = {};
    writeBlock(TolmCommands::writeKeyTable(), disabled, KeyTableSize);
    sendCommand(recordingBlink(false));
    closeCommandInterface();
    otfLedTimer->setSingleShot(false);
    otfLedTimer->start(SecondBlinkMs);
    ++otfStage;
}

void Tolm::slotTimerOTFLed()
{
    if (otfStage == 1 || otfStage == 2) {
        sendCommand(recordingBlink(otfStage == 1));
        closeCommandInterface();
    } else {
        otfLedTimer->stop();
    }
}

void Tolm::endOnTheFlyLed()
{
    sendCommand(recordingBlinkEnd());
    closeCommandInterface();
    otfLedTimer->stop();
}

bool Tolm::saveOnTheFlyMacro(int key)
{
    if (writeKeyTable())
        QFile::remove(otfTableFile());
    closeCommandInterface();
    QString stamp = now().toString(Qt::ISODate);
    stamp.replace(QLatin1Char('T'), QLatin1Char('_'));
    stamp.remove(QLatin1Char('-')).remove(QLatin1Char(':'));
    const QString name = QStringLiteral("/OTF_") + stamp.left(15) + QStringLiteral(".ahk");
    const QString path = appDirPath() + QLatin1Char('/') + macroPath() + name;
    QString error;
    if (!writeFileAtomically(path, Macro::encodeMacroText(otfLines), &error)) {
        qCWarning(lcTolm) << "cannot save the on-the-fly macro as" << path << error;
        cancelOnTheFly();
        DeviceShell::instance()->showMessage(
            6, tr("The recorded macro was not kept, so no key got it: %1").arg(FileWrite::notWritten(path, error)));
        return false;
    }
    TolmProfile *p = currentProfile();
    const bool assigned = p && p->setMacroKey(key, path, 0, 0);
    refreshWindowMenu();
    endOnTheFlyLed();
    otfStage = 0;
    return assigned;
}

void Tolm::cancelOnTheFly()
{
    otfLines.clear();
    if (isRecording())
        stopRecording();
    endOnTheFlyLed();
    if (writeKeyTable())
        QFile::remove(otfTableFile());
    closeCommandInterface();
    otfStage = 0;
    refreshWindowMenu();
}

void Tolm::restoreOnTheFlyTable()
{
    QFile file(otfTableFile());
    if (!file.exists())
        return;
    QByteArray saved;
    if (file.open(QIODevice::ReadOnly))
        saved = file.readAll();
    file.close();
    const bool disabled = std::all_of(keyTable(), keyTable() + KeyTableSize, [](uchar b) { return b == 0; });
    if (saved.size() != KeyTableSize || !disabled) {
        // The keyboard has a table of its own again (or the copy is damaged): it holds.
        QFile::remove(otfTableFile());
        return;
    }
    qCInfo(lcTolm) << "putting back the key table an on-the-fly recording had disabled";
    std::copy(saved.cbegin(), saved.cend(), keyTable());
    if (writeKeyTable())
        QFile::remove(otfTableFile());
    closeCommandInterface();
}
