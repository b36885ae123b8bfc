#include "tests/devices/quarillite/quarilliterig.h"

#include "devices/quarillite/quarillitebackup.h"
#include "tests/devices/tolm/statisticsunreadable.h"

#include "tests/kit/firmwarecases.h"

#include <QDir>
#include <QFile>

#include <algorithm>

// A firmware update on the shared road: the Quaril Lite saves its profiles first, since the
// update clears them; every failure tells the user and leaves no backup.
class TestQuarilLiteFirmware : public QObject
{
    Q_OBJECT
private slots:
    void updateStartsWithTheProfilesSaved();
    void failedUpdateTellsTheUser_data();
    void failedUpdateTellsTheUser();
    void changeAfterTheUpdateStarted_data();
    void changeAfterTheUpdateStarted();
    void refusedRestoreTellsTheUser_data();
    void refusedRestoreTellsTheUser();
    void statisticsNeverReadAreNotBackedUp_data();
    void statisticsNeverReadAreNotBackedUp();
};

void TestQuarilLiteFirmware::updateStartsWithTheProfilesSaved()
{
    QuarilLiteRig rig(0xB4F9);
    FirmwareCases::Launcher launcher;
    const QString download = rig.folder.filePath(QStringLiteral("fw_102.zip"));
    QVERIFY(FirmwareCases::makeZip(download, {{QStringLiteral("fw_102.exe"), "#!/bin/sh\n"}}));
    rig.sim->clearLog();
    rig.device->updateFirmware(QStringLiteral("fw_102.zip"));
    QCOMPARE(launcher.starts.size(), 1);
    // Unpacked where the road puts updaters, every profile saved for the next start.
    QVERIFY(QFile::exists(rig.folder.filePath(QStringLiteral("FWUpdater/Vorpex_KAV/fw_102.exe"))));
    for (int n = 1; n <= 6; ++n)
        QVERIFY(QFile::exists(rig.device->backupProfileFile(n)));
    QVERIFY(rig.device->backupProfileFile(1).endsWith(QLatin1String(".kq0")));
    QVERIFY(QFile::exists(rig.device->backupFile()));
    QVERIFY(!rig.device->link().transport()->isOpen());
    // The keyboard is left as it was.
    for (quint8 code : rig.sim->commandCodes())
        QVERIFY2(code & 0x80, qPrintable(QString::number(code, 16)));
}

void TestQuarilLiteFirmware::failedUpdateTellsTheUser_data()
{
    FirmwareCases::addRows();
}

void TestQuarilLiteFirmware::failedUpdateTellsTheUser()
{
    QFETCH(int, failure);
    QuarilLiteRig rig;
    FirmwareCases::Launcher launcher;
    const QString download = rig.folder.filePath(QStringLiteral("FW_1.21.zip"));
    const QString words = FirmwareCases::prepare(failure, download, QStringLiteral("FW_1.21.exe"),
                                                 rig.device->backupProfileFile(1), launcher);
    rig.device->updateFirmware(download);
    QCOMPARE(launcher.starts.size(), failure == FirmwareCases::UpdaterDoesNotStart ? 1 : 0);
    QVERIFY2(FirmwareCases::told(rig.shell.messages, words),
             qPrintable(rig.shell.messages.join(QLatin1Char('\n'))));
    QCOMPARE(FirmwareCases::backupsLeft(rig.device->settingsPath()).filter(QStringLiteral(".bin")), QStringList());
    QVERIFY(rig.device->isReady());
}

void TestQuarilLiteFirmware::changeAfterTheUpdateStarted_data()
{
    QTest::addColumn<bool>("userChange");
    QTest::addColumn<bool>("backupKept");
    // The keyboard never went away and the user goes on changing it: the update did not
    // happen, and the backup would undo the change at the next start.
    QTest::newRow("lighting changed") << true << false;
    // The statistics the keyboard counts while the updater runs change none of its settings.
    QTest::newRow("keys counted") << false << true;
}

void TestQuarilLiteFirmware::changeAfterTheUpdateStarted()
{
    QFETCH(bool, userChange);
    QFETCH(bool, backupKept);
    QuarilLiteRig rig;
    QVERIFY(rig.profile(1)->setLedModeSpeed(4, 0, 0));
    FirmwareCases::Launcher launcher;
    const QString download = rig.folder.filePath(QStringLiteral("FW_1.21.zip"));
    QVERIFY(FirmwareCases::makeZip(download, {{QStringLiteral("FW_1.21.exe"), "#!/bin/sh\n"}}));
    rig.device->updateFirmware(download);
    QCOMPARE(launcher.starts.size(), 1);
    QVERIFY(QFile::exists(rig.device->backupFile()));
    rig.sim->clearLog();
    if (userChange) {
        QVERIFY(rig.profile(1)->setLedModeSpeed(7, 2, 0));
    } else {
        // Group 5 held down raises the statistics records, which are written.
        rig.sim->sendEvent(hexBytes("04 11 05 00"));
        QTRY_VERIFY(rig.sim->commandCodes().contains(0x12));
    }
    QCOMPARE(QFile::exists(rig.device->backupFile()), backupKept);
    QCOMPARE(QFile::exists(rig.device->backupProfileFile(2)), backupKept);
    rig.reconstruct();
    QCOMPARE(rig.profile(1)->ledMode(), quint8(userChange ? 7 : 4));
}

void TestQuarilLiteFirmware::refusedRestoreTellsTheUser_data()
{
    QTest::addColumn<quint8>("refused");
    QTest::newRow("profile lighting") << quint8(0x07);
    QTest::newRow("statistics block") << quint8(0x12);
}

// A backup the keyboard did not take back whole stays for the next start, and the user is told
// where it is kept.
void TestQuarilLiteFirmware::refusedRestoreTellsTheUser()
{
    QFETCH(quint8, refused);
    QuarilLiteRig rig(0xB4F9);
    QVERIFY(rig.profile(1)->setLedModeSpeed(3, 1, 2));
    const QByteArray profile = exported(rig, 1);
    const QDir folder(rig.folder.path());
    QVERIFY(rig.folder.write(folder.relativeFilePath(rig.device->backupFile()),
                             QuarilLiteBackup::encode(QByteArray(64, char(4)))));
    QVERIFY(rig.folder.write(folder.relativeFilePath(rig.device->backupProfileFile(2)), profile));
    rig.device.reset();
    rig.shell.messages.clear();
    rig.sim->refuseCommand(refused);
    rig.reconstruct();
    QVERIFY(QFile::exists(rig.device->backupFile()));
    const QString kept = QDir::toNativeSeparators(rig.device->settingsPath());
    const auto tells = [&](const QString &m) { return m.contains(QLatin1String("Vorpex_KAV")) && m.contains(kept); };
    QVERIFY2(std::any_of(rig.shell.messages.cbegin(), rig.shell.messages.cend(), tells),
             qPrintable(rig.shell.messages.join(QLatin1Char('\n'))));
}

void TestQuarilLiteFirmware::statisticsNeverReadAreNotBackedUp_data()
{
    QTest::addColumn<bool>("blockAnswersAgain");
    QTest::newRow("the block answers again at the update") << true;
    QTest::newRow("the block stays unreadable") << false;
}

// The start could not read the statistics block: the update reads it again for the backup,
// and one that still cannot be read stays out of it, so that the restore writes no block of
// zeros over the keyboard's; the profiles come back either way.
void TestQuarilLiteFirmware::statisticsNeverReadAreNotBackedUp()
{
    QFETCH(bool, blockAnswersAgain);
    QByteArray statistics(64, '\0');
    for (int i = 0; i < 64; ++i)
        statistics[i] = char(0x40 + i);
    QuarilRig<StatisticsUnreadable<SimQuarilLite>, QuarilLite, 0xB40E> rig(0xB4F9, [&](auto &sim) {
        sim.setStatisticsBlock(statistics);
        sim.statisticsUnreadable = true;
    });
    rig.sim->statisticsUnreadable = !blockAnswersAgain;
    QVERIFY(rig.profile(3)->setLedModeSpeed(6, 1, 0));
    FirmwareCases::Launcher launcher;
    QVERIFY(FirmwareCases::makeZip(rig.folder.filePath(QStringLiteral("fw_102.zip")),
                                   {{QStringLiteral("fw_102.exe"), "#!/bin/sh\n"}}));
    rig.device->updateFirmware(QStringLiteral("fw_102.zip"));
    QCOMPARE(launcher.starts.size(), 1);
    QFile backup(rig.device->backupFile());
    QVERIFY(backup.open(QIODevice::ReadOnly));
    QCOMPARE(backup.readAll().toHex(' '),
             (hexBytes("00 3A 9B 08 81 EC BC 4D D9") + (blockAnswersAgain ? statistics : QByteArray())).toHex(' '));
    backup.close();

    // The update clears the keyboard; what it counts after it is all the restore may keep.
    rig.device.reset();
    rig.scope.bus().unplug(rig.sim.get());
    QByteArray afterUpdate(64, '\0');
    afterUpdate[5] = char(0x05);
    rig.sim->setStatisticsBlock(afterUpdate);
    rig.sim->profile(3).led = {0, 0, 0};
    rig.scope.bus().plug(rig.sim.get());
    rig.reconstruct();
    QCOMPARE(rig.sim->statisticsBlock().toHex(' '), (blockAnswersAgain ? statistics : afterUpdate).toHex(' '));
    QCOMPARE(rig.sim->profile(3).led, (std::array<quint8, 3>{{6, 1, 0}}));
    QVERIFY(!QFile::exists(rig.device->backupFile()));
}

QTEST_MAIN(TestQuarilLiteFirmware)
#include "tst_quarillitefirmware.moc"
