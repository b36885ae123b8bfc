// Firmware updates: the updater archive is unpacked into the model's updater folder, and what
// the update clears from the keyboard is saved first; the next device object restores it.
#include "devices/tolm/tolm.h"

#include "devices/tolm/tolmcommands.h"
#include "devices/tolm/tolmprofile.h"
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

namespace {

constexpr qint64 BackupSignature = 0x3A9B0881ECBC4DD9;

// Written whole, then read back: a backup that is not on disk as written does not count.
bool writeChecked(const QString &path, const QByteArray &bytes)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        qCWarning(lcTolm) << "cannot write" << path << out.errorString();
        return false;
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly) || in.readAll() != bytes) {
        qCWarning(lcTolm) << path << "does not read back as written";
        return false;
    }
    return true;
}

} // namespace

QString Tolm::updaterFolder() const
{
    return ProgramFolder::filePath(QStringLiteral("FWUpdater/") + modelName());
}

QString Tolm::updaterName(const QString &archiveName)
{
    return archiveName.chopped(qMin(3, int(archiveName.size()))) + QStringLiteral("exe");
}

QString Tolm::backupFile() const
{
    return settingsPath() + QStringLiteral("/backup.bin");
}

QString Tolm::backupProfileFile(int n) const
{
    return settingsPath() + QStringLiteral("/backupProfile%1.").arg(n) + shortName();
}

void Tolm::updateFirmware(QString filePath)
{
    const QString name = QFileInfo(filePath).fileName();
    DeviceShell *shell = DeviceShell::instance();
    if (name.size() <= 3 || !Archive::isConfinedName(name) || !QFileInfo(filePath).isFile()) {
        qCWarning(lcTolm) << "no firmware archive to update from:" << filePath;
        return;
    }
    const QString folder = updaterFolder();
    QDir().mkpath(ProgramFolder::filePath(QStringLiteral("FWUpdater")));
    QDir().mkpath(folder);
    const QString archive = folder + QLatin1Char('/') + name;
    if (QFileInfo(filePath).absoluteFilePath() != QFileInfo(archive).absoluteFilePath()) {
        QFile::remove(archive);
        if (!QFile::rename(filePath, archive))
            qCWarning(lcTolm) << "cannot move" << filePath << "into" << folder;
    }
    const bool extracted = Archive::extractAll(archive, folder);
    QFile::remove(archive);
    const QString updater = folder + QLatin1Char('/') + updaterName(name);
    // Without its updater nothing is cleared: no backup, no start.
    if (!extracted || !QFileInfo(updater).isFile()) {
        qCWarning(lcTolm) << "no updater" << updaterName(name) << "came out of" << name;
        closeCommandInterface();
        shell->showMessage(6, tr("The firmware updater of %1 could not be unpacked. The firmware update was not "
                                 "started.")
                                  .arg(modelName()));
        return;
    }
    // The update clears the keyboard: it starts only once everything is saved.
    if (!writeBackup()) {
        closeCommandInterface();
        shell->showMessage(6, tr("The settings of %1 could not be saved. The firmware update was not started.")
                                  .arg(modelName()));
        return;
    }
    // Archives do not carry the execute permission.
    QFile::setPermissions(updater, QFile::permissions(updater) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    if (!ProcessLauncher::instance()->startDetachedIn(updater, {}, folder + QLatin1Char('/')))
        qCWarning(lcTolm) << "cannot start" << updater;
    closeCommandInterface();
    backupAwaitsUpdate = true;
}

bool Tolm::writeBackup()
{
    QByteArray backup;
    {
        QBuffer buffer(&backup);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        out.setVersion(QDataStream::Qt_4_6);
        out << qint8(0) << BackupSignature;
        out.writeRawData(statistics.constData(), int(statistics.size()));
    }
    bool saved = true;
    for (TolmProfile *p : std::as_const(profileList)) {
        saved = saved && p->writeExportFile(backupProfileFile(p->number() + 1));
        closeCommandInterface();
    }
    // backup.bin last: without it the profile files are never restored.
    saved = saved && writeChecked(backupFile(), backup);
    if (!saved)
        discardBackup();
    return saved;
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
