#pragma once

#include "platform/sound/audioplayer.h"

class EditingPlayer;
class Mixer;
class QAudioOutput;
class QMediaPlayer;
class SoundCapture;
namespace sonivex {
class TestSoundOutput;
}

// The system's players, capture and mixer: the sound module's own code, linked with Qt
// Multimedia and ALSA. Everything else reaches them through soundModule().
class MediaAudioPlayer : public AudioPlayer
{
    Q_OBJECT
public:
    MediaAudioPlayer();
    ~MediaAudioPlayer() override;

    void setSource(const QString &path) override;
    QString source() const override { return path; }
    void play() override;
    void stop() override;
    void clear() override;
    bool isStopped() const override;

private:
    QMediaPlayer *player;
    QAudioOutput *output;
    QString path;
};

EditingPlayer *newMediaEditingPlayer();
SoundCapture *newAudioSourceCapture();
Mixer *alsaMixer();

namespace sonivex {
// The speaker test's output on the desktop's default audio output (libs/sonivex).
TestSoundOutput *desktopSoundOutput();
}
