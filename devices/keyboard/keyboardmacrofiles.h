#pragma once

#include "devices/keyboard/keyboardkeytables.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>

namespace Macro {
class Tolm;
}

// The macro text files of the keyboards of the Tolm design against the macros in their memory:
// which keyboard macros are the keyboard's own, whether a file still encodes to the keyboard's
// macro, and the name a keyboard macro's new file gets.
namespace Keyboard {

// The zoom in, zoom out and download macros the keyboard plays itself; they never become files.
bool isBuiltInMacro(const uchar *firstBlock);

// Whether a macro assembled from the keyboard (repeat count, records, end record) has a record
// to edit; an empty one would never read back from a file as the same.
bool hasMacroRecords(const QByteArray &device);

// Whether the codec's commands up to their end record are those of the assembled macro; the
// repeat count is not compared.
bool encodesTo(Macro::Tolm &codec, const QByteArray &device);

// "/P<profile + 1>K<key + 1>_<yyyyMMdd>_<hhmmss>.ahk", for the model's macro folder.
QString deviceMacroFileName(int profileIndex, int key, const QDateTime &when);

// Saves an on-the-fly recording as "/OTF_<yyyyMMdd>_<hhmmss>.ahk" in the folder, written whole or
// not at all; the file's path, or "" when it could not be written.
QString saveOnTheFlyMacro(const QString &folder, const QStringList &lines, const QDateTime &when);

// Whether a macro key's first argument names a macro the keyboard plays itself, not a file.
bool isBuiltInMacroName(const QString &argument);

} // namespace Keyboard
