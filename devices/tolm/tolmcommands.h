#pragma once

#include "devices/keyboard/keyboarddesignpackets.h"
#include "devices/keyboard/keyboardtransport.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The Tolm wire format: every command packet the program sends and every reply value it reads,
// as bytes. No I/O here; Tolm sends what these functions build over the keyboard transport.
namespace TolmCommands {

constexpr quint16 CommandUsagePage = 0xFF01;
constexpr quint16 EventUsagePage = 0xFF00;
constexpr quint8 ReadFlag = 0x80;

enum Command : quint8 {
    ActiveProfile = 0x01,
    Options = 0x02,
    ProfileValue05 = 0x05,
    ProfileValue06 = 0x06,
    LedMode = 0x07,
    KeyboardMode = 0x08,
    LedControl = 0x0A,
    ProfileColours = 0x0B,
    KeyTable = 0x0C,
    DefineKeys = 0x0D,
    ProfileKeyTable = 0x0E,
    MacroBlock = 0x10,
    Travel = 0x11,          // the write resets the per-key table, the read (0x91) gives it
    Statistics = 0x12,
    PressCount = 0x13,      // read only (0x93)
    Counters = 0x14,        // read only (0x94)
    FirmwareVersion = 0x00, // read only (0x80)
};

constexpr quint8 readOf(quint8 command) { return quint8(command | ReadFlag); }

// Block sizes in bytes.
constexpr int ColourBlockSize = 30;
constexpr int KeyTableSize = 640;
constexpr int DefineKeysSize = 128;
constexpr int ProfileKeyTableSize = 256;
constexpr int MacroBlockSize = 128;
constexpr int TravelTableSize = 256;
constexpr int StatisticsSize = 64;

// Where reply values stand in the 9-byte reply.
struct Reply
{
    static constexpr int Profile = 2;
    static constexpr int KeyboardMode = 2;
    static constexpr int Options = 2;      // three bytes
    static constexpr int ProfileValue = 3; // both 0x85 and 0x86
    static constexpr int LedMode = 4;
    static constexpr int LedOption = 5;
    static constexpr int PressCount = 4;   // 24 bits, least significant byte first
    static constexpr int Counters = 3;     // five bytes
    static constexpr int VersionMajor = 2;
    static constexpr int VersionMinor = 3;
};
constexpr int CountersSize = 5;

// The packet, check byte, event report and common reply readers of the Tolm design.
using namespace Keyboard::TolmDesign;

// Data byte 4 of the block commands: the block length in 64-byte reports, except the colour
// and statistics blocks, which give it in bytes.
constexpr quint8 ColourLength = 30;
constexpr quint8 KeyTableReports = 10;
constexpr quint8 TwoReports = 2;
constexpr quint8 FourReports = 4;
constexpr quint8 StatisticsLength = 0x40;

// The reads every start sends (each profile's blocks, the macro blocks) and the statistics
// page's counter reads go by the hundred: each packet is made once for the process and handed
// out shared.
template <quint8 Command, int ArgumentByte>
QByteArray sharedPacket(quint8 argument)
{
    static_assert(ArgumentByte == 2 || ArgumentByte == 3);
    return Keyboard::sharedPerByte(argument, [](quint8 a) {
        return ArgumentByte == 2 ? packet(Command, a) : packet(Command, 0, a);
    });
}
template <quint8 Command, quint8 B2 = 0, quint8 B3 = 0, quint8 B4 = 0>
QByteArray sharedPacket()
{
    static const QByteArray p = packet(Command, B2, B3, B4);
    return p;
}

// The packets the other keyboards of the design share are inline: they run without the Tolm's
// library.
inline QByteArray setActiveProfile(quint8 profile) { return packet(ActiveProfile, profile); }
inline QByteArray readActiveProfile() { return sharedPacket<readOf(ActiveProfile)>(); }
QByteArray setOptions(quint8 bits, quint8 b3, quint8 b4);
inline QByteArray readOptions() { return sharedPacket<readOf(Options)>(); }
// The option command sent at start from the 0x82 reply byte 2 and the firmware text.
QByteArray startOptions(quint8 replyBits, const QString &firmware);
// Macro blocks the keyboard has with that firmware.
int macroBlockCount(const QString &firmware);
inline QByteArray setValue05(quint8 profile, quint8 value) { return packet(ProfileValue05, profile, value); }
inline QByteArray readValue05(quint8 profile) { return sharedPacket<readOf(ProfileValue05), 2>(profile); }
// The value goes in byte 4.
inline QByteArray setValue06(quint8 profile, quint8 value) { return packet(ProfileValue06, profile, 0, value); }
inline QByteArray readValue06(quint8 profile) { return sharedPacket<readOf(ProfileValue06), 2>(profile); }
QByteArray setLedMode(quint8 profile, quint8 mode, quint8 option);
inline QByteArray readLedMode(quint8 profile) { return sharedPacket<readOf(LedMode), 2>(profile); }
inline QByteArray setKeyboardMode(quint8 mode) { return packet(KeyboardMode, mode); }
inline QByteArray readKeyboardMode() { return packet(readOf(KeyboardMode)); }
inline QByteArray showColour(quint8 red, quint8 green, quint8 blue)
{
    return packet(LedControl, 0x00, 0x08, 0x01, red, green, blue);
}
QByteArray recordingBlink(bool firstState);
QByteArray recordingBlinkEnd();
inline QByteArray writeColours() { return packet(ProfileColours, 0, 0, ColourLength); }
QByteArray readColours();
inline QByteArray writeKeyTable() { return sharedPacket<KeyTable, 0, 0, KeyTableReports>(); }
inline QByteArray readKeyTable() { return sharedPacket<readOf(KeyTable)>(); }
inline QByteArray writeDefineKeys(quint8 profile) { return packet(DefineKeys, profile, 0, TwoReports); }
inline QByteArray readDefineKeys(quint8 profile) { return sharedPacket<readOf(DefineKeys), 2>(profile); }
inline QByteArray writeProfileKeyTable(quint8 profile) { return packet(ProfileKeyTable, profile, 0, FourReports); }
inline QByteArray readProfileKeyTable(quint8 profile) { return sharedPacket<readOf(ProfileKeyTable), 2>(profile); }
inline QByteArray writeMacroBlock(quint8 block) { return packet(MacroBlock, 0, block, TwoReports); }
inline QByteArray readMacroBlock(quint8 block) { return sharedPacket<readOf(MacroBlock), 3>(block); }
QByteArray resetTravel();
QByteArray readTravel();
inline QByteArray writeStatistics() { return sharedPacket<Statistics, 0, 0, StatisticsLength>(); }
inline QByteArray readStatistics() { return sharedPacket<readOf(Statistics)>(); }
inline QByteArray readPressCount(quint8 usage) { return sharedPacket<readOf(PressCount), 3>(usage); }
inline QByteArray readCounters() { return sharedPacket<readOf(Counters)>(); }
inline QByteArray readFirmwareVersion() { return sharedPacket<readOf(FirmwareVersion)>(); }

// Reply readers; every one range-checks the reply it is given.
inline QByteArray counters(const QByteArray &reply)
{
    return Keyboard::TolmDesign::replyBytes(reply, Reply::Counters, CountersSize);
}

} // namespace TolmCommands
