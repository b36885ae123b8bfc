#include "tests/kit/testkit.h"
#include "tests/kit/xdisplaytools.h"
#include "tests/kit/xvfbserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace XDisplayTools;

namespace {

// The settings window (1024 x 768) among the visible windows of the process; the notice
// display covers the whole screen and the main window is a single pixel.
QRect settingsWindow(const QString &display, qint64 pid)
{
    for (const QRect &r : visibleWindows(display, pid)) {
        if (r.width() == 1024 && r.height() == 768)
            return r;
    }
    return QRect();
}

int colours(const QImage &image, const QRect &r)
{
    QSet<QRgb> seen;
    for (int y = r.top(); y <= r.bottom(); y += 2) {
        for (int x = r.left(); x <= r.right(); x += 2)
            seen.insert(image.pixel(x, y));
    }
    return int(seen.size());
}

// The screen once the area has stopped changing: two pictures a moment apart alike. A window
// that keeps changing is taken as it is after a while.
QImage settledScreen(const QString &display, const QRect &area)
{
    QImage last = screen(display);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 3000) {
        QTest::qWait(100);
        const QImage next = screen(display);
        if (!last.isNull() && !next.isNull() && changed(last, next, area) == 0)
            return next;
        last = next;
    }
    return last;
}

} // namespace

// The real program on each simulated Drask mouse and on the Tolm keyboard: its window opens
// from the device list.
class TestKelmSimulated : public QObject
{
    Q_OBJECT
private slots:
    void draskWindowFromTheDeviceList_data();
    void draskWindowFromTheDeviceList();
};

void TestKelmSimulated::draskWindowFromTheDeviceList_data()
{
    QTest::addColumn<QString>("productId");
    QTest::addColumn<QString>("pack");
    QTest::newRow("DRASK") << "B401" << "drask";
    QTest::newRow("GRAVIN") << "B404" << "gravin";
    QTest::newRow("CELDOR") << "B405" << "celdor";
    QTest::newRow("DRASK LASER") << "B406" << "draskL";
    QTest::newRow("CELDOR LASER") << "B407" << "celdorL";
    QTest::newRow("GRAVIN LASER") << "B408" << "gravinL";
    QTest::newRow("VELLIN") << "B40A" << "vellin";
    QTest::newRow("VELLIN LASER") << "B40B" << "vellinL";
    QTest::newRow("SABLO") << "B40C" << "sablo";
    QTest::newRow("SABLO LASER") << "B40D" << "sabloL";
    QTest::newRow("VELLINLITE") << "B40F" << "vellinlite";
    // The Tolm keyboard's window opens the same way.
    QTest::newRow("TOLM") << "B409" << "tolm";
    QTest::newRow("Korvo Q7 RGB") << "B50D" << "KorvoQ7";
    QTest::newRow("KORVORGB") << "B50A" << "korvoRGB";
    QTest::newRow("QUARIL RGB") << "B500" << "quarilRGB";
    QTest::newRow("QUARIL R7 RGB") << "B506" << "quarilR7RGB";
    QTest::newRow("KAV 2 RGB") << "B510" << "quarilR7RGBOEM";
}

void TestKelmSimulated::draskWindowFromTheDeviceList()
{
    QFETCH(QString, productId);
    QFETCH(QString, pack);
    for (const char *needed : {"Xvfb", "xdotool"}) {
        if (tool(needed).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(needed))));
    }
    XvfbServer xvfb;
    QString error;
    QVERIFY2(xvfb.start(&error), qPrintable(error));
    const QString display = QString::fromLatin1(xvfb.displayName());

    // A program folder of its own, so the run's settings stay out of the build tree.
    QTemporaryDir dir;
    for (const QString &name : {QStringLiteral("Kelm"), QStringLiteral("basic.qrs"), QStringLiteral("index.qrs"),
                                QStringLiteral("kelm.qrs"), QStringLiteral("hints.js"), QStringLiteral("devices.ini"),
                                pack + QStringLiteral(".qrs")})
        QVERIFY2(QFile::copy(builtProgramFolder() + QLatin1Char('/') + name, dir.filePath(name)), qPrintable(name));
    QFile::setPermissions(dir.filePath("Kelm"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("KELM_SIMULATE"), productId);
    env.insert(QStringLiteral("KELM_INSTANCE_NAME"),
               QStringLiteral("kelm-simulated-%1").arg(QCoreApplication::applicationPid()));
    QProcess kelm;
    kelm.setProcessEnvironment(env);
    kelm.start(dir.filePath("Kelm"), {});
    QVERIFY(kelm.waitForStarted());

    QRect window;
    QTRY_VERIFY_WITH_TIMEOUT(!(window = settingsWindow(display, kelm.processId())).isNull(), 30000);
    // The mouse's device object makes its settings folder just before the list shows it.
    QTRY_VERIFY_WITH_TIMEOUT(!QDir(dir.filePath(QStringLiteral("Settings"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty(),
                             30000);
    // Both windows draw on the system palette's background, so a part of the area is enough.
    const QRect deviceArea(window.x() + 290, window.y() + 60, window.width() - 300, window.height() - 120);
    const QImage before = settledScreen(display, deviceArea);
    QVERIFY(!before.isNull());
    // The first entry of the device list, below its heading at the window's left. A device that
    // reads its keyboard for a while at start is listed only then: the click is made again until
    // the device's window shows.
    const auto clickFirstDevice = [&] {
        xdotool(display, {"mousemove", QString::number(window.x() + 100), QString::number(window.y() + 118),
                          "click", "1"});
    };
    QImage after;
    QTRY_VERIFY_WITH_TIMEOUT(
        (clickFirstDevice(), changed(before, after = screen(display), deviceArea) > 0.05),
        20000);
    const QString folder = qEnvironmentVariable("KELM_SCREENSHOTS", QDir::currentPath());
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/simulated-") + pack + QStringLiteral(".png");
    after = settledScreen(display, window.intersected(after.rect()));
    QVERIFY2(after.save(file), qPrintable(file));
    // Not blank: the device window draws pictures and text, not one or two flat colours.
    QVERIFY2(colours(after, window.intersected(after.rect())) > 50,
             qPrintable(QStringLiteral("%1 colours").arg(colours(after, window.intersected(after.rect())))));

    const QByteArray out = kelm.readAllStandardError();
    QVERIFY2(out.contains("KELM_SIMULATE"), out.constData());
    QCOMPARE(kelm.state(), QProcess::Running);
    stop(kelm);
    xvfb.stop();
}

QTEST_MAIN(TestKelmSimulated)
#include "tst_kelmsimulated.moc"
