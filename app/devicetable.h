#pragma once

#include <QList>
#include <QString>

// One row of the device table "devices.ini"; the row number is the device id.
struct DeviceTableEntry
{
    quint8 type = 255;
    quint16 vid = 0;
    quint16 pid = 0;
    quint16 usagePage = 0;
    quint16 usage = 0;
    QString lib;
    QString modelName;
};

// One device interface the program handles.
struct FoundDevice
{
    int did = -1;
    int type = 0;
    QString hidPath;

    // Same device: same row and same interface.
    bool operator==(const FoundDevice &other) const { return did == other.did && hidPath == other.hidPath; }
    bool operator!=(const FoundDevice &other) const { return !(*this == other); }
};

// More rows than any table holds: a larger total is taken as this many.
constexpr int maxDeviceTableRows = 4096;

// Reads the rows of an INI device table; an unreadable file gives no rows.
QList<DeviceTableEntry> readDeviceTable(const QString &iniPath);
