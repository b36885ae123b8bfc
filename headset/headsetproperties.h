#pragma once

#include <QtCore/qobjectdefs.h>

// The last values read of the effects both chips have; they only decide whether a read is a
// change. Each chip's class holds its other effects' values beside them.
struct HeadsetEffectCache
{
    int envMode = -1;
    int roomSize = -1;
    int eqEnabled = 0;
    int eqMode = -1;
    int eqGain[10] = {};
    int micEchoLevel = -1;
    int magicVoiceMode = -1;
    int keyShiftState = 0;
    int keyShiftLevel = -1;
    int vocalCancellationState = 0;
    int vocalCancellationLevel = -1;
    int VSpeakerEnabled = 0;
};

// The effect properties both headset chips give the headset page by the same names, accessors
// and signals, so that one page serves either; each chip's class declares the members. Placed
// where each class lists them, which keeps the chips' property order.

#define KELM_HEADSET_EQUALISER_PROPERTIES                                                              \
    Q_PROPERTY(int envMode READ getEnvMode WRITE setEnvMode NOTIFY onEnvModeChanged)                   \
    Q_PROPERTY(int roomSize READ getRoomSize WRITE setRoomSize NOTIFY onRoomSizeChanged)               \
    Q_PROPERTY(bool eqEnabled READ getEqEnabled WRITE setEqEnabled NOTIFY onEqEnabledChanged)          \
    Q_PROPERTY(int eqMode READ getEqMode WRITE setEqMode NOTIFY onEqModeChanged)                       \
    Q_PROPERTY(QVariantList eqGain READ getEqGain WRITE setEqGain NOTIFY onEqGainChanged)

// The ranges the page offers, from the chip's row of the headset model table.
#define KELM_HEADSET_RANGE_PROPERTIES Q_PROPERTY(QVariantMap gainRanges READ gainRanges CONSTANT)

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
