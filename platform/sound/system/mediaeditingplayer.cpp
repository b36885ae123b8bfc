#include "platform/sound/editingplayer.h"

#include "platform/sound/system/systemsound.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

// EditingPlayer on QMediaPlayer. Qt's player has no tick of its own at a chosen interval, so a
// timer reads the position while it plays.
class MediaEditingPlayer : public EditingPlayer
{
public:
    MediaEditingPlayer() : player(new QMediaPlayer(this)), output(new QAudioOutput(this))
    {
        player->setAudioOutput(output);
        ticker.setInterval(25);
        connect(&ticker, &QTimer::timeout, this, [this] { emit tick(player->position()); });
        connect(player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            switch (status) {
            case QMediaPlayer::LoadedMedia:
                if (current == LoadingState)
                    moveTo(StoppedState);
                break;
            case QMediaPlayer::InvalidMedia:
                moveTo(ErrorState);
                break;
            case QMediaPlayer::EndOfMedia:
                ticker.stop();
                emit tick(player->duration());
                moveTo(StoppedState);
                break;
            default:
                break;
            }
        });
        connect(player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &text) {
            qCWarning(lcSound) << "editing player failed:" << text;
            ticker.stop();
            moveTo(ErrorState);
        });
    }

    void setSource(const QString &fileName) override
    {
        ticker.stop();
        player->stop();
        file = fileName;
        moveTo(LoadingState);
        player->setSource(fileName.isEmpty() ? QUrl() : QUrl::fromLocalFile(fileName));
        if (fileName.isEmpty())
            moveTo(StoppedState);
    }

    QString source() const override { return file; }

    void play() override
    {
        if (file.isEmpty())
            return;
        player->play();
        ticker.start();
        moveTo(PlayingState);
    }

    void pause() override
    {
        if (file.isEmpty())
            return;
        ticker.stop();
        player->pause();
        moveTo(PausedState);
    }

    void stop() override
    {
        ticker.stop();
        player->stop();
        if (current != LoadingState)
            moveTo(StoppedState);
    }

    void seek(qint64 milliseconds) override { player->setPosition(milliseconds); }
    qint64 totalTime() const override { return player->duration(); }
    qint64 currentTime() const override { return player->position(); }
    State state() const override { return current; }
    void setTickInterval(int milliseconds) override { ticker.setInterval(std::max(1, milliseconds)); }
    int tickInterval() const override { return ticker.interval(); }

private:
    void moveTo(State state)
    {
        if (state == current)
            return;
        const State old = current;
        current = state;
        emit stateChanged(current, old);
    }

    QMediaPlayer *player;
    QAudioOutput *output;
    QTimer ticker;
    QString file;
    State current = StoppedState;
};

} // namespace

EditingPlayer *newMediaEditingPlayer()
{
    return new MediaEditingPlayer;
}
