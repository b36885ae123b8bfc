#pragma once

#include "devices/keyboard/keyboarddesignpackets.h"
#include "devices/keyboard/keyboardtransport.h"
#include "devices/tolm/tolmcommands.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// The Quaril Lite wire format: every command packet the program sends and every reply value it
// reads, as bytes; the packets it shares with the Tolm are the Tolm's, under the Lite's names. No I/O here; the device sends what these functions build over the keyboard
// transport. Every packet comes with its check byte; the transport computes it again and gets
// the same.
namespace QuarilLiteCommands {

constexpr quint16 CommandUsagePage = 0xFF01;
constexpr quint16 EventUsagePage = 0xFF00;
constexpr quint8 ReadFlag = 0x80;

enum Command : quint8 {
    FirmwareVersion = 0x00, // read only (0x80)
    ActiveProfile = 0x01,
    Options = 0x02,
    ProfileOptionA = 0x05,
    ProfileOptionB = 0x06,
    LedMode = 0x07,
    KeyboardMode = 0x08,
    LedEffect = 0x0A,
    ColourTable = 0x0B,     // write only
    KeyTable = 0x0C,
    DefineKeys = 0x0D,
    SecondKeys = 0x0E,
    MacroBlock = 0x10,
    StatisticsBlock = 0x12,
    KeyPressCount = 0x13,   // read only (0x93)
    KeyboardStatistics = 0x14, // read only (0x94)
};

constexpr quint8 readOf(quint8 command) { return quint8(command | ReadFlag); }

// Block sizes in bytes.
constexpr int ColourTableSize = 30;
constexpr int KeyTableSize = 640;
constexpr int DefineKeysSize = 128;
constexpr int SecondKeysSize = 256;
constexpr int MacroBlockSize = 128;
constexpr int StatisticsBlockSize = 64;
constexpr int KeyboardStatisticsSize = 5;

// 1 ms after every written report, 2 ms after a read's command and after each chunk read.
Keyboard::Timing timing();

// The packet, check byte, event report and common reply readers of the Tolm design.
using namespace Keyboard::TolmDesign;

// Commands without data.
inline constexpr auto selectProfile = TolmCommands::setActiveProfile;
QByteArray writeOptions(quint8 first, quint8 second, quint8 lightFeedback);
inline constexpr auto writeProfileOptionA = TolmCommands::setValue05;
inline constexpr auto writeProfileOptionB = TolmCommands::setValue06; // the value goes in byte 4
QByteArray writeLedMode(quint8 profile, quint8 mode, quint8 option, quint8 option2);
inline constexpr auto writeKeyboardMode = TolmCommands::setKeyboardMode;
QByteArray writeLedEffect(quint8 a1, quint8 a2, quint8 a3, quint8 a4, quint8 a5, quint8 a6);

// The light-feedback values of writeOptions.
constexpr quint8 LightFeedbackOn = 13;
constexpr quint8 LightFeedbackOff = 9;
// What the program writes at start: the keyboard's first option byte with these bits, then
// fixed values, light feedback off.
constexpr quint8 StartOptionBits = 0x09;
constexpr quint8 StartSecondOption = 0x92;
// The user's light feedback, stored by the program, goes with them.
QByteArray startOptions(quint8 replyFirstOption, bool lightFeedbackOn = false);

// The LED effects the program shows.
using TolmCommands::showColour;
QByteArray recordingStarts();
QByteArray recordingAwaitsKey();
QByteArray recordingTick(bool awaitingKey);
QByteArray recordingEnds();

// Queries without data.
using TolmCommands::readFirmwareVersion;
using TolmCommands::readActiveProfile;
using TolmCommands::readOptions;
inline constexpr auto readProfileOptionA = TolmCommands::readValue05;
inline constexpr auto readProfileOptionB = TolmCommands::readValue06;
using TolmCommands::readLedMode;
using TolmCommands::readKeyboardMode;
inline constexpr auto readKeyPressCount = TolmCommands::readPressCount;
inline constexpr auto readKeyboardStatistics = TolmCommands::readCounters;

// Commands with a data block. Byte 4 gives the length in 64-byte reports, except for the colour
// table and the statistics block, which give it in bytes.
inline constexpr auto writeColourTable = TolmCommands::writeColours;
using TolmCommands::writeKeyTable;
using TolmCommands::readKeyTable;
using TolmCommands::writeDefineKeys;
using TolmCommands::readDefineKeys;
inline constexpr auto writeSecondKeys = TolmCommands::writeProfileKeyTable;
inline constexpr auto readSecondKeys = TolmCommands::readProfileKeyTable;
using TolmCommands::writeMacroBlock;
using TolmCommands::readMacroBlock;
inline constexpr auto writeStatisticsBlock = TolmCommands::writeStatistics;
inline constexpr auto readStatisticsBlock = TolmCommands::readStatistics;

// Where reply values stand in the 9-byte reply.
struct Reply
{
    static constexpr int VersionMajor = 2;
    static constexpr int VersionMinor = 3;
    static constexpr int Profile = 2;
    static constexpr int Options = 2;        // three bytes
    static constexpr int ProfileOption = 3;  // both 0x85 and 0x86
    static constexpr int LedMode = 4;        // mode, option, option 2
    static constexpr int KeyboardMode = 2;
    static constexpr int PressCount = 4;     // 24 bits, least significant byte first
    static constexpr int KeyboardStatistics = 3; // five bytes
};

// Reply readers; each reads only what the reply holds (a byte beyond it reads as 0).
std::array<quint8, 3> options(const QByteArray &reply);
std::array<quint8, 3> ledMode(const QByteArray &reply);
inline constexpr auto keyboardStatistics = TolmCommands::counters;

} // namespace QuarilLiteCommands
