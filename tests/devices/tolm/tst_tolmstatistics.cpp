#include "tests/devices/tolm/tolmrig.h"

#include "devices/tolm/tolmkeys.h"
#include "tests/kit/faultrig.h"

#include <QSignalSpy>
#include <QtEndian>

namespace {

QByteArray statisticsWith(quint32 total, quint32 keyboard, quint32 extra)
{
    QByteArray block(64, '\0');
    qToLittleEndian(total, block.data());
    qToLittleEndian(keyboard, block.data() + 4);
    qToLittleEndian(extra, block.data() + 8);
    qToLittleEndian(quint32(3), block.data() + 12);
    return block;
}

void updateNow(Tolm &device)
{
    QVERIFY(QMetaObject::invokeMethod(&device, "slotUpdateStatistics"));
}

QByteArray press(int key)
{
    return QByteArray::fromHex("0411") + QByteArray(1, char(key / 8)) + QByteArray(1, char(~(1 << (key % 8))));
}

} // namespace

// The statistics page's list from the keyboard's counters and statistics block.
class TestTolmStatistics : public QObject
{
    Q_OBJECT
private slots:
    void listItems();
    void resetStartsFromZero();
    void failedReadsRepeatedOnReset();
    void failedCounterCountsNothing();
    void pressedKeysReadAgain();
    void noUpdateWhileAMacroPlays();
    void blockNotReadAtPlugIsNotWrittenOver();
    void refusedResetKeepsTheResetPoint_data();
    void refusedResetKeepsTheResetPoint();
};

void TestTolmStatistics::listItems()
{
    TolmRig rig(0xB409, [](SimTolm &sim) {
        sim.setPressCount(0x04, 10000);
        sim.setPressCount(0xE0, 2000);
        sim.setPressCount(0xA0, 345);
        sim.setStatistics(statisticsWith(12000, 11990, 10));
        sim.setCounters(hexBytes("11 22 33 44 55"));
    });
    const QVariantList items = rig.device->keyStatistics();
    QCOMPARE(items.size(), 13 + 232);
    QCOMPARE(items.at(0).toUInt(), 80u);   // travel 40
    QCOMPARE(items.at(1).toUInt(), 0x22u); // reply byte 4
    QCOMPARE(items.at(2).toUInt(), 0x33u);
    QCOMPARE(items.at(3).toUInt(), 3u);
    QCOMPARE(items.at(5).toUInt(), 740u); // 12345 * 60 / 1000
    QCOMPARE(items.at(6).toUInt(), 0x55u);
    QCOMPARE(items.at(7).toUInt(), 12345u);
    QCOMPARE(items.at(8).toUInt(), 12000u);
    QCOMPARE(items.at(9).toUInt(), 345u);
    QCOMPARE(items.at(10).toUInt(), 345u);
    QCOMPARE(items.at(11).toUInt(), 10u);
    QCOMPARE(items.at(12).toUInt(), 335u);
    QCOMPARE(items.at(13 + 0x04).toInt(), 10000);
    QCOMPARE(items.at(13 + 0xA0).toInt(), 345);
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmStatistics::resetStartsFromZero()
{
    TolmRig rig(0xB409, [](SimTolm &sim) {
        sim.setPressCount(0x04, 70);
        sim.setPressCount(0xA8, 5);
    });
    rig.sim->clearLog();
    rig.device->resetKeyStatistics();
    QCOMPARE(rig.sim->writeCommands(), QList<quint8>{0x12});
    QCOMPARE(rig.sim->statistics().left(12), hexBytes("4b 00 00 00 46 00 00 00 05 00 00 00"));
    const QVariantList items = rig.device->keyStatistics();
    QCOMPARE(items.at(7).toUInt(), 75u);
    QCOMPARE(items.at(8).toUInt(), 70u);
    QCOMPARE(items.at(9).toUInt(), 5u);
    QCOMPARE(items.at(10).toUInt(), 0u);
    QCOMPARE(items.at(11).toUInt(), 0u);
    QCOMPARE(items.at(12).toUInt(), 0u);
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmStatistics::failedReadsRepeatedOnReset()
{
    TolmRig rig(0xB409, [](SimTolm &sim) { sim.setPressCount(0x04, 70); });
    rig.sim->refuseCommand(0x93);
    rig.device->resetKeyStatistics();
    QCOMPARE(rig.sim->statistics().left(4), hexBytes("46 00 00 00"));
    QCOMPARE(rig.device->pressCount(0x04), 70);
}

void TestTolmStatistics::failedCounterCountsNothing()
{
    TolmRig rig(0xB409, [](SimTolm &sim) {
        sim.setPressCount(0x04, 70);
        sim.setPressCount(0x05, 30);
    });
    deliver(rig, press(keyOf(0x05)));
    rig.sim->refuseCommand(0x93);
    updateNow(*rig.device);
    QCOMPARE(rig.device->pressCount(0x05), -1);
    const QVariantList items = rig.device->keyStatistics();
    QCOMPARE(items.at(8).toUInt(), 70u);
    QCOMPARE(items.at(13 + 0x05).toInt(), -1);
}

void TestTolmStatistics::pressedKeysReadAgain()
{
    TolmRig rig;
    const int a = keyOf(0x04);
    deliver(rig, press(a));
    rig.sim->setPressCount(0x04, 9);
    rig.sim->setPressCount(0x05, 4);
    rig.sim->setCounters(hexBytes("00 00 07 00 00"));
    rig.sim->clearLog();
    updateNow(*rig.device);
    // Only the pressed key is read, then the keyboard counters.
    QCOMPARE(rig.sim->commands().size(), 2);
    QCOMPARE(rig.device->pressCount(0x04), 9);
    QCOMPARE(rig.device->pressCount(0x05), 0);
    QCOMPARE(rig.device->keyStatistics().at(2).toUInt(), 7u);
    rig.sim->clearLog();
    updateNow(*rig.device);
    QCOMPARE(rig.sim->commands().size(), 1);
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmStatistics::noUpdateWhileAMacroPlays()
{
    TolmRig rig;
    deliver(rig, hexBytes("04 0b 00 01"));
    deliver(rig, press(keyOf(0x04)));
    rig.sim->setPressCount(0x04, 9);
    rig.sim->clearLog();
    updateNow(*rig.device);
    QCOMPARE(rig.sim->commands(), QList<QByteArray>());
    QCOMPARE(rig.device->pressCount(0x04), 0);
    deliver(rig, hexBytes("04 0b ff 01"));
    updateNow(*rig.device);
    QCOMPARE(rig.device->pressCount(0x04), 9);
    TOLM_VERIFY_PROTOCOL(rig);
}

// The statistics block that did not come at plug-in is the keyboard's still: a record the keys
// raise goes into the block read again, never over it from a copy of zeros.
void TestTolmStatistics::blockNotReadAtPlugIsNotWrittenOver()
{
    QByteArray kept = statisticsWith(10000, 9000, 1000);
    kept[40] = char(0x55);
    TolmRig rig(0xB409, [&](SimTolm &sim) {
        sim.setStatistics(kept);
        sim.refuseCommand(0x92);
    });
    deliver(rig, press(keyOf(0x04)));
    deliver(rig, QByteArray::fromHex("0411") + QByteArray(1, char(keyOf(0x04) / 8)) + QByteArray(1, char(0xFF)));
    QCOMPARE(rig.sim->statistics(), kept);
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmStatistics::refusedResetKeepsTheResetPoint_data()
{
    QTest::addColumn<bool>("cut"); // gone after the first report of the block's write, else refused
    QTest::newRow("write refused") << false;
    QTest::newRow("gone after the first report of the write") << true;
}

// A reset the keyboard did not take leaves its reset point in the program's copy as well: the
// counts since the last reset stay what the keyboard counts.
void TestTolmStatistics::refusedResetKeepsTheResetPoint()
{
    QFETCH(bool, cut);
    const QByteArray kept = statisticsWith(0, 0, 0);
    const auto prepare = [&](SimTolm &sim) {
        sim.setPressCount(0x04, 70);
        sim.setStatistics(kept);
    };
    const quint8 write = quint8(TolmCommands::writeStatistics().at(1));
    int beforeWrite = -1;
    if (cut) {
        // The reports the reset sends before its write, on a twin of the keyboard.
        TolmRig twin(0xB409, prepare);
        twin.sim->clearLog();
        twin.device->resetKeyStatistics();
        beforeWrite = reportsBeforeCommand(*twin.sim, write);
        QVERIFY(beforeWrite >= 0);
    }
    TolmRig rig(0xB409, prepare);
    rig.sim->clearLog();
    if (!cut)
        rig.sim->refuseCommand(write);
    FaultRig fault(rig.sim.get(), cut ? DeviceFault::GoneAfterReports : DeviceFault::None, beforeWrite + 1);
    fault.operation();
    QVERIFY(rig.device->resetKeyStatistics() == Tolm::StatisticsReset::NotTaken);
    QCOMPARE(rig.sim->statistics(), kept);
    const QVariantList items = rig.device->keyStatistics();
    QCOMPARE(items.at(7).toUInt(), 70u);
    QCOMPARE(items.at(10).toUInt(), 70u);
    QCOMPARE(items.at(11).toUInt(), 70u);
}

QTEST_MAIN(TestTolmStatistics)
#include "tst_tolmstatistics.moc"
