// Key statistics: the keyboard's press counters, the keys held down together, the finger
// travel between them and the baselines of the last reset.
#include "devices/tolm/tolm.h"

#include "devices/keyboard/keyboardkeypositions.h"
#include "devices/tolm/tolmcommands.h"

#include <QTimer>
#include <QtEndian>

#include <cstring>
#include <utility>

using namespace TolmCommands;

namespace {

struct Statistics
{
    static constexpr int TotalBaseline = 0;
    static constexpr int KeyboardBaseline = 4;
    static constexpr int ExtraBaseline = 8;
    static constexpr int KeysDown = 12;
    static constexpr int Travel = 16;
};

constexpr std::pair<int, int> KeyboardKeys[] = {{0x04, 0x65}, {0xE0, 0xE7}};
constexpr std::pair<int, int> ExtraKeys[] = {{0xA0, 0xA8}};
constexpr int UpdateDelayMs = 500;
constexpr int ResetReadAttempts = 3;

quint32 uint32At(const QByteArray &block, int offset)
{
    return qFromLittleEndian<quint32>(block.constData() + offset);
}

void setUint32At(QByteArray &block, int offset, quint32 value)
{
    qToLittleEndian(value, block.data() + offset);
}

float floatAt(const QByteArray &block, int offset)
{
    const quint32 bits = uint32At(block, offset);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void setFloatAt(QByteArray &block, int offset, float f)
{
    quint32 bits;
    std::memcpy(&bits, &f, sizeof bits);
    setUint32At(block, offset, bits);
}

} // namespace

void Tolm::buildKeyPositions()
{
    positions = Keyboard::fullSizeKeyPositions();
}

void Tolm::updateStatisticsMaxima(quint8 byteIndex, quint8 bits)
{
    QList<uchar> down;
    const QMap<uchar, uchar> &usages = keyUsages();
    for (int i = 0; i < int(keyBits.size()); ++i) {
        const quint8 byte = i == byteIndex ? bits : keyBits[size_t(i)];
        for (int j = 0; j < 8; ++j) {
            if (!(byte & (1 << j)))
                down.append(usages.value(uchar(i * 8 + j), 0));
        }
    }
    bool changed = false;
    if (quint32(down.size()) > uint32At(statistics, Statistics::KeysDown)) {
        setUint32At(statistics, Statistics::KeysDown, quint32(down.size()));
        changed = true;
    }
    const float farthest = Keyboard::widestTravel(down, positions);
    if (farthest > floatAt(statistics, Statistics::Travel)) {
        setFloatAt(statistics, Statistics::Travel, farthest);
        changed = true;
    }
    if (!changed)
        return;
    // A keyboard macro that plays sends its own keys; the block waits for its end.
    if (statisticsPaused)
        statisticsWritePending = true;
    else
        writeStatisticsBlock();
}

void Tolm::writeStatisticsBlock()
{
    // Counting keys changes none of the keyboard's settings: a firmware update's backup stays
    // for the keyboard that comes back.
    const bool awaiting = std::exchange(backupAwaitsUpdate, false);
    writeBlock(TolmCommands::writeStatistics(), reinterpret_cast<const uchar *>(statistics.constData()),
               StatisticsSize);
    backupAwaitsUpdate = awaiting;
    closeCommandInterface();
}

void Tolm::slotUpdateStatistics()
{
    if (statisticsPaused)
        return;
    for (quint8 code : std::as_const(pendingStatisticsKeys)) {
        const auto reply = readReply(readPressCount(code));
        pressCounts[code] = reply ? TolmCommands::pressCount(*reply) : -1;
    }
    pendingStatisticsKeys.clear();
    if (const auto reply = readReply(readCounters()))
        counterBytes = TolmCommands::counters(*reply);
    closeCommandInterface();
}

QVariantList Tolm::keyStatistics()
{
    // A counter that could not be read (-1) counts nothing.
    auto sum = [this](const auto &ranges) {
        quint32 total = 0;
        for (const auto &[first, last] : ranges) {
            for (int u = first; u <= last; ++u)
                total += pressCounts[size_t(u)] > 0 ? quint32(pressCounts[size_t(u)]) : 0;
        }
        return total;
    };
    const quint32 a = sum(KeyboardKeys);
    const quint32 b = sum(ExtraKeys);
    const quint32 t = a + b;
    // Counters below their baseline (a keyboard that was cleared) read as nothing since.
    auto since = [](quint32 now, quint32 base) { return now > base ? now - base : 0u; };
    const auto counter = [this](int i) { return uint(quint8(counterBytes.at(i))); };

    QVariantList list{uint(travelMinimum) * 2,
                      counter(1),
                      counter(2),
                      uint(uint32At(statistics, Statistics::KeysDown)),
                      floatAt(statistics, Statistics::Travel),
                      uint(quint64(t) * 60 / 1000),
                      counter(4),
                      uint(t),
                      uint(a),
                      uint(b),
                      uint(since(t, uint32At(statistics, Statistics::TotalBaseline))),
                      uint(since(a, uint32At(statistics, Statistics::KeyboardBaseline))),
                      uint(since(b, uint32At(statistics, Statistics::ExtraBaseline)))};
    for (int code = 0; code < PressCounters; ++code)
        list.append(pressCounts[size_t(code)]);
    QTimer::singleShot(UpdateDelayMs, this, &Tolm::slotUpdateStatistics);
    return list;
}

void Tolm::resetKeyStatistics()
{
    auto readAll = [this](const auto &ranges) {
        quint32 total = 0;
        for (const auto &[first, last] : ranges) {
            for (int u = first; u <= last; ++u) {
                std::optional<QByteArray> reply;
                for (int attempt = 0; attempt < ResetReadAttempts && !reply; ++attempt)
                    reply = readReply(readPressCount(quint8(u)));
                pressCounts[size_t(u)] = reply ? TolmCommands::pressCount(*reply) : -1;
                total += reply ? quint32(pressCounts[size_t(u)]) : 0;
            }
        }
        return total;
    };
    const quint32 a = readAll(KeyboardKeys);
    const quint32 b = readAll(ExtraKeys);
    setUint32At(statistics, Statistics::TotalBaseline, a + b);
    setUint32At(statistics, Statistics::KeyboardBaseline, a);
    setUint32At(statistics, Statistics::ExtraBaseline, b);
    // A reset is the user's change: a backup waiting for an update would undo it.
    writeBlock(TolmCommands::writeStatistics(), reinterpret_cast<const uchar *>(statistics.constData()),
               StatisticsSize);
    closeCommandInterface();
}
