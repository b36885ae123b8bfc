#include "framework/hiddevice.h"

#include "devices/drask/draskmodels.h"
#include "devices/korvorgb/korvorgbmodels.h"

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
    using F = DeviceFamily;
    static const QList<ClassEntry> table = [] {
        // Families with a model table bring their own rows.
        QList<ClassEntry> rows;
        for (const DraskModels::Model &m : DraskModels::all())
            rows.append({m.deviceId, F::Drask, m.productId});
        for (const KorvoRGBModel &m : KorvoRGBModels)
            rows.append({m.deviceId, F::KorvoRGB, m.productId});
        rows += {
            {18, F::TolmLite, 0x0C457603},  {19, F::Tolm, 0x1B80B409},       {20, F::Tolm, 0x1B80B410},
            {21, F::QuarilLite, 0x1B80B4F8}, {22, F::QuarilLite, 0x1B80B4F9}, {23, F::QuarilLite, 0x1B80B407},
            {24, F::QuarilLite, 0x1B80B40E}, {26, F::VellinLite, 0xB40F},     {27, F::QuarilRGB, 0x1B80B500},
            {29, F::QuarilR7RGB, 0x1B80B506}, {31, F::QuarilN5, 0x1B80B507},  {32, F::QuarilN5, 0x1B80B508},
            {34, F::QuarilN5, 0x1B80B50E},   {35, F::QuarilN5, 0x1B80B50F},
            {36, F::KorvoRGBQ7, 0xB50D},     {37, F::QuarilR7RGB, 0x1B80B510},
        };
        std::sort(rows.begin(), rows.end(),
                  [](const ClassEntry &a, const ClassEntry &b) { return a.deviceId < b.deviceId; });
        return rows;
    }();
    return table;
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

void HIDDevice::unregisterFamily(DeviceFamily family)
{
    constructors().remove(family);
}

void HIDDevice::setKeyPollingControl(KeyPollingControl *control)
{
    pollingControl = control;
}
