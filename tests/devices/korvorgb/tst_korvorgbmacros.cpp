#include "framework/macro.h"
#include "tests/devices/korvorgb/korvorgbrig.h"

#include <QDir>

namespace C = KorvoRGBCommands;

namespace {

const char MacroFolder[] = "Macro/Korvo R7 RGB/";

QByteArray macroFile(const QStringList &lines)
{
    return Macro::encodeMacroText(lines);
}

// n key presses: a macro of 4 + 4n bytes or so in the mouse format.
QStringList presses(int n)
{
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines << QStringLiteral("Send {a down}") << QStringLiteral("Send {a up}");
    return lines;
}

} // namespace

// Key assignments and the macro memory: blocks 8p + 1 + k, the question for a long macro,
// applying edited files, bringing files and blocks into step at start, names of definitions.
class TestKorvoRGBMacros : public QObject
{
    Q_OBJECT
private slots:
    void macroLandsInItsBlock_data();
    void macroLandsInItsBlock();
    void builtInMacros();
    void refusedBlockLeavesTheKey_data();
    void refusedBlockLeavesTheKey();
    void tooLongAsks_data();
    void tooLongAsks();
    void applyWritesWhatChanged();
    void unreadBlockKeepsTheKeyFile();
    void startBringsFilesInStep();
    void renameAndForget();
    void recordsToText();
    void names_data();
    void names();
    void catalogueSize();
};

void TestKorvoRGBMacros::macroLandsInItsBlock_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("repeat");
    QTest::newRow("key 2 of profile 2, mode 1, 5 times") << 1 << 2 << 1 << 5 << QByteArray::fromHex("09000B00") << 5;
    QTest::newRow("key 0 of profile 1, mode 0") << 0 << 0 << 0 << 9 << QByteArray::fromHex("09000100") << 0;
    QTest::newRow("key 7 of profile 5, mode 2") << 4 << 7 << 2 << 0 << QByteArray::fromHex("09012800") << 0;
    QTest::newRow("key 4 of profile 3, mode 3") << 2 << 4 << 3 << 0 << QByteArray::fromHex("09021500") << 0;
}

void TestKorvoRGBMacros::macroLandsInItsBlock()
{
    QFETCH(int, profile);
    QFETCH(int, key);
    QFETCH(int, mode);
    QFETCH(int, count);
    QFETCH(QByteArray, record);
    QFETCH(int, repeat);
    KorvoRig rig([&](SimKorvoRGB &m) { m.setProfileByte(quint8(profile + 1)); });
    QVERIFY(rig.folder.write(QLatin1String(MacroFolder) + QStringLiteral("m.ahk"), macroFile(presses(2))));
    KorvoRGBProfile *p = rig.profile(profile);
    const int block = 8 * profile + 1 + key;
    // The file name without its suffix gets ".ahk".
    QVERIFY(p->setMacroKey(key, rig.folder.filePath(QLatin1String(MacroFolder) + QStringLiteral("m")), mode, count));
    QCOMPARE(QByteArray::number(rig.sim->keyEntry(profile, key), 16).rightJustified(8, '0'), record.toHex());
    const QByteArray stored = rig.sim->macroBlock(block);
    QCOMPARE(int(quint8(stored.at(0))) << 8 | quint8(stored.at(1)), repeat);
    QVERIFY(stored.mid(2, 4) != QByteArray(4, '\0'));
    QCOMPARE(p->macroBlock(quint8(block)), stored);
    QCOMPARE(p->keyArguments(quint8(key)), QStringList{QLatin1String(MacroFolder) + QStringLiteral("m.ahk")});
    // No other block changed.
    for (int b = 1; b <= 40; ++b) {
        if (b != block)
            QCOMPARE(rig.sim->macroBlock(b), QByteArray(128, '\0'));
    }
}

void TestKorvoRGBMacros::builtInMacros()
{
    KorvoRig rig;
    KorvoRGBProfile *p = rig.profile(0);
    p->setMacroTexts(1, {QStringLiteral("kept")});
    QVERIFY(p->setMacroKey(0, QStringLiteral("ZoomIn"), 3, 0));
    QCOMPARE(rig.sim->keyEntry(0, 0), 0x09020100u);
    QCOMPARE(rig.sim->macroBlock(1), Macro::zoomInMacroBytes().leftJustified(128, '\0'));
    QCOMPARE(p->macroTexts(1), QStringList{QStringLiteral("kept")});
    QCOMPARE(p->keyArguments(0), QStringList{QStringLiteral("ZoomIn")});
    QCOMPARE(rig.device->keyDefinitionName(0x09020100u, 0), QStringLiteral("Win: Zoom In"));
}

void TestKorvoRGBMacros::refusedBlockLeavesTheKey_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("a macro file") << QStringLiteral("n");
    QTest::newRow("a built-in macro") << QStringLiteral("ZoomIn");
}

void TestKorvoRGBMacros::refusedBlockLeavesTheKey()
{
    QFETCH(QString, file);
    KorvoRig rig;
    QVERIFY(rig.folder.write(QLatin1String(MacroFolder) + QStringLiteral("m.ahk"), macroFile(presses(2))));
    QVERIFY(rig.folder.write(QLatin1String(MacroFolder) + QStringLiteral("n.ahk"), macroFile(presses(3))));
    KorvoRGBProfile *p = rig.profile(0);
    QVERIFY(p->setMacroKey(1, rig.folder.filePath(QLatin1String(MacroFolder) + QStringLiteral("m")), 0, 0));
    const quint32 entry = rig.sim->keyEntry(0, 1);
    const QByteArray block = rig.sim->macroBlock(2);
    rig.shell.messages.clear();
    rig.sim->refuseTransfers({SimReport::FeatureSet, SimReport::Output});
    const QString path = file == QLatin1String("ZoomIn") ? file : rig.folder.filePath(QLatin1String(MacroFolder) + file);
    QVERIFY(!p->setMacroKey(1, path, 0, 0));
    rig.sim->refuseTransfers({});
    QCOMPARE(rig.shell.messages.size(), 1);
    QVERIFY2(rig.shell.messages.first().contains(QStringLiteral("did not take the macro")), qPrintable(rig.shell.messages.first()));
    QCOMPARE(rig.sim->keyEntry(0, 1), entry);
    QCOMPARE(rig.sim->macroBlock(2), block);
    QCOMPARE(p->keyArguments(1), QStringList{QLatin1String(MacroFolder) + QStringLiteral("m.ahk")});
    QCOMPARE(p->macroBlock(2), block);
}

void TestKorvoRGBMacros::tooLongAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("lines");
    // The longest start of the file that fits the block with room for the end record.
    QTest::addColumn<QStringList>("fitting");
    // A relative move is 6 bytes, a key 2: after the first key a straight cut at byte 128 would
    // end inside the sixteenth move.
    QStringList moves{QStringLiteral("Send {b down}")};
    for (int i = 0; i < 30; ++i)
        moves << QStringLiteral("MouseMove, 5, 5, 0, R") << QStringLiteral("Send {a down}");
    QTest::newRow("No changes nothing") << 1 << presses(40) << QStringList();
    QTest::newRow("Yes keeps the whole commands that fit") << 0 << presses(40) << presses(31);
    QTest::newRow("Yes never ends inside a command") << 0 << moves << moves.mid(0, 31);
}

void TestKorvoRGBMacros::tooLongAsks()
{
    QFETCH(int, answer);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, fitting);
    KorvoRig rig;
    rig.shell.answer = answer;
    QVERIFY(rig.folder.write(QLatin1String(MacroFolder) + QStringLiteral("long.ahk"), macroFile(lines)));
    KorvoRGBProfile *p = rig.profile(0);
    p->setMacroTexts(2, {QStringLiteral("old")});
    const QByteArray keysBefore = rig.sim->keyBlock(0);
    rig.sim->clearLog();
    const bool taken = p->setMacroKey(1, rig.folder.filePath(QLatin1String(MacroFolder) + QStringLiteral("long.ahk")), 0, 0);
    QCOMPARE(rig.shell.messages.size(), 1);
    QVERIFY2(rig.shell.messages.first().startsWith(QStringLiteral("6|The macro length exceeds ")),
             qPrintable(rig.shell.messages.first()));
    QVERIFY(rig.shell.messages.first().endsWith(QStringLiteral("|Yes|No|")));
    if (answer != 0) {
        QVERIFY(!taken);
        QCOMPARE(rig.sim->commands(), QList<QByteArray>());
        QCOMPARE(rig.sim->keyBlock(0), keysBefore);
        QCOMPARE(p->macroTexts(2), QStringList{QStringLiteral("old")});
        QCOMPARE(p->keyArguments(1), QStringList());
    } else {
        QVERIFY(taken);
        QCOMPARE(rig.sim->keyEntry(0, 1), 0x09000200u);
        // The start that fits goes in without a question and gives the same block.
        QVERIFY(rig.folder.write(QLatin1String(MacroFolder) + QStringLiteral("fits.ahk"), macroFile(fitting)));
        QVERIFY(p->setMacroKey(2, rig.folder.filePath(QLatin1String(MacroFolder) + QStringLiteral("fits.ahk")), 0, 0));
        QCOMPARE(rig.shell.messages.size(), 1);
        QCOMPARE(rig.sim->macroBlock(2).toHex(' '), rig.sim->macroBlock(3).toHex(' '));
        QVERIFY(rig.sim->macroBlock(2).endsWith(QByteArray(2, '\0')));
        // Apply sees the file as the block has it, and cuts it the same way.
        QVERIFY(!rig.device->isMacroModified());
        const QByteArray cut = rig.sim->macroBlock(2);
        rig.device->applyMacros();
        QCOMPARE(rig.sim->macroBlock(2).toHex(' '), cut.toHex(' '));
    }
}

void TestKorvoRGBMacros::applyWritesWhatChanged()
{
    KorvoRig rig;
    const QString file = rig.folder.filePath(QLatin1String(MacroFolder) + QStringLiteral("m.ahk"));
    QVERIFY(rig.folder.write(QLatin1String(MacroFolder) + QStringLiteral("m.ahk"), macroFile(presses(2))));
    QVERIFY(rig.profile(1)->setMacroKey(3, file, 1, 7));
    QVERIFY(!rig.device->isMacroModified());
    rig.sim->clearLog();
    // Only the repeat count differs from the file: nothing is written.
    rig.device->applyMacros();
    QCOMPARE(rig.sim->writtenBlocks().size(), 0);

    QVERIFY(rig.folder.write(QLatin1String(MacroFolder) + QStringLiteral("m.ahk"), macroFile(presses(3))));
    QVERIFY(rig.device->isMacroModified());
    rig.device->applyMacros();
    const auto written = rig.sim->writtenBlocks();
    QCOMPARE(written.size(), 1);
    QCOMPARE(written.first().command, C::writeMacro(12));
    QCOMPARE(int(quint8(written.first().data.at(1))), 7);
    QVERIFY(!rig.device->isMacroModified());
}

// A macro block the mouse did not give at start is read again before the key's file is
// judged by it: the key keeps its file and nothing is written from the unread copy.
void TestKorvoRGBMacros::unreadBlockKeepsTheKeyFile()
{
    KorvoRig rig;
    const QString relative = QLatin1String(MacroFolder) + QStringLiteral("m.ahk");
    QVERIFY(rig.folder.write(relative, macroFile(presses(2))));
    QVERIFY(rig.profile(0)->setMacroKey(0, rig.folder.filePath(relative), 0, 0));
    const QByteArray held = rig.sim->macroBlock(1);
    // The first macro block read at start is profile 1's block 1, key 1's.
    rig.sim->dropHalf(C::ReadMacro);
    rig.device.reset();
    rig.device = std::make_unique<KorvoRGB>(0xB50A);
    QCOMPARE(rig.profile(0)->keyArguments(0), QStringList{relative});
    QDir folder(rig.folder.filePath(QLatin1String(MacroFolder)));
    QCOMPARE(folder.entryList({QStringLiteral("P*.ahk")}, QDir::Files), QStringList());
    rig.sim->clearLog();
    rig.device->applyMacros();
    QCOMPARE(rig.sim->writtenBlocks().size(), 0);
    QCOMPARE(rig.sim->macroBlock(1).toHex(' '), held.toHex(' '));
}

void TestKorvoRGBMacros::startBringsFilesInStep()
{
    QByteArray macro = QByteArray::fromHex("0001");
    {
        KorvoRig first;
        QVERIFY(first.folder.write(QLatin1String(MacroFolder) + QStringLiteral("m.ahk"), macroFile(presses(2))));
        QVERIFY(first.profile(0)->setMacroKey(2, first.folder.filePath(QLatin1String(MacroFolder) + QStringLiteral("m.ahk")), 0, 0));
        macro = first.sim->macroBlock(3);
    }
    // A mouse whose key 4 of profile 2 plays a macro that has no file here.
    KorvoRig rig([&](SimKorvoRGB &m) {
        m.setMacroBlock(12, macro);
        m.setKeyEntry(1, 3, 0x09000C00);
    });
    QDir folder(rig.folder.filePath(QLatin1String(MacroFolder)));
    const QStringList made = folder.entryList({QStringLiteral("P2K4_*.ahk")}, QDir::Files);
    QCOMPARE(made.size(), 1);
    QCOMPARE(rig.profile(1)->keyArguments(3), QStringList{QLatin1String(MacroFolder) + made.first()});
    QVERIFY(rig.folder.read(QLatin1String(MacroFolder) + made.first()).startsWith("\xFF\xFE"));
    // The next start finds file and block in step.
    rig.device.reset();
    rig.device = std::make_unique<KorvoRGB>(0xB50A);
    QCOMPARE(folder.entryList({QStringLiteral("P*.ahk")}, QDir::Files), made);
}

void TestKorvoRGBMacros::renameAndForget()
{
    KorvoRig rig;
    QVERIFY(rig.folder.write(QLatin1String(MacroFolder) + QStringLiteral("a.ahk"), macroFile(presses(1))));
    const QString a = rig.folder.filePath(QLatin1String(MacroFolder) + QStringLiteral("a.ahk"));
    const QString b = rig.folder.filePath(QLatin1String(MacroFolder) + QStringLiteral("b.ahk"));
    QVERIFY(rig.profile(0)->setMacroKey(5, a, 0, 0));
    QCOMPARE(rig.device->keyDefinitionName(rig.profile(0)->keyValue(5), 5), QStringLiteral("Macro: a"));
    rig.device->renameMacroFile(a, b);
    QCOMPARE(rig.profile(0)->keyArguments(5), QStringList{QLatin1String(MacroFolder) + QStringLiteral("b.ahk")});
    QCOMPARE(rig.device->keyDefinitionName(rig.profile(0)->keyValue(5), 5), QStringLiteral("Macro: b"));
    rig.device->forgetMacroFile(b);
    QCOMPARE(rig.sim->keyEntry(0, 5), 0x07000200u);
}

void TestKorvoRGBMacros::recordsToText()
{
    KorvoRig rig;
    KorvoRGB *d = rig.device.get();
    QVERIFY(d->startMacroRecording());
    QVERIFY(!d->startMacroRecording());
    d->recordKeyState(1, true, 0, QPoint(100, 200));
    d->recordKeyState(1, false, 120, QPoint(100, 200));
    QCOMPARE(d->stopMacroRecording(0, false, false),
             (QStringList{QStringLiteral("MouseMove, 100, 200"), QStringLiteral("Send {LButton down}"),
                          QStringLiteral("Sleep, 120"), QStringLiteral("Send {LButton up}")}));
    QVERIFY(!d->isRecording());

    // A new recording starts from nothing.
    QVERIFY(d->startMacroRecording());
    d->recordKeyState(1, true, 0, QPoint(10, 10));
    d->recordKeyState(0x41, true, 50, QPoint(0, 0));
    d->recordKeyState(1, false, 90, QPoint(15, 8));
    d->recordKeyState(0x41, false, 300, QPoint(0, 0));
    d->recordKeyState(0x42, true, 400, QPoint(0, 0));
    QCOMPARE(d->macroRecordsToText(-1, true, true),
             (QStringList{QStringLiteral("Send {a down}"), QStringLiteral("Send {a up}")}));
    QCOMPARE(d->macroRecordsToText(25, false, false),
             (QStringList{QStringLiteral("MouseMove, 10, 10"), QStringLiteral("Send {LButton down}"),
                          QStringLiteral("Sleep, 25"), QStringLiteral("Send {a down}"),
                          QStringLiteral("MouseMove, 5, -2, 0, R"), QStringLiteral("Sleep, 25"),
                          QStringLiteral("Send {LButton up}"), QStringLiteral("Sleep, 25"), QStringLiteral("Send {a up}")}));
}

void TestKorvoRGBMacros::names_data()
{
    QTest::addColumn<uint>("definition");
    QTest::addColumn<QString>("name");
    QTest::newRow("launch with data in byte 3") << 0x06000205u << "Launch: Website";
    QTest::newRow("restart keeps byte 3") << 0x060000FBu << "Win: Restart";
    QTest::newRow("unknown kind") << 0x0E000000u << "Disable";
    QTest::newRow("disabled") << 0x00000000u << "Disable";
    QTest::newRow("Shift+A") << 0x00020400u << "Shift+A";
    QTest::newRow("Shift alone") << 0x00220000u << "Shift";
    QTest::newRow("Ctrl+Alt+Tab") << 0x00052B00u << "PPT: Ctrl + Alt + Tab";
    QTest::newRow("Win+D") << 0x00080700u << "Win: Show/Hide Desktop";
    QTest::newRow("Ctrl+Shift+F13") << 0x00036800u << "Ctrl+Shift+F13";
    QTest::newRow("keypad equals") << 0x00006700u << "=(Keypad)";
    QTest::newRow("profile 3") << 0x0800FF03u << "Profile 3";
    QTest::newRow("aim DPI 800") << 0x0B000F00u << "Aim DPI: 800";
    QTest::newRow("macro without a file") << 0x09000C00u << "Macro";
}

void TestKorvoRGBMacros::names()
{
    QFETCH(uint, definition);
    QFETCH(QString, name);
    KorvoRig rig;
    QCOMPARE(rig.device->keyDefinitionName(definition, 3), name);
}

void TestKorvoRGBMacros::catalogueSize()
{
    KorvoRig rig;
    QCOMPARE(rig.device->keyFunctionNames().size(), 66);
    QCOMPARE(rig.device->keyNames().size(), 116);
    QCOMPARE(rig.device->keyCombinationText(0x00080700u), QStringLiteral("Win+D"));
    QCOMPARE(rig.device->keyCombinationText(0x00052B00u), QStringLiteral("Ctrl+Alt+Tab"));
    const QString summary = rig.device->keySummaryText();
    QCOMPARE(summary, QStringLiteral("Profile 1: Profile 1\n\nLeft:\n    Mouse: Left Click\n\nRight:\n    Mouse: Right Click"
                                     "\n\nMiddle:\n    Mouse: Universal Scroll\n\nK1:\n    Mouse: Forward\n\nK2:\n    "
                                     "Mouse: Backward\n\nDPI:\n    DPI Down\n\nDPI +:\n    DPI Cycle\n\nDPI -:\n    DPI Up"));
}

QTEST_MAIN(TestKorvoRGBMacros)
#include "tst_korvorgbmacros.moc"
