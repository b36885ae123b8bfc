#include "tests/kit/testkit.h"
#include "tests/kit/xdisplaytools.h"
#include "tests/kit/xvfbserver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace XDisplayTools;

namespace {

QRect findWindow(const QString &display, qint64 pid, const std::function<bool(const QRect &)> &fits)
{
    const QList<QRect> rects = visibleWindows(display, pid);
    for (const QRect &r : rects) {
        if (fits(r))
            return r;
    }
    return QRect();
}

} // namespace

class TestKelmDesktop : public QObject
{
    Q_OBJECT
private slots:
    void trayIconUntilQuit();
};

void TestKelmDesktop::trayIconUntilQuit()
{
    for (const char *needed : {"Xvfb", "trayer", "xdotool"}) {
        if (tool(needed).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(needed))));
    }
    // The server picks its own free display, so tests running side by side never share one.
    XvfbServer xvfb;
    QString error;
    QVERIFY2(xvfb.start(&error), qPrintable(error));
    const QString display = QString::fromLatin1(xvfb.displayName());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    QProcess trayer;
    trayer.setProcessEnvironment(env);
    trayer.start(tool("trayer"), {"--edge", "top", "--widthtype", "request"});
    QVERIFY(trayer.waitForStarted());

    QTemporaryDir dir;
    for (const char *name : {"Kelm", "basic.qrs", "index.qrs", "kelm.qrs", "hints.js", "devices.ini"})
        QVERIFY(QFile::copy(builtProgramFolder() + QLatin1Char('/') + QLatin1String(name),
                            dir.filePath(QLatin1String(name))));
    QFile::setPermissions(dir.filePath("Kelm"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("KELM_INSTANCE_NAME"),
               QStringLiteral("kelm-desktop-%1").arg(QCoreApplication::applicationPid()));
    QProcess kelm;
    kelm.setProcessEnvironment(env);
    kelm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    kelm.start(dir.filePath("Kelm"), {});
    QVERIFY(kelm.waitForStarted());

    const auto isIcon = [](const QRect &r) { return r.width() <= 32 && r.height() <= 32 && r.width() > 4; };
    QRect icon;
    QTRY_VERIFY_WITH_TIMEOUT(!(icon = findWindow(display, kelm.processId(), isIcon)).isNull(), 20000);
    // The tray places the icon at the top of the screen.
    QVERIFY2(icon.top() < 40, qPrintable(QStringLiteral("icon at %1,%2").arg(icon.x()).arg(icon.y())));

    QTest::qWait(1500);
    QCOMPARE(kelm.state(), QProcess::Running);

    xdotool(display, {"mousemove", QString::number(icon.center().x()), QString::number(icon.center().y()),
                      "click", "3"});
    const auto isMenu = [](const QRect &r) {
        return r.width() > 40 && r.width() < 400 && r.height() > 40 && r.height() < 300;
    };
    QRect menu;
    QTRY_VERIFY_WITH_TIMEOUT(!(menu = findWindow(display, kelm.processId(), isMenu)).isNull(), 10000);
    // "Quit" is the menu's last entry.
    xdotool(display, {"mousemove", QString::number(menu.center().x()), QString::number(menu.bottom() - 10),
                      "click", "1"});
    QVERIFY(kelm.waitForFinished(15000));
    QCOMPARE(kelm.exitStatus(), QProcess::NormalExit);
    QCOMPARE(kelm.exitCode(), 0);

    stop(trayer);
    xvfb.stop();
}

QTEST_MAIN(TestKelmDesktop)
#include "tst_kelmdesktop.moc"
