#include "framework/devicewindow/pointersettings.h"

#include "framework/deviceshell.h"

namespace PointerSettings {

QString key(Setting setting)
{
    switch (setting) {
    case CursorSpeed: return QStringLiteral("cursorSpeed");
    case Acceleration: return QStringLiteral("acceleration");
    case DoubleClickSpeed: return QStringLiteral("doubleClickSpeed");
    case WheelLines: return QStringLiteral("verticalScrollLines");
    }
    return QString();
}

QVariant fallback(Setting setting)
{
    switch (setting) {
    case CursorSpeed: return 5;
    case Acceleration: return false;
    case DoubleClickSpeed: return 5;
    case WheelLines: return 2;
    }
    return QVariant();
}

void apply(Setting setting, const QVariant &value)
{
    DeviceShell *shell = DeviceShell::instance();
    switch (setting) {
    case CursorSpeed: shell->setMouseSpeed(value.toInt()); break;
    case Acceleration: shell->setPointerPrecision(value.toBool()); break;
    case DoubleClickSpeed: shell->setDoubleClickSpeed(value.toInt()); break;
    case WheelLines: shell->setWheelScrollLines(value.toInt()); break;
    }
}

} // namespace PointerSettings
