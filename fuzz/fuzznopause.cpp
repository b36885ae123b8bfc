// The device objects pace their writes for a real device with QThread::msleep. The simulated
// devices need no pacing, and the pauses were most of each input's time, so the programs over a
// device object take these definitions in place of Qt's: the shared libraries' calls bind to
// them. A skipped pause still passes on the clock the simulations check the pacing with
// (QElapsedTimer): that clock runs ahead by every pause skipped so far, in any thread.
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <ctime>

namespace {

std::atomic<qint64> skippedNs{0};

constexpr qint64 NsPerSecond = 1000000000;

void now(qint64 *seconds, qint64 *nanoseconds)
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const qint64 total = qint64(ts.tv_sec) * NsPerSecond + ts.tv_nsec + skippedNs.load();
    *seconds = total / NsPerSecond;
    *nanoseconds = total % NsPerSecond;
}

} // namespace

void QThread::msleep(unsigned long ms)
{
    skippedNs += qint64(ms) * 1000000;
}

void QElapsedTimer::start() noexcept
{
    now(&t1, &t2);
}

qint64 QElapsedTimer::restart() noexcept
{
    const qint64 old = elapsed();
    start();
    return old;
}

qint64 QElapsedTimer::nsecsElapsed() const noexcept
{
    qint64 seconds = 0;
    qint64 nanoseconds = 0;
    now(&seconds, &nanoseconds);
    // Wrapping as Qt's own does on a timer that was never started (restart() is then a start).
    return qint64((quint64(seconds) - quint64(t1)) * quint64(NsPerSecond) + (quint64(nanoseconds) - quint64(t2)));
}

qint64 QElapsedTimer::elapsed() const noexcept
{
    return nsecsElapsed() / 1000000;
}

bool QElapsedTimer::hasExpired(qint64 timeout) const noexcept
{
    return quint64(elapsed()) > quint64(timeout);
}
