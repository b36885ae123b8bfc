#pragma once

#include <QObject>
#include <QString>

#include <map>
#include <memory>

class AudioPlayer;

// The notice sounds of a device's keys: one player per key, made on first use. A press plays
// the key's sound again from its start on that key's player, so a held or repeated key never
// stacks copies of its sound; a sound that played to its end lets go of its file.
class KeySoundPlayers : public QObject
{
    Q_OBJECT
public:
    explicit KeySoundPlayers(QObject *parent = nullptr);
    ~KeySoundPlayers() override;

    void play(int key, const QString &file);
    // Stops and deletes every player.
    void clear();
    // The key's player, null before its first sound.
    AudioPlayer *player(int key) const;

private:
    void finished();

    std::map<int, std::unique_ptr<AudioPlayer>> players;
};
