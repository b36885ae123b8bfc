#pragma once

#include "devices/quarilrgb/quarilrgbmodels.h"

// Every per-model fact of the Quaril R7 RGB keyboard and its KAV 2 RGB edition, one row per
// model.
inline constexpr QuarilRGBModel QuarilR7RGBModels[] = {
    {0xB506, 29, "QUARIL RGB R7", "quarilR7RGB", "kq0", "PLK8306FWV2.02.exe", 6, 126, 35, 5, "QuarilR7RGB", "QUARIL R7 RGB"},
    {0xB510, 37, "KAV2 RGB", "quarilR7RGBOEM", "kq1", "PLK8306FWV2.02.exe", 6, 126, 35, 5, "KAV 2 RGB", "QUARIL Vorpex KAV 2 RGB"},
};

// Null for a vendor and product id (vendor << 16 | product) outside the two models.
const QuarilRGBModel *quarilR7RGBModelOf(quint32 vidPid);
