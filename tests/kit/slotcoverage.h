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

// The window's page file and every file it loads, by path: the components it makes (from its
// own folder and the folders it imports), the scripts it imports and the files its strings
// name (a Loader's source), and theirs in turn. A component no loaded file makes is left out.
QMap<QString, QString> pageSources(const QString &page);

// The window's slot table: the public slots the window class and its bases declare below
// HIDDeviceUI (whose slots serve the settings window), by name, overloads once.
QStringList pageSlots(const QMetaObject &window);

// The names the sources call as "host.<name>(" or "DraskWidget.<name>(".
QStringList hostCalls(const QMap<QString, QString> &sources);

// The slots of the window's table that no source calls.
QStringList unreachedSlots(const QMetaObject &window, const QMap<QString, QString> &sources);
// What the sources call on the window that is not a public slot or invokable of it: a renamed
// or hidden slot would make every call of it fail silently. A file that asks "typeof host.<name>"
// first may call a slot the window lacks; so may the shared components for the slots named in
// switchedOff, which they call only where the page's facts say the window has them.
QStringList callsWithoutSlot(const QMetaObject &window, const QMap<QString, QString> &sources,
                             const QStringList &switchedOff = {});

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
