#pragma once

#include <QDataStream>

// Reads a list written with operator<< (QStringList, QVariantList), refusing a count above `most`
// before anything is allocated: the stream operator reserves whatever count a damaged or hostile
// file claims.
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
        typename List::value_type item;
        in >> item;
        list.append(item);
    }
    return in.status() == QDataStream::Ok;
}
