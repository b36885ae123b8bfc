#pragma once

#include "platform/sound/soundplayer.h"

class QAudioOutput;
class QMediaPlayer;

// SoundPlayer on QMediaPlayer. Without a sound server a player still reaches its end silently.
class MediaSoundPlayer : public SoundPlayer
{
    Q_OBJECT
public:
    MediaSoundPlayer();
    ~MediaSoundPlayer() override;

    void play(const QString &fileName) override;
    void stop() override;

private:
    QMediaPlayer *player;
    QAudioOutput *output;
};
