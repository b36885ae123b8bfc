// The firmware update: the updater from the downloaded archive, the backups it leaves beside
// the settings, and the hook that relabels the updater's window while it runs.
#include "devices/quarilrgb/quarilrgb.h"
#include "devices/quarilrgb/quarilrgbprofile.h"
#include "framework/deviceshell.h"
#include "framework/firmwareupdate.h"
#include "libs/plk8306fw/plk8306fw.h"

#include <QBuffer>
#include <QDataStream>

namespace {

constexpr qint64 BackupSignature = 0x3A9B0881ECBC4DD9;

} // namespace

// The keyboard's own steps on the shared road: its fixed updater, the signature file and every
// profile as the backup, and the hook that relabels the updater's window.
class QuarilRGB::FirmwareSteps : public FirmwareUpdate
{
public:
    explicit FirmwareSteps(QuarilRGB &device) : d(device) {}

protected:
    QString deviceName() const override { return d.modelName(); }
    QString updaterFolder() const override { return d.appDirPath() + QStringLiteral("/FWUpdater/") + d.modelName(); }
    QString updaterName(const QString &) const override
    {
        return d.modelRow ? QString::fromLatin1(d.modelRow->updaterProgram) : QString();
    }
    void releaseDevice() override { d.closeCommandInterface(); }
    bool writeBackup() override
    {
        QByteArray backup;
        QBuffer buffer(&backup);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        out.setVersion(QDataStream::Qt_4_6);
        out << qint8(0) << qint64(BackupSignature);
        if (!saveBackup(d.settingsFolder() + QStringLiteral("/backup.bin"), backup))
            return false;
        for (QuarilRGBProfile *p : std::as_const(d.profileList)) {
            const QString path = d.settingsFolder() + QStringLiteral("/backupProfile%1.").arg(p->index() + 1)
                + d.profileFileExtension();
            if (!saveBackup(path, [p](const QString &file) { return p->writeFile(file); }))
                return false;
        }
        return true;
    }
    void beforeStart() override
    {
        if (!d.installUpdaterHook())
            qCWarning(lcQuarilRGB) << "InstallHook Fail";
    }

private:
    QuarilRGB &d;
};

void QuarilRGB::updateFirmware(QString filePath)
{
    // The forced update hands the keyboard to the updater, but only to one that runs.
    if (FirmwareSteps(*this).fromArchive(filePath) && window && window->property("firmwareUpdateRunning").toBool())
        DeviceShell::instance()->closeDevice((modelRow ? modelRow : kind.models)->deviceId);
}

bool QuarilRGB::startUnpackedUpdater()
{
    return modelRow && FirmwareSteps(*this).fromUnpacked(QString::fromLatin1(modelRow->updaterProgram));
}

bool QuarilRGB::installUpdaterHook()
{
    if (hookWindow != 0)
        return true;
    const quintptr caller = DeviceShell::instance()->settingsWindowId();
    if (caller == 0 || !InstallHook(caller))
        return false;
    hookWindow = caller;
    return true;
}
