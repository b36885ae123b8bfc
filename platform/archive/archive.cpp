#include "platform/archive/archive.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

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

bool extractFrom(QuaZip &zip, const QString &archivePath, const QString &folder)
{
    if (!zip.open(QuaZip::mdUnzip)) {
        qCWarning(lcArchive) << "cannot open archive" << archivePath << zip.getZipError();
        return false;
    }
    const QList<QuaZipFileInfo64> entries = zip.getFileInfoList64();
    if (entries.isEmpty() && zip.getEntriesCount() != 0) {
        qCWarning(lcArchive) << "cannot read the entries of" << archivePath;
        return false;
    }
    for (const QuaZipFileInfo64 &entry : entries) {
        if (isLinkEntry(entry) || confinedPath(folder, entry.name).isEmpty()) {
            qCWarning(lcArchive) << "refusing archive" << archivePath << "for its entry" << entry.name;
            return false;
        }
    }

    bool ok = true;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        // Checked again now that earlier entries may have made folders.
        const QString target = confinedPath(folder, name);
        if (target.isEmpty()) {
            qCWarning(lcArchive) << "refusing entry" << name;
            ok = false;
            continue;
        }
        if (name.endsWith(QLatin1Char('/'))) {
            ok = QDir().mkpath(target) && ok;
            continue;
        }
        if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
            ok = false;
            continue;
        }
        QuaZipFile in(&zip);
        if (!in.open(QIODevice::ReadOnly)) {
            ok = false;
            continue;
        }
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly)) {
            ok = false;
            continue;
        }
        // A damaged entry can stop giving bytes before its end without an error: that ends it too.
        bool whole = true;
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(64 * 1024);
            if (chunk.isEmpty()) {
                whole = false;
                break;
            }
            out.write(chunk);
        }
        in.close();
        if (!whole || in.getZipError() != UNZ_OK) {
            out.cancelWriting();
            ok = false;
        }
        ok = out.commit() && ok;
    }
    zip.close();
    return ok;
}

} // namespace

bool extractAll(const QString &archivePath, const QString &folder)
{
    QuaZip zip(archivePath);
    return extractFrom(zip, archivePath, folder);
}

bool extractAll(QIODevice *archive, const QString &folder)
{
    QuaZip zip(archive);
    return extractFrom(zip, QStringLiteral("(in memory)"), folder);
}

} // namespace Archive
