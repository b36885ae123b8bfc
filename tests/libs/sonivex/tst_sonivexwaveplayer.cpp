#include "sonivexrig.h"

#include "libs/sonivex/waveplayer.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QTest>
#include <QtEndian>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

struct Stream
{
    sonivex::StreamFormat format;
    int blockBytes = 0;
    QByteArray played;
    std::vector<std::thread::id> waiters;
    bool closed = false;
};

// An output whose play cursor moves one block each time the player waits for it; with the gate
// on it moves only as far as the test allows.
class FakeOutput : public sonivex::TestSoundOutput
{
public:
    int probeChannels() override { return channels; }
    std::unique_ptr<sonivex::TestSoundSink> createSink() override;

    // Waits (bounded, so a broken player fails instead of hanging) until n streams have closed.
    bool waitClosed(int n)
    {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(60), [&] {
            int c = 0;
            for (const Stream &s : streams)
                c += s.closed;
            return c >= n;
        });
    }
    void allow(int blocks)
    {
        std::lock_guard guard(lock);
        allowance += blocks;
        changed.notify_all();
    }
    bool waitWaiting(int calls)
    {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(60), [&] { return waitCalls >= calls; });
    }

    int channels = 2;
    bool gated = false;
    int allowance = 0;
    int waitCalls = 0;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Stream> streams;
    QStringList events; // "wait 0", "close 0", ... in the order they happened
    std::atomic<int> inside{0};
    std::atomic<int> mostInside{0};
};

class FakeSink : public sonivex::TestSoundSink
{
public:
    explicit FakeSink(FakeOutput *out) : out(out) {}

    bool open(const sonivex::StreamFormat &format, int blockBytes, int blocks) override
    {
        std::lock_guard guard(out->lock);
        ring = QByteArray(blockBytes * blocks, '\x55');
        this->blockBytes = blockBytes;
        this->blocks = blocks;
        index = int(out->streams.size());
        out->streams.push_back({format, blockBytes, {}, {}, false});
        return true;
    }
    bool play() override
    {
        ring.fill('\0');
        return true;
    }
    int waitBlock() override
    {
        const int now = ++out->inside;
        int most = out->mostInside;
        while (now > most && !out->mostInside.compare_exchange_weak(most, now)) {}
        std::unique_lock guard(out->lock);
        ++out->waitCalls;
        out->changed.notify_all();
        Stream &s = out->streams[size_t(index)];
        if (out->gated)
            out->changed.wait(guard, [&] { return stopped || out->allowance > 0; });
        int event = -1;
        // A player that never finishes a channel ends here rather than running on.
        if (!stopped && s.played.size() < 4000 * blockBytes) {
            if (out->gated)
                --out->allowance;
            s.played += ring.mid(cursor * blockBytes, blockBytes);
            s.waiters.push_back(std::this_thread::get_id());
            out->events << QStringLiteral("wait %1").arg(index);
            event = cursor;
            cursor = (cursor + 1) % blocks;
        }
        --out->inside;
        return event;
    }
    bool writeBlock(int block, const uint8_t *data, int size) override
    {
        if (size != blockBytes || block < 0 || block >= blocks)
            return false;
        std::memcpy(ring.data() + block * blockBytes, data, size_t(size));
        return true;
    }
    void stopPlaying() override
    {
        std::lock_guard guard(out->lock);
        stopped = true;
        out->changed.notify_all();
    }
    void close() override
    {
        std::lock_guard guard(out->lock);
        if (index >= 0) {
            out->streams[size_t(index)].closed = true;
            out->events << QStringLiteral("close %1").arg(index);
        }
        index = -1;
        out->changed.notify_all();
    }
    ~FakeSink() override
    {
        if (index >= 0)
            close();
    }

private:
    FakeOutput *out;
    QByteArray ring;
    int blockBytes = 0;
    int blocks = 0;
    int cursor = 0;
    int index = -1;
    bool stopped = false;
};

std::unique_ptr<sonivex::TestSoundSink> FakeOutput::createSink()
{
    return std::make_unique<FakeSink>(this);
}

QList<qint16> samples(const QByteArray &bytes, int channels, int position)
{
    QList<qint16> out;
    const int frames = bytes.size() / (2 * channels);
    for (int f = 0; f < frames; ++f)
        out << qFromLittleEndian<qint16>(bytes.constData() + 2 * (f * channels + position));
    return out;
}

struct OutputScope
{
    FakeOutput output;
    OutputScope() { sonivex::setTestSoundOutput(&output); }
    ~OutputScope() { sonivex::setTestSoundOutput(nullptr); }
};

} // namespace

// The speaker test: channel order, stream formats, the sound on its channel, one thread.
class TestSonivexWavePlayer : public QObject
{
    Q_OBJECT

private slots:
    void testSound()
    {
        const QByteArray &wav = sonivex::waveResource(3008);
        QCOMPARE(wav.size(), 44 + 192000);
        QCOMPARE(wav.left(4), QByteArray("RIFF"));
        QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 22), quint16(1));
        QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 24), 48000u);
        QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 34), quint16(16));
        QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 40), 192000u);
    }

    void channelMasks_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<uint>("mask");
        QTest::newRow("2") << 2 << 3u;
        QTest::newRow("4") << 4 << 0x33u;
        QTest::newRow("6") << 6 << 0x3Fu;
        QTest::newRow("8") << 8 << 0x63Fu;
        QTest::newRow("3") << 3 << 3u;
    }
    void channelMasks()
    {
        QFETCH(int, channels);
        QFETCH(uint, mask);
        QCOMPARE(sonivex::channelMaskFor(channels), mask);
    }

    void sequences_data()
    {
        QTest::addColumn<int>("speakers"); // 0: no headset answers
        QTest::addColumn<int>("channels");
        QTest::addColumn<QList<int>>("positions"); // frame position of each channel played; -1 silent
        QTest::newRow("stereo") << 4 << 2 << QList<int>{0, 1};
        QTest::newRow("headphones") << 1 << 2 << QList<int>{0};
        QTest::newRow("no headset plays stereo") << 0 << 2 << QList<int>{0, 1};
        QTest::newRow("quad on 4") << 3 << 4 << QList<int>{0, 1, 3, 2};
        QTest::newRow("surround on 6") << 5 << 6 << QList<int>{0, 1, 5, 4};
        QTest::newRow("5.1 on 6") << 6 << 6 << QList<int>{0, 2, 1, 5, 4, 3};
        QTest::newRow("7.1 on 8") << 7 << 8 << QList<int>{0, 2, 1, 7, 5, 4, 6, 3};
        // An output with fewer channels than the configuration: the missing speakers stay silent.
        QTest::newRow("7.1 on 2") << 7 << 2 << QList<int>{0, -1, 1, -1, -1, -1, -1, -1};
    }
    void sequences()
    {
        QFETCH(int, speakers);
        QFETCH(int, channels);
        QFETCH(QList<int>, positions);
        SonivexRig rig(speakers != 0);
        if (speakers)
            rig.driver.setProperty(rig.path, 4, SonivexRig::words({0, speakers, 0}));
        OutputScope scope;
        scope.output.channels = channels;
        CWavePlayerDx *player = nullptr;
        QCOMPARE(SNVX_GetWavePlayer(&player), 1);
        QCOMPARE(SNVX_StartPlayWave(player), 1);
        QVERIFY(scope.output.waitClosed(int(positions.size())));
        QCOMPARE(SNVX_ReleaseWavePlayer(&player), 1);
        QVERIFY(!player);
        QCOMPARE(scope.output.mostInside.load(), 1);

        const auto &streams = scope.output.streams;
        QCOMPARE(int(streams.size()), int(positions.size()));
        const QList<qint16> sound = samples(sonivex::waveResource(3008).mid(44), 1, 0);
        QCOMPARE(sound.size(), 96000);
        for (int i = 0; i < int(streams.size()); ++i) {
            const Stream &s = streams[size_t(i)];
            QCOMPARE(s.format.channels, channels);
            QCOMPARE(s.format.channelMask, sonivex::channelMaskFor(channels));
            QCOMPARE(s.format.sampleRate, 48000);
            QCOMPARE(s.blockBytes, 512 * 2 * channels);
            // The cursor's first two blocks are silence; the sound follows whole, then silence
            // up to the end block.
            QCOMPARE(s.played.size(), 193 * s.blockBytes);
            for (int p = 0; p < channels; ++p) {
                const QList<qint16> got = samples(s.played, channels, p);
                if (p != positions[i]) {
                    QVERIFY2(std::all_of(got.begin(), got.end(), [](qint16 v) { return v == 0; }),
                             qPrintable(QStringLiteral("stream %1 position %2").arg(i).arg(p)));
                    continue;
                }
                QCOMPARE(got.mid(1024, 96000), sound);
                QVERIFY(std::all_of(got.begin(), got.begin() + 1024, [](qint16 v) { return v == 0; }));
                QVERIFY(std::all_of(got.begin() + 97024, got.end(), [](qint16 v) { return v == 0; }));
            }
        }
    }

    void restartNeverRunsTwoThreads()
    {
        SonivexRig rig;
        OutputScope scope;
        scope.output.gated = true;
        CWavePlayerDx *player = nullptr;
        QCOMPARE(SNVX_GetWavePlayer(&player), 1);
        QCOMPARE(SNVX_StartPlayWave(player), 1);
        scope.output.allow(3);
        QVERIFY(scope.output.waitWaiting(4));
        // The test stop export leaves the test playing.
        QCOMPARE(SNVX_StopPlayWave(), 1);
        scope.output.allow(2);
        QVERIFY(scope.output.waitWaiting(6));
        QCOMPARE(SNVX_StartPlayWave(player), 1);
        scope.output.allow(4);
        QVERIFY(scope.output.waitWaiting(11));
        QCOMPARE(SNVX_ReleaseWavePlayer(&player), 1);

        const auto &streams = scope.output.streams;
        QCOMPARE(streams.size(), size_t(2));
        QCOMPARE(streams[0].played.size(), 5 * streams[0].blockBytes);
        QVERIFY(streams[0].closed && streams[1].closed);
        QCOMPARE(scope.output.mostInside.load(), 1);
        // The second stream is only waited on once the first is closed and waited on no more.
        const QStringList &events = scope.output.events;
        QVERIFY(events.contains("wait 1"));
        QVERIFY(events.indexOf("close 0") < events.indexOf("wait 1"));
        QVERIFY(events.lastIndexOf("wait 0") < events.indexOf("close 0"));
    }

    void noSoundCardEndsTheTestSilently()
    {
        if (!QMediaDevices::audioOutputs().isEmpty())
            QSKIP("this machine has an audio output");
        // The desktop's stream, watched.
        struct Watched : sonivex::TestSoundOutput
        {
            int probeChannels() override { return 2; }
            std::unique_ptr<sonivex::TestSoundSink> createSink() override
            {
                ++created;
                return sonivex::createDesktopSink();
            }
            int created = 0;
        } output;
        SonivexRig rig;
        sonivex::setTestSoundOutput(&output);
        CWavePlayerDx *player = nullptr;
        QCOMPARE(SNVX_GetWavePlayer(&player), 1);
        QCOMPARE(SNVX_StartPlayWave(player), 1);
        QCOMPARE(output.created, 1);
        QCOMPARE(SNVX_ReleaseWavePlayer(&player), 1);
        sonivex::setTestSoundOutput(nullptr);
        QCOMPARE(output.created, 1);
    }

    void nullArguments()
    {
        CWavePlayerDx *none = nullptr;
        QCOMPARE(SNVX_ReleaseWavePlayer(&none), 1);
        QCOMPARE(SNVX_ReleaseWavePlayer(nullptr), 0);
        QCOMPARE(SNVX_GetWavePlayer(nullptr), 0);
        QCOMPARE(SNVX_StartPlayWave(nullptr), 0);
    }
};

QTEST_GUILESS_MAIN(TestSonivexWavePlayer)
#include "tst_sonivexwaveplayer.moc"
