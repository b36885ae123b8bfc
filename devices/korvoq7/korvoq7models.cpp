#include "devices/korvoq7/korvoq7models.h"

#include "framework/modelrows.h"

void setKorvoQ7Models(const QList<KorvoQ7Model> &rows)
{
    ReplacedModelRows<KorvoQ7Model>::rows() = rows;
}

const KorvoQ7Model *korvoQ7Model(quint16 productId)
{
    return ReplacedModelRows<KorvoQ7Model>::find(KorvoQ7Models, productId);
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
