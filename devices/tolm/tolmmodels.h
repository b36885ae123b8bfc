#pragma once

#include <QtGlobal>

// Every per-model fact of the Tolm family, one row per model.
struct TolmModel
{
    quint16 productId;
    int deviceId;            // row of devices.ini and of the device class table
    const char *modelName;   // settings, profile and macro folders and the settings file
    const char *displayName;
    const char *shortName;   // suffix of profile export files
    const char *packKey;     // the window's pack, "<key>.qrs"
    int profiles;
    int keyCount;            // keys that profile export files cover
};

inline constexpr quint16 TolmVendorId = 0x1B80;

inline constexpr TolmModel TolmModels[] = {
    {0xB409, 19, "TOLM", "TOLM", "kt1", "tolm", 10, 142},
    {0xB410, 20, "TOLM", "TOLM", "kt1", "tolm", 10, 142},
};

// Null for a product id outside the family.
const TolmModel *tolmModel(quint16 productId);
