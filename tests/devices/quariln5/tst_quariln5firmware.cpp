// A firmware update of the Quaril N5 on the shared road: its profiles and statistics saved
// first, since the update clears them, and back at the next start; every failure tells the
// user and leaves no backup.
#include "quariln5rig.h"

#include "tests/kit/firmwarecases.h"

#include <QFile>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}


} // namespace

class TestQuarilN5Firmware : public QObject
{
    Q_OBJECT
private slots:
    void updateStartsWithTheSettingsSaved_data();
    void updateStartsWithTheSettingsSaved();
    void failedUpdateTellsTheUser_data();
    void failedUpdateTellsTheUser();
    void onlyTheProfilesBackedUpComeBack();
    void foreignBackupLeftAlone();
};

void TestQuarilN5Firmware::updateStartsWithTheSettingsSaved_data()
{
    QTest::addColumn<quint16>("productId");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("fnSwapped");
    QTest::newRow("N5") << quint16(0xB507) << QStringLiteral("QuarilQ7N5") << QStringLiteral("kq0") << false;
    QTest::newRow("KAV Q7") << quint16(0xB50F) << QStringLiteral("KAV Q7") << QStringLiteral("kq1") << false;
    // The update gives Fn and right Windows their factory places; the swap comes back with the
    // profiles.
    QTest::newRow("N5, Fn swapped") << quint16(0xB507) << QStringLiteral("QuarilQ7N5") << QStringLiteral("kq0")
                                    << true;
}

void TestQuarilN5Firmware::updateStartsWithTheSettingsSaved()
{
    QFETCH(quint16, productId);
    QFETCH(QString, model);
    QFETCH(QString, extension);
    QFETCH(bool, fnSwapped);
    QByteArray statistics(64, '\0');
    for (int i = 0; i < 64; ++i)
        statistics[i] = char(0x40 + i);
    QuarilN5Rig rig(productId, [&](SimQuarilN5 &sim) { sim.setStatisticsBlock(statistics); });
    QVERIFY(rig.profile(3)->setLedModeSpeed(6, 1, 0));
    rig.profile(3)->setName(QStringLiteral("Fourth"));
    const QByteArray delivered = rig.sim->keyTable();
    if (fnSwapped)
        QVERIFY(rig.device->swapFnRightWin());
    const QByteArray table = rig.sim->keyTable();
    FirmwareCases::Launcher launcher;
    QVERIFY(FirmwareCases::makeZip(rig.folder.filePath(QStringLiteral("N5_V1.05.zip")),
                                   {{QStringLiteral("N5_V1.05.exe"), "#!/bin/sh\n"}}));
    rig.sim->clearLog();
    rig.device->updateFirmware(QStringLiteral("N5_V1.05.zip"));
    QCOMPARE(rig.shell.messages, QStringList());
    QCOMPARE(launcher.starts.size(), 1);
    const QString updater = rig.folder.filePath(QStringLiteral("FWUpdater/%1/N5_V1.05.exe").arg(model));
    QCOMPARE(QFileInfo(launcher.starts.first().program).absoluteFilePath(), QFileInfo(updater).absoluteFilePath());
    for (int n = 1; n <= 6; ++n)
        QVERIFY(rig.device->backupProfileFile(n).endsWith(QStringLiteral("/backupProfile%1.").arg(n) + extension));
    QCOMPARE(fileBytes(rig.folder.filePath(QStringLiteral("Settings/%1/backup.bin").arg(model))).toHex(' '),
             (hexBytes("00 3A 9B 08 81 EC BC 4D D9") + statistics).toHex(' '));
    // The keyboard is left as it was until the updater runs.
    for (quint8 code : rig.sim->commandCodes())
        QVERIFY2(code & 0x80, qPrintable(QString::number(code, 16)));
    QVERIFY(!rig.device->link().transport()->isOpen());

    // The keyboard comes back from the updater as delivered.
    swapKeyboard(rig);
    QCOMPARE(rig.sim->profile(3).led, (std::array<quint8, 3>{{6, 1, 0}}));
    QCOMPARE(rig.sim->keyTable() == delivered, !fnSwapped);
    QCOMPARE(rig.sim->keyTable(), table);
    QCOMPARE(rig.device->isFnRightWinDefault(), !fnSwapped);
    QCOMPARE(rig.sim->statisticsBlock(), statistics);
    QCOMPARE(FirmwareCases::backupsLeft(rig.device->settingsPath()), QStringList());
}

void TestQuarilN5Firmware::failedUpdateTellsTheUser_data()
{
    FirmwareCases::addRows();
}

void TestQuarilN5Firmware::failedUpdateTellsTheUser()
{
    QFETCH(int, failure);
    QuarilN5Rig rig(0xB50E);
    FirmwareCases::Launcher launcher;
    const QString download = rig.folder.filePath(QStringLiteral("KAV_V2.01.zip"));
    const QString words = FirmwareCases::prepare(failure, download, QStringLiteral("KAV_V2.01.exe"),
                                                 rig.device->backupProfileFile(1), launcher);
    rig.device->updateFirmware(download);
    QCOMPARE(launcher.starts.size(), failure == FirmwareCases::UpdaterDoesNotStart ? 1 : 0);
    QVERIFY2(FirmwareCases::told(rig.shell.messages, words), qPrintable(rig.shell.messages.join(QLatin1Char('\n'))));
    QCOMPARE(FirmwareCases::backupsLeft(rig.device->settingsPath()).filter(QStringLiteral(".bin")), QStringList());
    QVERIFY(rig.device->isReady());
    // Nothing is restored over the keyboard at the next start.
    rig.sim->clearLog();
    rig.reconstruct();
    QVERIFY(!rig.sim->commandCodes().contains(0x12));
}

void TestQuarilN5Firmware::onlyTheProfilesBackedUpComeBack()
{
    QuarilN5Rig rig;
    QVERIFY(rig.profile(2)->setLedModeSpeed(7, 2, 1));
    QVERIFY(rig.profile(4)->setLedModeSpeed(5, 0, 0));
    FirmwareCases::Launcher launcher;
    QVERIFY(FirmwareCases::makeZip(rig.folder.filePath(QStringLiteral("fw.zip")), {{QStringLiteral("fw.exe"), "#!/bin/sh\n"}}));
    rig.device->updateFirmware(QStringLiteral("fw.zip"));
    QCOMPARE(launcher.starts.size(), 1);
    for (int n : {1, 2, 4, 5, 6})
        QVERIFY(QFile::remove(rig.device->backupProfileFile(n)));
    // The keyboard comes back from the updater as delivered.
    swapKeyboard(rig);
    QCOMPARE(rig.sim->profile(2).led, (std::array<quint8, 3>{{7, 2, 1}}));
    QCOMPARE(rig.sim->profile(4).led, SimQuarilN5(0xB507).profile(4).led);
    QVERIFY(rig.sim->commandCodes().contains(0x12));
    QCOMPARE(FirmwareCases::backupsLeft(rig.device->settingsPath()), QStringList());
}

void TestQuarilN5Firmware::foreignBackupLeftAlone()
{
    QuarilN5Rig rig(0xB508);
    QByteArray foreign = hexBytes("00 3A 9B 08 81 EC BC 4D D8") + QByteArray(64, char(7));
    QVERIFY(rig.folder.write(QStringLiteral("Settings/QuarilQ7N5/backup.bin"), foreign));
    for (int round = 0; round < 2; ++round) {
        rig.sim->clearLog();
        rig.reconstruct();
        QVERIFY(!rig.sim->commandCodes().contains(0x12));
        QCOMPARE(fileBytes(rig.device->backupFile()), foreign);
    }
    QCOMPARE(rig.sim->statisticsBlock(), QByteArray(64, '\0'));
}

QTEST_MAIN(TestQuarilN5Firmware)
#include "tst_quariln5firmware.moc"
