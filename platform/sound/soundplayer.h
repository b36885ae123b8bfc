#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcSound)

// Plays one sound file at a time. The system's player goes through QtMultimedia; tests install
// a factory of their own so nothing needs a sound card.
class SoundPlayer : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<SoundPlayer>()>;

    // A new player from the installed factory, or the system's.
    static std::unique_ptr<SoundPlayer> create();
    // An empty factory goes back to the system's player.
    static void setFactory(Factory factory);

    // Stops what plays and plays fileName from its start; an empty name plays nothing.
    virtual void play(const QString &fileName) = 0;
    // Stops and forgets the source.
    virtual void stop() = 0;

signals:
    // The sound played to its end.
    void finished();

protected:
    explicit SoundPlayer(QObject *parent = nullptr) : QObject(parent) {}
};
