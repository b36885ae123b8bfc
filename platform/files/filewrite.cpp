#include "platform/files/filewrite.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

std::atomic<FileWrite::Fault> injectedFault{FileWrite::Fault::None};
thread_local QString lastFailure;

// Not an errno value: the disk took part of the data and then nothing.
constexpr int PartWritten = -1;
// Not an errno value: something other than a plain file has the name.
constexpr int NotPlain = -2;

QString fileWriteText(const char *text)
{
    return QCoreApplication::translate("FileWrite", text);
}

QString reasonOf(int code)
{
    switch (code) {
    case ENOSPC:
        return fileWriteText(QT_TRANSLATE_NOOP("FileWrite", "no space left on the device"));
    case EDQUOT:
        return fileWriteText(QT_TRANSLATE_NOOP("FileWrite", "the disk quota is used up"));
    case EACCES:
    case EPERM:
        return fileWriteText(QT_TRANSLATE_NOOP("FileWrite", "permission denied"));
    case EROFS:
        return fileWriteText(QT_TRANSLATE_NOOP("FileWrite", "the file system is read-only"));
    case ENOENT:
        return fileWriteText(QT_TRANSLATE_NOOP("FileWrite", "its folder does not exist"));
    case ENOTDIR:
        return fileWriteText(QT_TRANSLATE_NOOP("FileWrite", "a part of its folder's path is not a folder"));
    case EISDIR:
        return fileWriteText(QT_TRANSLATE_NOOP("FileWrite", "a folder has its name"));
    case ENAMETOOLONG:
        return fileWriteText(QT_TRANSLATE_NOOP("FileWrite", "its name is too long"));
    case EIO:
        return fileWriteText(QT_TRANSLATE_NOOP("FileWrite", "the disk reported an input/output error"));
    case EFBIG:
        return fileWriteText(QT_TRANSLATE_NOOP("FileWrite", "the file is too large for the file system"));
    case PartWritten:
        return fileWriteText(QT_TRANSLATE_NOOP("FileWrite", "the disk took only part of it"));
    case NotPlain:
        return fileWriteText(QT_TRANSLATE_NOOP("FileWrite", "something other than a file has its name"));
    default:
        break;
    }
    // The system's own words, inside a sentence.
    QString text = QString::fromLocal8Bit(std::strerror(code));
    if (text.size() > 1 && text.at(0).isUpper() && text.at(1).isLower())
        text[0] = text.at(0).toLower();
    return text;
}

bool failWith(int code, QString *error)
{
    lastFailure = reasonOf(code);
    if (error)
        *error = lastFailure;
    return false;
}

// The system calls that make and fill the file, where a test's fault comes in.
int openForWrite(const char *name, int flags, mode_t mode)
{
    if (injectedFault.load() == FileWrite::Fault::Refused) {
        errno = EACCES;
        return -1;
    }
    return ::open(name, flags, mode);
}

ssize_t writeSome(int fd, const char *at, size_t size, bool first)
{
    switch (injectedFault.load()) {
    case FileWrite::Fault::NoSpace:
        errno = ENOSPC;
        return -1;
    case FileWrite::Fault::ShortWrite:
        if (!first || size < 2)
            return 0;
        size /= 2;
        break;
    default:
        break;
    }
    return ::write(fd, at, size);
}

// 0, or the reason the data did not all go in.
int writeAll(int fd, QByteArrayView data)
{
    const char *at = data.data();
    qsizetype left = data.size();
    bool first = true;
    while (left > 0) {
        const ssize_t n = writeSome(fd, at, size_t(left), first);
        first = false;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return PartWritten;
        at += n;
        left -= n;
    }
    return 0;
}

int fillAndSync(int fd, QByteArrayView data)
{
    if (const int failed = writeAll(fd, data))
        return failed;
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

QByteArray asideName(const QByteArray &name)
{
    static std::atomic<unsigned> serial{0};
    return name + ".saving-" + QByteArray::number(qint64(::getpid())) + '-' + QByteArray::number(serial.fetch_add(1));
}

// The written unnamed file takes the name: at once where there is none, else under a name of
// its own first and then over the old file in one rename. 0, or why not.
int giveName(int fd, const QByteArray &name)
{
    char self[40];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, self, AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != EEXIST)
        return errno;
    for (int tries = 0; tries < 16; ++tries) {
        const QByteArray aside = asideName(name);
        if (::linkat(AT_FDCWD, self, AT_FDCWD, aside.constData(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        if (::rename(aside.constData(), name.constData()) == 0)
            return 0;
        const int failed = errno;
        ::unlink(aside.constData());
        return failed;
    }
    return EEXIST;
}

// Where there are no unnamed files (or no /proc): a file of its own name beside, renamed over
// the old one once it is whole. 0, or why not.
int writeBeside(const QByteArray &name, QByteArrayView data, const struct stat *existing)
{
    QByteArray aside;
    int fd = -1;
    for (int tries = 0; tries < 16 && fd < 0; ++tries) {
        aside = asideName(name);
        fd = openForWrite(aside.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, existing ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;
    int failed = existing && ::fchmod(fd, existing->st_mode & 0777) != 0 ? errno : fillAndSync(fd, data);
    if (::close(fd) != 0 && failed == 0)
        failed = errno;
    if (failed == 0 && ::rename(aside.constData(), name.constData()) != 0)
        failed = errno;
    if (failed != 0)
        ::unlink(aside.constData());
    return failed;
}

// The file a chain of links ends at; the name itself when it is no link.
QByteArray linkEnd(const QByteArray &name)
{
    QByteArray at = name;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (::lstat(at.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return at;
        QByteArray target(info.st_size > 0 ? info.st_size + 1 : 4096, '\0');
        const ssize_t n = ::readlink(at.constData(), target.data(), size_t(target.size()));
        if (n <= 0)
            return at;
        target.truncate(n);
        if (!target.startsWith('/')) {
            const qsizetype slash = at.lastIndexOf('/');
            target = (slash < 0 ? QByteArray() : at.left(slash + 1)) + target;
        }
        at = target;
    }
    return at;
}

} // namespace

bool writeFileAtomically(const QString &path, QByteArrayView data, QString *error)
{
    lastFailure.clear();
    const QByteArray name = linkEnd(QFile::encodeName(path));
    struct stat existing;
    const bool exists = ::stat(name.constData(), &existing) == 0;
    if (exists) {
        if (S_ISDIR(existing.st_mode))
            return failWith(EISDIR, error);
        if (!S_ISREG(existing.st_mode))
            return failWith(NotPlain, error);
        // A file its owner made read-only stays as it is.
        if (::access(name.constData(), W_OK) != 0)
            return failWith(errno, error);
    } else if (errno != ENOENT) {
        return failWith(errno, error);
    }
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : name.left(slash);
    // An existing file's permissions are put on once the file is no one else's to open.
    const int fd = openForWrite(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, exists ? 0600 : 0666);
    int failed = 0;
    if (fd >= 0) {
        failed = exists && ::fchmod(fd, existing.st_mode & 0777) != 0 ? errno : fillAndSync(fd, data);
        // No /proc, or a name taken meanwhile: the other way below.
        const bool named = failed == 0 && giveName(fd, name) == 0;
        ::close(fd); // an unnamed file that took no name goes with it
        if (named)
            return true;
    }
    if (fd < 0 || failed == 0)
        failed = writeBeside(name, data, exists ? &existing : nullptr);
    if (failed != 0)
        return failWith(failed, error);
    return true;
}

namespace FileWrite {

QString reason(int code)
{
    return reasonOf(code);
}

QString lastReason()
{
    return lastFailure;
}

void forgetReason()
{
    lastFailure.clear();
}

QString notWritten(const QString &path, const QString &reason)
{
    const QString file = QFileInfo(path).fileName();
    if (reason.isEmpty())
        return QCoreApplication::translate("FileWrite", "%1 could not be written.").arg(file);
    return QCoreApplication::translate("FileWrite", "%1 could not be written: %2.").arg(file, reason);
}

bool copy(const QString &from, const QString &to, QString *error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        lastFailure = QCoreApplication::translate("FileWrite", "the file to copy could not be read");
        if (error)
            *error = lastFailure;
        return false;
    }
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError) {
        lastFailure = QCoreApplication::translate("FileWrite", "the file to copy could not be read");
        if (error)
            *error = lastFailure;
        return false;
    }
    return writeFileAtomically(to, bytes, error);
}

QString probableReason(const QString &path)
{
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray folder = slash <= 0 ? QByteArray("/") : name.left(slash);
    struct statvfs space;
    if (::statvfs(folder.constData(), &space) == 0) {
        if (space.f_flag & ST_RDONLY)
            return reasonOf(EROFS);
        if (space.f_bavail == 0)
            return reasonOf(ENOSPC);
    }
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return reasonOf(errno);
    if (::access(name.constData(), F_OK) == 0 && ::access(name.constData(), W_OK) != 0)
        return reasonOf(errno);
    return QString();
}

void setFault(Fault fault)
{
    injectedFault.store(fault);
}

Fault fault()
{
    return injectedFault.load();
}

} // namespace FileWrite
