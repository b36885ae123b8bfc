#include "vellinliterig.h"

#include "tests/kit/firmwarecases.h"

#include <QDir>
#include <QFile>

namespace {

// Records each start with the updater's content and how many profile backups existed then.
class CheckingLauncher : public ProcessLauncher
{
public:
    explicit CheckingLauncher(const QString &settingsFolder) : folder(settingsFolder) { ProcessLauncher::setInstance(this); }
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
        for (int n = 1; n <= 6; ++n)
            backups += QFile::exists(folder + QStringLiteral("/backupProfile%1.mv0").arg(n)) ? 1 : 0;
        starts << QStringLiteral("%1|%2|%3|%4").arg(QFileInfo(program).fileName(), workingFolder,
                                                    QString::fromLatin1(f.readAll())).arg(backups);
        return true;
    }
    QString folder;
    QStringList starts;
};

} // namespace

class TestVellinLiteFirmware : public QObject
{
    Q_OBJECT
private slots:
    void backupsBeforeTheUpdater();
    void secondUpdateOverwritesTheBackups();
    void entriesLeavingTheFolderAreRefused();
    void failedUpdateTellsTheUser_data();
    void failedUpdateTellsTheUser();
};

void TestVellinLiteFirmware::backupsBeforeTheUpdater()
{
    VellinShell shell;
    VellinRig rig;
    CheckingLauncher launcher(rig.device->settingsFolder());
    const QString archive = rig.folder.filePath(QStringLiteral("VellinLiteFW.zip"));
    QVERIFY(FirmwareCases::makeZip(archive, {{QStringLiteral("VellinLiteFW.exe"), "new"}, {QStringLiteral("fw/data.bin"), "x"}}));
    rig.device->updateFirmware(archive);
    const QString folder = rig.folder.filePath(QStringLiteral("FWUpdater/VELLINLITE"));
    QCOMPARE(launcher.starts, QStringList{QStringLiteral("VellinLiteFW.exe|%1/|new|6").arg(folder)});
    QVERIFY(QFile::exists(folder + QStringLiteral("/fw/data.bin")));
    QVERIFY(!QFile::exists(archive));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/VellinLiteFW.zip")));
    QCOMPARE(shell.messages, QStringList());
    // The backups stay as ordinary profile files; the next start reads the mouse, not them.
    for (int n = 1; n <= 6; ++n)
        QCOMPARE(fileOrMissing(rig.device->backupPath(n)), rig.profile(n - 1)->exportData());
    rig.reconstruct();
    QVERIFY(QFile::exists(rig.device->backupPath(1)));
}

void TestVellinLiteFirmware::secondUpdateOverwritesTheBackups()
{
    VellinShell shell;
    VellinRig rig;
    CheckingLauncher launcher(rig.device->settingsFolder());
    const QString archive = rig.folder.filePath(QStringLiteral("VellinLiteFW.zip"));
    QVERIFY(FirmwareCases::makeZip(archive, {{QStringLiteral("VellinLiteFW.exe"), "one"}}));
    rig.device->updateFirmware(archive);
    rig.profile(2)->setCursorSpeed(9);
    QVERIFY(FirmwareCases::makeZip(archive, {{QStringLiteral("VellinLiteFW.exe"), "two"}}));
    rig.device->updateFirmware(archive);
    QCOMPARE(launcher.starts.size(), 2);
    QVERIFY(launcher.starts.last().contains(QStringLiteral("|two|")));
    QCOMPARE(fileOrMissing(rig.device->backupPath(3)), rig.profile(2)->exportData());
}

void TestVellinLiteFirmware::entriesLeavingTheFolderAreRefused()
{
    VellinShell shell;
    VellinRig rig;
    CheckingLauncher launcher(rig.device->settingsFolder());
    const QString archive = rig.folder.filePath(QStringLiteral("VellinLiteFW.zip"));
    QVERIFY(FirmwareCases::makeZip(archive, {{QStringLiteral("VellinLiteFW.exe"), "new"}, {QStringLiteral("../../escaped.txt"), "x"}}));
    rig.device->updateFirmware(archive);
    QVERIFY(launcher.starts.isEmpty());
    QVERIFY(!QFile::exists(rig.folder.filePath(QStringLiteral("escaped.txt"))));
    QVERIFY(!QFile::exists(QDir(rig.folder.path()).absoluteFilePath(QStringLiteral("../escaped.txt"))));
    QCOMPARE(shell.messages.size(), 1);
    QCOMPARE(FirmwareCases::backupsLeft(rig.device->settingsFolder()), QStringList());
}

void TestVellinLiteFirmware::failedUpdateTellsTheUser_data()
{
    FirmwareCases::addRows();
}

void TestVellinLiteFirmware::failedUpdateTellsTheUser()
{
    QFETCH(int, failure);
    VellinShell shell;
    VellinRig rig;
    FirmwareCases::Launcher launcher;
    const QString download = rig.folder.filePath(QStringLiteral("VellinLiteFW.zip"));
    const QString words = FirmwareCases::prepare(failure, download, QStringLiteral("VellinLiteFW.exe"),
                                                 rig.device->backupPath(2), launcher);
    rig.device->updateFirmware(download);
    QVERIFY2(FirmwareCases::told(shell.messages, words), qPrintable(shell.messages.join(u'\n')));
    QVERIFY(shell.messages.first().contains(rig.device->displayName()));
    QCOMPARE(launcher.starts.size(), failure == FirmwareCases::UpdaterDoesNotStart ? 1 : 0);
    QCOMPARE(FirmwareCases::backupsLeft(rig.device->settingsFolder()), QStringList());
    QCOMPARE(rig.device->firmwareVersion(), QStringLiteral("1.03"));
}

QTEST_MAIN(TestVellinLiteFirmware)
#include "tst_vellinlitefirmware.moc"
