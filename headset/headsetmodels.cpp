#include "headset/headsetmodels.h"

#include <iterator>

namespace {

QList<HeadsetChipModel> &replacedRows()
{
    static QList<HeadsetChipModel> rows;
    return rows;
}

} // namespace

HeadsetChipModel headsetChipModel(HeadsetChip chip)
{
    for (const HeadsetChipModel &m : std::as_const(replacedRows())) {
        if (m.chip == chip)
            return m;
    }
    for (const HeadsetChipModel &m : HeadsetChipModels) {
        if (m.chip == chip)
            return m;
    }
    return {chip, 0, 0, 0, 0, -1};
}

void setHeadsetChipModels(const QList<HeadsetChipModel> &rows)
{
    replacedRows() = rows;
}

QVariantMap headsetGainRanges(HeadsetChip chip)
{
    const HeadsetChipModel m = headsetChipModel(chip);
    return {{QStringLiteral("eqGainLimit"), m.eqGainLimit},
            {QStringLiteral("loudnessFrom"), m.loudnessFrom},
            {QStringLiteral("loudnessTo"), m.loudnessTo},
            {QStringLiteral("environmentLast"), m.environmentLast},
            {QStringLiteral("environmentOff"), m.environmentOff}};
}
