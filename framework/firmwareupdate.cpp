#include "framework/firmwareupdate.h"

#include "framework/atomicfile.h"
#include "framework/deviceshell.h"
#include "framework/programfolder.h"
#include "platform/archive/archive.h"
#include "platform/process/processlauncher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

Q_LOGGING_CATEGORY(lcFirmware, "kelm.firmware")

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QByteArray contentOf(const QString &path, bool *read)
{
    QFile in(path);
    *read = in.open(QIODevice::ReadOnly);
    return *read ? in.readAll() : QByteArray();
}

} // namespace

bool FirmwareUpdate::fromArchive(const QString &download)
{
    const QString name = QFileInfo(download).fileName();
    // Never looked up in the current folder: downloads are stored in the program folder.
    QString source = download;
    if ((QFileInfo(source).isRelative() || !QFileInfo(source).isFile()) && Archive::isConfinedName(name))
        source = ProgramFolder::path() + QLatin1Char('/') + name;
    const QFileInfo found(source);
    if (name.isEmpty() || !Archive::isConfinedName(name) || !found.isFile() || found.size() == 0)
        return fail(Failure::NoDownload, name.isEmpty() ? download : source);

    const QString folder = updaterFolder();
    const QString updaterFile = updaterName(name);
    if (updaterFile.isEmpty() || !Archive::isConfinedName(updaterFile))
        return fail(Failure::NoUpdater, folder);
    if (!QDir().mkpath(folder))
        return fail(Failure::NotUnpacked, found.absoluteFilePath());
    const QString archive = folder + QLatin1Char('/') + name;
    const QString updater = folder + QLatin1Char('/') + updaterFile;
    // What an earlier update left must never run in place of this one.
    QFile::remove(updater);
    if (found.absoluteFilePath() != QFileInfo(archive).absoluteFilePath()) {
        QFile::remove(archive);
        if (!QFile::rename(found.absoluteFilePath(), archive)
            && !(FileWrite::copy(found.absoluteFilePath(), archive) && QFile::remove(found.absoluteFilePath()))) {
            qCWarning(lcFirmware) << "cannot move" << found.absoluteFilePath() << "into" << folder;
            return fail(Failure::NotUnpacked, found.absoluteFilePath());
        }
    }
    // Entries are confined to the folder; an archive with any other is refused whole.
    if (!Archive::extractAll(archive, folder)) {
        qCWarning(lcFirmware) << "cannot unpack" << archive;
        // An updater out of an archive that did not unpack whole must not run later either.
        QFile::remove(updater);
        return fail(Failure::NotUnpacked, archive);
    }
    if (!QFileInfo(updater).isFile()) {
        qCWarning(lcFirmware) << "no" << updaterFile << "came out of" << archive;
        return fail(Failure::NotUnpacked, archive);
    }
    QFile::remove(archive);
    // Archives do not carry the execute permission.
    QFile::setPermissions(updater, QFile::permissions(updater) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return backUpAndStart(folder, updater);
}

bool FirmwareUpdate::fromUnpacked(const QString &updaterFile)
{
    const QString folder = updaterFolder();
    const QString updater = folder + QLatin1Char('/') + updaterFile;
    if (updaterFile.isEmpty() || !Archive::isConfinedName(updaterFile) || !QFileInfo(updater).isFile())
        return fail(Failure::NoUpdater, folder);
    QFile::setPermissions(updater, QFile::permissions(updater) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return backUpAndStart(folder, updater);
}

QString FirmwareUpdate::exeOf(const QString &archiveName)
{
    if (archiveName.size() <= 3)
        return QString();
    return archiveName.chopped(3) + QStringLiteral("exe");
}

bool FirmwareUpdate::isForeignProgram(const QString &path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return false;
#else
    QFile in(path);
    return in.open(QIODevice::ReadOnly) && in.read(2) == "MZ";
#endif
}

bool FirmwareUpdate::backUpAndStart(const QString &folder, const QString &updater)
{
    // Nothing is cleared for an updater that cannot run here.
    if (isForeignProgram(updater)) {
        qCWarning(lcFirmware) << updater << "is a program for another system";
        return fail(Failure::ForeignUpdater, updater);
    }
    saved.clear();
    unsaved.clear();
    if (!writeBackup() || !backupReadsBack()) {
        const QString where = unsaved.isEmpty() ? folder : unsaved;
        dropBackup();
        return fail(Failure::BackupNotSaved, where);
    }
    beforeStart();
    releaseDevice();
    if (!ProcessLauncher::instance()->startDetachedIn(updater, {}, folder + QLatin1Char('/'))) {
        qCWarning(lcFirmware) << "cannot start" << updater;
        dropBackup();
        return fail(Failure::NotStarted, updater);
    }
    started();
    return true;
}

bool FirmwareUpdate::saveBackup(const QString &path, const QByteArray &bytes)
{
    QString error;
    if (!writeFileAtomically(path, bytes, &error)) {
        qCWarning(lcFirmware) << "cannot write" << path << error;
        unsaved = path + QStringLiteral(": ") + error;
        return false;
    }
    saved.append({path, bytes});
    return true;
}

bool FirmwareUpdate::saveBackup(const QString &path, const std::function<bool(const QString &)> &write)
{
    bool read = false;
    FileWrite::forgetReason();
    const bool written = write(path);
    const QByteArray bytes = written ? contentOf(path, &read) : QByteArray();
    if (!written || !read || bytes.isEmpty()) {
        const QString reason = written ? QString() : FileWrite::lastReason();
        qCWarning(lcFirmware) << "cannot write" << path << reason;
        unsaved = reason.isEmpty() ? path : path + QStringLiteral(": ") + reason;
        // A half file must not pass for a backup.
        if (QFileInfo(path).isFile())
            QFile::remove(path);
        return false;
    }
    saved.append({path, bytes});
    return true;
}

bool FirmwareUpdate::backupReadsBack()
{
    for (const Saved &s : std::as_const(saved)) {
        bool read = false;
        if (contentOf(s.path, &read) != s.bytes || !read) {
            qCWarning(lcFirmware) << s.path << "does not read back as written";
            unsaved = s.path;
            return false;
        }
    }
    return true;
}

void FirmwareUpdate::dropBackup()
{
    for (const Saved &s : std::as_const(saved))
        QFile::remove(s.path);
    saved.clear();
}

bool FirmwareUpdate::fail(Failure failure, const QString &where)
{
    releaseDevice();
    DeviceShell::instance()->showMessage(6, failureText(failure, native(where)));
    return false;
}

QString FirmwareUpdate::failureText(Failure failure, const QString &where) const
{
    const QString device = deviceName();
    switch (failure) {
    case Failure::NoDownload:
        return tr("The firmware of %1 was not downloaded: %2 is missing or empty. The firmware update was not "
                  "started.")
            .arg(device, where);
    case Failure::NotUnpacked:
        return tr("The firmware updater of %1 could not be unpacked from %2. The firmware update was not started.")
            .arg(device, where);
    case Failure::NoUpdater:
        return tr("No firmware updater of %1 is in %2. The firmware update was not started.").arg(device, where);
    case Failure::BackupNotSaved:
        return tr("The settings of %1 could not be saved (%2). The firmware update was not started.")
            .arg(device, where);
    case Failure::ForeignUpdater:
        return tr("The firmware updater of %1 (%2) is a program for another system and was not started. The settings "
                  "of %1 are unchanged.")
            .arg(device, where);
    case Failure::NotStarted:
        return tr("The firmware updater of %1 (%2) could not be started. The settings of %1 are unchanged.")
            .arg(device, where);
    }
    return QString();
}
