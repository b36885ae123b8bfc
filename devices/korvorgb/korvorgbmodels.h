#pragma once

#include "framework/macrodrask.h"
#include "framework/profilefilechecks.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// Every per-model fact of the Korvo R7 RGB family, one row per model. A new model is one row
// here (plus its lines in devices.ini and the udev rule, which the tests hold against it).
struct KorvoRGBModel
{
    quint16 productId;
    int deviceId;            // row of devices.ini and of the device class table
    const char *modelName;   // settings, profile and macro folders, the settings file
    const char *displayName;
    const char *shortName;   // suffix of profile export files and backups
    const char *packKey;     // the window's pack, "<key>.qrs"
    const char *updater;     // the firmware updater an archive brings
    int profiles;
    bool hasAimDpi;          // the "Aim DPI" key functions
    Macro::DraskMoveForms moves; // how its macro records write cursor moves
};

inline constexpr quint16 KorvoRGBVendorId = 0x1B80;

// The check table of the pointer and sensor values of the family's profile files.
inline constexpr const auto &KorvoRGBFileRanges = ProfileFileChecks::PointerRanges;

// The LED model of the family's profile files, in file order: what the lighting page sets.
inline constexpr ProfileFileChecks::Range KorvoRGBLightingRanges[] = {
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "lighting effect"), 0, 9},
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "lighting brightness"), 0, 100},
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "lighting speed"), 0, 10},
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "lighting direction"), 0, 1},
};
// The DPI values the mouse codes exactly: in steps of 50 up to 7200, of 100 above (the lowest
// and highest are those of the commands).
inline constexpr ProfileFileChecks::Run KorvoRGBDpiRuns[] = {{50, 7200, 50}, {7300, 14400, 100}};

inline constexpr KorvoRGBModel KorvoRGBModels[] = {
    {0xB50A, 33, "Korvo R7 RGB", "Korvo R7 RGB", "mv0", "korvoRGB", "KORVO R7 Updater.exe", 5, true,
     {Macro::DraskAbsoluteMove::Pair, Macro::DraskRelativeMove::StepsFC}},
};

// Null for a product id outside the family.
const KorvoRGBModel *korvoRGBModel(quint16 productId);
// Rows korvoRGBModel answers from in place of KorvoRGBModels (a test's changed row) until called
// with an empty list. Objects of the family keep pointers to their rows: none may live across it.
void setKorvoRGBModels(const QList<KorvoRGBModel> &rows);

inline QString korvoText(const char *s)
{
    return s ? QString::fromLatin1(s) : QString();
}
