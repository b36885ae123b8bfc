// The remember walk under device faults: every control of every page of a device window that
// sets something is given another value through its input while the simulated device refuses
// what it is sent, goes away after k more reports, or failed every read while the program met
// it. A change the device did not take is said on the page and never told as done; the page,
// the settings file and the device agree afterwards; and a program started again on the device,
// plugged back, shows what the device and the settings hold. A writing slot of the window that
// no row's actions call is named, and fails the walk unless known.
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
#include "tests/kit/slotcoverage.h"
#include "tests/kit/slotspy.h"
#include "tests/kit/testkit.h"

#include <algorithm>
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
};
Known finding(const char *models, const char *pattern, const char *why)
{
    return Known{QRegularExpression(QStringLiteral("^(%1)$").arg(QLatin1String(models))),
                 QRegularExpression(QStringLiteral("^(%1): %2$").arg(QLatin1String(models), QLatin1String(pattern))), why};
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
        finding(R"re(Quaril Lite|Quaril N5|KAV Q7|Vorpex KAV)re",
                R"re((write refused): pageLighting: (\S+/)?sliderRed: the page shows \S+, the device holds \S+)re",
                "the keyboard's colour table cannot be read: the program's copy is what it last wrote"),
        finding(R"re(Quaril Lite|Quaril N5|KAV Q7|Vorpex KAV)re",
                R"re((gone after 0|gone after 1): pageLighting: (\S+/)?sliderRed: plugged back, the page shows \S+, the device holds \S+)re",
                "the keyboard's colour table cannot be read: plugged back, the page shows the program's copy"),
        finding(R"re(Quaril Lite|Quaril N5|KAV Q7|Vorpex KAV)re",
                R"re((gone after 0|gone after 1|write refused): pageLighting: (\S+/)?sliderRed: after a restart, the page shows \S+, the device holds \S+)re",
                "the keyboard's colour table cannot be read: a new start shows the program's copy"),
        finding(R"re(Quaril RGB|Quaril R7 RGB|KAV 2 RGB)re",
                R"re((reads fail at start): pageKeyboardLuminance: (\S+/)?cbPicture: after a restart it shows .*, it showed .*)re",
                "the list only chooses which picture is read and shown, kept by neither keyboard nor settings; its read, "
                "refused under a write fault, makes the walk take it for a setting"),
        finding(R"re(Quaril RGB|Quaril R7 RGB|KAV 2 RGB)re",
                R"re((reads fail at start): pageKeyboardLuminance: (\S+/)?cbPicture: shown as done, neither the device nor the settings took it)re",
                "the list only chooses which picture is read and shown: a read that worked is not a change to say"),
        finding(R"re(CM108AH|CM108B)re",
                R"re((gone after \d+|write refused): headset: (\S+/)?\w+: refused in silence)re",
                "a failed headset command is only logged: the chip objects and the settings window show nothing"),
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
        finding(R"re(Korvo R7 RGB)re",
                R"re((gone after \d+): pageMouseLuminance: (\S+/)?chbCustomColours: the page shows the change the device did not take)re",
                OwnColours),
        finding(R"re(Korvo R7 RGB)re",
                R"re((gone after \d+): pageMouseLuminance: (\S+/)?chbCustomColours: the settings changed, the device did not)re",
                OwnColours),
        finding(R"re(Korvo R7 RGB)re",
                R"re((gone after \d+): pageMouseLuminance: (\S+/)?chbCustomColours: refused in silence)re",
                OwnColours),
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
        unreached(".*", "profileLoad|profileRename|profileReset|setProfileMatch|setProfileHotKey",
                  "the profile list's load, rename, reset, program and hot-key actions are buttons and dialogs, which the "
                  "walk does not press: it changes the controls that hold a value"),
        unreached(".*", "setEditingSoundFile|setEditingSoundFileRecording|setTimerData",
                  "the sound and timer editors work on files the walk does not make"),
        unreached(".*", "updateFW", "a firmware update is a road of its own, walked under faults by the firmware tests"),
        unreached(".*", "setMacroKey|applyMacros|setKeyboardKeys",
                  "a macro or key-sequence function is set from the macro files and the key picker's recorder, which the "
                  "walk does not make or press"),
        unreached("Drask|Gravin|Celdor|Drask Laser|Celdor Laser|Gravin Laser|Vellin|Vellin Laser|Sablo|Sablo Laser|Quaril Lite|"
                  "Quaril N5|KAV Q7|Vorpex KAV|Tolm|Tolm 2",
                  "resetStats", "the statistics are reset with a button, which the walk does not press"),
        unreached("Drask|Gravin|Celdor|Gravin Laser|Vellin|Sablo|Sablo Laser|Vellin Lite", "setStraightPathCorrection|setDPILevelValue2",
                  "the model's sensor takes one value for both axes: the page hides the straight-path slider and sets a "
                  "stage with setDPILevelValue"),
        unreached("Drask Laser|Celdor Laser|Vellin Laser", "setDPILevelValue",
                  "the model's sensor takes X and Y apart: the page sets a stage with setDPILevelValue2"),
        unreached("Tolm|Tolm 2|Quaril Lite|Quaril N5|KAV Q7|Vorpex KAV|Quaril RGB|Quaril R7 RGB|KAV 2 RGB", "setKeyDefinition",
                  "a key's function is given to the key picked on the keyboard picture, and the walk picks none"),
        unreached("Tolm|Tolm 2|Quaril Lite|Quaril N5|KAV Q7|Vorpex KAV", "setDesignateKey",
                  "designated keys are switched by clicking them on the keyboard picture, which the walk does not do"),
        unreached("Quaril Lite|Quaril N5|KAV Q7|Vorpex KAV", "setLightFeedback",
                  "the light feedback is switched by the lighting page's two buttons, which the walk does not press"),
        unreached("(?!CM108).*", "setMicVolumeLevel",
                  "the microphone volume is greyed while no microphone's volume can be reached, as in these runs"),
        unreached("Quaril RGB|Quaril R7 RGB|KAV 2 RGB", "setUserPicture",
                  "a picture is written once keys are painted on it, which the walk does not do"),
        unreached("Korvo R7 RGB", "setLedColorByDefault\\w+",
                  "the default colour sets are chosen with the lighting page's preset buttons, which the walk does not press"),
        unreached("Korvo Q7 RGB", "setLedColor|setCustomLedColor|setLedColorByDefaultSequence",
                  "the colours are set by the lighting page's buttons (the picked colour, the default colours), which the "
                  "walk does not press"),
        unreached("(?!CM108|Drask|Gravin|Celdor|Vellin|Sablo).*", "setDir",
                  "no row steps into a folder of a file pane: the panes start on their folders as the window opens, "
                  "before the walk (the mice's windows, made anew in a row after a plug, point theirs within it)"),
        unreached("Tolm Lite", "setKeyDefinition", "the key page sets a key with its buttons, which the walk does not press"),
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
void watchSlots(QObject *window)
{
    windowClass = window->metaObject();
    SlotSpy::watch(window, [](const QMetaMethod &m) { slotsCalled.insert(QString::fromLatin1(m.name())); });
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
    static const QRegularExpression failure(
        QStringLiteral("\\b(not|no|nothing|fail\\w*|could|cannot|refus\\w*|disconnected|unplug\\w*|kept|keeps|lost|error|unable)\\b|n't"),
        QRegularExpression::CaseInsensitiveOption);
    return !failure.match(text).hasMatch();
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

QString held(const SimDevice *device, QQuickItem *page, const QString &key, bool *compared)
{
    std::optional<RememberWalk::Held> h = RememberWalk::held(device, page, key);
    if (!h)
        return QString();
    *compared = true;
    (void)QTest::qWaitFor([&] {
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
    const QStringList unreached = unreachedWritingSlots(model);
    // Only when every row of the model ran does a known finding its walk no longer met show it
    // is mended, or a slot it does not reach fail it.
    if (rowsPassed != int(std::size(faults)))
        return;
    QStringList stale;
    for (qsizetype i = 0; i < knownFindings().size(); ++i) {
        if (knownFindings().at(i).models.match(model).hasMatch() && !knownMet.contains(int(i))) {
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
    for (const QString &slot : SlotCoverage::pageSlots(*windowClass)) {
        if (!writes(slot) || slotsCalled.contains(slot))
            continue;
        bool known = false;
        for (qsizetype i = 0; i < knownUnreached().size() && !known; ++i) {
            const Known &k = knownUnreached().at(i);
            if (k.models.match(model).hasMatch() && k.pattern.match(slot).hasMatch()) {
                known = true;
                met.insert(int(i));
                qInfo("writing slot no row reaches, known (%s): %s", k.why, qPrintable(slot));
            }
        }
        if (!known) {
            failing << slot;
            qInfo("writing slot no row reaches: %s", qPrintable(slot));
        }
    }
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
                    const QString name = QStringLiteral("%1 %2").arg(pageName, control.key);
                    const std::optional<int> step = stepFor(fault, name, walkedUpTo);
                    if (!step)
                        continue;
                    const int goneAfter = *step;
                    const QString where = prefixFor(goneAfter) + QStringLiteral("%1: %2: ").arg(pageName, control.key);
                    if (!run.view) {
                        found << where + QStringLiteral("the window went before the change");
                        break;
                    }
                    const QVariant before = RememberWalk::valueOf(control.item);
                    const SimMemory memory = run.memory();
                    const auto files = settingsFiles();
                    const int refused = run.refusedCount();
                    const int sent = run.sentCount();
                    run.mark();
                    if (fault->reports == EveryReport && goneAfter > 0)
                        run.arm(fault->fault, goneAfter);
                    if (fault->fault != DeviceFault::ReadsFailAtStart && goneAfter != NoFaultFirst)
                        run.rig->operation();
                    const QString problem = RememberWalk::change(run.view, control);
                    if (problem == QLatin1String("the active stage")) {
                        run.rig->clear();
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
                    run.rig->clear();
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
                    if (fault->fault == DeviceFault::ReadsFailAtStart || goneAfter == NoFaultFirst) {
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
                        if (!deviceTook) {
                            if (said.isEmpty())
                                found << where + QStringLiteral("refused in silence");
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
                        if (const QString otherwise = held(device, page, control.key, &compared); !otherwise.isEmpty())
                            found << where + otherwise;
                        noteWalked(walked, Walked{p, control.key, before, hit && !deviceTook, {}});
                        continue;
                    }
                    // Plugged back: the program meets the device again and shows what it holds.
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
                        break;
                    }
                    if (fault->lastProfile && chooseLastProfile(run).value_or(-1) < 0) {
                        found << where + QStringLiteral("plugged back, the last profile did not become the active one again");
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
                        noteWalked(walked, Walked{p, control.key, before, hit && !deviceTook, {}});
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
    if (fault->lastProfile)
        QVERIFY2(chooseLastProfile(again).value_or(-1) >= 0, "after a restart, the last profile did not become the active one");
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
