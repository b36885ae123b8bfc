#include "platform/sound/soundplayer.h"

#include "platform/sound/mediasoundplayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

Q_LOGGING_CATEGORY(lcSound, "kelm.sound")

namespace {
SoundPlayer::Factory &installedFactory()
{
    static SoundPlayer::Factory factory;
    return factory;
}
} // namespace

std::unique_ptr<SoundPlayer> SoundPlayer::create()
{
    if (installedFactory())
        return installedFactory()();
    return std::make_unique<MediaSoundPlayer>();
}

void SoundPlayer::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}

MediaSoundPlayer::MediaSoundPlayer()
    : player(new QMediaPlayer(this)), output(new QAudioOutput(this))
{
    player->setAudioOutput(output);
    connect(player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            emit finished();
    });
    connect(player, &QMediaPlayer::errorOccurred, this,
            [](QMediaPlayer::Error, const QString &text) { qCWarning(lcSound) << "sound failed:" << text; });
}

MediaSoundPlayer::~MediaSoundPlayer() = default;

void MediaSoundPlayer::play(const QString &fileName)
{
    player->stop();
    if (fileName.isEmpty()) {
        player->setSource(QUrl());
        return;
    }
    player->setSource(QUrl::fromLocalFile(fileName));
    player->play();
}

void MediaSoundPlayer::stop()
{
    player->stop();
    player->setSource(QUrl());
}
