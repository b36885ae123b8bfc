#pragma once

#include "tests/devices/quarilrgb/quarilrgbdesignrig.h"

#include "sim/quarilrgb/simquarilrgb.h"

// A program folder, the simulated bus and one simulated Quaril RGB keyboard with its device object.
struct QuarilRig : QuarilRGBDesignRig<SimQuarilRGB, QuarilRGB>
{
    explicit QuarilRig(const std::function<void(SimQuarilRGB &)> &prepare = {}, bool construct = true)
        : QuarilRGBDesignRig(0xB500, prepare, construct)
    {
    }
};
