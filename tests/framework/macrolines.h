#pragma once

#include "framework/macro.h"

#include <QByteArray>
#include <QStringList>

// A macro made from the lines of its text form.
inline void addLines(Macro::Cmds &macro, const QStringList &lines)
{
    for (const QString &line : lines)
        macro.append(Macro::commandFromLine(line, *macro.cmdFactory()));
}

// The bytes given, followed by zeros up to the size.
inline QByteArray zeroFilled(const QByteArray &start, int size)
{
    return start.size() >= size ? start : start + QByteArray(size - int(start.size()), '\0');
}
