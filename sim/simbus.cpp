#include "sim/simbus.h"

#include "sim/simdevice.h"

#include <QThread>

namespace {

class SimHandle : public HidHandle
{
public:
    SimHandle(std::shared_ptr<SimDeviceAnchor> a, int index, QString p)
        : anchor(std::move(a)), interfaceIndex(index), handlePath(std::move(p))
    {
    }

    int sendFeatureReport(const QByteArray &data) override
    {
        QReadLocker l(&anchor->lock);
        return isOpen() ? anchor->device->handleSendFeature(interfaceIndex, data) : -1;
    }
    int getFeatureReport(QByteArray &data) override
    {
        QReadLocker l(&anchor->lock);
        return isOpen() ? anchor->device->handleGetFeature(interfaceIndex, data) : -1;
    }
    int write(const QByteArray &data) override
    {
        QReadLocker l(&anchor->lock);
        return isOpen() ? anchor->device->handleWrite(interfaceIndex, data) : -1;
    }
    int read(QByteArray &data, int maxLength, int timeoutMs) override
    {
        QReadLocker l(&anchor->lock);
        return isOpen() ? anchor->device->handleRead(interfaceIndex, data, maxLength, timeoutMs, &cancelled) : -1;
    }
    void cancelRead() override
    {
        cancelled = true;
        QReadLocker l(&anchor->lock);
        if (anchor->device)
            anchor->device->wakeReaders();
    }
    void close() override { closed = true; }
    QString path() const override { return handlePath; }

private:
    bool isOpen() const { return !closed && anchor->device; }

    std::shared_ptr<SimDeviceAnchor> anchor;
    int interfaceIndex;
    QString handlePath;
    bool closed = false;
    std::atomic<bool> cancelled{false};
};

} // namespace

SimBus::SimBus(QObject *parent) : HidBus(parent) {}

SimBus::~SimBus()
{
    QList<SimDevice *> left;
    {
        QMutexLocker locker(&mutex);
        left.swap(devices);
    }
    for (SimDevice *d : std::as_const(left)) {
        d->bus = nullptr;
        d->setPlugged(false);
    }
}

void SimBus::plug(SimDevice *device)
{
    {
        QMutexLocker locker(&mutex);
        if (devices.contains(device))
            return;
        devices.append(device);
        device->bus = this;
    }
    device->setPlugged(true);
    notifyChanged();
}

void SimBus::unplug(SimDevice *device)
{
    {
        QMutexLocker locker(&mutex);
        if (!devices.removeOne(device))
            return;
        refused.removeAll(device);
        device->bus = nullptr;
    }
    device->setPlugged(false);
    notifyChanged();
}

void SimBus::deviceUnpluggedItself(SimDevice *device)
{
    // Called with the device's lock held, possibly on a pool thread.
    {
        QMutexLocker locker(&mutex);
        if (!devices.removeOne(device))
            return;
        device->bus = nullptr;
    }
    notifyChanged();
}

void SimBus::notifyChanged()
{
    if (QThread::currentThread() == thread())
        emit devicesChanged();
    else
        QMetaObject::invokeMethod(this, [this] { emit devicesChanged(); }, Qt::QueuedConnection);
}

QList<HidDeviceInfo> SimBus::enumerateInterfaces(quint16 vendorId, quint16 productId)
{
    QMutexLocker locker(&mutex);
    QList<HidDeviceInfo> result;
    for (SimDevice *d : std::as_const(devices)) {
        for (const SimInterface &i : d->interfaces()) {
            if ((vendorId && i.vendorId != vendorId) || (productId && i.productId != productId))
                continue;
            HidDeviceInfo info{i.path, i.vendorId, i.productId, i.interfaceNumber, i.usagePage, i.usage};
            info.releaseNumber = d->releaseNumber();
            result.append(info);
        }
    }
    return result;
}

std::unique_ptr<HidHandle> SimBus::openInterface(const QString &path)
{
    QMutexLocker locker(&mutex);
    ++opens;
    ++opensByPath[path];
    for (SimDevice *d : std::as_const(devices)) {
        const int index = d->interfaceIndex(path);
        // Lock order is device before bus, so plugged state is not asked here: a device that
        // unplugs itself leaves the list right after, and its handles fail from then on.
        if (index >= 0) {
            if (refused.contains(d))
                return nullptr;
            return std::make_unique<SimHandle>(d->deviceAnchor(), index, path);
        }
    }
    return nullptr;
}

bool SimBus::lacksPermission(const QString &path)
{
    QMutexLocker locker(&mutex);
    for (const SimDevice *d : std::as_const(devices)) {
        if (d->interfaceIndex(path) >= 0)
            return refused.contains(d);
    }
    return false;
}

void SimBus::refuseOpen(SimDevice *device, bool refuse)
{
    QMutexLocker locker(&mutex);
    refused.removeAll(device);
    if (refuse)
        refused.append(device);
}

int SimBus::openCount() const
{
    QMutexLocker locker(&mutex);
    return opens;
}

QByteArray SimBus::reportDescriptor(const QString &path)
{
    QMutexLocker locker(&mutex);
    for (SimDevice *d : std::as_const(devices)) {
        const int index = d->interfaceIndex(path);
        if (index >= 0)
            return d->reportDescriptor(index);
    }
    return {};
}

int SimBus::openCount(const QString &path) const
{
    QMutexLocker locker(&mutex);
    return opensByPath.value(path);
}
