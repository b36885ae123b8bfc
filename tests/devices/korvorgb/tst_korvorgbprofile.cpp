#include "tests/devices/korvorgb/korvorgbrig.h"

#include "platform/shortcut/globalshortcut.h"
#include "tests/kit/standin.h"

#include <QFile>
#include <QSettings>

namespace C = KorvoRGBCommands;

// The device object and its profiles against the simulated mouse: state at start, the profile
// repair, profile switches, the settings file, DPI stages and values, lighting and key writes.
class TestKorvoRGBProfile : public QObject
{
    Q_OBJECT
private slots:
    void startReadsTheMouse();
    void startRepairsTheProfileByte_data();
    void startRepairsTheProfileByte();
    void switchKeepsTheMouseAnswer();
    void freshSettings();
    void pointerSettingsOnlyForTheCurrentProfile();
    void pollingRate_data();
    void pollingRate();
    void liftOffRange();
    void dpiValuesGoIntoTheBlock_data();
    void dpiValuesGoIntoTheBlock();
    void dpiStageIsTheMouseAnswer();
    void lighting();
    void logoModes();
    void palettes();
    void keyWrites();
    void failedKeyBlockReadIsNeverWritten_data();
    void failedKeyBlockReadIsNeverWritten();
    void startWithReadsFailing_data();
    void startWithReadsFailing();
    void failedOpenStopsEveryCommand();
    void applicationsAndHotKeys();
};

void TestKorvoRGBProfile::startReadsTheMouse()
{
    KorvoRig rig([](SimKorvoRGB &m) {
        m.setFirmwareVersion(1, 0x0A);
        m.setProfileByte(3);
        m.setFlags(0x02);
        m.setMacroBlock(17, QByteArray(128, char(0x11)));
    });
    QCOMPARE(rig.device->firmwareVersion(), QStringLiteral("1.0A"));
    QCOMPARE(int(rig.device->currentProfileIndex()), 2);
    QCOMPARE(rig.device->profiles().size(), 5);
    // The flag byte gets bits 2..7 set and keeps bit 1 as read.
    QCOMPARE(int(rig.sim->flags()), 0xFE);
    const QList<QByteArray> start = rig.sim->commands().mid(0, 5);
    QCOMPARE(start, (QList<QByteArray>{C::readFirmwareVersion(), C::readProfile(), C::readFlags(0), C::writeFlags(0xFE),
                                       C::readFlags(0x02)}));
    for (int p = 0; p < 5; ++p) {
        QCOMPARE(rig.profile(p)->lightingBlock(), rig.sim->lightingBlock(p));
        QCOMPARE(rig.profile(p)->keyBlock(), rig.sim->keyBlock(p));
    }
    QCOMPARE(rig.profile(2)->macroBlock(17), QByteArray(128, char(0x11)));
    QCOMPARE(rig.shell.calls.last(), QStringLiteral("profile Profile 3 2"));
    QVERIFY(QFile::exists(rig.settingsFile()));
}

void TestKorvoRGBProfile::startRepairsTheProfileByte_data()
{
    QTest::addColumn<int>("reported");
    QTest::addColumn<int>("afterRepair");
    QTest::addColumn<int>("index");
    QTest::newRow("byte 0") << 0 << 1 << 0;
    QTest::newRow("byte 6") << 6 << 1 << 0;
    QTest::newRow("byte 200, mouse then on 4") << 200 << 4 << 3;
    QTest::newRow("wrong twice keeps profile 1") << 7 << 9 << 0;
    QTest::newRow("wrong, then 0") << 255 << 0 << 0;
}

void TestKorvoRGBProfile::startRepairsTheProfileByte()
{
    QFETCH(int, reported);
    QFETCH(int, afterRepair);
    QFETCH(int, index);
    KorvoRig rig([&](SimKorvoRGB &m) { m.answerProfileBytes({quint8(reported), quint8(afterRepair)}); });
    const QList<QByteArray> start = rig.sim->commands().mid(0, 4);
    QCOMPARE(start, (QList<QByteArray>{C::readFirmwareVersion(), C::readProfile(), C::selectProfile(0), C::readProfile()}));
    QCOMPARE(int(rig.device->currentProfileIndex()), index);
}

void TestKorvoRGBProfile::switchKeepsTheMouseAnswer()
{
    KorvoRig rig;
    QCOMPARE(int(rig.device->currentProfileIndex()), 0);
    rig.profile(3)->setCursorSpeed(9);
    rig.sim->clearLog();
    rig.shell.calls.clear();

    // The current profile: nothing goes out, nothing is announced.
    rig.device->switchProfile(0);
    QCOMPARE(rig.sim->commands(), QList<QByteArray>());
    QCOMPARE(rig.shell.calls, QStringList());

    // Asked for profile 2, the mouse answers 4: profile 4 it is.
    rig.sim->answerProfileByte(4, 1);
    rig.device->switchProfile(1);
    QCOMPARE(rig.sim->commands().mid(0, 2), (QList<QByteArray>{C::selectProfile(1), C::readProfile()}));
    QCOMPARE(int(rig.device->currentProfileIndex()), 3);
    QVERIFY(rig.shell.calls.contains(QStringLiteral("speed 9")));
    QCOMPARE(rig.shell.calls.last(), QStringLiteral("profile Profile 4 3"));
    QCOMPARE(rig.sim->pollingValue(3), 1);
}

void TestKorvoRGBProfile::freshSettings()
{
    KorvoRig rig;
    KorvoRGBProfile *p = rig.profile(2);
    QCOMPARE(p->name(), QStringLiteral("Profile 3"));
    QCOMPARE(p->pollingRate(), 3);
    QCOMPARE(p->cursorSpeed(), 5);
    QCOMPARE(p->verticalScrollLines(), 2);
    QCOMPARE(p->liftOffSetting(), 5);
    QCOMPARE(p->doubleClickSpeed(), 5);
    QVERIFY(!p->acceleration());
    p->setName(QStringLiteral("Work"));
    QSettings file(rig.settingsFile(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("Profile2/name")).toString(), QStringLiteral("Work"));
}

void TestKorvoRGBProfile::pointerSettingsOnlyForTheCurrentProfile()
{
    KorvoRig rig;
    // Start applied the current profile's settings to the system.
    QCOMPARE(rig.shell.calls.mid(0, 4), (QStringList{QStringLiteral("speed 5"), QStringLiteral("precision 0"),
                                                    QStringLiteral("double-click 5"), QStringLiteral("scroll 2")}));
    rig.shell.calls.clear();
    rig.profile(1)->setCursorSpeed(7);
    rig.profile(1)->setAcceleration(true);
    QCOMPARE(rig.shell.calls, QStringList());
    QCOMPARE(rig.profile(1)->cursorSpeed(), 7);
    rig.profile(0)->setVerticalScrollLines(4);
    QCOMPARE(rig.shell.calls, QStringList{QStringLiteral("scroll 4")});
}

void TestKorvoRGBProfile::pollingRate_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("sent");
    QTest::newRow("0 is 8") << 0 << 8;
    QTest::newRow("1 is 4") << 1 << 4;
    QTest::newRow("2 is 2") << 2 << 2;
    QTest::newRow("3 is 1") << 3 << 1;
    QTest::newRow("4 sends nothing") << 4 << -1;
}

void TestKorvoRGBProfile::pollingRate()
{
    QFETCH(int, index);
    QFETCH(int, sent);
    KorvoRig rig;
    rig.sim->clearLog();
    // Profile 3 is not current: the mouse still gets it.
    rig.profile(2)->setPollingRate(uint(index));
    if (sent < 0) {
        QCOMPARE(rig.sim->commands(), QList<QByteArray>());
        QCOMPARE(rig.profile(2)->pollingRate(), 3);
    } else {
        QCOMPARE(rig.sim->commands(), QList<QByteArray>{C::pollingRate(2, quint8(sent))});
        QCOMPARE(rig.profile(2)->pollingRate(), index);
        QCOMPARE(rig.sim->pollingValue(2), sent);
    }
}

void TestKorvoRGBProfile::liftOffRange()
{
    KorvoRig rig;
    rig.profile(0)->setLiftOffSetting(10);
    QCOMPARE(rig.profile(0)->liftOffSetting(), 5);
    rig.profile(0)->setLiftOffSetting(9);
    QCOMPARE(rig.profile(0)->liftOffSetting(), 9);
    rig.profile(1)->setLiftOffSetting(10);
    QCOMPARE(rig.profile(1)->liftOffSetting(), 10);
    rig.profile(0)->setStraightPathCorrection(12);
    QCOMPARE(rig.profile(0)->straightPathCorrection(), 0);
}

void TestKorvoRGBProfile::dpiValuesGoIntoTheBlock_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("flag");
    QTest::addColumn<int>("readBack");
    QTest::newRow("800 on stage 0") << 0 << 800 << 15 << 0 << 800;
    QTest::newRow("7300 on stage 3") << 3 << 7300 << 72 << 1 << 7300;
    QTest::newRow("16000 on stage 7") << 7 << 16000 << 143 << 1 << 14400;
    QTest::newRow("0 on stage 2 is 50") << 2 << 0 << 0 << 0 << 50;
}

void TestKorvoRGBProfile::dpiValuesGoIntoTheBlock()
{
    QFETCH(int, stage);
    QFETCH(int, dpi);
    QFETCH(int, code);
    QFETCH(int, flag);
    QFETCH(int, readBack);
    KorvoRig rig;
    const QByteArray before = rig.sim->lightingBlock(1);
    rig.sim->clearLog();
    rig.profile(1)->setDPILevelValue(uint(stage), dpi);
    QCOMPARE(rig.sim->commandCodes(), (QList<quint8>{0x8C, 0x0C, 0x8C}));
    QByteArray expected = before;
    expected[84 + stage] = char(code);
    expected[92 + stage] = char(flag);
    QCOMPARE(rig.sim->lightingBlock(1).toHex(), expected.toHex());
    QCOMPARE(rig.profile(1)->dpiLevelValue(uint(stage)), readBack);
}

void TestKorvoRGBProfile::dpiStageIsTheMouseAnswer()
{
    KorvoRig rig;
    rig.sim->clearLog();
    // Stages at or past the count touch neither the mouse nor the setting.
    rig.profile(0)->setDPILevelValue(8, 1000);
    QCOMPARE(rig.profile(0)->dpiLevelValue(8), 0);
    QCOMPARE(rig.sim->commands(), QList<QByteArray>());

    rig.profile(4)->setDPILevel(5);
    QCOMPARE(rig.sim->commands(), (QList<QByteArray>{C::selectDpiStage(4, 5), C::readDpiStage(4)}));
    QCOMPARE(rig.sim->dpiStage(4), 5);
    QCOMPARE(int(rig.profile(4)->currentDpiStage()), 5);
    rig.sim->setDpiStage(4, 2);
    QCOMPARE(int(rig.profile(4)->getDPILevel()), 2);
}

void TestKorvoRGBProfile::lighting()
{
    KorvoRig rig([](SimKorvoRGB &m) {
        QByteArray block = m.lightingBlock(0);
        block[0] = 0x11;
        m.setLightingBlock(0, block);
    });
    KorvoRGBProfile *p = rig.profile(0);
    const QByteArray before = rig.sim->lightingBlock(0);

    // The colour change sends byte 0 back as read; the model change writes 0x2C.
    p->setLedColor(2, 0x332211);
    QByteArray expected = before;
    expected.replace(8, 3, QByteArray::fromHex("112233"));
    QCOMPARE(rig.sim->lightingBlock(0).toHex(), expected.toHex());
    p->setLedModel(0x04030201);
    expected.replace(0, 5, QByteArray::fromHex("2C01020304"));
    QCOMPARE(rig.sim->lightingBlock(0).toHex(), expected.toHex());
    QCOMPARE(p->ledModelMirror().toHex(), QByteArray("01020304"));

    // Index 0 or 14 sets all thirteen colours and leaves the mirrors as they were.
    const QByteArray mirrors = p->ledColourMirror();
    p->setLedColor(14, 0x0055FF);
    QByteArray all;
    for (int i = 0; i < 13; ++i)
        all += QByteArray::fromHex("FF5500");
    QCOMPARE(rig.sim->lightingBlock(0).mid(5, 39).toHex(), all.toHex());
    QCOMPARE(p->ledColourMirror(), mirrors);

    rig.sim->clearLog();
    quint8 out[3] = {7, 7, 7};
    p->getLedColor(0, out);
    QCOMPARE(rig.sim->commands(), QList<QByteArray>());
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(out), 3).toHex(), QByteArray("070707"));
    p->getLedColor(13, out);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(out), 3).toHex(), QByteArray("ff5500"));
}

void TestKorvoRGBProfile::logoModes()
{
    KorvoRig rig;
    KorvoRGBProfile *p = rig.profile(1);
    rig.sim->clearLog();
    p->setLogoMode(4);
    // Five writes and no read-back.
    QCOMPARE(rig.sim->commandCodes(), (QList<quint8>{0x8C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C}));
    rig.device->closeCommandInterface();
    quint8 out[3] = {};
    p->getLogoMode(out);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(out), 3).toHex(), QByteArray("010a03"));
    rig.sim->clearLog();
    p->setLogoMode(3);
    QCOMPARE(rig.sim->commandCodes(), (QList<quint8>{0x8C, 0x0C, 0x8C}));
    QCOMPARE(rig.sim->lightingBlock(1).mid(71, 3).toHex(), QByteArray("020303"));

    // A read that breaks off: nothing is written, and the interface is closed, so the next
    // operation opens it anew.
    rig.device->closeCommandInterface();
    rig.sim->clearLog();
    rig.sim->dropHalf(0x8C);
    const QString command = rig.sim->interfaces().at(SimKorvoRGB::CommandInterface).path;
    p->setLogoMode(4);
    QCOMPARE(rig.sim->commandCodes(), QList<quint8>{0x8C});
    const int opens = rig.scope.bus().openCount(command);
    p->getLogoMode(out);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(out), 3).toHex(), QByteArray("020303"));
    QCOMPARE(rig.scope.bus().openCount(command), opens + 1);
}

void TestKorvoRGBProfile::palettes()
{
    KorvoRig rig;
    KorvoRGBProfile *p = rig.profile(0);
    const QByteArray custom = rig.sim->lightingBlock(0).mid(5, 39);
    p->setLedColorByDefaultAurora(true);
    rig.device->closeCommandInterface();
    QCOMPARE(rig.sim->lightingBlock(0).mid(5, 39), C::palette(C::Palette::Aurora));
    p->setLedColorByDefaultZaruze(true);
    rig.device->closeCommandInterface();
    QCOMPARE(rig.sim->lightingBlock(0).mid(5, 39), C::palette(C::Palette::Red));
    p->setLedColorByDefaultSequence(true);
    rig.device->closeCommandInterface();
    QCOMPARE(rig.sim->lightingBlock(0).mid(5, 39), C::palette(C::Palette::Rainbow));
    QVERIFY(custom != C::palette(C::Palette::Rainbow));
}

void TestKorvoRGBProfile::keyWrites()
{
    KorvoRig rig;
    KorvoRGBProfile *p = rig.profile(1);
    p->setKeyDefinition(3, {0x07, 0x00, 0x01, 0x00}, nullptr);
    QCOMPARE(rig.sim->keyEntry(1, 3), 0x07000100u);
    p->restoreDefaultKey(3);
    QCOMPARE(rig.sim->keyEntry(1, 3), 0x0100F400u);
    p->setKeyDefinition(4, {0x00, 0x00, 0x00, 0x00}, nullptr);
    p->restoreDefaultKey(4);
    QCOMPARE(rig.sim->keyEntry(1, 4), 0x0100F300u);
    QVERIFY(p->isDefaultKey(4));
    const QStringList arguments{QStringLiteral("https://example.org")};
    p->setKeyDefinition(2, {0x06, 0x00, 0x02, 0x00}, &arguments);
    QCOMPARE(p->keyArguments(2), arguments);
    QVERIFY(!p->isDefaultKey(2));
}

void TestKorvoRGBProfile::failedKeyBlockReadIsNeverWritten_data()
{
    QTest::addColumn<int>("laterFailures");
    QTest::newRow("the start's read failed") << 0;
    QTest::newRow("the block stays unreadable") << 2;
}

// A key block the program could not read is read again before a key of it is written, and
// never written as the zeros of the failed read.
void TestKorvoRGBProfile::failedKeyBlockReadIsNeverWritten()
{
    QFETCH(int, laterFailures);
    // The first key-block read at start is profile 1's.
    KorvoRig rig([](SimKorvoRGB &m) { m.dropHalf(0x8D); });
    for (int i = 0; i < laterFailures; ++i)
        rig.sim->dropHalf(0x8D);
    const QByteArray factory = rig.sim->keyBlock(0);
    QCOMPARE(rig.sim->keyEntry(0, 0), 0x0100F000u);
    KorvoRGBProfile *p = rig.profile(0);
    const bool taken = p->setKeyDefinition(3, {0x03, 0x00, 0xCD, 0x00});
    QCOMPARE(rig.sim->keyEntry(0, 0), 0x0100F000u);
    QCOMPARE(rig.sim->keyEntry(0, 1), 0x0100F100u);
    if (laterFailures == 0) {
        QVERIFY(taken);
        QCOMPARE(rig.sim->keyEntry(0, 3), 0x0300CD00u);
    } else {
        QVERIFY(!taken);
        QCOMPARE(rig.sim->keyBlock(0).toHex(' '), factory.toHex(' '));
        // Nor does an export carry the zeros.
        QVERIFY(!p->exportToFile(rig.folder.filePath(QStringLiteral("p.mv0"))));
        QVERIFY(!QFile::exists(rig.folder.filePath(QStringLiteral("p.mv0"))));
    }
}

// Every block the mouse holds: lighting and keys of each profile, then the macro blocks.
static QByteArrayList blocksOf(const SimKorvoRGB &m)
{
    QByteArrayList blocks;
    for (int p = 0; p < 5; ++p)
        blocks << m.lightingBlock(p) << m.keyBlock(p);
    for (int b = 1; b <= C::MacroBlockCount; ++b)
        blocks << m.macroBlock(b);
    return blocks;
}

void TestKorvoRGBProfile::startWithReadsFailing_data()
{
    QTest::addColumn<bool>("readsComeBack");
    QTest::newRow("the mouse stays unreadable") << false;
    QTest::newRow("the mouse answers after start") << true;
}

// A mouse that gives no block at start is sent nothing it refuses and keeps every block it
// holds; a key change writes its block only once the block has been read.
void TestKorvoRGBProfile::startWithReadsFailing()
{
    QFETCH(bool, readsComeBack);
    QByteArrayList held;
    KorvoRig rig([&held](SimKorvoRGB &m) {
        m.setReadsFail(true);
        held = blocksOf(m);
    });
    QCOMPARE(rig.sim->protocolErrors(), QStringList());
    const QList<quint8> blockWrites{C::WriteLighting, C::WriteKeys, C::WriteMacro};
    for (quint8 code : rig.sim->commandCodes())
        QVERIFY2(!blockWrites.contains(code), qPrintable(QString::number(code, 16)));
    QCOMPARE(blocksOf(*rig.sim), held);

    rig.sim->setReadsFail(!readsComeBack);
    const bool taken = rig.profile(0)->setKeyDefinition(3, {0x03, 0x00, 0xCD, 0x00});
    QCOMPARE(taken, readsComeBack);
    QCOMPARE(rig.sim->protocolErrors(), QStringList());
    QCOMPARE(rig.sim->keyEntry(0, 0), 0x0100F000u);
    QCOMPARE(rig.sim->keyEntry(0, 1), 0x0100F100u);
    QCOMPARE(rig.sim->keyEntry(0, 3), readsComeBack ? 0x0300CD00u : 0x0100F400u);
}

void TestKorvoRGBProfile::failedOpenStopsEveryCommand()
{
    KorvoRig rig;
    QCOMPARE(rig.device->firmwareVersion(), QStringLiteral("1.0A"));
    rig.scope.bus().refuseOpen(rig.sim.get());
    rig.sim->clearLog();
    rig.profile(0)->setDPILevel(2);
    rig.scope.bus().refuseOpen(rig.sim.get(), false);
    rig.profile(0)->setDPILevel(3);
    rig.profile(0)->setPollingRate(1);
    QCOMPARE(rig.sim->commands(), QList<QByteArray>());
    QCOMPARE(rig.device->firmwareVersion(), QString());
    QVERIFY(!rig.device->hasCommandInterface());
}

void TestKorvoRGBProfile::applicationsAndHotKeys()
{
    struct : StandInScope<ShortcutBackend, ScriptedShortcutBackend>
    {
        ScriptedShortcutBackend &backend = standIn;
    } shortcuts;
    KorvoRig rig;
    rig.profile(3)->setMatchApplication(1, QStringLiteral("game"));
    rig.profile(2)->setMatchApplication(2, QStringLiteral("game"));
    QCOMPARE(rig.device->profileIndexForApplication(QStringLiteral("game")), 2);
    QCOMPARE(rig.device->profileIndexForApplication(QString()), -1);
    rig.device->switchProfileByApplication(QStringLiteral("game"));
    QCOMPARE(int(rig.device->currentProfileIndex()), 2);

    QCOMPARE(rig.device->profileHotKeys(), QStringList());
    QCOMPARE(rig.profile(0)->setHotKey(QStringLiteral("Ctrl+F5")), QStringLiteral("Ctrl+F5"));
    // The key another profile holds is refused and the old one kept.
    rig.profile(3)->setHotKey(QStringLiteral("Ctrl+F6"));
    QCOMPARE(rig.profile(3)->setHotKey(QStringLiteral("Ctrl+F5")), QString());
    QCOMPARE(rig.profile(3)->hotKey(), QStringLiteral("Ctrl+F6"));
    QCOMPARE(rig.device->profileHotKeys(), (QStringList{QStringLiteral("Ctrl+F5"), QStringLiteral("Ctrl+F6")}));
    rig.device->switchProfileByHotKey(QStringLiteral("Ctrl+F6"));
    QCOMPARE(int(rig.device->currentProfileIndex()), 3);
    rig.device->switchProfileByHotKey(QStringLiteral("Ctrl+F9"));
    QCOMPARE(int(rig.device->currentProfileIndex()), 3);
    // A combination the desktop refuses gives "".
    shortcuts.backend.setTaken({QKeySequence(QStringLiteral("Ctrl+F7"))});
    QCOMPARE(rig.profile(1)->setHotKey(QStringLiteral("Ctrl+F7")), QString());

    // A stored key another program holds when the mouse is taken up again stays stored, even
    // with every other profile holding a key.
    QCOMPARE(rig.profile(1)->setHotKey(QStringLiteral("Ctrl+F8")), QStringLiteral("Ctrl+F8"));
    QCOMPARE(rig.profile(2)->setHotKey(QStringLiteral("Ctrl+F2")), QStringLiteral("Ctrl+F2"));
    QCOMPARE(rig.profile(4)->setHotKey(QStringLiteral("Ctrl+F4")), QStringLiteral("Ctrl+F4"));
    shortcuts.backend.setTaken({QKeySequence(QStringLiteral("Ctrl+F8"))});
    rig.device.reset();
    rig.device = std::make_unique<KorvoRGB>(0xB50A);
    QCOMPARE(rig.profile(1)->hotKey(), QStringLiteral("Ctrl+F8"));
}

QTEST_MAIN(TestKorvoRGBProfile)
#include "tst_korvorgbprofile.moc"
