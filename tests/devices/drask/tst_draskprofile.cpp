#include "draskrig.h"

#include <QFile>
#include <QSettings>
#include <QRegularExpression>
#include <QTest>

#include "framework/macro.h"
#include "platform/hid/hidpacing.h"

namespace {

QByteArray lastCommand(const SimDrask &sim, quint8 command)
{
    const QList<QByteArray> commands = sim.commands();
    for (auto it = commands.crbegin(); it != commands.crend(); ++it) {
        if (quint8(it->at(1)) == command)
            return *it;
    }
    return QByteArray();
}

QByteArray lastOutput(const SimDrask &sim)
{
    const QList<SimDrask::TimedReport> log = sim.timedLog();
    for (auto it = log.crbegin(); it != log.crend(); ++it) {
        if (it->kind == SimReport::Output)
            return it->data;
    }
    return QByteArray();
}

} // namespace

class TestDraskProfile : public QObject
{
    Q_OBJECT
private slots:
    void dpiValueForCode_data();
    void dpiValueForCode();
    void dpiCodeForValue_data();
    void dpiCodeForValue();
    void rawDpiForCode_data();
    void rawDpiForCode();
    void sensorCodes();
    void ledModes();

    void settingsFileAndDefaults();
    void profileCounts_data();
    void profileCounts();
    void dpiValueFollowsTheMouse();
    void setDpiValueKeepsOtherCodes();
    void levelCountPastTheTableIsNotTaken();
    void groupCXYValues();
    void keyBlockIsNormalised();
    void activeProfileIsWrittenInactiveOnlyStored();
    void indexOutsideTableOnActiveProfile();
    void hotKeys();
    void macroTextsAndNotifiers();
    void switchingProfiles();
    void resetOnGravinTouchesFourLevels();
    void unpluggedWriteStillPauses();

    void constructorRepairs();
    void deviceMacrosRecoveredAndApplied();
    void malformedReplies();
    void unplugBetweenBlocksKeepsSettings();
    void userKeysCutOffKeepWhatTheMouseHolds();
    void userKeysWrittenWholeAreTaken_data();
    void userKeysWrittenWholeAreTaken();
    void keyTableNotReadAtPlugIsNeverWrittenWhole();
    void resetAfterFailedReadsKeepsTheMouseMacros_data();
    void resetAfterFailedReadsKeepsTheMouseMacros();
};

void TestDraskProfile::dpiValueForCode_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("value");
    QTest::newRow("0xB401 0x25 limited to 3200") << 0xB401 << 0x25 << 3200;
    QTest::newRow("0xB40A 0x25 is 3500") << 0xB40A << 0x25 << 3500;
    QTest::newRow("0xB401 0x10 raised to 200") << 0xB401 << 0x10 << 200;
    QTest::newRow("0xB401 index beyond table") << 0xB401 << 0x07 << 1200;
    QTest::newRow("0xB401 0x03 rounds 1250 to 1300") << 0xB401 << 0x03 << 1300;
    QTest::newRow("0xB404 0x25 doubles 750") << 0xB404 << 0x25 << 1500;
    QTest::newRow("0xB404 0x2A limited to 2000") << 0xB404 << 0x2A << 2000;
    QTest::newRow("0xB40C 0x29 is 2500") << 0xB40C << 0x29 << 2500;
    QTest::newRow("0xB408 0x27 doubles 3400") << 0xB408 << 0x27 << 6800;
    QTest::newRow("0xB408 0x13 halves 1700") << 0xB408 << 0x13 << 900;
    QTest::newRow("group C 0xA4 is 8200") << 0xB406 << 0xA4 << 8200;
    QTest::newRow("other id") << 0xB402 << 0x03 << 200;
}

void TestDraskProfile::dpiValueForCode()
{
    QFETCH(int, productId);
    QFETCH(int, code);
    QFETCH(int, value);
    QCOMPARE(int(DraskProfile::dpiValueForCode(quint16(productId), quint8(code))), value);
}

void TestDraskProfile::dpiCodeForValue_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("code");
    QTest::newRow("0xB401 1200") << 0xB401 << 1200 << 0x03;
    QTest::newRow("0xB401 600") << 0xB401 << 600 << 0x13;
    QTest::newRow("0xB401 1250 takes fallback") << 0xB401 << 1250 << 0x03;
    QTest::newRow("0xB401 2900") << 0xB401 << 2900 << 0x24;
    QTest::newRow("0xB401 3500 fallback") << 0xB401 << 3500 << 0x03;
    QTest::newRow("0xB40A 3500") << 0xB40A << 3500 << 0x25;
    QTest::newRow("0xB404 1500") << 0xB404 << 1500 << 0x25;
    QTest::newRow("0xB404 2200 fallback") << 0xB404 << 2200 << 0x09;
    QTest::newRow("0xB40C 2200") << 0xB40C << 2200 << 0x28;
    QTest::newRow("0xB408 200") << 0xB408 << 200 << 0x10;
    QTest::newRow("0xB408 1600") << 0xB408 << 1600 << 0x21;
    QTest::newRow("0xB408 3250 range") << 0xB408 << 3250 << 0x07;
    QTest::newRow("0xB408 3800 range end") << 0xB408 << 3800 << 0x07;
    QTest::newRow("0xB408 3801") << 0xB408 << 3801 << 0x24;
    QTest::newRow("0xB40D 5500") << 0xB40D << 5500 << 0x25;
    QTest::newRow("0xB40D 6400") << 0xB40D << 6400 << 0x26;
    QTest::newRow("0xB40D above 6400") << 0xB40D << 6800 << 0x27;
    QTest::newRow("0xB408 1250 fallback") << 0xB408 << 1250 << 0x02;
    QTest::newRow("group C 8200") << 0xB406 << 8200 << 0xA4;
    QTest::newRow("group C keeps low 8 bits") << 0xB407 << 13000 << 0x04;
    QTest::newRow("other id") << 0xB402 << 1200 << 0x00;
}

void TestDraskProfile::dpiCodeForValue()
{
    QFETCH(int, productId);
    QFETCH(int, value);
    QFETCH(int, code);
    QCOMPARE(int(DraskProfile::dpiCodeForValue(quint16(productId), uint(value))), code);
}

void TestDraskProfile::rawDpiForCode_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("value");
    QTest::newRow("0xB401 0x10 unrounded") << 0xB401 << 0x10 << 125;
    QTest::newRow("0xB401 beyond table 0") << 0xB401 << 0x07 << 0;
    QTest::newRow("0xB40A beyond table 0") << 0xB40A << 0x0F << 0;
    QTest::newRow("0xB405 beyond table 1200") << 0xB405 << 0x07 << 1200;
    QTest::newRow("0xB408 beyond table 1200") << 0xB408 << 0x08 << 1200;
    QTest::newRow("0xB404 index 15 follows the rule") << 0xB404 << 0x0F << 2000;
    QTest::newRow("0xB40C index 15 doubled") << 0xB40C << 0x2F << 4000;
    QTest::newRow("group C") << 0xB40B << 0x10 << 800;
}

void TestDraskProfile::rawDpiForCode()
{
    QFETCH(int, productId);
    QFETCH(int, code);
    QFETCH(int, value);
    QCOMPARE(int(DraskProfile::rawDpiForCode(quint16(productId), quint8(code))), value);
}

void TestDraskProfile::sensorCodes()
{
    const QList<int> rates = {8, 4, 2, 1};
    for (int i = 0; i < rates.size(); ++i)
        QCOMPARE(DraskProfile::pollingRateCode(i), rates.at(i));
    QCOMPARE(DraskProfile::pollingRateCode(4), -1);
    const QList<int> lift = {6, 8, 10, 12, 14, 16, 20, 24, 28, 31};
    for (int i = 0; i < lift.size(); ++i)
        QCOMPARE(DraskProfile::liftOffCode(i), lift.at(i));
    QCOMPARE(DraskProfile::liftOffCode(-1), -1);
    QCOMPARE(DraskProfile::straightPathCode(0), 6);
    for (int i = 1; i <= 9; ++i)
        QCOMPARE(DraskProfile::straightPathCode(i), 0x86 + i);
    QCOMPARE(DraskProfile::straightPathCode(10), -1);
}

void TestDraskProfile::ledModes()
{
    for (int mode = 0; mode < 4; ++mode)
        QCOMPARE(DraskProfile::windowLedMode(DraskProfile::ledModeBytes(mode)), mode);
    QCOMPARE(DraskProfile::ledModeBytes(3), hex("02 03 01"));
    QCOMPARE(DraskProfile::windowLedMode(hex("01 07 01")), 1);
    QCOMPARE(DraskProfile::windowLedMode(hex("05 00 00")), -1);
}

void TestDraskProfile::settingsFileAndDefaults()
{
    DraskRig rig(0xB401);
    DraskProfile *p0 = rig.profile(0);
    QCOMPARE(p0->name(), QStringLiteral("Profile 1"));
    QCOMPARE(p0->cursorSpeed(), 5);
    QCOMPARE(p0->doubleClickSpeed(), 5);
    QCOMPARE(p0->verticalScrollLines(), 2);
    QCOMPARE(p0->pollingRate(), 2);
    QCOMPARE(p0->liftOffSetting(), 5);
    QVERIFY(!p0->liftOffSettingEnabled());
    QCOMPARE(p0->straightPathCorrection(), 0);
    QVERIFY(p0->hotKey().isEmpty());

    p0->setName(QStringLiteral("Shooter"));
    p0->setMatchApplication(1, QStringLiteral("game.exe"));
    QSettings file(rig.settingsFile(), QSettings::IniFormat);
    QCOMPARE(file.value("Profile0/name").toString(), QStringLiteral("Shooter"));
    QCOMPARE(file.value("Profile0/matchAP1").toString(), QStringLiteral("game.exe"));
    // The active profile's sensor settings went to the mouse at start, under their own keys.
    QCOMPARE(file.value("Profile0/pollingRate").toInt(), 2);
    QCOMPARE(file.value("Profile0/liftOffSettingEnalbed").toBool(), false);
    QCOMPARE(rig.sim->pollingRate(), 2);
    QCOMPARE(rig.sim->liftOffSetting(), 16);
    QCOMPARE(rig.sim->sensorValue(), quint8(0x0E));
    QVERIFY(QFileInfo(rig.folder.filePath("Macro/DRASK")).isDir());
    QVERIFY(QFileInfo(rig.folder.filePath("Profile/DRASK")).isDir());
}

void TestDraskProfile::profileCounts_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("profiles");
    QTest::newRow("Gravin 3") << 0xB404 << 3;
    QTest::newRow("Celdor 5") << 0xB405 << 5;
    QTest::newRow("Sablo laser 6") << 0xB40D << 6;
}

void TestDraskProfile::profileCounts()
{
    QFETCH(int, productId);
    QFETCH(int, profiles);
    RecordingShell shell;
    DraskRig rig(quint16(productId), [](SimDrask &s) { s.setActiveProfile(2); });
    QCOMPARE(rig.device->profiles().size(), profiles);
    QCOMPARE(int(rig.device->currentProfileIndex()), 2);
    QCOMPARE(shell.calls.filter(QStringLiteral("profile ")), QStringList{QStringLiteral("profile Profile 3 2")});
}

void TestDraskProfile::dpiValueFollowsTheMouse()
{
    DraskRig rig(0xB401, [](SimDrask &s) { s.profile(0).dpiCodes[2] = 0x03; });
    DraskProfile *p = rig.profile(0);
    // Nothing stored: the factory row, else the decoded code.
    QCOMPARE(p->dpiValue(1), 1200);
    QCOMPARE(p->dpiValue(2), 1300);
    QSettings *s = rig.device->settings();
    s->setValue("Profile0/dpi1", 1200);
    QCOMPARE(p->dpiValue(1), 1200);
    // A stored value the mouse no longer holds is replaced by the mouse's.
    s->setValue("Profile0/dpi0", 1600);
    QCOMPARE(p->dpiValue(0), 1000);
    QCOMPARE(s->value("Profile0/dpi0").toInt(), 1000);
    QCOMPARE(p->dpiValue(8), 0);
}

// A mouse that reports more levels than its table has: the count is not kept, so that it is
// neither sent back nor exported into a file the import refuses.
void TestDraskProfile::levelCountPastTheTableIsNotTaken()
{
    DraskRig rig(0xB401, [](SimDrask &s) { s.profile(0).dpiCount = 200; });
    DraskProfile *p = rig.profile(0);
    QVERIFY(quint8(p->image().at(DraskProfile::Image::DpiCount)) <= DraskProfile::DpiLevels);
    QVERIFY(!p->exportToFile(rig.folder.filePath(QStringLiteral("p.mk0"))));
    QVERIFY(!QFile::exists(rig.folder.filePath(QStringLiteral("p.mk0"))));
    QCOMPARE(rig.sim->protocolErrors(), QStringList());
}

void TestDraskProfile::setDpiValueKeepsOtherCodes()
{
    DraskRig rig(0xB401, [](SimDrask &s) { s.profile(3).dpiCodes = hex("0203040625000000") + QByteArray(8, '\0'); });
    rig.sim->clearLog();
    rig.profile(3)->setDpiValue(1, 1200);
    QCOMPARE(lastCommand(*rig.sim, 0x11), hex("00 11 03 05 08 00 00 00 00"));
    QCOMPARE(lastOutput(*rig.sim), hex("00 02 03 04 06 25 00 00 00"));
    rig.profile(3)->setDpiValue(0, 600);
    QCOMPARE(lastOutput(*rig.sim), hex("00 13 03 04 06 25 00 00 00"));
    QCOMPARE(rig.device->settings()->value("Profile3/dpi0").toInt(), 600);
    QCOMPARE(rig.device->settings()->value("Profile3/dpi1").toInt(), 1200);
}

void TestDraskProfile::groupCXYValues()
{
    DraskRig rig(0xB406);
    DraskProfile *p = rig.profile(0);
    QCOMPARE(p->dpiValueX(4), 8200u);
    p->setDpiValueXY(1, 1000, 2000);
    QCOMPARE(rig.sim->profile(0).dpiCodes.at(1), char(20));
    QCOMPARE(rig.sim->profile(0).dpiCodes.at(9), char(40));
    QCOMPARE(p->dpiValueY(1), 2000u);
    QVERIFY(!rig.device->settings()->contains("Profile0/dpi1"));
    QVERIFY(rig.sim->protocolErrors().isEmpty());
}

void TestDraskProfile::keyBlockIsNormalised()
{
    DraskRig rig(0xB401, [](SimDrask &s) { s.profile(0).keys.replace(32, 32, QByteArray(32, '\x77')); });
    DraskProfile *p = rig.profile(0);
    QCOMPARE(p->keyDefinition(8), hex("77777777"));
    rig.sim->clearLog();
    const QStringList args = {QStringLiteral("Macro/DRASK/a.ahk")};
    QCOMPARE(p->setKeyDefinition(3, hex("07 00 03 00"), &args), hex("07 00 03 00"));
    const QByteArray keys = rig.sim->profile(0).keys;
    QCOMPARE(keys.mid(12, 4), hex("07 00 03 00"));
    QCOMPARE(keys.mid(32, 24), QByteArray(24, '\0'));
    QCOMPARE(keys.mid(56, 4), hex("04 00 01 00"));
    QCOMPARE(keys.mid(60, 4), hex("04 00 02 00"));
    QCOMPARE(p->keyDefinition(8), hex("00000000"));
    QCOMPARE(p->keyArguments(3), args);
    QVERIFY(p->isDefaultKeyDefinition(3));
    QVERIFY(p->isLeftClickKey(0));

    p->setKeyDefinition(4, hex("09 00 02 00"));
    QVERIFY(!p->isDefaultKeyDefinition(4));
    QCOMPARE(p->resetKeyDefinition(4), hex("01 00 f3 00"));
    QCOMPARE(p->keyArguments(3), args);
}

void TestDraskProfile::activeProfileIsWrittenInactiveOnlyStored()
{
    RecordingShell shell;
    DraskRig rig(0xB406);
    DraskProfile *active = rig.profile(0);
    DraskProfile *other = rig.profile(1);
    QVERIFY(active->isActive());
    QVERIFY(!other->isActive());
    shell.calls.clear();
    rig.sim->clearLog();

    other->setPollingRate(0);
    other->setLiftOffSetting(9);
    other->setLiftOffSettingEnabled(true);
    other->setStraightPathCorrection(3);
    other->setCursorSpeed(9);
    other->setAcceleration(true);
    QVERIFY(rig.sim->commands().isEmpty());
    QVERIFY(shell.calls.isEmpty());
    QCOMPARE(other->pollingRate(), 0);
    QCOMPARE(other->straightPathCorrection(), 3);
    QCOMPARE(other->cursorSpeed(), 9);

    active->setPollingRate(0);
    QCOMPARE(rig.sim->pollingRate(), 8);
    active->setLiftOffSetting(9);
    QCOMPARE(rig.sim->liftOffSetting(), 31);
    active->setLiftOffSettingEnabled(true);
    QVERIFY(rig.sim->sensorFlags() & 0x08);
    active->setStraightPathCorrection(3);
    QCOMPARE(rig.sim->straightPathCorrection(), 0x89);
    active->setCursorSpeed(7);
    active->setAcceleration(true);
    active->setDoubleClickSpeed(3);
    active->setVerticalScrollLines(4);
    QCOMPARE(shell.calls, (QStringList{"speed 7", "precision 1", "doubleclick 3", "wheel 4"}));

    // Selecting the other profile applies its stored values to the mouse and the system.
    shell.calls.clear();
    rig.device->selectProfile(1);
    QCOMPARE(int(rig.device->currentProfileIndex()), 1);
    QCOMPARE(rig.sim->activeProfile(), quint8(1));
    QCOMPARE(rig.sim->pollingRate(), 8);
    QCOMPARE(rig.sim->straightPathCorrection(), 0x89);
    QVERIFY(shell.calls.contains("speed 9"));
    QVERIFY(shell.calls.contains("profile Profile 2 1"));
}

void TestDraskProfile::indexOutsideTableOnActiveProfile()
{
    DraskRig rig(0xB401);
    DraskProfile *p = rig.profile(0);
    rig.sim->clearLog();
    p->setPollingRate(4);
    p->setLiftOffSetting(10);
    QVERIFY(rig.sim->commands().isEmpty());
    QCOMPARE(p->pollingRate(), 2);
    QCOMPARE(p->liftOffSetting(), 5);
    rig.profile(1)->setPollingRate(4);
    QCOMPARE(rig.profile(1)->pollingRate(), 4);
}

void TestDraskProfile::hotKeys()
{
    RecordingShell shell;
    DraskRig rig(0xB401);
    DraskProfile *p0 = rig.profile(0);
    QCOMPARE(rig.profile(2)->setHotKey(QStringLiteral("ctrl+shift+f2")), QStringLiteral("Ctrl+Shift+F2"));
    shell.calls.clear();
    QCOMPARE(p0->setHotKey(QStringLiteral("Ctrl+Shift+F2")), QString());
    QVERIFY(p0->hotKey().isEmpty());
    QCOMPARE(shell.calls, QStringList{"shortcuts"});
    QCOMPARE(p0->setHotKey(QStringLiteral("Alt+F5")), QStringLiteral("Alt+F5"));
    QCOMPARE(p0->setHotKey(QString()), QString());
    QVERIFY(p0->hotKey().isEmpty());
    // Cannot be registered: "" is taken by the profiles without a hot key, nothing changes.
    p0->setHotKey(QStringLiteral("Alt+F5"));
    QCOMPARE(p0->setHotKey(QStringLiteral("NotAKey+")), QString());
    QCOMPARE(p0->hotKey(), QStringLiteral("Alt+F5"));
    // Held by another program: refused like one that cannot be parsed, and nothing stays grabbed.
    rig.shortcuts.backend.setTaken({QKeySequence(QStringLiteral("Ctrl+F11"))});
    QCOMPARE(p0->setHotKey(QStringLiteral("Ctrl+F11")), QString());
    QCOMPARE(p0->hotKey(), QStringLiteral("Alt+F5"));
    QVERIFY(rig.shortcuts.backend.grabbed().isEmpty());

    QCOMPARE(rig.device->profileHotKeys(), (QStringList{"Alt+F5", "Ctrl+Shift+F2"}));
    rig.device->switchProfileByHotKey(QStringLiteral("Ctrl+Shift+F2"));
    QCOMPARE(int(rig.device->currentProfileIndex()), 2);
}

void TestDraskProfile::macroTextsAndNotifiers()
{
    DraskRig rig(0xB401);
    DraskProfile *p = rig.profile(1);
    p->setMacroTexts(3, {QStringLiteral("one"), QStringLiteral("two")});
    QCOMPARE(p->macroText(3, 5), QStringLiteral("two"));
    QCOMPARE(p->macroText(4, 0), QString());
    rig.device->settings()->setValue("Profile1/macro5count", 2000000000);
    QCOMPARE(p->macroTexts(5).size(), 256);

    QVERIFY(rig.folder.write("Sound/ding.wav", "RIFF"));
    const QString absolute = rig.folder.filePath("Sound/ding.wav");
    p->setNotifier(2, {true, absolute, 0, false, true, rig.folder.filePath("Timer/gone.txt"), 1});
    QCOMPARE(rig.device->settings()->value("Profile1/key2_notifier1").toString(), QStringLiteral("Sound/ding.wav"));
    const QVariantList items = p->notifier(2);
    QCOMPARE(items.at(1).toString(), absolute);
    QCOMPARE(items.at(5).toString(), rig.folder.path() + QLatin1Char('/'));
    QVERIFY(p->isSoundNotifierOn(2));
    QVERIFY(!p->isTimerNotifierOn(2));
    QVERIFY(rig.device->settings()->value("Profile1/key2_notifier5").toString().isEmpty());
    QVERIFY(p->hasNotifier(2));
    QFile::remove(absolute);
    QVERIFY(!p->hasNotifier(2));
}

void TestDraskProfile::switchingProfiles()
{
    DraskRig rig(0xB401);
    rig.profile(3)->setMatchApplication(0, QStringLiteral("Game.exe"));
    rig.sim->clearLog();
    rig.device->switchProfileByApplication(QStringLiteral("game.exe"));
    rig.device->selectProfile(0);
    QVERIFY(rig.sim->commands().isEmpty());
    rig.device->switchProfileByApplication(QStringLiteral("Game.exe"));
    QCOMPARE(int(rig.device->currentProfileIndex()), 3);
    QCOMPARE(rig.sim->activeProfile(), quint8(3));
}

void TestDraskProfile::resetOnGravinTouchesFourLevels()
{
    DraskRig rig(0xB404, [](SimDrask &s) { s.profile(1).dpiCodes = QByteArray(16, '\x0A'); });
    DraskProfile *p = rig.profile(1);
    p->setHotKey(QStringLiteral("F9"));
    rig.sim->clearLog();
    p->resetToDefaults();
    QCOMPARE(rig.sim->profile(1).dpiCodes.left(8), hex("02 09 25 27 0a 0a 0a 0a"));
    QCOMPARE(rig.sim->profile(1).dpiLevel, quint8(2));
    QCOMPARE(rig.sim->profile(1).ledColor, hex("ff 55 00"));
    QVERIFY(p->hotKey().isEmpty());
    QCOMPARE(rig.device->settings()->value("Profile1/dpi3").toInt(), 2000);
    QVERIFY(!rig.device->settings()->contains("Profile1/dpi4"));
    // Not the active profile: the sensor settings were stored only, no polling rate or lift-off went.
    for (const QByteArray &c : rig.sim->commands())
        QVERIFY2(quint8(c.at(1)) != 0x01 && quint8(c.at(1)) != 0x04, c.toHex(' ').constData());
    QVERIFY(rig.sim->protocolErrors().isEmpty());
}

void TestDraskProfile::unpluggedWriteStillPauses()
{
    DraskRig rig(0xB401);
    rig.scope.bus().unplug(rig.sim.get());
    // On the pacing clock, which counts the pauses a test process skips.
    const qint64 start = HidPacing::clockNs();
    rig.profile(0)->writeToDevice();
    QVERIFY(HidPacing::clockNs() - start >= qint64(11 * 15) * 1000000);
}

void TestDraskProfile::constructorRepairs()
{
    DraskRig rig(0xB401, [](SimDrask &s) {
        s.profile(0).keys.replace(28, 4, hex("0c 00 00 72"));
        s.profile(1).keys.replace(28, 4, hex("09 00 03 00"));
        s.profile(1).macros[2].replace(0, Macro::legacyDownloadMacroBytes().size(), Macro::legacyDownloadMacroBytes());
        s.profile(2).keys.replace(28, 4, hex("09 00 03 00"));
        s.profile(2).macros[2].replace(0, 4, hex("00 01 01 04"));
        s.profile(3).ledMode = hex("01 0a 00");
        s.profile(3).ledColor = hex("12 34 56");
        s.profile(4).ledMode = hex("02 03 01");
        s.profile(4).ledColor = hex("12 34 56");
    });
    QCOMPARE(rig.sim->profile(0).keys.mid(28, 4), hex("06 00 00 ff"));
    QCOMPARE(rig.sim->profile(1).keys.mid(28, 4), hex("06 00 00 ff"));
    QCOMPARE(rig.sim->profile(2).keys.mid(28, 4), hex("09 00 03 00"));
    QCOMPARE(rig.profile(3)->ledMode(), hex("01 0a 01"));
    QCOMPARE(rig.profile(3)->ledColor(), hex("00 ff a8"));
    QCOMPARE(rig.profile(4)->ledColor(), hex("12 34 56"));
}

void TestDraskProfile::deviceMacrosRecoveredAndApplied()
{
    DraskRig rig(0xB40A, [](SimDrask &s) {
        s.profile(0).keys.replace(12, 4, hex("09 00 02 00"));
        s.profile(0).macros[1].replace(0, 6, hex("00 03 01 04 81 04"));
        s.profile(1).keys.replace(12, 4, hex("09 00 03 00"));
        s.profile(1).macros[2].replace(0, 4, hex("00 01 01 05"));
    });
    DraskProfile *p = rig.profile(0);
    const QStringList args = p->keyArguments(3);
    QCOMPARE(args.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^Macro/VELLIN/P1K4_\\d{8}_\\d{6}\\.ahk$")).match(args.first()).hasMatch(),
             qPrintable(args.first()));
    QVERIFY(QFile::exists(rig.folder.filePath(args.first())));

    // The file encodes to what the mouse holds: nothing is written.
    rig.sim->clearLog();
    rig.device->applyMacroFiles();
    for (const QByteArray &c : rig.sim->commands())
        QVERIFY(quint8(c.at(1)) != 0x13);

    // A changed file reaches only its own slot; the repeat count stays the mouse's.
    QVERIFY(rig.folder.write(args.first(), "Send {b down}\r\nSend {b up}\r\n"));
    rig.profile(1)->setKeyArguments(3, {QStringLiteral("ZoomIn")});
    rig.sim->clearLog();
    rig.device->applyMacroFiles();
    int writes = 0;
    for (const QByteArray &c : rig.sim->commands())
        writes += quint8(c.at(1)) == 0x13 ? 1 : 0;
    QCOMPARE(writes, 1);
    QCOMPARE(rig.sim->profile(0).macros[1].left(6), hex("00 03 01 05 81 05"));
    QCOMPARE(p->macroSlot(1).left(6), hex("00 03 01 05 81 05"));
    QCOMPARE(p->macroTexts(2), QStringList());
    QCOMPARE(rig.sim->profile(1).macros[2].left(4), hex("00 01 01 05"));
    QVERIFY(rig.sim->protocolErrors().isEmpty());
}

void TestDraskProfile::malformedReplies()
{
    // Profile 7 on a three-profile mouse, a DPI level reply of 0, macro numbers 0 and 7.
    DraskRig rig(0xB404, [](SimDrask &s) {
        s.setReply(0x82, hex("00 82 07 00 00 00 00 00 00"));
        s.setReply(0x8B, hex("00 8b 00 00 00 00 00 00 00"));
        s.profile(0).keys.replace(0, 8, hex("09 00 00 00 09 00 07 00"));
    });
    Drask &d = *rig.device;
    QCOMPARE(d.profiles().size(), 3);
    QCOMPARE(int(d.currentProfileIndex()), 0);
    QVERIFY(d.currentProfile());
    QCOMPARE(int(rig.profile(0)->image().at(0)), 0);
    QCOMPARE(int(rig.profile(0)->setDpiLevel(3)), 0);
    QCOMPARE(int(rig.profile(0)->setDpiLevel(300)), 0);

    d.selectProfile(2);
    QCOMPARE(int(d.currentProfileIndex()), 0);
    d.selectProfile(7);
    QCOMPARE(int(d.currentProfileIndex()), 0);

    rig.sim->setReply(0x8B, hex("00 8b 00 09 00 00 00 00 00"));
    QCOMPARE(int(rig.profile(0)->refreshDpiLevel()), 0);
    rig.sim->clearReplies();
    QCOMPARE(int(rig.profile(0)->refreshDpiLevel()), 3);

    QVERIFY(rig.folder.write("Macro/GRAVIN/m.ahk", "Sleep, 10\r\n"));
    rig.profile(0)->setKeyArguments(0, {QStringLiteral("Macro/GRAVIN/m.ahk")});
    rig.profile(0)->setKeyArguments(1, {QStringLiteral("Macro/GRAVIN/m.ahk")});
    d.applyMacroFiles();
    QCOMPARE(rig.profile(0)->keyDefinition(1), hex("09 00 07 00"));
    QCOMPARE(rig.profile(0)->macroSlot(6), QByteArray());
    QVERIFY(rig.sim->protocolErrors().isEmpty());
}

void TestDraskProfile::unplugBetweenBlocksKeepsSettings()
{
    DraskRig rig(0xB408);
    DraskProfile *p = rig.profile(0);
    p->setName(QStringLiteral("Keep me"));
    p->setKeyArguments(2, {QStringLiteral("Macro/GRAVINL/x.ahk")});
    rig.device->settings()->sync();
    const QByteArray before = rig.folder.read("Settings/GRAVINL/GRAVINL.ini");
    QVERIFY(!before.isEmpty());
    const QByteArray keysBefore = p->keyDefinition(5);
    QVERIFY(keysBefore != hex("09 00 01 00"));

    // The command and the first block arrive; the mouse goes before the second.
    rig.sim->unplugAfterReports(2);
    p->setKeyDefinition(5, hex("09 00 01 00"));
    QVERIFY(!rig.sim->isPlugged());
    rig.device->settings()->sync();
    QCOMPARE(rig.folder.read("Settings/GRAVINL/GRAVINL.ini"), before);
    QSettings file(rig.settingsFile(), QSettings::IniFormat);
    QCOMPARE(file.value("Profile0/name").toString(), QStringLiteral("Keep me"));
    QCOMPARE(file.value("Profile0/key2_0").toString(), QStringLiteral("Macro/GRAVINL/x.ahk"));
    // The mouse takes the key block only whole: the image keeps the key it holds.
    QCOMPARE(p->keyDefinition(5), keysBefore);
    QCOMPARE(rig.sim->profile(0).keys.mid(20, 4), keysBefore);
    // The next operation sends nothing and the device object stays usable; the level stays the
    // one the mouse last reported.
    const int level = quint8(p->image().at(DraskProfile::Image::DpiLevel));
    QCOMPARE(int(p->setDpiLevel(level == 1 ? 0 : 1)), level);
    rig.device->applyChanges();
}

// The on-the-fly keys go out as one key block too: cut after its first half, the copy keeps the
// keys the mouse kept, not the half that arrived.
void TestDraskProfile::userKeysCutOffKeepWhatTheMouseHolds()
{
    DraskRig rig(0xB408);
    DraskProfile *p = rig.profile(0);
    QList<QByteArray> before;
    for (quint8 k = 0; k < 8; ++k)
        before << p->keyDefinition(k);
    QVERIFY(!before.contains(hex("09 00 01 00")));
    rig.sim->unplugAfterReports(2);
    QVERIFY(!p->setUserKeyDefinitions(hex("09 00 01 00").repeated(8)));
    QVERIFY(!rig.sim->isPlugged());
    for (quint8 k = 0; k < 8; ++k) {
        QCOMPARE(p->keyDefinition(k), before.at(k));
        QCOMPARE(rig.sim->profile(0).keys.mid(4 * k, 4), before.at(k));
    }
}

void TestDraskProfile::userKeysWrittenWholeAreTaken_data()
{
    QTest::addColumn<int>("reports");
    // The key block is its request and two blocks; the read-back's request follows.
    QTest::newRow("gone before the read-back") << 3;
    QTest::newRow("gone before the read-back's answer") << 4;
}

// Written whole, the keys are the mouse's even when the read-back is lost: taken, and the copy
// shows them.
void TestDraskProfile::userKeysWrittenWholeAreTaken()
{
    QFETCH(int, reports);
    DraskRig rig(0xB408);
    DraskProfile *p = rig.profile(0);
    const QByteArray wanted = hex("09 00 01 00").repeated(8);
    QVERIFY(rig.sim->profile(0).keys.left(32) != wanted);
    rig.sim->unplugAfterReports(reports);
    QVERIFY(p->setUserKeyDefinitions(wanted));
    QVERIFY(!rig.sim->isPlugged());
    QCOMPARE(rig.sim->profile(0).keys.left(32), wanted);
    for (quint8 k = 0; k < 8; ++k)
        QCOMPARE(p->keyDefinition(k), wanted.mid(4 * k, 4));
}

// Every read failed while the device object was made: a key change must not write the other
// keys from a table that was never read, and the user hears why nothing changed.
void TestDraskProfile::keyTableNotReadAtPlugIsNeverWrittenWhole()
{
    RecordingShell shell;
    DraskRig rig(0xB401, [](SimDrask &s) { s.setReadsFail(true); });
    const QByteArray before = rig.sim->profile(1).keys;
    QVERIFY(rig.profile(1)->setKeyDefinition(3, hex("07 00 04 00")) != hex("07 00 04 00"));
    QCOMPARE(rig.sim->profile(1).keys, before);
    QCOMPARE(shell.messages.size(), 1);
    QVERIFY2(shell.messages.first().contains(QStringLiteral("could not be read")), qPrintable(shell.messages.first()));
    QVERIFY(!rig.profile(1)->setUserKeyDefinitions(QByteArray(32, '\0')));
    QCOMPARE(rig.sim->profile(1).keys, before);
}

void TestDraskProfile::resetAfterFailedReadsKeepsTheMouseMacros_data()
{
    QTest::addColumn<bool>("readsAnswerAgain");
    QTest::newRow("reads answer again") << true;
    QTest::newRow("reads still fail") << false;
}

// "Reset to defaults" after a plug-in whose reads failed: the mouse's macro slots and DPI table
// are read again or left alone, never written back from copies never read (zeros, 0 levels,
// which the simulated mouse refuses as a protocol error). While they cannot be read nothing of
// the profile changes, in the mouse or in the settings.
void TestDraskProfile::resetAfterFailedReadsKeepsTheMouseMacros()
{
    QFETCH(bool, readsAnswerAgain);
    RecordingShell shell;
    DraskRig rig(0xB401, [](SimDrask &s) {
        s.profile(0).macros[1].replace(0, 6, hex("00 01 00 04 80 04"));
        s.profile(0).keys.replace(4 * 3, 4, hex("07 00 04 00"));
        s.setReadsFail(true);
    });
    const SimDrask::Profile before = rig.sim->profile(0);
    const QByteArray settingsBefore = rig.folder.read(QStringLiteral("Settings/DRASK/DRASK.ini"));
    rig.sim->setReadsFail(!readsAnswerAgain);
    rig.profile(0)->resetToDefaults();
    QCOMPARE(rig.sim->profile(0).macros[1], before.macros[1]);
    QCOMPARE(rig.sim->profile(0).dpiCount, before.dpiCount);
    if (readsAnswerAgain) {
        // The reset went through: the key has its factory function, as the copy shows.
        QVERIFY(rig.sim->profile(0).keys.mid(4 * 3, 4) != hex("07 00 04 00"));
        QCOMPARE(rig.sim->profile(0).keys.mid(4 * 3, 4), QByteArray(rig.profile(0)->keyDefinition(3)));
    } else {
        QCOMPARE(rig.sim->profile(0).keys, before.keys);
        QCOMPARE(rig.folder.read(QStringLiteral("Settings/DRASK/DRASK.ini")), settingsBefore);
    }
    QCOMPARE(rig.takeProtocolErrors(), QStringList());
}

QTEST_MAIN(TestDraskProfile)
#include "tst_draskprofile.moc"
