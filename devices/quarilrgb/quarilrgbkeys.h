#pragma once

#include <QByteArray>
#include <QMap>
#include <QStringList>
#include <QString>

#include <array>
#include <optional>

// The Quaril RGB's tables: the factory key table, the key names, the key functions the window
// offers, the usage that names each key position, and the built-in user pictures.
namespace QuarilRGBKeys {

constexpr int KeyPositions = 126; // column x 6 + row over 21 columns of 6 rows
constexpr int TableEntries = 128;
constexpr int Columns = 21;
constexpr int Rows = 6;

// 128 entries of 4 bytes.
const std::array<uchar, TableEntries * 4> &defaultKeyTable();
quint32 defaultDefinition(int position);

// HID usage -> name; untranslated.
const QMap<uchar, QString> &keyNames();
// Definition code -> text, translated in the device's context. The Search entry depends on
// the system's major version.
QMap<uint, QString> keyFunctionNames(int windowsMajorVersion, const char *context = "QuarilRGB");
// Changes whenever a translator came or went once the function names were first asked for on
// the application's thread; -1 before (and once the application is gone), when no change is seen.
int languageGeneration();
// Key position -> the usage whose name names it.
const QMap<uchar, uchar> &keyPositionUsages();
// The name of the usage that names a key position; empty for a position no usage names.
const QString &keyPositionName(int position);

// Text of a type-0 definition code: modifier words and the key name joined by "+".
QString keyboardKeyText(uint code);

// Built-in user picture 0..4, 512 bytes; anything else is all dark.
QByteArray defaultPicture(int index);

// A picture file: "DORB" and the picture's 512 bytes. The picture of the bytes, dark where a
// short file ends; nothing when they do not start with the magic.
std::optional<QByteArray> pictureOfFile(const QByteArray &file);
// The file of a picture (missing bytes dark, bytes past 512 left out).
QByteArray fileOfPicture(const QByteArray &picture);

} // namespace QuarilRGBKeys
