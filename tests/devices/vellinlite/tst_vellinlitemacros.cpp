#include "vellinliterig.h"

#include "devices/drask/draskkeys.h"
#include "framework/macro.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace {

QStringList keyLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("Send {a down}") << QStringLiteral("Send {a up}");
    return lines;
}

} // namespace

class TestVellinLiteMacros : public QObject
{
    Q_OBJECT
private slots:
    void fileNameGetsItsSuffix_data();
    void fileNameGetsItsSuffix();
    void searchStartsAfterTheLastBlock_data();
    void searchStartsAfterTheLastBlock();
    void playModeByte_data();
    void playModeByte();
    void keyGoesOutBetweenBlockAndReadBack_data();
    void keyGoesOutBetweenBlockAndReadBack();
    void refusedMacroStillMovesTheSearchOn_data();
    void refusedMacroStillMovesTheSearchOn();
    void onePoolForTheWholeMouse();
    void sixBlocksPerMouse();
    void reassignedKeyKeepsItsBlock();
    void reassignedKeyTakesAFreeBlockFirst();
    void resetAndImportNeverReplaceAnotherProfilesMacro();
    void importWithoutRoomIsRefused();
    void longMacroAsksFirst_data();
    void longMacroAsksFirst();
    void applyMacrosIgnoresTheRepeatCount();
    void applyMacrosWritesAChangedFile();
    void reconciliationAtStart_data();
    void reconciliationAtStart();
    void renameAndRemoveReferences();
    void keyFunctionNames_data();
    void keyFunctionNames();
    void macroKeyNames();
    void recordedLines_data();
    void recordedLines();
    void macroTheMouseCannotPlayIsRefused_data();
    void macroTheMouseCannotPlayIsRefused();
};

void TestVellinLiteMacros::fileNameGetsItsSuffix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    QTest::newRow("no suffix") << "m1" << "Macro/VELLINLITE/m1.ahk";
    QTest::newRow("another suffix") << "m1.txt" << "Macro/VELLINLITE/m1.txt.ahk";
    QTest::newRow("ahk") << "m1.ahk" << "Macro/VELLINLITE/m1.ahk";
}

void TestVellinLiteMacros::fileNameGetsItsSuffix()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    VellinShell shell;
    VellinRig rig;
    rig.folder.write(stored, Macro::encodeMacroText({QStringLiteral("Send {a 1}")}));
    QVERIFY(rig.profile(0)->setMacroKey(6, rig.folder.filePath(QStringLiteral("Macro/VELLINLITE/") + name), 0, 0));
    QCOMPARE(rig.profile(0)->keyArguments(6), QStringList{stored});
}

void TestVellinLiteMacros::searchStartsAfterTheLastBlock_data()
{
    QTest::addColumn<int>("last");
    QTest::addColumn<QList<int>>("used");
    QTest::addColumn<int>("block");
    QTest::newRow("last 5, all free") << 5 << QList<int>{} << 1;
    QTest::newRow("1, 2, 4 used, last 0") << 0 << QList<int>{1, 2, 4} << 3;
    QTest::newRow("five used, last names the free one") << 2 << QList<int>{1, 2, 4, 5, 6} << 3;
    QTest::newRow("last 17 counts as 5") << 17 << QList<int>{} << 1;
    QTest::newRow("last -3 counts as 3") << -3 << QList<int>{} << 5;
}

void TestVellinLiteMacros::searchStartsAfterTheLastBlock()
{
    QFETCH(int, last);
    QFETCH(QList<int>, used);
    QFETCH(int, block);
    VellinShell shell;
    VellinRig rig([&](SimVellinLite &sim) {
        // Used blocks are spread over the profiles: the pool is the mouse's.
        for (int i = 0; i < used.size(); ++i)
            sim.profile(i % 6).keys.replace(4 * 7, 4, keyBytes(0x09800000u | uint(used.at(i)) << 8));
    });
    rig.device->settings()->setValue(QStringLiteral("Profile0/lastMacroId"), last);
    QVERIFY(rig.profile(0)->setMacroKey(6, QStringLiteral("ZoomIn"), 0, 0));
    QCOMPARE(int(quint8(rig.profile(0)->keyDefinition(6).at(2))), block);
    QCOMPARE(rig.device->settings()->value(QStringLiteral("Profile0/lastMacroId")).toInt(), block - 1);
    QVERIFY(Macro::isZoomInMacro(reinterpret_cast<const uchar *>(rig.sim->macroBlock(block - 1).constData())));
}

void TestVellinLiteMacros::playModeByte_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("arg1");
    QTest::addColumn<int>("modeByte");
    QTest::addColumn<int>("repeat");
    QTest::newRow("mode 0") << 0 << 9 << 0x80 << 0;
    QTest::newRow("mode 1 repeats arg1") << 1 << 9 << 0x80 << 9;
    QTest::newRow("mode 1 capped") << 1 << 100000 << 0x80 << 0xFFFF;
    QTest::newRow("mode 2") << 2 << 9 << 0x81 << 0;
    QTest::newRow("mode 3") << 3 << 9 << 0x02 << 0;
    QTest::newRow("mode 7") << 7 << 9 << 0x00 << 0;
}

void TestVellinLiteMacros::playModeByte()
{
    QFETCH(int, mode);
    QFETCH(int, arg1);
    QFETCH(int, modeByte);
    QFETCH(int, repeat);
    VellinShell shell;
    VellinRig rig;
    const QString file = rig.macroFile(QStringLiteral("m.ahk"), keyLines(1));
    QVERIFY(rig.profile(0)->setMacroKey(7, file, mode, arg1));
    const QByteArray d = rig.sim->profile(0).keys.mid(28, 4);
    QCOMPARE(int(quint8(d.at(0))), 0x09);
    QCOMPARE(int(quint8(d.at(1))), modeByte);
    const QByteArray block = rig.sim->macroBlock(quint8(d.at(2)) - 1);
    QCOMPARE(int(quint8(block.at(0))) * 256 + int(quint8(block.at(1))), repeat);
    QCOMPARE(rig.profile(0)->macroRepeatCount(quint8(d.at(2)) - 1), repeat);
}

void TestVellinLiteMacros::keyGoesOutBetweenBlockAndReadBack_data()
{
    QTest::addColumn<bool>("builtIn");
    QTest::newRow("macro file") << false;
    QTest::newRow("built-in macro") << true;
}

// The macro block, the key block and its read-back, then the macro block's read-back.
void TestVellinLiteMacros::keyGoesOutBetweenBlockAndReadBack()
{
    QFETCH(bool, builtIn);
    VellinShell shell;
    VellinRig rig;
    const QString file = builtIn ? QStringLiteral("ZoomIn") : rig.macroFile(QStringLiteral("m.ahk"), keyLines(2));
    rig.sim->clearLog();
    QVERIFY(rig.profile(0)->setMacroKey(6, file, 0, 0));
    QStringList order;
    for (const QByteArray &c : rig.sim->commands()) {
        const quint8 command = quint8(c.at(1));
        if ((command & 0x7F) == 0x12 || (command & 0x7F) == 0x13)
            order << QString::number(command, 16);
    }
    QCOMPARE(order, (QStringList{"13", "12", "92", "93"}));
    const int block = quint8(rig.profile(0)->keyDefinition(6).at(2)) - 1;
    QCOMPARE(rig.profile(0)->macroBlock(block), rig.sim->macroBlock(block));
}

void TestVellinLiteMacros::refusedMacroStillMovesTheSearchOn_data()
{
    QTest::addColumn<bool>("mouseRefuses");
    QTest::addColumn<int>("last");
    QTest::newRow("file cannot be read") << false << 3;
    // What the mouse did not take leaves the settings file as it was.
    QTest::newRow("mouse refuses") << true << 2;
}

// The search goes on after the block it found even when the macro is then refused.
void TestVellinLiteMacros::refusedMacroStillMovesTheSearchOn()
{
    QFETCH(bool, mouseRefuses);
    QFETCH(int, last);
    VellinShell shell;
    VellinRig rig;
    rig.failOnProtocolErrors = false;
    rig.device->settings()->setValue(QStringLiteral("Profile0/lastMacroId"), 2);
    const QByteArray keys = rig.sim->profile(0).keys;
    if (mouseRefuses)
        rig.sim->refuseTransfers({SimReport::FeatureSet, SimReport::Output});
    QVERIFY(!rig.profile(0)->setMacroKey(6, mouseRefuses ? QStringLiteral("ZoomIn") : rig.folder.filePath(QStringLiteral("none.ahk")), 0, 0));
    rig.sim->refuseTransfers({});
    QCOMPARE(rig.device->settings()->value(QStringLiteral("Profile0/lastMacroId")).toInt(), last);
    // Nothing else changed: the key keeps its function.
    QCOMPARE(rig.sim->profile(0).keys, keys);
    QVERIFY(rig.profile(0)->keyArguments(6).isEmpty());
}

void TestVellinLiteMacros::onePoolForTheWholeMouse()
{
    VellinShell shell;
    VellinRig rig;
    const QString a = rig.macroFile(QStringLiteral("a.ahk"), keyLines(1));
    const QString b = rig.macroFile(QStringLiteral("b.ahk"), keyLines(2));
    QVERIFY(rig.profile(0)->setMacroKey(6, a, 0, 0));
    const int blockA = quint8(rig.profile(0)->keyDefinition(6).at(2));
    const QByteArray bytesA = rig.sim->macroBlock(blockA - 1);
    // Profile 1 starts its search from its own last block, which is profile 0's.
    QVERIFY(rig.profile(1)->setMacroKey(6, b, 0, 0));
    const int blockB = quint8(rig.profile(1)->keyDefinition(6).at(2));
    QVERIFY(blockA != blockB);
    QCOMPARE(rig.sim->macroBlock(blockA - 1), bytesA);
    // Every profile's copy follows the mouse.
    for (int n = 0; n < 6; ++n)
        QCOMPARE(rig.profile(n)->macroBlock(blockB - 1), rig.sim->macroBlock(blockB - 1));
}

void TestVellinLiteMacros::sixBlocksPerMouse()
{
    VellinShell shell;
    VellinRig rig;
    for (int n = 0; n < 6; ++n)
        QVERIFY(rig.profile(n)->setMacroKey(6, QStringLiteral("ZoomOut"), 0, 0));
    const QByteArray keys = rig.sim->profile(5).keys;
    QVERIFY(!rig.profile(5)->setMacroKey(7, QStringLiteral("ZoomIn"), 0, 0));
    QCOMPARE(rig.sim->profile(5).keys, keys);
    QCOMPARE(shell.messages.size(), 1);
    QVERIFY(shell.messages.first().contains(QStringLiteral("6 maximum macros per mouse")));
    // Without the settings window nothing is shown, and nothing assigned.
    shell.windowOpen = false;
    QVERIFY(!rig.profile(2)->setMacroKey(7, QStringLiteral("ZoomIn"), 0, 0));
    QCOMPARE(shell.messages.size(), 1);
}

void TestVellinLiteMacros::reassignedKeyKeepsItsBlock()
{
    VellinShell shell;
    VellinRig rig;
    for (int n = 0; n < 6; ++n)
        QVERIFY(rig.profile(n)->setMacroKey(6, QStringLiteral("ZoomOut"), 0, 0));
    const int block = quint8(rig.profile(3)->keyDefinition(6).at(2));
    QVERIFY(rig.profile(3)->setMacroKey(6, QStringLiteral("ZoomIn"), 0, 0));
    QCOMPARE(int(quint8(rig.profile(3)->keyDefinition(6).at(2))), block);
}

// A key given a new macro while another block is free does not have its own written over: a
// write cut part way would leave it playing a block not written whole.
void TestVellinLiteMacros::reassignedKeyTakesAFreeBlockFirst()
{
    VellinShell shell;
    VellinRig rig;
    // Key 7 plays block 4, the next the search looks at.
    QCOMPARE(rig.profile(0)->setKeyDefinition(6, hex("09 80 04 00")), hex("09 80 04 00"));
    rig.device->settings()->setValue(QStringLiteral("Profile0/lastMacroId"), 2);
    const QByteArray own = rig.sim->macroBlock(3);
    const int writes = rig.sim->macroBlockWrites(3);
    QVERIFY(rig.profile(0)->setMacroKey(6, QStringLiteral("ZoomIn"), 0, 0));
    QCOMPARE(int(quint8(rig.profile(0)->keyDefinition(6).at(2))), 5);
    QCOMPARE(rig.sim->macroBlockWrites(3), writes);
    QCOMPARE(rig.sim->macroBlock(3), own);
}

void TestVellinLiteMacros::resetAndImportNeverReplaceAnotherProfilesMacro()
{
    VellinShell shell;
    VellinRig rig;
    const QString a = rig.macroFile(QStringLiteral("a.ahk"), keyLines(1));
    QVERIFY(rig.profile(0)->setMacroKey(6, a, 0, 0));
    const QByteArray file = rig.profile(0)->exportData();
    // Profile 1 holds a macro of its own.
    QVERIFY(rig.profile(1)->setMacroKey(6, QStringLiteral("ZoomIn"), 0, 0));
    const int blockOf1 = quint8(rig.profile(1)->keyDefinition(6).at(2));
    const QByteArray zoom = rig.sim->macroBlock(blockOf1 - 1);

    const int writesOf1 = rig.sim->macroBlockWrites(blockOf1 - 1);
    rig.profile(0)->reset();
    QCOMPARE(rig.sim->macroBlock(blockOf1 - 1), zoom);
    QCOMPARE(rig.sim->macroBlockWrites(blockOf1 - 1), writesOf1);

    // Profile 2 imports profile 0's file: its macro gets a block of its own.
    QVERIFY(rig.profile(2)->importProfileData(file));
    QCOMPARE(rig.sim->macroBlock(blockOf1 - 1), zoom);
    const int blockOf2 = quint8(rig.profile(2)->keyDefinition(6).at(2));
    QVERIFY(blockOf2 != blockOf1);
    QCOMPARE(rig.sim->profile(2).keys.mid(24, 4), rig.profile(2)->keyDefinition(6));
    QVERIFY(!Macro::isZoomInMacro(reinterpret_cast<const uchar *>(rig.sim->macroBlock(blockOf2 - 1).constData())));
    QCOMPARE(rig.profile(2)->keyArguments(6), rig.profile(0)->keyArguments(6));
}

void TestVellinLiteMacros::importWithoutRoomIsRefused()
{
    VellinShell shell;
    VellinRig rig;
    QVERIFY(rig.profile(0)->setMacroKey(6, QStringLiteral("ZoomIn"), 0, 0));
    const QByteArray file = rig.profile(0)->exportData();
    for (int n = 1; n < 6; ++n)
        QVERIFY(rig.profile(n)->setMacroKey(6, QStringLiteral("ZoomOut"), 0, 0));
    // Profile 1's own block is free for the file: it takes it back.
    QVERIFY(rig.profile(1)->importProfileData(file));
    // Profile 0 gave its block up to nobody: a second macro key needs a block no one has.
    QVERIFY(rig.profile(0)->setMacroKey(7, QStringLiteral("ZoomOut"), 0, 0) == false);
    QByteArray twoMacros = file;
    rig.sim->clearLog();
    QVERIFY(rig.profile(1)->setKeyDefinition(7, hex("09 80 02 00")) == hex("09 80 02 00"));
    const QByteArray withTwo = rig.profile(1)->exportData();
    const QByteArray image = rig.profile(3)->image();
    rig.sim->clearLog();
    QVERIFY(!rig.profile(3)->importProfileData(withTwo));
    QCOMPARE(rig.profile(3)->image(), image);
    QVERIFY(rig.sim->commands().isEmpty());
    QVERIFY(shell.messages.last().contains(QStringLiteral("per mouse")));
}

void TestVellinLiteMacros::longMacroAsksFirst_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<bool>("assigned");
    // Key records of 2 bytes each after the 2-byte header.
    QTest::newRow("160 bytes, yes") << 79 << 0 << "125" << true;
    QTest::newRow("200 bytes, no") << 99 << 1 << "156" << false;
}

void TestVellinLiteMacros::longMacroAsksFirst()
{
    QFETCH(int, records);
    QFETCH(int, answer);
    QFETCH(QString, percent);
    QFETCH(bool, assigned);
    VellinShell shell;
    shell.answer = answer;
    VellinRig rig;
    const QString file =
        rig.macroFile(QStringLiteral("long.ahk"), keyLines(records / 2) + QStringList{QStringLiteral("Send {b down}")});
    const QByteArray keys = rig.sim->profile(0).keys;
    QCOMPARE(rig.profile(0)->setMacroKey(6, file, 0, 0), assigned);
    QCOMPARE(shell.messages.size(), 1);
    QVERIFY2(shell.messages.first().contains(QStringLiteral("exceeds %1 maximum").arg(percent)), qPrintable(shell.messages.first()));
    QVERIFY(shell.messages.first().endsWith(QStringLiteral("|Yes|No|")));
    if (!assigned) {
        QCOMPARE(rig.sim->profile(0).keys, keys);
        for (int m = 0; m < 6; ++m)
            QCOMPARE(rig.sim->macroBlockWrites(m), 0);
    } else {
        // Cut after a whole command, with room for the end record.
        const QByteArray block = rig.sim->macroBlock(quint8(rig.profile(0)->keyDefinition(6).at(2)) - 1);
        QCOMPARE(block.right(2), QByteArray(2, '\0'));
    }
}

void TestVellinLiteMacros::applyMacrosIgnoresTheRepeatCount()
{
    VellinShell shell;
    VellinRig rig;
    const QString file = rig.macroFile(QStringLiteral("m.ahk"), keyLines(2));
    QVERIFY(rig.profile(0)->setMacroKey(6, file, 1, 5));
    QVERIFY(!rig.device->isModified());
    rig.sim->clearLog();
    rig.device->applyChanges();
    QVERIFY(rig.sim->commands().isEmpty());
}

void TestVellinLiteMacros::applyMacrosWritesAChangedFile()
{
    VellinShell shell;
    VellinRig rig;
    const QString file = rig.macroFile(QStringLiteral("m.ahk"), keyLines(2));
    QVERIFY(rig.profile(0)->setMacroKey(6, file, 1, 5));
    rig.macroFile(QStringLiteral("m.ahk"), keyLines(3));
    QVERIFY(rig.device->isModified());
    rig.device->applyChanges();
    QVERIFY(!rig.device->isModified());
    const int block = quint8(rig.profile(0)->keyDefinition(6).at(2)) - 1;
    QCOMPARE(rig.profile(0)->macroRepeatCount(quint8(block)), 5);
    QCOMPARE(rig.sim->macroBlock(block), rig.profile(0)->macroBlock(block));
}

void TestVellinLiteMacros::reconciliationAtStart_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<bool>("sameBytes");
    QTest::addColumn<QString>("argument");
    QTest::newRow("matching file kept") << true << true << "Macro/VELLINLITE/kept.ahk";
    QTest::newRow("one byte different") << true << false << "Macro/VELLINLITE/P1K3_20170202_102650.ahk";
    QTest::newRow("no argument") << false << false << "Macro/VELLINLITE/P1K3_20170202_102650.ahk";
}

void TestVellinLiteMacros::reconciliationAtStart()
{
    QFETCH(bool, withFile);
    QFETCH(bool, sameBytes);
    QFETCH(QString, argument);
    VellinShell shell;
    VellinRig rig;
    const QString file = rig.macroFile(QStringLiteral("kept.ahk"), keyLines(2));
    QVERIFY(rig.profile(0)->setMacroKey(2, file, 0, 0));
    const int block = quint8(rig.profile(0)->keyDefinition(2).at(2)) - 1;
    if (!withFile)
        rig.profile(0)->setKeyArguments(2, {});
    if (!sameBytes) {
        QByteArray changed = rig.sim->macroBlock(block);
        changed[3] = char(0x05); // another key
        rig.sim->setMacroBlock(block, changed);
    }
    rig.reconstruct();
    QCOMPARE(rig.profile(0)->keyArguments(2), QStringList{argument});
    QVERIFY(QFile::exists(rig.folder.filePath(argument)));
}

void TestVellinLiteMacros::renameAndRemoveReferences()
{
    VellinShell shell;
    VellinRig rig;
    const QString file = rig.macroFile(QStringLiteral("old.ahk"), keyLines(1));
    QVERIFY(rig.profile(0)->setMacroKey(3, file, 0, 0));
    QVERIFY(rig.profile(4)->setMacroKey(7, file, 0, 0));
    const QString renamed = rig.folder.filePath(QStringLiteral("Macro/VELLINLITE/new.ahk"));
    rig.device->renameMacroReferences(file, renamed);
    QCOMPARE(rig.profile(0)->keyArguments(3), QStringList{QStringLiteral("Macro/VELLINLITE/new.ahk")});
    QCOMPARE(rig.profile(4)->keyArguments(7), QStringList{QStringLiteral("Macro/VELLINLITE/new.ahk")});
    rig.device->removeMacroReferences(renamed);
    QCOMPARE(rig.profile(0)->keyDefinition(3), hex("01 00 F4 00"));
    QCOMPARE(quint8(rig.profile(4)->keyDefinition(7).at(0)), quint8(0x09)); // key 7 has no factory definition
}

void TestVellinLiteMacros::keyFunctionNames_data()
{
    QTest::addColumn<uint>("definition");
    QTest::addColumn<QString>("name");
    QTest::newRow("Website on key 3") << 0x06000203u << "Launch: Website";
    QTest::newRow("catalogue keyboard entry") << 0x00080700u << "Win: Show/Hide Desktop";
    QTest::newRow("key combination") << 0x00053A00u << "Ctrl+Alt+F1";
    QTest::newRow("zero") << 0u << "Disable";
    QTest::newRow("kind without entries") << 0x05000000u << "Disable";
    QTest::newRow("profile 6") << 0x08000405u << "Profile 6";
    QTest::newRow("aim DPI") << 0x0D021400u << "Aim DPI: 800";
}

void TestVellinLiteMacros::keyFunctionNames()
{
    QFETCH(uint, definition);
    QFETCH(QString, name);
    VellinShell shell;
    VellinRig rig;
    QCOMPARE(rig.device->keyFunctionNames().size(), 67);
    QCOMPARE(rig.device->keyFunctionName(definition, 3), name);
}

void TestVellinLiteMacros::macroKeyNames()
{
    VellinShell shell;
    VellinRig rig;
    QVERIFY(rig.profile(0)->setMacroKey(5, QStringLiteral("ZoomIn"), 0, 0));
    rig.profile(0)->setKeyArguments(5, {QStringLiteral("Macro/VELLINLITE/other.ahk")});
    const uint zoom = DraskKeys::definitionNumber(rig.profile(0)->keyDefinition(5));
    QCOMPARE(rig.device->keyFunctionName(zoom, 5), QStringLiteral("Win: Zoom In"));
    const QString file = rig.macroFile(QStringLiteral("B.x.ahk"), keyLines(1));
    QVERIFY(rig.profile(0)->setMacroKey(4, file, 0, 0));
    QCOMPARE(rig.device->keyFunctionName(DraskKeys::definitionNumber(rig.profile(0)->keyDefinition(4)), 4),
             QStringLiteral("Macro: B"));
    rig.profile(0)->setKeyArguments(4, {});
    QCOMPARE(rig.device->keyFunctionName(DraskKeys::definitionNumber(rig.profile(0)->keyDefinition(4)), 4),
             QStringLiteral("Macro"));
}

void TestVellinLiteMacros::recordedLines_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("ignoreMouse");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("recorded delays") << 0 << false
                                     << QStringList{"MouseMove, 100, 200", "Send {LButton down}", "Sleep, 40",
                                                    "Send {a down}", "MouseMove, 30, -10, 0, R", "Sleep, 60",
                                                    "Send {RButton down}"};
    QTest::newRow("fixed delay 30") << 30 << false
                                    << QStringList{"MouseMove, 100, 200", "Send {LButton down}", "Sleep, 30",
                                                   "Send {a down}", "MouseMove, 30, -10, 0, R", "Sleep, 30",
                                                   "Send {RButton down}"};
    QTest::newRow("no delays, no mouse") << -1 << true << QStringList{"Send {a down}"};
}

void TestVellinLiteMacros::recordedLines()
{
    QFETCH(int, option);
    QFETCH(bool, ignoreMouse);
    QFETCH(QStringList, lines);
    VellinShell shell;
    VellinRig rig;
    QVERIFY(rig.device->startMacroRecording());
    QVERIFY(!rig.device->startMacroRecording());
    rig.device->recordKeyState(0x01, true, 1000, QPoint(100, 200));
    rig.device->recordKeyState(0x41, true, 1040, QPoint(0, 0));
    rig.device->recordKeyState(0x02, true, 1100, QPoint(130, 190));
    rig.device->recordKeyState(0x41, false, 1200, QPoint(0, 0));
    QCOMPARE(rig.device->stopMacroRecording(option, ignoreMouse, true), lines);
    // Stopping keeps the events: parsing again gives them all.
    QCOMPARE(rig.device->parseMacroRecords(option, ignoreMouse, false).size(), lines.size() + (option < 0 ? 1 : 2));
}

void TestVellinLiteMacros::macroTheMouseCannotPlayIsRefused_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("said"); // words of the refusal
    QTest::newRow("keys the mouse does not know")
        << QStringList{"Send {NoSuchKey down}", "Send {NoSuchKey up}", "junk"} << "empty.ahk";
    // Cut to the block, it would keep nothing.
    QTest::newRow("a first action longer than the block") << QStringList{"Send {a 100}"} << "first action is longer";
}

// A macro file that encodes to nothing the mouse can play is not assigned as done.
void TestVellinLiteMacros::macroTheMouseCannotPlayIsRefused()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, said);
    VellinShell shell;
    VellinRig rig;
    const QString file = rig.macroFile(QStringLiteral("empty.ahk"), lines);
    const QByteArray keys = rig.sim->profile(0).keys;
    QVERIFY(!rig.profile(0)->setMacroKey(4, file, 0, 0));
    QCOMPARE(rig.sim->profile(0).keys, keys);
    QVERIFY(rig.profile(0)->keyArguments(4).isEmpty());
    QCOMPARE(shell.messages.size(), 1);
    QVERIFY2(shell.messages.first().contains(said), qPrintable(shell.messages.first()));
}

QTEST_MAIN(TestVellinLiteMacros)
#include "tst_vellinlitemacros.moc"
