#pragma once

#include <QString>
#include <QtGlobal>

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

// How much an archive may expand to: an archive whose declared sizes pass it is refused before
// anything is unpacked, and the bytes are counted again as they come out (the sizes it declares
// may lie). The largest archives the program unpacks (model updaters, driver kits, the
// program's own update) hold a few tens of megabytes; these leave a wide margin above them and
// stop a small archive that expands to gigabytes.
struct Limits
{
    qint64 entryBytes = qint64(256) << 20;
    qint64 totalBytes = qint64(1) << 30;
};

// Extracts every entry of a zip archive into folder, keeping sub-folders. The archive is
// refused whole when any entry has an unconfined name or is a link, cannot be read whole, or
// the archive expands past the limits: a refused archive leaves nothing in folder (its entries
// are unpacked beside it first and moved in only once all came out whole).
bool extractAll(const QString &archivePath, const QString &folder, const Limits &limits = Limits());
// The same for an archive read from a device (the file, or its bytes in memory).
bool extractAll(QIODevice *archive, const QString &folder, const Limits &limits = Limits());

} // namespace Archive
