#include "tests/app/faultroads.h"
#include "tests/app/profilecuts.h"

#include <QTest>

// Importing a profile file, on every family, with the device failing under it: an operation whose write did not
// reach the device answers false, the program's copy and its settings files stay as the device
// has them, and the page says what failed.
class TestRoadImportProfile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerDeviceFamilies(); }
    void cleanupTestCase()
    {
        forgetDeviceFamilies();
        ProfileCuts::printSummary();
    }
    void failedWriteIsSaid_data()
    {
        FaultRoads::addRoadRows({{FaultRoads::FaultRoad::ImportProfile, "import a profile"}});
    }
    void failedWriteIsSaid() { FaultRoads::checkRoad(); }
    // The device gone after each report of the load in turn.
    void everyCutIsToldAsTheDeviceTookIt_data();
    void everyCutIsToldAsTheDeviceTookIt();
};

void TestRoadImportProfile::everyCutIsToldAsTheDeviceTookIt_data()
{
    QTest::addColumn<QString>("family");
    const QMap<QString, FaultRoads::FaultFamily> all = FaultRoads::faultFamilies();
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        QTest::addRow("gone after k: %s", qPrintable(it.key())) << it.key();
}

void TestRoadImportProfile::everyCutIsToldAsTheDeviceTookIt()
{
    QFETCH(QString, family);
    ProfileCuts::Road load;
    load.name = QStringLiteral("load");
    load.settingsOnlyWhenTaken = false;
    // The file holds the profile as it is; then a key gets another function, which the load
    // gives back.
    load.ready = [](FaultRoads::FaultRoadRun &run) {
        run.profileFile = ProfileDialogs::exportWithProposedName(*run.page, run.dialogs, 0);
        return !run.profileFile.isEmpty() && FaultRoads::changeKey(run);
    };
    load.take = [](FaultRoads::FaultRoadRun &run) {
        run.dialogs.answer = run.profileFile;
        return !run.page->profileLoad(0).isEmpty();
    };
    ProfileCuts::checkEveryCut(family, load);
}

QTEST_MAIN(TestRoadImportProfile)
#include "tst_roadimportprofile.moc"
