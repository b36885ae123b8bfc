// The Quaril N5's device macros and profile files against its simulated keyboard: a macro
// block every profile plays is never rewritten for one of them, a kq0/kq1 file round trip is
// byte for byte, and a file that is not whole changes nothing.
#include "quariln5rig.h"
#include "tests/devices/keyboard/macrocut.h"

#include <QBuffer>
#include <QFile>

namespace {

constexpr int SharedKey = 30;
constexpr int OtherKey = 20;

QString macroFile(QuarilN5Rig &rig, const QString &name, int records)
{
    return MacroFiles::write(rig.folder, n5MacroFolder(rig), name, MacroFiles::twoByteRecords(records));
}

// Blocks the keyboard was told to write, in order.
QList<int> blockWrites(const SimQuarilN5 &sim)
{
    QList<int> blocks;
    for (const QByteArray &c : sim.commands()) {
        if (quint8(c.at(1)) == 0x10)
            blocks << quint8(c.at(3));
    }
    return blocks;
}

// A profile with something of everything the file carries.
void fill(QuarilN5Rig &rig, int p)
{
    QuarilLiteProfile *profile = rig.profile(p);
    QVERIFY(profile->setLedModeSpeed(4, 1, 2));
    QVERIFY(profile->setMacroKey(SharedKey, macroFile(rig, QStringLiteral("m.ahk"), 90)));
    profile->setMacroTexts(profile->keyDefinition(SharedKey)[2], {QStringLiteral("hi")});
    const QByteArray ctrlQ = hexBytes("00 01 14 00");
    const QStringList arguments{QStringLiteral("x")};
    QVERIFY(profile->setKeyDefinition(OtherKey, reinterpret_cast<const uchar *>(ctrlQ.constData()), &arguments));
    profile->setMatchApplication(2, QStringLiteral("game.exe"));
    profile->setHotKey(QStringLiteral("Ctrl+Alt+N"));
}

} // namespace

class TestQuarilN5Macros : public QObject
{
    Q_OBJECT
private slots:
    void sharedBlockNeverRewritten_data();
    void sharedBlockNeverRewritten();
    void roundTripByteForByte_data();
    void roundTripByteForByte();
    void fileNotWholeChangesNothing_data();
    void fileNotWholeChangesNothing();
    void cutWriteKeepsOneWholeMacro();
};

void TestQuarilN5Macros::sharedBlockNeverRewritten_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("another macro on the key") << "setMacroKey";
    QTest::newRow("its file changed, changes applied") << "apply";
    QTest::newRow("a profile file with another macro there") << "import";
}

void TestQuarilN5Macros::sharedBlockNeverRewritten()
{
    QFETCH(QString, how);
    // The bytes of a macro as the program writes it, and a profile file with another macro on
    // the same key.
    QByteArray block;
    QByteArray otherProfile;
    {
        QuarilN5Rig source;
        QVERIFY(source.profile(0)->setMacroKey(SharedKey, macroFile(source, QStringLiteral("a.ahk"), 10)));
        block = source.sim->macroBlock(99);
        QVERIFY(source.profile(1)->setMacroKey(SharedKey, macroFile(source, QStringLiteral("c.ahk"), 6)));
        otherProfile = exported(source, 1);
    }
    // The key table plays block 99 on the key in every profile.
    QuarilN5Rig rig(0xB507, [&](SimQuarilN5 &sim) {
        QByteArray table = sim.keyTable();
        table.replace(SharedKey * 4, 4, hexBytes("0b 80 63 00"));
        sim.setKeyTable(table);
        sim.setMacroBlock(99, block);
    });
    rig.sim->clearLog();
    if (how == QLatin1String("setMacroKey")) {
        QVERIFY(rig.profile(2)->setMacroKey(SharedKey, macroFile(rig, QStringLiteral("b.ahk"), 4)));
    } else if (how == QLatin1String("apply")) {
        const QString file = macroFile(rig, QStringLiteral("b.ahk"), 4);
        rig.profile(2)->setKeyArguments(SharedKey, {QDir(rig.folder.path()).relativeFilePath(file)});
        QVERIFY(rig.device->isMacroModified());
        rig.device->applyChanges();
    } else {
        QVERIFY(import(rig, 2, otherProfile));
    }
    QVERIFY(!blockWrites(*rig.sim).contains(99));
    QCOMPARE(rig.sim->macroBlock(99), block);
    for (int p : {0, 1, 3, 4, 5})
        QCOMPARE(n5Definition(rig.profile(p), SharedKey).toHex(' '), hexBytes("0b 80 63 00").toHex(' '));
    // What profile 2 plays now is in a block of its own.
    const QByteArray own = n5Definition(rig.profile(2), SharedKey);
    QCOMPARE(quint8(own.at(0)), quint8(0x0B));
    QVERIFY2(quint8(own.at(2)) != 99, qPrintable(own.toHex(' ')));
}

void TestQuarilN5Macros::roundTripByteForByte_data()
{
    QTest::addColumn<quint16>("productId");
    QTest::addColumn<QString>("extension");
    QTest::newRow("N5") << quint16(0xB508) << QStringLiteral("kq0");
    QTest::newRow("KAV Q7") << quint16(0xB50F) << QStringLiteral("kq1");
}

void TestQuarilN5Macros::roundTripByteForByte()
{
    QFETCH(quint16, productId);
    QFETCH(QString, extension);
    QuarilN5Rig rig(productId);
    QCOMPARE(rig.device->profileExtension(), extension);
    fill(rig, 2);
    const QByteArray first = exported(rig, 2);
    QCOMPARE(first.left(6), hexBytes("01 00 00 04 01 02"));

    // Another keyboard as delivered, in the same program folder, the profile's settings gone.
    swapKeyboard(rig);
    rig.device->settings()->remove(QStringLiteral("Profile2"));
    QVERIFY(exported(rig, 2) != first);
    QVERIFY(import(rig, 2, first));
    QCOMPARE(rig.shell.messages, QStringList());
    QCOMPARE(exported(rig, 2).toHex(' '), first.toHex(' '));
    // What the keyboard now holds reads back the same.
    rig.reconstruct();
    QCOMPARE(exported(rig, 2).toHex(' '), first.toHex(' '));
    QVERIFY(!rig.device->isMacroModified());
}

void TestQuarilN5Macros::fileNotWholeChangesNothing_data()
{
    QTest::addColumn<int>("cut"); // bytes kept of a good file; -1 the foreign bytes, -2 one byte less
    QTest::addColumn<QByteArray>("foreign");
    QTest::newRow("empty") << 0 << QByteArray();
    QTest::newRow("version only") << 1 << QByteArray();
    QTest::newRow("cut in the key records") << 400 << QByteArray();
    QTest::newRow("last byte missing") << -2 << QByteArray();
    QTest::newRow("version 2") << -1 << hexBytes("02 00 00 00 00 00 00 00 00");
    QTest::newRow("another program's file") << -1 << QByteArray("[Profile0]\nname=x\n");
}

void TestQuarilN5Macros::fileNotWholeChangesNothing()
{
    QFETCH(int, cut);
    QFETCH(QByteArray, foreign);
    QuarilN5Rig rig(0xB50E);
    fill(rig, 1);
    QByteArray bytes = exported(rig, 1);
    if (cut == -1)
        bytes = foreign;
    else if (cut == -2)
        bytes.chop(1);
    else
        bytes.truncate(cut);

    const QByteArray before = exported(rig, 3);
    const QByteArray keys = rig.sim->keyTable();
    QList<QByteArray> blocks;
    for (int b = 0; b < 100; ++b)
        blocks << rig.sim->macroBlock(b);
    const auto profileBlocks = rig.sim->profile(3);
    rig.sim->clearLog();
    QVERIFY(!import(rig, 3, bytes));
    QCOMPARE(rig.shell.messages, QStringList{QStringLiteral("6|The file is not compatible.|||")});
    for (quint8 code : rig.sim->commandCodes())
        QVERIFY2(code & 0x80, qPrintable(QString::number(code, 16)));
    QCOMPARE(rig.sim->keyTable(), keys);
    for (int b = 0; b < 100; ++b)
        QCOMPARE(rig.sim->macroBlock(b), blocks.at(b));
    QCOMPARE(rig.sim->profile(3).defineKeys, profileBlocks.defineKeys);
    QCOMPARE(rig.sim->profile(3).led, profileBlocks.led);
    QCOMPARE(exported(rig, 3), before);
}

// A chain written over a key's macro and cut off after any report: the key plays the old macro
// or the new one, and the page names that one.
void TestQuarilN5Macros::cutWriteKeepsOneWholeMacro()
{
    checkCutMacroWrites<QuarilN5Rig>(
        [] { return std::make_unique<QuarilN5Rig>(); },
        [](QuarilN5Rig &rig) {
            MacroCut cut;
            cut.key = OtherKey;
            cut.head = QuarilN5Models[0].macroBlocks - 1;
            cut.oldFile = macroFile(rig, QStringLiteral("old.ahk"), 4);
            cut.newFile = macroFile(rig, QStringLiteral("new.ahk"), 61 + 63 + 10);
            cut.oldArgument = n5MacroFolder(rig) + QStringLiteral("/old.ahk");
            cut.newArgument = n5MacroFolder(rig) + QStringLiteral("/new.ahk");
            return cut;
        },
        [](QuarilN5Rig &rig, int key, const QString &file) { return rig.profile(0)->setMacroKey(key, file); });
}

QTEST_MAIN(TestQuarilN5Macros)
#include "tst_quariln5macros.moc"
