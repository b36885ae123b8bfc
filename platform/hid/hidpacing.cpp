#include "platform/hid/hidpacing.h"

#include "platform/hid/hidbus.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <ctime>

namespace {

std::atomic<bool> skipping{false};
std::atomic<qint64> skippedNs{0};
std::atomic<bool> answerSkipped{false};

} // namespace

namespace HidPacing {

void pause(int ms)
{
    if (ms <= 0)
        return;
    if (skipping.load()) {
        skippedNs += qint64(ms) * 1000000;
        if (answers())
            HidWrites::instance()->waitAnswering(0);
    } else if (answers()) {
        HidWrites::instance()->waitAnswering(ms);
    } else {
        QThread::msleep(ulong(ms));
    }
}

qint64 clockNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec + skippedNs.load();
}

void setSkipping(bool skip)
{
    skipping.store(skip);
}

bool skips()
{
    return skipping.load();
}

void setAnswerWhenSkipped(bool on)
{
    answerSkipped.store(on);
}

bool answers()
{
    return HidWrites::answers() && (!skipping.load() || answerSkipped.load());
}

} // namespace HidPacing
