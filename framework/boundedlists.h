#pragma once

#include <QDataStream>
#include <QIODevice>
#include <QVariant>
#include <QtEndian>

#include <type_traits>

namespace BoundedLists {

// The variant types a list of a file holds: plain values. Any other type may carry a count of
// its own (a list or map inside the variant), which Qt's operator reserves unchecked too.
inline bool isPlainVariant(QDataStream &in)
{
    QIODevice *device = in.device();
    const QByteArray head = device ? device->peek(4) : QByteArray();
    if (head.size() < 4)
        return true; // the read itself ends the stream
    const quint32 type = in.byteOrder() == QDataStream::BigEndian ? qFromBigEndian<quint32>(head.constData())
                                                                  : qFromLittleEndian<quint32>(head.constData());
    switch (type) {
    case QMetaType::UnknownType:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QChar:
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return true;
    default:
        return false;
    }
}

} // namespace BoundedLists

// Reads a list written with operator<< (QStringList, QVariantList), refusing a count above `most`
// before anything is allocated: the stream operator reserves whatever count a damaged or hostile
// file claims. A variant list takes plain values only, for the same reason.
template<typename List>
bool readBoundedList(QDataStream &in, List &list, quint32 most)
{
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || count > most) {
        in.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    list.clear();
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        if constexpr (std::is_same_v<typename List::value_type, QVariant>) {
            if (!BoundedLists::isPlainVariant(in)) {
                in.setStatus(QDataStream::ReadCorruptData);
                return false;
            }
        }
        typename List::value_type item;
        in >> item;
        list.append(item);
    }
    return in.status() == QDataStream::Ok;
}
