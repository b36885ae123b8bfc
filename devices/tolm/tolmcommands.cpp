#include "devices/tolm/tolmcommands.h"

namespace TolmCommands {

namespace {

// Data byte 4 of the block commands: the block length in 64-byte reports, except the colour
// and statistics blocks, which give it in bytes.
constexpr quint8 ColourLength = 30;
constexpr quint8 KeyTableReports = 10;
constexpr quint8 TwoReports = 2;
constexpr quint8 FourReports = 4;
constexpr quint8 StatisticsLength = 0x40;

constexpr quint8 OptionBitsAtStart = 0x6A;
constexpr quint8 OptionByte3Small = 0x90; // firmware with the smaller macro memory
constexpr quint8 OptionByte3 = 0x92;
constexpr quint8 OptionByte4 = 0x49;
const char SmallMemoryFirmware[] = "1.20";

} // namespace

QByteArray setActiveProfile(quint8 profile) { return packet(ActiveProfile, profile); }
QByteArray readActiveProfile() { return packet(readOf(ActiveProfile)); }
QByteArray setOptions(quint8 bits, quint8 b3, quint8 b4) { return packet(Options, bits, b3, b4); }
QByteArray readOptions() { return packet(readOf(Options)); }

QByteArray startOptions(quint8 replyBits, const QString &firmware)
{
    const bool small = firmware == QLatin1String(SmallMemoryFirmware);
    return setOptions(quint8(replyBits | OptionBitsAtStart), small ? OptionByte3Small : OptionByte3, OptionByte4);
}

int macroBlockCount(const QString &firmware)
{
    return firmware == QLatin1String(SmallMemoryFirmware) ? 100 : 145;
}

QByteArray setValue05(quint8 profile, quint8 value) { return packet(ProfileValue05, profile, value); }
QByteArray readValue05(quint8 profile) { return packet(readOf(ProfileValue05), profile); }
QByteArray setValue06(quint8 profile, quint8 value) { return packet(ProfileValue06, profile, 0, value); }
QByteArray readValue06(quint8 profile) { return packet(readOf(ProfileValue06), profile); }
QByteArray setLedMode(quint8 profile, quint8 mode, quint8 option) { return packet(LedMode, profile, 0, mode, option); }
QByteArray readLedMode(quint8 profile) { return packet(readOf(LedMode), profile); }
QByteArray setKeyboardMode(quint8 mode) { return packet(KeyboardMode, mode); }
QByteArray readKeyboardMode() { return packet(readOf(KeyboardMode)); }

QByteArray showColour(quint8 red, quint8 green, quint8 blue)
{
    return packet(LedControl, 0x00, 0x08, 0x01, red, green, blue);
}

QByteArray recordingBlink(bool firstState)
{
    return packet(LedControl, 0x01, firstState ? 0xFA : 0x7D, 0xFF, 0xFF, 0xD8, 0x00);
}

QByteArray recordingBlinkEnd() { return packet(LedControl, 0x01, 0x01, 0x01); }

QByteArray writeColours() { return packet(ProfileColours, 0, 0, ColourLength); }
QByteArray readColours() { return packet(readOf(ProfileColours)); }
QByteArray writeKeyTable() { return packet(KeyTable, 0, 0, KeyTableReports); }
QByteArray readKeyTable() { return packet(readOf(KeyTable)); }
QByteArray writeDefineKeys(quint8 profile) { return packet(DefineKeys, profile, 0, TwoReports); }
QByteArray readDefineKeys(quint8 profile) { return packet(readOf(DefineKeys), profile); }
QByteArray writeProfileKeyTable(quint8 profile) { return packet(ProfileKeyTable, profile, 0, FourReports); }
QByteArray readProfileKeyTable(quint8 profile) { return packet(readOf(ProfileKeyTable), profile); }
QByteArray writeMacroBlock(quint8 block) { return packet(MacroBlock, 0, block, TwoReports); }
QByteArray readMacroBlock(quint8 block) { return packet(readOf(MacroBlock), 0, block); }
QByteArray resetTravel() { return packet(Travel); }
QByteArray readTravel() { return packet(readOf(Travel)); }
QByteArray writeStatistics() { return packet(Statistics, 0, 0, StatisticsLength); }
QByteArray readStatistics() { return packet(readOf(Statistics)); }
QByteArray readPressCount(quint8 usage) { return packet(readOf(PressCount), 0, usage); }
QByteArray readCounters() { return packet(readOf(Counters)); }
QByteArray readFirmwareVersion() { return packet(readOf(FirmwareVersion)); }

QByteArray counters(const QByteArray &reply)
{
    return Keyboard::TolmDesign::replyBytes(reply, Reply::Counters, CountersSize);
}

} // namespace TolmCommands
