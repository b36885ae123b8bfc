#include "fuzz/fuzztarget.h"
#include "framework/programfolder.h"
#include "platform/hid/hidpacing.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <sys/syscall.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELM_FUZZ_ASAN 1
#endif
#endif

#ifdef KELM_FUZZ_ASAN
// Every allocation and free keeps its call stack for a report. Past the second frame, a stack
// through Qt's libraries (built without frame pointers) is read from stale words on the stack:
// replaying one corpus again added as many "new" stacks as the first time, some 70 an input, and
// the sanitizer's table of stacks, searched at every allocation, grew by millions in a run, which
// made inputs ever slower as a run went on. Two frames stay whole; the error's own stack is not
// affected, and ASAN_OPTIONS=malloc_context_size=30 gives the long ones back for a rerun.
extern "C" const char *__asan_default_options()
{
    return "malloc_context_size=2";
}
#endif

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
        // Qt's plain event dispatcher for the application and every thread (a device's event
        // reader has one): GLib's keeps freed blocks for later in caches of its own, so that an
        // input that started a thread showed libFuzzer more allocations than frees, and had the
        // whole heap scanned for leaks, at random.
        setenv("QT_NO_GLIB", "1", 0);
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
    // A run of copies going round the input: byte by byte, this was a large part of an input.
    char *into = bytes.data();
    for (size_t done = 0, from = size ? at % size : 0; size && done < size_t(length);) {
        const size_t n = std::min(size - from, size_t(length) - done);
        std::memcpy(into + done, data + from, n);
        done += n;
        from = 0;
    }
    at += size_t(length);
    return bytes;
}

QString fuzzFile(const QString &name, const uint8_t *data, size_t size)
{
    // Written with the system's calls: a QFile's buffers and objects were a good part of an
    // input that reads a file.
    const QString path = fuzzFolder() + QLatin1Char('/') + name;
    const int fd = open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    fuzzCheck(fd >= 0, "the input file can be written");
    size_t done = 0;
    for (ssize_t n; done < size && (n = write(fd, data + done, size - done)) > 0;)
        done += size_t(n);
    close(fd);
    fuzzCheck(done == size, "the input is written whole");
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

namespace {

// Every file below the folder (not following links): visit(folderFd, name, path), the path in
// one buffer the walk reuses. The directory entries are read into a buffer on the stack:
// opendir() allocates one of 32 KB for every folder, which under the sanitizers made the walks a
// large part of every input, as QDirIterator had before; and the folders are opened by name in
// their parent, their paths built only once.
template <typename Visit>
void forEachFileIn(int fd, std::string &path, Visit &visit)
{
    alignas(8) char buffer[4096];
    for (long n; (n = syscall(SYS_getdents64, fd, buffer, sizeof buffer)) > 0;) {
        for (long at = 0; at < n;) {
            // getdents64 fills the buffer with entries laid out as glibc's dirent64.
            const auto *entry = reinterpret_cast<const dirent64 *>(buffer + at);
            at += entry->d_reclen;
            const char *name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            bool isFolder = entry->d_type == DT_DIR;
            if (entry->d_type == DT_UNKNOWN) {
                struct stat info;
                if (fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                isFolder = S_ISDIR(info.st_mode);
            }
            const size_t length = path.size();
            path.append(1, '/').append(name);
            if (isFolder) {
                const int below = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (below >= 0) {
                    forEachFileIn(below, path, visit);
                    close(below);
                }
            } else {
                visit(fd, name, path);
            }
            path.resize(length);
        }
    }
}

template <typename Visit>
void forEachFile(const QString &folder, Visit visit)
{
    std::string path = QFile::encodeName(folder).toStdString();
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    path.reserve(path.size() + 256);
    forEachFileIn(fd, path, visit);
    close(fd);
}

} // namespace

void fuzzEndDeviceInput(const QString &programFolder)
{
    fuzzDropTimers();
    // The folders stay: every device object makes its own again at once.
    QList<QByteArray> settings;
    forEachFile(programFolder, [&settings](int folder, const char *name, const std::string &path) {
        unlinkat(folder, name, 0);
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".ini") == 0)
            settings.append(QByteArray::fromStdString(path));
    });
    // Qt keeps what it read of a settings file after its last QSettings goes, until the file is
    // opened again; opened once more now that it is gone, it lets go of it.
    for (const QByteArray &path : std::as_const(settings))
        QSettings(QFile::decodeName(path), QSettings::IniFormat);
    // The program's own settings object goes with its folder's files.
    ProgramFolder::setPath(programFolder);
}

QByteArray fuzzFolderState(const QString &folder)
{
    QList<QByteArray> files;
    forEachFile(folder, [&files](int, const char *, const std::string &path) {
        files.append(QByteArray::fromStdString(path));
    });
    std::sort(files.begin(), files.end());
    QByteArray state;
    for (const QByteArray &path : std::as_const(files)) {
        QByteArray content;
        const int fd = open(path.constData(), O_RDONLY);
        if (fd < 0) {
            content = "<unreadable>";
        } else {
            char buffer[4096];
            for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
                content.append(buffer, n);
            close(fd);
        }
        state += path + '\0' + content + '\0';
    }
    return state;
}

QByteArray fuzzFolderStamps(const QString &folder)
{
    // File times move in clock ticks of a few milliseconds: a file changed within the last
    // ones could change again with the same stamp, and then the stamps say nothing.
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const auto nanoseconds = [](const timespec &t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    bool settled = true;
    QList<QByteArray> stamps;
    forEachFile(folder, [&](int in, const char *name, const std::string &path) {
        struct stat info;
        if (fstatat(in, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            settled = false;
            return;
        }
        if (nanoseconds(now) - nanoseconds(info.st_ctim) < 100000000)
            settled = false;
        char numbers[64];
        const int n = std::snprintf(numbers, sizeof numbers, "%llu %lld %lld", (unsigned long long)info.st_ino,
                                    (long long)info.st_size, (long long)nanoseconds(info.st_ctim));
        QByteArray stamp;
        stamp.reserve(qsizetype(path.size()) + 1 + n);
        stamp.append(path.data(), qsizetype(path.size())).append('\0').append(numbers, n);
        stamps.append(stamp);
    });
    if (!settled)
        return QByteArray();
    std::sort(stamps.begin(), stamps.end());
    return stamps.join('\0') + '\0';
}

