#pragma once

#include <QCoreApplication>
#include <QString>

#include <array>
#include <cstddef>

// The check table of a family's profile files: each value a file carries with the range the
// model takes. A file is checked whole against it before any of it is used; the refusal names
// the first field outside its range.
namespace ProfileFileChecks {

struct Range
{
    const char *field; // as the refusal names it
    int least;
    int most;
};

// The first field whose value lies outside its range; null when every one fits.
template <std::size_t N>
const char *outside(const Range (&table)[N], const std::array<int, N> &values)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (values[i] < table[i].least || values[i] > table[i].most)
            return table[i].field;
    }
    return nullptr;
}

// The pointer and sensor values of a mouse profile file whose wheel may be off, in file order:
// what the mouse page sets.
inline constexpr Range PointerRanges[] = {
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "cursor speed"), 1, 10},
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "pointer precision"), 0, 1},
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "double-click speed"), 1, 10},
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "wheel lines"), 0, 20},
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "polling rate"), 0, 3},
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "lift-off distance"), 0, 9},
};

// Values a field takes in runs: from first to last in steps of step.
struct Run
{
    int first;
    int last;
    int step;
};

template <std::size_t N>
bool onRun(const Run (&runs)[N], int value)
{
    for (const Run &r : runs) {
        if (r.step > 0 && value >= r.first && value <= r.last && (value - r.first) % r.step == 0)
            return true;
    }
    return false;
}

// The DPI of a stage as the refusal names it, stages counted from 1.
inline QString dpiStageField(int stage)
{
    return QCoreApplication::translate("ProfileFileChecks", "DPI of stage %1").arg(stage + 1);
}

// The field as already worded, e.g. with the key it belongs to.
inline QString refusal(const QString &fileName, const QString &field)
{
    return QCoreApplication::translate("ProfileFileChecks", "%1 was not loaded: its %2 is out of range. Nothing was changed.")
        .arg(fileName, field);
}

inline QString refusal(const QString &fileName, const char *field)
{
    return refusal(fileName, QCoreApplication::translate("ProfileFileChecks", field));
}

// A key's definition as the refusal names it: by the key's name, by its number when it has none.
inline QString keyDefinitionField(const QString &keyName, int key)
{
    return QCoreApplication::translate("ProfileFileChecks", "definition of key %1")
        .arg(keyName.isEmpty() ? QString::number(key) : keyName);
}

// The chain of a key's macro blocks as the refusal names it.
inline QString macroChainField(const QString &keyName, int key)
{
    return QCoreApplication::translate("ProfileFileChecks", "macro block chain of key %1")
        .arg(keyName.isEmpty() ? QString::number(key) : keyName);
}

} // namespace ProfileFileChecks
