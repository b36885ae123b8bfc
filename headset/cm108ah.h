#pragma once

#include "headset/headsetmodels.h"
#include "headset/headsetproperties.h"

#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QVariantList>

Q_DECLARE_LOGGING_CATEGORY(lcHeadset)

struct SonivexHandle;
class Cm108ahVirtualSpeaker;
class Cm108ahVirtualSpeakerHead;

// The effects of a CM108AH headset as properties of one process-wide object, read from and
// written to the chip through Sonivex. Every read asks the chip again; the caches only decide
// whether a change signal is due. Each failed library call emits onCmdFailed once.
class CM108AH : public QObject, private HeadsetEffectCache
{
    Q_OBJECT
    Q_PROPERTY(bool isAvailable READ isAvailable)
    // 0 while the environment mode is 28, "off"; envMode then reports the mode kept before.
    Q_PROPERTY(int envState READ getEnvState NOTIFY onEnvStateChanged)
    KELM_HEADSET_EQUALISER_PROPERTIES
    KELM_HEADSET_RANGE_PROPERTIES
    Q_PROPERTY(QString DXVersion READ getDXVersion)
    Q_PROPERTY(QString soundChip READ getSoundChip)
    Q_PROPERTY(QString audioController READ getAudioController)
    Q_PROPERTY(QString Engine3D READ getEngine3D)
    Q_PROPERTY(bool karaokeState READ getKaraokeState WRITE setKaraokeState NOTIFY onKaraokeStateChanged)
    Q_PROPERTY(bool karaokeMicEffectState READ getKaraokeMicEffectState WRITE setKaraokeMicEffectState NOTIFY
                   onKaraokeMicEffectStateChanged)
    Q_PROPERTY(int karaokeMicEffectMode READ getKaraokeMicEffectMode WRITE setKaraokeMicEffectMode NOTIFY
                   onKaraokeMicEffectModeChanged)
    KELM_HEADSET_VOICE_PROPERTIES
    Q_PROPERTY(QVariantList spdifs READ getSpdifs)
    Q_PROPERTY(int spdif READ getSpdif WRITE setSpdif NOTIFY onSpdifChanged)
    Q_PROPERTY(QVariantList speakerChannels READ getSpeakerChannels)
    Q_PROPERTY(int speakerChannel READ getSpeakerChannel WRITE setSpeakerChannel NOTIFY onSpeakerChannelChanged)
    Q_PROPERTY(bool spectrumEnabled READ getSpectrumEnabled WRITE setSpectrumEnabled NOTIFY onSpectrumEnabledChanged)
    Q_PROPERTY(QVariantList spectrumData READ getSpectrumData NOTIFY onSpectrumDataChanged)
    Q_PROPERTY(QVariantList speakerLoudness READ getSpeakerLoudness WRITE setSpeakerLoudness NOTIFY
                   onSpeakerLoudnessChanged)

public:
    static CM108AH *instance();
    ~CM108AH() override;

    // Opens the library handle and reads the chip; may run again for every headset added.
    void init();
    Cm108ahVirtualSpeakerHead *virtualSpeakerHead() const { return head; }
    QList<Cm108ahVirtualSpeaker *> virtualSpeakers() const { return speakers; }

    QVariantMap gainRanges() const { return headsetGainRanges(HeadsetChip::CM108AH); }
    bool isAvailable() const { return handle != nullptr; }
    int getEnvState();
    int getEnvMode();
    void setEnvMode(int value);
    int getRoomSize();
    void setRoomSize(int value);
    bool getEqEnabled();
    void setEqEnabled(bool value);
    int getEqMode();
    void setEqMode(int value);
    QVariantList getEqGain();
    void setEqGain(const QVariantList &gains);
    void setEqGain(const int gains[10]);
    QString getDXVersion();
    QString getSoundChip();
    QString getAudioController();
    QString getEngine3D();
    bool getKaraokeState();
    void setKaraokeState(bool value);
    bool getKaraokeMicEffectState();
    void setKaraokeMicEffectState(bool value);
    int getKaraokeMicEffectMode();
    void setKaraokeMicEffectMode(int value);
    int getMicEchoLevel();
    void setMicEchoLevel(int value);
    int getMagicVoiceMode();
    void setMagicVoiceMode(int value);
    bool getKeyShiftState();
    void setKeyShiftState(bool value);
    int getKeyShiftLevel();
    void setKeyShiftLevel(int value);
    bool getVocalCancellationState();
    void setVocalCancellationState(bool value);
    int getVocalCancellationLevel();
    void setVocalCancellationLevel(int value);
    bool getVSpeakerEnabled();
    void setVSpeakerEnabled(bool value);
    QVariantList getSpdifs() const { return spdifs; }
    int getSpdif();
    void setSpdif(int value);
    QVariantList getSpeakerChannels() const { return speakerChannels; }
    int getSpeakerChannel();
    void setSpeakerChannel(int value);
    bool getSpectrumEnabled();
    void setSpectrumEnabled(bool value);
    QVariantList getSpectrumData();
    QVariantList getSpeakerLoudness();
    void setSpeakerLoudness(const QVariantList &loudness);

signals:
    void onCmdFailed();
    void onEnvModeChanged();
    void onRoomSizeChanged();
    void onEqEnabledChanged();
    void onEqModeChanged();
    void onEqGainChanged();
    void onKaraokeStateChanged();
    void onKaraokeMicEffectStateChanged();
    void onKaraokeMicEffectModeChanged();
    void onMicEchoLevelChanged();
    void onMagicVoiceModeChanged();
    void onKeyShiftStateChanged();
    void onKeyShiftLevelChanged();
    void onVocalCancellationStateChanged();
    void onVocalCancellationLevelChanged();
    void onVSpeakerEnabledChanged();
    void onSpdifChanged();
    void onSpeakerChannelChanged();
    void onSpectrumEnabledChanged();
    void onSpectrumDataChanged();
    void onSpeakerLoudnessChanged();
    void onEnvStateChanged();

public slots:
    void slotCmdFailed();
    // A headset button (1 bass, 13 FPS, 101 virtual sound), from Hidrex or the page: sets its
    // effect on the chip and reads the effects back. False when the button has none or the
    // chip refused a part of it.
    bool applyButton(int button, bool on);
    // Whether the chip holds that button's effect now: the bass preset or the FPS curve with the
    // equaliser on, the virtual speakers on. What the page's button switches show, also after
    // a restart.
    bool buttonEffectOn(int button);
    // Asks the Hidrex program to replay a headset LED pattern (1 bass, 13 FPS, 101 virtual
    // sound); false when Hidrex is not running.
    bool postMessageToHidrex(int _event_id, int _status);

private:
    using IntGetter = int (*)(SonivexHandle *, int *);
    using IntSetter = int (*)(SonivexHandle *, int);

    CM108AH();
    int readInt(IntGetter get, int &cache, void (CM108AH::*changed)(), int preset = -1);
    bool readBool(IntGetter get, int &cache, void (CM108AH::*changed)());
    void writeInt(IntSetter set, int &cache, void (CM108AH::*changed)(), int value);
    QVariantList readTen(int (*get)(SonivexHandle *, int *), int *cache, void (CM108AH::*changed)());

    SonivexHandle *handle = nullptr;
    // Handles of earlier initialisations: speakers made then may still use theirs.
    QList<SonivexHandle *> retiredHandles;
    int envState = -1;
    int karaokeState = 0;
    int karaokeMicEffectState = 0;
    int karaokeMicEffectMode = -1;
    Cm108ahVirtualSpeakerHead *head = nullptr;
    QList<Cm108ahVirtualSpeaker *> speakers;
    int spdif = 0;
    QVariantList spdifs;
    int speakerChannel = 0;
    QVariantList speakerChannels;
    int spectrumEnabled = 0;
    int spectrumData[10] = {};
    QVariantList speakerLoudness;
};
