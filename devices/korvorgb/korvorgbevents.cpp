// What the mouse reports on its event interface: launch and media keys, DPI and profile
// changes, text macros, the key mask with the key notifiers and on-the-fly recording.
#include "devices/korvorgb/korvorgb.h"
#include "devices/keyboard/keyboardmacrofiles.h"
#include "devices/korvorgb/korvorgbprofile.h"
#include "framework/atomicfile.h"
#include "framework/deviceshell.h"
#include "framework/macro.h"
#include "framework/osdnotices.h"
#include "framework/programfolder.h"
#include "framework/timernotifier.h"
#include "platform/sound/audioplayer.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTimer>
#include <QUrl>

namespace C = KorvoRGBCommands;

namespace {

enum Event : quint8 {
    LaunchEvent = 0,
    MediaEvent = 3,
    DpiStageEvent = 7,
    ProfileEvent = 8,
    TextMacroEvent = 9,
    NextTextEvent = 13,
    KeyMaskEvent = 255,
};

constexpr int RecordingNoticeMs = 125000;
constexpr int WaitingNoticeMs = 2500;
constexpr quint8 CancellingKey = 3;
constexpr std::array<quint8, 4> DisabledKey{0, 0, 0, 0};
// Keys an on-the-fly recording disabled, kept until the mouse holds them again.
const char PendingGroup[] = "OnTheFlyRecording";

int doubleClickTime()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::styleHints()->mouseDoubleClickInterval();
    return 500;
}

} // namespace

void KorvoRGB::OnVendorCmd(uint value)
{
    if (putOffWhileAChangeWaits([this, value] { OnVendorCmd(value); }))
        return;
    qCDebug(lcKorvoRGB) << "@@@@  OnVendorCmd cmd =" << Qt::hex << value;
    const quint8 c = quint8(value >> 16);
    const quint8 a = quint8(value >> 8);
    const quint8 b = quint8(value);
    KorvoRGBProfile *profile = currentProfile();
    if (!profile)
        return;
    DeviceShell *shell = DeviceShell::instance();

    switch (c) {
    case LaunchEvent: {
        if (a >= 1 && a <= 4) {
            const QStringList list = profile->keyArguments(b);
            if (!list.isEmpty())
                shell->openUrl(a == 2 ? list.first() : QStringLiteral("file:///") + list.first());
        }
        switch (a * 256 + b) {
        case 0xFB: shell->restartComputer(); break;
        case 0xFC: shell->launchMediaPlayer(); break;
        case 0xFD: shell->launchSkype(); break;
        case 0xFE:
            if (OsdNotices *osd = OsdNotices::instance())
                osd->showBluePrint(keySummaryText());
            break;
        case 0xFF: shell->toggleSettingsWindow(); break;
        default: break;
        }
        break;
    }
    case MediaEvent:
        if (a == 0xE9)
            shell->notifyVolumeChange(true);
        else if (a == 0xEA)
            shell->notifyVolumeChange(false);
        break;
    case DpiStageEvent: {
        const int stage = int(b) - 1;
        // A stage outside the table would index past the DPI codes.
        if (stage < 0 || stage >= C::DpiStages) {
            qCWarning(lcKorvoRGB) << "DPI stage event" << b << "outside the table - ignored";
            break;
        }
        const int dpi = profile->dpiLevelValue(uint(stage));
        if (stage == profile->currentDpiStage())
            break;
        profile->takeDpiStageFromMouse(quint8(stage));
        shell->notifyDpiChange(dpi, stage);
        callWindow("refreshProfileMenu");
        break;
    }
    case ProfileEvent: {
        const int count = int(profileList.size());
        const int index = b >= count ? count - 1 : b == 0 ? 0 : b - 1;
        if (index != currentIndex) {
            currentIndex = quint8(index);
            applyCurrentProfile();
        }
        break;
    }
    case TextMacroEvent:
        textMacro = b;
        textLine = 0;
        break;
    case NextTextEvent: {
        const QString text = profile->macroText(textMacro, textLine);
        ++textLine;
        if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            app->clipboard()->setText(text, QClipboard::Clipboard);
        break;
    }
    case KeyMaskEvent:
        onKeyMask(a);
        break;
    default:
        break;
    }
}

void KorvoRGB::onKeyMask(quint8 mask)
{
    for (int i = 0; i < 3; ++i)
        callPage(QStringLiteral("pageMouseLuminance"), "onKeyPress", {i});
    const bool quick = keyMaskClock.isValid() && keyMaskClock.elapsed() <= doubleClickTime();
    keyMaskClock.restart();

    for (quint8 k = 0; k < KeyCount; ++k) {
        if (!(mask & (1u << k)))
            continue;
        KorvoRGBProfile *profile = currentProfile();
        if (!profile)
            return;
        const quint32 d = profile->keyValue(k);
        if (d == C::OnTheFlyKey) {
            if (otfStage == 0) {
                otfKey = k;
                startOnTheFlyRecording();
            } else if (otfStage == 1) {
                finishOnTheFlyCapture();
            } else {
                cancelOnTheFly();
            }
        } else if (otfStage == 2) {
            if (d == C::LeftClick || k == CancellingKey)
                cancelOnTheFly();
            else
                saveOnTheFlyMacro(k);
        }

        if (quick && (previousKeyMask & (1u << k)) && stopTimerNotifier(k))
            continue;
        profile = currentProfile();
        if (profile->isSoundNotifierOn(k) && profile->soundNotifierOption(k) == 0)
            playKeySound(k);
        if (profile->isTimerNotifierOn(k))
            startTimerNotifier(k);
    }
    previousKeyMask = mask;
}

void KorvoRGB::playKeySound(int key)
{
    keySoundPlayers.play(key, currentProfile()->soundNotifierFile(quint8(key)));
}

// --- timer notifiers ---

bool KorvoRGB::startTimerNotifier(int key)
{
    KorvoRGBProfile *profile = currentProfile();
    if (key < 0 || key >= KeyCount || !profile)
        return false;
    TimerNotifier *notifier = timerNotifiers[size_t(key)];
    if (OsdNotices *osd = OsdNotices::instance())
        osd->removeOsd(notifier->osdId());
    notifier->setFileName(profile->timerNotifierFile(quint8(key)));
    notifier->setMode(profile->timerNotifierOption(quint8(key)));
    notifier->start();
    return notifier->isActive();
}

bool KorvoRGB::stopTimerNotifier(int key)
{
    if (key < 0 || key >= KeyCount)
        return false;
    TimerNotifier *notifier = timerNotifiers[size_t(key)];
    if (!notifier->isActive() || (notifier->mode() != 1 && notifier->mode() != 2))
        return false;
    notifier->stop();
    return true;
}

bool KorvoRGB::isTimerNotifierRunning(int key) const
{
    return key >= 0 && key < KeyCount && timerNotifiers[size_t(key)]->isActive();
}

void KorvoRGB::stopTimerNotifiers()
{
    for (TimerNotifier *notifier : timerNotifiers) {
        if (notifier)
            notifier->stop();
    }
}

// --- on-the-fly recording ---

void KorvoRGB::startOnTheFlyRecording()
{
    if (isRecording())
        return;
    recordedEvents.clear();
    startRecording();
    sendLedNotice(C::NoticeRecording);
    closeCommandInterface();
    otfLedTimer->setSingleShot(false);
    otfLedTimer->start(RecordingNoticeMs);
    otfProfile = currentIndex;
    ++otfStage;
}

void KorvoRGB::finishOnTheFlyCapture()
{
    otfLines = stopMacroRecording(0, false, false);
    KorvoRGBProfile *profile = currentProfile();
    // The keys are silenced and given back from the program's copy: a copy never read would
    // give the mouse keys it never had.
    if (!profile || !profile->loadKeys()) {
        qCWarning(lcKorvoRGB) << "on-the-fly recording ended: the key block did not read";
        cancelOnTheFly();
        return;
    }
    for (quint8 k = 0; k < KeyCount; ++k)
        savedKeyDefinitions[k] = profile->keyDefinition(k);
    otfProfile = currentIndex;
    keepPendingOtfKeys();
    for (quint8 k = 0; k < KeyCount; ++k) {
        if (k != otfKey && profile->keyValue(k) != C::LeftClick)
            profile->setKeyDefinition(k, DisabledKey);
    }
    sendLedNotice(C::NoticeWaitingForKey);
    closeCommandInterface();
    otfLedTimer->setSingleShot(false);
    otfLedTimer->start(WaitingNoticeMs);
    ++otfStage;
}

void KorvoRGB::slotTimerOTFLed()
{
    if (otfStage == 1)
        sendLedNotice(C::NoticeRecording);
    else if (otfStage == 2)
        sendLedNotice(C::NoticeWaitingForKey);
    else
        otfLedTimer->stop();
    closeCommandInterface();
}

bool KorvoRGB::restoreOtfKeys()
{
    // The keys were disabled in the profile that was current when the capture ended.
    KorvoRGBProfile *profile = this->profile(otfProfile);
    if (!profile)
        return false;
    bool restored = true;
    for (quint8 e = 0; e < KeyCount; ++e) {
        if (e == otfKey || profile->keyValue(e) == C::LeftClick)
            continue;
        restored = profile->setKeyDefinition(e, savedKeyDefinitions[e]) && restored;
    }
    // Only a mouse that holds its keys again lets the record go; else the next start retries.
    if (restored)
        settings()->remove(QLatin1String(PendingGroup));
    return restored;
}

void KorvoRGB::keepPendingOtfKeys()
{
    QByteArray keys;
    for (const auto &d : savedKeyDefinitions)
        keys.append(reinterpret_cast<const char *>(d.data()), 4);
    settings()->setValue(QLatin1String(PendingGroup) + QStringLiteral("/profile"), otfProfile);
    settings()->setValue(QLatin1String(PendingGroup) + QStringLiteral("/keptKey"), int(otfKey));
    settings()->setValue(QLatin1String(PendingGroup) + QStringLiteral("/keys"), QString::fromLatin1(keys.toHex()));
    FileWrite::saveSettings(*settings());
}

void KorvoRGB::restorePendingOtfKeys()
{
    const QByteArray keys = QByteArray::fromHex(
        settings()->value(QLatin1String(PendingGroup) + QStringLiteral("/keys")).toString().toLatin1());
    const int p = settings()->value(QLatin1String(PendingGroup) + QStringLiteral("/profile"), -1).toInt();
    const int kept = settings()->value(QLatin1String(PendingGroup) + QStringLiteral("/keptKey"), -1).toInt();
    if (keys.isEmpty())
        return;
    if (keys.size() != 4 * KeyCount || p < 0 || p >= profileList.size() || kept < 0 || kept >= KeyCount) {
        settings()->remove(QLatin1String(PendingGroup));
        return;
    }
    qCInfo(lcKorvoRGB) << "giving profile" << p << "the keys an interrupted on-the-fly recording disabled";
    for (int k = 0; k < KeyCount; ++k)
        std::copy_n(reinterpret_cast<const quint8 *>(keys.constData()) + 4 * k, 4, savedKeyDefinitions[size_t(k)].begin());
    otfProfile = p;
    otfKey = quint8(kept);
    restoreOtfKeys();
    otfProfile = -1;
}

bool KorvoRGB::saveOnTheFlyMacro(quint8 key)
{
    KorvoRGBProfile *profile = currentProfile();
    if (!profile || key >= KeyCount)
        return false;
    const quint32 d = profile->keyValue(key);
    if (d == C::OnTheFlyKey)
        return false;
    if (d == C::LeftClick) {
        int leftClicks = 0;
        for (quint8 k = 0; k < KeyCount; ++k)
            leftClicks += profile->isLeftClickKey(k) ? 1 : 0;
        if (leftClicks <= 1)
            return false;
    }
    // The record of the silenced keys goes only once the mouse holds them again (restoreOtfKeys):
    // else the next start gives them back.
    restoreOtfKeys();

    const QString folder = ProgramFolder::path() + QLatin1Char('/') + macroFolder();
    const QString path = Keyboard::saveOnTheFlyMacro(folder, otfLines, QDateTime::currentDateTime());
    if (path.isEmpty()) {
        qCWarning(lcKorvoRGB) << "cannot write the on-the-fly macro in" << folder;
        cancelOnTheFly();
        return false;
    }
    const bool result = profile->setMacroKey(key, path, 0, 0);
    callWindow("refreshProfileMenu");
    sendLedNotice(C::NoticeSaved);
    closeCommandInterface();
    otfLedTimer->stop();
    otfStage = 0;
    otfProfile = -1;
    return result;
}

void KorvoRGB::cancelOnTheFly()
{
    otfLines.clear();
    sendLedNotice(C::NoticeCancelled);
    closeCommandInterface();
    if (otfLedTimer)
        otfLedTimer->stop();
    if (otfStage == 1)
        stopRecording();
    if (otfStage == 2)
        restoreOtfKeys();
    otfStage = 0;
    otfProfile = -1;
    callWindow("refreshProfileMenu");
}
