#pragma once

#include <QString>

class QIODevice;

// Names that come from downloads (archive entries, file lists, file names of the update
// scripts) are allowed to name files inside one target folder only.
namespace Archive {

// A relative name of plain components: no "..", ".", empty component, backslash, colon or
// leading slash. Folders are separated by "/".
bool isConfinedName(const QString &name);

// folder + "/" + name when the name is confined and the result, links resolved as far as the
// path exists, stays inside folder; an empty text otherwise.
QString confinedPath(const QString &folder, const QString &name);

// Extracts every entry of a zip archive into folder, keeping sub-folders. The archive is
// refused whole (nothing written) when any entry has an unconfined name or is a link.
// Files are written whole or not at all.
bool extractAll(const QString &archivePath, const QString &folder);
// The same for an archive read from a device (the file, or its bytes in memory).
bool extractAll(QIODevice *archive, const QString &folder);

} // namespace Archive
