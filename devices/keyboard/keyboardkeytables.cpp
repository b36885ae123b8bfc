#include "devices/keyboard/keyboardkeytables.h"

#include "devices/keyboard/keyboardmacromemory.h"

#include <cstring>

namespace Keyboard::KeyTables {

bool isReference(const uchar *entry, quint8 subKind)
{
    return entry[0] == ReferenceKind && entry[1] == subKind;
}

Place locate(const Shape &shape, const uchar *keyTable, int key, bool secondLayer)
{
    if (key < 0 || key >= shape.keyEntries)
        return {};
    const uchar *e = keyTable + key * DefinitionSize;
    if (isReference(e, DefineKeyReference))
        return e[2] < shape.defineKeys ? Place{Place::DefineKeys, e[2]} : Place{};
    if (isReference(e, TwoLayerReference)) {
        const int m = e[2] + (secondLayer ? shape.secondLayerOffset : 0);
        return m < shape.layerEntries ? Place{Place::LayerEntries, m} : Place{};
    }
    return {Place::KeyTable, key};
}

QList<int> usedDefineKeys(const Shape &shape, const uchar *keyTable)
{
    QList<int> used;
    for (int k = 0; k < shape.keyEntries; ++k) {
        const uchar *e = keyTable + k * DefinitionSize;
        if (isReference(e, DefineKeyReference))
            used.append(e[2]);
    }
    return used;
}

int freeDefineKey(const Shape &shape, const QList<int> &used)
{
    int d = shape.defineKeys - 1;
    while (d >= 0 && used.contains(d))
        --d;
    return d;
}

QList<int> macroFirstBlocks(const Shape &shape, const uchar *keyTable, const QList<ProfileBlocks> &profiles,
                            int blockCount)
{
    QList<int> list;
    auto add = [&](const uchar *d) {
        if (d[0] == MacroKind && d[2] < blockCount && !list.contains(d[2]))
            list.append(d[2]);
    };
    for (int k = 0; k < shape.keyEntries; ++k) {
        const uchar *e = keyTable + k * DefinitionSize;
        if (isReference(e, DefineKeyReference)) {
            if (e[2] < shape.defineKeys)
                for (const ProfileBlocks &p : profiles)
                    add(p.defineKeys + e[2] * DefinitionSize);
        } else if (isReference(e, TwoLayerReference)) {
            for (int layer : {0, shape.secondLayerOffset}) {
                if (e[2] + layer >= shape.layerEntries)
                    continue;
                for (const ProfileBlocks &p : profiles)
                    add(p.layerEntries + (e[2] + layer) * DefinitionSize);
            }
        } else {
            add(e);
        }
    }
    return list;
}

bool isCommonDefineKey(const QList<const uchar *> &defineKeyBlocks, int d, MacroMemory &memory)
{
    if (d < 0 || defineKeyBlocks.isEmpty())
        return false;
    const uchar *first = defineKeyBlocks.first() + d * DefinitionSize;
    bool same = true;
    for (int i = 1; i < defineKeyBlocks.size() && same; ++i)
        same = std::memcmp(first, defineKeyBlocks.at(i) + d * DefinitionSize, DefinitionSize) == 0;
    if (same)
        return true;
    if (first[0] != MacroKind)
        return false;
    const auto macroOf = [&memory](const uchar *e, QByteArray *macro) {
        return memory.isBlock(e[2]) && memory.assemble(e[2], macro) == MacroMemory::Assembly::Whole;
    };
    QByteArray macro0;
    if (!macroOf(first, &macro0))
        return false;
    for (int i = 1; i < defineKeyBlocks.size(); ++i) {
        const uchar *other = defineKeyBlocks.at(i) + d * DefinitionSize;
        QByteArray macro;
        if (other[0] != first[0] || other[1] != first[1] || !macroOf(other, &macro) || macro != macro0)
            return false;
    }
    return true;
}

} // namespace Keyboard::KeyTables
