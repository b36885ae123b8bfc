#include "framework/firmwareupdate.h"
#include "framework/programfolder.h"
#include "platform/hid/hidbus.h"
#include "platform/hid/hidpacing.h"
#include "platform/process/processlauncher.h"
#include "tests/app/faultroads.h"
#include "tests/app/profilecuts.h"
#include "tests/kit/firmwarecases.h"
#include "tests/kit/pagedriver.h"
#include "tests/kit/presscount.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <ctime>
#include <functional>
#include <memory>

using namespace FaultRoads;

// While a page's change waits on its device (the pauses between reports), the program's event
// loop runs: every window paints and answers, the device's window takes no input, a second
// request to the same device is held back unsent while another device goes on, and the device
// and its window outlive the change however they are let go of meanwhile. The pauses are
// skipped here; each one still runs the loop for a pass.
class TestChangeWaits : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerDeviceFamilies(); }
    void cleanupTestCase() { forgetDeviceFamilies(); }
    void cleanup();
    void sameReportsWhileTheLoopRuns_data();
    void sameReportsWhileTheLoopRuns();
    void secondRequestIsHeldBackAnotherDeviceGoesOn();
    void deviceGoesMidChange_data();
    void deviceGoesMidChange();
    void closeReachesTheDeviceItNamed();
    void restoreCutOff_data();
    void restoreCutOff();
};

namespace {

struct PageRoad
{
    std::function<bool(FaultRoadRun &)> ready;
    // Gives whether the page told it done; nothing where the road answers only in words.
    std::function<std::optional<bool>(FaultRoadRun &)> take;
};

PageRoad road(const QString &name)
{
    if (name == QLatin1String("load a profile file")) {
        return {[](FaultRoadRun &run) {
                    run.profileFile = ProfileDialogs::exportWithProposedName(*run.page, run.dialogs, 0);
                    return !run.profileFile.isEmpty() && changeKey(run);
                },
                [](FaultRoadRun &run) {
                    run.dialogs.answer = run.profileFile;
                    return !run.page->profileLoad(0).isEmpty();
                }};
    }
    if (name == QLatin1String("reset")) {
        return {[](FaultRoadRun &run) { return changeKey(run); },
                [](FaultRoadRun &run) {
                    QObject *yes = PageDriver::findDeep(run.w.view->rootObject(), QStringLiteral("btnResetProfileYes"));
                    PageDriver::click(yes, "btnResetProfileYes");
                    const QStringList said = run.said();
                    return !said.isEmpty() && said.constLast().endsWith(QLatin1String("is back to its defaults."));
                }};
    }
    if (name == QLatin1String("macro to a key")) {
        return {[](FaultRoadRun &run) { return !run.macroFile(QStringLiteral("waits.ahk")).isEmpty(); },
                [](FaultRoadRun &run) {
                    const QString file = run.macroFile(QStringLiteral("waits.ahk"));
                    return run.f.bindMacro(run.page, run.f.key, file);
                }};
    }
    // A profile switch.
    return {[](FaultRoadRun &) { return true; },
            [](FaultRoadRun &run) {
                QMetaObject::invokeMethod(run.page, "setCurrentProfile", Q_ARG(int, 1));
                return run.shownProfile() == 1;
            }};
}

const char *const Roads[] = {"load a profile file", "reset", "macro to a key", "switch"};

// What reached the device, in order.
QList<QByteArray> reportsFrom(SimDevice *sim, qsizetype from)
{
    QList<QByteArray> sent;
    const QList<SimReport> received = sim->received();
    for (qsizetype i = from; i < received.size(); ++i)
        sent << QByteArray::number(int(received.at(i).kind)) + ':' + received.at(i).data.toHex();
    return sent;
}

struct RoadRun
{
    QList<QByteArray> reports;
    QStringList said;
    bool toldDone = false;
    // Passes of the loop during the change, and those the window was held in.
    int passes = 0;
    int heldPasses = 0;
    // Clicks into the page while it was held that reached it.
    int clicksThrough = 0;
    // The road asked for pauses (skipped here).
    bool paused = false;
};

// The pauses skipped so far: the pacing clock runs ahead of the monotonic one by them.
qint64 skippedNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return HidPacing::clockNs() - (qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec);
}

// A program with a Drask and a Tolm attached, both on its device list once listed() is true.
class TwoDevices
{
public:
    TwoDevices()
        : drask(faultFamilies().value(QStringLiteral("Drask"))),
          tolm(faultFamilies().value(QStringLiteral("Tolm"))),
          simulated({drask.productId, tolm.productId})
    {
        folder.copyBuilt(QDir(builtProgramFolder()).entryList({QStringLiteral("*.qrs"), QStringLiteral("hints*")}));
        MsgBox::setAnswer(-1);
        shell = std::make_unique<Widget>();
        shell->checkDevices();
    }
    ~TwoDevices() { MsgBox::clearAnswer(); }
    bool listed() const
    {
        return QTest::qWaitFor([&] { return shell->foundDevices.size() == 2; }, 10000);
    }
    // The device's window, opened.
    DevicePageWindow *page(const FoundDevice &found)
    {
        shell->settingsWindow->showDevice(found.did, found.hidPath);
        return qobject_cast<DevicePageWindow *>(shell->settingsWindow->deviceWindow(found.did));
    }
    DevicePageWindow *pageOf(quint16 productId)
    {
        for (const FoundDevice &found : std::as_const(shell->foundDevices)) {
            if (shell->deviceTable.at(found.did).pid == productId)
                return page(found);
        }
        return nullptr;
    }
    SimDevice *simOf(quint16 productId) const
    {
        for (const auto &sim : simulated.devices()) {
            if (sim->interfaces().constFirst().productId == productId)
                return sim.get();
        }
        return nullptr;
    }

    const FaultFamily drask;
    const FaultFamily tolm;
    TempProgramFolder folder;
    SimulatedDevices simulated;
    AnsweringDialogs dialogs;
    std::unique_ptr<Widget> shell;
};

std::optional<RoadRun> runRoad(const FaultFamily &f, const QString &name, bool answering)
{
    FaultRoadRun run(f, DeviceFault::None);
    const PageRoad r = road(name);
    if (!run.open() || !r.ready(run))
        return std::nullopt;
    ProfileCuts::settle();
    SimDevice *sim = run.rig->device();
    const qsizetype before = sim->received().size();
    RoadRun result;
    PressCount presses;
    run.w.view->installEventFilter(&presses);
    QTimer ticks;
    ticks.setInterval(0);
    QObject::connect(&ticks, &QTimer::timeout, &ticks, [&] {
        ++result.passes;
        if (!run.page || !run.page->isHeld())
            return;
        ++result.heldPasses;
        const int seen = presses.presses;
        QTest::mouseClick(run.w.view, Qt::LeftButton, {}, QPoint(40, 40));
        result.clicksThrough += presses.presses - seen;
        // What a page's own binding or timer asks of the same device meanwhile ends inside the
        // change: it gets nothing, and the change keeps its session with the device.
        if (result.heldPasses == 1 && run.page->metaObject()->indexOfMethod("getKeyboardMode()") >= 0)
            QMetaObject::invokeMethod(run.page, "getKeyboardMode");
    });
    run.arm();
    HidPacing::setAnswerWhenSkipped(answering);
    ticks.start();
    const qint64 skippedBefore = skippedNs();
    result.toldDone = r.take(run).value_or(true);
    result.paused = skippedNs() > skippedBefore + 500000;
    ticks.stop();
    HidPacing::setAnswerWhenSkipped(false);
    ProfileCuts::settle();
    result.reports = reportsFrom(sim, before);
    result.said = run.said();
    run.w.view->removeEventFilter(&presses);
    return result;
}

} // namespace

void TestChangeWaits::cleanup()
{
    HidPacing::setAnswerWhenSkipped(false);
    // A row that quit the program leaves every later event loop to end at once: one run of the
    // application's loop starts the next row afresh.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

void TestChangeWaits::sameReportsWhileTheLoopRuns_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("road");
    const QMap<QString, FaultFamily> all = faultFamilies();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (it->programOnly)
            continue;
        for (const char *name : Roads)
            QTest::addRow("%s: %s", qPrintable(it.key()), name) << it.key() << QString::fromLatin1(name);
    }
}

// The device gets the same reports in the same order, and the page says the same, whether the
// loop runs in the pauses or not; while it runs, the window is held and a click into it goes
// nowhere.
void TestChangeWaits::sameReportsWhileTheLoopRuns()
{
    QFETCH(QString, family);
    QFETCH(QString, road);
    const FaultFamily f = faultFamilies().value(family);
    const std::optional<RoadRun> waited = runRoad(f, road, false);
    QVERIFY2(waited, "the road could not be readied");
    const std::optional<RoadRun> answered = runRoad(f, road, true);
    QVERIFY(answered);
    QVERIFY2(!waited->reports.isEmpty(), "the road sent the device nothing");
    QCOMPARE(answered->reports, waited->reports);
    QCOMPARE(answered->said, waited->said);
    QCOMPARE(answered->toldDone, waited->toldDone);
    QVERIFY2(answered->toldDone, qPrintable(answered->said.join(QLatin1String(" | "))));
    QCOMPARE(waited->passes, 0);
    // A road that sends without a pause (one report) never lets the loop run.
    if (answered->paused)
        QVERIFY2(answered->heldPasses > 0, qPrintable(QStringLiteral("%1 passes, none held").arg(answered->passes)));
    QCOMPARE(answered->clicksThrough, 0);
}

// During one device's profile load, a request straight to its interface is held back unsent,
// the load ends as it would have, and a key assignment on another device of the same program
// reaches that device meanwhile.
void TestChangeWaits::secondRequestIsHeldBackAnotherDeviceGoesOn()
{
    TwoDevices two;
    QVERIFY(two.listed());
    const FaultFamily &drask = two.drask;
    const FaultFamily &tolm = two.tolm;
    AnsweringDialogs &dialogs = two.dialogs;
    DevicePageWindow *otherPage = two.pageOf(tolm.productId);
    DevicePageWindow *page = two.pageOf(drask.productId);
    SimDevice *sim = two.simOf(drask.productId);
    SimDevice *otherSim = two.simOf(tolm.productId);
    QVERIFY(page && otherPage && sim && otherSim);
    const QString file = ProfileDialogs::exportWithProposedName(*page, dialogs, 0);
    QVERIFY(!file.isEmpty());
    QVERIFY(drask.assignKey(page, drask.key, drask.category, drask.index).value_or(true));
    ProfileCuts::settle();

    // The interface the load talks to: the one its first report went to.
    const qsizetype before = sim->received().size();
    QString path;
    QByteArray firstData;
    bool nested = false;
    int heldAnswer = 0;
    qsizetype heldSent = -1;
    std::optional<bool> otherDevice;
    qsizetype otherSent = -1;
    QTimer tick;
    tick.setInterval(0);
    connect(&tick, &QTimer::timeout, &tick, [&] {
        if (nested || !page->isHeld())
            return;
        nested = true;
        const QList<SimReport> received = sim->received();
        if (received.size() <= before)
            return;
        path = sim->interfaces().at(received.at(before).interfaceIndex).path;
        firstData = received.at(before).data;
        std::unique_ptr<HidHandle> handle = HidBus::instance()->open(path);
        const qsizetype sent = sim->received().size();
        heldAnswer = handle ? handle->sendFeatureReport(firstData) : 0;
        heldSent = sim->received().size() - sent;
        const qsizetype otherBefore = otherSim->received().size();
        otherDevice = tolm.assignKey(otherPage, tolm.key, tolm.category, tolm.index);
        otherSent = otherSim->received().size() - otherBefore;
    });
    dialogs.answer = file;
    HidPacing::setAnswerWhenSkipped(true);
    tick.start();
    const bool loaded = !page->profileLoad(0).isEmpty();
    tick.stop();
    HidPacing::setAnswerWhenSkipped(false);
    QVERIFY2(nested && !path.isEmpty(), "the loop did not run while the window was held");
    QStringList boxes;
    for (const auto &box : MsgBox::history())
        boxes << box.message;
    QVERIFY2(loaded, qPrintable(page->lastTold() + QLatin1String(" | ") + boxes.join(QLatin1String(" | "))));
    QVERIFY(!(page->getKeyState(uint(drask.key)) & 1));
    QCOMPARE(heldAnswer, -1);
    QCOMPARE(heldSent, qsizetype(0));
    QVERIFY(otherSent > 0);
    QCOMPARE(otherDevice.value_or(true), true);
    QVERIFY(otherPage->getKeyState(uint(tolm.key)) & 1);
    // Once the load has ended the interface takes requests again.
    ProfileCuts::settle();
    std::unique_ptr<HidHandle> handle = HidBus::instance()->open(path);
    QVERIFY(handle && handle->sendFeatureReport(firstData) > 0);
}

void TestChangeWaits::deviceGoesMidChange_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("end");
    for (const char *family : {"Drask", "Tolm", "Korvo R7 RGB", "Quaril RGB", "Quaril Lite"}) {
        for (const char *name : Roads) {
            // The Drask's switch is one report, with no pause to go in.
            if (qstrcmp(family, "Drask") == 0 && qstrcmp(name, "switch") == 0)
                continue;
            for (const char *end : {"unplugged", "closed", "minimised", "quit"})
                QTest::addRow("%s, %s: %s", family, name, end)
                    << QString::fromLatin1(family) << QString::fromLatin1(name) << QString::fromLatin1(end);
        }
    }
}

// The device unplugged, closed from the device list, the settings window let go of, or the
// program quit, while the change waits: the change runs to its end on objects that are still
// there and says what became of it; the device and its window go once it has ended.
void TestChangeWaits::deviceGoesMidChange()
{
    QFETCH(QString, family);
    QFETCH(QString, road);
    QFETCH(QString, end);
    const FaultFamily f = faultFamilies().value(family);
    FaultRoadRun run(f, DeviceFault::None);
    const PageRoad r = ::road(road);
    QVERIFY(run.open() && r.ready(run));
    ProfileCuts::settle();
    QPointer<HIDDevice> device = run.device();
    QPointer<DevicePageWindow> page = run.page;
    QVERIFY(device && page);
    SimDevice *sim = run.rig->device();

    bool ended = false;
    bool aliveAtEnd = false;
    QTimer tick;
    tick.setInterval(0);
    connect(&tick, &QTimer::timeout, &tick, [&] {
        if (ended || !page || !page->isHeld())
            return;
        ended = true;
        if (end == QLatin1String("unplugged")) {
            run.w.simulated.bus().unplug(sim);
            run.w.shell->checkDevices();
        } else if (end == QLatin1String("closed")) {
            run.w.shell->closeFoundDevice(0);
        } else if (end == QLatin1String("minimised")) {
            run.w.shell->funcMinimize();
        } else {
            run.w.shell->funcQuit();
        }
        aliveAtEnd = device && page;
    });
    run.arm();
    HidPacing::setAnswerWhenSkipped(true);
    tick.start();
    const std::optional<bool> toldDone = r.take(run);
    tick.stop();
    HidPacing::setAnswerWhenSkipped(false);
    QVERIFY2(ended, "the loop did not run while the window was held");
    QVERIFY2(aliveAtEnd, "the device or its window went while the change was on");
    const QStringList said = run.said();
    // Gone part way, the change is told, and not as done; what the page said of it is the road's
    // own. A load and a reset tell their end however it went; a macro given and a switch that
    // went through say nothing.
    const bool unplugged = end == QLatin1String("unplugged");
    if (unplugged || road == QLatin1String("load a profile file") || road == QLatin1String("reset"))
        QVERIFY2(!said.isEmpty(), "the change ended without a word");
    if (unplugged)
        QVERIFY2(!toldDone.value_or(false), qPrintable(said.join(QLatin1String(" | "))));
    if (end == QLatin1String("quit"))
        return;
    // Once the change has come back to the event loop: the window, and with an unplug or a close
    // the device.
    QTRY_VERIFY(!page);
    if (end != QLatin1String("minimised"))
        QTRY_VERIFY(!device);
}

// A device closed from the list while a change on it waits, after another device of the list went
// in the same pause: the close reaches the device it named, once the list has been looked at
// again.
void TestChangeWaits::closeReachesTheDeviceItNamed()
{
    TwoDevices two;
    QVERIFY(two.listed());
    Widget &shell = *two.shell;
    // The change runs on the second of the list; the first goes meanwhile.
    const FoundDevice changed = shell.foundDevices.at(1);
    const FoundDevice gone = shell.foundDevices.at(0);
    SimDevice *goneSim = two.simOf(shell.deviceTable.at(gone.did).pid);
    QPointer<DevicePageWindow> page = two.page(changed);
    QVERIFY(page && goneSim);
    AnsweringDialogs &dialogs = two.dialogs;
    const QString file = ProfileDialogs::exportWithProposedName(*page, dialogs, 0);
    QVERIFY(!file.isEmpty());
    ProfileCuts::settle();

    bool done = false;
    QTimer tick;
    tick.setInterval(0);
    connect(&tick, &QTimer::timeout, &tick, [&] {
        if (done || !page || !page->isHeld())
            return;
        done = true;
        two.simulated.bus().unplug(goneSim);
        shell.checkDevices();
        shell.closeFoundDevice(1);
    });
    dialogs.answer = file;
    HidPacing::setAnswerWhenSkipped(true);
    tick.start();
    page->profileLoad(0);
    tick.stop();
    HidPacing::setAnswerWhenSkipped(false);
    QVERIFY2(done, "the loop did not run while the window was held");
    QTRY_VERIFY(!shell.foundDevices.contains(gone));
    QTRY_VERIFY(!shell.devices.contains(changed.did));
    QTRY_VERIFY(!page);
}

void TestChangeWaits::restoreCutOff_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("end");
    for (const char *family : {"Quaril Lite", "Quaril N5"}) {
        for (const char *end : {"unplugged", "quit"})
            QTest::addRow("%s: %s", family, end) << QString::fromLatin1(family) << QString::fromLatin1(end);
    }
}

// The keyboard back after a firmware update takes its backup as it is attached, on the GUI
// thread, with the loop running in the pauses. Unplugged meanwhile, the restore ends on the
// object that is still there, the user is told and the backup kept for the next time; the
// program quit meanwhile, the restore ends first.
void TestChangeWaits::restoreCutOff()
{
    QFETCH(QString, family);
    QFETCH(QString, end);
    const FaultFamily f = faultFamilies().value(family);
    FaultRoadRun run(f, DeviceFault::None);
    QVERIFY(run.open());
    ProfileCuts::settle();
    const int did = run.w.found.did;

    // The update's backup; its updater is not run.
    RecordingProcessLauncher launcher;
    ProcessLauncher::setInstance(&launcher);
    const auto launched = qScopeGuard([] { ProcessLauncher::setInstance(nullptr); });
    const QString archive = QStringLiteral("fw_cut.zip");
    QVERIFY(FirmwareCases::makeZip(ProgramFolder::filePath(archive), {{FirmwareUpdate::exeOf(archive), "#!/bin/sh\n"}}));
    run.device()->updateFirmware(archive);
    ProfileCuts::settle();
    QCOMPARE(launcher.starts.size(), 1);
    const auto backup = [] {
        QDirIterator it(ProgramFolder::path(), {QStringLiteral("backup.bin")}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    };
    const QString backupFile = backup();
    QVERIFY(!backupFile.isEmpty());

    SimDevice *sim = run.w.simulated.devices().front().get();
    Widget &shell = *run.w.shell;
    run.w.simulated.bus().unplug(sim);
    shell.checkDevices();
    QTRY_VERIFY(!shell.devices.contains(did));

    const qsizetype boxesBefore = MsgBox::history().size();
    bool cut = false;
    QTimer tick;
    tick.setInterval(0);
    connect(&tick, &QTimer::timeout, &tick, [&] {
        if (cut || !HidWrites::answering() || shell.isBeingRead(did))
            return;
        cut = true;
        if (end == QLatin1String("unplugged")) {
            run.w.simulated.bus().unplug(sim);
            shell.checkDevices();
        } else {
            shell.funcQuit();
        }
    });
    HidPacing::setAnswerWhenSkipped(true);
    const auto answered = qScopeGuard([] { HidPacing::setAnswerWhenSkipped(false); });
    tick.start();
    run.w.simulated.bus().plug(sim);
    shell.checkDevices();
    QTRY_VERIFY2(cut, "the restore did not wait in a pause that answers");
    ProfileCuts::settle();
    tick.stop();
    QStringList boxes;
    for (qsizetype i = boxesBefore; i < MsgBox::history().size(); ++i)
        boxes << MsgBox::history().at(i).message;
    if (end == QLatin1String("quit")) {
        QVERIFY2(!QFile::exists(backupFile), qPrintable(boxes.join(QLatin1String(" | "))));
        return;
    }
    QTRY_VERIFY(!shell.devices.contains(did));
    QVERIFY(QFile::exists(backupFile));
    QVERIFY2(boxes.join(QLatin1Char(' ')).contains(QLatin1String("could not all be put back")),
             qPrintable(boxes.join(QLatin1String(" | "))));
    // Back again, the keyboard takes the backup it kept.
    run.w.simulated.bus().plug(sim);
    shell.checkDevices();
    QTRY_VERIFY(shell.devices.contains(did));
    QTRY_VERIFY(!QFile::exists(backupFile));
}

QTEST_MAIN(TestChangeWaits)
#include "tst_changewaits.moc"
