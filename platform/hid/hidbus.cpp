#include "platform/hid/hidbus.h"

#include "platform/hid/hidapibus.h"

#include <QPointer>

Q_LOGGING_CATEGORY(lcHid, "kelm.hid")

namespace {
QPointer<HidBus> installedBus;
HidapiBus *systemBus = nullptr;
bool systemBusEnded = false;
}

HidBus *HidBus::instance()
{
    if (installedBus)
        return installedBus;
    if (!systemBus) {
        if (systemBusEnded)
            qCWarning(lcHid) << "HID bus used after shutdown";
        systemBus = new HidapiBus;
    }
    return systemBus;
}

void HidBus::setInstance(HidBus *bus)
{
    installedBus = bus;
}

void HidBus::shutdown()
{
    delete systemBus;
    systemBus = nullptr;
    systemBusEnded = true;
}

QString HidBus::findInterface(quint16 vendorId, quint16 productId, quint16 usagePage, quint16 usage)
{
    const QList<HidDeviceInfo> list = enumerate(vendorId, productId);
    for (const HidDeviceInfo &info : list) {
        if (info.usagePage == usagePage && info.usage == usage)
            return info.path;
    }
    return QString();
}

bool HidBus::lacksPermission(const QString &)
{
    return false;
}
