#include "platform/archive/archive.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

Q_LOGGING_CATEGORY(lcArchive, "kelm.archive")

namespace Archive {

namespace {

constexpr quint32 fileTypeMask = 0170000;
constexpr quint32 symlinkType = 0120000;
constexpr quint16 madeOnUnix = 3;

bool isInside(const QString &root, const QString &path)
{
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

// The deepest existing ancestor of path, links resolved, with the rest appended.
QString resolvedAsFarAsExists(const QString &path)
{
    QString existing = QDir::cleanPath(path);
    QString rest;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return QString();
        rest = existing.mid(slash) + rest;
        existing.truncate(slash);
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return canonical.isEmpty() ? QString() : canonical + rest;
}

bool isLinkEntry(const QuaZipFileInfo64 &info)
{
    // Only archives made on Unix carry a file type in the upper half of the attributes.
    if ((info.versionCreated >> 8) != madeOnUnix)
        return false;
    return ((info.externalAttr >> 16) & fileTypeMask) == symlinkType;
}

} // namespace

bool isConfinedName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1Char(':')) || name.contains(QChar(0)))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        // A trailing slash names a folder; any other empty part is suspicious.
        if (part.isEmpty() && i == parts.size() - 1 && i > 0)
            continue;
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

QString confinedPath(const QString &folder, const QString &name)
{
    if (!isConfinedName(name))
        return QString();
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return QString();
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name);
    const QString resolved = resolvedAsFarAsExists(path);
    if (resolved.isEmpty() || !isInside(root, resolved) || resolved == root)
        return QString();
    return path;
}

namespace {

// An entry unpacked into the staging folder, to be moved to its place.
struct Staged
{
    QString staged;
    QString name;
    bool folder = false;
};

// The folders mkpath would make for path, the deepest last.
QStringList missingFolders(const QString &path)
{
    QStringList missing;
    for (QString p = QDir::cleanPath(path); !p.isEmpty() && !QFileInfo::exists(p);) {
        missing.prepend(p);
        const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            break;
        p.truncate(slash);
    }
    return missing;
}

// Moves the staged entries into folder; false, with what it placed taken away again, when one
// could not be placed (a file over a folder already there). A file it replaced stays replaced.
bool place(const QList<Staged> &entries, const QString &folder)
{
    QStringList placedFiles;
    QStringList madeFolders;
    const auto makeFolder = [&madeFolders](const QString &path) {
        const QStringList missing = missingFolders(path);
        if (!QDir().mkpath(path))
            return false;
        madeFolders << missing;
        return true;
    };
    bool ok = true;
    for (const Staged &entry : entries) {
        // Checked again now that earlier entries may have made folders.
        const QString target = confinedPath(folder, entry.name);
        if (target.isEmpty()) {
            qCWarning(lcArchive) << "refusing entry" << entry.name;
            ok = false;
            break;
        }
        if (entry.folder) {
            if (!makeFolder(target)) {
                ok = false;
                break;
            }
            continue;
        }
        const bool existed = QFileInfo::exists(target);
        std::error_code error;
        if (makeFolder(QFileInfo(target).absolutePath()))
            std::filesystem::rename(QFile::encodeName(entry.staged).toStdString(), QFile::encodeName(target).toStdString(),
                                    error);
        else
            error = std::make_error_code(std::errc::not_a_directory);
        if (error) {
            qCWarning(lcArchive) << "cannot place" << entry.name << QString::fromStdString(error.message());
            ok = false;
            break;
        }
        if (!existed)
            placedFiles << target;
    }
    if (!ok) {
        for (const QString &file : std::as_const(placedFiles))
            QFile::remove(file);
        for (qsizetype i = madeFolders.size() - 1; i >= 0; --i)
            QDir().rmdir(madeFolders.at(i));
    }
    return ok;
}

bool extractFrom(QuaZip &zip, const QString &archivePath, const QString &folder, const Limits &limits)
{
    if (!zip.open(QuaZip::mdUnzip)) {
        qCWarning(lcArchive) << "cannot open archive" << archivePath << zip.getZipError();
        return false;
    }
    const auto closing = qScopeGuard([&zip] { zip.close(); });
    const QList<QuaZipFileInfo64> entries = zip.getFileInfoList64();
    if (entries.isEmpty() && zip.getEntriesCount() != 0) {
        qCWarning(lcArchive) << "cannot read the entries of" << archivePath;
        return false;
    }
    // Refused by the sizes it declares before anything is written; one that lies about them
    // is still stopped by the count of what comes out.
    quint64 declared = 0;
    for (const QuaZipFileInfo64 &entry : entries) {
        declared += std::min<quint64>(entry.uncompressedSize, quint64(limits.totalBytes) + 1);
        if (entry.uncompressedSize > quint64(limits.entryBytes) || declared > quint64(limits.totalBytes)) {
            qCWarning(lcArchive) << "refusing archive" << archivePath << "declaring" << entry.uncompressedSize
                                 << "bytes for" << entry.name << "and" << declared << "up to it";
            return false;
        }
    }
    for (const QuaZipFileInfo64 &entry : entries) {
        if (isLinkEntry(entry) || confinedPath(folder, entry.name).isEmpty()) {
            qCWarning(lcArchive) << "refusing archive" << archivePath << "for its entry" << entry.name;
            return false;
        }
    }

    // Beside the target, on the same file system: what does not come out whole goes with it.
    QTemporaryDir staging(folder + QStringLiteral("/.unpacking-XXXXXX"));
    if (!staging.isValid()) {
        qCWarning(lcArchive) << "cannot unpack into" << folder << staging.errorString();
        return false;
    }
    QList<Staged> staged;
    qint64 total = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        if (!isConfinedName(name)) {
            qCWarning(lcArchive) << "refusing entry" << name;
            return false;
        }
        const QString path = staging.filePath(name);
        // A name that comes again replaces what came before it, as it would in place.
        staged.removeIf([&path](const Staged &s) { return s.staged == path; });
        if (name.endsWith(QLatin1Char('/'))) {
            if (!QDir().mkpath(path))
                return false;
            staged.append({path, name, true});
            continue;
        }
        QuaZipFile in(&zip);
        QFile out(path);
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !in.open(QIODevice::ReadOnly)
            || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            qCWarning(lcArchive) << "cannot unpack" << name << "of" << archivePath;
            return false;
        }
        // Counted as the bytes come out: a damaged entry can also stop giving bytes before its
        // end without an error, which ends it too.
        qint64 size = 0;
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(64 * 1024);
            size += chunk.size();
            total += chunk.size();
            if (size > limits.entryBytes || total > limits.totalBytes) {
                qCWarning(lcArchive) << "refusing archive" << archivePath << "expanding past" << limits.entryBytes
                                     << "bytes an entry or" << limits.totalBytes << "in all, at" << name;
                return false;
            }
            if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
                qCWarning(lcArchive) << "entry" << name << "of" << archivePath << "did not come out whole";
                return false;
            }
        }
        in.close();
        if (in.getZipError() != UNZ_OK || !out.flush()) {
            qCWarning(lcArchive) << "entry" << name << "of" << archivePath << "did not come out whole";
            return false;
        }
        out.close();
        staged.append({path, name, false});
    }
    return place(staged, folder);
}

} // namespace

bool extractAll(const QString &archivePath, const QString &folder, const Limits &limits)
{
    QuaZip zip(archivePath);
    return extractFrom(zip, archivePath, folder, limits);
}

bool extractAll(QIODevice *archive, const QString &folder, const Limits &limits)
{
    QuaZip zip(archive);
    return extractFrom(zip, QStringLiteral("(in memory)"), folder, limits);
}

} // namespace Archive
