#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class HidBus;
class HidHandle;

// Reads a device's event interface on a thread of its own and hands every input report to the
// handler (on that thread). While nothing arrives the thread waits in one read; stop() (and the
// destructor) end it at once. An interface that fails its reads is opened again, ever more
// slowly, until it opens no more: then the reader ends by itself.
// A thread whose reader ended waits half a minute for the next reader, so that a device plugged
// again does not start a thread anew.
class HidEventReader
{
public:
    using Handler = std::function<void(const QByteArray &report)>;

    // Starts reading path at once; maxLength is the longest report asked for.
    HidEventReader(const QString &threadName, const QString &path, int maxLength, Handler handler);
    HidEventReader(HidBus *bus, const QString &threadName, const QString &path, int maxLength, Handler handler);
    ~HidEventReader();
    HidEventReader(const HidEventReader &) = delete;
    HidEventReader &operator=(const HidEventReader &) = delete;

    void stop();
    bool isRunning() const;

    // Readers that have not ended yet, in the whole process.
    static int activeCount();

    // The retry pauses after failed reads. A read waits until a report comes or stop()
    // cancels it: an idle device costs no wake-up.
    static constexpr int RetryFirstMs = 20;
    static constexpr int RetryMostMs = 1000;

private:
    void work();
    void run();
    void setCurrent(HidHandle *handle);

    Handler handler;
    HidBus *bus = nullptr;
    QString threadName;
    QString path;
    int maxLength = 0;
    mutable std::mutex mutex;
    std::condition_variable stopRequested;
    std::condition_variable ended;
    HidHandle *current = nullptr; // the open handle, for stop() to cancel its read
    bool running = true;
    bool active = false;    // handed to a thread and not ended
    std::thread::id reader; // the thread it runs on, once it started
};
