#include "tests/devices/quarillite/quarilliterig.h"

#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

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
    void updateWhileTyping();
    void everyListAsksForAnUpdate();
    void reset();
    void resetStopsAtACounterThatCannotBeRead();
    void pendingKeysOutsideTheTable();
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

QTEST_MAIN(TestQuarilLiteStatistics)
#include "tst_quarillitestatistics.moc"
