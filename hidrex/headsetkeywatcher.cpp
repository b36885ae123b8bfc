#include "hidrex/headsetkeywatcher.h"

#include "hidrex/cm108ah.h"
#include "platform/kaptel/kaptel.h"
#include "platform/winmsg/winmsg.h"

#include <QThread>

Q_LOGGING_CATEGORY(lcHidrex, "kelm.hidrex")

namespace {

const QString kelmClass = QStringLiteral("QWidget");
const QString kelmTitle = QStringLiteral("Kelm"); // Kelm's title is "KELM"; case is ignored

const char *const noSoundInterface =
    "Cannot initialize the sound interface... Please re-install the audio driver or plug-in the audio device.";

HeadsetKeyWatcher::Sleeper &sleeper()
{
    static HeadsetKeyWatcher::Sleeper pause = [](int ms) { QThread::msleep(ulong(ms)); };
    return pause;
}

} // namespace

void HeadsetKeyWatcher::setSleeper(Sleeper pause)
{
    sleeper() = pause ? std::move(pause) : [](int ms) { QThread::msleep(ulong(ms)); };
}

HeadsetKeyWatcher::HeadsetKeyWatcher(quint16 vendor, quint16 product, MessageEndpoint *window)
    : vendorId(vendor), productId(product), notifyWindow(window)
{
}

HeadsetKeyWatcher::~HeadsetKeyWatcher()
{
    if (detecting)
        StopDetection();
}

bool HeadsetKeyWatcher::StartDetection()
{
    if (detecting)
        StopDetection();
    if (!notifyWindow)
        return false;
    detecting = StartDeviceDetection(notifyWindow, HidrexMessages::kaptel, vendorId, productId) != 0;
    return detecting;
}

void HeadsetKeyWatcher::StopDetection()
{
    CloseDevice();
    detecting = false;
}

void HeadsetKeyWatcher::OnGpioValue(int value)
{
    using namespace HeadsetButtons;
    previousValue = currentValue;
    currentValue = value;
    const bool release = value == idleLines
        && (previousValue == fpsLines || previousValue == virtualSoundLines || previousValue == bassLines
            || previousValue == idleLines);
    if (!release)
        return;
    if (previousValue != idleLines)
        HandleHotKey(previousValue);
    // The status is logged through the window's queue, as any message.
    if (notifyWindow) {
        WindowMessage m;
        m.message = HidrexMessages::showStatus;
        QPointer<MessageEndpoint> window = notifyWindow;
        QMetaObject::invokeMethod(
            window.data(),
            [window, m] {
                if (window)
                    window->deliver(m, nullptr);
            },
            Qt::QueuedConnection);
    }
}

void HeadsetKeyWatcher::sendToKelm(int button, int state)
{
    WindowMessage m;
    m.message = HidrexMessages::audioControl;
    m.wParam = quint64(button);
    m.lParam = state;
    if (!WindowMessages::post(kelmClass, kelmTitle, m))
        qCDebug(lcHidrex) << "could not post to Kelm" << button << state;
}

void HeadsetKeyWatcher::HandleHotKey(int pattern)
{
    using namespace HeadsetButtons;
    const bool kelm = WindowMessages::exists(kelmClass, kelmTitle);
    Hidrex::CM108AH effects;
    if (!effects.initialize()) {
        statusText = QString::fromLatin1(noSoundInterface);
        return;
    }
    switch (pattern) {
    case fpsLines:
        fpsOn = !fpsOn;
        if (fpsOn)
            bassOn = false;
        if (kelm) {
            statusText = fpsOn ? QStringLiteral("Set to EQ FPS mode, FPS LED is on, send to Kelm...")
                               : QStringLiteral("Set to EQ non-FPS mode, both Bass & FPS LEDs are off, send to Kelm.");
            sendToKelm(fps, fpsOn ? 1 : 0);
        } else {
            statusText = fpsOn ? QStringLiteral("Set to EQ FPS mode, FPS LED is on")
                               : QStringLiteral("Set to EQ default mode, both Bass & FPS LEDs are off.");
            applyEffect(effects, fps, fpsOn);
        }
        break;
    case virtualSoundLines:
        virtualSoundOn = !virtualSoundOn;
        if (kelm) {
            statusText = virtualSoundOn ? QStringLiteral("Virtual sound is on, send to Kelm...")
                                        : QStringLiteral("Virtual sound is off, , send to Kelm");
            sendToKelm(virtualSound, virtualSoundOn ? 1 : 0);
        } else {
            statusText = virtualSoundOn ? QStringLiteral("Virtual sound/LED is on.")
                                        : QStringLiteral("Virtual sound/LED is off.");
            applyEffect(effects, virtualSound, virtualSoundOn);
        }
        break;
    case bassLines:
        bassOn = !bassOn;
        if (bassOn)
            fpsOn = false;
        if (kelm) {
            statusText = bassOn ? QStringLiteral("Set to EQ Bass mode, Bass LED is on, send to Kelm...")
                                : QStringLiteral("Set to EQ non-Bass mode, both Bass & FPS LEDs are off, send to Kelm.");
            sendToKelm(bass, bassOn ? 1 : 0);
        } else {
            statusText = bassOn ? QStringLiteral("Set to EQ Bass mode, Bass LED is on.")
                                : QStringLiteral("Set to EQ default mode, both Bass & FPS LEDs are off.");
            applyEffect(effects, bass, bassOn);
        }
        break;
    default:
        statusText = QStringLiteral("Other Hot key...");
        break;
    }
}

void HeadsetKeyWatcher::playLeds(std::initializer_list<std::pair<int, int>> steps)
{
    bool first = true;
    for (const auto &[value, mask] : steps) {
        if (!first)
            sleeper()(ledPauseMs);
        first = false;
        if (!SetGPIOState(value, mask))
            qCDebug(lcHidrex) << "the headset took no GPIO state" << value << mask;
    }
}

void HeadsetKeyWatcher::ReplayLedPattern(quint64 eventId)
{
    using namespace HeadsetButtons;
    switch (eventId) {
    case bass:
        playLeds({{12, 13}, {13, 13}, {13, 12}});
        break;
    case fps:
        playLeds({{5, 13}, {13, 13}});
        break;
    case virtualSound:
        playLeds({{9, 13}, {13, 13}});
        break;
    default:
        if (fpsOn)
            playLeds({{5, 13}, {13, 13}});
        if (bassOn)
            playLeds({{12, 13}, {13, 13}, {13, 12}});
        break;
    }
}

void HeadsetKeyWatcher::ResetAudio()
{
    virtualSoundOn = false;
    fpsOn = false;
    bassOn = false;
    Hidrex::CM108AH effects;
    if (!effects.initialize()) {
        statusText = QString::fromLatin1(noSoundInterface);
        return;
    }
    effects.setEqEnabled(false);
    effects.setVSpeakerEnabled(false);
}
