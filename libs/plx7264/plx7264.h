#pragma once

// The PLX7264 library: the audio effects of the CM108B headset chip, set and read by name
// through the driver's configuration library (osConfLib), which it loads by name. Plain C
// functions with undecorated names; each takes the context first and returns 1 on success and
// 0 on failure (also for a null context). A get writes its output also when it fails (then 0).

#if defined(_WIN32)
#define PLX7264_API __declspec(dllexport)
#else
#define PLX7264_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct Plx7264Context Plx7264Context;
typedef void (*Plx7264NotifyRoutine)(void);

// Frame
PLX7264_API int PLX7264_GetInterface(Plx7264Context **out);
PLX7264_API void PLX7264_ReleaseInterface(Plx7264Context **h);
PLX7264_API int PLX7264_RegisterNotifyRoutine(Plx7264Context *context, Plx7264NotifyRoutine routine);

// Recording device
PLX7264_API int PLX7264_SetMicEchoState(Plx7264Context *context, int on);
PLX7264_API int PLX7264_GetMicEchoState(Plx7264Context *context, int *on);
PLX7264_API int PLX7264_SetMagicVoiceState(Plx7264Context *context, int on);
PLX7264_API int PLX7264_GetMagicVoiceState(Plx7264Context *context, int *on);
PLX7264_API int PLX7264_SetMicEchoLevel(Plx7264Context *context, int level);
PLX7264_API int PLX7264_GetMicEchoLevel(Plx7264Context *context, int *level);
PLX7264_API int PLX7264_SetMagicVoice_Sel(Plx7264Context *context, int selection);
PLX7264_API int PLX7264_GetMagicVoice_Sel(Plx7264Context *context, int *selection);

// Playback device
PLX7264_API int PLX7264_SetKeyShiftState(Plx7264Context *context, int on);
PLX7264_API int PLX7264_GetKeyShiftState(Plx7264Context *context, int *on);
PLX7264_API int PLX7264_SetKeyShiftLevel(Plx7264Context *context, int level);
PLX7264_API int PLX7264_GetKeyShiftLevel(Plx7264Context *context, int *level);
PLX7264_API int PLX7264_SetVocalCancelState(Plx7264Context *context, int on);
PLX7264_API int PLX7264_GetVocalCancelState(Plx7264Context *context, int *on);
PLX7264_API int PLX7264_SetVocalCancelLevel(Plx7264Context *context, int level);
PLX7264_API int PLX7264_GetVocalCancelLevel(Plx7264Context *context, int *level);
PLX7264_API int PLX7264_SetVSpeakerState(Plx7264Context *context, int on);
PLX7264_API int PLX7264_GetVSpeakerState(Plx7264Context *context, int *on);
PLX7264_API int PLX7264_SetSurrMax4HPSpkState(Plx7264Context *context, int on);
PLX7264_API int PLX7264_GetSurrMax4HPSpkState(Plx7264Context *context, int *on);
PLX7264_API int PLX7264_SetVSpeakerDist(Plx7264Context *context, int speaker, int distance);
PLX7264_API int PLX7264_GetVSpeakerDist(Plx7264Context *context, int speaker, int *distance);
PLX7264_API int PLX7264_SetVSpeakerAngle(Plx7264Context *context, int speaker, int degrees);
PLX7264_API int PLX7264_GetVSpeakerAngle(Plx7264Context *context, int speaker, int *degrees);
PLX7264_API int PLX7264_GetVSpeakerVolumeByDist(Plx7264Context *context, int distance, int *volume);
PLX7264_API int PLX7264_GetVSpeakerDistByVolume(Plx7264Context *context, int volume, int *distance);
PLX7264_API int PLX7264_SetEQStatus(Plx7264Context *context, int on);
PLX7264_API int PLX7264_GetEQStatus(Plx7264Context *context, int *on);
// Modes 0 to 11 are the built-in curves, 12 the FPS curve. The get reports the FPS curve as
// 13 and any other curve as 12.
PLX7264_API int PLX7264_SetEQMode(Plx7264Context *context, int mode);
PLX7264_API int PLX7264_GetEQMode(Plx7264Context *context, int *mode);
// Whole dB, or 16.16 fixed-point dB when fixed is not 0.
PLX7264_API int PLX7264_SetEQGain(Plx7264Context *context, const int gains[10], int fixed);
PLX7264_API int PLX7264_GetEQGain(Plx7264Context *context, int gains[10], int fixed);
PLX7264_API int PLX7264_SetEnvState(Plx7264Context *context, int on);
PLX7264_API int PLX7264_GetEnvState(Plx7264Context *context, int *on);
PLX7264_API int PLX7264_SetEnvMode(Plx7264Context *context, int mode);
PLX7264_API int PLX7264_GetEnvMode(Plx7264Context *context, int *mode);
PLX7264_API int PLX7264_SetRoomSize(Plx7264Context *context, int size);
PLX7264_API int PLX7264_GetRoomSize(Plx7264Context *context, int *size);
PLX7264_API int PLX7264_SetSpkLoundness(Plx7264Context *context, int channel, float value);
PLX7264_API int PLX7264_GetSpkLoundness(Plx7264Context *context, int channel, float *value);

#ifdef __cplusplus
}
#endif
