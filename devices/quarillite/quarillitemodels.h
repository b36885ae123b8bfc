#pragma once

#include "framework/profilefilechecks.h"

#include <QtGlobal>

// Every per-model fact of the Quaril Lite family, one row per model. The keyboards of the same
// design that come later are rows here and their own differences.
struct QuarilLiteModel
{
    quint16 productId;
    int deviceId;                 // row of devices.ini and of the device class table
    const char *modelName;        // settings, profile, macro and updater folders, the settings file
    const char *displayName;      // the device table's name
    const char *profileExtension; // profile export files and the firmware-update profile backups
    const char *firmwareName;     // the model's name in the firmware messages
    const char *packKey;          // the window's pack, "<key>.qrs"
    int profiles;
    int keyCount;                 // key positions the per-key loops cover
    int macroBlocks;              // 128-byte blocks of the keyboard's macro memory
    // The interface the device table finds the keyboard by; 0xB407 is also a mouse's id, whose
    // row takes the command interface.
    quint16 tableUsagePage;
    quint16 tableUsage;
    const char *replugWord;       // the model in the keyboard-mode question (unplug and plug in again)
    const char *skinFolder;       // the window's pictures, below the program folder's "skin"
};

inline constexpr quint16 QuarilLiteVendorId = 0x1B80;

// The profile bytes of the design's profile files, in file order. The keyboard gives them and
// takes them back: the option bytes it does not explain, the lighting mode, speed and brightness
// its own keys change past the ones the lighting page names. None above 127 is known; erased
// memory reads FF.
inline constexpr ProfileFileChecks::Range QuarilLiteProfileByteRanges[] = {
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "first option byte"), 0, 127},
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "second option byte"), 0, 127},
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "lighting mode"), 0, 127},
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "lighting speed"), 0, 127},
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "lighting brightness"), 0, 127},
};

inline constexpr QuarilLiteModel QuarilLiteModels[] = {
    {0xB4F8, 21, "Vorpex_KAV", "Vorpex KAV", "kq0", "Vorpex_KAV", "quarilliteOEM", 6, 144, 100, 0xFF01, 1, "Vorpex_KAV", "QuarilLite"},
    {0xB4F9, 22, "Vorpex_KAV", "Vorpex KAV", "kq0", "Vorpex_KAV", "quarilliteOEM", 6, 144, 100, 0xFF01, 1, "Vorpex_KAV", "QuarilLite"},
    {0xB407, 23, "QuarilLite", "QUARIL Lite", "kq1", "QuarilLite", "quarillite", 6, 144, 100, 0x0001, 6, "QUARILLite", "QuarilLite"},
    {0xB40E, 24, "QuarilLite", "QUARIL Lite", "kq1", "QuarilLite", "quarillite", 6, 144, 100, 0xFF01, 1, "QUARILLite", "QuarilLite"},
};

// Null for a product id outside the family.
const QuarilLiteModel *quarilLiteModel(quint16 productId);
