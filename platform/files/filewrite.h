#pragma once

#include <QByteArrayView>
#include <QString>

// Writes data to the file at path whole or not at all: readers see the old content or the new,
// never a part, and the new content is on the disk before it takes the name. The file a
// symbolic link names is written, an existing file keeps its permissions, and an existing file
// that may not be written is left alone. Each device start writes a macro file per key, so the
// common case (a plain file or none, on a file system with unnamed files) takes a few system
// calls and no Qt file objects.
// On failure nothing at path changes and error (when given) says why, as the system does, in
// words that go inside a sentence ("no space left on the device").
bool writeFileAtomically(const QString &path, QByteArrayView data, QString *error = nullptr);

namespace FileWrite {

// A system error code (errno) as such a reason.
QString reason(int code);

// The reason the last write of this thread through the step failed; empty after one that went
// through.
QString lastReason();
// Clears it, before a writer that may or may not go through the step.
void forgetReason();
// "<file name> could not be written: <reason>." for a road to tell.
QString notWritten(const QString &path, const QString &reason);
inline QString notWritten(const QString &path) { return notWritten(path, lastReason()); }

// Copies the file from to the file to through the step: the old file at to stays until the
// copy is whole.
bool copy(const QString &from, const QString &to, QString *error = nullptr);

// The reason a file at path could not be written as far as the system shows it afterwards (a
// writer that gives no error code, as QSettings): no space, a read-only file system, a folder
// that may not be written; empty when none shows.
QString probableReason(const QString &path);

// A fault every following write through the step meets, until Fault::None: tests make the
// system's failures with it.
enum class Fault {
    None,
    NoSpace, // each write of data fails as on a full file system
    Refused, // the file cannot be made: permission denied
    ShortWrite, // the disk takes the first half of the data and no more
};
void setFault(Fault fault);
Fault fault();

} // namespace FileWrite
