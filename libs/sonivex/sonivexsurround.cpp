// Surround decoders and virtualisers, bass management, roll-off, microphone processing and the
// headphone impedance.
#include "libs/sonivex/sonivexframe.h"

using namespace sonivex;

namespace {

enum SurroundProperty : uint32_t {
    Prologic2X = 29,
    DolbyHeadphone = 30,
    DolbyVirtualSpeaker = 31,
    BassManagement = 36,
    DtsNeo = 38,
    RollOff = 51,
    Panora71 = 59,
    EchoCancellation = 100,
    MicArray = 103,
    MicProcessing = 111,
    Impedance = 118,
};

constexpr int headphones = 1;
constexpr int dtsNeoMusic = 2;
constexpr uint32_t bassSettings = 8;

template<int N>
int setFirstByte(SonivexHandle *h, uint32_t id, int value)
{
    Words<N> r;
    if (!h || !get(h, id, r))
        return 0;
    r.bytes()[0] = uint8_t(value);
    return set(h, id, r);
}

template<int N>
int getFirstByte(SonivexHandle *h, uint32_t id, int *value)
{
    Words<N> r;
    if (!h || !value || !get(h, id, r))
        return 0;
    *value = r.bytes()[0];
    return 1;
}

int readBass(SonivexHandle *h, uint32_t item, Words<4> &r)
{
    r = Words<4>();
    r.w[0] = int32_t(item);
    return readItemProperty(h, BassManagement, r.w, r.size);
}

int writeBass(SonivexHandle *h, uint32_t item, const Words<4> &read, int32_t a, int32_t b)
{
    Words<4> r;
    r.w[0] = int32_t(item);
    r.w[1] = read.w[1];
    r.w[2] = a;
    r.w[3] = b;
    return set(h, BassManagement, r);
}

int dtsNeoMusicRead(SonivexHandle *h, Words<4> &r)
{
    return h && get(h, DtsNeo, r) && r.w[1] == dtsNeoMusic;
}

// Microphone processing stays on while the array or the echo cancellation is on.
void updateMicProcessing(SonivexHandle *h, int on)
{
    Words<1> r;
    if (!get(h, MicProcessing, r))
        return;
    int value = 1;
    if (!on) {
        int array = 0;
        int aec = 0;
        if (!SNVX_GetMicArrayState(h, &array))
            array = 0;
        if (!SNVX_GetAECState(h, &aec))
            aec = 0;
        value = array != 0 || aec != 0 ? 1 : 0;
    }
    r.w[0] = value;
    set(h, MicProcessing, r);
}

} // namespace

extern "C" {

int SNVX_SetDolbyHeadphoneState(SonivexHandle *h, int on)
{
    if (!h)
        return 0;
    int code = 0;
    if (SNVX_GetSpkData(h, &code) && code != headphones)
        return 0;
    return setFirstByte<2>(h, DolbyHeadphone, on);
}

int SNVX_GetDolbyHeadphoneState(SonivexHandle *h, int *on) { return getFirstByte<2>(h, DolbyHeadphone, on); }

int SNVX_SetDolbyHeadphoneRoomType(SonivexHandle *h, int type)
{
    return type < 0 ? 0 : setWord<2>(h, DolbyHeadphone, 1, type);
}

int SNVX_GetDolbyHeadphoneRoomType(SonivexHandle *h, int *type) { return getWord<2>(h, DolbyHeadphone, 1, type); }
int SNVX_SetDolbyVirtualSpeakerState(SonivexHandle *h, int on) { return setFirstByte<2>(h, DolbyVirtualSpeaker, on); }
int SNVX_GetDolbyVirtualSpeakerState(SonivexHandle *h, int *on) { return getFirstByte<2>(h, DolbyVirtualSpeaker, on); }
int SNVX_SetDolbyVirtualSpeakerMode(SonivexHandle *h, int mode) { return setWord<2>(h, DolbyVirtualSpeaker, 1, mode); }
int SNVX_GetDolbyVirtualSpeakerMode(SonivexHandle *h, int *mode) { return getWord<2>(h, DolbyVirtualSpeaker, 1, mode); }
int SNVX_SetDTSNeoState(SonivexHandle *h, int on) { return setWord<4>(h, DtsNeo, 0, on); }
int SNVX_GetDTSNeoState(SonivexHandle *h, int *on) { return getWord<4>(h, DtsNeo, 0, on); }

int SNVX_SetDTSNeoMode(SonivexHandle *h, unsigned int mode)
{
    return mode < 1 || mode > 3 ? 0 : setWord<4>(h, DtsNeo, 1, int32_t(mode));
}

int SNVX_GetDTSNeoMode(SonivexHandle *h, int *mode) { return getWord<4>(h, DtsNeo, 1, mode); }

int SNVX_SetDTSNeoMusicCenterGain(SonivexHandle *h, float gain)
{
    Words<4> r;
    if (!dtsNeoMusicRead(h, r))
        return 0;
    std::memcpy(&r.w[2], &gain, 4);
    return set(h, DtsNeo, r);
}

int SNVX_GetDTSNeoMusicCenterGain(SonivexHandle *h, float *gain)
{
    Words<4> r;
    if (!gain || !dtsNeoMusicRead(h, r))
        return 0;
    std::memcpy(gain, &r.w[2], 4);
    return 1;
}

int SNVX_SetDTSNeoMusicDimension(SonivexHandle *h, int dimension)
{
    Words<4> r;
    if (!dtsNeoMusicRead(h, r))
        return 0;
    r.w[3] = dimension;
    return set(h, DtsNeo, r);
}

int SNVX_GetDTSNeoMusicDimension(SonivexHandle *h, int *dimension)
{
    Words<4> r;
    if (!dimension || !dtsNeoMusicRead(h, r))
        return 0;
    *dimension = r.w[3];
    return 1;
}

int SNVX_SetPrologic2XState(SonivexHandle *h, int on) { return setWord<5>(h, Prologic2X, 0, on); }
int SNVX_GetPrologic2XState(SonivexHandle *h, int *on) { return getWord<5>(h, Prologic2X, 0, on); }
int SNVX_SetPrologic2XMode(SonivexHandle *h, int mode) { return setWord<5>(h, Prologic2X, 1, mode); }
int SNVX_GetPrologic2XMode(SonivexHandle *h, int *mode) { return getWord<5>(h, Prologic2X, 1, mode); }

int SNVX_SetPrologic2XData(SonivexHandle *h, int a, int b, int c)
{
    Words<5> r;
    if (!h || !get(h, Prologic2X, r))
        return 0;
    r.w[3] = a;
    r.w[2] = b;
    r.w[4] = c;
    return set(h, Prologic2X, r);
}

int SNVX_GetPrologic2XData(SonivexHandle *h, int *a, int *b, int *c)
{
    Words<5> r;
    if (!h || !a || !b || !c || !get(h, Prologic2X, r))
        return 0;
    *a = r.w[3];
    *b = r.w[2];
    *c = r.w[4];
    return 1;
}

int SNVX_SetPanora71State(SonivexHandle *h, int on) { return setWord<3>(h, Panora71, 0, on); }
int SNVX_GetPanora71State(SonivexHandle *h, int *on) { return getWord<3>(h, Panora71, 0, on); }
int SNVX_SetPanora71Dimension(SonivexHandle *h, int value) { return setWord<3>(h, Panora71, 1, value); }
int SNVX_GetPanora71Dimension(SonivexHandle *h, int *value) { return getWord<3>(h, Panora71, 1, value); }
int SNVX_SetPanora71CenterWidth(SonivexHandle *h, int value) { return setWord<3>(h, Panora71, 2, value); }
int SNVX_GetPanora71CenterWidth(SonivexHandle *h, int *value) { return getWord<3>(h, Panora71, 2, value); }

int SNVX_GetFlexBassState(SonivexHandle *h, int *on)
{
    Words<4> r;
    if (!h || !on || !readBass(h, bassSettings, r))
        return 0;
    *on = r.w[2];
    return 1;
}

int SNVX_SetFlexBassState(SonivexHandle *h, int on)
{
    Words<4> r;
    if (!h || !readBass(h, bassSettings, r))
        return 0;
    return writeBass(h, bassSettings, r, on, r.w[3]);
}

int SNVX_GetCrossOverFrequency(SonivexHandle *h, int *hz)
{
    Words<4> r;
    if (!h || !hz || !readBass(h, bassSettings, r))
        return 0;
    *hz = r.w[3];
    return 1;
}

int SNVX_SetCrossOverFrequency(SonivexHandle *h, int hz)
{
    Words<4> r;
    if (!h || !readBass(h, bassSettings, r))
        return 0;
    return writeBass(h, bassSettings, r, r.w[2], hz);
}

int SNVX_GetLargeSpeakers(SonivexHandle *h, int speaker, int *large)
{
    Words<4> r;
    if (!h || !large || !readBass(h, uint32_t(speaker), r))
        return 0;
    *large = r.w[2];
    return 1;
}

int SNVX_SetLargeSpeakers(SonivexHandle *h, int speaker, int large)
{
    Words<4> r;
    if (!h || !readBass(h, uint32_t(speaker), r))
        return 0;
    return writeBass(h, uint32_t(speaker), r, large, r.w[3]);
}

int SNVX_SetRollOffset(SonivexHandle *h, unsigned int value)
{
    Words<1> r;
    if (!h || !get(h, RollOff, r))
        return 0;
    r.w[0] = int32_t(value);
    return set(h, RollOff, r);
}

int SNVX_GetRollOffset(SonivexHandle *h, unsigned int *value)
{
    Words<1> r;
    if (!h || !value || !get(h, RollOff, r))
        return 0;
    *value = uint32_t(r.w[0]);
    return 1;
}

int SNVX_SetAECState(SonivexHandle *h, int on)
{
    if (!setWord<10>(h, EchoCancellation, 2, on))
        return 0;
    updateMicProcessing(h, on);
    return 1;
}

int SNVX_GetAECState(SonivexHandle *h, int *on) { return getWord<10>(h, EchoCancellation, 2, on); }

int SNVX_SetMicArrayState(SonivexHandle *h, int on)
{
    if (!setWord<1>(h, MicArray, 0, on))
        return 0;
    updateMicProcessing(h, on);
    return 1;
}

int SNVX_GetMicArrayState(SonivexHandle *h, int *on) { return getWord<1>(h, MicArray, 0, on); }

int SNVX_SetImpedanceMode(SonivexHandle *h, int mode)
{
    if (!h)
        return 0;
    Words<1> r;
    r.w[0] = mode;
    return set(h, Impedance, r);
}

int SNVX_GetImpedanceMode(SonivexHandle *h, int *mode) { return getWord<1>(h, Impedance, 0, mode); }

} // extern "C"
