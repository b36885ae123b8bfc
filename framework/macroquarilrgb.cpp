#include "framework/macroquarilrgb.h"

#include "framework/keynames.h"

#include <QHash>

#include <array>

namespace Macro {

namespace {

constexpr uint QuarilRGBBlockSize = 192;
constexpr uint HeaderSize = 2;
constexpr uint KeySize = 2;
constexpr uint WaitSize = 4;

constexpr uchar PressFlags = 0x01;
constexpr uchar ReleaseFlags = 0x81;
constexpr uchar WaitFlags = 0x7F;
constexpr uchar ChainMark = 0xFC;
constexpr uint WaitUnitMs = 10;
constexpr uint MaxWaitUnits = 0xFFFF;

bool isWait(uchar flags)
{
    return (flags & 0x7F) == WaitFlags;
}

struct KeyTables
{
    QHash<QString, uchar> codes;
    std::array<QString, 256> names;
};

// The key-name table in usage order: keyboard usages 0x04..0x73, left and right modifiers,
// mouse buttons.
const KeyTables &keyTables()
{
    static const KeyTables tables = [] {
        struct Range
        {
            int first;
            int count;
        };
        static constexpr Range ranges[] = {{0x04, 112}, {0xE0, 8}, {0xF0, 5}};
        KeyTables t;
        const QStringList &names = hidUsageKeyNames();
        qsizetype index = 0;
        for (const Range &r : ranges) {
            for (int i = 0; i < r.count && index < names.size(); ++i, ++index) {
                t.codes.insert(names.at(index), uchar(r.first + i));
                t.names[size_t(r.first + i)] = names.at(index);
            }
        }
        return t;
    }();
    return tables;
}

const uchar *bytesOf(const QByteArray &bytes, int *length)
{
    *length = int(bytes.size());
    return reinterpret_cast<const uchar *>(bytes.constData());
}

} // namespace

QuarilRGBFactory::QuarilRGBFactory(QObject *parent) : CmdFactory(parent) {}

Cmd *QuarilRGBFactory::newSleep(int ms)
{
    // Negative delays wait nothing, so they get the shortest wait too.
    return new QuarilRGBSleep(ms <= int(WaitUnitMs) ? int(WaitUnitMs) : ms);
}

Cmd *QuarilRGBFactory::newMouseMove(int, int, bool)
{
    return nullptr;
}

Cmd *QuarilRGBFactory::newSend(QString keyName, int mode, int modifiers)
{
    return new QuarilRGBSend(keyName, mode, modifiers);
}

Cmd *QuarilRGBFactory::newSendText(QString)
{
    return nullptr;
}

QuarilRGBSleep::QuarilRGBSleep(int ms, QObject *parent) : TolmSleep(ms, parent) {}

const uchar *QuarilRGBSleep::output(int *length)
{
    ownBytes.clear();
    uint t = (uint(qMax(ms, 0)) + 5) / 10 * 10;
    uint n = t / WaitUnitMs;
    while (n > MaxWaitUnits) {
        ownBytes.append(char(WaitFlags)).append('\0').append('\xFF').append('\xFF');
        t -= MaxWaitUnits * WaitUnitMs;
        n = t / WaitUnitMs;
    }
    ownBytes.append(char(WaitFlags)).append('\0').append(char(n >> 8)).append(char(n & 0xFF));
    return bytesOf(ownBytes, length);
}

QuarilRGBSend::QuarilRGBSend(const QString &keyName, int mode, int modifiers, QObject *parent)
    : TolmSend(keyName, mode, modifiers, parent)
{
}

const uchar *QuarilRGBSend::output(int *length)
{
    ownBytes.clear();
    const uchar code = quarilRGBKeyCode(keyName);
    if (mode != KeyDown && mode != KeyUp) {
        qCDebug(lcMacro, "ERROR:QuarilRGBSend::output");
    } else if (code != 0) {
        // A key without a code has no record; the macro reports it as skipped.
        ownBytes.append(char(mode == KeyDown ? PressFlags : ReleaseFlags)).append(char(code));
    }
    return bytesOf(ownBytes, length);
}

QuarilRGB::QuarilRGB(const QString &firmwareVersion, uint vidPid, int repeatCount, QObject *parent)
    : Tolm(new QuarilRGBFactory, repeatCount, parent)
{
    Q_UNUSED(firmwareVersion);
    Q_UNUSED(vidPid);
}

QuarilRGB::~QuarilRGB()
{
    delete factory;
    factory = nullptr;
}

const uchar *QuarilRGB::output(uint *length)
{
    skipped = keysWithoutCode([](const CmdSend *send) {
        return (send->mode == KeyDown || send->mode == KeyUp) && quarilRGBKeyCode(send->keyName) == 0;
    });
    return outputBlock(length, HeaderSize, QuarilRGBBlockSize, repeatCount);
}

void QuarilRGB::parse(const uchar *data, uint length)
{
    if (!data || length < HeaderSize)
        return;
    repeatCount = data[0] * 256 + data[1];

    auto keyEvent = [this](uchar flags, uchar code) {
        const QString name = quarilRGBKeyName(code);
        if (name.isEmpty()) {
            qCDebug(lcMacro, "can NOT parse this macro buf:");
            qCDebug(lcMacro, "[0x%x] [0x%x]", flags, code);
            return;
        }
        append(new QuarilRGBSend(name, (flags & 0x80) ? KeyUp : KeyDown, 0));
    };

    uint p = HeaderSize;
    while (p + 1 < length) {
        const uchar flags = data[p];
        const uchar code = data[p + 1];
        if (isWait(flags)) {
            if (quint64(p) + WaitSize > length)
                break;
            const uint wait = (uint(data[p + 2]) << 8 | data[p + 3]) * WaitUnitMs;
            if (wait >= WaitUnitMs)
                append(new QuarilRGBSleep(int(wait)));
            if (code != 0)
                keyEvent(flags, code);
            p += WaitSize;
        } else {
            const uint wait = uint(flags & 0x7F) * WaitUnitMs;
            if (wait > WaitUnitMs)
                append(new QuarilRGBSleep(int(wait - WaitUnitMs)));
            keyEvent(flags, code);
            p += KeySize;
        }
    }
}

uint QuarilRGB::getRealLength(const uchar *block, uint length)
{
    if (length < 2)
        return length;
    uint i = 1;
    while (i < length) {
        const uchar first = block[i - 1];
        const uchar second = block[i];
        if (isWait(first)) {
            i += WaitSize;
        } else if (second == ChainMark) {
            qCDebug(lcMacro) << "QuarilRGB::getRealLength() Find 0xfc at:" << i + 1;
            return i + 1;
        } else if (first == 0 && second == 0) {
            return i + 1;
        } else {
            i += KeySize;
        }
    }
    return length;
}

uint QuarilRGB::getRealBlockLength(const uchar *block, uint length)
{
    if (length < HeaderSize)
        return length;
    return HeaderSize + getRealLength(block + HeaderSize, length - HeaderSize);
}

uchar quarilRGBKeyCode(const QString &keyName)
{
    return keyTables().codes.value(keyName, 0);
}

QString quarilRGBKeyName(uchar code)
{
    return keyTables().names[code];
}

} // namespace Macro
