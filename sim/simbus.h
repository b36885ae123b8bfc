#pragma once

#include "platform/hid/hidbus.h"

#include <QHash>
#include <QList>
#include <QMutex>

class SimDevice;

// An in-process HID bus of simulated devices. Plugging or unplugging emits devicesChanged,
// like the system's notifier. Install it with HidBus::setInstance.
class SimBus : public HidBus
{
    Q_OBJECT
public:
    explicit SimBus(QObject *parent = nullptr);
    ~SimBus() override;

    // The bus does not own devices; unplug them before they are destroyed.
    void plug(SimDevice *device);
    void unplug(SimDevice *device);

    QByteArray reportDescriptor(const QString &path) override;
    bool lacksPermission(const QString &path) override;

    // Opens of the device's interfaces fail from now on as if the user lacked the permission
    // (until refused again with false).
    void refuseOpen(SimDevice *device, bool refuse = true);

    // Number of open calls so far, successful or not.
    int openCount() const;
    // The same for one interface path only: other interfaces' readers open on their own
    // threads, whenever those get to run.
    int openCount(const QString &path) const;

protected:
    QList<HidDeviceInfo> enumerateInterfaces(quint16 vendorId, quint16 productId) override;
    std::unique_ptr<HidHandle> openInterface(const QString &path) override;

private:
    friend class SimDevice;
    void deviceUnpluggedItself(SimDevice *device);
    void notifyChanged();

    mutable QMutex mutex;
    QList<SimDevice *> devices;
    QList<const SimDevice *> refused;
    int opens = 0;
    QHash<QString, int> opensByPath;
};
