// Key definitions: the program's four-byte form and the library's assignment types, the key
// names and the key-function texts.
#include "devices/korvoq7/korvorgbq7.h"

#include "devices/korvoq7/korvorgbq7profile.h"
#include "framework/macro.h"
#include "framework/macrodrask.h"
#include "framework/macroquarilrgb.h"
#include "framework/programfolder.h"
#include "libs/korvoq7/ketrel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Library assignment types.
enum Type : uchar {
    MouseButtonType = 0,
    KeyboardKey = 1,
    MultiClick = 2,
    TripleClick = 3,
    DpiFunction = 4,
    AimDpi = 5,
    MediaKey = 6,
    BrowserKey = 7,
    SystemKey = 8,
    MacroKey = 9,
    ProfileFunction = 10,
    Disabled = 11,
    SoftwareFunction = 12,
};

// Consumer usages (byte 2 of kind 0x03) of the three consumer types, by value index.
constexpr uchar MediaUsages[] = {0xE2, 0xEA, 0xE9, 0xCD, 0xB7, 0xB6, 0xB5};
constexpr uchar BrowserUsages[] = {0x27, 0x26, 0x24, 0x25, 0x23, 0x21};
constexpr uchar SystemUsages[] = {0x92, 0x8A, 0x94, 0x83};

struct ConsumerRow
{
    uchar type;
    const uchar *usages;
    int count;
    uchar byte3; // what byte 3 reads back as
};
constexpr ConsumerRow ConsumerRows[] = {
    {MediaKey, MediaUsages, int(std::size(MediaUsages)), 0x00},
    {BrowserKey, BrowserUsages, int(std::size(BrowserUsages)), 0x02},
    {SystemKey, SystemUsages, int(std::size(SystemUsages)), 0x01},
};

bool toUInt(const QVariant &v, uint &out)
{
    bool ok = false;
    out = v.toUInt(&ok);
    return ok;
}

struct NameRow
{
    uchar usage;
    const char *name;
};

constexpr NameRow NamedUsages[] = {
    {0x28, "Enter"}, {0x29, "Esc"}, {0x2A, "BS"}, {0x2B, "Tab"}, {0x2C, "Space"}, {0x2D, "-"},
    {0x2E, "="}, {0x2F, "["}, {0x30, "]"}, {0x31, "\\"}, {0x32, "Europe 1"}, {0x33, ";"},
    {0x34, "'"}, {0x35, "`"}, {0x36, ","}, {0x37, "."}, {0x38, "/"}, {0x39, "CapsLock"},
    {0x46, "PrtScn"}, {0x47, "ScrollLock"}, {0x48, "Pause"}, {0x49, "Ins"}, {0x4A, "Home"},
    {0x4B, "PgUp"}, {0x4C, "Del"}, {0x4D, "End"}, {0x4E, "PgDown"}, {0x4F, "Right"}, {0x50, "Left"},
    {0x51, "Down"}, {0x52, "Up"}, {0x53, "NumLock"}, {0x54, "/ (Keypad)"}, {0x55, "* (Keypad)"},
    {0x56, "- (Keypad)"}, {0x57, "+ (Keypad)"}, {0x58, "Enter (Keypad)"}, {0x62, "0 (Keypad)"},
    {0x63, ". (Keypad)"}, {0x64, "Europe 2"}, {0x65, "App"}, {0x66, "Keyboard Power"}, {0x67, "=(Keypad)"},
    {0xE0, "Ctrl"}, {0xE1, "Shift"}, {0xE2, "Alt"}, {0xE3, "Win"},
};

} // namespace

void KorvoRGBQ7::initKeyNameMap()
{
    keyNames.clear();
    for (int u = 0x04; u <= 0x1D; ++u)
        keyNames.insert(uchar(u), QString(QChar('A' + (u - 0x04))));
    for (int u = 0x1E; u <= 0x26; ++u)
        keyNames.insert(uchar(u), QString::number(u - 0x1E + 1));
    keyNames.insert(0x27, QStringLiteral("0"));
    for (int u = 0x3A; u <= 0x45; ++u)
        keyNames.insert(uchar(u), QStringLiteral("F%1").arg(u - 0x3A + 1));
    for (int u = 0x59; u <= 0x61; ++u)
        keyNames.insert(uchar(u), QStringLiteral("%1 (Keypad)").arg(u - 0x59 + 1));
    for (int u = 0x68; u <= 0x73; ++u)
        keyNames.insert(uchar(u), QStringLiteral("F%1").arg(u - 0x68 + 13));
    for (const NameRow &row : NamedUsages)
        keyNames.insert(row.usage, QString::fromLatin1(row.name));
}

void KorvoRGBQ7::initFunctionNames()
{
    functionNames.clear();
    auto add = [this](uint code, const QString &text) { functionNames.insert(code, text); };
    const QString colon = QStringLiteral(": ");
    add(0x08000300, tr("Profile Cycle"));
    add(0x08000100, tr("Profile Up"));
    add(0x08000200, tr("Profile Down"));
    for (uint n = 1; n <= 5; ++n)
        add(0x0800FF00 | n, tr("Profile") + QLatin1Char(' ') + QString::number(n));
    add(0x07000300, tr("DPI Cycle"));
    add(0x07000100, tr("DPI Up"));
    add(0x07000200, tr("DPI Down"));
    const struct { uint code; const char *dpi; } aim[] = {
        {0x0B000100, "100"}, {0x0B000300, "200"}, {0x0B000700, "400"}, {0x0B000F00, "800"}, {0x0B001F00, "1600"}};
    for (const auto &a : aim)
        add(a.code, tr("Aim DPI") + colon + QLatin1String(a.dpi));
    add(0x0D000C0C, tr("Consecutive Attack"));
    add(0x0D013232, tr("Sensitivity Tuning"));
    const QString mouse = tr("Mouse") + colon;
    add(0x0100F000, mouse + tr("Left Click"));
    add(0x0100F100, mouse + tr("Right Click"));
    add(0x0100F200, mouse + tr("Universal Scroll"));
    add(0x0AF01802, mouse + tr("L-Double Click"));
    add(0x0AF01803, mouse + tr("L-Triple Click"));
    add(0x0100F400, mouse + tr("Forward"));
    add(0x0100F300, mouse + tr("Backward"));
    add(0x0100F700, mouse + tr("Scroll Up"));
    add(0x0100F800, mouse + tr("Scroll Down"));
    add(0x0100F500, mouse + tr("Tilt Left"));
    add(0x0100F600, mouse + tr("Tilt Right"));
    const QString launch = tr("Launch") + colon;
    add(0x06000100, launch + tr("Run Application or File"));
    add(0x06000200, launch + tr("Website"));
    add(0x06000300, launch + tr("Open Folder"));
    const QString media = tr("Media") + colon;
    add(0x060000FC, media + tr("Open Media Player"));
    add(0x06000400, media + tr("Open Other Player"));
    add(0x0300CD00, media + tr("Play/Pause"));
    add(0x0300B700, media + tr("Stop"));
    add(0x0300B600, media + tr("Previous Track"));
    add(0x0300B500, media + tr("Next Track"));
    add(0x0300E900, media + tr("Volume Up"));
    add(0x0300EA00, media + tr("Volume Down"));
    add(0x0300E200, media + tr("Mute"));
    const QString win = tr("Win") + colon;
    add(0x0000E300, win + tr("Windows Key"));
    add(0x00080700, win + tr("Show/Hide Desktop"));
    add(0x03009201, win + tr("Calculator"));
    add(0x00080900, win + tr("Search"));
    add(0x00081500, win + tr("Run"));
    add(0x03009401, win + tr("My Computer"));
    add(0x00085700, win + tr("Magnifier zoom in"));
    add(0x00085600, win + tr("Magnifier zoom out"));
    add(0x02000100, win + tr("Shut Down"));
    add(0x060000FB, win + tr("Restart"));
    add(0x02000200, win + tr("Standby"));
    const QString ppt = tr("PPT") + colon;
    add(0x00011300, ppt + tr("Draw a Line"));
    add(0x00003E00, ppt + tr("Play"));
    add(0x00023E00, ppt + tr("Full Screen"));
    add(0x00042B00, ppt + tr("Alt + Tab"));
    add(0x00052B00, ppt + tr("Ctrl + Alt + Tab"));
    add(0x00004B00, ppt + tr("Page Up"));
    add(0x00004E00, ppt + tr("Page Down"));
    const QString skype = tr("Skype") + colon;
    add(0x060000FD, skype + tr("Open Skype"));
    add(0x00044B00, skype + tr("Answer Call"));
    add(0x00044E00, skype + tr("Hang Up"));
    add(0x060000FA, tr("On-The-Fly Record"));
    add(0x060000FE, tr("Blueprint"));
    add(0x060000FF, tr("Call KELM"));
    add(0x0C000072, tr("KELM Download"));
}

void KorvoRGBQ7::getKeyDefinition(uchar profile, uchar key, uchar definition[4], QString &macroFile)
{
    std::fill_n(definition, 4, uchar(0));
    if (!ketrel)
        return;
    uchar type = 255;
    QList<QVariant> values;
    ketrel->getKeyAssignment(profile, key, type, values);
    uint v[3] = {0, 0, 0};
    auto need = [&](int n) {
        if (values.size() < n)
            return false;
        for (int i = 0; i < n; ++i) {
            if (type != MacroKey || i > 0) {
                if (!toUInt(values.at(i), v[i]))
                    return false;
            }
        }
        return true;
    };
    auto set = [&](uint b0, uint b1, uint b2, uint b3) {
        definition[0] = uchar(b0);
        definition[1] = uchar(b1);
        definition[2] = uchar(b2);
        definition[3] = uchar(b3);
    };
    switch (type) {
    case MouseButtonType: if (need(1)) set(0x01, 0, v[0], 0); break;
    case KeyboardKey: if (need(3)) set(0x00, v[0], v[1], v[2]); break;
    case MultiClick: if (need(3)) set(0x0A, v[0], 0x18, v[2]); break;
    case TripleClick: set(0x0A, 0xF0, 0x18, 0x03); break;
    case DpiFunction: if (need(1)) set(0x07, 0, v[0], 0); break;
    case AimDpi: if (need(1)) set(0x0B, 0, v[0], 0); break;
    case MediaKey:
    case BrowserKey:
    case SystemKey:
        if (need(1)) {
            for (const ConsumerRow &row : ConsumerRows) {
                if (row.type == type)
                    set(0x03, 0, v[0] < uint(row.count) ? row.usages[v[0]] : 0, row.byte3);
            }
        }
        break;
    case MacroKey:
        if (need(2)) {
            macroFile = values.at(0).toString();
            set(0x09, v[1] > 1 ? 1 : 0, key, v[1] & 0xFF);
        }
        break;
    case ProfileFunction: if (need(1)) set(0x08, 0, v[0], 0); break;
    case SoftwareFunction: if (need(3)) set(0x06, v[0], v[1], v[2]); break;
    default: break;
    }
}

bool KorvoRGBQ7::setKeyDefinition(uchar profile, uchar key, const uchar definition[4], const QString &macroFile)
{
    if (!libraryForChange())
        return false;
    const uchar kind = definition[0], b1 = definition[1], b2 = definition[2], b3 = definition[3];
    QList<QVariant> answer;
    if (KorvoRGBQ7Profile::code({kind, b1, b2, b3}) == 0) {
        answer = ketrel->setKeyAssignment(profile, key, Disabled);
    } else {
        switch (kind) {
        case 0x00: answer = ketrel->setKeyAssignment(profile, key, KeyboardKey, int(b1), int(b2), int(b3)); break;
        case 0x01: answer = ketrel->setKeyAssignment(profile, key, MouseButtonType, int(b2)); break;
        case 0x03: {
            uchar type = MouseButtonType;
            int index = 0;
            for (const ConsumerRow &row : ConsumerRows) {
                for (int i = 0; i < row.count; ++i) {
                    if (row.usages[i] == b2) {
                        type = row.type;
                        index = i;
                    }
                }
            }
            answer = ketrel->setKeyAssignment(profile, key, type, index);
            break;
        }
        case 0x06: answer = ketrel->setKeyAssignment(profile, key, SoftwareFunction, int(b1), int(b2), int(b3)); break;
        case 0x07: answer = ketrel->setKeyAssignment(profile, key, DpiFunction, int(b2)); break;
        case 0x08:
            // The mouse stores profile up, down and cycle (and their neighbours 0..5); a "profile
            // n" code would be stored as another function.
            if (b2 > 5) {
                qCWarning(lcKorvoRGBQ7) << "the mouse cannot store the profile function" << Qt::hex << b2;
                return false;
            }
            answer = ketrel->setKeyAssignment(profile, key, ProfileFunction, int(b2));
            break;
        case 0x09:
            answer = ketrel->setKeyAssignment(profile, key, MacroKey, macroFile, int(b3));
            break;
        case 0x0A: answer = ketrel->setKeyAssignment(profile, key, MultiClick, int(b1), int(b2), int(b3)); break;
        case 0x0B: answer = ketrel->setKeyAssignment(profile, key, AimDpi, int(b2)); break;
        default:
            qCWarning(lcKorvoRGBQ7) << "the mouse cannot store a key function of kind" << Qt::hex << kind;
            return false;
        }
    }
    const bool ok = !answer.isEmpty() && answer.first().toBool();
    if (ok && kind == 0x09)
        rememberMacro(macroFile);
    return ok;
}

QString KorvoRGBQ7::keyCombinationText(uint code) const
{
    const uchar modifiers = uchar(code >> 16);
    QString text;
    const struct { uchar bits; const char *word; } words[] = {
        {0x88, "Win"}, {0x11, "Ctrl"}, {0x44, "Alt"}, {0x22, "Shift"}};
    for (const auto &w : words) {
        if (modifiers & w.bits) {
            if (!text.isEmpty())
                text += QLatin1Char('+');
            text += QLatin1String(w.word);
        }
    }
    const QString name = keyNames.value(uchar(code >> 8));
    if (text.isEmpty())
        return name;
    return name.isEmpty() ? text : text + QLatin1Char('+') + name;
}

QString KorvoRGBQ7::functionText(uint code, int key) const
{
    // A key typed on the page keeps its text: it is named as typed.
    if (const KorvoRGBQ7Profile *p = currentProfile(); p && code != 0 && code <= 0xFFFFFF) {
        const QString typed = keyCombinationText(code);
        if (p->keyArguments(key) == QStringList{typed})
            return typed;
    }
    if (code >= 0x06000100 && code <= 0x06FFFFFF)
        code &= 0xFFFFFF00;
    const QString named = functionNames.value(code);
    if (!named.isEmpty())
        return named;
    if (code == 0)
        return tr("Disable");
    if (code <= 0xFFFFFF)
        return keyCombinationText(code);
    if ((code >> 24) == 0x09) {
        const KorvoRGBQ7Profile *p = currentProfile();
        const QStringList args = p ? p->keyArguments(key) : QStringList();
        if (!args.isEmpty())
            return tr("Macro") + QStringLiteral(": ") + QFileInfo(args.first()).baseName();
        return tr("Macro");
    }
    return tr("Disable");
}

QString KorvoRGBQ7::keySummaryText() const
{
    const KorvoRGBQ7Profile *c = currentProfile();
    if (!c)
        return QString();
    auto text = [&](int k) { return functionText(KorvoRGBQ7Profile::code(c->keyDefinition(k)), k); };
    const QString indent = QStringLiteral(":\n    ");
    QString s = QStringLiteral("Profile ") + QString::number(currentIndex + 1) + QStringLiteral(": ") + c->name();
    for (int k = 0; k < UserKeys; ++k)
        s += QStringLiteral("\n\n") + keyPositionName(k) + indent + text(k);
    return s;
}

QString KorvoRGBQ7::keyPositionName(int key)
{
    static constexpr const char *Names[] = {QT_TR_NOOP("Left"), QT_TR_NOOP("Right"), QT_TR_NOOP("Middle"),
                                            "K1", "K2", "DPI", "DPI +", "DPI -"};
    static_assert(std::size(Names) == UserKeys);
    return key >= 0 && key < UserKeys ? tr(Names[key]) : QString();
}

int KorvoRGBQ7::macroKeyCount() const
{
    int n = 0;
    for (const KorvoRGBQ7Profile *p : profileList) {
        for (int k = 0; k < UserKeys; ++k) {
            if (p->keyDefinition(k)[0] == 0x09)
                ++n;
        }
    }
    return n;
}

// The pane has moved or removed the file already, so the library no longer decodes its keys as
// macros: keys are picked by their macro record and the file their arguments name.
QList<std::pair<KorvoRGBQ7Profile *, int>> KorvoRGBQ7::keysPlaying(const QString &path)
{
    QList<std::pair<KorvoRGBQ7Profile *, int>> keys;
    const QString folder = ProgramFolder::path();
    const QString file = QDir::cleanPath(QDir(folder).absoluteFilePath(path));
    for (KorvoRGBQ7Profile *p : std::as_const(profileList)) {
        uchar records[40] = {};
        if (ketrel)
            ketrel->hidGetKeymatrix(p->index(), records);
        for (int k = 0; k < UserKeys; ++k) {
            const QStringList args = p->keyArguments(k);
            if ((records[4 * k] & 0xF0) != 0x90 || args.isEmpty())
                continue;
            if (QDir::cleanPath(QDir(folder).absoluteFilePath(args.first())) == file)
                keys.append({p, k});
        }
    }
    return keys;
}

void KorvoRGBQ7::renameMacroFile(const QString &oldPath, const QString &newPath)
{
    const QString folder = ProgramFolder::path();
    const auto keys = keysPlaying(oldPath);
    if (ketrel)
        ketrel->renameMacroBinding(QDir(folder).absoluteFilePath(oldPath), QDir(folder).absoluteFilePath(newPath));
    for (const auto &[p, k] : keys) {
        QStringList args = p->keyArguments(k);
        args[0] = QDir(folder).relativeFilePath(QDir(folder).absoluteFilePath(newPath));
        p->setKeyArguments(k, args);
    }
}

void KorvoRGBQ7::resetKeysUsingMacro(const QString &path)
{
    for (const auto &[p, k] : keysPlaying(path)) {
        // A key the mouse did not reset plays the macro still, and keeps its name.
        if (p->resetKeyDefinition(k))
            p->setKeyArguments(k, {});
    }
}

// --- macro files bound to keys ---

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void KorvoRGBQ7::rememberMacro(const QString &file)
{
    if (!file.isEmpty())
        sentMacros.insert(QDir::cleanPath(file), fileBytes(file));
}

void KorvoRGBQ7::rememberBoundMacros()
{
    for (int p = 0; p < profileList.size(); ++p) {
        for (int k = 0; k < UserKeys; ++k) {
            uchar d[4];
            QString file;
            getKeyDefinition(uchar(p), uchar(k), d, file);
            if (d[0] == 0x09 && !sentMacros.contains(QDir::cleanPath(file)))
                rememberMacro(file);
        }
    }
}

bool KorvoRGBQ7::macrosModified()
{
    for (auto it = sentMacros.cbegin(); it != sentMacros.cend(); ++it) {
        if (QFileInfo(it.key()).isFile() && fileBytes(it.key()) != it.value())
            return true;
    }
    return false;
}

QString KorvoRGBQ7::bindRefusal(const QString &path)
{
    // The mouse plays only key and button presses and releases ("Send {a down}"), by their
    // usage names; a file of none of them would leave the key doing nothing.
    const auto plays = [](const QByteArray &bytes) {
        Macro::Drask lines(Macro::DraskMoveForms{}, 0);
        lines.loadFileBytes(bytes);
        return std::any_of(lines.commands.cbegin(), lines.commands.cend(), [](const Macro::Cmd *cmd) {
            const auto *send = qobject_cast<const Macro::CmdSend *>(cmd);
            return send && !send->isText() && send->modifiers == 0
                && (send->mode == Macro::KeyDown || send->mode == Macro::KeyUp)
                && (Macro::quarilRGBKeyCode(send->keyName) != 0 || send->keyName == QLatin1String("WheelLeft")
                    || send->keyName == QLatin1String("WheelRight"));
        });
    };
    return Macro::bindRefusal(path, Macro::Player::Mouse, plays);
}

bool KorvoRGBQ7::refreshMacros()
{
    bool ok = true;
    QStringList written;
    Macro::BindRefusals refusals;
    for (int p = 0; p < profileList.size(); ++p) {
        for (int k = 0; k < UserKeys; ++k) {
            uchar d[4];
            QString file;
            getKeyDefinition(uchar(p), uchar(k), d, file);
            const QString path = QDir::cleanPath(file);
            if (d[0] != 0x09 || written.contains(path) || !sentMacros.contains(path))
                continue;
            if (fileBytes(path) == sentMacros.value(path))
                continue;
            // The library leaves out a line the mouse cannot hold: written, the key would play a
            // macro that is not the file's.
            if (const QString refusal = bindRefusal(path); !refusal.isEmpty()) {
                refusals.add(refusal);
                ok = false;
                continue;
            }
            // Binding the same file again encodes it afresh into the slot it already has.
            if (setKeyDefinition(uchar(p), uchar(k), d, path))
                written.append(path);
            else
                ok = false;
        }
    }
    refusals.tell();
    return ok;
}
