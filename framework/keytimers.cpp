#include "framework/keytimers.h"

#include "framework/osdnotices.h"
#include "framework/timernotifier.h"

// A key's notifier is made at its first start: most keys never have a countdown, and a device
// made the whole set at every start.
KeyTimers::KeyTimers(int keys, QObject *parent) : QObject(parent), timers(size_t(qMax(keys, 0)), nullptr) {}

KeyTimers::~KeyTimers() = default;

bool KeyTimers::start(int key, const QString &timerFile, int mode)
{
    if (key < 0 || key >= int(timers.size()))
        return false;
    TimerNotifier *&notifier = timers[size_t(key)];
    if (!notifier)
        notifier = new TimerNotifier(this);
    if (OsdNotices *osd = OsdNotices::instance())
        osd->removeOsd(notifier->osdId());
    notifier->setFileName(timerFile);
    notifier->setMode(mode);
    notifier->start();
    return notifier->isActive();
}

bool KeyTimers::stopRepeating(int key)
{
    if (key < 0 || key >= int(timers.size()))
        return false;
    TimerNotifier *notifier = timers[size_t(key)];
    if (!notifier || !notifier->isActive() || (notifier->mode() != 1 && notifier->mode() != 2))
        return false;
    notifier->stop();
    return true;
}

bool KeyTimers::isRunning(int key) const
{
    return key >= 0 && key < int(timers.size()) && timers[size_t(key)] && timers[size_t(key)]->isActive();
}

void KeyTimers::stopAll()
{
    for (TimerNotifier *notifier : timers) {
        if (notifier)
            notifier->stop();
    }
}
