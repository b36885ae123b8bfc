#include "tests/app/faultroads.h"

#include <QTest>

// Giving a key its own function back ("Default"), on every family, with the device failing under
// it: an operation whose write did not reach the device answers false, the program's copy and
// its settings files stay as the device has them, and the page says what failed.
class TestRoadResetKey : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerDeviceFamilies(); }
    void cleanupTestCase() { forgetDeviceFamilies(); }
    void failedWriteIsSaid_data() { FaultRoads::addRoadRows({{FaultRoads::FaultRoad::ResetKey, "reset a key"}}); }
    void failedWriteIsSaid() { FaultRoads::checkRoad(); }
};

QTEST_MAIN(TestRoadResetKey)
#include "tst_roadresetkey.moc"
