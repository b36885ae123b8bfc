#include "devices/quarillite/quarillitestatistics.h"

#include <algorithm>
#include <bitset>
#include <iterator>

namespace {

// The list's first entry: twice a byte this keyboard design keeps at 255.
constexpr uint FixedFirstEntry = 510;
constexpr int KeyboardBytes = 5;

QVariant known(std::optional<quint64> value)
{
    return value ? QVariant(qulonglong(*value)) : QVariant();
}

} // namespace

KeyPressStatistics::KeyPressStatistics()
    : keyboard(KeyboardBytes, '\0')
{
    // Codes outside the counted groups are never summed; they start at 0 as the keyboard's
    // own counters of unused codes do. The counted ones are unknown until read.
    counters.fill(quint32(0));
    for (const QList<quint8> *keys : {&mainKeys(), &extraKeys()})
        for (quint8 code : *keys)
            counters[code].reset();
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
    // Every statistics update asks: the codes already listed are marked, not searched for.
    std::bitset<256> listed;
    for (quint8 code : pending)
        listed.set(code);
    QList<quint8> keys;
    keys.reserve(pending.size() + mainKeys().size() + extraKeys().size());
    keys.append(pending);
    for (const QList<quint8> *counted : {&mainKeys(), &extraKeys()}) {
        for (quint8 code : *counted) {
            if (!counters[code] && !listed.test(code)) {
                listed.set(code);
                keys.append(code);
            }
        }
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

    // Made at its size, the counters written in place: grown value by value it cost more than
    // the figures, at every page update.
    QVariantList list(ListSize);
    QVariant *out = list.data();
    const QVariant head[] = {FixedFirstEntry,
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
    static_assert(sizeof(head) / sizeof(head[0]) + KeyCodes == ListSize);
    out = std::copy(std::begin(head), std::end(head), out);
    for (int code = 0; code < KeyCodes; ++code) {
        // An unknown counter stays the empty value the list was made with.
        if (const std::optional<quint32> &c = counters[size_t(code)])
            out[code] = QVariant(uint(*c));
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
    setResetPoint(quint32(*main), quint32(*extra));
    return true;
}
