#include "devices/drask/draskmodels.h"

#include <QVariantList>

namespace DraskModels {

namespace {

using DraskCommands::Group;
using DraskCommands::GroupSizes;

constexpr GroupSizes SizesA{8, 224, 37};
constexpr GroupSizes SizesB{8, 256, 64};
constexpr GroupSizes SizesC{16, 256, 64};

// --- DPI bases by bits 0-3 of a code ---
constexpr quint16 StandardBases[] = {250, 500, 1000, 1250, 1500, 1750, 2000};
constexpr quint16 FineBases[] = {125, 250, 375, 500, 625, 750, 875, 1000, 1125, 1250, 1375};
constexpr quint16 LaserBases[] = {400, 800, 1200, 1700, 2100, 2500, 3000, 3400};

// --- values that match a code exactly; every other value takes the model's fallback ---
constexpr DpiCode StandardCodes[] = {
    {200, 0x00},  {300, 0x00},  {400, 0x01},  {500, 0x01},  {600, 0x13},  {700, 0x14},  {800, 0x14},
    {900, 0x15},  {1000, 0x02}, {1100, 0x02}, {1200, 0x03}, {1300, 0x03}, {1400, 0x04}, {1500, 0x04},
    {1600, 0x04}, {1700, 0x05}, {1800, 0x05}, {1900, 0x06}, {2000, 0x06}, {2100, 0x06}, {2200, 0x06},
    {2300, 0x23}, {2400, 0x23}, {2500, 0x23}, {2600, 0x23}, {2700, 0x23}, {2800, 0x24}, {2900, 0x24},
    {3000, 0x24}, {3100, 0x24}, {3200, 0x25},
};
constexpr DpiCode VellinExtraCodes[] = {{3300, 0x25}, {3400, 0x25}, {3500, 0x25}};

constexpr DpiCode FineCodes[] = {
    {200, 0x00},  {300, 0x01},  {400, 0x02},  {500, 0x03},  {600, 0x04},  {700, 0x05},  {800, 0x05},
    {900, 0x06},  {1000, 0x07}, {1100, 0x08}, {1200, 0x09}, {1300, 0x09}, {1400, 0x0A}, {1500, 0x25},
    {1600, 0x25}, {1700, 0x26}, {1800, 0x26}, {1900, 0x27}, {2000, 0x27},
};
constexpr DpiCode SabloExtraCodes[] = {{2100, 0x27}, {2200, 0x28}, {2300, 0x28}, {2400, 0x29}, {2500, 0x29}};

constexpr DpiCode LaserCodes[] = {
    {200, 0x10},  {300, 0x10},  {400, 0x00},  {500, 0x00},  {600, 0x12},  {700, 0x12},  {800, 0x01},
    {900, 0x13},  {1000, 0x14}, {1100, 0x14}, {1200, 0x02}, {1300, 0x15}, {1400, 0x15}, {1500, 0x16},
    {1600, 0x21}, {1700, 0x03}, {1800, 0x03}, {1900, 0x03}, {2000, 0x04}, {2100, 0x04}, {2200, 0x04},
    {2300, 0x22}, {2400, 0x22}, {2500, 0x05}, {2600, 0x05}, {2700, 0x05}, {2800, 0x06}, {2900, 0x06},
    {3000, 0x06}, {3100, 0x06}, {3200, 0x06},
};
constexpr DpiCode LaserRanges[] = {{3800, 0x07}, {4600, 0x24}, {5500, 0x25}, {6400, 0x26}};

// --- factory DPI tables ---
constexpr DpiCode DraskFactory[] = {{800, 0x02}, {1200, 0x03}, {1600, 0x04}, {2000, 0x06}, {3200, 0x25}};
constexpr DpiCode GravinFactory[] = {{400, 0x02}, {1200, 0x09}, {1600, 0x25}, {2000, 0x27}};
constexpr DpiCode CeldorFactory[] = {{400, 0x01}, {1200, 0x03}, {1600, 0x04}, {2000, 0x06}, {3200, 0x25}};
constexpr DpiCode LaserFactory[] = {{400, 0x00}, {800, 0x01}, {1200, 0x02}, {2000, 0x04}, {3600, 0x07}};
constexpr DpiCode VellinFactory[] = {{800, 0x02}, {1200, 0x03}, {1600, 0x04}, {2000, 0x06}, {3500, 0x25}};
constexpr DpiCode SabloFactory[] = {{400, 0x02}, {1200, 0x09}, {1600, 0x25}, {2000, 0x27}, {2500, 0x29}};

// --- DPI values a factory reset writes ---
constexpr quint16 DraskReset[] = {800, 1200, 1600, 2000, 3200};
constexpr quint16 GravinReset[] = {400, 1200, 1600, 2000};
constexpr quint16 CeldorReset[] = {400, 1200, 1600, 2000, 3200};
constexpr quint16 SeparateAxesReset[] = {400, 800, 1600, 3200, 8200};
constexpr quint16 LaserReset[] = {400, 800, 1200, 2000, 3600};
constexpr quint16 VellinReset[] = {800, 1200, 1600, 2000, 3500};
constexpr quint16 SabloReset[] = {400, 1200, 1600, 2000, 2500};

// --- Aim DPI key functions: 0D 02 code 00, or 0C 02 code code with separate axes ---
constexpr AimDpi DraskAim[] = {
    {200, 0x0D020000}, {400, 0x0D020100}, {800, 0x0D021400}, {1600, 0x0D020400}, {3200, 0x0D022500}};
constexpr AimDpi GravinAim[] = {
    {200, 0x0D020000}, {400, 0x0D020200}, {800, 0x0D020500}, {1600, 0x0D022500}, {2000, 0x0D022700}};
constexpr AimDpi VellinAim[] = {
    {200, 0x0D020000}, {400, 0x0D020100}, {800, 0x0D021400}, {1600, 0x0D020400}, {3500, 0x0D022500}};
constexpr AimDpi SabloAim[] = {
    {200, 0x0D020000}, {400, 0x0D020200}, {800, 0x0D020500}, {1600, 0x0D022500}, {2500, 0x0D022900}};
constexpr AimDpi LaserAim[] = {{200, 0x0D021000},  {400, 0x0D020000},  {800, 0x0D020100},
                               {1200, 0x0D020200}, {2000, 0x0D020400}, {3600, 0x0D020700}};
constexpr AimDpi SeparateAxesAim[] = {{200, 0x0C020404},  {400, 0x0C020808},  {800, 0x0C021010},
                                      {1600, 0x0C022020}, {3200, 0x0C024040}, {6400, 0x0C028080},
                                      {8200, 0x0C02A4A4}};

// --- side keys as the key summary names them ---
constexpr SideKey DraskSides[] = {{"K1:", 5}, {"K2:", 4}, {"K3:", 6}, {"K4", 7}};
constexpr SideKey GravinSides[] = {{"Y1:", 4}, {"Y2:", 5}};
constexpr SideKey CeldorSides[] = {{"Z1:", 4}, {"Z2:", 5}};
constexpr SideKey VellinSides[] = {{"J1:", 4}, {"J2:", 5}, {"J3:", 6}, {"J4", 7}};
constexpr SideKey SabloSides[] = {{"S1:", 4}, {"S2:", 5}};

// Factory definitions of keys 4 and 5.
constexpr quint32 Forward = 0x0100F400;
constexpr quint32 Backward = 0x0100F300;
constexpr quint32 ConsecutiveAttack = 0x0D000C0C;
constexpr quint32 SensitivityTuning = 0x0D013232;
constexpr quint32 ProfileCycle = 0x08000300;

constexpr quint32 Yellow = 0xFFC800;
constexpr quint32 Green = 0x00FF00;

// --- cursor moves of macro records ---
using Macro::DraskAbsoluteMove;
using Macro::DraskRelativeMove;
constexpr Macro::DraskMoveForms OriginFDStepsFC{DraskAbsoluteMove::OriginFD, DraskRelativeMove::StepsFC};
constexpr Macro::DraskMoveForms OriginFEStepsFD{DraskAbsoluteMove::OriginFE, DraskRelativeMove::StepsFD};
constexpr Macro::DraskMoveForms PairStepsFD{DraskAbsoluteMove::Pair, DraskRelativeMove::StepsFD};
constexpr Macro::DraskMoveForms PairStepsFC{DraskAbsoluteMove::Pair, DraskRelativeMove::StepsFC};
constexpr FirmwareMoves GroupAEarlyMoves[] = {
    {"2.03", {DraskAbsoluteMove::Pair, DraskRelativeMove::Pair}}, {"2.04", PairStepsFC}, {"2.05", PairStepsFC}};
constexpr FirmwareMoves DraskLaserEarlyMoves[] = {{"1.00", PairStepsFD}, {"1.01", PairStepsFD}, {"1.02", PairStepsFD}};
constexpr FirmwareMoves GravinLaserEarlyMoves[] = {{"1.00", PairStepsFD}, {"1.01", PairStepsFD}};

constexpr Table<quint16> None16;
constexpr Table<DpiCode> NoCodes;

constexpr Model Models[] = {
    {0xB401, 3, "mk0", "DRASK", "DRASK", "drask", "/skin/drask/", 6, Group::A, SizesA, 7, false,
     StandardBases, 3200, 0, StandardCodes, NoCodes, NoCodes, 0x00, 0x03, DraskFactory, DraskReset, 1, DraskAim,
     Backward, Forward, DraskSides, Yellow, true, true,
     OriginFDStepsFC, GroupAEarlyMoves},
    {0xB404, 4, "mg0", "GRAVIN", "GRAVIN", "gravin", "/skin/gravin/", 3, Group::A, SizesA, 7, false,
     FineBases, 2000, -1, FineCodes, NoCodes, NoCodes, 0x00, 0x09, GravinFactory, GravinReset, 1, GravinAim,
     Backward, Forward, GravinSides, Yellow, true, true,
     OriginFDStepsFC, GroupAEarlyMoves},
    {0xB405, 5, "mc0", "CELDOR", "CELDOR", "celdor", "/skin/celdor/", 5, Group::A, SizesA, 9, true,
     StandardBases, 3200, 1200, StandardCodes, NoCodes, NoCodes, 0x00, 0x03, CeldorFactory, CeldorReset, 1,
     DraskAim, ConsecutiveAttack, SensitivityTuning, CeldorSides, Yellow, true, false,
     OriginFDStepsFC, GroupAEarlyMoves},
    {0xB406, 6, "mk1", "DRASKL", "DRASK LASER", "draskL", "/skin/draskLaser/", 6, Group::C, SizesC, 7, false,
     None16, 0, 0, NoCodes, NoCodes, NoCodes, 0x00, 0x00, NoCodes, SeparateAxesReset, 2, SeparateAxesAim,
     Backward, Forward, DraskSides, Yellow, false, true,
     OriginFEStepsFD, DraskLaserEarlyMoves},
    {0xB407, 7, "mc1", "CELDORL", "CELDOR LASER", "celdorL", "/skin/celdorLaser/", 6, Group::C, SizesC, 9, true,
     None16, 0, 0, NoCodes, NoCodes, NoCodes, 0x00, 0x00, NoCodes, SeparateAxesReset, 2, SeparateAxesAim,
     ConsecutiveAttack, SensitivityTuning, CeldorSides, Yellow, false, false,
     PairStepsFD, {}},
    {0xB408, 8, "mg1", "GRAVINL", "GRAVIN LASER", "gravinL", "/skin/gravinLaser/", 6, Group::B, SizesB, 7, false,
     LaserBases, 6800, 1200, LaserCodes, NoCodes, LaserRanges, 0x27, 0x02, LaserFactory, LaserReset, 2, LaserAim,
     Backward, ProfileCycle, GravinSides, Yellow, false, true,
     OriginFEStepsFD, GravinLaserEarlyMoves},
    {0xB40A, 14, "mv0", "VELLIN", "VELLIN", "vellin", "/skin/vellin/", 6, Group::A, SizesA, 7, false,
     StandardBases, 3500, 0, StandardCodes, VellinExtraCodes, NoCodes, 0x00, 0x03, VellinFactory, VellinReset, 1,
     VellinAim, Forward, Backward, VellinSides, Green, false, false,
     OriginFDStepsFC, {}},
    {0xB40B, 15, "mv1", "VELLINL", "VELLIN LASER", "vellinL", "/skin/vellinLaser/", 6, Group::C, SizesC, 7, false,
     None16, 0, 0, NoCodes, NoCodes, NoCodes, 0x00, 0x00, NoCodes, SeparateAxesReset, 2, SeparateAxesAim,
     Forward, Backward, VellinSides, Green, false, false,
     OriginFEStepsFD, {}},
    {0xB40C, 16, "ms0", "SABLO", "SABLO", "sablo", "/skin/sablo/", 6, Group::A, SizesA, 7, false,
     FineBases, 2500, -1, FineCodes, SabloExtraCodes, NoCodes, 0x00, 0x09, SabloFactory, SabloReset, 1, SabloAim,
     Backward, Forward, SabloSides, Green, false, false,
     OriginFDStepsFC, {}},
    {0xB40D, 17, "ms1", "SABLOL", "SABLO LASER", "sabloL", "/skin/sabloLaser/", 6, Group::B, SizesB, 7, false,
     LaserBases, 6800, 1200, LaserCodes, NoCodes, LaserRanges, 0x27, 0x02, LaserFactory, LaserReset, 2, LaserAim,
     Backward, Forward, SabloSides, Green, false, false,
     OriginFEStepsFD, {}},
};

constexpr Model Unknown = {0, -1, "", "", "", "", "", 6, Group::None, {}, 7, false, None16, 0, 0, NoCodes, NoCodes,
                           NoCodes, 0x00, 0x00, NoCodes, None16, 1, {}, 0, 0, {}, Yellow, false, false, PairStepsFC, {}};

} // namespace

Table<Model> all()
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
    const Model *model = find(productId);
    return model ? *model : Unknown;
}

Macro::DraskMoveForms moveForms(const Model &model, const QString &firmware)
{
    for (const FirmwareMoves &row : model.firmwareMoves) {
        if (firmware == QLatin1String(row.firmware))
            return row.moves;
    }
    return model.moves;
}

Macro::DraskMoveForms moveForms(quint16 productId, const QString &firmware)
{
    return moveForms(modelOf(productId), firmware);
}

QVariantMap pageFacts(const Model &model)
{
    QVariantList aim;
    for (const AimDpi &row : model.aimDpi)
        aim.append(int(row.value));
    return {
        {QStringLiteral("key"), text(model.packKey)},
        {QStringLiteral("productId"), int(model.productId)},
        {QStringLiteral("shortName"), text(model.shortName)},
        {QStringLiteral("modelName"), text(model.modelName)},
        {QStringLiteral("displayName"), text(model.displayName)},
        {QStringLiteral("profileCount"), model.profileCount},
        {QStringLiteral("keyboardCategory"), model.keyboardCategory},
        {QStringLiteral("isCeldor"), model.hasTuningKeys},
        {QStringLiteral("hasSeparateAxes"), model.group == Group::C},
        {QStringLiteral("aimDpiValues"), aim},
        {QStringLiteral("skinFolder"), text(model.skinFolder)},
    };
}

QVariantMap pageFacts(quint16 productId)
{
    const Model *model = find(productId);
    return model ? pageFacts(*model) : QVariantMap();
}

} // namespace DraskModels
