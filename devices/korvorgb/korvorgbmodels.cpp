#include "devices/korvorgb/korvorgbmodels.h"

#include "framework/modelrows.h"

void setKorvoRGBModels(const QList<KorvoRGBModel> &rows)
{
    ReplacedModelRows<KorvoRGBModel>::rows() = rows;
}

const KorvoRGBModel *korvoRGBModel(quint16 productId)
{
    return ReplacedModelRows<KorvoRGBModel>::find(KorvoRGBModels, productId);
}
