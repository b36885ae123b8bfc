#include "app/devicetable.h"

#include <QSet>
#include <QSettings>

namespace {

quint16 hexValue(const QSettings &table, const QString &key, const char *fallback)
{
    return quint16(table.value(key, QString::fromLatin1(fallback)).toString().toInt(nullptr, 16));
}

} // namespace

QList<DeviceTableEntry> readDeviceTable(const QString &iniPath)
{
    QList<DeviceTableEntry> rows;
    const QSettings table(iniPath, QSettings::IniFormat);
    // The file is read once, so its total cannot change between rows. A broken total must not
    // make millions of rows.
    const int total = qMin(table.value(QStringLiteral("common/total"), 0).toInt(), maxDeviceTableRows);
    // A row the file lacks is all fallbacks; looking each of its keys up took most of the time
    // of a table with a large total.
    const QStringList groups = table.childGroups();
    const QSet<QString> present(groups.cbegin(), groups.cend());
    for (int row = 0; row < total; ++row) {
        const QString name = QString::number(row);
        DeviceTableEntry entry;
        if (!present.contains(name)) {
            rows.append(entry);
            continue;
        }
        const QString group = name + QLatin1Char('/');
        // "-1" parses as -1, whose low byte is 255.
        entry.type = quint8(table.value(group + QLatin1String("type"), QStringLiteral("-1")).toString().toInt(nullptr, 16));
        entry.vid = hexValue(table, group + QLatin1String("vid"), "0");
        entry.pid = hexValue(table, group + QLatin1String("pid"), "0");
        entry.usagePage = hexValue(table, group + QLatin1String("usagePage"), "0");
        entry.usage = hexValue(table, group + QLatin1String("usage"), "0");
        entry.lib = table.value(group + QLatin1String("lib"), QString()).toString();
        entry.modelName = table.value(group + QLatin1String("modelName"), QString()).toString();
        rows.append(entry);
    }
    return rows;
}
