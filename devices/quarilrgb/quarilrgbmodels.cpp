#include "devices/quarilrgb/quarilrgbmodels.h"

const QuarilRGBModel *quarilRGBModel(quint16 productId)
{
    for (const QuarilRGBModel &m : QuarilRGBModels) {
        if (m.productId == productId)
            return &m;
    }
    return nullptr;
}

const QuarilRGBModel *quarilRGBModelOf(quint32 vidPid)
{
    return vidPid >> 16 == QuarilRGBVendorId ? quarilRGBModel(quint16(vidPid)) : nullptr;
}
