#include "platform/hid/hideventreader.h"

#include "platform/hid/hidbus.h"

#include <atomic>
#include <chrono>
#include <deque>

#include <sys/prctl.h>

namespace {

std::atomic<int> activeReaders{0};

// The threads readers run on. A thread whose reader ended waits for the next reader, and ends
// after a while without one. The threads outlive everything else: a reader may still end in a
// static destructor.
class ReaderThreads
{
public:
    static ReaderThreads &instance()
    {
        static ReaderThreads *threads = new ReaderThreads;
        return *threads;
    }

    void start(std::function<void()> job)
    {
        std::lock_guard<std::mutex> lock(mutex);
        jobs.push_back(std::move(job));
        if (waiting + ending >= int(jobs.size())) {
            wake.notify_one();
            return;
        }
        std::thread([this] { work(); }).detach();
    }

    // The reader on this thread has ended: the thread is as good as waiting.
    void readerEnds()
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++ending;
    }

private:
    static constexpr std::chrono::seconds IdleLimit{30};

    void work()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            ++waiting;
            const bool given = wake.wait_for(lock, IdleLimit, [this] { return !jobs.empty(); });
            --waiting;
            if (!given)
                return;
            std::function<void()> job = std::move(jobs.front());
            jobs.pop_front();
            lock.unlock();
            job();
            job = nullptr;
            lock.lock();
            --ending;
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    int waiting = 0; // threads waiting for a reader
    int ending = 0;  // threads whose reader ended, on their way to wait
};

} // namespace

HidEventReader::HidEventReader(const QString &threadName, const QString &path, int maxLength, Handler h)
    : HidEventReader(HidBus::instance(), threadName, path, maxLength, std::move(h))
{
}

HidEventReader::HidEventReader(HidBus *bus, const QString &threadName, const QString &path, int maxLength,
                               Handler h)
    : handler(std::move(h)), bus(bus), threadName(threadName), path(path), maxLength(maxLength)
{
    if (path.isEmpty() || !bus || maxLength <= 0) {
        running = false;
        return;
    }
    active = true;
    ++activeReaders;
    ReaderThreads::instance().start([this] { work(); });
}

HidEventReader::~HidEventReader()
{
    stop();
}

bool HidEventReader::isRunning() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return active;
}

int HidEventReader::activeCount()
{
    return activeReaders.load();
}

void HidEventReader::setCurrent(HidHandle *handle)
{
    std::lock_guard<std::mutex> lock(mutex);
    current = handle;
}

void HidEventReader::work()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        reader = std::this_thread::get_id();
    }
    // The thread goes by the reader's name while it reads (the system keeps 15 bytes of it).
    prctl(PR_SET_NAME, threadName.toLocal8Bit().left(15).constData());
    run();
    ReaderThreads::instance().readerEnds();
    --activeReaders;
    // The owner may go the moment it sees the reader ended: nothing of it is touched after this.
    std::lock_guard<std::mutex> lock(mutex);
    active = false;
    ended.notify_all();
}

void HidEventReader::run()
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
    std::unique_lock<std::mutex> lock(mutex);
    running = false;
    if (current)
        current->cancelRead();
    stopRequested.notify_all();
    // Asked from the handler: the loop ends after it returns; the owner waits for that later.
    if (!active || reader == std::this_thread::get_id())
        return;
    // A wake-up can land just before the reader starts waiting; asking again ends that wait too.
    while (!ended.wait_for(lock, std::chrono::milliseconds(20), [this] { return !active; })) {
        if (current)
            current->cancelRead();
    }
}
