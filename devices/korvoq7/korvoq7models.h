#pragma once

#include <QtGlobal>

// Every per-model fact of the Korvo Q7 RGB family, one row per model.
struct KorvoQ7Model
{
    quint16 productId;
    int deviceId;            // row of devices.ini and of the device class table
    const char *tableName;   // "modelName" of devices.ini
    const char *modelName;   // settings, profile, macro and updater folders, the settings file
    const char *displayName; // what messages call the mouse
    const char *shortName;   // suffix of profile files
    const char *packKey;     // the window's pack "<key>.qrs" and its page "qrc:/drask/<key>.qml"
    const char *skinFolder;  // below the program folder
    const char *updater;     // the program the firmware archive brings
    int profiles;
    int userKeys;            // keys the program edits
};

inline constexpr quint16 KorvoQ7VendorId = 0x1B80;

inline constexpr KorvoQ7Model KorvoQ7Models[] = {
    {0xB50D, 36, "Korvo Q7", "Korvo Q7 RGB", "Korvo Q7 RGB", "mv0", "KorvoQ7", "/skin/KorvoRGBQ7/",
     "KORVO Q7 Updater.exe", 5, 8},
};

// Null for a product id outside the family.
const KorvoQ7Model *korvoQ7Model(quint16 productId);
