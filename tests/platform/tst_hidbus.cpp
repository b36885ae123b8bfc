#include "platform/hid/hidapibus.h"
#include "platform/hid/hidpacing.h"
#include "sim/simbus.h"
#include "sim/simdevice.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtConcurrent>

namespace {

// Answers a feature request with the last feature report it was sent.
class EchoDevice : public SimDevice
{
public:
    using SimDevice::SimDevice;

protected:
    bool onFeatureReport(int, const QByteArray &data) override
    {
        last = data;
        return true;
    }
    std::optional<QByteArray> featureReport(int, quint8 reportId, int length) override
    {
        QByteArray reply = last.isEmpty() ? QByteArray(length, '\0') : last.leftJustified(length, '\0');
        reply[0] = char(reportId);
        return reply;
    }

private:
    QByteArray last;
};

QList<SimInterface> draskLikeInterfaces(const QString &prefix = QStringLiteral("sim-1"))
{
    return {
        {prefix + "/0", 0x1B80, 0xB401, 0, 0xFF01, 1},
        {prefix + "/1", 0x1B80, 0xB401, 1, 0xFF00, 1},
    };
}

} // namespace

class TestHidBus : public QObject
{
    Q_OBJECT
private slots:
    void simulatedDeviceScenario();
    void enumerationFilter_data();
    void enumerationFilter();
    void unplugInsideTransfer();
    void unplugWakesBlockedRead();
    void handleOutlivesDevice();
    void queuedInputIsReadInOrder();
    void systemBusFailsCleanly();
    void pauseOnTheGuiThreadAnswers();
    void changeThatWaitsHoldsItsInterface();
    void unwoundRunsOnceTheChangeHasEnded();
    // A change commits the copy only when the device took every report of it; refused or cut,
    // it puts back what was changed beneath, and a cut part way asks the device again.
    void changeKeepsTheCopyToWhatTheDeviceTook_data();
    void changeKeepsTheCopyToWhatTheDeviceTook();
    // Last: the application quits in it.
    void quitEndsTheLoopsNotTheWait();
};

void TestHidBus::changeKeepsTheCopyToWhatTheDeviceTook_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("goneAfter"); // -1: stays
    QTest::addColumn<bool>("readable");
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("committed");
    QTest::newRow("taken") << false << -1 << true << int(HidChange::End::Taken) << true;
    QTest::newRow("refused") << true << -1 << true << int(HidChange::End::Refused) << false;
    QTest::newRow("gone before the first report") << false << 0 << true << int(HidChange::End::Refused) << false;
    QTest::newRow("gone after one of two, asked again") << false << 1 << true << int(HidChange::End::ReadBack) << false;
    QTest::newRow("gone after one of two, not to be asked") << false << 1 << false << int(HidChange::End::Unknown)
                                                            << false;
}

void TestHidBus::changeKeepsTheCopyToWhatTheDeviceTook()
{
    QFETCH(bool, refused);
    QFETCH(int, goneAfter);
    QFETCH(bool, readable);
    QFETCH(int, end);
    QFETCH(bool, committed);
    SimBus bus;
    EchoDevice mouse(draskLikeInterfaces());
    bus.plug(&mouse);
    std::unique_ptr<HidHandle> handle = bus.open(QStringLiteral("sim-1/0"));
    QVERIFY(handle);
    if (refused)
        mouse.refuseTransfers({SimReport::FeatureSet});
    if (goneAfter >= 0)
        mouse.unplugAfterReports(goneAfter);
    int copy = 1;
    int beneath = 1;
    bool askedAgain = false;
    HidChange change;
    change.send([&] {
              beneath = 2;
              bool all = true;
              for (int i = 0; i < 2; ++i) {
                  QByteArray report = QByteArray::fromHex("000b01030000000000");
                  report[8] = char(i);
                  all = handle->sendFeatureReport(report) > 0 && all;
              }
              return all;
          })
        .commit([&] { copy = 2; })
        .undo([&] { beneath = 1; })
        .readBack([&] {
            askedAgain = true;
            return readable;
        });
    QCOMPARE(int(change.run()), end);
    QCOMPARE(copy, committed ? 2 : 1);
    QCOMPARE(beneath, committed ? 2 : 1);
    QCOMPARE(askedAgain, end == int(HidChange::End::ReadBack) || end == int(HidChange::End::Unknown));
    // Both reports counted, each as the device answered it.
    const quint64 taken = refused || goneAfter == 0 ? 0 : goneAfter == 1 ? 1 : 2;
    QCOMPARE(change.reports().taken, taken);
    QCOMPARE(change.reports().failed, 2 - taken);
    if (mouse.isPlugged())
        bus.unplug(&mouse);
}

void TestHidBus::simulatedDeviceScenario()
{
    SimBus bus;
    QSignalSpy changed(&bus, &HidBus::devicesChanged);
    EchoDevice mouse(draskLikeInterfaces());
    bus.plug(&mouse);
    QCOMPARE(changed.count(), 1);

    const QList<HidDeviceInfo> found = bus.enumerate(0x1B80, 0xB401);
    QCOMPARE(found.size(), 2);
    QCOMPARE(found.at(0).usagePage, quint16(0xFF01));
    QCOMPARE(found.at(1).usagePage, quint16(0xFF00));
    QCOMPARE(found.at(1).interfaceNumber, 1);
    const QString commandPath = bus.findInterface(0x1B80, 0xB401, 0xFF01, 1);
    QCOMPARE(commandPath, QStringLiteral("sim-1/0"));
    QVERIFY(bus.findInterface(0x1B80, 0xB401, 0xFF02, 1).isEmpty());

    std::unique_ptr<HidHandle> handle = bus.open(commandPath);
    QVERIFY(handle);
    const QByteArray packet = QByteArray::fromHex("000b010300000000 00");
    QCOMPARE(packet.size(), 9);
    QCOMPARE(handle->sendFeatureReport(packet), 9);
    QByteArray reply(9, '\0');
    QCOMPARE(handle->getFeatureReport(reply), 9);
    QCOMPARE(reply, packet);

    const QList<SimReport> log = mouse.received();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log.at(0).kind, SimReport::FeatureSet);
    QCOMPARE(log.at(0).interfaceIndex, 0);
    QCOMPARE(log.at(0).data, packet);
    QCOMPARE(log.at(1).kind, SimReport::FeatureGet);

    std::unique_ptr<HidHandle> events = bus.open(bus.findInterface(0x1B80, 0xB401, 0xFF00, 1));
    QVERIFY(events);
    QByteArray input("stale");
    QCOMPARE(events->read(input, 4, 20), 0);
    QVERIFY(input.isEmpty());

    bus.unplug(&mouse);
    QCOMPARE(changed.count(), 2);
    QVERIFY(bus.enumerate(0x1B80, 0xB401).isEmpty());
    QVERIFY(!bus.open(commandPath));
    QCOMPARE(handle->sendFeatureReport(packet), -1);
    QCOMPARE(handle->getFeatureReport(reply), -1);
    QCOMPARE(handle->write(QByteArray(33, '\0')), -1);
    QCOMPARE(events->read(input, 4, 20), -1);
}

void TestHidBus::enumerationFilter_data()
{
    QTest::addColumn<int>("vendorId");
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("count");
    QTest::newRow("any device") << 0 << 0 << 3;
    QTest::newRow("vendor only") << 0x1B80 << 0 << 3;
    QTest::newRow("one product") << 0x1B80 << 0xB40A << 1;
    QTest::newRow("other vendor") << 0x0C45 << 0xB401 << 0;
    QTest::newRow("unknown product") << 0x1B80 << 0xB4FF << 0;
}

void TestHidBus::enumerationFilter()
{
    QFETCH(int, vendorId);
    QFETCH(int, productId);
    QFETCH(int, count);
    SimBus bus;
    EchoDevice a(draskLikeInterfaces());
    EchoDevice b({{QStringLiteral("sim-2/0"), 0x1B80, 0xB40A, 0, 0xFF01, 1}});
    bus.plug(&a);
    bus.plug(&b);
    QCOMPARE(bus.enumerate(quint16(vendorId), quint16(productId)).size(), count);
}

void TestHidBus::unplugInsideTransfer()
{
    SimBus bus;
    EchoDevice mouse(draskLikeInterfaces());
    bus.plug(&mouse);
    QSignalSpy changed(&bus, &HidBus::devicesChanged);
    std::unique_ptr<HidHandle> handle = bus.open(QStringLiteral("sim-1/0"));
    QVERIFY(handle);

    mouse.unplugAfterReports(2);
    const QByteArray block(33, '\x11');
    QCOMPARE(handle->sendFeatureReport(QByteArray(9, '\0')), 9);
    QCOMPARE(handle->write(block), 33);
    QCOMPARE(handle->write(block), -1);
    QCOMPARE(handle->write(block), -1);
    QCOMPARE(mouse.received().size(), 2);
    QVERIFY(!mouse.isPlugged());
    QCOMPARE(changed.count(), 1);
    QVERIFY(bus.enumerate(0x1B80, 0xB401).isEmpty());
    QVERIFY(!bus.open(QStringLiteral("sim-1/0")));
}

void TestHidBus::unplugWakesBlockedRead()
{
    SimBus bus;
    EchoDevice mouse(draskLikeInterfaces());
    bus.plug(&mouse);
    std::unique_ptr<HidHandle> events = bus.open(QStringLiteral("sim-1/1"));
    QVERIFY(events);
    QFuture<int> reading = QtConcurrent::run([&events] {
        QByteArray data;
        return events->read(data, 4, -1);
    });
    QTest::qWait(20);
    bus.unplug(&mouse);
    reading.waitForFinished();
    QCOMPARE(reading.result(), -1);
}

void TestHidBus::handleOutlivesDevice()
{
    SimBus bus;
    std::unique_ptr<HidHandle> handle;
    {
        EchoDevice mouse(draskLikeInterfaces());
        bus.plug(&mouse);
        handle = bus.open(QStringLiteral("sim-1/0"));
        QVERIFY(handle);
    }
    QVERIFY(bus.enumerate(0, 0).isEmpty());
    QByteArray data(9, '\0');
    QCOMPARE(handle->getFeatureReport(data), -1);
    QCOMPARE(handle->read(data, 4, 0), -1);
}

void TestHidBus::queuedInputIsReadInOrder()
{
    SimBus bus;
    EchoDevice mouse(draskLikeInterfaces());
    bus.plug(&mouse);
    std::unique_ptr<HidHandle> events = bus.open(QStringLiteral("sim-1/1"));
    mouse.queueInput(1, QByteArray::fromHex("06070200"));
    mouse.queueInput(1, QByteArray::fromHex("06000100ff"));
    mouse.queueInput(0, QByteArray::fromHex("01"));
    QByteArray data;
    QCOMPARE(events->read(data, 4, 100), 4);
    QCOMPARE(data, QByteArray::fromHex("06070200"));
    QCOMPARE(events->read(data, 4, 100), 4);
    QCOMPARE(data, QByteArray::fromHex("06000100"));
    QCOMPARE(events->read(data, 4, 10), 0);

    events->close();
    QCOMPARE(events->read(data, 4, 10), -1);
}

void TestHidBus::systemBusFailsCleanly()
{
    HidapiBus bus;
    bus.enumerate(0x1B80, 0xB401);
    QVERIFY(!bus.open(QStringLiteral("/dev/no-such-hidraw")));
}

// A pause on the GUI thread runs the event loop for its length and is never shorter.
void TestHidBus::pauseOnTheGuiThreadAnswers()
{
    int ticks = 0;
    QTimer timer;
    timer.setInterval(1);
    connect(&timer, &QTimer::timeout, &timer, [&] { ++ticks; });
    timer.start();
    QElapsedTimer clock;
    clock.start();
    HidWrites::instance()->waitAnswering(30);
    const qint64 waited = clock.elapsed();
    timer.stop();
    QVERIFY(ticks > 0);
    QVERIFY2(waited >= 30, qPrintable(QString::number(waited)));

    // Off, the same pause answers nothing.
    ticks = 0;
    timer.start();
    HidWrites::setAnswers(false);
    HidPacing::setSkipping(false);
    HidPacing::pause(10);
    HidPacing::setSkipping(true);
    HidWrites::setAnswers(true);
    timer.stop();
    QCOMPARE(ticks, 0);
}

// While a change on an interface pauses, what the loop runs meanwhile gets nothing through to
// that interface (-1, unsent, not counted as a report the device refused); another interface
// answers; once the change is back in its loop the interface takes requests again. The window's
// step hears the hold begin and end once.
void TestHidBus::changeThatWaitsHoldsItsInterface()
{
    SimBus bus;
    HidBus::setInstance(&bus);
    EchoDevice mouse(draskLikeInterfaces());
    EchoDevice other(draskLikeInterfaces(QStringLiteral("sim-2")));
    bus.plug(&mouse);
    bus.plug(&other);
    std::unique_ptr<HidHandle> handle = HidBus::instance()->open(QStringLiteral("sim-1/0"));
    std::unique_ptr<HidHandle> nested = HidBus::instance()->open(QStringLiteral("sim-1/0"));
    std::unique_ptr<HidHandle> elsewhere = HidBus::instance()->open(QStringLiteral("sim-2/0"));
    QVERIFY(handle && nested && elsewhere);
    // The changes of the tests before, sent outside any loop, end.
    QTest::qWait(20);
    QSignalSpy held(HidWrites::instance(), &HidWrites::held);
    const HidWrites::Counts before = HidWrites::instance()->counts(QStringLiteral("sim-1/0"));
    const QByteArray report(9, '\x05');
    int nestedSent = 0;
    int elsewhereSent = 0;
    QByteArray asked(9, '\0');
    int nestedAsked = 0;
    bool heldBack = false;
    // A change as a slot sends it: a report, a pause, a report; the loop runs a timer of
    // another road in the pause.
    QTimer::singleShot(0, &bus, [&] {
        QCOMPARE(handle->sendFeatureReport(report), 9);
        QTimer::singleShot(0, [&] {
            heldBack = HidWrites::instance()->heldBack(QStringLiteral("sim-1/0"));
            nestedSent = nested->sendFeatureReport(report);
            nestedAsked = nested->getFeatureReport(asked);
            elsewhereSent = elsewhere->sendFeatureReport(report);
        });
        HidWrites::instance()->waitAnswering(5);
        QCOMPARE(handle->sendFeatureReport(report), 9);
    });
    QTRY_COMPARE(held.count(), 2);
    QVERIFY(heldBack);
    QCOMPARE(nestedSent, -1);
    QCOMPARE(nestedAsked, -1);
    QCOMPARE(elsewhereSent, 9);
    QCOMPARE(mouse.received().size(), 2);
    QCOMPARE(other.received().size(), 1);
    QCOMPARE(HidWrites::instance()->counts(QStringLiteral("sim-1/0")).failed, before.failed);
    QCOMPARE(held.at(0).at(3).toBool(), true);
    QCOMPARE(held.at(1).at(3).toBool(), false);
    QCOMPARE(held.at(0).at(0).toString(), QStringLiteral("sim-1/0"));
    QVERIFY(!HidWrites::instance()->heldBack(QStringLiteral("sim-1/0")));
    QCOMPARE(nested->sendFeatureReport(report), 9);
    handle.reset();
    nested.reset();
    elsewhere.reset();
    HidBus::setInstance(nullptr);
}

// What must not meet a change half done (a device let go of, a window made anew) runs at once
// when no change waits, and else once the change has come back to its loop: not between two of
// its pauses.
void TestHidBus::unwoundRunsOnceTheChangeHasEnded()
{
    int now = 0;
    HidWrites::whenUnwound(this, [&] { ++now; });
    QCOMPARE(now, 1);

    QStringList order;
    bool answering = false;
    QTimer::singleShot(0, this, [&] {
        order << QStringLiteral("change starts");
        QTimer::singleShot(0, [&] {
            answering = HidWrites::answering();
            HidWrites::whenUnwound(this, [&] { order << QStringLiteral("unwound"); });
        });
        HidWrites::instance()->waitAnswering(2);
        order << QStringLiteral("between pauses");
        HidWrites::instance()->waitAnswering(20);
        order << QStringLiteral("change ends");
    });
    QTRY_COMPARE(order.size(), 4);
    QVERIFY(answering);
    QCOMPARE(order, (QStringList{QStringLiteral("change starts"), QStringLiteral("between pauses"),
                                 QStringLiteral("change ends"), QStringLiteral("unwound")}));
    QVERIFY(!HidWrites::answering());

    // Gone with its context, it does not run.
    auto *context = new QObject;
    bool ran = false;
    QTimer::singleShot(0, this, [&] {
        QTimer::singleShot(0, [&] {
            HidWrites::whenUnwound(context, [&] { ran = true; });
            delete context;
        });
        HidWrites::instance()->waitAnswering(5);
    });
    QTest::qWait(50);
    QVERIFY(!ran);
}

// Once the application has quit, every event loop of the GUI thread ends as soon as it starts. A
// pause still waits its length; what its caller waits for as a posted event (a page compiled on
// the loader thread) still arrives, and from then on no pause runs a loop.
void TestHidBus::quitEndsTheLoopsNotTheWait()
{
    QVERIFY(HidWrites::answers());
    QCoreApplication::exit(0);
    bool delivered = false;
    QMetaObject::invokeMethod(this, [&delivered] { delivered = true; }, Qt::QueuedConnection);
    QElapsedTimer clock;
    clock.start();
    HidWrites::instance()->waitAnswering(10);
    QVERIFY(clock.elapsed() >= 10);
    QVERIFY(delivered);
    QVERIFY(!HidWrites::answers());
}

QTEST_GUILESS_MAIN(TestHidBus)
#include "tst_hidbus.moc"
