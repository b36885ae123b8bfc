#pragma once

#include "framework/profilefilechecks.h"

#include <QList>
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

// The profile bytes of the family's profile files, in file order. The keyboard gives them and
// takes them back: the two values it does not explain, the lighting mode and speed its own keys
// change past the ones the lighting page names. None above 127 is known; erased memory reads FF.
inline constexpr ProfileFileChecks::Range TolmProfileByteRanges[] = {
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "first profile value"), 0, 127},
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "second profile value"), 0, 127},
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "lighting mode"), 0, 127},
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "lighting speed"), 0, 127},
};

inline constexpr TolmModel TolmModels[] = {
    {0xB409, 19, "TOLM", "TOLM", "kt1", "tolm", 10, 142},
    {0xB410, 20, "TOLM", "TOLM", "kt1", "tolm", 10, 142},
};

struct TolmModelRows
{
    const TolmModel *first;
    const TolmModel *last;
    const TolmModel *begin() const { return first; }
    const TolmModel *end() const { return last; }
};

// The rows in use: TolmModels unless a test put rows of its own in their place.
TolmModelRows tolmModels();
// Rows in place of TolmModels (a test's extra model) until called with an empty list. Objects
// of the family keep pointers to their rows: none may live across the call.
void setTolmModels(const QList<TolmModel> &rows);

// Null for a product id outside the family.
const TolmModel *tolmModel(quint16 productId);
// Null for a vendor and product id (vendor << 16 | product) outside the family.
const TolmModel *tolmModelOf(quint32 vidPid);
