// Start-up, resident memory and idle cost of the whole program with one simulated mouse:
// the time from process start to the settings window shown, VmRSS after the settings window
// was closed, CPU time and wake-ups (voluntary context switches of every thread) over a sample
// with the window closed, then while the mouse records a macro (key polling running), and the
// time from a key pressed through XTest to the recording device. Prints one line per figure
// with its target.
//
//   bench_kelm [seconds per CPU sample, default 30]
//   bench_kelm <seconds> --idle <product id> <family>   idle cost with one simulated device of
//                                                        the family, settings window closed
//   bench_kelm <seconds> --window <product id> <family> the same with the device's window open
//                                                        and no download host (offline checks)

#include "app/devicefamilies.h"
#include "app/kelm.h"
#include "app/widget.h"
#include "devices/drask/drask.h"
#include "framework/qmlview.h"
#include "sim/drask/simdrask.h"
#include "sim/simcatalogue.h"
#include "sim/simbus.h"
#include "sim/tolm/simtolm.h"
#include "tests/kit/testkit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Seconds since boot at which this process started (/proc/self/stat field 22).
double processStartSeconds()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 19 ? fields.at(19).toDouble() / double(sysconf(_SC_CLK_TCK)) : -1;
}

double bootSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Voluntary context switches of the whole process, ended threads included: each is a wake-up.
long wakeUps()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw;
}

// A line of /proc/self/status in kB ("VmRSS", "RssAnon", "RssFile").
long statusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

long residentKb()
{
    return statusKb("VmRSS");
}

// Runs the event loop as the program does, sleeping while nothing happens.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < ms)
        runFor(20);
    return condition();
}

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

double percentOfOneCore(double cpu, double wall)
{
    return wall > 0 ? 100.0 * cpu / wall : -1;
}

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

// The idle program with one simulated device of a family attached and the window closed, or
// with the device's own window open in the settings window.
int familyIdle(quint16 productId, const char *family, int sampleSeconds, ShownWatch &watch, bool windowOpen)
{
    std::unique_ptr<SimDevice> device = SimCatalogue::make(productId);
    if (!device) {
        std::fprintf(stderr, "bench_kelm: no simulated device for %04X\n", productId);
        return 1;
    }
    SimBusScope scope;
    scope.bus().plug(device.get());
    int result = 0;
    {
        Widget widget;
        if (!waitFor([&] { return watch.shownAt >= 0 && !widget.devices.isEmpty(); }, 20000)) {
            std::fprintf(stderr, "bench_kelm: the simulated %s was not taken up\n", family);
            result = 1;
        } else if (windowOpen && (widget.foundDevices.isEmpty() || !widget.settingsWindow)) {
            std::fprintf(stderr, "bench_kelm: the simulated %s is not on the device list\n", family);
            result = 1;
        } else {
            if (windowOpen) {
                const int did = widget.foundDevices.first().did;
                widget.settingsWindow->showDevice(did, widget.foundDevices.first().hidPath);
                // The program's own version check starts 4 s after start; the sample covers it.
            } else {
                widget.funcMinimize();
            }
            runFor(3000);
            const double cpu = cpuSeconds();
            const long switches = wakeUps();
            QElapsedTimer wall;
            wall.start();
            runFor(sampleSeconds * 1000);
            const double seconds = wall.elapsed() / 1000.0;
            if (windowOpen)
                std::printf("%s window open, no network: %.3f %% of one core, %.1f wake-ups per second over %d s "
                            "(target < 5 wake-ups)\n",
                            family, percentOfOneCore(cpuSeconds() - cpu, seconds), (wakeUps() - switches) / seconds,
                            sampleSeconds);
            else
                std::printf("idle with a simulated %s (%04X), window closed: %.3f %% of one core, %.1f wake-ups "
                            "per second over %d s (targets < 0.03 %%, < 5)\n",
                            family, productId, percentOfOneCore(cpuSeconds() - cpu, seconds),
                            (wakeUps() - switches) / seconds, sampleSeconds);
        }
        scope.bus().unplug(device.get());
        waitFor([&] { return widget.devices.isEmpty(); }, 10000);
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
    TempProgramFolder folder;
    // Every built pack: a device row is handled only with its window pack beside the program.
    const QDir built(builtProgramFolder());
    for (const QString &pack : built.entryList({QStringLiteral("*.qrs")}, QDir::Files)) {
        QFile f(built.filePath(pack));
        if (f.open(QIODevice::ReadOnly))
            folder.write(pack, f.readAll());
    }
    if (!QFile::exists(folder.filePath(QStringLiteral("gravin.qrs"))))
        folder.write(QStringLiteral("gravin.qrs"), "pack");
    registerDeviceFamilies();
    if (argc > 4 && (qstrcmp(argv[2], "--idle") == 0 || qstrcmp(argv[2], "--window") == 0))
        return familyIdle(quint16(QByteArray(argv[3]).toUInt(nullptr, 16)), argv[4], sampleSeconds, watch,
                          qstrcmp(argv[2], "--window") == 0);

    SimBusScope scope;
    SimDrask gravin(0xB404);
    scope.bus().plug(&gravin);

    int result = 0;
    {
        Widget widget;
        if (!waitFor([&] { return watch.shownAt >= 0; }, 20000)) {
            std::fprintf(stderr, "bench_kelm: the settings window was not shown\n");
            return 1;
        }
        if (!waitFor([&] { return widget.devices.contains(4); }, 20000)) {
            std::fprintf(stderr, "bench_kelm: the simulated mouse was not taken up\n");
            return 1;
        }
        std::printf("start-up to settings window: %.0f ms (target < 1000 ms)\n", (watch.shownAt - started) * 1000);

        widget.funcMinimize();
        runFor(3000);
        std::printf("resident memory, settings window closed: %.1f MB (target < 90 MB)\n", residentKb() / 1024.0);
        // Heap and the program's own pages apart from the mapped libraries, which the system
        // shares with every other program that uses them.
        std::printf("  of which heap and other private pages: %.1f MB, mapped files: %.1f MB\n",
                    statusKb("RssAnon") / 1024.0, statusKb("RssFile") / 1024.0);

        double cpu = cpuSeconds();
        long switches = wakeUps();
        QElapsedTimer wall;
        wall.start();
        runFor(sampleSeconds * 1000);
        double seconds = wall.elapsed() / 1000.0;
        std::printf("idle CPU, settings window closed: %.3f %% of one core over %d s (target < 0.03 %%)\n",
                    percentOfOneCore(cpuSeconds() - cpu, seconds), sampleSeconds);
        std::printf("idle wake-ups, settings window closed: %.1f per second (target < 5)\n",
                    (wakeUps() - switches) / seconds);

        auto *mouse = qobject_cast<Drask *>(widget.devices.value(4));
        if (mouse && mouse->startMacroRecording()) {
            runFor(500);
            cpu = cpuSeconds();
            switches = wakeUps();
            wall.restart();
            runFor(sampleSeconds * 1000);
            seconds = wall.elapsed() / 1000.0;
            std::printf("CPU while recording a macro (key polling): %.3f %% of one core over %d s (target < 0.5 %%)\n",
                        percentOfOneCore(cpuSeconds() - cpu, seconds), sampleSeconds);
            std::printf("wake-ups while recording a macro: %.1f per second\n", (wakeUps() - switches) / seconds);
            const double latency = keyLatencyMs(widget, 21);
            if (latency >= 0)
                std::printf("key press to recordKeyState while recording (XTest): %.2f ms median (target < 2 ms)\n", latency);
            else
                std::printf("key press to recordKeyState while recording: no X display with XTest\n");
            mouse->stopMacroRecording();
        } else {
            std::fprintf(stderr, "bench_kelm: the mouse could not start recording\n");
            result = 1;
        }
        scope.bus().unplug(&gravin);
        waitFor([&] { return !widget.devices.contains(4); }, 10000);

        // A Tolm keyboard adds only its event reader, which waits for the keyboard.
        SimTolm keyboard(0xB409);
        scope.bus().plug(&keyboard);
        if (waitFor([&] { return widget.devices.contains(19); }, 20000)) {
            runFor(2000);
            cpu = cpuSeconds();
            switches = wakeUps();
            wall.restart();
            runFor(sampleSeconds * 1000);
            seconds = wall.elapsed() / 1000.0;
            std::printf("idle CPU with a Tolm keyboard: %.3f %% of one core over %d s (target < 0.03 %%)\n",
                        percentOfOneCore(cpuSeconds() - cpu, seconds), sampleSeconds);
            std::printf("idle wake-ups with a Tolm keyboard: %.1f per second (target < 5)\n",
                        (wakeUps() - switches) / seconds);
        } else {
            std::fprintf(stderr, "bench_kelm: the simulated Tolm keyboard was not taken up\n");
            result = 1;
        }
        scope.bus().unplug(&keyboard);
        waitFor([&] { return !widget.devices.contains(19); }, 10000);
    }
    HIDDevice::unregisterFamily(DeviceFamily::Drask);
    return result;
}
