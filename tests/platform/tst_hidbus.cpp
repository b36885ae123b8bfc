#include "platform/hid/hidapibus.h"
#include "sim/simbus.h"
#include "sim/simdevice.h"

#include <QSignalSpy>
#include <QTest>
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
};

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

QTEST_GUILESS_MAIN(TestHidBus)
#include "tst_hidbus.moc"
