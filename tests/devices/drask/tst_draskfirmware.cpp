// Firmware updates of the Drask family: unpacking the updater, the settings backup that comes
// first, the updater start, and the restore in the next device object.
#include "devices/drask/draskfirmwarecheck.h"
#include "draskrig.h"
#include "framework/hiddeviceui.h"
#include "platform/process/processlauncher.h"
#include "tests/kit/firmwarecases.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>


namespace {

QList<QByteArray> stampCommands(const SimDrask &sim)
{
    QList<QByteArray> found;
    for (const QByteArray &c : sim.commands()) {
        if (c.size() > 1 && quint8(c.at(1)) == 0x17)
            found.append(c);
    }
    return found;
}

qint64 stampOfBackup(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    QDataStream in(&f);
    qint8 zero = 0;
    qint64 stamp = 0;
    in >> zero >> stamp;
    return stamp;
}

// A mouse whose usage record can be kept from answering: while the record is unreadable,
// every read after its request fails, and the next command brings the reads back.
class RecordUnreadable : public SimDrask
{
public:
    using SimDrask::SimDrask;
    bool recordUnreadable = false;

protected:
    bool onFeatureReport(int interfaceIndex, const QByteArray &data) override
    {
        if (recordUnreadable)
            setReadsFail(data.size() > 1 && quint8(data.at(1)) == 0x96);
        return SimDrask::onFeatureReport(interfaceIndex, data);
    }
    bool onOutputReport(int interfaceIndex, const QByteArray &data) override
    {
        if (recordUnreadable)
            setReadsFail(data.size() > 1 && quint8(data.at(1)) == 0x96);
        return SimDrask::onOutputReport(interfaceIndex, data);
    }
};

// The shell of a settings window with a firmware list and message boxes that can be open.
class FirmwareShell : public RecordingShell
{
public:
    QString takeFirmwareVersion(int deviceType) override
    {
        takes << deviceType;
        return takes.size() > emptyTakes ? newest : QString();
    }
    bool isBoxShown() override { return boxChecks++ < boxShownChecks; }
    void downloadFirmware(int deviceType) override { downloads << deviceType; }

    QString newest;
    int emptyTakes = 0;
    int boxShownChecks = 0;
    int boxChecks = 0;
    QList<int> takes;
    QList<int> downloads;
};

class FakeWindow : public HIDDeviceUI
{
public:
    explicit FakeWindow(HIDDevice *device) : HIDDeviceUI(nullptr, device) {}
    int deviceType() override { return 7; }
    void setLanguage(int) override {}
};

} // namespace

class TestDraskFirmware : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void updateBacksUpThenStartsUpdater_data();
    void updateBacksUpThenStartsUpdater();
    void backupFileBytes();
    void restoredAfterReplug();
    void refusedProfileBackupIsKept();
    void newBackupBesideAKeptOneIsPutBackWhole();
    void usageRecordNeverReadIsNotBackedUp_data();
    void usageRecordNeverReadIsNotBackedUp();
    void failedBackupStartsNothing_data();
    void failedBackupStartsNothing();
    void refusedArchiveStartsNothing_data();
    void refusedArchiveStartsNothing();
    void failedUpdateTellsTheUser_data();
    void failedUpdateTellsTheUser();

    void autoCheckWaitsForListAndBox();
    void autoCheckAnswers_data();
    void autoCheckAnswers();

private:
    // Puts the downloaded archive into the program folder as the settings window leaves it.
    void placeArchive(const DraskRig &rig, const QString &name, const QList<QPair<QString, QByteArray>> &entries);

    RecordingProcessLauncher *launcher = nullptr;
};

void TestDraskFirmware::init()
{
    launcher = new RecordingProcessLauncher;
    ProcessLauncher::setInstance(launcher);
}

void TestDraskFirmware::cleanup()
{
    ProcessLauncher::setInstance(nullptr);
    delete launcher;
    launcher = nullptr;
}

void TestDraskFirmware::placeArchive(const DraskRig &rig, const QString &name,
                                     const QList<QPair<QString, QByteArray>> &entries)
{
    QVERIFY(FirmwareCases::makeZip(rig.folder.filePath(name), entries));
}

void TestDraskFirmware::updateBacksUpThenStartsUpdater_data()
{
    QTest::addColumn<quint16>("productId");
    QTest::addColumn<int>("firmwareMinor"); // of major 2
    QTest::addColumn<QString>("archive");
    QTest::addColumn<int>("profileBackups");
    QTest::addColumn<bool>("signature");

    QTest::newRow("Drask 2.03 marks the backup with the file signature")
        << quint16(0xB401) << 0x03 << "DraskFWUpdater.zip" << 6 << true;
    QTest::newRow("Drask with other firmware draws a stamp") << quint16(0xB401) << 0x05 << "DraskFWUpdater.zip" << 6 << false;
    QTest::newRow("Vellin always draws a stamp") << quint16(0xB40A) << 0x03 << "VellinFWUpdater.zip" << 6 << false;
    QTest::newRow("Gravin backs up its three profiles") << quint16(0xB404) << 0x05 << "GravinFW.zip" << 3 << false;
    QTest::newRow("Sablo updater that keeps the memory needs no backup")
        << quint16(0xB40C) << 0x05 << "SabloFWUpdaterV1.03.zip" << 0 << false;
}

void TestDraskFirmware::updateBacksUpThenStartsUpdater()
{
    QFETCH(quint16, productId);
    QFETCH(int, firmwareMinor);
    QFETCH(QString, archive);
    QFETCH(int, profileBackups);
    QFETCH(bool, signature);
    RecordingShell shell;
    DraskRig rig(productId, [&](SimDrask &sim) { sim.setFirmwareVersion(2, quint8(firmwareMinor)); });
    const QString exe = archive.chopped(3) + QStringLiteral("exe");
    placeArchive(rig, archive, {{exe, "#!/bin/sh\n"}, {QStringLiteral("data/table.bin"), "tbl"}});
    rig.sim->clearLog();

    rig.device->updateFirmware(QStringLiteral("/elsewhere/") + archive);

    const QString updaterFolder = rig.folder.filePath(QStringLiteral("FWUpdater/") + rig.device->modelName());
    QCOMPARE(launcher->starts.size(), 1);
    QCOMPARE(launcher->starts.first().program, updaterFolder + QLatin1Char('/') + exe);
    QVERIFY(launcher->starts.first().arguments.isEmpty());
    QCOMPARE(launcher->starts.first().workingFolder, updaterFolder + QLatin1Char('/'));
    QCOMPARE(rig.folder.read(QStringLiteral("FWUpdater/%1/data/table.bin").arg(rig.device->modelName())),
             QByteArray("tbl"));
    QVERIFY(!QFile::exists(rig.folder.filePath(archive)));
    QVERIFY(!QFile::exists(updaterFolder + QLatin1Char('/') + archive));
    QVERIFY(shell.messages.isEmpty());

    const QString settings = rig.device->settingsFolder();
    const QString backup = settings + QStringLiteral("/backup.bin");
    QCOMPARE(QFile::exists(backup), profileBackups > 0);
    for (int n = 1; n <= 6; ++n) {
        const QString file = settings + QStringLiteral("/backupProfile%1.%2").arg(n).arg(rig.device->shortName());
        QCOMPARE(QFile::exists(file), n <= profileBackups);
    }

    const QList<QByteArray> stamps = stampCommands(*rig.sim);
    if (profileBackups == 0 || signature) {
        QVERIFY(stamps.isEmpty());
        if (signature)
            QCOMPARE(stampOfBackup(backup), Drask::BackupFileSignature);
        return;
    }
    // Cleared first, then marked with the drawn stamp once everything is saved.
    QCOMPARE(stamps.size(), 2);
    QCOMPARE(stamps.at(0), DraskCommands::writeBackupStampRequest(0));
    const qint64 stamp = stampOfBackup(backup);
    QVERIFY(stamp > 0 && stamp < 32768);
    QCOMPARE(stamps.at(1), DraskCommands::writeBackupStampRequest(stamp));
}

void TestDraskFirmware::backupFileBytes()
{
    RecordingShell shell;
    QByteArray record(64, '\0');
    for (int i = 0; i < 64; ++i)
        record[i] = char(i * 3);
    DraskRig rig(0xB401, [&](SimDrask &sim) {
        sim.setFirmwareVersion(2, 0x03);
        sim.setStorageBlock(0, record);
    });
    placeArchive(rig, QStringLiteral("u.zip"), {{QStringLiteral("u.exe"), "x"}});
    rig.device->updateFirmware(QStringLiteral("u.zip"));

    const QByteArray bytes = rig.folder.read(QStringLiteral("Settings/DRASK/backup.bin"));
    QCOMPARE(bytes, hexBytes("00 3a 9b 08 81 ec bc 4d d9") + record);
    QCOMPARE(bytes.size(), 73);
}

void TestDraskFirmware::restoredAfterReplug()
{
    RecordingShell shell;
    QByteArray record(64, '\0');
    record[0] = char(0x11);
    record[63] = char(0x77);
    DraskRig rig(0xB406, [&](SimDrask &sim) { sim.setStorageBlock(0, record); });
    rig.profile(1)->setLedColor(hexBytes("12 34 56"));
    rig.profile(5)->setMatchApplication(0, QStringLiteral("game.exe"));
    placeArchive(rig, QStringLiteral("DraskLFW.zip"), {{QStringLiteral("DraskLFW.exe"), "x"}});
    rig.device->updateFirmware(QStringLiteral("DraskLFW.zip"));
    QCOMPARE(launcher->starts.size(), 1);

    // The updater clears the mouse's memory but not its stamp; the device goes away and comes back.
    const QString settingsFile = rig.settingsFile();
    rig.device.reset();
    rig.scope.bus().unplug(rig.sim.get());
    rig.sim->setStorageBlock(0, QByteArray(64, '\0'));
    rig.sim->profile(1).ledColor = hexBytes("00 00 00");
    QSettings(settingsFile, QSettings::IniFormat).setValue(QStringLiteral("Profile5/matchAP0"), QStringLiteral("x"));
    rig.scope.bus().plug(rig.sim.get());
    rig.device = std::make_unique<Drask>(0xB406);

    QCOMPARE(rig.sim->storageBlock(0), record);
    QCOMPARE(rig.device->storage(), record);
    QCOMPARE(rig.sim->profile(1).ledColor, hexBytes("12 34 56"));
    QCOMPARE(rig.profile(5)->matchApplication(0), QStringLiteral("game.exe"));
    const QStringList left = QDir(rig.device->settingsFolder()).entryList(QStringList{QStringLiteral("backup*")});
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
}

// One profile's backup is damaged after the update: the others come back, that one and backup.bin stay
// for the next start, and the user is told.
void TestDraskFirmware::refusedProfileBackupIsKept()
{
    RecordingShell shell;
    QByteArray record(64, '\0');
    record[0] = char(0x11);
    DraskRig rig(0xB406, [&](SimDrask &sim) { sim.setStorageBlock(0, record); });
    rig.profile(1)->setLedColor(hexBytes("12 34 56"));
    rig.profile(2)->setLedColor(hexBytes("65 43 21"));
    placeArchive(rig, QStringLiteral("DraskLFW.zip"), {{QStringLiteral("DraskLFW.exe"), "x"}});
    rig.device->updateFirmware(QStringLiteral("DraskLFW.zip"));
    QCOMPARE(launcher->starts.size(), 1);

    const QString settings = rig.device->settingsFolder();
    const QString damaged = settings + QStringLiteral("/backupProfile3.mk1");
    QVERIFY(QFile::exists(damaged));
    {
        QFile f(damaged);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not a profile");
    }
    rig.device.reset();
    rig.scope.bus().unplug(rig.sim.get());
    rig.sim->setStorageBlock(0, QByteArray(64, '\0'));
    rig.sim->profile(1).ledColor = hexBytes("00 00 00");
    rig.sim->profile(2).ledColor = hexBytes("00 00 00");
    shell.messages.clear();
    rig.scope.bus().plug(rig.sim.get());
    rig.device = std::make_unique<Drask>(0xB406);

    QCOMPARE(rig.sim->profile(1).ledColor, hexBytes("12 34 56"));
    QCOMPARE(rig.sim->profile(2).ledColor, hexBytes("00 00 00"));
    QCOMPARE(rig.sim->storageBlock(0), record);
    QVERIFY(QFile::exists(damaged));
    QVERIFY(QFile::exists(settings + QStringLiteral("/backup.bin")));
    QVERIFY(!QFile::exists(settings + QStringLiteral("/backupProfile2.mk1")));
    QVERIFY2(shell.messages.join(u'\n').contains(QStringLiteral("Profile 3 could not be put back")),
             qPrintable(shell.messages.join(u'\n')));

    // The next connection tries the kept profile again, but the usage data the mouse gathered
    // since stay: they were put back once.
    QByteArray gathered = record;
    gathered[1] = char(0x22);
    rig.sim->setStorageBlock(0, gathered);
    rig.sim->clearLog();
    shell.messages.clear();
    rig.reconstruct();
    QCOMPARE(rig.sim->storageBlock(0), gathered);
    for (const QByteArray &c : rig.sim->commands())
        QVERIFY(c != DraskCommands::writeStorageBlockRequest(0));
    QVERIFY(QFile::exists(damaged));
    QVERIFY(QFile::exists(settings + QStringLiteral("/backup.bin")));
    QVERIFY2(shell.messages.join(u'\n').contains(QStringLiteral("Profile 3 could not be put back")),
             qPrintable(shell.messages.join(u'\n')));
}

// A backup of a mouse that holds no stamp has the same stamp every time: one made while an
// earlier one is kept is put back whole, its usage data too.
void TestDraskFirmware::newBackupBesideAKeptOneIsPutBackWhole()
{
    RecordingShell shell;
    QByteArray first(64, '\0');
    first[0] = char(0x11);
    DraskRig rig(0xB401, [&](SimDrask &sim) {
        sim.setFirmwareVersion(2, 3);
        sim.setStorageBlock(0, first);
    });
    const QString settings = rig.device->settingsFolder();
    const QString kept = settings + QStringLiteral("/backupProfile3.") + rig.device->shortName();
    const auto update = [&] {
        placeArchive(rig, QStringLiteral("DraskFWUpdater.zip"), {{QStringLiteral("DraskFWUpdater.exe"), "x"}});
        rig.device->updateFirmware(QStringLiteral("DraskFWUpdater.zip"));
    };
    update();
    QFile f(kept);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("not a profile");
    f.close();
    rig.sim->setStorageBlock(0, QByteArray(64, '\0'));
    rig.reconstruct();
    QCOMPARE(rig.sim->storageBlock(0), first);
    QVERIFY(QFile::exists(kept));

    QByteArray second = first;
    second[1] = char(0x22);
    rig.sim->setStorageBlock(0, second);
    rig.reconstruct();
    update();
    QCOMPARE(launcher->starts.size(), 2);
    rig.sim->setStorageBlock(0, QByteArray(64, '\0'));
    rig.reconstruct();
    QCOMPARE(rig.sim->storageBlock(0), second);
    QVERIFY(!QFile::exists(settings + QStringLiteral("/backup.bin")));
    QVERIFY(!QFile::exists(kept));
}

void TestDraskFirmware::usageRecordNeverReadIsNotBackedUp_data()
{
    QTest::addColumn<bool>("recordAnswersAgain");
    QTest::newRow("the record answers again at the update") << true;
    QTest::newRow("the record stays unreadable") << false;
}

// The start could not read the usage record: the update reads it again for the backup, and
// one that still cannot be read stays out of it, so that the restore writes no record of
// zeros; the profiles come back either way.
void TestDraskFirmware::usageRecordNeverReadIsNotBackedUp()
{
    QFETCH(bool, recordAnswersAgain);
    RecordingShell shell;
    QByteArray record(64, '\0');
    record[0] = char(0x11);
    record[63] = char(0x77);
    auto mouse = std::make_unique<RecordUnreadable>(quint16(0xB406));
    RecordUnreadable *sim = mouse.get();
    sim->setStorageBlock(0, record);
    sim->recordUnreadable = true;
    DraskDesignRig<SimDrask, Drask> rig(0xB406, std::move(mouse), {});
    sim->recordUnreadable = !recordAnswersAgain;
    sim->setReadsFail(false);
    rig.profile(1)->setLedColor(hexBytes("12 34 56"));
    QVERIFY(FirmwareCases::makeZip(rig.folder.filePath(QStringLiteral("DraskLFW.zip")),
                                   {{QStringLiteral("DraskLFW.exe"), "x"}}));
    rig.device->updateFirmware(QStringLiteral("DraskLFW.zip"));
    QCOMPARE(launcher->starts.size(), 1);

    const QString backup = rig.device->settingsFolder() + QStringLiteral("/backup.bin");
    QCOMPARE(QFileInfo(backup).size(), recordAnswersAgain ? 73 : 9);
    // The user learns the usage data are not kept before the mouse is cleared.
    QCOMPARE(shell.messages.join(u'\n').contains(QStringLiteral("usage data")), !recordAnswersAgain);
    if (recordAnswersAgain)
        QCOMPARE(rig.folder.read(QStringLiteral("Settings/%1/backup.bin").arg(rig.modelName)).mid(9), record);

    // The update clears the mouse; what it holds after it is all the restore may keep.
    rig.device.reset();
    rig.scope.bus().unplug(sim);
    QByteArray afterUpdate(64, '\0');
    afterUpdate[5] = char(0x05);
    sim->setStorageBlock(0, afterUpdate);
    sim->profile(1).ledColor = hexBytes("00 00 00");
    sim->clearLog();
    rig.scope.bus().plug(sim);
    rig.device = std::make_unique<Drask>(quint16(0xB406));

    QCOMPARE(sim->storageBlock(0).toHex(' '), (recordAnswersAgain ? record : afterUpdate).toHex(' '));
    QCOMPARE(sim->commands().contains(DraskCommands::writeStorageBlockRequest(0)), recordAnswersAgain);
    QCOMPARE(sim->profile(1).ledColor, hexBytes("12 34 56"));
    QVERIFY(!QFile::exists(backup));
}

void TestDraskFirmware::failedBackupStartsNothing_data()
{
    QTest::addColumn<QString>("inTheWay");
    QTest::newRow("backup.bin cannot be written") << "backup.bin";
    QTest::newRow("a profile backup cannot be written") << "backupProfile3.mk1";
}

void TestDraskFirmware::failedBackupStartsNothing()
{
    QFETCH(QString, inTheWay);
    RecordingShell shell;
    DraskRig rig(0xB406);
    // A folder where the file should go: no write succeeds, not even as root.
    QVERIFY(QDir().mkpath(rig.device->settingsFolder() + QLatin1Char('/') + inTheWay));
    placeArchive(rig, QStringLiteral("DraskLFW.zip"), {{QStringLiteral("DraskLFW.exe"), "x"}});
    rig.sim->clearLog();

    rig.device->updateFirmware(QStringLiteral("DraskLFW.zip"));

    QVERIFY(launcher->starts.isEmpty());
    QCOMPARE(shell.messages.size(), 1);
    QVERIFY2(shell.messages.first().startsWith(QLatin1String("6|The settings of DRASK LASER could not be saved")),
             qPrintable(shell.messages.first()));
    // The mouse is not marked, so no half backup is ever restored.
    for (const QByteArray &c : stampCommands(*rig.sim))
        QCOMPARE(c, DraskCommands::writeBackupStampRequest(0));
    if (inTheWay != QLatin1String("backup.bin"))
        QVERIFY(!QFile::exists(rig.device->settingsFolder() + QStringLiteral("/backup.bin")));
}

void TestDraskFirmware::refusedArchiveStartsNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("message");
    QTest::newRow("entry leaving the folder") << "u.zip" << "../u.exe" << true;
    QTest::newRow("archive without its updater") << "u.zip" << "readme.txt" << true;
    QTest::newRow("no file name at all") << "" << "u.exe" << true;
}

void TestDraskFirmware::refusedArchiveStartsNothing()
{
    QFETCH(QString, path);
    QFETCH(QString, entry);
    QFETCH(bool, message);
    RecordingShell shell;
    DraskRig rig(0xB401);
    placeArchive(rig, QStringLiteral("u.zip"), {{entry, "x"}});
    rig.sim->clearLog();

    rig.device->updateFirmware(path);

    QVERIFY(launcher->starts.isEmpty());
    QVERIFY(!QFile::exists(rig.folder.filePath(QStringLiteral("FWUpdater/u.exe"))));
    QVERIFY(!QFile::exists(rig.device->settingsFolder() + QStringLiteral("/backup.bin")));
    QVERIFY(stampCommands(*rig.sim).isEmpty());
    QCOMPARE(shell.messages.size(), message ? 1 : 0);
}

void TestDraskFirmware::failedUpdateTellsTheUser_data()
{
    FirmwareCases::addRows();
}

void TestDraskFirmware::failedUpdateTellsTheUser()
{
    QFETCH(int, failure);
    RecordingShell shell;
    FirmwareCases::Launcher refusing;
    DraskRig rig(0xB406);
    const QString settings = rig.device->settingsFolder();
    const QString words = FirmwareCases::prepare(failure, rig.folder.filePath(QStringLiteral("DraskLFW.zip")),
                                                 QStringLiteral("DraskLFW.exe"),
                                                 settings + QStringLiteral("/backupProfile3.mk1"), refusing);

    rig.device->updateFirmware(QStringLiteral("DraskLFW.zip"));

    QVERIFY2(FirmwareCases::told(shell.messages, words), qPrintable(shell.messages.join(u'\n')));
    QVERIFY(shell.messages.first().contains(rig.device->displayName()));
    QCOMPARE(refusing.starts.size(), failure == FirmwareCases::UpdaterDoesNotStart ? 1 : 0);
    QCOMPARE(FirmwareCases::backupsLeft(settings), QStringList());
    QVERIFY(!rig.device->firmwareVersion().isEmpty());
    QVERIFY(rig.device->hasCommandInterface());
}

void TestDraskFirmware::autoCheckWaitsForListAndBox()
{
    FirmwareShell shell;
    shell.newest = QStringLiteral("2.10");
    shell.emptyTakes = 3;
    shell.boxShownChecks = 2;
    shell.answer = 0;
    DraskRig rig(0xB401);
    FakeWindow window(rig.device.get());

    DraskFirmwareCheck::autoCheckFWVersion(&window, rig.device->displayName());
    QVERIFY(shell.messages.isEmpty());
    QTRY_COMPARE(shell.downloads.size(), 1);
    QCOMPARE(shell.downloads.first(), 7);
    // Taken until the list was there, and not again while the box was open.
    QCOMPARE(shell.takes.size(), 4);
    QCOMPARE(shell.boxChecks, 3);
    QCOMPARE(shell.messages.size(), 2);
    QVERIFY(shell.messages.at(0).startsWith(
        QLatin1String("6|A new firmware version of DRASK is available. Do you want to update now?|Yes|No|")));
    QVERIFY(shell.messages.at(1).startsWith(QLatin1String("6|Do not start updating firmware")));
    QVERIFY(shell.messages.at(1).endsWith(QLatin1String("|Ok|Cancel|")));
}

void TestDraskFirmware::autoCheckAnswers_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("newest");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("messages");
    QTest::addColumn<int>("downloads");
    QTest::newRow("same version offers nothing") << true << "1.05" << 0 << 0 << 0;
    QTest::newRow("no declines") << true << "1.06" << 1 << 1 << 0;
    QTest::newRow("unplugged mouse is reported") << false << "1.06" << 0 << 1 << 0;
}

void TestDraskFirmware::autoCheckAnswers()
{
    QFETCH(bool, connected);
    QFETCH(QString, newest);
    QFETCH(int, answer);
    QFETCH(int, messages);
    QFETCH(int, downloads);
    FirmwareShell shell;
    shell.newest = newest;
    shell.answer = answer;
    TempProgramFolder folder;
    SimBusScope scope;
    SimDrask sim(0xB401);
    if (connected)
        scope.bus().plug(&sim);
    Drask device(0xB401);
    FakeWindow window(&device);

    DraskFirmwareCheck::autoCheckFWVersion(&window, device.displayName());
    QTest::qWait(120);
    QCOMPARE(shell.messages.size(), messages);
    QCOMPARE(shell.downloads.size(), downloads);
    if (!connected)
        QCOMPARE(shell.messages.first(),
                 QStringLiteral("6|DRASK is disconnected. Please unplug DRASK and plug it in to start.|||"));
    if (connected)
        scope.bus().unplug(&sim);
}

QTEST_MAIN(TestDraskFirmware)
#include "tst_draskfirmware.moc"
