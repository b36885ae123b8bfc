#include "tests/devices/quarillite/quarilliterig.h"

#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cstring>

// Key press statistics: what the statistics page shows, the reset point and the keyboard's
// counters read through the simulated keyboard.
class TestQuarilLiteStatistics : public QObject
{
    Q_OBJECT
private slots:
    void figures_data();
    void figures();
    void failedCounterIsUnavailable();
    void belowTheResetPointCountsNothing();
    void firstUpdateReadsEveryCounter();
    void updateWithNothingPending();
    void pendingKeysAreReadFirstAndOnce();
    void updateWhileTyping();
    void everyListAsksForAnUpdate();
    void reset();
    void resetStopsAtACounterThatCannotBeRead();
    void pendingKeysOutsideTheTable();
    void tellingKeyPositions_data();
    void tellingKeyPositions();
    void everyKeyHasAPlaceOfItsOwn();
    void heldKeysRaiseTheRecords_data();
    void heldKeysRaiseTheRecords();
};

namespace {

// Every counted counter known, at the given value.
void countAll(KeyPressStatistics &s, quint32 value)
{
    for (quint8 code : KeyPressStatistics::mainKeys() + KeyPressStatistics::extraKeys())
        s.setCounter(code, value);
}

quint32 blockWord(const QByteArray &block, int offset)
{
    return qFromLittleEndian<quint32>(block.constData() + offset);
}

} // namespace

void TestQuarilLiteStatistics::figures_data()
{
    QTest::addColumn<quint32>("perKey");
    QTest::addColumn<qulonglong>("total");
    QTest::addColumn<qulonglong>("perMinuteEntry");
    // 115 keys: 106 main, 9 extra.
    QTest::newRow("nothing pressed") << 0u << 0ull << 0ull;
    QTest::newRow("total 100000") << 0u << 100000ull << 6000ull;
    QTest::newRow("ten each") << 10u << 1150ull << 69ull;
    // Above 2^32 / 60 a 32-bit product would wrap.
    QTest::newRow("above 2^32 / 60") << 0u << 100000000ull << 6000000ull;
    QTest::newRow("every counter full") << 0xFFFFFFu << 115ull * 0xFFFFFF << 115ull * 0xFFFFFF * 60 / 1000;
}

void TestQuarilLiteStatistics::figures()
{
    QFETCH(quint32, perKey);
    QFETCH(qulonglong, total);
    QFETCH(qulonglong, perMinuteEntry);
    KeyPressStatistics s;
    countAll(s, perKey);
    if (perKey == 0) {
        // The whole total on a few main keys, at most 24 bits each.
        qulonglong left = total;
        for (quint8 code : KeyPressStatistics::mainKeys()) {
            const quint32 c = quint32(qMin<qulonglong>(left, 0xFFFFFF));
            s.setCounter(code, c);
            left -= c;
        }
        QCOMPARE(left, 0ull);
    }
    s.setKeyboardBytes(hexBytes("01 02 03 04 05"));
    QByteArray block(64, '\0');
    qToLittleEndian<quint32>(7, block.data() + 12);
    const float spread = 474.0f / 14.651602f;
    std::memcpy(block.data() + 16, &spread, 4);
    s.setBlock(block);

    const QVariantList list = s.list();
    QCOMPARE(list.size(), 245);
    QCOMPARE(list.at(0).toUInt(), 510u);
    QCOMPARE(list.at(1).toUInt(), 2u);
    QCOMPARE(list.at(2).toUInt(), 3u);
    QCOMPARE(list.at(3).toUInt(), 7u);
    QCOMPARE(list.at(4).toFloat(), spread);
    QCOMPARE(list.at(5).toULongLong(), perMinuteEntry);
    QCOMPARE(list.at(6).toUInt(), 5u);
    QCOMPARE(list.at(7).toULongLong(), total);
    QCOMPARE(list.at(8).toULongLong() + list.at(9).toULongLong(), total);
    QCOMPARE(list.at(9).toULongLong(), 9ull * perKey);
    QCOMPARE(list.at(10).toULongLong(), total);
    QCOMPARE(list.at(13 + 0x04).toUInt(), perKey ? perKey : quint32(qMin<qulonglong>(total, 0xFFFFFF)));
    // Codes no group counts read 0.
    QCOMPARE(list.at(13 + 0x70).toUInt(), 0u);
    QVERIFY(list.at(13 + 0x70).isValid());
}

void TestQuarilLiteStatistics::failedCounterIsUnavailable()
{
    QuarilLiteRig rig;
    for (quint8 code : KeyPressStatistics::mainKeys() + KeyPressStatistics::extraKeys())
        rig.sim->setPressCount(code, 100);
    rig.device->updateStatistics();
    QVERIFY(rig.device->resetKeyStatistics());
    rig.sim->setPressCount(0x04, 150);
    rig.device->statistics().addPendingKey(0x04);
    rig.device->statistics().addPendingKey(0x05);
    // The second pending key's counter cannot be read.
    rig.sim->refuseCommand(0x93, 2);
    rig.device->updateStatistics();
    const QVariantList list = rig.device->statisticsList();
    QVERIFY(!list.at(13 + 0x04).isValid());
    QVERIFY(!list.at(13 + 0x05).isValid());
    for (int entry : {5, 7, 8, 10, 11})
        QVERIFY2(!list.at(entry).isValid(), qPrintable(QString::number(entry)));
    // The extra keys are all known.
    QCOMPARE(list.at(9).toULongLong(), 900ull);
    QCOMPARE(list.at(12).toULongLong(), 0ull);

    // The next pass reads them again.
    rig.device->updateStatistics();
    const QVariantList again = rig.device->statisticsList();
    QCOMPARE(again.at(13 + 0x04).toUInt(), 150u);
    QCOMPARE(again.at(10).toULongLong(), 50ull);
    QCOMPARE(again.at(11).toULongLong(), 50ull);
}

void TestQuarilLiteStatistics::belowTheResetPointCountsNothing()
{
    KeyPressStatistics s;
    countAll(s, 1);
    QByteArray block(64, '\0');
    qToLittleEndian<quint32>(1000, block.data() + 0);
    qToLittleEndian<quint32>(900, block.data() + 4);
    qToLittleEndian<quint32>(100, block.data() + 8);
    s.setBlock(block);
    const QVariantList list = s.list();
    QCOMPARE(list.at(10).toULongLong(), 0ull);
    QCOMPARE(list.at(11).toULongLong(), 0ull);
    QCOMPARE(list.at(12).toULongLong(), 0ull);
}

void TestQuarilLiteStatistics::firstUpdateReadsEveryCounter()
{
    QuarilLiteRig rig;
    QVERIFY(!rig.device->statisticsList().at(7).isValid());
    rig.sim->setPressCount(0xA8, 77);
    rig.sim->clearLog();
    rig.device->updateStatistics();
    QList<quint8> expected(115, 0x93);
    expected.append(0x94);
    QCOMPARE(rig.sim->commandCodes(), expected);
    const QVariantList list = rig.device->statisticsList();
    QCOMPARE(list.at(7).toULongLong(), 77ull);
    QCOMPARE(list.at(9).toULongLong(), 77ull);
    QCOMPARE(list.at(13 + 0xA8).toUInt(), 77u);
    QCOMPARE(list.at(1).toUInt(), 1u);
    QVERIFY(!rig.device->link().transport()->isOpen());
}

void TestQuarilLiteStatistics::updateWithNothingPending()
{
    QuarilLiteRig rig;
    rig.device->updateStatistics();
    rig.sim->setKeyboardStatistics(hexBytes("10 20 30 40 50"));
    rig.sim->clearLog();
    rig.device->updateStatistics();
    QCOMPARE(rig.sim->commandCodes(), QList<quint8>{0x94});
    QCOMPARE(rig.device->statistics().keyboardBytes(), hexBytes("10 20 30 40 50"));

    rig.device->statistics().addPendingKey(0x2C);
    rig.device->statistics().addPendingKey(0x70);
    rig.sim->clearLog();
    rig.device->updateStatistics();
    QCOMPARE(rig.sim->commandCodes(), (QList<quint8>{0x93, 0x93, 0x94}));
    QCOMPARE(rig.sim->commands().at(1).toHex(' '), QuarilLiteCommands::readKeyPressCount(0x70).toHex(' '));
    QVERIFY(rig.device->statistics().pendingKeys().isEmpty());

    // A failed 0x94 keeps the bytes.
    rig.sim->refuseCommand(0x94);
    rig.sim->setKeyboardStatistics(hexBytes("00 00 00 00 00"));
    rig.device->updateStatistics();
    QCOMPARE(rig.device->statistics().keyboardBytes(), hexBytes("10 20 30 40 50"));
}

void TestQuarilLiteStatistics::pendingKeysAreReadFirstAndOnce()
{
    // Every counter is unknown at start: the pending keys come first, in their order, and a
    // pending key that is also a counted one is read once.
    QuarilLiteRig rig;
    rig.device->statistics().addPendingKey(0x70);
    rig.device->statistics().addPendingKey(0x04);
    rig.device->statistics().addPendingKey(0xA8);
    rig.sim->clearLog();
    rig.device->updateStatistics();
    QList<QByteArray> expected;
    for (quint8 code : {quint8(0x70), quint8(0x04), quint8(0xA8)})
        expected.append(QuarilLiteCommands::readKeyPressCount(code));
    for (const QList<quint8> *counted : {&KeyPressStatistics::mainKeys(), &KeyPressStatistics::extraKeys()})
        for (quint8 code : *counted)
            if (code != 0x04 && code != 0xA8)
                expected.append(QuarilLiteCommands::readKeyPressCount(code));
    expected.append(QuarilLiteCommands::readKeyboardStatistics());
    QCOMPARE(rig.sim->commands(), expected);
    // Known now: the next update reads only what is pending.
    rig.device->statistics().addPendingKey(0x04);
    rig.sim->clearLog();
    rig.device->updateStatistics();
    QCOMPARE(rig.sim->commandCodes(), (QList<quint8>{0x93, 0x94}));
}

void TestQuarilLiteStatistics::updateWhileTyping()
{
    QuarilLiteRig rig;
    rig.device->statistics().addPendingKey(0x04);
    rig.device->statistics().setTyping(true);
    rig.sim->clearLog();
    rig.device->updateStatistics();
    QCOMPARE(rig.sim->commandCodes(), QList<quint8>());
    QCOMPARE(rig.device->statistics().pendingKeys(), QList<quint8>{0x04});
    rig.device->statistics().setTyping(false);
    rig.device->updateStatistics();
    QVERIFY(rig.device->statistics().pendingKeys().isEmpty());
}

void TestQuarilLiteStatistics::everyListAsksForAnUpdate()
{
    QuarilLiteRig rig;
    rig.device->updateStatistics();
    rig.sim->clearLog();
    rig.device->statisticsList();
    rig.device->statisticsList();
    QTRY_COMPARE(rig.sim->commandCodes(), (QList<quint8>{0x94, 0x94}));
}

void TestQuarilLiteStatistics::reset()
{
    QuarilLiteRig rig;
    int n = 0;
    for (quint8 code : KeyPressStatistics::mainKeys())
        rig.sim->setPressCount(code, 1000 + n++);
    for (quint8 code : KeyPressStatistics::extraKeys())
        rig.sim->setPressCount(code, 5);
    QByteArray tail(64, '\0');
    tail.replace(20, 4, hexBytes("DE AD BE EF"));
    rig.sim->setStatisticsBlock(tail);
    rig.reconstruct();
    rig.sim->clearLog();
    QVERIFY(rig.device->resetKeyStatistics());
    QList<quint8> expected(115, 0x93);
    expected.append(0x12);
    QCOMPARE(rig.sim->commandCodes(), expected);
    const quint64 main = 106 * 1000 + 105 * 106 / 2;
    const QByteArray block = rig.sim->statisticsBlock();
    QCOMPARE(blockWord(block, 0), quint32(main + 45));
    QCOMPARE(blockWord(block, 4), quint32(main));
    QCOMPARE(blockWord(block, 8), 45u);
    QCOMPARE(block.mid(20, 4), hexBytes("DE AD BE EF"));
    const QVariantList list = rig.device->statisticsList();
    QCOMPARE(list.at(7).toULongLong(), qulonglong(blockWord(block, 0)));
    QCOMPARE(list.at(10).toULongLong(), 0ull);
    QCOMPARE(list.at(11).toULongLong(), 0ull);
    QCOMPARE(list.at(12).toULongLong(), 0ull);
    QVERIFY(!rig.device->link().transport()->isOpen());
}

void TestQuarilLiteStatistics::resetStopsAtACounterThatCannotBeRead()
{
    QuarilLiteRig rig;
    const QByteArray before = rig.sim->statisticsBlock();
    // One failure is read again; three in a row end the reset.
    rig.sim->refuseCommand(0x93, 1);
    QVERIFY(rig.device->resetKeyStatistics());
    rig.sim->clearLog();
    rig.sim->refuseCommand(0x93, 3);
    QVERIFY(!rig.device->resetKeyStatistics());
    QCOMPARE(rig.sim->commandCodes(), (QList<quint8>{0x93, 0x93, 0x93}));
    QVERIFY(!rig.device->link().transport()->isOpen());
    QVERIFY(!rig.device->statisticsList().at(13 + 0x04).isValid());
    Q_UNUSED(before)
}

void TestQuarilLiteStatistics::pendingKeysOutsideTheTable()
{
    KeyPressStatistics s;
    s.addPendingKey(232);
    s.addPendingKey(-1);
    s.addPendingKey(231);
    QCOMPARE(s.pendingKeys(), QList<quint8>{231});
    s.setCounter(500, 1);
    QVERIFY(!s.counter(500));
    QCOMPARE(s.blockValue(62), 0u);
}

void TestQuarilLiteStatistics::tellingKeyPositions_data()
{
    QTest::addColumn<quint16>("productId");
    QTest::addColumn<int>("code");
    QTest::addColumn<QPoint>("place");
    const struct
    {
        const char *name;
        int code;
        QPoint place;
    } telling[] = {
        {"Escape", 0x29, {55, 27}},       {"F1", 0x3A, {109, 27}},         {"Pause", 0x48, {529, 27}},
        {"extra key A0", 0xA0, {20, 62}}, {"grave accent", 0x35, {55, 62}}, {"digit 1", 0x1E, {82, 62}},
        {"Backspace", 0x2A, {411, 62}},   {"Tab", 0x2B, {55, 90}},          {"extra key A1", 0xA1, {20, 90}},
        {"extra key A2", 0xA2, {20, 117}}, {"left Shift", 0xE1, {55, 145}}, {"Space", 0x2C, {163, 173}},
        {"right arrow", 0x4F, {529, 173}}, {"extra key A3", 0xA3, {198, 224}}, {"extra key A8", 0xA8, {471, 224}},
    };
    for (quint16 productId : {quint16(0xB40E), quint16(0xB4F8)}) {
        for (const auto &t : telling)
            QTest::addRow("%04x %s", productId, t.name) << productId << t.code << t.place;
    }
}

void TestQuarilLiteStatistics::tellingKeyPositions()
{
    QFETCH(quint16, productId);
    QFETCH(int, code);
    QFETCH(QPoint, place);
    QuarilLiteRig rig(productId);
    QCOMPARE(rig.device->keyPositions().size(), 111);
    QVERIFY(rig.device->keyPositions().contains(uchar(code)));
    QCOMPARE(rig.device->keyPositions().value(uchar(code)), place);
}

void TestQuarilLiteStatistics::everyKeyHasAPlaceOfItsOwn()
{
    QuarilLiteRig rig;
    const Keyboard::KeyPositions &positions = rig.device->keyPositions();
    const QList<int> rows{27, 62, 90, 117, 145, 173, 224};
    QMap<int, QList<int>> xByRow;
    for (auto it = positions.cbegin(); it != positions.cend(); ++it) {
        QVERIFY2(rows.contains(it.value().y()), qPrintable(QString::number(it.key(), 16)));
        QVERIFY2(!xByRow[it.value().y()].contains(it.value().x()), qPrintable(QString::number(it.key(), 16)));
        xByRow[it.value().y()].append(it.value().x());
    }
    // Within a row no two keys are closer than a key's width.
    for (QList<int> &xs : xByRow) {
        std::sort(xs.begin(), xs.end());
        for (qsizetype i = 1; i < xs.size(); ++i)
            QVERIFY2(xs.at(i) - xs.at(i - 1) >= 26, qPrintable(QString::number(xs.at(i))));
    }
    // The keys the keyboard's matrix names, but no picture place: the keypad's 0 and point, the
    // right Windows key and the key left of Enter on other layouts.
    for (uchar code : {uchar(0x62), uchar(0x63), uchar(0xE7), uchar(0x32)})
        QVERIFY(!positions.contains(code));
}

void TestQuarilLiteStatistics::heldKeysRaiseTheRecords_data()
{
    QTest::addColumn<QByteArray>("stored"); // block bytes 12-19
    QTest::addColumn<QList<uchar>>("held");
    QTest::addColumn<bool>("mostRaised");
    QTest::addColumn<bool>("spreadRaised");
    QTest::addColumn<quint32>("most");
    QTest::addColumn<float>("spread");
    const QByteArray none(8, '\0');
    const auto stored = [](quint32 most, float spread) {
        QByteArray b(4, '\0');
        qToLittleEndian(most, b.data());
        return b + floatBytes(spread);
    };
    QTest::newRow("nothing held") << none << QList<uchar>{} << false << false << 0u << 0.0f;
    QTest::newRow("one key: no spread") << none << QList<uchar>{0x29} << true << false << 1u << 0.0f;
    QTest::newRow("Escape and F1") << none << QList<uchar>{0x29, 0x3A} << true << true << 2u << spreadOf(54, 0);
    QTest::newRow("Escape and Space") << none << QList<uchar>{0x2C, 0x29} << true << true << 2u
                                      << spreadOf(108, 146);
    QTest::newRow("the widest pair of three") << none << QList<uchar>{0x35, 0x2A, 0x1E} << true << true << 3u
                                              << spreadOf(356, 0);
    QTest::newRow("extra keys A0 and A8") << none << QList<uchar>{0xA0, 0xA8} << true << true << 2u
                                          << spreadOf(451, 162);
    // The keypad point has no place: it counts at (0, 0), and so does a key without a code.
    QTest::newRow("a key without a place") << none << QList<uchar>{0x29, 0x63} << true << true << 2u
                                           << spreadOf(55, 27);
    QTest::newRow("a key without a code") << none << QList<uchar>{0x00, 0x4F} << true << true << 2u
                                          << spreadOf(529, 173);
    QTest::newRow("narrower than the record") << stored(5, 20.0f) << QList<uchar>{0x29, 0x2C} << false << false
                                              << 5u << 20.0f;
    QTest::newRow("wider than the record") << stored(5, 1.0f) << QList<uchar>{0x29, 0x3A} << false << true << 5u
                                           << spreadOf(54, 0);
    QTest::newRow("as wide as the record") << stored(2, spreadOf(54, 0)) << QList<uchar>{0x29, 0x3A} << false
                                           << false << 2u << spreadOf(54, 0);
    // FF FF FF FF is no number: a block never written holds no spread to beat.
    QTest::newRow("the record no number") << (stored(0, 0.0f).left(4) + hexBytes("ff ff ff ff"))
                                          << QList<uchar>{0x29, 0x3A} << true << true << 2u << spreadOf(54, 0);
}

void TestQuarilLiteStatistics::heldKeysRaiseTheRecords()
{
    QFETCH(QByteArray, stored);
    QFETCH(QList<uchar>, held);
    QFETCH(bool, mostRaised);
    QFETCH(bool, spreadRaised);
    QFETCH(quint32, most);
    QFETCH(float, spread);
    KeyPressStatistics s;
    QByteArray block(64, char(0x5A));
    block.replace(12, 8, stored);
    s.setBlock(block);
    const KeyPressStatistics::RaisedRecords raised =
        s.recordHeldKeys(held, Keyboard::fullSizeKeyPositions());
    QCOMPARE(raised.mostKeysHeld, mostRaised);
    QCOMPARE(raised.widestSpread, spreadRaised);
    QCOMPARE(s.blockValue(KeyPressStatistics::Block::MostKeysHeld), most);
    QCOMPARE(s.block().mid(16, 4).toHex(' '), floatBytes(spread).toHex(' '));
    QCOMPARE(s.widestSpread(), spread);
    // Nothing else of the block changes.
    QCOMPARE(s.block().left(12), block.left(12));
    QCOMPARE(s.block().mid(20), block.mid(20));
}

QTEST_MAIN(TestQuarilLiteStatistics)
#include "tst_quarillitestatistics.moc"
