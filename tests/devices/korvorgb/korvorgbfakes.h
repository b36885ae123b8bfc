#pragma once

#include "framework/osdnotices.h"
#include "platform/sound/audioplayer.h"

#include <QStringList>

// Records the on-screen notices the mouse asks for.
class RecordingOsd : public OsdNotices
{
public:
    RecordingOsd() { OsdNotices::setInstance(this); }
    ~RecordingOsd() override { OsdNotices::setInstance(nullptr); }
    int showTextWithResult(const QString &text, int, int, int duration, int) override
    {
        shown << QStringLiteral("%1 for %2").arg(text).arg(duration);
        return ++lastId;
    }
    void removeOsd(int id) override { removed << id; }
    void showBluePrint(const QString &text) override { blueprints << text; }

    QStringList shown;
    QList<int> removed;
    QStringList blueprints;
    int lastId = 100;
};

// A player that plays nothing and logs what it was asked to play.
class LoggingPlayer : public AudioPlayer
{
public:
    explicit LoggingPlayer(QStringList *log) : log(log) {}
    void setSource(const QString &path) override { current = path; }
    QString source() const override { return current; }
    void play() override { log->append(current); }
    void stop() override {}
    void clear() override { current.clear(); }
    bool isStopped() const override { return true; }

private:
    QStringList *log;
    QString current;
};

// Installs LoggingPlayer for as long as it lives.
struct PlayerScope
{
    PlayerScope()
    {
        AudioPlayer::setFactory([this] { return std::make_unique<LoggingPlayer>(&played); });
    }
    ~PlayerScope() { AudioPlayer::setFactory({}); }
    QStringList played;
};
