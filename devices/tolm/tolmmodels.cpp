#include "devices/tolm/tolmmodels.h"

const TolmModel *tolmModel(quint16 productId)
{
    for (const TolmModel &m : TolmModels) {
        if (m.productId == productId)
            return &m;
    }
    return nullptr;
}
