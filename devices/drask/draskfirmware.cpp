// Firmware updates: the updater archive is unpacked into the model's updater folder, and what
// the update clears from the mouse is saved first; the next device object restores it.
#include "devices/drask/drask.h"

#include "devices/drask/draskprofile.h"
#include "framework/deviceshell.h"
#include "framework/programfolder.h"
#include "platform/archive/archive.h"
#include "platform/process/processlauncher.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdlib>
#include <ctime>

namespace {

bool readsBackAs(const QString &path, const QByteArray &bytes)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly) || in.size() != bytes.size() || in.readAll() != bytes) {
        qCWarning(lcDrask) << path << "does not read back as written";
        return false;
    }
    return true;
}

// Written whole, then read back: a backup that is not on disk as written does not count.
bool writeChecked(const QString &path, const QByteArray &bytes)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        qCWarning(lcDrask) << "cannot write" << path << out.errorString();
        return false;
    }
    return readsBackAs(path, bytes);
}

} // namespace

QString Drask::updaterFolder() const
{
    return ProgramFolder::filePath(QStringLiteral("FWUpdater/") + modelName());
}

QString Drask::updaterName(const QString &archiveName)
{
    return archiveName.chopped(qMin(3, int(archiveName.size()))) + QStringLiteral("exe");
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

void Drask::refuseFirmwareUpdate(const QString &message)
{
    DeviceShell::instance()->showMessage(6, message);
}

void Drask::updateFirmware(QString filePath)
{
    // The download sits in the program folder under its own plain name.
    const QString name = QFileInfo(filePath).fileName();
    if (name.size() <= 3 || !Archive::isConfinedName(name)) {
        qCWarning(lcDrask) << "no firmware archive to update from:" << filePath;
        return;
    }
    const QString folder = updaterFolder();
    QDir().mkpath(folder);
    const QString archive = folder + QLatin1Char('/') + name;
    QFile::remove(archive);
    if (!QFile::rename(ProgramFolder::filePath(name), archive))
        qCWarning(lcDrask) << "cannot move" << name << "into" << folder;
    const bool extracted = Archive::extractAll(archive, folder);
    QFile::remove(archive);
    const QString updater = folder + QLatin1Char('/') + updaterName(name);
    // Without its updater the update would clear nothing: no backup, no start.
    if (!extracted || !QFileInfo(updater).isFile()) {
        qCWarning(lcDrask) << "no updater" << updaterName(name) << "came out of" << name;
        refuseFirmwareUpdate(tr("The firmware updater of %1 could not be unpacked. The firmware update was not started.")
                                 .arg(displayName()));
        return;
    }

    // The updater clears the mouse's memory: it starts only after everything was saved.
    if (!keepsMemory(name) && !writeBackup()) {
        refuseFirmwareUpdate(tr("The settings of %1 could not be saved. The firmware update was not started.")
                                 .arg(displayName()));
        return;
    }

    // Archives do not carry the execute permission.
    QFile::setPermissions(updater, QFile::permissions(updater) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    if (!ProcessLauncher::instance()->startDetachedIn(updater, {}, folder + QLatin1Char('/')))
        qCWarning(lcDrask) << "cannot start" << updater;
}

bool Drask::writeBackup()
{
    const CommandScope scope(this);
    const QString folder = settingsFolder();
    const bool signature = backupStampIsSignature();
    qint64 stamp = BackupFileSignature;
    if (!signature) {
        writeBackupStamp(0);
        std::srand(unsigned(std::time(nullptr)));
        // 0 is what a cleared mouse holds; it never names a backup.
        stamp = std::rand() % 32767 + 1;
    }

    QByteArray backup;
    {
        QBuffer buffer(&backup);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        out.setVersion(QDataStream::Qt_4_6);
        out << qint8(0) << stamp;
        out.writeRawData(storageBlock.constData(), storageBlock.size());
    }
    const QString backupPath = folder + QStringLiteral("/backup.bin");
    if (!writeChecked(backupPath, backup))
        return false;

    for (DraskProfile *p : std::as_const(profileList)) {
        const QString path = folder + QStringLiteral("/backupProfile") + QString::number(p->number() + 1)
            + QLatin1Char('.') + shortName();
        QByteArray written;
        const bool saved = p->exportToFile(path, &written) && readsBackAs(path, written);
        if (!saved) {
            // A backup without every profile must not be restored as if it were whole.
            QFile::remove(backupPath);
            return false;
        }
    }

    if (!signature) {
        const bool marked = writeBackupStamp(stamp) && readBackupStamp() == stamp;
        if (!marked) {
            qCWarning(lcDrask) << "the mouse did not take the backup stamp";
            QFile::remove(backupPath);
            return false;
        }
    }
    return true;
}
