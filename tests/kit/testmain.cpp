#include "tests/kit/testmain.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

std::map<std::string, KelmTestMain::Run> &registry()
{
    static std::map<std::string, KelmTestMain::Run> tests;
    return tests;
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

} // namespace KelmTestMain

int main(int argc, char **argv)
{
    const auto &tests = registry();
    if (argc > 1) {
        const auto found = tests.find(argv[1]);
        if (found != tests.end()) {
            // The class sees the program's path and the options after its name.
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
