#pragma once

#include <QMap>
#include <QString>

// The names the keyboard families give keys and key functions: HID usages (page 7), the
// catalogue of named functions by their 4-byte code, and key combinations.
namespace Keyboard::KeyNames {

// The usages every family names; a family adds its own keys.
QMap<uchar, QString> usageNames();
// The named functions, translated in context (the device class) in the language active when
// called; wasdCode is the family's code of the WASD & arrow exchange.
QMap<uint, QString> functionNames(const char *context, uint wasdCode);
// The modifier words of a plain key's modifier byte ("Win", "Ctrl", "Alt", "Shift", in this
// order, joined with "+"), then "+" and the key's name when it has one.
QString combinationText(uint modifiers, const QString &key);

} // namespace Keyboard::KeyNames
