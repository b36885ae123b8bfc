#pragma once

// A test program may hold the test classes of several sources (a folder's, compiled in a few
// batches instead of one program each). Each class is registered under its source's name
// ("tst_tolmkeys") in place of the main() Qt Test's QTEST_MAIN and its kin would define, and
// `<program> <name> [Qt Test options]` runs it; a program of one class runs it without a name.
// This header is part of the test programs' precompiled set, after Qt Test's own header.

#include <QtTest/qtest.h>

namespace KelmTestMain {

using Run = int (*)(int argc, char **argv);

bool add(const char *sourceFile, Run run);

// QTest::qExec, but with KELM_TEST_SHARD=<k>/<n> (set by CTest for a test split into n runs)
// and no functions named, only the k-th of every n rows: the rows of a long test that mostly
// waits then run side by side in processes of their own.
int exec(QObject *test, int argc, char **argv);

} // namespace KelmTestMain

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                          \
    static int kelmTestMain_##TestObject(int argc, char *argv[])                                     \
    {                                                                                                \
        TESTLIB_SELFCOVERAGE_START(#TestObject)                                                      \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                           \
        __VA_ARGS__                                                                                  \
        TestObject tc;                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                   \
        return KelmTestMain::exec(&tc, argc, argv);                                                  \
    }                                                                                                \
    static const bool kelmTestAdded_##TestObject = KelmTestMain::add(__FILE__, kelmTestMain_##TestObject);
