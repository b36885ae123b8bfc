#pragma once

#include "framework/profilefilechecks.h"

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

// The check table of the lighting bytes at the start of the design's profile files (the Quaril
// RGB's and the R7 RGB's), in file order: what the lighting page offers.
inline constexpr ProfileFileChecks::Range QuarilRGBLightingRanges[] = {
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "lighting effect"), 0, 15},
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "lighting speed"), 0, 15},
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "lighting brightness"), 0, 15},
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "lighting direction"), 0, 15},
};

// What a key definition of the design (kind, then three bytes) may hold: a definition is one the
// keyboard plays when it fits a row of its kind.
struct QuarilRGBKeyShape
{
    uchar kind;
    uchar least[3];
    uchar most[3];
};

inline constexpr QuarilRGBKeyShape QuarilRGBKeyShapes[] = {
    {0x00, {0x00, 0x00, 0x00}, {0xFF, 0x00, 0x00}}, // no key, or modifiers alone
    {0x00, {0x00, 0x04, 0x00}, {0xFF, 0xE7, 0x00}}, // a keyboard usage, with modifiers
    {0x01, {0x00, 0x01, 0x00}, {0x00, 0x02, 0x00}}, // shut down, standby
    {0x02, {0x00, 0x00, 0x00}, {0x00, 0x00, 0x00}}, // the factory table's key 6
    {0x03, {0x00, 0x00, 0x00}, {0x00, 0xFF, 0x0F}}, // consumer usage, low byte first
    {0x04, {0x01, 0x00, 0x00}, {0x02, 34, 0x00}},   // macro: play mode, first of the 35 blocks
    {0x05, {0x00, 0x00, 0x00}, {0x00, 0x03, 0x09}}, // profile down, up, cycle, select
    {0x0A, {0x1A, 0x01, 0x00}, {0x1A, 0x04, 125}},  // launch: the key whose strings hold the target
    {0x0A, {0x1A, 0x00, 0xFB}, {0x1A, 0x00, 0xFF}}, // the program's fixed functions
};

inline bool quarilRGBKeyPlayable(const uchar definition[4])
{
    for (const QuarilRGBKeyShape &s : QuarilRGBKeyShapes) {
        bool fits = definition[0] == s.kind;
        for (int i = 0; fits && i < 3; ++i)
            fits = definition[1 + i] >= s.least[i] && definition[1 + i] <= s.most[i];
        if (fits)
            return true;
    }
    return false;
}

inline constexpr QuarilRGBModel QuarilRGBModels[] = {
    {0xB500, 27, "QUARIL RGB", "quarilRGB", "kq0", "PLK8306FWV2.02.exe", 6, 126, 35, 5, "QuarilRGB", "QUARIL RGB"},
};

// Null for a product id outside the family.
const QuarilRGBModel *quarilRGBModel(quint16 productId);
// Null for a vendor and product id (vendor << 16 | product) outside the family.
const QuarilRGBModel *quarilRGBModelOf(quint32 vidPid);
