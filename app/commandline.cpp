#include "app/commandline.h"

#include <cstdio>
#include <cstring>

#ifndef KELM_VERSION
#define KELM_VERSION "0.0.0"
#endif

QString CommandLine::version()
{
    return QStringLiteral(KELM_VERSION);
}

QString CommandLine::helpText()
{
    return QStringLiteral(
        "Usage: Kelm [--help | --version]\n"
        "Configures USB gaming mice, keyboards and headsets from the system tray.\n"
        "\n"
        "  -h, --help     show this help and exit\n"
        "  -v, --version  show the version and exit\n"
        "\n"
        "Starting Kelm while it runs brings up the running one's settings window.\n"
        "An installed Kelm keeps its settings in $XDG_DATA_HOME/kelm (default\n"
        "~/.local/share/kelm); another copy keeps them beside itself when its folder is writable.\n"
        "\n"
        "Environment: KELM_SIMULATE (product ids of simulated devices), KELM_SIMULATE_FRESH,\n"
        "KELM_SIMULATE_STATE, KELM_INSTANCE_NAME; see Kelm(1).\n");
}

int CommandLine::answerEarly(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
            std::fputs(helpText().toLocal8Bit().constData(), stdout);
            return 0;
        }
        if (!std::strcmp(a, "--version") || !std::strcmp(a, "-v")) {
            std::printf("Kelm %s\n", KELM_VERSION);
            return 0;
        }
    }
    return -1;
}

namespace {

int unknown(const char *option)
{
    std::fprintf(stderr, "Kelm: unknown option '%s'\nTry 'Kelm --help' for the options.\n", option);
    return 2;
}

// The options the Qt application object takes out of the command line itself, with one dash
// or two; those of the first list take the next argument as their value.
const char *const qtOptionsWithValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                          "qwindowgeometry", "geometry", "qwindowtitle", "title",
                                          "qwindowicon", "icon", "display", "name", "session", "style",
                                          "stylesheet"};
const char *const qtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};
const char *const qtJoinedOptions[] = {"qmljsdebugger=", "style=", "stylesheet="};

} // namespace

int CommandLine::rejectUnknownEarly(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        const char *name = a[0] == '-' ? a + (a[1] == '-' ? 2 : 1) : nullptr;
        if (!name || !*name)
            return unknown(a);
        bool known = false;
        for (const char *option : qtOptionsWithValue) {
            if (!std::strcmp(name, option)) {
                known = true;
                ++i;
                break;
            }
        }
        for (const char *flag : qtFlags)
            known = known || !std::strcmp(name, flag);
        for (const char *joined : qtJoinedOptions)
            known = known || !std::strncmp(name, joined, std::strlen(joined));
        if (!known)
            return unknown(a);
    }
    return -1;
}

int CommandLine::rejectUnknown(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return -1;
    return unknown(arguments.at(1).toLocal8Bit().constData());
}
