#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QLoggingCategory>
#include <QString>

#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcFirmware)

// The road of every firmware update: the downloaded archive is unpacked into the device's
// updater folder, what the updater clears is saved and read back, and only then the updater
// starts. A family derives and supplies its own steps (names, folder, backup, what follows the
// start); the road checks each step. When one fails, the user is told in words, the command
// interface is released and nothing this update saved is left for a later start to restore.
class FirmwareUpdate
{
    Q_DECLARE_TR_FUNCTIONS(FirmwareUpdate)
public:
    enum class Failure {
        NoDownload,     // where: the download looked for
        NotUnpacked,    // where: the archive, kept
        NoUpdater,      // where: the updater folder
        BackupNotSaved, // where: the backup that failed
        ForeignUpdater, // where: the updater
        NotStarted,     // where: the updater
    };

    virtual ~FirmwareUpdate() = default;

    // download: the archive the settings window stored. A bare name, or a path with no file,
    // names the file of that name in the program folder, where downloads are stored. True once
    // the updater started.
    bool fromArchive(const QString &download);
    // Starts the updater an earlier download left in the updater folder, after the backup.
    bool fromUnpacked(const QString &updaterName);

    // The updater most archives bring: the archive's name with "exe" for its last three
    // characters (fw_102.zip gives fw_102.exe).
    static QString exeOf(const QString &archiveName);
    // A program built for another system (a Windows executable), which this one cannot start.
    static bool isForeignProgram(const QString &path);

protected:
    // The device's name in the messages.
    virtual QString deviceName() const = 0;
    // Absolute.
    virtual QString updaterFolder() const = 0;
    // The updater that an archive of that name brings; empty when the device has none.
    virtual QString updaterName(const QString &archiveName) const = 0;
    // Saves everything the updater clears, each file through saveBackup(); false when anything
    // was not saved. What was saved is removed again by the road.
    virtual bool writeBackup() = 0;
    // Closes the command interface: before the updater starts and after a failure.
    virtual void releaseDevice() = 0;
    // Just before the updater starts.
    virtual void beforeStart() {}
    // Once the updater runs.
    virtual void started() {}
    // The user's message for a failure; the defaults name what failed and where.
    virtual QString failureText(Failure failure, const QString &where) const;

    // Writes bytes whole; they are read back before the updater starts.
    bool saveBackup(const QString &path, const QByteArray &bytes);
    // A file a writer of the family makes; what it wrote is read back before the start.
    bool saveBackup(const QString &path, const std::function<bool(const QString &)> &write);

private:
    bool backUpAndStart(const QString &folder, const QString &updater);
    bool backupReadsBack();
    void dropBackup();
    bool fail(Failure failure, const QString &where);

    struct Saved
    {
        QString path;
        QByteArray bytes;
    };
    QList<Saved> saved;
    QString unsaved;
};
