#pragma once

#include <QMap>
#include <QMetaMethod>
#include <QMetaObject>
#include <QString>
#include <QStringList>

#include <initializer_list>

// What a device window's slot-coverage test needs: the page sources of the registered packs,
// and the table slots a page cannot reach or no page calls.
namespace SlotCoverage {

// Every .qml and .js file below the given resource roots (":/tolm", ":/common"), by path.
QMap<QString, QString> packSources(std::initializer_list<const char *> roots);

// The source without its comments: a commented-out call does not count.
QString withoutComments(QString text);

// The access of the window's slot (or invokable) of that name, inherited ones included;
// Protected when there is none.
QMetaMethod::Access accessOf(const QMetaObject &meta, const char *name);

// The names of the table that are not public slots or invokables of the window.
QStringList notPublic(const QMetaObject &meta, const QStringList &table);

// The names of the table that no page calls as "host.<name>(" or "DraskWidget.<name>(".
QStringList uncalled(const QMap<QString, QString> &sources, const QStringList &table);

template <std::size_t N>
QStringList names(const char *const (&table)[N])
{
    QStringList list;
    for (const char *name : table)
        list << QLatin1String(name);
    return list;
}

} // namespace SlotCoverage
