#pragma once

// What the Quaril Lite and N5 device targets share: the kept keyboard's state and its ends.

#include "fuzz/fuzzkeyboard.h"

#include "devices/keyboard/keyboardkeytables.h"
#include "devices/keyboard/keyboardvendorevents.h"
#include "tests/devices/quarillite/quarilliterig.h"

#include <algorithm>
#include <limits>

// What of the device's copy events change without a write to the keyboard.
inline QByteArray quarilLiteState(QuarilLite &d)
{
    const auto masks = d.keyGroupMasks();
    return QByteArray::number(d.currentProfileIndex()) + QByteArray::number(d.otfStage()) + d.keyTable()
        + QByteArray(reinterpret_cast<const char *>(masks.data()), int(masks.size()));
}

// Whether the keyboard was sent a write: a command below 0x80 or a data block. Reads leave its
// memory as it was.
inline bool quarilLiteWrote(SimQuarilLite &sim)
{
    if (!sim.outputReports().isEmpty())
        return true;
    const QList<quint8> codes = sim.commandCodes();
    return std::any_of(codes.cbegin(), codes.cend(), [](quint8 code) { return code < 0x80; });
}

// A statistics block whose records no keys held beat: on the kept keyboard every record written
// changes what the next input meets, which makes it anew, so the records' writes are the roads of
// the inputs that plug a keyboard of their own.
inline void unbeatenRecords(SimQuarilLite &sim)
{
    QByteArray block(KeyPressStatistics::Block::Size, '\0');
    block.replace(KeyPressStatistics::Block::MostKeysHeld, 4, QByteArray(4, '\xff'));
    block.replace(KeyPressStatistics::Block::WidestSpread, 4, floatBytes(std::numeric_limits<float>::max()));
    sim.setStatisticsBlock(block);
}

// The kept keyboard of these targets: its statistics records unbeaten, its state and writes told
// as above.
template <typename Kept, typename Sim>
Kept *quarilLiteKeptKeyboard(quint16 productId)
{
    auto *kept = new Kept(productId, 0x1B800000u | productId, [](Sim &sim, QuarilLiteShell &) { unbeatenRecords(sim); },
                          quarilLiteState);
    kept->setWriteTest(quarilLiteWrote);
    return kept;
}

// At most `keep` of the table's entries play a macro; the others name no block. A table of
// input bytes going round holds hundreds of macro keys, and each costs the start-up a walk
// through its blocks, which made such inputs dozens of times slower than the rest.
inline QByteArray fewMacroKeys(QByteArray table, int keep = 4)
{
    for (int at = 0; at + 3 < table.size(); at += 4) {
        if (quint8(table.at(at)) == Keyboard::KeyTables::MacroKind && keep-- <= 0)
            table[at + 2] = char(0xFF);
    }
    return table;
}

// The user lets go of every key and, where the keyboard reported another profile, switches back
// to the first on the keyboard (the kept keyboard starts there): the kept keyboard is then as
// the next input needs it, where it was made anew after every such input.
inline void releaseKeys(QuarilLite &d)
{
    // Groups no key of is held are left as they are, but the last two: the device keeps the
    // last two group reports (the on-the-fly combination), which the next input meets.
    const auto masks = d.keyGroupMasks();
    for (int group = 0; group < QuarilLite::KeyGroupCount; ++group) {
        if (masks[size_t(group)] != 0xFF || group >= QuarilLite::KeyGroupCount - 2)
            fuzzVendorEvent(d, 0x04110000u | uint(group) << 8 | 0xFFu);
    }
    if (d.currentProfileIndex() != 0)
        fuzzVendorEvent(d, 0x04000000u | uint(Keyboard::VendorEvents::ProfileChange) << 16);
}
