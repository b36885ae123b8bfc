#include "devices/tolm/tolmstatisticsblock.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QtEndian>

#include <cstring>

namespace TolmKeyboard {

namespace {

QList<quint8> keyRange(std::initializer_list<std::pair<int, int>> ranges)
{
    QList<quint8> keys;
    for (const auto &[first, last] : ranges) {
        for (int code = first; code <= last; ++code)
            keys.append(quint8(code));
    }
    return keys;
}

} // namespace

const QList<quint8> &StatisticsBlock::mainKeys()
{
    static const QList<quint8> keys = keyRange({{0x04, 0x65}, {0xE0, 0xE7}});
    return keys;
}

const QList<quint8> &StatisticsBlock::extraKeys()
{
    static const QList<quint8> keys = keyRange({{0xA0, 0xA8}});
    return keys;
}

void StatisticsBlock::setBlock(const QByteArray &block)
{
    statistics = block.left(Block::Size).leftJustified(Block::Size, '\0');
}

quint32 StatisticsBlock::blockValue(int offset) const
{
    if (offset < 0 || offset + 4 > Block::Size)
        return 0;
    return qFromLittleEndian<quint32>(statistics.constData() + offset);
}

float StatisticsBlock::widestSpread() const
{
    const quint32 bits = blockValue(Block::WidestSpread);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

StatisticsBlock::RaisedRecords StatisticsBlock::recordHeldKeys(const QList<uchar> &held,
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

void StatisticsBlock::setResetPoint(quint32 main, quint32 extra)
{
    qToLittleEndian(main + extra, statistics.data() + Block::TotalAtReset);
    qToLittleEndian(main, statistics.data() + Block::MainAtReset);
    qToLittleEndian(extra, statistics.data() + Block::ExtraAtReset);
}

namespace Backup {

QByteArray encode(const QByteArray &statisticsBlock)
{
    using Block = StatisticsBlock::Block;
    const QByteArray block = statisticsBlock.left(Block::Size).leftJustified(Block::Size, '\0');
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    out.setVersion(QDataStream::Qt_4_6);
    out << qint8(0) << Signature;
    out.writeRawData(block.constData(), int(block.size()));
    return bytes;
}

std::optional<QByteArray> decode(const QByteArray &file)
{
    if (file.size() != FileSize)
        return std::nullopt;
    QDataStream in(file);
    in.setVersion(QDataStream::Qt_4_6);
    qint8 marker = 0;
    qint64 signature = 0;
    in >> marker >> signature;
    QByteArray block(StatisticsBlock::Block::Size, '\0');
    if (in.readRawData(block.data(), int(block.size())) != block.size() || in.status() != QDataStream::Ok
        || signature != Signature)
        return std::nullopt;
    return block;
}

std::optional<QByteArray> read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decode(file.read(FileSize + 1));
}

} // namespace Backup

} // namespace TolmKeyboard
