#include "platform/hid/hideventreader.h"
#include "sim/simbus.h"
#include "sim/simdevice.h"

#include <QFile>
#include <QMutex>
#include <QTest>
#include <QtConcurrent>

#include <pthread.h>

#include <thread>

namespace {

QList<SimInterface> oneEventInterface()
{
    return {{QStringLiteral("sim-ev/0"), 0x1B80, 0xB401, 0, 0xFF00, 1}};
}

// Collects what a reader hands on, from its thread.
struct Received
{
    QMutex mutex;
    QList<QByteArray> reports;
    void add(const QByteArray &r)
    {
        QMutexLocker l(&mutex);
        reports.append(r);
    }
    QList<QByteArray> all()
    {
        QMutexLocker l(&mutex);
        return reports;
    }
};

// Notes the time-out of every read asked of it, from the reader's thread.
class TimedDevice : public SimDevice
{
public:
    TimedDevice() : SimDevice(oneEventInterface()) {}
    QList<int> timeouts()
    {
        QMutexLocker l(&timeoutMutex);
        return QList<int>(asked.cbegin(), asked.cend());
    }

protected:
    void onRead(int, int, int timeoutMs) override
    {
        QMutexLocker l(&timeoutMutex);
        asked.append(timeoutMs);
    }

private:
    QMutex timeoutMutex;
    QList<int> asked;
};

} // namespace

class TestHidEventReader : public QObject
{
    Q_OBJECT
private slots:
    void cancelEndsABlockedRead();
    void reportsArriveInOrder();
    void anIdleReaderWaitsInOneRead();
    void stopEndsAReaderThatWaitsForEver();
    void failingReadsAreRetriedUntilTheDeviceGoes();
    void aReaderThreadServesTheNextReader();
};

// A read that would wait for ever returns once another thread cancels it, and so does every
// later read: without this the reader's owner waits for a report that may never come.
void TestHidEventReader::cancelEndsABlockedRead()
{
    SimBus bus;
    SimDevice device(oneEventInterface());
    bus.plug(&device);
    std::unique_ptr<HidHandle> handle = bus.open(QStringLiteral("sim-ev/0"));
    QVERIFY(handle);
    QFuture<int> reading = QtConcurrent::run([&handle] {
        QByteArray data;
        return handle->read(data, 4, -1);
    });
    QTRY_VERIFY(device.readsAsked() == 1);
    handle->cancelRead();
    reading.waitForFinished();
    QCOMPARE(reading.result(), 0);
    QByteArray data;
    QCOMPARE(handle->read(data, 4, -1), 0);
    QVERIFY(data.isEmpty());
}

void TestHidEventReader::reportsArriveInOrder()
{
    SimBus bus;
    SimDevice device(oneEventInterface());
    bus.plug(&device);
    Received got;
    HidEventReader reader(&bus, QStringLiteral("test events"), QStringLiteral("sim-ev/0"), 4,
                          [&got](const QByteArray &r) { got.add(r); });
    QVERIFY(reader.isRunning());
    const QList<QByteArray> sent = {QByteArray::fromHex("04010203"), QByteArray::fromHex("04ff"),
                                    QByteArray::fromHex("0400000000")};
    for (const QByteArray &r : sent)
        device.queueInput(0, r);
    QTRY_COMPARE(got.all().size(), 3);
    // A report longer than asked for is cut to the asked length, as hidraw does.
    QCOMPARE(got.all(), (QList<QByteArray>{sent.at(0), sent.at(1), QByteArray::fromHex("04000000")}));
}

// While nothing comes the reader waits in one read, with no time-out to wake it; each report
// ends a read and the next one waits again.
void TestHidEventReader::anIdleReaderWaitsInOneRead()
{
    SimBus bus;
    TimedDevice device;
    bus.plug(&device);
    Received got;
    HidEventReader reader(&bus, QStringLiteral("test events"), QStringLiteral("sim-ev/0"), 4,
                          [&got](const QByteArray &r) { got.add(r); });
    QTRY_COMPARE(device.readsWaiting(), 1);
    QCOMPARE(device.timeouts(), QList<int>{-1});
    device.queueInput(0, QByteArray::fromHex("04010203"));
    QTRY_COMPARE(got.all().size(), 1);
    QTRY_COMPARE(device.readsWaiting(), 1);
    QCOMPARE(device.timeouts(), (QList<int>{-1, -1}));
    reader.stop();
    QVERIFY(!reader.isRunning());
}

// The reader waits for ever per read; stopping must not wait for it (it would hang here
// without the cancel).
void TestHidEventReader::stopEndsAReaderThatWaitsForEver()
{
    SimBus bus;
    SimDevice device(oneEventInterface());
    bus.plug(&device);
    for (int round = 0; round < 20; ++round) {
        HidEventReader reader(&bus, QStringLiteral("test events"), QStringLiteral("sim-ev/0"), 4,
                              [](const QByteArray &) {});
        if (round % 2)
            QTRY_VERIFY(device.readsAsked() > round / 2);
        reader.stop();
        QVERIFY(!reader.isRunning());
    }
    // A cancelled read is no failure: no reader opened its interface a second time.
    QCOMPARE(bus.openCount(QStringLiteral("sim-ev/0")), 20);
}

void TestHidEventReader::failingReadsAreRetriedUntilTheDeviceGoes()
{
    SimBus bus;
    SimDevice device(oneEventInterface());
    bus.plug(&device);
    Received got;
    HidEventReader reader(&bus, QStringLiteral("test events"), QStringLiteral("sim-ev/0"), 4,
                          [&got](const QByteArray &r) { got.add(r); });
    device.setReadsFail(true);
    const int before = device.readsAsked();
    QTRY_VERIFY(device.readsAsked() >= before + 3);
    device.setReadsFail(false);
    device.queueInput(0, QByteArray::fromHex("04050607"));
    QTRY_COMPARE(got.all().size(), 1);
    bus.unplug(&device);
    // Unplugged: the read fails, the interface no longer opens, and the reader ends by itself.
    QTRY_VERIFY(!reader.isRunning());
}

namespace {

// The process's threads now.
int threadCount()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    }
    return -1;
}

// The thread a reader hands its reports on, and that thread's name.
struct Handing
{
    QMutex mutex;
    std::thread::id thread;
    QByteArray name;
    void note()
    {
        char text[16] = {};
        pthread_getname_np(pthread_self(), text, sizeof text);
        QMutexLocker l(&mutex);
        thread = std::this_thread::get_id();
        name = text;
    }
    bool noted()
    {
        QMutexLocker l(&mutex);
        return thread != std::thread::id();
    }
};

} // namespace

// Two readers at once read on threads of their own; once one ends, the next reader takes a
// thread that waits, under the new reader's name, instead of starting one.
void TestHidEventReader::aReaderThreadServesTheNextReader()
{
    SimBus bus;
    SimDevice first({{QStringLiteral("sim-ev/1"), 0x1B80, 0xB401, 0, 0xFF00, 1}});
    SimDevice second({{QStringLiteral("sim-ev/2"), 0x1B80, 0xB402, 0, 0xFF00, 1}});
    bus.plug(&first);
    bus.plug(&second);
    Handing a, b, c;
    {
        HidEventReader one(&bus, QStringLiteral("first events"), QStringLiteral("sim-ev/1"), 4,
                           [&a](const QByteArray &) { a.note(); });
        HidEventReader two(&bus, QStringLiteral("second events"), QStringLiteral("sim-ev/2"), 4,
                           [&b](const QByteArray &) { b.note(); });
        QTRY_COMPARE(first.readsWaiting(), 1);
        QTRY_COMPARE(second.readsWaiting(), 1);
        QCOMPARE(HidEventReader::activeCount(), 2);
        first.queueInput(0, QByteArray::fromHex("04010203"));
        second.queueInput(0, QByteArray::fromHex("04010203"));
        QTRY_VERIFY(a.noted() && b.noted());
        QVERIFY(a.thread != b.thread);
        QCOMPARE(a.name, QByteArray("first events"));
        QCOMPARE(b.name, QByteArray("second events"));
        one.stop();
        QVERIFY(!one.isRunning());
        QCOMPARE(HidEventReader::activeCount(), 1);
        const int threads = threadCount();
        HidEventReader three(&bus, QStringLiteral("a third reader of events"), QStringLiteral("sim-ev/1"), 4,
                             [&c](const QByteArray &) { c.note(); });
        QTRY_COMPARE(first.readsWaiting(), 1);
        first.queueInput(0, QByteArray::fromHex("04010203"));
        QTRY_VERIFY(c.noted());
        // The first reader's thread or one an earlier reader left: no thread was started.
        QVERIFY(threadCount() <= threads);
        QVERIFY(c.thread != b.thread);
        QCOMPARE(c.name, QByteArray("a third reader "));
    }
    QCOMPARE(HidEventReader::activeCount(), 0);
}

QTEST_GUILESS_MAIN(TestHidEventReader)
#include "tst_hideventreader.moc"
