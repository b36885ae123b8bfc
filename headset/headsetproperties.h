#pragma once

#include <QtCore/qobjectdefs.h>

// The effect properties both headset chips give the headset page by the same names, accessors
// and signals, so that one page serves either; each chip's class declares the members. Placed
// where each class lists them, which keeps the chips' property order.

#define KELM_HEADSET_EQUALISER_PROPERTIES                                                              \
    Q_PROPERTY(int envMode READ getEnvMode WRITE setEnvMode NOTIFY onEnvModeChanged)                   \
    Q_PROPERTY(int roomSize READ getRoomSize WRITE setRoomSize NOTIFY onRoomSizeChanged)               \
    Q_PROPERTY(bool eqEnabled READ getEqEnabled WRITE setEqEnabled NOTIFY onEqEnabledChanged)          \
    Q_PROPERTY(int eqMode READ getEqMode WRITE setEqMode NOTIFY onEqModeChanged)                       \
    Q_PROPERTY(QVariantList eqGain READ getEqGain WRITE setEqGain NOTIFY onEqGainChanged)

#define KELM_HEADSET_VOICE_PROPERTIES                                                                  \
    Q_PROPERTY(int micEchoLevel READ getMicEchoLevel WRITE setMicEchoLevel NOTIFY onMicEchoLevelChanged) \
    Q_PROPERTY(int magicVoiceMode READ getMagicVoiceMode WRITE setMagicVoiceMode NOTIFY                \
                   onMagicVoiceModeChanged)                                                            \
    Q_PROPERTY(bool keyShiftState READ getKeyShiftState WRITE setKeyShiftState NOTIFY                  \
                   onKeyShiftStateChanged)                                                             \
    Q_PROPERTY(int keyShiftLevel READ getKeyShiftLevel WRITE setKeyShiftLevel NOTIFY                   \
                   onKeyShiftLevelChanged)                                                             \
    Q_PROPERTY(bool vocalCancellationState READ getVocalCancellationState WRITE                        \
                   setVocalCancellationState NOTIFY onVocalCancellationStateChanged)                   \
    Q_PROPERTY(int vocalCancellationLevel READ getVocalCancellationLevel WRITE                         \
                   setVocalCancellationLevel NOTIFY onVocalCancellationLevelChanged)                   \
    Q_PROPERTY(bool VSpeakerEnabled READ getVSpeakerEnabled WRITE setVSpeakerEnabled NOTIFY            \
                   onVSpeakerEnabledChanged)
