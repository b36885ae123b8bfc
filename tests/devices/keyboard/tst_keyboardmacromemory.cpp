#include "devices/keyboard/keyboardmacromemory.h"
#include "framework/macroquarilrgb.h"
#include "tests/kit/testkit.h"

#include <QTest>

#include <map>

using Keyboard::MacroMemory;

namespace {

// A keyboard's blocks in memory, with reads that can fail.
struct FakeBlocks
{
    explicit FakeBlocks(int size, int count) : size(size)
    {
        for (int n = 0; n < count; ++n)
            blocks[n] = QByteArray(size, '\0');
    }
    MacroMemory memory(Keyboard::MacroLayout layout)
    {
        return MacroMemory(
            layout,
            [this](int n, uchar *into) {
                ++reads;
                if (failing.contains(n))
                    return false;
                std::copy(blocks[n].cbegin(), blocks[n].cend(), into);
                return true;
            },
            [this](int n, const uchar *data) {
                written.append(n);
                blocks[n] = QByteArray(reinterpret_cast<const char *>(data), size);
                return true;
            });
    }
    void set(int n, const char *hex) { blocks[n] = QByteArray::fromHex(hex).leftJustified(size, '\0'); }

    int size;
    std::map<int, QByteArray> blocks;
    QList<int> failing;
    QList<int> written;
    int reads = 0;
};

Keyboard::MacroLayout quarilLayout()
{
    return {};
}

Keyboard::MacroLayout smallLayout()
{
    Keyboard::MacroLayout l;
    l.blockSize = 16;
    l.blockCount = 6;
    l.macroKind = 0x0B;
    return l;
}

} // namespace

// The macro memory engine every macro-playing keyboard shares: chains, free blocks, writes.
class TestKeyboardMacroMemory : public QObject
{
    Q_OBJECT
private slots:
    void chainsAndFreeBlocks();
    void assembly_data();
    void assembly();
    void writeSplitsByThePlan();
    void rawBlocksGetFreeBlocks();
};

void TestKeyboardMacroMemory::chainsAndFreeBlocks()
{
    FakeBlocks fake(16, 6);
    fake.set(5, "0001 0104 8104 04fc");
    fake.set(4, "0105 8105 03fc");
    fake.set(3, "0106 04fc"); // back to 4: a loop
    MacroMemory m = fake.memory(smallLayout());
    const QList<int> used = m.usedBlocks({5, 9});
    QCOMPARE(used, (QList<int>{5, 9, 4, 3}));
    QCOMPARE(m.freeBlock(used), 2);
    QCOMPARE(m.freeBlock({0, 1, 2, 3, 4, 5}), -1);
    // Blocks already read are not read again.
    const int reads = fake.reads;
    m.usedBlocks({5});
    QCOMPARE(fake.reads, reads);
}

void TestKeyboardMacroMemory::assembly_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("macro");
    QTest::addRow("one block") << QByteArray("0003 0104 7f000002 8104 0000") << QByteArray() << 0
                               << QByteArray("0000 0104 7f000002 8104 0000");
    QTest::addRow("two blocks") << QByteArray("0003 0104 04fc") << QByteArray("8104 0000") << 0
                                << QByteArray("0000 0104 8104 0000");
    QTest::addRow("no closing pair") << QByteArray("0003 0104 0104 0104 0104 0104 0104 0104") << QByteArray() << 1
                                     << QByteArray();
    QTest::addRow("to a block outside") << QByteArray("0003 0104 09fc") << QByteArray() << 1 << QByteArray();
    QTest::addRow("to itself") << QByteArray("0003 0104 05fc") << QByteArray() << 1 << QByteArray();
    QTest::addRow("unreadable") << QByteArray("0003 0104 04fc") << QByteArray("fail") << 2 << QByteArray();
}

void TestKeyboardMacroMemory::assembly()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(int, result);
    QFETCH(QByteArray, macro);
    FakeBlocks fake(16, 6);
    fake.set(5, first.replace(' ', "").constData());
    if (second == "fail")
        fake.failing << 4;
    else
        fake.set(4, second.replace(' ', "").constData());
    MacroMemory m = fake.memory(smallLayout());
    QByteArray out("junk");
    QCOMPARE(int(m.assemble(5, &out)), result);
    QCOMPARE(out, QByteArray::fromHex(macro.replace(' ', "")));
}

void TestKeyboardMacroMemory::writeSplitsByThePlan()
{
    FakeBlocks fake(16, 6);
    MacroMemory m = fake.memory(smallLayout());
    Macro::QuarilRGB codec(QString(), 0x1B80B500, 2);
    QStringList lines;
    for (int i = 0; i < 5; ++i)
        lines << QStringLiteral("Send {a down}") << QStringLiteral("Send {a up}");
    QVERIFY(fake.blocks.size() == 6);
    TempProgramFolder folder;
    QVERIFY(folder.write(QStringLiteral("m.ahk"), Macro::encodeMacroText(lines)));
    QVERIFY(codec.load(folder.filePath(QStringLiteral("m.ahk"))));
    // 14 bytes of records per block: header and 6 records, then 7 and 7.
    QCOMPARE(codec.commands.size(), 10);
    const QList<int> breaks = m.plan(codec, false);
    QCOMPARE(breaks, (QList<int>{6}));
    QList<int> used{5, 3};
    QVERIFY(m.write(5, codec, 2, breaks, used));
    QCOMPARE(fake.written, (QList<int>{5, 4}));
    QCOMPARE(used, (QList<int>{5, 3, 4}));
    QCOMPARE(fake.blocks[5].right(2), QByteArray::fromHex("04fc"));
    QByteArray out;
    QCOMPARE(m.assemble(5, &out), MacroMemory::Assembly::Whole);
    QCOMPARE(out.size(), 2 + 20 + 2);
    QCOMPARE(m.repeatCount(5), 2);
}

void TestKeyboardMacroMemory::rawBlocksGetFreeBlocks()
{
    FakeBlocks fake(192, 35);
    MacroMemory m = fake.memory(quarilLayout());
    // A file's chain that names blocks 30 and 29, which another macro uses here.
    QByteArray a = QByteArray::fromHex("0001 0104 1efc").leftJustified(192, '\0');
    QByteArray b = QByteArray::fromHex("8104 1dfc").leftJustified(192, '\0');
    QByteArray c = QByteArray::fromHex("0105 8105 0000").leftJustified(192, '\0');
    QList<int> used{30, 29};
    QVERIFY(m.writeRaw(34, {a, b, c}, used));
    QCOMPARE(fake.written, (QList<int>{34, 33, 32}));
    QCOMPARE(fake.blocks[34].mid(4, 2), QByteArray::fromHex("21fc"));
    QCOMPARE(fake.blocks[33].mid(2, 2), QByteArray::fromHex("20fc"));
    QByteArray out;
    QCOMPARE(m.assemble(34, &out), MacroMemory::Assembly::Whole);
    QCOMPARE(out, QByteArray::fromHex("0000 0104 8104 0105 8105 0000"));
    // A chain the file does not carry to its end stops where the file does.
    fake.written.clear();
    QList<int> again{30, 29, 34, 33, 32};
    QVERIFY(m.writeRaw(31, {a}, again));
    QCOMPARE(fake.blocks[31].mid(4, 2), QByteArray(2, '\0'));
}

QTEST_MAIN(TestKeyboardMacroMemory)
#include "tst_keyboardmacromemory.moc"
