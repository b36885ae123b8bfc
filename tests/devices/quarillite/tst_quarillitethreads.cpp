// The Quaril Lite started as the program starts it on plug-in: its reads on a thread of their
// own, then attached on the GUI thread, against the plain start of the same keyboard.
#include "tests/devices/quarillite/quarillitethreadstart.h"

#include "devices/quarillite/quarilliteui.h"

class TestQuarilLiteThreads : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerQuarilLiteFamily(); }
    void cleanupTestCase() { HIDDevice::unregisterFamily(DeviceFamily::QuarilLite); }
    void startOnAWorkerThread_data();
    void startOnAWorkerThread();
};

void TestQuarilLiteThreads::startOnAWorkerThread_data()
{
    QTest::addColumn<quint16>("productId");
    QTest::addColumn<int>("deviceId");
    QTest::addColumn<bool>("afterUpdate");
    for (const QuarilLiteModel &m : QuarilLiteModels) {
        QTest::addRow("%04X", m.productId) << m.productId << m.deviceId << false;
        QTest::addRow("%04X after a firmware update", m.productId) << m.productId << m.deviceId << true;
    }
}

void TestQuarilLiteThreads::startOnAWorkerThread()
{
    QFETCH(quint16, productId);
    QFETCH(int, deviceId);
    QFETCH(bool, afterUpdate);
    QVERIFY(HIDDevice::hasUnattachedConstructor(deviceId));
    checkStartOnWorker<SimQuarilLite, QuarilLite, QuarilLiteUI>(productId, deviceId, afterUpdate);
}

QTEST_MAIN(TestQuarilLiteThreads)
#include "tst_quarillitethreads.moc"
