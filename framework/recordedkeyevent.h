#pragma once

#include <QList>
#include <QPoint>
#include <QStringList>

// One key or mouse-button change seen by the key polling while a device records.
struct RecordedKeyEvent
{
    uint msVirtualKeyCode = 0;
    bool isKeyDown = false;
    qint64 time = 0; // ms since 1970-01-01 UTC
    QPoint cursorPos;
};

// Recorded events as macro text lines: option > 0 a fixed delay, 0 the recorded delays, < 0
// none; mouse buttons get a cursor line before them unless ignoreMouse. keyName gives a key's
// macro name (empty: the event is skipped); null for the common names.
QStringList recordedMacroLines(QList<RecordedKeyEvent> events, int option, bool ignoreMouse, bool dropLast,
                               QString (*keyName)(uint msVirtualKeyCode) = nullptr);

// A recording's lines as a macro that leaves no key down: an up whose press came before the
// recording began (the key that started it) is left out with its pause, and each key still
// held at the end (the one that ended it) is let go, in the order they were pressed, after a
// pause of option when it is above 0.
QStringList keysLetGo(const QStringList &lines, int option);
