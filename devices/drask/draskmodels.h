#pragma once

#include "devices/drask/draskcommands.h"
#include "framework/macrodrask.h"
#include "framework/profilefilechecks.h"

#include <QString>
#include <QVariantMap>

#include <cstddef>

// Every per-model fact of the Drask family, one row per model. A new model is one row here
// (plus its lines in devices.ini and the udev rule, which the tests hold against this table).
namespace DraskModels {

// A view of a constexpr array, so rows of different lengths fit one struct.
template<typename T>
struct Table
{
    const T *rows = nullptr;
    int count = 0;

    constexpr Table() = default;
    template<std::size_t N>
    constexpr Table(const T (&array)[N]) : rows(array), count(int(N))
    {
    }
    constexpr const T *begin() const { return rows; }
    constexpr const T *end() const { return rows + count; }
    constexpr int size() const { return count; }
    constexpr bool isEmpty() const { return count == 0; }
    constexpr const T &operator[](int i) const { return rows[i]; }
};

// A DPI value and the code the mouse takes for it.
struct DpiCode
{
    quint16 value;
    quint8 code;
};

// An Aim DPI key function: the value it sets and its key definition.
struct AimDpi
{
    quint16 value;
    quint32 definition;
};

// A side key as the key summary names it.
struct SideKey
{
    const char *label;
    int key;
};

// A firmware version that writes cursor moves otherwise than the model's later ones.
struct FirmwareMoves
{
    const char *firmware;
    Macro::DraskMoveForms moves;
};

struct Model
{
    quint16 productId;
    int deviceId;            // its section in devices.ini
    const char *shortName;   // settings file and folders
    const char *modelName;   // firmware updater folder, macro folder
    const char *displayName; // what the user reads
    const char *packKey;     // "<key>.qrs", "<key>.qml"
    const char *skinFolder;  // below the program folder
    int profileCount;
    DraskCommands::Group group;
    DraskCommands::GroupSizes sizes;
    int keyboardCategory;  // the key page's category number of "Keyboard"
    bool hasTuningKeys;    // Consecutive Attack and Sensitivity Tuning

    // DPI coding. Models without bases code a value as value / 50 on each axis.
    Table<quint16> dpiBases;      // selected by bits 0-3 of a code
    quint16 highestDpi;           // a decoded value is bounded by it
    int rawDpiBeyondBases;        // raw value of a code past the bases; -1 keeps the 125 steps
    Table<DpiCode> dpiCodes;      // exact values
    Table<DpiCode> dpiExtraCodes; // exact values past the line's common ones
    Table<DpiCode> dpiRanges;     // above the exact values: up to and including the bound
    quint8 dpiAboveRanges;
    quint8 dpiFallback;           // any other value
    Table<DpiCode> factoryDpi;    // the codes the mouse holds from the factory
    Table<quint16> resetDpi;      // what a factory reset writes, levels 0 up
    int resetDpiLevel;
    Table<AimDpi> aimDpi;

    quint32 factoryKey4;
    quint32 factoryKey5;
    Table<SideKey> sideKeys;
    quint32 thirdLedColour;       // the third profile's factory colour
    bool earlyFirmware203;        // their firmware "2.03" keeps no backup stamp and older macro modes
    bool cancelsOtfOnKey3;        // on-the-fly recording that ends on key 3 saves nothing

    // How macro records write cursor moves, and the firmware versions that write them otherwise.
    Macro::DraskMoveForms moves;
    Table<FirmwareMoves> firmwareMoves;
};

Table<Model> all();
// Null for a product id outside the family.
const Model *find(quint16 productId);
// The row of the product id, or a row of no group with empty names.
const Model &modelOf(quint16 productId);

inline QString text(const char *s) { return QString::fromLatin1(s); }

// How the model's firmware writes cursor moves in macro records.
Macro::DraskMoveForms moveForms(const Model &model, const QString &firmware);
// The same for a product id; pairs and FC steps outside the family.
Macro::DraskMoveForms moveForms(quint16 productId, const QString &firmware);

// The facts the QML pages need of one model: "key", "productId", "shortName", "modelName",
// "displayName", "profileCount", "keyboardCategory", "isCeldor", "hasSeparateAxes",
// "aimDpiValues", "skinFolder".
QVariantMap pageFacts(const Model &model);
// The same for a product id; empty outside the family.
QVariantMap pageFacts(quint16 productId);

// The check table of the settings part of the design's profile files (the Drask family's and
// the Vellin Lite's), in file order: what the pages set and the sensor has codes for.
inline constexpr ProfileFileChecks::Range SettingsFileRanges[] = {
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "cursor speed"), 1, 10},
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "pointer precision"), 0, 1},
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "double-click speed"), 1, 10},
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "wheel lines"), 1, 20},
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "polling rate"), 0, 3},
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "lift-off distance"), 0, 9},
    {QT_TRANSLATE_NOOP("ProfileFileChecks", "straight-path correction"), 0, 9},
};

} // namespace DraskModels
