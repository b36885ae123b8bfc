#include "app/devicefamilies.h"
#include "devices/quarilrgb/quarilrgbkeys.h"
#include "framework/macro.h"
#include "sim/quarilr7rgb/simquarilr7rgb.h"
#include "sim/simcatalogue.h"
#include "sim/simdevice.h"
#include "sim/simstatefile.h"
#include "tests/kit/testkit.h"
#include "tests/kit/xdisplaytools.h"
#include "tests/kit/xvfbserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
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

// The real program on each simulated model: its window opens from the device list.
class TestKelmSimulated : public QObject
{
    Q_OBJECT
private slots:
    void draskWindowFromTheDeviceList_data();
    void draskWindowFromTheDeviceList();
    void familyLoadedWithItsFirstDevice_data();
    void familyLoadedWithItsFirstDevice();
    void tolmLiteSessionSurvivesARestart();
    void quarilR7SessionSurvivesARestart();
};

// One row for each model of every family's table, so that a model added there runs here too.
// Of the models that share a product id, the first (by device id) is started by the id and the
// others by the names the simulator gives that id; the device list takes such a device for
// every model of its id, so the program has all their packs.
void TestKelmSimulated::draskWindowFromTheDeviceList_data()
{
    QTest::addColumn<QString>("productId");
    QTest::addColumn<QString>("pack");
    const QMap<int, FamilyModel> models = familyModels();
    QMap<quint16, QStringList> packsOfId;
    for (const FamilyModel &m : models)
        packsOfId[m.productId] << m.pack;
    QMap<quint16, int> seen;
    for (const FamilyModel &m : models) {
        const int nth = seen[m.productId]++;
        const QString id = QString::number(m.productId, 16).toUpper();
        const QStringList names = SimCatalogue::namesOf(m.productId);
        QString simulated;
        if (nth == 0 && SimCatalogue::make(m.productId))
            simulated = id;
        else if (nth > 0 && nth <= names.size())
            simulated = names.at(nth - 1);
        QStringList packs = packsOfId.value(m.productId);
        packs.removeAll(m.pack);
        packs.prepend(m.pack);
        QTest::newRow(qPrintable(m.name + QLatin1Char(' ') + id)) << simulated << packs.join(QLatin1Char('+'));
    }
}

void TestKelmSimulated::draskWindowFromTheDeviceList()
{
    QFETCH(QString, productId);
    QFETCH(QString, pack);
    if (productId.isEmpty())
        QFAIL("the simulator has no device of this model");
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
    // "a+b": the device is also taken for the model of pack b, whose pack the program then has too.
    QStringList files{QStringLiteral("Kelm"), QStringLiteral("basic.qrs"), QStringLiteral("index.qrs"),
                      QStringLiteral("kelm.qrs"), QStringLiteral("hints.js"), QStringLiteral("devices.ini")};
    for (const QString &p : pack.split(QLatin1Char('+')))
        files << p + QStringLiteral(".qrs");
    pack = pack.section(QLatin1Char('+'), 0, 0);
    for (const QString &name : std::as_const(files))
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
    // As long as the program's own start may take on a loaded machine.
    QTRY_VERIFY_WITH_TIMEOUT(
        (clickFirstDevice(), changed(before, after = screen(display), deviceArea) > 0.05),
        60000);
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

void TestKelmSimulated::familyLoadedWithItsFirstDevice_data()
{
    QTest::addColumn<QString>("productId");
    QTest::addColumn<QString>("pack");
    QTest::addColumn<QStringList>("loaded");
    QTest::newRow("Tolm keyboard") << "B409" << "tolm" << QStringList{"tolm"};
    // The Vellin Lite's library brings the Drask design's with it.
    QTest::newRow("Vellin Lite mouse") << "B40F" << "vellinlite" << QStringList{"vellinlite", "drask"};
    // The Quaril Lite runs the Tolm design's code from headers: the Tolm's library stays out.
    QTest::newRow("Quaril Lite keyboard") << "B40E" << "quarillite" << QStringList{"quarillite"};
}

// A family's library is loaded by its first device, not at start: the program maps only the
// libraries of the families attached, and the settings window it opens with is drawn without
// the control library (a device window or a later tab reads it).
void TestKelmSimulated::familyLoadedWithItsFirstDevice()
{
    QFETCH(QString, productId);
    QFETCH(QString, pack);
    QFETCH(QStringList, loaded);
    QTemporaryDir dir;
    // A device is taken up only with its window's pack beside the program.
    for (const QString &name : {QStringLiteral("Kelm"), QStringLiteral("basic.qrs"), QStringLiteral("index.qrs"),
                                QStringLiteral("kelm.qrs"), QStringLiteral("hints.js"), QStringLiteral("devices.ini"),
                                pack + QStringLiteral(".qrs")})
        QVERIFY2(QFile::copy(builtProgramFolder() + QLatin1Char('/') + name, dir.filePath(name)), qPrintable(name));
    QFile::setPermissions(dir.filePath("Kelm"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KELM_SIMULATE"), productId);
    env.insert(QStringLiteral("KELM_INSTANCE_NAME"),
               QStringLiteral("kelm-families-%1").arg(QCoreApplication::applicationPid()));
    QProcess kelm;
    kelm.setProcessEnvironment(env);
    kelm.start(dir.filePath("Kelm"), {});
    QVERIFY(kelm.waitForStarted());
    auto stopped = qScopeGuard([&] { stop(kelm); });
    // The device object makes its settings folder once it is constructed.
    QTRY_VERIFY_WITH_TIMEOUT(!QDir(dir.filePath(QStringLiteral("Settings"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty(),
                             60000);
    QFile maps(QStringLiteral("/proc/%1/maps").arg(kelm.processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QString mapped = QString::fromLocal8Bit(maps.readAll());
    const QStringList families{"drask", "tolm", "tolmlite", "korvorgb", "korvoq7", "quarilrgb",
                               "quarilr7rgb", "vellinlite", "quarillite", "quariln5"};
    for (const QString &family : families) {
        const bool isMapped = mapped.contains(QStringLiteral("/libkelm_%1.so").arg(family));
        QVERIFY2(isMapped == loaded.contains(family),
                 qPrintable(QStringLiteral("%1 %2").arg(family, isMapped ? "mapped" : "not mapped")));
    }
    QVERIFY2(!mapped.contains(QLatin1String("libQt6QuickTemplates2")), "the control library is mapped");
}

namespace {

// The real program in a program folder of its own on a display of its own, with a window
// manager and a tray, driven from outside with clicks and typed keys.
// An X server with a window manager and a tray, as a user's desktop; stops them when it goes.
struct Desktop
{
    XvfbServer xvfb;
    QProcess manager;
    QProcess trayer;
    QString display;

    bool start(QString *error)
    {
        if (!xvfb.start(error))
            return false;
        display = QString::fromLatin1(xvfb.displayName());
        QProcessEnvironment desktop = QProcessEnvironment::systemEnvironment();
        desktop.insert(QStringLiteral("DISPLAY"), display);
        manager.setProcessEnvironment(desktop);
        manager.start(tool("openbox"), {});
        trayer.setProcessEnvironment(desktop);
        trayer.start(tool("trayer"), {"--edge", "top", "--widthtype", "request"});
        return manager.waitForStarted() && trayer.waitForStarted();
    }
    ~Desktop()
    {
        for (QProcess *p : {&trayer, &manager}) {
            if (p->state() != QProcess::NotRunning)
                stop(*p);
        }
    }
};

struct ProgramSession
{
    Desktop desktop;
    QString display;
    QTemporaryDir dir;
    QProcessEnvironment env;
    QProcess kelm;
    QRect window;

    // The program is stopped before its desktop.
    ~ProgramSession()
    {
        if (kelm.state() != QProcess::NotRunning)
            stop(kelm);
    }
    bool startDesktop(QString *error)
    {
        if (!desktop.start(error))
            return false;
        display = desktop.display;
        return true;
    }
    bool start(const QString &productId, const QStringList &packs)
    {
        for (const QString &name : QStringList{"Kelm", "basic.qrs", "index.qrs", "kelm.qrs", "hints.js", "hints_en.txt",
                                               "devices.ini"} + packs) {
            if (!QFile::exists(dir.filePath(name)) && !QFile::copy(builtProgramFolder() + QLatin1Char('/') + name, dir.filePath(name)))
                return false;
        }
        QFile::setPermissions(dir.filePath("Kelm"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("KELM_SIMULATE"), productId);
        env.insert(QStringLiteral("KELM_INSTANCE_NAME"),
                   QStringLiteral("kelm-session-%1").arg(QCoreApplication::applicationPid()));
        kelm.setProcessEnvironment(env);
        kelm.start(dir.filePath("Kelm"), {});
        return kelm.waitForStarted();
    }
    // A click at a point of the settings window (and of the device window on it).
    void click(int x, int y) const
    {
        xdotool(display, {"mousemove", QString::number(window.x() + x), QString::number(window.y() + y), "click", "1"});
        QTest::qWait(400);
    }
    void type(const QString &text) const
    {
        xdotool(display, {"type", "--delay", "40", text});
        xdotool(display, {"key", "Return"});
    }
    QPoint cursor() const
    {
        const QString where = xdotool(display, {"getmouselocation"});
        static const QRegularExpression at(QStringLiteral("x:(\\d+) y:(\\d+)"));
        const QRegularExpressionMatch m = at.match(where);
        return m.hasMatch() ? QPoint(m.captured(1).toInt(), m.captured(2).toInt()) : QPoint();
    }
    QVariant setting(const QString &key) const
    {
        QSettings s(dir.filePath(QStringLiteral("Settings/TOLMEssential/TOLMEssential.ini")), QSettings::IniFormat);
        return s.value(key);
    }
    // Quits through the tray icon's menu, whose last entry is "Quit".
    bool quit()
    {
        const auto find = [&](const std::function<bool(const QRect &)> &fits) {
            for (const QRect &r : visibleWindows(display, kelm.processId())) {
                if (fits(r))
                    return r;
            }
            return QRect();
        };
        QRect icon;
        if (!QTest::qWaitFor([&] { return !(icon = find([](const QRect &r) { return r.width() <= 32 && r.height() <= 32 && r.width() > 4; })).isNull(); }, 10000))
            return false;
        xdotool(display, {"mousemove", QString::number(icon.center().x()), QString::number(icon.center().y()), "click", "3"});
        QRect menu;
        if (!QTest::qWaitFor([&] { return !(menu = find([](const QRect &r) { return r.width() > 40 && r.width() < 400 && r.height() > 40 && r.height() < 300; })).isNull(); }, 10000))
            return false;
        xdotool(display, {"mousemove", QString::number(menu.center().x()), QString::number(menu.bottom() - 10), "click", "1"});
        return kelm.waitForFinished(15000) && kelm.exitCode() == 0;
    }
    // Starts the program on the simulated device and opens its window from the device list, once
    // the device object made its settings folder (below the program folder).
    void openDeviceWindow(const QString &productId, const QStringList &packs, const QString &settingsFolder)
    {
        QVERIFY(start(productId, packs));
        QTRY_VERIFY_WITH_TIMEOUT(!(window = settingsWindow(display, kelm.processId())).isNull(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(settingsFolder)), 30000);
        const QRect deviceArea = QRect(290, 60, window.width() - 300, window.height() - 120).translated(window.topLeft());
        const QImage before = settledScreen(display, deviceArea);
        // Clicked again only while the window has not come: a click more would land on the profile
        // list of the window it opened.
        const auto opened = [&] { return changed(before, screen(display), deviceArea) > 0.05; };
        for (int i = 0; i < 6 && !opened(); ++i) {
            click(100, 118);
            (void)QTest::qWaitFor(opened, 3000);
        }
        QVERIFY(opened());
        settledScreen(display, window);
    }
};

// What the desktop's tools must be for a user's session.
QString missingSessionTool()
{
    for (const char *needed : {"Xvfb", "xdotool", "openbox", "trayer"}) {
        if (tool(needed).isEmpty())
            return QStringLiteral("%1 is not installed").arg(QLatin1String(needed));
    }
    return QString();
}

} // namespace

// A user's session with the Tolm Lite: a macro written on the Macros page and put on a key to
// play until the key is pressed again, a timer with a notice and a new sound on the Timers and
// Sounds pages, both given to a key on the Notices page; each plays when its key is pressed on
// the keyboard. The profile goes out to a file and comes back into another profile through the
// file dialogs, the window is left for the device list and opened again, and after a quit and a
// new start the keyboard plays what it did. Every action answers on the screen.
void TestKelmSimulated::tolmLiteSessionSurvivesARestart()
{
    if (const QString missing = missingSessionTool(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    ProgramSession session;
    QString error;
    QVERIFY2(session.startDesktop(&error), qPrintable(error));

    // Where the page's answers and the timer's notice show: the middle of the screen.
    const QRect middle = QRect(0, 0, 240, 40).translated(640 - 120, 512 - 20);
    const auto answered = [&](const QImage &before) {
        return QTest::qWaitFor([&] { return changed(before, screen(session.display), middle) > 0.2; }, 5000);
    };
    // Clicks at points of the window, one after the other.
    const auto clicks = [&](std::initializer_list<QPoint> points) {
        for (const QPoint &p : points)
            session.click(p.x(), p.y());
    };
    // The macro puts the pointer at a place of its own.
    const QPoint target(300, 400);
    const auto openWindow = [&] {
        session.openDeviceWindow(QStringLiteral("7603"), {QStringLiteral("tolmEssential.qrs")},
                                 QStringLiteral("Settings/TOLMEssential"));
    };
    // F5 pressed on the keyboard starts the macro: with the pointer elsewhere, it comes to the
    // macro's place and is brought back there while the macro plays.
    const auto keyPlays = [&] {
        xdotool(session.display, {"mousemove", "1200", "900"});
        QTRY_COMPARE(session.cursor(), QPoint(1200, 900));
        // On a loaded machine a press can come before the program watches the keys again.
        for (int press = 0; press < 3 && session.cursor() != target; ++press) {
            xdotool(session.display, {"key", "F5"});
            (void)QTest::qWaitFor([&] { return session.cursor() == target; }, 5000);
        }
        QCOMPARE(session.cursor(), target);
        xdotool(session.display, {"mousemove", "1200", "900"});
        QTRY_COMPARE(session.cursor(), target);
    };
    // Pressed again, F5 stops it: the pointer stays where the user puts it.
    const auto keyStops = [&] {
        bool stopped = false;
        for (int press = 0; press < 3 && !stopped; ++press) {
            xdotool(session.display, {"key", "F5"});
            QTest::qWait(500);
            xdotool(session.display, {"mousemove", "1200", "900"});
            stopped = !QTest::qWaitFor([&] { return session.cursor() == target; }, 1500);
        }
        QVERIFY(stopped);
    };
    // Esc pressed on the keyboard starts its timer, whose notice shows before the alarm; two quick
    // presses stop it again.
    const auto timerNotices = [&] {
        QTest::qWait(5500); // the page's last answer has gone
        const QImage before = screen(session.display);
        bool shown = false;
        for (int press = 0; press < 2 && !shown; ++press) {
            xdotool(session.display, {"key", "Escape"});
            shown = QTest::qWaitFor([&] { return changed(before, screen(session.display), middle) > 0.2; }, 15000);
        }
        QVERIFY(shown);
        xdotool(session.display, {"key", "Escape", "Escape"});
    };

    openWindow();
    if (QTest::currentTestFailed())
        return;
    // The Macros page: a new macro, its line typed, Save.
    session.click(421, 52);
    session.click(886, 86);
    session.click(750, 300);
    xdotool(session.display, {"type", "--delay", "40", QStringLiteral("MouseMove, %1, %2").arg(target.x()).arg(target.y())});
    QImage before = screen(session.display);
    session.click(971, 86);
    QVERIFY(answered(before));
    const QString macroFile = session.dir.filePath(QStringLiteral("Macro/TOLMEssential/New Macro.ahk"));
    const auto macroLines = [&] {
        QFile file(macroFile);
        return file.open(QIODevice::ReadOnly) ? Macro::decodeMacroText(file.readAll()) : QStringList();
    };
    QTRY_COMPARE(macroLines(), QStringList{QStringLiteral("MouseMove, 300, 400")});
    // The answer takes the clicks at its place while it shows, as it does for the user.
    QTest::qWait(5500);

    // The Keys page: F5 on the keyboard picture, the Macro category, "Until pressed again", the
    // macro file, Assign.
    clicks({{287, 52}, {473, 120}, {415, 396}, {322, 424}, {416, 424}, {361, 478}, {756, 411}});
    before = screen(session.display);
    session.click(336, 452);
    QVERIFY(answered(before));
    QTRY_COMPARE(session.setting(QStringLiteral("Profile0/key5function")).toInt(), 1);
    QCOMPARE(session.setting(QStringLiteral("Profile0/key5_0")).toString(), QStringLiteral("Macro/TOLMEssential/New Macro.ahk"));
    QCOMPARE(session.setting(QStringLiteral("Profile0/key5_1")).toString(), QStringLiteral("2"));
    keyPlays();
    if (QTest::currentTestFailed())
        return;
    keyStops();
    if (QTest::currentTestFailed())
        return;

    // The Timers page: a new timer of 13 seconds with a notice.
    session.click(688, 52);
    session.click(251, 606);
    const QString timer = session.dir.filePath(QStringLiteral("Timer/New Timer.ini"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(timer), 10000);
    session.click(293, 140);
    for (int i = 0; i < 3; ++i)
        session.click(1002, 119);
    session.click(557, 522);
    session.click(773, 522);
    session.type(QStringLiteral("Tea is ready"));
    const auto timerText = [&] {
        QFile file(timer);
        QStringDecoder utf16(QStringConverter::Utf16LE);
        return file.open(QIODevice::ReadOnly) ? QString(utf16.decode(file.readAll())) : QString();
    };
    QTRY_VERIFY_WITH_TIMEOUT(timerText().contains(QStringLiteral("\r\nsec=13\r\n")), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(timerText().contains(QStringLiteral("\r\nmessage=Tea is ready\r\n")), 10000);

    // The Sounds page: recording says why it cannot start on a machine without a microphone; a
    // new sound file.
    session.click(822, 52);
    before = screen(session.display);
    session.click(660, 162);
    QVERIFY(answered(before));
    session.click(251, 606);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(session.dir.filePath(QStringLiteral("Sound/New Sound.wav"))), 10000);

    // The Notices page, for Esc: the sound, and the timer, which starts again until a double press.
    clicks({{554, 52}, {300, 203}, {245, 147}, {691, 203}, {643, 147}, {643, 603}});
    QTRY_VERIFY(session.setting(QStringLiteral("Profile0/key0_notifier0")).toBool());
    QCOMPARE(session.setting(QStringLiteral("Profile0/key0_notifier1")).toString(), QStringLiteral("Sound/New Sound.wav"));
    QTRY_VERIFY(session.setting(QStringLiteral("Profile0/key0_notifier4")).toBool());
    QCOMPARE(session.setting(QStringLiteral("Profile0/key0_notifier5")).toString(), QStringLiteral("Timer/New Timer.ini"));
    QTRY_COMPARE(session.setting(QStringLiteral("Profile0/key0_notifier6")).toInt(), 1);
    timerNotices();
    if (QTest::currentTestFailed())
        return;

    // Export, taking the name typed into the dialog; then Profile 2, and Load of that file.
    session.click(161, 640);
    QTest::qWait(1000);
    session.type(QStringLiteral("Evening"));
    const QString exported = session.dir.filePath(QStringLiteral("Profile/TOLMEssential/Evening.kt0"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(exported), 10000);
    session.click(109, 99);
    QTRY_COMPARE(session.setting(QStringLiteral("Common/currentProfile")).toInt(), 1);
    before = screen(session.display);
    session.click(58, 640);
    QTest::qWait(1000);
    session.type(QStringLiteral("Evening.kt0"));
    QTRY_COMPARE_WITH_TIMEOUT(session.setting(QStringLiteral("Profile1/key5function")).toInt(), 1, 10000);
    QTRY_COMPARE(session.setting(QStringLiteral("Profile1/key5_1")).toString(), QStringLiteral("2"));
    // The program writes its settings file a moment after the profile took the file.
    QTRY_COMPARE(session.setting(QStringLiteral("Profile1/key0_notifier5")).toString(), QStringLiteral("Timer/New Timer.ini"));
    QTRY_COMPARE(session.setting(QStringLiteral("Profile1/key0_notifier1")).toString(), QStringLiteral("Sound/New Sound.wav"));
    QVERIFY(answered(before));
    const QString folder = qEnvironmentVariable("KELM_SCREENSHOTS", QDir::currentPath());
    QDir().mkpath(folder);
    QVERIFY(screen(session.display).save(folder + QStringLiteral("/session-tolmEssential.png")));

    // Back to the device list, and the keyboard's window again from it.
    session.click(109, 20);
    const QRect deviceArea = QRect(290, 60, session.window.width() - 300, session.window.height() - 120)
                                 .translated(session.window.topLeft());
    const QImage list = settledScreen(session.display, deviceArea);
    session.click(100, 118);
    QTRY_VERIFY_WITH_TIMEOUT(changed(list, screen(session.display), deviceArea) > 0.05, 10000);
    QVERIFY(session.quit());

    // A new start on the same remembered keyboard: the loaded profile is the current one, its key
    // plays and stops, and its Esc starts the timer.
    openWindow();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(session.setting(QStringLiteral("Common/currentProfile")).toInt(), 1);
    keyPlays();
    if (QTest::currentTestFailed())
        return;
    keyStops();
    if (QTest::currentTestFailed())
        return;
    timerNotices();
    QVERIFY(screen(session.display).save(folder + QStringLiteral("/session-tolmEssential-again.png")));
    QVERIFY(session.quit());
}

// What the simulated R7 keyboard of a program folder keeps between runs.
std::unique_ptr<SimQuarilR7RGB> rememberedR7(const QTemporaryDir &dir)
{
    QFile file(dir.filePath(QStringLiteral("Simulated/B506.state")));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const std::optional<SimMemory> memory = SimStateFile::decode(file.readAll());
    auto sim = std::make_unique<SimQuarilR7RGB>();
    return memory && sim->restoreMemory(*memory) ? std::move(sim) : nullptr;
}

// A user's session with the Quaril R7 RGB: a key given a media function, a picture painted and
// written, an effect, a timer, the profile exported and loaded into another profile through the
// file dialogs; after a quit and a new start the keyboard and the window have all of it.
void TestKelmSimulated::quarilR7SessionSurvivesARestart()
{
    if (const QString missing = missingSessionTool(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    ProgramSession session;
    QString error;
    QVERIFY2(session.startDesktop(&error), qPrintable(error));
    int q = -1; // the Q key's number in the keyboard's tables
    for (int k = 0; k < QuarilRGBKeys::KeyPositions && q < 0; ++k) {
        if (QuarilRGBKeys::defaultDefinition(k) == 0x00001400u)
            q = k;
    }
    QVERIFY(q >= 0);
    constexpr quint32 OpenMediaPlayer = 0x0A1A00FC;
    const auto openWindow = [&] {
        session.openDeviceWindow(QStringLiteral("B506"), {QStringLiteral("quarilR7RGB.qrs")},
                                 QStringLiteral("Settings/QUARIL RGB R7"));
    };
    const auto remembered = [&] { return rememberedR7(session.dir); };

    openWindow();
    if (QTest::currentTestFailed())
        return;
    // Q on the key picture, the Media category, its first function, Assign.
    session.click(293, 229);
    session.click(415, 378);
    session.click(354, 484);
    session.click(336, 434);
    QTRY_VERIFY_WITH_TIMEOUT(remembered() && remembered()->keyEntry(0, q) == OpenMediaPlayer, 10000);

    // Lighting: the first built-in picture, Q painted in a colour it does not have (purple),
    // written; effect 4.
    session.click(471, 52);
    session.click(623, 209);
    session.click(609, 177);
    session.click(298, 389);
    session.click(534, 209);
    QTRY_VERIFY_WITH_TIMEOUT(remembered() && remembered()->picture(0).mid(4 * q, 4) == QByteArray::fromHex("008000FF"), 10000);
    // Picture 1 keeps the rest of the built-in picture: the Esc group's red.
    QCOMPARE(remembered()->picture(0).mid(6 * 4, 4), QByteArray::fromHex("00FF0000"));
    session.click(344, 116);
    session.click(304, 222);
    QTRY_VERIFY_WITH_TIMEOUT(remembered() && remembered()->ledModel().left(1) == QByteArray::fromHex("04"), 10000);

    // A timer of 13 seconds.
    session.click(671, 52);
    session.click(251, 607);
    const QString timer = session.dir.filePath(QStringLiteral("Timer/New Timer.ini"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(timer), 10000);
    for (int i = 0; i < 3; ++i)
        session.click(1002, 119);
    const auto timerSeconds = [&] {
        QFile file(timer);
        QStringDecoder utf16(QStringConverter::Utf16LE);
        return file.open(QIODevice::ReadOnly) ? QString(utf16.decode(file.readAll())) : QString();
    };
    QTRY_VERIFY_WITH_TIMEOUT(timerSeconds().contains(QStringLiteral("\r\nsec=13\r\n")), 10000);

    // Export, taking the name typed into the dialog; then Profile 2, and Load of that file.
    session.click(161, 640);
    QTest::qWait(1000);
    session.type(QStringLiteral("Evening"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(session.dir.filePath(QStringLiteral("Profile/QUARIL RGB R7/Evening.kq0"))), 10000);
    session.click(109, 99);
    QTRY_VERIFY_WITH_TIMEOUT(remembered() && remembered()->currentProfile() == 1, 10000);
    QCOMPARE(remembered()->keyEntry(1, q), 0x00001400u);
    session.click(58, 640);
    QTest::qWait(1000);
    session.type(QStringLiteral("Evening.kq0"));
    QTRY_VERIFY_WITH_TIMEOUT(remembered() && remembered()->keyEntry(1, q) == OpenMediaPlayer, 10000);
    const QString folder = qEnvironmentVariable("KELM_SCREENSHOTS", QDir::currentPath());
    QDir().mkpath(folder);
    QVERIFY(screen(session.display).save(folder + QStringLiteral("/session-quarilR7RGB.png")));
    QVERIFY(session.quit());

    // A new start on the same remembered keyboard: the loaded profile is the current one, the
    // lighting page reads the painted picture back and the timer page lists the timer.
    openWindow();
    if (QTest::currentTestFailed())
        return;
    session.click(471, 52);
    session.click(448, 209);
    const QImage lit = settledScreen(session.display, session.window);
    const QRgb key = lit.pixel(session.window.x() + 298 - 9, session.window.y() + 389 + 9);
    QVERIFY2(qBlue(key) > 200 && qGreen(key) < 60 && qAbs(qRed(key) - 0x80) < 40, qPrintable(QString::number(key, 16)));
    QVERIFY(lit.save(folder + QStringLiteral("/session-quarilR7RGB-again.png")));
    QVERIFY(session.quit());
    const std::unique_ptr<SimQuarilR7RGB> after = remembered();
    QVERIFY(after);
    QCOMPARE(int(after->currentProfile()), 1);
    QCOMPARE(after->keyEntry(0, q), OpenMediaPlayer);
    QCOMPARE(after->keyEntry(1, q), OpenMediaPlayer);
    QCOMPARE(after->picture(0).mid(4 * q, 4), QByteArray::fromHex("008000FF"));
    QVERIFY(timerSeconds().contains(QStringLiteral("\r\nsec=13\r\n")));
}

QTEST_MAIN(TestKelmSimulated)
#include "tst_kelmsimulated.moc"
