#pragma once

#include "devices/keyboard/keyboardtransport.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The Quaril RGB wire format: every command packet the program sends, the reply prefills and
// the reply values it reads, as bytes. No I/O here; QuarilRGB sends what these functions build
// over the keyboard transport.
namespace QuarilRGBCommands {

constexpr quint16 VendorId = 0x1B80;
constexpr quint16 CommandUsagePage = 0xFF01;
constexpr quint16 EventUsagePage = 0xFF02;
constexpr int EventReportSize = 4;
constexpr quint8 EventReportId = 4;
constexpr quint8 ReadFlag = 0x80;

enum Command : quint8 {
    FirmwareVersion = 0x00, // read only (0x80)
    CurrentProfile = 0x02,
    Options = 0x03,
    OtfIndication = 0x07,
    LedModel = 0x08,
    KeyTable = 0x0D,
    MacroBlock = 0x11,
    UserPicture = 0x12,
    Reset = 0x13,
    Colour = 0x14,
};

constexpr quint8 readOf(quint8 command) { return quint8(command | ReadFlag); }

constexpr int MacroBlockSize = 192; // 3 chunks of 64
constexpr int KeyTableSize = 512;   // 8 chunks
constexpr int PictureSize = 512;
constexpr int MacroBlockCount = 35;
constexpr int PictureCount = 5;
constexpr int ProfileCount = 6;

// The keyboard wants 32 ms after a command and after a reply, 2 ms after each data chunk and
// 32 ms after the data phase.
Keyboard::Timing timing();

// 0xFF minus the sum of bytes 1 to 7, modulo 256.
quint8 checkByte(const QByteArray &packet);

// A 9-byte packet: report id 0, the command, arguments at bytes 2-7, the check byte.
QByteArray packet(quint8 command, quint8 b2 = 0, quint8 b3 = 0, quint8 b4 = 0, quint8 b5 = 0, quint8 b6 = 0,
                  quint8 b7 = 0);

QByteArray readFirmwareVersion();
QByteArray readCurrentProfile();
QByteArray setCurrentProfile(quint8 profile);
QByteArray readOptions();
QByteArray writeOptions(const QByteArray &four);
QByteArray readLedModel();
QByteArray writeLedModel(quint8 effect, quint8 speed, quint8 light, quint8 direction);
QByteArray readColour();
QByteArray writeColour(quint8 red, quint8 green, quint8 blue);
QByteArray readKeyTable(quint8 profile);
QByteArray writeKeyTable(quint8 profile);
QByteArray readMacroBlock(quint8 block);
QByteArray writeMacroBlock(quint8 block);
QByteArray readUserPicture(quint8 picture);
QByteArray writeUserPicture(quint8 picture);
enum class Otf : quint8 { Off, Recording, Recorded };
QByteArray otfIndication(Otf state);
QByteArray resetKeyboard();

// The reply as the keyboard is expected to echo it: what stays when it returns less.
QByteArray replyPrefill(const QByteArray &request);
// With the caller's values in the fields the reply returns (options r[2..5], LED model r[3..5]
// and r[7] with r[6] = 1, colour r[4..6]).
QByteArray optionsPrefill(const QByteArray &four);
QByteArray ledModelPrefill(const uchar model[4]);
QByteArray colourPrefill(const uchar colour[3]);

struct Reply
{
    static constexpr int Profile = 2;
    static constexpr int Options = 2; // four bytes
    static constexpr int Effect = 3;
    static constexpr int Speed = 4;
    static constexpr int Light = 5;
    static constexpr int Direction = 7;
    static constexpr int Colour = 4; // three bytes
    static constexpr int VersionMajor = 2;
    static constexpr int VersionMinor = 3;
};

quint8 replyByte(const QByteArray &reply, int offset);
// "1.00": the major byte in lower-case hexadecimal without padding, a point, the minor byte in
// two upper-case hexadecimal digits.
QString firmwareText(const QByteArray &reply);
// The four LED model bytes (effect, speed, light, direction) of a 0x88 reply.
void ledModelOf(const QByteArray &reply, uchar model[4]);
void colourOf(const QByteArray &reply, uchar colour[3]);

constexpr quint8 FnRWinBit = 0x08;
constexpr quint8 ConsecutiveBit = 0x10;

// The event code 0x04xxxxxx of a 4-byte event report; nothing for another size or report id.
std::optional<quint32> eventCode(const QByteArray &report);

} // namespace QuarilRGBCommands
