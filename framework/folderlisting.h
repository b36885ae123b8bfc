#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class QmlView;

// The folder listing behind every window's file-browser panes. A browser is a QML object with
// the properties "path" (the folder holding the shown one) and "dirName" (the shown folder's
// own name) and the function setItems(dirs, files). The windows' setDir and refreshDir slots
// forward here with their own view.
namespace FolderListing {

struct Listing
{
    QString path;
    QString dirName;
    QStringList dirs;
    QStringList files;
};

// The folder a browser asks for, moved to its nearest existing ancestor, with its sub-folders
// and the files that match one of nameFilters, both sorted case-sensitively. Nothing when the
// request is refused: the folder is the program folder itself, or no ancestor exists.
std::optional<Listing> list(const QString &path, const QString &dirName, const QStringList &nameFilters,
                            bool showFileExtension, const QString &programFolder);

// Every element of a QML list as text.
QStringList texts(const QVariantList &list);

// Goes to the folder and hands the browser its lists.
void setDir(QmlView *view, const QString &objectName, const QString &path, const QString &dirName,
            const QVariantList &nameFilters, bool showFileExtension, const QString &programFolder);

// The same, but hands the lists over only when they differ from what the browser shows.
void refreshDir(QmlView *view, const QString &objectName, const QString &path, const QString &dirName,
                const QVariantList &nameFilters, bool showFileExtension, const QStringList &dirs,
                const QStringList &files, const QString &programFolder);

} // namespace FolderListing
