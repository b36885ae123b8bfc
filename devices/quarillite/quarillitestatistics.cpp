#include "devices/quarillite/quarillitestatistics.h"

#include <QtEndian>

#include <cstring>

namespace {

// The list's first entry: twice a byte this keyboard design keeps at 255.
constexpr uint FixedFirstEntry = 510;
constexpr int KeyboardBytes = 5;

QList<quint8> keyRange(std::initializer_list<std::pair<int, int>> ranges)
{
    QList<quint8> keys;
    for (const auto &[first, last] : ranges) {
        for (int code = first; code <= last; ++code)
            keys.append(quint8(code));
    }
    return keys;
}

QVariant known(std::optional<quint64> value)
{
    return value ? QVariant(qulonglong(*value)) : QVariant();
}

} // namespace

KeyPressStatistics::KeyPressStatistics()
    : keyboard(KeyboardBytes, '\0'), statistics(Block::Size, '\0')
{
    // Codes outside the counted groups are never summed; they start at 0 as the keyboard's
    // own counters of unused codes do. The counted ones are unknown until read.
    counters.fill(quint32(0));
    for (quint8 code : mainKeys() + extraKeys())
        counters[code].reset();
}

const QList<quint8> &KeyPressStatistics::mainKeys()
{
    static const QList<quint8> keys = keyRange({{0x04, 0x65}, {0xE0, 0xE7}});
    return keys;
}

const QList<quint8> &KeyPressStatistics::extraKeys()
{
    static const QList<quint8> keys = keyRange({{0xA0, 0xA8}});
    return keys;
}

void KeyPressStatistics::setBlock(const QByteArray &block)
{
    statistics = block.left(Block::Size).leftJustified(Block::Size, '\0');
}

quint32 KeyPressStatistics::blockValue(int offset) const
{
    if (offset < 0 || offset + 4 > Block::Size)
        return 0;
    return qFromLittleEndian<quint32>(statistics.constData() + offset);
}

float KeyPressStatistics::widestSpread() const
{
    const quint32 bits = blockValue(Block::WidestSpread);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

KeyPressStatistics::RaisedRecords KeyPressStatistics::recordHeldKeys(const QList<uchar> &held,
                                                                   const Keyboard::KeyPositions &positions)
{
    RaisedRecords raised;
    const quint32 count = quint32(held.size());
    if (count > blockValue(Block::MostKeysHeld)) {
        qToLittleEndian(count, statistics.data() + Block::MostKeysHeld);
        raised.mostKeysHeld = true;
    }
    const float spread = Keyboard::widestTravel(held, positions);
    // Bytes that are no distance (FF FF FF FF of a block never written is no number) hold no
    // record; compared as they are, nothing would ever beat them.
    const float stored = widestSpread();
    if (spread > (stored >= 0.0f ? stored : 0.0f)) {
        quint32 bits;
        std::memcpy(&bits, &spread, sizeof bits);
        qToLittleEndian(bits, statistics.data() + Block::WidestSpread);
        raised.widestSpread = true;
    }
    return raised;
}

std::optional<quint32> KeyPressStatistics::counter(int code) const
{
    if (code < 0 || code >= KeyCodes)
        return std::nullopt;
    return counters[size_t(code)];
}

void KeyPressStatistics::setCounter(int code, std::optional<quint32> count)
{
    if (code >= 0 && code < KeyCodes)
        counters[size_t(code)] = count;
}

void KeyPressStatistics::addPendingKey(int code)
{
    if (code >= 0 && code < KeyCodes)
        pending.append(quint8(code));
}

QList<quint8> KeyPressStatistics::keysToRead() const
{
    QList<quint8> keys = pending;
    for (quint8 code : mainKeys() + extraKeys()) {
        if (!counters[code] && !keys.contains(code))
            keys.append(code);
    }
    return keys;
}

void KeyPressStatistics::setKeyboardBytes(const QByteArray &five)
{
    keyboard = five.left(KeyboardBytes).leftJustified(KeyboardBytes, '\0');
}

std::optional<quint64> KeyPressStatistics::sum(const QList<quint8> &keys) const
{
    quint64 total = 0;
    for (quint8 code : keys) {
        if (!counters[code])
            return std::nullopt;
        total += *counters[code];
    }
    return total;
}

QVariantList KeyPressStatistics::list() const
{
    const std::optional<quint64> main = sum(mainKeys());
    const std::optional<quint64> extra = sum(extraKeys());
    std::optional<quint64> total;
    if (main && extra)
        total = *main + *extra;
    // A keyboard whose counters went below the reset point (cleared by itself) counts nothing
    // since.
    const auto since = [](std::optional<quint64> now, quint32 atReset) -> std::optional<quint64> {
        if (!now)
            return std::nullopt;
        return *now > atReset ? *now - atReset : 0;
    };
    const auto byte = [this](int i) { return uint(quint8(keyboard.at(i))); };

    QVariantList list{FixedFirstEntry,
                      byte(1),
                      byte(2),
                      uint(blockValue(Block::MostKeysHeld)),
                      widestSpread(),
                      known(total ? std::optional<quint64>(*total * 60 / 1000) : std::nullopt),
                      byte(4),
                      known(total),
                      known(main),
                      known(extra),
                      known(since(total, blockValue(Block::TotalAtReset))),
                      known(since(main, blockValue(Block::MainAtReset))),
                      known(since(extra, blockValue(Block::ExtraAtReset)))};
    for (int code = 0; code < KeyCodes; ++code) {
        const std::optional<quint32> &c = counters[size_t(code)];
        list.append(c ? QVariant(uint(*c)) : QVariant());
    }
    return list;
}

bool KeyPressStatistics::markReset()
{
    const std::optional<quint64> main = sum(mainKeys());
    const std::optional<quint64> extra = sum(extraKeys());
    if (!main || !extra)
        return false;
    // 24-bit counters of 115 keys stay far below 2^32.
    qToLittleEndian(quint32(*main + *extra), statistics.data() + Block::TotalAtReset);
    qToLittleEndian(quint32(*main), statistics.data() + Block::MainAtReset);
    qToLittleEndian(quint32(*extra), statistics.data() + Block::ExtraAtReset);
    return true;
}
