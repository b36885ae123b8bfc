#include "tests/devices/quarilrgb/quarilrgbrig.h"

#include "framework/macroquarilrgb.h"
#include "tests/devices/keyboard/macrocut.h"

#include <QDir>

using namespace QuarilRGBCommands;

namespace {

// The bytes the codec makes of a macro file, header included.
QByteArray codecBytes(const QString &path, int repeat)
{
    Macro::QuarilRGB codec(QStringLiteral("3.05"), 0x1B80B500u, repeat);
    if (!codec.load(path))
        return QByteArray();
    uint length = 0;
    const uchar *bytes = codec.output(&length);
    return QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(length));
}

QStringList macroFiles(const TempProgramFolder &folder)
{
    return QDir(folder.filePath(QStringLiteral("Macro/QUARIL RGB"))).entryList(QDir::Files);
}

} // namespace

// Macros in the keyboard's blocks: binding, chains, re-writing and the start-up comparison.
class TestQuarilRGBMacros : public QObject
{
    Q_OBJECT
private slots:
    void macroInOneBlock();
    void blockBoundary_data();
    void blockBoundary();
    void reboundKeyKeepsItsBlock();
    void sharedFirstBlockStaysTheOtherKeys_data();
    void sharedFirstBlockStaysTheOtherKeys();
    void fullMemoryRefuses();
    void unreadKeyTableKeepsItsKeysAndBlocks_data();
    void unreadKeyTableKeepsItsKeysAndBlocks();
    void missingFileIsNotCompatible();
    void commandLongerThanABlockKeepsTheKeysMacro();
    void builtInMacroWords();
    void applyMacrosWritesEditedFiles();
    void startupRebuildsMissingFilesOnce();
    void failedBlockReadAtStartupChangesNothing();
    void damagedChainResetsOnlyWithConsent_data();
    void damagedChainResetsOnlyWithConsent();
    void renamedAndRemovedFiles();
    void unplugWhileBindingChangesNoSetting();
    void recordedText_data();
    void recordedText();
    void cutWriteKeepsOneWholeMacro();
    void cutWriteOfANewPlayMode();
};

void TestQuarilRGBMacros::macroInOneBlock()
{
    QuarilRig rig;
    QVERIFY(rig.folder.write(QStringLiteral("Macro/QUARIL RGB/a.ahk"), pressesMacro(3)));
    QVERIFY(rig.profile(0)->setMacroKey(10, rig.folder.filePath(QStringLiteral("Macro/QUARIL RGB/a")), 0, 5));
    QCOMPARE(rig.sim->keyEntry(0, 10), 0x04012200u);
    QCOMPARE(rig.profile(0)->keyArguments(10), QStringList{QStringLiteral("Macro/QUARIL RGB/a.ahk")});
    const QByteArray expected = codecBytes(rig.folder.filePath(QStringLiteral("Macro/QUARIL RGB/a.ahk")), 5).left(192);
    QCOMPARE(rig.sim->macroBlock(34), expected);
    QCOMPARE(rig.sim->macroBlock(34).left(2), QByteArray::fromHex("0005"));
    QVERIFY(!rig.device->isMacroModified());
    // The next macro key gets the next block down.
    QVERIFY(rig.profile(1)->setMacroKey(11, rig.folder.filePath(QStringLiteral("Macro/QUARIL RGB/a.ahk")), 1, 5));
    QCOMPARE(rig.sim->keyEntry(1, 11), 0x04022100u);
    QCOMPARE(rig.sim->macroBlock(33).left(2), QByteArray::fromHex("0000"));
}

void TestQuarilRGBMacros::blockBoundary_data()
{
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("blocks");
    // Two 2-byte records per press: 47 presses are 188 bytes, with the header 190.
    QTest::addRow("188 bytes fit one block") << 47 << 1;
    QTest::addRow("190 bytes take two") << 48 << 2;
    QTest::addRow("three blocks") << 100 << 3;
}

void TestQuarilRGBMacros::blockBoundary()
{
    QFETCH(int, presses);
    QFETCH(int, blocks);
    QuarilRig rig;
    QVERIFY(rig.folder.write(QStringLiteral("Macro/m.ahk"), pressesMacro(presses)));
    QVERIFY(rig.profile(0)->setMacroKey(20, rig.folder.filePath(QStringLiteral("Macro/m.ahk")), 0, 1));
    const QList<int> chain = rig.device->chainOf(34);
    QCOMPARE(chain.size(), blocks);
    for (int i = 0; i < chain.size(); ++i)
        QCOMPARE(chain.at(i), 34 - i);
    // Every block closes with its pair; the last one ends the macro.
    QByteArray assembled;
    QCOMPARE(rig.device->macroMemory().assemble(34, &assembled), Keyboard::MacroMemory::Assembly::Whole);
    QCOMPARE(assembled.size(), 2 + presses * 4 + 2);
    QVERIFY(assembled.endsWith(QByteArray(2, '\0')));
    if (blocks > 1)
        QCOMPARE(rig.sim->macroBlock(34).mid(2 + 47 * 4, 2), QByteArray::fromHex("21fc"));
    QVERIFY(!rig.device->isMacroModified());
}

void TestQuarilRGBMacros::reboundKeyKeepsItsBlock()
{
    QuarilRig rig;
    QVERIFY(rig.folder.write(QStringLiteral("Macro/long.ahk"), pressesMacro(60)));
    QVERIFY(rig.folder.write(QStringLiteral("Macro/short.ahk"), pressesMacro(2, "b")));
    QVERIFY(rig.profile(0)->setMacroKey(20, rig.folder.filePath(QStringLiteral("Macro/long.ahk")), 0, 1));
    QCOMPARE(rig.device->chainOf(34), (QList<int>{34, 33}));
    QVERIFY(rig.profile(0)->setMacroKey(20, rig.folder.filePath(QStringLiteral("Macro/long.ahk")), 0, 1));
    // Its old continuation block is not reused within the same call.
    QCOMPARE(rig.device->chainOf(34), (QList<int>{34, 32}));
    QVERIFY(rig.profile(0)->setMacroKey(20, rig.folder.filePath(QStringLiteral("Macro/short.ahk")), 0, 1));
    QCOMPARE(rig.device->chainOf(34), QList<int>{34});
    QCOMPARE(rig.sim->keyEntry(0, 20) >> 8 & 0xFF, 34u);
}

void TestQuarilRGBMacros::sharedFirstBlockStaysTheOtherKeys_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<int>("key");
    QTest::addRow("bound") << QStringLiteral("bind") << 20;
    QTest::addRow("file edited, applied") << QStringLiteral("apply") << 20;
    QTest::addRow("recorded on the fly") << QStringLiteral("otf") << int(QuarilRGB::OtfKeyG1);
}

// A keyboard set up elsewhere, where a profile imported into another one kept its block
// numbers: the same key of profiles 1 and 2 plays the macro in block 30. A new macro for
// profile 1's key must not change what profile 2's key plays.
void TestQuarilRGBMacros::sharedFirstBlockStaysTheOtherKeys()
{
    QFETCH(QString, road);
    QFETCH(int, key);
    QuarilRig rig([key](SimQuarilRGB &sim) {
        sim.setKeyEntry(0, key, 0x04011E00);
        sim.setKeyEntry(1, key, 0x04011E00);
        sim.setMacroBlock(30, QByteArray::fromHex("0001010481040000"));
    });
    const QByteArray held = rig.sim->macroBlock(30);
    const QStringList otherFile = rig.profile(1)->keyArguments(uchar(key));
    QCOMPARE(otherFile.size(), 1);
    QVERIFY(!rig.device->isMacroModified());
    if (road == QLatin1String("bind")) {
        QVERIFY(rig.folder.write(QStringLiteral("Macro/b.ahk"), pressesMacro(2, "b")));
        QVERIFY(rig.profile(0)->setMacroKey(uchar(key), rig.folder.filePath(QStringLiteral("Macro/b.ahk")), 0, 1));
    } else if (road == QLatin1String("apply")) {
        QVERIFY(rig.folder.write(rig.profile(0)->keyArguments(uchar(key)).first(), pressesMacro(2, "b")));
        QVERIFY(rig.device->isMacroModified());
        rig.device->applyMacros();
    } else {
        QMetaObject::invokeMethod(rig.device.get(), "slotVendorCmd", Q_ARG(uint, 0x04030000u));
        rig.device->recordKeyState(0x42, true, 0, {});
        rig.device->recordKeyState(0x42, false, 0, {});
        rig.shell.answer = 0;
        QMetaObject::invokeMethod(rig.device.get(), "slotVendorCmd", Q_ARG(uint, 0x04030000u));
        QTRY_COMPARE(rig.device->otfStep(), 0);
    }
    QCOMPARE(rig.sim->keyEntry(1, key), 0x04011E00u);
    QCOMPARE(rig.sim->macroBlock(30).toHex(), held.toHex());
    QCOMPARE(rig.profile(1)->keyArguments(uchar(key)), otherFile);
    const quint32 entry = rig.sim->keyEntry(0, key);
    QCOMPARE(entry >> 24, 0x04u);
    QVERIFY(int(entry >> 8 & 0xFF) != 30);
    QCOMPARE(rig.sim->macroBlock(int(entry >> 8 & 0xFF)).mid(2, 2), QByteArray::fromHex("0105"));
    // Each key's file is what its key plays.
    QVERIFY(!rig.device->isMacroModified());
}

void TestQuarilRGBMacros::unreadKeyTableKeepsItsKeysAndBlocks_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<bool>("readsLater");
    QTest::addRow("macro bound, table still unread") << QStringLiteral("bind") << false;
    QTest::addRow("key set, table still unread") << QStringLiteral("key") << false;
    QTest::addRow("macro bound, table read on the next try") << QStringLiteral("bind") << true;
    QTest::addRow("key set, table read on the next try") << QStringLiteral("key") << true;
    QTest::addRow("profile file imported, table still unread") << QStringLiteral("import") << false;
    QTest::addRow("profile file imported, table read on the next try") << QStringLiteral("import") << true;
    QTest::addRow("macros applied, table still unread") << QStringLiteral("apply") << false;
    QTest::addRow("macros applied, table read on the next try") << QStringLiteral("apply") << true;
}

// Profile 0's key table does not come at start; its key 4 plays the macro in block 34. Until
// the table is read, no key of it is written from the factory copy and block 34 is not handed
// out to another key.
void TestQuarilRGBMacros::unreadKeyTableKeepsItsKeysAndBlocks()
{
    QFETCH(QString, road);
    QFETCH(bool, readsLater);
    QuarilRig rig([](SimQuarilRGB &sim) {
        sim.setKeyEntry(0, 4, 0x04012200);
        sim.setMacroBlock(34, QByteArray::fromHex("0001010481040000"));
        sim.refuseCommand(readOf(KeyTable));
    });
    const QByteArray held = rig.sim->macroBlock(34);
    const quint32 keyBefore = rig.sim->keyEntry(0, 10);
    QVERIFY(rig.folder.write(QStringLiteral("Macro/b.ahk"), pressesMacro(2, "b")));
    const QString file = rig.folder.filePath(QStringLiteral("p3.kq0"));
    QVERIFY(rig.profile(2)->writeFile(file));
    if (!readsLater)
        rig.sim->refuseCommand(readOf(KeyTable));
    rig.shell.messages.clear();
    if (road == QLatin1String("import")) {
        QCOMPARE(rig.profile(1)->readFile(file), readsLater);
        QCOMPARE(rig.shell.messages.size(), readsLater ? 0 : 1);
    } else if (road == QLatin1String("apply")) {
        // Nothing is written while a key may play a block not known: not taken.
        QCOMPARE(rig.device->applyMacros(), readsLater);
    } else if (road == QLatin1String("bind")) {
        QCOMPARE(rig.profile(1)->setMacroKey(8, rig.folder.filePath(QStringLiteral("Macro/b.ahk")), 0, 1), readsLater);
        QCOMPARE(rig.sim->keyEntry(1, 8) == 0x04012100u, readsLater);
        QCOMPARE(rig.shell.messages.size(), readsLater ? 0 : 1);
    } else {
        QCOMPARE(rig.profile(0)->setKey(10, 0x00000500u) != nullptr, readsLater);
        QCOMPARE(rig.sim->keyEntry(0, 10), readsLater ? 0x00000500u : keyBefore);
    }
    QCOMPARE(rig.sim->keyEntry(0, 4), 0x04012200u);
    QCOMPARE(rig.sim->macroBlock(34).toHex(), held.toHex());
    QCOMPARE(rig.profile(0)->keyCode(4), readsLater ? 0x04012200u : 0x00003500u);
}

void TestQuarilRGBMacros::fullMemoryRefuses()
{
    QuarilRig rig([](SimQuarilRGB &sim) {
        for (int b = 0; b < 35; ++b) {
            sim.setKeyEntry(b / 30, b % 30 + 60, 0x04010000u | uint(b) << 8);
            sim.setMacroBlock(b, QByteArray::fromHex("000101048104"));
        }
    });
    QVERIFY(rig.folder.write(QStringLiteral("Macro/m.ahk"), pressesMacro(1)));
    rig.shell.messages.clear();
    QVERIFY(!rig.profile(3)->setMacroKey(8, rig.folder.filePath(QStringLiteral("Macro/m.ahk")), 0, 1));
    QCOMPARE(rig.shell.messages, QStringList{QStringLiteral("6|Macro space is not enough.|||")});
    QCOMPARE(rig.sim->keyEntry(3, 8), 0x00000400u);
}

void TestQuarilRGBMacros::missingFileIsNotCompatible()
{
    QuarilRig rig;
    QVERIFY(!rig.profile(0)->setMacroKey(8, rig.folder.filePath(QStringLiteral("Macro/none.ahk")), 0, 1));
    QCOMPARE(rig.shell.messages, QStringList{QStringLiteral("6|Macro file is not compatible.|||")});
    QCOMPARE(rig.sim->keyEntry(0, 8), 0x00000400u);
}

void TestQuarilRGBMacros::commandLongerThanABlockKeepsTheKeysMacro()
{
    QuarilRig rig;
    QVERIFY(rig.folder.write(QStringLiteral("Macro/short.ahk"), pressesMacro(2)));
    // A wait of some nine hours is 51 records of 4 bytes: more than a block's 190.
    QVERIFY(rig.folder.write(QStringLiteral("Macro/long.ahk"), Macro::encodeMacroText({QStringLiteral("Send {a down}"), QStringLiteral("Sleep, 32767500"),
                                                                                   QStringLiteral("Send {a up}")})));
    QVERIFY(rig.profile(0)->setMacroKey(20, rig.folder.filePath(QStringLiteral("Macro/short.ahk")), 0, 1));
    const QByteArray held = rig.sim->macroBlock(34);
    const quint32 entry = rig.sim->keyEntry(0, 20);
    const QStringList arguments = rig.profile(0)->keyArguments(20);
    rig.shell.messages.clear();
    QVERIFY(!rig.profile(0)->setMacroKey(20, rig.folder.filePath(QStringLiteral("Macro/long.ahk")), 0, 1));
    QCOMPARE(rig.shell.messages, QStringList{QStringLiteral("6|Macro file is not compatible.|||")});
    QCOMPARE(rig.sim->macroBlock(34), held);
    QCOMPARE(rig.sim->keyEntry(0, 20), entry);
    QCOMPARE(rig.profile(0)->keyArguments(20), arguments);
}

void TestQuarilRGBMacros::builtInMacroWords()
{
    QuarilRig rig;
    QVERIFY(rig.profile(0)->setMacroKey(8, QStringLiteral("KelmDownload"), 0, 1));
    QCOMPARE(rig.profile(0)->keyArguments(8), QStringList{QStringLiteral("KelmDownload")});
    const QByteArray block = rig.sim->macroBlock(34);
    QVERIFY(Macro::isDownloadMacro(reinterpret_cast<const uchar *>(block.constData())));
    QCOMPARE(rig.device->keyDefinitionText(rig.profile(0)->keyCode(8), 8), QStringLiteral("KELM Download"));
}

void TestQuarilRGBMacros::applyMacrosWritesEditedFiles()
{
    QuarilRig rig;
    const QString path = rig.folder.filePath(QStringLiteral("Macro/e.ahk"));
    QVERIFY(rig.folder.write(QStringLiteral("Macro/e.ahk"), pressesMacro(2)));
    QVERIFY(rig.profile(0)->setMacroKey(8, path, 0, 3));
    QVERIFY(rig.folder.write(QStringLiteral("Macro/e.ahk"), pressesMacro(4, "b")));
    QVERIFY(rig.device->isMacroModified());
    rig.sim->clearLog();
    rig.device->applyChanges();
    QVERIFY(!rig.device->isMacroModified());
    // The repeat count stays the block's own.
    QCOMPARE(rig.sim->macroBlock(34), codecBytes(path, 3).left(192));
    rig.sim->clearLog();
    rig.device->applyMacros();
    QVERIFY(!rig.sim->commandCodes().contains(0x11));
}

void TestQuarilRGBMacros::startupRebuildsMissingFilesOnce()
{
    // A keyboard set up elsewhere: profile 0 key 4 plays a macro in block 30.
    QuarilRig rig([](SimQuarilRGB &sim) {
        sim.setKeyEntry(0, 4, 0x04011E00);
        sim.setMacroBlock(30, QByteArray::fromHex("0001010481040000"));
    });
    QStringList files = macroFiles(rig.folder);
    QCOMPARE(files.size(), 1);
    QVERIFY2(files.first().startsWith(QStringLiteral("P1K5_")), qPrintable(files.first()));
    QCOMPARE(rig.profile(0)->keyArguments(4), QStringList{QStringLiteral("Macro/QUARIL RGB/") + files.first()});
    QCOMPARE(rig.folder.read(QStringLiteral("Macro/QUARIL RGB/") + files.first()),
             Macro::encodeMacroText({QStringLiteral("Send {a down}"), QStringLiteral("Send {a up}")}));
    // The next start finds the file equal to the keyboard's macro.
    rig.device.reset();
    rig.make();
    QCOMPARE(macroFiles(rig.folder), files);
    QCOMPARE(rig.sim->resets(), 0);
}

void TestQuarilRGBMacros::failedBlockReadAtStartupChangesNothing()
{
    QuarilRig rig(
        [](SimQuarilRGB &sim) {
            sim.setKeyEntry(0, 4, 0x04011E00);
            sim.setMacroBlock(30, QByteArray::fromHex("0001010481040000"));
            sim.setKeyEntry(1, 9, 0x04011D00);
            sim.setMacroBlock(29, QByteArray::fromHex("0001011d811d0000"));
            sim.failMacroBlockReads(30);
        },
        false);
    rig.make();
    QCOMPARE(rig.sim->resets(), 0);
    QVERIFY(rig.shell.messages.isEmpty());
    QCOMPARE(rig.sim->keyEntry(0, 4), 0x04011E00u);
    // The key whose block could not be read keeps its arguments; the other is rebuilt.
    QCOMPARE(macroFiles(rig.folder).size(), 1);
}

void TestQuarilRGBMacros::damagedChainResetsOnlyWithConsent_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("resets");
    QTest::addRow("kept") << 1 << 0;
    QTest::addRow("reset") << 0 << 1;
}

void TestQuarilRGBMacros::damagedChainResetsOnlyWithConsent()
{
    QFETCH(int, answer);
    QFETCH(int, resets);
    QuarilRig rig(
        [](SimQuarilRGB &sim) {
            sim.setKeyEntry(0, 4, 0x04011E00);
            // A chain that loops back to its own block.
            QByteArray block = QByteArray::fromHex("0001") + QByteArray::fromHex("0104").repeated(94) + QByteArray::fromHex("1efc");
            sim.setMacroBlock(30, block);
        },
        false);
    rig.shell.answer = answer;
    rig.make();
    QTRY_COMPARE(rig.shell.messages.size(), 1);
    QTRY_COMPARE(rig.sim->resets(), resets);
    QCOMPARE(rig.sim->keyEntry(0, 4) == 0x04011E00u, resets == 0);
}

void TestQuarilRGBMacros::renamedAndRemovedFiles()
{
    QuarilRig rig;
    const QString path = rig.folder.filePath(QStringLiteral("Macro/QUARIL RGB/r.ahk"));
    QVERIFY(rig.folder.write(QStringLiteral("Macro/QUARIL RGB/r.ahk"), pressesMacro(1)));
    QVERIFY(rig.profile(0)->setMacroKey(8, path, 0, 1));
    QVERIFY(rig.profile(2)->setMacroKey(9, path, 0, 1));
    const QString renamed = rig.folder.filePath(QStringLiteral("Macro/QUARIL RGB/s.ahk"));
    QVERIFY(QFile::rename(path, renamed));
    rig.device->macroFileRenamed(path, renamed);
    QCOMPARE(rig.profile(0)->keyArguments(8), QStringList{QStringLiteral("Macro/QUARIL RGB/s.ahk")});
    QCOMPARE(rig.profile(2)->keyArguments(9), QStringList{QStringLiteral("Macro/QUARIL RGB/s.ahk")});
    rig.device->macroFileRemoved(renamed);
    QCOMPARE(rig.sim->keyEntry(0, 8), 0x00000400u);
    QCOMPARE(rig.sim->keyEntry(2, 9), 0x00001400u);
}

void TestQuarilRGBMacros::unplugWhileBindingChangesNoSetting()
{
    QuarilRig rig;
    QVERIFY(rig.folder.write(QStringLiteral("Macro/u.ahk"), pressesMacro(3)));
    rig.profile(0)->setName(QStringLiteral("Keep me"));
    rig.device->settings()->sync();
    const QByteArray before = rig.folder.read(QStringLiteral("Settings/QUARIL RGB/QUARIL RGB.ini"));
    QVERIFY(!before.isEmpty());
    // The block command and its first chunk arrive; the keyboard goes before the second.
    rig.sim->unplugAfterReports(2);
    QVERIFY(!rig.profile(0)->setMacroKey(8, rig.folder.filePath(QStringLiteral("Macro/u.ahk")), 0, 1));
    QVERIFY(!rig.sim->isPlugged());
    rig.device->settings()->sync();
    QCOMPARE(rig.folder.read(QStringLiteral("Settings/QUARIL RGB/QUARIL RGB.ini")), before);
    QCOMPARE(rig.profile(0)->keyCode(8), 0x00000400u);
    // The device object stays usable and sends nothing more.
    QVERIFY(!rig.profile(0)->setMacroKey(9, rig.folder.filePath(QStringLiteral("Macro/u.ahk")), 0, 1));
    rig.device->applyChanges();
    QCOMPARE(rig.device->firmwareVersion(), QString());
}

void TestQuarilRGBMacros::recordedText_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QStringList>("lines");
    const QString down = QStringLiteral("Send {a down}");
    const QString up = QStringLiteral("Send {a up}");
    QTest::addRow("real delay") << 0 << QStringList{down, QStringLiteral("Sleep, 120"), up};
    QTest::addRow("fixed delay") << 50 << QStringList{down, QStringLiteral("Sleep, 50"), up};
    QTest::addRow("no delay") << -1 << QStringList{down, up};
}

void TestQuarilRGBMacros::recordedText()
{
    QFETCH(int, option);
    QFETCH(QStringList, lines);
    QuarilRig rig;
    rig.device->recordKeyState(0x41, true, 0, {});
    rig.device->recordKeyState(0x41, false, 120, {});
    QCOMPARE(rig.device->recordedMacroText(option, false, false), lines);
}

// A chain written over a key's macro and cut off after any report: the key plays the old macro
// or the new one, and the page names that one.
void TestQuarilRGBMacros::cutWriteKeepsOneWholeMacro()
{
    checkCutMacroWrites<QuarilRig>(
        [] { return std::make_unique<QuarilRig>(); },
        [](QuarilRig &rig) {
            MacroCut cut;
            cut.key = 20;
            cut.head = 34;
            cut.blockSize = 192;
            cut.oldArgument = QStringLiteral("Macro/QUARIL RGB/old.ahk");
            cut.newArgument = QStringLiteral("Macro/QUARIL RGB/new.ahk");
            rig.folder.write(cut.oldArgument, pressesMacro(3));
            rig.folder.write(cut.newArgument, pressesMacro(47 + 48 + 5));
            cut.oldFile = rig.folder.filePath(cut.oldArgument);
            cut.newFile = rig.folder.filePath(cut.newArgument);
            return cut;
        },
        [](QuarilRig &rig, int key, const QString &file) { return rig.profile(0)->setMacroKey(uchar(key), file, 0, 1); });
}

// A key's macro given a new play mode gets a first block of its own: cut off after any report, the
// keyboard's key plays the old macro in the old mode or the new one in the new, and the page's
// copy holds what the keyboard's key holds.
void TestQuarilRGBMacros::cutWriteOfANewPlayMode()
{
    const auto make = [] {
        auto rig = std::make_unique<QuarilRig>();
        rig->folder.write(QStringLiteral("Macro/QUARIL RGB/old.ahk"), pressesMacro(3));
        rig->folder.write(QStringLiteral("Macro/QUARIL RGB/new.ahk"), pressesMacro(47 + 48 + 5));
        return rig;
    };
    const auto assignOld = [](QuarilRig &rig) {
        return rig.profile(0)->setMacroKey(20, rig.folder.filePath(QStringLiteral("Macro/QUARIL RGB/old.ahk")), 0, 1);
    };
    const auto assignNew = [](QuarilRig &rig) {
        return rig.profile(0)->setMacroKey(20, rig.folder.filePath(QStringLiteral("Macro/QUARIL RGB/new.ahk")), 1, 0);
    };
    int total = 0;
    QByteArray before;
    QByteArray after;
    {
        auto rig = make();
        QVERIFY(assignOld(*rig));
        QCOMPARE(rig->sim->keyEntry(0, 20), 0x04012200u);
        before = playedRecords(*rig->sim, 34, 192);
        static_cast<SimDevice &>(*rig->sim).clearReceived();
        QVERIFY(assignNew(*rig));
        total = int(static_cast<const SimDevice &>(*rig->sim).received().size());
        const quint32 entry = rig->sim->keyEntry(0, 20);
        QCOMPARE(entry >> 16, 0x0402u);
        QVERIFY(((entry >> 8) & 0xFF) != 34);
        after = playedRecords(*rig->sim, int((entry >> 8) & 0xFF), 192);
        QCOMPARE(playedRecords(*rig->sim, 34, 192), before);
    }
    for (int k = 0; k <= total; ++k) {
        auto rig = make();
        QVERIFY(assignOld(*rig));
        static_cast<SimDevice &>(*rig->sim).unplugAfterReports(k);
        const bool taken = assignNew(*rig);
        const quint32 entry = rig->sim->keyEntry(0, 20);
        const QByteArray played = playedRecords(*rig->sim, int((entry >> 8) & 0xFF), 192);
        const QByteArray row = "cut after " + QByteArray::number(k) + " reports";
        QVERIFY2(rig->profile(0)->keyCode(20) == entry, row.constData());
        const QString file = rig->profile(0)->keyArguments(20).value(0);
        if (entry == 0x04012200u) {
            QVERIFY2(played == before && !taken && file.endsWith(QLatin1String("old.ahk")), row.constData());
        } else {
            QVERIFY2(played == after && taken && file.endsWith(QLatin1String("new.ahk")), row.constData());
        }
        static_cast<SimDevice &>(*rig->sim).unplugAfterReports(-1);
    }
}

QTEST_MAIN(TestQuarilRGBMacros)
#include "tst_quarilrgbmacros.moc"
