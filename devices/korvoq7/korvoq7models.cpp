#include "devices/korvoq7/korvoq7models.h"

namespace {

QList<KorvoQ7Model> &replacedRows()
{
    static QList<KorvoQ7Model> rows;
    return rows;
}

} // namespace

void setKorvoQ7Models(const QList<KorvoQ7Model> &rows)
{
    replacedRows() = rows;
}

const KorvoQ7Model *korvoQ7Model(quint16 productId)
{
    const QList<KorvoQ7Model> &replaced = replacedRows();
    for (const KorvoQ7Model &m : replaced) {
        if (m.productId == productId)
            return &m;
    }
    if (!replaced.isEmpty())
        return nullptr;
    for (const KorvoQ7Model &m : KorvoQ7Models) {
        if (m.productId == productId)
            return &m;
    }
    return nullptr;
}

QList<uint> korvoQ7DpiValues(const KorvoQ7Model &model)
{
    QList<uint> values;
    for (const KorvoQ7Model::DpiRun &run : model.dpiRuns) {
        for (uint dpi = run.first; run.step != 0 && dpi <= run.last; dpi += run.step)
            values.append(dpi);
    }
    return values;
}
