#include "devices/tolm/tolmcommands.h"

namespace TolmCommands {

namespace {

constexpr quint8 OptionBitsAtStart = 0x6A;
constexpr quint8 OptionByte3Small = 0x90; // firmware with the smaller macro memory
constexpr quint8 OptionByte3 = 0x92;
constexpr quint8 OptionByte4 = 0x49;
const char SmallMemoryFirmware[] = "1.20";

} // namespace

QByteArray setOptions(quint8 bits, quint8 b3, quint8 b4) { return packet(Options, bits, b3, b4); }

QByteArray startOptions(quint8 replyBits, const QString &firmware)
{
    const bool small = firmware == QLatin1String(SmallMemoryFirmware);
    return setOptions(quint8(replyBits | OptionBitsAtStart), small ? OptionByte3Small : OptionByte3, OptionByte4);
}

int macroBlockCount(const QString &firmware)
{
    return firmware == QLatin1String(SmallMemoryFirmware) ? 100 : 145;
}

QByteArray setLedMode(quint8 profile, quint8 mode, quint8 option) { return packet(LedMode, profile, 0, mode, option); }

QByteArray recordingBlink(bool firstState)
{
    return packet(LedControl, 0x01, firstState ? 0xFA : 0x7D, 0xFF, 0xFF, 0xD8, 0x00);
}

QByteArray recordingBlinkEnd() { return packet(LedControl, 0x01, 0x01, 0x01); }

QByteArray readColours() { return packet(readOf(ProfileColours)); }
QByteArray resetTravel() { return packet(Travel); }
QByteArray readTravel() { return packet(readOf(Travel)); }

} // namespace TolmCommands
