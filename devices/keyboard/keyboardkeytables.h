#pragma once

#include <QList>
#include <QtGlobal>

// The key tables of the keyboards whose one key table serves every profile: an entry is a key's
// 4-byte definition, or a reference into the profile's define keys (each profile its own
// definition of that key) or into the profile's two-layer entries (first layer at m, second at
// m + the layer offset). What the families share of reading and allocating them is here.
namespace Keyboard {
class MacroMemory;
}

namespace Keyboard::KeyTables {

constexpr int DefinitionSize = 4;
constexpr quint8 ReferenceKind = 0x0E;
constexpr quint8 TwoLayerReference = 0x01;
constexpr quint8 DefineKeyReference = 0x03;
constexpr quint8 MacroKind = 0x0B;

struct Shape
{
    int keyEntries = 160;
    int defineKeys = 32;
    int layerEntries = 64;
    int secondLayerOffset = 32;
};

// Where a key's definition lies in a profile.
struct Place
{
    enum Table { KeyTable, DefineKeys, LayerEntries, Invalid };
    Table table = Invalid;
    int index = -1; // entry of that table
};

bool isReference(const uchar *entry, quint8 subKind);
// The place of key's definition; Invalid for a key outside the table or a reference outside its
// block (nothing is then read or written).
Place locate(const Shape &shape, const uchar *keyTable, int key, bool secondLayer = false);
// d of every key-table entry that names define key d, in key order.
QList<int> usedDefineKeys(const Shape &shape, const uchar *keyTable);
// The highest define key not in used, or -1.
int freeDefineKey(const Shape &shape, const QList<int> &used);

// The profile blocks a key-table scan reads: define keys and two-layer entries of one profile.
struct ProfileBlocks
{
    const uchar *defineKeys;
    const uchar *layerEntries;
};
// The first blocks of every macro definition the keys reach, once each, in key order (for a
// reference: each profile in order, the second layer after the first of all profiles). Blocks
// at or beyond blockCount are left out.
QList<int> macroFirstBlocks(const Shape &shape, const uchar *keyTable, const QList<ProfileBlocks> &profiles,
                            int blockCount);

// Whether define key d holds the same function in every profile's define keys: the same four
// bytes, or macros of the same play mode whose chains hold the same macro in other blocks.
bool isCommonDefineKey(const QList<const uchar *> &defineKeyBlocks, int d, MacroMemory &memory);

} // namespace Keyboard::KeyTables
