#include "framework/keystatenotifier.h"
#include "platform/input/scriptedinput.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

namespace {

using KeyChanges = QList<QPair<uint, bool>>;

struct KeyEvent
{
    uint code;
    bool down;
    qint64 time;
    QPoint cursor;
};

// Lives on the test thread, so the poller's signals arrive queued as they do in the program.
class Recorder : public QObject
{
    Q_OBJECT
public:
    explicit Recorder(KeyStateNotifier *notifier)
    {
        connect(notifier, &KeyStateNotifier::keyStateChanged, this, &Recorder::onKeyStateChanged);
    }
    QList<KeyEvent> events;
    KeyChanges changes() const
    {
        KeyChanges list;
        for (const KeyEvent &e : events)
            list.append({e.code, e.down});
        return list;
    }

public slots:
    void onKeyStateChanged(uint code, bool down, qint64 time, QPoint cursor)
    {
        events.append({code, down, time, cursor});
    }
};

} // namespace

class TestKeyStateNotifier : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void oneNotifierPerProcess();
    void keyHeldAtStartReportsOnlyItsRelease();
    void pressAndReleaseGiveTwoEvents_data();
    void pressAndReleaseGiveTwoEvents();
    void tapBetweenTwoSamplesGivesBothEvents_data();
    void tapBetweenTwoSamplesGivesBothEvents();
    void secondStartRunsNoSecondTask();
    void deletingWhilePollingEndsTheTask_data();
    void deletingWhilePollingEndsTheTask();
    void unavailableDesktopStartsNoTask();
    void quietSweepsWaitForTheNextChange();
    void sweepsWithoutChangeTrackingPauseEachTime();
    void pollsWhileThePoolIsBusy();

private:
    // Lets the poller finish `sweeps` more sweeps and hands their signals over.
    void waitSweeps(int sweeps);

    ScriptedInput input;
    KeyStateNotifier *notifier = nullptr;
};

void TestKeyStateNotifier::init()
{
    input.setWatchesChanges(false);
    input.setKeysDown({});
    input.setAvailable(true);
    input.setCursor(QPoint(0, 0));
    DesktopInput::setInstance(&input);
    notifier = KeyStateNotifier::instance();
}

void TestKeyStateNotifier::cleanup()
{
    delete notifier;
    notifier = nullptr;
    DesktopInput::setInstance(nullptr);
}

void TestKeyStateNotifier::waitSweeps(int sweeps)
{
    // A sample is taken at the start of a sweep: once `sweeps` + 1 more are taken, the earlier
    // sweeps have emitted everything.
    const int target = input.samplesTaken() + sweeps + 1;
    QTRY_VERIFY(input.samplesTaken() >= target);
    QCoreApplication::processEvents();
}

void TestKeyStateNotifier::oneNotifierPerProcess()
{
    QCOMPARE(KeyStateNotifier::instance(), notifier);
    QCOMPARE(notifier->metaObject()->className(), "KeyStateNotifier");
    QVERIFY(!notifier->parent());
    delete notifier;
    notifier = KeyStateNotifier::instance();
    QVERIFY2(notifier, "a new poller after the old one was deleted");
}

void TestKeyStateNotifier::keyHeldAtStartReportsOnlyItsRelease()
{
    Recorder recorder(notifier);
    input.setKeysDown({0x41});
    input.setCursor(QPoint(320, 240));
    notifier->start();
    waitSweeps(3);
    QVERIFY2(recorder.events.isEmpty(), "a key down at start gives no event");

    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    input.setKeyDown(0x41, false);
    QTRY_COMPARE(recorder.events.size(), 1);
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    const KeyEvent e = recorder.events.first();
    QCOMPARE(e.code, 0x41u);
    QCOMPARE(e.down, false);
    QCOMPARE(e.cursor, QPoint(320, 240));
    QVERIFY(e.time >= before && e.time <= after);
    waitSweeps(2);
    QCOMPARE(recorder.events.size(), 1);
}

void TestKeyStateNotifier::pressAndReleaseGiveTwoEvents_data()
{
    QTest::addColumn<uint>("vk");
    QTest::addColumn<KeyChanges>("expected");
    using C = KeyChanges;
    QTest::newRow("left button") << 0x01u << C{{0x01, true}, {0x01, false}};
    QTest::newRow("right button") << 0x02u << C{{0x02, true}, {0x02, false}};
    QTest::newRow("middle button") << 0x04u << C{{0x04, true}, {0x04, false}};
    QTest::newRow("side button 1") << 0x05u << C{{0x05, true}, {0x05, false}};
    QTest::newRow("side button 2") << 0x06u << C{{0x06, true}, {0x06, false}};
    QTest::newRow("code 0 is polled too") << 0x00u << C{{0x00, true}, {0x00, false}};
    QTest::newRow("code 255 ends the sweep") << 0xFFu << C{{0xFF, true}, {0xFF, false}};
    QTest::newRow("left Shift with generic Shift, in code order")
        << 0xA0u << C{{0x10, true}, {0xA0, true}, {0x10, false}, {0xA0, false}};
}

void TestKeyStateNotifier::pressAndReleaseGiveTwoEvents()
{
    QFETCH(uint, vk);
    QFETCH(KeyChanges, expected);
    Recorder recorder(notifier);
    input.queueFrames({{}, {vk}, {vk}, {}});
    notifier->start();
    QTRY_VERIFY(input.framesPending() == 0);
    waitSweeps(2);
    QCOMPARE(recorder.changes(), expected);
}

void TestKeyStateNotifier::tapBetweenTwoSamplesGivesBothEvents_data()
{
    QTest::addColumn<bool>("heldBefore");
    QTest::addColumn<KeyChanges>("expected");
    QTest::newRow("a tap of a key that was up") << false << KeyChanges{{0x1B, true}, {0x1B, false}};
    QTest::newRow("let go and pressed again") << true << KeyChanges{{0x1B, false}, {0x1B, true}};
}

// Both changes are made before the poller samples again; only the key's toggle state shows
// that anything happened.
void TestKeyStateNotifier::tapBetweenTwoSamplesGivesBothEvents()
{
    QFETCH(bool, heldBefore);
    QFETCH(KeyChanges, expected);
    Recorder recorder(notifier);
    input.setKeysDown(heldBefore ? QList<uint>{0x1B} : QList<uint>{});
    notifier->start();
    waitSweeps(2);
    input.setKeyDown(0x1B, !heldBefore);
    input.setKeyDown(0x1B, heldBefore);
    waitSweeps(2);
    QCOMPARE(recorder.changes(), expected);
}

void TestKeyStateNotifier::secondStartRunsNoSecondTask()
{
    Recorder recorder(notifier);
    notifier->start();
    notifier->start();
    waitSweeps(1);
    QVERIFY(notifier->isPolling());
    input.setKeyDown(0x20, true);
    waitSweeps(3);
    QCOMPARE(recorder.changes(), (KeyChanges{{0x20, true}}));
}

void TestKeyStateNotifier::deletingWhilePollingEndsTheTask_data()
{
    QTest::addColumn<bool>("watching");
    QTest::newRow("reading on every sweep") << false;
    QTest::newRow("waiting for a change") << true;
}

void TestKeyStateNotifier::deletingWhilePollingEndsTheTask()
{
    QFETCH(bool, watching);
    input.setWatchesChanges(watching);
    notifier->start();
    if (watching)
        QTRY_VERIFY(input.waitsTaken() > 0);
    else
        waitSweeps(2);
    // Returns only once the loop has ended, also while it waits for a change.
    delete notifier;
    notifier = nullptr;
    const int samples = input.samplesTaken();
    QTest::qWait(20);
    QCOMPARE(input.samplesTaken(), samples);
}

void TestKeyStateNotifier::unavailableDesktopStartsNoTask()
{
    input.setAvailable(false);
    const int samples = input.samplesTaken();
    QTest::ignoreMessage(QtWarningMsg, "Key-state poller not started: scripted desktop switched off");
    notifier->start();
    QVERIFY(!notifier->isPolling());
    QCOMPARE(input.samplesTaken(), samples);
}

void TestKeyStateNotifier::quietSweepsWaitForTheNextChange()
{
    Recorder recorder(notifier);
    input.setWatchesChanges(true);
    input.setCursor(QPoint(5, 6));
    notifier->start();
    const int waitsBefore = input.waitsTaken();
    QTRY_VERIFY(input.waitsTaken() > waitsBefore);
    const int samples = input.samplesTaken();
    QTest::qWait(50);
    QCOMPARE(input.samplesTaken(), samples);

    input.setKeyDown(0x41, true);
    QTRY_COMPARE(recorder.changes(), (KeyChanges{{0x41, true}}));
    QCOMPARE(recorder.events.first().cursor, QPoint(5, 6));
    // The sweep that saw the change, one more that found nothing, then the wait again.
    QTRY_VERIFY(input.waitsTaken() >= waitsBefore + 2);
    const int afterChange = input.samplesTaken();
    QVERIFY2(afterChange - samples <= 3, qPrintable(QString::number(afterChange - samples)));
    input.setKeyDown(0x41, false);
    QTRY_COMPARE(recorder.changes(), (KeyChanges{{0x41, true}, {0x41, false}}));
}

void TestKeyStateNotifier::sweepsWithoutChangeTrackingPauseEachTime()
{
    // Each sweep sleeps at least 1 ms, so however loaded the machine, there are never more
    // sweeps than milliseconds gone by. A loop without the pause takes thousands.
    QElapsedTimer clock;
    clock.start();
    const int before = input.samplesTaken();
    notifier->start();
    QTest::qWait(100);
    const int samples = input.samplesTaken() - before;
    const qint64 elapsed = clock.elapsed();
    QVERIFY(samples > 0);
    QVERIFY2(samples <= elapsed + 1, qPrintable(QStringLiteral("%1 sweeps in %2 ms").arg(samples).arg(elapsed)));
}

void TestKeyStateNotifier::pollsWhileThePoolIsBusy()
{
    // On a small machine the pool may have one thread, held by a long task.
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QSemaphore release;
    pool->start([&release] { release.acquire(); });

    Recorder recorder(notifier);
    notifier->start();
    waitSweeps(1);
    input.setKeyDown(0x42, true);
    QTRY_COMPARE(recorder.changes(), (KeyChanges{{0x42, true}}));

    release.release();
    pool->waitForDone();
    pool->setMaxThreadCount(threads);
}

QTEST_GUILESS_MAIN(TestKeyStateNotifier)
#include "tst_keystatenotifier.moc"
