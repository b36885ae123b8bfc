#include "tests/devices/quarilr7rgb/quarilr7rgbrig.h"

#include "framework/macro.h"
#include "tests/devices/keyboard/macrocut.h"

#include <QDir>
#include <QSettings>

using namespace QuarilRGBCommands;

namespace {

// n key presses, then the extra lines.
QStringList pressLines(int presses, const QStringList &extra = {})
{
    QStringList lines;
    for (int i = 0; i < presses; ++i)
        lines << QStringLiteral("Send {a down}") << QStringLiteral("Send {a up}");
    return lines + extra;
}

// The macro as a device made afresh reads it out of the keyboard.
Keyboard::MacroMemory::Assembly keyboardMacro(R7Rig &rig, int head, QByteArray *assembled)
{
    rig.make();
    return rig.device->macroMemory().assemble(head, assembled);
}

} // namespace

// Macros in the R7's 192-byte blocks: assigning, applying, and profile files that carry them.
class TestQuarilR7RGBMacros : public QObject
{
    Q_OBJECT
private slots:
    void assignedBlocks_data();
    void assignedBlocks();
    void builtInsAndRefusals_data();
    void builtInsAndRefusals();
    void appliedMacroEndsInItsEndRecord_data();
    void appliedMacroEndsInItsEndRecord();
    void profileFileRoundTrip_data();
    void profileFileRoundTrip();
    void importNeverOverwritesAnotherKeysBlocks();
    void fileMacroWithoutItsEndIsRefused();
    void sharedFirstBlockStaysTheOtherKeys_data();
    void sharedFirstBlockStaysTheOtherKeys();
    void writeOrder_data();
    void writeOrder();
    void cutWriteKeepsOneWholeMacro();
    void applyLeavesACommandTooLongUnwritten();
    void repeatCountLivesInTheKeyboard();
};

void TestQuarilR7RGBMacros::assignedBlocks_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("arg");
    QTest::addColumn<uint>("definition");
    QTest::addColumn<QByteArray>("repeat");
    QTest::addColumn<QList<int>>("chain");
    QTest::addColumn<QByteArray>("headTail"); // bytes 188-191 of the head block
    // Two 2-byte records a press: 47 presses are 188 bytes, the end record at 190-191.
    QTest::addRow("188 bytes, one block") << pressLines(47) << 0 << 3 << 0x04012200u << QByteArray::fromHex("0003")
                                          << QList<int>{34} << QByteArray::fromHex("81040000");
    QTest::addRow("192 bytes chain on") << pressLines(48) << 0 << 1 << 0x04012200u << QByteArray::fromHex("0001")
                                        << QList<int>{34, 33} << QByteArray::fromHex("810421fc");
    // A delay that would end at byte 192 goes to the next block, which ends in the end record.
    QTest::addRow("delay past 190") << pressLines(46, {QStringLiteral("Send {a down}"), QStringLiteral("Sleep, 100")})
                                    << 0 << 1 << 0x04012200u << QByteArray::fromHex("0001")
                                    << QList<int>{34, 33} << QByteArray::fromHex("21fc0000");
    QTest::addRow("mode 1 plays without a count") << pressLines(2) << 1 << 5 << 0x04022200u
                                                  << QByteArray::fromHex("0000") << QList<int>{34}
                                                  << QByteArray::fromHex("00000000");
}

void TestQuarilR7RGBMacros::assignedBlocks()
{
    QFETCH(QStringList, lines);
    QFETCH(int, mode);
    QFETCH(int, arg);
    QFETCH(uint, definition);
    QFETCH(QByteArray, repeat);
    QFETCH(QList<int>, chain);
    QFETCH(QByteArray, headTail);
    R7Rig rig;
    QVERIFY(rig.folder.write(rig.modelFolder("Macro") + QStringLiteral("/m.ahk"), Macro::encodeMacroText(lines)));
    QVERIFY(rig.profile(1)->setMacroKey(20, rig.folder.filePath(rig.modelFolder("Macro") + QStringLiteral("/m")), mode, arg));
    QCOMPARE(rig.sim->keyEntry(1, 20), definition);
    QCOMPARE(rig.profile(1)->keyArguments(20), QStringList{rig.modelFolder("Macro") + QStringLiteral("/m.ahk")});
    const QByteArray head = rig.sim->macroBlock(34);
    QCOMPARE(head.left(2), repeat);
    QCOMPARE(head.mid(188, 4), headTail);
    QCOMPARE(rig.device->chainOf(34), chain);
    // What the keyboard holds is one whole macro: every block chained, the last with its end.
    QByteArray assembled;
    QCOMPARE(keyboardMacro(rig, 34, &assembled), Keyboard::MacroMemory::Assembly::Whole);
    QVERIFY(assembled.endsWith(QByteArray(2, '\0')));
    QCOMPARE(rig.sim->resets(), 0);
    QVERIFY(!rig.device->isMacroModified());
}

void TestQuarilR7RGBMacros::builtInsAndRefusals_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("memoryFull");
    QTest::addColumn<QString>("message");
    QTest::addRow("download") << QStringLiteral("KelmDownload") << false << QString();
    // This edition has no built-in zoom macros: the words name files, which are not there.
    QTest::addRow("ZoomIn") << QStringLiteral("ZoomIn") << false
                            << QStringLiteral("6|Macro file is not compatible.|||");
    QTest::addRow("ZoomOut") << QStringLiteral("ZoomOut") << false
                             << QStringLiteral("6|Macro file is not compatible.|||");
    QTest::addRow("memory full") << QStringLiteral("m.ahk") << true
                                 << QStringLiteral("6|Macro space is not enough.|||");
}

// The one built-in macro fills its block; what cannot be assigned is said and changes nothing.
void TestQuarilR7RGBMacros::builtInsAndRefusals()
{
    QFETCH(QString, file);
    QFETCH(bool, memoryFull);
    QFETCH(QString, message);
    R7Rig rig([&](SimQuarilR7RGB &sim) {
        if (!memoryFull)
            return;
        // Keys 0-34 of profile 3 each hold a one-block macro.
        for (int b = 0; b < 35; ++b) {
            sim.setKeyEntry(3, b, 0x04010000u | uint(b) << 8);
            QByteArray block(192, '\0');
            block.replace(0, 6, QByteArray::fromHex("000101040000"));
            sim.setMacroBlock(b, block);
        }
    });
    QVERIFY(rig.folder.write(rig.modelFolder("Macro") + QStringLiteral("/m.ahk"), Macro::encodeMacroText(pressLines(1))));
    const QString path = file.endsWith(QLatin1String(".ahk"))
                             ? rig.folder.filePath(rig.modelFolder("Macro") + QLatin1Char('/') + file)
                             : file;
    const quint32 before = rig.sim->keyEntry(0, 50);
    rig.shell.messages.clear();
    const bool assigned = rig.profile(0)->setMacroKey(50, path, 0, 1);
    if (message.isEmpty()) {
        QVERIFY(assigned);
        QCOMPARE(rig.sim->keyEntry(0, 50), 0x04012200u);
        QByteArray download(192, '\0');
        Macro::downloadMacro(reinterpret_cast<uchar *>(download.data()), uint(download.size()));
        QCOMPARE(rig.sim->macroBlock(34), download);
        QCOMPARE(rig.profile(0)->keyArguments(50), QStringList{file});
        QCOMPARE(rig.device->keyDefinitionText(0x04012200u, 50), QStringLiteral("KELM Download"));
        QCOMPARE(rig.shell.messages, QStringList());
    } else {
        QVERIFY(!assigned);
        QCOMPARE(rig.shell.messages, QStringList{message});
        QCOMPARE(rig.sim->keyEntry(0, 50), before);
        QCOMPARE(rig.profile(0)->keyArguments(50), QStringList());
    }
}

void TestQuarilR7RGBMacros::appliedMacroEndsInItsEndRecord_data()
{
    QTest::addColumn<QStringList>("edited");
    QTest::addColumn<int>("blocks");
    QTest::addRow("188 bytes stay in one block") << pressLines(47) << 1;
    QTest::addRow("a delay ending at 192 chains on")
        << pressLines(46, {QStringLiteral("Send {a down}"), QStringLiteral("Sleep, 100")}) << 2;
}

// An edited file written by apply: the next start finds a whole macro and resets nothing.
void TestQuarilR7RGBMacros::appliedMacroEndsInItsEndRecord()
{
    QFETCH(QStringList, edited);
    QFETCH(int, blocks);
    R7Rig rig;
    const QString file = rig.modelFolder("Macro") + QStringLiteral("/e.ahk");
    QVERIFY(rig.folder.write(file, Macro::encodeMacroText(pressLines(1))));
    QVERIFY(rig.profile(0)->setMacroKey(8, rig.folder.filePath(file), 0, 2));
    QVERIFY(rig.folder.write(file, Macro::encodeMacroText(edited)));
    QVERIFY(rig.device->isMacroModified());
    rig.device->applyChanges();
    QCOMPARE(rig.device->chainOf(34).size(), blocks);
    QCOMPARE(rig.sim->macroBlock(34).left(2), QByteArray::fromHex("0002"));
    QByteArray assembled;
    QCOMPARE(keyboardMacro(rig, 34, &assembled), Keyboard::MacroMemory::Assembly::Whole);
    QVERIFY(assembled.endsWith(QByteArray(2, '\0')));
    QVERIFY(!rig.device->isMacroModified());
    QCOMPARE(rig.shell.messages, QStringList());
    QCOMPARE(rig.sim->resets(), 0);
}

void TestQuarilR7RGBMacros::profileFileRoundTrip_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<QString>("extension");
    QTest::addRow("R7") << 0xB506 << QStringLiteral("kq0");
    QTest::addRow("KAV 2") << 0xB510 << QStringLiteral("kq1");
}

void TestQuarilR7RGBMacros::profileFileRoundTrip()
{
    QFETCH(int, productId);
    QFETCH(QString, extension);
    R7Rig rig{quint16(productId)};
    QCOMPARE(rig.device->profileFileExtension(), extension);
    QuarilRGBProfile *from = rig.profile(1);
    const QStringList args{QStringLiteral("https://example.org")};
    from->setKey(9, 0x0A1A0209, &args);
    from->setMatchApplication(2, QStringLiteral("game.exe"));
    QVERIFY(rig.folder.write(QStringLiteral("Sound/s.wav"), "RIFF"));
    from->setNotifier(30, {true, rig.folder.filePath(QStringLiteral("Sound/s.wav")), 0, false, false, QString(), 2});
    const QString macro = rig.modelFolder("Macro") + QStringLiteral("/m.ahk");
    QVERIFY(rig.folder.write(macro, Macro::encodeMacroText(pressLines(70))));
    QVERIFY(from->setMacroKey(40, rig.folder.filePath(macro), 0, 4));
    const QString path = rig.folder.filePath(rig.modelFolder("Profile") + QStringLiteral("/p.") + extension);
    QVERIFY(from->writeFile(path));

    QuarilRGBProfile *to = rig.profile(4);
    QVERIFY(to->readFile(path));
    QCOMPARE(to->keyCode(9), 0x0A1A0209u);
    QCOMPARE(to->keyArguments(9), args);
    QCOMPARE(to->matchApplication(2), QStringLiteral("game.exe"));
    QVERIFY(to->isSoundNotifierOn(30));
    QCOMPARE(to->timerNotifierOption(30), 2);
    QCOMPARE(to->keyArguments(40), QStringList{macro});
    const int head = int(rig.sim->keyEntry(4, 40) >> 8 & 0xFF);
    QVERIFY(!rig.device->chainOf(34).contains(head));
    QByteArray original, imported;
    QCOMPARE(rig.device->macroMemory().assemble(34, &original), Keyboard::MacroMemory::Assembly::Whole);
    QCOMPARE(rig.device->macroMemory().assemble(head, &imported), Keyboard::MacroMemory::Assembly::Whole);
    QCOMPARE(imported, original);
    QCOMPARE(rig.sim->keyTable(4), QByteArray(reinterpret_cast<const char *>(to->keyTable()), 512));
}

// A file whose macro runs to the end of its block with no end record (a made file, or one saved
// from a damaged keyboard) is refused whole: written, it would be read as damaged at every start.
void TestQuarilR7RGBMacros::fileMacroWithoutItsEndIsRefused()
{
    const QByteArray cut = QByteArray::fromHex("0001") + QByteArray::fromHex("0104").repeated(95);
    QString path;
    {
        // The file saved from a keyboard whose macro was cut, the damage kept.
        R7Rig damaged(
            SimQuarilR7RGB::R7ProductId,
            [&](SimQuarilR7RGB &sim) {
                sim.setKeyEntry(0, 20, 0x04012200);
                sim.setMacroBlock(34, cut);
            },
            false);
        damaged.shell.answer = 1;
        damaged.make();
        QTRY_COMPARE(damaged.shell.messages.size(), 1);
        path = damaged.folder.filePath(QStringLiteral("cut.kq0"));
        QVERIFY(damaged.profile(0)->writeFile(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.contains(cut.mid(2, 40)));
        QVERIFY(QFile::copy(path, QDir::temp().filePath(QStringLiteral("kelm-cut-%1.kq0").arg(QCoreApplication::applicationPid()))));
    }
    path = QDir::temp().filePath(QStringLiteral("kelm-cut-%1.kq0").arg(QCoreApplication::applicationPid()));
    const auto removeFile = qScopeGuard([&] { QFile::remove(path); });
    R7Rig rig;
    const QList<QByteArray> blocks = [&] {
        QList<QByteArray> all;
        for (int b = 0; b < 35; ++b)
            all << rig.sim->macroBlock(b);
        return all;
    }();
    const QByteArray table = rig.sim->keyTable(3);
    rig.shell.messages.clear();
    QVERIFY(!rig.profile(3)->readFile(path));
    QCOMPARE(rig.shell.messages, QStringList{QStringLiteral("6|The file is not compatible.|||")});
    QCOMPARE(rig.sim->keyTable(3), table);
    for (int b = 0; b < 35; ++b)
        QCOMPARE(rig.sim->macroBlock(b), blocks.at(b));
    // Nothing to ask at the next start.
    rig.shell.messages.clear();
    rig.make();
    QTest::qWait(20);
    QCOMPARE(rig.shell.messages, QStringList());
}

// A file whose macro names a block that another profile's key now uses: that key's macro stays
// as it is, and the imported one gets blocks of its own.
void TestQuarilR7RGBMacros::importNeverOverwritesAnotherKeysBlocks()
{
    R7Rig rig;
    const QString a = rig.modelFolder("Macro") + QStringLiteral("/a.ahk");
    const QString b = rig.modelFolder("Macro") + QStringLiteral("/b.ahk");
    QVERIFY(rig.folder.write(a, Macro::encodeMacroText(pressLines(3))));
    QVERIFY(rig.folder.write(b, Macro::encodeMacroText(pressLines(5, {QStringLiteral("Sleep, 50")}))));
    QVERIFY(rig.profile(0)->setMacroKey(20, rig.folder.filePath(a), 0, 1));
    const QString path = rig.folder.filePath(QStringLiteral("p0.kq0"));
    QVERIFY(rig.profile(0)->writeFile(path));
    // Block 34 goes free, and profile 2's key 50 takes it.
    rig.profile(0)->resetKey(20);
    QVERIFY(rig.profile(2)->setMacroKey(50, rig.folder.filePath(b), 0, 1));
    QCOMPARE(rig.sim->keyEntry(2, 50) >> 8 & 0xFF, 34u);
    const QByteArray blockB = rig.sim->macroBlock(34);

    QVERIFY(rig.profile(5)->readFile(path));
    QCOMPARE(rig.sim->macroBlock(34), blockB);
    QCOMPARE(rig.sim->keyEntry(2, 50) >> 8 & 0xFF, 34u);
    const int imported = int(rig.sim->keyEntry(5, 20) >> 8 & 0xFF);
    QCOMPARE(rig.sim->keyEntry(5, 20) >> 24, 0x04u);
    QVERIFY(imported != 34);
    QVERIFY(!rig.device->isMacroModified());
}

void TestQuarilR7RGBMacros::sharedFirstBlockStaysTheOtherKeys_data()
{
    QTest::addColumn<int>("productId");
    QTest::addRow("R7") << int(SimQuarilR7RGB::R7ProductId);
    QTest::addRow("KAV 2") << int(SimQuarilR7RGB::Kav2ProductId);
}

// A keyboard set up elsewhere: key 20 of profiles 1 and 3 plays the macro in block 30. Binding
// another macro to profile 1's key leaves profile 3's key its macro.
void TestQuarilR7RGBMacros::sharedFirstBlockStaysTheOtherKeys()
{
    QFETCH(int, productId);
    R7Rig rig(quint16(productId), [](SimQuarilR7RGB &sim) {
        sim.setKeyEntry(0, 20, 0x04011E00);
        sim.setKeyEntry(2, 20, 0x04011E00);
        sim.setMacroBlock(30, QByteArray::fromHex("0001010481040000"));
    });
    const QByteArray held = rig.sim->macroBlock(30);
    QVERIFY(rig.folder.write(QStringLiteral("Macro/b.ahk"), Macro::encodeMacroText(pressLines(3))));
    QVERIFY(rig.profile(0)->setMacroKey(20, rig.folder.filePath(QStringLiteral("Macro/b.ahk")), 0, 1));
    QCOMPARE(rig.sim->keyEntry(2, 20), 0x04011E00u);
    QCOMPARE(rig.sim->macroBlock(30).toHex(), held.toHex());
    QCOMPARE(rig.sim->keyEntry(0, 20), 0x04012200u);
    QVERIFY(!rig.device->isMacroModified());
}

// The keyboard is told the blocks in this order: each continuation block written and read back,
// from the chain's end; the first block written; the key's definition stored; the first block
// read back, once.
void TestQuarilR7RGBMacros::writeOrder_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("order");
    QTest::addRow("one block") << pressLines(3) << QStringList{"w34", "key", "r34"};
    QTest::addRow("three blocks") << pressLines(47 + 48 + 5)
                                  << QStringList{"w32", "r32", "w33", "r33", "w34", "key", "r34"};
    QTest::addRow("download macro") << QStringList() << QStringList{"w34", "key", "r34"};
}

void TestQuarilR7RGBMacros::writeOrder()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, order);
    R7Rig rig;
    QString file = QStringLiteral("KelmDownload");
    if (!lines.isEmpty()) {
        QVERIFY(rig.folder.write(rig.modelFolder("Macro") + QStringLiteral("/m.ahk"), Macro::encodeMacroText(lines)));
        file = rig.folder.filePath(rig.modelFolder("Macro") + QStringLiteral("/m.ahk"));
    }
    rig.sim->clearLog();
    QVERIFY(rig.profile(0)->setMacroKey(20, file, 0, 1));
    QStringList sent;
    for (const QByteArray &c : rig.sim->commands()) {
        const quint8 code = quint8(c.at(1));
        if (code == 0x11 || code == 0x91)
            sent << (code == 0x11 ? QStringLiteral("w") : QStringLiteral("r")) + QString::number(quint8(c.at(3)));
        else if (!(code & 0x80) && (sent.isEmpty() || sent.last() != QLatin1String("key")))
            sent << QStringLiteral("key");
    }
    // Reads of the blocks in use before the first write are no part of the order.
    while (!sent.isEmpty() && !sent.first().startsWith(QLatin1Char('w')))
        sent.removeFirst();
    QCOMPARE(sent, order);
}

// A chain written over a key's macro and cut off after any report: the key plays the old macro
// or the new one, and the page names that one.
void TestQuarilR7RGBMacros::cutWriteKeepsOneWholeMacro()
{
    checkCutMacroWrites<R7Rig>(
        [] { return std::make_unique<R7Rig>(); },
        [](R7Rig &rig) {
            MacroCut cut;
            cut.key = 20;
            cut.head = 34;
            cut.blockSize = 192;
            cut.oldArgument = rig.modelFolder("Macro") + QStringLiteral("/old.ahk");
            cut.newArgument = rig.modelFolder("Macro") + QStringLiteral("/new.ahk");
            rig.folder.write(cut.oldArgument, Macro::encodeMacroText(pressLines(3)));
            rig.folder.write(cut.newArgument, Macro::encodeMacroText(pressLines(47 + 48 + 5)));
            cut.oldFile = rig.folder.filePath(cut.oldArgument);
            cut.newFile = rig.folder.filePath(cut.newArgument);
            return cut;
        },
        [](R7Rig &rig, int key, const QString &file) { return rig.profile(0)->setMacroKey(uchar(key), file, 0, 1); });
}

// A macro file edited to hold a command longer than any block: applying writes nothing, answers
// that the keyboard did not take it, and the key plays what it played.
void TestQuarilR7RGBMacros::applyLeavesACommandTooLongUnwritten()
{
    R7Rig rig;
    const QString name = rig.modelFolder("Macro") + QStringLiteral("/m.ahk");
    QVERIFY(rig.folder.write(name, Macro::encodeMacroText(pressLines(3))));
    QVERIFY(rig.profile(0)->setMacroKey(20, rig.folder.filePath(name), 0, 1));
    const QByteArray held = rig.sim->macroBlock(34);
    // A wait of some nine hours is 51 records of 4 bytes: more than a block's 190.
    QVERIFY(rig.folder.write(name, Macro::encodeMacroText(pressLines(3, {QStringLiteral("Sleep, 32767500")}))));
    rig.sim->clearLog();
    QVERIFY(!rig.device->applyMacros());
    QVERIFY(!rig.sim->commandCodes().contains(quint8(0x11)));
    QCOMPARE(rig.sim->macroBlock(34), held);
    QByteArray assembled;
    QCOMPARE(keyboardMacro(rig, 34, &assembled), Keyboard::MacroMemory::Assembly::Whole);
}

// A macro key played 3 times on the KAV 2 edition: the keyboard's first block holds the count,
// which the page reads from there, also after a restart; the settings file keeps only the key's
// one argument (key<k>count is the number of arguments, not of repeats).
void TestQuarilR7RGBMacros::repeatCountLivesInTheKeyboard()
{
    R7Rig rig(SimQuarilR7RGB::Kav2ProductId);
    const QString name = rig.modelFolder("Macro") + QStringLiteral("/m.ahk");
    QVERIFY(rig.folder.write(name, Macro::encodeMacroText(pressLines(3))));
    QVERIFY(rig.profile(0)->setMacroKey(113, rig.folder.filePath(name), 0, 3));
    QCOMPARE(rig.sim->keyEntry(0, 113), 0x04012200u);
    QCOMPARE(rig.sim->macroBlock(34).left(2), QByteArray::fromHex("0003"));
    QCOMPARE(rig.device->macroRepeat(34), 3);
    rig.device->settings()->sync();
    QSettings settings(rig.settingsFile(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Profile0"));
    QCOMPARE(settings.value(QStringLiteral("key113count")).toInt(), 1);
    QCOMPARE(settings.value(QStringLiteral("key113_0")).toString(), name);
    rig.make();
    QCOMPARE(rig.device->macroRepeat(34), 3);
    QCOMPARE(rig.profile(0)->keyArguments(113), QStringList{name});
}

QTEST_MAIN(TestQuarilR7RGBMacros)
#include "tst_quarilr7rgbmacros.moc"
