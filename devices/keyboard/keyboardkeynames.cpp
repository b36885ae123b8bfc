#include "devices/keyboard/keyboardkeynames.h"

#include <QCoreApplication>

#include <iterator>
#include <utility>

namespace Keyboard::KeyNames {

QMap<uchar, QString> usageNames()
{
    QMap<uchar, QString> m;
    for (int i = 0; i < 26; ++i)
        m.insert(uchar(0x04 + i), QString(QChar(u'A' + i)));
    for (int i = 0; i < 9; ++i)
        m.insert(uchar(0x1E + i), QString::number(i + 1));
    m.insert(0x27, QStringLiteral("0"));
    const char *const main[] = {"Enter", "Esc", "BS", "Tab", "Space", "-", "=", "[", "]", "\\", "Europe 1",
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
    return m;
}

QMap<uint, QString> functionNames(const char *context, uint wasdCode)
{
    const auto tr = [context](const char *text) { return QCoreApplication::translate(context, text); };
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
    m.insert(wasdCode, tr("WASD & Arrow Change"));
    m.insert(0x08000200, tr("Consecutive Mode"));
    m.insert(0x0D0000FE, tr("Blueprint"));
    m.insert(0x0D0000FF, tr("Call KELM"));
    m.insert(0x0F000200, tr("KELM Download"));
    return m;
}

QString combinationText(uint modifiers, const QString &key)
{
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

} // namespace Keyboard::KeyNames
