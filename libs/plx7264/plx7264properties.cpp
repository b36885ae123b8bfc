#include "libs/plx7264/plx7264frame.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

using plx7264::Value;

namespace {

// Speaker index order: left, centre, right, right surround, right back, left back, left
// surround, subwoofer.
const char16_t *const distanceNames[8] = {u"SS_LF_DIST", u"SS_C_DIST",  u"SS_RF_DIST", u"SS_RS_DIST",
                                          u"SS_RB_DIST", u"SS_LB_DIST", u"SS_LS_DIST", u"SS_LFE_DIST"};
const char16_t *const angleNames[8] = {u"SS_LF_ANGLE", u"SS_C_ANGLE",  u"SS_RF_ANGLE", u"SS_RS_ANGLE",
                                       u"SS_RB_ANGLE", u"SS_LB_ANGLE", u"SS_LS_ANGLE", u"SS_LFE_ANGLE"};
const char16_t *const sliderNames[10] = {u"EQ_Slider1", u"EQ_Slider2", u"EQ_Slider3", u"EQ_Slider4", u"EQ_Slider5",
                                         u"EQ_Slider6", u"EQ_Slider7", u"EQ_Slider8", u"EQ_Slider9", u"EQ_Slider10"};

constexpr int curveCount = 13;
constexpr int fpsCurve = 12;
constexpr int curves[curveCount][10] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {11, 7, 3, 0, 0, -6, -10, -10, -2, -2},
    {5, 2, 0, -10, -5, 0, 6, 12, 11, 10},
    {-10, -11, -12, -6, 2, 8, 13, 13, 11, 14},
    {-6, 0, 4, 8, 9, 9, 5, 3, 2, 1},
    {-6, -3, -8, -12, -4, 3, 8, 10, 10, 7},
    {5, 5, 2, -2, -8, -12, -4, 0, 7, 9},
    {-8, 6, 0, 8, -8, 10, -2, 13, 8, 1},
    {12, 7, -3, 4, 13, 8, 3, -3, 8, 12},
    {-13, -9, -4, 2, 8, 12, 2, -11, -2, 8},
    {0, 7, -1, -7, -12, -8, 0, 10, 4, -5},
    {-13, -8, 0, 6, 14, 4, -4, -7, -8, -10},
    {-11, -8, 5, 9, 11, 9, 18, 18, 18, 18},
};
constexpr int shiftQueryTag = 28;

int setOn(Plx7264Context *c, const ConfLibDevice &device, const char16_t *name, int value)
{
    return plx7264::callProperty(c, device, name, true, Value::Int, &value) ? 1 : 0;
}

int getOn(Plx7264Context *c, const ConfLibDevice &device, const char16_t *name, int *out)
{
    if (!c || !out)
        return 0;
    return plx7264::callProperty(c, device, name, false, Value::Int, out) ? 1 : 0;
}

int setRender(Plx7264Context *c, const char16_t *name, int value)
{
    return c ? setOn(c, c->renderDevice, name, value) : 0;
}

int getRender(Plx7264Context *c, const char16_t *name, int *out)
{
    return c ? getOn(c, c->renderDevice, name, out) : 0;
}

int setCapture(Plx7264Context *c, const char16_t *name, int value)
{
    return c ? setOn(c, c->captureDevice, name, value) : 0;
}

int getCapture(Plx7264Context *c, const char16_t *name, int *out)
{
    return c ? getOn(c, c->captureDevice, name, out) : 0;
}

int shiftQuery(Plx7264Context *c, const char16_t *name, int asked, int *out)
{
    if (!c || !out)
        return 0;
    const int record[2] = {shiftQueryTag, asked};
    return plx7264::callProperty(c, c->renderDevice, name, false, Value::Int, out, record, sizeof record) ? 1 : 0;
}

bool validSpeaker(int speaker)
{
    return speaker >= 0 && speaker < 8;
}

// Sets the ten sliders from band 1 on; stops at the first refusal.
int setSliders(Plx7264Context *c, const int gains[10])
{
    for (int band = 0; band < 10; ++band) {
        if (!setRender(c, sliderNames[band], gains[band]))
            return 0;
    }
    return 1;
}

int getSliders(Plx7264Context *c, int gains[10])
{
    for (int band = 0; band < 10; ++band) {
        int v = 0;
        if (!getRender(c, sliderNames[band], &v))
            return 0;
        gains[band] = v;
    }
    return 1;
}

} // namespace

extern "C" {

int PLX7264_SetMicEchoState(Plx7264Context *c, int on) { return setCapture(c, u"Enable_MICECHO", on); }
int PLX7264_GetMicEchoState(Plx7264Context *c, int *on) { return getCapture(c, u"Enable_MICECHO", on); }
int PLX7264_SetMagicVoiceState(Plx7264Context *c, int on) { return setCapture(c, u"Enable_MAGICVOICE", on); }
int PLX7264_GetMagicVoiceState(Plx7264Context *c, int *on) { return getCapture(c, u"Enable_MAGICVOICE", on); }
int PLX7264_SetMicEchoLevel(Plx7264Context *c, int level) { return setCapture(c, u"MICECHO_Level", level); }
int PLX7264_GetMicEchoLevel(Plx7264Context *c, int *level) { return getCapture(c, u"MICECHO_Level", level); }
int PLX7264_SetMagicVoice_Sel(Plx7264Context *c, int selection)
{
    return setCapture(c, u"MagicVoice_Selection", selection);
}
int PLX7264_GetMagicVoice_Sel(Plx7264Context *c, int *selection)
{
    return getCapture(c, u"MagicVoice_Selection", selection);
}

int PLX7264_SetKeyShiftState(Plx7264Context *c, int on) { return setRender(c, u"Enable_KEYSHIFT_GFX", on); }
int PLX7264_GetKeyShiftState(Plx7264Context *c, int *on) { return getRender(c, u"Enable_KEYSHIFT_GFX", on); }
int PLX7264_SetKeyShiftLevel(Plx7264Context *c, int level) { return setRender(c, u"KEYSHIFT_LEVEL", level); }
int PLX7264_GetKeyShiftLevel(Plx7264Context *c, int *level) { return getRender(c, u"KEYSHIFT_LEVEL", level); }
int PLX7264_SetVocalCancelState(Plx7264Context *c, int on) { return setRender(c, u"Enable_VOCALCANCEL_GFX", on); }
int PLX7264_GetVocalCancelState(Plx7264Context *c, int *on) { return getRender(c, u"Enable_VOCALCANCEL_GFX", on); }
int PLX7264_SetVocalCancelLevel(Plx7264Context *c, int level) { return setRender(c, u"VOCALCANCEL_LEVEL", level); }
int PLX7264_GetVocalCancelLevel(Plx7264Context *c, int *level) { return getRender(c, u"VOCALCANCEL_LEVEL", level); }
int PLX7264_SetVSpeakerState(Plx7264Context *c, int on) { return setRender(c, u"Enable_SS_LFX", on); }
int PLX7264_GetVSpeakerState(Plx7264Context *c, int *on) { return getRender(c, u"Enable_SS_LFX", on); }
int PLX7264_SetSurrMax4HPSpkState(Plx7264Context *c, int on) { return setRender(c, u"Enable_SURRMAX_FOR_HPSPK", on); }
int PLX7264_GetSurrMax4HPSpkState(Plx7264Context *c, int *on)
{
    return getRender(c, u"Enable_SURRMAX_FOR_HPSPK", on);
}

int PLX7264_SetVSpeakerDist(Plx7264Context *c, int speaker, int distance)
{
    return validSpeaker(speaker) ? setRender(c, distanceNames[speaker], distance) : 0;
}
int PLX7264_GetVSpeakerDist(Plx7264Context *c, int speaker, int *distance)
{
    return validSpeaker(speaker) ? getRender(c, distanceNames[speaker], distance) : 0;
}
int PLX7264_SetVSpeakerAngle(Plx7264Context *c, int speaker, int degrees)
{
    return validSpeaker(speaker) ? setRender(c, angleNames[speaker], degrees) : 0;
}
int PLX7264_GetVSpeakerAngle(Plx7264Context *c, int speaker, int *degrees)
{
    return validSpeaker(speaker) ? getRender(c, angleNames[speaker], degrees) : 0;
}
int PLX7264_GetVSpeakerVolumeByDist(Plx7264Context *c, int distance, int *volume)
{
    return shiftQuery(c, u"GetSpeakerShiftVolumeLevel", distance, volume);
}
int PLX7264_GetVSpeakerDistByVolume(Plx7264Context *c, int volume, int *distance)
{
    return shiftQuery(c, u"GetSpeakerShiftDistanceByDB", volume, distance);
}

int PLX7264_SetEQStatus(Plx7264Context *c, int on) { return setRender(c, u"Enable_EQ_GFX", on); }
int PLX7264_GetEQStatus(Plx7264Context *c, int *on) { return getRender(c, u"Enable_EQ_GFX", on); }

int PLX7264_SetEQMode(Plx7264Context *c, int mode)
{
    if (!c || mode < 0 || mode >= curveCount)
        return 0;
    return setSliders(c, curves[mode]);
}

int PLX7264_GetEQMode(Plx7264Context *c, int *mode)
{
    if (!c || !mode)
        return 0;
    int gains[10] = {};
    if (!getSliders(c, gains))
        return 0;
    *mode = fpsCurve;
    for (int row = 0; row < curveCount; ++row) {
        if (std::equal(std::begin(gains), std::end(gains), curves[row])) {
            *mode = row == fpsCurve ? fpsCurve + 1 : row;
            break;
        }
    }
    return 1;
}

int PLX7264_SetEQGain(Plx7264Context *c, const int gains[10], int fixed)
{
    if (!c || !gains)
        return 0;
    int dB[10];
    for (int band = 0; band < 10; ++band)
        dB[band] = fixed ? gains[band] / 65536 : gains[band];
    return setSliders(c, dB);
}

int PLX7264_GetEQGain(Plx7264Context *c, int gains[10], int fixed)
{
    if (!c || !gains)
        return 0;
    for (int band = 0; band < 10; ++band) {
        int v = 0;
        if (!getRender(c, sliderNames[band], &v))
            return 0;
        gains[band] = fixed ? int(uint32_t(v) << 16) : v;
    }
    return 1;
}

int PLX7264_SetEnvState(Plx7264Context *c, int on) { return setRender(c, u"Enable_RFX_GFX", on); }
int PLX7264_GetEnvState(Plx7264Context *c, int *on) { return getRender(c, u"Enable_RFX_GFX", on); }
int PLX7264_SetEnvMode(Plx7264Context *c, int mode) { return setRender(c, u"RFX_ENVIRONMENT", mode); }
int PLX7264_GetEnvMode(Plx7264Context *c, int *mode) { return getRender(c, u"RFX_ENVIRONMENT", mode); }
int PLX7264_SetRoomSize(Plx7264Context *c, int size) { return setRender(c, u"RFX_ROOMSIZE", size); }
int PLX7264_GetRoomSize(Plx7264Context *c, int *size) { return getRender(c, u"RFX_ROOMSIZE", size); }

int PLX7264_SetSpkLoundness(Plx7264Context *c, int channel, float value)
{
    if (!c)
        return 0;
    return plx7264::callProperty(c, c->renderDevice, u"VolumeScalarControl", true, Value::Float, &value, &channel,
                                 sizeof channel)
               ? 1
               : 0;
}

int PLX7264_GetSpkLoundness(Plx7264Context *c, int channel, float *value)
{
    if (!c || !value)
        return 0;
    return plx7264::callProperty(c, c->renderDevice, u"VolumeScalarControl", false, Value::Float, value, &channel,
                                 sizeof channel)
               ? 1
               : 0;
}

} // extern "C"
