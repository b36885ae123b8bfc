#include "draskrig.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QThreadPool>

// The event reader of a mouse: its own thread, its pace when the mouse refuses reads.
class TestDraskReader : public QObject
{
    Q_OBJECT
private slots:
    void secondMouseEventsArriveWhileThePoolIsBusy();
    void refusedReadsAreRetriedEverMoreSlowly();
};

void TestDraskReader::secondMouseEventsArriveWhileThePoolIsBusy()
{
    // A machine whose pool has one thread, held by a long task: every mouse still reports.
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QSemaphore release;
    pool->start([&release] { release.acquire(); });

    RecordingShell shell;
    DraskRig rig{0xB401};
    SimDrask second(0xB404);
    rig.scope.bus().plug(&second);
    auto secondDevice = std::make_unique<Drask>(quint16(0xB404));

    deliverEvent(rig, 8, 0, 2);
    QCOMPARE(int(rig.device->currentProfileIndex()), 2);
    QueuedSignalCount events(secondDevice.get(), &Drask::vendorCmd);
    second.sendEvent(8, 0, 1);
    QTRY_COMPARE(events.count(), 1);
    QCOMPARE(int(secondDevice->currentProfileIndex()), 1);

    secondDevice.reset();
    rig.scope.bus().unplug(&second);
    release.release();
    pool->waitForDone();
    pool->setMaxThreadCount(threads);
}

void TestDraskReader::refusedReadsAreRetriedEverMoreSlowly()
{
    DraskRig rig{0xB401};
    // The event reader is already waiting in a read when the mouse starts refusing: that read
    // fails too, it does not wait out its time.
    QTRY_VERIFY(rig.sim->readsWaiting() > 0);
    QElapsedTimer clock;
    clock.start();
    const int before = rig.sim->readsAsked();
    rig.sim->setReadsFail(true);
    QTest::qWait(300);
    const int reads = rig.sim->readsAsked() - before;
    const qint64 elapsed = clock.elapsed();
    // Pauses of 20, 40, 80, 160 ms and on: however loaded the machine, no more reads than the
    // pauses leave room for (a reader that reopens at once reads thousands of times).
    QVERIFY2(reads >= 1, "the reader tried again");
    QVERIFY2(reads <= 2 + elapsed / 20, qPrintable(QStringLiteral("%1 reads in %2 ms").arg(reads).arg(elapsed)));

    // Once reads work again, events arrive again.
    rig.sim->setReadsFail(false);
    RecordingShell shell;
    QueuedSignalCount events(rig.device.get(), &Drask::vendorCmd);
    rig.sim->sendEvent(8, 0, 3);
    QTRY_VERIFY_WITH_TIMEOUT(events.count() == 1, 5000);
}

QTEST_MAIN(TestDraskReader)
#include "tst_draskreader.moc"
