#include "tests/devices/quarillite/quarilliterig.h"

#include "tests/kit/firmwarecases.h"

#include <QDir>
#include <QFile>

// A firmware update on the shared road: the Quaril Lite starts none while it cannot save its
// profiles, since the update clears them; every failure tells the user and leaves no backup.
class TestQuarilLiteFirmware : public QObject
{
    Q_OBJECT
private slots:
    void noUpdateWithoutTheProfiles();
    void failedUpdateTellsTheUser_data();
    void failedUpdateTellsTheUser();
};

void TestQuarilLiteFirmware::noUpdateWithoutTheProfiles()
{
    QuarilLiteRig rig(0xB4F9);
    FirmwareCases::Launcher launcher;
    const QString download = rig.folder.filePath(QStringLiteral("fw_102.zip"));
    QVERIFY(FirmwareCases::makeZip(download, {{QStringLiteral("fw_102.exe"), "#!/bin/sh\n"}}));
    rig.sim->clearLog();
    rig.device->updateFirmware(QStringLiteral("fw_102.zip"));
    QVERIFY(launcher.starts.isEmpty());
    QVERIFY2(FirmwareCases::told(rig.shell.messages, QStringLiteral("could not be saved")),
             qPrintable(rig.shell.messages.join(QLatin1Char('\n'))));
    QVERIFY(rig.shell.messages.first().contains(QLatin1String("Vorpex_KAV")));
    // Unpacked where the road puts updaters, and no backup for a later start to restore.
    QVERIFY(QFile::exists(rig.folder.filePath(QStringLiteral("FWUpdater/Vorpex_KAV/fw_102.exe"))));
    QCOMPARE(FirmwareCases::backupsLeft(rig.device->settingsPath()), QStringList());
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
    QVERIFY(launcher.starts.isEmpty());
    QVERIFY2(FirmwareCases::told(rig.shell.messages, failure == FirmwareCases::UpdaterDoesNotStart
                                                         ? QStringLiteral("could not be saved")
                                                         : words),
             qPrintable(rig.shell.messages.join(QLatin1Char('\n'))));
    QCOMPARE(FirmwareCases::backupsLeft(rig.device->settingsPath()).filter(QStringLiteral(".bin")), QStringList());
    QVERIFY(rig.device->isReady());
}

QTEST_MAIN(TestQuarilLiteFirmware)
#include "tst_quarillitefirmware.moc"
