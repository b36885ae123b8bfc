#pragma once

#include <QtGlobal>

// Every per-model fact of the Tolm Lite family, one row per model.
struct TolmLiteModel
{
    quint16 vendorId;
    quint16 productId;
    int deviceId;           // row of devices.ini and of the device class table
    const char *modelName;  // settings, profile and macro folders and the settings file
    const char *displayName;
    const char *shortName;  // suffix of profile files
    const char *packKey;    // the window's pack, "<key>.qrs"
    const char *qrcFolder;  // folder of the pack's pages
    int profiles;
    int keyCount;           // keys of the profile file's first part (the rest of the layout follows it)
};

inline constexpr TolmLiteModel TolmLiteModels[] = {
    {0x0C45, 0x7603, 18, "TOLMEssential", "TOLM Essential", "kt0", "tolmEssential", "tolmLite", 6, 102},
};

inline constexpr quint32 tolmLiteVidPid(const TolmLiteModel &m)
{
    return quint32(m.vendorId) << 16 | m.productId;
}

// Null for a vendor and product id (vendor << 16 | product) outside the family.
const TolmLiteModel *tolmLiteModelOf(quint32 vidPid);
