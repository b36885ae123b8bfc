#include "tests/devices/quarilrgb/quarilrgbrig.h"

#include "devices/quarilrgb/quarilrgbkeys.h"

#include <QFile>

using namespace QuarilRGBCommands;

// Profile files: export, import into another profile, and what an import must never do.
class TestQuarilRGBProfileFile : public QObject
{
    Q_OBJECT
private slots:
    void plainProfileFileLayout();
    void roundTripIntoAnotherProfile();
    void importKeepsOtherKeysMacros();
    void keyWithNoRoomForItsMacroIsNamed();
    void refusedFiles_data();
    void refusedFiles();
    void importTheKeyboardRefusedChangesNothing();
    void refusedImportGivesTheKeysBlockBack();
};

void TestQuarilRGBProfileFile::plainProfileFileLayout()
{
    QuarilRig rig;
    const QString path = rig.folder.filePath(QStringLiteral("p.kq0"));
    rig.profile(0)->writeFile(path);
    const QByteArray file = rig.folder.read(QStringLiteral("p.kq0"));
    // Format, image, 126 keys of 8 bytes, three empty matches, 126 notifier lists.
    QCOMPARE(file.at(0), char(1));
    QCOMPARE(file.mid(8, 512), rig.sim->factoryKeyTable());
    // Key 0: its definition and no arguments.
    QCOMPARE(file.mid(1 + 519, 8), QByteArray::fromHex("0000e00000000000"));
    // Each notifier list: a count and seven variants (three booleans, two integers, two paths).
    const int folderText = 2 * int(rig.device->appDirPath().size() + 1);
    const int notifierList = 4 + 3 * 6 + 2 * 9 + 2 * (5 + 4 + folderText);
    QCOMPARE(int(file.size()), 1 + 519 + 126 * 8 + 3 * 4 + 126 * notifierList);
    const int notifiersAt = 1 + 519 + 126 * 8 + 3 * 4;
    QCOMPARE(file.mid(1 + 519 + 126 * 8, 12), QByteArray::fromHex("000000000000000000000000"));
    QCOMPARE(file.mid(notifiersAt, 4), QByteArray::fromHex("00000007"));
}

void TestQuarilRGBProfileFile::roundTripIntoAnotherProfile()
{
    QuarilRig rig([](SimQuarilRGB &sim) { sim.setCurrentProfile(1); });
    QuarilRGBProfile *from = rig.profile(2);
    QuarilRGBProfile *to = rig.profile(5);
    to->setName(QStringLiteral("Mine"));
    const QStringList args{QStringLiteral("arg")};
    from->setKey(8, 0x00001400, &args);
    from->setMatchApplication(1, QStringLiteral("game.exe"));
    QVERIFY(rig.folder.write(QStringLiteral("Sound/a.wav"), "RIFF"));
    from->setNotifier(9, {true, rig.folder.filePath(QStringLiteral("Sound/a.wav")), 0, false, false, QString(), 3});
    QVERIFY(rig.folder.write(QStringLiteral("Macro/m.ahk"), pressesMacro(60)));
    QVERIFY(from->setMacroKey(20, rig.folder.filePath(QStringLiteral("Macro/m.ahk")), 0, 2));
    const QString path = rig.folder.filePath(QStringLiteral("Profile/QUARIL RGB/p2.kq0"));
    from->writeFile(path);

    rig.sim->clearLog();
    QVERIFY(to->readFile(path));
    QCOMPARE(to->name(), QStringLiteral("Mine"));
    QCOMPARE(to->keyCode(8), 0x00001400u);
    QCOMPARE(to->keyArguments(8), QStringList{QStringLiteral("arg")});
    QCOMPARE(to->matchApplication(1), QStringLiteral("game.exe"));
    QVERIFY(to->isSoundNotifierOn(9));
    QCOMPARE(to->timerNotifierOption(9), 3);
    // The imported macro has blocks of its own and plays the same.
    const uint definition = rig.sim->keyEntry(5, 20);
    QCOMPARE(definition >> 24, 0x04u);
    const int block = int(definition >> 8 & 0xFF);
    QVERIFY(block != 34 && block != 33);
    QByteArray original, imported;
    QCOMPARE(rig.device->macroMemory().assemble(34, &original), Keyboard::MacroMemory::Assembly::Whole);
    QCOMPARE(rig.device->macroMemory().assemble(block, &imported), Keyboard::MacroMemory::Assembly::Whole);
    QCOMPARE(imported, original);
    // The keyboard gets the LED model, the colour (no profile number) and profile 5's table.
    const QList<QByteArray> last = rig.sim->commands().mid(rig.sim->commands().size() - 3);
    QCOMPARE(quint8(last.at(0).at(1)), quint8(0x08));
    QCOMPARE(quint8(last.at(1).at(1)), quint8(0x14));
    QCOMPARE(last.at(2), writeKeyTable(5));
    QCOMPARE(rig.sim->keyTable(5), QByteArray(reinterpret_cast<const char *>(to->keyTable()), 512));
}

void TestQuarilRGBProfileFile::importKeepsOtherKeysMacros()
{
    QuarilRig rig;
    QVERIFY(rig.folder.write(QStringLiteral("Macro/a.ahk"), pressesMacro(60, "a")));
    QVERIFY(rig.folder.write(QStringLiteral("Macro/b.ahk"), pressesMacro(70, "b")));
    // Profile 0 key 20 takes blocks 34 and 33; the file keeps those numbers.
    QVERIFY(rig.profile(0)->setMacroKey(20, rig.folder.filePath(QStringLiteral("Macro/a.ahk")), 0, 1));
    const QString path = rig.folder.filePath(QStringLiteral("p0.kq0"));
    rig.profile(0)->writeFile(path);
    // Now profile 0 key 20 gets another macro in the same blocks.
    QVERIFY(rig.profile(0)->setMacroKey(20, rig.folder.filePath(QStringLiteral("Macro/b.ahk")), 0, 1));
    const QList<int> chainB = rig.device->chainOf(34);
    QByteArray before;
    rig.device->macroMemory().assemble(34, &before);
    QList<QByteArray> blocksBefore;
    for (int n : chainB)
        blocksBefore << rig.sim->macroBlock(n);

    QVERIFY(rig.profile(3)->readFile(path));
    QByteArray after;
    QCOMPARE(rig.device->macroMemory().assemble(34, &after), Keyboard::MacroMemory::Assembly::Whole);
    QCOMPARE(after, before);
    for (int i = 0; i < chainB.size(); ++i)
        QCOMPARE(rig.sim->macroBlock(chainB.at(i)), blocksBefore.at(i));
    const int imported = int(rig.sim->keyEntry(3, 20) >> 8 & 0xFF);
    QVERIFY(!chainB.contains(imported));
}

// The file's macro key finds the macro memory full: it keeps its definition, and the load says
// which key that is.
void TestQuarilRGBProfileFile::keyWithNoRoomForItsMacroIsNamed()
{
    QuarilRig rig;
    QVERIFY(rig.folder.write(QStringLiteral("Macro/two.ahk"), pressesMacro(60)));
    QVERIFY(rig.folder.write(QStringLiteral("Macro/one.ahk"), pressesMacro(10)));
    QVERIFY(rig.profile(0)->setMacroKey(20, rig.folder.filePath(QStringLiteral("Macro/two.ahk")), 0, 1));
    const QString path = rig.folder.filePath(QStringLiteral("p0.kq0"));
    rig.profile(0)->writeFile(path);
    // Every other block goes to one-block macros of profile 1.
    for (int k = 30; rig.device->macroMemory().freeBlock(rig.device->usedMacroBlocksExcept(nullptr, -1)) >= 0; ++k)
        QVERIFY(rig.profile(1)->setMacroKey(k, rig.folder.filePath(QStringLiteral("Macro/one.ahk")), 0, 1));
    const uint before = rig.sim->keyEntry(3, 20);
    rig.shell.messages.clear();
    QVERIFY(rig.profile(3)->readFile(path));
    QCOMPARE(rig.sim->keyEntry(3, 20), before);
    QCOMPARE(rig.shell.messages,
             QStringList{QStringLiteral("6|p0.kq0 was loaded but for the macro of %1: the keyboard's macro memory has no "
                                        "room for it, and the key keeps its definition.|||")
                             .arg(QuarilRGBKeys::keyPositionName(20))});
}

void TestQuarilRGBProfileFile::refusedFiles_data()
{
    QTest::addColumn<int>("cut");
    QTest::addColumn<char>("format");
    // In place of the last key's notifier list, when not empty.
    QTest::addColumn<QByteArray>("lastNotifier");
    QTest::addRow("format 2") << -1 << char(2) << QByteArray();
    QTest::addRow("empty") << 0 << char(1) << QByteArray();
    QTest::addRow("cut in the key table") << 300 << char(1) << QByteArray();
    QTest::addRow("cut in the notifiers") << -40 << char(1) << QByteArray();
    // One item, a variant list: the program writes plain values only, and Qt's operator reserves
    // whatever count a nested list claims before reading any of it.
    QTest::addRow("a list inside a notifier")
        << -1 << char(1) << QByteArray::fromHex("00000001" "00000009" "00" "00000001" "00000002" "00" "00000005");
    QTest::addRow("a text longer than the file")
        << -1 << char(1) << QByteArray::fromHex("00000001" "0000000a" "00" "7ffffff0" "0041");
}

void TestQuarilRGBProfileFile::refusedFiles()
{
    QFETCH(int, cut);
    QFETCH(char, format);
    QFETCH(QByteArray, lastNotifier);
    QuarilRig rig;
    rig.profile(1)->setKey(8, 0x00001400);
    rig.profile(1)->writeFile(rig.folder.filePath(QStringLiteral("whole.kq0")));
    QByteArray file = rig.folder.read(QStringLiteral("whole.kq0"));
    file[0] = format;
    if (cut >= 0)
        file.truncate(cut);
    else if (cut < -1)
        file.chop(-cut);
    if (!lastNotifier.isEmpty()) {
        // A count and seven variants: three booleans, two integers, two folder paths.
        const int folderText = 2 * int(rig.device->appDirPath().size() + 1);
        file.chop(4 + 3 * 6 + 2 * 9 + 2 * (5 + 4 + folderText));
        file += lastNotifier;
    }
    QVERIFY(rig.folder.write(QStringLiteral("bad.kq0"), file));
    rig.sim->clearLog();
    rig.shell.messages.clear();
    QVERIFY(!rig.profile(4)->readFile(rig.folder.filePath(QStringLiteral("bad.kq0"))));
    QCOMPARE(rig.shell.messages, QStringList{QStringLiteral("6|The file is not compatible.|||")});
    QCOMPARE(rig.sim->commands(), QList<QByteArray>());
    QCOMPARE(rig.profile(4)->keyCode(8), 0x00000400u);
}

void TestQuarilRGBProfileFile::importTheKeyboardRefusedChangesNothing()
{
    QuarilRig rig;
    QuarilRGBProfile *from = rig.profile(2);
    QuarilRGBProfile *to = rig.profile(5);
    const QStringList args{QStringLiteral("arg")};
    from->setKey(8, 0x00001400, &args);
    from->setMatchApplication(1, QStringLiteral("game.exe"));
    const QString path = rig.folder.filePath(QStringLiteral("Profile/QUARIL RGB/p2.kq0"));
    from->writeFile(path);

    const uint keyBefore = to->keyCode(8);
    const quint32 entryBefore = rig.sim->keyEntry(5, 8);
    rig.sim->refuseCommand(KeyTable);
    QVERIFY(!to->readFile(path));
    QCOMPARE(to->keyCode(8), keyBefore);
    QCOMPARE(to->keyArguments(8), QStringList());
    QCOMPARE(to->matchApplication(1), QString());
    QCOMPARE(rig.sim->keyEntry(5, 8), entryBefore);
    QCOMPARE(rig.shell.messages.size(), 1);
    QVERIFY2(rig.shell.messages.first().startsWith(QStringLiteral("6|")), qPrintable(rig.shell.messages.first()));
}

// A key that plays a macro keeps its block through an import, which writes the file's macro
// into it in place: a refused import writes the key's own macro back.
void TestQuarilRGBProfileFile::refusedImportGivesTheKeysBlockBack()
{
    QuarilRig rig;
    QuarilRGBProfile *p = rig.profile(0);
    QVERIFY(rig.folder.write(QStringLiteral("Macro/a.ahk"), pressesMacro(2, "a")));
    QVERIFY(rig.folder.write(QStringLiteral("Macro/b.ahk"), pressesMacro(3, "b")));
    QVERIFY(p->setMacroKey(20, rig.folder.filePath(QStringLiteral("Macro/a.ahk")), 0, 1));
    const QString path = rig.folder.filePath(QStringLiteral("Profile/QUARIL RGB/p0.kq0"));
    QVERIFY(p->writeFile(path));
    QVERIFY(p->setMacroKey(20, rig.folder.filePath(QStringLiteral("Macro/b.ahk")), 0, 1));
    const int block = int(rig.sim->keyEntry(0, 20) >> 8 & 0xFF);
    const QByteArray held = rig.sim->macroBlock(block);
    rig.shell.messages.clear();
    rig.sim->refuseCommand(KeyTable);
    QVERIFY(!p->readFile(path));
    QCOMPARE(rig.sim->keyEntry(0, 20) >> 8 & 0xFF, uint(block));
    QCOMPARE(rig.sim->macroBlock(block).toHex(), held.toHex());
    QCOMPARE(rig.shell.messages.size(), 1);
}

QTEST_MAIN(TestQuarilRGBProfileFile)
#include "tst_quarilrgbprofilefile.moc"
