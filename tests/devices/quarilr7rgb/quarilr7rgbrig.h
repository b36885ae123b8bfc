#pragma once

#include "devices/quarilr7rgb/quarilr7rgb.h"
#include "sim/quarilr7rgb/simquarilr7rgb.h"
#include "tests/devices/quarilrgb/quarilrgbdesignrig.h"

// A program folder, the simulated bus and one simulated R7 (or KAV 2) keyboard with its device
// object.
struct R7Rig : QuarilRGBDesignRig<SimQuarilR7RGB, QuarilR7RGB>
{
    explicit R7Rig(quint16 productId = SimQuarilR7RGB::R7ProductId,
                   const std::function<void(SimQuarilR7RGB &)> &prepare = {}, bool construct = true)
        : QuarilRGBDesignRig(productId, prepare, construct)
    {
    }
    explicit R7Rig(const std::function<void(SimQuarilR7RGB &)> &prepare, bool construct = true)
        : R7Rig(SimQuarilR7RGB::R7ProductId, prepare, construct)
    {
    }
};
