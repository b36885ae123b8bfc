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

DraskModels::Table<Model> all();
// Null for a product id outside the table.
const Model *find(quint16 productId);
// The row of the product id; the first row for any other.
const Model &modelOf(quint16 productId);

inline QString text(const char *s) { return QString::fromLatin1(s); }

} // namespace VellinLiteModels
