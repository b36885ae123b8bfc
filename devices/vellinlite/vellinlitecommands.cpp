#include "devices/vellinlite/vellinlitecommands.h"

namespace VellinLiteCommands {

using DraskCommands::packet;

namespace {

enum Command : quint8 {
    LedPatternCommand = 0x09,
    DpiTableCommand = 0x11,
    MacroBlockCommand = 0x13,
};

} // namespace

QByteArray writeDpiTableRequest(quint8 profile, quint8 count)
{
    return DraskCommands::writeDpiTableRequest(profile, count, DpiTableSizeArgument);
}

QByteArray readMacroBlockRequest(quint8 index)
{
    return packet(MacroBlockCommand | DraskCommands::ReadFlag, {0x00, quint8(index + 1)});
}

QByteArray writeMacroBlockRequest(quint8 index)
{
    return packet(MacroBlockCommand, {0x00, quint8(index + 1), MacroBlockSizeArgument});
}

QByteArray ledPatternRequest(LedPattern pattern)
{
    switch (pattern) {
    case LedPattern::Recording:
        return packet(LedPatternCommand, {0xFF, 0xD8, 0x00, 0xFA, 0xFF, 0x00});
    case LedPattern::WaitingForKey:
        return packet(LedPatternCommand, {0xFF, 0xD8, 0x00, 0x05, 0xFF, 0x00});
    case LedPattern::Assigned:
        return packet(LedPatternCommand, {0xFF, 0xD8, 0x00, 0xFA, 0x01, 0x00});
    case LedPattern::Cancelled:
        break;
    }
    return packet(LedPatternCommand, {0x00, 0x00, 0x00, 0x01, 0x01, 0x00});
}

BlockRead sensorBlockRead() { return {1, SensorBlockSize, {SensorBlockSize}}; }
BlockRead dpiTableRead() { return {1, DpiTableSize, {DpiTableSize}}; }
BlockRead keyBlockRead() { return {2, KeyBlockSize, {BlockDataSize, BlockDataSize}}; }
BlockRead macroBlockRead() { return {4, MacroBlockSize, QList<int>(4, BlockDataSize)}; }

QByteArray normalisedKeyBlock(const QByteArray &keys)
{
    QByteArray block = keys.left(KeyBlockSize).leftJustified(KeyBlockSize, '\0');
    block.replace(32, 24, QByteArray(24, '\0'));
    block.replace(56, 8, QByteArray::fromHex("0400010004000200"));
    return block;
}

uint codeToDpi(quint8 code)
{
    static constexpr uint bases[] = {250, 500, 1000, 1250, 1500, 1750, 2000};
    const int low = code & 0x0F;
    if (low >= int(std::size(bases)))
        return 1200;
    uint value = bases[low];
    switch ((code >> 4) & 0x03) {
    case 1: value /= 2; break;
    case 2: value *= 2; break;
    default: break;
    }
    value = (value + 50) / 100 * 100;
    return qBound(200u, value, 3500u);
}

quint8 dpiToCode(uint dpi)
{
    struct Range
    {
        uint from;
        uint to;
        quint8 code;
    };
    static constexpr Range ranges[] = {
        {200, 300, 0x00}, {400, 500, 0x01}, {600, 600, 0x13}, {700, 800, 0x14}, {900, 900, 0x15},
        {1000, 1100, 0x02}, {1400, 1600, 0x04}, {1700, 1800, 0x05}, {1900, 2200, 0x06},
        {2300, 2700, 0x23}, {2800, 3100, 0x24}, {3200, 3500, 0x25},
    };
    for (const Range &r : ranges) {
        // Only the hundreds the window offers are exact values.
        if (dpi >= r.from && dpi <= r.to && dpi % 100 == 0)
            return r.code;
    }
    return 0x03;
}

} // namespace VellinLiteCommands
