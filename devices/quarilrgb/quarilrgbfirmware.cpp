// The firmware update: the updater from the downloaded archive, the backups it leaves beside
// the settings, and the hook that relabels the updater's window while it runs.
#include "devices/quarilrgb/quarilrgb.h"
#include "devices/quarilrgb/quarilrgbprofile.h"
#include "framework/deviceshell.h"
#include "libs/plk8306fw/plk8306fw.h"
#include "platform/archive/archive.h"
#include "platform/process/processlauncher.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr qint64 BackupSignature = 0x3A9B0881ECBC4DD9;

} // namespace

void QuarilRGB::updateFirmware(QString filePath)
{
    const QString name = QFileInfo(filePath).fileName();
    const QString folder = appDirPath() + QStringLiteral("/FWUpdater/") + modelName();
    QDir().mkpath(folder);
    // The archive is the one the download gave, not a file of that name in the current folder.
    const QString archive = folder + QLatin1Char('/') + name;
    if (QFileInfo(filePath).absoluteFilePath() != QFileInfo(archive).absoluteFilePath()) {
        QFile::remove(archive);
        QFile::rename(filePath, archive);
    }
    if (!Archive::extractAll(archive, folder))
        qCWarning(lcQuarilRGB) << "cannot unpack" << archive;
    QFile::remove(archive);

    QSaveFile backup(settingsFolder() + QStringLiteral("/backup.bin"));
    if (backup.open(QIODevice::WriteOnly)) {
        QDataStream out(&backup);
        out.setVersion(QDataStream::Qt_4_6);
        out << qint8(0) << qint64(BackupSignature);
        backup.commit();
    }
    for (QuarilRGBProfile *p : std::as_const(profileList))
        p->writeFile(settingsFolder() + QStringLiteral("/backupProfile%1.").arg(p->index() + 1)
                     + profileFileExtension());

    if (DeviceShell::instance()->settingsWindowId() != 0 && !installUpdaterHook())
        qCWarning(lcQuarilRGB) << "InstallHook Fail";
    const QString updater = folder + QLatin1Char('/') + QLatin1String(modelRow ? modelRow->updaterProgram : "");
    if (!ProcessLauncher::instance()->startDetachedIn(updater, {}, folder))
        qCWarning(lcQuarilRGB) << "cannot start" << updater;
    closeCommandInterface();
    if (window && window->property("firmwareUpdateRunning").toBool())
        DeviceShell::instance()->closeDevice(modelRow ? modelRow->deviceId : 27);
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
