#include "platform/hid/hidbus.h"

#include "platform/hid/hidapibus.h"

#include <QFile>
#include <QFileInfo>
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

QByteArray HidBus::reportDescriptor(const QString &path)
{
    // hidraw paths are "/dev/hidrawN"; the kernel publishes the descriptor beside the node.
    const QString node = QFileInfo(path).fileName();
    if (!path.startsWith(QLatin1String("/dev/")) || !node.startsWith(QLatin1String("hidraw")))
        return {};
    QFile file(QStringLiteral("/sys/class/hidraw/%1/device/report_descriptor").arg(node));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    constexpr qint64 MaxDescriptor = 4096; // the kernel's own limit
    return file.read(MaxDescriptor);
}

bool HidBus::lacksPermission(const QString &)
{
    return false;
}
