#include "vellinliterig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

class TestVellinLiteProfile : public QObject
{
    Q_OBJECT
private slots:
    void newProfileDefaults();
    void resetAfterFailedReadsKeepsTheMacroBlocks_data();
    void resetAfterFailedReadsKeepsTheMacroBlocks();
    void importTakenInPartIsSaidAndReadAgain();
    void dpiLevelValue_data();
    void dpiLevelValue();
    void indexedSettingsOutsideTheTable_data();
    void indexedSettingsOutsideTheTable();
    void macroTextsRepeatInTurn();
    void hotKeyHeldByAnotherProfile();
    void exportImportRoundTripByteForByte();
    void exportWaitsForTheMouseToBeRead();
    void damagedFileIsRefused_data();
    void damagedFileIsRefused();
    void fileValuesTheMouseRefuses_data();
    void fileValuesTheMouseRefuses();
    void unreachableMouseAnswersFailure_data();
    void unreachableMouseAnswersFailure();
    void userKeysCutOffEndAsTheMouse_data();
    void userKeysCutOffEndAsTheMouse();
    void resetKeepsNameAndArguments();
    void unknownLedModeIsRepaired();
};

void TestVellinLiteProfile::newProfileDefaults()
{
    VellinShell shell;
    VellinRig rig;
    for (int n = 0; n < 6; ++n) {
        VellinLiteProfile *p = rig.profile(n);
        QCOMPARE(p->name(), QStringLiteral("Profile %1").arg(n + 1));
        QCOMPARE(p->cursorSpeed(), 5);
        QCOMPARE(p->doubleClickSpeed(), 5);
        QCOMPARE(p->verticalScrollLines(), 2);
        QCOMPARE(p->pollingRate(), 3);
        QCOMPARE(p->liftOffSetting(), 5);
        QVERIFY(!p->liftOffSettingEnabled());
        QCOMPARE(p->straightPathCorrection(), 0);
        QCOMPARE(p->hotKey(), QString());
        QVERIFY(p->isDefaultKeyDefinition(5));
        // Buttons 7 and 8 leave the factory without a function, and count as unchanged.
        QVERIFY(p->isDefaultKeyDefinition(6));
        QVERIFY(p->isDefaultKeyDefinition(7));
    }
}

void TestVellinLiteProfile::dpiLevelValue_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("storedAfter");
    QTest::newRow("level 1 code 03, nothing stored") << 1 << 0x03 << 0 << 1200 << 0;
    QTest::newRow("level 1 code 04, nothing stored") << 1 << 0x04 << 0 << 1500 << 0;
    QTest::newRow("1600 stored, code 04") << 2 << 0x04 << 1600 << 1600 << 1600;
    QTest::newRow("1200 stored, code 02: the mouse wins") << 2 << 0x02 << 1200 << 1000 << 1000;
}

void TestVellinLiteProfile::dpiLevelValue()
{
    QFETCH(int, level);
    QFETCH(int, code);
    QFETCH(int, stored);
    QFETCH(int, value);
    QFETCH(int, storedAfter);
    VellinShell shell;
    VellinRig rig([&](SimVellinLite &sim) { sim.profile(0).dpiCodes[level] = char(code); });
    const QString key = QStringLiteral("Profile0/dpi%1").arg(level);
    if (stored)
        rig.device->settings()->setValue(key, stored);
    QCOMPARE(int(rig.profile(0)->dpiLevelValue(level)), value);
    QCOMPARE(rig.device->settings()->value(key, 0).toInt(), storedAfter);
}

void TestVellinLiteProfile::indexedSettingsOutsideTheTable_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<int>("stored");
    QTest::newRow("active profile: nothing at all") << 0 << 3;
    QTest::newRow("other profile: stored as given") << 2 << 5;
}

void TestVellinLiteProfile::indexedSettingsOutsideTheTable()
{
    QFETCH(int, profile);
    QFETCH(int, stored);
    VellinShell shell;
    VellinRig rig;
    rig.sim->clearLog();
    rig.profile(profile)->setPollingRate(5);
    QCOMPARE(int(rig.profile(profile)->pollingRate()), stored);
    QVERIFY(rig.sim->commands().isEmpty());
    rig.profile(0)->setPollingRate(1);
    QCOMPARE(rig.sim->pollingRate(), 4);
}

void TestVellinLiteProfile::macroTextsRepeatInTurn()
{
    VellinShell shell;
    VellinRig rig;
    rig.profile(0)->setMacroTexts(2, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QCOMPARE(rig.profile(0)->macroText(2, 7), QStringLiteral("b"));
    QCOMPARE(rig.profile(0)->macroText(3, 0), QString());
}

void TestVellinLiteProfile::hotKeyHeldByAnotherProfile()
{
    VellinShell shell;
    VellinRig rig;
    rig.device->settings()->setValue(QStringLiteral("Profile3/hotkey"), QStringLiteral("Ctrl+F7"));
    rig.device->settings()->setValue(QStringLiteral("Profile1/hotkey"), QStringLiteral("Ctrl+F9"));
    QCOMPARE(rig.profile(1)->setHotKey(QStringLiteral("Ctrl+F7")), QString());
    QCOMPARE(rig.profile(1)->hotKey(), QStringLiteral("Ctrl+F9"));
    QCOMPARE(rig.profile(1)->setHotKey(QString()), QString());
    QCOMPARE(rig.profile(1)->hotKey(), QString());
}

void TestVellinLiteProfile::exportImportRoundTripByteForByte()
{
    VellinShell shell;
    VellinRig rig;
    VellinLiteProfile *p = rig.profile(2);
    const QString macro = rig.macroFile(QStringLiteral("typed.ahk"), {QStringLiteral("Send {a down}"), QStringLiteral("Send {a up}")});
    QVERIFY(p->setMacroKey(6, macro, 2, 0));
    const QStringList address{QStringLiteral("https://example.org")};
    p->setKeyDefinition(7, hex("06 00 02 07"), &address);
    p->setStraightPathCorrection(4);
    p->setCursorSpeed(8);
    p->setMatchApplication(1, QStringLiteral("game.exe"));
    p->setNotifier(3, {true, QString(), 1, false, true, QString(), 2});
    p->setLedColor(hex("10 20 30"));
    p->setDPILevelValue(2, 1800);
    const QByteArray first = p->exportData();
    QVERIFY(first.size() > 112 + 768);

    // Into another mouse's program: the file alone carries the profile.
    const QString file = rig.folder.filePath(QStringLiteral("Profile/VELLINLITE/p3.mv0"));
    QVERIFY(p->exportProfile(file));
    QCOMPARE(fileOrMissing(file), first);
    p->setStraightPathCorrection(0);
    p->setCursorSpeed(1);
    p->resetKeyDefinition(6);
    p->setLedColor(hex("00 00 00"));
    QVERIFY(p->importProfile(file));
    QCOMPARE(p->exportData().toHex(' '), first.toHex(' '));
    QCOMPARE(rig.sim->profile(2).ledColor, hex("10 20 30"));
    QCOMPARE(rig.sim->profile(2).keys.mid(24, 4), p->keyDefinition(6));
}

// An import the mouse took only in part (it went after two reports) is not told as "nothing
// was changed": the mouse may hold part of the file, so the program's copy is read again, and
// while it cannot be it is unknown (nothing is exported or written whole from it).
void TestVellinLiteProfile::importTakenInPartIsSaidAndReadAgain()
{
    VellinShell shell;
    VellinRig rig;
    VellinLiteProfile *p = rig.profile(1);
    p->setLedColor(hex("11 22 33"));
    const QString file = rig.folder.filePath(QStringLiteral("Profile/VELLINLITE/p2.mv0"));
    QVERIFY(p->exportProfile(file));
    p->setLedColor(hex("44 55 66"));
    shell.messages.clear();
    rig.sim->unplugAfterReports(2);
    QVERIFY(!p->importProfile(file));
    QCOMPARE(shell.messages.size(), 1);
    QVERIFY2(shell.messages.first().contains(QLatin1String("only in part")), qPrintable(shell.messages.first()));
    QVERIFY(!p->fileBlocksRead());
}

// A mouse that could not be read gives no profile file (its copy would go in as zeros, which
// the import refuses) and leaves the file that was there; connected again and read, it does.
void TestVellinLiteProfile::exportWaitsForTheMouseToBeRead()
{
    VellinShell shell;
    VellinRig rig([](SimVellinLite &sim) { sim.setReadsFail(true); });
    const QString file = rig.folder.filePath(QStringLiteral("Profile/VELLINLITE/p.mv0"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        QFile kept(file);
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write("kept");
    }
    QVERIFY(!rig.profile(0)->exportProfile(file));
    QCOMPARE(fileOrMissing(file), QByteArray("kept"));
    rig.sim->setReadsFail(false);
    rig.reconstruct();
    QVERIFY(rig.profile(0)->exportProfile(file));
    QVERIFY2(rig.profile(0)->importProfile(file), qPrintable(shell.messages.join(QLatin1String(" | "))));
}

void TestVellinLiteProfile::damagedFileIsRefused_data()
{
    QTest::addColumn<int>("cut");
    QTest::addColumn<QByteArray>("tail");
    QTest::newRow("cut inside the image") << 50 << QByteArray();
    QTest::newRow("cut inside the macro blocks") << 500 << QByteArray();
    QTest::newRow("cut before the DPI values") << -4 << QByteArray();
    QTest::newRow("a byte too many") << 0 << QByteArray(1, '\0');
    QTest::newRow("a key list claiming 2^31 entries") << 884 << hex("7F FF FF FF");
}

void TestVellinLiteProfile::damagedFileIsRefused()
{
    QFETCH(int, cut);
    QFETCH(QByteArray, tail);
    VellinShell shell;
    VellinRig rig;
    VellinLiteProfile *p = rig.profile(1);
    const QByteArray good = p->exportData();
    QByteArray bad = cut > 0 ? good.left(cut) : cut < 0 ? good.left(good.size() + cut) : good;
    bad += tail;
    rig.sim->clearLog();
    QSettings before(rig.settingsFile(), QSettings::IniFormat);
    const QStringList keysBefore = before.allKeys();
    const QByteArray image = p->image();
    QVERIFY(!p->importProfileData(bad));
    QCOMPARE(p->image(), image);
    QVERIFY(rig.sim->commands().isEmpty());
    QCOMPARE(shell.messages.size(), 1);
    QVERIFY(shell.messages.first().contains(QStringLiteral("not compatible")));
    QSettings after(rig.settingsFile(), QSettings::IniFormat);
    QCOMPARE(after.allKeys(), keysBefore);
}

void TestVellinLiteProfile::fileValuesTheMouseRefuses_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("count");
    QTest::newRow("DPI level 100") << 100 << -1;
    QTest::newRow("DPI level -1") << 0xFF << -1;
    QTest::newRow("DPI level past the table") << 8 << -1;
    QTest::newRow("no DPI levels") << -1 << 0;
    QTest::newRow("200 DPI levels") << -1 << 200;
    QTest::newRow("DPI level 4 of 2") << 4 << 2;
}

// A file's DPI level and level count are checked against the mouse before anything is sent.
void TestVellinLiteProfile::fileValuesTheMouseRefuses()
{
    QFETCH(int, level);
    QFETCH(int, count);
    VellinShell shell;
    VellinRig rig;
    VellinLiteProfile *p = rig.profile(1);
    QByteArray bad = p->exportData();
    if (level >= 0)
        bad[1] = char(level);
    if (count >= 0)
        bad[2] = char(count);
    rig.sim->clearLog();
    const QByteArray settings = rig.folder.read(QStringLiteral("Settings/VELLINLITE/VELLINLITE.ini"));
    const QByteArray image = p->image();
    QVERIFY(!p->importProfileData(bad));
    QCOMPARE(p->image(), image);
    QVERIFY(rig.sim->commands().isEmpty());
    QCOMPARE(shell.messages.size(), 1);
    QCOMPARE(rig.folder.read(QStringLiteral("Settings/VELLINLITE/VELLINLITE.ini")), settings);
}

void TestVellinLiteProfile::userKeysCutOffEndAsTheMouse_data()
{
    QTest::addColumn<int>("reports");
    QTest::addColumn<bool>("taken");
    // The key block is its request and two blocks; the mouse takes it only whole.
    QTest::newRow("gone before the request") << 0 << false;
    QTest::newRow("gone after the request") << 1 << false;
    QTest::newRow("gone after the first block") << 2 << false;
    // Written whole, then the read-back is lost: the mouse holds the new keys.
    QTest::newRow("gone before the read-back") << 3 << true;
    QTest::newRow("gone before the read-back's answer") << 4 << true;
}

// The keys an on-the-fly recording silences and gives back go out as one key block: cut off,
// the copy keeps the keys the mouse holds, and the answer says whether it took them.
void TestVellinLiteProfile::userKeysCutOffEndAsTheMouse()
{
    QFETCH(int, reports);
    QFETCH(bool, taken);
    VellinShell shell;
    VellinRig rig;
    VellinLiteProfile *p = rig.profile(0);
    const QByteArray before = p->image().mid(VellinLiteProfile::Image::Keys, 4 * VellinLiteProfile::UserKeyCount);
    QCOMPARE(rig.sim->profile(0).keys.left(before.size()), before);
    const QByteArray wanted = hex("09 00 01 00").repeated(VellinLiteProfile::UserKeyCount);
    QVERIFY(wanted != before);
    rig.sim->unplugAfterReports(reports);
    QCOMPARE(p->setUserKeyDefinitions(wanted), taken);
    QVERIFY(!rig.sim->isPlugged());
    const QByteArray held = taken ? wanted : before;
    QCOMPARE(rig.sim->profile(0).keys.left(held.size()), held);
    QCOMPARE(p->image().mid(VellinLiteProfile::Image::Keys, held.size()), held);
}

void TestVellinLiteProfile::unreachableMouseAnswersFailure_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("key assignment") << "key";
    QTest::newRow("macro assignment") << "macro";
    QTest::newRow("profile file") << "file";
}

// Once the command interface is lost, nothing reaches the mouse and nothing is answered as done:
// the program's copy and settings stay what the mouse holds.
void TestVellinLiteProfile::unreachableMouseAnswersFailure()
{
    QFETCH(QString, change);
    VellinShell shell;
    VellinRig rig;
    rig.profile(0)->setMatchApplication(0, QStringLiteral("game.exe"));
    rig.profile(0)->setKeyDefinition(2, hex("03 00 E2 00"), nullptr);
    const QByteArray file = rig.profile(0)->exportData();
    VellinLiteProfile *p = rig.profile(2);
    // One command while unplugged loses the interface for the device object's life.
    rig.scope.bus().unplug(rig.sim.get());
    p->dpiLevel();
    rig.scope.bus().plug(rig.sim.get());
    QVERIFY(!rig.device->hasCommandInterface());
    const QByteArray keys = rig.sim->profile(2).keys;
    const QByteArray image = p->image();
    rig.device->settings()->sync();
    const QByteArray settings = rig.folder.read(QStringLiteral("Settings/VELLINLITE/VELLINLITE.ini"));
    if (change == QLatin1String("key")) {
        const QStringList arguments{QStringLiteral("x")};
        QCOMPARE(p->setKeyDefinition(3, hex("03 00 E2 00"), &arguments), image.mid(VellinLiteProfile::Image::Keys + 12, 4));
    } else if (change == QLatin1String("macro")) {
        QVERIFY(!p->setMacroKey(5, QStringLiteral("ZoomIn"), 0, 0));
    } else {
        QVERIFY(!p->importProfileData(file));
    }
    QCOMPARE(p->image(), image);
    QCOMPARE(rig.sim->profile(2).keys, keys);
    rig.device->settings()->sync();
    if (change != QLatin1String("macro")) // the macro's block search keeps its place
        QCOMPARE(rig.folder.read(QStringLiteral("Settings/VELLINLITE/VELLINLITE.ini")), settings);
    QVERIFY(p->keyArguments(3).isEmpty() && p->keyArguments(5).isEmpty());
}

void TestVellinLiteProfile::resetAfterFailedReadsKeepsTheMacroBlocks_data()
{
    QTest::addColumn<bool>("readsAnswerAgain");
    QTest::newRow("reads answer again") << true;
    QTest::newRow("reads still fail") << false;
}

// "Reset to defaults" after a plug-in whose reads failed: key 6, which has no factory function,
// keeps playing its block, so the block is never written back from a copy never read; nor is
// the DPI table (0 levels, which the simulated mouse refuses as a protocol error).
void TestVellinLiteProfile::resetAfterFailedReadsKeepsTheMacroBlocks()
{
    QFETCH(bool, readsAnswerAgain);
    VellinShell shell;
    const QByteArray macro = hex("00 01 00 04 80 04") + QByteArray(122, '\0');
    VellinRig rig([&](SimVellinLite &s) {
        s.setMacroBlock(3, macro);
        s.profile(0).keys.replace(4 * 6, 4, hex("09 80 03 00"));
        s.setReadsFail(true);
    });
    QCOMPARE(rig.sim->profile(0).keys.mid(4 * 6, 4), hex("09 80 03 00"));
    const SimVellinLite::Profile before = rig.sim->profile(0);
    rig.sim->setReadsFail(!readsAnswerAgain);
    rig.profile(0)->reset();
    QCOMPARE(rig.sim->macroBlock(3), macro);
    QCOMPARE(int(rig.sim->profile(0).dpiCount), int(before.dpiCount));
    if (!readsAnswerAgain)
        QCOMPARE(rig.sim->profile(0).keys, before.keys);
    QCOMPARE(rig.takeProtocolErrors(), QStringList());
}

void TestVellinLiteProfile::resetKeepsNameAndArguments()
{
    VellinShell shell;
    VellinRig rig;
    VellinLiteProfile *p = rig.profile(0);
    p->setName(QStringLiteral("Mine"));
    p->setStraightPathCorrection(3);
    p->setKeyArguments(4, {QStringLiteral("x")});
    p->setKeyDefinition(4, hex("07 00 01 00"));
    p->setCursorSpeed(9);
    p->reset();
    QCOMPARE(p->name(), QStringLiteral("Mine"));
    QCOMPARE(p->straightPathCorrection(), 3);
    QCOMPARE(p->keyArguments(4), QStringList{QStringLiteral("x")});
    QCOMPARE(p->keyDefinition(4), hex("01 00 F3 00"));
    QCOMPARE(p->cursorSpeed(), 5);
    QCOMPARE(int(p->dpiLevelField()), 1);
    QCOMPARE(int(p->dpiLevelValue(4)), 3500);
    QCOMPARE(rig.sim->profile(0).ledColor, hex("FF 00 00"));
}

void TestVellinLiteProfile::unknownLedModeIsRepaired()
{
    VellinShell shell;
    VellinRig rig([](SimVellinLite &sim) { sim.profile(4).ledMode = hex("07 07 07"); });
    QCOMPARE(rig.profile(4)->ledMode(), hex("01 0A 03"));
    QCOMPARE(rig.sim->profile(4).ledColor, hex("00 42 FF"));
}

QTEST_MAIN(TestVellinLiteProfile)
#include "tst_vellinliteprofile.moc"
