#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Drask-family key definitions: 4 bytes b0 b1 b2 b3, b0 the kind. As one number they read
// b0 << 24 | b1 << 16 | b2 << 8 | b3.
namespace DraskKeys {

constexpr uint definitionNumber(quint8 b0, quint8 b1, quint8 b2, quint8 b3)
{
    return uint(b0) << 24 | uint(b1) << 16 | uint(b2) << 8 | uint(b3);
}
uint definitionNumber(const QByteArray &definition);
QByteArray definitionBytes(uint definition);

enum Kind : quint8 {
    KeyboardKey = 0x00,
    MouseButton = 0x01,
    Power = 0x02,
    Consumer = 0x03,
    Fixed = 0x04,
    ProgramFunction = 0x06,
    DpiStep = 0x07,
    ProfileStep = 0x08,
    MacroKey = 0x09,
    RepeatedClick = 0x0A,
    AimDpiXY = 0x0C,
    AimDpi = 0x0D,
};

constexpr uint NoFunction = 0;
constexpr uint LeftClick = definitionNumber(0x01, 0x00, 0xF0, 0x00);
constexpr uint OnTheFlyRecord = definitionNumber(0x06, 0x00, 0x00, 0xFA);

// The short name of a HID keyboard usage in key-combination texts (not translated), "" when
// the usage has none.
QString displayName(quint8 usage);

// "Ctrl+Alt+Tab" for a keyboard-key definition: the modifier groups Win, Ctrl, Alt, Shift (left
// or right bit), then the key's display name.
QString keyCombinationText(uint definition);

// The translated key-function names of a model, in the "Drask" translation context.
QMap<uint, QString> functionNames(quint16 productId);

} // namespace DraskKeys
