// Firmware updates: the updater archive is unpacked into the model's updater folder, and what
// the update clears from the keyboard is saved first; the next device object restores it.
#include "devices/tolm/tolm.h"

#include "devices/tolm/tolmdesign.h"
#include "devices/tolm/tolmprofile.h"
#include "framework/programfolder.h"

QString Tolm::updaterName(const QString &archiveName)
{
    return FirmwareUpdate::exeOf(archiveName);
}

void Tolm::updateFirmware(QString filePath)
{
    TolmKeyboard::Design<Tolm>::updateFirmware(*this, filePath);
}

bool Tolm::restoreStatistics(const QByteArray &block)
{
    statistics.setBlock(block);
    return writeStatistics();
}

std::optional<QByteArray> Tolm::backupStatistics()
{
    if (!loadStatisticsBlock())
        return std::nullopt;
    return statisticsBlock();
}

bool Tolm::writeProfileBackup(TolmProfile &profile, const QString &file)
{
    return profile.writeExportFile(file);
}

bool Tolm::restoreProfileBackup(TolmProfile &profile, const QString &file)
{
    return profile.readExportFile(file);
}
