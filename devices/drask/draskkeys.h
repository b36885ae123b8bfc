#pragma once

#include "devices/drask/draskmodels.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Drask-family key definitions: 4 bytes b0 b1 b2 b3, b0 the kind. As one number they read
// b0 << 24 | b1 << 16 | b2 << 8 | b3.
namespace DraskKeys {

constexpr uint definitionNumber(quint8 b0, quint8 b1, quint8 b2, quint8 b3)
{
    return uint(b0) << 24 | uint(b1) << 16 | uint(b2) << 8 | uint(b3);
}
uint definitionNumber(const QByteArray &definition);
QByteArray definitionBytes(uint definition);

enum Kind : quint8 {
    KeyboardKey = 0x00,
    MouseButton = 0x01,
    Power = 0x02,
    Consumer = 0x03,
    Fixed = 0x04,
    ProgramFunction = 0x06,
    DpiStep = 0x07,
    ProfileStep = 0x08,
    MacroKey = 0x09,
    RepeatedClick = 0x0A,
    AimDpiXY = 0x0C,
    AimDpi = 0x0D,
};

constexpr uint NoFunction = 0;
constexpr uint LeftClick = definitionNumber(0x01, 0x00, 0xF0, 0x00);
constexpr uint OnTheFlyRecord = definitionNumber(0x06, 0x00, 0x00, 0xFA);
// The page's download function; a key gets it as the download macro.
constexpr uint DownloadFunction = definitionNumber(0x0C, 0x00, 0x00, 0x72);

// A launch function (06 00 n k, n not 0) carries the number of its key in byte 3.
constexpr bool isLaunchFunction(uint n)
{
    return (n >> 24) == 0x06 && ((n >> 16) & 0xFF) == 0 && ((n >> 8) & 0xFF) != 0;
}

// What a key page shows of a key: the category and index of its function among the page's
// (the table maps definitions to category * 256 + index) and the argument texts.
struct PageFunction
{
    int category = 1;
    int index = 0;
    QStringList arguments;
};
// A macro key names its device macro block by number (from 1): macroBlock gives that block (empty
// when there is none) and repeatCount its repeat count. Macro files are named relative to the
// program folder.
PageFunction pageFunction(const QByteArray &definition, QStringList arguments, const QMap<quint32, int> &table,
                          int macroCategory, int keyboardCategory, const std::function<QByteArray(int)> &macroBlock,
                          const std::function<int(int)> &repeatCount);
// The definition a page's category and index give the key (a launch function with the key's
// number); nothing for a pair the table lacks.
std::optional<uint> pageDefinition(const QMap<quint32, int> &table, int category, int index, int key);

// The short name of a HID keyboard usage in key-combination texts (not translated), "" when
// the usage has none.
QString displayName(quint8 usage);

// "Ctrl+Alt+Tab" for a keyboard-key definition: the modifier groups Win, Ctrl, Alt, Shift (left
// or right bit), then the key's display name.
QString keyCombinationText(uint definition);

// A keyboard key typed on the page keeps its text as its argument list, so that it reads back
// as typed and not as the page function of the same bytes (F5 alone is also "PPT: Play").
bool isTypedKey(uint definition, const QStringList &arguments);

// The translated key-function names of a Drask-design model with these Aim DPI rows, in the
// "Drask" translation context.
QMap<uint, QString> functionNames(DraskModels::Table<DraskModels::AimDpi> aimDpi);
QMap<uint, QString> functionNames(quint16 productId);
// The name of a definition as the key summary shows it: macroBlock is the block a macro key
// names (empty for none), arguments the key's.
QString definitionText(const QMap<uint, QString> &names, uint definition, const QByteArray &macroBlock,
                       const QStringList &arguments);
// The page functions of a Drask-design model: definition -> category * 256 + index; the
// tuning keys take two categories of their own.
QMap<quint32, int> pageFunctionTable(DraskModels::Table<DraskModels::AimDpi> aimDpi, bool tuningKeys);
// The byte 1 of a macro key: how it plays (0 once, 1 a count, 2 while held, 3 toggled).
quint8 playModeByte(int mode, bool oldFirmware = false);

} // namespace DraskKeys
