#include "tests/devices/korvoq7/korvoq7rig.h"
#include "tests/kit/faultrig.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QSettings>

// One profile: its settings keys, its library-backed values, the order it is written to the
// mouse, reset, and the profile file.
class TestKorvoQ7Profile : public QObject
{
    Q_OBJECT
private slots:
    void freshDefaults();
    void pointerSettingsReachTheDesktopOnlyWhenCurrent();
    void liftOffRangeOnTheCurrentProfile_data();
    void liftOffRangeOnTheCurrentProfile();
    void hotKeyHeldByAnotherProfileIsRefused();
    void dpiValuesAboveTheStageLimitStayInTheSettings();
    void lightingSettersReadBack();
    void outOfRangeColourAndStageChangeNothing();
    void refusedChangeDoesNotShowAsApplied_data();
    void refusedChangeDoesNotShowAsApplied();
    void writeToDeviceSendCounts_data();
    void writeToDeviceSendCounts();
    void resetRestoresFactoryValues();
    void resetTheMouseRefusedLeavesWhatItHolds_data();
    void resetTheMouseRefusedLeavesWhatItHolds();
    void fileRoundTripLeavesEverythingAsItWas();
    void fileStartsWithTheCachedBytes();
    void fileIntoAnotherProfileKeepsItsHotKeyWhenTaken();
    void fileBytesImportFromMemory();
    void fileTheMouseRefusedIsNotLoaded();
    void fileRefusedAfterARefusedResetLeavesTheSettings();
    void incompleteFileChangesNothing_data();
    void incompleteFileChangesNothing();
    void blocksUnreadAtStartAreReadAtTheNextChange_data();
    void blocksUnreadAtStartAreReadAtTheNextChange();
};

void TestKorvoQ7Profile::freshDefaults()
{
    KorvoQ7Rig rig;
    KorvoRGBQ7Profile *p = rig.profile(2);
    QCOMPARE(p->name(), QStringLiteral("Profile 3"));
    QCOMPARE(p->cursorSpeed(), 5);
    QCOMPARE(p->verticalScrollLines(), 2);
    QCOMPARE(p->pollingRate(), 3);
    QCOMPARE(p->liftOffSetting(), 5);
    QVERIFY(!p->isUsingCustomizedColor());
    QCOMPARE(p->stageLimit(), uchar(6));
}

void TestKorvoQ7Profile::pointerSettingsReachTheDesktopOnlyWhenCurrent()
{
    KorvoQ7Rig rig;
    rig.shell.calls.clear();
    rig.profile(1)->setCursorSpeed(7);
    QVERIFY(rig.shell.calls.isEmpty());
    QCOMPARE(rig.profile(1)->cursorSpeed(), 7);
    rig.profile(0)->setCursorSpeed(8);
    rig.profile(0)->setVerticalScrollLines(4);
    QCOMPARE(rig.shell.calls, QStringList({QStringLiteral("speed 8"), QStringLiteral("wheel 4")}));
}

void TestKorvoQ7Profile::liftOffRangeOnTheCurrentProfile_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("stored");
    QTest::addRow("current, 12") << 0 << 12 << 5;
    QTest::addRow("current, -1") << 0 << -1 << 5;
    QTest::addRow("current, 9") << 0 << 9 << 9;
    QTest::addRow("other, 12") << 3 << 12 << 12;
}

void TestKorvoQ7Profile::liftOffRangeOnTheCurrentProfile()
{
    QFETCH(int, profile);
    QFETCH(int, value);
    QFETCH(int, stored);
    KorvoQ7Rig rig;
    rig.profile(profile)->setLiftOffSetting(value);
    QCOMPARE(rig.profile(profile)->liftOffSetting(), stored);
}

void TestKorvoQ7Profile::hotKeyHeldByAnotherProfileIsRefused()
{
    KorvoQ7Rig rig;
    QCOMPARE(rig.profile(0)->setHotKey(QStringLiteral("Ctrl+Shift+F1")), QStringLiteral("Ctrl+Shift+F1"));
    QCOMPARE(rig.profile(3)->setHotKey(QStringLiteral("Ctrl+Shift+F4")), QStringLiteral("Ctrl+Shift+F4"));
    QCOMPARE(rig.profile(3)->setHotKey(QStringLiteral("Ctrl+Shift+F1")), QString());
    QCOMPARE(rig.profile(3)->hotKey(), QStringLiteral("Ctrl+Shift+F4"));
    QCOMPARE(rig.profile(0)->setHotKey(QStringLiteral("Ctrl+Shift+F1")), QStringLiteral("Ctrl+Shift+F1"));
    QSettings file(rig.settingsFile(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("Profile3/hotkey")).toString(), QStringLiteral("Ctrl+Shift+F4"));
}

void TestKorvoQ7Profile::dpiValuesAboveTheStageLimitStayInTheSettings()
{
    KorvoQ7Rig rig;
    KorvoRGBQ7Profile *p = rig.profile(1);
    QCOMPARE(p->dpiValue(7), 0u);
    const QByteArray before = rig.sim->block(4);
    p->setDPIValue(7, 800);
    QCOMPARE(p->dpiValue(7), 0u);
    QCOMPARE(rig.sim->block(4), before);
    p->setDPIValue(2, 1750);
    QCOMPARE(p->dpiValue(2), 1750u);
    QVERIFY(rig.sim->block(4) != before);
}

void TestKorvoQ7Profile::lightingSettersReadBack()
{
    KorvoQ7Rig rig;
    KorvoRGBQ7Profile *p = rig.profile(0);
    p->setDPIsLedSpeed(7);
    QCOMPARE(p->dpisLedSpeed(), uchar(3));
    p->setLedPower(false);
    QVERIFY(!p->ledPower());
    QVERIFY(p->dpisLedPower());
    p->resendLedColors(true);
    const std::array<uchar, 21> palette = {0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF,
                                           0xFF, 0, 0xFF};
    QCOMPARE(p->ledColors(), palette);
    p->setDPIsLedColorIndex(3, 6);
    QCOMPARE(p->dpisLedColorIndex(3), uchar(6));
}

void TestKorvoQ7Profile::outOfRangeColourAndStageChangeNothing()
{
    KorvoQ7Rig rig;
    KorvoRGBQ7Profile *p = rig.profile(0);
    const int sent = rig.data1Sets();
    p->setLedColor(7, 0x102030);
    p->setDPIsLedColorIndex(8, 1);
    p->setDPIsLedColorIndex(1, 8);
    QCOMPARE(rig.data1Sets(), sent);
}

void TestKorvoQ7Profile::refusedChangeDoesNotShowAsApplied_data()
{
    QTest::addColumn<QString>("setter");
    for (const char *name : {"colour", "effect", "lighting power", "DPI light speed", "DPI light colour",
                             "DPI light power", "DPI stage", "DPI value", "polling rate", "key"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// A change the mouse refused (unplugged in the middle) reads back as what the mouse still holds.
void TestKorvoQ7Profile::refusedChangeDoesNotShowAsApplied()
{
    QFETCH(QString, setter);
    KorvoQ7Rig rig;
    KorvoRGBQ7Profile *p = rig.profile(1);
    auto shown = [&]() -> QVariant {
        if (setter == QLatin1String("colour")) {
            const auto c = p->ledColor(2);
            return QByteArray(reinterpret_cast<const char *>(c.data()), 3).toHex();
        }
        if (setter == QLatin1String("effect")) {
            const auto m = p->ledModel();
            return QByteArray(reinterpret_cast<const char *>(m.data()), 4).toHex();
        }
        if (setter == QLatin1String("lighting power"))
            return p->ledPower();
        if (setter == QLatin1String("DPI light speed"))
            return p->dpisLedSpeed();
        if (setter == QLatin1String("DPI light colour"))
            return p->dpisLedColorIndex(2);
        if (setter == QLatin1String("DPI light power"))
            return p->dpisLedPower();
        if (setter == QLatin1String("DPI stage"))
            return p->dpiStage();
        if (setter == QLatin1String("DPI value"))
            return p->dpiValue(2);
        if (setter == QLatin1String("key"))
            return KorvoRGBQ7Profile::code(p->keyDefinition(3));
        return p->pollingRate();
    };
    const QVariant before = shown();
    const QByteArray mouseBefore = rig.sim->block(4);
    const QByteArray keysBefore = rig.sim->block(8);
    rig.sim->setRefuseWrites(true);
    if (setter == QLatin1String("colour"))
        p->setLedColor(2, 0x102030);
    else if (setter == QLatin1String("effect"))
        p->setLedModel(0x01040502);
    else if (setter == QLatin1String("lighting power"))
        p->setLedPower(!before.toBool());
    else if (setter == QLatin1String("DPI light speed"))
        p->setDPIsLedSpeed(uchar(before.toUInt() == 1 ? 2 : 1));
    else if (setter == QLatin1String("DPI light colour"))
        p->setDPIsLedColorIndex(2, uchar(before.toUInt() == 5 ? 6 : 5));
    else if (setter == QLatin1String("DPI light power"))
        p->setDPIsLedPower(!before.toBool());
    else if (setter == QLatin1String("DPI stage"))
        p->setDPIStage(uchar(before.toUInt() == 3 ? 4 : 3));
    else if (setter == QLatin1String("DPI value"))
        p->setDPIValue(2, before.toUInt() > 4000 ? 1000 : 6000);
    else if (setter == QLatin1String("key"))
        p->setKeyDefinition(3, KorvoRGBQ7Profile::definitionOf(0x07000100u), nullptr, QString());
    else
        p->setPollingRate(before.toInt() == 1 ? 2 : 1);
    QCOMPARE(shown(), before);
    QCOMPARE(rig.sim->block(4), mouseBefore);
    QCOMPARE(rig.sim->block(8), keysBefore);
    rig.sim->setRefuseWrites(false);
}

void TestKorvoQ7Profile::writeToDeviceSendCounts_data()
{
    QTest::addColumn<bool>("restoreDefaults");
    QTest::addColumn<int>("data1");
    QTest::addRow("defaults") << true << 6;
    QTest::addRow("cache") << false << 8;
}

void TestKorvoQ7Profile::writeToDeviceSendCounts()
{
    QFETCH(bool, restoreDefaults);
    QFETCH(int, data1);
    KorvoQ7Rig rig;
    const int d1 = rig.data1Sets(), d2 = rig.data2Sets();
    rig.profile(2)->writeToDevice(restoreDefaults);
    // Each library setter sends one whole block; the key records are the Data2 block, sent twice.
    QCOMPARE(rig.data1Sets() - d1, data1);
    QCOMPARE(rig.data2Sets() - d2, 2);
}

void TestKorvoQ7Profile::resetRestoresFactoryValues()
{
    KorvoQ7Rig rig;
    KorvoRGBQ7Profile *p = rig.profile(1);
    p->setStraightPathCorrection(4);
    p->setCursorSpeed(9);
    p->setDPIValue(0, 400);
    p->setKeyDefinition(0, KorvoRGBQ7Profile::definitionOf(0x0100F100), nullptr, QString());
    p->reset();
    QCOMPARE(p->straightPathCorrection(), 4);
    QCOMPARE(p->cursorSpeed(), 5);
    QCOMPARE(p->keyDefinition(0), KorvoRGBQ7Profile::factoryDefinition(0));
    const uint expected[6] = {1250, 1750, 2500, 3500, 5000, 7000};
    for (uint s = 0; s < 6; ++s)
        QCOMPARE(p->dpiValue(s), expected[s]);
    QCOMPARE(p->dpiStage(), uchar(1));
}

void TestKorvoQ7Profile::resetTheMouseRefusedLeavesWhatItHolds_data()
{
    QTest::addColumn<bool>("sendAfter");
    QTest::newRow("the copy read again") << false;
    QTest::newRow("a colour sent after it") << true;
}

// A reset the mouse refused: the copy is what the mouse holds, and the next change it takes
// carries none of the defaults it refused.
void TestKorvoQ7Profile::resetTheMouseRefusedLeavesWhatItHolds()
{
    QFETCH(bool, sendAfter);
    KorvoQ7Rig rig;
    KorvoRGBQ7Profile *p = rig.profile(0);
    p->setLedModel(0x01040502);
    p->setLedColor(1, 0x102030);
    p->setDPIStage(3);
    p->setKeyDefinition(0, KorvoRGBQ7Profile::definitionOf(0x0100F100), nullptr, QString());
    const auto values = [p] {
        const auto m = p->ledModel();
        const auto c = p->ledColors();
        return QVariantList{QByteArray(reinterpret_cast<const char *>(m.data()), 4).toHex(),
                            QByteArray(reinterpret_cast<const char *>(c.data()), 21).toHex(), p->dpiStage(),
                            KorvoRGBQ7Profile::code(p->keyDefinition(0))};
    };
    const QVariantList before = values();
    const QByteArray mouseBefore = rig.sim->block(4) + rig.sim->block(8);
    rig.sim->setRefuseWrites(true);
    QVERIFY(!p->reset());
    rig.sim->setRefuseWrites(false);
    if (sendAfter) {
        const int sets = rig.data1Sets();
        p->setLedColor(1, 0x102030);
        QCOMPARE_GT(rig.data1Sets(), sets);
        QCOMPARE((rig.sim->block(4) + rig.sim->block(8)).toHex(), mouseBefore.toHex());
    }
    QCOMPARE(values(), before);
}

void TestKorvoQ7Profile::fileRoundTripLeavesEverythingAsItWas()
{
    KorvoQ7Rig rig;
    KorvoRGBQ7Profile *p = rig.profile(1);
    // The report rate of a profile that was never current is not yet the one its settings hold.
    p->setPollingRate(p->pollingRate());
    QVERIFY(rig.folder.write(QStringLiteral("Sound/s.wav"), QByteArray("RIFF")));
    p->setMatchApplication(0, QStringLiteral("game.exe"));
    p->setHotKey(QStringLiteral("Ctrl+Alt+2"));
    p->setCursorSpeed(8);
    p->setDPIValue(1, 4500);
    p->setLedColor(2, 0x332211);
    const QStringList args{QStringLiteral("https://example.org")};
    p->setKeyDefinition(3, {0x06, 0x00, 0x02, 0x03}, &args, QString());
    p->setNotifier(3, {true, rig.folder.filePath(QStringLiteral("Sound/s.wav")), 0, false, false, QString(), 0});
    const QString file = rig.folder.filePath(QStringLiteral("p.mv0"));
    QVERIFY(p->exportProfile(file));
    const QByteArray settingsBefore = rig.sim->block(4);
    const QByteArray keysBefore = rig.sim->block(8);
    auto values = [p] {
        QVariantList v{p->matchApplication(0), p->hotKey(), p->cursorSpeed(), p->acceleration(), p->doubleClickSpeed(),
                       p->verticalScrollLines(), p->pollingRate(), p->liftOffSetting(), p->liftOffSettingEnabled(),
                       p->keyArguments(3), p->macroTexts(1)};
        for (int k = 0; k < 8; ++k)
            v.append(QVariant(p->notifier(k)));
        for (uint s = 0; s < 6; ++s)
            v.append(p->dpiValue(s));
        return v;
    };
    const QVariantList before = values();

    QVERIFY(p->importProfile(file));
    QCOMPARE(rig.sim->block(4), settingsBefore);
    QCOMPARE(rig.sim->block(8), keysBefore);
    QCOMPARE(values(), before);
    rig.device->settings()->sync();
    QSettings s(rig.settingsFile(), QSettings::IniFormat);
    QCOMPARE(s.value(QStringLiteral("Profile1/key3_notifier1")).toString(), QStringLiteral("Sound/s.wav"));
}

void TestKorvoQ7Profile::fileStartsWithTheCachedBytes()
{
    KorvoQ7Rig rig;
    KorvoRGBQ7Profile *p = rig.profile(0);
    const QString file = rig.folder.filePath(QStringLiteral("p.mv0"));
    QVERIFY(p->exportProfile(file));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Field 1, stage, limit 6, lighting power, DPI-LED speed, DPI-LED power.
    const char head[6] = {0, char(p->cachedDPIStage()), 6, 1, char(p->dpisLedSpeed()), 1};
    QCOMPARE(bytes.left(6), QByteArray(head, 6));
    const std::array<uchar, 21> colours = p->ledColors();
    QCOMPARE(bytes.mid(10, 21), QByteArray(reinterpret_cast<const char *>(colours.data()), 21));
    // Keys 0..7 without arguments: a count of 0 each, after the 4 + 21 + 8 + 40 raw bytes.
    QCOMPARE(bytes.mid(6 + 73, 8 * 4), QByteArray(8 * 4, '\0'));
    // The DPI values close the file: six signed 16-bit numbers.
    QDataStream tail(bytes.right(12));
    for (uint s = 0; s < 6; ++s) {
        qint16 v = 0;
        tail >> v;
        QCOMPARE(uint(quint16(v)), p->dpiValue(s) & 0xFFFF);
    }
}

void TestKorvoQ7Profile::fileIntoAnotherProfileKeepsItsHotKeyWhenTaken()
{
    KorvoQ7Rig rig;
    rig.profile(0)->setHotKey(QStringLiteral("Ctrl+Alt+1"));
    rig.profile(2)->setHotKey(QStringLiteral("Ctrl+Alt+3"));
    const QString file = rig.folder.filePath(QStringLiteral("p.mv0"));
    QVERIFY(rig.profile(0)->exportProfile(file));
    QVERIFY(rig.profile(2)->importProfile(file));
    QCOMPARE(rig.profile(2)->hotKey(), QStringLiteral("Ctrl+Alt+3"));
}

void TestKorvoQ7Profile::fileBytesImportFromMemory()
{
    KorvoQ7Rig rig;
    rig.profile(0)->setMatchApplication(0, QStringLiteral("game.exe"));
    rig.profile(0)->setMacroTexts(1, {QStringLiteral("hi")});
    const QString file = rig.folder.filePath(QStringLiteral("p.mv0"));
    QVERIFY(rig.profile(0)->exportProfile(file));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();

    QBuffer cut;
    cut.setData(bytes.left(bytes.size() - 1));
    QVERIFY(cut.open(QIODevice::ReadOnly));
    QVERIFY(!rig.profile(1)->importProfile(cut, file));
    QCOMPARE(rig.profile(1)->matchApplication(0), QString());

    QBuffer whole(&bytes);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    QVERIFY(rig.profile(1)->importProfile(whole, file));
    QCOMPARE(rig.profile(1)->matchApplication(0), QStringLiteral("game.exe"));
    QCOMPARE(rig.profile(1)->macroTexts(1), QStringList{QStringLiteral("hi")});
}

void TestKorvoQ7Profile::fileTheMouseRefusedIsNotLoaded()
{
    KorvoQ7Rig rig;
    rig.profile(0)->setMatchApplication(0, QStringLiteral("game.exe"));
    rig.profile(0)->setCursorSpeed(8);
    const QString file = rig.folder.filePath(QStringLiteral("p.mv0"));
    QVERIFY(rig.profile(0)->exportProfile(file));
    rig.shell.messages.clear();
    rig.sim->setRefuseWrites(true);
    QVERIFY(!rig.profile(1)->importProfile(file));
    rig.sim->setRefuseWrites(false);
    QCOMPARE(rig.shell.messages.size(), 1);
    QVERIFY2(rig.shell.messages.first().contains(QStringLiteral("did not take the profile")),
             qPrintable(rig.shell.messages.first()));
    QCOMPARE(rig.profile(1)->matchApplication(0), QString());
    QCOMPARE(rig.profile(1)->cursorSpeed(), 5);
}

// The mouse refuses every write: a load of the profile's own file after a reset it refused
// too is told as not taken and leaves the settings file as it was.
void TestKorvoQ7Profile::fileRefusedAfterARefusedResetLeavesTheSettings()
{
    KorvoQ7Rig rig;
    KorvoRGBQ7Profile *p = rig.profile(0);
    const QString file = rig.folder.filePath(QStringLiteral("p.mv0"));
    QVERIFY(p->exportProfile(file));
    rig.sim->setRefuseWrites(true);
    QVERIFY(!p->reset());
    rig.device->settings()->sync();
    QFile settings(rig.settingsFile());
    QVERIFY(settings.open(QIODevice::ReadOnly));
    const QByteArray settingsBefore = settings.readAll();
    settings.close();
    const QByteArray mouseBefore = rig.sim->block(4) + rig.sim->block(8);
    rig.shell.messages.clear();
    QVERIFY(!p->importProfile(file));
    rig.sim->setRefuseWrites(false);
    QCOMPARE(rig.sim->block(4) + rig.sim->block(8), mouseBefore);
    rig.device->settings()->sync();
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QCOMPARE(settings.readAll(), settingsBefore);
    QCOMPARE(rig.shell.messages.size(), 1);
    QVERIFY2(rig.shell.messages.first().contains(QStringLiteral("did not take the profile")),
             qPrintable(rig.shell.messages.first()));
}

void TestKorvoQ7Profile::incompleteFileChangesNothing_data()
{
    QTest::addColumn<int>("keep"); // bytes of a good file kept; -1 for no file
    QTest::addRow("no file") << -1;
    QTest::addRow("empty") << 0;
    QTest::addRow("cut in the key records") << 50;
    QTest::addRow("cut before the DPI values") << -12;
}

void TestKorvoQ7Profile::incompleteFileChangesNothing()
{
    QFETCH(int, keep);
    KorvoQ7Rig rig;
    KorvoRGBQ7Profile *p = rig.profile(0);
    p->setCursorSpeed(8);
    const QString good = rig.folder.filePath(QStringLiteral("good.mv0"));
    QVERIFY(p->exportProfile(good));
    QFile f(good);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QString bad = rig.folder.filePath(QStringLiteral("bad.mv0"));
    if (keep != -1)
        QVERIFY(rig.folder.write(QStringLiteral("bad.mv0"), keep >= 0 ? bytes.left(keep) : bytes.chopped(-keep + 1)));
    const QByteArray before = rig.sim->block(4);
    const int sent = rig.data1Sets() + rig.data2Sets();
    QVERIFY(!rig.profile(1)->importProfile(bad));
    QCOMPARE(rig.sim->block(4), before);
    QCOMPARE(rig.data1Sets() + rig.data2Sets(), sent);
    QCOMPARE(rig.profile(1)->cursorSpeed(), 5);
}

// A mouse whose reads failed while the program met it, then answer: the next change that needs
// the blocks (or a profile change, or the profile file) reads them again, so the change reaches
// the mouse and nothing else of what it holds is overwritten.
void TestKorvoQ7Profile::blocksUnreadAtStartAreReadAtTheNextChange_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("an LED colour") << "colour";
    QTest::newRow("a key") << "key";
    QTest::newRow("a profile change") << "profile";
    QTest::newRow("the profile file") << "export";
}

void TestKorvoQ7Profile::blocksUnreadAtStartAreReadAtTheNextChange()
{
    QFETCH(QString, road);
    std::unique_ptr<FaultRig> fault;
    KorvoQ7Rig rig([&fault](SimKorvoQ7 &sim) {
        // What the program cannot guess: colours, a key of its own, profile 3 in use.
        QByteArray settings = sim.block(4);
        for (int i = 0; i < 21; ++i)
            settings[2 + 50 * 2 + 20 + i] = char(0x40 + i);
        sim.setBlock(4, settings);
        QByteArray keys = sim.block(8);
        keys[1 + 40 * 2 + 4 * 3] = char(0x14);
        keys[1 + 40 * 2 + 4 * 3 + 1] = char(0xF4);
        keys[201] = 3;
        sim.setBlock(8, keys);
        fault = std::make_unique<FaultRig>(&sim, DeviceFault::ReadsFailAtStart);
        fault->start();
    });
    QVERIFY(!rig.device->library()->blocksLoaded());
    if (road == QLatin1String("export")) {
        // While the mouse still does not answer, no file is made of copies that never read.
        QVERIFY(!rig.profile(2)->exportProfile(rig.folder.filePath(QStringLiteral("zeros.mv0"))));
        QVERIFY(!QFile::exists(rig.folder.filePath(QStringLiteral("zeros.mv0"))));
    }
    fault->started();
    const QByteArray settings = rig.sim->block(4);
    const QByteArray keys = rig.sim->block(8);
    QByteArray wantSettings = settings;
    QByteArray wantKeys = keys;
    int current = 2;
    if (road == QLatin1String("colour")) {
        rig.profile(2)->setLedColor(1, 0x332211);
        wantSettings.replace(2 + 50 * 2 + 20 + 3, 3, QByteArray::fromHex("112233"));
        QCOMPARE(rig.profile(2)->ledColor(0), (std::array<uchar, 3>{0x40, 0x41, 0x42}));
    } else if (road == QLatin1String("key")) {
        rig.profile(2)->setKeyDefinition(4, {0x01, 0x00, 0xF1, 0x00}, nullptr, QString());
        wantKeys.replace(1 + 40 * 2 + 4 * 4, 4, QByteArray::fromHex("15f10000"));
        QCOMPARE(rig.profile(2)->keyDefinition(3), (KorvoRGBQ7Profile::KeyDefinition{0x01, 0x00, 0xF4, 0x00}));
    } else if (road == QLatin1String("profile")) {
        rig.device->setCurrentProfile(4);
        wantKeys[201] = 5;
        current = 4;
    } else {
        const QString file = rig.folder.filePath(QStringLiteral("p.mv0"));
        QVERIFY(rig.profile(2)->exportProfile(file));
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().contains(keys.mid(1 + 40 * 2, 40)));
    }
    // A profile that becomes current has its stored report rate sent, as at a start that read.
    for (int p : {2, current}) {
        const int rate = 2 + 50 * p;
        wantSettings[rate] = char((quint8(wantSettings.at(rate)) & 0xF0) | (rig.profile(p)->pollingRate() + 1));
    }
    QCOMPARE(rig.sim->block(4).toHex(), wantSettings.toHex());
    QCOMPARE(rig.sim->block(8).toHex(), wantKeys.toHex());
    QVERIFY(rig.device->library()->blocksLoaded());
    QCOMPARE(rig.device->currentProfileIndex(), current);
}

QTEST_MAIN(TestKorvoQ7Profile)
#include "tst_korvoq7profile.moc"
