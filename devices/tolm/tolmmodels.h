#pragma once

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
