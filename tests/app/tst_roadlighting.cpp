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
    // A colour preset the mouse did not take: the page keeps the colours the mouse holds (what a
    // new start on it shows), and says so.
    void presetNotTakenKeepsTheColours_data();
    void presetNotTakenKeepsTheColours();
};

void TestRoadLighting::presetNotTakenKeepsTheColours_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("fault");
    // The Korvo R7 RGB's presets are sent by its own code (korvorgbui_settings.cpp).
    const QString family = QStringLiteral("Korvo Q7 RGB");
    QTest::addRow("write refused: %s", qPrintable(family)) << family << int(DeviceFault::WriteRefused);
    QTest::addRow("gone after 0: %s", qPrintable(family)) << family << int(DeviceFault::GoneAfterReports);
}

void TestRoadLighting::presetNotTakenKeepsTheColours()
{
    QFETCH(QString, family);
    QFETCH(int, fault);
    const FaultRoads::FaultFamily f = FaultRoads::faultFamilies().value(family);
    const auto colours = [](DevicePageWindow *w) { return FaultRoads::as<KorvoRGBQ7UI>(w)->getLedColorSequence(); };
    FaultRoads::FaultRoadRun run(f, DeviceFault(fault), 0);
    QVERIFY(run.open());
    // Colours of their own first, so that the preset differs from them.
    f.changeLighting(run.page);
    QTest::qWait(20);
    const QVariantList before = colours(run.page);
    run.before = run.state();
    run.arm();
    FaultRoads::as<KorvoRGBQ7UI>(run.page)->setLedColorByDefaultSequence();
    QTest::qWait(50);
    run.rig->clear();
    const QStringList said = run.said();
    QVERIFY2(run.writesRefused(), "the preset never met the fault");
    QVERIFY2(!said.isEmpty(), "the page said nothing of the preset the mouse did not take");
    if (run.page)
        QCOMPARE(colours(run.page), before);
    QCOMPARE(run.state().memory, run.before.memory);
    QVERIFY(run.replugAndRestart());
    QCOMPARE(colours(run.page), before);
}

QTEST_MAIN(TestRoadLighting)
#include "tst_roadlighting.moc"
