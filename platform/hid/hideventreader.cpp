#include "platform/hid/hideventreader.h"

#include "platform/hid/hidbus.h"

#include <QThread>

HidEventReader::HidEventReader(const QString &threadName, const QString &path, int maxLength, Handler h)
    : HidEventReader(HidBus::instance(), threadName, path, maxLength, std::move(h))
{
}

HidEventReader::HidEventReader(HidBus *bus, const QString &threadName, const QString &path, int maxLength,
                               Handler h)
    : handler(std::move(h))
{
    if (path.isEmpty() || !bus || maxLength <= 0) {
        running = false;
        return;
    }
    thread.reset(QThread::create([this, bus, path, maxLength] { run(bus, path, maxLength); }));
    thread->setObjectName(threadName);
    thread->start();
}

HidEventReader::~HidEventReader()
{
    stop();
}

bool HidEventReader::isRunning() const
{
    return thread && thread->isRunning();
}

void HidEventReader::setCurrent(HidHandle *handle)
{
    std::lock_guard<std::mutex> lock(mutex);
    current = handle;
}

void HidEventReader::run(HidBus *bus, const QString &path, int maxLength)
{
    const auto keepGoing = [this] {
        std::lock_guard<std::mutex> lock(mutex);
        return running;
    };
    std::unique_ptr<HidHandle> handle = bus->open(path);
    setCurrent(handle.get());
    int retryMs = 0;
    while (handle && keepGoing()) {
        QByteArray report;
        const int n = handle->read(report, maxLength, -1);
        if (n < 0) {
            // Gone or refused: one more open decides whether the reader goes on. An interface
            // that opens but keeps failing its reads is retried ever more slowly.
            setCurrent(nullptr);
            handle->close();
            handle.reset();
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (retryMs > 0)
                    stopRequested.wait_for(lock, std::chrono::milliseconds(retryMs), [this] { return !running; });
                if (!running)
                    break;
            }
            retryMs = retryMs == 0 ? RetryFirstMs : qMin(2 * retryMs, RetryMostMs);
            handle = bus->open(path);
            setCurrent(handle.get());
            continue;
        }
        retryMs = 0;
        if (n > 0 && keepGoing())
            handler(report.left(n));
    }
    setCurrent(nullptr);
    if (handle)
        handle->close();
}

void HidEventReader::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        running = false;
        if (current)
            current->cancelRead();
    }
    stopRequested.notify_all();
    if (!thread)
        return;
    if (QThread::currentThread() == thread.get()) {
        // Asked from the handler: the loop ends after it returns; the owner joins later.
        return;
    }
    // A wake-up can land just before the reader starts waiting; asking again ends that wait too.
    while (!thread->wait(20)) {
        std::lock_guard<std::mutex> lock(mutex);
        if (current)
            current->cancelRead();
    }
    thread.reset();
}
