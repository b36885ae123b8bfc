#include "platform/sound/keysoundplayers.h"

#include "platform/sound/audioplayer.h"

KeySoundPlayers::KeySoundPlayers(QObject *parent) : QObject(parent) {}

KeySoundPlayers::~KeySoundPlayers() = default;

void KeySoundPlayers::play(int key, const QString &file)
{
    std::unique_ptr<AudioPlayer> &p = players[key];
    if (!p) {
        p = AudioPlayer::create();
        connect(p.get(), &AudioPlayer::finished, this, &KeySoundPlayers::finished);
    }
    p->stop();
    p->clear();
    p->playFile(file);
}

void KeySoundPlayers::clear()
{
    players.clear();
}

AudioPlayer *KeySoundPlayers::player(int key) const
{
    const auto it = players.find(key);
    return it == players.end() ? nullptr : it->second.get();
}

void KeySoundPlayers::finished()
{
    // Stopping and clearing release the sound file, so it can be renamed or replaced.
    if (auto *p = qobject_cast<AudioPlayer *>(sender())) {
        p->stop();
        p->clear();
    }
}
