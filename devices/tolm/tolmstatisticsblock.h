#pragma once

#include "devices/keyboard/keyboardkeypositions.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QList>
#include <QtEndian>

#include <cstring>
#include <optional>

// Header-only: the families of the design run it without the Tolm's library.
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
    static const QList<quint8> &mainKeys()
    {
        static const QList<quint8> keys = keyRange({{0x04, 0x65}, {0xE0, 0xE7}});
        return keys;
    }
    static const QList<quint8> &extraKeys()
    {
        static const QList<quint8> keys = keyRange({{0xA0, 0xA8}});
        return keys;
    }

    QByteArray block() const { return statistics; }
    // Shorter blocks are padded with zeros, longer ones cut.
    void setBlock(const QByteArray &block) { statistics = block.left(Block::Size).leftJustified(Block::Size, '\0'); }
    quint32 blockValue(int offset) const
    {
        if (offset < 0 || offset + 4 > Block::Size)
            return 0;
        return qFromLittleEndian<quint32>(statistics.constData() + offset);
    }
    float widestSpread() const
    {
        const quint32 bits = blockValue(Block::WidestSpread);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }

    // Which records the keys held now (their codes, a key without one as 0) raised: the most
    // keys held at once and the widest spread between two of them.
    struct RaisedRecords
    {
        bool mostKeysHeld = false;
        bool widestSpread = false;
    };
    RaisedRecords recordHeldKeys(const QList<uchar> &held, const Keyboard::KeyPositions &positions)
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

    // The totals of the main and extra keys become the reset point.
    void setResetPoint(quint32 main, quint32 extra)
    {
        qToLittleEndian(main + extra, statistics.data() + Block::TotalAtReset);
        qToLittleEndian(main, statistics.data() + Block::MainAtReset);
        qToLittleEndian(extra, statistics.data() + Block::ExtraAtReset);
    }

private:
    static QList<quint8> keyRange(std::initializer_list<std::pair<int, int>> ranges)
    {
        QList<quint8> keys;
        for (const auto &[first, last] : ranges) {
            for (int code = first; code <= last; ++code)
                keys.append(quint8(code));
        }
        return keys;
    }

    QByteArray statistics = QByteArray(Block::Size, '\0');
};

// "backup.bin", the file a firmware update leaves for the next device object: a zero byte, the
// 64-bit signature and the statistics block, in QDataStream's big-endian order. A backup made
// while the keyboard gave no statistics block ends after the signature.
namespace Backup {

constexpr qint64 Signature = 0x3A9B0881ECBC4DD9;
constexpr int HeaderSize = 9;
constexpr int FileSize = 73;

// What a backup of this program holds: the statistics block, when the keyboard gave it.
struct Contents
{
    std::optional<QByteArray> statistics;
};

inline QByteArray encode(const std::optional<QByteArray> &statisticsBlock)
{
    using Block = StatisticsBlock::Block;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    out.setVersion(QDataStream::Qt_4_6);
    out << qint8(0) << Signature;
    if (statisticsBlock) {
        const QByteArray block = statisticsBlock->left(Block::Size).leftJustified(Block::Size, '\0');
        out.writeRawData(block.constData(), int(block.size()));
    }
    return bytes;
}

// What a backup of this program holds; nothing for a file that is short, carries another
// signature or has bytes past the block.
inline std::optional<Contents> decode(const QByteArray &file)
{
    if (file.size() != FileSize && file.size() != HeaderSize)
        return std::nullopt;
    QDataStream in(file);
    in.setVersion(QDataStream::Qt_4_6);
    qint8 marker = 0;
    qint64 signature = 0;
    in >> marker >> signature;
    if (in.status() != QDataStream::Ok || signature != Signature)
        return std::nullopt;
    if (file.size() == HeaderSize)
        return Contents{};
    QByteArray block(StatisticsBlock::Block::Size, '\0');
    if (in.readRawData(block.data(), int(block.size())) != block.size() || in.status() != QDataStream::Ok)
        return std::nullopt;
    return Contents{block};
}

// The same read from the file at path; nothing also when it cannot be read.
inline std::optional<Contents> read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decode(file.read(FileSize + 1));
}

} // namespace Backup

} // namespace TolmKeyboard
