#include "tests/app/faultroads.h"

#include <QTest>

// Changing the lighting, on every family, with the device failing under it: an operation whose write did not
// reach the device answers false, the program's copy and its settings files stay as the device
// has them, and the page says what failed.
class TestRoadLighting : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerDeviceFamilies(); }
    void cleanupTestCase() { forgetDeviceFamilies(); }
    void failedWriteIsSaid_data()
    {
        FaultRoads::addRoadRows({{FaultRoads::FaultRoad::ChangeLighting, "change lighting"}});
    }
    void failedWriteIsSaid() { FaultRoads::checkRoad(); }
};

QTEST_MAIN(TestRoadLighting)
#include "tst_roadlighting.moc"
