#pragma once

#include "devices/drask/draskmodels.h"
#include "framework/macrodrask.h"

#include <QString>

// Every per-model fact of the Vellin Lite mouse, one row per model. A new model is one row here
// (plus its lines in devices.ini and the udev rule, which the tests hold against this table).
namespace VellinLiteModels {

struct Model
{
    quint16 productId;
    int deviceId;            // its section in devices.ini
    const char *shortName;   // extension of profile files
    const char *modelName;   // settings, profile, macro and updater folders, settings file
    const char *displayName; // what the messages call it
    const char *tableName;   // its name in devices.ini and the device list
    const char *packKey;     // "<key>.qrs" of its pages
    int profileCount;
    int macroBlocks;         // one set for the whole mouse
    int macroBlockSize;
    Macro::DraskMoveForms moves;
    // Factory definitions of keys 0-5 (big-endian numbers); keys 6 and 7 have none.
    quint32 factoryKeys[6];
    // Factory LED colour of each profile, 0xRRGGBB.
    quint32 factoryColours[6];
    // The side keys the key summary names after Left, Right and Middle.
    DraskModels::Table<DraskModels::SideKey> sideKeys;
    // The Aim DPI key functions, in the page's order.
    DraskModels::Table<DraskModels::AimDpi> aimDpi;
};

inline constexpr DraskModels::SideKey VellinLiteSideKeys[] = {{"K1", 3}, {"K2", 4}, {"DPI", 5}};
inline constexpr DraskModels::AimDpi VellinLiteAim[] = {
    {200, 0x0D020000}, {400, 0x0D020100}, {800, 0x0D021400}, {1600, 0x0D020400}, {3500, 0x0D022500}};

// In the header, so that the profile's copy of the macro pool takes its sizes from here.
inline constexpr Model Models[] = {
    {0xB40F, 26, "mv0", "VELLINLITE", "VELLINLITE", "VELLIN Lite", "vellinlite", 6, 6, 128,
     Macro::DraskMoveForms{Macro::DraskAbsoluteMove::Pair, Macro::DraskRelativeMove::StepsFC},
     {0x0100F000, 0x0100F100, 0x0100F200, 0x0100F400, 0x0100F300, 0x07000300},
     {0xFF0000, 0xFF5500, 0x00FF00, 0x00FFA8, 0x0042FF, 0x9200FF},
     VellinLiteSideKeys, VellinLiteAim},
};

// Every model has the pool of the first row: the profile's copy is of that size.
constexpr bool onePoolSize()
{
    for (const Model &m : Models) {
        if (m.macroBlocks != Models[0].macroBlocks || m.macroBlockSize != Models[0].macroBlockSize)
            return false;
    }
    return true;
}
static_assert(onePoolSize(), "the models of the Vellin Lite share one macro pool size");
inline constexpr int PoolBlocks = Models[0].macroBlocks;
inline constexpr int PoolBlockSize = Models[0].macroBlockSize;

DraskModels::Table<Model> all();
// Null for a product id outside the table.
const Model *find(quint16 productId);
// The row of the product id; the first row for any other.
const Model &modelOf(quint16 productId);

inline QString text(const char *s) { return QString::fromLatin1(s); }

} // namespace VellinLiteModels
