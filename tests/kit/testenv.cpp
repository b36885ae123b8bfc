// Each test process runs with runtime and temporary folders of its own, made before main and
// removed at exit: tests running side by side share no socket, window-message endpoint or
// single-instance name, and a test that ends abnormally leaves nothing another one trips on.
// Programs a test starts inherit the folders (KELM_TEST_FOLDERS names them), so they still
// meet the test's own endpoints.
// The simulated devices need none of the pauses a real one asks between reports: a test process
// skips them on the pacing clock the simulations check (platform/hid/hidpacing.h).

#include "platform/hid/hidpacing.h"

#include <QByteArray>
#include <QDir>
#include <QtGlobal>

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    }

    ~OwnRuntimeFolders()
    {
        if (!top.isEmpty())
            QDir(QString::fromLocal8Bit(top)).removeRecursively();
    }
};

OwnRuntimeFolders ownRuntimeFolders;

struct SkippedPauses
{
    SkippedPauses() { HidPacing::setSkipping(true); }
} skippedPauses;

} // namespace
