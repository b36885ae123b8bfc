#include "devices/quarillite/quarillitemodels.h"

const QuarilLiteModel *quarilLiteModel(quint16 productId)
{
    for (const QuarilLiteModel &m : QuarilLiteModels) {
        if (m.productId == productId)
            return &m;
    }
    return nullptr;
}
