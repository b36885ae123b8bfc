#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

// The Korvo R7 RGB wire format: every command packet, reply value, block layout and fixed table
// of the mouse, as bytes. No I/O here; KorvoRGB sends what these functions build.
namespace KorvoRGBCommands {

constexpr quint16 CommandUsagePage = 0xFF00;
constexpr quint16 CommandUsage = 0xFF00;
constexpr quint16 EventUsagePage = 0xFF01;
constexpr quint16 EventUsage = 1;
constexpr int EventReportSize = 4;
constexpr quint8 EventReportId = 6;

constexpr int BlockSize = 128;
constexpr int MacroBlockCount = 40;
constexpr int KeyCount = 8;
constexpr int MacroBlocksPerProfile = 8;
constexpr int DpiStages = 8;
// The "Aim DPI" key functions' codes, DPI (code + 1) x 50: 100, 200, 400, 800, 1600. The window's
// entries and the catalogue's names both read them, so a key the page sets is one the catalogue names.
constexpr quint8 AimDpiCodes[] = {0x01, 0x03, 0x07, 0x0F, 0x1F};

// Pauses the mouse needs, in milliseconds.
constexpr int QueryPauseMs = 32; // after a query and after its reply
constexpr int BlockPauseMs = 11; // after a block command, each block report and a block reply
constexpr int StartPauseMs = 11; // before the first query at start
constexpr int ReadTimeoutMs = 2000;

enum Command : quint8 {
    WriteFlags = 0x01,
    SelectProfile = 0x02,
    PollingRate = 0x03,
    SelectDpiStage = 0x04,
    LedNotice = 0x09,
    WriteLighting = 0x0C,
    WriteKeys = 0x0D,
    WriteMacro = 0x0F,
    ReadFirmware = 0x80,
    ReadFlags = 0x81,
    ReadProfile = 0x82,
    ReadDpiStage = 0x84,
    ReadLighting = 0x8C,
    ReadKeys = 0x8D,
    ReadMacro = 0x8F,
};

// Byte 3 of the block commands that carry 128 bytes (writes, and the macro read).
constexpr quint8 BlockLengthFlag = 0x80;

// 0xFF minus the sum of bytes 1 to 7, modulo 256; bytes 0 and 8 take no part.
quint8 checkByte(const QByteArray &packet);

// A 9-byte packet: report id 0, the command, arguments at bytes 2-7, the check byte.
QByteArray packet(quint8 command, quint8 b2 = 0, quint8 b3 = 0, quint8 b4 = 0, quint8 b5 = 0, quint8 b6 = 0,
                  quint8 b7 = 0);

// Profiles go on the wire as index + 1; macro blocks as their number 1..40.
QByteArray readFirmwareVersion();
QByteArray readFlags(quint8 flags);
QByteArray writeFlags(quint8 flags);
// The flag byte written back at start: bits 2..7 set, bits 0 and 1 as read.
constexpr quint8 startFlags(quint8 read) { return quint8(read | 0xFC); }
QByteArray readProfile();
QByteArray selectProfile(quint8 profile);
QByteArray pollingRate(quint8 profile, quint8 value);
QByteArray readDpiStage(quint8 profile);
QByteArray selectDpiStage(quint8 profile, quint8 stage);
QByteArray ledNotice(quint8 a, quint8 b, quint8 c, quint8 d, quint8 e);
QByteArray writeLighting(quint8 profile);
QByteArray readLighting(quint8 profile);
QByteArray writeKeys(quint8 profile);
QByteArray readKeys(quint8 profile);
QByteArray writeMacro(quint8 block);
QByteArray readMacro(quint8 block);

// Reply readers; each range-checks the reply it is given.
quint8 replyByte(const QByteArray &reply, int offset);
// "1.0A": major in lower-case hexadecimal without padding, ".", minor in two upper-case digits.
QString firmwareText(quint8 major, quint8 minor);
QString firmwareText(const QByteArray &reply);
// Reply byte 2 of 0x82: 1..5.
constexpr int ProfileReplyByte = 2;
// Reply byte 3 of 0x84: stage + 1.
constexpr int DpiStageReplyByte = 3;

// The 32-bit value of an event report (report id in bits 24-31); nothing for another size or id.
std::optional<quint32> eventValue(const QByteArray &report);

// --- the lighting and DPI block ---
struct Lighting
{
    static constexpr int Marker = 0;       // 0x2C, written by the LED model change
    static constexpr int LedModel = 1;     // 4 bytes
    static constexpr int Colours = 5;      // 13 x red, green, blue
    static constexpr int Logo = 71;        // 3 bytes
    static constexpr int DpiCodes = 84;    // 8 codes
    static constexpr int DpiFlags = 92;    // 8 multiplier flags
};
constexpr quint8 LightingMarker = 0x2C;
constexpr int ColourCount = 13;
constexpr int LedModelSize = 4;
constexpr int LogoSize = 3;
constexpr int ColoursSize = ColourCount * 3;

// Offset of colour i (1..13), or -1.
constexpr int colourOffset(int i) { return i >= 1 && i <= ColourCount ? 3 * i + 2 : -1; }

struct DpiCode
{
    quint8 code;
    quint8 flag;
};
// Values below 50 are taken as 50: a smaller one would code as 0xFF, which reads as 12800.
DpiCode dpiCode(int dpi);
int dpiValue(quint8 code, quint8 flag);
constexpr int LowestDpi = 50;
constexpr int HighestDpi = 14400;

// Logo bytes of a mode and how often the block goes out for it (5: no read-back).
struct LogoMode
{
    std::array<quint8, LogoSize> bytes;
    int writes;
};
LogoMode logoMode(quint8 mode);

enum class Palette { Rainbow, Red, Aurora };
// The 39 bytes of a fixed palette, colour 1 first.
QByteArray palette(Palette which);

// --- the key block ---
constexpr int KeyEntrySize = 4;
// Entries 14 and 15 are fixed and 16..31 are zero in every key block the program writes.
QByteArray fixedKeyBlock(const QByteArray &keys);
// Factory definition of key k (0..7), byte 0 first; nothing for another key.
std::optional<std::array<quint8, 4>> factoryKey(int k);
constexpr quint32 LeftClick = 0x0100F000;
constexpr quint32 OnTheFlyKey = 0x060000FA;
quint32 definitionValue(const quint8 *entry);

// The LED notices of on-the-fly recording: a, b, c, d, e.
using Notice = std::array<quint8, 5>;
constexpr Notice NoticeRecording{0xFF, 0xD8, 0x00, 0xFA, 0xFF};
constexpr Notice NoticeWaitingForKey{0xFF, 0xD8, 0x00, 0x05, 0xFF};
constexpr Notice NoticeSaved{0xFF, 0xD8, 0x00, 0xFA, 0x01};
constexpr Notice NoticeCancelled{0x00, 0x00, 0x00, 0x01, 0x01};
QByteArray ledNotice(const Notice &n);

// Polling-rate index 0..3 to the value the mouse takes (8, 4, 2, 1); -1 for another index.
int pollingRateValue(int index);

} // namespace KorvoRGBCommands
