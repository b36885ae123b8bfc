#include "devices/keyboard/keyboardmacrolayouts.h"
#include "devices/keyboard/keyboardmacromemory.h"
#include "devices/quariln5/quariln5models.h"
#include "framework/macroquarilrgb.h"
#include "tests/kit/testkit.h"

#include <QLoggingCategory>
#include <QTest>

#include <map>

using Keyboard::MacroMemory;

Q_DECLARE_METATYPE(Keyboard::MacroLayout)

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
                if (writesLeft == 0)
                    return false;
                if (writesLeft > 0)
                    --writesLeft;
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
    // Writes taken before the keyboard takes no more; -1 every one.
    int writesLeft = -1;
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


// A record of given bytes, whatever codec would make it.
class RawCmd : public Macro::Cmd
{
public:
    explicit RawCmd(const QByteArray &bytes) : bytes(bytes) {}
    const uchar *output(int *length) override
    {
        *length = int(bytes.size());
        return reinterpret_cast<const uchar *>(bytes.constData());
    }

private:
    QByteArray bytes;
};

class RawCmds : public Macro::Cmds
{
public:
    // count key records, a down and an up in turn; more records of their own behind them.
    explicit RawCmds(int count, const QList<QByteArray> &more = {})
    {
        for (int i = 0; i < count; ++i)
            append(new RawCmd(QByteArray::fromHex(i % 2 ? "8104" : "0104")));
        for (const QByteArray &bytes : more)
            append(new RawCmd(bytes));
    }
    void parse(const uchar *, uint) override {}
};

// The records of count key records, as RawCmds lays them out.
QByteArray keyRecords(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += QByteArray::fromHex(i % 2 ? "8104" : "0104");
    return bytes;
}

QByteArray blockOf(const Keyboard::MacroLayout &layout, const QByteArray &bytes)
{
    return bytes.leftJustified(layout.blockSize, '\0');
}

// Whether a macro of a few key records and one record of length bytes fits the layout.
bool fitsLayout(const Keyboard::MacroLayout &layout, int length)
{
    FakeBlocks fake(layout.blockSize, layout.blockCount);
    const MacroMemory m = fake.memory(layout);
    return m.fits(RawCmds(4, {QByteArray(length, '\x04')}));
}

void addLayoutRows()
{
    QTest::addColumn<Keyboard::MacroLayout>("layout");
    namespace Rows = Keyboard::MacroLayouts;
    QTest::newRow("Tolm") << Rows::tolm();
    QTest::newRow("Tolm, small-memory firmware") << Rows::tolm(100);
    QTest::newRow("Quaril Lite") << Rows::quarilLite(QuarilLiteModels[0].macroBlocks);
    QTest::newRow("Quaril N5") << Rows::quarilLite(QuarilN5Models[0].macroBlocks);
    QTest::newRow("Quaril RGB") << Rows::quarilRGB();
    QTest::newRow("Quaril R7 RGB") << Rows::quarilR7RGB();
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
    void layoutRows_data();
    void layoutRows();
    void chainOnEachLayout_data() { addLayoutRows(); }
    void chainOnEachLayout();
    void brokenLinksEnd_data();
    void brokenLinksEnd();
    void recordThatCannotFitRefused_data() { addLayoutRows(); }
    void recordThatCannotFitRefused();
    void recordingBlockTakenIsTold();
    void cutWriteKeepsOneWholeMacro_data();
    void cutWriteKeepsOneWholeMacro();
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
    // The continuation first: the first block, which a key names, goes last.
    QCOMPARE(fake.written, (QList<int>{4, 5}));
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
    // From the chain's end: the first block, which a key names, goes last.
    QCOMPARE(fake.written, (QList<int>{32, 33, 34}));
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


void TestKeyboardMacroMemory::layoutRows_data()
{
    QTest::addColumn<Keyboard::MacroLayout>("layout");
    QTest::addColumn<int>("blockSize");
    QTest::addColumn<int>("blockCount");
    QTest::addColumn<int>("macroKind");
    namespace Rows = Keyboard::MacroLayouts;
    QTest::newRow("Tolm") << Rows::tolm() << 128 << 145 << 0x0B;
    QTest::newRow("Tolm, small-memory firmware") << Rows::tolm(100) << 128 << 100 << 0x0B;
    QTest::newRow("Quaril Lite") << Rows::quarilLite(QuarilLiteModels[0].macroBlocks) << 128 << 100 << 0x0B;
    QTest::newRow("Quaril N5") << Rows::quarilLite(QuarilN5Models[0].macroBlocks) << 128 << 100 << 0x0B;
    QTest::newRow("Quaril RGB") << Rows::quarilRGB() << 192 << 35 << 0x04;
    QTest::newRow("Quaril R7 RGB") << Rows::quarilR7RGB() << 192 << 35 << 0x04;
}

void TestKeyboardMacroMemory::layoutRows()
{
    QFETCH(Keyboard::MacroLayout, layout);
    QFETCH(int, blockSize);
    QFETCH(int, blockCount);
    QFETCH(int, macroKind);
    QCOMPARE(layout.blockSize, blockSize);
    QCOMPARE(layout.blockCount, blockCount);
    QCOMPARE(int(layout.macroKind), macroKind);
    QCOMPARE(layout.headerSize, 2);
    QCOMPARE(int(layout.continuationMark), 0xFC);
    QCOMPARE(layout.firstBlockByte, 2);
    // Every block number fits the one byte a link or a key definition holds.
    QVERIFY(blockCount <= 256);
}

void TestKeyboardMacroMemory::chainOnEachLayout()
{
    QFETCH(Keyboard::MacroLayout, layout);
    // The 128-byte chains split when a block reaches its capacity, the 192-byte ones past it.
    const bool atLimit = layout.blockSize == 128;
    const int headRecords = atLimit ? 61 : 94;
    const int chainRecords = atLimit ? 62 : 95;
    FakeBlocks fake(layout.blockSize, layout.blockCount);
    MacroMemory m = fake.memory(layout);
    const int top = layout.blockCount - 1;

    const RawCmds macro(headRecords + chainRecords + 3);
    const QList<int> breaks = m.plan(macro, atLimit);
    QCOMPARE(breaks, (QList<int>{headRecords, headRecords + chainRecords}));
    QList<int> used;
    QVERIFY(m.write(top, macro, 7, breaks, used));
    // The chain is written from its end: the first block, which the key names, goes last.
    QCOMPARE(fake.written, (QList<int>{top - 2, top - 1, top}));
    QCOMPARE(used, (QList<int>{top, top - 1, top - 2}));
    // Each block ends its records with [next, FC]; the last with the end pair.
    QCOMPARE(fake.blocks[top].left(2), QByteArray::fromHex("0007"));
    QCOMPARE(fake.blocks[top].mid(2 + 2 * headRecords, 2), QByteArray(1, char(top - 1)) + '\xfc');
    QCOMPARE(fake.blocks[top - 1].mid(2 * chainRecords, 2), QByteArray(1, char(top - 2)) + '\xfc');
    QCOMPARE(fake.blocks[top - 2], blockOf(layout, keyRecords(headRecords + chainRecords + 3).right(6)));
    QCOMPARE(m.repeatCount(top), 7);

    m.forgetAll();
    QCOMPARE(m.usedBlocks({top}), (QList<int>{top, top - 1, top - 2}));
    QByteArray out;
    QList<int> chain;
    QCOMPARE(m.assemble(top, &out, &chain), MacroMemory::Assembly::Whole);
    QCOMPARE(chain, (QList<int>{top, top - 1, top - 2}));
    const QByteArray header = layout.assemblyKeepsRepeat ? QByteArray::fromHex("0007") : QByteArray(2, '\0');
    QCOMPARE(out, header + keyRecords(headRecords + chainRecords + 3) + QByteArray(2, '\0'));

    // Records that fill the head block to its last byte: the 128-byte chains keep them in one
    // block without an end pair, the others move the last record on.
    const QByteArray last(layout.blockSize - 2 - 2 * headRecords, '\x04');
    QCOMPARE(m.plan(RawCmds(headRecords, {last}), atLimit).isEmpty(), layout.lastMayFill);
    QCOMPARE(m.plan(RawCmds(headRecords, {last, QByteArray::fromHex("0104")}), atLimit).size(), 1);

    // No room for a chain longer than the free blocks: nothing is written.
    fake.written.clear();
    QList<int> nearlyFull;
    for (int n = 2; n < layout.blockCount; ++n)
        nearlyFull << n;
    QVERIFY(!m.hasRoom(1, nearlyFull, 2));
    QVERIFY(!m.write(1, macro, 0, breaks, nearlyFull));
    QCOMPARE(fake.written, QList<int>());
    QVERIFY(m.hasRoom(1, nearlyFull, 1));
    // A first block the list already holds counts once.
    QVERIFY(m.hasRoom(2, nearlyFull, 2));
}

void TestKeyboardMacroMemory::brokenLinksEnd_data()
{
    QTest::addColumn<Keyboard::MacroLayout>("layout");
    QTest::addColumn<int>("link");         // from the head block's link: 0 the next block below
    QTest::addColumn<int>("secondLink");   // the link of that block, -1 none
    QTest::addColumn<bool>("secondFails");
    QTest::addColumn<int>("chainLength");  // blocks listed as used
    namespace Rows = Keyboard::MacroLayouts;
    const QList<std::pair<const char *, Keyboard::MacroLayout>> layouts{
        {"Tolm", Rows::tolm()},
        {"Quaril Lite", Rows::quarilLite(QuarilLiteModels[0].macroBlocks)},
        {"Quaril N5", Rows::quarilLite(QuarilN5Models[0].macroBlocks)},
        {"Quaril RGB", Rows::quarilRGB()},
        {"Quaril R7 RGB", Rows::quarilR7RGB()},
    };
    for (const auto &[name, layout] : layouts) {
        const int top = layout.blockCount - 1;
        QTest::addRow("%s: loop back to the head block", name) << layout << top - 1 << top << false << 2;
        QTest::addRow("%s: link to itself", name) << layout << top << -1 << false << 1;
        QTest::addRow("%s: link beyond the memory", name) << layout << layout.blockCount << -1 << false << 1;
        QTest::addRow("%s: link far beyond the memory", name) << layout << 0xC8 << -1 << false << 1;
        QTest::addRow("%s: link to a block that cannot be read", name) << layout << top - 1 << -1 << true << 2;
    }
}

void TestKeyboardMacroMemory::brokenLinksEnd()
{
    QFETCH(Keyboard::MacroLayout, layout);
    QFETCH(int, link);
    QFETCH(int, secondLink);
    QFETCH(bool, secondFails);
    QFETCH(int, chainLength);
    FakeBlocks fake(layout.blockSize, layout.blockCount);
    const int top = layout.blockCount - 1;
    fake.blocks[top] = blockOf(layout, QByteArray::fromHex("0001 0104") + char(link) + '\xfc');
    if (secondLink >= 0)
        fake.blocks[top - 1] = blockOf(layout, QByteArray::fromHex("8104") + char(secondLink) + '\xfc');
    if (secondFails)
        fake.failing << top - 1;
    MacroMemory m = fake.memory(layout);

    bool readFailed = false;
    const QList<int> used = m.usedBlocks({top}, &readFailed);
    QCOMPARE(used.size(), chainLength);
    QCOMPARE(used.first(), top);
    QCOMPARE(readFailed, secondFails);
    for (int n : used)
        QVERIFY(m.isBlock(n));

    QByteArray out;
    const MacroMemory::Assembly result = m.assemble(top, &out);
    if (layout.chainEndsWhereItBreaks) {
        // The macro ends where its chain breaks, as if an end pair stood there.
        QCOMPARE(result, MacroMemory::Assembly::Whole);
        const QByteArray records = secondLink >= 0 ? QByteArray::fromHex("0104 8104") : QByteArray::fromHex("0104");
        QCOMPARE(out, QByteArray::fromHex("0001") + records + QByteArray(2, '\0'));
    } else {
        QCOMPARE(result, secondFails ? MacroMemory::Assembly::Unreadable : MacroMemory::Assembly::Malformed);
        QCOMPARE(out, QByteArray());
    }
}

void TestKeyboardMacroMemory::recordThatCannotFitRefused()
{
    QFETCH(Keyboard::MacroLayout, layout);
    // A record as long as a block's room for records leaves none for its link, unless it ends a
    // macro that may fill its last block to the end.
    QCOMPARE(fitsLayout(layout, layout.capacity()), layout.lastMayFill);
    // As long as a block, it fills a block of its own where a macro may fill its last block.
    QCOMPARE(fitsLayout(layout, layout.blockSize), layout.lastMayFill);
    QVERIFY(!fitsLayout(layout, layout.blockSize - 1));
    QVERIFY(!fitsLayout(layout, layout.blockSize + 2));
    QVERIFY(fitsLayout(layout, layout.capacity() - 2));
    FakeBlocks fake(layout.blockSize, layout.blockCount);
    MacroMemory m = fake.memory(layout);
    const RawCmds notLast(0, {QByteArray(layout.capacity(), '\x04'), QByteArray::fromHex("0104")});
    QVERIFY(!m.fits(notLast));
    if (!layout.lastMayFill)
        return;
    // Alone, it ends exactly at the first block's end: one block, no closing pair.
    const RawCmds alone(0, {QByteArray(layout.capacity(), '\x04')});
    QVERIFY(m.fits(alone));
    const QList<int> breaks = m.plan(alone, true);
    QCOMPARE(breaks, QList<int>());
    QList<int> used;
    QVERIFY(m.write(3, alone, 0, breaks, used));
    QCOMPARE(fake.blocks[3], QByteArray(2, '\0') + QByteArray(layout.capacity(), '\x04'));

    // A last command as long as a block: the first block links to a block it fills alone.
    const QByteArray whole(layout.blockSize, '\x04');
    const RawCmds filling(4, {whole});
    QVERIFY(m.fits(filling));
    const QList<int> fillingBreaks = m.plan(filling, true);
    QCOMPARE(fillingBreaks, QList<int>{4});
    QList<int> taken{3};
    fake.written.clear();
    QVERIFY(m.write(3, filling, 0, fillingBreaks, taken));
    const int next = layout.blockCount - 1;
    QCOMPARE(taken, (QList<int>{3, next}));
    QCOMPARE(fake.blocks[3], blockOf(layout, QByteArray(2, '\0') + keyRecords(4) + char(next) + '\xfc'));
    QCOMPARE(fake.blocks[next], whole);
    QByteArray out;
    QCOMPARE(m.assemble(3, &out), MacroMemory::Assembly::Whole);
    QCOMPARE(out, QByteArray(2, '\0') + keyRecords(4) + whole + QByteArray(2, '\0'));
}

Q_LOGGING_CATEGORY(lcMemoryTest, "kelm.test.memory")

// A chain that runs into the blocks the keyboard's own recordings take says so, as a head block
// taken there does.
void TestKeyboardMacroMemory::recordingBlockTakenIsTold()
{
    const Keyboard::MacroLayout layout = Keyboard::MacroLayouts::tolm();
    FakeBlocks fake(layout.blockSize, layout.blockCount);
    MacroMemory m = fake.memory(layout);
    m.setLog(&lcMemoryTest());
    QList<int> used;
    for (int n = layout.recordingBlocks; n < layout.blockCount; ++n)
        used << n;
    const RawCmds macro(70);
    const QList<int> breaks = m.plan(macro, true);
    QCOMPARE(breaks.size(), 1);
    QTest::ignoreMessage(QtDebugMsg, "Macro Index OTF Key conflict ALERT!!!!!!");
    QVERIFY(m.write(layout.blockCount - 1, macro, 0, breaks, used));
    QVERIFY(used.contains(layout.recordingBlocks - 1));
}

// A chain written over a one-block macro in place, the keyboard taking only the first n block
// writes: the first block still plays the old macro, or the whole new one.
void TestKeyboardMacroMemory::cutWriteKeepsOneWholeMacro_data()
{
    QTest::addColumn<bool>("raw");
    QTest::addColumn<int>("writes");
    for (int n = 0; n <= 3; ++n) {
        QTest::addRow("from a macro file, %d writes taken", n) << false << n;
        QTest::addRow("from a profile file, %d writes taken", n) << true << n;
    }
}

void TestKeyboardMacroMemory::cutWriteKeepsOneWholeMacro()
{
    QFETCH(bool, raw);
    QFETCH(int, writes);
    const Keyboard::MacroLayout layout = Keyboard::MacroLayouts::quarilR7RGB();
    FakeBlocks fake(layout.blockSize, layout.blockCount);
    const QByteArray old = blockOf(layout, QByteArray::fromHex("0001") + keyRecords(4));
    fake.blocks[34] = old;
    MacroMemory m = fake.memory(layout);
    QByteArray before;
    QCOMPARE(m.assemble(34, &before), MacroMemory::Assembly::Whole);
    const RawCmds macro(94 + 95 + 3);
    fake.writesLeft = writes;
    QList<int> used{34};
    bool written = false;
    if (raw) {
        const QByteArray records = keyRecords(94 + 95 + 3);
        const QByteArray a = blockOf(layout, QByteArray::fromHex("0001") + records.left(188) + QByteArray::fromHex("00fc"));
        const QByteArray b = blockOf(layout, records.mid(188, 190) + QByteArray::fromHex("00fc"));
        const QByteArray c = blockOf(layout, records.mid(378));
        written = m.writeRaw(34, {a, b, c}, used);
    } else {
        written = m.write(34, macro, 1, m.plan(macro, false), used);
    }
    QCOMPARE(written, writes >= 3);
    m.forgetAll();
    QByteArray played;
    QCOMPARE(m.assemble(34, &played), MacroMemory::Assembly::Whole);
    if (writes < 3)
        QCOMPARE(played, before);
    else
        QCOMPARE(played, QByteArray::fromHex("0000") + keyRecords(94 + 95 + 3) + QByteArray(2, '\0'));
}

QTEST_MAIN(TestKeyboardMacroMemory)
#include "tst_keyboardmacromemory.moc"
