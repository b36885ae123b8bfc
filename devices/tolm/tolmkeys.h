#pragma once

#include <QMap>
#include <QString>

#include <array>

// The Tolm's key tables as the keyboard is delivered, and the names of its keys and key
// functions. A key definition is 4 bytes [kind, byte 1, byte 2, byte 3], also handled as one
// value kind << 24 | byte 1 << 16 | byte 2 << 8 | byte 3.
namespace TolmKeys {

constexpr int KeyTableEntries = 160;
constexpr int DefineKeyCount = 32;
constexpr int ProfileKeyEntries = 64;
constexpr int DefinitionSize = 4;

// Kinds (byte 0) of a key definition.
enum Kind : quint8 {
    KeyKind = 0x00,
    PowerKind = 0x02,
    ConsumerKind = 0x03,
    ProfileKind = 0x05,
    MacroKind = 0x0B,
    ProgramKind = 0x0D,
    ReferenceKind = 0x0E,
    MagnifierKind = 0x0F,
    GroupKind = 0x10,
};
// Sub-kinds (byte 1) of a reference.
constexpr quint8 ProfileKeyReference = 0x01;
constexpr quint8 DefineKeyReference = 0x03;

// The G and T keys always take a define key; slots below this belong to them.
constexpr int ReservedDefineKeys = 9;
bool isGTKey(int key);
// The define key start-up gives a G or T key found outside one (key 6 slot 0, 7 slot 1,
// 9 slot 2 ... 14 slot 7, 15 slot 8).
int preferredDefineKeyOf(int key);

extern const std::array<quint32, KeyTableEntries> defaultKeyTable;
extern const std::array<quint32, DefineKeyCount> defaultDefineKeys;
extern const std::array<quint32, ProfileKeyEntries> defaultProfileKeyTable;

// The 4 bytes of a value and back; inline, for the keyboards of the design that run without the
// Tolm's library.
inline void store(quint32 value, uchar *definition)
{
    definition[0] = uchar(value >> 24);
    definition[1] = uchar(value >> 16);
    definition[2] = uchar(value >> 8);
    definition[3] = uchar(value);
}
inline quint32 value(const uchar *definition)
{
    return quint32(definition[0]) << 24 | quint32(definition[1]) << 16 | quint32(definition[2]) << 8
        | quint32(definition[3]);
}

// Key codes (HID usages and the keyboard's G and T codes) to names.
const QMap<uchar, QString> &usageNames();
// Key index to key code.
const QMap<uchar, uchar> &keyUsages();
// The named key functions, translated in the language active when called.
QMap<uint, QString> functionNames();

// A kind-0x00 definition as a key with modifiers: Ctrl+A, Win, UP.
QString keyText(uint value);

} // namespace TolmKeys
