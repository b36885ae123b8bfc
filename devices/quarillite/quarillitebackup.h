#pragma once

#include <QByteArray>

#include <optional>

// "backup.bin", the file a firmware update leaves for the next device object: a zero byte, the
// 64-bit signature and the 64-byte statistics block, in QDataStream's big-endian order.
namespace QuarilLiteBackup {

constexpr qint64 Signature = 0x3A9B0881ECBC4DD9;
constexpr int FileSize = 73;

QByteArray encode(const QByteArray &statisticsBlock);
// The statistics block of a backup of this program; nothing for a file that is short, carries
// another signature or has bytes past the block.
std::optional<QByteArray> decode(const QByteArray &file);

} // namespace QuarilLiteBackup
