#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The framing the keyboards of the Tolm design share (the Tolm, the Quaril Lite and the N5): the
// 9-byte command packet with its check byte, the replies' common values and the 4-byte event
// report. Each family's commands file builds its own commands with these.
namespace Keyboard::TolmDesign {

constexpr int EventReportSize = 4;
constexpr quint8 EventReportId = 4;

// Where the common reply values stand in the 9-byte reply.
struct CommonReply
{
    static constexpr int VersionMajor = 2;
    static constexpr int VersionMinor = 3;
    static constexpr int PressCount = 4; // 24 bits, least significant byte first
};

// The sum of bytes 1 to 7 modulo 256, exclusive-or 0xAA; bytes 0 and 8 take no part.
quint8 checkByte(const QByteArray &packet);

// A 9-byte packet: report id 0, the command, arguments at bytes 2-7, the check byte.
QByteArray packet(quint8 command, quint8 b2 = 0, quint8 b3 = 0, quint8 b4 = 0, quint8 b5 = 0, quint8 b6 = 0,
                  quint8 b7 = 0);

// Reply readers; each reads only what the reply holds (a byte beyond it reads as 0).
quint8 replyByte(const QByteArray &reply, int offset);
// count bytes from offset on, zeros where the reply ends.
QByteArray replyBytes(const QByteArray &reply, int offset, int count);
// "1.20": the major byte in hexadecimal without padding (lower case), a point, the minor byte
// in two upper-case hexadecimal digits.
QString firmwareText(const QByteArray &reply);
// The 24-bit count of a 0x93 reply.
int pressCount(const QByteArray &reply);

// The event code 0x04xxyyzz of a 4-byte event report; nothing for another size or report id.
std::optional<quint32> eventCode(const QByteArray &report);

} // namespace Keyboard::TolmDesign
