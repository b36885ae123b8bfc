// The remember walk under device faults: every control of every page of a device window that
// sets something is given another value through its input while the simulated device refuses
// what it is sent, goes away after k more reports, or failed every read while the program met
// it. A change the device did not take is said on the page and never told as done; the page,
// the settings file and the device agree afterwards; and a program started again on the device,
// plugged back, shows what the device and the settings hold. A writing slot of the window that
// no row's actions call is named, and fails the walk unless known.
// One window a run (KELM_FAULT_WALK names it; CTest runs each model as a test of its own).

#include "platform/hid/hideventreader.h"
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
#include "tests/kit/slotcoverage.h"
#include "tests/kit/slotspy.h"
#include "tests/kit/testkit.h"
#include "tests/kit/toldwords.h"
#include "tests/kit/profiledialogs.h"

#include <algorithm>
#include <climits>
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

// The device gone after each k from 2 up to the reports the change sends.
constexpr int EveryReport = -1;
// A control changed with no fault first, to learn what its change sends and where it lands.
constexpr int NoFaultFirst = -2;

struct Fault
{
    const char *name;
    DeviceFault fault;
    int reports;
    // Walked on the window's last profile, made the active one first: the controls whose change
    // lands in another part of the device than on the first profile.
    bool lastProfile = false;
};
const Fault faults[] = {
    {"write refused", DeviceFault::WriteRefused, 0},
    {"gone after 0", DeviceFault::GoneAfterReports, 0},
    {"gone after 1", DeviceFault::GoneAfterReports, 1},
    {"reads fail at start", DeviceFault::ReadsFailAtStart, 0},
    // Only the controls whose change sends more than 2 reports, counted in the row before,
    // where the writes reach the device (or by a change of its own without the fault).
    {"gone after k", DeviceFault::GoneAfterReports, EveryReport},
    {"write refused, last profile", DeviceFault::WriteRefused, 0, true},
    {"gone after 1, last profile", DeviceFault::GoneAfterReports, 1, true},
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
    // Met in some runs only: where the cut falls beside the program's own polls. Not held to be
    // met by every model it names.
    bool sometimes = false;
};
Known finding(const char *models, const char *pattern, const char *why, bool sometimes = false)
{
    return Known{QRegularExpression(QStringLiteral("^(%1)$").arg(QLatin1String(models))),
                 QRegularExpression(QStringLiteral("^(%1): %2$").arg(QLatin1String(models), QLatin1String(pattern))), why,
                 sometimes};
}
// Ticking Own colours writes the colours the mouse shows already and keeps the tick only in the
// settings: the mouse's memory does not change, so a walk cut after the write takes the tick for
// a change the mouse did not take.
constexpr const char *OwnColours = "the own colours are the ones the mouse shows: its memory stays, the tick lives in the settings";
const QList<Known> &knownFindings()
{
    static const QList<Known> known = {
        finding(R"re(Drask|Gravin|Celdor|Drask Laser|Celdor Laser|Gravin Laser|Vellin|Vellin Laser|Sablo|Sablo Laser)re",
                R"re((gone after 0|gone after 1): pageStatistics: (\S+/)?cbMeasurementScale: plugged back, the page shows .*, the device kept .*)re",
                "the scale goes to no device: the statistics read that showing the page schedules 100 ms on meets the fault armed for the first control"),
        finding(R"re(Drask|Gravin|Celdor|Drask Laser|Celdor Laser|Gravin Laser|Vellin|Vellin Laser|Sablo|Sablo Laser)re",
                R"re((gone after 0|gone after 1|write refused|reads fail at start): pageStatistics: (\S+/)?cbMeasurementScale: the page shows the change the device did not take)re",
                "the scale goes to no device: the statistics read that showing the page schedules 100 ms on meets the fault armed for the first control"),
        finding(R"re(Drask|Gravin|Celdor|Drask Laser|Celdor Laser|Gravin Laser|Vellin|Vellin Laser|Sablo|Sablo Laser)re",
                R"re((gone after 0|gone after 1|write refused|reads fail at start): pageStatistics: (\S+/)?cbMeasurementScale: the settings changed, the device did not)re",
                "the scale goes to no device: the statistics read that showing the page schedules 100 ms on meets the fault armed for the first control"),
        finding(R"re(Quaril Lite|Quaril N5|KAV Q7|Vorpex KAV)re",
                R"re((write refused): pageLighting: (\S+/)?sliderRed: the page shows \S+, the device holds \S+)re",
                "the keyboard's colour table cannot be read: the program's copy is what it last wrote"),
        finding(R"re(Quaril Lite|Quaril N5|KAV Q7|Vorpex KAV)re",
                R"re((gone after 0|gone after 1): pageLighting: (\S+/)?sliderRed: plugged back, the page shows \S+, the device holds \S+)re",
                "the keyboard's colour table cannot be read: plugged back, the page shows the program's copy"),
        finding(R"re(Quaril Lite|Quaril N5|KAV Q7|Vorpex KAV)re",
                R"re((gone after 0|gone after 1|write refused): pageLighting: (\S+/)?sliderRed: after a restart, the page shows \S+, the device holds \S+)re",
                "the keyboard's colour table cannot be read: a new start shows the program's copy"),
        finding(R"re(CM108AH|CM108B)re",
                R"re((gone after \d+|write refused): headset: (\S+/)?\w+: refused in silence)re",
                "a failed headset command is only logged: the chip objects and the settings window show nothing"),
        finding(R"re(CM108B)re",
                R"re((reads fail at start): headset: (\S+/)?\w+: after a restart it shows .*, it showed .*)re",
                "the page reads an effect back from the chip once it is set, and the chip object answers a failed read with "
                "false or its preset: while the reads fail the page shows that, and a new start what the chip took"),
        finding(R"re(CM108AH|CM108B)re",
                R"re((reads fail at start): window: opened on what it could not read, with no word)re",
                "a failed read at the start is only logged, as every failed headset command"),
        finding(R"re(CM108AH)re",
                R"re((gone after [1-9]\d*): headset: (\S+/)?(swKeyShift|swVocalCancel|swVirtualSound|sbMicEffectMode|sbMicEchoLevel|)re"
                R"re(sbMagicVoiceMode|sbVocalCancelLevel): the device took the change, the page shows the old value)re",
                "the chip went right after taking it: the page reads it again, and the chip object answers a failed read "
                "with false or its preset"),
        finding(R"re(CM108AH)re",
                R"re((gone after [1-9]\d*): headset: (\S+/)?(swBass|swKaraoke|swMicEffect|cbEqMode|vsHead|vsSpeaker\d): the device took the change, the page shows the old value)re",
                "the effect (or a place: distance, then angle) takes several sets and the chip went after the first: the "
                "chip object keeps its copy when a later set fails"),
        finding(R"re(CM108AH)re",
                R"re((gone after [1-9]\d*): headset: (\S+/)?(swBass|swFps): the page shows the change the device did not take)re",
                "switched off as the chip went, the page reads the curve back and the chip object answers the failed read "
                "with false, as its getters do: off is what the user asked for, not what the chip holds"),
        finding(R"re(CM108B)re",
                R"re((gone after [1-9]\d*): headset: (\S+/)?(cbEqMode|slEqBand\d|vsSpeaker\d): the device took the change, the page shows the old value)re",
                "the curve (ten bands) or a speaker's place (distance, then angle) takes several sets and the chip went "
                "after the first: the chip object keeps its copy when a later set fails"),
        finding(R"re(Quaril RGB|Quaril R7 RGB|KAV 2 RGB)re",
                R"re((reads fail at start|write refused|gone after \d+): pageKeyboardLuminance: (\S+/)?cbPicture: after a restart it shows .*, it showed .*)re",
                "the list only chooses which picture is read and shown, kept by neither keyboard nor settings; its read, "
                "refused under a write fault or cut by the unplug, makes the walk take it for a setting"),
        finding(R"re(Korvo R7 RGB)re",
                R"re((gone after \d+): pageMouseLuminance: (\S+/)?chbCustomColours: plugged back, the page shows .*, the device kept .*)re",
                OwnColours),
        // Met once the walk pressed the buttons and walked the keyboards' key pages: faults of the
        // families, each left to its owner.
        finding(R"re(Drask|Gravin|Celdor|Drask Laser|Celdor Laser|Gravin Laser|Vellin|Vellin Laser|Sablo|Sablo Laser|Vellin Lite|Quaril RGB|Quaril R7 RGB|KAV 2 RGB|Tolm|Tolm 2|Korvo R7 RGB)re",
                R"re((gone after \d+): press reset profile: (told as done|not told in its own words): ".* is back to its defaults\.")re",
                "cut at its last reports, the device's memory already holds every default the reset sends (it does not "
                "change): the walk does not tell that from a reset cut short", true),
        finding(R"re(Vellin|Sablo|Gravin|Celdor|Drask)re",
                R"re((reads fail at start): pageMouseSensor: (\S+/)?btnDpiLevel\d: the page shows the change the device did not take)re",
                "with the reads failing the page shows a stage it never read; choosing the stage the mouse already holds "
                "leaves its memory as it was, which the walk takes for a change not taken"),
        finding(R"re(Korvo Q7 RGB|Korvo R7 RGB)re",
                R"re((reads fail at start): (pageMouseSensor|pageMouseLuminance): (\S+/)?\w+: (the page shows .*|after a restart it shows .*))re",
                "while the mouse's reads fail its pages show no value read from it, and a new start what it holds"),

        finding(R"re(Korvo R7 RGB)re",
                R"re((gone after \d+): pageMouseLuminance: (\S+/)?chbCustomColours: the settings changed, the device did not)re",
                OwnColours),
        finding(R"re(Korvo R7 RGB)re",
                R"re((gone after \d+): pageMouseLuminance: (\S+/)?chbCustomColours: refused in silence)re",
                OwnColours, true),
    };
    return known;
}

// The slots of a window's table that write what the device or the settings hold.
bool writes(const QString &slot)
{
    static const QRegularExpression writing(QStringLiteral("^(set|apply|write|reset)|^profile(Load|Rename|Reset)$|^updateFW$"));
    return writing.match(slot).hasMatch();
}

Known unreached(const char *models, const char *names, const char *why)
{
    return Known{QRegularExpression(QStringLiteral("^(%1)$").arg(QLatin1String(models))),
                 QRegularExpression(QStringLiteral("^(%1)$").arg(QLatin1String(names))), why};
}
// Writing slots of a window's table that no row of the walk reaches, each with why: one not
// reached and not named here fails the walk, and so does an entry whose slots it reaches now.
const QList<Known> &knownUnreached()
{
    static const QList<Known> known = {
        unreached("(?!Quaril RGB|Quaril R7 RGB|KAV 2 RGB).*", "setProfileHotKey",
                  "a hot key is registered with the desktop, which the offscreen runs have not: the slot answers no hot key "
                  "and changes nothing"),
        unreached(".*", "setEditingSoundFile|setEditingSoundFileRecording|setTimerData",
                  "the sound and timer editors work on files the walk does not make"),
        unreached(".*", "updateFW", "a firmware update is a road of its own, walked under faults by the firmware tests"),
        unreached(".*", "setMacroKey|setKeyboardKeys",
                  "a macro is bound from a file chosen in the key page's pane and a key sequence typed into the recorder's "
                  "field, which the walk does not make or type (the macro road tables bind them)"),
        unreached("Drask|Gravin|Celdor|Gravin Laser|Vellin|Sablo|Sablo Laser|Vellin Lite", "setStraightPathCorrection|setDPILevelValue2",
                  "the model's sensor takes one value for both axes: the page hides the straight-path slider and sets a "
                  "stage with setDPILevelValue"),
        unreached("Drask Laser|Celdor Laser|Vellin Laser", "setDPILevelValue",
                  "the model's sensor takes X and Y apart: the page sets a stage with setDPILevelValue2"),
        unreached("(?!CM108).*", "setMicVolumeLevel",
                  "the microphone volume is greyed while no microphone's volume can be reached, as in these runs"),
        unreached("Korvo Q7 RGB", "setCustomLedColor",
                  "the own colours are saved only while Own colours is ticked, and the walk applies a colour with it as the "
                  "page opens"),
        unreached("(?!CM108|Drask|Gravin|Celdor|Vellin|Sablo).*", "setDir",
                  "no row steps into a folder of a file pane: the panes start on their folders as the window opens, "
                  "before the walk (the mice's windows, made anew in a row after a plug, point theirs within it)"),
        unreached("Tolm Lite", "setKeyDefinition|applyMacros", "the key page sets a key with its buttons, which the walk does not press"),
        unreached("Tolm Lite", "resetStats|writeMuscleMemory|setMeasurementScaleCurrentIndex",
                  "the window keeps the statistics slots of its table, its page shows no statistics"),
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

// The window's slots the walk's actions called, over every row of the model, and the window's
// class, whose slot table they are held against.
QSet<QString> slotsCalled;
const QMetaObject *windowClass = nullptr;
// The slots one change called, while it is walked.
QStringList *changeSlots = nullptr;
void watchSlots(QObject *window)
{
    windowClass = window->metaObject();
    SlotSpy::watch(window, [](const QMetaMethod &m) {
        slotsCalled.insert(QString::fromLatin1(m.name()));
        if (changeSlots)
            changeSlots->append(QString::fromLatin1(m.name()));
    });
}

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
        if (fault && device()) {
            arm(fault->fault, fault->reports);
            rig->start();
        }
        widget = std::make_unique<Widget>();
    }
    // A rig for the fault, after that many reports (a headset: sets to its chip).
    void arm(DeviceFault fault, int reports)
    {
        if (headsets) {
            SimDevice *hidSide = device();
            rig = std::make_unique<FaultRig>(hidSide, headsets.get(), fault, reports, [this, hidSide] {
                if (simulation && hidSide->isPlugged())
                    simulation->bus().unplug(hidSide);
            });
        } else {
            rig = std::make_unique<FaultRig>(device(), fault, reports);
        }
    }
    ~ProgramRun() { quit(); }

    // Quit as the tray menu's Quit does; asked to apply what is left, the answerer's button.
    // With `leave`, a quit the applying holds up is answered "quit without applying" after a while.
    bool quit(BoxAnswerer *answers = nullptr, bool *heldUp = nullptr)
    {
        if (!widget)
            return true;
        rig.reset();
        (void)QTest::qWaitFor([&] {
            widget->funcQuit();
            return widget->hasQuit();
        }, 2000);
        if (!widget->hasQuit() && answers) {
            if (heldUp)
                *heldUp = true;
            answers->setButton(1);
            (void)QTest::qWaitFor([&] {
                widget->funcQuit();
                return widget->hasQuit();
            }, 2000);
            answers->setButton(0);
        }
        const bool quitted = widget->hasQuit();
        widget.reset();
        // A device let go under a question goes a turn of the loop later, and its event reader
        // reads from the simulated bus until then.
        (void)QTest::qWaitFor([] { return HidEventReader::activeCount() == 0; }, 3000);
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
    // The reports that carry a change (not the reads).
    int writeCount() const
    {
        if (headsets)
            return headsets->setCount();
        const QList<SimReport> all = device()->received();
        return int(std::count_if(all.cbegin(), all.cend(), [](const SimReport &r) { return r.kind != SimReport::FeatureGet; }));
    }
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
        // Every control of every page is walked, those of pages not shown yet too; they are
        // made before the slots are watched, as they were made with the window.
        if (PageDriver::makePages(view->rootObject())) {
            // Their panes start on their folders a turn of the event loop later.
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
        }
        window = qobject_cast<DevicePageWindow *>(ui);
        watchSlots(ui);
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
    if (ToldWords::isWindowsOwn(text))
        return false;
    static const QRegularExpression failure(
        QStringLiteral("\\b(not|no|nothing|fail\\w*|could|cannot|refus\\w*|disconnected|unplug\\w*|kept|keeps|lost|error|unable|"
                       "in part|retry|wrong)\\b|n't"),
        QRegularExpression::CaseInsensitiveOption);
    return !failure.match(text).hasMatch();
}

// The roads that tell a failure in words of their own, by the window's slot the change calls: a
// change the device did not take must say that sentence (in English or in its Chinese form);
// the window's own sentences for a change not taken, or a device gone, do not stand for it.
struct OwnWords
{
    QRegularExpression models;
    QRegularExpression calls;
    QRegularExpression sentence;
};
OwnWords ownWords(const char *models, const char *calls, const char *sentence)
{
    return OwnWords{QRegularExpression(QStringLiteral("^(%1)$").arg(QLatin1String(models))),
                    QRegularExpression(QStringLiteral("^(%1)$").arg(QLatin1String(calls))),
                    QRegularExpression(QStringLiteral("^(?:%1)$").arg(QLatin1String(sentence)))};
}
const QList<OwnWords> &ownWordsTable();

// What a change the device did not take left untold: empty when its road's own sentence, or
// for a road without one any sentence, was said.
QString untold(const QString &model, const QStringList &calls, const QStringList &said)
{
    QList<const OwnWords *> own;
    for (const OwnWords &w : ownWordsTable()) {
        if (!w.models.match(model).hasMatch())
            continue;
        if (std::any_of(calls.cbegin(), calls.cend(), [&](const QString &c) { return w.calls.match(c).hasMatch(); }))
            own << &w;
    }
    if (own.isEmpty())
        return said.isEmpty() ? QStringLiteral("refused in silence") : QString();
    // The window's words for a device gone before or while it took the change tell it; its
    // words for a change not taken stand for no road's own.
    if (std::any_of(said.cbegin(), said.cend(), [](const QString &t) { return ToldWords::isWindowsOwn(t) && !ToldWords::isWindowsRefusal(t); }))
        return QString();
    for (const OwnWords *w : std::as_const(own)) {
        const QList<ToldWords::Sentence> chinese = ToldWords::sentencesLike(w->sentence);
        for (const QString &text : said) {
            if (w->sentence.match(text).hasMatch() || ToldWords::isOneOf(text, chinese))
                return QString();
        }
    }
    return said.isEmpty() ? QStringLiteral("refused in silence")
                          : QStringLiteral("not told in its own words: \"%1\"").arg(said.join(QStringLiteral("\" \"")));
}

// The window's last profile made the active one as a user does, with its button in the
// profile list, once the device has taken it: its index, -1 when it did not become the active
// one, nothing for a window without profiles.
std::optional<int> chooseLastProfile(ProgramRun &run)
{
    QList<QQuickItem *> buttons;
    for (int i = 0; run.view && run.view->rootObject(); ++i) {
        auto *b = qobject_cast<QQuickItem *>(PageDriver::findDeep(run.view->rootObject(), QStringLiteral("btnProfile%1").arg(i)));
        if (!b || !b->isVisible())
            break;
        buttons << b;
    }
    if (buttons.size() < 2)
        return std::nullopt;
    const int last = int(buttons.size()) - 1;
    if (!buttons.last()->property("highlighted").toBool()) {
        RememberWalk::press(run.view, buttons.last());
        if (!QTest::qWaitFor([&] { return buttons.last()->property("highlighted").toBool(); }, 2000))
            return -1;
    }
    // The device takes the profile's settings over some reports: the walk goes on once none
    // has come for a while, so that none of them meets the next control's fault.
    SimMemory memory = run.device()->memory();
    qsizetype reports = run.device()->received().size();
    for (int i = 0, still = 0; i < 60 && still < 4; ++i) {
        QTest::qWait(50);
        const bool same = run.device()->memory() == memory && run.device()->received().size() == reports;
        still = same ? still + 1 : 0;
        memory = run.device()->memory();
        reports = run.device()->received().size();
    }
    const int held = RememberWalk::heldProfile(run.device());
    return held < 0 || held == last ? last : -1;
}

// What a finding names the fault: the gone-after-k rows the k.
QString faultName(const Fault *fault, int goneAfter)
{
    if (goneAfter == NoFaultFirst)
        return QStringLiteral("no fault");
    if (fault->fault == DeviceFault::GoneAfterReports)
        return goneAfter < 0 ? QStringLiteral("gone after k") : QStringLiteral("gone after %1").arg(goneAfter);
    return QLatin1String(fault->fault == DeviceFault::WriteRefused ? "write refused" : fault->name);
}

QString held(const SimDevice *device, QQuickItem *page, const QString &key, bool *compared, int waitMs = 300)
{
    std::optional<RememberWalk::Held> h = RememberWalk::held(device, page, key);
    if (!h)
        return QString();
    *compared = true;
    (void)QTest::qWaitFor([&] {
        h = RememberWalk::held(device, page, key);
        return h && h->page == h->device;
    }, waitMs);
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
    // Walked while the reads failed: what the page showed before was never read, so a change
    // the device did not take leaves no value a new start must show.
    bool unread = false;
};

// The parts of the simulated device's memory a change altered.
QStringList changedParts(const SimMemory &before, const SimMemory &after)
{
    QStringList parts;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.value(it.key()) != it.value())
            parts << it.key();
    }
    return parts;
}

// Walked more than once (each k of the gone-after-k row), a control is held to its last walk.
void noteWalked(QList<Walked> &walked, Walked c)
{
    walked.removeIf([&](const Walked &w) { return w.page == c.page && w.key == c.key; });
    walked << std::move(c);
}

// The next k the gone-after-k row walks the control with, 0 when none is left: a control whose
// change sends more than 2 reports, for each k from 2 up to that count (goneAfterSteps).
// NoFaultFirst when no row has counted them yet.
int nextGoneAfter(const QHash<QString, int> &reportsSent, QHash<QString, int> &walkedUpTo, const QString &name)
{
    if (!reportsSent.contains(name))
        return NoFaultFirst;
    const int count = reportsSent.value(name);
    if (count <= 2)
        return 0;
    const int last = walkedUpTo.value(name, 1);
    for (int k : goneAfterSteps(count, 2)) {
        if (k > last) {
            walkedUpTo[name] = k;
            return k;
        }
    }
    return 0;
}

// How many controls each page of a model walks in the rows that walk every control of the first
// profile: a control that leaves the walk (hidden, disabled, or no longer met) fails it, also
// one whose slot another control calls too.
struct PageCount
{
    QRegularExpression models;
    QString page;
    // Walked in the rows "write refused", "gone after 0", "gone after 1", "reads fail at start".
    QList<int> controls;
};
PageCount pageCount(const char *models, const char *page, QList<int> controls)
{
    return PageCount{QRegularExpression(QStringLiteral("^(%1)$").arg(QLatin1String(models))), QLatin1String(page),
                     std::move(controls)};
}
const QList<PageCount> &pageCounts();

// A keyboard that cannot be talked to closes its window a second after it opens, with a word
// (the Tolm's "USB-port" warning): the walk opens it again and goes on where it was.
bool closedOnAPortFault(const QStringList &said)
{
    return std::any_of(said.cbegin(), said.cend(), [](const QString &t) { return t.contains(QLatin1String("USB-port")); });
}

QString walkedAsHeld(const QString &model, const Fault *fault, const QString &page, int controls)
{
    // Where the device goes, a control the page takes away meanwhile is not there to walk: how
    // many depends on when it went.
    if (fault->lastProfile || fault->reports == EveryReport || fault->fault == DeviceFault::GoneAfterReports)
        return QString();
    const qsizetype row = fault - faults;
    qInfo("count: %s|%s|%s|%d", qPrintable(model), fault->name, qPrintable(page), controls);
    for (const PageCount &c : pageCounts()) {
        if (c.page == page && c.models.match(model).hasMatch()) {
            const int held = int(c.controls.value(row, -1));
            // Not held: the window closes itself a second after it opens (see closedOnAPortFault),
            // and how many controls it walks depends on when.
            if (held < 0)
                return QString();
            return held == controls ? QString() : QStringLiteral("%1 controls walked, it walks %2").arg(controls).arg(held);
        }
    }
    return QStringLiteral("%1 controls walked, no count is held for the page").arg(controls);
}

const QList<PageCount> &pageCounts()
{
    static const QList<PageCount> counts = {
        pageCount("Quaril Lite|Quaril N5|KAV Q7|Vorpex KAV", "pageFirmware", {0, 0, 0, 0}),
        pageCount("Quaril Lite|Quaril N5|KAV Q7|Vorpex KAV", "pageKeyAssignments", {1, 1, 1, 0}),
        pageCount("Quaril Lite|Quaril N5|KAV Q7|Vorpex KAV", "pageLighting", {6, 6, 6, 6}),
        pageCount("Quaril Lite|Quaril N5|KAV Q7|Vorpex KAV", "pageMacroManagement", {0, 0, 0, 0}),
        pageCount("Quaril Lite|Quaril N5|KAV Q7|Vorpex KAV", "pageNotices", {5, 5, 5, 5}),
        pageCount("Quaril Lite|Quaril N5|KAV Q7|Vorpex KAV", "pageOptions", {3, 3, 3, 3}),
        pageCount("Quaril Lite|Quaril N5|KAV Q7|Vorpex KAV", "pageSounds", {0, 0, 0, 0}),
        pageCount("Quaril Lite|Quaril N5|KAV Q7|Vorpex KAV", "pageStatistics", {1, 1, 1, 1}),
        pageCount("Quaril Lite|Quaril N5|KAV Q7|Vorpex KAV", "pageTimers", {0, 0, 0, 0}),
        pageCount("Tolm|Tolm 2", "pageFirmware", {0, 0, 0, -1}),
        pageCount("Tolm|Tolm 2", "pageKeyAssignments", {1, 1, 1, 0}),
        pageCount("Tolm|Tolm 2", "pageLighting", {5, 5, 5, -1}),
        pageCount("Tolm|Tolm 2", "pageMacroManagement", {0, 0, 0, -1}),
        pageCount("Tolm|Tolm 2", "pageNotices", {5, 5, 5, -1}),
        pageCount("Tolm|Tolm 2", "pageOptions", {2, 2, 2, -1}),
        pageCount("Tolm|Tolm 2", "pageSounds", {0, 0, 0, -1}),
        pageCount("Tolm|Tolm 2", "pageStatistics", {1, 1, 1, -1}),
        pageCount("Tolm|Tolm 2", "pageTimers", {0, 0, 0, -1}),
        pageCount("Celdor Laser|Drask Laser|Vellin Laser", "pageFirmware", {0, 0, 0, 0}),
        pageCount("Celdor Laser|Drask Laser|Vellin Laser", "pageKeyAssignments", {1, 1, 1, 0}),
        pageCount("Celdor Laser|Drask Laser|Vellin Laser", "pageMacroManagement", {0, 0, 0, 0}),
        pageCount("Celdor Laser|Drask Laser|Vellin Laser", "pageMouseLuminance", {4, 4, 4, 4}),
        pageCount("Celdor Laser|Drask Laser|Vellin Laser", "pageMouseSensor", {21, 21, 22, 21}),
        pageCount("Celdor Laser|Drask Laser|Vellin Laser", "pageNotices", {5, 5, 5, 5}),
        pageCount("Celdor Laser|Drask Laser|Vellin Laser", "pageSounds", {0, 0, 0, 0}),
        pageCount("Celdor Laser|Drask Laser|Vellin Laser", "pageStatistics", {3, 3, 5, 3}),
        pageCount("Celdor Laser|Drask Laser|Vellin Laser", "pageTimers", {0, 0, 0, 0}),
        pageCount("Gravin Laser|Sablo Laser|Vellin|Celdor|Sablo|Drask", "pageFirmware", {0, 0, 0, 0}),
        pageCount("Gravin Laser|Sablo Laser|Vellin|Celdor|Sablo|Drask", "pageKeyAssignments", {1, 1, 1, 0}),
        pageCount("Gravin Laser|Sablo Laser|Vellin|Celdor|Sablo|Drask", "pageMacroManagement", {0, 0, 0, 0}),
        pageCount("Gravin Laser|Sablo Laser|Vellin|Celdor|Sablo|Drask", "pageMouseLuminance", {4, 4, 4, 4}),
        pageCount("Gravin Laser|Sablo Laser|Vellin|Celdor|Sablo|Drask", "pageMouseSensor", {15, 15, 16, 15}),
        pageCount("Gravin Laser|Sablo Laser|Vellin|Celdor|Sablo|Drask", "pageNotices", {5, 5, 5, 5}),
        pageCount("Gravin Laser|Sablo Laser|Vellin|Celdor|Sablo|Drask", "pageSounds", {0, 0, 0, 0}),
        pageCount("Gravin Laser|Sablo Laser|Vellin|Celdor|Sablo|Drask", "pageStatistics", {3, 3, 5, 3}),
        pageCount("Gravin Laser|Sablo Laser|Vellin|Celdor|Sablo|Drask", "pageTimers", {0, 0, 0, 0}),
        pageCount("Gravin", "pageFirmware", {0, 0, 0, 0}),
        pageCount("Gravin", "pageKeyAssignments", {1, 1, 1, 0}),
        pageCount("Gravin", "pageMacroManagement", {0, 0, 0, 0}),
        pageCount("Gravin", "pageMouseLuminance", {4, 4, 4, 4}),
        pageCount("Gravin", "pageMouseSensor", {13, 13, 14, 13}),
        pageCount("Gravin", "pageNotices", {5, 5, 5, 5}),
        pageCount("Gravin", "pageSounds", {0, 0, 0, 0}),
        pageCount("Gravin", "pageStatistics", {3, 3, 5, 3}),
        pageCount("Gravin", "pageTimers", {0, 0, 0, 0}),
        pageCount("Vellin Lite", "pageFirmware", {0, 0, 0, 0}),
        pageCount("Vellin Lite", "pageKeyAssignments", {1, 1, 1, 0}),
        pageCount("Vellin Lite", "pageMacroManagement", {0, 0, 0, 0}),
        pageCount("Vellin Lite", "pageMouseLuminance", {4, 4, 4, 4}),
        pageCount("Vellin Lite", "pageNotices", {5, 5, 5, 5}),
        pageCount("Vellin Lite", "pagePerformance", {16, 16, 17, 16}),
        pageCount("Vellin Lite", "pageSounds", {0, 0, 0, 0}),
        pageCount("Vellin Lite", "pageTimers", {0, 0, 0, 0}),
        pageCount("Quaril RGB|Quaril R7 RGB|KAV 2 RGB", "pageFirmware", {0, 0, 0, 0}),
        pageCount("Quaril RGB|Quaril R7 RGB|KAV 2 RGB", "pageKeyAssignments", {1, 1, 1, 1}),
        pageCount("Quaril RGB|Quaril R7 RGB|KAV 2 RGB", "pageKeyboardLuminance", {8, 8, 8, 8}),
        pageCount("Quaril RGB|Quaril R7 RGB|KAV 2 RGB", "pageMacroManagement", {0, 0, 0, 0}),
        pageCount("Quaril RGB|Quaril R7 RGB|KAV 2 RGB", "pageNotices", {5, 5, 5, 5}),
        pageCount("Quaril RGB|Quaril R7 RGB|KAV 2 RGB", "pageOptions", {2, 2, 2, 2}),
        pageCount("Quaril RGB|Quaril R7 RGB|KAV 2 RGB", "pageSounds", {0, 0, 0, 0}),
        pageCount("Quaril RGB|Quaril R7 RGB|KAV 2 RGB", "pageTimers", {0, 0, 0, 0}),
        pageCount("Korvo Q7 RGB", "pageFirmware", {0, 0, 0, 0}),
        pageCount("Korvo Q7 RGB", "pageKeyAssignments", {1, 1, 1, 0}),
        pageCount("Korvo Q7 RGB", "pageMacroManagement", {0, 0, 0, 0}),
        pageCount("Korvo Q7 RGB", "pageMouseLuminance", {13, 13, 12, 12}),
        pageCount("Korvo Q7 RGB", "pageMouseSensor", {20, 20, 21, 21}),
        pageCount("Korvo Q7 RGB", "pageNotices", {5, 5, 5, 5}),
        pageCount("Korvo Q7 RGB", "pageSounds", {0, 0, 0, 0}),
        pageCount("Korvo Q7 RGB", "pageTimers", {0, 0, 0, 0}),
        pageCount("Tolm Lite", "pageFirmware", {0, 0, 0, 0}),
        pageCount("Tolm Lite", "pageKeyAssignments", {0, 0, 0, 0}),
        pageCount("Tolm Lite", "pageMacroManagement", {0, 0, 0, 0}),
        pageCount("Tolm Lite", "pageNotices", {5, 5, 5, 5}),
        pageCount("Tolm Lite", "pageSounds", {0, 0, 0, 0}),
        pageCount("Tolm Lite", "pageTimers", {0, 0, 0, 0}),
        pageCount("CM108B", "headset", {36, 36, 36, 36}),
        pageCount("Korvo R7 RGB", "pageFirmware", {0, 0, 0, 0}),
        pageCount("Korvo R7 RGB", "pageKeyAssignments", {1, 1, 1, 0}),
        pageCount("Korvo R7 RGB", "pageMacroManagement", {0, 0, 0, 0}),
        pageCount("Korvo R7 RGB", "pageMouseLuminance", {9, 9, 9, 9}),
        pageCount("Korvo R7 RGB", "pageMouseSensor", {24, 24, 25, 25}),
        pageCount("Korvo R7 RGB", "pageNotices", {5, 5, 5, 5}),
        pageCount("Korvo R7 RGB", "pageSounds", {0, 0, 0, 0}),
        pageCount("Korvo R7 RGB", "pageTimers", {0, 0, 0, 0}),
        pageCount("CM108AH", "headset", {42, 42, 42, 0}),
    };
    return counts;
}

const QList<OwnWords> &ownWordsTable()
{
    static const QList<OwnWords> table = {
        ownWords("KAV Q7|Quaril Lite|Quaril N5|Vorpex KAV", "profileLoad", "The keyboard did not take the profile's lighting and options\\."),
        ownWords("Tolm|Tolm 2", "profileLoad", "The keyboard did not take the profile's lighting and values\\."),
        ownWords("Korvo R7 RGB", "profileLoad", "The mouse did not take the profile file; the profile was not loaded\\."),
        ownWords("Korvo Q7 RGB", "profileLoad", "The mouse did not take the profile file; the profile was not loaded\\.|The mouse took the profile file only in part: it holds some of the file\\. Connect the mouse again and retry\\."),
        ownWords("KAV 2 RGB|Quaril R7 RGB|Quaril RGB", "profileLoad", "The profile could not be written to the keyboard\\."),
        ownWords("Celdor|Celdor Laser|Drask|Drask Laser|Gravin|Gravin Laser|Sablo|Sablo Laser|Vellin|Vellin Laser|Vellin Lite", "profileLoad", "The profile could not be written to the mouse; nothing was changed\\.|The profile was written to the mouse only in part: the mouse may hold some of the file\\. Connect the mouse again and retry\\."),
        ownWords("KAV 2 RGB|KAV Q7|Quaril Lite|Quaril N5|Quaril R7 RGB|Vorpex KAV", "profileReset", "The keyboard did not take the reset: .* is not back to its defaults\\."),
        ownWords("Korvo Q7 RGB|Korvo R7 RGB", "profileReset", "The mouse did not take the reset: .* is not back to its defaults\\."),
        ownWords("KAV 2 RGB|KAV Q7|Quaril Lite|Quaril N5|Quaril R7 RGB|Quaril RGB|Tolm|Tolm 2|Vorpex KAV", "setCurrentProfile", "The keyboard did not switch to .*\\."),
        ownWords("Celdor|Celdor Laser|Drask|Drask Laser|Gravin|Gravin Laser|Korvo R7 RGB|Sablo|Sablo Laser|Vellin|Vellin Laser|Vellin Lite", "setCurrentProfile", "The mouse did not switch to .*\\."),
        ownWords("Korvo Q7 RGB", "setCurrentProfile", "The mouse did not switch to .*\\.|The mouse switched profiles but did not take the profile's polling rate\\."),
        ownWords("Korvo R7 RGB", "setCustomLedColor", "The mouse did not take the lighting change; the lighting stays as the mouse has it\\."),
        ownWords("Korvo Q7 RGB", "setDPILevel", "The mouse could not be read when it was connected, so nothing was changed\\. Connect it again; once it is read, it can be changed\\.|The mouse did not take the DPI stage; it keeps the one it had\\."),
        ownWords("Celdor Laser|Drask Laser|Gravin Laser|Sablo Laser|Vellin Laser|Vellin Lite", "setDPILevel", "The mouse did not take the DPI setting; it keeps the one it had\\."),
        ownWords("Korvo R7 RGB", "setDPILevel", "The mouse did not take the DPI stage; it keeps the one it had\\."),
        ownWords("Korvo Q7 RGB", "setDPILevelValue", "The mouse could not be read when it was connected, so nothing was changed\\. Connect it again; once it is read, it can be changed\\.|The mouse did not take the DPI setting; it keeps the one it had\\."),
        ownWords("Korvo R7 RGB", "setDPILevelValue", "The mouse did not take the DPI setting; it keeps the one it had\\."),
        ownWords("Korvo Q7 RGB", "setDPIsLedColorIndex", "The mouse could not be read when it was connected, so nothing was changed\\. Connect it again; once it is read, it can be changed\\.|The mouse did not take the DPI LED setting; it keeps the one it had\\."),
        ownWords("Korvo Q7 RGB", "setDPIsLedPowerEnabled", "The mouse could not be read when it was connected, so nothing was changed\\. Connect it again; once it is read, it can be changed\\.|The mouse did not take the DPI LED setting; it keeps the one it had\\."),
        ownWords("Korvo Q7 RGB", "setDPIsLedSpeed", "The mouse could not be read when it was connected, so nothing was changed\\. Connect it again; once it is read, it can be changed\\.|The mouse did not take the DPI LED setting; it keeps the one it had\\."),
        ownWords("KAV Q7|Quaril Lite|Quaril N5|Tolm|Tolm 2|Vorpex KAV", "setKeyDefinition", "The keyboard did not take the change: the key keeps its definition\\."),
        ownWords("KAV 2 RGB|Quaril R7 RGB|Quaril RGB", "setKeyDefinition", "The keyboard did not take the change\\."),
        ownWords("Korvo Q7 RGB", "setKeyDefinition", "The mouse could not be read when it was connected, so nothing was changed\\. Connect it again; once it is read, it can be changed\\.|The mouse did not take the key's new function\\."),
        ownWords("Korvo R7 RGB", "setKeyDefinition", "The mouse did not take the key's new function\\."),
        ownWords("Tolm|Tolm 2", "setKeyboardMode", "The keyboard did not answer; its keyboard mode was not changed\\.|The keyboard did not take the keyboard mode; it keeps the one it had\\.|This will require .* to be unplug/replugged-in and may take several seconds\\. Do you want to continue\\?"),
        ownWords("KAV Q7|Quaril Lite|Quaril N5|Vorpex KAV", "setKeyboardMode", "The keyboard did not take the keyboard mode; it keeps the one it had\\.|This will require .* to be unplug/replugged-in and may take several seconds\\. Do you want to continue\\?"),
        ownWords("KAV 2 RGB|Quaril R7 RGB|Quaril RGB", "setLedColor", "The keyboard did not take the change\\."),
        ownWords("Celdor|Celdor Laser|Drask|Drask Laser|Gravin|Gravin Laser|Sablo|Sablo Laser|Vellin|Vellin Laser|Vellin Lite", "setLedColor", "The mouse did not take the colour; it keeps the one it had\\."),
        ownWords("Korvo Q7 RGB|Korvo R7 RGB", "setLedColor", "The mouse did not take the lighting change; the lighting stays as the mouse has it\\."),
        ownWords("Korvo R7 RGB", "setLedColorByDefaultAurora", "The mouse did not take the lighting change; the lighting stays as the mouse has it\\."),
        ownWords("Korvo R7 RGB", "setLedColorByDefaultDoubleRainbow", "The mouse did not take the lighting change; the lighting stays as the mouse has it\\."),
        ownWords("Korvo R7 RGB", "setLedColorByDefaultGlory", "The mouse did not take the lighting change; the lighting stays as the mouse has it\\."),
        ownWords("Korvo Q7 RGB|Korvo R7 RGB", "setLedColorByDefaultSequence", "The mouse did not take the lighting change; the lighting stays as the mouse has it\\."),
        ownWords("Korvo R7 RGB", "setLedColorByDefaultZaruze", "The mouse did not take the lighting change; the lighting stays as the mouse has it\\."),
        ownWords("Celdor|Celdor Laser|Drask|Drask Laser|Gravin|Gravin Laser|Sablo|Sablo Laser|Vellin|Vellin Laser|Vellin Lite", "setLedMode", "The mouse did not take the lighting mode; it keeps the one it had\\."),
        ownWords("KAV Q7|Quaril Lite|Quaril N5|Vorpex KAV", "setLedModeSpeed", "The keyboard did not take the change\\."),
        ownWords("Tolm|Tolm 2", "setLedModeSpeed", "The keyboard did not take the lighting mode: it stays as it was\\."),
        ownWords("KAV 2 RGB|Quaril R7 RGB|Quaril RGB", "setLedModel", "The keyboard did not take the lighting effect\\."),
        ownWords("Korvo Q7 RGB|Korvo R7 RGB", "setLedModel", "The mouse did not take the lighting change; the lighting stays as the mouse has it\\."),
        ownWords("Korvo Q7 RGB", "setLedPowerEnabled", "The mouse could not be read when it was connected, so nothing was changed\\. Connect it again; once it is read, it can be changed\\.|The mouse did not take the LED setting; it keeps the one it had\\."),
        ownWords("Celdor|Celdor Laser|Drask|Drask Laser|Gravin|Gravin Laser|Sablo|Sablo Laser|Vellin|Vellin Laser|Vellin Lite", "setLiftOffSetting", "The mouse did not take the lift-off distance; it keeps the one it had\\."),
        ownWords("Celdor|Celdor Laser|Drask|Drask Laser|Gravin|Gravin Laser|Sablo|Sablo Laser|Vellin|Vellin Laser|Vellin Lite", "setLiftOffSettingEnabled", "The mouse did not switch the lift-off distance off; it keeps the one it had\\.|The mouse did not switch the lift-off distance on; it keeps the one it had\\."),
        ownWords("Korvo R7 RGB", "setLogoMode", "The mouse did not take the logo setting; it keeps the one it had\\."),
        ownWords("Celdor|Celdor Laser|Drask|Drask Laser|Gravin|Gravin Laser|Korvo Q7 RGB|Korvo R7 RGB|Sablo|Sablo Laser|Vellin|Vellin Laser|Vellin Lite", "setPollingRate", "The mouse did not take the polling rate; it keeps the one it had\\."),
        ownWords("Celdor Laser|Drask Laser|Vellin Laser", "setStraightPathCorrection", "The mouse did not take the straight-path correction; it keeps the one it had\\."),
        ownWords("KAV 2 RGB|Quaril R7 RGB|Quaril RGB", "setUserPicture", "The keyboard did not take the change\\."),
        ownWords("KAV 2 RGB|Quaril R7 RGB|Quaril RGB", "set_Consecutive", "The keyboard did not take the consecutive key presses setting\\."),
        ownWords("KAV 2 RGB|Quaril R7 RGB|Quaril RGB", "set_Fn_Rwin", "The keyboard did not take the Fn and right Windows key setting\\."),
    };
    return table;
}

// The lines of the settings files that differ: "file: line" of the new ones.
QStringList changedLines(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after)
{
    QStringList lines;
    for (const QString &file : changedFiles(before, after)) {
        const QList<QByteArray> old = before.value(file).split('\n');
        for (const QByteArray &line : after.value(file).split('\n')) {
            if (!old.contains(line))
                lines << file + QStringLiteral(": ") + QString::fromUtf8(line);
        }
    }
    return lines;
}


// What the device and the settings held as a change starts: its fault armed then, and what the
// program says noted from there.
struct ChangeStart
{
    SimMemory memory;
    QMap<QString, QByteArray> files;
    int refused = 0;
    int sent = 0;
    int written = 0;
};
ChangeStart startChange(ProgramRun &run, const Fault *fault, int goneAfter)
{
    ChangeStart start{run.memory(), settingsFiles(), run.refusedCount(), run.sentCount(), run.writeCount()};
    run.mark();
    if (fault->reports == EveryReport && goneAfter > 0)
        run.arm(fault->fault, goneAfter);
    if (fault->fault != DeviceFault::ReadsFailAtStart && goneAfter != NoFaultFirst)
        run.rig->operation();
    return start;
}

// The fault of the row ends with the change; reads that fail at start keep failing through it.
void endFault(ProgramRun &run, const Fault *fault)
{
    if (fault->fault != DeviceFault::ReadsFailAtStart)
        run.rig->clear();
}

// What a change under the fault said, and the window's slots it called: the log shows each road's words.
void noteTold(const QString &where, const QStringList &calls, const QStringList &said, bool taken)
{
    QStringList called = calls;
    called.removeDuplicates();
    qInfo("told: %s[%s] %s%s", qPrintable(where), qPrintable(called.join(QLatin1Char(','))),
          qPrintable(said.isEmpty() ? QStringLiteral("(nothing)") : said.join(QStringLiteral(" | "))), taken ? "" : " NOT TAKEN");
}

// A button that writes, pressed as a user presses it: the objects it takes, in turn.
// "<picture>/key" is a key of that keyboard picture, "<field>=<text>" the text given to a field.
struct Press
{
    const char *name;
    QStringList steps;
    // Made ready first (a file to load); false when it cannot be.
    std::function<bool(ProgramRun &, AnsweringDialogs &)> ready;
    // Pressed in the rows where the device goes.
    bool underUnplug = true;
};

QString objectOf(const QString &step)
{
    return step.section(QLatin1Char('/'), 0, 0).section(QLatin1Char('='), 0, 0);
}

bool canPress(const QQuickItem *item)
{
    return item && item->isVisible() && item->isEnabled() && item->width() > 0;
}

// The step's object where the user can press it now: on the page shown, else in the window's
// profile list.
QQuickItem *shownObject(ProgramRun &run, const QString &step)
{
    const QString name = objectOf(step);
    const int shown = run.tabs ? run.tabs->property("currentIndex").toInt() : -1;
    auto *item = qobject_cast<QQuickItem *>(PageDriver::findDeep(run.pages.value(shown), name));
    if (!canPress(item) && run.view)
        item = qobject_cast<QQuickItem *>(PageDriver::findDeep(run.view->rootObject(), name));
    return canPress(item) ? item : nullptr;
}

// The press's first object, the page that holds it shown (its key picked on a key page).
QQuickItem *pressable(ProgramRun &run, const QString &step)
{
    for (int p = 0; p < run.pages.size() && run.view; ++p) {
        // Showing the page runs the loop, in which a window may let itself go.
        QPointer<QQuickItem> item = qobject_cast<QQuickItem *>(PageDriver::findDeep(run.pages.value(p), objectOf(step)));
        if (!item)
            continue;
        run.showPage(p);
        RememberWalk::pickKey(run.view, run.pages.value(p));
        if (canPress(item))
            return item;
    }
    return run.view ? shownObject(run, step) : nullptr;
}

// Presses the steps in turn; false when one of them was not there to press.
bool pressSteps(ProgramRun &run, const Press &press)
{
    for (const QString &step : press.steps) {
        QQuickItem *item = run.view ? shownObject(run, step) : nullptr;
        if (!item)
            return false;
        if (step.contains(QLatin1Char('='))) {
            item->setProperty("text", step.section(QLatin1Char('='), 1));
            if (item->metaObject()->indexOfSignal("editingFinished()") >= 0)
                QMetaObject::invokeMethod(item, "editingFinished");
        }
        else if (step.endsWith(QLatin1String("/key")))
            RememberWalk::pressKey(run.view, item);
        else
            RememberWalk::press(run.view, item);
        QTest::qWait(20);
    }
    return true;
}

// The profile the window shows, as its profile list marks it.
int shownProfile(ProgramRun &run)
{
    QObject *menu = run.view ? PageDriver::findDeep(run.view->rootObject(), QStringLiteral("menu")) : nullptr;
    return menu ? menu->property("currentProfile").toInt() : 0;
}

const QList<Press> &presses()
{
    static const QList<Press> list = {
        {"reset key", {QStringLiteral("btnKeyDefault")}, {}},
        {"statistics reset", {QStringLiteral("btnResetStats")}, {}},
        {"light feedback on", {QStringLiteral("btnLightFeedbackOn")}, {}},
        {"light feedback off", {QStringLiteral("btnLightFeedbackOff")}, {}},
        {"designated key", {QStringLiteral("designatedKeys/key")}, {}},
        {"default colours", {QStringLiteral("btnDefaultColours")}, {}},
        {"colour set 1", {QStringLiteral("btnLedPreset0")}, {}},
        {"colour set 2", {QStringLiteral("btnLedPreset1")}, {}},
        {"colour set 3", {QStringLiteral("btnLedPreset2")}, {}},
        {"colour set 4", {QStringLiteral("btnLedPreset3")}, {}},
        {"colour set 5", {QStringLiteral("btnLedPreset4")}, {}},
        {"colour this LED", {QStringLiteral("btnApplyLedColour")}, {}},
        {"colour every LED", {QStringLiteral("btnApplyAllLedColour")}, {}},
        {"apply colour", {QStringLiteral("btnApplyColour")}, {}},
        {"user picture", {QStringLiteral("pictureKeys/key"), QStringLiteral("btnWritePicture")}, {}},
        {"picture default", {QStringLiteral("btnPictureDefault")}, {}},
        {"write macros", {QStringLiteral("btnApplyMacros")}, {}},
        {"apply profile", {QStringLiteral("btnApplyProfile")}, {}},
        {"rename", {QStringLiteral("tfProfileName=Quux"), QStringLiteral("btnRenameProfile")}, {}},
        {"program match", {QStringLiteral("tfMatch0=quux")}, {}},
        {"reset profile", {QStringLiteral("btnResetProfile"), QStringLiteral("btnResetProfileYes")}, {}},
        // The page's own export of the profile, loaded back.
        {"load", {QStringLiteral("btnLoadProfile")},
         [](ProgramRun &run, AnsweringDialogs &dialogs) {
             if (!run.window)
                 return false;
             const QString file = ProfileDialogs::exportWithProposedName(*run.window, dialogs, uchar(shownProfile(run)));
             dialogs.answer = file;
             return !file.isEmpty();
         }},
        {"profile switch", {QStringLiteral("btnProfile1")}, {}},
    };
    return list;
}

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
    // The writing slots of the window's table that no row's actions called and the known list
    // does not name, and the entries of that list for the model the walk reaches now.
    static QStringList unreachedWritingSlots(const QString &model);
    // The reports after which the device goes for the control's change in this row (or
    // NoFaultFirst); nothing when the row does not walk the control (any more).
    std::optional<int> stepFor(const Fault *fault, const QString &name, QHash<QString, int> &walkedUpTo) const;
    QString model;
    QSet<int> knownMet;
    int rowsPassed = 0;
    // The controls that wrote to the device in the row where it refused, by page and key.
    QSet<QString> writers;
    // The reports each control's change sent where the writes reached the device, by page and key.
    QHash<QString, int> reportsSent;
    // The parts of the device's memory that change altered, on the first profile and on the last.
    QHash<QString, QStringList> partsFirst;
    QHash<QString, QStringList> partsLast;
    QStringList totals;
    // The reports that carry each press's change, where the writes reached the device.
    QHash<QString, int> writesSent;
    // The presses that reached the device or the settings, over every row.
    QSet<QString> pressesWalked;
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
    if (model.isEmpty())
        return;
    // The roads' own sentences of the model and whether the translation table gives each its
    // Chinese form (a page in Chinese says that form, which the walk takes as the same).
    QStringList untranslated;
    int ownSentences = 0;
    for (const OwnWords &w : ownWordsTable()) {
        if (!w.models.match(model).hasMatch())
            continue;
        ++ownSentences;
        const QList<ToldWords::Sentence> forms = ToldWords::sentencesLike(w.sentence);
        if (forms.isEmpty() || std::any_of(forms.cbegin(), forms.cend(), [](const ToldWords::Sentence &f) { return f.chinese.isEmpty(); }))
            untranslated << w.calls.pattern();
    }
    untranslated.removeDuplicates();
    qInfo("%s: %d roads with sentences of their own, %d of them without a Chinese form in the table: %s", qPrintable(model),
          ownSentences, int(untranslated.size()), qPrintable(untranslated.join(QStringLiteral(", "))));
    QStringList buttons(pressesWalked.cbegin(), pressesWalked.cend());
    buttons.sort();
    qInfo("%s: %d buttons pressed: %s", qPrintable(model), int(buttons.size()), qPrintable(buttons.join(QStringLiteral(", "))));
    // A road's own sentence is said in the user's language: one the table cannot give in Chinese
    // is said in English on a Chinese page.
    QVERIFY2(untranslated.isEmpty(), qPrintable(QStringLiteral("road sentences without a Chinese form: ") + untranslated.join(QStringLiteral("; "))));
    const QStringList unreached = unreachedWritingSlots(model);
    // Only when every row of the model ran does a known finding its walk no longer met show it
    // is mended, or a slot it does not reach fail it.
    if (rowsPassed != int(std::size(faults)))
        return;
    QStringList stale;
    for (qsizetype i = 0; i < knownFindings().size(); ++i) {
        if (knownFindings().at(i).models.match(model).hasMatch() && !knownMet.contains(int(i)) && !knownFindings().at(i).sometimes) {
            stale << knownFindings().at(i).pattern.pattern();
            qInfo("mended: %s", qPrintable(stale.constLast()));
        }
    }
    QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("mended, drop from the known findings: ") + stale.join(QStringLiteral("; "))));
    QVERIFY2(unreached.isEmpty(), qPrintable(QStringLiteral("writing slots no row reaches: ") + unreached.join(QStringLiteral("; "))));
}

QStringList TestFaultWalk::unreachedWritingSlots(const QString &model)
{
    if (!windowClass)
        return {};
    QSet<int> met;
    QStringList failing;
    int knownCount = 0;
    for (const QString &slot : SlotCoverage::pageSlots(*windowClass)) {
        if (!writes(slot) || slotsCalled.contains(slot))
            continue;
        bool known = false;
        for (qsizetype i = 0; i < knownUnreached().size() && !known; ++i) {
            const Known &k = knownUnreached().at(i);
            if (k.models.match(model).hasMatch() && k.pattern.match(slot).hasMatch()) {
                known = true;
                met.insert(int(i));
                ++knownCount;
                qInfo("writing slot no row reaches, known (%s): %s", k.why, qPrintable(slot));
            }
        }
        if (!known) {
            failing << slot;
            qInfo("writing slot no row reaches: %s", qPrintable(slot));
        }
    }
    qInfo("%s: %d writing slots known as unreached", qPrintable(model), knownCount);
    for (qsizetype i = 0; i < knownUnreached().size(); ++i) {
        if (knownUnreached().at(i).models.match(model).hasMatch() && !met.contains(int(i)))
            failing << QStringLiteral("reached now, drop from the known list: ") + knownUnreached().at(i).pattern.pattern();
    }
    return failing;
}

std::optional<int> TestFaultWalk::stepFor(const Fault *fault, const QString &name, QHash<QString, int> &walkedUpTo) const
{
    if (fault->reports == EveryReport) {
        const int k = nextGoneAfter(reportsSent, walkedUpTo, name);
        return k ? std::optional<int>(k) : std::nullopt;
    }
    // On the last profile, the controls whose change lands elsewhere than on the first: a
    // change with no fault there first shows where it lands.
    if (fault->lastProfile) {
        if (!partsLast.contains(name))
            return NoFaultFirst;
        if (partsLast.value(name).isEmpty() || partsFirst.value(name) == partsLast.value(name))
            return std::nullopt;
    }
    return fault->reports;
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
    const auto prefixFor = [&](int goneAfter) {
        return QStringLiteral("%1: %2: ").arg(QLatin1String(subject->name), faultName(fault, goneAfter));
    };
    const QString prefix = prefixFor(fault->reports);
    QStringList found;
    QList<Walked> walked;
    int faultsRun = 0;
    int pageCount = 0;
    bool pressLeftUnknown = false;
    {
        ProgramRun run(ids, fault, subject->headset);
        run.mark();
        QVERIFY2(run.open(), "the window did not open");
        pageCount = int(run.pages.size());
        SimDevice *device = run.device();
        QVERIFY(device);
        if (fault->lastProfile) {
            const std::optional<int> last = chooseLastProfile(run);
            if (!last) {
                qInfo("%s: no profiles to choose, nothing more to walk", subject->name);
                ++rowsPassed;
                return;
            }
            QVERIFY2(*last >= 0, "the last profile did not become the active one");
        }
        QHash<QString, int> walkedUpTo;
        if (fault->fault == DeviceFault::ReadsFailAtStart) {
            QTest::qWait(100);
            // A keyboard the program never asks anything (no protocol of its own) left nothing unread.
            const bool asked = device->readsAsked() > 0 || run.refusedCount() > 0 || !device->received().isEmpty();
            if (asked && run.said().isEmpty())
                found << prefix + QStringLiteral("window: opened on what it could not read, with no word");
            // The reads keep failing through the row: every control and button meets them.
        }
        // Plugged back: the program meets the device again and shows what it holds.
        const auto plugBackAndOpen = [&](const QString &where) {
            // The program lets the unplugged device go before it is plugged back.
            (void)QTest::qWaitFor([&] {
                run.widget->checkDevices();
                return run.widget->foundDevices.isEmpty();
            }, 5000);
            run.plugBack();
            // The program meets it as a device of its own once it has let the old one go.
            (void)QTest::qWaitFor([&] {
                run.widget->checkDevices();
                return !run.widget->foundDevices.isEmpty();
            }, 5000);
            QTest::qWait(200);
            if (!run.open()) {
                found << where + QStringLiteral("the window did not open again after the device was plugged back");
                return false;
            }
            if (fault->lastProfile && chooseLastProfile(run).value_or(-1) < 0) {
                found << where + QStringLiteral("plugged back, the last profile did not become the active one again");
                return false;
            }
            return true;
        };
        // A control may have let the window go (a keyboard mode that starts the keyboard again,
        // some time after): the pages left and the buttons are walked in it opened again.
        const auto windowBack = [&] {
            if (!run.view && !(run.isPlugged() ? run.open() : plugBackAndOpen(prefix)))
                found << prefix + QStringLiteral("the window did not open again");
            return bool(run.view);
        };
        for (int p = 0; p < pageCount; ++p) {
            run.showPage(p);
            QQuickItem *page = run.pages.value(p);
            // A window that let itself go (a keyboard whose reads fail says its port is at fault
            // and closes) is opened again, and its pages walked there.
            if (!page && !run.view && windowBack()) {
                run.showPage(p);
                page = run.pages.value(p);
            }
            if (!page)
                break;
            const QString pageName = run.pageNames.value(p);
            int controls = 0;
            int faulted = 0;
            QSet<QString> seen;
            // Each control once, as the page now stands: one an earlier one showed or enabled,
            // or the page made anew after an unplug, is met in a later look.
            const auto nextControl = [&]() -> std::optional<RememberWalk::Control> {
                // A keyboard's key page sets the key picked on its picture.
                RememberWalk::pickKey(run.view, run.pages.value(p));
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
                    const QString name = QStringLiteral("%1 %2").arg(pageName, control.key);
                    const std::optional<int> step = stepFor(fault, name, walkedUpTo);
                    if (!step)
                        continue;
                    const int goneAfter = *step;
                    const QString where = prefixFor(goneAfter) + QStringLiteral("%1: %2: ").arg(pageName, control.key);
                    if (!run.view) {
                        if (!closedOnAPortFault(run.said()))
                            found << where + QStringLiteral("the window went before the change");
                        break;
                    }
                    const QVariant before = RememberWalk::valueOf(control.item);
                    const ChangeStart start = startChange(run, fault, goneAfter);
                    const SimMemory &memory = start.memory;
                    const auto &files = start.files;
                    const int refused = start.refused;
                    const int sent = start.sent;
                    QStringList calls;
                    changeSlots = &calls;
                    const auto stopNoting = qScopeGuard([] { changeSlots = nullptr; });
                    const QString problem = RememberWalk::change(run.view, control);
                    if (problem == QLatin1String("the active stage")) {
                        endFault(run, fault);
                        continue;
                    }
                    if (goneAfter == NoFaultFirst || (fault->reports == EveryReport && goneAfter < reportsSent.value(name)))
                        seen.remove(control.key);
                    if (QObject *button = run.pages.value(p) ? PageDriver::takenBy(page, control.key) : nullptr;
                        button && button->property("enabled").toBool())
                        QMetaObject::invokeMethod(button, "clicked");
                    const auto touched = [&] {
                        return run.refusedCount() != refused || !run.isPlugged() || run.memory() != memory
                               || run.sentCount() != sent || settingsFiles() != files;
                    };
                    (void)QTest::qWaitFor(touched, 300);
                    QTest::qWait(100);
                    endFault(run, fault);
                    changeSlots = nullptr;
                    const bool gone = !run.isPlugged();
                    // Under an unplug, the program's own traffic (a poll) may be what met it: the
                    // fault counts for the controls that wrote to the device when it refused, and
                    // past the first report for the controls chosen for the reports they send.
                    if (fault->fault == DeviceFault::WriteRefused && run.refusedCount() != refused)
                        writers.insert(name);
                    const bool hit = run.refusedCount() != refused || (gone && (writers.contains(name) || goneAfter > 1));
                    const bool deviceTook = run.memory() != memory;
                    const bool settingsChanged = settingsFiles() != files;
                    const bool sentSomething = run.sentCount() != sent || hit;
                    // Counted where the writes reached the device and no read failed on the way.
                    if ((fault->fault == DeviceFault::ReadsFailAtStart && !hit) || goneAfter == NoFaultFirst) {
                        reportsSent.insert(name, run.sentCount() - sent);
                        (fault->lastProfile ? partsLast : partsFirst).insert(name, changedParts(memory, run.memory()));
                    }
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
                    // Cut off part way, the device may hold the change in part: the page says
                    // that what it holds is not known until it is met again, and shows it then.
                    const bool toldUnknown = gone && std::any_of(said.cbegin(), said.cend(), [](const QString &text) {
                        return text.contains(QLatin1String("is not known"));
                    });
                    if (hit) {
                        ++faulted;
                        noteTold(where, calls, said, deviceTook);
                        if (!deviceTook) {
                            if (const QString words = untold(QLatin1String(subject->name), calls, said); !words.isEmpty())
                                found << where + words;
                            if (control.item && shown != before && !toldUnknown)
                                found << where + QStringLiteral("the page shows the change the device did not take");
                            if (settingsChanged)
                                found << where + QStringLiteral("the settings changed, the device did not");
                        } else if (control.item && shown == before && gone && !toldUnknown) {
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
                        // The page as it is now: a window that let itself go took it along.
                        if (const QString otherwise = held(device, run.pages.value(p), control.key, &compared); !otherwise.isEmpty())
                            found << where + otherwise;
                        noteWalked(walked, Walked{p, control.key, before, hit && !deviceTook && !settingsChanged, {},
                                                  fault->fault == DeviceFault::ReadsFailAtStart});
                        continue;
                    }
                    if (!plugBackAndOpen(where))
                        break;
                    run.showPage(p);
                    page = run.pages.value(p);
                    if (!page || run.pageNames.value(p) != pageName) {
                        found << where + QStringLiteral("the page did not come back");
                        break;
                    }
                    // The page made anew has no key picked: the one picked before the cut.
                    RememberWalk::pickKey(run.view, page);
                    QQuickItem *again = RememberWalk::find(page, control.key);
                    if (again) {
                        if (const QString otherwise = held(device, page, control.key, &compared); !otherwise.isEmpty())
                            found << where + QStringLiteral("plugged back, ") + otherwise;
                        if (hit && !deviceTook && RememberWalk::valueOf(again) != before)
                            found << where + QStringLiteral("plugged back, the page shows %1, the device kept %2")
                                                 .arg(RememberWalk::valueOf(again).toString(), before.toString());
                        noteWalked(walked, Walked{p, control.key, before, hit && !deviceTook && !settingsChanged, {},
                                                  fault->fault == DeviceFault::ReadsFailAtStart});
                    }
                }
            }
            faultsRun += faulted;
            qInfo("%s, %s, %s: %d controls walked, the fault run on %d of them", subject->name, fault->name, qPrintable(pageName),
                  controls, faulted);
            if (const QString missing = walkedAsHeld(QLatin1String(subject->name), fault, pageName, controls); !missing.isEmpty())
                found << prefix + pageName + QStringLiteral(": ") + missing;
        }
        // The buttons that write, each pressed under the fault with its questions answered.
        AnsweringDialogs dialogs;
        int pressed = 0;
        pressLeftUnknown = false;
        for (const Press &press : presses()) {
            if (fault->lastProfile)
                break;
            const QString name = QStringLiteral("press %1").arg(QLatin1String(press.name));
            for (;;) {
                if (!windowBack())
                    break;
                QPointer<QQuickItem> first = run.view ? pressable(run, press.steps.constFirst()) : nullptr;
                if (!first)
                    break;
                if (fault->fault == DeviceFault::GoneAfterReports && !press.underUnplug)
                    break;
                const std::optional<int> step = stepFor(fault, name, walkedUpTo);
                if (!step)
                    break;
                const int goneAfter = *step;
                const QString where = prefixFor(goneAfter) + QStringLiteral("%1: ").arg(name);
                if (press.ready && !press.ready(run, dialogs)) {
                    qInfo("%s: %s could not be readied", qPrintable(prefix), qPrintable(name));
                    break;
                }
                const ChangeStart start = startChange(run, fault, goneAfter);
                const SimMemory &memory = start.memory;
                const auto &files = start.files;
                const int refused = start.refused;
                const int sent = start.sent;
                const int written = start.written;
                QStringList calls;
                changeSlots = &calls;
                const bool done = pressSteps(run, press);
                const auto touched = [&] {
                    return run.refusedCount() != refused || !run.isPlugged() || run.memory() != memory || run.sentCount() != sent
                           || settingsFiles() != files;
                };
                (void)QTest::qWaitFor(touched, 1000);
                QTest::qWait(150);
                endFault(run, fault);
                changeSlots = nullptr;
                const bool gone = !run.isPlugged();
                const bool hit = run.refusedCount() != refused || gone;
                const bool deviceTook = run.memory() != memory;
                const bool settingsChanged = settingsFiles() != files;
                if ((fault->fault == DeviceFault::ReadsFailAtStart && !hit) || goneAfter == NoFaultFirst) {
                    reportsSent.insert(name, run.sentCount() - sent);
                    writesSent.insert(name, run.writeCount() - written);
                }
                const bool again = goneAfter == NoFaultFirst || (fault->reports == EveryReport && goneAfter < reportsSent.value(name));
                // A later button not offered (a picture the keyboard did not give is not written):
                // nothing was pressed that writes.
                if (!done)
                    qInfo("%s: not every button could be pressed", qPrintable(where));
                if (run.sentCount() != sent || hit || settingsChanged) {
                    ++pressed;
                    pressesWalked.insert(name);
                    const QStringList said = run.said();
                    if (hit) {
                        ++faultsRun;
                        noteTold(where, calls, said, deviceTook);
                        if (!deviceTook) {
                            if (const QString words = untold(QLatin1String(subject->name), calls, said); !words.isEmpty())
                                found << where + words;
                            if (settingsChanged)
                                found << where + QStringLiteral("the settings changed, the device did not: ")
                                                     + changedLines(files, settingsFiles()).join(QStringLiteral(", "));
                        }
                        // Gone after the last report that carries it (the reads of the page after it
                        // cut), the device took the press whole.
                        const bool whole = gone && run.writeCount() - written >= writesSent.value(name, INT_MAX);
                        for (const QString &text : said) {
                            if (toldSuccess(text) && (!deviceTook || (gone && !whole)))
                                found << where + QStringLiteral("told as done: \"%1\"").arg(text);
                        }
                    }
                    // What the press changed is what a new start shows of the controls walked;
                    // cut or unanswered on the way, what the device holds is not known to the page
                    // (and said so): a new start is held to the device alone.
                    if (deviceTook || gone) {
                        for (Walked &c : walked)
                            c.notTaken = false;
                    }
                    if (hit && deviceTook)
                        pressLeftUnknown = true;
                }
                if (gone && !plugBackAndOpen(where))
                    break;
                if (!again)
                    break;
            }
        }
        qInfo("%s, %s: %d presses of buttons that write", subject->name, fault->name, pressed);
        // A button may have let the window go (a keyboard told to be plugged in again): what
        // the walk compares from here is read from the program started again.
        if (!run.view)
            pressLeftUnknown = true;
        // A key page shows the function of the key picked on its picture: the same key at the
        // quit and after the restart, or a page made anew after a plug compares no key with one.
        for (Walked &c : walked) {
            run.showPage(c.page);
            RememberWalk::pickKey(run.view, run.pages.value(c.page));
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
    if (fault->lastProfile)
        QVERIFY2(chooseLastProfile(again).value_or(-1) >= 0, "after a restart, the last profile did not become the active one");
    for (const Walked &c : std::as_const(walked)) {
        again.showPage(c.page);
        QQuickItem *page = again.pages.value(c.page);
        RememberWalk::pickKey(again.view, page);
        const QString where = prefix + QStringLiteral("%1: %2: ").arg(again.pageNames.value(c.page), c.key);
        QQuickItem *item = RememberWalk::find(page, c.key);
        if (!item)
            continue;
        bool compared = false;
        // A new start reads the device anew, on a busy machine later than a change's read back.
        if (const QString otherwise = held(again.device(), page, c.key, &compared, 2000); !otherwise.isEmpty())
            found << where + QStringLiteral("after a restart, ") + otherwise;
        else if (!compared && !(c.unread && c.notTaken) && !pressLeftUnknown && RememberWalk::valueOf(item) != c.expected)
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
