#include "platform/singleinstance/singleinstance.h"
#include "tests/kit/testkit.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

// Kelm's own options answer and end without starting the program or reaching the running one.
class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void optionsEndWithoutStarting_data();
    void optionsEndWithoutStarting();
};

void TestCommandLine::optionsEndWithoutStarting_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage: Kelm \\[--help \\| --version\\]" << "^$";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << "--version  show the version" << "^$";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "^Kelm \\d+\\.\\d+\\.\\d+\\n$" << "^$";
    QTest::newRow("help after unknown") << QStringList{"--bogus", "--help"} << 0 << "Usage: Kelm" << "^$";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << "^$" << "unknown option '--bogus'";
    QTest::newRow("stray argument") << QStringList{"profile.ini"} << 2 << "^$" << "unknown option 'profile.ini'";
    QTest::newRow("unknown after Qt's own") << QStringList{"-platform", "offscreen", "--bogus"} << 2 << "^$"
                                            << "unknown option '--bogus'";
    QTest::newRow("Qt's value is no option") << QStringList{"-style", "--bogus", "-x"} << 2 << "^$"
                                             << "unknown option '-x'";
}

void TestCommandLine::optionsEndWithoutStarting()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    // A running instance of the same name must hear nothing.
    const QString instance = QStringLiteral("kelm-options-%1").arg(QCoreApplication::applicationPid());
    qputenv("KELM_INSTANCE_NAME", instance.toUtf8());
    SingleInstance running;
    QVERIFY(!running.isRunning());
    QSignalSpy heard(&running, &SingleInstance::messageReceived);

    QProcess kelm;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELM_INSTANCE_NAME"), instance);
    // None of them needs a display: without one, on the platform that needs one.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    kelm.setProcessEnvironment(env);
    kelm.start(builtProgramFolder() + QStringLiteral("/Kelm"), arguments);
    QVERIFY(kelm.waitForFinished(30000));
    QCOMPARE(kelm.exitStatus(), QProcess::NormalExit);
    QCOMPARE(kelm.exitCode(), exitCode);
    const QString stdOut = QString::fromLocal8Bit(kelm.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(kelm.readAllStandardError());
    QVERIFY2(QRegularExpression(out).match(stdOut).hasMatch(), qPrintable(stdOut));
    QVERIFY2(QRegularExpression(err).match(stdErr).hasMatch(), qPrintable(stdErr));
    QTest::qWait(100);
    QCOMPARE(heard.count(), 0);
    if (arguments == QStringList{"--version"}) {
        // The same version the program compares with the update host's.
        QFile index(sourceFolder() + QStringLiteral("/packs/index/index.qs"));
        QVERIFY(index.open(QIODevice::ReadOnly));
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("version = \"([^\"]+)\""))
                                              .match(QString::fromUtf8(index.readAll()));
        QVERIFY(m.hasMatch());
        QCOMPARE(stdOut.trimmed(), QStringLiteral("Kelm ") + m.captured(1));
    }
}

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
