#pragma once

#include "devices/quarilr7rgb/quarilr7rgb.h"
#include "sim/quarilr7rgb/simquarilr7rgb.h"
#include "tests/devices/quarilrgb/quarilrgbrig.h"

// A program folder, the simulated bus and one simulated R7 (or KAV 2) keyboard with its device
// object.
struct R7Rig
{
    explicit R7Rig(quint16 productId = SimQuarilR7RGB::R7ProductId,
                   const std::function<void(SimQuarilR7RGB &)> &prepare = {}, bool construct = true)
        : productId(productId), sim(std::make_unique<SimQuarilR7RGB>(productId))
    {
        if (prepare)
            prepare(*sim);
        scope.bus().plug(sim.get());
        if (construct)
            make();
    }
    explicit R7Rig(const std::function<void(SimQuarilR7RGB &)> &prepare, bool construct = true)
        : R7Rig(SimQuarilR7RGB::R7ProductId, prepare, construct)
    {
    }
    // Whatever the test checked, the keyboard must have accepted every report.
    ~R7Rig()
    {
        device.reset();
        scope.bus().unplug(sim.get());
        const QStringList errors = sim->protocolErrors();
        QCOMPARE(errors, QStringList());
    }
    void make() { device = std::make_unique<QuarilR7RGB>(quint32(QuarilRGBVendorId) << 16 | productId); }

    QuarilRGBProfile *profile(int n) const { return device->profiles().at(n); }
    QString modelFolder(const char *kind) const
    {
        return QLatin1String(kind) + QLatin1Char('/') + device->modelName();
    }

    quint16 productId;
    TempProgramFolder folder;
    QuarilShell shell;
    SimBusScope scope;
    std::unique_ptr<SimQuarilR7RGB> sim;
    std::unique_ptr<QuarilR7RGB> device;
};
