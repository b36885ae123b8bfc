#include "app/simulation.h"
#include "platform/hid/hidpacing.h"
#include "sim/simcatalogue.h"
#include "tests/kit/testkit.h"

#include <QTest>

#include <ctime>

namespace {

qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

} // namespace

// The program started on simulated devices skips the pauses between reports, unless the run
// asks to keep them (a bench that measures the program as on real devices).
class TestSimulation : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        qunsetenv("KELM_SIMULATE");
        qunsetenv("KELM_SIMULATE_PAUSES");
        // As every test process has it.
        HidPacing::setSkipping(true);
    }
    void pausesSkippedUnlessKept_data();
    void pausesSkippedUnlessKept();
};

void TestSimulation::pausesSkippedUnlessKept_data()
{
    QTest::addColumn<QByteArray>("keep");
    QTest::addColumn<bool>("skipped");
    QTest::newRow("not asked") << QByteArray() << true;
    QTest::newRow("asked to keep them") << QByteArray("1") << false;
    QTest::newRow("anything else") << QByteArray("yes") << true;
}

void TestSimulation::pausesSkippedUnlessKept()
{
    QFETCH(QByteArray, keep);
    QFETCH(bool, skipped);
    TempProgramFolder folder;
    qputenv("KELM_SIMULATE", "B404");
    if (!keep.isEmpty())
        qputenv("KELM_SIMULATE_PAUSES", keep);
    // The test process itself skips them.
    HidPacing::setSkipping(true);
    const auto simulation = startSimulation();
    QVERIFY(simulation);
    // A skipped pause moves the pacing clock ahead of the monotonic clock by its length; one
    // slept moves both alike.
    const qint64 before = HidPacing::clockNs() - monotonicNs();
    HidPacing::pause(40);
    const qint64 ahead = HidPacing::clockNs() - monotonicNs() - before;
    if (skipped)
        QVERIFY2(ahead > 35000000, qPrintable(QStringLiteral("ahead by %1 ns").arg(ahead)));
    else
        QVERIFY2(ahead < 5000000, qPrintable(QStringLiteral("ahead by %1 ns").arg(ahead)));
}

QTEST_MAIN(TestSimulation)
#include "tst_simulation.moc"
