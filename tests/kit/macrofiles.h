#pragma once

#include "framework/macro.h"
#include "tests/kit/testkit.h"

#include <QStringList>

// Macro text files for the keyboards that play macros from their own memory.
namespace MacroFiles {

// A macro text file in folder (relative to the program folder); returns its absolute path.
inline QString write(const TempProgramFolder &program, const QString &folder, const QString &name,
                     const QStringList &lines)
{
    const QString relative = folder + QLatin1Char('/') + name;
    if (!program.write(relative, Macro::encodeMacroText(lines)))
        return QString();
    return program.filePath(relative);
}

// n key records of two bytes each ("a" down and up by turns).
inline QStringList twoByteRecords(int n)
{
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines << (i % 2 ? QStringLiteral("Send {a up}") : QStringLiteral("Send {a down}"));
    return lines;
}

} // namespace MacroFiles
