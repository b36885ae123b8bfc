#include "platform/foreground/foregroundapp.h"
#include "tests/kit/xvfbserver.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <memory>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

// Xlib's macros clash with Qt's names.
#undef None
#undef Bool

// The program in front as the X11 layer names it, on a server of the test's own with windows of
// other programs. The test announces each activation itself, as a window manager does.
class TestForegroundApp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void programOfTheWindowInFrontIsNamed_data();
    void programOfTheWindowInFrontIsNamed();

private:
    std::unique_ptr<XvfbServer> server;
    Display *x = nullptr;
};

void TestForegroundApp::initTestCase()
{
    if (const QString missing = XvfbServer::missingReason(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    server = std::make_unique<XvfbServer>();
    QString error;
    QVERIFY2(server->start(&error), qPrintable(error));
    x = XOpenDisplay(server->displayName().constData());
    QVERIFY(x);
}

void TestForegroundApp::cleanupTestCase()
{
    if (x)
        XCloseDisplay(x);
    server.reset();
}

void TestForegroundApp::programOfTheWindowInFrontIsNamed_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("title");
    const QString helper = QFileInfo(QStringLiteral(ANONYMOUS_WINDOW)).fileName();
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QTest::newRow("its process id set") << "own" << self << "Own window";
    QTest::newRow("no process id set") << "helper" << helper << "Calculator";
    // Set all the same, to a process that is not there: the server's answer counts.
    QTest::newRow("process id of no process") << "helper 999999999" << helper << "Calculator";
    QTest::newRow("an id no client has") << "none" << QString() << QString();
}

void TestForegroundApp::programOfTheWindowInFrontIsNamed()
{
    QFETCH(QString, window);
    QFETCH(QString, program);
    QFETCH(QString, title);
    const Window root = DefaultRootWindow(x);
    Window shown = 0;
    QProcess helper;
    if (window == QLatin1String("own")) {
        shown = XCreateSimpleWindow(x, root, 0, 0, 10, 10, 0, 0, 0);
        const unsigned long pid = QCoreApplication::applicationPid();
        XChangeProperty(x, shown, XInternAtom(x, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&pid), 1);
        XStoreName(x, shown, "Own window");
    } else if (window.startsWith(QLatin1String("helper"))) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server->displayName()));
        helper.setProcessEnvironment(environment);
        QStringList arguments{QStringLiteral("Calculator")};
        arguments << window.split(QLatin1Char(' ')).mid(1);
        helper.start(QStringLiteral(ANONYMOUS_WINDOW), arguments);
        QVERIFY2(helper.waitForStarted(), qPrintable(helper.errorString()));
        QVERIFY(helper.waitForReadyRead(20000));
        shown = Window(helper.readLine().trimmed().toULong());
        QVERIFY(shown != 0);
    } else {
        // The client part of the id names no client of this server.
        shown = Window(0x1f400001);
    }
    const Atom active = XInternAtom(x, "_NET_ACTIVE_WINDOW", False);
    XChangeProperty(x, root, active, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char *>(&shown), 1);
    XSync(x, False);

    X11ForegroundApp desktop(server->displayName());
    QCOMPARE(desktop.fileName(), program);
    QCOMPARE(desktop.windowTitle(), title);

    if (helper.state() == QProcess::Running) {
        helper.closeWriteChannel();
        QVERIFY(helper.waitForFinished(20000));
    }
    if (window == QLatin1String("own"))
        XDestroyWindow(x, shown);
    XSync(x, False);
}

QTEST_MAIN(TestForegroundApp)
#include "tst_foregroundapp.moc"
