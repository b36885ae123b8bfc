#include "libs/sonivex/testsoundsink.h"
#include "platform/sound/system/systemsound.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace sonivex {
namespace {

// The ring the audio output pulls from; tells the sink when its cursor enters the next block.
struct Ring
{
    std::mutex lock;
    std::condition_variable changed;
    std::vector<char> bytes;
    int blockBytes = 0;
    qint64 cursor = 0;
    std::deque<int> events;
    bool stopped = false;
};

class RingDevice : public QIODevice
{
public:
    explicit RingDevice(Ring *ring) : ring(ring) {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return ring->blockBytes + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        std::lock_guard guard(ring->lock);
        const qint64 size = qint64(ring->bytes.size());
        if (ring->stopped || size == 0)
            return 0;
        for (qint64 i = 0; i < max; ++i) {
            data[i] = ring->bytes[size_t(ring->cursor)];
            ring->cursor = (ring->cursor + 1) % size;
            if (ring->cursor % ring->blockBytes == 0) {
                const int entered = int(ring->cursor / ring->blockBytes);
                const int blocks = int(size / ring->blockBytes);
                ring->events.push_back((entered + blocks - 1) % blocks);
            }
        }
        ring->changed.notify_all();
        return max;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    Ring *ring;
};

QAudioFormat::ChannelConfig qtChannels(uint32_t mask)
{
    // Speaker mask bits and Qt's positions for them.
    static constexpr struct { int bit; QAudioFormat::AudioChannelPosition position; } speakers[] = {
        {0, QAudioFormat::FrontLeft},   {1, QAudioFormat::FrontRight}, {2, QAudioFormat::FrontCenter},
        {3, QAudioFormat::LFE},         {4, QAudioFormat::BackLeft},   {5, QAudioFormat::BackRight},
        {9, QAudioFormat::SideLeft},    {10, QAudioFormat::SideRight},
    };
    quint32 config = 0;
    for (const auto &s : speakers)
        if (mask & (1u << s.bit))
            config |= 1u << s.position;
    return QAudioFormat::ChannelConfig(config);
}

// The desktop's default output through QtMultimedia. The QAudioSink lives on a thread of its
// own with an event loop, since the player's thread has none.
class QtTestSoundSink : public TestSoundSink
{
public:
    ~QtTestSoundSink() override { close(); }

    bool open(const StreamFormat &format, int blockBytes, int blocks) override
    {
        if (!QCoreApplication::instance() || blockBytes <= 0 || blocks <= 0)
            return false;
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return false;
        QAudioFormat f;
        f.setSampleRate(format.sampleRate);
        f.setChannelConfig(qtChannels(format.channelMask));
        f.setChannelCount(format.channels);
        f.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(f))
            return false;
        ring.bytes.assign(size_t(blockBytes) * size_t(blocks), 0);
        ring.blockBytes = blockBytes;
        thread.start();
        QMetaObject::invokeMethod(
            &helper,
            [&] {
                sink = new QAudioSink(device, f);
                pull = new RingDevice(&ring);
                pull->open(QIODevice::ReadOnly);
            },
            Qt::BlockingQueuedConnection);
        return sink != nullptr;
    }

    bool play() override
    {
        bool ok = false;
        QMetaObject::invokeMethod(&helper, [&] {
            sink->start(pull);
            ok = sink->error() == QAudio::NoError;
        }, Qt::BlockingQueuedConnection);
        return ok;
    }

    int waitBlock() override
    {
        std::unique_lock guard(ring.lock);
        ring.changed.wait(guard, [&] { return ring.stopped || !ring.events.empty(); });
        if (ring.stopped)
            return -1;
        const int block = ring.events.front();
        ring.events.pop_front();
        return block;
    }

    bool writeBlock(int block, const uint8_t *data, int size) override
    {
        std::lock_guard guard(ring.lock);
        const size_t at = size_t(block) * size_t(ring.blockBytes);
        if (block < 0 || size != ring.blockBytes || at + size_t(size) > ring.bytes.size())
            return false;
        std::memcpy(ring.bytes.data() + at, data, size_t(size));
        return true;
    }

    void stopPlaying() override
    {
        std::lock_guard guard(ring.lock);
        ring.stopped = true;
        ring.changed.notify_all();
    }

    void close() override
    {
        if (!thread.isRunning())
            return;
        stopPlaying();
        QMetaObject::invokeMethod(&helper, [&] {
            if (sink)
                sink->stop();
            delete sink;
            delete pull;
            sink = nullptr;
            pull = nullptr;
        }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }

    QtTestSoundSink() { helper.moveToThread(&thread); }

private:
    QThread thread;
    QObject helper;
    Ring ring;
    QAudioSink *sink = nullptr;
    RingDevice *pull = nullptr;
};

class DesktopOutput : public TestSoundOutput
{
public:
    int probeChannels() override
    {
        if (!QCoreApplication::instance())
            return 2;
        const int most = QMediaDevices::defaultAudioOutput().maximumChannelCount();
        return most >= 8 ? 8 : most >= 6 ? 6 : most >= 4 ? 4 : 2;
    }
    std::unique_ptr<TestSoundSink> createSink() override { return std::make_unique<QtTestSoundSink>(); }
};

} // namespace

TestSoundOutput *desktopSoundOutput()
{
    static DesktopOutput desktop;
    return &desktop;
}

} // namespace sonivex
