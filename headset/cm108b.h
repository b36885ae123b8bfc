#pragma once

#include "headset/headsetmodels.h"
#include "headset/headsetproperties.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <memory>

struct Plx7264Context;
class Cm108bHost;
class Cm108bVirtualSpeaker;
class Cm108bVirtualSpeakerHead;
class WatchedProcess;

// The effects of a CM108B headset, read from and written to the chip through PLX7264, with the
// same property names as CM108AH where the chip has the feature. Also checks for, downloads and
// installs the chip's driver, and switches its breathing light.
class CM108B : public QObject, private HeadsetEffectCache
{
    Q_OBJECT
    Q_PROPERTY(bool isAvailable READ isAvailable)
    Q_PROPERTY(int envState READ getEnvState WRITE setEnvState NOTIFY onEnvStateChanged)
    KELM_HEADSET_EQUALISER_PROPERTIES
    KELM_HEADSET_RANGE_PROPERTIES
    Q_PROPERTY(QString DXVersion READ getEmptyText)
    Q_PROPERTY(QString soundChip READ getEmptyText)
    Q_PROPERTY(QString audioController READ getEmptyText)
    Q_PROPERTY(QString Engine3D READ getEmptyText)
    Q_PROPERTY(bool karaokeState READ getKaraokeState WRITE setKaraokeState NOTIFY onKaraokeStateChanged)
    Q_PROPERTY(bool karaokeMicEchoState READ getKaraokeMicEchoState WRITE setKaraokeMicEchoState NOTIFY
                   onMicEchoStateChanged)
    Q_PROPERTY(bool karaokeMagicVoiceState READ getKaraokeMagicVoiceState WRITE setKaraokeMagicVoiceState NOTIFY
                   onMagicVoiceStateChanged)
    KELM_HEADSET_VOICE_PROPERTIES
    Q_PROPERTY(QVariantList speakerLoudness READ getSpeakerLoudness WRITE setSpeakerLoudness NOTIFY
                   onSpeakerLoudnessChanged)

public:
    static CM108B *instance();
    ~CM108B() override;

    void init();
    Cm108bVirtualSpeakerHead *virtualSpeakerHead() const { return head; }
    QList<Cm108bVirtualSpeaker *> virtualSpeakers() const { return speakers; }
    // The settings window; the driver operations and the breathing light need it.
    void setSettingsWindow(Cm108bHost *host) { settingsWindow = host; }

    // Whether the driver package is in the system's driver store.
    bool isDriverPackagePresent();
    // The folder driver kits are unpacked into, apart from the program's own files; each kit
    // has a folder of its archive's name there.
    static QString driverKitFolder(const QString &programFolder);
    // Runs the installer script of the unpacked kit fileName (an archive name) and watches it.
    void installDriver(QString fileName);

    QVariantMap gainRanges() const { return headsetGainRanges(HeadsetChip::CM108B); }
    bool isAvailable() const { return context != nullptr; }
    int getEnvState();
    void setEnvState(int value);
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
    QString getEmptyText() const { return QString(); }
    bool getKaraokeState() const { return false; }
    void setKaraokeState(bool) {}
    bool getKaraokeMicEchoState();
    void setKaraokeMicEchoState(bool value);
    bool getKaraokeMagicVoiceState();
    void setKaraokeMagicVoiceState(bool value);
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
    QVariantList getSpeakerLoudness();
    void setSpeakerLoudness(const QVariantList &loudness);

signals:
    void onCmdFailed();
    void onEnvStateChanged();
    void onEnvModeChanged();
    void onRoomSizeChanged();
    void onEqEnabledChanged();
    void onEqModeChanged();
    void onEqGainChanged();
    void onKaraokeStateChanged();
    void onMicEchoStateChanged();
    void onMagicVoiceStateChanged();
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

public slots:
    void slotCmdFailed();
    void setBreathingState(bool on);
    // The breathing light as the headset last took it (kept in the settings folder across
    // starts); false before it was ever switched.
    bool breathingState() const;
    void slot_Online_Load_Update();
    void slot_Wait_Kill();

private:
    using IntGetter = int (*)(Plx7264Context *, int *);
    using IntSetter = int (*)(Plx7264Context *, int);

    CM108B();
    int readInt(IntGetter get, int &cache, void (CM108B::*changed)(), const char *failure);
    bool readBool(IntGetter get, int &cache, void (CM108B::*changed)(), const char *failure);
    void writeInt(IntSetter set, int &cache, void (CM108B::*changed)(), int value, const char *failure);
    void failed(const char *text);
    void handleInstallerResult();

    Cm108bHost *settingsWindow = nullptr;
    std::unique_ptr<WatchedProcess> installer;
    bool driverVersionKnown = false;
    Plx7264Context *context = nullptr;
    // Contexts of earlier initialisations: speakers made then may still use theirs.
    QList<Plx7264Context *> retiredContexts;
    bool envState = false;
    int karaokeMicEchoState = 0;
    int karaokeMagicVoiceState = 0;
    Cm108bVirtualSpeakerHead *head = nullptr;
    QList<Cm108bVirtualSpeaker *> speakers;
    QVariantList speakerLoudness;
};
