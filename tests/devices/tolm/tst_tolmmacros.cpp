#include "tests/devices/tolm/tolmrig.h"

#include "framework/macrotolm.h"
#include "tests/devices/keyboard/macrocut.h"

#include <QDir>
#include <QFile>

namespace {

constexpr int PlainKey = 18;      // "X", a key of its own in the factory table
constexpr int OtherPlainKey = 20; // "R"

QByteArray block(SimTolm &sim, int n)
{
    return sim.macroBlock(n);
}

quint32 definitionOf(Tolm &device, int profile, int key)
{
    const uchar *d = device.profiles().at(profile)->keyDefinition(key);
    return quint32(d[0]) << 24 | quint32(d[1]) << 16 | quint32(d[2]) << 8 | d[3];
}

int macroWrites(SimTolm &sim)
{
    return int(sim.writeCommands().count(0x10));
}

} // namespace

// Macro files on the keyboard's block chains, and the files kept in step with them.
class TestTolmMacros : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Tolm::setClock([] { return QDateTime(QDate(2016, 1, 31), QTime(14, 25, 1)); }); }

    void splitIntoBlocks_data();
    void splitIntoBlocks();
    void linksPointAtTheNewBlocks();
    void allocationFromTheTop_data();
    void allocationFromTheTop();
    void fullAreaRefused();
    void keyWithoutFreeDefineKeyRefused_data();
    void keyWithoutFreeDefineKeyRefused();
    void oversizedCommandRefused();
    void playModes_data();
    void playModes();
    void builtInMacrosLeftAlone();
    void legacyDownloadReplacedOnce();
    void modifiedAndApplied();
    void renameAndRemove();
    void recordedEventsAsText_data();
    void recordedEventsAsText();
    void deviceMacrosGetFiles();
    void sharedBlockIsNotRewritten();
    void chainWalkEnds_data();
    void chainWalkEnds();
    void equalMacrosInlinedAtStart_data();
    void equalMacrosInlinedAtStart();
    void refusedWritesKeepTheKey_data();
    void refusedWritesKeepTheKey();
    void lastBlockReadBackAfterTheKey();
    void cutWriteKeepsOneWholeMacro();
    void writeOrder_data();
    void writeOrder();
    void applyOfAMacroTheKeyboardCannotHold_data();
    void applyOfAMacroTheKeyboardCannotHold();
};

void TestTolmMacros::splitIntoBlocks_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<QByteArray>("firstBlockTail"); // bytes 122-127 of the first block

    const QByteArray aDown = hexBytes("01 04"), aUp = hexBytes("81 04");
    QTest::newRow("61 records fit one block") << twoByteRecords(61) << 1 << (aDown + hexBytes("00 00 00 00"));
    QTest::newRow("the 62nd record moves on") << twoByteRecords(62) << 2 << (aDown + hexBytes("8f fc 00 00"));
    QTest::newRow("63 records take two blocks") << twoByteRecords(63) << 2 << (aDown + hexBytes("8f fc 00 00"));
    QTest::newRow("a last 4-byte record fills the block")
        << (twoByteRecords(61) << QStringLiteral("Sleep, 10000")) << 1 << (aDown + hexBytes("00 01 01 f4"));
    QTest::newRow("a 4-byte record that is not last moves on")
        << (twoByteRecords(61) << QStringLiteral("Sleep, 10000") << QStringLiteral("Send {a up}")) << 2
        << (aDown + hexBytes("8f fc 00 00"));
    QTest::newRow("a continuation block holds 62 records")
        << twoByteRecords(61 + 62) << 2 << (aDown + hexBytes("8f fc 00 00"));
    QTest::newRow("the 63rd record of a continuation moves on")
        << twoByteRecords(61 + 63) << 3 << (aDown + hexBytes("8f fc 00 00"));
    Q_UNUSED(aUp);
}

void TestTolmMacros::splitIntoBlocks()
{
    QFETCH(QStringList, lines);
    QFETCH(int, blocks);
    QFETCH(QByteArray, firstBlockTail);
    TolmRig rig;
    const QString file = writeMacroFile(rig.folder, QStringLiteral("m.ahk"), lines);
    rig.sim->clearLog();
    QVERIFY(rig.profile(0)->setMacroKey(PlainKey, file));
    QCOMPARE(macroWrites(*rig.sim), blocks);
    QCOMPARE(definitionOf(*rig.device, 0, PlainKey), 0x0B809000u);
    QCOMPARE(block(*rig.sim, 144).mid(122), firstBlockTail);
    QCOMPARE(block(*rig.sim, 144).left(2), hexBytes("00 00"));
    if (blocks == 3)
        QCOMPARE(block(*rig.sim, 143).mid(124, 2), hexBytes("8e fc"));
    // The cache holds what the keyboard took.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(rig.device->macroBlock(144)), 128), block(*rig.sim, 144));
    QCOMPARE(rig.device->usedMacroBlocks().size(), 1 + blocks);
    QVERIFY(!rig.device->isMacroModified());
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmMacros::linksPointAtTheNewBlocks()
{
    TolmRig rig;
    // Block 143 is taken by another key: the chain skips it.
    QVERIFY(rig.profile(0)->setMacroKey(OtherPlainKey,
                                        writeMacroFile(rig.folder, QStringLiteral("one.ahk"), twoByteRecords(4))));
    QVERIFY(rig.profile(0)->setMacroKey(PlainKey,
                                        writeMacroFile(rig.folder, QStringLiteral("three.ahk"), twoByteRecords(140))));
    QCOMPARE(definitionOf(*rig.device, 0, PlainKey), 0x0B808F00u);
    QCOMPARE(block(*rig.sim, 143).mid(124, 2), hexBytes("8e fc"));
    QCOMPARE(block(*rig.sim, 142).mid(124, 2), hexBytes("8d fc"));
    QByteArray chain;
    rig.device->readMacroChain(143, chain);
    QCOMPARE(chain.size(), 2 + 140 * 2 + 2);
    QCOMPARE(chain.right(4), hexBytes("81 04 00 00"));
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmMacros::allocationFromTheTop_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("firstBlock");
    QTest::newRow("firmware 1.21: 145 blocks") << 0x21 << 144;
    QTest::newRow("firmware 1.20: 100 blocks") << 0x20 << 99;
}

void TestTolmMacros::allocationFromTheTop()
{
    QFETCH(int, minor);
    QFETCH(int, firstBlock);
    TolmRig rig(0xB409, [&](SimTolm &sim) { sim.setFirmwareVersion(1, quint8(minor)); });
    QVERIFY(rig.profile(0)->setMacroKey(PlainKey, writeMacroFile(rig.folder, QStringLiteral("m.ahk"), twoByteRecords(2))));
    QCOMPARE(int(rig.profile(0)->keyDefinition(PlainKey)[2]), firstBlock);
    QCOMPARE(block(*rig.sim, firstBlock).left(6), hexBytes("00 00 01 04 81 04"));
    QCOMPARE(rig.device->freeMacroBlock({}), firstBlock);
    QList<int> allButLow;
    for (int b = 90; b < 145; ++b)
        allButLow << b;
    // Below 90 the keyboard's own recording may be using the blocks; they are still handed out.
    QCOMPARE(rig.device->freeMacroBlock(allButLow), 89);
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmMacros::fullAreaRefused()
{
    TolmRig rig(0xB409, [](SimTolm &sim) {
        // Every block in use by some key of profile 0's 64-entry table or the key table.
        for (int b = 0; b < 145; ++b)
            sim.setMacroBlock(b, hexBytes("00 01 01 04 81 04"));
        for (int k = 16; k < 160; ++k)
            sim.setKeyEntry(k, 0x0B800000u | quint32(k - 16) << 8);
        sim.setDefineKey(0, 8, 0x0B809000u);
    });
    QCOMPARE(rig.device->usedMacroBlocks().size(), 145);
    QCOMPARE(rig.device->macroSpaceUsed(), 100);
    rig.sim->clearLog();
    QVERIFY(!rig.profile(0)->setMacroKey(5, writeMacroFile(rig.folder, QStringLiteral("m.ahk"), twoByteRecords(2))));
    QCOMPARE(rig.shell.messages.last(), QStringLiteral("6|Macro space is not enough.|||"));
    QCOMPARE(rig.sim->writeCommands(), QList<quint8>());
    // A key of profile 0 alone keeps its block: a new one-block macro fits exactly.
    QVERIFY(rig.profile(0)->setMacroKey(14, writeMacroFile(rig.folder, QStringLiteral("n.ahk"), twoByteRecords(4))));
    QCOMPARE(definitionOf(*rig.device, 0, 14), 0x0B809000u);
    QCOMPARE(block(*rig.sim, 144).mid(8, 4), hexBytes("81 04 00 00"));
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmMacros::keyWithoutFreeDefineKeyRefused_data()
{
    QTest::addColumn<QString>("macro"); // empty: a recording on the fly
    QTest::newRow("a macro file") << QStringLiteral("Macro/TOLM/m.ahk");
    QTest::newRow("a built-in macro") << QStringLiteral("ZoomIn");
    QTest::newRow("saved on the fly") << QString();
}

void TestTolmMacros::keyWithoutFreeDefineKeyRefused()
{
    QFETCH(QString, macro);
    TolmRig rig(0xB409, useEveryDefineKey);
    QVERIFY(rig.device->usedDefineKeys().size() >= 32);
    const QString file = writeMacroFile(rig.folder, QStringLiteral("m.ahk"), twoByteRecords(4));
    rig.sim->clearLog();
    rig.shell.messages.clear();
    // A direct key would have to become a define key to play a macro in one profile only.
    const bool assigned =
        macro.isEmpty() ? rig.device->saveOnTheFlyMacro(PlainKey) : rig.profile(0)->setMacroKey(PlainKey, macro);
    QVERIFY(!assigned);
    QCOMPARE(rig.shell.messages,
             QStringList{QStringLiteral("6|All 32 define keys are in use: the key keeps its definition.|||")});
    QCOMPARE(macroWrites(*rig.sim), 0);
    QCOMPARE(definitionOf(*rig.device, 0, PlainKey), 0x00001B00u);
    QCOMPARE(rig.profile(0)->keyArguments(PlainKey), QStringList());
    // A key with a define key of its own still takes a macro.
    QVERIFY(rig.profile(0)->setMacroKey(40, file));
    QCOMPARE(definitionOf(*rig.device, 0, 40), 0x0B809000u);
    QCOMPARE(block(*rig.sim, 144).mid(2, 10), hexBytes("01 04 81 04 01 04 81 04 00 00"));
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmMacros::oversizedCommandRefused()
{
    TolmRig rig;
    // One move of this length is more records than a block holds, and farther than any screen:
    // the number is what is too large.
    const QString file = writeMacroFile(rig.folder, QStringLiteral("far.ahk"), {QStringLiteral("MouseMove, 60000, 0, 0, R")});
    rig.sim->clearLog();
    QVERIFY(!rig.profile(0)->setMacroKey(PlainKey, file));
    QCOMPARE(rig.shell.messages.last(),
             QStringLiteral("6|far.ahk, line 1: the number is too large; the key keeps its function.|||"));
    QCOMPARE(macroWrites(*rig.sim), 0);
    QCOMPARE(definitionOf(*rig.device, 0, PlainKey), 0x00001B00u);
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmMacros::playModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("arg1");
    QTest::addColumn<int>("playByte");
    QTest::addColumn<QByteArray>("repeat");
    QTest::newRow("mode 0") << 0 << 5 << 0x80 << hexBytes("00 00");
    QTest::newRow("mode 1 repeats arg1") << 1 << 5 << 0x80 << hexBytes("00 05");
    QTest::newRow("mode 2") << 2 << 5 << 0x81 << hexBytes("00 00");
    QTest::newRow("mode 3") << 3 << 0 << 0x02 << hexBytes("00 00");
}

void TestTolmMacros::playModes()
{
    QFETCH(int, mode);
    QFETCH(int, arg1);
    QFETCH(int, playByte);
    QFETCH(QByteArray, repeat);
    TolmRig rig;
    writeMacroFile(rig.folder, QStringLiteral("m.ahk"), twoByteRecords(2));
    // ".ahk" is added; a relative name is taken from the program folder.
    QVERIFY(rig.profile(0)->setMacroKey(PlainKey, QStringLiteral("Macro/TOLM/m"), mode, arg1));
    QCOMPARE(definitionOf(*rig.device, 0, PlainKey), 0x0B009000u | quint32(playByte) << 16);
    QCOMPARE(block(*rig.sim, 144).left(2), repeat);
    QCOMPARE(rig.profile(0)->keyArguments(PlainKey), QStringList{QStringLiteral("Macro/TOLM/m.ahk")});
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmMacros::builtInMacrosLeftAlone()
{
    TolmRig rig;
    QVERIFY(rig.profile(0)->setMacroKey(PlainKey, QStringLiteral("ZoomIn")));
    QCOMPARE(rig.profile(0)->keyArguments(PlainKey), QStringList{QStringLiteral("ZoomIn")});
    QCOMPARE(block(*rig.sim, 144).left(12), Macro::zoomInMacroBytes());
    // A file of that name is no reason to touch the built-in macro.
    rig.folder.write(QStringLiteral("ZoomIn"), Macro::encodeMacroText(twoByteRecords(2)));
    QVERIFY(!rig.device->isMacroModified());
    rig.sim->clearLog();
    rig.device->applyMacros();
    QCOMPARE(rig.sim->writeCommands(), QList<quint8>());
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmMacros::legacyDownloadReplacedOnce()
{
    TolmRig rig(0xB409, [](SimTolm &sim) { sim.setMacroBlock(8, Macro::legacyDownloadMacroBytes()); });
    QCOMPARE(block(*rig.sim, 8).left(76), Macro::downloadMacroBytes().left(76));
    QVERIFY(Macro::isDownloadMacro(rig.device->macroBlock(8)));
    // Key 14 with the download macro counts as its default.
    QVERIFY(rig.profile(0)->isDefaultKey(14));
    rig.sim->clearLog();
    rig.reconstruct();
    QCOMPARE(macroWrites(*rig.sim), 0);
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmMacros::modifiedAndApplied()
{
    TolmRig rig;
    const QString file = writeMacroFile(rig.folder, QStringLiteral("m.ahk"), twoByteRecords(4));
    QVERIFY(rig.profile(0)->setMacroKey(PlainKey, file));
    QVERIFY(!rig.device->isModified());
    rig.sim->clearLog();
    rig.device->applyMacros();
    QCOMPARE(macroWrites(*rig.sim), 0); // one block, unchanged: not written

    writeMacroFile(rig.folder, QStringLiteral("m.ahk"), twoByteRecords(6));
    QVERIFY(rig.device->isMacroModified());
    QVERIFY(rig.device->isModified());
    rig.device->applyChanges();
    QCOMPARE(macroWrites(*rig.sim), 1);
    QCOMPARE(block(*rig.sim, 144).mid(12, 4), hexBytes("81 04 00 00"));
    QVERIFY(!rig.device->isModified());

    // A chain is rewritten whole, and a repeat count of 0 stays 0.
    writeMacroFile(rig.folder, QStringLiteral("m.ahk"), twoByteRecords(100));
    rig.sim->clearLog();
    rig.device->applyMacros();
    QCOMPARE(macroWrites(*rig.sim), 2);
    QCOMPARE(block(*rig.sim, 144).left(2), hexBytes("00 00"));
    QVERIFY(!rig.device->isMacroModified());
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmMacros::renameAndRemove()
{
    TolmRig rig;
    const QString file = writeMacroFile(rig.folder, QStringLiteral("m.ahk"), twoByteRecords(4));
    QVERIFY(rig.profile(2)->setMacroKey(PlainKey, file));
    const quint32 definition = definitionOf(*rig.device, 2, PlainKey);
    const QString renamed = rig.folder.filePath(QStringLiteral("Macro/TOLM/n.ahk"));
    rig.sim->clearLog();
    rig.device->macroFileRenamed(file, renamed);
    QCOMPARE(rig.profile(2)->keyArguments(PlainKey), QStringList{QStringLiteral("Macro/TOLM/n.ahk")});
    QCOMPARE(definitionOf(*rig.device, 2, PlainKey), definition);
    QCOMPARE(rig.sim->writeCommands(), QList<quint8>());

    rig.device->macroFileRemoved(renamed);
    QCOMPARE(definitionOf(*rig.device, 2, PlainKey), 0x00001B00u);
    QCOMPARE(definitionOf(*rig.device, 0, PlainKey), 0x00001B00u);
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmMacros::recordedEventsAsText_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("ignoreMouse");
    QTest::addColumn<bool>("dropLast");
    QTest::addColumn<QStringList>("lines");
    const QString aDown = QStringLiteral("Send {a down}"), aUp = QStringLiteral("Send {a up}");
    const QString lDown = QStringLiteral("Send {LButton down}"), lUp = QStringLiteral("Send {LButton up}");
    const QString eu = QStringLiteral("Send {Europe2 down}");
    QTest::newRow("recorded gaps")
        << 0 << false << false
        << QStringList{aDown, QStringLiteral("MouseMove, 10, 20"), QStringLiteral("Sleep, 30"), lDown,
                       QStringLiteral("MouseMove, 5, -2, 0, R"), QStringLiteral("Sleep, 70"), lUp,
                       QStringLiteral("Sleep, 100"), eu, QStringLiteral("Sleep, 1"), aUp};
    QTest::newRow("fixed delay, no mouse")
        << 50 << true << false
        << QStringList{aDown, QStringLiteral("Sleep, 50"), eu, QStringLiteral("Sleep, 50"), aUp};
    QTest::newRow("no delays, last dropped") << -1 << true << true << QStringList{aDown, eu};
}

void TestTolmMacros::recordedEventsAsText()
{
    QFETCH(int, option);
    QFETCH(bool, ignoreMouse);
    QFETCH(bool, dropLast);
    QFETCH(QStringList, lines);
    TolmRig rig;
    QVERIFY(rig.device->macroRecordStart());
    QVERIFY(!rig.device->macroRecordStart());
    rig.device->recordKeyState(0x41, true, 1000, QPoint(0, 0));
    rig.device->recordKeyState(0x01, true, 1030, QPoint(10, 20));
    rig.device->recordKeyState(0xFF, true, 1040, QPoint(0, 0)); // no name: skipped
    rig.device->recordKeyState(0x01, false, 1100, QPoint(15, 18));
    rig.device->recordKeyState(226, true, 1200, QPoint(0, 0));
    rig.device->recordKeyState(0x41, false, 1201, QPoint(0, 0));
    QCOMPARE(rig.device->macroRecordStop(option, ignoreMouse, dropLast), lines);
    QVERIFY(!rig.device->isRecording());
}

void TestTolmMacros::deviceMacrosGetFiles()
{
    TolmRig rig(0xB409, [](SimTolm &sim) {
        sim.setKeyEntry(PlainKey, 0x0B809000u);
        sim.setMacroBlock(144, hexBytes("00 05 01 04 81 04"));
    });
    const QString name = QStringLiteral("Macro/TOLM/P1K19_20160131_142501.ahk");
    const QByteArray text = rig.folder.read(name);
    QVERIFY(text.startsWith(hexBytes("ff fe")));
    QCOMPARE(Macro::decodeMacroText(text).mid(0, 3),
             (QStringList{QStringLiteral("Send {a down}"), QStringLiteral("Send {a up}")}).mid(0, 3));
    QCOMPARE(rig.profile(0)->keyArguments(PlainKey), QStringList{name});
    QVERIFY(QFile::exists(rig.folder.filePath(QStringLiteral("Macro/TOLM/P10K19_20160131_142501.ahk"))));

    // The file matches the keyboard except for the repeat count: nothing new.
    Tolm::setClock([] { return QDateTime(QDate(2016, 2, 1), QTime(9, 0, 0)); });
    rig.reconstruct();
    const QStringList files = QDir(rig.folder.filePath(QStringLiteral("Macro/TOLM"))).entryList({QStringLiteral("*.ahk")});
    QCOMPARE(files.filter(QStringLiteral("20160201")), QStringList());

    // Another macro on the keyboard gets a file of its own.
    rig.sim->setMacroBlock(144, hexBytes("00 01 01 05 81 05"));
    rig.reconstruct();
    QVERIFY(QFile::exists(rig.folder.filePath(QStringLiteral("Macro/TOLM/P1K19_20160201_090000.ahk"))));
    Tolm::setClock([] { return QDateTime(QDate(2016, 1, 31), QTime(14, 25, 1)); });
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmMacros::sharedBlockIsNotRewritten()
{
    // Every profile plays block 144 from key 18.
    TolmRig rig(0xB409, [](SimTolm &sim) {
        sim.setKeyEntry(PlainKey, 0x0B809000u);
        sim.setMacroBlock(144, hexBytes("00 00 01 04 81 04"));
    });
    const QString file = writeMacroFile(rig.folder, QStringLiteral("new.ahk"), twoByteRecords(6));
    QVERIFY(rig.profile(3)->setMacroKey(PlainKey, file));
    QCOMPARE(block(*rig.sim, 144).left(6), hexBytes("00 00 01 04 81 04"));
    QCOMPARE(definitionOf(*rig.device, 3, PlainKey), 0x0B808F00u);
    QCOMPARE(definitionOf(*rig.device, 0, PlainKey), 0x0B809000u);
    QCOMPARE(block(*rig.sim, 143).mid(12, 4), hexBytes("81 04 00 00"));
    // Applying leaves each profile's macro as its own file has it.
    rig.device->applyMacros();
    QVERIFY(!rig.device->isMacroModified());
    QCOMPARE(block(*rig.sim, 144).left(6), hexBytes("00 00 01 04 81 04"));
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmMacros::chainWalkEnds_data()
{
    QTest::addColumn<QByteArray>("block144");
    QTest::addColumn<QByteArray>("block143");
    QTest::addColumn<QList<int>>("chain");
    QTest::newRow("loop back to the first block") << hexBytes("00 01 00 04 8f fc") << hexBytes("90 fc")
                                                   << QList<int>{144, 143};
    QTest::newRow("link to itself") << hexBytes("00 01 90 fc") << QByteArray() << QList<int>{144};
    QTest::newRow("link beyond the area") << hexBytes("00 01 00 04 c8 fc") << QByteArray() << QList<int>{144};
    QTest::newRow("no end record at all") << QByteArray(128, '\x04') << QByteArray() << QList<int>{144};
}

void TestTolmMacros::chainWalkEnds()
{
    QFETCH(QByteArray, block144);
    QFETCH(QByteArray, block143);
    QFETCH(QList<int>, chain);
    TolmRig rig(0xB409, [&](SimTolm &sim) {
        sim.setKeyEntry(PlainKey, 0x0B809000u);
        sim.setMacroBlock(144, block144);
        sim.setMacroBlock(143, block143);
    });
    QList<int> blocks{144};
    rig.device->walkMacroChain(rig.device->loadedMacroBlock(144) + 2, 126, blocks);
    QCOMPARE(blocks, chain);
    QByteArray macro;
    rig.device->readMacroChain(144, macro);
    QVERIFY(macro.endsWith(hexBytes("00 00")));
    QVERIFY(macro.size() <= 2 + 126 * 2 + 2);
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmMacros::equalMacrosInlinedAtStart_data()
{
    QTest::addColumn<QByteArray>("profile9Macro");
    QTest::addColumn<quint32>("entry");
    QTest::newRow("same macro in other blocks") << hexBytes("00 00 01 04 81 04 00 00 55") << 0x0B809000u;
    QTest::newRow("another macro") << hexBytes("00 00 01 05 81 05") << 0x0E030A00u;
    QTest::newRow("another repeat count") << hexBytes("00 03 01 04 81 04") << 0x0E030A00u;
}

void TestTolmMacros::equalMacrosInlinedAtStart()
{
    QFETCH(QByteArray, profile9Macro);
    QFETCH(quint32, entry);
    TolmRig rig(0xB409, [&](SimTolm &sim) {
        sim.setKeyEntry(OtherPlainKey, 0x0E030A00u);
        for (int p = 0; p < 10; ++p) {
            sim.setDefineKey(p, 10, 0x0B800000u | quint32(144 - p) << 8);
            // What follows the end record does not count.
            sim.setMacroBlock(144 - p, p == 9 ? profile9Macro : hexBytes("00 00 01 04 81 04"));
        }
    });
    QCOMPARE(rig.sim->keyEntry(OtherPlainKey), entry);
    TOLM_VERIFY_PROTOCOL(rig);
}

// The key of a macro whose blocks, or whose tables, did not reach the keyboard keeps what it had,
// and the page is told why.
void TestTolmMacros::refusedWritesKeepTheKey_data()
{
    QTest::addColumn<quint8>("refused");
    QTest::addColumn<QString>("message");
    QTest::newRow("block write refused") << quint8(TolmCommands::writeMacroBlock(0).at(1))
                                         << QStringLiteral("The keyboard did not take the macro: the key keeps its definition.");
    QTest::newRow("key table unread at start")
        << quint8(TolmCommands::readKeyTable().at(1))
        << QStringLiteral("The key tables could not be read from the keyboard: no key is changed until they are. "
                          "Plug the keyboard in again.");
}

void TestTolmMacros::refusedWritesKeepTheKey()
{
    QFETCH(quint8, refused);
    QFETCH(QString, message);
    const bool atStart = refused == quint8(TolmCommands::readKeyTable().at(1));
    TolmRig rig(0xB409, [&](SimTolm &sim) {
        if (atStart)
            sim.refuseCommand(refused);
    });
    const QString file = writeMacroFile(rig.folder, QStringLiteral("m.ahk"), twoByteRecords(4));
    const quint32 before = TolmKeys::value(rig.profile(0)->keyDefinition(30));
    if (!atStart)
        rig.sim->refuseCommand(refused);
    rig.sim->clearLog();
    rig.shell.messages.clear();
    QVERIFY(!rig.profile(0)->setMacroKey(30, file));
    QCOMPARE(rig.shell.messages, QStringList{QStringLiteral("6|") + message + QStringLiteral("|||")});
    QCOMPARE(TolmKeys::value(rig.profile(0)->keyDefinition(30)), before);
    QVERIFY(rig.profile(0)->keyArguments(30).isEmpty());
    // No table is written from a copy that is not the keyboard's.
    QVERIFY(!rig.sim->writeCommands().contains(quint8(TolmCommands::writeKeyTable().at(1))));
    QVERIFY(!rig.sim->writeCommands().contains(quint8(TolmCommands::writeDefineKeys(0).at(1))));
    if (atStart) {
        QCOMPARE(rig.profile(0)->setKeyDefinition(30, 0x00000400u), nullptr);
        QVERIFY(rig.sim->writeCommands().isEmpty());
    }
}

// The chain's last block is read back once the key names the macro.
void TestTolmMacros::lastBlockReadBackAfterTheKey()
{
    TolmRig rig;
    const QString file = writeMacroFile(rig.folder, QStringLiteral("m.ahk"), twoByteRecords(4));
    rig.sim->clearLog();
    QVERIFY(rig.profile(0)->setMacroKey(30, file));
    const QList<QByteArray> sent = rig.sim->commands();
    QVERIFY(!sent.isEmpty());
    qsizetype keyWrite = -1;
    for (qsizetype i = 0; i < sent.size(); ++i)
        if (sent.at(i).at(1) == TolmCommands::writeKeyTable().at(1) || sent.at(i).at(1) == TolmCommands::writeDefineKeys(0).at(1))
            keyWrite = i;
    QVERIFY(keyWrite >= 0);
    bool readBack = false;
    for (qsizetype i = keyWrite + 1; i < sent.size(); ++i)
        readBack = readBack || sent.at(i).left(4) == TolmCommands::readMacroBlock(144).left(4);
    QVERIFY(readBack);
}

// A chain written over a key's macro and cut off after any report: the key plays the old macro
// or the new one, and the page names that one.
void TestTolmMacros::cutWriteKeepsOneWholeMacro()
{
    checkCutMacroWrites<TolmRig>(
        [] { return std::make_unique<TolmRig>(); },
        [](TolmRig &rig) {
            MacroCut cut;
            cut.key = PlainKey;
            cut.head = 144;
            cut.oldFile = writeMacroFile(rig.folder, QStringLiteral("old.ahk"), twoByteRecords(4));
            cut.newFile = writeMacroFile(rig.folder, QStringLiteral("new.ahk"), twoByteRecords(61 + 63 + 10));
            cut.oldArgument = QStringLiteral("Macro/TOLM/old.ahk");
            cut.newArgument = QStringLiteral("Macro/TOLM/new.ahk");
            return cut;
        },
        [](TolmRig &rig, int key, const QString &file) { return rig.profile(0)->setMacroKey(key, file); });
}

// The keyboard is told the blocks in this order: each continuation block written and read back,
// from the chain's end; the first block written and read back; the key's definition stored; the
// first block read back once more (a built-in macro's only block just then).
void TestTolmMacros::writeOrder_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("one block") << twoByteRecords(4) << QStringList{"w144", "r144", "key", "r144"};
    QTest::newRow("three blocks") << twoByteRecords(61 + 63 + 10)
                                  << QStringList{"w142", "r142", "w143", "r143", "w144", "r144", "key", "r144"};
    QTest::newRow("built-in macro") << QStringList() << QStringList{"w144", "key", "r144"};
}

void TestTolmMacros::writeOrder()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, order);
    TolmRig rig;
    const QString file = lines.isEmpty() ? QStringLiteral("ZoomIn") : writeMacroFile(rig.folder, QStringLiteral("m.ahk"), lines);
    rig.sim->clearLog();
    QVERIFY(rig.profile(0)->setMacroKey(PlainKey, file));
    QStringList sent;
    for (const QByteArray &c : rig.sim->commands()) {
        const quint8 code = quint8(c.at(1));
        if (code == TolmCommands::MacroBlock || code == TolmCommands::readOf(TolmCommands::MacroBlock))
            sent << (code == TolmCommands::MacroBlock ? QStringLiteral("w") : QStringLiteral("r")) + QString::number(quint8(c.at(3)));
        else if (!(code & TolmCommands::ReadFlag) && (sent.isEmpty() || sent.last() != QLatin1String("key")))
            sent << QStringLiteral("key");
    }
    // Reads of the blocks in use before the first write are no part of the order.
    while (!sent.isEmpty() && !sent.first().startsWith(QLatin1Char('w')))
        sent.removeFirst();
    QCOMPARE(sent, order);
}

// A bound macro file edited into one longer than the keyboard's blocks hold, or with a line
// whose number its command cannot hold (the codec would leave that line out and write the
// rest): Apply writes nothing, answers that the keyboard did not take it (a refused line told
// as a bind tells it), and the key plays what it played, still marked edited.
void TestTolmMacros::applyOfAMacroTheKeyboardCannotHold_data()
{
    QTest::addColumn<QStringList>("edited");
    QTest::addColumn<QStringList>("messages"); // what the device's code tells; not checked when empty
    QTest::newRow("longer than the blocks hold") << twoByteRecords(61 + 63 * 200) << QStringList();
    QTest::newRow("a number too large for its command")
        << (twoByteRecords(2) + QStringList{QStringLiteral("Sleep, 99999999999999999999")} + twoByteRecords(4))
        << QStringList{QStringLiteral("6|m.ahk, line 3: the number is too large; the key keeps its function.|||")};
}

void TestTolmMacros::applyOfAMacroTheKeyboardCannotHold()
{
    QFETCH(QStringList, edited);
    QFETCH(QStringList, messages);
    TolmRig rig;
    const QString file = writeMacroFile(rig.folder, QStringLiteral("m.ahk"), twoByteRecords(4));
    QVERIFY(rig.profile(0)->setMacroKey(PlainKey, file));
    const QByteArray held = block(*rig.sim, 144);
    writeMacroFile(rig.folder, QStringLiteral("m.ahk"), edited);
    QVERIFY(rig.device->isMacroModified());
    rig.sim->clearLog();
    rig.shell.messages.clear();
    QVERIFY(!rig.device->applyMacros());
    if (!messages.isEmpty())
        QCOMPARE(rig.shell.messages, messages);
    QCOMPARE(macroWrites(*rig.sim), 0);
    QCOMPARE(block(*rig.sim, 144), held);
    QVERIFY(rig.device->isMacroModified());
    TOLM_VERIFY_PROTOCOL(rig);
}

QTEST_MAIN(TestTolmMacros)
#include "tst_tolmmacros.moc"
