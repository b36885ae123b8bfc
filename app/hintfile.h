#pragma once

#include <QMap>
#include <QString>

// Hint files: lines of a key, a comma and a text. A key or text in double quotes may hold
// commas, and "" inside quotes stands for one double quote.
namespace HintFile {

// Splits one line; false for a line that gives no entry (no qualifying comma, empty key).
bool parseLine(const QString &line, QString *key, QString *text);

// Every entry of the file, a later key replacing an earlier one. A file that does not open
// gives no entries. Without a byte-order mark the file is read in the system's 8-bit encoding.
QMap<QString, QString> read(const QString &path);

} // namespace HintFile
