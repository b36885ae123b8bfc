#include "devices/keyboard/keyboarddesignpackets.h"

#include "devices/keyboard/keyboardtransport.h"

namespace Keyboard::TolmDesign {

quint8 checkByte(const QByteArray &packet)
{
    uint sum = 0;
    const char *bytes = packet.constData();
    for (int i = 1; i <= 7 && i < packet.size(); ++i)
        sum += quint8(bytes[i]);
    return quint8((sum & 0xFF) ^ 0xAA);
}

QByteArray packet(quint8 command, quint8 b2, quint8 b3, quint8 b4, quint8 b5, quint8 b6, quint8 b7)
{
    // Every command is built here: written through one pointer, not checked byte by byte.
    QByteArray p(PacketSize, '\0');
    char *d = p.data();
    const quint8 bytes[] = {command, b2, b3, b4, b5, b6, b7};
    for (int i = 0; i < 7; ++i)
        d[1 + i] = char(bytes[i]);
    d[CheckByteOffset] = char(checkByte(p));
    return p;
}

quint8 replyByte(const QByteArray &reply, int offset)
{
    return offset >= 0 && offset < reply.size() ? quint8(reply.at(offset)) : 0;
}

QByteArray replyBytes(const QByteArray &reply, int offset, int count)
{
    QByteArray bytes(count, '\0');
    for (int i = 0; i < count; ++i)
        bytes[i] = char(replyByte(reply, offset + i));
    return bytes;
}

QString firmwareText(const QByteArray &reply)
{
    return QString::number(replyByte(reply, CommonReply::VersionMajor), 16) + QLatin1Char('.')
        + QStringLiteral("%1").arg(replyByte(reply, CommonReply::VersionMinor), 2, 16, QLatin1Char('0')).toUpper();
}

int pressCount(const QByteArray &reply)
{
    return int(replyByte(reply, CommonReply::PressCount)) | int(replyByte(reply, CommonReply::PressCount + 1)) << 8
        | int(replyByte(reply, CommonReply::PressCount + 2)) << 16;
}

std::optional<quint32> eventCode(const QByteArray &report)
{
    if (report.size() != EventReportSize || quint8(report.at(0)) != EventReportId)
        return std::nullopt;
    return quint32(EventReportId) << 24 | quint32(quint8(report.at(1))) << 16 | quint32(quint8(report.at(2))) << 8
        | quint32(quint8(report.at(3)));
}

} // namespace Keyboard::TolmDesign
