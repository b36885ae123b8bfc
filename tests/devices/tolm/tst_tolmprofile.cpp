#include "tests/devices/tolm/tolmrig.h"

#include <QFile>
#include <QSettings>

// A Tolm profile's image on the simulated keyboard and its group of the settings file.
class TestTolmProfile : public QObject
{
    Q_OBJECT
private slots:
    void writeToDeviceOrder();
    void setLedColorSendsAllColours();
    void resetLighting_data();
    void resetLighting();
    void freshFileDefaults();
    void hotKeys();
    void macroTexts();
    void notifierPaths();
    void missingSoundFileReadsOff();
    void profileSwitching();
    void settingsSurviveTheDevice();
    void resetAfterFailedReadsKeepsTheTables_data();
    void resetAfterFailedReadsKeepsTheTables();
};

void TestTolmProfile::writeToDeviceOrder()
{
    TolmRig rig(0xB409, [](SimTolm &sim) {
        sim.profile(3).value05 = 0x21;
        sim.profile(3).value06 = 0x42;
    });
    TolmProfile *p = rig.profile(3);
    QCOMPARE(int(p->value06()), 0x42);
    rig.sim->profile(3) = SimTolm::Profile();
    rig.sim->clearLog();
    p->writeToDevice();
    QCOMPARE(rig.sim->writeCommands(), (QList<quint8>{0x05, 0x06, 0x07, 0x0D, 0x0E, 0x0B}));
    QCOMPARE(rig.sim->commands().at(1), TolmCommands::setValue06(3, 0x42));
    QCOMPARE(int(rig.sim->profile(3).value05), 0x21);
    QCOMPARE(int(rig.sim->profile(3).value06), 0x42);
    QCOMPARE(rig.sim->profile(3).defineKeys, QByteArray(reinterpret_cast<const char *>(p->defineKeys()), 128));
    QCOMPARE(rig.sim->outputReportCount(), 2 + 4 + 1);
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmProfile::setLedColorSendsAllColours()
{
    TolmRig rig;
    rig.sim->clearLog();
    rig.profile(2)->setLedColor(1, 2, 3);
    QCOMPARE(rig.device->deviceBlock().mid(8, 3), hexBytes("01 02 03"));
    QCOMPARE(rig.sim->colours().mid(6, 3), hexBytes("01 02 03"));
    QCOMPARE(rig.sim->colours().left(3), hexBytes("FF 00 00"));
    QCOMPARE(rig.sim->writeCommands(), (QList<quint8>{0x0B, 0x0A}));
    QCOMPARE(rig.sim->ledControls(), QList<QByteArray>{hexBytes("00 08 01 01 02 03")});
    QCOMPARE(rig.profile(2)->ledColor(), 0x010203u);
    // The keyboard takes the colours before it is asked to show one.
    const QList<SimTolm::TimedReport> log = rig.sim->timedLog();
    QCOMPARE(log.size(), 3);
    QVERIFY(log.at(2).nsecs - log.at(1).nsecs >= 32 * 1000000LL);
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmProfile::resetLighting_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<QByteArray>("rgb");
    const char *const colours[] = {"FF0000", "FF5500", "FFC800", "00FF00", "00FFA8",
                                   "0042FF", "9200FF", "64FF00", "FF0064", "FFFF64"};
    for (int p = 0; p < 10; ++p)
        QTest::addRow("profile %d", p) << p << QByteArray::fromHex(colours[p]);
}

void TestTolmProfile::resetLighting()
{
    QFETCH(int, profile);
    QFETCH(QByteArray, rgb);
    TolmRig rig(0xB409, [](SimTolm &sim) {
        for (int p = 0; p < 10; ++p)
            sim.profile(p).ledMode = 1;
    });
    rig.profile(profile)->setLedColor(9, 9, 9);
    rig.sim->clearLog();
    rig.profile(profile)->resetLighting();
    QCOMPARE(rig.sim->writeCommands(), (QList<quint8>{0x07, 0x0B, 0x0A}));
    QCOMPARE(int(rig.sim->profile(profile).ledMode), 3);
    QCOMPARE(int(rig.sim->profile(profile).ledOption), 0);
    QCOMPARE(rig.sim->colours().mid(3 * profile, 3), rgb);
    QCOMPARE(TolmProfile::factoryColour(10), 0xFFFFFFu);
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmProfile::freshFileDefaults()
{
    TolmRig rig;
    QCOMPARE(rig.profile(0)->name(), QStringLiteral("Profile 1"));
    QCOMPARE(rig.profile(9)->name(), QStringLiteral("Profile 10"));
    TolmProfile *p = rig.profile(4);
    QCOMPARE(p->matchApplication(2), QString());
    QCOMPARE(p->hotKey(), QString());
    QCOMPARE(p->macroText(7, 0), QString());
    QVERIFY(p->macroTexts(7).isEmpty());
    QVERIFY(p->keyArguments(12).isEmpty());
    QVERIFY(!p->isSoundNotifierOn(12));
    QVERIFY(!p->isTimerNotifierOn(12));
    QCOMPARE(p->soundNotifierOption(12), 0);
    const QString app = rig.folder.path() + QLatin1Char('/');
    QCOMPARE(p->notifier(12), (QVariantList{false, app, 0, false, false, app, 0}));
    QVERIFY(QFile::exists(rig.settingsFile()));
}

void TestTolmProfile::hotKeys()
{
    TolmRig rig;
    QCOMPARE(rig.profile(1)->setHotKey(QStringLiteral("Ctrl+Alt+1")), QStringLiteral("Ctrl+Alt+1"));
    // Held by another profile: refused, nothing changes.
    QCOMPARE(rig.profile(2)->setHotKey(QStringLiteral("Ctrl+Alt+1")), QString());
    QCOMPARE(rig.profile(2)->hotKey(), QString());
    // The system refuses it.
    rig.shell.shortcuts.backend.setTaken({QKeySequence(QStringLiteral("Ctrl+F5"))});
    QCOMPARE(rig.profile(2)->setHotKey(QStringLiteral("Ctrl+F5")), QString());
    QCOMPARE(rig.device->profileHotKeys(), QStringList{QStringLiteral("Ctrl+Alt+1")});
    QCOMPARE(rig.profile(1)->setHotKey(QString()), QString());
    QCOMPARE(rig.profile(1)->hotKey(), QString());
    QVERIFY(rig.shell.calls.contains(QStringLiteral("shortcuts")));
    // Flushed at once.
    rig.profile(3)->setHotKey(QStringLiteral("Ctrl+Alt+3"));
    QSettings file(rig.settingsFile(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("Profile3/hotkey")).toString(), QStringLiteral("Ctrl+Alt+3"));
}

void TestTolmProfile::macroTexts()
{
    TolmRig rig;
    TolmProfile *p = rig.profile(6);
    p->setMacroTexts(40, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QCOMPARE(p->macroText(40, 5), QStringLiteral("c"));
    QCOMPARE(p->macroText(40, 3), QStringLiteral("a"));
    p->setMacroTexts(40, {QStringLiteral("z")});
    QCOMPARE(p->macroTexts(40), QStringList{QStringLiteral("z")});
    QCOMPARE(rig.device->settings()->value(QStringLiteral("Profile6/macro40_2")).toString(), QStringLiteral("c"));
    QVERIFY(rig.profile(5)->macroTexts(40).isEmpty());
}

void TestTolmProfile::notifierPaths()
{
    TolmRig rig;
    QVERIFY(rig.folder.write(QStringLiteral("Sound/a.wav"), "RIFF"));
    const QString app = rig.folder.path();
    TolmProfile *p = rig.profile(0);
    p->setNotifier(30, {true, app + QStringLiteral("/Sound/a.wav"), 0, true, false, QString(), 2});
    QCOMPARE(rig.device->settings()->value(QStringLiteral("Profile0/key30_notifier1")).toString(),
             QStringLiteral("Sound/a.wav"));
    QCOMPARE(p->notifier(30),
             (QVariantList{true, app + QStringLiteral("/Sound/a.wav"), 0, true, false, app + QLatin1Char('/'), 2}));
    QVERIFY(p->isSoundNotifierOn(30));
    QVERIFY(!p->isTimerNotifierOn(30));
    QCOMPARE(p->soundNotifierFile(30), app + QStringLiteral("/Sound/a.wav"));
    QCOMPARE(p->timerNotifierOption(30), 2);
}

void TestTolmProfile::missingSoundFileReadsOff()
{
    TolmRig rig;
    QVERIFY(rig.folder.write(QStringLiteral("Sound/b.wav"), "RIFF"));
    TolmProfile *p = rig.profile(1);
    p->setNotifier(31, {true, rig.folder.filePath(QStringLiteral("Sound/b.wav")), 0, false, false, QString(), 0});
    QVERIFY(p->isSoundNotifierOn(31));
    QVERIFY(QFile::remove(rig.folder.filePath(QStringLiteral("Sound/b.wav"))));
    QVERIFY(!p->isSoundNotifierOn(31));
    QCOMPARE(rig.device->settings()->value(QStringLiteral("Profile1/key31_notifier1")).toString(), QString());
}

void TestTolmProfile::profileSwitching()
{
    TolmRig rig;
    rig.profile(4)->setMatchApplication(1, QStringLiteral("game.exe"));
    rig.profile(7)->setMatchApplication(0, QStringLiteral("game.exe"));
    rig.sim->clearLog();
    rig.device->switchProfileByApplication(QStringLiteral("game.exe"));
    QCOMPARE(int(rig.sim->activeProfile()), 4);
    QCOMPARE(int(rig.device->currentProfileIndex()), 4);
    QCOMPARE(rig.sim->writeCommands(), QList<quint8>{0x01});
    rig.device->switchProfileByApplication(QString());
    QCOMPARE(int(rig.device->currentProfileIndex()), 4);
    rig.profile(8)->setHotKey(QStringLiteral("Ctrl+Alt+8"));
    rig.device->switchProfileByHotKey(QStringLiteral("Ctrl+Alt+8"));
    QCOMPARE(int(rig.sim->activeProfile()), 8);
    QVERIFY(rig.shell.calls.contains(QStringLiteral("profile Profile 9 8")));
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmProfile::settingsSurviveTheDevice()
{
    TolmRig rig;
    rig.profile(2)->setKeyArguments(9, {QStringLiteral("Macro/TOLM/x.ahk")});
    rig.profile(2)->setName(QStringLiteral("Work"));
    rig.device.reset();
    QSettings file(rig.settingsFile(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("Profile2/key9count")).toInt(), 1);
    QCOMPARE(file.value(QStringLiteral("Profile2/key9_0")).toString(), QStringLiteral("Macro/TOLM/x.ahk"));
    rig.device = std::make_unique<Tolm>(0x1B80B409);
    QCOMPARE(rig.device->profiles().at(2)->name(), QStringLiteral("Work"));
}

void TestTolmProfile::resetAfterFailedReadsKeepsTheTables_data()
{
    QTest::addColumn<bool>("readsAnswerAgain");
    QTest::newRow("reads answer again") << true;
    QTest::newRow("reads still fail") << false;
}

// "Reset to defaults" after a plug-in whose reads failed: the define keys and the 64-entry
// table of the profile are read again, or left as the keyboard has them; never written back
// from copies never read (every key they name would be dead). While they cannot be read the
// settings of the profile stay as well.
void TestTolmProfile::resetAfterFailedReadsKeepsTheTables()
{
    QFETCH(bool, readsAnswerAgain);
    TolmRig rig(0xB409, [](SimTolm &s) {
        s.setReadsFail(true);
        s.refuseTransfers({SimReport::FeatureGet});
    });
    const SimTolm::Profile before = rig.sim->profile(0);
    QVERIFY(before.profileKeys != QByteArray(256, '\0'));
    const QByteArray table = rig.sim->keyTable();
    rig.sim->setReadsFail(false);
    if (readsAnswerAgain)
        rig.sim->refuseTransfers({});
    const QByteArray settings = rig.folder.read(QStringLiteral("Settings/TOLM/TOLM.ini"));
    const bool done = rig.profile(0)->reset();
    // The page tells the user what this answers: a reset that did not happen is not done.
    if (!readsAnswerAgain)
        QVERIFY2(!done, "a reset after reads that still fail answered done");
    QCOMPARE(rig.sim->profile(0).defineKeys, before.defineKeys);
    QCOMPARE(rig.sim->profile(0).profileKeys, before.profileKeys);
    QCOMPARE(rig.sim->keyTable(), table);
    if (!readsAnswerAgain) {
        QTest::qWait(20);
        QCOMPARE(rig.folder.read(QStringLiteral("Settings/TOLM/TOLM.ini")), settings);
    }
    TOLM_VERIFY_PROTOCOL(rig);
}

QTEST_MAIN(TestTolmProfile)
#include "tst_tolmprofile.moc"
