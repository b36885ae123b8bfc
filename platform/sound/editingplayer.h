#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// A player the sound editors position, pause and follow: one source, its length and position,
// and a tick at a settable interval while it plays. The system's player goes through
// QtMultimedia; tests install a factory of their own.
class EditingPlayer : public QObject
{
    Q_OBJECT
public:
    // Numbered as the device pages know them.
    enum State { LoadingState = 0, StoppedState = 1, PlayingState = 2, BufferingState = 3, PausedState = 4,
                 ErrorState = 5 };
    Q_ENUM(State)

    using Factory = std::function<std::unique_ptr<EditingPlayer>()>;

    static std::unique_ptr<EditingPlayer> create();
    // An empty factory goes back to the system's player.
    static void setFactory(Factory factory);

    // Stops and loads fileName; an empty name lets go of any file. The player passes through
    // LoadingState to StoppedState (or ErrorState).
    virtual void setSource(const QString &fileName) = 0;
    virtual QString source() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void seek(qint64 milliseconds) = 0;
    virtual qint64 totalTime() const = 0;
    virtual qint64 currentTime() const = 0;
    virtual State state() const = 0;
    virtual void setTickInterval(int milliseconds) = 0;
    virtual int tickInterval() const = 0;

signals:
    void stateChanged(EditingPlayer::State newState, EditingPlayer::State oldState);
    // The position while playing, every tick interval, and the total time at the end.
    void tick(qint64 time);

protected:
    explicit EditingPlayer(QObject *parent = nullptr) : QObject(parent) {}
};
