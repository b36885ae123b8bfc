#include "framework/macrodrask.h"

#include "framework/keynames.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>

namespace Macro {

namespace {

constexpr int MaxStep = 2047;
// Far more than a macro block holds; keeps a typed "Send {a 2000000000}" from taking the
// memory of the machine. The device family still sees an over-long block.
constexpr int MaxRepeatedRecords = 64;

constexpr uchar PressFlags = 0x01;
constexpr uchar ReleaseFlags = 0x81;
constexpr uchar ModifierFlags = 0x00;
constexpr uchar MoveFlags = 0x04;
constexpr uchar PairFlags = 0x08;
constexpr uchar MarkerFlags = 0x10;

constexpr uchar CtrlCode = 0xE0;
constexpr uchar ShiftCode = 0xE1;
constexpr uchar AltCode = 0xE2;
constexpr uchar WinCode = 0xE3;
constexpr uchar VCode = 0x19;

// Record sizes by kind.
constexpr uint ShortDelaySize = 2;
constexpr uint LongDelaySize = 4;
constexpr uint PairSize = 4;
constexpr uint TextSize = 12;
constexpr uint StepSize = 6;
constexpr uint KeySize = 2;

struct KeyTables
{
    QHash<QString, uchar> codes;
    std::array<QString, 256> names;
};

const KeyTables &keyTables()
{
    static const KeyTables tables = [] {
        KeyTables t;
        auto add = [&t](const QString &name, int code) {
            t.codes.insert(name, uchar(code));
            if (t.names[code].isEmpty())
                t.names[code] = name;
        };
        for (int i = 0; i < 26; ++i)
            add(QString(QChar(u'a' + i)), 0x04 + i);
        for (int i = 1; i <= 9; ++i)
            add(QString::number(i), 0x1E + i - 1);
        add(KEY_0, 0x27);
        const QString block28[] = { KEY_ENTER, KEY_ESC, KEY_BS, KEY_TAB, KEY_SPACE,
                                    KEY_MINUS, KEY_EQUAL, KEY_LBRACKET, KEY_RBRACKET, KEY_BACKSLASH };
        for (int i = 0; i < 10; ++i)
            add(block28[i], 0x28 + i);
        const QString block33[] = { KEY_SEMICOLON, KEY_QUOTE, KEY_GRAVE, KEY_COMMA,
                                    KEY_PERIOD, KEY_SLASH, KEY_CAPSLOCK };
        for (int i = 0; i < 7; ++i)
            add(block33[i], 0x33 + i);
        for (int i = 1; i <= 12; ++i)
            add(QStringLiteral("F") + QString::number(i), 0x3A + i - 1);
        const QString block46[] = { KEY_PRINTSCREEN, KEY_SCROLLLOCK, KEY_PAUSE, KEY_INS,
                                    KEY_HOME, KEY_PGUP, KEY_DEL, KEY_END, KEY_PGDN, KEY_RIGHT,
                                    KEY_LEFT, KEY_DOWN, KEY_UP, KEY_NUMLOCK, KEY_NUMPADDIV,
                                    KEY_NUMPADMULT, KEY_NUMPADSUB, KEY_NUMPADADD, KEY_NUMPADENTER };
        for (int i = 0; i < 19; ++i)
            add(block46[i], 0x46 + i);
        for (int i = 1; i <= 9; ++i)
            add(QStringLiteral("Numpad") + QString::number(i), 0x59 + i - 1);
        add(KEY_NUMPAD0, 0x62);
        add(KEY_NUMPADDOT, 0x63);
        add(KEY_APPSKEY, 0x65);
        for (int i = 13; i <= 24; ++i)
            add(QStringLiteral("F") + QString::number(i), 0x68 + i - 13);
        // The generic names first: they are what a code reads back as.
        add(KEY_CTRL, CtrlCode);
        add(KEY_LCTRL, CtrlCode);
        add(KEY_SHIFT, ShiftCode);
        add(KEY_LSHIFT, ShiftCode);
        add(KEY_ALT, AltCode);
        add(KEY_LALT, AltCode);
        add(KEY_WIN, WinCode);
        add(KEY_LWIN, WinCode);
        add(KEY_RCTRL, 0xE4);
        add(KEY_RSHIFT, 0xE5);
        add(KEY_RALT, 0xE6);
        add(KEY_RWIN, 0xE7);
        const QString buttons[] = { KEY_LBUTTON, KEY_RBUTTON, KEY_MBUTTON, KEY_XBUTTON1,
                                    KEY_XBUTTON2, KEY_WHEELLEFT, KEY_WHEELRIGHT, KEY_WHEELUP,
                                    KEY_WHEELDOWN };
        for (int i = 0; i < 9; ++i)
            add(buttons[i], 0xF0 + i);
        return t;
    }();
    return tables;
}

void appendWord(QByteArray &b, int value)
{
    const quint16 v = quint16(value);
    b.append(char(v >> 8)).append(char(v & 0xFF));
}

int readSigned16(const uchar *p)
{
    return qint16(quint16(p[0] << 8 | p[1]));
}

// A coordinate and the relative flag in two bytes: v = 2c + f, the low byte v's lowest eight
// bits, the high byte the next seven above a constant 1.
void appendPairValue(QByteArray &b, int c, bool relative)
{
    const uint v = uint(c) * 2u + (relative ? 1u : 0u);
    b.append(char(((v >> 7) & 0xFF) | 0x01)).append(char(v & 0xFF));
}

struct PairValue
{
    int coordinate;
    bool relative;
};

PairValue readPairValue(const uchar *p)
{
    // The high byte's bit 0 is the constant; the 15-bit value v is signed.
    const int high = qint8(p[0]) >> 1;
    const int v = high * 256 + p[1];
    return { v >> 1, (v & 1) != 0 };
}

QByteArray originMarker(uchar kind)
{
    QByteArray b;
    b.append(char(MarkerFlags)).append(char(kind));
    appendWord(b, 1);
    appendWord(b, 1);
    return b;
}

} // namespace

QByteArray draskDelayRecords(uint ms)
{
    QByteArray b;
    uint t = (ms + 5) / 10 * 10;
    for (;;) {
        uint n = t / 20;
        uchar unit = DraskDelay20;
        if (n > 0xFFFF) {
            n = t / 50;
            unit = DraskDelay50;
        }
        if (n > 0xFFFF) {
            n = t / 100;
            unit = DraskDelay100;
        }
        if (n > 0xFFFF) {
            b.append('\0').append(char(DraskDelay100)).append('\xFF').append('\xFF');
            t -= 0xFFFFu * 100u;
            continue;
        }
        if (n == 0)
            break;
        if (n <= 0xFF) {
            b.append(char(n)).append(char(unit));
        } else {
            b.append('\0').append(char(unit));
            appendWord(b, int(n));
        }
        break;
    }
    return b;
}

QByteArray draskMoveSteps(int x, int y, uchar kind)
{
    QByteArray b;
    qint64 rx = x;
    qint64 ry = y;
    int steps = 0;
    do {
        const int cx = int(std::clamp<qint64>(rx, -MaxStep, MaxStep));
        const int cy = int(std::clamp<qint64>(ry, -MaxStep, MaxStep));
        b.append(char(MoveFlags)).append(char(kind));
        appendWord(b, cx);
        appendWord(b, -cy);
        rx -= cx;
        ry -= cy;
        if (++steps == MaxRepeatedRecords && (rx != 0 || ry != 0)) {
            qCWarning(lcMacro) << "cursor move" << x << y << "cut to" << steps << "steps";
            break;
        }
    } while (rx != 0 || ry != 0);
    return b;
}

QByteArray draskTextRecord(int textIndex)
{
    QByteArray b;
    b.append(char(MarkerFlags)).append(char(DraskText));
    appendWord(b, textIndex);
    b.append(char(PressFlags)).append(char(CtrlCode));
    b.append(char(PressFlags)).append(char(VCode));
    b.append(char(ReleaseFlags)).append(char(VCode));
    b.append(char(ReleaseFlags)).append(char(CtrlCode));
    return b;
}

QByteArray draskKeyRecords(uchar code, int mode, int modifiers)
{
    QByteArray b;
    // A key without a code would write kind byte 0, which ends the macro; a key form with the
    // count 0 is no key at all.
    if (code == 0 || mode == 0)
        return b;
    const std::pair<int, uchar> modifierCodes[] = {
        { Alt, AltCode }, { Shift, ShiftCode }, { Ctrl, CtrlCode }, { Win, WinCode },
    };
    for (const auto &[bit, modifierCode] : modifierCodes) {
        if (modifiers & bit)
            b.append(char(ModifierFlags)).append(char(modifierCode));
    }
    if (mode >= 1) {
        const int presses = std::min(mode, MaxRepeatedRecords);
        if (presses < mode)
            qCWarning(lcMacro) << "key presses cut from" << mode << "to" << presses;
        for (int i = 0; i < presses; ++i) {
            b.append(char(PressFlags)).append(char(code));
            b.append(char(ReleaseFlags)).append(char(code));
        }
    } else if (mode == KeyDown) {
        b.append(char(PressFlags)).append(char(code));
    } else if (mode == KeyUp) {
        b.append(char(ReleaseFlags)).append(char(code));
    }
    return b;
}

uchar draskKeyCode(const QString &keyName)
{
    const KeyTables &t = keyTables();
    const auto it = t.codes.constFind(keyName);
    if (it != t.codes.cend())
        return it.value();
    if (keyName.size() == 1 && keyName.at(0) >= u'A' && keyName.at(0) <= u'Z')
        return uchar(0x04 + (keyName.at(0).unicode() - u'A'));
    return 0;
}

QString draskKeyName(uchar code)
{
    return keyTables().names[code];
}

uint draskMacroLength(const uchar *records, uint count)
{
    uint i = 1;
    while (i < count) {
        const uchar kind = records[i];
        if (kind == DraskEnd)
            return i + 1;
        if (kind >= DraskDelay20 && kind <= DraskDelay100)
            i += records[i - 1] == 0 ? LongDelaySize : ShortDelaySize;
        else if (kind >= DraskPairX && kind <= DraskText)
            i += 4;
        else if (kind >= DraskStepFC && kind <= DraskOriginFE)
            i += StepSize;
        else
            i += KeySize;
    }
    return count + 2;
}

DraskFactory::DraskFactory(DraskMoveForms moves, QObject *parent) : CmdFactory(parent), moves(moves)
{
}

Cmd *DraskFactory::newSleep(int ms)
{
    return new DraskSleep(ms);
}

Cmd *DraskFactory::newMouseMove(int x, int y, bool relative)
{
    return new DraskMouseMove(x, y, relative, moves);
}

Cmd *DraskFactory::newSend(QString keyName, int mode, int modifiers)
{
    return new DraskSend(keyName, mode, modifiers);
}

Cmd *DraskFactory::newSendText(QString text)
{
    auto *cmd = new DraskSend(text, int(sendTexts.size()));
    sendTexts.append(text);
    return cmd;
}

DraskSleep::DraskSleep(int ms, QObject *parent) : CmdSleep(ms, parent) {}

const uchar *DraskSleep::output(int *length)
{
    // A negative delay ("Sleep, -10") waits nothing, as on the computer.
    bytes = draskDelayRecords(uint(qMax(ms, 0)));
    *length = int(bytes.size());
    return reinterpret_cast<const uchar *>(bytes.constData());
}

DraskMouseMove::DraskMouseMove(int x, int y, bool relative, DraskMoveForms moves, QObject *parent)
    : CmdMouseMove(x, y, relative, parent), moves(moves)
{
}

const uchar *DraskMouseMove::output(int *length)
{
    const DraskMoveForms &forms = moves;
    bytes.clear();
    const bool pair = relative ? forms.relative == DraskRelativeMove::Pair
                               : forms.absolute == DraskAbsoluteMove::Pair;
    if (pair) {
        bytes.append(char(PairFlags)).append(char(DraskPairX));
        appendPairValue(bytes, x, relative);
        bytes.append(char(PairFlags)).append(char(DraskPairY));
        appendPairValue(bytes, y, relative);
    } else {
        uchar stepKind = DraskStepFC;
        if (relative) {
            stepKind = forms.relative == DraskRelativeMove::StepsFD ? DraskStepFD : DraskStepFC;
        } else if (forms.absolute == DraskAbsoluteMove::OriginFD) {
            bytes += originMarker(DraskStepFD);
            stepKind = DraskStepFC;
        } else {
            bytes += originMarker(DraskOriginFE);
            stepKind = DraskStepFD;
        }
        bytes += draskMoveSteps(x, y, stepKind);
    }
    *length = int(bytes.size());
    return reinterpret_cast<const uchar *>(bytes.constData());
}

DraskSend::DraskSend(const QString &text, int textIndex, QObject *parent)
    : CmdSend(text, parent), textIndex(textIndex)
{
}

DraskSend::DraskSend(const QString &keyName, int mode, int modifiers, QObject *parent)
    : CmdSend(keyName, mode, modifiers, parent), textIndex(-1)
{
}

const uchar *DraskSend::output(int *length)
{
    bytes = isText() ? draskTextRecord(textIndex) : draskKeyRecords(draskKeyCode(keyName), mode, modifiers);
    *length = int(bytes.size());
    return reinterpret_cast<const uchar *>(bytes.constData());
}

Drask::Drask(DraskMoveForms moves, int repeatCount, QObject *parent)
    : Cmds(parent),
      repeatCount(uint(repeatCount) > 0xFFFFu ? 0xFFFF : repeatCount),
      draskFactory(new DraskFactory(moves))
{
    factory = draskFactory;
}

Drask::~Drask()
{
    delete factory;
    factory = nullptr;
    draskFactory = nullptr;
}

QStringList &Drask::getSendStrings()
{
    return draskFactory->sendTexts;
}

const uchar *Drask::output(uint *length)
{
    const uint blockSize = *length == DraskSmallBlockSize ? DraskSmallBlockSize : DraskBlockSize;
    if (commands.isEmpty())
        append(factory->newMouseMove(0, 0, true));

    skipped = keysWithoutCode([](const CmdSend *send) { return !send->isText() && draskKeyCode(send->keyName) == 0; });
    return outputBlock(length, 2, blockSize, repeatCount);
}

void Drask::parse(const uchar *data, uint length)
{
    if (!data || length < 2)
        return;
    repeatCount = data[0] * 256 + data[1];
    const DraskMoveForms moves = draskFactory->moves;
    // Whether 0xFD is the origin marker rather than a step on this model.
    const bool fdOrigin = moves.absolute == DraskAbsoluteMove::OriginFD;

    QList<Cmd *> decoded;
    QSet<const Cmd *> origins;
    auto newMove = [&](int x, int y, bool relative) {
        Cmd *cmd = new DraskMouseMove(x, y, relative, moves);
        decoded << cmd;
        return cmd;
    };
    auto fits = [&](uint at, uint size) { return uint64_t(at) + size <= length; };

    uint p = 2;
    while (p + 1 < length) {
        const uchar flags = data[p];
        const uchar kind = data[p + 1];
        if (kind == DraskEnd)
            break;
        if (kind >= DraskDelay20 && kind <= DraskDelay100) {
            static constexpr int unitMs[] = { 0, 20, 50, 100 };
            uint n = flags;
            uint size = ShortDelaySize;
            if (flags == 0) {
                if (!fits(p, LongDelaySize))
                    break;
                n = uint(data[p + 2]) << 8 | data[p + 3];
                size = LongDelaySize;
            }
            decoded << new DraskSleep(int(n) * unitMs[kind]);
            p += size;
        } else if (kind == DraskPairX || kind == DraskPairY) {
            if (!fits(p, PairSize))
                break;
            const PairValue first = readPairValue(data + p + 2);
            p += PairSize;
            if (kind == DraskPairY) {
                newMove(0, first.coordinate, first.relative);
                continue;
            }
            PairValue second { 0, first.relative };
            if (p + 1 < length && data[p + 1] == DraskPairY && fits(p, PairSize)) {
                second = readPairValue(data + p + 2);
                p += PairSize;
            }
            newMove(first.coordinate, second.coordinate, first.relative);
        } else if (kind == DraskText) {
            if (!fits(p, TextSize))
                break;
            const int index = data[p + 2] << 8 | data[p + 3];
            QStringList &texts = draskFactory->sendTexts;
            if (texts.size() < index + 1) {
                // One allocation: the index is 16 bits, and growing by appends took most of
                // the decoding of a block naming a high one.
                texts.resize(index + 1);
                texts[index] = QStringLiteral("TeamText") + QString::number(index + 1);
            }
            decoded << new DraskSend(texts.at(index), index);
            p += TextSize;
        } else if (kind == DraskStepFC || kind == DraskStepFD || kind == DraskOriginFE) {
            if (!fits(p, StepSize))
                break;
            if (kind == DraskOriginFE || (kind == DraskStepFD && fdOrigin))
                origins.insert(newMove(0, 0, false));
            else
                newMove(readSigned16(data + p + 2), -readSigned16(data + p + 4), true);
            p += StepSize;
        } else {
            const QString name = draskKeyName(kind);
            if (!name.isEmpty())
                decoded << new DraskSend(name, (flags & 0x80) ? KeyUp : KeyDown, 0);
            p += KeySize;
        }
    }

    // An origin marker and the steps after it are one absolute move.
    for (qsizetype i = 0; i + 1 < decoded.size(); ++i) {
        if (!origins.contains(decoded.at(i)))
            continue;
        auto *origin = static_cast<DraskMouseMove *>(decoded.at(i));
        auto *next = qobject_cast<DraskMouseMove *>(decoded.at(i + 1));
        if (!next)
            continue;
        origin->x = next->x;
        origin->y = next->y;
        delete decoded.takeAt(i + 1);
    }
    for (Cmd *cmd : std::as_const(decoded))
        append(cmd);
}

} // namespace Macro
