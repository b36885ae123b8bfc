#pragma once

// What bench_kelm and bench_floor measure alike: process times, resident memory, idle cost
// over a sample with the event loop running as a program's does, and the floor's figures that
// scripts/bench hands to bench_kelm ("KELM_BENCH_FLOOR=key=value,key=value...").

#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace BenchMeasure {

// Seconds since boot at which this process started (/proc/self/stat field 22).
inline double processStartSeconds()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 19 ? fields.at(19).toDouble() / double(sysconf(_SC_CLK_TCK)) : -1;
}

inline double bootSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

inline double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Voluntary context switches of the whole process, ended threads included: each is a wake-up.
inline long wakeUps()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw;
}

// A line of /proc/self/status in kB ("VmRSS", "RssAnon", "RssFile").
inline long statusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

inline long residentKb()
{
    return statusKb("VmRSS");
}

// Runs the event loop as the program does, sleeping while nothing happens.
inline void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

inline bool waitFor(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < ms)
        runFor(20);
    return condition();
}

struct IdleCost
{
    double percent = -1;          // of one core
    double wakeUpsPerSecond = -1;
};

// The cost of the event loop left alone for the sample.
inline IdleCost idleCost(int seconds)
{
    const double cpu = cpuSeconds();
    const long switches = wakeUps();
    QElapsedTimer wall;
    wall.start();
    runFor(seconds * 1000);
    const double elapsed = wall.elapsed() / 1000.0;
    IdleCost cost;
    if (elapsed > 0) {
        cost.percent = 100.0 * (cpuSeconds() - cpu) / elapsed;
        cost.wakeUpsPerSecond = double(wakeUps() - switches) / elapsed;
    }
    return cost;
}

// A figure of the floor program from the same run, or -1 when scripts/bench gave none.
inline double floorFigure(const char *key)
{
    const QList<QByteArray> pairs = qgetenv("KELM_BENCH_FLOOR").split(',');
    for (const QByteArray &pair : pairs) {
        const int eq = pair.indexOf('=');
        if (eq > 0 && pair.left(eq) == key)
            return pair.mid(eq + 1).toDouble();
    }
    return -1;
}

// "; floor <value><unit>, <ratio>x" for a figure beside the floor's, or "" without the floor.
inline std::string besideFloor(double value, const char *key, const char *format)
{
    const double floor = floorFigure(key);
    if (floor < 0)
        return {};
    char text[96];
    char shown[32];
    std::snprintf(shown, sizeof shown, format, floor);
    if (floor > 0)
        std::snprintf(text, sizeof text, "; floor %s, %.2fx", shown, value / floor);
    else
        std::snprintf(text, sizeof text, "; floor %s, no ratio to a zero", shown);
    return text;
}

} // namespace BenchMeasure
