#pragma once

#include "devices/keyboard/keyboardmacromemory.h"

// The macro memories of the keyboard families, one row each: what the engine needs to follow,
// assemble and write their chains.
namespace Keyboard::MacroLayouts {

// Columns: blockSize, blockCount, headerSize, macroKind, firstBlockByte, continuationMark,
// walker, zeroStartUnread, lastMayFill, chainEndsWhereItBreaks, assemblyKeepsRepeat,
// recordingBlocks.

// 128-byte blocks of key-code records of several lengths; a chain that breaks off ends there, a
// macro may fill its last block to the end, the lowest 90 blocks take the keyboard's recordings.
constexpr MacroLayout Chains128{128, 145, 2, 0x0B, 2, 0xFC, &tolmRecordStep, true, true, true, true, 90};
// 192-byte blocks of two- and four-byte records; a macro that does not end in an end pair is
// malformed.
constexpr MacroLayout Blocks192{192, 35, 2, 0x04, 2, 0xFC, &quarilRecordStep, false, false, false, false, 0};

constexpr MacroLayout withBlocks(MacroLayout layout, int blockCount)
{
    layout.blockCount = blockCount;
    return layout;
}

// The Tolm: 145 blocks, 100 on the small-memory firmware.
constexpr MacroLayout tolm(int blockCount = 145) { return withBlocks(Chains128, blockCount); }
// The Quaril Lite and its N5 edition: as many blocks as the model's row gives.
constexpr MacroLayout quarilLite(int blockCount) { return withBlocks(Chains128, blockCount); }
constexpr MacroLayout quarilRGB(int blockCount = 35) { return withBlocks(Blocks192, blockCount); }
constexpr MacroLayout quarilR7RGB() { return withBlocks(Blocks192, 35); }

} // namespace Keyboard::MacroLayouts
