#include "devices/korvorgb/korvorgbmodels.h"

namespace {

QList<KorvoRGBModel> &replacedRows()
{
    static QList<KorvoRGBModel> rows;
    return rows;
}

} // namespace

void setKorvoRGBModels(const QList<KorvoRGBModel> &rows)
{
    replacedRows() = rows;
}

const KorvoRGBModel *korvoRGBModel(quint16 productId)
{
    const QList<KorvoRGBModel> &replaced = replacedRows();
    for (const KorvoRGBModel &m : replaced) {
        if (m.productId == productId)
            return &m;
    }
    if (!replaced.isEmpty())
        return nullptr;
    for (const KorvoRGBModel &m : KorvoRGBModels) {
        if (m.productId == productId)
            return &m;
    }
    return nullptr;
}
