// Key definitions and macros of a Quaril Lite against its simulated keyboard: where a changed
// key's definition goes, what is written for it, and how a macro file reaches the keyboard's
// macro memory and stays in step with its file.
#include "devices/keyboard/keyboardmacromemory.h"
#include "quarilliterig.h"
#include "tests/devices/keyboard/macrocut.h"

#include "framework/macrotolm.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

constexpr int PlainKey = 10;    // 00 00 0E 00 in the simulated key table
constexpr int SecondKey = 20;
constexpr int SecondLayerKey = 138; // 0E 01 12 00

// A keyboard whose keys are easy to tell apart: key k sends usage k + 4, Fn and right Windows
// at their places; each profile's blocks filled with a byte of its own.
void plainKeys(SimQuarilLite &sim)
{
    QByteArray table(640, '\0');
    for (int k = 0; k < 144; ++k)
        table[k * 4 + 2] = char(k + 4);
    table.replace(74 * 4, 4, QByteArray::fromHex("0e000000"));
    table.replace(SecondLayerKey * 4, 4, QByteArray::fromHex("0e011200"));
    sim.setKeyTable(table);
    for (int p = 0; p < SimQuarilLite::Profiles; ++p) {
        sim.profile(p).defineKeys.fill(char(0x10 + p));
        sim.profile(p).secondKeys.fill(char(0x20 + p));
    }
}

QByteArray definition(QuarilLiteProfile *p, int key, bool secondLayer = false)
{
    return QByteArray(reinterpret_cast<const char *>(p->keyDefinition(key, nullptr, secondLayer)), 4);
}

QList<quint8> codes(const SimQuarilLite &sim)
{
    return sim.commandCodes();
}

int macroWrites(const SimQuarilLite &sim)
{
    return int(sim.commandCodes().count(QuarilLiteCommands::MacroBlock));
}

// The records of the macro starting in block first, as the keyboard holds it: header skipped,
// [n FC] followed to byte 0 of block n, up to the end record (two-byte records only).
QByteArray chainOnKeyboard(const SimQuarilLite &sim, int first, QList<int> *blocks = nullptr)
{
    QByteArray records;
    int block = first, pos = 2;
    for (int guard = 0; guard < 100; ++guard) {
        const QByteArray b = sim.macroBlock(block);
        if (blocks)
            blocks->append(block);
        for (; pos + 1 < 128; pos += 2) {
            if (quint8(b.at(pos + 1)) == 0xFC)
                break;
            if (b.at(pos + 1) == 0)
                return records;
            records += b.mid(pos, 2);
        }
        if (pos + 1 >= 128)
            return records;
        block = quint8(b.at(pos));
        pos = 0;
    }
    return QByteArray("loop");
}

QByteArray records(int n)
{
    QByteArray bytes;
    for (int i = 0; i < n; ++i)
        bytes += i % 2 ? hexBytes("81 04") : hexBytes("01 04");
    return bytes;
}

} // namespace

class TestQuarilLiteMacros : public QObject
{
    Q_OBJECT
private slots:
    void changedKeyGoesWhereItBelongs_data();
    void changedKeyGoesWhereItBelongs();
    void keyEqualInEveryProfileLeavesItsDefineKey();
    void everyDefineKeyInUseRefusesTheKey();
    void macroFileReachesTheKeyboardAsAChain_data();
    void macroFileReachesTheKeyboardAsAChain();
    void playModes_data();
    void playModes();
    void newChainLeavesOtherMacrosAlone();
    void tooLongMacroIsRefused();
    void applyWritesOnlyWhatChanged();
    void applyRewritesAChainedMacro();
    void builtInMacro();
    void keyboardMacroGetsAFileAtStart_data();
    void keyboardMacroGetsAFileAtStart();
    void keyboardMacrosGetFilesOfTheirOwnBlocks();
    void refusedWritesKeepTheKey_data();
    void refusedWritesKeepTheKey();
    void secondLayerMacroFollowsItsFile();
    void headBlockReads_data();
    void headBlockReads();
    void cutWriteKeepsOneWholeMacro();
    void lastCommandFillingABlock();
    void writeOrder_data();
    void writeOrder();
};

void TestQuarilLiteMacros::changedKeyGoesWhereItBelongs_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("profile");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("secondLayer");
    QTest::addColumn<QList<quint8>>("sent");
    QTest::addColumn<QByteArray>("keyTableEntry");
    QTest::addColumn<QList<int>>("defineKeysUsed");

    const QList<quint8> allocation{0x0D, 0x0D, 0x0D, 0x0D, 0x0D, 0x0D, 0x0C};
    QTest::newRow("a shared key takes the highest define key")
        << PlainKey << 2 << hexBytes("00 01 14 00") << false << allocation << hexBytes("0e 03 1f 00") << QList<int>{31};
    QTest::newRow("the same definition sends nothing")
        << PlainKey << 2 << hexBytes("00 00 0e 00") << false << QList<quint8>{} << hexBytes("00 00 0e 00") << QList<int>{};
    QTest::newRow("a two-layer key's second layer")
        << SecondLayerKey << 0 << hexBytes("00 00 29 00") << true << QList<quint8>{0x0E} << hexBytes("0e 01 12 00")
        << QList<int>{};
    QTest::newRow("a two-layer key's first layer")
        << SecondLayerKey << 4 << hexBytes("00 00 29 00") << false << QList<quint8>{0x0E} << hexBytes("0e 01 12 00")
        << QList<int>{};
}

void TestQuarilLiteMacros::changedKeyGoesWhereItBelongs()
{
    QFETCH(int, key);
    QFETCH(int, profile);
    QFETCH(QByteArray, value);
    QFETCH(bool, secondLayer);
    QFETCH(QList<quint8>, sent);
    QFETCH(QByteArray, keyTableEntry);
    QFETCH(QList<int>, defineKeysUsed);
    QuarilLiteRig rig(0xB40E, plainKeys);
    QList<QByteArray> before;
    for (int p = 0; p < 6; ++p)
        before << definition(rig.profile(p), key, secondLayer);
    const QStringList arguments{QStringLiteral("arg")};
    rig.sim->clearLog();
    QVERIFY(rig.profile(profile)->setKeyDefinition(uchar(key), reinterpret_cast<const uchar *>(value.constData()),
                                                   &arguments, secondLayer));
    QCOMPARE(codes(*rig.sim), sent);
    QCOMPARE(rig.sim->keyTable().mid(key * 4, 4), keyTableEntry);
    QCOMPARE(rig.device->keyTable(), rig.sim->keyTable());
    QCOMPARE(rig.device->usedDefineKeys(), defineKeysUsed);
    QCOMPARE(rig.profile(profile)->keyArguments(uchar(key)), arguments);
    for (int p = 0; p < 6; ++p) {
        QCOMPARE(definition(rig.profile(p), key, secondLayer), p == profile ? value : before.at(p));
        QCOMPARE(rig.sim->profile(p).defineKeys, rig.profile(p)->defineKeyBlock());
        QCOMPARE(rig.sim->profile(p).secondKeys, rig.profile(p)->secondKeyBlock());
    }
    if (secondLayer) // the first layer stays
        QCOMPARE(definition(rig.profile(profile), key), QByteArray(4, char(0x20 + profile)));
}

void TestQuarilLiteMacros::keyEqualInEveryProfileLeavesItsDefineKey()
{
    QuarilLiteRig rig(0xB40E, plainKeys);
    const QByteArray changed = hexBytes("00 01 14 00"), original = hexBytes("00 00 0e 00");
    QVERIFY(rig.profile(2)->setKeyDefinition(PlainKey, reinterpret_cast<const uchar *>(changed.constData())));
    QVERIFY(rig.profile(3)->setKeyDefinition(SecondKey, reinterpret_cast<const uchar *>(changed.constData())));
    QCOMPARE(rig.device->usedDefineKeys(), (QList<int>{31, 30}));
    rig.sim->clearLog();
    QVERIFY(rig.profile(2)->setKeyDefinition(PlainKey, reinterpret_cast<const uchar *>(original.constData())));
    QCOMPARE(codes(*rig.sim), QList<quint8>{0x0C});
    QCOMPARE(rig.sim->keyTable().mid(PlainKey * 4, 4), original);
    QCOMPARE(rig.device->usedDefineKeys(), QList<int>{30});
    // The freed define key is the next one handed out.
    QVERIFY(rig.profile(1)->setKeyDefinition(40, reinterpret_cast<const uchar *>(changed.constData())));
    QCOMPARE(rig.device->usedDefineKeys(), (QList<int>{30, 31}));
}

void TestQuarilLiteMacros::everyDefineKeyInUseRefusesTheKey()
{
    QuarilLiteRig rig(0xB40E, [](SimQuarilLite &sim) {
        plainKeys(sim);
        useEveryDefineKey(sim);
    });
    const QString file = writeMacroFile(rig.folder, QStringLiteral("m.ahk"), twoByteRecords(4));
    const QByteArray table = rig.sim->keyTable();
    const QByteArray changed = hexBytes("00 01 14 00");
    rig.sim->clearLog();
    QVERIFY(!rig.profile(0)->setKeyDefinition(PlainKey, reinterpret_cast<const uchar *>(changed.constData())));
    QVERIFY(!rig.profile(0)->setMacroKey(PlainKey, file));
    QCOMPARE(codes(*rig.sim), QList<quint8>{});
    QCOMPARE(rig.sim->keyTable(), table);
    QCOMPARE(rig.shell.messages, QStringList{QStringLiteral("6|") + QuarilLiteProfile::defineKeysFullText() + "|||"});
    QCOMPARE(definition(rig.profile(0), PlainKey), hexBytes("00 00 0e 00"));
    QVERIFY(rig.profile(0)->keyArguments(PlainKey).isEmpty());
}

void TestQuarilLiteMacros::macroFileReachesTheKeyboardAsAChain_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QList<int>>("blocks");
    QTest::newRow("61 records fill one block") << 61 << QList<int>{99};
    QTest::newRow("the 62nd moves on") << 62 << QList<int>{99, 98};
    QTest::newRow("three blocks") << 61 + 63 << QList<int>{99, 98, 97};
}

void TestQuarilLiteMacros::macroFileReachesTheKeyboardAsAChain()
{
    QFETCH(int, records);
    QFETCH(QList<int>, blocks);
    QuarilLiteRig rig(0xB40E, plainKeys);
    const QString file = writeMacroFile(rig.folder, QStringLiteral("m.ahk"), twoByteRecords(records));
    rig.sim->clearLog();
    QVERIFY(rig.profile(1)->setMacroKey(PlainKey, file));
    QCOMPARE(macroWrites(*rig.sim), blocks.size());
    QCOMPARE(definition(rig.profile(1), PlainKey), hexBytes("0b 80 63 00"));
    QCOMPARE(definition(rig.profile(0), PlainKey), hexBytes("00 00 0e 00"));
    QCOMPARE(rig.profile(1)->keyArguments(PlainKey), QStringList{QStringLiteral("Macro/QuarilLite/m.ahk")});
    QList<int> chain;
    QCOMPARE(chainOnKeyboard(*rig.sim, 99, &chain), ::records(records));
    QCOMPARE(chain, blocks);
    QCOMPARE(rig.device->usedMacroBlocks(), blocks);
    QVERIFY(!rig.device->isMacroModified());
    // A new device object reads the same macro back from the keyboard.
    rig.reconstruct();
    QCOMPARE(rig.device->usedMacroBlocks(), blocks);
    QVERIFY(!rig.device->isMacroModified());
}

void TestQuarilLiteMacros::playModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("arg1");
    QTest::addColumn<QByteArray>("keyDefinition");
    QTest::addColumn<QByteArray>("repeat");
    QTest::newRow("mode 0") << 0 << 7 << hexBytes("0b 80 63 00") << hexBytes("00 00");
    QTest::newRow("mode 1 repeats arg1 times") << 1 << 5 << hexBytes("0b 80 63 00") << hexBytes("00 05");
    QTest::newRow("mode 2") << 2 << 5 << hexBytes("0b 81 63 00") << hexBytes("00 00");
    QTest::newRow("mode 3") << 3 << 5 << hexBytes("0b 02 63 00") << hexBytes("00 00");
}

void TestQuarilLiteMacros::playModes()
{
    QFETCH(int, mode);
    QFETCH(int, arg1);
    QFETCH(QByteArray, keyDefinition);
    QFETCH(QByteArray, repeat);
    QuarilLiteRig rig(0xB40E, plainKeys);
    // ".ahk" is added to a name without it.
    QString file = writeMacroFile(rig.folder, QStringLiteral("m.ahk"), twoByteRecords(2));
    file.chop(4);
    QVERIFY(rig.profile(0)->setMacroKey(PlainKey, file, mode, arg1));
    QCOMPARE(rig.profile(0)->keyArguments(PlainKey), QStringList{QStringLiteral("Macro/QuarilLite/m.ahk")});
    QCOMPARE(definition(rig.profile(0), PlainKey), keyDefinition);
    QCOMPARE(rig.sim->macroBlock(99).left(2), repeat);
    QCOMPARE(rig.device->macroRepeatCount(99), int(quint8(repeat.at(1))));
}

void TestQuarilLiteMacros::newChainLeavesOtherMacrosAlone()
{
    QuarilLiteRig rig(0xB40E, plainKeys);
    QVERIFY(rig.profile(0)->setMacroKey(PlainKey, writeMacroFile(rig.folder, QStringLiteral("long.ahk"),
                                                                 twoByteRecords(140))));
    QVERIFY(rig.profile(0)->setMacroKey(SecondKey, writeMacroFile(rig.folder, QStringLiteral("short.ahk"),
                                                                 twoByteRecords(4))));
    QCOMPARE(definition(rig.profile(0), SecondKey), hexBytes("0b 80 60 00"));
    const QByteArray other = rig.sim->macroBlock(96);
    // The long macro is assigned again with more records: its head block is kept, its chain
    // blocks never take the other key's block.
    QVERIFY(rig.profile(0)->setMacroKey(PlainKey, writeMacroFile(rig.folder, QStringLiteral("longer.ahk"),
                                                                 twoByteRecords(200))));
    QCOMPARE(definition(rig.profile(0), PlainKey), hexBytes("0b 80 63 00"));
    QList<int> chain;
    QCOMPARE(chainOnKeyboard(*rig.sim, 99, &chain), records(200));
    QVERIFY(!chain.contains(96));
    QCOMPARE(rig.sim->macroBlock(96), other);
    QCOMPARE(chainOnKeyboard(*rig.sim, 96), records(4));
}

void TestQuarilLiteMacros::tooLongMacroIsRefused()
{
    QuarilLiteRig rig(0xB40E, plainKeys);
    rig.sim->clearLog();
    QVERIFY(!rig.profile(0)->setMacroKey(PlainKey, writeMacroFile(rig.folder, QStringLiteral("huge.ahk"),
                                                                  twoByteRecords(100 * 63))));
    QCOMPARE(macroWrites(*rig.sim), 0);
    QCOMPARE(rig.shell.messages, QStringList{QStringLiteral("6|Macro space is not enough.|||")});
    QCOMPARE(definition(rig.profile(0), PlainKey), hexBytes("00 00 0e 00"));

    rig.shell.messages.clear();
    QVERIFY(!rig.profile(0)->setMacroKey(PlainKey, rig.folder.filePath(QStringLiteral("Macro/QuarilLite/none.ahk"))));
    QCOMPARE(rig.shell.messages, QStringList{QStringLiteral("6|Macro file is not compatible.|||")});
    QCOMPARE(macroWrites(*rig.sim), 0);
}

void TestQuarilLiteMacros::applyWritesOnlyWhatChanged()
{
    QuarilLiteRig rig(0xB40E, plainKeys);
    const QString file = writeMacroFile(rig.folder, QStringLiteral("m.ahk"), twoByteRecords(4));
    QVERIFY(rig.profile(0)->setMacroKey(PlainKey, file, 1, 3));
    rig.sim->clearLog();
    rig.device->applyMacros();
    QCOMPARE(macroWrites(*rig.sim), 0);
    QVERIFY(!rig.device->isModified());

    writeMacroFile(rig.folder, QStringLiteral("m.ahk"), twoByteRecords(6));
    QVERIFY(rig.device->isModified());
    rig.device->applyChanges();
    QCOMPARE(macroWrites(*rig.sim), 1);
    QCOMPARE(chainOnKeyboard(*rig.sim, 99), records(6));
    QCOMPARE(rig.sim->macroBlock(99).left(2), hexBytes("00 03")); // the repeat count stays
    QVERIFY(!rig.device->isMacroModified());
    // The key definition is not written again.
    QVERIFY(!rig.sim->commandCodes().contains(QuarilLiteCommands::DefineKeys));
}

void TestQuarilLiteMacros::applyRewritesAChainedMacro()
{
    QuarilLiteRig rig(0xB40E, plainKeys);
    QVERIFY(rig.profile(0)->setMacroKey(PlainKey, writeMacroFile(rig.folder, QStringLiteral("m.ahk"), twoByteRecords(100))));
    QVERIFY(rig.profile(0)->setMacroKey(SecondKey, writeMacroFile(rig.folder, QStringLiteral("o.ahk"), twoByteRecords(2))));
    writeMacroFile(rig.folder, QStringLiteral("m.ahk"), twoByteRecords(130));
    QVERIFY(rig.device->isMacroModified());
    rig.device->applyMacros();
    QList<int> chain;
    QCOMPARE(chainOnKeyboard(*rig.sim, 99, &chain), records(130));
    QCOMPARE(chain.size(), 3);
    QCOMPARE(chainOnKeyboard(*rig.sim, 97), records(2));
    QVERIFY(!chain.contains(97));
    QVERIFY(!rig.device->isMacroModified());
}

void TestQuarilLiteMacros::builtInMacro()
{
    QuarilLiteRig rig(0xB40E, plainKeys);
    QVERIFY(rig.profile(0)->setMacroKey(PlainKey, QStringLiteral("ZoomIn")));
    QCOMPARE(rig.profile(0)->keyArguments(PlainKey), QStringList{QStringLiteral("ZoomIn")});
    QCOMPARE(rig.sim->macroBlock(99), Macro::zoomInMacroBytes().leftJustified(128, '\0'));
    rig.sim->clearLog();
    rig.device->applyMacros();
    QCOMPARE(macroWrites(*rig.sim), 0);
    QVERIFY(!rig.device->isMacroModified());
}

void TestQuarilLiteMacros::keyboardMacroGetsAFileAtStart_data()
{
    QTest::addColumn<QByteArray>("macro");
    QTest::addColumn<bool>("getsAFile");
    // Repeat count 1, four key records, the end.
    QTest::newRow("a macro of the keyboard's own") << (hexBytes("00 01") + records(4) + hexBytes("00 00")) << true;
    // The built-in zoom macro is the keyboard's and never becomes a file.
    QTest::newRow("the zoom macro") << Macro::zoomInMacroBytes() << false;
    // Nothing to edit; a file of it would not read back as the same, and every start would make
    // another.
    QTest::newRow("an empty macro") << hexBytes("00 01 00 00") << false;
}

void TestQuarilLiteMacros::keyboardMacroGetsAFileAtStart()
{
    QFETCH(QByteArray, macro);
    QFETCH(bool, getsAFile);
    constexpr int Block = 7;
    QuarilLiteRig rig(0xB40E, [&](SimQuarilLite &sim) {
        plainKeys(sim);
        QByteArray table = sim.keyTable();
        table.replace(PlainKey * 4, 4, hexBytes("0b 80 07 00"));
        sim.setKeyTable(table);
        sim.setMacroBlock(Block, macro);
    });
    const QString folder = rig.folder.filePath(QStringLiteral("Macro/QuarilLite"));
    const QStringList made = QDir(folder).entryList({QStringLiteral("*.ahk")}, QDir::Files);
    if (!getsAFile) {
        QCOMPARE(made, QStringList());
        QCOMPARE(rig.profile(0)->keyArguments(PlainKey), QStringList());
        return;
    }
    // One file per profile, named after profile, key, date and time; the key names it.
    QCOMPARE(made.size(), 6);
    static const QRegularExpression name(QStringLiteral("^Macro/QuarilLite/P(\\d)K11_\\d{8}_\\d{6}\\.ahk$"));
    for (int p = 0; p < 6; ++p) {
        const QStringList arguments = rig.profile(p)->keyArguments(PlainKey);
        QCOMPARE(arguments.size(), 1);
        const QRegularExpressionMatch m = name.match(arguments.first());
        QVERIFY2(m.hasMatch(), qPrintable(arguments.first()));
        QCOMPARE(m.captured(1).toInt(), p + 1);
        Macro::Tolm codec(rig.device->firmwareVersion(), rig.device->deviceId(), 1);
        QVERIFY(codec.load(rig.folder.filePath(arguments.first())));
        QCOMPARE(codec.toStringList(), MacroFiles::twoByteRecords(4));
    }
    QVERIFY(!rig.device->isMacroModified());
    // Next time every file matches its macro: none is made again, the keys keep theirs.
    const QStringList kept = rig.profile(3)->keyArguments(PlainKey);
    rig.reconstruct();
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.ahk")}, QDir::Files), made);
    QCOMPARE(rig.profile(3)->keyArguments(PlainKey), kept);
}

// Two keys of the common table playing macros of their own blocks: in every profile each key's
// file holds its own block's macro, however many keys a block's file is made for.
void TestQuarilLiteMacros::keyboardMacrosGetFilesOfTheirOwnBlocks()
{
    QuarilLiteRig rig(0xB40E, [&](SimQuarilLite &sim) {
        plainKeys(sim);
        QByteArray table = sim.keyTable();
        table.replace(PlainKey * 4, 4, hexBytes("0b 80 07 00"));
        table.replace(SecondKey * 4, 4, hexBytes("0b 80 09 00"));
        sim.setKeyTable(table);
        sim.setMacroBlock(7, hexBytes("00 01") + records(4) + hexBytes("00 00"));
        sim.setMacroBlock(9, hexBytes("00 01") + records(2) + hexBytes("00 00"));
    });
    for (int p = 0; p < 6; ++p) {
        for (const auto &[key, count] : {std::pair{PlainKey, 4}, std::pair{SecondKey, 2}}) {
            const QStringList arguments = rig.profile(p)->keyArguments(key);
            QCOMPARE(arguments.size(), 1);
            Macro::Tolm codec(rig.device->firmwareVersion(), rig.device->deviceId(), 1);
            QVERIFY(codec.load(rig.folder.filePath(arguments.first())));
            QCOMPARE(codec.toStringList(), MacroFiles::twoByteRecords(count));
        }
    }
    QVERIFY(!rig.device->isMacroModified());
}

// The key of a macro whose blocks, or whose tables, did not reach the keyboard keeps what it had,
// and the page is told why: "All 32 define keys" only when the tables came whole.
void TestQuarilLiteMacros::refusedWritesKeepTheKey_data()
{
    QTest::addColumn<quint8>("refused");
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<QString>("message");
    QTest::newRow("block write refused") << quint8(QuarilLiteCommands::MacroBlock) << false
                                         << QStringLiteral("The keyboard did not take the macro: the key keeps its definition.");
    QTest::newRow("define keys unread at start")
        << quint8(QuarilLiteCommands::readDefineKeys(0).at(1)) << true
        << QStringLiteral("The key tables could not be read from the keyboard: no key is changed until they are. "
                          "Plug the keyboard in again.");
}

void TestQuarilLiteMacros::refusedWritesKeepTheKey()
{
    QFETCH(quint8, refused);
    QFETCH(bool, atStart);
    QFETCH(QString, message);
    QuarilLiteRig rig(0xB40E, [&](SimQuarilLite &sim) {
        plainKeys(sim);
        if (atStart)
            sim.refuseCommand(refused);
    });
    const QString file = writeMacroFile(rig.folder, QStringLiteral("m.ahk"), twoByteRecords(4));
    if (!atStart)
        rig.sim->refuseCommand(refused);
    rig.shell.messages.clear();
    QVERIFY(!rig.profile(0)->setMacroKey(PlainKey, file));
    QCOMPARE(rig.shell.messages, QStringList{QStringLiteral("6|") + message + QStringLiteral("|||")});
    QCOMPARE(definition(rig.profile(0), PlainKey), hexBytes("00 00 0e 00"));
    QVERIFY(rig.profile(0)->keyArguments(PlainKey).isEmpty());
}

// A macro on a key's second layer (where the on-the-fly recordings go) is kept in step with its
// file as a first layer's is: an edit reaches the key, a rename and a removal are followed, and
// a keyboard macro without a file gets one at start.
void TestQuarilLiteMacros::secondLayerMacroFollowsItsFile()
{
    QuarilLiteRig rig;
    const int key = QuarilLite::OtfKeyG1;
    const QByteArray delivered = definition(rig.profile(0), key, true);
    const QString file = writeMacroFile(rig.folder, QStringLiteral("g.ahk"), twoByteRecords(4));
    QVERIFY(rig.profile(0)->setMacroKey(key, file, 0, 0, true));
    const QByteArray assigned = definition(rig.profile(0), key, true);
    QCOMPARE(quint8(assigned.at(0)), quint8(0x0B));
    const int block = quint8(assigned.at(2));
    QVERIFY(!rig.device->isMacroModified());

    writeMacroFile(rig.folder, QStringLiteral("g.ahk"), twoByteRecords(6));
    QVERIFY(rig.device->isMacroModified());
    rig.device->applyMacros();
    QVERIFY(!rig.device->isMacroModified());
    QCOMPARE(chainOnKeyboard(*rig.sim, block), records(6));

    const QString renamed = rig.folder.filePath(QStringLiteral("Macro/QuarilLite/h.ahk"));
    QVERIFY(QFile::rename(file, renamed));
    rig.device->updateMacroFileReferences(file, renamed);
    QCOMPARE(rig.profile(0)->keyArguments(uchar(key)), QStringList{QStringLiteral("Macro/QuarilLite/h.ahk")});

    // The keyboard's macro without a file: the next start makes it one.
    rig.profile(0)->setKeyArguments(uchar(key), {});
    rig.reconstruct();
    const QStringList made = rig.profile(0)->keyArguments(uchar(key));
    QCOMPARE(made.size(), 1);
    QVERIFY2(made.first().contains(QStringLiteral("P1K92_")), qPrintable(made.first()));

    rig.device->clearMacroFileReferences(rig.folder.filePath(made.first()));
    QCOMPARE(definition(rig.profile(0), key, true), delivered);
}

// How often a macro key's head block is read: a block whose start reads as zero once per scan of
// the blocks in use, and a key's own block again before a built-in macro is put there.
void TestQuarilLiteMacros::headBlockReads_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<int>("reads");
    QTest::newRow("scan of the blocks in use") << QStringLiteral("scan") << 1;
    QTest::newRow("built-in macro on the key") << QStringLiteral("ZoomIn") << 1;
}

void TestQuarilLiteMacros::headBlockReads()
{
    QFETCH(QString, road);
    QFETCH(int, reads);
    constexpr int Block = 80;
    // The first layer of profile 0's two-layer key plays block 80, whose start reads as zero.
    QuarilLiteRig rig(0xB40E, [](SimQuarilLite &sim) {
        plainKeys(sim);
        sim.profile(0).secondKeys.replace(0x12 * 4, 4, QByteArray::fromHex("0b805000"));
        sim.setMacroBlock(Block, QByteArray(128, '\0'));
    });
    if (road != QLatin1String("scan")) {
        // A macro of the key's own, read at start.
        rig.sim->setMacroBlock(Block, QByteArray::fromHex("00000104810400").leftJustified(128, '\0'));
        rig.device->macroMemory().reload(Block);
    }
    rig.sim->clearLog();
    if (road == QLatin1String("scan"))
        rig.device->usedMacroBlocks();
    else
        QVERIFY(rig.profile(0)->setMacroKey(SecondLayerKey, road));
    const QByteArray read = QuarilLiteCommands::readMacroBlock(Block);
    const QList<QByteArray> sent = rig.sim->commands();
    const qsizetype write = sent.indexOf(QuarilLiteCommands::writeMacroBlock(Block));
    const qsizetype until = write < 0 ? sent.size() : write;
    int before = 0;
    for (qsizetype i = 0; i < until; ++i)
        before += sent.at(i).left(read.size()) == read ? 1 : 0;
    QCOMPARE(before, reads);
}

// A chain written over a key's macro and cut off after any report: the key plays the old macro
// or the new one, and the page names that one.
void TestQuarilLiteMacros::cutWriteKeepsOneWholeMacro()
{
    checkCutMacroWrites<QuarilLiteRig>(
        [] { return std::make_unique<QuarilLiteRig>(0xB40E, plainKeys); },
        [](QuarilLiteRig &rig) {
            MacroCut cut;
            cut.key = PlainKey;
            cut.head = 99;
            cut.oldFile = writeMacroFile(rig.folder, QStringLiteral("old.ahk"), twoByteRecords(4));
            cut.newFile = writeMacroFile(rig.folder, QStringLiteral("new.ahk"), twoByteRecords(61 + 63 + 10));
            cut.oldArgument = QStringLiteral("Macro/QuarilLite/old.ahk");
            cut.newArgument = QStringLiteral("Macro/QuarilLite/new.ahk");
            return cut;
        },
        [](QuarilLiteRig &rig, int key, const QString &file) { return rig.profile(0)->setMacroKey(key, file); });
}

// A last command as long as a block (a wait of 32 of the longest delay records) goes to a block
// of its own, which it fills; the macro before it stays in the first block.
void TestQuarilLiteMacros::lastCommandFillingABlock()
{
    QuarilLiteRig rig(0xB40E, plainKeys);
    const QString file = writeMacroFile(rig.folder, QStringLiteral("long.ahk"),
                                        twoByteRecords(4) << QStringLiteral("Sleep, 209712000"));
    rig.sim->clearLog();
    QVERIFY(rig.profile(0)->setMacroKey(PlainKey, file));
    QCOMPARE(rig.shell.messages, QStringList());
    QCOMPARE(definition(rig.profile(0), PlainKey), hexBytes("0b 80 63 00"));
    QCOMPARE(rig.sim->macroBlock(99), (hexBytes("00 00") + records(4) + hexBytes("62 fc")).leftJustified(128, '\0'));
    QByteArray wait;
    for (int i = 0; i < 32; ++i)
        wait += hexBytes("00 03 ff ff");
    QCOMPARE(rig.sim->macroBlock(98), wait);
    QCOMPARE(rig.device->usedMacroBlocks(), (QList<int>{99, 98}));
    QVERIFY(!rig.device->isMacroModified());
}

// The keyboard is told the blocks in this order: each continuation block written and read back,
// from the chain's end; the first block written; the key's definition stored; the first block
// read back, once.
void TestQuarilLiteMacros::writeOrder_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("one block") << twoByteRecords(4) << QStringList{"w99", "key", "r99"};
    QTest::newRow("three blocks") << twoByteRecords(61 + 63 + 10)
                                  << QStringList{"w97", "r97", "w98", "r98", "w99", "key", "r99"};
    QTest::newRow("built-in macro") << QStringList() << QStringList{"w99", "key", "r99"};
}

void TestQuarilLiteMacros::writeOrder()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, order);
    QuarilLiteRig rig(0xB40E, plainKeys);
    const QString file = lines.isEmpty() ? QStringLiteral("ZoomIn") : writeMacroFile(rig.folder, QStringLiteral("m.ahk"), lines);
    rig.sim->clearLog();
    QVERIFY(rig.profile(1)->setMacroKey(PlainKey, file));
    QStringList sent;
    for (const QByteArray &c : rig.sim->commands()) {
        const quint8 code = quint8(c.at(1));
        if (code == QuarilLiteCommands::MacroBlock || code == QuarilLiteCommands::readOf(QuarilLiteCommands::MacroBlock))
            sent << (code == QuarilLiteCommands::MacroBlock ? QStringLiteral("w") : QStringLiteral("r")) + QString::number(quint8(c.at(3)));
        else if (!(code & QuarilLiteCommands::ReadFlag) && (sent.isEmpty() || sent.last() != QLatin1String("key")))
            sent << QStringLiteral("key");
    }
    // Reads of the blocks in use before the first write are no part of the order.
    while (!sent.isEmpty() && !sent.first().startsWith(QLatin1Char('w')))
        sent.removeFirst();
    QCOMPARE(sent, order);
}

QTEST_MAIN(TestQuarilLiteMacros)
#include "tst_quarillitemacros.moc"
