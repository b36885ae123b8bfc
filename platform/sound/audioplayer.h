#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcSound)

// A player of one sound file at a time: the notice voice and each piece of music. The system's
// plays through QtMultimedia (in the sound module, platform/sound/soundmodule.h); without the
// module a player plays nothing and each file ends at once. Tests install a factory of their own
// (no sound card in CI).
class AudioPlayer : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<AudioPlayer>()>;

    static std::unique_ptr<AudioPlayer> create();
    // An empty factory goes back to the system's player.
    static void setFactory(Factory factory);

    // A file path; ":/..." names a resource.
    virtual void setSource(const QString &path) = 0;
    // Stops what plays and plays fileName from its start; an empty name plays nothing.
    void playFile(const QString &fileName)
    {
        stop();
        setSource(fileName);
        play();
    }
    virtual QString source() const = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    // Stops and forgets the source.
    virtual void clear() = 0;
    virtual bool isStopped() const = 0;

signals:
    // The file played to its end.
    void finished();

protected:
    AudioPlayer() = default;
};
