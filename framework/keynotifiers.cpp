#include "framework/keynotifiers.h"

#include "framework/osdnotices.h"
#include "framework/timernotifier.h"
#include "platform/sound/audioplayer.h"

KeyNotifiers::KeyNotifiers(int keys, QObject *parent) : QObject(parent)
{
    for (int k = 0; k < keys; ++k)
        timers.push_back(new TimerNotifier(this));
}

KeyNotifiers::~KeyNotifiers() = default;

bool KeyNotifiers::start(int key, const QString &timerFile, int mode)
{
    if (key < 0 || key >= int(timers.size()))
        return false;
    TimerNotifier *notifier = timers[size_t(key)];
    if (OsdNotices *osd = OsdNotices::instance())
        osd->removeOsd(notifier->osdId());
    notifier->setFileName(timerFile);
    notifier->setMode(mode);
    notifier->start();
    return notifier->isActive();
}

bool KeyNotifiers::stopRepeating(int key)
{
    if (key < 0 || key >= int(timers.size()))
        return false;
    TimerNotifier *notifier = timers[size_t(key)];
    if (!notifier->isActive() || (notifier->mode() != 1 && notifier->mode() != 2))
        return false;
    notifier->stop();
    return true;
}

bool KeyNotifiers::isRunning(int key) const
{
    return key >= 0 && key < int(timers.size()) && timers[size_t(key)]->isActive();
}

void KeyNotifiers::stopAll()
{
    for (TimerNotifier *notifier : timers)
        notifier->stop();
}

void KeyNotifiers::playSound(int key, const QString &file)
{
    std::unique_ptr<AudioPlayer> &player = players[key];
    if (!player) {
        player = AudioPlayer::create();
        connect(player.get(), &AudioPlayer::finished, this, &KeyNotifiers::soundFinished);
    }
    player->playFile(file);
}

void KeyNotifiers::releaseSounds()
{
    players.clear();
}

void KeyNotifiers::soundFinished()
{
    // Stopping and clearing release the sound file, so it can be renamed or replaced.
    if (auto *player = qobject_cast<AudioPlayer *>(sender())) {
        player->stop();
        player->clear();
    }
}
