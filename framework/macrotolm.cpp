#include "framework/macrotolm.h"

#include "framework/keynames.h"
#include "framework/macrodrask.h"

#include <QSet>

namespace Macro {

namespace {

// Kind bytes of the records that are not key events.
enum TolmRecord : uchar {
    TolmEnd = 0x00,
    TolmDelay20 = 0x01,
    TolmDelay100 = 0x03,
    TolmStep = 0xF9,
    TolmOrigin = 0xFA,
    TolmText = 0xFB,
    TolmChain = 0xFC,
};

constexpr uint TolmBlockSize = 128;
constexpr uint HeaderSize = 2;
constexpr uint ShortDelaySize = 2;
constexpr uint LongDelaySize = 4;
constexpr uint StepSize = 6;
constexpr uint TextSize = 12;
constexpr uint KeySize = 2;
// A text record is counted as its 4-byte head; its Ctrl+V key records count on their own.
constexpr uint TextHeadSize = 4;

constexpr uchar Europe2Code = 0x64;

QByteArray originMarker()
{
    static const QByteArray marker("\x10\xFA\x00\x01\x00\x01", 6);
    return marker;
}

int readSigned16(const uchar *p)
{
    return qint16(quint16(p[0] << 8 | p[1]));
}

const uchar *bytesOf(const QByteArray &bytes, int *length)
{
    *length = int(bytes.size());
    return reinterpret_cast<const uchar *>(bytes.constData());
}

} // namespace

TolmFactory::TolmFactory(const QString &firmwareVersion, uint vidPid, QObject *parent)
    : CmdFactory(parent), firmwareVersion(firmwareVersion), vidPid(vidPid)
{
}

Cmd *TolmFactory::newSleep(int ms)
{
    return new TolmSleep(ms);
}

Cmd *TolmFactory::newMouseMove(int x, int y, bool relative)
{
    return new TolmMouseMove(x, y, relative, firmwareVersion, vidPid);
}

Cmd *TolmFactory::newSend(QString keyName, int mode, int modifiers)
{
    return new TolmSend(keyName, mode, modifiers);
}

Cmd *TolmFactory::newSendText(QString text)
{
    QStringList &list = texts();
    auto *cmd = new TolmSend(text, int(list.size()));
    list.append(text);
    return cmd;
}

QStringList &TolmFactory::texts()
{
    if (paddedSize > sendTexts.size()) {
        // One allocation for the whole padding.
        sendTexts.resize(paddedSize);
        for (auto t = pastEnd.cbegin(); t != pastEnd.cend(); ++t)
            sendTexts[t.key()] = t.value();
    }
    pastEnd.clear();
    paddedSize = 0;
    return sendTexts;
}

QString TolmFactory::decodedText(int index)
{
    if (index < sendTexts.size())
        return sendTexts.at(index);
    if (index < textCount())
        return pastEnd.value(index);
    const QString placeholder = QStringLiteral("TeamText") + QString::number(index + 1);
    pastEnd.insert(index, placeholder);
    paddedSize = index + 1;
    return placeholder;
}

TolmSleep::TolmSleep(int ms, QObject *parent) : CmdSleep(ms, parent) {}

const uchar *TolmSleep::output(int *length)
{
    // A negative delay ("Sleep, -10") waits nothing, as on the computer.
    bytes = draskDelayRecords(uint(qMax(ms, 0)));
    return bytesOf(bytes, length);
}

TolmMouseMove::TolmMouseMove(int x, int y, bool relative, const QString &firmwareVersion, uint vidPid,
                             QObject *parent)
    : CmdMouseMove(x, y, relative, parent), firmwareVersion(firmwareVersion), vidPid(vidPid)
{
}

const uchar *TolmMouseMove::output(int *length)
{
    // Every model and firmware: absolute moves are steps from the origin.
    bytes = relative ? QByteArray() : originMarker();
    bytes += draskMoveSteps(x, y, TolmStep);
    return bytesOf(bytes, length);
}

TolmSend::TolmSend(const QString &text, int textIndex, QObject *parent)
    : CmdSend(text, parent), textIndex(textIndex)
{
}

TolmSend::TolmSend(const QString &keyName, int mode, int modifiers, QObject *parent)
    : CmdSend(keyName, mode, modifiers, parent), textIndex(-1)
{
}

const uchar *TolmSend::output(int *length)
{
    bytes = isText() ? draskTextRecord(textIndex) : draskKeyRecords(tolmKeyCode(keyName), mode, modifiers);
    return bytesOf(bytes, length);
}

Tolm::Tolm(const QString &firmwareVersion, uint vidPid, int repeatCount, QObject *parent)
    : Tolm(new TolmFactory(firmwareVersion, vidPid), repeatCount, parent)
{
}

Tolm::Tolm(CmdFactory *ownFactory, int repeatCount, QObject *parent)
    : Cmds(parent), repeatCount(uint(repeatCount) > 0xFFFFu ? 0xFFFF : repeatCount)
{
    factory = ownFactory;
}

Tolm::~Tolm()
{
    delete factory;
    factory = nullptr;
}

QStringList &Tolm::getSendStrings()
{
    qCDebug(lcMacro, "Tolm::getSendStrings():");
    auto *tolmFactory = qobject_cast<TolmFactory *>(factory);
    return tolmFactory ? tolmFactory->texts() : noTexts;
}

qsizetype Tolm::sendStringCount() const
{
    const auto *tolmFactory = qobject_cast<const TolmFactory *>(factory);
    return tolmFactory ? tolmFactory->textCount() : noTexts.size();
}

const uchar *Tolm::output(uint *length)
{
    if (commands.isEmpty())
        append(factory->newMouseMove(0, 0, true));

    skipped = keysWithoutCode([](const CmdSend *send) { return !send->isText() && tolmKeyCode(send->keyName) == 0; });
    return outputBlock(length, HeaderSize, TolmBlockSize, repeatCount);
}

void Tolm::parse(const uchar *data, uint length)
{
    if (!data || length < HeaderSize)
        return;
    repeatCount = data[0] * 256 + data[1];
    if (length <= 3)
        return;

    auto *tolmFactory = qobject_cast<TolmFactory *>(factory);
    const QString firmware = tolmFactory ? tolmFactory->firmwareVersion : QString();
    const uint vidPid = tolmFactory ? tolmFactory->vidPid : 0;

    QList<Cmd *> decoded;
    QSet<const Cmd *> origins;
    auto fits = [&](uint at, uint size) { return quint64(at) + size <= length; };

    uint p = HeaderSize;
    while (p + 1 < length) {
        const uchar flags = data[p];
        const uchar kind = data[p + 1];
        if (kind == TolmEnd)
            break;
        if (kind >= TolmDelay20 && kind <= TolmDelay100) {
            static constexpr int unitMs[] = {0, 20, 50, 100};
            uint n = flags;
            uint size = ShortDelaySize;
            if (flags == 0) {
                if (!fits(p, LongDelaySize))
                    break;
                n = uint(data[p + 2]) << 8 | data[p + 3];
                size = LongDelaySize;
            }
            decoded << new TolmSleep(int(n) * unitMs[kind]);
            p += size;
        } else if (kind == TolmStep || kind == TolmOrigin) {
            if (!fits(p, StepSize))
                break;
            if (kind == TolmOrigin) {
                Cmd *origin = new TolmMouseMove(0, 0, false, firmware, vidPid);
                origins.insert(origin);
                decoded << origin;
            } else {
                decoded << new TolmMouseMove(readSigned16(data + p + 2), -readSigned16(data + p + 4), true, firmware,
                                             vidPid);
            }
            p += StepSize;
        } else if (kind == TolmText && tolmFactory) {
            if (!fits(p, TextSize))
                break;
            const int index = data[p + 2] << 8 | data[p + 3];
            decoded << new TolmSend(tolmFactory->decodedText(index), index);
            p += TextSize;
        } else {
            const QString name = tolmKeyName(kind);
            if (!name.isEmpty())
                decoded << new TolmSend(name, (flags & 0x80) ? KeyUp : KeyDown, 0);
            p += KeySize;
        }
    }

    // An origin marker and the step after it are one absolute move.
    for (qsizetype i = 0; i + 1 < decoded.size(); ++i) {
        if (!origins.contains(decoded.at(i)))
            continue;
        auto *origin = static_cast<TolmMouseMove *>(decoded.at(i));
        auto *next = qobject_cast<TolmMouseMove *>(decoded.at(i + 1));
        if (!next)
            continue;
        origin->x = next->x;
        origin->y = next->y;
        delete decoded.takeAt(i + 1);
    }
    for (Cmd *cmd : std::as_const(decoded))
        append(cmd);
}

uint tolmMacroLength(const uchar *records, uint count)
{
    uint i = 1;
    while (i < count) {
        const uchar kind = records[i];
        if (kind == TolmEnd || kind == TolmChain)
            return i + 1;
        if (kind >= TolmDelay20 && kind <= TolmDelay100)
            i += records[i - 1] == 0 ? LongDelaySize : ShortDelaySize;
        else if (kind == TolmStep || kind == TolmOrigin)
            i += StepSize;
        else if (kind == TolmText)
            i += TextHeadSize;
        else
            i += KeySize;
    }
    return count + 2;
}

uchar tolmKeyCode(const QString &keyName)
{
    if (keyName == KEY_EUROPE2)
        return Europe2Code;
    return draskKeyCode(keyName);
}

QString tolmKeyName(uchar code)
{
    if (code == Europe2Code)
        return KEY_EUROPE2;
    return draskKeyName(code);
}

} // namespace Macro
