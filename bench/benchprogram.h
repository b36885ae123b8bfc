#pragma once

// What bench_kelm and bench_stall set up alike for the whole program: a program folder of its
// own holding the built packs, read from the disk as after an install.

#include "framework/programfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace BenchProgram {

// The program's folder for the run: a folder of its own (nothing of the test kit, whose
// libraries the program would not map).
struct ProgramFolderScope
{
    QTemporaryDir dir;
    ProgramFolderScope() { ProgramFolder::setPath(dir.path()); }
    ~ProgramFolderScope() { ProgramFolder::setPath(QString()); }
    QString filePath(const QString &name) const { return dir.filePath(name); }
    bool write(const QString &name, const QByteArray &content) const
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
    }
};

// A pack just written lies in the page cache in large pieces, and a mapping of it shows every
// page of a piece it touches as resident; the program is measured reading its packs as after
// an install, from the disk.
inline void leaveTheCache(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// Every built pack of builtFolder into the program folder: a device row is handled only with
// its window pack beside the program.
inline void copyPacks(const ProgramFolderScope &folder, const QString &builtFolder)
{
    const QDir built(builtFolder);
    // (A name filter would compile a pattern the program itself never does.)
    for (const QString &pack : built.entryList(QDir::Files)) {
        if (!pack.endsWith(QLatin1String(".qrs")))
            continue;
        QFile f(built.filePath(pack));
        if (f.open(QIODevice::ReadOnly) && folder.write(pack, f.readAll()))
            leaveTheCache(folder.filePath(pack));
    }
    if (!QFile::exists(folder.filePath(QStringLiteral("gravin.qrs"))))
        folder.write(QStringLiteral("gravin.qrs"), "pack");
}

} // namespace BenchProgram
