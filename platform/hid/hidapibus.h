#pragma once

#include "platform/hid/hidbus.h"

class QSocketNotifier;
struct udev;
struct udev_monitor;

// The system's HID interfaces through hidapi (hidraw backend). Constructing it runs hid_init;
// destroying it runs hid_exit, so there is one of each per process.
class HidapiBus : public HidBus
{
    Q_OBJECT
public:
    HidapiBus();
    ~HidapiBus() override;

    bool lacksPermission(const QString &path) override;

protected:
    QList<HidDeviceInfo> enumerateInterfaces(quint16 vendorId, quint16 productId) override;
    std::unique_ptr<HidHandle> openInterface(const QString &path) override;

private:
    void startMonitor();
    void readMonitor();

    bool initialised = false;
    udev *udevContext = nullptr;
    udev_monitor *monitor = nullptr;
    QSocketNotifier *notifier = nullptr;
};
