// Names of the mouse's key definitions: the key-name table, the key-function catalogue and the
// key summary.
#include "devices/korvorgb/korvorgb.h"
#include "devices/korvorgb/korvorgbprofile.h"
#include "framework/macro.h"

#include <QFileInfo>

namespace C = KorvoRGBCommands;

namespace {

struct Entry
{
    quint32 definition;
    const char *category; // null: no category
    const char *name;
};

// The catalogue in the order its entries are made.
constexpr Entry Catalogue[] = {
    {0x08000300, nullptr, QT_TRANSLATE_NOOP("KorvoRGB", "Profile Cycle")},
    {0x08000100, nullptr, QT_TRANSLATE_NOOP("KorvoRGB", "Profile Up")},
    {0x08000200, nullptr, QT_TRANSLATE_NOOP("KorvoRGB", "Profile Down")},
    // 08 00 FF 01..05 and the Aim DPI entries are made in code.
    {0x07000300, nullptr, QT_TRANSLATE_NOOP("KorvoRGB", "DPI Cycle")},
    {0x07000100, nullptr, QT_TRANSLATE_NOOP("KorvoRGB", "DPI Up")},
    {0x07000200, nullptr, QT_TRANSLATE_NOOP("KorvoRGB", "DPI Down")},
    {0x0D000C0C, nullptr, QT_TRANSLATE_NOOP("KorvoRGB", "Consecutive Attack")},
    {0x0D013232, nullptr, QT_TRANSLATE_NOOP("KorvoRGB", "Sensitivity Tuning")},
    {0x0100F000, "Mouse", QT_TRANSLATE_NOOP("KorvoRGB", "Left Click")},
    {0x0100F100, "Mouse", QT_TRANSLATE_NOOP("KorvoRGB", "Right Click")},
    {0x0100F200, "Mouse", QT_TRANSLATE_NOOP("KorvoRGB", "Universal Scroll")},
    {0x0AF01802, "Mouse", QT_TRANSLATE_NOOP("KorvoRGB", "L-Double Click")},
    {0x0AF01803, "Mouse", QT_TRANSLATE_NOOP("KorvoRGB", "L-Triple Click")},
    {0x0100F400, "Mouse", QT_TRANSLATE_NOOP("KorvoRGB", "Forward")},
    {0x0100F300, "Mouse", QT_TRANSLATE_NOOP("KorvoRGB", "Backward")},
    {0x0100F700, "Mouse", QT_TRANSLATE_NOOP("KorvoRGB", "Scroll Up")},
    {0x0100F800, "Mouse", QT_TRANSLATE_NOOP("KorvoRGB", "Scroll Down")},
    {0x0100F500, "Mouse", QT_TRANSLATE_NOOP("KorvoRGB", "Tilt Left")},
    {0x0100F600, "Mouse", QT_TRANSLATE_NOOP("KorvoRGB", "Tilt Right")},
    {0x06000100, "Launch", QT_TRANSLATE_NOOP("KorvoRGB", "Run Application or File")},
    {0x06000200, "Launch", QT_TRANSLATE_NOOP("KorvoRGB", "Website")},
    {0x06000300, "Launch", QT_TRANSLATE_NOOP("KorvoRGB", "Open Folder")},
    {0x060000FC, "Media", QT_TRANSLATE_NOOP("KorvoRGB", "Open Media Player")},
    {0x06000400, "Media", QT_TRANSLATE_NOOP("KorvoRGB", "Open Other Player")},
    {0x0300CD00, "Media", QT_TRANSLATE_NOOP("KorvoRGB", "Play/Pause")},
    {0x0300B700, "Media", QT_TRANSLATE_NOOP("KorvoRGB", "Stop")},
    {0x0300B600, "Media", QT_TRANSLATE_NOOP("KorvoRGB", "Previous Track")},
    {0x0300B500, "Media", QT_TRANSLATE_NOOP("KorvoRGB", "Next Track")},
    {0x0300E900, "Media", QT_TRANSLATE_NOOP("KorvoRGB", "Volume Up")},
    {0x0300EA00, "Media", QT_TRANSLATE_NOOP("KorvoRGB", "Volume Down")},
    {0x0300E200, "Media", QT_TRANSLATE_NOOP("KorvoRGB", "Mute")},
    {0x0000E300, "Win", QT_TRANSLATE_NOOP("KorvoRGB", "Windows Key")},
    {0x00080700, "Win", QT_TRANSLATE_NOOP("KorvoRGB", "Show/Hide Desktop")},
    {0x03009201, "Win", QT_TRANSLATE_NOOP("KorvoRGB", "Calculator")},
    {0x00080900, "Win", QT_TRANSLATE_NOOP("KorvoRGB", "Search")},
    {0x00081500, "Win", QT_TRANSLATE_NOOP("KorvoRGB", "Run")},
    {0x03009401, "Win", QT_TRANSLATE_NOOP("KorvoRGB", "My Computer")},
    {0x00085700, "Win", QT_TRANSLATE_NOOP("KorvoRGB", "Magnifier zoom in")},
    {0x00085600, "Win", QT_TRANSLATE_NOOP("KorvoRGB", "Magnifier zoom out")},
    {0x02000100, "Win", QT_TRANSLATE_NOOP("KorvoRGB", "Shut Down")},
    {0x060000FB, "Win", QT_TRANSLATE_NOOP("KorvoRGB", "Restart")},
    {0x02000200, "Win", QT_TRANSLATE_NOOP("KorvoRGB", "Standby")},
    {0x00011300, "PPT", QT_TRANSLATE_NOOP("KorvoRGB", "Draw a Line")},
    {0x00003E00, "PPT", QT_TRANSLATE_NOOP("KorvoRGB", "Play")},
    {0x00023E00, "PPT", QT_TRANSLATE_NOOP("KorvoRGB", "Full Screen")},
    {0x00042B00, "PPT", QT_TRANSLATE_NOOP("KorvoRGB", "Alt + Tab")},
    {0x00052B00, "PPT", QT_TRANSLATE_NOOP("KorvoRGB", "Ctrl + Alt + Tab")},
    {0x00004B00, "PPT", QT_TRANSLATE_NOOP("KorvoRGB", "Page Up")},
    {0x00004E00, "PPT", QT_TRANSLATE_NOOP("KorvoRGB", "Page Down")},
    {0x060000FD, "Skype", QT_TRANSLATE_NOOP("KorvoRGB", "Open Skype")},
    {0x00044B00, "Skype", QT_TRANSLATE_NOOP("KorvoRGB", "Answer Call")},
    {0x00044E00, "Skype", QT_TRANSLATE_NOOP("KorvoRGB", "Hang Up")},
    {0x060000FA, nullptr, QT_TRANSLATE_NOOP("KorvoRGB", "On-The-Fly Record")},
    {0x060000FE, nullptr, QT_TRANSLATE_NOOP("KorvoRGB", "Blueprint")},
    {0x060000FF, nullptr, QT_TRANSLATE_NOOP("KorvoRGB", "Call KELM")},
    {0x0C000072, nullptr, QT_TRANSLATE_NOOP("KorvoRGB", "KELM Download")},
};
constexpr int DpiEntriesAt = 3;       // the five profile entries follow "Profile Down"
constexpr int AimDpiEntriesAt = 6;    // the Aim DPI entries follow "DPI Down"

// Names of HID keyboard usages, each run starting at its usage.
struct NameRun
{
    quint8 first;
    const char *const *names;
    int count;
};
constexpr const char *Punctuation[] = {"Enter", "Esc", "BS", "Tab", "Space", "-", "=", "[", "]", "\\",
                                       "Europe 1", ";", "'", "`", ",", ".", "/"};
constexpr const char *Navigation[] = {"PrtScn", "ScrollLock", "Pause", "Ins", "Home", "PgUp", "Del",
                                      "End", "PgDown", "Right", "Left", "Down", "Up", "NumLock"};
constexpr const char *Keypad[] = {"/ (Keypad)", "* (Keypad)", "- (Keypad)", "+ (Keypad)", "Enter (Keypad)"};
constexpr const char *Extra[] = {". (Keypad)", "Europe 2", "App", "Keyboard Power", "=(Keypad)"};
constexpr const char *Modifiers[] = {"Ctrl", "Shift", "Alt", "Win"};
constexpr const char *CapsLock[] = {"CapsLock"};
constexpr const char *KeypadZero[] = {"0 (Keypad)"};
constexpr NameRun NameRuns[] = {
    {0x28, Punctuation, int(std::size(Punctuation))}, {0x39, CapsLock, 1},
    {0x46, Navigation, int(std::size(Navigation))},  {0x54, Keypad, int(std::size(Keypad))},
    {0x62, KeypadZero, 1},                           {0x63, Extra, int(std::size(Extra))},
    {0xE0, Modifiers, int(std::size(Modifiers))},
};

QString translated(const char *text)
{
    return KorvoRGB::tr(text);
}

} // namespace

void KorvoRGB::initKeyNameMap()
{
    keyNameMap.clear();
    for (int u = 0x04; u <= 0x1D; ++u)
        keyNameMap.insert(quint8(u), QString(QChar('A' + (u - 0x04))));
    for (int u = 0x1E; u <= 0x27; ++u)
        keyNameMap.insert(quint8(u), QString::number((u - 0x1E + 1) % 10));
    for (int u = 0x3A; u <= 0x45; ++u)
        keyNameMap.insert(quint8(u), QStringLiteral("F%1").arg(u - 0x3A + 1));
    for (int u = 0x59; u <= 0x61; ++u)
        keyNameMap.insert(quint8(u), QStringLiteral("%1 (Keypad)").arg(u - 0x59 + 1));
    for (int u = 0x68; u <= 0x73; ++u)
        keyNameMap.insert(quint8(u), QStringLiteral("F%1").arg(u - 0x68 + 13));
    for (const NameRun &run : NameRuns) {
        for (int i = 0; i < run.count; ++i)
            keyNameMap.insert(quint8(run.first + i), QLatin1String(run.names[i]));
    }
}

void KorvoRGB::initKeyFunctionNames()
{
    functionNameMap.clear();
    const auto named = [](const Entry &e) {
        return e.category ? translated(e.category) + QStringLiteral(": ") + translated(e.name) : translated(e.name);
    };
    const bool aimDpi = modelRow && modelRow->hasAimDpi;
    for (int i = 0; i < int(std::size(Catalogue)); ++i) {
        if (i == DpiEntriesAt) {
            for (int n = 1; n <= profileCount(); ++n)
                functionNameMap.insert(0x0800FF00u | quint32(n), translated("Profile") + QStringLiteral(" %1").arg(n));
        }
        if (i == AimDpiEntriesAt && aimDpi) {
            for (quint8 code : KorvoRGBCommands::AimDpiCodes)
                functionNameMap.insert(0x0B000000u | quint32(code) << 8,
                                       translated("Aim DPI") + QStringLiteral(": %1").arg((code + 1) * 50));
        }
        functionNameMap.insert(Catalogue[i].definition, named(Catalogue[i]));
    }
}

QString KorvoRGB::keyCombinationText(quint32 definition) const
{
    const quint8 modifiers = quint8(definition >> 16);
    const QString keyName = keyNameMap.value(quint8(definition >> 8));
    static constexpr std::pair<quint8, const char *> Groups[] = {
        {0x88, "Win"}, {0x11, "Ctrl"}, {0x44, "Alt"}, {0x22, "Shift"}};
    QString text;
    for (const auto &[bits, word] : Groups) {
        if (modifiers & bits) {
            if (!text.isEmpty())
                text += QLatin1Char('+');
            text += QLatin1String(word);
        }
    }
    if (text.isEmpty())
        return keyName;
    if (!keyName.isEmpty())
        text += QLatin1Char('+') + keyName;
    return text;
}

QString KorvoRGB::keyDefinitionName(quint32 definition, quint8 key) const
{
    // A key typed on the page keeps its text: it is named as typed.
    if (KorvoRGBProfile *p = currentProfile(); p && definition != 0 && (definition >> 24) == 0) {
        const QString typed = keyCombinationText(definition);
        if (p->keyArguments(key) == QStringList{typed})
            return typed;
    }
    quint32 lookup = definition;
    if (lookup >= 0x06000100u && lookup <= 0x06FFFFFFu)
        lookup &= 0xFFFFFF00u;
    const QString name = functionNameMap.value(lookup);
    if (!name.isEmpty())
        return name;
    if (definition == 0)
        return tr("Disable");
    const quint8 kind = quint8(definition >> 24);
    if (kind != 0) {
        KorvoRGBProfile *p = currentProfile();
        if (kind != 0x09 || !p)
            return tr("Disable");
        const QByteArray block = p->macroBlock(quint8(definition >> 8));
        const auto *bytes = reinterpret_cast<const uchar *>(block.constData());
        if (Macro::isZoomInMacro(bytes))
            return tr("Win") + QStringLiteral(": ") + tr("Zoom In");
        if (Macro::isZoomOutMacro(bytes))
            return tr("Win") + QStringLiteral(": ") + tr("Zoom Out");
        if (Macro::isDownloadMacro(bytes))
            return tr("KELM Download");
        const QStringList arguments = p->keyArguments(key);
        if (arguments.isEmpty())
            return tr("Macro");
        return tr("Macro") + QStringLiteral(": ") + QFileInfo(arguments.first()).completeBaseName();
    }
    return keyCombinationText(definition);
}

bool KorvoRGB::isKnownKeyDefinition(quint32 definition) const
{
    if (definition == 0 || functionNameMap.contains(definition))
        return true;
    // The launch functions carry the number of their entry in the last byte.
    if (definition >= 0x06000100u && definition <= 0x06FFFFFFu)
        return functionNameMap.contains(definition & 0xFFFFFF00u);
    // A combination: modifiers, a named key or none, and a last byte of zero.
    if ((definition >> 24) != 0 || (definition & 0xFF) != 0)
        return false;
    const quint8 usage = quint8(definition >> 8);
    return usage == 0 ? quint8(definition >> 16) != 0 : keyNameMap.contains(usage);
}

QString KorvoRGB::keyPositionName(int key)
{
    static constexpr const char *Names[KeyCount] = {QT_TR_NOOP("Left"), QT_TR_NOOP("Right"), QT_TR_NOOP("Middle"),
                                                    "K1", "K2", "DPI", "DPI +", "DPI -"};
    return key >= 0 && key < KeyCount ? tr(Names[key]) : QString();
}

QString KorvoRGB::keySummaryText() const
{
    KorvoRGBProfile *p = currentProfile();
    if (!p)
        return QString();
    const auto name = [&](quint8 k) { return keyDefinitionName(p->keyValue(k), k); };
    QString text = QStringLiteral("Profile ") + QString::number(currentIndex + 1) + QStringLiteral(": ") + p->name()
        + QStringLiteral("\n\n");
    for (quint8 k = 0; k < KeyCount; ++k)
        text += (k ? QStringLiteral("\n\n") : QString()) + keyPositionName(k) + QStringLiteral(":\n    ") + name(k);
    return text;
}
