#include "devices/quariln5/quariln5.h"

#include "devices/quariln5/quariln5models.h"
#include "devices/quariln5/quariln5ui.h"

QuarilN5::QuarilN5(quint32 id, QObject *parent) : QuarilN5(id, Unattached{}, parent)
{
    attach();
}

QuarilN5::QuarilN5(quint32 id, Unattached, QObject *parent)
    : QuarilLite(id, quarilN5Model(id), Unattached{}, parent)
{
}

HIDDeviceUI *QuarilN5::createUI(QWidget *parent)
{
    auto *ui = new QuarilN5UI(vidPid, parent, this);
    window = ui;
    return ui;
}

// The program looks this up by name when it loads the family on first use.
extern "C" HIDDevice *kelmConstructQuarilN5(quint32 argument)
{
    return new QuarilN5(argument);
}

// The first of its two steps, which may run on a thread of its own.
extern "C" HIDDevice *kelmConstructQuarilN5Unattached(quint32 argument)
{
    return new QuarilN5(argument, HIDDevice::Unattached{});
}

void registerQuarilN5Family()
{
    registerQuarilN5ClassRows();
    HIDDevice::registerFamily(DeviceFamily::QuarilN5, kelmConstructQuarilN5);
    HIDDevice::registerUnattachedConstructor(DeviceFamily::QuarilN5, kelmConstructQuarilN5Unattached);
}
