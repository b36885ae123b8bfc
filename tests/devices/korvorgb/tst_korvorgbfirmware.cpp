#include "framework/hiddeviceui.h"
#include "platform/process/processlauncher.h"
#include "tests/devices/korvorgb/korvorgbrig.h"
#include "tests/kit/firmwarecases.h"

#include <QDir>
#include <QFile>
#include <QWidget>


namespace {

const char Updater[] = "KORVO R7 Updater.exe";

// Records each start with the updater's content and which backups existed at that moment.
class CheckingLauncher : public ProcessLauncher
{
public:
    CheckingLauncher(const QString &settingsFolder) : folder(settingsFolder) { ProcessLauncher::setInstance(this); }
    ~CheckingLauncher() override { ProcessLauncher::setInstance(nullptr); }
    bool startDetached(const QString &program, const QStringList &arguments) override
    {
        return startDetachedIn(program, arguments, QString());
    }
    bool startDetachedIn(const QString &program, const QStringList &, const QString &workingFolder) override
    {
        QFile f(program);
        f.open(QIODevice::ReadOnly);
        int backups = 0;
        for (int n = 1; n <= 5; ++n)
            backups += QFile::exists(folder + QStringLiteral("/backupProfile%1.mv0").arg(n)) ? 1 : 0;
        starts << QStringLiteral("%1|%2|%3|%4").arg(QFileInfo(program).fileName(), workingFolder,
                                                    QString::fromLatin1(f.readAll())).arg(backups);
        return true;
    }
    QString folder;
    QStringList starts;
};

// A device window in the state the firmware "1.01" puts it in.
class ForcedWindow : public HIDDeviceUI
{
public:
    ForcedWindow(QWidget *parent, HIDDevice *device) : HIDDeviceUI(parent, device)
    {
        setProperty("forcedUpdate", true);
    }
    int deviceType() override { return 33; }
    void setLanguage(int) override {}
};

} // namespace

// The firmware update: backups before the updater starts, only this download's updater runs.
class TestKorvoRGBFirmware : public QObject
{
    Q_OBJECT
private slots:
    void backupsBeforeTheUpdater();
    void staleUpdaterNeverRuns();
    void forcedUpdateClosesTheDevice();
    void failedUpdateTellsTheUser_data();
    void failedUpdateTellsTheUser();
};

void TestKorvoRGBFirmware::backupsBeforeTheUpdater()
{
    KorvoRig rig;
    CheckingLauncher launcher(rig.device->settingsPath());
    // The download lies elsewhere than the current folder; its full path counts.
    const QString archive = rig.folder.filePath(QStringLiteral("downloads/KorvoFW.zip"));
    QDir().mkpath(QFileInfo(archive).path());
    QVERIFY(FirmwareCases::makeZip(archive, {{QLatin1String(Updater), "new"}, {QStringLiteral("fw/data.bin"), "x"}}));
    rig.device->updateFirmware(archive);
    const QString folder = rig.folder.filePath(QStringLiteral("FWUpdater/Korvo R7 RGB"));
    QCOMPARE(launcher.starts, QStringList{QStringLiteral("%1|%2/|new|5").arg(QLatin1String(Updater), folder)});
    QVERIFY(QFile::exists(folder + QStringLiteral("/fw/data.bin")));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/KorvoFW.zip")));
    QVERIFY(!QFile::exists(archive));
    QCOMPARE(rig.shell.messages, QStringList());
    QCOMPARE(rig.shell.calls.filter(QStringLiteral("close")), QStringList());

    // A backup is an export file the profile can load again.
    QVERIFY(rig.profile(4)->importFromFile(rig.device->backupPath(1)));
}

void TestKorvoRGBFirmware::staleUpdaterNeverRuns()
{
    KorvoRig rig;
    CheckingLauncher launcher(rig.device->settingsPath());
    const QString folder = rig.folder.filePath(QStringLiteral("FWUpdater/Korvo R7 RGB"));
    // An earlier update left its archive and its updater behind.
    QVERIFY(rig.folder.write(QStringLiteral("FWUpdater/Korvo R7 RGB/") + QLatin1String(Updater), "old"));
    QVERIFY(FirmwareCases::makeZip(folder + QStringLiteral("/KorvoFW.zip"), {{QLatin1String(Updater), "old"}}));

    // The same name again: the new download is what runs.
    const QString archive = rig.folder.filePath(QStringLiteral("KorvoFW.zip"));
    QVERIFY(FirmwareCases::makeZip(archive, {{QLatin1String(Updater), "new"}}));
    rig.device->updateFirmware(archive);
    QCOMPARE(launcher.starts.size(), 1);
    QVERIFY2(launcher.starts.first().contains(QStringLiteral("|new|")), qPrintable(launcher.starts.first()));

    // A download without an updater starts nothing, not even the one left from before.
    QVERIFY(FirmwareCases::makeZip(archive, {{QStringLiteral("readme.txt"), "no updater"}}));
    rig.device->updateFirmware(archive);
    QCOMPARE(launcher.starts.size(), 1);
    QCOMPARE(rig.shell.messages.size(), 1);
    // A download that is not there starts nothing either.
    rig.device->updateFirmware(rig.folder.filePath(QStringLiteral("missing.zip")));
    QCOMPARE(launcher.starts.size(), 1);
    QCOMPARE(rig.shell.messages.size(), 2);
}

void TestKorvoRGBFirmware::forcedUpdateClosesTheDevice()
{
    KorvoRig rig([](SimKorvoRGB &m) { m.setFirmwareVersion(1, 1); });
    QCOMPARE(rig.device->firmwareVersion(), QStringLiteral("1.01"));
    CheckingLauncher launcher(rig.device->settingsPath());
    QWidget settingsWindow;
    auto *window = new ForcedWindow(&settingsWindow, rig.device.get());
    rig.device->setWindow(window);
    const QString archive = rig.folder.filePath(QStringLiteral("KorvoFW.zip"));
    QVERIFY(FirmwareCases::makeZip(archive, {{QLatin1String(Updater), "new"}}));
    rig.device->updateFirmware(archive);
    QCOMPARE(launcher.starts.size(), 1);
    QCOMPARE(rig.shell.calls.filter(QStringLiteral("close")), QStringList{QStringLiteral("close 33")});
}

void TestKorvoRGBFirmware::failedUpdateTellsTheUser_data()
{
    FirmwareCases::addRows();
}

// In the forced-update state of firmware 1.01 as well: the mouse stays when its updater did not start.
void TestKorvoRGBFirmware::failedUpdateTellsTheUser()
{
    QFETCH(int, failure);
    KorvoRig rig([](SimKorvoRGB &m) { m.setFirmwareVersion(1, 1); });
    FirmwareCases::Launcher launcher;
    QWidget settingsWindow;
    auto *window = new ForcedWindow(&settingsWindow, rig.device.get());
    rig.device->setWindow(window);
    const QString download = rig.folder.filePath(QStringLiteral("KorvoFW.zip"));
    const QString words =
        FirmwareCases::prepare(failure, download, QLatin1String(Updater), rig.device->backupPath(2), launcher);

    rig.device->updateFirmware(download);

    QVERIFY2(FirmwareCases::told(rig.shell.messages, words), qPrintable(rig.shell.messages.join(u'\n')));
    QVERIFY(rig.shell.messages.first().contains(rig.device->displayName()));
    QCOMPARE(rig.shell.calls.filter(QStringLiteral("close")), QStringList());
    QCOMPARE(launcher.starts.size(), failure == FirmwareCases::UpdaterDoesNotStart ? 1 : 0);
    QCOMPARE(FirmwareCases::backupsLeft(rig.device->settingsPath()), QStringList());
    QCOMPARE(rig.device->firmwareVersion(), QStringLiteral("1.01"));
}

QTEST_MAIN(TestKorvoRGBFirmware)
#include "tst_korvorgbfirmware.moc"
