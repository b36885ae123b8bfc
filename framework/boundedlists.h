#pragma once

#include <QDataStream>
#include <QIODevice>
#include <QVariant>
#include <QtEndian>

#include <type_traits>

namespace BoundedLists {

// The bytes ahead in the stream, without reading them (into a buffer of the caller's: this runs
// for every text of a file); how many there were.
inline qint64 peekHead(QDataStream &in, char *head, qint64 length)
{
    QIODevice *device = in.device();
    return device ? device->peek(head, length) : 0;
}

inline quint32 peekCount(QDataStream &in, const char *head, int offset)
{
    return in.byteOrder() == QDataStream::BigEndian ? qFromBigEndian<quint32>(head + offset)
                                                    : qFromLittleEndian<quint32>(head + offset);
}

// The variant types a list of a file holds: plain values. Any other type may carry a count of
// its own (a list or map inside the variant), which Qt's operator reserves unchecked too.
inline bool isPlainVariant(QDataStream &in)
{
    char head[4];
    if (peekHead(in, head, 4) < 4)
        return true; // the read itself ends the stream
    switch (peekCount(in, head, 0)) {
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


// False when the byte count of a text (QString when utf16, else QByteArray) that starts `offset`
// bytes ahead claims more than the device has left. Qt's operators allocate a megabyte at a time
// for what a damaged file claims before they find it short, which made reading a small file slow.
inline bool textFits(QDataStream &in, bool utf16, int offset = 0)
{
    QIODevice *device = in.device();
    if (!device || device->isSequential())
        return true;
    char head[16];
    Q_ASSERT(offset + 4 <= int(sizeof head));
    if (peekHead(in, head, offset + 4) < offset + 4)
        return true; // the read itself ends the stream
    const quint32 bytes = peekCount(in, head, offset);
    // A null text; an odd count of UTF-16 bytes Qt refuses as corrupt before it allocates.
    if (bytes == 0xFFFFFFFFu || (utf16 && (bytes & 1)))
        return true;
    return qint64(bytes) <= device->bytesAvailable() - offset - 4;
}

// textFits() for the text of the variant ahead; true for a variant of any other type.
inline bool variantTextFits(QDataStream &in)
{
    char head[4];
    if (peekHead(in, head, 4) < 4)
        return true;
    // The type, then (in streams since Qt 4.2) the null flag, then the value.
    const int offset = in.version() >= QDataStream::Qt_4_2 ? 5 : 4;
    switch (peekCount(in, head, 0)) {
    case QMetaType::QString: return textFits(in, true, offset);
    case QMetaType::QByteArray: return textFits(in, false, offset);
    default: return true;
    }
}

} // namespace BoundedLists

// Reads a QString or QByteArray written with operator<<; one that claims more bytes than are left
// ends the stream as Qt's operator would, but before anything is allocated for it.
template<typename Text>
bool readBoundedText(QDataStream &in, Text &text)
{
    if (!BoundedLists::textFits(in, std::is_same_v<Text, QString>)) {
        text.clear();
        in.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    in >> text;
    return in.status() == QDataStream::Ok;
}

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
        if constexpr (std::is_same_v<typename List::value_type, QVariant>) {
            if (!BoundedLists::variantTextFits(in)) {
                in.setStatus(QDataStream::ReadPastEnd);
                return false;
            }
            in >> item;
        } else {
            readBoundedText(in, item);
        }
        list.append(item);
    }
    return in.status() == QDataStream::Ok;
}
