#pragma once

// The Sonivex library: the audio effects of the CM108AH headset chip, driven through property
// requests to the chip's audio driver. Plain C functions with undecorated names; unless noted,
// each takes the handle first and returns 1 on success and 0 on failure (also for a null handle).

#if defined(_WIN32)
#define SNVX_API __declspec(dllexport)
#else
#define SNVX_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct SonivexHandle SonivexHandle;
typedef struct CWavePlayerDx CWavePlayerDx;

// Frame
SNVX_API int SNVX_GetInterface(SonivexHandle **out);
SNVX_API void SNVX_ReleaseInterface(SonivexHandle **h);
SNVX_API int SNVX_SetProperty(SonivexHandle *h, unsigned int id, void *buffer, unsigned int size);
SNVX_API int SNVX_GetProperty(SonivexHandle *h, unsigned int id, void *buffer, unsigned int size);

// Equaliser, environment, speakers, S/PDIF
SNVX_API int SNVX_SetEQGain(SonivexHandle *h, const int gains[10]);
SNVX_API int SNVX_GetEQGain(SonivexHandle *h, int gains[10]);
SNVX_API int SNVX_SetEQStatus(SonivexHandle *h, int on);
SNVX_API int SNVX_GetEQStatus(SonivexHandle *h, int *on);
SNVX_API int SNVX_SetEQMode(SonivexHandle *h, int mode);
SNVX_API int SNVX_GetEQMode(SonivexHandle *h, int *mode);
SNVX_API int SNVX_SetEnvState(SonivexHandle *h, int on);
SNVX_API int SNVX_GetEnvState(SonivexHandle *h, int *on);
SNVX_API int SNVX_SetEnvMode(SonivexHandle *h, int mode);
SNVX_API int SNVX_GetEnvMode(SonivexHandle *h, int *mode);
SNVX_API int SNVX_SetRoomSize(SonivexHandle *h, int size);
SNVX_API int SNVX_GetRoomSize(SonivexHandle *h, int *size);
SNVX_API int SNVX_SetSpkLoudness(SonivexHandle *h, unsigned int speaker, int dB);
SNVX_API int SNVX_GetSpkLoudness(SonivexHandle *h, unsigned int speaker, int *dB);
SNVX_API int SNVX_GetSpkCapability(SonivexHandle *h, int code);
SNVX_API int SNVX_GetSpkData(SonivexHandle *h, int *code);
SNVX_API int SNVX_SetSpkData(SonivexHandle *h, int code);
SNVX_API int SNVX_GetSpdifCapability(SonivexHandle *h, unsigned int modeBits);
SNVX_API int SNVX_GetSpdifStatus(SonivexHandle *h, int *mode);
SNVX_API int SNVX_SetSpdifStatus(SonivexHandle *h, int mode);
SNVX_API int SNVX_GetSpdifInStatus(SonivexHandle *h, int *mode);
SNVX_API int SNVX_SetSpdifInStatus(SonivexHandle *h, int mode);

// Karaoke, microphone effects, virtual speakers, spectrum
SNVX_API int SNVX_SetKaraokeState(SonivexHandle *h, int on);
SNVX_API int SNVX_GetKaraokeState(SonivexHandle *h, int *on);
SNVX_API int SNVX_SetKaraokeMicEffectState(SonivexHandle *h, int on);
SNVX_API int SNVX_GetKaraokeMicEffectState(SonivexHandle *h, int *on);
SNVX_API int SNVX_SetKaraokeMicEffectMode(SonivexHandle *h, int mode);
SNVX_API int SNVX_GetKaraokeMicEffectMode(SonivexHandle *h, int *mode);
SNVX_API int SNVX_SetMicEchoLevel(SonivexHandle *h, int level);
SNVX_API int SNVX_GetMicEchoLevel(SonivexHandle *h, int *level);
SNVX_API int SNVX_SetMagicVoiceMode(SonivexHandle *h, int mode);
SNVX_API int SNVX_GetMagicVoiceMode(SonivexHandle *h, int *mode);
SNVX_API int SNVX_SetKeyShiftState(SonivexHandle *h, int on);
SNVX_API int SNVX_GetKeyShiftState(SonivexHandle *h, int *on);
SNVX_API int SNVX_SetKeyShiftLevel(SonivexHandle *h, int level);
SNVX_API int SNVX_GetKeyShiftLevel(SonivexHandle *h, int *level);
SNVX_API int SNVX_SetVocalCancellationState(SonivexHandle *h, int on);
SNVX_API int SNVX_GetVocalCancellationState(SonivexHandle *h, int *on);
SNVX_API int SNVX_SetVocalCancellationLevel(SonivexHandle *h, int level);
SNVX_API int SNVX_GetVocalCancellationLevel(SonivexHandle *h, int *level);
SNVX_API int SNVX_SetVSpeakerPosition(SonivexHandle *h, int speaker, float x, float y, float z);
SNVX_API int SNVX_GetVSpeakerPosition(SonivexHandle *h, int speaker, float *x, float *y, float *z);
SNVX_API int SNVX_SetVSpeakerHeadPosition(SonivexHandle *h, float x, float y, float z);
SNVX_API int SNVX_GetVSpeakerHeadPosition(SonivexHandle *h, float *x, float *y, float *z);
SNVX_API int SNVX_GetVSpeakerVolume(SonivexHandle *h, unsigned int speaker, int *volume);
SNVX_API int SNVX_SetVSpeakerState(SonivexHandle *h, int on);
SNVX_API int SNVX_GetVSpeakerState(SonivexHandle *h, int *on);
SNVX_API int SNVX_SetSpectrumState(SonivexHandle *h, int on);
SNVX_API int SNVX_GetSpectrumState(SonivexHandle *h, int *on);
SNVX_API int SNVX_GetSpectrumData(SonivexHandle *h, int data[10]);

// Surround decoders, bass management, microphone processing
SNVX_API int SNVX_SetDolbyHeadphoneState(SonivexHandle *h, int on);
SNVX_API int SNVX_GetDolbyHeadphoneState(SonivexHandle *h, int *on);
SNVX_API int SNVX_SetDolbyHeadphoneRoomType(SonivexHandle *h, int type);
SNVX_API int SNVX_GetDolbyHeadphoneRoomType(SonivexHandle *h, int *type);
SNVX_API int SNVX_SetDolbyVirtualSpeakerState(SonivexHandle *h, int on);
SNVX_API int SNVX_GetDolbyVirtualSpeakerState(SonivexHandle *h, int *on);
SNVX_API int SNVX_SetDolbyVirtualSpeakerMode(SonivexHandle *h, int mode);
SNVX_API int SNVX_GetDolbyVirtualSpeakerMode(SonivexHandle *h, int *mode);
SNVX_API int SNVX_SetDTSNeoState(SonivexHandle *h, int on);
SNVX_API int SNVX_GetDTSNeoState(SonivexHandle *h, int *on);
SNVX_API int SNVX_SetDTSNeoMode(SonivexHandle *h, unsigned int mode);
SNVX_API int SNVX_GetDTSNeoMode(SonivexHandle *h, int *mode);
SNVX_API int SNVX_SetDTSNeoMusicCenterGain(SonivexHandle *h, float gain);
SNVX_API int SNVX_GetDTSNeoMusicCenterGain(SonivexHandle *h, float *gain);
SNVX_API int SNVX_SetDTSNeoMusicDimension(SonivexHandle *h, int dimension);
SNVX_API int SNVX_GetDTSNeoMusicDimension(SonivexHandle *h, int *dimension);
SNVX_API int SNVX_SetPrologic2XState(SonivexHandle *h, int on);
SNVX_API int SNVX_GetPrologic2XState(SonivexHandle *h, int *on);
SNVX_API int SNVX_SetPrologic2XMode(SonivexHandle *h, int mode);
SNVX_API int SNVX_GetPrologic2XMode(SonivexHandle *h, int *mode);
SNVX_API int SNVX_SetPrologic2XData(SonivexHandle *h, int a, int b, int c);
SNVX_API int SNVX_GetPrologic2XData(SonivexHandle *h, int *a, int *b, int *c);
SNVX_API int SNVX_SetPanora71State(SonivexHandle *h, int on);
SNVX_API int SNVX_GetPanora71State(SonivexHandle *h, int *on);
SNVX_API int SNVX_SetPanora71Dimension(SonivexHandle *h, int value);
SNVX_API int SNVX_GetPanora71Dimension(SonivexHandle *h, int *value);
SNVX_API int SNVX_SetPanora71CenterWidth(SonivexHandle *h, int value);
SNVX_API int SNVX_GetPanora71CenterWidth(SonivexHandle *h, int *value);
SNVX_API int SNVX_GetFlexBassState(SonivexHandle *h, int *on);
SNVX_API int SNVX_SetFlexBassState(SonivexHandle *h, int on);
SNVX_API int SNVX_GetCrossOverFrequency(SonivexHandle *h, int *hz);
SNVX_API int SNVX_SetCrossOverFrequency(SonivexHandle *h, int hz);
SNVX_API int SNVX_GetLargeSpeakers(SonivexHandle *h, int speaker, int *large);
SNVX_API int SNVX_SetLargeSpeakers(SonivexHandle *h, int speaker, int large);
SNVX_API int SNVX_SetRollOffset(SonivexHandle *h, unsigned int value);
SNVX_API int SNVX_GetRollOffset(SonivexHandle *h, unsigned int *value);
SNVX_API int SNVX_SetAECState(SonivexHandle *h, int on);
SNVX_API int SNVX_GetAECState(SonivexHandle *h, int *on);
SNVX_API int SNVX_SetMicArrayState(SonivexHandle *h, int on);
SNVX_API int SNVX_GetMicArrayState(SonivexHandle *h, int *on);
SNVX_API int SNVX_SetImpedanceMode(SonivexHandle *h, int mode);
SNVX_API int SNVX_GetImpedanceMode(SonivexHandle *h, int *mode);

// Preferred playback device (no handle; always 1)
SNVX_API int SNVX_SetPreferedPlaybackAudioDevice(const char *name);

// System and version information (no handle). The texts live in one library buffer that the
// next text call overwrites.
SNVX_API char *SNVX_GetSoundChip(void);
SNVX_API char *SNVX_GetAudioController(void);
SNVX_API int SNVX_GetDriverVersion(char *text);
SNVX_API char *SNVX_GetFileVersion(const char *path);
SNVX_API char *SNVX_GetDXVersion(void);
SNVX_API char *SNVX_Get3DEngine(void);

// Speaker test
SNVX_API int SNVX_GetWavePlayer(CWavePlayerDx **out);
SNVX_API int SNVX_StartPlayWave(CWavePlayerDx *player);
SNVX_API int SNVX_StopPlayWave(void);
SNVX_API int SNVX_ReleaseWavePlayer(CWavePlayerDx **player);

#ifdef __cplusplus
}
#endif
