// Firmware updates: the updater archive is unpacked into the model's updater folder, and what
// the update clears from the keyboard is saved first; the next device object restores it.
#include "devices/tolm/tolm.h"

#include "devices/tolm/tolmcommands.h"
#include "devices/tolm/tolmprofile.h"
#include "framework/deviceshell.h"
#include "framework/firmwareupdate.h"
#include "framework/programfolder.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>

namespace {

constexpr qint64 BackupSignature = 0x3A9B0881ECBC4DD9;

} // namespace

QString Tolm::updaterFolder() const
{
    return ProgramFolder::filePath(QStringLiteral("FWUpdater/") + modelName());
}

QString Tolm::updaterName(const QString &archiveName)
{
    return FirmwareUpdate::exeOf(archiveName);
}

QString Tolm::backupFile() const
{
    return settingsPath() + QStringLiteral("/backup.bin");
}

QString Tolm::backupProfileFile(int n) const
{
    return settingsPath() + QStringLiteral("/backupProfile%1.").arg(n) + shortName();
}

// The backup: every profile's export, then backup.bin with the statistics block, which the next
// device object takes as the sign that a backup is there to restore.
class Tolm::FirmwareSteps : public FirmwareUpdate
{
public:
    explicit FirmwareSteps(Tolm &device) : d(device) {}

protected:
    QString deviceName() const override { return d.modelName(); }
    QString updaterFolder() const override { return d.updaterFolder(); }
    QString updaterName(const QString &archiveName) const override { return Tolm::updaterName(archiveName); }
    void releaseDevice() override { d.closeCommandInterface(); }
    bool writeBackup() override
    {
        for (TolmProfile *p : std::as_const(d.profileList)) {
            const bool saved = saveBackup(d.backupProfileFile(p->number() + 1),
                                          [p](const QString &file) { return p->writeExportFile(file); });
            d.closeCommandInterface();
            if (!saved)
                return false;
        }
        QByteArray backup;
        QBuffer buffer(&backup);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        out.setVersion(QDataStream::Qt_4_6);
        out << qint8(0) << BackupSignature;
        out.writeRawData(d.statistics.constData(), int(d.statistics.size()));
        return saveBackup(d.backupFile(), backup);
    }
    // From now on a change to the keyboard means the update did not happen.
    void started() override { d.backupAwaitsUpdate = true; }

private:
    Tolm &d;
};

void Tolm::updateFirmware(QString filePath)
{
    FirmwareSteps(*this).fromArchive(filePath);
}

void Tolm::discardBackup()
{
    backupAwaitsUpdate = false;
    QFile::remove(backupFile());
    for (int n = 1; n <= profileCount(); ++n)
        QFile::remove(backupProfileFile(n));
}

void Tolm::restoreBackup()
{
    if (!QFile::exists(backupFile()))
        return;
    QFile file(backupFile());
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcTolm) << "cannot read" << backupFile();
        return;
    }
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_4_6);
    qint8 marker = 0;
    qint64 signature = 0;
    QByteArray stats(TolmCommands::StatisticsSize, '\0');
    in >> marker >> signature;
    const bool complete =
        in.readRawData(stats.data(), int(stats.size())) == stats.size() && in.status() == QDataStream::Ok;
    file.close();
    if (!complete || signature != BackupSignature) {
        qCInfo(lcTolm) << "backup.bin is not a backup of this program - left as it is";
        return;
    }

    QStringList refused;
    for (int n = 1; n <= profileList.size(); ++n) {
        const QString path = backupProfileFile(n);
        if (!QFile::exists(path))
            continue;
        // A file that was not taken over whole stays for the next try.
        if (profileList.at(n - 1)->readExportFile(path))
            QFile::remove(path);
        else
            refused << QString::number(n);
        closeCommandInterface();
    }
    statistics = stats;
    const bool statisticsRestored = writeBlock(TolmCommands::writeStatistics(),
                                               reinterpret_cast<const uchar *>(statistics.constData()),
                                               TolmCommands::StatisticsSize);
    closeCommandInterface();
    if (!refused.isEmpty() || !statisticsRestored) {
        qCWarning(lcTolm) << "backup not fully restored; profiles refused:" << refused
                          << "statistics:" << statisticsRestored;
        DeviceShell::instance()->showMessage(
            6, tr("The settings of %1 could not all be put back after the firmware update. The backup is kept in %2 "
                  "and tried again when the keyboard is next connected.")
                   .arg(modelName(), QDir::toNativeSeparators(settingsPath())));
        return;
    }
    QFile::remove(backupFile());
}
