// The floor that scripts/bench holds the whole program against: a bare Qt Quick program (a
// QQuickWidget with a small page and a tray icon, the size of the settings window), measured
// the way bench_kelm measures Kelm.
// Prints one "floor <key> <value>" line per figure, which scripts/bench shows and hands to
// bench_kelm for its ratios:
//   startup_ms    process start to the window shown
//   rss_open_mb   resident memory with the window shown
//   rss_closed_mb resident memory with the window closed
//   cpu_open      % of one core idle, window shown
//   wake_open     wake-ups per second idle, window shown
//   cpu_closed    % of one core idle, window closed
//   wake_closed   wake-ups per second idle, window closed
//
//   bench_floor [seconds per CPU sample, default 30]

#include "bench/benchmeasure.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QPixmap>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSystemTrayIcon>

#include <cstdio>

namespace {

class ShownWatch : public QObject
{
public:
    double shownAt = -1;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (shownAt < 0 && event->type() == QEvent::Show)
            shownAt = BenchMeasure::bootSeconds();
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    using namespace BenchMeasure;
    const double started = processStartSeconds();
    const int sampleSeconds = argc > 1 ? qMax(1, atoi(argv[1])) : 30;
    // Drawn as Kelm draws its pages (framework/qmlview.cpp): through OpenGL a machine without a
    // driver maps a software rasteriser that would make the floor higher than the program.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    QPixmap dot(22, 22);
    dot.fill(Qt::darkCyan);
    QSystemTrayIcon tray{QIcon(dot)};
    tray.setToolTip(QStringLiteral("Floor"));
    tray.show();

    QQuickWidget view;
    ShownWatch watch;
    view.installEventFilter(&watch);
    view.setResizeMode(QQuickWidget::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("qrc:/floor/Floor.qml")));
    if (view.status() != QQuickWidget::Ready) {
        std::fprintf(stderr, "bench_floor: the page did not load\n");
        return 1;
    }
    view.show();
    if (!waitFor([&] { return watch.shownAt >= 0; }, 20000)) {
        std::fprintf(stderr, "bench_floor: the window was not shown\n");
        return 1;
    }
    std::printf("floor startup_ms %.0f\n", (watch.shownAt - started) * 1000);
    runFor(3000);
    std::printf("floor rss_open_mb %.1f\n", residentKb() / 1024.0);
    const IdleCost open = idleCost(sampleSeconds);
    std::printf("floor cpu_open %.3f\nfloor wake_open %.1f\n", open.percent, open.wakeUpsPerSecond);

    view.hide();
    runFor(3000);
    std::printf("floor rss_closed_mb %.1f\n", residentKb() / 1024.0);
    const IdleCost closed = idleCost(sampleSeconds);
    std::printf("floor cpu_closed %.3f\nfloor wake_closed %.1f\n", closed.percent, closed.wakeUpsPerSecond);
    return 0;
}
