// The remember walk under device faults: every control of every page of a device window that
// sets something is given another value through its input while the simulated device refuses
// what it is sent, goes away after k more reports, or failed every read while the program met
// it. A change the device did not take is said on the page and never told as done; the page,
// the settings file and the device agree afterwards; and a program started again on the device,
// plugged back, shows what the device and the settings hold.
// One window a run (KELM_FAULT_WALK names it; CTest runs each model as a test of its own).

#include "app/devicefamilies.h"
#include "app/kelm.h"
#include "app/msgbox.h"
#include "app/simulation.h"
#include "app/widget.h"
#include "framework/devicewindow/devicepagewindow.h"
#include "framework/hiddeviceui.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"
#include "sim/simbus.h"
#include "sim/simcatalogue.h"
#include "sim/simdevice.h"
#include "tests/app/boxanswers.h"
#include "tests/app/openwindow.h"
#include "tests/kit/faultrig.h"
#include "tests/kit/headsetdrivers.h"
#include "tests/kit/pagedriver.h"
#include "tests/kit/rememberwalk.h"
#include "tests/kit/testkit.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>
#include <QDirIterator>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QRegularExpression>
#include <QTest>

#include <memory>

// Named, not anonymous: the folder's tests are compiled together, and the remember walk has
// helpers of the same names.
namespace FaultWalkTest {

struct Subject
{
    const char *name;
    const char *productIds;
    // Walked on the settings window's headset page, the fault given to the chip's driver.
    bool headset = false;
};

// Every model with a device window of its own, and both headset chips.
const Subject subjects[] = {
    {"Drask", "B401"}, {"Gravin", "B404"}, {"Celdor", "B405"}, {"Drask Laser", "B406"}, {"Celdor Laser", "B407"},
    {"Gravin Laser", "B408"}, {"Tolm", "B409"}, {"Vellin", "B40A"}, {"Vellin Laser", "B40B"}, {"Sablo", "B40C"},
    {"Sablo Laser", "B40D"}, {"Quaril Lite", "B40E"}, {"Vellin Lite", "B40F"}, {"Tolm 2", "B410"},
    {"Quaril RGB", "B500"}, {"Quaril R7 RGB", "B506"}, {"Quaril N5", "B507"}, {"Korvo R7 RGB", "B50A"},
    {"Korvo Q7 RGB", "B50D"}, {"KAV Q7", "B50E"}, {"KAV 2 RGB", "B510"}, {"Vorpex KAV", "B4F8"}, {"Tolm Lite", "7603"},
    {"CM108AH", "B4FB", true}, {"CM108B", "B4FA", true},
};

struct Fault
{
    const char *name;
    DeviceFault fault;
    int reports;
};
const Fault faults[] = {
    {"write refused", DeviceFault::WriteRefused, 0},
    {"gone after 0", DeviceFault::GoneAfterReports, 0},
    {"gone after 1", DeviceFault::GoneAfterReports, 1},
    {"reads fail at start", DeviceFault::ReadsFailAtStart, 0},
};

// Breaks of the rule the walk meets today, each with why it still stands: a finding not in
// this list fails the walk; an entry that the model's walk no longer meets fails it too
// ("mended, drop from the known findings"), so the list only shrinks. A finding reads
// "<model>: <fault>: <page>: <control>: <what>".
struct Known
{
    QRegularExpression models;
    QRegularExpression pattern;
    const char *why;
};
Known finding(const char *models, const char *pattern, const char *why)
{
    return Known{QRegularExpression(QStringLiteral("^(%1)$").arg(QLatin1String(models))),
                 QRegularExpression(QStringLiteral("^(%1): %2$").arg(QLatin1String(models), QLatin1String(pattern))), why};
}
const QList<Known> &knownFindings()
{
    static const QList<Known> known = {
        // Drask, Gravin, Celdor, Drask Laser, Celdor Laser, Gravin Laser, Vellin, Vellin Laser, Sablo, Sablo Laser
        finding(R"re(Drask|Gravin|Celdor|Drask Laser|Celdor Laser|Gravin Laser|Vellin|Vellin Laser|Sablo|Sablo Laser)re",
                R"re((gone after 0|gone after 1): pageStatistics: (\S+/)?cbMeasurementScale: plugged back, the page shows .*, the device kept .*)re",
                "the scale goes to no device: the statistics read that showing the page schedules 100 ms on meets the fault armed for the first control"),
        finding(R"re(Drask|Gravin|Celdor|Drask Laser|Celdor Laser|Gravin Laser|Vellin|Vellin Laser|Sablo|Sablo Laser)re",
                R"re((gone after 0|gone after 1|write refused): pageStatistics: (\S+/)?cbMeasurementScale: after a restart it shows .*, it showed .*)re",
                "the scale goes to no device: the statistics read that showing the page schedules 100 ms on meets the fault armed for the first control"),
        finding(R"re(Drask|Gravin|Celdor|Drask Laser|Celdor Laser|Gravin Laser|Vellin|Vellin Laser|Sablo|Sablo Laser)re",
                R"re((gone after 0|gone after 1|write refused): pageStatistics: (\S+/)?cbMeasurementScale: refused in silence)re",
                "the scale goes to no device: the statistics read that showing the page schedules 100 ms on meets the fault armed for the first control"),
        finding(R"re(Drask|Gravin|Celdor|Drask Laser|Celdor Laser|Gravin Laser|Vellin|Vellin Laser|Sablo|Sablo Laser)re",
                R"re((gone after 0|gone after 1|write refused): pageStatistics: (\S+/)?cbMeasurementScale: the page shows the change the device did not take)re",
                "the scale goes to no device: the statistics read that showing the page schedules 100 ms on meets the fault armed for the first control"),
        finding(R"re(Drask|Gravin|Celdor|Drask Laser|Celdor Laser|Gravin Laser|Vellin|Vellin Laser|Sablo|Sablo Laser)re",
                R"re((gone after 0|gone after 1|write refused): pageStatistics: (\S+/)?cbMeasurementScale: the settings changed, the device did not)re",
                "the scale goes to no device: the statistics read that showing the page schedules 100 ms on meets the fault armed for the first control"),
        // Quaril Lite, Quaril N5, KAV Q7, Vorpex KAV
        finding(R"re(Quaril Lite|Quaril N5|KAV Q7|Vorpex KAV)re",
                R"re((write refused): pageLighting: (\S+/)?sliderRed: the page shows \S+, the device holds \S+)re",
                "the keyboard's colour table cannot be read: the program's copy is what it last wrote"),
        finding(R"re(Quaril Lite|Quaril N5|KAV Q7|Vorpex KAV)re",
                R"re((gone after 0|gone after 1): pageLighting: (\S+/)?sliderRed: plugged back, the page shows \S+, the device holds \S+)re",
                "the keyboard's colour table cannot be read: plugged back, the page shows the program's copy"),
        finding(R"re(Quaril Lite|Quaril N5|KAV Q7|Vorpex KAV)re",
                R"re((gone after 0|gone after 1|write refused): pageLighting: (\S+/)?sliderRed: after a restart, the page shows \S+, the device holds \S+)re",
                "the keyboard's colour table cannot be read: a new start shows the program's copy"),
        // Quaril RGB, Quaril R7 RGB, KAV 2 RGB
        finding(R"re(Quaril RGB|Quaril R7 RGB|KAV 2 RGB)re",
                R"re((reads fail at start): pageKeyboardLuminance: (\S+/)?cbPicture: after a restart it shows .*, it showed .*)re",
                "the list only chooses which picture is read and shown, kept by neither keyboard nor settings; its read, "
                "refused under a write fault, makes the walk take it for a setting"),
        finding(R"re(Quaril RGB|Quaril R7 RGB|KAV 2 RGB)re",
                R"re((reads fail at start): pageKeyboardLuminance: (\S+/)?cbPicture: shown as done, neither the device nor the settings took it)re",
                "the list only chooses which picture is read and shown: a read that worked is not a change to say"),
        // CM108AH, CM108B
        finding(R"re(CM108AH|CM108B)re",
                R"re((gone after 0|gone after 1|write refused): headset: (\S+/)?\w+: refused in silence)re",
                "a failed headset command is only logged: the chip objects and the settings window show nothing"),
        finding(R"re(CM108AH|CM108B)re",
                R"re((reads fail at start): window: opened on what it could not read, with no word)re",
                "a failed read at the start is only logged, as every failed headset command"),
        // CM108AH
        finding(R"re(CM108AH)re",
                R"re((gone after 1): headset: (\S+/)?(swKeyShift|swVocalCancel|swVirtualSound|sbMicEffectMode|sbMicEchoLevel|)re"
                R"re(sbMagicVoiceMode|sbVocalCancelLevel): the device took the change, the page shows the old value)re",
                "the chip went right after taking it: the page reads it again, and the chip object answers a failed read "
                "with false or its preset"),
        finding(R"re(CM108AH)re",
                R"re((gone after 1): headset: (\S+/)?(swBass|swKaraoke|swMicEffect|cbEqMode): the device took the change, the page shows the old value)re",
                "the effect takes several sets and the chip went after the first: the chip object keeps its copy when a later set fails"),
        // CM108B
        finding(R"re(CM108B)re",
                R"re((gone after 1): headset: (\S+/)?(cbEqMode|slEqBand0|vsSpeaker\d): the device took the change, the page shows the old value)re",
                "the curve (ten bands) or a speaker's place (distance, then angle) takes several sets and the chip went "
                "after the first: the chip object keeps its copy when a later set fails"),
    };
    return known;
}

// A plain warning box a family shows of its own (not the program's message box): its words
// are noted, and it is closed as a user presses OK.
class WarningCloser
{
public:
    WarningCloser()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(w);
                if (box && box->isVisible()) {
                    texts << box->text();
                    box->done(QMessageBox::Ok);
                }
            }
        });
        timer.start();
    }
    QStringList texts;

private:
    QTimer timer;
};
WarningCloser *warnings = nullptr;

// One start of the program on the simulated device of the model, its memory from the data
// folder; the fault's first step taken before the program meets the device.
class ProgramRun
{
public:
    ProgramRun(const QString &productIds, const Fault *fault, bool headset = false)
    {
        qputenv("KELM_SIMULATE", productIds.toLatin1());
        qunsetenv("KELM_SIMULATE_STATE");
        simulation = startSimulation();
        if (headset)
            headsets = std::make_unique<SimulatedHeadsetDrivers>(productIds);
        if (fault && device() && headsets) {
            SimDevice *hidSide = device();
            rig = std::make_unique<FaultRig>(hidSide, headsets.get(), fault->fault, fault->reports, [this, hidSide] {
                if (simulation && hidSide->isPlugged())
                    simulation->bus().unplug(hidSide);
            });
            rig->start();
        } else if (fault && device()) {
            rig = std::make_unique<FaultRig>(device(), fault->fault, fault->reports);
            rig->start();
        }
        widget = std::make_unique<Widget>();
    }
    ~ProgramRun() { quit(); }

    // Quit as the tray menu's Quit does; asked to apply what is left, the answerer's button.
    // With `leave`, a quit the applying holds up is answered "quit without applying" after a while.
    bool quit(BoxAnswerer *answers = nullptr, bool *heldUp = nullptr)
    {
        if (!widget)
            return true;
        rig.reset();
        QTest::qWaitFor([&] {
            widget->funcQuit();
            return widget->hasQuit();
        }, 2000);
        if (!widget->hasQuit() && answers) {
            if (heldUp)
                *heldUp = true;
            answers->setButton(1);
            QTest::qWaitFor([&] {
                widget->funcQuit();
                return widget->hasQuit();
            }, 2000);
            answers->setButton(0);
        }
        const bool quitted = widget->hasQuit();
        widget.reset();
        simulation.reset();
        headsets.reset();
        qunsetenv("KELM_SIMULATE");
        return quitted;
    }

    // What the device holds, what it refused and was sent, and whether it is there: a
    // headset's chip through its drivers.
    SimMemory memory() const { return headsets ? headsets->chipState() : device()->memory(); }
    int refusedCount() const { return headsets ? headsets->refusedCount() : device()->refusedCount(); }
    int sentCount() const { return headsets ? headsets->setCount() : int(device()->received().size()); }
    bool isPlugged() const { return device()->isPlugged() && !(headsets && headsets->isGone()); }
    void plugBack()
    {
        if (headsets)
            headsets->plugBack();
        simulation->bus().plug(device());
    }

    SimDevice *device() const
    {
        return simulation && !simulation->devices().empty() ? simulation->devices().front().get() : nullptr;
    }

    // The device window, opened as the settings window's device list opens it; its pages in
    // the order its tabs show them.
    bool open()
    {
        view.clear();
        pages.clear();
        pageNames.clear();
        window.clear();
        Widget &shell = *widget;
        shell.checkDevices();
        if (!QTest::qWaitFor([&] { return !shell.foundDevices.isEmpty(); }, 10000))
            return false;
        if (headsets)
            return openHeadsetPage();
        const FoundDevice found = shell.foundDevices.first();
        did = found.did;
        shell.settingsWindow->showDevice(found.did, found.hidPath);
        HIDDeviceUI *ui = shell.settingsWindow->deviceWindow(found.did);
        view = ui ? ui->findChild<QmlView *>() : nullptr;
        if (!view || !view->rootObject() || !QTest::qWaitForWindowExposed(ui->window()))
            return false;
        window = qobject_cast<DevicePageWindow *>(ui);
        if (window)
            QObject::connect(window.data(), &DevicePageWindow::answered, window.data(), [this](const QString &text) { told << text; });
        tabs = PageDriver::findDeep(view->rootObject(), QStringLiteral("tabs"));
        for (const QVariant &page : view->rootObject()->property("pages").toList()) {
            pages << qobject_cast<QQuickItem *>(page.value<QObject *>());
            pageNames << pages.last()->objectName();
        }
        return !pages.isEmpty();
    }

    // The settings window on its headset page, once the program has met the headset.
    bool openHeadsetPage()
    {
        KELM *settings = widget->settingsWindow;
        settings->show();
        if (!QTest::qWaitForWindowExposed(settings))
            return false;
        view = settings->view();
        tabs = PageDriver::findDeep(view->rootObject(), QStringLiteral("tabs"));
        auto *stack = qobject_cast<QQuickItem *>(PageDriver::findDeep(view->rootObject(), QStringLiteral("pages")));
        if (!tabs || !stack)
            return false;
        if (!QTest::qWaitFor([&] { return PageDriver::findDeep(stack, QStringLiteral("cbEqMode")) && settings->getCm108Did() > 0; },
                             10000))
            return false;
        for (int i = 0; i < tabs->property("count").toInt(); ++i) {
            QQuickItem *page = stack->childItems().value(i);
            if (page && PageDriver::findDeep(page, QStringLiteral("cbEqMode"))) {
                headsetTab = i;
                pages << page;
                pageNames << QStringLiteral("headset");
            }
        }
        return !pages.isEmpty();
    }

    void showPage(int page)
    {
        if (tabs)
            tabs->setProperty("currentIndex", headsets ? headsetTab : page);
        QCoreApplication::processEvents();
        if (view)
            view->grabFramebuffer();
    }

    // What the program told from this point on: the page's answers and the message box.
    void mark()
    {
        told.clear();
        shown = warnings ? int(warnings->texts.size()) : 0;
        asked = int(MsgBox::history().size());
    }
    QStringList said() const
    {
        QStringList texts = told;
        for (int i = asked; i < MsgBox::history().size(); ++i)
            texts << MsgBox::history().at(i).message;
        if (warnings)
            texts << warnings->texts.mid(shown);
        return texts;
    }

    std::unique_ptr<SimulatedDevices> simulation;
    std::unique_ptr<SimulatedHeadsetDrivers> headsets;
    std::unique_ptr<FaultRig> rig;
    std::unique_ptr<Widget> widget;
    QPointer<QmlView> view;
    QPointer<DevicePageWindow> window;
    QPointer<QObject> tabs;
    QList<QPointer<QQuickItem>> pages;
    QStringList pageNames;
    QStringList told;
    int headsetTab = -1;
    int asked = 0;
    int shown = 0;
    int did = -1;
};

// A text that tells of no failure: the words every refusal of the program uses, one of them.
bool toldSuccess(const QString &text)
{
    static const QRegularExpression failure(
        QStringLiteral("\\b(not|no|nothing|fail\\w*|could|cannot|refus\\w*|disconnected|unplug\\w*|kept|keeps|lost|error|unable)\\b|n't"),
        QRegularExpression::CaseInsensitiveOption);
    return !failure.match(text).hasMatch();
}

QString held(const SimDevice *device, QQuickItem *page, const QString &key, bool *compared)
{
    std::optional<RememberWalk::Held> h = RememberWalk::held(device, page, key);
    if (!h)
        return QString();
    *compared = true;
    QTest::qWaitFor([&] {
        h = RememberWalk::held(device, page, key);
        return h && h->page == h->device;
    }, 300);
    if (!h || h->page == h->device)
        return QString();
    return QStringLiteral("the page shows %1, the device holds %2").arg(h->page.toString(), h->device.toString());
}

struct Walked
{
    int page;
    QString key;
    QVariant before;
    // The device did not take the change: a new start shows the value before it; else what the
    // page shows at the quit.
    bool notTaken = false;
    QVariant expected;
};

} // namespace FaultWalkTest

using namespace FaultWalkTest;

class TestFaultWalk : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyControlUnderEveryFault_data();
    void everyControlUnderEveryFault();

private:
    QString model;
    QSet<int> knownMet;
    int rowsPassed = 0;
    // The controls that wrote to the device in the row where it refused, by page and key.
    QSet<QString> writers;
    QStringList totals;
};

void TestFaultWalk::initTestCase()
{
    registerDeviceFamilies();
    MsgBox::clearAnswer();
}

void TestFaultWalk::cleanupTestCase()
{
    forgetDeviceFamilies();
    if (!model.isEmpty())
        qInfo("%s in all: %s", qPrintable(model), qPrintable(totals.join(QStringLiteral("; "))));
    // Only when every row of the model ran does a known finding its walk no longer met show it
    // is mended.
    if (model.isEmpty() || rowsPassed != int(std::size(faults)))
        return;
    QStringList stale;
    for (qsizetype i = 0; i < knownFindings().size(); ++i) {
        if (knownFindings().at(i).models.match(model).hasMatch() && !knownMet.contains(int(i))) {
            stale << knownFindings().at(i).pattern.pattern();
            qInfo("mended: %s", qPrintable(stale.constLast()));
        }
    }
    QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("mended, drop from the known findings: ") + stale.join(QStringLiteral("; "))));
}

void TestFaultWalk::everyControlUnderEveryFault_data()
{
    QTest::addColumn<const Subject *>("subject");
    QTest::addColumn<const Fault *>("fault");
    const QString wanted = qEnvironmentVariable("KELM_FAULT_WALK");
    for (const Subject &s : subjects) {
        if (wanted != QLatin1String("all") && wanted != QLatin1String(s.name))
            continue;
        for (const Fault &f : faults)
            QTest::addRow("%s, %s", s.name, f.name) << &s << &f;
    }
    if (wanted.isEmpty())
        QTest::newRow("none") << static_cast<const Subject *>(nullptr) << static_cast<const Fault *>(nullptr);
}

void TestFaultWalk::everyControlUnderEveryFault()
{
    QFETCH(const Subject *, subject);
    QFETCH(const Fault *, fault);
    if (!subject)
        QSKIP("KELM_FAULT_WALK names the window to walk (CTest runs each as tst_faultwalk_<window>)");
    TempProgramFolder folder;
    QVERIFY(folder.copyBuilt(QDir(builtProgramFolder()).entryList({QStringLiteral("*.qrs"), QStringLiteral("hints*")})));
    const QString ids = QLatin1String(subject->productIds);
    BoxAnswerer answers(0);
    WarningCloser closer;
    warnings = &closer;
    const auto forget = qScopeGuard([] { warnings = nullptr; });
    const QString prefix = QStringLiteral("%1: %2: ").arg(QLatin1String(subject->name), QLatin1String(fault->name));
    QStringList found;
    QList<Walked> walked;
    int faultsRun = 0;
    int pageCount = 0;
    {
        ProgramRun run(ids, fault, subject->headset);
        run.mark();
        QVERIFY2(run.open(), "the window did not open");
        pageCount = int(run.pages.size());
        SimDevice *device = run.device();
        QVERIFY(device);
        if (fault->fault == DeviceFault::ReadsFailAtStart) {
            QTest::qWait(100);
            // A keyboard the program never asks anything (no protocol of its own) left nothing unread.
            const bool asked = device->readsAsked() > 0 || run.refusedCount() > 0 || !device->received().isEmpty();
            if (asked && run.said().isEmpty())
                found << prefix + QStringLiteral("window: opened on what it could not read, with no word");
            run.rig->started();
        }
        for (int p = 0; p < pageCount; ++p) {
            run.showPage(p);
            QQuickItem *page = run.pages.value(p);
            if (!page)
                break;
            const QString pageName = run.pageNames.value(p);
            int controls = 0;
            int faulted = 0;
            QSet<QString> seen;
            // Each control once, as the page now stands: one an earlier one showed or enabled,
            // or the page made anew after an unplug, is met in a later look.
            const auto nextControl = [&]() -> std::optional<RememberWalk::Control> {
                for (const RememberWalk::Control &c : RememberWalk::controlsOf(run.pages.value(p))) {
                    if (!seen.contains(c.key))
                        return c;
                }
                return std::nullopt;
            };
            {
                for (std::optional<RememberWalk::Control> next = nextControl(); next; next = nextControl()) {
                    const RememberWalk::Control control = *next;
                    seen.insert(control.key);
                    if (!control.item || !control.item->isVisible() || !control.item->isEnabled())
                        continue;
                    const QString where = prefix + QStringLiteral("%1: %2: ").arg(pageName, control.key);
                    const QVariant before = RememberWalk::valueOf(control.item);
                    const SimMemory memory = run.memory();
                    const auto files = settingsFiles();
                    const int refused = run.refusedCount();
                    const int sent = run.sentCount();
                    run.mark();
                    if (fault->fault != DeviceFault::ReadsFailAtStart)
                        run.rig->operation();
                    const QString problem = RememberWalk::change(run.view, control);
                    if (problem == QLatin1String("the active stage")) {
                        run.rig->clear();
                        continue;
                    }
                    if (QObject *button = run.pages.value(p) ? PageDriver::takenBy(page, control.key) : nullptr;
                        button && button->property("enabled").toBool())
                        QMetaObject::invokeMethod(button, "clicked");
                    const auto touched = [&] {
                        return run.refusedCount() != refused || !run.isPlugged() || run.memory() != memory
                               || run.sentCount() != sent || settingsFiles() != files;
                    };
                    QTest::qWaitFor(touched, 300);
                    QTest::qWait(100);
                    run.rig->clear();
                    const bool gone = !run.isPlugged();
                    // Under an unplug, the program's own traffic (a poll) may be what met it: the
                    // fault counts for the controls that wrote to the device when it refused.
                    const QString name = QStringLiteral("%1 %2").arg(pageName, control.key);
                    if (fault->fault == DeviceFault::WriteRefused && run.refusedCount() != refused)
                        writers.insert(name);
                    const bool hit = run.refusedCount() != refused || (gone && writers.contains(name));
                    const bool deviceTook = run.memory() != memory;
                    const bool settingsChanged = settingsFiles() != files;
                    const bool sentSomething = run.sentCount() != sent || hit;
                    if (!sentSomething && !settingsChanged) {
                        // It only chose what the page shows: put back as it was.
                        if (!gone && control.item)
                            RememberWalk::restore(run.view, control, before);
                        continue;
                    }
                    ++controls;
                    const QStringList said = run.said();
                    const QVariant shown = control.item ? RememberWalk::valueOf(control.item) : QVariant();
                    bool compared = false;
                    if (hit) {
                        ++faulted;
                        if (!deviceTook) {
                            if (said.isEmpty())
                                found << where + QStringLiteral("refused in silence");
                            if (control.item && shown != before)
                                found << where + QStringLiteral("the page shows the change the device did not take");
                            if (settingsChanged)
                                found << where + QStringLiteral("the settings changed, the device did not");
                        } else if (control.item && shown == before && gone) {
                            found << where + QStringLiteral("the device took the change, the page shows the old value");
                        }
                        for (const QString &text : said) {
                            if (toldSuccess(text))
                                found << where + QStringLiteral("told as done: \"%1\"").arg(text);
                        }
                    } else if (fault->fault == DeviceFault::ReadsFailAtStart && writers.contains(name) && !deviceTook && control.item
                               && shown != before
                               && !settingsChanged && said.isEmpty()) {
                        found << where + QStringLiteral("shown as done, neither the device nor the settings took it");
                    }
                    if (!gone) {
                        if (const QString otherwise = held(device, page, control.key, &compared); !otherwise.isEmpty())
                            found << where + otherwise;
                        walked << Walked{p, control.key, before, hit && !deviceTook};
                        continue;
                    }
                    // Plugged back: the program meets the device again and shows what it holds.
                    // The program lets the unplugged device go before it is plugged back.
                    QTest::qWaitFor([&] {
                        run.widget->checkDevices();
                        return run.widget->foundDevices.isEmpty();
                    }, 5000);
                    run.plugBack();
                    // The program meets it as a device of its own once it has let the old one go.
                    QTest::qWaitFor([&] {
                        run.widget->checkDevices();
                        return !run.widget->foundDevices.isEmpty();
                    }, 5000);
                    QTest::qWait(200);
                    if (!run.open()) {
                        found << where + QStringLiteral("the window did not open again after the device was plugged back");
                        break;
                    }
                    run.showPage(p);
                    page = run.pages.value(p);
                    if (!page || run.pageNames.value(p) != pageName) {
                        found << where + QStringLiteral("the page did not come back");
                        break;
                    }
                    QQuickItem *again = RememberWalk::find(page, control.key);
                    if (again) {
                        if (const QString otherwise = held(device, page, control.key, &compared); !otherwise.isEmpty())
                            found << where + QStringLiteral("plugged back, ") + otherwise;
                        if (hit && !deviceTook && RememberWalk::valueOf(again) != before)
                            found << where + QStringLiteral("plugged back, the page shows %1, the device kept %2")
                                                 .arg(RememberWalk::valueOf(again).toString(), before.toString());
                        walked << Walked{p, control.key, before, hit && !deviceTook};
                    }
                }
            }
            faultsRun += faulted;
            qInfo("%s, %s, %s: %d controls walked, the fault run on %d of them", subject->name, fault->name, qPrintable(pageName),
                  controls, faulted);
        }
        for (Walked &c : walked) {
            run.showPage(c.page);
            c.expected = c.notTaken ? c.before : RememberWalk::valueOf(RememberWalk::find(run.pages.value(c.page), c.key));
        }
        bool heldUp = false;
        QVERIFY2(run.quit(&answers, &heldUp), "the program did not quit");
        if (heldUp)
            found << prefix + QStringLiteral("quit: held up applying changes until told to quit without them");
    }

    // Started again on the device as it was left, every fault taken back.
    ProgramRun again(ids, nullptr, subject->headset);
    QVERIFY2(again.open(), "the window did not open again");
    QCOMPARE(int(again.pages.size()), pageCount);
    for (const Walked &c : std::as_const(walked)) {
        again.showPage(c.page);
        QQuickItem *page = again.pages.value(c.page);
        const QString where = prefix + QStringLiteral("%1: %2: ").arg(again.pageNames.value(c.page), c.key);
        QQuickItem *item = RememberWalk::find(page, c.key);
        if (!item)
            continue;
        bool compared = false;
        if (const QString otherwise = held(again.device(), page, c.key, &compared); !otherwise.isEmpty())
            found << where + QStringLiteral("after a restart, ") + otherwise;
        else if (!compared && RememberWalk::valueOf(item) != c.expected)
            found << where + QStringLiteral("after a restart it shows %1, it showed %2").arg(RememberWalk::valueOf(item).toString(),
                                                                                               c.expected.toString());
    }
    qInfo("%s, %s: %d controls walked over %d pages, the fault run on %d", subject->name, fault->name, int(walked.size()), pageCount,
          faultsRun);
    totals << QStringLiteral("%1: %2 controls walked, the fault run on %3").arg(QLatin1String(fault->name)).arg(walked.size()).arg(faultsRun);
    found.removeDuplicates();
    model = QLatin1String(subject->name);
    QStringList failing;
    for (const QString &f : std::as_const(found)) {
        bool known = false;
        for (qsizetype i = 0; i < knownFindings().size(); ++i) {
            if (knownFindings().at(i).pattern.match(f).hasMatch()) {
                known = true;
                knownMet.insert(int(i));
                qInfo("known (%s): %s", knownFindings().at(i).why, qPrintable(f));
                break;
            }
        }
        if (!known)
            failing << f;
    }
    // Each on a line of its own: a failure message is cut short.
    for (const QString &f : std::as_const(failing))
        qWarning("finding: %s", qPrintable(f));
    QVERIFY2(failing.isEmpty(), qPrintable(QStringLiteral("%1 new findings, the first: %2").arg(failing.size()).arg(failing.value(0))));
    ++rowsPassed;
}

QTEST_MAIN(TestFaultWalk)
#include "tst_faultwalk.moc"
