#pragma once

#include <QtGlobal>

// Every per-model fact of the Quaril RGB family, one row per model.
struct QuarilRGBModel
{
    quint16 productId;
    int deviceId;          // row of devices.ini and of the device class table
    const char *modelName; // settings, profile, macro and updater folders, the settings file
    const char *packKey;   // the window's pack, "<key>.qrs"
    const char *profileExtension;
    const char *updaterProgram;
    int profiles;
    int keyCount;
    int macroBlocks;
    int pictures;
    const char *messageWord; // what the firmware messages call the keyboard
    const char *displayName; // the device list's name
};

inline constexpr quint16 QuarilRGBVendorId = 0x1B80;

inline constexpr QuarilRGBModel QuarilRGBModels[] = {
    {0xB500, 27, "QUARIL RGB", "quarilRGB", "kq0", "PLK8306FWV2.02.exe", 6, 126, 35, 5, "QuarilRGB", "QUARIL RGB"},
};

// Null for a product id outside the family.
const QuarilRGBModel *quarilRGBModel(quint16 productId);
// Null for a vendor and product id (vendor << 16 | product) outside the family.
const QuarilRGBModel *quarilRGBModelOf(quint32 vidPid);
