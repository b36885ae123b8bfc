#include "libs/plk8306fw/plk8306fw.h"
#include "libs/plk8306fw/relabelrule.h"
#include "tests/kit/testkit.h"
#include "tests/kit/xvfbserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// A connection of the test's own to its Xvfb, for the caller window and to read titles.
struct XcbDisplay
{
    explicit XcbDisplay(const QByteArray &name) { c = xcb_connect(name.constData(), nullptr); }
    ~XcbDisplay() { xcb_disconnect(c); }
    bool ok() const { return !xcb_connection_has_error(c); }

    xcb_window_t createWindow()
    {
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        xcb_flush(c);
        return w;
    }
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        free(r);
        return a;
    }
    QByteArray property(xcb_window_t w, xcb_atom_t name)
    {
        xcb_get_property_reply_t *r =
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
        QByteArray v;
        if (r)
            v = QByteArray(static_cast<const char *>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        free(r);
        return v;
    }
    QString title(xcb_window_t w) { return QString::fromUtf8(property(w, atom("_NET_WM_NAME"))); }
    xcb_window_t root() { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }
    bool isViewable(xcb_window_t w)
    {
        xcb_get_window_attributes_reply_t *r = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
        const bool viewable = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
        free(r);
        return viewable;
    }
    xcb_window_t parent(xcb_window_t w)
    {
        xcb_query_tree_reply_t *r = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        const xcb_window_t p = r ? r->parent : 0;
        free(r);
        return p;
    }

    xcb_connection_t *c;
};

// Openbox, a reparenting window manager, on the test's display; stopped by its process id.
struct OpenboxOnDisplay
{
    QProcess process;

    bool start(XcbDisplay &display, QString *reason)
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (program.isEmpty()) {
            *reason = QStringLiteral("openbox is not installed (scripts/setup installs it)");
            return false;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A configuration folder of its own: no user's autostart or menus.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), config.path());
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, {QStringLiteral("--sm-disable")});
        if (!process.waitForStarted(10000)) {
            *reason = process.errorString();
            return false;
        }
        // Managing once it has put a window of the test's own in a frame and shown it; a window
        // asked to show while it is still starting may stay hidden.
        const xcb_window_t probe = display.createWindow();
        QElapsedTimer waited;
        waited.start();
        bool managing = false;
        while (!managing && waited.elapsed() < 30000 && process.state() == QProcess::Running) {
            xcb_map_window(display.c, probe);
            xcb_flush(display.c);
            QTest::qWait(50);
            managing = display.parent(probe) != display.root() && display.isViewable(probe);
        }
        xcb_destroy_window(display.c, probe);
        xcb_flush(display.c);
        if (!managing)
            *reason = QStringLiteral("openbox did not start managing the display");
        return managing;
    }
    bool stop()
    {
        if (process.state() == QProcess::NotRunning)
            return false;
        ::kill(pid_t(process.processId()), SIGTERM);
        return process.waitForFinished(10000);
    }
    ~OpenboxOnDisplay()
    {
        if (process.state() != QProcess::NotRunning && !stop()) {
            ::kill(pid_t(process.processId()), SIGKILL);
            process.waitForFinished(5000);
        }
    }

private:
    QTemporaryDir config;
};

// The updater's window shown by a program of the given file name.
struct UpdaterWindows
{
    UpdaterWindows(const QString &folder, const QString &fileName)
    {
        const QString program = folder + QLatin1Char('/') + fileName;
        QFile::remove(program);
        ok = QFile::copy(QStringLiteral(PLK8306_WINDOW), program)
            && QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        process.start(program, {QStringLiteral("windows")});
        ok = ok && process.waitForStarted() && process.waitForReadyRead();
        for (const QByteArray &id : process.readLine().trimmed().split(' '))
            windows.append(xcb_window_t(id.toUInt(nullptr, 16)));
        ok = ok && windows.size() == 4;
    }
    ~UpdaterWindows()
    {
        process.write("quit\n");
        process.closeWriteChannel();
        if (!process.waitForFinished(5000))
            process.kill();
    }
    void setText(int n, const QByteArray &text)
    {
        process.write("text " + QByteArray::number(n) + ' ' + text + '\n');
        process.waitForBytesWritten();
    }

    bool ok = false;
    QProcess process;
    QList<xcb_window_t> windows;
};

} // namespace

// The firmware updater's window hook: the relabel rule, and the hook on a real X display.
class TestPlk8306fw : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void updaterProgram_data();
    void updaterProgram();
    void relabelRule_data();
    void relabelRule();
    void relabelsTheUpdaterWindows_data();
    void relabelsTheUpdaterWindows();
    void installAnswers();
    void installedMarkerIsSharedBetweenProcesses();

private:
    XvfbServer xvfb;
    QTemporaryDir programs;
};

void TestPlk8306fw::initTestCase()
{
    if (!XvfbServer::missingReason().isEmpty())
        QSKIP(qPrintable(XvfbServer::missingReason()));
    QString error;
    QVERIFY2(xvfb.start(&error), qPrintable(error));
    qputenv("DISPLAY", xvfb.displayName());
}

void TestPlk8306fw::cleanupTestCase()
{
    xvfb.stop();
}

void TestPlk8306fw::updaterProgram_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("updater");
    QTest::addRow("lower case") << QStringLiteral("/opt/FW/plk8306fwv2.02.exe") << true;
    QTest::addRow("backslashes") << QStringLiteral("C:\\FW\\PLK8306FWV2.02.EXE") << true;
    QTest::addRow("prefix before") << QStringLiteral("/x/XPLK8306.EXE") << false;
    QTest::addRow("other suffix") << QStringLiteral("/x/PLK8306.COM") << false;
    QTest::addRow("the folder only") << QStringLiteral("/PLK8306.EXE/kelm") << false;
}

void TestPlk8306fw::updaterProgram()
{
    QFETCH(QString, path);
    QFETCH(bool, updater);
    QCOMPARE(Plk8306fw::isUpdaterProgram(Plk8306fw::hostProgramName(path)), updater);
}

void TestPlk8306fw::relabelRule_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("create");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<bool>("report");
    const QString up = QStringLiteral("PLK8306FWV2.02.EXE");
    const QString other = QStringLiteral("NOTEPAD.EXE");
    const QString instruction = Plk8306fw::instructionText();
    QTest::addRow("Connect") << up << true << "Button" << "Connect" << "Run" << true;
    QTest::addRow("Program") << up << true << "Button" << "Program" << "Proceed" << false;
    QTest::addRow("Connect that is no button") << up << true << "Static" << "Connect" << "" << false;
    QTest::addRow("Program elsewhere") << other << true << "Button" << "Program" << "" << false;
    QTest::addRow("first line and more") << up << false << "" << "1. Click <Connect>. Then wait" << instruction << false;
    QTest::addRow("lower-case click") << up << false << "" << "1. click <Connect>." << "" << false;
    QTest::addRow("the hook's own text") << up << false << "" << instruction << "" << false;
    QTest::addRow("first line elsewhere") << other << false << "" << "1. Click <Connect>." << "" << false;
}

void TestPlk8306fw::relabelRule()
{
    QFETCH(QString, host);
    QFETCH(bool, create);
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(QString, newText);
    QFETCH(bool, report);
    const Plk8306fw::Action a = create ? Plk8306fw::onCreate(host, className, text) : Plk8306fw::onSetText(host, text);
    QCOMPARE(a.newText, newText);
    QCOMPARE(a.reportHandle, report);
    QCOMPARE(Plk8306fw::handleText(0x1A0B2C), QStringLiteral("1A0B2C"));
}

void TestPlk8306fw::relabelsTheUpdaterWindows_data()
{
    QTest::addColumn<bool>("windowManager");
    QTest::newRow("bare server") << false;
    // It maps each updater window inside a frame of its own.
    QTest::newRow("under openbox") << true;
}

void TestPlk8306fw::relabelsTheUpdaterWindows()
{
    QFETCH(bool, windowManager);
    XcbDisplay display(xvfb.displayName());
    QVERIFY(display.ok());
    OpenboxOnDisplay manager;
    if (windowManager) {
        QString reason;
        QVERIFY2(manager.start(display, &reason), qPrintable(reason));
    }
    const xcb_window_t kelm = display.createWindow();
    QCOMPARE(InstallHook(kelm), 1);
    // A failed check must not leave the hook installed for the tests after this one.
    auto uninstall = qScopeGuard([kelm] { UnInstallHook(kelm); });

    // Another program's windows come first; the updater's after them.
    UpdaterWindows other(programs.path(), QStringLiteral("XPLK8306.EXE"));
    QVERIFY(other.ok);
    UpdaterWindows updater(programs.path(), QStringLiteral("plk8306fwv2.02.exe"));
    QVERIFY(updater.ok);
    // A window manager on a busy machine may take its time to map the windows in their frames.
    constexpr int shown = 30000;
    QTRY_COMPARE_WITH_TIMEOUT(display.title(updater.windows.at(0)), QStringLiteral("Run"), shown);
    QTRY_COMPARE_WITH_TIMEOUT(display.title(updater.windows.at(1)), QStringLiteral("Proceed"), shown);
    // Under the window manager each window sits in its frame, not on the root.
    // The title can change before the manager has framed the window.
    for (xcb_window_t w : updater.windows) {
        if (windowManager)
            QTRY_VERIFY_WITH_TIMEOUT(display.parent(w) != display.root(), shown);
        else
            QCOMPARE(display.parent(w), display.root());
    }
    QCOMPARE(QString::fromLatin1(display.property(kelm, display.atom("_KELM_CONTROL_1002"))),
             QString::number(updater.windows.at(0), 16).toUpper());

    other.setText(2, "1. Click <Connect>.");
    QTRY_COMPARE_WITH_TIMEOUT(display.title(other.windows.at(2)), QStringLiteral("1. Click <Connect>."), shown);
    updater.setText(3, "1. click <Connect>.");
    updater.setText(2, "1. Click <Connect>. Then wait for the light.");
    QTRY_COMPARE_WITH_TIMEOUT(display.title(updater.windows.at(2)), Plk8306fw::instructionText(), shown);
    QCOMPARE(display.title(updater.windows.at(3)), QStringLiteral("1. click <Connect>."));
    QCOMPARE(display.title(other.windows.at(0)), QStringLiteral("Connect"));
    QCOMPARE(display.title(other.windows.at(1)), QStringLiteral("Program"));
    QCOMPARE(display.title(other.windows.at(2)), QStringLiteral("1. Click <Connect>."));

    uninstall.dismiss();
    QCOMPARE(UnInstallHook(kelm), 1);
    if (windowManager)
        QCOMPARE(manager.stop(), true);
}

void TestPlk8306fw::installAnswers()
{
    XcbDisplay display(xvfb.displayName());
    const xcb_window_t a = display.createWindow();
    const xcb_window_t b = display.createWindow();
    QCOMPARE(InstallHook(a), 1);
    QCOMPARE(InstallHook(a), 0);
    QCOMPARE(InstallHook(b), 0);
    QCOMPARE(UnInstallHook(b), 0);
    QCOMPARE(UnInstallHook(0), 0);
    QVERIFY(UnInstallHook(a) != 0);
    QCOMPARE(UnInstallHook(a), 0);
    // Removed: the next install takes it.
    QCOMPARE(InstallHook(b), 1);
    QVERIFY(UnInstallHook(b) != 0);
}

void TestPlk8306fw::installedMarkerIsSharedBetweenProcesses()
{
    XcbDisplay display(xvfb.displayName());
    const xcb_window_t kelm = display.createWindow();
    const auto askFromAnotherProcess = [&] {
        QProcess p;
        p.start(QStringLiteral(PLK8306_WINDOW), {QStringLiteral("install"), QString::number(kelm + 1, 16)});
        p.waitForFinished(10000);
        return p.readAllStandardOutput().trimmed();
    };
    QCOMPARE(InstallHook(kelm), 1);
    QCOMPARE(askFromAnotherProcess(), QByteArray("0 0"));
    QVERIFY(UnInstallHook(kelm) != 0);
    QCOMPARE(askFromAnotherProcess(), QByteArray("1 1"));
    // A process that ended without removing its hook does not hold it any more.
    QCOMPARE(InstallHook(kelm), 1);
    QVERIFY(UnInstallHook(kelm) != 0);
}

QTEST_MAIN(TestPlk8306fw)
#include "tst_plk8306fw.moc"
