#pragma once

#include "devices/keyboard/keyboardmacromemory.h"

// The macro memories of the keyboard families, one row each: what the engine needs to follow,
// assemble and write their chains.
namespace Keyboard::MacroLayouts {

// 128-byte blocks of key-code records with variable lengths; a chain that breaks off ends
// there, a macro may fill its last block to the end, and the lowest 90 blocks are where the
// keyboard's own recordings go.
constexpr MacroLayout chains128(int blockCount)
{
    MacroLayout l;
    l.blockSize = 128;
    l.blockCount = blockCount;
    l.macroKind = 0x0B;
    l.walker = &tolmRecordStep;
    l.zeroStartUnread = true;
    l.lastMayFill = true;
    l.chainEndsWhereItBreaks = true;
    l.assemblyKeepsRepeat = true;
    l.recordingBlocks = 90;
    return l;
}

// 192-byte blocks of two- and four-byte records; a macro that does not end in an end pair is
// malformed.
constexpr MacroLayout blocks192(int blockCount)
{
    MacroLayout l;
    l.blockSize = 192;
    l.blockCount = blockCount;
    l.macroKind = 0x04;
    l.walker = &quarilRecordStep;
    return l;
}

// The Tolm: 145 blocks, 100 on the small-memory firmware.
constexpr MacroLayout tolm(int blockCount = 145) { return chains128(blockCount); }
constexpr MacroLayout quarilLite() { return chains128(100); }
constexpr MacroLayout quarilN5() { return chains128(100); }
constexpr MacroLayout quarilRGB(int blockCount = 35) { return blocks192(blockCount); }
constexpr MacroLayout quarilR7RGB() { return blocks192(35); }

} // namespace Keyboard::MacroLayouts
