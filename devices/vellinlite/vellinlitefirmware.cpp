// The firmware update on the shared road: the Vellin Lite's own steps are its updater folder,
// the updater named after the archive and the export of its six profiles as the backup, which
// nothing reads back: the next start reads the profiles from the mouse as always.
#include "devices/vellinlite/vellinlite.h"

#include "devices/vellinlite/vellinliteprofile.h"
#include "framework/firmwareupdate.h"
#include "framework/programfolder.h"

class VellinLite::FirmwareSteps : public FirmwareUpdate
{
public:
    explicit FirmwareSteps(VellinLite &device) : d(device) {}

protected:
    QString deviceName() const override { return d.displayName(); }
    QString updaterFolder() const override { return d.updaterFolder(); }
    QString updaterName(const QString &archiveName) const override { return exeOf(archiveName); }
    void releaseDevice() override { d.closeCommandInterface(); }
    bool writeBackup() override
    {
        for (VellinLiteProfile *p : std::as_const(d.profileList)) {
            if (!saveBackup(d.backupPath(p->number() + 1), [p](const QString &file) { return p->exportProfile(file); }))
                return false;
        }
        return true;
    }

private:
    VellinLite &d;
};

QString VellinLite::updaterFolder() const
{
    return ProgramFolder::filePath(QStringLiteral("FWUpdater/") + modelName());
}

QString VellinLite::backupPath(int n) const
{
    return settingsFolder() + QStringLiteral("/backupProfile") + QString::number(n) + QLatin1Char('.') + shortName();
}

void VellinLite::updateFirmware(QString filePath)
{
    FirmwareSteps(*this).fromArchive(filePath);
}
