#include "devices/quariln5/quariln5models.h"

const QuarilLiteModel *quarilN5Model(quint32 vidPid)
{
    if (quint16(vidPid >> 16) != QuarilLiteVendorId)
        return nullptr;
    for (const QuarilLiteModel &m : QuarilN5Models) {
        if (m.productId == quint16(vidPid))
            return &m;
    }
    return nullptr;
}
