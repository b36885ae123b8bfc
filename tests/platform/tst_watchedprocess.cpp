#include "platform/process/watchedprocess.h"

#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child process that waits until it is ended.
pid_t waitingChild()
{
    const pid_t child = fork();
    if (child == 0) {
        pause();
        _exit(0);
    }
    return child;
}

} // namespace

// The watch on a started installer: running while its process runs, ended once that process
// has ended, whatever else the system does with its id.
class TestWatchedProcess : public QObject
{
    Q_OBJECT
private slots:
    void endsWithItsProcess();
    void anEndedProcessWhoseIdIsStillTakenHasEnded();
    void startedProgramIsWatchedToItsEnd();
};

void TestWatchedProcess::endsWithItsProcess()
{
    const pid_t child = waitingChild();
    QVERIFY(child > 0);
    const auto watch = SystemWatchedStarter::watch(child);
    QVERIFY(!watch->hasEnded());
    kill(child, SIGKILL);
    QTRY_VERIFY(watch->hasEnded());
    waitpid(child, nullptr, 0);
    QVERIFY(watch->hasEnded());
}

// The id of a process that has ended stays taken until it is collected, as it is taken again
// by the next process once collected: either way the id is no sign of the process.
void TestWatchedProcess::anEndedProcessWhoseIdIsStillTakenHasEnded()
{
    const pid_t child = waitingChild();
    QVERIFY(child > 0);
    const auto watch = SystemWatchedStarter::watch(child);
    kill(child, SIGKILL);
    siginfo_t info{};
    // Waits for its end and leaves it uncollected.
    QCOMPARE(waitid(P_PID, id_t(child), &info, WEXITED | WNOWAIT), 0);
    QCOMPARE(kill(child, 0), 0);
    QVERIFY(watch->hasEnded());
    waitpid(child, nullptr, 0);
}

void TestWatchedProcess::startedProgramIsWatchedToItsEnd()
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("installer.sh"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nsleep 0.3\n");
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    SystemWatchedStarter starter;
    const auto watch = starter.start(script, dir.path());
    QVERIFY(watch);
    QVERIFY(!watch->hasEnded());
    QTRY_VERIFY_WITH_TIMEOUT(watch->hasEnded(), 10000);
}

QTEST_MAIN(TestWatchedProcess)
#include "tst_watchedprocess.moc"
