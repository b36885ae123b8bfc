#include "devices/vellinlite/vellinlitemodels.h"

namespace VellinLiteModels {

namespace {

constexpr DraskModels::SideKey VellinLiteSideKeys[] = {{"K1", 3}, {"K2", 4}, {"DPI", 5}};
constexpr DraskModels::AimDpi VellinLiteAim[] = {
    {200, 0x0D020000}, {400, 0x0D020100}, {800, 0x0D021400}, {1600, 0x0D020400}, {3500, 0x0D022500}};

constexpr Model Models[] = {
    {0xB40F, 26, "mv0", "VELLINLITE", "VELLINLITE", "VELLIN Lite", "vellinlite", 6, 6, 128,
     Macro::DraskMoveForms{Macro::DraskAbsoluteMove::Pair, Macro::DraskRelativeMove::StepsFC},
     {0x0100F000, 0x0100F100, 0x0100F200, 0x0100F400, 0x0100F300, 0x07000300},
     {0xFF0000, 0xFF5500, 0x00FF00, 0x00FFA8, 0x0042FF, 0x9200FF},
     VellinLiteSideKeys, VellinLiteAim},
};

} // namespace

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
