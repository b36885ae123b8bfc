#pragma once

#include <QString>
#include <QVariant>

// The desktop pointer settings a mouse profile keeps: cursor speed, pointer precision,
// double-click speed and wheel lines. A profile stores each under its key; the active profile
// puts a change on the desktop as well.
namespace PointerSettings {

enum Setting { CursorSpeed, Acceleration, DoubleClickSpeed, WheelLines };

// The key in the profile's settings group.
QString key(Setting setting);
// The value before the profile stores one.
QVariant fallback(Setting setting);
// Puts the value on the desktop.
void apply(Setting setting, const QVariant &value);

} // namespace PointerSettings
