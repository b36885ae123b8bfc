#include "fuzz/fuzztarget.h"
#include "platform/hid/hidpacing.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDirIterator>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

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
        if (!qEnvironmentVariableIsSet("KELM_FUZZ_VERBOSE")) {
            qInstallMessageHandler(dropMessage);
            // The dropped messages were still formatted, for most of some inputs' time.
            QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false\n*.critical=false"));
        }
        // The inputs, and the settings files a device object keeps, live in memory: the code
        // under test syncs its settings to disk, which on a busy disk took most of each input.
        // KELM_FUZZ_TMPDIR names another folder.
        const QByteArray memory = qEnvironmentVariableIsSet("KELM_FUZZ_TMPDIR") ? qgetenv("KELM_FUZZ_TMPDIR")
                                                                                 : QByteArray("/dev/shm");
        if (access(memory.constData(), W_OK | X_OK) == 0)
            setenv("TMPDIR", memory.constData(), 1);
        // The pauses a real device needs were most of each input's time; the simulations check
        // the pacing on a clock that counts the skipped ones.
        HidPacing::setSkipping(true);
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

void fuzzApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    new QCoreApplication(argc, argv); // lives to the end of the run
}

QString fuzzFolder()
{
    static QTemporaryDir folder;
    fuzzCheck(folder.isValid(), "a temporary folder can be made");
    return folder.path();
}

QByteArray fuzzTake(const uint8_t *data, size_t size, size_t &at, int length)
{
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length && size; ++i)
        bytes[i] = char(data[(at + size_t(i)) % size]);
    at += size_t(length);
    return bytes;
}

QString fuzzFile(const QString &name, const uint8_t *data, size_t size)
{
    const QString path = QDir(fuzzFolder()).filePath(name);
    QFile file(path);
    fuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the input file can be written");
    fuzzCheck(file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size), "the input is written whole");
    return path;
}

void fuzzDropTimers()
{
    // A single-shot timer would only delete itself when it fires, which it never does without an
    // event loop.
    QObjectList timers;
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance()) {
        for (QObject *child : dispatcher->children()) {
            if (qstrcmp(child->metaObject()->className(), "QSingleShotTimer") == 0)
                timers.append(child);
        }
    }
    qDeleteAll(timers);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void fuzzEndDeviceInput(const QString &programFolder)
{
    fuzzDropTimers();
    // The folders stay: every device object makes its own again at once.
    QDirIterator files(programFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext())
        QFile::remove(files.next());
}

QByteArray fuzzFolderState(const QString &folder)
{
    QStringList files;
    QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (entries.hasNext())
        files.append(entries.next());
    files.sort();
    QByteArray state;
    for (const QString &path : std::as_const(files)) {
        QFile file(path);
        state += path.toUtf8() + '\0' + (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>")) + '\0';
    }
    return state;
}
