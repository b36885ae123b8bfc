#include "tests/kit/testmain.h"

#include <QByteArray>
#include <QList>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

std::map<std::string, KelmTestMain::Run> &registry()
{
    static std::map<std::string, KelmTestMain::Run> tests;
    return tests;
}

// The test class's name on the command line of a program of several ("tst_tolmkeys"), else empty.
std::string &chosenName()
{
    static std::string name;
    return name;
}

// What `<program> [name] -datatags` prints, one "Class function [tag]" a line, run as a child
// (Qt Test ends the process once it has printed them).
QByteArray dataTags(const char *program)
{
    int ends[2];
    if (pipe(ends) != 0)
        return {};
    std::vector<const char *> argv{program};
    if (!chosenName().empty())
        argv.push_back(chosenName().c_str());
    argv.push_back("-datatags");
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    pid_t child = 0;
    const int failed = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, const_cast<char **>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    QByteArray out;
    char buffer[4096];
    ssize_t n;
    while (!failed && (n = read(ends[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, int(n));
    close(ends[0]);
    int status = 0;
    if (failed || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return out;
}

// qExec with a second log of the run in a file, whose failures are printed again at the end:
// CTest's output of a long test is often cut in the middle, where its failures are.
int execWithSummary(QObject *test, std::vector<char *> args)
{
    char path[] = "/tmp/kelm-test-log-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        args.push_back(nullptr);
        return QTest::qExec(test, int(args.size()) - 1, args.data());
    }
    close(fd);
    std::string toFile = std::string(path) + ",txt";
    char toStdout[] = "-,txt";
    char option[] = "-o";
    args.insert(args.begin() + 1, {option, toStdout, option, toFile.data()});
    args.push_back(nullptr);
    const int status = QTest::qExec(test, int(args.size()) - 1, args.data());
    if (status != 0) {
        if (FILE *log = std::fopen(path, "r")) {
            std::fprintf(stdout, "Failures of this run:\n");
            char line[4096];
            bool afterFailure = false;
            while (std::fgets(line, sizeof line, log)) {
                const std::string text(line);
                const bool failure = text.rfind("FAIL!", 0) == 0 || text.rfind("XPASS", 0) == 0;
                if (failure || (afterFailure && text.rfind("   ", 0) == 0))
                    std::fputs(line, stdout);
                if (failure)
                    afterFailure = true;
                else if (text.rfind("   ", 0) != 0)
                    afterFailure = false;
            }
            std::fclose(log);
        }
    }
    std::remove(path);
    return status;
}

} // namespace

namespace KelmTestMain {

bool add(const char *sourceFile, Run run)
{
    std::string name(sourceFile);
    const std::string::size_type slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const std::string::size_type dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.erase(dot);
    if (!registry().emplace(name, run).second) {
        std::fprintf(stderr, "two test classes named %s\n", name.c_str());
        std::abort();
    }
    return true;
}

int exec(QObject *test, int argc, char **argv)
{
    const QByteArray shard = qgetenv("KELM_TEST_SHARD");
    const int slash = shard.indexOf('/');
    const int k = shard.left(slash).toInt();
    const int n = shard.mid(slash + 1).toInt();
    if (argc > 1)
        return QTest::qExec(test, argc, argv);
    if (slash < 0 || n < 1 || k < 1 || k > n)
        return execWithSummary(test, {argv[0]});
    // The child that lists the rows is no shard of its own.
    qunsetenv("KELM_TEST_SHARD");
    const QByteArray tags = dataTags(argv[0]);
    if (tags.isEmpty()) {
        std::fprintf(stderr, "KELM_TEST_SHARD %s: the test's rows could not be listed\n", shard.constData());
        return 1;
    }
    // "function:tag" for a row, "function" for a function without rows, as Qt Test takes them.
    QList<QByteArray> mine;
    int index = 0;
    for (const QByteArray &line : tags.split('\n')) {
        const int afterClass = line.indexOf(' ');
        if (afterClass < 0)
            continue;
        const QByteArray rest = line.mid(afterClass + 1);
        const int afterFunction = rest.indexOf(' ');
        const QByteArray item = afterFunction < 0 ? rest : rest.left(afterFunction) + ':' + rest.mid(afterFunction + 1);
        if (index++ % n == k - 1)
            mine.append(item);
    }
    std::vector<char *> args{argv[0]};
    for (QByteArray &item : mine)
        args.push_back(item.data());
    std::fprintf(stderr, "KELM_TEST_SHARD %s: %d of %d rows\n", shard.constData(), int(mine.size()), index);
    if (mine.isEmpty())
        return 0;
    return execWithSummary(test, args);
}

} // namespace KelmTestMain

int main(int argc, char **argv)
{
    // A table function's rows run under one watchdog, whose five minutes a slow two-core
    // machine can reach with every row sound; CTest's time-out still ends a test that hangs.
    if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(20 * 60 * 1000));
    const auto &tests = registry();
    if (argc > 1) {
        const auto found = tests.find(argv[1]);
        if (found != tests.end()) {
            // The class sees the program's path and the options after its name.
            chosenName() = argv[1];
            argv[1] = argv[0];
            return found->second(argc - 1, argv + 1);
        }
    }
    if (tests.size() == 1)
        return tests.begin()->second(argc, argv);
    std::fprintf(stderr, "usage: %s <test> [Qt Test options]\ntests:", argc > 0 ? argv[0] : "tests");
    for (const auto &test : tests)
        std::fprintf(stderr, " %s", test.first.c_str());
    std::fprintf(stderr, "\n");
    return 2;
}
