#include "tests/devices/korvorgb/korvorgbrig.h"

#include "framework/macro.h"

#include <QDataStream>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace C = KorvoRGBCommands;

// The profile export file, the import (which refuses damaged files) and the factory reset.
class TestKorvoRGBProfileFile : public QObject
{
    Q_OBJECT
private slots:
    void exportLayout();
    void roundTrip();
    void refusedFilesChangeNothing_data();
    void refusedFilesChangeNothing();
    void importTheMouseRefusedChangesNoSetting();
    void macroKeysNameBlocksOfTheirOwn_data();
    void macroKeysNameBlocksOfTheirOwn();
    void resetGivesFactoryValues();
    void resetKeepsMacroBlocksItNeverRead_data();
    void resetKeepsMacroBlocksItNeverRead();
    void exportCarriesNoMacroBlockItNeverRead_data();
    void exportCarriesNoMacroBlockItNeverRead();
    void importedMacrosGetBlocksOfTheirOwnProfile();
    void exportWithoutAStageAnswerKeepsTheStoredStage();
};

void TestKorvoRGBProfileFile::exportLayout()
{
    KorvoRig rig([](SimKorvoRGB &m) { m.setDpiStage(2, 3); });
    KorvoRGBProfile *p = rig.profile(2);
    p->setMacroTexts(17, {QStringLiteral("one")});
    p->setMacroTexts(24, {QStringLiteral("two"), QStringLiteral("three")});
    p->setMacroTexts(9, {QStringLiteral("not ours")});
    rig.device->settings()->setValue(QStringLiteral("Profile2/cursorSpeed"), 300);
    rig.device->settings()->setValue(QStringLiteral("Profile2/hotkey"), QStringLiteral("Ctrl+F2"));
    const QString path = rig.folder.filePath(QStringLiteral("p.mv0"));
    QVERIFY(p->exportToFile(path));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes.left(3).toHex(), QByteArray("000308"));
    QCOMPARE(bytes.mid(3, 4), rig.sim->lightingBlock(2).mid(1, 4));
    QCOMPARE(bytes.mid(7, 39), rig.sim->lightingBlock(2).mid(5, 39));
    QCOMPARE(bytes.mid(46, 128), rig.sim->keyBlock(2));

    QDataStream in(bytes.mid(3 + 4 + 39 + 128 + 1024));
    in.setVersion(QDataStream::Qt_4_6);
    QStringList list;
    for (int k = 0; k < 8; ++k) {
        in >> list;
        QCOMPARE(list, QStringList());
    }
    // The texts of the profile's own blocks 17..24, first to last.
    QList<QStringList> texts;
    for (int i = 0; i < 8; ++i) {
        in >> list;
        texts << list;
    }
    QCOMPARE(texts.first(), QStringList{QStringLiteral("one")});
    QCOMPARE(texts.last(), (QStringList{QStringLiteral("two"), QStringLiteral("three")}));
    QString s;
    for (int i = 0; i < 3; ++i)
        in >> s;
    in >> s;
    QCOMPARE(s, QStringLiteral("Ctrl+F2"));
    qint8 speed = 0;
    qint8 acceleration = 0;
    qint8 doubleClick = 0;
    qint8 lines = 0;
    qint8 stage = 0;
    qint8 polling = 0;
    qint8 liftOff = 0;
    bool enabled = true;
    in >> speed >> acceleration >> doubleClick >> lines >> stage >> polling >> liftOff >> enabled;
    QCOMPARE(int(speed), 44);
    QCOMPARE(int(stage), 3);
    QCOMPARE(int(polling), 3);
    QCOMPARE(int(liftOff), 5);
    QVERIFY(!enabled);
    QVariantList notifier;
    for (int k = 0; k < 8; ++k) {
        in >> notifier;
        QCOMPARE(notifier.size(), 7);
    }
    // An absent sound file is exported as the program folder.
    QCOMPARE(notifier.at(1).toString(), rig.folder.path() + QLatin1Char('/'));
    QList<qint16> dpi;
    for (int s = 0; s < 6; ++s) {
        qint16 v = 0;
        in >> v;
        dpi << v;
    }
    QCOMPARE(dpi, (QList<qint16>{1600, 2400, 5600, 8200, 10800, 12000}));
    QVERIFY(in.atEnd());
    QCOMPARE(in.status(), QDataStream::Ok);
}

void TestKorvoRGBProfileFile::roundTrip()
{
    KorvoRig rig;
    KorvoRGBProfile *from = rig.profile(0);
    from->setKeyDefinition(4, {0x07, 0x00, 0x03, 0x00});
    from->setKeyArguments(4, {QStringLiteral("x")});
    from->setMacroTexts(1, {QStringLiteral("hello")});
    from->setMatchApplication(0, QStringLiteral("editor"));
    from->setCursorSpeed(8);
    from->setDPILevelValue(1, 3000);
    from->setLedColor(2, 0x010203);
    from->setLiftOffSettingEnabled(true);
    const QString path = rig.folder.filePath(QStringLiteral("p.mv0"));
    QVERIFY(from->exportToFile(path));

    KorvoRGBProfile *to = rig.profile(3);
    QVERIFY(to->importFromFile(path));
    QCOMPARE(rig.shell.messages, QStringList());
    QCOMPARE(rig.sim->keyEntry(3, 4), 0x07000300u);
    QCOMPARE(to->keyArguments(4), QStringList{QStringLiteral("x")});
    // The texts go under the importing profile's own blocks.
    QCOMPARE(to->macroTexts(25), QStringList{QStringLiteral("hello")});
    QCOMPARE(to->matchApplication(0), QStringLiteral("editor"));
    QCOMPARE(to->cursorSpeed(), 8);
    QVERIFY(to->liftOffSettingEnabled());
    QCOMPARE(to->dpiLevelValue(1), 3000);
    QCOMPARE(rig.sim->lightingBlock(3).mid(8, 3).toHex(), QByteArray("030201"));
    QCOMPARE(rig.sim->dpiStage(3), rig.sim->dpiStage(0));

    // The imported profile exports as the file it came from, but for its own colours' source.
    const QString again = rig.folder.filePath(QStringLiteral("q.mv0"));
    QVERIFY(to->exportToFile(again));
    QFile a(path);
    QFile b(again);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll().toHex(), a.readAll().toHex());
}

void TestKorvoRGBProfileFile::refusedFilesChangeNothing_data()
{
    QTest::addColumn<int>("cut");
    QTest::addColumn<QByteArray>("tail");
    QTest::newRow("truncated in the raw blocks") << 600 << QByteArray();
    QTest::newRow("truncated near the end") << 20 << QByteArray();
    QTest::newRow("last byte missing") << 1 << QByteArray();
    QTest::newRow("bytes beyond the end") << 0 << QByteArray("\x01\x02", 2);
    QTest::newRow("empty file") << -1 << QByteArray();
}

void TestKorvoRGBProfileFile::refusedFilesChangeNothing()
{
    QFETCH(int, cut);
    QFETCH(QByteArray, tail);
    KorvoRig rig;
    const QString path = rig.folder.filePath(QStringLiteral("p.mv0"));
    QVERIFY(rig.profile(0)->exportToFile(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    bytes = cut < 0 ? QByteArray() : bytes.left(bytes.size() - cut) + tail;
    QVERIFY(rig.folder.write(QStringLiteral("bad.mv0"), bytes));

    rig.device->settings()->sync();
    QFile settings(rig.settingsFile());
    QVERIFY(settings.open(QIODevice::ReadOnly));
    const QByteArray settingsBefore = settings.readAll();
    settings.close();
    rig.sim->clearLog();
    QVERIFY(!rig.profile(1)->importFromFile(rig.folder.filePath(QStringLiteral("bad.mv0"))));
    QCOMPARE(rig.sim->commands(), QList<QByteArray>());
    QCOMPARE(rig.shell.messages.size(), 1);
    rig.device->settings()->sync();
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QCOMPARE(settings.readAll(), settingsBefore);
}

void TestKorvoRGBProfileFile::macroKeysNameBlocksOfTheirOwn_data()
{
    QTest::addColumn<QByteArray>("k1k2"); // the records of K1 and K2 in the file
    QTest::addColumn<QString>("refused"); // the key the refusal names, empty when taken
    QTest::newRow("K1 and K2 naming one block") << hexBytes("09000400 09000400") << QStringLiteral("K2");
    QTest::newRow("K2 naming K1's place in another profile") << hexBytes("09000400 09000c00") << QStringLiteral("K2");
    QTest::newRow("K1 naming block 41") << hexBytes("09002900 0100f300") << QStringLiteral("K1");
    QTest::newRow("K1 naming the last block, K2 the first") << hexBytes("09022800 09000100") << QString();
}

// A macro key of the file plays a block of its own: two keys naming one place would play one
// macro, and the block of no profile another key's.
void TestKorvoRGBProfileFile::macroKeysNameBlocksOfTheirOwn()
{
    QFETCH(QByteArray, k1k2);
    QFETCH(QString, refused);
    KorvoRig rig;
    const QString path = rig.folder.filePath(QStringLiteral("p.mv0"));
    QVERIFY(rig.profile(0)->exportToFile(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // The key block follows the format, stage and count bytes, the LED model and the colours.
    bytes.replace(46 + 3 * 4, 8, k1k2);
    QVERIFY(rig.folder.write(QStringLiteral("keys.mv0"), bytes));
    const QByteArray keysBefore = rig.sim->keyBlock(1);
    rig.shell.messages.clear();
    const bool taken = rig.profile(1)->importFromFile(rig.folder.filePath(QStringLiteral("keys.mv0")));
    QCOMPARE(taken, refused.isEmpty());
    if (refused.isEmpty()) {
        // Placed in profile 1's blocks, 9 to 16, each where its key's file block was.
        QCOMPARE(rig.sim->keyEntry(1, 3), 0x09021000u);
        QCOMPARE(rig.sim->keyEntry(1, 4), 0x09000900u);
        return;
    }
    QCOMPARE(rig.shell.messages,
             QStringList{QStringLiteral("6|keys.mv0 was not loaded: its definition of key %1 is out of range. Nothing was "
                                        "changed.|||")
                             .arg(refused)});
    QCOMPARE(rig.sim->keyBlock(1), keysBefore);
}

void TestKorvoRGBProfileFile::importTheMouseRefusedChangesNoSetting()
{
    KorvoRig rig;
    KorvoRGBProfile *from = rig.profile(0);
    from->setKeyDefinition(4, {0x07, 0x00, 0x03, 0x00});
    from->setKeyArguments(4, {QStringLiteral("x")});
    from->setMatchApplication(0, QStringLiteral("editor"));
    const QString path = rig.folder.filePath(QStringLiteral("p.mv0"));
    QVERIFY(from->exportToFile(path));

    KorvoRGBProfile *to = rig.profile(2);
    const quint32 entry = rig.sim->keyEntry(2, 4);
    rig.device->settings()->sync();
    QFile settings(rig.settingsFile());
    QVERIFY(settings.open(QIODevice::ReadOnly));
    const QByteArray settingsBefore = settings.readAll();
    settings.close();
    rig.shell.messages.clear();
    rig.sim->refuseTransfers({SimReport::FeatureSet, SimReport::Output});
    QVERIFY(!to->importFromFile(path));
    rig.sim->refuseTransfers({});
    QCOMPARE(rig.shell.messages.size(), 1);
    QVERIFY2(rig.shell.messages.first().contains(QStringLiteral("did not take the profile")),
             qPrintable(rig.shell.messages.first()));
    QCOMPARE(rig.sim->keyEntry(2, 4), entry);
    // The program's copy is the mouse's key, not the file's.
    QVERIFY(to->keyDefinition(4) != (std::array<quint8, 4>{0x07, 0x00, 0x03, 0x00}));
    QCOMPARE(to->matchApplication(0), QString());
    rig.device->settings()->sync();
    QVERIFY(settings.open(QIODevice::ReadOnly));
    QCOMPARE(settings.readAll(), settingsBefore);
}

void TestKorvoRGBProfileFile::resetGivesFactoryValues()
{
    KorvoRig rig;
    KorvoRGBProfile *p = rig.profile(2);
    p->setName(QStringLiteral("Mine"));
    p->setStraightPathCorrection(4);
    p->setKeyDefinition(1, {0x00, 0x00, 0x04, 0x00});
    p->setMatchApplication(1, QStringLiteral("game"));
    p->setCursorSpeed(9);
    p->setPollingRate(0);
    p->setLiftOffSetting(2);
    p->setDPILevelValue(0, 400);
    p->setDPILevel(4);
    p->setNotifier(3, {true, QString(), 1, true, true, QString(), 2});
    rig.sim->clearLog();

    p->reset();
    QCOMPARE(p->name(), QStringLiteral("Mine"));
    QCOMPARE(p->straightPathCorrection(), 4);
    for (int k = 0; k < 8; ++k)
        QVERIFY(p->isDefaultKey(uint(k)));
    QCOMPARE(rig.sim->keyEntry(2, 1), 0x0100F100u);
    QCOMPARE(p->matchApplication(1), QString());
    QCOMPARE(p->cursorSpeed(), 5);
    QCOMPARE(p->verticalScrollLines(), 2);
    QCOMPARE(p->pollingRate(), 3);
    QCOMPARE(rig.sim->pollingValue(2), 1);
    QCOMPARE(p->liftOffSetting(), 5);
    QCOMPARE(rig.sim->dpiStage(2), 0);
    QCOMPARE(int(p->currentDpiStage()), 0);
    QCOMPARE(p->notifier(3).at(0).toBool(), false);
    QCOMPARE(p->notifier(3).at(6).toInt(), 0);
    const int expected[] = {1600, 2400, 5600, 8200, 10800, 12000};
    for (int s = 0; s < 6; ++s)
        QCOMPARE(p->dpiLevelValue(uint(s)), expected[s]);
    // The factory lighting of profile 3: effect 3, 0x32, 0x05.
    QCOMPARE(rig.sim->lightingBlock(2).mid(0, 5).toHex(), QByteArray("2c03320500"));
    QCOMPARE(p->ledModelMirror().toHex(), QByteArray("03320500"));
    QVERIFY(rig.sim->commands().contains(C::selectDpiStage(2, 0)));
}

void TestKorvoRGBProfileFile::resetKeepsMacroBlocksItNeverRead_data()
{
    QTest::addColumn<bool>("readsComeBack");
    QTest::newRow("the mouse answers after start") << true;
    QTest::newRow("the mouse stays unreadable") << false;
}

// The start could not read the profile's macro blocks: a reset reads them first and writes
// back what the mouse holds, and one that stays unreadable is left alone and the reset
// answers that it was not taken whole.
void TestKorvoRGBProfileFile::resetKeepsMacroBlocksItNeverRead()
{
    QFETCH(bool, readsComeBack);
    QByteArray macro(128, '\0');
    for (int i = 0; i < macro.size(); ++i)
        macro[i] = char(0x40 + i % 32);
    const int block = 3; // profile 0 holds blocks 1..8
    KorvoRig rig([&](SimKorvoRGB &m) {
        m.setMacroBlock(block, macro);
        m.setReadsFail(true);
    });
    const QByteArray held = rig.sim->macroBlock(block);
    rig.sim->setReadsFail(!readsComeBack);

    QCOMPARE(rig.profile(0)->reset(), readsComeBack);
    QCOMPARE(rig.sim->macroBlock(block).toHex(' '), held.toHex(' '));
    if (readsComeBack) {
        QCOMPARE(rig.sim->keyEntry(0, 1), 0x0100F100u);
        QCOMPARE(rig.profile(0)->macroBlock(quint8(block)).toHex(' '), held.toHex(' '));
    }
}

void TestKorvoRGBProfileFile::exportCarriesNoMacroBlockItNeverRead_data()
{
    resetKeepsMacroBlocksItNeverRead_data();
}

// The export is also the firmware update's backup: a macro block the start could not read is
// read for it, and one that stays unreadable is not written into the file as zeros, which a
// later load would put on the mouse.
void TestKorvoRGBProfileFile::exportCarriesNoMacroBlockItNeverRead()
{
    QFETCH(bool, readsComeBack);
    QByteArray macro(128, '\0');
    for (int i = 0; i < macro.size(); ++i)
        macro[i] = char(0x40 + i % 32);
    KorvoRig rig([&](SimKorvoRGB &m) {
        m.setMacroBlock(3, macro);
        m.setReadsFail(true);
    });
    rig.sim->setReadsFail(false);
    // The key and lighting blocks come; only the macro blocks stay as the start left them.
    QVERIFY(rig.profile(0)->setKeyDefinition(3, {0x03, 0x00, 0xCD, 0x00}));
    QVERIFY(rig.profile(0)->setLedColor(0, 0x123456));
    rig.sim->setReadsFail(!readsComeBack);
    const QString path = rig.folder.filePath(QStringLiteral("backupProfile1.mv0"));
    QCOMPARE(rig.profile(0)->exportToFile(path), readsComeBack);
    QCOMPARE(QFile::exists(path), readsComeBack);
    if (readsComeBack)
        QVERIFY(rig.folder.read(QStringLiteral("backupProfile1.mv0")).contains(rig.sim->macroBlock(3)));
}

void TestKorvoRGBProfileFile::importedMacrosGetBlocksOfTheirOwnProfile()
{
    KorvoRig rig;
    const QString folder = rig.folder.filePath(QStringLiteral("Macro/Korvo R7 RGB/"));
    QVERIFY(rig.folder.write(QStringLiteral("Macro/Korvo R7 RGB/a.ahk"),
                             Macro::encodeMacroText({QStringLiteral("Send {a down}"), QStringLiteral("Send {a up}")})));
    QVERIFY(rig.folder.write(QStringLiteral("Macro/Korvo R7 RGB/b.ahk"),
                             Macro::encodeMacroText({QStringLiteral("Send {b down}"), QStringLiteral("Send {b up}")})));
    QVERIFY(rig.profile(0)->setMacroKey(3, folder + QStringLiteral("a"), 0, 0));
    const QByteArray a = rig.sim->macroBlock(4);
    const QString path = rig.folder.filePath(QStringLiteral("p.mv0"));
    QVERIFY(rig.profile(0)->exportToFile(path));

    QVERIFY(rig.profile(2)->importFromFile(path));
    // Profile 3 plays its own block 8 * 2 + 1 + 3, which holds the macro.
    QCOMPARE(rig.sim->keyEntry(2, 3), 0x09001400u);
    QCOMPARE(rig.sim->macroBlock(20).toHex(' '), a.toHex(' '));
    QCOMPARE(rig.profile(2)->keyArguments(3), QStringList{QStringLiteral("Macro/Korvo R7 RGB/a.ahk")});

    // The source profile's macro is its own: a change there and Apply leave it as set.
    QVERIFY(rig.profile(0)->setMacroKey(3, folder + QStringLiteral("b"), 0, 0));
    const QByteArray b = rig.sim->macroBlock(4);
    QVERIFY(b != a);
    QVERIFY(!rig.device->isMacroModified());
    rig.device->applyMacros();
    QCOMPARE(rig.sim->macroBlock(4).toHex(' '), b.toHex(' '));
    QCOMPARE(rig.sim->macroBlock(20).toHex(' '), a.toHex(' '));
}

void TestKorvoRGBProfileFile::exportWithoutAStageAnswerKeepsTheStoredStage()
{
    QTemporaryDir outside;
    const QString path = outside.filePath(QStringLiteral("p.mv0"));
    {
        KorvoRig rig;
        rig.profile(1)->setDPILevel(2);
        QCOMPARE(rig.sim->dpiStage(1), 2);
        // The mouse answers nothing from here on.
        rig.scope.bus().refuseOpen(rig.sim.get());
        QVERIFY(rig.profile(1)->exportToFile(path));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(KorvoRGBProfile::isSoundProfileFile(file.readAll()));
    KorvoRig other;
    QVERIFY(other.profile(3)->importFromFile(path));
    QCOMPARE(other.sim->dpiStage(3), 2);
}

QTEST_MAIN(TestKorvoRGBProfileFile)

#include "tst_korvorgbprofilefile.moc"
