#include "devices/quarilr7rgb/quarilr7rgbmodels.h"

const QuarilRGBModel *quarilR7RGBModelOf(quint32 vidPid)
{
    if (vidPid >> 16 != QuarilRGBVendorId)
        return nullptr;
    for (const QuarilRGBModel &m : QuarilR7RGBModels) {
        if (m.productId == quint16(vidPid))
            return &m;
    }
    return nullptr;
}
