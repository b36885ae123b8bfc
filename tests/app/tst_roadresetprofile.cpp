#include "tests/app/faultroads.h"
#include "tests/app/profilecuts.h"
#include "tests/kit/pagedriver.h"

#include <QTest>

#include <memory>

using namespace FaultRoads;

namespace {

// What the page tells of a reset the device took.
const QLatin1String Done("is back to its defaults.");

// Runs "Reset to defaults" of profile 1 as the user confirms it on the page.
void confirmReset(FaultRoadRun &run)
{
    QObject *yes = PageDriver::findDeep(run.w.view->rootObject(), QStringLiteral("btnResetProfileYes"));
    PageDriver::click(yes, "btnResetProfileYes");
    QTest::qWait(50);
}

// The device's memory after every report it handled: what it keeps when it goes.
std::shared_ptr<SimMemory> followMemory(SimDevice *sim)
{
    auto last = std::make_shared<SimMemory>(sim->memory());
    sim->setChangeListener([sim, last] { *last = sim->memory(); });
    return last;
}

// The sections of a device's memory that differ between two of its states.
QStringList differingSections(const SimMemory &a, const SimMemory &b)
{
    QStringList differ;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        if (b.value(it.key()) != it.value())
            differ << it.key();
    }
    for (auto it = b.cbegin(); it != b.cend(); ++it) {
        if (!a.contains(it.key()))
            differ << it.key();
    }
    return differ;
}

} // namespace

// "Reset to defaults" of a whole profile, on every family, with the device failing under it:
// the page tells the profile back to its defaults only when the device took the reset, and one
// sentence of what did not reach it otherwise; the settings change only after the device took
// it; what the device holds afterwards is what the program shows (a restart on the device's
// memory shows the same key), and after reads that failed the device gets only what a device
// that read whole gets.
class TestRoadResetProfile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerDeviceFamilies(); }
    void cleanupTestCase()
    {
        forgetDeviceFamilies();
        ProfileCuts::printSummary();
    }
    void resetIsToldAsTheDeviceTookIt_data();
    void resetIsToldAsTheDeviceTookIt();
    // The device gone after each report of the reset in turn.
    void everyCutIsToldAsTheDeviceTookIt_data();
    void everyCutIsToldAsTheDeviceTookIt();
    // The reads still failing when the user resets: told done only when the device holds what
    // a reset on a device that read whole leaves.
    void resetWhileReadsFailIsDoneOnlyWhenTaken_data();
    void resetWhileReadsFailIsDoneOnlyWhenTaken();
};

void TestRoadResetProfile::resetWhileReadsFailIsDoneOnlyWhenTaken_data()
{
    QTest::addColumn<QString>("family");
    const QMap<QString, FaultFamily> all = faultFamilies();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (!it->programOnly)
            QTest::addRow("reads still fail: %s", qPrintable(it.key())) << it.key();
    }
}

void TestRoadResetProfile::resetWhileReadsFailIsDoneOnlyWhenTaken()
{
    QFETCH(QString, family);
    const FaultFamily f = faultFamilies().value(family);
    // A device whose key has another function, and what a reset leaves on it when it reads whole.
    SimMemory changed;
    SimMemory cleanAfter;
    {
        FaultRoadRun clean(f, DeviceFault::None);
        QVERIFY(clean.open());
        changeKey(clean);
        changed = clean.state().memory;
        clean.arm();
        confirmReset(clean);
        cleanAfter = clean.state().memory;
    }
    QVERIFY2(cleanAfter != changed, "a reset on a device that read whole changed nothing");
    FaultRoadRun run(f, DeviceFault::ReadsFailAtStart);
    QVERIFY(run.rig->device()->restoreMemory(changed));
    QVERIFY(run.open());
    // The reads fail again when the user resets.
    SimDevice *sim = run.rig->device();
    sim->setReadsFail(true);
    sim->refuseTransfers({SimReport::FeatureGet});
    run.before = run.state();
    const std::shared_ptr<SimMemory> last = followMemory(sim);
    run.arm();
    confirmReset(run);
    const QStringList said = run.said();
    QVERIFY2(!said.isEmpty(), "the reset was answered with nothing");
    const bool toldDone = said.constLast().endsWith(Done);
    const QMap<QString, QByteArray> files = filesUnder(ProgramFolder::path());
    run.rig->clear();
    if (!toldDone) {
        QCOMPARE(changedFiles(run.before.files, files), QStringList());
        return;
    }
    // Told done: every section a whole reset changes is as that reset leaves it.
    QStringList missing;
    for (auto it = cleanAfter.cbegin(); it != cleanAfter.cend(); ++it) {
        if (changed.value(it.key()) != it.value() && last->value(it.key()) != it.value())
            missing << it.key();
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("told \"%1\" while the device did not take: %2")
                                           .arg(said.constLast(), missing.join(QLatin1String(", ")))));
}

void TestRoadResetProfile::resetIsToldAsTheDeviceTookIt_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("reports");
    const QMap<QString, FaultFamily> all = faultFamilies();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        const QByteArray family = it.key().toUtf8();
        const char *name = family.constData();
        QTest::addRow("reads fail at start: %s", name) << it.key() << int(DeviceFault::ReadsFailAtStart) << 1;
        QTest::addRow("write refused: %s", name) << it.key() << int(DeviceFault::WriteRefused) << 1;
    }
}

void TestRoadResetProfile::everyCutIsToldAsTheDeviceTookIt_data()
{
    QTest::addColumn<QString>("family");
    const QMap<QString, FaultFamily> all = faultFamilies();
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        QTest::addRow("gone after k: %s", qPrintable(it.key())) << it.key();
}

void TestRoadResetProfile::everyCutIsToldAsTheDeviceTookIt()
{
    QFETCH(QString, family);
    ProfileCuts::Road reset;
    reset.name = QStringLiteral("reset");
    reset.oneSentence = true;
    // A key with another function than its own: the reset gives it back.
    reset.ready = [](FaultRoadRun &run) {
        changeKey(run);
        return true;
    };
    reset.take = [](FaultRoadRun &run) {
        confirmReset(run);
        const QStringList said = run.said();
        return !said.isEmpty() && said.constLast().endsWith(Done);
    };
    ProfileCuts::checkEveryCut(family, reset);
}

void TestRoadResetProfile::resetIsToldAsTheDeviceTookIt()
{
    QFETCH(QString, family);
    QFETCH(int, fault);
    QFETCH(int, reports);
    const FaultFamily f = faultFamilies().value(family);
    auto faulty = std::make_unique<FaultRoadRun>(f, DeviceFault(fault), reports);
    FaultRoadRun &run = *faulty;
    QVERIFY(run.open());
    // A key with another function than its own: the reset gives it back (after reads that
    // failed it may keep its own).
    changeKey(run);
    run.before = run.state();
    SimDevice *sim = run.rig->device();
    const std::shared_ptr<SimMemory> last = followMemory(sim);
    run.arm();
    confirmReset(run);
    const bool plugged = run.rig->device() && run.rig->device()->isPlugged();
    const QStringList said = run.said();
    QVERIFY2(said.size() == 1, qPrintable(QStringLiteral("told: ") + said.join(QLatin1String(" | "))));
    const bool toldDone = said.constFirst().endsWith(Done);
    const bool pageLeft = run.page;
    const FaultRoadRun::State after = pageLeft ? run.state() : FaultRoadRun::State{};
    const QMap<QString, QByteArray> files = filesUnder(ProgramFolder::path());
    run.rig->clear();

    if (f.programOnly) {
        // The keys live in the program's files: the keyboard hears nothing and the reset holds.
        QVERIFY2(toldDone, qPrintable(said.constFirst()));
        QCOMPARE(*last, run.before.memory);
        return;
    }
    if (fault == int(DeviceFault::WriteRefused) || !plugged)
        QVERIFY2(!toldDone, "a reset the device did not take was told as done");
    if (fault == int(DeviceFault::WriteRefused)) {
        QCOMPARE(differingSections(*last, run.before.memory), QStringList());
        QCOMPARE(after.keyState, run.before.keyState);
    }
    if (!toldDone) {
        // The settings file stays byte for byte: the device kept the profile, or took only a part.
        QCOMPARE(changedFiles(run.before.files, files), QStringList());
    }

    // What the device holds now is what the program showed.
    const SimMemory held = *last;
    const SimMemory untouched = run.rig->untouched();
    const FaultRoadRun::State before = run.before;
    faulty.reset();
    // (A page opened on reads that failed shows a copy the device never gave: it is judged by
    // what was written, below.)
    if (pageLeft && fault != int(DeviceFault::ReadsFailAtStart)) {
        FaultRoadRun again(f, DeviceFault::None);
        QVERIFY(again.rig->device()->restoreMemory(held));
        QVERIFY(again.open());
        QVERIFY2((again.page->getKeyState(uint(f.key)) & 1) == after.keyState,
                 "the page shows the key otherwise than the device holds it");
    }
    if (fault != int(DeviceFault::ReadsFailAtStart) || !toldDone)
        return;

    // After reads that failed: only the writes a device that read whole gets.
    FaultRoadRun clean(f, DeviceFault::None);
    QVERIFY(clean.open());
    changeKey(clean);
    clean.before = clean.state();
    clean.arm();
    confirmReset(clean);
    const SimMemory cleanAfter = clean.state().memory;
    QStringList wrong;
    for (auto it = cleanAfter.cbegin(); it != cleanAfter.cend(); ++it) {
        // A section only a clean start writes (from what it read).
        const bool startOnly = clean.before.memory.value(it.key()) == it.value()
                               && held.value(it.key()) == untouched.value(it.key());
        if (held.value(it.key()) != it.value() && !startOnly && held.value(it.key()) != before.memory.value(it.key()))
            wrong << it.key();
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("written otherwise than on a device that read whole: ")
                                         + wrong.join(QLatin1String(", "))));
}

QTEST_MAIN(TestRoadResetProfile)
#include "tst_roadresetprofile.moc"
