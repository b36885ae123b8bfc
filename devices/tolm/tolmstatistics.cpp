// Key statistics: the keyboard's press counters, the keys held down together, the finger
// travel between them and the baselines of the last reset.
#include "devices/tolm/tolm.h"

#include "devices/tolm/tolmcommands.h"

#include <QTimer>
#include <QtEndian>

#include <cmath>
#include <vector>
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
constexpr float TravelUnit = 14.651602f;
constexpr int UpdateDelayMs = 500;
constexpr int ResetReadAttempts = 3;

// Row y, then key code and x of each key in that row.
struct KeyRow
{
    int y;
    std::vector<std::pair<uchar, int>> keys;
};

const std::vector<KeyRow> &keyRows()
{
    static const std::vector<KeyRow> rows = {
    {27, {{0x29, 55}, {0x3A, 109}, {0x3B, 137}, {0x3C, 164}, {0x3D, 192}, {0x3E, 233}, {0x3F, 260}, {0x40, 288},
          {0x41, 315}, {0x42, 356}, {0x43, 383}, {0x44, 409}, {0x45, 439}, {0x46, 474}, {0x47, 502}, {0x48, 529}}},
    {62, {{0xA0, 20}, {0x35, 55}, {0x1E, 82}, {0x1F, 109}, {0x20, 137}, {0x21, 164}, {0x22, 192}, {0x23, 219},
          {0x24, 247}, {0x25, 274}, {0x26, 301}, {0x27, 329}, {0x2D, 356}, {0x2E, 384}, {0x2A, 411}, {0x49, 474},
          {0x4A, 502}, {0x4B, 529}, {0x53, 565}, {0x54, 592}, {0x55, 620}, {0x56, 647}}},
    {90, {{0xA1, 20}, {0x2B, 55}, {0x14, 96}, {0x1A, 123}, {0x08, 150}, {0x15, 178}, {0x17, 205}, {0x1C, 233},
          {0x18, 260}, {0x0C, 288}, {0x12, 315}, {0x13, 342}, {0x2F, 370}, {0x30, 397}, {0x31, 425}, {0x4C, 474},
          {0x4D, 502}, {0x4E, 529}, {0x5F, 565}, {0x60, 592}, {0x61, 620}, {0x57, 647}}},
    {117, {{0xA2, 20}, {0x39, 55}, {0x04, 103}, {0x16, 130}, {0x07, 158}, {0x09, 185}, {0x0A, 212}, {0x0B, 240},
           {0x0D, 267}, {0x0E, 295}, {0x0F, 322}, {0x33, 350}, {0x34, 377}, {0x28, 404}, {0x5C, 565}, {0x5D, 592},
           {0x5E, 620}}},
    {145, {{0xE1, 55}, {0x64, 89}, {0x1D, 116}, {0x1B, 143}, {0x06, 171}, {0x19, 198}, {0x05, 226}, {0x11, 254},
           {0x10, 281}, {0x36, 308}, {0x37, 336}, {0x38, 363}, {0xE5, 390}, {0x52, 502}, {0x59, 565}, {0x5A, 592},
           {0x5B, 620}, {0x58, 647}}},
    {173, {{0xE0, 55}, {0xE3, 96}, {0xE2, 130}, {0x2C, 163}, {0xE6, 322}, {0x65, 391}, {0xE4, 425}, {0x50, 474},
           {0x51, 502}, {0x4F, 529}}},
    {224, {{0xA3, 198}, {0xA4, 226}, {0xA5, 253}, {0xA6, 416}, {0xA7, 444}, {0xA8, 471}}},
    };
    return rows;
}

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
    positions.clear();
    for (const KeyRow &row : keyRows()) {
        for (const auto &[code, x] : row.keys)
            positions.insert(code, QPoint(x, row.y));
    }
}

float Tolm::fingerTravel(QPoint a, QPoint b)
{
    const int dx = a.x() - b.x();
    const int dy = a.y() - b.y();
    return float(std::sqrt(double(dx * dx + dy * dy))) / TravelUnit;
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
    float farthest = 0.0f;
    for (int a = 0; a < down.size(); ++a) {
        for (int b = a + 1; b < down.size(); ++b)
            farthest = std::max(farthest, fingerTravel(positions.value(down.at(a)), positions.value(down.at(b))));
    }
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
