#pragma once

#include <QString>
#include <QStringList>

// The folders of the program folder whose content the device pages manage: "Macro", "Sound",
// "Timer" and "Profile". Paths from a page are used only when they stay inside one of them.
namespace UserFolders {

QStringList all();
QString macro();
QString sound();
QString timer();
QString profile();

// Whether an existing folder is one of the folders or lies in one, by canonical path.
bool holdsFolder(const QString &folder);

// An absolute path with no empty, "." or ".." part.
bool isPlainPath(const QString &path);

// The entry absolutePath names, with its folder in canonical form, when that folder lies in
// (or is) one of folders; "" otherwise. The entry itself may be a link: its own place counts,
// not where it points. With allowMissingFolders the nearest existing folder on the path is
// tested instead, for paths whose folders are still to be made.
QString confine(const QString &absolutePath, const QStringList &folders, bool allowMissingFolders = false);

// Like confine, but a path naming an existing file or link counts by what it finally points at:
// for paths that are written through.
QString confineTarget(const QString &absolutePath, const QStringList &folders);

} // namespace UserFolders
