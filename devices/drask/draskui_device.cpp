// What the window needs of the device side for key names, profile files, macro keys and
// recording. The device object takes these over as it grows them; until then the window keeps
// the key-combination text itself and reports the rest as unavailable.

#include "devices/drask/draskui.h"

#include "devices/drask/drask.h"
#include "devices/drask/draskprofile.h"

#include <QHash>

namespace {

// Short key names of key-combination texts, by HID keyboard usage.
const QHash<quint8, QString> &displayNames()
{
    static const QHash<quint8, QString> names = [] {
        QHash<quint8, QString> n;
        for (int i = 0; i < 26; ++i)
            n.insert(quint8(0x04 + i), QString(QChar('A' + i)));
        for (int i = 0; i < 9; ++i)
            n.insert(quint8(0x1E + i), QString::number(i + 1));
        n.insert(0x27, QStringLiteral("0"));
        const std::pair<quint8, const char *> fixed[] = {
            {0x28, "Enter"}, {0x29, "Esc"}, {0x2A, "BS"}, {0x2B, "Tab"}, {0x2C, "Space"}, {0x2D, "-"},
            {0x2E, "="}, {0x2F, "["}, {0x30, "]"}, {0x31, "\\"}, {0x32, "Europe 1"}, {0x33, ";"},
            {0x34, "'"}, {0x35, "`"}, {0x36, ","}, {0x37, "."}, {0x38, "/"}, {0x39, "CapsLock"},
            {0x46, "PrtScn"}, {0x47, "ScrollLock"}, {0x48, "Pause"}, {0x49, "Ins"}, {0x4A, "Home"},
            {0x4B, "PgUp"}, {0x4C, "Del"}, {0x4D, "End"}, {0x4E, "PgDown"}, {0x4F, "Right"},
            {0x50, "Left"}, {0x51, "Down"}, {0x52, "Up"}, {0x53, "NumLock"}, {0x54, "/ (Keypad)"},
            {0x55, "* (Keypad)"}, {0x56, "- (Keypad)"}, {0x57, "+ (Keypad)"}, {0x58, "Enter (Keypad)"},
            {0x62, "0 (Keypad)"}, {0x63, ". (Keypad)"}, {0x64, "Europe 2"}, {0x65, "App"},
            {0x66, "Keyboard Power"}, {0x67, "=(Keypad)"}, {0xE0, "Ctrl"}, {0xE1, "Shift"}, {0xE2, "Alt"},
            {0xE3, "Win"},
        };
        for (const auto &f : fixed)
            n.insert(f.first, QString::fromLatin1(f.second));
        for (int i = 0; i < 12; ++i) {
            n.insert(quint8(0x3A + i), QStringLiteral("F%1").arg(i + 1));
            n.insert(quint8(0x68 + i), QStringLiteral("F%1").arg(i + 13));
        }
        for (int i = 0; i < 9; ++i)
            n.insert(quint8(0x59 + i), QStringLiteral("%1 (Keypad)").arg(i + 1));
        return n;
    }();
    return names;
}

} // namespace

QString DraskUI::keyCombinationText(quint32 definition) const
{
    const quint8 modifiers = quint8((definition >> 16) & 0xFF);
    const QString name = displayNames().value(quint8((definition >> 8) & 0xFF));
    QString text;
    const std::pair<quint8, const char *> groups[] = {{0x88, "Win"}, {0x11, "Ctrl"}, {0x44, "Alt"}, {0x22, "Shift"}};
    for (const auto &g : groups) {
        if (modifiers & g.first) {
            if (!text.isEmpty())
                text += QLatin1Char('+');
            text += QString::fromLatin1(g.second);
        }
    }
    if (text.isEmpty())
        return name;
    return name.isEmpty() ? text : text + QLatin1Char('+') + name;
}

bool DraskUI::importProfile(DraskProfile *profile, const QString &path)
{
    qCInfo(lcDrask) << "profile files are not available yet: profile" << profile->number() << "not loaded from" << path;
    return false;
}

bool DraskUI::exportProfile(DraskProfile *profile, const QString &path)
{
    qCInfo(lcDrask) << "profile files are not available yet: profile" << profile->number() << "not saved to" << path;
    return false;
}

bool DraskUI::assignMacro(DraskProfile *profile, int key, const QString &macroFile, int mode, int arg1)
{
    qCInfo(lcDrask) << "macro keys are not available yet: profile" << profile->number() << "key" << key << macroFile
                    << mode << arg1;
    return false;
}

bool DraskUI::startRecording()
{
    qCInfo(lcDrask) << "macro recording is not available yet";
    return false;
}

QStringList DraskUI::stopRecording(int, bool)
{
    return {};
}

QStringList DraskUI::recordedLines(int, bool)
{
    return {};
}

bool DraskUI::deviceMacroModified()
{
    return false;
}

QVariantList DraskUI::statisticsValues()
{
    return {};
}
