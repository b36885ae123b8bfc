// The settings a firmware update clears from the keyboard: saved before it, restored by the
// next device object.
#include "devices/quarillite/quarillite.h"

#include "devices/keyboard/keyboardtransport.h"
#include "devices/quarillite/quarillitebackup.h"
#include "devices/quarillite/quarillitecommands.h"
#include "devices/quarillite/quarillitelink.h"
#include "framework/programfolder.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace QuarilLiteBackup {

QByteArray encode(const QByteArray &statisticsBlock)
{
    const QByteArray block =
        statisticsBlock.left(KeyPressStatistics::Block::Size).leftJustified(KeyPressStatistics::Block::Size, '\0');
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
    QByteArray block(KeyPressStatistics::Block::Size, '\0');
    if (in.readRawData(block.data(), int(block.size())) != block.size() || in.status() != QDataStream::Ok
        || signature != Signature)
        return std::nullopt;
    return block;
}

} // namespace QuarilLiteBackup

QString QuarilLite::updaterFolder() const
{
    return ProgramFolder::filePath(QStringLiteral("FWUpdater/") + modelName());
}

QString QuarilLite::backupFile() const
{
    return settingsPath() + QStringLiteral("/backup.bin");
}

QString QuarilLite::backupProfileFile(int n) const
{
    return settingsPath() + QStringLiteral("/backupProfile%1.").arg(n) + profileExtension();
}

void QuarilLite::updateFirmware(QString filePath)
{
    // The updater is started through the program's firmware-update road, which writes the
    // backup first; this keyboard is not on it yet.
    qCWarning(lcQuarilLite) << "no firmware update for" << modelName() << "from" << filePath;
}

bool QuarilLite::writeBackup()
{
    const QByteArray bytes = QuarilLiteBackup::encode(stats.block());
    QSaveFile out(backupFile());
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        qCWarning(lcQuarilLite) << "cannot write" << backupFile() << out.errorString();
        return false;
    }
    QFile in(backupFile());
    if (!in.open(QIODevice::ReadOnly) || in.readAll() != bytes) {
        qCWarning(lcQuarilLite) << backupFile() << "does not read back as written";
        return false;
    }
    return true;
}

void QuarilLite::restoreBackup()
{
    QFile file(backupFile());
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcQuarilLite) << "cannot read" << backupFile();
        return;
    }
    const std::optional<QByteArray> block = QuarilLiteBackup::decode(file.read(QuarilLiteBackup::FileSize + 1));
    file.close();
    if (!block) {
        qCInfo(lcQuarilLite) << "backup.bin is not a backup of this program - left as it is";
        return;
    }
    stats.setBlock(*block);
    Keyboard::Session session(commandLink->transport());
    // Kept for the next start when the keyboard did not take it.
    if (!commandLink->write(QuarilLiteCommands::writeStatisticsBlock(), stats.block())) {
        qCWarning(lcQuarilLite) << "the statistics of the backup could not be written; the backup is kept";
        return;
    }
    QFile::remove(backupFile());
}
