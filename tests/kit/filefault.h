#pragma once

#include "platform/files/filewrite.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// Every file the program writes meets the fault while the scope lives, as it would from the
// system.
class FileFaultScope
{
public:
    explicit FileFaultScope(FileWrite::Fault fault) { FileWrite::setFault(fault); }
    ~FileFaultScope() { FileWrite::setFault(FileWrite::Fault::None); }
    FileFaultScope(const FileFaultScope &) = delete;
    FileFaultScope &operator=(const FileFaultScope &) = delete;
};

// A small file system of its own, mounted in a temporary folder, that holds a few files and is
// then filled to its last byte, or made read-only. Mounting needs root (or a namespace of one's
// own): why() says why not, for a QSKIP.
class SmallFileSystem
{
public:
    enum Ending { Filled, ReadOnly };

    // before: files (name, bytes) put there while it can still take them.
    explicit SmallFileSystem(const QList<QPair<QString, QByteArray>> &before = {}, Ending ending = Filled)
    {
        if (!dir.isValid()) {
            reason = QStringLiteral("no temporary folder");
            return;
        }
        const QByteArray at = QFile::encodeName(dir.path());
        if (::mount("tmpfs", at.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0777") != 0) {
            reason = QStringLiteral("a tmpfs cannot be mounted here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        mounted = true;
        for (const auto &file : before) {
            QFile f(path(file.first));
            if (!f.open(QIODevice::WriteOnly) || f.write(file.second) != file.second.size()) {
                reason = QStringLiteral("%1 did not fit before the file system was filled").arg(file.first);
                return;
            }
        }
        if (ending == ReadOnly) {
            if (::mount("tmpfs", at.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) != 0)
                reason = QStringLiteral("the tmpfs cannot be made read-only: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        // Filled with one file until the system says no more.
        const int fd = ::open((at + "/.filler").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const QByteArray block(4096, 'f');
        while (fd >= 0 && ::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        while (fd >= 0 && ::write(fd, block.constData(), 1) == 1) {
        }
        if (fd >= 0)
            ::close(fd);
    }
    ~SmallFileSystem()
    {
        if (mounted)
            ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    // Empty when it is mounted and full.
    QString why() const { return reason; }
    QString path(const QString &name) const { return dir.filePath(name); }
    // Every name in it but the filler's.
    QStringList names() const
    {
        QStringList all = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        all.removeAll(QStringLiteral(".filler"));
        return all;
    }

private:
    QTemporaryDir dir;
    QString reason;
    bool mounted = false;
};
