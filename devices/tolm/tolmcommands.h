#pragma once

#include "devices/keyboard/keyboarddesignpackets.h"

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

QByteArray setActiveProfile(quint8 profile);
QByteArray readActiveProfile();
QByteArray setOptions(quint8 bits, quint8 b3, quint8 b4);
QByteArray readOptions();
// The option command sent at start from the 0x82 reply byte 2 and the firmware text.
QByteArray startOptions(quint8 replyBits, const QString &firmware);
// Macro blocks the keyboard has with that firmware.
int macroBlockCount(const QString &firmware);
QByteArray setValue05(quint8 profile, quint8 value);
QByteArray readValue05(quint8 profile);
QByteArray setValue06(quint8 profile, quint8 value); // the value goes in byte 4
QByteArray readValue06(quint8 profile);
QByteArray setLedMode(quint8 profile, quint8 mode, quint8 option);
QByteArray readLedMode(quint8 profile);
QByteArray setKeyboardMode(quint8 mode);
QByteArray readKeyboardMode();
QByteArray showColour(quint8 red, quint8 green, quint8 blue);
QByteArray recordingBlink(bool firstState);
QByteArray recordingBlinkEnd();
QByteArray writeColours();
QByteArray readColours();
QByteArray writeKeyTable();
QByteArray readKeyTable();
QByteArray writeDefineKeys(quint8 profile);
QByteArray readDefineKeys(quint8 profile);
QByteArray writeProfileKeyTable(quint8 profile);
QByteArray readProfileKeyTable(quint8 profile);
QByteArray writeMacroBlock(quint8 block);
QByteArray readMacroBlock(quint8 block);
QByteArray resetTravel();
QByteArray readTravel();
QByteArray writeStatistics();
QByteArray readStatistics();
QByteArray readPressCount(quint8 usage);
QByteArray readCounters();
QByteArray readFirmwareVersion();

// Reply readers; every one range-checks the reply it is given.
QByteArray counters(const QByteArray &reply);

} // namespace TolmCommands
