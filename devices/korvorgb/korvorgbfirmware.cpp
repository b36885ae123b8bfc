// The firmware update: the downloaded archive is unpacked into the model's updater folder, every
// profile is saved as a backup export file, then the outside updater starts.
#include "devices/korvorgb/korvorgb.h"
#include "devices/korvorgb/korvorgbprofile.h"
#include "framework/deviceshell.h"
#include "framework/hiddeviceui.h"
#include "platform/archive/archive.h"
#include "platform/process/processlauncher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void KorvoRGB::updateFirmware(QString filePath)
{
    const auto refuse = [this](const QString &message) {
        closeCommandInterface();
        DeviceShell::instance()->showMessage(6, message);
    };
    const QFileInfo download(filePath);
    if (!modelRow || !download.isFile()) {
        qCWarning(lcKorvoRGB) << "no firmware archive to update from:" << filePath;
        refuse(tr("The firmware of %1 was not downloaded. The firmware update was not started.").arg(displayName()));
        return;
    }
    const QString folder = updaterFolder();
    QDir().mkpath(folder);
    const QString archive = folder + QLatin1Char('/') + download.fileName();
    const QString updater = folder + QLatin1Char('/') + korvoText(modelRow->updater);
    // What an earlier update left behind must never run in place of this one.
    if (QFileInfo(archive) != download)
        QFile::remove(archive);
    QFile::remove(updater);
    if (QFileInfo(archive) != download && !QFile::rename(download.absoluteFilePath(), archive)) {
        qCWarning(lcKorvoRGB) << "cannot move" << filePath << "into" << folder;
        refuse(tr("The firmware of %1 could not be moved into its folder. The firmware update was not started.")
                   .arg(displayName()));
        return;
    }
    const bool extracted = Archive::extractAll(archive, folder);
    QFile::remove(archive);
    if (!extracted || !QFileInfo(updater).isFile()) {
        qCWarning(lcKorvoRGB) << "no updater came out of" << archive;
        refuse(tr("The firmware updater of %1 could not be unpacked. The firmware update was not started.")
                   .arg(displayName()));
        return;
    }

    // The updater clears the mouse's memory: it starts only after every profile was saved.
    for (KorvoRGBProfile *p : std::as_const(profileList)) {
        if (!p->exportToFile(backupPath(p->index() + 1))) {
            refuse(tr("The settings of %1 could not be saved. The firmware update was not started.")
                       .arg(displayName()));
            return;
        }
    }

    // Archives do not carry the execute permission.
    QFile::setPermissions(updater, QFile::permissions(updater) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    if (!ProcessLauncher::instance()->startDetachedIn(updater, {}, folder + QLatin1Char('/')))
        qCWarning(lcKorvoRGB) << "cannot start" << updater;
    closeCommandInterface();
    if (window && window->property("forcedUpdate").toBool())
        DeviceShell::instance()->closeDevice(modelRow ? modelRow->deviceId : -1);
}
