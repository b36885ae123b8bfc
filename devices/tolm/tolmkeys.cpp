#include "devices/tolm/tolmkeys.h"

#include <QCoreApplication>

namespace TolmKeys {

// clang-format off
const std::array<quint32, KeyTableEntries> defaultKeyTable = {
    0x03002502, 0x0E010000, 0x0E010100, 0x0E010200, 0x0E010300, 0x0E010400, 0x0E030000, 0x0E030100,
    0x03002A02, 0x0E030300, 0x0E030400, 0x0E030500, 0x0E030600, 0x0E030700, 0x0E030800, 0x0E030200,
    0x00002B00, 0x00001D00, 0x00001B00, 0x00000600, 0x00001500, 0x00001700, 0x00000A00, 0x00001900,
    0x00001400, 0x00008B00, 0x00008A00, 0x00008800, 0x00005700, 0x00004A00, 0x00004C00, 0x00000B00,
    0x10000000, 0x00009100, 0x00009000, 0x00006400, 0x00005600, 0x00003700, 0x00004B00, 0x00005800,
    0x00000800, 0x00003A00, 0x0E010C00, 0x00008700, 0x00008900, 0x00003100, 0x0E010900, 0x00004E00,
    0x10000100, 0x0E010A00, 0x0E010D00, 0x00001300, 0x00005300, 0x00005F00, 0x00005C00, 0x00005900,
    0x10000200, 0x00002800, 0x0E010E00, 0x00001C00, 0x00004D00, 0x0E010600, 0x0E011300, 0x00003400,
    0x10000300, 0x00002900, 0x0E010F00, 0x00001800, 0x00002F00, 0x0E010700, 0x00004500, 0x00003200,
    0x00000900, 0x00003500, 0x0E011400, 0x00000C00, 0x00003000, 0x0E010800, 0x00004300, 0x0E000000,
    0x00002C00, 0x00002D00, 0x00000000, 0x00001200, 0x00000000, 0x00000000, 0x00000000, 0x00001100,
    0x10000400, 0x00002E00, 0x00003800, 0x00005400, 0x0E011000, 0x00005D00, 0x0E011100, 0x00002A00,
    0x10000600, 0x0E011200, 0x00003600, 0x00005500, 0x00006100, 0x00005E00, 0x00005B00, 0x00006300,
    0x10000500, 0x0000E600, 0x00006500, 0x0000E500, 0x00001000, 0x0E010B00, 0x00003300, 0x00003D00,
    0x10000700, 0x00008500, 0x0000E400, 0x00000500, 0x00000D00, 0x00000E00, 0x00000F00, 0x0E010500,
    0x0000E100, 0x00006200, 0x0300B600, 0x03002402, 0x0300B500, 0x03002602, 0x0300E900, 0x0300EA00,
    0x0000E200, 0x03008A01, 0x03002102, 0x0300E200, 0x0300B700, 0x03008301, 0x0300CD00, 0x03002302,
    0x0000E000, 0x00004900, 0x00004600, 0x00004700, 0x00004800, 0x00003900, 0x03009401, 0x0000E700,
    0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000,
    0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000,
};

const std::array<quint32, DefineKeyCount> defaultDefineKeys = {
    0, 0, 0, 0, 0, 0, 0x08000200, 0x07000000, 0x0B800800,
};

const std::array<quint32, ProfileKeyEntries> defaultProfileKeyTable = {
    0x00001E00, 0x00001F00, 0x00002000, 0x00002100, 0x00002200, 0x00002300, 0x00002400, 0x00002500,
    0x00002600, 0x00002700, 0x00003B00, 0x00003C00, 0x00003E00, 0x00003F00, 0x00004000, 0x00004100,
    0x00006000, 0x00005A00, 0x0000E300, 0x00004400, 0x00004200, 0x00000000, 0x00000000, 0x00000000,
    0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000,
    0x05000300, 0x05000301, 0x05000302, 0x05000303, 0x05000304, 0x05000305, 0x05000306, 0x05000307,
    0x05000308, 0x05000309, 0x0300B600, 0x0300B500, 0x0300CD00, 0x0300E200, 0x0300EA00, 0x0300E900,
    0x06000000, 0x06000100, 0x09000000, 0x0A000000, 0x0F000000, 0x00000000, 0x00000000, 0x00000000,
    0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000,
};
// clang-format on

bool isGTKey(int key)
{
    return key == 6 || key == 7 || (key >= 9 && key <= 15);
}

int preferredDefineKeyOf(int key)
{
    const int slot = key - 6;
    return slot > 2 ? slot - 1 : slot;
}

void store(quint32 v, uchar *definition)
{
    definition[0] = uchar(v >> 24);
    definition[1] = uchar(v >> 16);
    definition[2] = uchar(v >> 8);
    definition[3] = uchar(v);
}

quint32 value(const uchar *definition)
{
    return quint32(definition[0]) << 24 | quint32(definition[1]) << 16 | quint32(definition[2]) << 8
        | quint32(definition[3]);
}

const QMap<uchar, QString> &usageNames()
{
    static const QMap<uchar, QString> names = [] {
        QMap<uchar, QString> m;
        for (int i = 0; i < 26; ++i)
            m.insert(uchar(0x04 + i), QString(QChar(u'A' + i)));
        for (int i = 0; i < 9; ++i)
            m.insert(uchar(0x1E + i), QString::number(i + 1));
        m.insert(0x27, QStringLiteral("0"));
        const char *const main[] = {"Enter", "Esc", "BS", "Tab", "Space", "-", "=", "[", "]", "Slash", "Europe 1",
                                    ";", "'", "`", ",", ".", "/", "CapsLock"};
        for (int i = 0; i < int(std::size(main)); ++i)
            m.insert(uchar(0x28 + i), QLatin1String(main[i]));
        for (int i = 0; i < 12; ++i)
            m.insert(uchar(0x3A + i), QStringLiteral("F%1").arg(i + 1));
        const char *const nav[] = {"PrtScn", "ScrollLock", "Break(Pause)", "Ins", "Home", "PgUp", "Del", "End",
                                   "PgDown", "Right", "Left", "Down", "Up", "NumLock", "/ (Keypad)", "* (Keypad)",
                                   "- (Keypad)", "+ (Keypad)", "Enter (Keypad)"};
        for (int i = 0; i < int(std::size(nav)); ++i)
            m.insert(uchar(0x46 + i), QLatin1String(nav[i]));
        for (int i = 0; i < 9; ++i)
            m.insert(uchar(0x59 + i), QStringLiteral("%1 (Keypad)").arg(i + 1));
        m.insert(0x62, QStringLiteral("0 (Keypad)"));
        m.insert(0x63, QStringLiteral(". (Keypad)"));
        m.insert(0x64, QStringLiteral("Europe 2"));
        m.insert(0x65, QStringLiteral("App"));
        m.insert(0x66, QStringLiteral("Keyboard Power"));
        m.insert(0x67, QStringLiteral("=(Keypad)"));
        for (int i = 0; i < 12; ++i)
            m.insert(uchar(0x68 + i), QStringLiteral("F%1").arg(i + 13));
        const char *const mods[] = {"L-Ctrl", "L-Shift", "L-Alt", "Win", "R-Ctrl", "R-Shift", "R-Alt"};
        for (int i = 0; i < int(std::size(mods)); ++i)
            m.insert(uchar(0xE0 + i), QLatin1String(mods[i]));
        const char *const gt[] = {"G1", "G2", "G3", "T1", "T2", "T3", "T4", "T5", "T6"};
        for (int i = 0; i < int(std::size(gt)); ++i)
            m.insert(uchar(0xA0 + i), QLatin1String(gt[i]));
        return m;
    }();
    return names;
}

const QMap<uchar, uchar> &keyUsages()
{
    static const QMap<uchar, uchar> usages = {
        {1, 0x1E}, {2, 0x1F}, {3, 0x20}, {4, 0x21}, {5, 0x22}, {6, 0xA0}, {7, 0xA1}, {9, 0xA3},
        {10, 0xA4}, {11, 0xA5}, {12, 0xA6}, {13, 0xA7}, {14, 0xA8}, {15, 0xA2}, {16, 0x2B}, {17, 0x1D},
        {18, 0x1B}, {19, 0x06}, {20, 0x15}, {21, 0x17}, {22, 0x0A}, {23, 0x19}, {24, 0x14}, {28, 0x57},
        {29, 0x4A}, {30, 0x4C}, {31, 0x0B}, {32, 0x1A}, {35, 0x64}, {36, 0x56}, {37, 0x37}, {38, 0x4B},
        {39, 0x58}, {40, 0x08}, {41, 0x3A}, {42, 0x3E}, {45, 0x31}, {46, 0x27}, {47, 0x4E}, {48, 0x04},
        {49, 0x3B}, {50, 0x3F}, {51, 0x13}, {52, 0x53}, {53, 0x5F}, {54, 0x5C}, {55, 0x59}, {56, 0x16},
        {57, 0x28}, {58, 0x40}, {59, 0x1C}, {60, 0x4D}, {61, 0x24}, {62, 0x44}, {63, 0x34}, {64, 0x07},
        {65, 0x29}, {66, 0x41}, {67, 0x18}, {68, 0x2F}, {69, 0x25}, {70, 0x45}, {72, 0x09}, {73, 0x35},
        {74, 0x42}, {75, 0x0C}, {76, 0x30}, {77, 0x26}, {78, 0x43}, {79, 0x00}, {80, 0x2C}, {81, 0x2D},
        {83, 0x12}, {87, 0x11}, {88, 0x52}, {89, 0x2E}, {90, 0x38}, {91, 0x54}, {92, 0x60}, {93, 0x5D},
        {94, 0x5A}, {95, 0x2A}, {96, 0x51}, {97, 0xE3}, {98, 0x36}, {99, 0x55}, {100, 0x61}, {101, 0x5E},
        {102, 0x5B}, {103, 0x63}, {104, 0x50}, {105, 0xE6}, {106, 0x65}, {107, 0xE5}, {108, 0x10}, {109, 0x3C},
        {110, 0x33}, {111, 0x3D}, {112, 0x4F}, {114, 0xE4}, {115, 0x05}, {116, 0x0D}, {117, 0x0E}, {118, 0x0F},
        {119, 0x23}, {120, 0xE1}, {121, 0x62}, {128, 0xE2}, {136, 0xE0}, {137, 0x49}, {138, 0x46}, {139, 0x47},
        {140, 0x48}, {141, 0x39},
    };
    return usages;
}

QMap<uint, QString> functionNames()
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("Tolm", text); };
    const auto entry = [&tr](const char *category, const char *name) {
        return tr(category) + QStringLiteral(": ") + tr(name);
    };
    QMap<uint, QString> m;
    m.insert(0x05000200, tr("Profile Cycle"));
    m.insert(0x05000100, tr("Profile Up"));
    m.insert(0x05000000, tr("Profile Down"));
    for (uint n = 0; n < 10; ++n)
        m.insert(0x05000300 + n, tr("Profile") + QStringLiteral(" %1").arg(n + 1));
    m.insert(0x0D000100, entry("Launch", "Run Application or File"));
    m.insert(0x0D000200, entry("Launch", "Website"));
    m.insert(0x0D000300, entry("Launch", "Open Folder"));
    m.insert(0x0D0000FC, entry("Media", "Open Media Player"));
    m.insert(0x0D000400, entry("Media", "Open Other Player"));
    m.insert(0x0300CD00, entry("Media", "Play/Pause"));
    m.insert(0x0300B700, entry("Media", "Stop"));
    m.insert(0x0300B600, entry("Media", "Previous Track"));
    m.insert(0x0300B500, entry("Media", "Next Track"));
    m.insert(0x0300E900, entry("Media", "Volume Up"));
    m.insert(0x0300EA00, entry("Media", "Volume Down"));
    m.insert(0x0300E200, entry("Media", "Mute"));
    m.insert(0x0000E300, entry("Win", "Windows Key"));
    m.insert(0x00080700, entry("Win", "Show/Hide Desktop"));
    m.insert(0x03009201, entry("Win", "Calculator"));
    m.insert(0x00080900, entry("Win", "Search"));
    m.insert(0x00081500, entry("Win", "Run"));
    m.insert(0x03009401, entry("Win", "My Computer"));
    m.insert(0x0F000000, entry("Win", "Magnifier zoom in"));
    m.insert(0x0F000100, entry("Win", "Magnifier zoom out"));
    m.insert(0x02000100, entry("Win", "Shut Down"));
    m.insert(0x0D0000FB, entry("Win", "Restart"));
    m.insert(0x02000200, entry("Win", "Standby"));
    m.insert(0x0D0000FD, entry("Skype", "Open Skype"));
    m.insert(0x00044B00, entry("Skype", "Answer Call"));
    m.insert(0x00044E00, entry("Skype", "Hang Up"));
    m.insert(0x07000000, tr("WASD & Arrow Change"));
    m.insert(0x08000200, tr("Consecutive Mode"));
    m.insert(0x0D0000FE, tr("Blueprint"));
    m.insert(0x0D0000FF, tr("Call KELM"));
    m.insert(0x0F000200, tr("KELM Download"));
    return m;
}

QString keyText(uint v)
{
    static const char *const groupNames[] = {"UP", "Left", "Down", "Right"};
    QString key = usageNames().value(uchar(v >> 8));
    if (v >= 0x10000000 && v <= 0x10000700 && (v & 0xFF) == 0 && ((v >> 16) & 0xFF) == 0) {
        const uint member = (v >> 8) & 0xFF;
        key = member < 4 ? QString(QLatin1Char("WASD"[member])) : QLatin1String(groupNames[member - 4]);
    }
    const uint modifiers = (v >> 16) & 0xFF;
    // Every bit is one of the four below.
    if (modifiers == 0)
        return key;
    // Built in one string, sized once: a key table's every entry is named this way.
    QString text;
    text.reserve(qsizetype(sizeof("Win+Ctrl+Alt+Shift+")) + key.size());
    const std::pair<uint, QLatin1String> order[] = {{0x88, QLatin1String("Win")},
                                                    {0x11, QLatin1String("Ctrl")},
                                                    {0x44, QLatin1String("Alt")},
                                                    {0x22, QLatin1String("Shift")}};
    for (const auto &[bits, name] : order) {
        if (!(modifiers & bits))
            continue;
        if (!text.isEmpty())
            text += QLatin1Char('+');
        text += name;
    }
    if (!key.isEmpty()) {
        text += QLatin1Char('+');
        text += key;
    }
    return text;
}

} // namespace TolmKeys
