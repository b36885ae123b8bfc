#pragma once

#include "app/devicefamilies.h"
#include "app/kelm.h"
#include "app/widget.h"
#include "framework/hiddevice.h"
#include "framework/hiddeviceui.h"
#include "framework/qmlview.h"
#include "sim/simcatalogue.h"
#include "sim/simdevice.h"
#include "tests/kit/pagedriver.h"
#include "tests/kit/testkit.h"

#include <QDir>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>

// A shell on one simulated device with that device's window open.
struct OpenWindow
{
    // beforeShell is given the simulated device before the program meets it.
    explicit OpenWindow(quint16 productId, const std::function<void(SimDevice *)> &beforeShell = {})
        : simulated({productId})
    {
        if (beforeShell)
            beforeShell(simulated.devices().front().get());
        // Every built pack, so each model finds its own, and the hint files of the languages.
        folder.copyBuilt(QDir(builtProgramFolder()).entryList({QStringLiteral("*.qrs"), QStringLiteral("hints*")}));
        shell = std::make_unique<Widget>();
    }
    bool open()
    {
        // The program's own first look at the bus comes two seconds after its start; the
        // window tests look at once (tst_devicedetection holds the program's timing).
        shell->checkDevices();
        if (!QTest::qWaitFor([&] { return !shell->foundDevices.isEmpty(); }, 10000))
            return false;
        found = shell->foundDevices.first();
        shell->settingsWindow->showDevice(found.did, found.hidPath);
        window = shell->settingsWindow->deviceWindow(found.did);
        view = window ? window->findChild<QmlView *>() : nullptr;
        return view && view->rootObject();
    }
    QObject *find(const char *name) const
    {
        return view ? PageDriver::findDeep(view->rootObject(), QLatin1String(name)) : nullptr;
    }
    QStringList files(const char *pane) const
    {
        QObject *o = find(pane);
        return o ? o->property("files").toStringList() : QStringList{QStringLiteral("<no %1>").arg(QLatin1String(pane))};
    }

    TempProgramFolder folder;
    SimulatedDevices simulated;
    std::unique_ptr<Widget> shell;
    FoundDevice found;
    QPointer<HIDDeviceUI> window;
    // The window goes with a device that is unplugged, at a time of the program's choosing.
    QPointer<QmlView> view;
};



// Undoes registerDeviceFamilies(), so the next test program starts without them.
inline void forgetDeviceFamilies()
{
    for (DeviceFamily family : {DeviceFamily::Drask, DeviceFamily::TolmLite, DeviceFamily::Tolm,
                                DeviceFamily::QuarilLite, DeviceFamily::VellinLite, DeviceFamily::QuarilRGB,
                                DeviceFamily::QuarilR7RGB, DeviceFamily::QuarilN5, DeviceFamily::KorvoRGB,
                                DeviceFamily::KorvoRGBQ7})
        HIDDevice::unregisterFamily(family);
}
