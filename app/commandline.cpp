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
        "Kelm keeps its settings beside itself when its folder is writable, otherwise in\n"
        "$XDG_DATA_HOME/kelm (default ~/.local/share/kelm).\n");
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

int CommandLine::rejectUnknown(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return -1;
    std::fprintf(stderr, "Kelm: unknown option '%s'\nTry 'Kelm --help' for the options.\n",
                 arguments.at(1).toLocal8Bit().constData());
    return 2;
}
