#include "devices/vellinlite/vellinlitemodels.h"

namespace VellinLiteModels {


DraskModels::Table<Model> all()
{
    return Models;
}

const Model *find(quint16 productId)
{
    for (const Model &m : Models) {
        if (m.productId == productId)
            return &m;
    }
    return nullptr;
}

const Model &modelOf(quint16 productId)
{
    const Model *m = find(productId);
    return m ? *m : Models[0];
}

} // namespace VellinLiteModels
