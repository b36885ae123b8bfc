#pragma once

// The ways a firmware update fails, tried on every family that updates firmware: each must end
// with the user's message, the device still there and no backup a later start would restore.

#include "platform/process/processlauncher.h"

#include <QDir>
#include <QFile>
#include <QPair>
#include <QStringList>
#include <QTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace FirmwareCases {

enum Case {
    MissingDownload,
    NotAnArchive,
    BackupCannotBeWritten,
    UpdaterDoesNotStart,
    UpdaterForAnotherSystem,
};

inline bool makeZip(const QString &path, const QList<QPair<QString, QByteArray>> &entries)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const auto &entry : entries) {
        QuaZipFile out(&zip);
        if (!out.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first)))
            return false;
        out.write(entry.second);
        out.close();
    }
    zip.close();
    return zip.getZipError() == 0;
}

// Installed for as long as it lives; records every start and refuses them when told.
class Launcher : public RecordingProcessLauncher
{
public:
    Launcher() { ProcessLauncher::setInstance(this); }
    ~Launcher() override { ProcessLauncher::setInstance(nullptr); }
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        RecordingProcessLauncher::startDetached(program, arguments);
        return !refuse;
    }
    bool startDetachedIn(const QString &program, const QStringList &arguments, const QString &folder) override
    {
        RecordingProcessLauncher::startDetachedIn(program, arguments, folder);
        return !refuse;
    }
    bool refuse = false;
};

inline void addRows()
{
    QTest::addColumn<int>("failure");
    QTest::newRow("missing download") << int(MissingDownload);
    QTest::newRow("archive that does not unpack") << int(NotAnArchive);
    QTest::newRow("backup that cannot be written") << int(BackupCannotBeWritten);
    QTest::newRow("updater that does not start") << int(UpdaterDoesNotStart);
    QTest::newRow("updater for another system") << int(UpdaterForAnotherSystem);
}

// Lays out the case: the download (with the updater of that name inside), a folder where the
// backup file inTheWay would go, or a launcher that refuses. Returns words of the message the
// user must see.
inline QString prepare(int failure, const QString &download, const QString &updater, const QString &inTheWay,
                       Launcher &launcher)
{
    switch (Case(failure)) {
    case MissingDownload:
        return QStringLiteral("was not downloaded");
    case NotAnArchive:
        QDir().mkpath(QFileInfo(download).absolutePath());
        if (QFile f(download); f.open(QIODevice::WriteOnly))
            f.write("PK\x03\x04 cut short");
        return QStringLiteral("could not be unpacked");
    case BackupCannotBeWritten:
        // A folder where the file should go: no write succeeds, not even as root.
        QDir().mkpath(inTheWay);
        break;
    case UpdaterDoesNotStart:
        launcher.refuse = true;
        break;
    case UpdaterForAnotherSystem:
        makeZip(download, {{updater, QByteArray("MZ\x90\x00\x03", 5)}});
        return QStringLiteral("is a program for another system and was not started");
    }
    makeZip(download, {{updater, "#!/bin/sh\n"}});
    return failure == BackupCannotBeWritten ? QStringLiteral("could not be saved")
                                            : QStringLiteral("could not be started");
}

// The files of a settings folder a later start could take for a firmware backup.
inline QStringList backupsLeft(const QString &settingsFolder)
{
    return QDir(settingsFolder).entryList({QStringLiteral("backup*")}, QDir::Files);
}

// Exactly one message, in a box, that names the failure.
inline bool told(const QStringList &messages, const QString &words)
{
    return messages.size() == 1 && messages.first().startsWith(QLatin1String("6|")) && messages.first().contains(words);
}

} // namespace FirmwareCases
