// Equaliser, environment, speakers, S/PDIF, karaoke, microphone effects, virtual speakers and
// the spectrum analyser.
#include "libs/sonivex/sonivexframe.h"
#include "libs/sonivex/sonivexports.h"

#include <cmath>

using namespace sonivex;

namespace {

enum EffectProperty : uint32_t {
    Spdif = 2,
    Loudness = 3,
    SpeakerConfig = 4,
    Environment = 5,
    SpeakerCapability = 6,
    Equaliser = 9,
    VirtualSpeakers = 10,
    Karaoke = 16,
    MicEffects = 24,
    Spectrum = 33,
};

constexpr int bands = 10;
constexpr uint32_t equaliserSwitch = 10;
constexpr int environmentOff = 28;
constexpr uint32_t stereo = 4;
constexpr uint32_t stereoWide = 0x140004;
constexpr uint32_t headItem = 9;
constexpr uint32_t vspeakerSwitchItem = 8;
enum VSpeakerSub : uint32_t { Position = 0, Volume = 2, Switch = 3 };

// Preset gains in tenths of a dB, bands 0 to 9.
constexpr int presets[12][bands] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {112, 72, 28, 0, 0, -56, -100, -96, -16, -16},
    {52, 20, 0, -100, -48, -4, 56, 96, 116, 112},
    {-96, -108, -120, -60, 24, 76, 128, 132, 108, 140},
    {-60, 0, 44, 76, 92, 88, 48, 28, 24, 8},
    {60, 28, -80, -120, -44, 32, 80, 104, 100, 68},
    {52, 48, 20, -20, -76, -116, -44, 0, 44, 88},
    {-84, 60, 0, 80, -80, 96, -16, 128, 84, 8},
    {124, 72, -28, 44, 132, 80, 28, -28, 80, 116},
    {-128, -92, -40, 20, 76, 116, 24, -112, -20, 84},
    {0, 72, -8, -68, -124, -76, 0, 104, 44, -52},
    {-132, -80, 0, 56, 140, 44, -36, -72, -80, -96},
};
constexpr int customMode = 12;

// dB × 65536, truncated toward zero; exact on the tenths.
int presetGain(int mode, int band)
{
    return int(int64_t(presets[mode][band]) * 65536 / 10);
}

// The environment mode in force before it was switched off; shared by the whole process.
int keptEnvironment = 0;

class NoSpeakerSystem : public SpeakerSystem
{
public:
    void setSpeakerConfig(uint32_t) override {}
};
SpeakerSystem *installedSpeakers = nullptr;

uint32_t toDriverSpeakerCode(int code)
{
    return (uint32_t(code) & 0xFF) == stereo ? stereoWide : uint32_t(code);
}

int writeItem(SonivexHandle *h, uint32_t id, uint32_t item, int32_t value)
{
    Words<2> r;
    r.w[0] = int32_t(item);
    r.w[1] = value;
    return set(h, id, r);
}

// A byte item: the low byte in the first byte of the value word. A microphone-side switch that
// goes on also makes the microphone the recording source.
int writeByteItem(SonivexHandle *h, uint32_t id, uint32_t item, int value)
{
    if (!h)
        return 0;
    if (id == MicEffects && value != 0)
        selectRecordingSource(microphoneLine);
    return writeItem(h, id, item, value & 0xFF);
}

int readItem(SonivexHandle *h, uint32_t id, uint32_t item, int32_t *value)
{
    Words<2> r;
    r.w[0] = int32_t(item);
    if (!readItemProperty(h, id, r.w, r.size))
        return 0;
    *value = r.w[1];
    return 1;
}

int readItemTo(SonivexHandle *h, uint32_t id, uint32_t item, int *out, bool byteItem)
{
    if (!h || !out)
        return 0;
    int32_t v = 0;
    if (!readItem(h, id, item, &v))
        return 0;
    *out = byteItem ? (v & 0xFF) : v;
    return 1;
}

int readGains(SonivexHandle *h, int gains[bands])
{
    int all = 1;
    for (int band = 0; band < bands; ++band) {
        gains[band] = 0;
        int32_t v = 0;
        if (readItem(h, Equaliser, uint32_t(band), &v))
            gains[band] = v;
        else
            all = 0;
    }
    return all;
}

bool coordinateOk(float v)
{
    return std::fabs(v) <= 1.0f; // false for NaN as well
}

int writeVSpeaker(SonivexHandle *h, uint32_t item, uint32_t sub, const int32_t fields[3])
{
    Words<5> r;
    r.w[0] = int32_t(item);
    r.w[1] = int32_t(sub);
    for (int i = 0; i < 3; ++i)
        r.w[2 + i] = fields[i];
    return set(h, VirtualSpeakers, r);
}

// The virtual-speaker read: select with the marked item, then ask by the plain item and the
// same sub-item.
int readVSpeaker(SonivexHandle *h, uint32_t item, uint32_t sub, Words<5> &r, bool needSelection = true)
{
    Words<5> sel;
    sel.w[0] = int32_t(item | selectItem);
    sel.w[1] = int32_t(sub);
    const int selected = set(h, VirtualSpeakers, sel);
    if (!selected && needSelection)
        return 0;
    r = Words<5>();
    r.w[0] = int32_t(item);
    r.w[1] = int32_t(sub);
    return get(h, VirtualSpeakers, r);
}

int32_t floatBits(float f)
{
    int32_t v;
    std::memcpy(&v, &f, 4);
    return v;
}

float bitsFloat(int32_t v)
{
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

int setPosition(SonivexHandle *h, uint32_t item, float x, float y, float z)
{
    if (!h || !coordinateOk(x) || !coordinateOk(y) || !coordinateOk(z))
        return 0;
    const int32_t fields[3] = {floatBits(x), floatBits(y), floatBits(z)};
    return writeVSpeaker(h, item, Position, fields);
}

int getPosition(SonivexHandle *h, uint32_t item, float *x, float *y, float *z)
{
    if (!h || !x || !y || !z)
        return 0;
    Words<5> r;
    if (!readVSpeaker(h, item, Position, r))
        return 0;
    *x = bitsFloat(r.w[2]);
    *y = bitsFloat(r.w[3]);
    *z = bitsFloat(r.w[4]);
    return 1;
}

int spdifCapable(SonivexHandle *h, unsigned modeBits)
{
    Words<3> r;
    if (!get(h, Spdif, r))
        return 0;
    const uint8_t unsupported = r.bytes()[1] | r.bytes()[2];
    return (modeBits & unsupported) == 0 ? 1 : 0;
}

int setSpdifByte(SonivexHandle *h, int mode, int byteIndex)
{
    if (!h || !spdifCapable(h, unsigned(mode)))
        return 0;
    Words<3> r;
    if (!get(h, Spdif, r))
        return 0;
    r.bytes()[byteIndex] = uint8_t(mode);
    return set(h, Spdif, r);
}

int getSpdifByte(SonivexHandle *h, int *mode, int byteIndex)
{
    if (!h || !mode)
        return 0;
    Words<3> r;
    if (!get(h, Spdif, r))
        return 0;
    *mode = r.bytes()[byteIndex];
    return 1;
}

} // namespace

namespace sonivex {

SpeakerSystem *speakerSystem()
{
    static NoSpeakerSystem none;
    return installedSpeakers ? installedSpeakers : &none;
}

void setSpeakerSystem(SpeakerSystem *system)
{
    installedSpeakers = system;
}

} // namespace sonivex

extern "C" {

int SNVX_SetEQGain(SonivexHandle *h, const int gains[10])
{
    if (!h || !gains)
        return 0;
    // Band by band; a failure leaves the bands before it with their new gains.
    for (int band = 0; band < bands; ++band)
        if (!writeItem(h, Equaliser, uint32_t(band), gains[band]))
            return 0;
    return 1;
}

int SNVX_GetEQGain(SonivexHandle *h, int gains[10])
{
    if (!h || !gains)
        return 0;
    return readGains(h, gains);
}

int SNVX_SetEQStatus(SonivexHandle *h, int on)
{
    return h ? writeItem(h, Equaliser, equaliserSwitch, on) : 0;
}

int SNVX_GetEQStatus(SonivexHandle *h, int *on)
{
    return readItemTo(h, Equaliser, equaliserSwitch, on, false);
}

int SNVX_SetEQMode(SonivexHandle *h, int mode)
{
    if (!h || mode < 0 || mode >= customMode)
        return 0;
    int gains[bands];
    for (int band = 0; band < bands; ++band)
        gains[band] = presetGain(mode, band);
    return SNVX_SetEQGain(h, gains);
}

int SNVX_GetEQMode(SonivexHandle *h, int *mode)
{
    if (!h || !mode)
        return 0;
    int gains[bands];
    if (!readGains(h, gains))
        return 0;
    *mode = customMode;
    for (int m = 0; m < customMode; ++m) {
        bool same = true;
        for (int band = 0; band < bands && same; ++band)
            same = gains[band] == presetGain(m, band);
        if (same) {
            *mode = m;
            break;
        }
    }
    return 1;
}

int SNVX_SetEnvState(SonivexHandle *h, int on)
{
    Words<2> r;
    if (!h || !get(h, Environment, r))
        return 0;
    if (!on) {
        if (r.w[0] != environmentOff) {
            keptEnvironment = r.w[0];
            r.w[0] = environmentOff;
        }
    } else if (r.w[0] == environmentOff) {
        r.w[0] = keptEnvironment;
    }
    return set(h, Environment, r);
}

int SNVX_GetEnvState(SonivexHandle *h, int *on)
{
    Words<2> r;
    if (!h || !on || !get(h, Environment, r))
        return 0;
    *on = r.w[0] != environmentOff ? 1 : 0;
    return 1;
}

int SNVX_SetEnvMode(SonivexHandle *h, int mode)
{
    Words<2> r;
    // Only modes above "off" are refused; the driver judges the others.
    if (!h || mode > environmentOff || !get(h, Environment, r))
        return 0;
    r.w[0] = mode;
    return set(h, Environment, r);
}

int SNVX_GetEnvMode(SonivexHandle *h, int *mode)
{
    Words<2> r;
    if (!h || !mode || !get(h, Environment, r))
        return 0;
    *mode = r.w[0] == environmentOff ? keptEnvironment : r.w[0];
    return 1;
}

int SNVX_SetRoomSize(SonivexHandle *h, int size)
{
    return setWord<2>(h, Environment, 1, size);
}

int SNVX_GetRoomSize(SonivexHandle *h, int *size)
{
    return getWord<2>(h, Environment, 1, size);
}

int SNVX_SetSpkLoudness(SonivexHandle *h, unsigned int speaker, int dB)
{
    Words<10> r;
    if (!h || speaker > 7 || !get(h, Loudness, r))
        return 0;
    if (dB > 12)
        dB = 12;
    if (dB <= -40)
        dB = -96;
    r.w[speaker] = dB * 65536;
    return set(h, Loudness, r);
}

int SNVX_GetSpkLoudness(SonivexHandle *h, unsigned int speaker, int *dB)
{
    Words<10> r;
    if (!h || !dB || speaker > 7 || !get(h, Loudness, r))
        return 0;
    int v = r.w[speaker] / 65536;
    if (v > 12)
        v = 12;
    if (v < -40)
        v = -40;
    *dB = v;
    return 1;
}

int SNVX_GetSpkCapability(SonivexHandle *h, int code)
{
    if (!h)
        return 0;
    Words<3> r;
    r.w[0] = 1;
    r.w[1] = int32_t(toDriverSpeakerCode(code));
    return set(h, SpeakerCapability, r);
}

int SNVX_GetSpkData(SonivexHandle *h, int *code)
{
    return getWord<3>(h, SpeakerConfig, 1, code);
}

int SNVX_SetSpkData(SonivexHandle *h, int code)
{
    if (!h || code == 0 || !SNVX_GetSpkCapability(h, code))
        return 0;
    Words<3> r;
    if (!get(h, SpeakerConfig, r))
        return 0;
    if (r.w[1] == code)
        return 1;
    r.w[1] = code;
    if (!set(h, SpeakerConfig, r))
        return 0;
    // Other programs should mix for the same speakers; their failure is not ours.
    speakerSystem()->setSpeakerConfig(toDriverSpeakerCode(code));
    return 1;
}

int SNVX_GetSpdifCapability(SonivexHandle *h, unsigned int modeBits)
{
    return h ? spdifCapable(h, modeBits) : 0;
}

int SNVX_GetSpdifStatus(SonivexHandle *h, int *mode)
{
    return getSpdifByte(h, mode, 0);
}

int SNVX_SetSpdifStatus(SonivexHandle *h, int mode)
{
    return setSpdifByte(h, mode, 0);
}

int SNVX_GetSpdifInStatus(SonivexHandle *h, int *mode)
{
    return getSpdifByte(h, mode, 4);
}

int SNVX_SetSpdifInStatus(SonivexHandle *h, int mode)
{
    return setSpdifByte(h, mode, 4);
}

int SNVX_SetKaraokeState(SonivexHandle *h, int on)
{
    if (!h)
        return 0;
    writeByteItem(h, MicEffects, 0, on);
    return writeByteItem(h, Karaoke, 0, on);
}

int SNVX_GetKaraokeState(SonivexHandle *h, int *on)
{
    if (!readItemTo(h, Karaoke, 0, on, true))
        return 0;
    writeByteItem(h, MicEffects, 0, *on);
    return 1;
}

int SNVX_SetKaraokeMicEffectState(SonivexHandle *h, int on)
{
    if (!h)
        return 0;
    const int first = writeByteItem(h, MicEffects, 2, on);
    const int second = writeByteItem(h, MicEffects, 5, on);
    return first && second ? 1 : 0;
}

int SNVX_GetKaraokeMicEffectState(SonivexHandle *h, int *on)
{
    if (!readItemTo(h, MicEffects, 2, on, true))
        return 0;
    writeByteItem(h, MicEffects, 5, *on);
    return 1;
}

int SNVX_SetKaraokeMicEffectMode(SonivexHandle *h, int mode)
{
    return h ? writeItem(h, MicEffects, 1, mode) : 0;
}

int SNVX_GetKaraokeMicEffectMode(SonivexHandle *h, int *mode)
{
    return readItemTo(h, MicEffects, 1, mode, false);
}

int SNVX_SetMicEchoLevel(SonivexHandle *h, int level)
{
    return h ? writeItem(h, MicEffects, 3, int32_t(uint32_t(level) * 65536u)) : 0;
}

int SNVX_GetMicEchoLevel(SonivexHandle *h, int *level)
{
    if (!h || !level)
        return 0;
    int32_t v = 0;
    const int ok = readItem(h, MicEffects, 3, &v);
    *level = ok ? v / 65536 : 0;
    return ok;
}

int SNVX_SetMagicVoiceMode(SonivexHandle *h, int mode)
{
    return h ? writeItem(h, MicEffects, 4, mode) : 0;
}

int SNVX_GetMagicVoiceMode(SonivexHandle *h, int *mode)
{
    return readItemTo(h, MicEffects, 4, mode, false);
}

int SNVX_SetKeyShiftState(SonivexHandle *h, int on)
{
    return writeByteItem(h, Karaoke, 1, on);
}

int SNVX_GetKeyShiftState(SonivexHandle *h, int *on)
{
    return readItemTo(h, Karaoke, 1, on, true);
}

int SNVX_SetKeyShiftLevel(SonivexHandle *h, int level)
{
    return h ? writeItem(h, Karaoke, 2, level) : 0;
}

int SNVX_GetKeyShiftLevel(SonivexHandle *h, int *level)
{
    return readItemTo(h, Karaoke, 2, level, false);
}

int SNVX_SetVocalCancellationState(SonivexHandle *h, int on)
{
    return writeByteItem(h, Karaoke, 3, on);
}

int SNVX_GetVocalCancellationState(SonivexHandle *h, int *on)
{
    return readItemTo(h, Karaoke, 3, on, true);
}

int SNVX_SetVocalCancellationLevel(SonivexHandle *h, int level)
{
    return h ? writeItem(h, Karaoke, 4, level) : 0;
}

int SNVX_GetVocalCancellationLevel(SonivexHandle *h, int *level)
{
    return readItemTo(h, Karaoke, 4, level, false);
}

int SNVX_SetVSpeakerPosition(SonivexHandle *h, int speaker, float x, float y, float z)
{
    if (speaker < 0 || speaker >= 8)
        return 0;
    return setPosition(h, uint32_t(speaker), x, y, z);
}

int SNVX_GetVSpeakerPosition(SonivexHandle *h, int speaker, float *x, float *y, float *z)
{
    if (speaker < 0 || speaker >= 8)
        return 0;
    return getPosition(h, uint32_t(speaker), x, y, z);
}

int SNVX_SetVSpeakerHeadPosition(SonivexHandle *h, float x, float y, float z)
{
    return setPosition(h, headItem, x, y, z);
}

int SNVX_GetVSpeakerHeadPosition(SonivexHandle *h, float *x, float *y, float *z)
{
    return getPosition(h, headItem, x, y, z);
}

int SNVX_GetVSpeakerVolume(SonivexHandle *h, unsigned int speaker, int *volume)
{
    if (!h || !volume || speaker > 7)
        return 0;
    Words<5> r;
    if (!readVSpeaker(h, speaker, Volume, r))
        return 0;
    const float f = float(double(r.w[2]) / 65536.0 - 3.0);
    *volume = f >= 0.0f ? int(f + 0.5f) : int(f - 0.5f);
    return 1;
}

int SNVX_SetVSpeakerState(SonivexHandle *h, int on)
{
    if (!h)
        return 0;
    const int32_t fields[3] = {on & 0xFF, 0, 0};
    return writeVSpeaker(h, vspeakerSwitchItem, Switch, fields);
}

int SNVX_GetVSpeakerState(SonivexHandle *h, int *on)
{
    if (!h || !on)
        return 0;
    Words<5> r;
    if (!readVSpeaker(h, vspeakerSwitchItem, Switch, r, false))
        return 0;
    *on = r.bytes()[8];
    return 1;
}

int SNVX_SetSpectrumState(SonivexHandle *h, int on)
{
    if (!h)
        return 0;
    Words<10> r;
    r.w[0] = on;
    return set(h, Spectrum, r);
}

int SNVX_GetSpectrumState(SonivexHandle *h, int *on)
{
    return getWord<10>(h, Spectrum, 0, on);
}

int SNVX_GetSpectrumData(SonivexHandle *h, int data[10])
{
    Words<10> r;
    if (!h || !data || !get(h, Spectrum, r))
        return 0;
    for (int i = 0; i < 10; ++i)
        data[i] = r.w[i];
    return 1;
}

} // extern "C"
