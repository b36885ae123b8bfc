// Key statistics: the keyboard's press counters, the keys held down together, the finger
// travel between them and the baselines of the last reset.
#include "devices/tolm/tolm.h"

#include "devices/keyboard/keyboardkeypositions.h"
#include "devices/tolm/tolmcommands.h"
#include "devices/tolm/tolmdesign.h"

#include <QTimer>

#include <utility>

using namespace TolmCommands;

namespace {

constexpr int UpdateDelayMs = 500;
constexpr int ResetReadAttempts = 3;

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
    const TolmKeyboard::StatisticsBlock::RaisedRecords raised = statistics.recordHeldKeys(down, positions);
    if (!raised.mostKeysHeld && !raised.widestSpread)
        return;
    // A keyboard macro that plays sends its own keys; the block waits for its end.
    if (statisticsPaused)
        statisticsWritePending = true;
    else
        writeStatisticsBlock();
}

bool Tolm::loadStatisticsBlock()
{
    if (statisticsLoaded)
        return true;
    QByteArray stats(StatisticsSize, '\0');
    statisticsLoaded = readBlock(TolmCommands::readStatistics(), reinterpret_cast<uchar *>(stats.data()), StatisticsSize);
    if (statisticsLoaded)
        statistics.setBlock(stats);
    return statisticsLoaded;
}

void Tolm::writeStatisticsBlock()
{
    // A block never read would go back as zeros over the keyboard's records and baselines; read
    // now, it is the keyboard's, and the record raised on the unread copy is dropped.
    if (!statisticsLoaded) {
        loadStatisticsBlock();
        closeCommandInterface();
        return;
    }
    TolmKeyboard::Design<Tolm>::writeKeepingBackup(*this, [this] { writeStatistics(); });
    closeCommandInterface();
}

void Tolm::slotUpdateStatistics()
{
    // Asked in the middle of a change, the keyboard would answer nothing: read once it ended.
    if (putOffWhileAChangeWaits([this] { slotUpdateStatistics(); }))
        return;
    if (statisticsPaused || statisticsPageLeft)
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
    auto sum = [this](const QList<quint8> &keys) {
        quint32 total = 0;
        for (quint8 u : keys)
            total += pressCounts[u] > 0 ? quint32(pressCounts[u]) : 0;
        return total;
    };
    using Block = TolmKeyboard::StatisticsBlock::Block;
    const quint32 a = sum(statistics.mainKeys());
    const quint32 b = sum(statistics.extraKeys());
    const quint32 t = a + b;
    // Counters below their baseline (a keyboard that was cleared) read as nothing since.
    auto since = [](quint32 now, quint32 base) { return now > base ? now - base : 0u; };
    const auto counter = [this](int i) { return uint(quint8(counterBytes.at(i))); };

    QVariantList list{uint(travelMinimum) * 2,
                      counter(1),
                      counter(2),
                      uint(statistics.blockValue(Block::MostKeysHeld)),
                      statistics.widestSpread(),
                      uint(quint64(t) * 60 / 1000),
                      counter(4),
                      uint(t),
                      uint(a),
                      uint(b),
                      uint(since(t, statistics.blockValue(Block::TotalAtReset))),
                      uint(since(a, statistics.blockValue(Block::MainAtReset))),
                      uint(since(b, statistics.blockValue(Block::ExtraAtReset)))};
    for (int code = 0; code < PressCounters; ++code)
        list.append(pressCounts[size_t(code)]);
    statisticsPageLeft = false;
    QTimer::singleShot(UpdateDelayMs, this, &Tolm::slotUpdateStatistics);
    return list;
}

Tolm::StatisticsReset Tolm::resetKeyStatistics()
{
    // A counter that cannot be read, or a block never read, leaves the statistics as they are.
    bool read = true;
    auto readAll = [this, &read](const QList<quint8> &keys) {
        quint32 total = 0;
        for (quint8 u : keys) {
            std::optional<QByteArray> reply;
            for (int attempt = 0; attempt < ResetReadAttempts && !reply; ++attempt)
                reply = readReply(readPressCount(u));
            pressCounts[u] = reply ? TolmCommands::pressCount(*reply) : -1;
            total += reply ? quint32(pressCounts[u]) : 0;
            read = read && reply;
        }
        return total;
    };
    const quint32 a = readAll(statistics.mainKeys());
    const quint32 b = readAll(statistics.extraKeys());
    if (!read || !loadStatisticsBlock()) {
        qCWarning(lcTolm) << "the key press counters or the statistics block cannot be read; no reset";
        closeCommandInterface();
        return StatisticsReset::NotRead;
    }
    // The reset point the keyboard keeps when it does not take the new one.
    const QByteArray held = statistics.block();
    statistics.setResetPoint(a, b);
    // A reset is the user's change: a backup waiting for an update would undo it.
    const bool written = writeStatistics();
    closeCommandInterface();
    if (!written)
        statistics.setBlock(held);
    return written ? StatisticsReset::Done : StatisticsReset::NotTaken;
}

bool Tolm::writeStatistics()
{
    return writeBlock(TolmCommands::writeStatistics(), reinterpret_cast<const uchar *>(statistics.block().constData()),
                      StatisticsSize);
}
