#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class HidBus;
class HidHandle;
class QThread;

// Reads a device's event interface on a thread of its own and hands every input report to the
// handler (on that thread). While nothing arrives the thread wakes about once a second; stop()
// (and the destructor) end it at once. An interface that fails its reads is opened again, ever
// more slowly, until it opens no more: then the reader ends by itself.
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

    // The retry pauses after failed reads. A read waits until a report comes or stop()
    // cancels it: an idle device costs no wake-up.
    static constexpr int RetryFirstMs = 20;
    static constexpr int RetryMostMs = 1000;

private:
    void run(HidBus *bus, const QString &path, int maxLength);
    void setCurrent(HidHandle *handle);

    Handler handler;
    mutable std::mutex mutex;
    std::condition_variable stopRequested;
    HidHandle *current = nullptr; // the open handle, for stop() to cancel its read
    bool running = true;
    std::unique_ptr<QThread> thread;
};
