#pragma once

#include "sim/simdevice.h"

#include <QByteArray>
#include <QLatin1Char>
#include <QList>
#include <QString>

#include <utility>

// What the simulators share to read the reports they get, word their protocol errors and lay
// out their interfaces.
namespace SimReportBytes {

// Byte i of a report; 0 outside it, so that a short report reads as zeros and is refused by
// the checks that follow.
inline quint8 byteAt(const QByteArray &data, int i)
{
    return i >= 0 && i < data.size() ? quint8(data.at(i)) : 0;
}

// length bytes of block from offset on (fewer where it ends), as a chunk that shares the
// block's bytes and keeps them alive instead of copying them: every data read queues one per
// 64 bytes. Writing to it copies, as to any shared array; it need not end in a '\0', and raw
// bytes the array does not own are copied.
inline QByteArray sharedSlice(const QByteArray &block, qsizetype offset, qsizetype length)
{
    length = qMin(length, block.size() - offset);
    QByteArray shared = block;
    if (!shared.data_ptr().d_ptr())
        return block.mid(offset, length);
    QByteArray::DataPointer slice = std::move(shared.data_ptr());
    slice.ptr += offset;
    slice.size = length;
    return QByteArray(std::move(slice));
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
