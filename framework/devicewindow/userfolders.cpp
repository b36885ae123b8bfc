#include "framework/devicewindow/userfolders.h"

#include "framework/programfolder.h"

#include <QDir>
#include <QFileInfo>

namespace {

QStringList canonicalFolders(const QStringList &folders)
{
    QStringList result;
    for (const QString &folder : folders) {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (!canonical.isEmpty())
            result.append(canonical);
    }
    return result;
}

bool isWithin(const QString &canonicalPath, const QStringList &canonicalRoots)
{
    for (const QString &root : canonicalRoots) {
        if (canonicalPath == root || canonicalPath.startsWith(root + QLatin1Char('/')))
            return true;
    }
    return false;
}

} // namespace

QString UserFolders::macro()
{
    return ProgramFolder::filePath(QStringLiteral("Macro"));
}

QString UserFolders::sound()
{
    return ProgramFolder::filePath(QStringLiteral("Sound"));
}

QString UserFolders::timer()
{
    return ProgramFolder::filePath(QStringLiteral("Timer"));
}

QString UserFolders::profile()
{
    return ProgramFolder::filePath(QStringLiteral("Profile"));
}

QStringList UserFolders::all()
{
    return {macro(), sound(), timer(), profile()};
}

bool UserFolders::holdsFolder(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return !canonical.isEmpty() && QFileInfo(canonical).isDir() && isWithin(canonical, canonicalFolders(all()));
}

bool UserFolders::isPlainPath(const QString &path)
{
    if (!path.startsWith(QLatin1Char('/')) || !QDir::isAbsolutePath(path))
        return false;
    const QStringList parts = path.mid(1).split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

QString UserFolders::confine(const QString &absolutePath, const QStringList &folders, bool allowMissingFolders)
{
    if (!isPlainPath(absolutePath))
        return QString();
    const qsizetype cut = absolutePath.lastIndexOf(QLatin1Char('/'));
    const QString name = absolutePath.mid(cut + 1);
    QString folder = absolutePath.left(cut);
    QStringList missing;
    while (!QFileInfo(folder).isDir()) {
        if (!allowMissingFolders || folder.isEmpty())
            return QString();
        const qsizetype up = folder.lastIndexOf(QLatin1Char('/'));
        missing.prepend(folder.mid(up + 1));
        folder = folder.left(up);
    }
    const QString canonical = QFileInfo(folder.isEmpty() ? QStringLiteral("/") : folder).canonicalFilePath();
    if (canonical.isEmpty() || !isWithin(canonical, canonicalFolders(folders)))
        return QString();
    missing.append(name);
    return canonical + QLatin1Char('/') + missing.join(QLatin1Char('/'));
}

QString UserFolders::confineTarget(const QString &absolutePath, const QStringList &folders)
{
    const QString entry = confine(absolutePath, folders);
    if (entry.isEmpty())
        return QString();
    const QFileInfo info(entry);
    if (!info.isSymLink())
        return entry;
    // A link is followed to its end; a dangling one would be written through to who knows where.
    const QString target = info.canonicalFilePath();
    if (target.isEmpty() || !isWithin(QFileInfo(target).absolutePath(), canonicalFolders(folders)))
        return QString();
    return target;
}
