#include "platform/sound/system/systemsound.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

MediaAudioPlayer::MediaAudioPlayer() : player(new QMediaPlayer(this)), output(new QAudioOutput(this))
{
    player->setAudioOutput(output);
    connect(player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            emit finished();
    });
    connect(player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &text) {
        qCWarning(lcSound) << "cannot play" << path << text;
        // A file that cannot play has ended as far as its owner is concerned.
        emit finished();
    });
}

MediaAudioPlayer::~MediaAudioPlayer() = default;

void MediaAudioPlayer::setSource(const QString &file)
{
    path = file;
    if (file.isEmpty())
        player->setSource(QUrl());
    else if (file.startsWith(QLatin1String(":/")))
        player->setSource(QUrl(QStringLiteral("qrc") + file));
    else
        player->setSource(QUrl::fromLocalFile(file));
}

void MediaAudioPlayer::play()
{
    if (!path.isEmpty())
        player->play();
}

void MediaAudioPlayer::stop()
{
    player->stop();
}

void MediaAudioPlayer::clear()
{
    player->stop();
    setSource(QString());
}

bool MediaAudioPlayer::isStopped() const
{
    return player->playbackState() == QMediaPlayer::StoppedState;
}
