#pragma once

#include "devices/drask/drask.h"
#include "devices/drask/draskprofile.h"
#include "framework/deviceshell.h"
#include "sim/drask/simdrask.h"
#include "sim/simbus.h"
#include "tests/kit/testkit.h"

#include <QStringList>

#include <functional>
#include <memory>

// A program folder, the simulated bus and one simulated mouse of a model with its device object.
struct DraskRig
{
    explicit DraskRig(quint16 productId, const std::function<void(SimDrask &)> &prepare = {})
        : sim(std::make_unique<SimDrask>(productId))
    {
        if (prepare)
            prepare(*sim);
        scope.bus().plug(sim.get());
        device = std::make_unique<Drask>(productId);
    }
    ~DraskRig()
    {
        device.reset();
        scope.bus().unplug(sim.get());
    }

    DraskProfile *profile(int n) const { return device->profiles().at(n); }
    QString settingsFile() const
    {
        return folder.filePath(QStringLiteral("Settings/%1/%1.ini").arg(device->modelName()));
    }

    TempProgramFolder folder;
    SimBusScope scope;
    std::unique_ptr<SimDrask> sim;
    std::unique_ptr<Drask> device;
};

// Records what device code asks of the main window.
class RecordingShell : public DeviceShell
{
public:
    RecordingShell() { DeviceShell::install(this); }
    ~RecordingShell() override { DeviceShell::install(nullptr); }

    void notifyProfileChange(const QString &text, int index) override
    {
        calls << QStringLiteral("profile %1 %2").arg(text).arg(index);
    }
    void setMouseSpeed(int level) override { calls << QStringLiteral("speed %1").arg(level); }
    void setPointerPrecision(bool on) override { calls << QStringLiteral("precision %1").arg(on); }
    void setDoubleClickSpeed(int level) override { calls << QStringLiteral("doubleclick %1").arg(level); }
    void setWheelScrollLines(int level) override { calls << QStringLiteral("wheel %1").arg(level); }
    void registerGlobalShortcuts() override { calls << QStringLiteral("shortcuts"); }

    QStringList calls;
};
