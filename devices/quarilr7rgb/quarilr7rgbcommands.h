#pragma once

#include "devices/quarilrgb/quarilrgbcommands.h"

// Where the Quaril R7 RGB's wire format differs from the Quaril RGB's: the LED model command's
// check byte leaves the direction out. Every other packet is built by QuarilRGBCommands.
namespace QuarilR7RGBCommands {

// 0xFF minus the sum of bytes 1 to 7, modulo 256; for the LED model command (0x08) bytes 1 to 6.
quint8 checkByte(const QByteArray &packet);

// 0x08: [0, 0x08, 0, effect, speed, light, 1, direction] with this edition's check byte.
QByteArray writeLedModel(quint8 effect, quint8 speed, quint8 light, quint8 direction);

} // namespace QuarilR7RGBCommands
