// Pointer, DPI and lighting slots of the Drask window: each forwards to the current profile.

#include "devices/drask/draskui.h"

#include "devices/drask/draskmodels.h"
#include "devices/drask/draskprofile.h"

#include <algorithm>

namespace {

// The stage values a model can code: its exact values and range bounds up to its highest
// value, or, on the models that code value / 50, every step of 50 across the Aim DPI span.
QVariantList codableDpiValues(const DraskModels::Model &model)
{
    QList<int> values;
    if (model.dpiBases.isEmpty()) {
        int low = 200;
        int high = 8200;
        if (!model.aimDpi.isEmpty()) {
            low = model.aimDpi[0].value;
            high = model.aimDpi[model.aimDpi.size() - 1].value;
        }
        for (int v = low; v <= high; v += 50)
            values.append(v);
    } else {
        for (const auto *table : {&model.dpiCodes, &model.dpiExtraCodes, &model.dpiRanges}) {
            for (const DraskModels::DpiCode &row : *table) {
                if (row.value <= model.highestDpi)
                    values.append(row.value);
            }
        }
        // Above the last range the model still codes up to its highest value.
        if (!model.dpiRanges.isEmpty())
            values.append(model.highestDpi);
    }
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    QVariantList list;
    for (int v : values)
        list.append(v);
    return list;
}

} // namespace

QVariantMap DraskUI::pageFacts() const
{
    const DraskModels::Model *model = DraskModels::find(pid);
    if (!model)
        return {};
    QVariantMap facts = DraskModels::pageFacts(*model);
    facts.insert(QStringLiteral("dpiStageCount"), model->resetDpi.size());
    facts.insert(QStringLiteral("dpiValues"), codableDpiValues(*model));
    return facts;
}

void DraskUI::setPollingRate(uint index)
{
    DraskProfile *p = currentProfile();
    if (p && DraskProfile::pollingRateCode(int(qMin<uint>(index, 255))) >= 0)
        tellUnlessTaken(p->setPollingRate(int(index)), tr("The mouse did not take the polling rate; it keeps the one it had."));
}

void DraskUI::setLedMode(int mode)
{
    DraskProfile *p = currentProfile();
    if (!p || mode < 0 || mode > 3)
        return;
    tellUnlessTaken(p->setLedMode(DraskProfile::ledModeBytes(mode)),
                    tr("The mouse did not take the lighting mode; it keeps the one it had."));
}

int DraskUI::getLedMode()
{
    DraskProfile *p = currentProfile();
    return p ? DraskProfile::windowLedMode(p->ledMode()) : -1;
}

