#pragma once

#include "sim/simdevice.h"

#include <QByteArray>
#include <QLatin1Char>
#include <QList>
#include <QString>

// What the simulators share to read the reports they get, word their protocol errors and lay
// out their interfaces.
namespace SimReportBytes {

// Byte i of a report; 0 outside it, so that a short report reads as zeros and is refused by
// the checks that follow.
inline quint8 byteAt(const QByteArray &data, int i)
{
    return i >= 0 && i < data.size() ? quint8(data.at(i)) : 0;
}

// Two hex digits, as the protocol errors name bytes.
inline QString hex(int value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0'));
}

// A keyboard's interfaces below one path: the command interface (number 1, usage page 0xFF01;
// left out for a keyboard that has none), the event interface (2, 0xFF00) and the boot
// keyboard interface (0), which the program leaves alone.
inline QList<SimInterface> keyboardInterfaces(const QString &base, quint16 vendorId, quint16 productId,
                                              bool withCommand)
{
    QList<SimInterface> list;
    if (withCommand)
        list.append({base + QStringLiteral("/cmd"), vendorId, productId, 1, 0xFF01, 1});
    list.append({base + QStringLiteral("/evt"), vendorId, productId, 2, 0xFF00, 1});
    list.append({base + QStringLiteral("/kbd"), vendorId, productId, 0, 0x0001, 6});
    return list;
}

} // namespace SimReportBytes
