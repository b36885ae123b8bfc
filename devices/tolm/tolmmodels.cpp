#include "devices/tolm/tolmmodels.h"

#include <iterator>

namespace {

QList<TolmModel> &replacedRows()
{
    static QList<TolmModel> rows;
    return rows;
}

} // namespace

TolmModelRows tolmModels()
{
    const QList<TolmModel> &rows = replacedRows();
    if (rows.isEmpty())
        return {std::begin(TolmModels), std::end(TolmModels)};
    return {rows.constData(), rows.constData() + rows.size()};
}

void setTolmModels(const QList<TolmModel> &rows)
{
    replacedRows() = rows;
}

const TolmModel *tolmModel(quint16 productId)
{
    for (const TolmModel &m : tolmModels()) {
        if (m.productId == productId)
            return &m;
    }
    return nullptr;
}

const TolmModel *tolmModelOf(quint32 vidPid)
{
    return vidPid >> 16 == TolmVendorId ? tolmModel(quint16(vidPid)) : nullptr;
}
