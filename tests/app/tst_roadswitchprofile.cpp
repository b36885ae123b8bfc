#include "tests/app/faultroads.h"
#include "tests/app/profilecuts.h"
#include "framework/devicewindow/hotkeypagewindow.h"

#include <QTest>

using namespace FaultRoads;

// Switching to another profile, on every family, from the page and by a program match, with the
// device failing under it: the page shows the profile the device is on (what a restart on the
// device, plugged in again, shows), or says that it is not known; a switch the device refused
// is said and changes no settings file.
class TestRoadSwitchProfile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerDeviceFamilies(); }
    void cleanupTestCase()
    {
        forgetDeviceFamilies();
        ProfileCuts::printSummary();
    }
    void switchEndsAsTheDevice_data();
    void switchEndsAsTheDevice();
    // The device gone after each report of the switch in turn, on each road to it.
    void everyCutEndsAsTheDevice_data();
    void everyCutEndsAsTheDevice();
};

namespace {

enum class SwitchRoad { Page, ProgramMatch, HotKey };

constexpr int Asked = 1;

const QString Program = QStringLiteral("/usr/bin/quuxgame");
const QString HotKey = QStringLiteral("Ctrl+Alt+F9");

} // namespace

void TestRoadSwitchProfile::switchEndsAsTheDevice_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("road");
    QTest::addColumn<int>("fault");
    const QMap<QString, FaultFamily> all = faultFamilies();
    for (const auto &[road, roadName] : {std::pair{SwitchRoad::Page, "page"}, {SwitchRoad::ProgramMatch, "program match"}}) {
        for (DeviceFault fault : {DeviceFault::None, DeviceFault::ReadsFailAtStart, DeviceFault::WriteRefused,
                                  DeviceFault::GoneAfterReports}) {
            for (auto it = all.cbegin(); it != all.cend(); ++it)
                QTest::addRow("switch by %s, %s: %s", roadName, qPrintable(FaultRig::nameOf(fault)), qPrintable(it.key()))
                    << it.key() << int(road) << int(fault);
        }
    }
}

void TestRoadSwitchProfile::switchEndsAsTheDevice()
{
    QFETCH(QString, family);
    QFETCH(int, road);
    QFETCH(int, fault);
    FaultRoadRun run(faultFamilies().value(family), DeviceFault(fault));
    QVERIFY(run.open());
    const QString program = QStringLiteral("/usr/bin/quuxgame");
    if (SwitchRoad(road) == SwitchRoad::ProgramMatch)
        run.page->setProfileMatch(Asked, 0, program);
    const int shownBefore = run.shownProfile();
    QCOMPARE(shownBefore, 0);
    run.before = run.state();
    run.arm();
    if (SwitchRoad(road) == SwitchRoad::Page)
        QVERIFY(QMetaObject::invokeMethod(run.page, "setCurrentProfile", Q_ARG(int, Asked)));
    else
        run.device()->switchProfileByApplication(program);
    QTest::qWait(50);
    const QStringList said = run.said();
    const bool refused = DeviceFault(fault) == DeviceFault::WriteRefused && run.writesRefused();
    const FaultRoadRun::State after = run.state();
    if (!run.page)
        return; // the window went with the device, and nothing is left to show
    const int shown = run.shownProfile();
    const bool unknown = said.join(QLatin1Char(' ')).contains(QLatin1String("not known"));
    if (refused) {
        QVERIFY2(!said.isEmpty(), "the page said nothing of the refused switch");
        // One answer: a switch that did not happen is not told as made as well.
        QVERIFY2(said.filter(QLatin1String("switched")).isEmpty(), qPrintable(said.join(QLatin1String(" | "))));
        QCOMPARE(shown, shownBefore);
        const QStringList changed = changedFiles(run.before.files, after.files);
        QVERIFY2(changed.isEmpty(), qPrintable(QStringLiteral("changed: ") + changed.join(QLatin1String(", "))));
    }
    if (shown == shownBefore && !unknown)
        QVERIFY2(!said.isEmpty(), "the page stayed on its profile without a word");

    // What the device holds: the profile a restart on it shows.
    QVERIFY(run.replugAndRestart());
    const int held = run.shownProfile();
    if (DeviceFault(fault) == DeviceFault::None)
        QCOMPARE(held, Asked);
    if (unknown)
        return;
    QVERIFY2(shown == held, qPrintable(QStringLiteral("the page showed profile %1, the device holds %2; said: %3")
                                           .arg(shown).arg(held).arg(said.join(QLatin1String(" | ")))));
}

QTEST_MAIN(TestRoadSwitchProfile)
#include "tst_roadswitchprofile.moc"

void TestRoadSwitchProfile::everyCutEndsAsTheDevice_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("road");
    const QMap<QString, FaultFamily> all = faultFamilies();
    for (const auto &[road, roadName] :
         {std::pair{SwitchRoad::Page, "page"}, {SwitchRoad::ProgramMatch, "program match"}, {SwitchRoad::HotKey, "hot key"}}) {
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            QTest::addRow("switch by %s, gone after k: %s", roadName, qPrintable(it.key())) << it.key() << int(road);
    }
}

void TestRoadSwitchProfile::everyCutEndsAsTheDevice()
{
    QFETCH(QString, family);
    QFETCH(int, road);
    ProfileCuts::Road cut;
    // A switch the device took is in the settings even where a setting of the profile after it
    // did not reach the device (that is said).
    cut.settingsOnlyWhenTaken = false;
    // A switch whose answer did not come is told as not known; the page stays where it was.
    cut.unknownKeepsThePage = true;
    switch (SwitchRoad(road)) {
    case SwitchRoad::Page:
        cut.name = QStringLiteral("switch by page");
        cut.ready = [](FaultRoadRun &) { return true; };
        cut.take = [](FaultRoadRun &run) {
            QMetaObject::invokeMethod(run.page, "setCurrentProfile", Q_ARG(int, Asked));
            ProfileCuts::settle();
            // Taken whole, nothing is said of it.
            return run.shownProfile() == Asked && run.said().isEmpty();
        };
        break;
    case SwitchRoad::ProgramMatch:
        cut.name = QStringLiteral("switch by program match");
        cut.ready = [](FaultRoadRun &run) { return run.page->setProfileMatch(Asked, 0, Program) == Program; };
        cut.take = [](FaultRoadRun &run) {
            run.device()->switchProfileByApplication(Program);
            ProfileCuts::settle();
            // Taken whole, nothing is said of it.
            return run.shownProfile() == Asked && run.said().isEmpty();
        };
        break;
    case SwitchRoad::HotKey:
        cut.name = QStringLiteral("switch by hot key");
        // A page whose profiles have no hot keys has no such road.
        cut.ready = [](FaultRoadRun &run) {
            auto *page = qobject_cast<HotKeyPageWindow *>(run.page.data());
            return page && page->setProfileHotKey(Asked, HotKey) == HotKey;
        };
        cut.take = [](FaultRoadRun &run) {
            run.device()->switchProfileByHotKey(HotKey);
            ProfileCuts::settle();
            // Taken whole, nothing is said of it.
            return run.shownProfile() == Asked && run.said().isEmpty();
        };
        break;
    }
    ProfileCuts::checkEveryCut(family, cut);
}
