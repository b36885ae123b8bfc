#include "framework/hiddevice.h"

#include "platform/hid/hidbus.h"

#include <QCoreApplication>
#include <QMap>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// The event loop level the program met a device at: a question its window's road asks runs a
// loop above it, in which the device may go, and the road goes on with the device once the
// question ends.
constexpr char MetAtLoopLevel[] = "kelmMetAtLoopLevel";

void noteLoopLevel(QObject *device)
{
    device->setProperty(MetAtLoopLevel, QThread::currentThread()->loopLevel());
}

QMap<int, HIDDevice *> &cache()
{
    static QMap<int, HIDDevice *> map;
    return map;
}

QMap<DeviceFamily, HIDDevice::Constructor> &constructors()
{
    static QMap<DeviceFamily, HIDDevice::Constructor> map;
    return map;
}

QList<HIDDevice::ClassEntry> &classRows()
{
    static QList<HIDDevice::ClassEntry> rows;
    return rows;
}

KeyPollingControl *pollingControl = nullptr;

} // namespace

namespace {
void holdDeviceTimersWhileAChangeWaits();
}

HIDDevice::HIDDevice(QObject *parent) : QObject(parent) {}

HIDDevice::~HIDDevice() = default;

void HIDDevice::startRecording()
{
    recording = true;
    if (pollingControl)
        pollingControl->startKeyPolling();
}

void HIDDevice::stopRecording()
{
    recording = false;
    if (pollingControl)
        pollingControl->updateKeyPolling();
}

const QList<HIDDevice::ClassEntry> &HIDDevice::classTable()
{
    return classRows();
}

void HIDDevice::registerClassRows(DeviceFamily family, const QList<ClassEntry> &rows)
{
    QList<ClassEntry> &table = classRows();
    table.erase(std::remove_if(table.begin(), table.end(), [family](const ClassEntry &e) { return e.family == family; }),
                table.end());
    for (ClassEntry row : rows) {
        row.family = family;
        table.append(row);
    }
    std::stable_sort(table.begin(), table.end(),
                     [](const ClassEntry &a, const ClassEntry &b) { return a.deviceId < b.deviceId; });
}

int HIDDevice::deviceIdOf(DeviceFamily family, quint32 argument)
{
    for (const ClassEntry &entry : classTable()) {
        if (entry.family == family && entry.argument == argument)
            return entry.deviceId;
    }
    return -1;
}

HIDDevice *HIDDevice::createDevice(int deviceId)
{
    auto &map = cache();
    if (HIDDevice *device = map.value(deviceId))
        return device;
    for (const ClassEntry &entry : classTable()) {
        if (entry.deviceId != deviceId)
            continue;
        const Constructor make = constructors().value(entry.family);
        if (!make)
            return nullptr;
        HIDDevice *device = make(entry.argument);
        if (device) {
            noteLoopLevel(device);
            map.insert(deviceId, device);
            holdDeviceTimersWhileAChangeWaits();
        }
        return device;
    }
    return nullptr;
}

HIDDevice *HIDDevice::adoptDevice(int deviceId, HIDDevice *device)
{
    auto &map = cache();
    if (HIDDevice *cached = map.value(deviceId)) {
        if (cached != device)
            delete device;
        return cached;
    }
    noteLoopLevel(device);
    map.insert(deviceId, device);
    holdDeviceTimersWhileAChangeWaits();
    return device;
}

namespace {
// While a change waits on a device, the devices' own timers (a statistics read, a light that
// blinks) would start another conversation in the middle of it: each is held back and fires
// once when the change has ended.
class DeviceTimerHold : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Timer || !HidWrites::answering())
            return false;
        auto *timer = qobject_cast<QTimer *>(watched);
        if (!timer || !ofADevice(timer))
            return false;
        if (!owed.contains(timer)) {
            owed.append(timer);
            HidWrites::whenUnwound(this, [this] { fireOwed(); });
        }
        return true;
    }

private:
    static bool ofADevice(const QObject *timer)
    {
        for (const QObject *o = timer->parent(); o; o = o->parent()) {
            if (qobject_cast<const HIDDevice *>(o))
                return true;
        }
        return false;
    }
    void fireOwed()
    {
        const QList<QPointer<QTimer>> due = std::exchange(owed, {});
        for (const QPointer<QTimer> &timer : due) {
            if (!timer || !timer->isActive())
                continue;
            if (timer->isSingleShot())
                timer->stop();
            QMetaObject::invokeMethod(timer, "timeout");
        }
    }
    QList<QPointer<QTimer>> owed;
};

// On the GUI thread, once a device is there.
void holdDeviceTimersWhileAChangeWaits()
{
    static DeviceTimerHold *hold = [] {
        auto *h = new DeviceTimerHold;
        QCoreApplication::instance()->installEventFilter(h);
        return h;
    }();
    (void)hold;
}
} // namespace

bool HIDDevice::putOffWhileAChangeWaits(std::function<void()> event)
{
    return HidWrites::putOffWhileAChangeWaits(this, std::move(event));
}

void HIDDevice::removeDevice(int deviceId)
{
    // Taken out of the cache first, so the destructor never sees itself there.
    HIDDevice *device = cache().take(deviceId);
    if (!device)
        return;
    // A change that waits on it is still on the stack, or a question one of its roads asked:
    // it goes once they have ended.
    HidWrites::whenUnwound(device, [device] { deleteOnceLoopsAreBack(device, device->property(MetAtLoopLevel).toInt()); });
}

void deleteOnceLoopsAreBack(QObject *object, int level)
{
    const QPointer<QObject> kept(object);
    if (!kept)
        return;
    if (QThread::currentThread()->loopLevel() > level) {
        QTimer::singleShot(50, QCoreApplication::instance(), [kept, level] { deleteOnceLoopsAreBack(kept.data(), level); });
        return;
    }
    const HidWrites::NoAnswering quiet;
    delete kept.data();
}

QMap<int, HIDDevice *> HIDDevice::cachedDevices()
{
    return cache();
}

void HIDDevice::registerFamily(DeviceFamily family, Constructor constructor)
{
    constructors().insert(family, std::move(constructor));
    // A constructor given anew makes its devices in one step until a first step is given too.
    registerUnattachedConstructor(family, {});
}

namespace {
QMap<DeviceFamily, HIDDevice::Constructor> &unattachedConstructors()
{
    static QMap<DeviceFamily, HIDDevice::Constructor> map;
    return map;
}
} // namespace

void HIDDevice::registerUnattachedConstructor(DeviceFamily family, Constructor constructor)
{
    if (constructor)
        unattachedConstructors().insert(family, std::move(constructor));
    else
        unattachedConstructors().remove(family);
}

HIDDevice::Constructor HIDDevice::unattachedConstructorOf(int deviceId)
{
    for (const ClassEntry &entry : classTable()) {
        if (entry.deviceId == deviceId)
            return unattachedConstructors().value(entry.family);
    }
    return {};
}

HIDDevice *HIDDevice::createUnattached(int deviceId)
{
    for (const ClassEntry &entry : classTable()) {
        if (entry.deviceId != deviceId)
            continue;
        const Constructor make = unattachedConstructors().value(entry.family);
        return make ? make(entry.argument) : nullptr;
    }
    return nullptr;
}

void HIDDevice::unregisterFamily(DeviceFamily family)
{
    constructors().remove(family);
    unattachedConstructors().remove(family);
}

void HIDDevice::setKeyPollingControl(KeyPollingControl *control)
{
    pollingControl = control;
}
