#include "devices/drask/draskkeys.h"

#include "devices/drask/drask.h"
#include "devices/drask/draskmodels.h"
#include "framework/macro.h"
#include "framework/programfolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QList>

namespace DraskKeys {

uint definitionNumber(const QByteArray &d)
{
    if (d.size() < 4)
        return NoFunction;
    return definitionNumber(quint8(d.at(0)), quint8(d.at(1)), quint8(d.at(2)), quint8(d.at(3)));
}

QByteArray definitionBytes(uint definition)
{
    QByteArray d(4, '\0');
    d[0] = char((definition >> 24) & 0xFF);
    d[1] = char((definition >> 16) & 0xFF);
    d[2] = char((definition >> 8) & 0xFF);
    d[3] = char(definition & 0xFF);
    return d;
}

QString displayName(quint8 usage)
{
    if (usage >= 0x04 && usage <= 0x1D)
        return QString(QChar(u'A' + (usage - 0x04)));
    if (usage >= 0x1E && usage <= 0x26)
        return QString::number(usage - 0x1E + 1);
    if (usage >= 0x3A && usage <= 0x45)
        return QStringLiteral("F%1").arg(usage - 0x3A + 1);
    if (usage >= 0x59 && usage <= 0x61)
        return QStringLiteral("%1 (Keypad)").arg(usage - 0x59 + 1);
    if (usage >= 0x68 && usage <= 0x73)
        return QStringLiteral("F%1").arg(usage - 0x68 + 13);
    switch (usage) {
    case 0x27: return QStringLiteral("0");
    case 0x28: return QStringLiteral("Enter");
    case 0x29: return QStringLiteral("Esc");
    case 0x2A: return QStringLiteral("BS");
    case 0x2B: return QStringLiteral("Tab");
    case 0x2C: return QStringLiteral("Space");
    case 0x2D: return QStringLiteral("-");
    case 0x2E: return QStringLiteral("=");
    case 0x2F: return QStringLiteral("[");
    case 0x30: return QStringLiteral("]");
    case 0x31: return QStringLiteral("\\");
    case 0x32: return QStringLiteral("Europe 1");
    case 0x33: return QStringLiteral(";");
    case 0x34: return QStringLiteral("'");
    case 0x35: return QStringLiteral("`");
    case 0x36: return QStringLiteral(",");
    case 0x37: return QStringLiteral(".");
    case 0x38: return QStringLiteral("/");
    case 0x39: return QStringLiteral("CapsLock");
    case 0x46: return QStringLiteral("PrtScn");
    case 0x47: return QStringLiteral("ScrollLock");
    case 0x48: return QStringLiteral("Pause");
    case 0x49: return QStringLiteral("Ins");
    case 0x4A: return QStringLiteral("Home");
    case 0x4B: return QStringLiteral("PgUp");
    case 0x4C: return QStringLiteral("Del");
    case 0x4D: return QStringLiteral("End");
    case 0x4E: return QStringLiteral("PgDown");
    case 0x4F: return QStringLiteral("Right");
    case 0x50: return QStringLiteral("Left");
    case 0x51: return QStringLiteral("Down");
    case 0x52: return QStringLiteral("Up");
    case 0x53: return QStringLiteral("NumLock");
    case 0x54: return QStringLiteral("/ (Keypad)");
    case 0x55: return QStringLiteral("* (Keypad)");
    case 0x56: return QStringLiteral("- (Keypad)");
    case 0x57: return QStringLiteral("+ (Keypad)");
    case 0x58: return QStringLiteral("Enter (Keypad)");
    case 0x62: return QStringLiteral("0 (Keypad)");
    case 0x63: return QStringLiteral(". (Keypad)");
    case 0x64: return QStringLiteral("Europe 2");
    case 0x65: return QStringLiteral("App");
    case 0x66: return QStringLiteral("Keyboard Power");
    case 0x67: return QStringLiteral("=(Keypad)");
    case 0xE0: return QStringLiteral("Ctrl");
    case 0xE1: return QStringLiteral("Shift");
    case 0xE2: return QStringLiteral("Alt");
    case 0xE3: return QStringLiteral("Win");
    default: return QString();
    }
}

QString keyCombinationText(uint definition)
{
    const quint8 modifiers = quint8((definition >> 16) & 0xFF);
    const QString name = displayName(quint8((definition >> 8) & 0xFF));
    struct Group
    {
        quint8 bits;
        const char *word;
    };
    static constexpr Group groups[] = {{0x88, "Win"}, {0x11, "Ctrl"}, {0x44, "Alt"}, {0x22, "Shift"}};
    QString text;
    for (const Group &g : groups) {
        if (!(modifiers & g.bits))
            continue;
        if (!text.isEmpty())
            text += QLatin1Char('+');
        text += QLatin1String(g.word);
    }
    if (text.isEmpty())
        return name;
    return name.isEmpty() ? text : text + QLatin1Char('+') + name;
}

bool isTypedKey(uint definition, const QStringList &arguments)
{
    return (definition >> 24) == KeyboardKey && definition != NoFunction && arguments.size() == 1
        && arguments.first() == keyCombinationText(definition);
}

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Drask", text);
}

} // namespace

QMap<uint, QString> functionNames(quint16 productId)
{
    return functionNames(DraskModels::modelOf(productId).aimDpi);
}

QMap<uint, QString> functionNames(DraskModels::Table<DraskModels::AimDpi> aimDpi)
{
    QMap<uint, QString> names;
    const QString sep = QStringLiteral(": ");
    auto add = [&names](quint8 b0, quint8 b1, quint8 b2, quint8 b3, const QString &name) {
        names.insert(definitionNumber(b0, b1, b2, b3), name);
    };
    auto group = [&](const char *word, const char *name) { return tr(word) + sep + tr(name); };

    add(0x08, 0x00, 0x03, 0x00, tr("Profile Cycle"));
    add(0x08, 0x00, 0x02, 0x00, tr("Profile Up"));
    add(0x08, 0x00, 0x01, 0x00, tr("Profile Down"));
    for (quint8 p = 0; p < 6; ++p)
        add(0x08, 0x00, 0x04, p, tr("Profile") + QStringLiteral(" %1").arg(p + 1));
    add(0x07, 0x00, 0x03, 0x00, tr("DPI Cycle"));
    add(0x07, 0x00, 0x01, 0x00, tr("DPI Up"));
    add(0x07, 0x00, 0x02, 0x00, tr("DPI Down"));
    for (const DraskModels::AimDpi &row : aimDpi)
        names.insert(row.definition, tr("Aim DPI") + sep + QString::number(row.value));
    add(0x0D, 0x00, 0x0C, 0x0C, tr("Consecutive Attack"));
    add(0x0D, 0x01, 0x32, 0x32, tr("Sensitivity Tuning"));
    add(0x01, 0x00, 0xF0, 0x00, group("Mouse", "Left Click"));
    add(0x01, 0x00, 0xF1, 0x00, group("Mouse", "Right Click"));
    add(0x01, 0x00, 0xF2, 0x00, group("Mouse", "Universal Scroll"));
    add(0x0A, 0xF0, 0x18, 0x02, group("Mouse", "L-Double Click"));
    add(0x0A, 0xF0, 0x18, 0x03, group("Mouse", "L-Triple Click"));
    add(0x01, 0x00, 0xF4, 0x00, group("Mouse", "Forward"));
    add(0x01, 0x00, 0xF3, 0x00, group("Mouse", "Backward"));
    add(0x01, 0x00, 0xF7, 0x00, group("Mouse", "Scroll Up"));
    add(0x01, 0x00, 0xF8, 0x00, group("Mouse", "Scroll Down"));
    add(0x01, 0x00, 0xF5, 0x00, group("Mouse", "Tilt Left"));
    add(0x01, 0x00, 0xF6, 0x00, group("Mouse", "Tilt Right"));
    add(0x06, 0x00, 0x01, 0x00, group("Launch", "Run Application or File"));
    add(0x06, 0x00, 0x02, 0x00, group("Launch", "Website"));
    add(0x06, 0x00, 0x03, 0x00, group("Launch", "Open Folder"));
    add(0x06, 0x00, 0x00, 0xFC, group("Media", "Open Media Player"));
    add(0x06, 0x00, 0x04, 0x00, group("Media", "Open Other Player"));
    add(0x03, 0x00, 0xCD, 0x00, group("Media", "Play/Pause"));
    add(0x03, 0x00, 0xB7, 0x00, group("Media", "Stop"));
    add(0x03, 0x00, 0xB6, 0x00, group("Media", "Previous Track"));
    add(0x03, 0x00, 0xB5, 0x00, group("Media", "Next Track"));
    add(0x03, 0x00, 0xE9, 0x00, group("Media", "Volume Up"));
    add(0x03, 0x00, 0xEA, 0x00, group("Media", "Volume Down"));
    add(0x03, 0x00, 0xE2, 0x00, group("Media", "Mute"));
    add(0x00, 0x00, 0xE3, 0x00, group("Win", "Windows Key"));
    add(0x00, 0x08, 0x07, 0x00, group("Win", "Show/Hide Desktop"));
    add(0x03, 0x00, 0x92, 0x01, group("Win", "Calculator"));
    add(0x00, 0x08, 0x09, 0x00, group("Win", "Search"));
    add(0x00, 0x08, 0x15, 0x00, group("Win", "Run"));
    add(0x03, 0x00, 0x94, 0x01, group("Win", "My Computer"));
    add(0x00, 0x08, 0x57, 0x00, group("Win", "Magnifier zoom in"));
    add(0x00, 0x08, 0x56, 0x00, group("Win", "Magnifier zoom out"));
    add(0x02, 0x00, 0x01, 0x00, group("Win", "Shut Down"));
    add(0x06, 0x00, 0x00, 0xFB, group("Win", "Restart"));
    add(0x02, 0x00, 0x02, 0x00, group("Win", "Standby"));
    add(0x00, 0x01, 0x13, 0x00, group("PPT", "Draw a Line"));
    add(0x00, 0x00, 0x3E, 0x00, group("PPT", "Play"));
    add(0x00, 0x02, 0x3E, 0x00, group("PPT", "Full Screen"));
    add(0x00, 0x04, 0x2B, 0x00, group("PPT", "Alt + Tab"));
    add(0x00, 0x05, 0x2B, 0x00, group("PPT", "Ctrl + Alt + Tab"));
    add(0x00, 0x00, 0x4B, 0x00, group("PPT", "Page Up"));
    add(0x00, 0x00, 0x4E, 0x00, group("PPT", "Page Down"));
    add(0x06, 0x00, 0x00, 0xFD, group("Skype", "Open Skype"));
    add(0x00, 0x04, 0x4B, 0x00, group("Skype", "Answer Call"));
    add(0x00, 0x04, 0x4E, 0x00, group("Skype", "Hang Up"));
    add(0x06, 0x00, 0x00, 0xFA, tr("On-The-Fly Record"));
    add(0x06, 0x00, 0x00, 0xFE, tr("Blueprint"));
    add(0x06, 0x00, 0x00, 0xFF, tr("Call KELM"));
    add(0x0C, 0x00, 0x00, 0x72, tr("KELM Download"));
    return names;
}

QString definitionText(const QMap<uint, QString> &names, uint definition, const QByteArray &macroBlock,
                       const QStringList &arguments)
{
    if (isTypedKey(definition, arguments))
        return keyCombinationText(definition);
    const bool launch = definition >= definitionNumber(0x06, 0x00, 0x01, 0x00) && definition <= 0x06FFFFFFu;
    const QString named = names.value(launch ? (definition & 0xFFFFFF00u) : definition);
    if (!named.isEmpty())
        return named;
    const quint8 kind = quint8(definition >> 24);
    if (definition != NoFunction && kind == KeyboardKey)
        return keyCombinationText(definition);
    if (kind != MacroKey)
        return tr("Disable");
    if (macroBlock.size() >= int(Macro::BuiltInBlockSize)) {
        const auto *bytes = reinterpret_cast<const uchar *>(macroBlock.constData());
        if (Macro::isZoomInMacro(bytes))
            return tr("Win") + QStringLiteral(": ") + tr("Zoom In");
        if (Macro::isZoomOutMacro(bytes))
            return tr("Win") + QStringLiteral(": ") + tr("Zoom Out");
        if (Drask::isDownloadMacro(macroBlock))
            return tr("KELM Download");
    }
    if (!arguments.isEmpty())
        return tr("Macro") + QStringLiteral(": ") + QFileInfo(arguments.first()).baseName();
    return tr("Macro");
}

namespace {

void addCategory(QMap<quint32, int> &table, int category, std::initializer_list<quint32> definitions)
{
    int index = 0;
    for (quint32 d : definitions)
        table.insert(d, category * 256 + index++);
}

} // namespace

QMap<quint32, int> pageFunctionTable(DraskModels::Table<DraskModels::AimDpi> aimDpi, bool tuningKeys)
{
    QMap<quint32, int> table;
    addCategory(table, 1, {0x00000000});
    addCategory(table, 3, {0x08000300, 0x08000200, 0x08000100, 0x08000400, 0x08000401, 0x08000402, 0x08000403,
                           0x08000404, 0x08000405});
    addCategory(table, 4, {0x07000300, 0x07000100, 0x07000200});
    int aimIndex = 0;
    for (const DraskModels::AimDpi &row : aimDpi)
        table.insert(row.definition, 5 * 256 + aimIndex++);
    if (tuningKeys) {
        addCategory(table, 6, {0x0D000C0C});
        addCategory(table, 7, {0x0D013232});
    }
    const int c = tuningKeys ? 8 : 6;
    addCategory(table, c, {0x0100F000, 0x0100F100, 0x0100F200, 0x0AF01802, 0x0AF01803, 0x0100F400, 0x0100F300,
                           0x0100F700, 0x0100F800, 0x0100F500, 0x0100F600});
    addCategory(table, c + 2, {0x06000100, 0x06000200, 0x06000300});
    addCategory(table, c + 3, {0x060000FC, 0x06000400, 0x0300CD00, 0x0300B700, 0x0300B600, 0x0300B500, 0x0300E900,
                               0x0300EA00, 0x0300E200});
    addCategory(table, c + 4, {0x0000E300, 0x00080700, 0x03009201, 0x00080900, 0x00081500, 0x03009401, 0x00085700,
                               0x00085600, 0x02000100, 0x060000FB, 0x02000200});
    addCategory(table, c + 5, {0x00011300, 0x00003E00, 0x00023E00, 0x00042B00, 0x00052B00, 0x00004B00, 0x00004E00});
    addCategory(table, c + 6, {0x060000FD, 0x00044B00, 0x00044E00});
    addCategory(table, c + 7, {0x060000FA});
    addCategory(table, c + 8, {0x060000FE});
    addCategory(table, c + 9, {0x060000FF});
    addCategory(table, c + 10, {DownloadFunction});
    return table;
}

quint8 playModeByte(int mode, bool oldFirmware)
{
    switch (mode) {
    case 0:
    case 1:
        return oldFirmware ? 0x00 : 0x80;
    case 2:
        return oldFirmware ? 0x01 : 0x81;
    case 3:
        return 0x02;
    default:
        return 0x00;
    }
}

PageFunction pageFunction(const QByteArray &definition, QStringList arguments, const QMap<quint32, int> &table,
                          int macroCategory, int keyboardCategory, const std::function<QByteArray(int)> &macroBlock,
                          const std::function<int(int)> &repeatCount)
{
    PageFunction shown;
    if (definition.size() < 4)
        return shown;
    const uint number = definitionNumber(definition);
    // The table holds launch functions without their key number.
    const uint lookup = isLaunchFunction(number) ? (number & 0xFFFFFF00) : number;
    const quint8 b0 = quint8(definition.at(0));
    const quint8 b1 = quint8(definition.at(1));
    const int block = int(quint8(definition.at(2))) - 1;
    if (isTypedKey(number, arguments)) {
        shown.category = keyboardCategory;
        shown.arguments = arguments;
        return shown;
    }
    if (table.contains(lookup)) {
        const int value = table.value(lookup);
        shown.category = value / 256;
        shown.index = value % 256;
        shown.arguments = arguments;
        return shown;
    }
    if (b0 == MacroKey) {
        shown.category = macroCategory;
        const QByteArray slot = macroBlock(block);
        const auto *data = reinterpret_cast<const uchar *>(slot.constData());
        const bool builtIn = slot.size() >= int(Macro::BuiltInBlockSize);
        if (builtIn && Drask::isDownloadMacro(slot)) {
            const int value = table.value(DownloadFunction);
            shown.category = value / 256;
            shown.index = value % 256;
            shown.arguments = arguments;
            return shown;
        }
        if (arguments.isEmpty())
            arguments.append(QString());
        if (builtIn && Macro::isZoomInMacro(data)) {
            arguments[0] = QStringLiteral("ZoomIn");
        } else if (builtIn && Macro::isZoomOutMacro(data)) {
            arguments[0] = QStringLiteral("ZoomOut");
        } else {
            const QFileInfo file(ProgramFolder::filePath(arguments.first()));
            arguments[0] = file.baseName();
            arguments.append(file.absolutePath());
            if (b1 != 0x00 && b1 != 0x80) {
                arguments.append(QString::number((b1 & 0x7F) + 1));
            } else {
                const int repeat = repeatCount(block);
                if (repeat != 0)
                    arguments << QStringLiteral("1") << QString::number(repeat);
                else
                    arguments << QStringLiteral("0");
            }
        }
        shown.arguments = arguments;
        return shown;
    }
    const QString text = keyCombinationText(number);
    if (!text.isEmpty()) {
        shown.category = keyboardCategory;
        shown.arguments = QStringList{text};
    } else {
        shown.arguments = arguments;
    }
    return shown;
}

std::optional<uint> pageDefinition(const QMap<quint32, int> &table, int category, int index, int key)
{
    const QList<quint32> found = table.keys(category * 256 + index);
    if (found.size() != 1)
        return std::nullopt;
    uint definition = found.first();
    if (isLaunchFunction(definition))
        definition = (definition & 0xFFFFFF00) | (uint(key) & 0xFF);
    return definition;
}

} // namespace DraskKeys
