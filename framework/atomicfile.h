#pragma once

#include <QByteArrayView>
#include <QString>

// Writes data to the file at path as QSaveFile does: readers see the old content or the new,
// never a part, and the new content is on the disk before it takes the name. The file a
// symbolic link names is written, an existing file keeps its permissions, and an existing file
// that may not be written is left alone. Each device start writes a macro file per key, so the
// common case (a plain file or none, on a file system with unnamed files) takes a few system
// calls and no Qt file objects; the other cases go to QSaveFile itself.
// On failure nothing at path changes and error (when given) says why.
bool writeFileAtomically(const QString &path, QByteArrayView data, QString *error = nullptr);
