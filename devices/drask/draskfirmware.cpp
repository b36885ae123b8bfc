// Firmware updates: the updater archive is unpacked into the model's updater folder, and what
// the update clears from the mouse is saved first; the next device object restores it.
#include "devices/drask/drask.h"

#include "devices/drask/draskprofile.h"
#include "framework/atomicfile.h"
#include "framework/deviceshell.h"
#include "framework/firmwareupdate.h"
#include "framework/programfolder.h"

#include <QBuffer>
#include <QDataStream>
#include <QFileInfo>

#include <cstdlib>
#include <ctime>

QString Drask::updaterFolder() const
{
    return ProgramFolder::filePath(QStringLiteral("FWUpdater/") + modelName());
}

QString Drask::updaterName(const QString &archiveName)
{
    return FirmwareUpdate::exeOf(archiveName);
}

bool Drask::keepsMemory(const QString &archiveName)
{
    return archiveName == QLatin1String("SabloFWUpdaterV1.03.zip")
        || archiveName == QLatin1String("SabloLFWUpdaterV1.03.zip");
}

bool Drask::backupStampIsSignature() const
{
    return firmwareVersionText == QLatin1String("2.03") && model.earlyFirmware203;
}

// The backup is backup.bin (the stamp and the storage block) and every profile's export; the
// stamp in the mouse is written last, so a mouse whose backup is not whole never matches it.
// A usage record the mouse never gave is left out: backup.bin then ends after the stamp, and
// the restore writes no record.
class Drask::FirmwareSteps : public FirmwareUpdate
{
public:
    FirmwareSteps(Drask &device, bool keepsMemory) : d(device), keepsMemory(keepsMemory) {}

protected:
    QString deviceName() const override { return d.displayName(); }
    QString updaterFolder() const override { return d.updaterFolder(); }
    QString updaterName(const QString &archiveName) const override { return Drask::updaterName(archiveName); }
    void releaseDevice() override { d.closeCommandInterface(); }
    bool writeBackup() override;

private:
    Drask &d;
    bool keepsMemory;
};

void Drask::updateFirmware(QString filePath)
{
    FirmwareSteps(*this, keepsMemory(QFileInfo(filePath).fileName())).fromArchive(filePath);
}

bool Drask::FirmwareSteps::writeBackup()
{
    if (keepsMemory)
        return true;
    const CommandScope scope(&d);
    const QString folder = d.settingsFolder();
    const bool signature = d.backupStampIsSignature();
    qint64 stamp = BackupFileSignature;
    if (!signature) {
        d.writeBackupStamp(0);
        std::srand(unsigned(std::time(nullptr)));
        // 0 is what a cleared mouse holds; it never names a backup.
        stamp = std::rand() % 32767 + 1;
    }

    // Read again if the start could not: a record never read would come back as zeros.
    const bool storageHeld = d.storageReadable();
    if (!storageHeld) {
        qCWarning(lcDrask) << "the usage record could not be read; the backup goes without it";
        DeviceShell::instance()->showMessage(
            6, Drask::tr("The usage data of the %1 could not be read and are not in the backup: after the firmware update "
                  "they start again.")
                   .arg(d.displayName()));
    }
    QByteArray backup;
    {
        QBuffer buffer(&backup);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        out.setVersion(QDataStream::Qt_4_6);
        out << qint8(0) << stamp;
        if (storageHeld)
            out.writeRawData(d.storageBlock.constData(), d.storageBlock.size());
    }
    // A new backup's usage data have not been put back yet, whatever its stamp.
    d.settingsFile->remove(QLatin1String(StorageRestoredKey));
    FileWrite::saveSettings(*d.settingsFile);
    if (!saveBackup(folder + QStringLiteral("/backup.bin"), backup))
        return false;

    for (DraskProfile *p : std::as_const(d.profileList)) {
        const QString path = folder + QStringLiteral("/backupProfile") + QString::number(p->number() + 1)
            + QLatin1Char('.') + d.shortName();
        if (!saveBackup(path, [p](const QString &file) { return p->exportToFile(file); }))
            return false;
    }

    if (!signature && !(d.writeBackupStamp(stamp) && d.readBackupStamp() == stamp)) {
        qCWarning(lcDrask) << "the mouse did not take the backup stamp";
        return false;
    }
    return true;
}
