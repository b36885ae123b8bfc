#include "devices/korvorgb/korvorgbmodels.h"

const KorvoRGBModel *korvoRGBModel(quint16 productId)
{
    for (const KorvoRGBModel &m : KorvoRGBModels) {
        if (m.productId == productId)
            return &m;
    }
    return nullptr;
}
