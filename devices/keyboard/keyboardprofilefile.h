#pragma once

#include "devices/keyboard/keyboardmacromemory.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <cstring>
#include <optional>
#include <utility>

class QIODevice;

// The profile export file of the keyboards with one key table and chained macro blocks, as a
// Qt 4 data stream: version, the profile's bytes, its colour, a record per key (definition,
// arguments and, for a macro key, its texts and blocks), the application matches, the hot key
// and the notices of every key. The families differ in how many profile bytes there are.
namespace Keyboard::ProfileFile {

constexpr int MatchEntries = 3;
constexpr quint8 MacroKind = 0x0B;

struct KeyRecord
{
    std::array<uchar, 4> definition{};
    QStringList arguments;
    QStringList texts;
    QList<QByteArray> blocks;
    bool isMacro() const { return definition[0] == MacroKind; }
};

struct Contents
{
    qint8 version = 1;
    QByteArray profileBytes;
    std::array<uchar, 3> colour{};
    QList<KeyRecord> keys;
    QString matches[MatchEntries];
    QString hotKey;
    QList<QVariantList> notices;
};

struct Shape
{
    int profileBytes = 4;
    int keyCount = 144;
    int blockCount = 100;
    int blockSize = 128;
};

// The whole file or nothing: version 0 or 1, read to its last notice, which ends the file.
std::optional<Contents> read(QIODevice &file, const Shape &shape);
// The program matches of bytes that are a whole file of the shape, nullopt for other bytes (the
// judgement of a file before it is loaded).
std::optional<QStringList> fits(const QByteArray &bytes, const Shape &shape);
// Version 1.
QByteArray write(const Contents &contents);

// The first key whose record holds a reference into the key tables (a define key or a two-layer
// entry) in place of a definition, or -1. The program writes every key's definition itself; a
// reference would be stored in the key's own define-key slot, or point outside its table.
int keyWithReference(const Contents &contents);
// A macro of a file as the file numbers its blocks: the first block its key names and the
// blocks it carries, in chain order.
struct MacroChain
{
    int first = -1;
    QList<QByteArray> blocks;
};
// The first key whose macro is not a chain of its own in the memory of the layout: its first
// block or a link outside the memory, a link back into its own chain, or a link into a block of
// another key's macro (keys that name the same first block play one macro); -1 when every
// chain is sound. No keyboard's export breaks a chain so; a one-block macro is stored as it
// comes, link and all.
int keyWithUnsoundChain(const QList<MacroChain> &macros, const MacroLayout &layout);

template <class Record>
int keyWithUnsoundChain(const QList<Record> &keys, const MacroLayout &layout)
{
    QList<MacroChain> macros;
    for (const Record &r : keys) {
        const bool macro = r.definition[0] == layout.macroKind && !r.blocks.isEmpty();
        macros.append({macro ? int(r.definition[size_t(layout.firstBlockByte)]) : -1, macro ? r.blocks : QList<QByteArray>()});
    }
    return keyWithUnsoundChain(macros, layout);
}

// The name of the file the device reads, for its refusals: a file's, else the device's object name.
QString fileNameOf(const QIODevice &file);

// Takes the key records into a profile: definitions through the profile's own rule, macros
// into free blocks of the device's memory (a key's own block again unless another key plays
// it), never over another key's or profile's blocks. A key with too little macro space keeps
// what it had. Returns the keys that kept their definition because it could not be stored;
// *refused is set when a key's definition or macro blocks did not reach the keyboard.
// Keys the keyboard already plays as the file has them take the file's texts only once every
// key reached it; given later, they are left there for the caller to keep (keepTexts) once the
// rest of the file reached it too.
struct UnchangedKey
{
    int key = 0;
    uchar block = 0;
};
using UnchangedKeys = QList<UnchangedKey>;

template <class Profile>
void keepTexts(Profile &profile, const QList<KeyRecord> &keys, const UnchangedKeys &unchanged)
{
    for (const UnchangedKey &u : unchanged) {
        const KeyRecord &r = keys.at(u.key);
        profile.setKeyArguments(uchar(u.key), r.arguments);
        if (r.isMacro())
            profile.setMacroTexts(u.block, r.texts);
    }
}

template <class Device, class Profile>
QList<int> applyKeyRecords(Device &device, Profile &profile, const QList<KeyRecord> &keys, bool *refused = nullptr,
                           UnchangedKeys *later = nullptr)
{
    bool anyRefused = false;
    const auto refuse = [refused, &anyRefused] {
        anyRefused = true;
        if (refused)
            *refused = true;
    };
    UnchangedKeys unchanged;
    MacroMemory &memory = device.macroMemory();
    const int blockCount = device.macroBlockCount();
    QList<int> kept;
    for (int k = 0; k < keys.size(); ++k) {
        const KeyRecord &r = keys.at(k);
        std::array<uchar, 4> c{};
        std::memcpy(c.data(), profile.keyDefinition(k), c.size());
        std::array<uchar, 4> def = r.definition;
        const int n = int(r.blocks.size());
        QList<int> used;
        if (r.isMacro()) {
            if (n == 0)
                continue;
            const bool ownBlock = c[0] == MacroKind && c[2] < blockCount;
            const bool reuse = ownBlock
                && (!device.isMacroBlockShared(c[2], &profile, k)
                    || (n == 1 && memory.load(c[2])
                        && std::memcmp(memory.block(c[2]), r.blocks.first().constData(), size_t(memory.layout().blockSize)) == 0));
            if (reuse) {
                // The key's own first block does not count; its present chain does, so the new
                // chain never overwrites what the keyboard plays until the key is stored.
                used = device.usedMacroBlocksRereading(c[2]);
                used.removeAll(c[2]);
            } else {
                used = device.usedMacroBlocks();
            }
            if (used.size() + n > blockCount)
                continue;
            const int t = reuse ? c[2] : device.freeMacroBlock(used);
            if (t < 0)
                continue;
            def[2] = uchar(t);
        }
        if (def != c && !profile.canTakeDefinition(uchar(k), def.data())) {
            kept << k;
            continue;
        }
        bool blocksWritten = false;
        if (r.isMacro()) {
            // The blocks first: a key never names a macro the keyboard did not take.
            const int t = def[2];
            const uchar *bytes = reinterpret_cast<const uchar *>(r.blocks.first().constData());
            const bool same = n == 1 && memory.load(t)
                && std::memcmp(memory.block(t), bytes, size_t(memory.layout().blockSize)) == 0;
            // Each link points at a free block here; the chain ends with the blocks the file has.
            if (!same && !(n == 1 ? memory.store(t, bytes) : memory.writeRaw(t, r.blocks, used))) {
                refuse();
                continue;
            }
            blocksWritten = !same;
        }
        if (def != c && !profile.setKeyDefinition(uchar(k), def.data())) {
            refuse();
            continue;
        }
        if (def == c && !blocksWritten) {
            unchanged.append({k, def[2]});
            continue;
        }
        profile.setKeyArguments(uchar(k), r.arguments);
        if (r.isMacro())
            profile.setMacroTexts(uchar(def[2]), r.texts);
    }
    if (anyRefused)
        unchanged.clear();
    if (later)
        *later = unchanged;
    else
        keepTexts(profile, keys, unchanged);
    device.closeCommandInterface();
    return kept;
}

} // namespace Keyboard::ProfileFile
