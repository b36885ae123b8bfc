#pragma once

#include "devices/keyboard/keyboardkeypositions.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace TolmKeyboard {

// The 64-byte block a keyboard of the Tolm design keeps for the program: the totals at the
// user's last reset and two records, little-endian; the program writes bytes 0 to 19 and keeps
// the rest. No I/O: the device reads and writes, this object keeps and computes.
class StatisticsBlock
{
public:
    struct Block
    {
        static constexpr int TotalAtReset = 0;
        static constexpr int MainAtReset = 4;
        static constexpr int ExtraAtReset = 8;
        static constexpr int MostKeysHeld = 12;
        static constexpr int WidestSpread = 16; // a float
        static constexpr int Size = 64;
    };

    // The main keys (0x04-0x65 and the modifiers 0xE0-0xE7), then the extra keys (0xA0-0xA8):
    // the keys whose press counters are counted.
    static const QList<quint8> &mainKeys();
    static const QList<quint8> &extraKeys();

    QByteArray block() const { return statistics; }
    // Shorter blocks are padded with zeros, longer ones cut.
    void setBlock(const QByteArray &block);
    quint32 blockValue(int offset) const;
    float widestSpread() const;

    // Which records the keys held now (their codes, a key without one as 0) raised: the most
    // keys held at once and the widest spread between two of them.
    struct RaisedRecords
    {
        bool mostKeysHeld = false;
        bool widestSpread = false;
    };
    RaisedRecords recordHeldKeys(const QList<uchar> &held, const Keyboard::KeyPositions &positions);

    // The totals of the main and extra keys become the reset point.
    void setResetPoint(quint32 main, quint32 extra);

private:
    QByteArray statistics = QByteArray(Block::Size, '\0');
};

// "backup.bin", the file a firmware update leaves for the next device object: a zero byte, the
// 64-bit signature and the statistics block, in QDataStream's big-endian order.
namespace Backup {

constexpr qint64 Signature = 0x3A9B0881ECBC4DD9;
constexpr int FileSize = 73;

QByteArray encode(const QByteArray &statisticsBlock);
// The statistics block of a backup of this program; nothing for a file that is short, carries
// another signature or has bytes past the block.
std::optional<QByteArray> decode(const QByteArray &file);
// The same read from the file at path; nothing also when it cannot be read.
std::optional<QByteArray> read(const QString &path);

} // namespace Backup

} // namespace TolmKeyboard
