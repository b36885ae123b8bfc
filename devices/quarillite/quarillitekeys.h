#pragma once

#include "devices/tolm/tolmkeys.h"

#include <QMap>
#include <QString>

#include <array>

// The Quaril Lite's key tables as the keyboard is delivered, the usage each key stands for and
// the names of its keys and key functions. A definition as one value is
// byte 0 << 24 | byte 1 << 16 | byte 2 << 8 | byte 3.
namespace QuarilLiteKeys {

constexpr int KeyTableEntries = 160;
constexpr int DefineKeyCount = 32;
constexpr int SecondKeyEntries = 64;

extern const std::array<quint32, KeyTableEntries> defaultKeyTable;
extern const std::array<quint32, SecondKeyEntries> defaultSecondKeys;
// Every default define key is 00 00 00 00.
constexpr quint32 DefaultDefineKey = 0;

// Key number to the HID usage it stands for.
const QMap<uchar, uchar> &keyNumberUsages();
// The same for one key: its usage, or -1 for a key number without one. Every key report asks
// it of every key held.
int keyNumberUsage(int key);
// HID usages to names.
const QMap<uchar, QString> &keyNames();

using TolmKeys::store;
using TolmKeys::value;

// A key or key combination: "Shift+B", "Ctrl", "UP" for the arrow of the WASD exchange.
QString keyText(uint code);

} // namespace QuarilLiteKeys
