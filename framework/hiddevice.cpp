#include "framework/hiddevice.h"

#include <algorithm>

#include <QMap>

namespace {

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
        if (device)
            map.insert(deviceId, device);
        return device;
    }
    return nullptr;
}

void HIDDevice::removeDevice(int deviceId)
{
    // Taken out of the cache first, so the destructor never sees itself there.
    HIDDevice *device = cache().take(deviceId);
    delete device;
}

QMap<int, HIDDevice *> HIDDevice::cachedDevices()
{
    return cache();
}

void HIDDevice::registerFamily(DeviceFamily family, Constructor constructor)
{
    constructors().insert(family, std::move(constructor));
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

bool HIDDevice::hasUnattachedConstructor(int deviceId)
{
    for (const ClassEntry &entry : classTable()) {
        if (entry.deviceId == deviceId)
            return bool(unattachedConstructors().value(entry.family));
    }
    return false;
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
