// The Quaril N5 started as the program starts it on plug-in: its reads on a thread of their
// own, then attached on the GUI thread, against the plain start of the same keyboard.
#include "tests/devices/quarillite/quarillitethreadstart.h"
#include "tests/devices/quariln5/quariln5rig.h"

#include "devices/quariln5/quariln5ui.h"

class TestQuarilN5Threads : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerQuarilN5Family(); }
    void cleanupTestCase() { HIDDevice::unregisterFamily(DeviceFamily::QuarilN5); }
    void startOnAWorkerThread_data();
    void startOnAWorkerThread();
};

void TestQuarilN5Threads::startOnAWorkerThread_data()
{
    QTest::addColumn<quint16>("productId");
    QTest::addColumn<int>("deviceId");
    QTest::addColumn<bool>("afterUpdate");
    for (const QuarilLiteModel &m : QuarilN5Models) {
        QTest::addRow("%04X", m.productId) << m.productId << m.deviceId << false;
        QTest::addRow("%04X after a firmware update", m.productId) << m.productId << m.deviceId << true;
    }
}

void TestQuarilN5Threads::startOnAWorkerThread()
{
    QFETCH(quint16, productId);
    QFETCH(int, deviceId);
    QFETCH(bool, afterUpdate);
    QVERIFY(HIDDevice::hasUnattachedConstructor(deviceId));
    checkStartOnWorker<SimQuarilN5, QuarilN5, QuarilN5UI>(productId, deviceId, afterUpdate);
}

QTEST_MAIN(TestQuarilN5Threads)
#include "tst_quariln5threads.moc"
