// Start-up, resident memory and idle cost of the whole program: the time from process start to
// the settings window shown; VmRSS, CPU time and wake-ups (voluntary context switches of every
// thread) over a sample with the settings window open and no device, then with one simulated
// mouse and the window closed, then while the mouse records a macro (key polling running); the
// time from a key pressed through XTest to the recording device. Prints one line per figure
// with its target.
//
//   bench_kelm [seconds per CPU sample, default 30]
//   bench_kelm <seconds> --idle <product id> <family> [<product id> <family>...]
//        idle cost with one simulated device of each family named, all at once, window closed
//   bench_kelm <seconds> --window <product id> <family>
//        the same with the device's window open and no download host (offline checks)
// With KELM_BENCH_FLOOR (scripts/bench) each whole-program figure is shown beside the floor's.

#include "app/devicefamilies.h"
#include "app/kelm.h"
#include "bench/benchmeasure.h"
#include "bench/benchprogram.h"
#include "app/widget.h"
#include "framework/qmlview.h"
#include "sim/drask/simdrask.h"
#include "sim/simcatalogue.h"
#include "platform/hid/hidbus.h"
#include "sim/simbus.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// The simulated bus as the program's for as long as it lives.
struct SimBusScope
{
    SimBus simBus;
    SimBusScope() { HidBus::setInstance(&simBus); }
    ~SimBusScope() { HidBus::setInstance(nullptr); }
    SimBus &bus() { return simBus; }
};

using namespace BenchMeasure;
using namespace BenchProgram;

// Notes the first time the settings window is shown.
class ShownWatch : public QObject
{
public:
    double shownAt = -1;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (shownAt < 0 && event->type() == QEvent::Show && watched->inherits("KELM"))
            shownAt = bootSeconds();
        return false;
    }
};

double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Median time from an XTest key press to the main window handing it to the recording devices;
// -1 without an X display with XTest.
double keyLatencyMs(Widget &widget, int presses)
{
    Display *x = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!x || !XTestQueryExtension(x, &event, &error, &major, &minor)) {
        if (x)
            XCloseDisplay(x);
        return -1;
    }
    const unsigned int keycode = XKeysymToKeycode(x, XK_F24) ? XKeysymToKeycode(x, XK_F24) : XKeysymToKeycode(x, XK_a);
    double sentAt = 0;
    double arrivedAt = -1;
    // Queued after the window's own slot, so it runs once recordKeyState has had the key.
    const QMetaObject::Connection watch = QObject::connect(
        &widget, &Widget::keyPressed, &widget, [&](uint, bool down, qint64, QPoint) {
            if (down && arrivedAt < 0)
                arrivedAt = nowMs();
        }, Qt::QueuedConnection);
    std::vector<double> times;
    for (int i = 0; i < presses; ++i) {
        arrivedAt = -1;
        sentAt = nowMs();
        XTestFakeKeyEvent(x, keycode, True, CurrentTime);
        XFlush(x);
        QElapsedTimer limit;
        limit.start();
        while (arrivedAt < 0 && limit.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (arrivedAt >= 0)
            times.push_back(arrivedAt - sentAt);
        XTestFakeKeyEvent(x, keycode, False, CurrentTime);
        XFlush(x);
        runFor(30);
    }
    QObject::disconnect(watch);
    XCloseDisplay(x);
    if (times.empty())
        return -1;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The idle program with one simulated device of each family named attached at once and the
// window closed, or with the (first) device's own window open in the settings window.
int familyIdle(const QList<QPair<quint16, QByteArray>> &families, int sampleSeconds, ShownWatch &watch,
               bool windowOpen)
{
    std::vector<std::unique_ptr<SimDevice>> devices;
    QByteArray names;
    for (const auto &[productId, family] : families) {
        devices.push_back(SimCatalogue::make(productId));
        if (!devices.back()) {
            std::fprintf(stderr, "bench_kelm: no simulated device for %04X\n", productId);
            return 1;
        }
        names += (names.isEmpty() ? "" : ", ") + family + QByteArray(" (") + QByteArray::number(productId, 16).toUpper() + ')';
    }
    SimBusScope scope;
    for (const auto &device : devices)
        scope.bus().plug(device.get());
    int result = 0;
    {
        Widget widget;
        // The device list: it holds the headsets too, which have no device object of their own.
        const qsizetype wanted = qsizetype(devices.size());
        if (!waitFor([&] { return watch.shownAt >= 0 && widget.foundDevices.size() >= wanted; }, 20000)) {
            std::fprintf(stderr, "bench_kelm: of %s only %lld were taken up\n", names.constData(),
                         static_cast<long long>(widget.foundDevices.size()));
            result = 1;
        } else if (windowOpen && (widget.foundDevices.isEmpty() || !widget.settingsWindow)) {
            std::fprintf(stderr, "bench_kelm: the simulated %s is not on the device list\n", names.constData());
            result = 1;
        } else if (windowOpen) {
            // Opened from inside the event loop, as a click on the device list opens it. Opened
            // outside any loop, what the open sent to the device would wait for a loop of its own
            // to come back to, and looked for it every 10 ms for as long as the sample ran.
            const FoundDevice first = widget.foundDevices.first();
            QTimer::singleShot(0, widget.settingsWindow, [&widget, first] {
                widget.settingsWindow->showDevice(first.did, first.hidPath);
            });
            // The program's own version check starts 4 s after start; the sample covers it.
            runFor(3000);
            const IdleCost cost = idleCost(sampleSeconds);
            std::printf("%s window open, no network: %.3f %% of one core, %.1f wake-ups per second over %d s "
                        "(target < 5 wake-ups)\n",
                        names.constData(), cost.percent, cost.wakeUpsPerSecond, sampleSeconds);
        } else {
            widget.funcMinimize();
            runFor(3000);
            const IdleCost cost = idleCost(sampleSeconds);
            std::printf("idle with %s %s, window closed: %.3f %% of one core%s, %.1f wake-ups per second%s over %d s "
                        "(targets < 0.02 %%, < 2)\n",
                        devices.size() == 1 ? "a simulated" : "every family attached:", names.constData(),
                        cost.percent, besideFloor(cost.percent, "cpu_closed", "%.3f %%").c_str(),
                        cost.wakeUpsPerSecond, besideFloor(cost.wakeUpsPerSecond, "wake_closed", "%.1f").c_str(),
                        sampleSeconds);
        }
        for (const auto &device : devices)
            scope.bus().unplug(device.get());
        waitFor([&] { return widget.foundDevices.isEmpty(); }, 10000);
    }
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    const double started = processStartSeconds();
    const int sampleSeconds = argc > 1 ? qMax(1, atoi(argv[1])) : 30;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KELM"));
    QApplication::setQuitOnLastWindowClosed(false);
    QmlView::chooseRenderer();
    ShownWatch watch;
    app.installEventFilter(&watch);

    // A program folder of its own with the built packs, and one simulated mouse on the bus.
    ProgramFolderScope folder;
    copyPacks(folder, QStringLiteral(KELM_BIN_DIR));
    registerDeviceFamilies();
    const bool windowOpen = argc > 4 && qstrcmp(argv[2], "--window") == 0;
    if (argc > 4 && (qstrcmp(argv[2], "--idle") == 0 || windowOpen)) {
        QList<QPair<quint16, QByteArray>> families;
        for (int i = 3; i + 1 < argc; i += 2)
            families.append({quint16(QByteArray(argv[i]).toUInt(nullptr, 16)), QByteArray(argv[i + 1])});
        return familyIdle(families, sampleSeconds, watch, windowOpen);
    }

    SimBusScope scope;
    SimDrask gravin(0xB404);

    int result = 0;
    {
        Widget widget;
        if (!waitFor([&] { return watch.shownAt >= 0; }, 20000)) {
            std::fprintf(stderr, "bench_kelm: the settings window was not shown\n");
            return 1;
        }
        const double startUpMs = (watch.shownAt - started) * 1000;
        std::printf("start-up to settings window: %.0f ms%s (target < 1000 ms)\n", startUpMs,
                    besideFloor(startUpMs, "startup_ms", "%.0f ms").c_str());

        // The settings window open and no device, once the start-up version check (4 s after
        // start; offline it ends within a second) is over: what the open window costs while the
        // user reads it, not the one-off check.
        runFor(6000);
        const double openMb = residentKb() / 1024.0;
        std::printf("resident memory, settings window open: %.1f MB%s (target < 1.2x the floor)\n", openMb,
                    besideFloor(openMb, "rss_open_mb", "%.1f MB").c_str());
        const IdleCost open = idleCost(sampleSeconds);
        std::printf("idle, settings window open, no device: %.3f %% of one core%s, %.1f wake-ups per second%s over %d s "
                    "(target < 0.01 %%)\n",
                    open.percent, besideFloor(open.percent, "cpu_open", "%.3f %%").c_str(), open.wakeUpsPerSecond,
                    besideFloor(open.wakeUpsPerSecond, "wake_open", "%.1f").c_str(), sampleSeconds);

        scope.bus().plug(&gravin);
        if (!waitFor([&] { return widget.devices.contains(4); }, 20000)) {
            std::fprintf(stderr, "bench_kelm: the simulated mouse was not taken up\n");
            return 1;
        }
        widget.funcMinimize();
        runFor(3000);
        const double closedMb = residentKb() / 1024.0;
        std::printf("resident memory, settings window closed, one mouse: %.1f MB%s (target < 90 MB)\n", closedMb,
                    besideFloor(closedMb, "rss_closed_mb", "%.1f MB").c_str());
        // Heap and the program's own pages apart from the mapped libraries, which the system
        // shares with every other program that uses them.
        std::printf("  of which heap and other private pages: %.1f MB, mapped files: %.1f MB\n",
                    statusKb("RssAnon") / 1024.0, statusKb("RssFile") / 1024.0);

        const IdleCost closed = idleCost(sampleSeconds);
        std::printf("idle, settings window closed, one mouse: %.3f %% of one core%s, %.1f wake-ups per second%s over %d s "
                    "(targets < 0.03 %%, < 5)\n",
                    closed.percent, besideFloor(closed.percent, "cpu_closed", "%.3f %%").c_str(),
                    closed.wakeUpsPerSecond, besideFloor(closed.wakeUpsPerSecond, "wake_closed", "%.1f").c_str(),
                    sampleSeconds);

        // Through the meta-object, as the program itself reaches the family only by loading it.
        HIDDevice *mouse = widget.devices.value(4);
        bool recordingStarted = false;
        if (mouse)
            QMetaObject::invokeMethod(mouse, "startMacroRecording", Q_RETURN_ARG(bool, recordingStarted));
        if (recordingStarted) {
            runFor(500);
            const IdleCost recording = idleCost(sampleSeconds);
            std::printf("while recording a macro (key polling): %.3f %% of one core, %.1f wake-ups per second over %d s "
                        "(target < 0.5 %%)\n",
                        recording.percent, recording.wakeUpsPerSecond, sampleSeconds);
            const double latency = keyLatencyMs(widget, 21);
            if (latency >= 0)
                std::printf("key press to recordKeyState while recording (XTest): %.2f ms median (target < 2 ms)\n", latency);
            else
                std::printf("key press to recordKeyState while recording: no X display with XTest\n");
            QMetaObject::invokeMethod(mouse, "stopMacroRecording");
        } else {
            std::fprintf(stderr, "bench_kelm: the mouse could not start recording\n");
            result = 1;
        }
        scope.bus().unplug(&gravin);
        waitFor([&] { return !widget.devices.contains(4); }, 10000);
    }
    HIDDevice::unregisterFamily(DeviceFamily::Drask);
    return result;
}
