#pragma once

#include "framework/profilefilechecks.h"
#include "libs/korvoq7/ketrelmodels.h"

#include <QList>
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
    int dpiStages;           // DPI stages the window offers and the profile file may name
    // The DPI values the library codes (codes 1..20), in runs of a first and last value and a step.
    struct DpiRun
    {
        uint first;
        uint last;
        uint step;
    } dpiRuns[2];
};

inline constexpr quint16 KorvoQ7VendorId = KetrelModels::VendorId;

// The check table of the pointer and sensor values of the family's profile files.
inline constexpr const auto &KorvoQ7FileRanges = ProfileFileChecks::PointerRanges;
// The lighting values of the family's profile files, in file order: the LED model (effect,
// speed, brightness, variant) and the DPI LEDs' speed, as the lighting page sets them.
inline constexpr ProfileFileChecks::Range KorvoQ7LightingRanges[] = {
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "lighting effect"), 0, 9},
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "lighting speed"), 0, 2},
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "lighting brightness"), 0, 9},
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "lighting variant"), 0, 1},
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "DPI LED speed"), 0, 3},
};
// The mouse's own colour numbers a stage's DPI LED takes.
inline constexpr int KorvoQ7DpiLedColours = 8;

inline constexpr KorvoQ7Model KorvoQ7Models[] = {
    {KetrelModels::ProductId, 36, "Korvo Q7", "Korvo Q7 RGB", "Korvo Q7 RGB", "mv0", "KorvoQ7", "/skin/KorvoRGBQ7/",
     "KORVO Q7 Updater.exe", 5, 8, 6, {{500, 3500, 250}, {4000, 7000, 500}}},
};

static_assert(KorvoQ7Models[0].profiles > 0 && KorvoQ7Models[0].profiles <= KetrelModels::Profiles,
              "the mouse's blocks hold fewer profiles than its model row names");

// Null for a product id outside the family.
const KorvoQ7Model *korvoQ7Model(quint16 productId);
// Rows korvoQ7Model answers from in place of KorvoQ7Models (a test's changed row) until called
// with an empty list. Objects of the family keep pointers to their rows: none may live across it.
void setKorvoQ7Models(const QList<KorvoQ7Model> &rows);
// The DPI values a row's window offers, lowest first.
QList<uint> korvoQ7DpiValues(const KorvoQ7Model &model);
