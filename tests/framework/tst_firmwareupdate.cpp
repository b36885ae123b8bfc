// The firmware-update road itself, on a family of the test's own: every check on the way, what
// the user is told when one fails, and the start of a real updater.
#include "framework/deviceshell.h"
#include "framework/firmwareupdate.h"
#include "framework/programfolder.h"
#include "platform/archive/archive.h"
#include "tests/kit/filefault.h"
#include "tests/kit/firmwarecases.h"
#include "tests/kit/testkit.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace FirmwareCases;

namespace {

class MessageShell : public DeviceShell
{
public:
    MessageShell() { DeviceShell::install(this); }
    ~MessageShell() override { DeviceShell::install(nullptr); }
    int showMessage(int type, const QString &text, const QString &b0, const QString &b1, const QString &b2,
                    int) override
    {
        messages << QStringLiteral("%1|%2|%3|%4|%5").arg(type).arg(text, b0, b1, b2);
        return 0;
    }
    QStringList messages;
};

// Backs up two files; what goes wrong with them is up to the test.
class TestFamily : public FirmwareUpdate
{
public:
    explicit TestFamily(const TempProgramFolder &folder) : folder(folder) {}

    QString settings() const { return folder.filePath(QStringLiteral("Settings/TEST")); }
    QStringList steps;
    // A backup step that fails: "refuse" (the writer says no), "empty" (it writes nothing),
    // "changed" (the first file changes before the start).
    QString backupFault;

protected:
    QString deviceName() const override { return QStringLiteral("TEST MOUSE"); }
    QString updaterFolder() const override { return folder.filePath(QStringLiteral("FWUpdater/TEST")); }
    QString updaterName(const QString &archiveName) const override { return exeOf(archiveName); }
    bool writeBackup() override
    {
        steps << QStringLiteral("backup");
        QDir().mkpath(settings());
        if (!saveBackup(settings() + QStringLiteral("/backup.bin"), QByteArray("\x00\x3a\x9b", 3)))
            return false;
        const bool second = saveBackup(settings() + QStringLiteral("/backupProfile1.tst"), [this](const QString &path) {
            if (backupFault == QLatin1String("refuse"))
                return false;
            QFile out(path);
            return out.open(QIODevice::WriteOnly) && (backupFault == QLatin1String("empty") || out.write("profile") > 0);
        });
        if (second && backupFault == QLatin1String("changed")) {
            QFile f(settings() + QStringLiteral("/backup.bin"));
            f.open(QIODevice::WriteOnly);
            f.write("other");
        }
        return second;
    }
    void releaseDevice() override { steps << QStringLiteral("release"); }
    void beforeStart() override { steps << QStringLiteral("before start"); }
    void started() override { steps << QStringLiteral("started"); }

private:
    const TempProgramFolder &folder;
};

} // namespace

class TestFirmwareUpdate : public QObject
{
    Q_OBJECT
private slots:
    void realUpdaterStartsAfterTheBackup();
    void downloadTakenFromTheProgramFolderByName();
    void failureIsToldAndLeavesNoBackup_data();
    void failureIsToldAndLeavesNoBackup();
    void earlierUpdaterNeverRuns();
    void updaterOfADamagedArchiveIsNotKept();
    void archiveExpandingPastItsBoundLeavesNothingUnpacked();
    void unpackedUpdater_data();
    void unpackedUpdater();
    void updaterNames_data();
    void updaterNames();
};

// The happy road with the system's launcher: the unpacked updater runs, from its folder.
void TestFirmwareUpdate::realUpdaterStartsAfterTheBackup()
{
    TempProgramFolder folder;
    MessageShell shell;
    TestFamily family(folder);
    const QString download = folder.filePath(QStringLiteral("fw_102.zip"));
    // The updater finds the backup already there when it runs.
    QVERIFY(makeZip(download, {{QStringLiteral("fw_102.exe"),
                                "#!/bin/sh\ncat ../../Settings/TEST/backupProfile1.tst > ran.txt\n"},
                               {QStringLiteral("data/image.bin"), "fw"}}));

    QVERIFY(family.fromArchive(download));

    const QString updaterFolder = folder.filePath(QStringLiteral("FWUpdater/TEST"));
    QTRY_COMPARE(folder.read(QStringLiteral("FWUpdater/TEST/ran.txt")), QByteArray("profile"));
    QVERIFY(QFileInfo(updaterFolder + QStringLiteral("/fw_102.exe")).isExecutable());
    QCOMPARE(folder.read(QStringLiteral("FWUpdater/TEST/data/image.bin")), QByteArray("fw"));
    QVERIFY(!QFile::exists(download));
    QVERIFY(!QFile::exists(updaterFolder + QStringLiteral("/fw_102.zip")));
    QCOMPARE(shell.messages, QStringList());
    QCOMPARE(family.steps, (QStringList{"backup", "before start", "release", "started"}));
    QCOMPARE(backupsLeft(family.settings()), (QStringList{"backup.bin", "backupProfile1.tst"}));
}

// A path whose folder does not hold the download: the program folder's file of that name.
void TestFirmwareUpdate::downloadTakenFromTheProgramFolderByName()
{
    TempProgramFolder folder;
    MessageShell shell;
    Launcher launcher;
    TestFamily family(folder);
    QVERIFY(makeZip(folder.filePath(QStringLiteral("fw.zip")), {{QStringLiteral("fw.exe"), "x"}}));
    QVERIFY(family.fromArchive(QStringLiteral("/elsewhere/fw.zip")));
    QCOMPARE(launcher.starts.size(), 1);
    QCOMPARE(launcher.starts.first().program, folder.filePath(QStringLiteral("FWUpdater/TEST/fw.exe")));
    QCOMPARE(launcher.starts.first().workingFolder, folder.filePath(QStringLiteral("FWUpdater/TEST/")));

    // A bare name: an archive of that name in the current folder is not the download.
    QTemporaryDir elsewhere;
    QVERIFY(makeZip(elsewhere.filePath(QStringLiteral("fw.zip")), {{QStringLiteral("fw.exe"), "decoy"}}));
    QVERIFY(makeZip(folder.filePath(QStringLiteral("fw.zip")), {{QStringLiteral("fw.exe"), "real"}}));
    const QString current = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    const bool started = family.fromArchive(QStringLiteral("fw.zip"));
    QDir::setCurrent(current);
    QVERIFY(started);
    QCOMPARE(folder.read(QStringLiteral("FWUpdater/TEST/fw.exe")), QByteArray("real"));
    QVERIFY(QFile::exists(elsewhere.filePath(QStringLiteral("fw.zip"))));
}

void TestFirmwareUpdate::failureIsToldAndLeavesNoBackup_data()
{
    QTest::addColumn<QString>("download");    // relative to the program folder
    QTest::addColumn<QByteArray>("content");  // "zip:" + updater entry name, or the raw bytes
    QTest::addColumn<QString>("backupFault");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("where");       // named in the message, relative to the program folder

    QTest::newRow("no file name") << "" << QByteArray() << "" << false << "was not downloaded" << "";
    QTest::newRow("missing download") << "fw.zip" << QByteArray() << "" << false << "was not downloaded"
                                      << "fw.zip";
    QTest::newRow("empty download") << "fw.zip" << QByteArray("") << "" << false << "was not downloaded"
                                    << "fw.zip";
    QTest::newRow("not an archive") << "fw.zip" << QByteArray("not a zip") << "" << false
                                    << "could not be unpacked" << "FWUpdater/TEST/fw.zip";
    QTest::newRow("archive cut short") << "fw.zip" << QByteArray("cut:fw.exe") << "" << false
                                       << "could not be unpacked" << "FWUpdater/TEST/fw.zip";
    QTest::newRow("entry leaving the folder") << "fw.zip" << QByteArray("zip:../fw.exe") << "" << false
                                              << "could not be unpacked" << "FWUpdater/TEST/fw.zip";
    QTest::newRow("archive without its updater") << "fw.zip" << QByteArray("zip:readme.txt") << "" << false
                                                 << "could not be unpacked" << "FWUpdater/TEST/fw.zip";
    QTest::newRow("backup refused") << "fw.zip" << QByteArray("zip:fw.exe") << "refuse" << false
                                    << "could not be saved" << "Settings/TEST/backupProfile1.tst";
    QTest::newRow("backup written empty") << "fw.zip" << QByteArray("zip:fw.exe") << "empty" << false
                                          << "could not be saved" << "Settings/TEST/backupProfile1.tst";
    QTest::newRow("backup on a full disk") << "fw.zip" << QByteArray("zip:fw.exe") << "no space" << false
                                           << "could not be saved (" + QDir::toNativeSeparators(QStringLiteral("%1"))
                                                  + ": no space left on the device)"
                                           << "Settings/TEST/backup.bin";
    QTest::newRow("backup changed before the start") << "fw.zip" << QByteArray("zip:fw.exe") << "changed" << false
                                                     << "could not be saved" << "Settings/TEST/backup.bin";
    QTest::newRow("updater for another system") << "fw.zip" << QByteArray("zip:fw.exe:MZ") << "" << false
                                                << "is a program for another system and was not started"
                                                << "FWUpdater/TEST/fw.exe";
    QTest::newRow("updater does not start") << "fw.zip" << QByteArray("zip:fw.exe") << "" << true
                                            << "could not be started" << "FWUpdater/TEST/fw.exe";
}

void TestFirmwareUpdate::failureIsToldAndLeavesNoBackup()
{
    QFETCH(QString, download);
    QFETCH(QByteArray, content);
    QFETCH(QString, backupFault);
    QFETCH(bool, refuse);
    QFETCH(QString, words);
    QFETCH(QString, where);
    TempProgramFolder folder;
    MessageShell shell;
    Launcher launcher;
    launcher.refuse = refuse;
    TestFamily family(folder);
    family.backupFault = backupFault;
    const QString path = download.isEmpty() ? QString() : folder.filePath(download);
    if (content.startsWith("zip:") || content.startsWith("cut:")) {
        const QList<QByteArray> parts = content.mid(4).split(':');
        QVERIFY(makeZip(path, {{QString::fromLatin1(parts.at(0)), parts.size() > 1 ? parts.at(1) + "rest"
                                                                                  : QByteArray(4096, 'u')}}));
        if (content.startsWith("cut:")) {
            QFile f(path);
            QVERIFY(f.resize(f.size() / 2));
        }
    } else if (!content.isNull()) {
        QVERIFY(folder.write(download, content));
    }

    {
        const FileFaultScope disk(backupFault == QLatin1String("no space") ? FileWrite::Fault::NoSpace
                                                                            : FileWrite::Fault::None);
        QVERIFY(!family.fromArchive(path));
    }
    words.replace(QLatin1String("%1"), QDir::toNativeSeparators(folder.filePath(where)));

    QVERIFY2(told(shell.messages, words), qPrintable(shell.messages.join(u'\n')));
    if (!where.isEmpty())
        QVERIFY2(shell.messages.first().contains(QDir::toNativeSeparators(folder.filePath(where))),
                 qPrintable(shell.messages.first()));
    QVERIFY(shell.messages.first().contains(QLatin1String("TEST MOUSE")));
    QCOMPARE(launcher.starts.size(), refuse ? 1 : 0);
    QCOMPARE(backupsLeft(family.settings()), QStringList());
    QVERIFY(!family.steps.contains(QLatin1String("started")));
    QCOMPARE(family.steps.last(), QStringLiteral("release"));
    // The archive stays where the message says when it could not be unpacked.
    if (words == QLatin1String("could not be unpacked"))
        QVERIFY(QFile::exists(folder.filePath(where)));
}

void TestFirmwareUpdate::earlierUpdaterNeverRuns()
{
    TempProgramFolder folder;
    MessageShell shell;
    Launcher launcher;
    TestFamily family(folder);
    QVERIFY(folder.write(QStringLiteral("FWUpdater/TEST/fw.exe"), "old"));
    QVERIFY(makeZip(folder.filePath(QStringLiteral("fw.zip")), {{QStringLiteral("readme.txt"), "no updater"}}));
    QVERIFY(!family.fromArchive(folder.filePath(QStringLiteral("fw.zip"))));
    QVERIFY(launcher.starts.isEmpty());
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("FWUpdater/TEST/fw.exe"))));

    // The next download brings its own, and that is what runs.
    QVERIFY(makeZip(folder.filePath(QStringLiteral("fw.zip")), {{QStringLiteral("fw.exe"), "new"}}));
    QVERIFY(family.fromArchive(folder.filePath(QStringLiteral("fw.zip"))));
    QCOMPARE(folder.read(QStringLiteral("FWUpdater/TEST/fw.exe")), QByteArray("new"));
}

// The updater itself came out whole, another entry did not: the archive counts as not unpacked,
// and no updater is left for the forced update to start later.
void TestFirmwareUpdate::updaterOfADamagedArchiveIsNotKept()
{
    TempProgramFolder folder;
    MessageShell shell;
    Launcher launcher;
    TestFamily family(folder);
    QByteArray noise(64 * 1024, '\0');
    quint32 x = 12345;
    for (char &c : noise) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    const QString download = folder.filePath(QStringLiteral("fw.zip"));
    QVERIFY(makeZip(download, {{QStringLiteral("fw.exe"), "#!/bin/sh\n"}, {QStringLiteral("image.bin"), noise}}));
    // Noise does not compress: its bytes stand in the archive as they are.
    QByteArray bytes = folder.read(QStringLiteral("fw.zip"));
    const qsizetype at = bytes.indexOf(noise.mid(30000, 32));
    QVERIFY(at > 0);
    bytes[at] = char(bytes[at] ^ 0x55);
    QVERIFY(folder.write(QStringLiteral("fw.zip"), bytes));

    QVERIFY(!family.fromArchive(download));
    QVERIFY2(told(shell.messages, QStringLiteral("could not be unpacked")), qPrintable(shell.messages.join(u'\n')));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("FWUpdater/TEST/fw.exe"))));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("FWUpdater/TEST/image.bin"))));
    QVERIFY(!family.fromUnpacked(QStringLiteral("fw.exe")));
    QVERIFY(launcher.starts.isEmpty());
}

// A small archive whose entry expands to more than any update holds: refused as it comes out,
// and the updater folder holds only the download the message names.
void TestFirmwareUpdate::archiveExpandingPastItsBoundLeavesNothingUnpacked()
{
    TempProgramFolder folder;
    MessageShell shell;
    Launcher launcher;
    TestFamily family(folder);
    const QString download = folder.filePath(QStringLiteral("fw.zip"));
    {
        QuaZip zip(download);
        QVERIFY(zip.open(QuaZip::mdCreate));
        QuaZipFile updater(&zip);
        QVERIFY(updater.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("fw.exe"))));
        updater.write("#!/bin/sh\n");
        updater.close();
        QuaZipFile zeros(&zip);
        QVERIFY(zeros.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("data/image.bin")), nullptr, 0,
                           Z_DEFLATED, Z_BEST_COMPRESSION));
        const QByteArray block(1 << 20, '\0');
        for (qint64 left = Archive::Limits().entryBytes + block.size(); left > 0; left -= block.size())
            zeros.write(block);
        zeros.close();
        zip.close();
        QCOMPARE(zip.getZipError(), 0);
    }
    QVERIFY(QFileInfo(download).size() < (1 << 20));

    QVERIFY(!family.fromArchive(download));

    QVERIFY2(told(shell.messages, QStringLiteral("could not be unpacked")), qPrintable(shell.messages.join(u'\n')));
    QVERIFY(launcher.starts.isEmpty());
    QCOMPARE(backupsLeft(family.settings()), QStringList());
    QDirIterator left(folder.filePath(QStringLiteral("FWUpdater/TEST")),
                      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList found;
    while (left.hasNext())
        found << QFileInfo(left.next()).fileName();
    QCOMPARE(found, QStringList{QStringLiteral("fw.zip")});
}

void TestFirmwareUpdate::unpackedUpdater_data()
{
    QTest::addColumn<QByteArray>("updater"); // null: none there
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QString>("words");
    QTest::newRow("there") << QByteArray("#!/bin/sh\n") << true << "";
    QTest::newRow("gone") << QByteArray() << false << "No firmware updater of TEST MOUSE is in";
    QTest::newRow("for another system") << QByteArray("MZ\x90") << false << "is a program for another system";
}

// The forced update starts what an earlier download left, on the same checks.
void TestFirmwareUpdate::unpackedUpdater()
{
    QFETCH(QByteArray, updater);
    QFETCH(bool, starts);
    QFETCH(QString, words);
    TempProgramFolder folder;
    MessageShell shell;
    Launcher launcher;
    TestFamily family(folder);
    if (!updater.isNull())
        QVERIFY(folder.write(QStringLiteral("FWUpdater/TEST/PLK.exe"), updater));

    QCOMPARE(family.fromUnpacked(QStringLiteral("PLK.exe")), starts);

    QCOMPARE(launcher.starts.size(), starts ? 1 : 0);
    QCOMPARE(backupsLeft(family.settings()).size(), starts ? 2 : 0);
    if (starts)
        QCOMPARE(shell.messages, QStringList());
    else
        QVERIFY2(told(shell.messages, words), qPrintable(shell.messages.join(u'\n')));
}

void TestFirmwareUpdate::updaterNames_data()
{
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QString>("updater");
    QTest::newRow("zip") << "fw_102.zip" << "fw_102.exe";
    QTest::newRow("dots in the name") << "N5_V1.05.zip" << "N5_V1.05.exe";
    QTest::newRow("too short for an extension") << "zip" << "";
}

void TestFirmwareUpdate::updaterNames()
{
    QFETCH(QString, archive);
    QFETCH(QString, updater);
    QCOMPARE(FirmwareUpdate::exeOf(archive), updater);
}

QTEST_MAIN(TestFirmwareUpdate)
#include "tst_firmwareupdate.moc"
