#include "tests/devices/tolm/statisticsunreadable.h"
#include "tests/devices/tolm/tolmrig.h"

#include "platform/process/processlauncher.h"
#include "tests/kit/firmwarecases.h"

#include <QDataStream>
#include <QDir>
#include <QFile>


namespace {

const QString ArchiveName = QStringLiteral("FW_v1.21.zip");

// Records each start and what of the backup was on disk at that moment.
class Launcher : public RecordingProcessLauncher
{
public:
    explicit Launcher(Tolm *device) : device(device) { ProcessLauncher::setInstance(this); }
    ~Launcher() override { ProcessLauncher::setInstance(nullptr); }
    bool startDetachedIn(const QString &program, const QStringList &arguments, const QString &folder) override
    {
        backupComplete = QFile::exists(device->backupFile());
        for (int n = 1; n <= 10; ++n)
            backupComplete = backupComplete && QFile::exists(device->backupProfileFile(n));
        return RecordingProcessLauncher::startDetachedIn(program, arguments, folder);
    }
    Tolm *device;
    bool backupComplete = false;
};

QByteArray statisticsBlock()
{
    QByteArray b(64, '\0');
    for (int i = 0; i < 64; ++i)
        b[i] = char(i * 3);
    return b;
}

// What the update leaves: a keyboard as delivered, on the same program folder.
void comeBackCleared(TolmRig &rig)
{
    rig.scope.bus().unplug(rig.sim.get());
    rig.device.reset();
    QCOMPARE(rig.sim->protocolErrors(), QStringList());
    rig.sim = std::make_unique<SimTolm>(0xB409);
    rig.scope.bus().plug(rig.sim.get());
    rig.reconstruct();
}

} // namespace

// A firmware update: the archive unpacked into its folder, the settings saved before the
// updater starts, and put back into the keyboard when it returns.
class TestTolmFirmware : public QObject
{
    Q_OBJECT
private slots:
    void updateEndToEnd();
    void archiveLeavingItsFolderRefused_data();
    void archiveLeavingItsFolderRefused();
    void backupThatCannotBeWrittenStartsNothing();
    void otherSignatureKept();
    void missingProfileBackupSkipped();
    void failedUpdateNotRestoredOverLaterChanges();
    void failedUpdateTellsTheUser_data();
    void failedUpdateTellsTheUser();
    void updaterThatDidNotStartLeavesLaterChanges();
    void countingKeysKeepsTheBackup();
    void statisticsNeverReadAreNotBackedUp_data();
    void statisticsNeverReadAreNotBackedUp();
};

void TestTolmFirmware::updateEndToEnd()
{
    TolmRig rig(0xB409, [](SimTolm &sim) {
        sim.setStatistics(statisticsBlock());
        sim.profile(2).ledMode = 6;
        sim.profile(2).value05 = 0x33;
    });
    QVERIFY(rig.profile(2)->setMacroKey(18, writeMacroFile(rig.folder, QStringLiteral("m.ahk"), twoByteRecords(80))));
    rig.profile(2)->setName(QStringLiteral("Racing"));
    const QString download = rig.folder.filePath(ArchiveName);
    QVERIFY(FirmwareCases::makeZip(download, {{QStringLiteral("FW_v1.21.exe"), "#!/bin/sh\n"},
                               {QStringLiteral("data/image.bin"), "firmware"}}));
    Launcher launcher(rig.device.get());
    rig.device->updateFirmware(download);

    const QString folder = rig.folder.filePath(QStringLiteral("FWUpdater/TOLM"));
    QCOMPARE(launcher.starts.size(), 1);
    QCOMPARE(launcher.starts.first().program, folder + QStringLiteral("/FW_v1.21.exe"));
    QCOMPARE(launcher.starts.first().workingFolder, folder + QLatin1Char('/'));
    QVERIFY(launcher.backupComplete);
    QCOMPARE(rig.folder.read(QStringLiteral("FWUpdater/TOLM/data/image.bin")), QByteArray("firmware"));
    QVERIFY(!QFile::exists(download));
    QVERIFY(!QFile::exists(folder + QLatin1Char('/') + ArchiveName));
    const QByteArray backup = rig.folder.read(QStringLiteral("Settings/TOLM/backup.bin"));
    QCOMPARE(backup, hexBytes("00 3a 9b 08 81 ec bc 4d d9") + statisticsBlock());
    const QString profileBackup = rig.folder.filePath(QStringLiteral("Settings/TOLM/backupProfile3.kt1"));
    const QString fresh = rig.folder.filePath(QStringLiteral("p3.kt1"));
    QVERIFY(rig.profile(2)->writeExportFile(fresh));
    QCOMPARE(rig.folder.read(QStringLiteral("Settings/TOLM/backupProfile3.kt1")), rig.folder.read(QStringLiteral("p3.kt1")));
    Q_UNUSED(profileBackup);

    comeBackCleared(rig);
    QCOMPARE(rig.sim->statistics(), statisticsBlock());
    QCOMPARE(int(rig.sim->profile(2).ledMode), 6);
    QCOMPARE(int(rig.sim->profile(2).value05), 0x33);
    QByteArray chain;
    rig.device->readMacroChain(rig.profile(2)->keyDefinition(18)[2], chain);
    QCOMPARE(chain.size(), 2 + 160 + 2);
    QCOMPARE(rig.profile(2)->name(), QStringLiteral("Racing"));
    QVERIFY(!QFile::exists(rig.device->backupFile()));
    for (int n = 1; n <= 10; ++n)
        QVERIFY(!QFile::exists(rig.device->backupProfileFile(n)));
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmFirmware::archiveLeavingItsFolderRefused_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("parent folder") << QStringLiteral("../escaped.exe");
    QTest::newRow("absolute") << QStringLiteral("/tmp/escaped.exe");
    QTest::newRow("no updater of that name") << QStringLiteral("other.exe");
}

void TestTolmFirmware::archiveLeavingItsFolderRefused()
{
    QFETCH(QString, entry);
    TolmRig rig;
    const QString download = rig.folder.filePath(ArchiveName);
    QList<QPair<QString, QByteArray>> entries{{entry, "x"}};
    if (!entry.startsWith(QLatin1String("other")))
        entries.prepend({QStringLiteral("FW_v1.21.exe"), "#!/bin/sh\n"});
    QVERIFY(FirmwareCases::makeZip(download, entries));
    Launcher launcher(rig.device.get());
    rig.device->updateFirmware(download);
    QCOMPARE(launcher.starts.size(), 0);
    QVERIFY(!QFile::exists(rig.folder.filePath(QStringLiteral("FWUpdater/escaped.exe"))));
    QVERIFY(!QFile::exists(rig.device->backupFile()));
    QVERIFY(rig.shell.messages.last().contains(QStringLiteral("could not be unpacked")));
}

void TestTolmFirmware::backupThatCannotBeWrittenStartsNothing()
{
    TolmRig rig;
    // A folder where backup.bin would go.
    QVERIFY(QDir().mkpath(rig.device->backupFile()));
    const QString download = rig.folder.filePath(ArchiveName);
    QVERIFY(FirmwareCases::makeZip(download, {{QStringLiteral("FW_v1.21.exe"), "#!/bin/sh\n"}}));
    Launcher launcher(rig.device.get());
    rig.device->updateFirmware(download);
    QCOMPARE(launcher.starts.size(), 0);
    QVERIFY(rig.shell.messages.last().contains(QStringLiteral("could not be saved")));
    QVERIFY(!QFile::exists(rig.device->backupProfileFile(1)));
}

void TestTolmFirmware::otherSignatureKept()
{
    TolmRig rig;
    QByteArray backup = hexBytes("00 3a 9b 08 81 ec bc 4d d8") + statisticsBlock();
    QVERIFY(rig.folder.write(QStringLiteral("Settings/TOLM/backup.bin"), backup));
    rig.sim->clearLog();
    rig.reconstruct();
    QVERIFY(!rig.sim->writeCommands().contains(0x12));
    QCOMPARE(rig.folder.read(QStringLiteral("Settings/TOLM/backup.bin")), backup);
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmFirmware::missingProfileBackupSkipped()
{
    TolmRig rig;
    rig.profile(4)->setLedMode(9, 0);
    rig.profile(6)->setLedMode(8, 0);
    for (int n = 1; n <= 10; ++n)
        QVERIFY(rig.profile(n - 1)->writeExportFile(rig.device->backupProfileFile(n)));
    QFile::remove(rig.device->backupProfileFile(5));
    QVERIFY(rig.folder.write(QStringLiteral("Settings/TOLM/backup.bin"),
                             hexBytes("00 3a 9b 08 81 ec bc 4d d9") + statisticsBlock()));
    rig.sim->profile(4).ledMode = 1;
    rig.sim->profile(6).ledMode = 1;
    rig.reconstruct();
    QCOMPARE(int(rig.sim->profile(4).ledMode), 1);
    QCOMPARE(int(rig.sim->profile(6).ledMode), 8);
    QCOMPARE(rig.sim->statistics(), statisticsBlock());
    QVERIFY(!QFile::exists(rig.device->backupFile()));
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmFirmware::failedUpdateNotRestoredOverLaterChanges()
{
    TolmRig rig;
    rig.profile(1)->setLedMode(4, 0);
    const QString download = rig.folder.filePath(ArchiveName);
    QVERIFY(FirmwareCases::makeZip(download, {{QStringLiteral("FW_v1.21.exe"), "#!/bin/sh\n"}}));
    Launcher launcher(rig.device.get());
    rig.device->updateFirmware(download);
    QCOMPARE(launcher.starts.size(), 1);
    QVERIFY(QFile::exists(rig.device->backupFile()));
    // The keyboard never went away, and the user goes on changing it.
    rig.profile(1)->setLedMode(7, 2);
    QVERIFY(!QFile::exists(rig.device->backupFile()));
    rig.reconstruct();
    QCOMPARE(int(rig.sim->profile(1).ledMode), 7);
    QCOMPARE(int(rig.profile(1)->ledOption()), 2);
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmFirmware::failedUpdateTellsTheUser_data()
{
    FirmwareCases::addRows();
}

void TestTolmFirmware::failedUpdateTellsTheUser()
{
    QFETCH(int, failure);
    TolmRig rig;
    FirmwareCases::Launcher launcher;
    const QString download = rig.folder.filePath(ArchiveName);
    const QString words = FirmwareCases::prepare(failure, download, QStringLiteral("FW_v1.21.exe"),
                                                 rig.device->backupProfileFile(4), launcher);

    rig.device->updateFirmware(download);

    QVERIFY2(FirmwareCases::told(rig.shell.messages, words), qPrintable(rig.shell.messages.join(u'\n')));
    QVERIFY(rig.shell.messages.first().contains(QLatin1String("TOLM")));
    QCOMPARE(launcher.starts.size(), failure == FirmwareCases::UpdaterDoesNotStart ? 1 : 0);
    QCOMPARE(FirmwareCases::backupsLeft(rig.folder.filePath(QStringLiteral("Settings/TOLM"))), QStringList());
    QCOMPARE(rig.device->firmwareVersion(), rig.device->readFirmwareVersion());
    QVERIFY(!rig.device->firmwareVersion().isEmpty());
    TOLM_VERIFY_PROTOCOL(rig);
}

// A change kept only in the settings file survives the next start when the updater never ran.
void TestTolmFirmware::updaterThatDidNotStartLeavesLaterChanges()
{
    TolmRig rig;
    FirmwareCases::Launcher launcher;
    launcher.refuse = true;
    const QString download = rig.folder.filePath(ArchiveName);
    QVERIFY(FirmwareCases::makeZip(download, {{QStringLiteral("FW_v1.21.exe"), "#!/bin/sh\n"}}));
    rig.device->updateFirmware(download);
    rig.profile(2)->setMatchApplication(0, QStringLiteral("later.exe"));
    rig.reconstruct();
    QCOMPARE(rig.profile(2)->matchApplication(0), QStringLiteral("later.exe"));
    TOLM_VERIFY_PROTOCOL(rig);
}

// While the updater runs, the statistics the keyboard counts are written as before; the backup
// stays for the keyboard that comes back.
void TestTolmFirmware::countingKeysKeepsTheBackup()
{
    TolmRig rig;
    FirmwareCases::Launcher launcher;
    const QString download = rig.folder.filePath(ArchiveName);
    QVERIFY(FirmwareCases::makeZip(download, {{QStringLiteral("FW_v1.21.exe"), "#!/bin/sh\n"}}));
    rig.device->updateFirmware(download);
    QCOMPARE(launcher.starts.size(), 1);
    rig.sim->clearLog();
    const int key = keyOf(0x04);
    deliver(rig, QByteArray::fromHex("0411") + QByteArray(1, char(key / 8)) + QByteArray(1, char(~(1 << (key % 8)))));
    QVERIFY(rig.sim->writeCommands().contains(0x12));
    QVERIFY(QFile::exists(rig.device->backupFile()));
    QVERIFY(QFile::exists(rig.device->backupProfileFile(1)));
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmFirmware::statisticsNeverReadAreNotBackedUp_data()
{
    QTest::addColumn<bool>("blockAnswersAgain");
    QTest::newRow("the block answers again at the update") << true;
    QTest::newRow("the block stays unreadable") << false;
}

// The start could not read the statistics block: the update reads it again for the backup,
// and one that still cannot be read stays out of it, so that the restore writes no block of
// zeros over the keyboard's; the profiles come back either way.
void TestTolmFirmware::statisticsNeverReadAreNotBackedUp()
{
    QFETCH(bool, blockAnswersAgain);
    TolmDesignRig<StatisticsUnreadable<SimTolm>, Tolm, 0xB409, TolmShell> rig(0xB409, [](auto &sim) {
        sim.setMacroBlock(8, Macro::downloadMacroBytes());
        sim.setStatistics(statisticsBlock());
        sim.profile(2).ledMode = 6;
        sim.statisticsUnreadable = true;
    });
    rig.sim->statisticsUnreadable = !blockAnswersAgain;
    rig.sim->setReadsFail(false);
    const QString download = rig.folder.filePath(ArchiveName);
    QVERIFY(FirmwareCases::makeZip(download, {{QStringLiteral("FW_v1.21.exe"), "#!/bin/sh\n"}}));
    FirmwareCases::Launcher launcher;
    rig.device->updateFirmware(download);
    QCOMPARE(launcher.starts.size(), 1);
    const QByteArray backup = rig.folder.read(QStringLiteral("Settings/TOLM/backup.bin"));
    QCOMPARE(backup.toHex(' '), (hexBytes("00 3a 9b 08 81 ec bc 4d d9") + (blockAnswersAgain ? statisticsBlock() : QByteArray())).toHex(' '));

    // The update clears the keyboard; what it counts after it is all the restore may keep.
    rig.device.reset();
    rig.scope.bus().unplug(rig.sim.get());
    QByteArray afterUpdate(64, '\0');
    afterUpdate[5] = char(0x05);
    rig.sim->setStatistics(afterUpdate);
    rig.sim->profile(2).ledMode = 0;
    rig.scope.bus().plug(rig.sim.get());
    rig.reconstruct();
    QCOMPARE(rig.sim->statistics().toHex(' '), (blockAnswersAgain ? statisticsBlock() : afterUpdate).toHex(' '));
    QCOMPARE(int(rig.sim->profile(2).ledMode), 6);
    QVERIFY(!QFile::exists(rig.device->backupFile()));
}

QTEST_MAIN(TestTolmFirmware)
#include "tst_tolmfirmware.moc"
