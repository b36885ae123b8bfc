#include "fuzz/fuzztarget.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

// The decoders log every odd record; thousands of inputs would bury a real finding.
void dropMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

struct Quiet
{
    Quiet()
    {
        if (!qEnvironmentVariableIsSet("KELM_FUZZ_VERBOSE"))
            qInstallMessageHandler(dropMessage);
    }
} quiet;

} // namespace

void fuzzCheck(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

QByteArray fuzzHex(const char *text)
{
    QByteArray hex(text);
    hex.replace(' ', QByteArray());
    return QByteArray::fromHex(hex);
}
