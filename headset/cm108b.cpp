#include "headset/cm108b.h"

#include "headset/cm108ah.h"
#include "headset/cm108bvirtualspeaker.h"
#include "libs/plx7264/plx7264.h"
#include "platform/process/watchedprocess.h"

namespace {

CM108B *bInstance = nullptr;

constexpr int loudnessChannels = 2;

// Hundredths of the driver's 0..1 scale, cut toward zero.
int hundredths(float value)
{
    return int(double(value) * 100.0);
}

} // namespace

CM108B *CM108B::instance()
{
    if (!bInstance)
        bInstance = new CM108B;
    return bInstance;
}

CM108B::CM108B()
{
    connect(this, &CM108B::onCmdFailed, this, &CM108B::slotCmdFailed);
}

CM108B::~CM108B()
{
    if (bInstance == this)
        bInstance = nullptr;
    PLX7264_ReleaseInterface(&context);
    for (Plx7264Context *old : std::as_const(retiredContexts))
        PLX7264_ReleaseInterface(&old);
}

void CM108B::slotCmdFailed()
{
    qCDebug(lcHeadset) << "slotCmdFailed";
}

void CM108B::failed(const char *text)
{
    if (text)
        qCDebug(lcHeadset).noquote() << text;
    emit onCmdFailed();
}

void CM108B::init()
{
    if (context)
        retiredContexts.append(context);
    context = nullptr;
    if (!PLX7264_GetInterface(&context)) {
        qCDebug(lcHeadset) << "PLX7264_GetInterface failed.";
        context = nullptr;
        emit onCmdFailed();
        return;
    }

    const struct
    {
        IntGetter get;
        int *cache;
    } reads[] = {
        {PLX7264_GetEnvMode, &envMode},
        {PLX7264_GetRoomSize, &roomSize},
        {PLX7264_GetEQStatus, &eqEnabled},
        {PLX7264_GetEQMode, &eqMode},
        {nullptr, nullptr}, // the ten gains
        {PLX7264_GetMicEchoState, &karaokeMicEchoState},
        {PLX7264_GetMagicVoiceState, &karaokeMagicVoiceState},
        {PLX7264_GetMicEchoLevel, &micEchoLevel},
        {PLX7264_GetMagicVoice_Sel, &magicVoiceMode},
        {PLX7264_GetKeyShiftState, &keyShiftState},
        {PLX7264_GetKeyShiftLevel, &keyShiftLevel},
        {PLX7264_GetVocalCancelState, &vocalCancellationState},
        {PLX7264_GetVocalCancelLevel, &vocalCancellationLevel},
    };
    int n = 1;
    for (const auto &r : reads) {
        const int result = r.get ? r.get(context, r.cache) : PLX7264_GetEQGain(context, eqGain, 1);
        if (result != 1)
            qCDebug(lcHeadset).noquote() << QStringLiteral("%1 failed.").arg(n);
        ++n;
    }

    delete head;
    head = new Cm108bVirtualSpeakerHead(context, this);
    speakers.clear();
    for (int id = 0; id < 8; ++id)
        speakers.append(new Cm108bVirtualSpeaker(id, context, this));

    speakerLoudness.clear();
    for (int channel = 0; channel < loudnessChannels; ++channel) {
        float value = 0.0f;
        if (!PLX7264_GetSpkLoundness(context, channel, &value))
            qCDebug(lcHeadset).nospace() << "14 failed. i= " << channel;
        qCDebug(lcHeadset).nospace() << "Loudness = " << value;
        speakerLoudness.append(hundredths(value));
    }
    qCDebug(lcHeadset) << "Speaker Loudness" << speakerLoudness;
}

// ---- the read and write patterns

int CM108B::readInt(IntGetter get, int &cache, void (CM108B::*changed)(), const char *failure)
{
    int value = -1;
    if (!get(context, &value)) {
        failed(failure);
        return value;
    }
    if (value != cache) {
        cache = value;
        emit(this->*changed)();
    }
    return value;
}

bool CM108B::readBool(IntGetter get, int &cache, void (CM108B::*changed)(), const char *failure)
{
    int raw = 0;
    if (!get(context, &raw)) {
        failed(failure);
        return false;
    }
    if (raw != cache) {
        cache = raw;
        emit(this->*changed)();
    }
    return raw != 0;
}

void CM108B::writeInt(IntSetter set, int &cache, void (CM108B::*changed)(), int value, const char *failure)
{
    if (!set(context, value)) {
        failed(failure);
        return;
    }
    cache = value;
    emit(this->*changed)();
}

// ---- properties

int CM108B::getEnvState()
{
    int raw = 0;
    if (!PLX7264_GetEnvState(context, &raw)) {
        failed("CM108B::PLX7264_GetEnvState");
        return 0;
    }
    const bool on = raw != 0;
    if (on != envState) {
        envState = on;
        emit onEnvStateChanged();
    }
    return on ? 1 : 0;
}

void CM108B::setEnvState(int value)
{
    const bool on = value != 0;
    if (!PLX7264_SetEnvState(context, on ? 1 : 0)) {
        failed("CM108B::setEnvState");
        return;
    }
    envState = on;
    emit onEnvStateChanged();
}

int CM108B::getEnvMode()
{
    return readInt(PLX7264_GetEnvMode, envMode, &CM108B::onEnvModeChanged, "CM108B::SNVX_GetEnvMode");
}
void CM108B::setEnvMode(int value)
{
    writeInt(PLX7264_SetEnvMode, envMode, &CM108B::onEnvModeChanged, value, "CM108B::SNVX_SetEnvMode");
}
int CM108B::getRoomSize()
{
    return readInt(PLX7264_GetRoomSize, roomSize, &CM108B::onRoomSizeChanged, "CM108B::SNVX_GetRoomSize");
}
void CM108B::setRoomSize(int value)
{
    writeInt(PLX7264_SetRoomSize, roomSize, &CM108B::onRoomSizeChanged, value, "CM108B::SNVX_SetRoomSize");
}
bool CM108B::getEqEnabled()
{
    return readBool(PLX7264_GetEQStatus, eqEnabled, &CM108B::onEqEnabledChanged, nullptr);
}
void CM108B::setEqEnabled(bool value)
{
    writeInt(PLX7264_SetEQStatus, eqEnabled, &CM108B::onEqEnabledChanged, value ? 1 : 0, "CM108B::SNVX_SetEQStatus");
}
int CM108B::getEqMode()
{
    return readInt(PLX7264_GetEQMode, eqMode, &CM108B::onEqModeChanged, "CM108B::SNVX_GetEQMode");
}
void CM108B::setEqMode(int value)
{
    writeInt(PLX7264_SetEQMode, eqMode, &CM108B::onEqModeChanged, value, "CM108B::SNVX_SetEQMode");
}

QVariantList CM108B::getEqGain()
{
    QVariantList list;
    for (int i = 0; i < 10; ++i)
        list.append(0);
    int values[10] = {};
    if (!PLX7264_GetEQGain(context, values, 1)) {
        failed("CM108B::SNVX_GetEQGain");
        return list;
    }
    bool differs = false;
    for (int i = 0; i < 10; ++i) {
        list[i] = values[i];
        if (values[i] != eqGain[i]) {
            eqGain[i] = values[i];
            differs = true;
        }
    }
    if (differs)
        emit onEqGainChanged();
    return list;
}

void CM108B::setEqGain(const QVariantList &gains)
{
    int values[10] = {};
    for (int i = 0; i < 10 && i < gains.size(); ++i)
        values[i] = gains.at(i).toInt();
    if (!PLX7264_SetEQGain(context, values, 1)) {
        failed("CM108B::SNVX_SetEQGain");
        return;
    }
    std::copy(std::begin(values), std::end(values), eqGain);
    emit onEqGainChanged();
}

bool CM108B::getKaraokeMicEchoState()
{
    return readBool(PLX7264_GetMicEchoState, karaokeMicEchoState, &CM108B::onMicEchoStateChanged,
                    "CM108B::PLX7264_GetMicEchoState");
}
void CM108B::setKaraokeMicEchoState(bool value)
{
    writeInt(PLX7264_SetMicEchoState, karaokeMicEchoState, &CM108B::onMicEchoStateChanged, value ? 1 : 0,
             "CM108B::PLX7264_SetMicEchoState");
}
bool CM108B::getKaraokeMagicVoiceState()
{
    return readBool(PLX7264_GetMagicVoiceState, karaokeMagicVoiceState, &CM108B::onMagicVoiceStateChanged,
                    "CM108B::PLX7264_GetMagicVoiceState");
}
void CM108B::setKaraokeMagicVoiceState(bool value)
{
    writeInt(PLX7264_SetMagicVoiceState, karaokeMagicVoiceState, &CM108B::onMagicVoiceStateChanged, value ? 1 : 0,
             "CM108B::PLX7264_SetMagicVoiceState");
}
int CM108B::getMicEchoLevel()
{
    return readInt(PLX7264_GetMicEchoLevel, micEchoLevel, &CM108B::onMicEchoLevelChanged,
                   "CM108B::SNVX_GetMicEchoLevel");
}
void CM108B::setMicEchoLevel(int value)
{
    writeInt(PLX7264_SetMicEchoLevel, micEchoLevel, &CM108B::onMicEchoLevelChanged, value,
             "CM108B::SNVX_SetMicEchoLevel");
}
int CM108B::getMagicVoiceMode()
{
    return readInt(PLX7264_GetMagicVoice_Sel, magicVoiceMode, &CM108B::onMagicVoiceModeChanged,
                   "CM108B::SNVX_GetMagicVoiceMode");
}
void CM108B::setMagicVoiceMode(int value)
{
    writeInt(PLX7264_SetMagicVoice_Sel, magicVoiceMode, &CM108B::onMagicVoiceModeChanged, value,
             "CM108B::SNVX_SetMagicVoiceMode");
}
bool CM108B::getKeyShiftState()
{
    return readBool(PLX7264_GetKeyShiftState, keyShiftState, &CM108B::onKeyShiftStateChanged,
                    "CM108B::SNVX_GetKeyShiftState");
}
void CM108B::setKeyShiftState(bool value)
{
    writeInt(PLX7264_SetKeyShiftState, keyShiftState, &CM108B::onKeyShiftStateChanged, value ? 1 : 0,
             "CM108B::SNVX_SetKeyShiftState");
}
int CM108B::getKeyShiftLevel()
{
    return readInt(PLX7264_GetKeyShiftLevel, keyShiftLevel, &CM108B::onKeyShiftLevelChanged,
                   "CM108B::SNVX_GetKeyShiftLevel");
}
void CM108B::setKeyShiftLevel(int value)
{
    writeInt(PLX7264_SetKeyShiftLevel, keyShiftLevel, &CM108B::onKeyShiftLevelChanged, value,
             "CM108B::SNVX_SetKeyShiftLevel");
}
bool CM108B::getVocalCancellationState()
{
    return readBool(PLX7264_GetVocalCancelState, vocalCancellationState, &CM108B::onVocalCancellationStateChanged,
                    "CM108B::SNVX_GetVocalCancellationState");
}
void CM108B::setVocalCancellationState(bool value)
{
    writeInt(PLX7264_SetVocalCancelState, vocalCancellationState, &CM108B::onVocalCancellationStateChanged,
             value ? 1 : 0, "CM108B::SNVX_SetVocalCancellationState");
}
int CM108B::getVocalCancellationLevel()
{
    return readInt(PLX7264_GetVocalCancelLevel, vocalCancellationLevel, &CM108B::onVocalCancellationLevelChanged,
                   "CM108B::SNVX_GetVocalCancellationLevel");
}
void CM108B::setVocalCancellationLevel(int value)
{
    writeInt(PLX7264_SetVocalCancelLevel, vocalCancellationLevel, &CM108B::onVocalCancellationLevelChanged, value,
             "CM108B::SNVX_SetVocalCancellationLevel");
}
bool CM108B::getVSpeakerEnabled()
{
    return readBool(PLX7264_GetVSpeakerState, VSpeakerEnabled, &CM108B::onVSpeakerEnabledChanged,
                    "CM108B::SNVX_GetVSpeakerState");
}
void CM108B::setVSpeakerEnabled(bool value)
{
    writeInt(PLX7264_SetVSpeakerState, VSpeakerEnabled, &CM108B::onVSpeakerEnabledChanged, value ? 1 : 0,
             "CM108B::SNVX_SetVSpeakerState");
}

QVariantList CM108B::getSpeakerLoudness()
{
    bool changed = false;
    for (int channel = 0; channel < loudnessChannels; ++channel) {
        float value = 0.0f;
        if (!PLX7264_GetSpkLoundness(context, channel, &value)) {
            failed("CM108B::PLX7264_GetSpkLoundness");
            return speakerLoudness;
        }
        const int level = hundredths(value);
        if (channel >= speakerLoudness.size()) {
            speakerLoudness.append(level);
            changed = true;
        } else if (speakerLoudness.at(channel) != QVariant(level)) {
            speakerLoudness[channel] = level;
            changed = true;
        }
    }
    if (changed)
        emit onSpeakerLoudnessChanged();
    return speakerLoudness;
}

void CM108B::setSpeakerLoudness(const QVariantList &loudness)
{
    bool written = false;
    for (int channel = 0; channel < loudnessChannels && channel < loudness.size(); ++channel) {
        const QVariant &entry = loudness.at(channel);
        if (channel < speakerLoudness.size() && speakerLoudness.at(channel) == entry)
            continue;
        if (!PLX7264_SetSpkLoundness(context, channel, float(entry.toFloat() * 0.01))) {
            failed("CM108B::PLX7264_SetSpkLoundness");
            return;
        }
        while (speakerLoudness.size() <= channel)
            speakerLoudness.append(QVariant());
        speakerLoudness[channel] = entry;
        written = true;
    }
    if (written)
        emit onSpeakerLoudnessChanged();
}
