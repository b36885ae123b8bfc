#include "devices/quarillite/quarillitelink.h"
#include "tests/devices/quarillite/quarilliterig.h"

#include "platform/hid/hidpacing.h"

#include <QTest>

#include <functional>

using namespace QuarilLiteCommands;

Q_DECLARE_METATYPE(std::function<QByteArray()>)

// The Quaril Lite wire format: every packet the program builds, what it reads from replies, and
// the transfers of the link against the simulated keyboard.
class TestQuarilLiteCommands : public QObject
{
    Q_OBJECT
private slots:
    void packets_data();
    void packets();
    void replies_data();
    void replies();
    void events_data();
    void events();

    void readTakesOneInputReportPerChunk();
    void writeFillsItsLastReportWithZeros();
    void queryWithoutDataReadsNoInputReport();
    void brokenReadLeavesTheCallersCopy();
    void refusedCommandFailsTheQuery();
    void failedOpenDisablesTheLinkForGood();

private:
    // The link on the command interface of a simulated keyboard.
    struct LinkRig
    {
        TempProgramFolder folder;
        SimBusScope scope;
        SimQuarilLite sim{0xB40E};
        std::unique_ptr<QuarilLiteLink> link;
        LinkRig()
        {
            scope.bus().plug(&sim);
            link = std::make_unique<QuarilLiteLink>(sim.interfaces().at(SimQuarilLite::CommandInterface).path);
        }
        ~LinkRig()
        {
            link.reset();
            scope.bus().unplug(&sim);
            QCOMPARE(sim.protocolErrors(), QStringList());
        }
    };
};

void TestQuarilLiteCommands::packets_data()
{
    QTest::addColumn<std::function<QByteArray()>>("build");
    QTest::addColumn<QByteArray>("bytes");
    const auto row = [](const char *name, std::function<QByteArray()> build, const char *hex) {
        QTest::newRow(name) << build << hexBytes(hex);
    };
    row("select profile 3", [] { return selectProfile(3); }, "00 01 03 00 00 00 00 00 AE");
    row("options", [] { return writeOptions(0x49, 0x92, 9); }, "00 02 49 92 09 00 00 00 4C");
    row("options at start", [] { return startOptions(0x40); }, "00 02 49 92 09 00 00 00 4C");
    row("profile option A", [] { return writeProfileOptionA(1, 0x33); }, "00 05 01 33 00 00 00 00 93");
    row("profile option B in byte 4", [] { return writeProfileOptionB(2, 5); }, "00 06 02 00 05 00 00 00 A7");
    row("LED mode", [] { return writeLedMode(4, 7, 2, 1); }, "00 07 04 00 07 02 01 00 BF");
    row("keyboard mode", [] { return writeKeyboardMode(2); }, "00 08 02 00 00 00 00 00 A0");
    row("show colour", [] { return showColour(0x10, 0x20, 0x30); }, "00 0A 00 08 01 10 20 30 D9");
    row("recording starts", [] { return recordingStarts(); }, "00 0A 02 FA FF 00 00 00 AF");
    row("recording awaits key", [] { return recordingAwaitsKey(); }, "00 0A 02 7D FF 00 00 00 22");
    row("recording tick", [] { return recordingTick(false); }, "00 0A 01 FA FF 00 00 00 AE");
    row("recording tick awaiting key", [] { return recordingTick(true); }, "00 0A 01 7D FF 00 00 00 2D");
    row("recording ends", [] { return recordingEnds(); }, "00 0A 01 01 01 00 00 00 A7");
    row("firmware version", [] { return readFirmwareVersion(); }, "00 80 00 00 00 00 00 00 2A");
    row("active profile", [] { return readActiveProfile(); }, "00 81 00 00 00 00 00 00 2B");
    row("read options", [] { return readOptions(); }, "00 82 00 00 00 00 00 00 28");
    row("read option A", [] { return readProfileOptionA(5); }, "00 85 05 00 00 00 00 00 20");
    row("read option B", [] { return readProfileOptionB(5); }, "00 86 05 00 00 00 00 00 21");
    row("read LED mode", [] { return readLedMode(5); }, "00 87 05 00 00 00 00 00 26");
    row("read keyboard mode", [] { return readKeyboardMode(); }, "00 88 00 00 00 00 00 00 22");
    row("press count", [] { return readKeyPressCount(0x29); }, "00 93 00 29 00 00 00 00 16");
    row("keyboard statistics", [] { return readKeyboardStatistics(); }, "00 94 00 00 00 00 00 00 3E");
    row("colour table, 30 bytes", [] { return writeColourTable(); }, "00 0B 00 00 1E 00 00 00 83");
    row("key table, 10 reports", [] { return writeKeyTable(); }, "00 0C 00 00 0A 00 00 00 BC");
    row("read key table", [] { return readKeyTable(); }, "00 8C 00 00 00 00 00 00 26");
    row("define keys, 2 reports", [] { return writeDefineKeys(1); }, "00 0D 01 00 02 00 00 00 BA");
    row("read define keys", [] { return readDefineKeys(1); }, "00 8D 01 00 00 00 00 00 24");
    row("second keys, 4 reports", [] { return writeSecondKeys(1); }, "00 0E 01 00 04 00 00 00 B9");
    row("read second keys", [] { return readSecondKeys(1); }, "00 8E 01 00 00 00 00 00 25");
    row("macro block 99, 2 reports", [] { return writeMacroBlock(99); }, "00 10 00 63 02 00 00 00 DF");
    row("read macro block 99", [] { return readMacroBlock(99); }, "00 90 00 63 00 00 00 00 59");
    row("statistics block, 64 bytes", [] { return writeStatisticsBlock(); }, "00 12 00 00 40 00 00 00 F8");
    row("read statistics block", [] { return readStatisticsBlock(); }, "00 92 00 00 00 00 00 00 38");
}

void TestQuarilLiteCommands::packets()
{
    QFETCH(std::function<QByteArray()>, build);
    QFETCH(QByteArray, bytes);
    const QByteArray packet = build();
    QCOMPARE(packet.toHex(' '), bytes.toHex(' '));
    // The transport computes the same check byte again.
    QCOMPARE(checkByte(packet), quint8(bytes.at(8)));
}

void TestQuarilLiteCommands::replies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("optionBytes");
    QTest::addColumn<QByteArray>("ledBytes");
    QTest::addColumn<QByteArray>("statistics");
    QTest::newRow("version 1.20") << hexBytes("00 80 01 20 00 00 00 00 00") << "1.20" << 0 << hexBytes("012000")
                                  << hexBytes("000000") << hexBytes("2000000000");
    QTest::newRow("major a, lower case") << hexBytes("00 80 0A 05 00 00 00 00 00") << "a.05" << 0
                                         << hexBytes("0a0500") << hexBytes("000000") << hexBytes("0500000000");
    QTest::newRow("press count 10000") << hexBytes("00 93 00 29 10 27 00 00 00") << "0.29" << 10000
                                       << hexBytes("002910") << hexBytes("102700") << hexBytes("2910270000");
    QTest::newRow("press count 24 bits") << hexBytes("00 93 00 04 FF FF FF FF 00") << "0.04" << 0xFFFFFF
                                         << hexBytes("0004ff") << hexBytes("ffffff") << hexBytes("04ffffffff");
    QTest::newRow("keyboard statistics") << hexBytes("00 94 00 11 22 33 44 55 00") << "0.11" << 0x443322
                                         << hexBytes("001122") << hexBytes("223344") << hexBytes("1122334455");
    // A reply cut short reads as zeros where it ends.
    QTest::newRow("short reply") << hexBytes("00 80 02") << "2.00" << 0 << hexBytes("020000")
                                 << hexBytes("000000") << hexBytes("0000000000");
}

void TestQuarilLiteCommands::replies()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, firmware);
    QFETCH(int, count);
    QFETCH(QByteArray, optionBytes);
    QFETCH(QByteArray, ledBytes);
    QFETCH(QByteArray, statistics);
    QCOMPARE(firmwareText(reply), firmware);
    QCOMPARE(pressCount(reply), count);
    const auto o = options(reply);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(o.data()), 3).toHex(), optionBytes.toHex());
    const auto l = ledMode(reply);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(l.data()), 3).toHex(), ledBytes.toHex());
    QCOMPARE(keyboardStatistics(reply).toHex(), statistics.toHex());
}

void TestQuarilLiteCommands::events_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<qint64>("code");
    QTest::newRow("profile event") << hexBytes("04 00 02 01") << qint64(0x04000201);
    QTest::newRow("all bytes") << hexBytes("04 FF FE FD") << qint64(0x04FFFEFD);
    QTest::newRow("another report id") << hexBytes("06 00 02 01") << qint64(-1);
    QTest::newRow("three bytes") << hexBytes("04 00 02") << qint64(-1);
    QTest::newRow("five bytes") << hexBytes("04 00 02 01 00") << qint64(-1);
    QTest::newRow("empty") << QByteArray() << qint64(-1);
}

void TestQuarilLiteCommands::events()
{
    QFETCH(QByteArray, report);
    QFETCH(qint64, code);
    const std::optional<quint32> value = eventCode(report);
    QCOMPARE(value ? qint64(*value) : qint64(-1), code);
}

void TestQuarilLiteCommands::readTakesOneInputReportPerChunk()
{
    LinkRig rig;
    QByteArray table(KeyTableSize, '\0');
    for (int i = 0; i < table.size(); ++i)
        table[i] = char(i * 7);
    rig.sim.setKeyTable(table);
    const auto read = rig.link->read(readKeyTable(), KeyTableSize);
    QVERIFY(read);
    QCOMPARE(*read, table);
    QCOMPARE(rig.sim.chunksSent(), 10);
    const auto stats = rig.link->read(readStatisticsBlock(), StatisticsBlockSize);
    QVERIFY(stats);
    QCOMPARE(rig.sim.chunksSent(), 11);
}

void TestQuarilLiteCommands::writeFillsItsLastReportWithZeros()
{
    LinkRig rig;
    const QByteArray colours = QByteArray(ColourTableSize, char(0x5A));
    QVERIFY(rig.link->write(writeColourTable(), colours));
    const QList<QByteArray> reports = rig.sim.outputReports();
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.at(0).size(), 65);
    QCOMPARE(reports.at(0).mid(1, 30), colours);
    QCOMPARE(reports.at(0).mid(31), QByteArray(34, '\0'));
    QCOMPARE(rig.sim.colourTable(), colours);
    // The keyboard takes nothing else in the 32 ms after a colour table.
    HidPacing::pause(32);

    QVERIFY(rig.link->write(writeKeyTable(), QByteArray(KeyTableSize, char(1))));
    QCOMPARE(rig.sim.outputReports().size(), 11);
}

void TestQuarilLiteCommands::queryWithoutDataReadsNoInputReport()
{
    LinkRig rig;
    rig.sim.setFirmwareVersion(1, 0x21);
    const auto reply = rig.link->query(readFirmwareVersion());
    QVERIFY(reply);
    QCOMPARE(firmwareText(*reply), QStringLiteral("1.21"));
    QCOMPARE(rig.sim.chunksSent(), 0);
    QCOMPARE(rig.sim.readsAsked(), 0);
}

void TestQuarilLiteCommands::brokenReadLeavesTheCallersCopy()
{
    LinkRig rig;
    rig.sim.shortenChunk(0x8C, 4);
    QVERIFY(!rig.link->read(readKeyTable(), KeyTableSize));
    // The next command is answered as if nothing happened.
    QVERIFY(rig.link->read(readKeyTable(), KeyTableSize));
}

void TestQuarilLiteCommands::refusedCommandFailsTheQuery()
{
    LinkRig rig;
    rig.sim.refuseCommand(0x93);
    QVERIFY(!rig.link->query(readKeyPressCount(4)));
    QVERIFY(rig.link->query(readKeyPressCount(4)));
    rig.sim.refuseCommand(0x0C);
    QVERIFY(!rig.link->write(writeKeyTable(), QByteArray(KeyTableSize, '\0')));
    QVERIFY(rig.sim.outputReports().isEmpty());
}

void TestQuarilLiteCommands::failedOpenDisablesTheLinkForGood()
{
    TempProgramFolder folder;
    SimBusScope scope;
    QuarilLiteLink link(QStringLiteral("no-such-interface"));
    int failures = 0;
    link.setOpenFailedHandler([&failures] { ++failures; });
    QVERIFY(link.isAvailable());
    QVERIFY(!link.query(readFirmwareVersion()));
    QVERIFY(!link.isAvailable());
    QCOMPARE(link.openCount(), 1);
    // Later commands fail without trying again.
    QVERIFY(!link.send(selectProfile(1)));
    QVERIFY(!link.read(readKeyTable(), KeyTableSize));
    QCOMPARE(link.openCount(), 1);
    QCOMPARE(failures, 1);
}

QTEST_MAIN(TestQuarilLiteCommands)
#include "tst_quarillitecommands.moc"
