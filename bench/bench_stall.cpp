// How long the GUI thread stops answering during what a user does: a 1 ms timer on the GUI
// thread notes its ticks, and the longest gap between two of them (or between the start of an
// action and the first tick) is the action's stall. The simulated devices keep the pauses a
// real device needs between reports (KELM_SIMULATE_PAUSES=1), so what the GUI thread waits
// for a device is what it waits for a real one (KELM_SIMULATE_PAUSES=0 skips them, for
// comparison). One line per figure:
//   stall <action> <family> <longest gap ms> <action's length ms>
//   cpu <window|window-again> <family> <processor time ms of the window opened, first or again>
//
//   bench_stall start [<product id>...]
//        process start to the settings window shown, with those devices attached (none: an
//        empty bus); with devices, also from the window shown to every one on the device list
//   bench_stall actions <product id> <family> [<key>]
//        the program started with no device, then: the device plugged in; and for a device
//        with a window of its own (a key given): its window opened, a profile file loaded
//        (one the window exported first), a profile switch, a macro file given to the key; the
//        firmware update's backup (the Korvo R7 RGB) or the device back after an update with its
//        backup restored (where the family restores one)

#include "app/devicefamilies.h"
#include "app/kelm.h"
#include "app/simulation.h"
#include "app/widget.h"
#include "bench/benchmeasure.h"
#include "bench/benchprogram.h"
#include "devices/korvorgb/korvorgb.h"
#include "devices/korvorgb/korvorgbmodels.h"
#include "framework/devicewindow/devicepagewindow.h"
#include "framework/devicewindow/filedialogs.h"
#include "framework/firmwareupdate.h"
#include "framework/hiddevice.h"
#include "framework/programfolder.h"
#include "framework/macro.h"
#include "framework/qmlview.h"
#include "platform/hid/hidbus.h"
#include "platform/process/processlauncher.h"
#include "sim/simbus.h"
#include "sim/simcatalogue.h"
#include "sim/simdevice.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

using namespace BenchMeasure;
using namespace BenchProgram;

double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The 1 ms timer and the longest gap since start(); a gap still open counts up to now.
class StallMeter : public QObject
{
public:
    StallMeter()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        connect(&timer, &QTimer::timeout, this, &StallMeter::tick);
    }
    void start()
    {
        last = startedAt = nowMs();
        longestGap = 0;
        timer.start();
    }
    double longest() const { return std::max(longestGap, nowMs() - last); }
    double elapsed() const { return nowMs() - startedAt; }
    double stop()
    {
        tick();
        timer.stop();
        return longestGap;
    }

private:
    void tick()
    {
        const double now = nowMs();
        longestGap = std::max(longestGap, now - last);
        last = now;
    }
    QTimer timer;
    double startedAt = 0;
    double last = 0;
    double longestGap = 0;
};

void report(const char *action, const QByteArray &family, double stallMs, double lengthMs)
{
    std::printf("stall %s %s %.1f %.0f\n", action, family.constData(), stallMs, lengthMs);
    std::fflush(stdout);
}

// The processor time of every thread of the program: the page loader compiles on a thread of
// its own.
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

void reportCpu(const char *action, const QByteArray &family, double cpuMs)
{
    std::printf("cpu %s %s %.1f\n", action, family.constData(), cpuMs);
    std::fflush(stdout);
}

// Notes the first time the settings window is shown: the longest gap so far and when.
class ShownWatch : public QObject
{
public:
    explicit ShownWatch(StallMeter &meter) : meter(meter) { }
    double stallMs = -1;
    double shownAtMs = -1;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (shownAtMs < 0 && event->type() == QEvent::Show && watched->inherits("KELM")) {
            stallMs = meter.longest();
            shownAtMs = nowMs();
            // From here on what comes after the window (the devices taken up).
            meter.start();
        }
        return false;
    }

private:
    StallMeter &meter;
};

// The program's file dialogs answer with the file the bench names, or take the proposal.
class BenchDialogs : public FileDialogs
{
public:
    BenchDialogs() { FileDialogs::setInstance(this); }
    ~BenchDialogs() override { FileDialogs::setInstance(nullptr); }
    QString openFile(QWidget *, const QString &, const QString &, const QString &) override { return answer; }
    QString saveFile(QWidget *, const QString &, const QString &start, const QString &) override
    {
        return answer.isEmpty() ? start : answer;
    }
    QString answer;
};

// A firmware archive with an updater of that name (never run: the bench's launcher starts
// nothing).
bool writeArchive(const QString &path, const QString &updater)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    QuaZipFile out(&zip);
    const bool written = out.open(QIODevice::WriteOnly, QuaZipNewInfo(updater)) && out.write("#!/bin/sh\n") > 0;
    out.close();
    zip.close();
    return written && zip.getZipError() == 0;
}

// Settles after an action: what it started on timers (reads after a plug, a page's first
// drawing) lands in the same figure.
constexpr int SettleMs = 1500;

// The backup files a firmware update left below the program folder.
QStringList backupsLeft()
{
    QStringList found;
    QDirIterator it(ProgramFolder::path(), {QStringLiteral("backup.bin")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

void restoreAfterUpdate(Widget &widget, SimBus &bus, SimDevice *device, const FoundDevice &seen,
                        const QByteArray &family, StallMeter &meter)
{
    HIDDevice *object = widget.devices.value(seen.did);
    const QString archive = QStringLiteral("fw_bench.zip");
    if (!object || !writeArchive(ProgramFolder::filePath(archive), FirmwareUpdate::exeOf(archive)))
        return;
    RecordingProcessLauncher launcher;
    ProcessLauncher::setInstance(&launcher);
    object->updateFirmware(archive);
    runFor(SettleMs);
    ProcessLauncher::setInstance(nullptr);
    if (launcher.starts.isEmpty() || backupsLeft().isEmpty())
        return; // an updater of its own name, or no backup read back by the family
    bus.unplug(device);
    waitFor([&] { return widget.foundDevices.isEmpty(); }, 10000);
    runFor(500);
    meter.start();
    bus.plug(device);
    const bool restored = waitFor([&] { return widget.devices.contains(seen.did) && backupsLeft().isEmpty(); }, 30000);
    const double length = meter.elapsed();
    runFor(SettleMs);
    report("firmware-restore", family, meter.stop(), length);
    if (!restored)
        std::fprintf(stderr, "bench_stall: %s: the backup was not restored\n", family.constData());
}

int actions(quint16 productId, const QByteArray &family, int key, StallMeter &meter, ShownWatch &shown)
{
    qputenv("KELM_SIMULATE", QByteArray::number(productId, 16));
    qputenv("KELM_SIMULATE_FRESH", "1");
    registerDeviceFamilies();
    const std::unique_ptr<SimulatedDevices> simulation = startSimulation();
    if (!simulation || simulation->devices().empty()) {
        std::fprintf(stderr, "bench_stall: no simulated device for %04X\n", productId);
        return 1;
    }
    SimDevice *device = simulation->devices().front().get();
    simulation->bus().unplug(device);
    Widget widget;
    // The program's first look at the bus comes 2 s after its start.
    if (!waitFor([&] { return shown.shownAtMs >= 0; }, 20000)) {
        std::fprintf(stderr, "bench_stall: the settings window was not shown\n");
        return 1;
    }
    runFor(3000);

    meter.start();
    simulation->bus().plug(device);
    const bool found = waitFor([&] { return !widget.foundDevices.isEmpty(); }, 30000);
    const FoundDevice seen = found ? widget.foundDevices.first() : FoundDevice();
    const bool isHeadset = key < 0;
    const bool takenUp = found && (isHeadset || waitFor([&] { return widget.devices.contains(seen.did); }, 30000));
    const double plugLength = meter.elapsed();
    runFor(SettleMs);
    report("plug-in", family, meter.stop(), plugLength);
    if (!takenUp) {
        std::fprintf(stderr, "bench_stall: the simulated %s was not taken up\n", family.constData());
        return 1;
    }
    if (isHeadset)
        return 0;

    // The window opened, and (for its processor time alone) closed and opened again, as after
    // an unplug: the second finds the page compiled.
    QPointer<DevicePageWindow> page;
    for (const char *open : {"window", "window-again"}) {
        const bool again = qstrcmp(open, "window-again") == 0;
        if (again) {
            delete page.data();
            runFor(SettleMs);
        }
        meter.start();
        const double cpuAtStart = processCpuMs();
        widget.settingsWindow->showDevice(seen.did, seen.hidPath);
        page = qobject_cast<DevicePageWindow *>(widget.settingsWindow->deviceWindow(seen.did));
        const bool drawn = page && waitFor([&] { return page->view() && page->view()->rootObject(); }, 30000);
        const double openLength = meter.elapsed();
        reportCpu(open, family, processCpuMs() - cpuAtStart);
        runFor(SettleMs);
        const double stall = meter.stop();
        if (!again)
            report(open, family, stall, openLength);
        if (!drawn) {
            std::fprintf(stderr, "bench_stall: the window of the simulated %s did not show\n", family.constData());
            return 1;
        }
    }

    // A profile file of the device's own, exported where the window proposes.
    BenchDialogs dialogs;
    const QString exported = page->profileSave(0);
    if (exported.isEmpty()) {
        std::fprintf(stderr, "bench_stall: the %s window wrote no profile file (%s)\n", family.constData(),
                     qPrintable(page->lastTold()));
    } else {
        runFor(500);
        dialogs.answer = exported;
        meter.start();
        const QString loaded = page->profileLoad(0);
        const double loadLength = meter.elapsed();
        runFor(SettleMs);
        report("profile-load", family, meter.stop(), loadLength);
        if (loaded.isEmpty())
            std::fprintf(stderr, "bench_stall: %s: the profile file was not loaded (%s)\n", family.constData(),
                         qPrintable(page->lastTold()));
    }

    meter.start();
    QMetaObject::invokeMethod(page, "setCurrentProfile", Q_ARG(int, 1));
    const double switchLength = meter.elapsed();
    runFor(SettleMs);
    report("profile-switch", family, meter.stop(), switchLength);

    // A short macro in the folder the page's macro browser shows.
    QObject *browser = page->view()->findObject(QStringLiteral("fbMMMacro"));
    if (!browser)
        browser = page->view()->findObject(QStringLiteral("fbKAMacro"));
    const QString macroFolder = browser ? browser->property("path").toString() : QString();
    const QString macro = macroFolder + QStringLiteral("/bench.ahk");
    QFile file(macro);
    if (macroFolder.isEmpty() || !file.open(QIODevice::WriteOnly)
        || file.write(Macro::encodeMacroText({QStringLiteral("Send {a down}"), QStringLiteral("Sleep, 20"),
                                              QStringLiteral("Send {a up}"), QStringLiteral("Sleep, 20")}))
            < 0) {
        std::fprintf(stderr, "bench_stall: %s: no macro file in %s\n", family.constData(), qPrintable(macroFolder));
        return 1;
    }
    file.close();
    meter.start();
    const bool invoked = QMetaObject::invokeMethod(page, "setMacroKey", Q_ARG(int, key), Q_ARG(QString, macro),
                                                   Q_ARG(int, 0), Q_ARG(int, 0));
    const double macroLength = meter.elapsed();
    runFor(SettleMs);
    report("macro-to-key", family, meter.stop(), macroLength);
    if (!invoked)
        std::fprintf(stderr, "bench_stall: %s: the window has no setMacroKey\n", family.constData());

    // The firmware update's backup of every profile and the start of its updater, where the
    // family keeps its updater unpacked (the Korvo R7 RGB): an updater that ends at once.
    if (auto *korvo = qobject_cast<KorvoRGB *>(widget.devices.value(seen.did)); korvo && korvo->model()) {
        const QString updater = korvo->updaterFolder() + QLatin1Char('/') + korvoText(korvo->model()->updater);
        QDir().mkpath(korvo->updaterFolder());
        QFile script(updater);
        if (script.open(QIODevice::WriteOnly) && script.write("#!/bin/sh\nexit 0\n") > 0) {
            script.close();
            meter.start();
            const bool started = korvo->startUnpackedUpdater();
            const double backupLength = meter.elapsed();
            runFor(SettleMs);
            report("firmware-backup", family, meter.stop(), backupLength);
            if (!started)
                std::fprintf(stderr, "bench_stall: %s: the updater did not start (%s)\n", family.constData(),
                             qPrintable(page->lastTold()));
        }
    }

    // The device back after a firmware update, where the family puts its backup back (the Quaril
    // N5 is a Quaril Lite; the other families read theirs back in no device object): an update
    // from an archive whose updater is not run, then the device unplugged and plugged in again
    // (as the updater leaves it), timed until the backup is restored.
    const HIDDevice *object = widget.devices.value(seen.did);
    if (object && (object->inherits("Drask") || object->inherits("Tolm") || object->inherits("QuarilLite")))
        restoreAfterUpdate(widget, simulation->bus(), device, seen, family, meter);

    simulation->bus().unplug(device);
    waitFor([&] { return widget.foundDevices.isEmpty(); }, 10000);
    return 0;
}

int start(const QList<quint16> &productIds, StallMeter &meter, ShownWatch &shown)
{
    // From here on as the program's own main goes (the bench's own set-up is not in the figure):
    // its families, its simulated devices (attached before it starts, or an empty bus), its
    // main window.
    meter.start();
    registerDeviceFamilies();
    std::unique_ptr<SimulatedDevices> simulation;
    std::unique_ptr<SimBus> emptyBus;
    QByteArray list;
    for (quint16 id : productIds)
        list += QByteArray::number(id, 16) + ' ';
    if (!list.isEmpty()) {
        qputenv("KELM_SIMULATE", list);
        qputenv("KELM_SIMULATE_FRESH", "1");
        simulation = startSimulation();
    } else {
        emptyBus = std::make_unique<SimBus>();
        HidBus::setInstance(emptyBus.get());
    }
    const QByteArray label = list.isEmpty() ? QByteArray("no-device") : QByteArray("every-family");
    {
        Widget widget;
        if (!waitFor([&] { return shown.shownAtMs >= 0; }, 30000)) {
            std::fprintf(stderr, "bench_stall: the settings window was not shown\n");
            return 1;
        }
        const double startedMs = (processStartSeconds() - bootSeconds()) * 1000 + nowMs();
        report("start-up", label, shown.stallMs, shown.shownAtMs - startedMs);
        if (simulation) {
            const qsizetype wanted = qsizetype(simulation->devices().size());
            const bool all = waitFor([&] { return widget.foundDevices.size() >= wanted; }, 60000);
            const double length = nowMs() - shown.shownAtMs;
            runFor(SettleMs);
            report("taken-up-at-start", label, meter.stop(), length);
            if (!all)
                std::fprintf(stderr, "bench_stall: of %lld devices only %lld were taken up\n",
                             static_cast<long long>(wanted), static_cast<long long>(widget.foundDevices.size()));
        }
    }
    HidBus::setInstance(nullptr);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_stall start [<product id>...] | actions <product id> <family> [<key>]\n");
        return 2;
    }
    // The devices keep their pauses between reports, as real ones need them, unless the run
    // says otherwise (KELM_SIMULATE_PAUSES=0: the same actions with the pauses skipped).
    if (!qEnvironmentVariableIsSet("KELM_SIMULATE_PAUSES"))
        qputenv("KELM_SIMULATE_PAUSES", "1");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KELM"));
    QApplication::setQuitOnLastWindowClosed(false);
    QmlView::chooseRenderer();
    StallMeter meter;
    ShownWatch shown(meter);
    app.installEventFilter(&shown);
    // A run that would hang on a question nobody answers ends instead.
    QTimer::singleShot(240000, [] {
        std::fprintf(stderr, "bench_stall: did not end within 4 minutes\n");
        std::_Exit(3);
    });

    ProgramFolderScope folder;
    copyPacks(folder, QStringLiteral(KELM_BIN_DIR));
    qputenv("KELM_SIMULATE_STATE", QFile::encodeName(folder.filePath(QStringLiteral("Simulated"))));

    if (qstrcmp(argv[1], "start") == 0) {
        QList<quint16> ids;
        for (int i = 2; i < argc; ++i)
            ids.append(quint16(QByteArray(argv[i]).toUInt(nullptr, 16)));
        return start(ids, meter, shown);
    }
    if (qstrcmp(argv[1], "actions") == 0 && argc >= 4)
        return actions(quint16(QByteArray(argv[2]).toUInt(nullptr, 16)), QByteArray(argv[3]),
                       argc > 4 ? atoi(argv[4]) : -1, meter, shown);
    std::fprintf(stderr, "bench_stall: unknown mode %s\n", argv[1]);
    return 2;
}
