#include "headset/cm108ah.h"

#include "headset/cm108ahvirtualspeaker.h"
#include "headset/headsetbuttons.h"
#include "libs/sonivex/sonivex.h"
#include "platform/winmsg/winmsg.h"

#include <QStringList>

Q_LOGGING_CATEGORY(lcHeadset, "kelm.headset")

namespace {

CM108AH *ahInstance = nullptr;

constexpr unsigned int spdifProbeOrder[] = {1, 2, 64, 16, 32, 4, 8, 128};
constexpr int speakerProbeOrder[] = {1, 4, 3, 6, 7};
constexpr int loudnessSpeakers = 8;
constexpr quint32 hidrexAudioMessage = 0x2400;

QString latin1Text(const char *text)
{
    return text ? QString::fromLatin1(text) : QString();
}

} // namespace

CM108AH *CM108AH::instance()
{
    if (!ahInstance)
        ahInstance = new CM108AH;
    return ahInstance;
}

CM108AH::CM108AH()
{
    connect(this, &CM108AH::onCmdFailed, this, &CM108AH::slotCmdFailed);
}

CM108AH::~CM108AH()
{
    if (ahInstance == this)
        ahInstance = nullptr;
    // The speakers go first: they hold copies of the handles.
    delete head;
    head = nullptr;
    qDeleteAll(findChildren<Cm108ahVirtualSpeaker *>(Qt::FindDirectChildrenOnly));
    speakers.clear();
    SNVX_ReleaseInterface(&handle);
    for (SonivexHandle *old : std::as_const(retiredHandles))
        SNVX_ReleaseInterface(&old);
}

void CM108AH::slotCmdFailed()
{
    qCDebug(lcHeadset) << "slotCmdFailed";
}

void CM108AH::init()
{
    if (handle)
        retiredHandles.append(handle);
    handle = nullptr;
    if (!SNVX_GetInterface(&handle)) {
        qCDebug(lcHeadset) << "SNVX_GetInterface failed.";
        handle = nullptr;
        emit onCmdFailed();
        return;
    }

    struct Read
    {
        IntGetter get;
        int *cache;
        bool stopsOnFailure;
    };
    const auto readAll = [this](std::initializer_list<Read> reads) {
        for (const Read &r : reads) {
            if (!r.get(handle, r.cache)) {
                emit onCmdFailed();
                if (r.stopsOnFailure)
                    return false;
            }
        }
        return true;
    };
    // The environment's state beside its mode, so the page's first read of it is no change.
    if (!readAll({{SNVX_GetEnvMode, &envMode, true}, {SNVX_GetEnvState, &envState, true},
                  {SNVX_GetRoomSize, &roomSize, true},
                  {SNVX_GetEQStatus, &eqEnabled, true}, {SNVX_GetEQMode, &eqMode, true}}))
        return;
    if (!SNVX_GetEQGain(handle, eqGain)) {
        emit onCmdFailed();
        return;
    }
    if (!readAll({{SNVX_GetKaraokeState, &karaokeState, true},
                  {SNVX_GetKaraokeMicEffectState, &karaokeMicEffectState, true},
                  {SNVX_GetKaraokeMicEffectMode, &karaokeMicEffectMode, true},
                  {SNVX_GetMicEchoLevel, &micEchoLevel, true},
                  {SNVX_GetMagicVoiceMode, &magicVoiceMode, false},
                  {SNVX_GetKeyShiftState, &keyShiftState, true},
                  {SNVX_GetKeyShiftLevel, &keyShiftLevel, true},
                  {SNVX_GetVocalCancellationState, &vocalCancellationState, true},
                  {SNVX_GetVocalCancellationLevel, &vocalCancellationLevel, true}}))
        return;

    delete head;
    head = new Cm108ahVirtualSpeakerHead(handle, this);
    speakers.clear();
    for (int id = 0; id < 8; ++id)
        speakers.append(new Cm108ahVirtualSpeaker(id, handle, this));

    if (!SNVX_GetSpdifStatus(handle, &spdif)) {
        emit onCmdFailed();
        return;
    }
    spdifs.clear();
    for (unsigned int mode : spdifProbeOrder) {
        if (SNVX_GetSpdifCapability(handle, mode) == 1)
            spdifs.append(int(mode));
    }

    if (!SNVX_GetSpkData(handle, &speakerChannel)) {
        emit onCmdFailed();
        return;
    }
    speakerChannels.clear();
    for (int code : speakerProbeOrder) {
        if (SNVX_GetSpkCapability(handle, code) == 1)
            speakerChannels.append(code);
    }

    speakerLoudness.clear();
    for (unsigned int speaker = 0; speaker < loudnessSpeakers; ++speaker) {
        int dB = 0;
        if (!SNVX_GetSpkLoudness(handle, speaker, &dB)) {
            emit onCmdFailed();
            return;
        }
        speakerLoudness.append(dB);
    }
    qCDebug(lcHeadset) << "Speaker Loudness" << speakerLoudness;
}

// ---- the read and write patterns

int CM108AH::readInt(IntGetter get, int &cache, void (CM108AH::*changed)(), int preset)
{
    int value = preset;
    if (!get(handle, &value)) {
        emit onCmdFailed();
        return value;
    }
    if (value != cache) {
        cache = value;
        emit(this->*changed)();
    }
    return value;
}

bool CM108AH::readBool(IntGetter get, int &cache, void (CM108AH::*changed)())
{
    int raw = 0;
    if (!get(handle, &raw)) {
        emit onCmdFailed();
        return false;
    }
    if (raw != cache) {
        cache = raw;
        emit(this->*changed)();
    }
    return raw != 0;
}

void CM108AH::writeInt(IntSetter set, int &cache, void (CM108AH::*changed)(), int value)
{
    if (!set(handle, value)) {
        emit onCmdFailed();
        return;
    }
    cache = value;
    emit(this->*changed)();
}

QVariantList CM108AH::readTen(int (*get)(SonivexHandle *, int *), int *cache, void (CM108AH::*changed)())
{
    QVariantList list;
    for (int i = 0; i < 10; ++i)
        list.append(0);
    int values[10] = {};
    if (!get(handle, values)) {
        emit onCmdFailed();
        return list;
    }
    bool differs = false;
    for (int i = 0; i < 10; ++i) {
        list[i] = values[i];
        if (values[i] != cache[i]) {
            cache[i] = values[i];
            differs = true;
        }
    }
    if (differs)
        emit(this->*changed)();
    return list;
}

// ---- properties

int CM108AH::getEnvState() { return readInt(SNVX_GetEnvState, envState, &CM108AH::onEnvStateChanged); }
int CM108AH::getEnvMode() { return readInt(SNVX_GetEnvMode, envMode, &CM108AH::onEnvModeChanged); }
void CM108AH::setEnvMode(int value)
{
    if (!SNVX_SetEnvMode(handle, value)) {
        emit onCmdFailed();
        return;
    }
    // What the reads will report from now on, so that the page's reads find it unchanged: with
    // the environment off the mode read is the one the library kept.
    const int environmentOff = headsetChipModel(HeadsetChip::CM108AH).environmentOff;
    const int state = value == environmentOff ? 0 : 1;
    if (value != environmentOff || !SNVX_GetEnvMode(handle, &envMode))
        envMode = value;
    const bool stateChanged = state != envState;
    envState = state;
    emit onEnvModeChanged();
    if (stateChanged)
        emit onEnvStateChanged();
}
int CM108AH::getRoomSize() { return readInt(SNVX_GetRoomSize, roomSize, &CM108AH::onRoomSizeChanged); }
void CM108AH::setRoomSize(int value) { writeInt(SNVX_SetRoomSize, roomSize, &CM108AH::onRoomSizeChanged, value); }
bool CM108AH::getEqEnabled() { return readBool(SNVX_GetEQStatus, eqEnabled, &CM108AH::onEqEnabledChanged); }
void CM108AH::setEqEnabled(bool value)
{
    writeInt(SNVX_SetEQStatus, eqEnabled, &CM108AH::onEqEnabledChanged, value ? 1 : 0);
}
int CM108AH::getEqMode() { return readInt(SNVX_GetEQMode, eqMode, &CM108AH::onEqModeChanged); }
void CM108AH::setEqMode(int value) { writeInt(SNVX_SetEQMode, eqMode, &CM108AH::onEqModeChanged, value); }

QVariantList CM108AH::getEqGain() { return readTen(SNVX_GetEQGain, eqGain, &CM108AH::onEqGainChanged); }

void CM108AH::setEqGain(const QVariantList &gains)
{
    int values[10] = {};
    for (int i = 0; i < 10 && i < gains.size(); ++i)
        values[i] = gains.at(i).toInt();
    setEqGain(values);
}

void CM108AH::setEqGain(const int gains[10])
{
    if (!SNVX_SetEQGain(handle, gains)) {
        emit onCmdFailed();
        return;
    }
    std::copy(gains, gains + 10, eqGain);
    emit onEqGainChanged();
}

QString CM108AH::getDXVersion() { return latin1Text(SNVX_GetDXVersion()); }
QString CM108AH::getSoundChip() { return latin1Text(SNVX_GetSoundChip()); }
QString CM108AH::getAudioController() { return latin1Text(SNVX_GetAudioController()); }
QString CM108AH::getEngine3D() { return latin1Text(SNVX_Get3DEngine()); }

bool CM108AH::getKaraokeState()
{
    return readBool(SNVX_GetKaraokeState, karaokeState, &CM108AH::onKaraokeStateChanged);
}
void CM108AH::setKaraokeState(bool value)
{
    writeInt(SNVX_SetKaraokeState, karaokeState, &CM108AH::onKaraokeStateChanged, value ? 1 : 0);
}
bool CM108AH::getKaraokeMicEffectState()
{
    return readBool(SNVX_GetKaraokeMicEffectState, karaokeMicEffectState, &CM108AH::onKaraokeMicEffectStateChanged);
}
void CM108AH::setKaraokeMicEffectState(bool value)
{
    writeInt(SNVX_SetKaraokeMicEffectState, karaokeMicEffectState, &CM108AH::onKaraokeMicEffectStateChanged,
             value ? 1 : 0);
}
int CM108AH::getKaraokeMicEffectMode()
{
    return readInt(SNVX_GetKaraokeMicEffectMode, karaokeMicEffectMode, &CM108AH::onKaraokeMicEffectModeChanged);
}
void CM108AH::setKaraokeMicEffectMode(int value)
{
    writeInt(SNVX_SetKaraokeMicEffectMode, karaokeMicEffectMode, &CM108AH::onKaraokeMicEffectModeChanged, value);
}
int CM108AH::getMicEchoLevel() { return readInt(SNVX_GetMicEchoLevel, micEchoLevel, &CM108AH::onMicEchoLevelChanged); }
void CM108AH::setMicEchoLevel(int value)
{
    writeInt(SNVX_SetMicEchoLevel, micEchoLevel, &CM108AH::onMicEchoLevelChanged, value);
}
int CM108AH::getMagicVoiceMode()
{
    return readInt(SNVX_GetMagicVoiceMode, magicVoiceMode, &CM108AH::onMagicVoiceModeChanged);
}
void CM108AH::setMagicVoiceMode(int value)
{
    writeInt(SNVX_SetMagicVoiceMode, magicVoiceMode, &CM108AH::onMagicVoiceModeChanged, value);
}
bool CM108AH::getKeyShiftState()
{
    return readBool(SNVX_GetKeyShiftState, keyShiftState, &CM108AH::onKeyShiftStateChanged);
}
void CM108AH::setKeyShiftState(bool value)
{
    writeInt(SNVX_SetKeyShiftState, keyShiftState, &CM108AH::onKeyShiftStateChanged, value ? 1 : 0);
}
int CM108AH::getKeyShiftLevel()
{
    return readInt(SNVX_GetKeyShiftLevel, keyShiftLevel, &CM108AH::onKeyShiftLevelChanged);
}
void CM108AH::setKeyShiftLevel(int value)
{
    writeInt(SNVX_SetKeyShiftLevel, keyShiftLevel, &CM108AH::onKeyShiftLevelChanged, value);
}
bool CM108AH::getVocalCancellationState()
{
    return readBool(SNVX_GetVocalCancellationState, vocalCancellationState,
                    &CM108AH::onVocalCancellationStateChanged);
}
void CM108AH::setVocalCancellationState(bool value)
{
    writeInt(SNVX_SetVocalCancellationState, vocalCancellationState, &CM108AH::onVocalCancellationStateChanged,
             value ? 1 : 0);
}
int CM108AH::getVocalCancellationLevel()
{
    return readInt(SNVX_GetVocalCancellationLevel, vocalCancellationLevel, &CM108AH::onVocalCancellationLevelChanged);
}
void CM108AH::setVocalCancellationLevel(int value)
{
    writeInt(SNVX_SetVocalCancellationLevel, vocalCancellationLevel, &CM108AH::onVocalCancellationLevelChanged,
             value);
}
bool CM108AH::getVSpeakerEnabled()
{
    return readBool(SNVX_GetVSpeakerState, VSpeakerEnabled, &CM108AH::onVSpeakerEnabledChanged);
}
void CM108AH::setVSpeakerEnabled(bool value)
{
    writeInt(SNVX_SetVSpeakerState, VSpeakerEnabled, &CM108AH::onVSpeakerEnabledChanged, value ? 1 : 0);
}
int CM108AH::getSpdif() { return readInt(SNVX_GetSpdifStatus, spdif, &CM108AH::onSpdifChanged, 0); }
void CM108AH::setSpdif(int value) { writeInt(SNVX_SetSpdifStatus, spdif, &CM108AH::onSpdifChanged, value); }
int CM108AH::getSpeakerChannel() { return readInt(SNVX_GetSpkData, speakerChannel, &CM108AH::onSpeakerChannelChanged, 0); }
void CM108AH::setSpeakerChannel(int value)
{
    writeInt(SNVX_SetSpkData, speakerChannel, &CM108AH::onSpeakerChannelChanged, value);
}
bool CM108AH::getSpectrumEnabled()
{
    return readBool(SNVX_GetSpectrumState, spectrumEnabled, &CM108AH::onSpectrumEnabledChanged);
}
void CM108AH::setSpectrumEnabled(bool value)
{
    writeInt(SNVX_SetSpectrumState, spectrumEnabled, &CM108AH::onSpectrumEnabledChanged, value ? 1 : 0);
}
QVariantList CM108AH::getSpectrumData()
{
    return readTen(SNVX_GetSpectrumData, spectrumData, &CM108AH::onSpectrumDataChanged);
}

QVariantList CM108AH::getSpeakerLoudness()
{
    bool changed = false;
    for (int speaker = 0; speaker < loudnessSpeakers; ++speaker) {
        int dB = 0;
        if (!SNVX_GetSpkLoudness(handle, unsigned(speaker), &dB)) {
            emit onCmdFailed();
            return speakerLoudness;
        }
        // An initialisation that stopped early left a shorter list: its missing entries change.
        if (speaker >= speakerLoudness.size()) {
            speakerLoudness.append(dB);
            changed = true;
        } else if (speakerLoudness.at(speaker) != QVariant(dB)) {
            speakerLoudness[speaker] = dB;
            changed = true;
        }
    }
    if (changed)
        emit onSpeakerLoudnessChanged();
    return speakerLoudness;
}

void CM108AH::setSpeakerLoudness(const QVariantList &loudness)
{
    bool written = false;
    for (int speaker = 0; speaker < loudnessSpeakers && speaker < loudness.size(); ++speaker) {
        const QVariant &entry = loudness.at(speaker);
        if (speaker < speakerLoudness.size() && speakerLoudness.at(speaker) == entry)
            continue;
        if (!SNVX_SetSpkLoudness(handle, unsigned(speaker), entry.toInt())) {
            emit onCmdFailed();
            return;
        }
        while (speakerLoudness.size() <= speaker)
            speakerLoudness.append(QVariant());
        speakerLoudness[speaker] = entry;
        written = true;
    }
    if (written)
        emit onSpeakerLoudnessChanged();
}

bool CM108AH::applyButton(int button, bool on)
{
    int refused = 0;
    const QMetaObject::Connection counting = connect(this, &CM108AH::onCmdFailed, this, [&refused] { ++refused; });
    const bool known = HeadsetButtons::applyEffect(*this, button, on);
    disconnect(counting);
    if (!known)
        return false;
    // Read back: the page's controls follow the change signals these reads emit.
    const bool eq = getEqEnabled();
    const int mode = getEqMode();
    QStringList gains;
    for (const QVariant &gain : getEqGain())
        gains.append(QString::number(gain.toInt()));
    const bool virtualSpeakers = getVSpeakerEnabled();
    qCDebug(lcHeadset, "headset button %d %s: equaliser %d mode %d gains %s virtual speakers %d", button,
            on ? "on" : "off", int(eq), mode, qPrintable(gains.join(QLatin1Char(','))), int(virtualSpeakers));
    return refused == 0;
}

bool CM108AH::buttonEffectOn(int button)
{
    switch (button) {
    case HeadsetButtons::virtualSound:
        return getVSpeakerEnabled();
    case HeadsetButtons::bass:
        return getEqEnabled() && getEqMode() == HeadsetButtons::bassPreset;
    case HeadsetButtons::fps: {
        if (!getEqEnabled())
            return false;
        const QVariantList gains = getEqGain();
        if (gains.size() != 10)
            return false;
        for (int band = 0; band < 10; ++band) {
            if (gains.at(band).toInt() != HeadsetButtons::fpsGains[band])
                return false;
        }
        return true;
    }
    default:
        return false;
    }
}

bool CM108AH::postMessageToHidrex(int _event_id, int _status)
{
    WindowMessage message;
    message.message = hidrexAudioMessage;
    message.wParam = quint64(qint64(_event_id));
    message.lParam = _status;
    return WindowMessages::postByTitle(QStringLiteral("Hidrex for Brellic"), message);
}
