#include "tests/app/macroroads.h"

#include <QSignalSpy>
#include <QTest>

// Removing a macro file or folder that a key plays, on every family, with the device failing
// under it: an operation whose write did not reach the device answers false, the program's copy
// and its settings files stay as the device has them, and the page says what failed.
class TestRoadMacroFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerDeviceFamilies(); }
    void cleanupTestCase()
    {
        forgetDeviceFamilies();
        FaultRoads::MacroRoad::printSummary();
    }
    void failedWriteIsSaid_data()
    {
        FaultRoads::addRoadRows({{FaultRoads::FaultRoad::RemoveMacroFile, "remove a macro file"},
                                 {FaultRoads::FaultRoad::RemoveMacroFolder, "remove a macro folder"}});
    }
    void failedWriteIsSaid() { FaultRoads::checkRoad(); }
    // Keys follow a file or folder the panes rename, and give a removed one up.
    void keysFollowMacroFiles_data() { FaultRoads::addFollowRows(); }
    void keysFollowMacroFiles() { FaultRoads::checkKeysFollow(); }
    // Removing answered Yes and renaming, under every cut of the reports they send, and after a
    // new start.
    void everyCutEndsAsTheDevice_data()
    {
        FaultRoads::MacroRoad::addRows({{FaultRoads::FaultRoad::RemoveMacroFile, "remove a macro file"},
                                        {FaultRoads::FaultRoad::RemoveMacroFolder, "remove a macro folder"},
                                        {FaultRoads::FaultRoad::RenameMacroFile, "rename a macro file"},
                                        {FaultRoads::FaultRoad::RenameMacroFolder, "rename a macro folder"}});
    }
    void everyCutEndsAsTheDevice() { FaultRoads::MacroRoad::check(); }
    // A key bound before a start whose reads failed: its file stays while the device plays it.
    void removalAfterReadsFailedKeepsWhatTheDevicePlays_data();
    void removalAfterReadsFailedKeepsWhatTheDevicePlays();
    // A key bound after a start whose reads failed, then its file removed: the page and the
    // device agree on what the key plays.
    void bindAndRemoveAfterFailedReadsShowWhatTheDevicePlays_data();
    void bindAndRemoveAfterFailedReadsShowWhatTheDevicePlays();
};

void TestRoadMacroFiles::bindAndRemoveAfterFailedReadsShowWhatTheDevicePlays_data()
{
    QTest::addColumn<QString>("family");
    for (const char *family : {"Tolm", "Quaril Lite"})
        QTest::addRow("%s", family) << QString::fromLatin1(family);
}

// A start whose reads failed, a macro file bound to a key (refused, with the reason: the key
// tables are not known) and then removed, answered Yes: the page shows the key as the device
// holds it, which a new start on the device shows.
void TestRoadMacroFiles::bindAndRemoveAfterFailedReadsShowWhatTheDevicePlays()
{
    QFETCH(QString, family);
    const FaultRoads::FaultFamily f = FaultRoads::faultFamilies().value(family);
    FaultRoads::FaultRoadRun run(f, DeviceFault::ReadsFailAtStart);
    QVERIFY(run.open());
    const QString file = run.macroFile(QStringLiteral("fireball.ahk"), QStringLiteral("Setquux"));
    run.before = run.state();
    run.arm();
    f.bindMacro(run.page, f.key, file);
    QTest::qWait(50);
    QVERIFY2(run.said().join(QLatin1Char(' ')).contains(QLatin1String("could not be read")),
             qPrintable(run.said().join(QLatin1String(" | "))));
    MsgBox::setAnswer(0);
    run.page->rmFile(file);
    MsgBox::setAnswer(-1);
    QTest::qWait(50);
    const uint shown = run.page->getKeyState(uint(f.key)) & 1;
    QCOMPARE(run.state().memory, run.before.memory);
    QVERIFY(run.replugAndRestart());
    QCOMPARE(shown, run.page->getKeyState(uint(f.key)) & 1);
}

void TestRoadMacroFiles::removalAfterReadsFailedKeepsWhatTheDevicePlays_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("readable"); // the device answers reads again by the removal
    const QMap<QString, FaultRoads::FaultFamily> all = FaultRoads::faultFamilies();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        // That keyboard's macros are played by the program from the file: nothing of the device.
        if (it->programOnly)
            continue;
        QTest::addRow("reads failing still: %s", qPrintable(it.key())) << it.key() << false;
        QTest::addRow("readable again: %s", qPrintable(it.key())) << it.key() << true;
    }
}

// A macro file bound to a key, then the program started again on the device with its reads
// failing, and the file removed, answered Yes: while the device plays the macro, the file and
// its name in the settings stay, and the page says so; a key the device gave its own function
// back gives the file up.
void TestRoadMacroFiles::removalAfterReadsFailedKeepsWhatTheDevicePlays()
{
    QFETCH(QString, family);
    QFETCH(bool, readable);
    const FaultRoads::FaultFamily f = FaultRoads::faultFamilies().value(family);
    FaultRoads::FaultRoadRun run(f, DeviceFault::None);
    QVERIFY(run.open());
    const QString file = run.macroFile(QStringLiteral("fireball.ahk"), QStringLiteral("Setquux"));
    f.bindMacro(run.page, f.key, file);
    QTest::qWait(50);
    QVERIFY(!FaultRoads::settingsName(filesUnder(ProgramFolder::path()), QStringLiteral("fireball")).isEmpty());
    SimDevice *sim = run.w.simulated.devices().front().get();
    const SimMemory bound = sim->memory();
    sim->setReadsFail(true);
    sim->refuseTransfers({SimReport::FeatureGet});
    const bool opened = run.restart();
    sim = run.w.simulated.devices().front().get();
    if (readable) {
        sim->setReadsFail(false);
        sim->refuseTransfers({});
    }
    QVERIFY(opened);
    QTest::qWait(50);
    QSignalSpy told(run.page.data(), &DevicePageWindow::answered);
    MsgBox::setAnswer(0);
    run.page->rmFile(file);
    MsgBox::setAnswer(-1);
    QTest::qWait(50);
    sim->setReadsFail(false);
    sim->refuseTransfers({});
    const QString named = FaultRoads::settingsName(filesUnder(ProgramFolder::path()), QStringLiteral("fireball"));
    if (sim->memory() == bound) {
        // The device plays the macro still.
        QVERIFY2(QFile::exists(file), "the file went while the device plays it");
        QVERIFY2(!named.isEmpty(), "the settings forgot the macro the device plays");
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().first().toString().contains(QLatin1String("was not removed")),
                 qPrintable(told.first().first().toString()));
        return;
    }
    // The key took its own function back: the file and its name went.
    QVERIFY(!readable || !QFile::exists(file));
    QVERIFY2(named.isEmpty(), qPrintable(QStringLiteral("still named: ") + named));
    QCOMPARE(run.page->getKeyState(uint(f.key)) & 1, 0u);
}

QTEST_MAIN(TestRoadMacroFiles)
#include "tst_roadmacrofiles.moc"
