#include "framework/folderlisting.h"

#include "framework/qmlview.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace FolderListing {

namespace {

bool isFolder(const QString &path)
{
    return QFileInfo(path).isDir();
}

QString parentOf(const QString &folder)
{
    const int slash = folder.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    return slash == 0 ? QStringLiteral("/") : folder.left(slash);
}

QString nameOf(const QString &folder)
{
    const int slash = folder.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? folder : folder.mid(slash + 1);
}

// An existing folder loses its "." and ".." parts; one that does not exist becomes its parent
// when that exists.
QString normalised(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    if (isFolder(clean))
        return clean;
    const QString parent = parentOf(clean);
    if (!parent.isEmpty() && isFolder(parent))
        return parent;
    return clean;
}

} // namespace

std::optional<Listing> list(const QString &path, const QString &dirName, const QStringList &nameFilters,
                            bool showFileExtension, const QString &programFolder)
{
    QString folder;
    if (dirName == QLatin1String(".")) {
        folder = path;
    } else if (dirName == QLatin1String("..")) {
        // Up only to a folder that exists; the root has no folder above it.
        const QString parent = parentOf(QDir::cleanPath(path));
        folder = !parent.isEmpty() && isFolder(parent) ? parent : path;
    } else {
        folder = path + QLatin1Char('/') + dirName;
    }
    if (folder.isEmpty())
        return std::nullopt;
    folder = normalised(folder);
    if (folder == QDir::cleanPath(programFolder))
        return std::nullopt;
    while (!isFolder(folder)) {
        // A path that can no longer be shortened ends the walk.
        const QString parent = parentOf(folder);
        if (parent.isEmpty() || parent == folder)
            return std::nullopt;
        folder = parent;
    }
    folder = normalised(folder);

    Listing result;
    const QString name = nameOf(folder);
    if (name.isEmpty()) {
        // The root has no name of its own: the browser shows the root itself, with no name.
        result.path = folder;
    } else {
        result.path = parentOf(folder);
        result.dirName = name;
    }

    QDir dir(folder);
    result.dirs = dir.entryList(QDir::Dirs, QDir::Name);
    dir.setNameFilters(nameFilters);
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    for (const QString &file : files)
        result.files << (showFileExtension ? file : file.section(QLatin1Char('.'), 0, 0));
    // Up from a folder of the program folder would be the program folder itself, never shown.
    if (QDir::cleanPath(parentOf(folder)) == QDir::cleanPath(programFolder))
        result.dirs.removeAll(QStringLiteral(".."));
    std::sort(result.dirs.begin(), result.dirs.end());
    std::sort(result.files.begin(), result.files.end());
    return result;
}

QStringList texts(const QVariantList &list)
{
    QStringList result;
    for (const QVariant &v : list)
        result << v.toString();
    return result;
}

namespace {

void apply(QmlView *view, const QString &objectName, const QString &path, const QString &dirName,
           const QVariantList &nameFilters, bool showFileExtension, const QString &programFolder,
           const QStringList *shownDirs, const QStringList *shownFiles)
{
    if (!view || objectName.isEmpty() || !view->findObject(objectName))
        return;
    const std::optional<Listing> listing = list(path, dirName, texts(nameFilters), showFileExtension, programFolder);
    if (!listing)
        return;
    view->setObjectProperty(objectName, "path", listing->path);
    view->setObjectProperty(objectName, "dirName", listing->dirName);
    if (shownDirs && shownFiles && *shownDirs == listing->dirs && *shownFiles == listing->files)
        return;
    view->call(objectName, "setItems", {QVariant(listing->dirs), QVariant(listing->files)});
}

} // namespace

void setDir(QmlView *view, const QString &objectName, const QString &path, const QString &dirName,
            const QVariantList &nameFilters, bool showFileExtension, const QString &programFolder)
{
    apply(view, objectName, path, dirName, nameFilters, showFileExtension, programFolder, nullptr, nullptr);
}

void refreshDir(QmlView *view, const QString &objectName, const QString &path, const QString &dirName,
                const QVariantList &nameFilters, bool showFileExtension, const QStringList &dirs,
                const QStringList &files, const QString &programFolder)
{
    apply(view, objectName, path, dirName, nameFilters, showFileExtension, programFolder, &dirs, &files);
}

} // namespace FolderListing
