#include "framework/atomicfile.h"

#include <QFile>
#include <QSaveFile>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool viaSaveFile(const QString &path, QByteArrayView data, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data.data(), data.size()) != data.size()
        || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool writeAll(int fd, QByteArrayView data)
{
    const char *at = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        at += n;
        left -= n;
    }
    return true;
}

// The written unnamed file takes the name: at once where there is none, else under a name of
// its own first and then over the old file in one rename.
bool giveName(int fd, const QByteArray &name)
{
    char self[40];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, self, AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno != EEXIST)
        return false;
    static std::atomic<unsigned> serial{0};
    for (int tries = 0; tries < 16; ++tries) {
        const QByteArray aside = name + ".saving-" + QByteArray::number(qint64(::getpid())) + '-'
            + QByteArray::number(serial.fetch_add(1));
        if (::linkat(AT_FDCWD, self, AT_FDCWD, aside.constData(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (::rename(aside.constData(), name.constData()) == 0)
            return true;
        const int failed = errno;
        ::unlink(aside.constData());
        errno = failed;
        return false;
    }
    return false;
}

} // namespace

bool writeFileAtomically(const QString &path, QByteArrayView data, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat existing;
    const bool exists = ::lstat(name.constData(), &existing) == 0;
    // A link, something other than a plain file, a file that may not be written or a name that
    // cannot be looked at: QSaveFile's own rules and messages.
    if (exists ? !S_ISREG(existing.st_mode) || ::access(name.constData(), W_OK) != 0 : errno != ENOENT)
        return viaSaveFile(path, data, error);
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : name.left(slash);
    // An existing file's permissions are put on once the file is no one else's to open.
    const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, exists ? 0600 : 0666);
    if (fd < 0)
        return viaSaveFile(path, data, error);
    const bool written = (!exists || ::fchmod(fd, existing.st_mode & 0777) == 0) && writeAll(fd, data)
        && ::fdatasync(fd) == 0;
    const int failed = errno;
    const bool named = written && giveName(fd, name);
    ::close(fd); // an unnamed file that took no name goes with it
    if (named)
        return true;
    if (written)
        return viaSaveFile(path, data, error); // no /proc, or a name taken meanwhile
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(failed));
    return false;
}
