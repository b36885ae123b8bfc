// Each test process runs with runtime and temporary folders of its own, made before main and
// removed at exit: tests running side by side share no socket, window-message endpoint or
// single-instance name, and a test that ends abnormally leaves nothing another one trips on.
// Programs a test starts inherit the folders (KELM_TEST_FOLDERS names them), so they still
// meet the test's own endpoints.
// A test process that dies (a crash, a symbol the loader cannot find) must leave nothing behind
// that holds CTest's output pipe or a display: the process CTest starts stays as a guard that
// adopts every process the test leaves (a child subreaper), ends them when the test has ended,
// and exits as the test did.
// The simulated devices need none of the pauses a real one asks between reports: a test process
// skips them on the pacing clock the simulations check (platform/hid/hidpacing.h).

#include "platform/hid/hidpacing.h"

#include <QByteArray>
#include <QDir>
#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

pid_t guardedTest = 0;

// The guard passes the signals that would end it on to the test, which then ends as it would.
void passOn(int signal)
{
    if (guardedTest > 0)
        kill(guardedTest, signal);
}

// Signals every process the guard has adopted (those whose parent is gone) or started.
int signalChildren(int signal)
{
    const pid_t self = getpid();
    int found = 0;
    DIR *proc = opendir("/proc");
    if (!proc)
        return 0;
    while (dirent *entry = readdir(proc)) {
        const pid_t pid = pid_t(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
        FILE *stat = std::fopen(path, "r");
        if (!stat)
            continue;
        char line[512];
        const bool read = std::fgets(line, sizeof line, stat) != nullptr;
        std::fclose(stat);
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const char *close = read ? std::strrchr(line, ')') : nullptr;
        int parent = 0;
        if (close && std::sscanf(close + 1, " %*c %d", &parent) == 1 && parent == self) {
            kill(pid, signal);
            ++found;
        }
    }
    closedir(proc);
    return found;
}

// Reaps what has ended, for at most the given milliseconds or until no child is left.
void reapFor(int milliseconds)
{
    for (int waited = 0; waited < milliseconds; waited += 20) {
        pid_t pid;
        while ((pid = waitpid(-1, nullptr, WNOHANG)) > 0) {
        }
        if (pid < 0 && errno == ECHILD)
            return;
        usleep(20000);
    }
}

[[noreturn]] void guard(pid_t test, const QByteArray &folders)
{
    guardedTest = test;
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
        std::signal(s, passOn);
    int status = 0;
    for (;;) {
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid == test)
            break;
        if (pid < 0 && errno != EINTR) {
            status = 1 << 8;
            break;
        }
    }
    // What the test left: asked to end, then made to.
    for (int round = 0; round < 20 && signalChildren(SIGTERM) > 0; ++round)
        reapFor(2000);
    while (signalChildren(SIGKILL) > 0)
        reapFor(500);
    reapFor(0);
    if (!folders.isEmpty())
        QDir(QString::fromLocal8Bit(folders)).removeRecursively();
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        std::fprintf(stderr, "test process ended by signal %d (%s)\n", signal, strsignal(signal));
        // Ends the same way, so CTest names the fault; the test's core, if any, is written already.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        std::signal(signal, SIG_DFL);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signal);
        sigprocmask(SIG_UNBLOCK, &set, nullptr);
        raise(signal);
        _exit(128 + signal);
    }
    // Nothing of the test's process runs here again: no exit handlers, no leak check.
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

// Forks the test off and keeps this process as its guard; returns in the test only.
void startGuarded(const QByteArray &folders)
{
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0)
        return;
    std::fflush(nullptr);
    const pid_t parent = getpid();
    const pid_t test = fork();
    if (test < 0) {
        prctl(PR_SET_CHILD_SUBREAPER, 0);
        return;
    }
    if (test == 0) {
        // A guard ended by force (SIGKILL at CTest's time-out) takes the test with it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(1);
        return;
    }
    guard(test, folders);
}

struct OwnRuntimeFolders
{
    QByteArray top;

    OwnRuntimeFolders()
    {
        // A program a test starts (often the test program itself) uses the test's folders.
        if (qEnvironmentVariableIsSet("KELM_TEST_FOLDERS"))
            return;
        QByteArray base = qgetenv("TMPDIR");
        if (base.isEmpty() || access(base.constData(), W_OK) != 0)
            base = "/tmp";
        QByteArray pattern = base + "/kelm-test-XXXXXX";
        if (!mkdtemp(pattern.data()))
            return; // the shared folders then, as before
        top = pattern;
        const QByteArray runtime = top + "/run";
        const QByteArray temporary = top + "/tmp";
        if (mkdir(runtime.constData(), 0700) != 0 || mkdir(temporary.constData(), 0700) != 0)
            return;
        setenv("KELM_TEST_FOLDERS", top.constData(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
        setenv("TMPDIR", temporary.constData(), 1);
        startGuarded(top);
    }

    ~OwnRuntimeFolders()
    {
        if (!top.isEmpty())
            QDir(QString::fromLocal8Bit(top)).removeRecursively();
    }
};

OwnRuntimeFolders ownRuntimeFolders;

// KELM_ANSWER_IN_PAUSES=1: each skipped pause still runs the event loop once, as a real pause
// runs it for its length (the fault walk runs so).
struct SkippedPauses
{
    SkippedPauses()
    {
        HidPacing::setSkipping(true);
        HidPacing::setAnswerWhenSkipped(qgetenv("KELM_ANSWER_IN_PAUSES") == "1");
    }
} skippedPauses;

} // namespace
