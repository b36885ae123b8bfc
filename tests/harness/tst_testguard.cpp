// Every test process runs under a guard (tests/kit/testenv.cpp): a test that dies, however it
// dies, leaves nothing running behind it (an X server, a window manager, a program it started)
// that would hold CTest's output pipe open, and ends as the test ended. A test split in runs
// (KELM_TEST_SHARD, tests/kit/testmain.h) runs each of its rows in exactly one of them.

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <spawn.h>
#include <unistd.h>

extern char **environ;

namespace {

// Run as the test program's child with KELM_GUARD_CHILD set: starts a long sleeper that
// shares the test's output, says its process id, and ends as asked.
void dieLeavingASleeper(const QByteArray &how)
{
    pid_t sleeper = 0;
    const char *argv[] = {"sleep", "300", nullptr};
    if (posix_spawnp(&sleeper, "sleep", nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
        _exit(90);
    std::printf("sleeper %d\n", int(sleeper));
    std::fflush(stdout);
    if (how == "killed")
        kill(getpid(), SIGKILL);
    if (how == "aborted")
        std::abort();
    _exit(3);
}

bool running(pid_t pid)
{
    return pid > 0 && (kill(pid, 0) == 0 || errno != ESRCH);
}

} // namespace

class TestTestGuard : public QObject
{
    Q_OBJECT
public:
    static void initMain()
    {
        const QByteArray how = qgetenv("KELM_GUARD_CHILD");
        if (!how.isEmpty())
            dieLeavingASleeper(how);
    }

private slots:
    void deadTestLeavesNothingBehind_data();
    void deadTestLeavesNothingBehind();
    void rowsWithOddTags_data();
    void rowsWithOddTags();
    void everyRowRunsInOneRun_data();
    void everyRowRunsInOneRun();
};

void TestTestGuard::deadTestLeavesNothingBehind_data()
{
    QTest::addColumn<QByteArray>("how");
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("killed") << QByteArray("killed") << int(QProcess::CrashExit) << int(SIGKILL);
    QTest::newRow("aborted") << QByteArray("aborted") << int(QProcess::CrashExit) << int(SIGABRT);
    QTest::newRow("ends without its exit handlers") << QByteArray("exits") << int(QProcess::NormalExit) << 3;
}

void TestTestGuard::deadTestLeavesNothingBehind()
{
    QFETCH(QByteArray, how);
    QFETCH(int, exitStatus);
    QFETCH(int, exitCode);
    QProcess test;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A test process of its own, as CTest starts one, not a program this test started.
    env.remove(QStringLiteral("KELM_TEST_FOLDERS"));
    env.insert(QStringLiteral("KELM_GUARD_CHILD"), QString::fromLatin1(how));
    // AddressSanitizer would report the sleeper's start as a leak of the dying child.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    test.setProcessEnvironment(env);
    test.start(QCoreApplication::applicationFilePath(), {QStringLiteral("tst_testguard")});
    QVERIFY(test.waitForStarted());
    QVERIFY2(test.waitForReadyRead(20000), "the test gave no sleeper");
    QByteArray said = test.readLine(64);
    const int space = said.indexOf(' ');
    const pid_t sleeper = pid_t(said.mid(space + 1).trimmed().toInt());
    QVERIFY2(said.startsWith("sleeper ") && sleeper > 0, said.constData());
    // The guard ends when the sleeper, which holds its output, has been ended: well before
    // the sleeper's own five minutes.
    const bool ended = test.waitForFinished(30000);
    const bool left = running(sleeper);
    if (left)
        kill(sleeper, SIGKILL);
    QVERIFY2(ended, "the guard did not end");
    QVERIFY2(!left, "the sleeper the test started is still running");
    QCOMPARE(int(test.exitStatus()), exitStatus);
    QCOMPARE(test.exitCode(), exitCode);
}

// Rows a split must pass on whole: spaces, a colon and brackets in their tags.
void TestTestGuard::rowsWithOddTags_data()
{
    QTest::addColumn<int>("n");
    for (const char *tag : {"plain", "two words", "a:colon", "(brackets)", "last one"})
        QTest::newRow(tag) << 1;
}

void TestTestGuard::rowsWithOddTags()
{
    QFETCH(int, n);
    QCOMPARE(n, 1);
}

void TestTestGuard::everyRowRunsInOneRun_data()
{
    QTest::addColumn<int>("runs");
    QTest::newRow("two runs") << 2;
    QTest::newRow("three runs") << 3;
    QTest::newRow("more runs than rows") << 12;
}

void TestTestGuard::everyRowRunsInOneRun()
{
    // In the runs below, this function only says it ran.
    if (qEnvironmentVariableIsSet("KELM_SPLIT_CHECK"))
        return;
    QFETCH(int, runs);
    const auto output = [](const QStringList &args, const QString &shard) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KELM_SPLIT_CHECK"), QStringLiteral("1"));
        if (!shard.isEmpty())
            env.insert(QStringLiteral("KELM_TEST_SHARD"), shard);
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), args);
        p.waitForFinished(60000);
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    };
    // Every row once: "function(tag)", or "function" for one without rows.
    QStringList all;
    for (const QString &line : output({QStringLiteral("tst_testguard"), QStringLiteral("-datatags")}, QString())
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char(' '));
        all << (parts.size() > 2 ? parts.at(1) + QLatin1Char('(') + parts.mid(2).join(QLatin1Char(' ')) + QLatin1Char(')')
                                 : parts.value(1));
    }
    QVERIFY2(all.size() > 10, qPrintable(all.join(QLatin1String(", "))));
    static const QRegularExpression ran(QStringLiteral("^(?:PASS|SKIP)\\s*: TestTestGuard::(\\w+)\\((.*)\\)$"),
                                        QRegularExpression::MultilineOption);
    QStringList seen;
    for (int k = 1; k <= runs; ++k) {
        const QString out = output({QStringLiteral("tst_testguard")}, QStringLiteral("%1/%2").arg(k).arg(runs));
        for (auto m = ran.globalMatch(out); m.hasNext();) {
            const auto match = m.next();
            const QString function = match.captured(1);
            if (function != QLatin1String("initTestCase") && function != QLatin1String("cleanupTestCase"))
                seen << (match.captured(2).isEmpty() ? function : function + QLatin1Char('(') + match.captured(2) + QLatin1Char(')'));
        }
    }
    QStringList sortedAll = all, sortedSeen = seen;
    sortedAll.sort();
    sortedSeen.sort();
    QCOMPARE(sortedSeen, sortedAll);
}

QTEST_MAIN(TestTestGuard)
#include "tst_testguard.moc"
