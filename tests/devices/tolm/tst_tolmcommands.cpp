#include "devices/keyboard/keyboardtransport.h"
#include "platform/hid/hidbus.h"
#include "platform/hid/hidpacing.h"
#include "devices/tolm/tolmcommands.h"
#include "tests/devices/tolm/tolmrig.h"
#include "tests/kit/eventspy.h"

#include <QSignalSpy>
#include <QThread>

#include <atomic>

// The Tolm's bytes on the wire against the simulated keyboard: packets, framing, the start-up
// reads and what happens when the keyboard does not deliver.
class TestTolmCommands : public QObject
{
    Q_OBJECT
private slots:
    void checkByte_data();
    void checkByte();
    void packets_data();
    void packets();
    void firmwareText_data();
    void firmwareText();
    void eventCode_data();
    void eventCode();
    void blockFraming_data();
    void blockFraming();
    void keyTableWriteTakesTenReports();
    void clearedLogKeepsNoReport();
    void startupReadsTheKeyboard();
    void optionCommandByFirmware_data();
    void optionCommandByFirmware();
    void travelMinimum_data();
    void travelMinimum();
    void droppedChunkFailsAndWritesNothing_data();
    void droppedChunkFailsAndWritesNothing();
    void simulatedKeyboardChecksChunkReads_data();
    void simulatedKeyboardChecksChunkReads();
    void failedOpenIsFinal();
    void noCommandInterfaceLeavesAnInertObject();
    void eventsReachTheGuiThread();
};

void TestTolmCommands::checkByte_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<int>("check");
    QTest::newRow("firmware read") << hexBytes("00 80 00 00 00 00 00 00") << 0x2A;
    QTest::newRow("key table write") << hexBytes("00 0C 00 00 0A 00 00 00") << 0xBC;
    QTest::newRow("statistics write") << hexBytes("00 12 00 00 40 00 00 00") << 0xF8;
    QTest::newRow("byte 0 takes no part") << hexBytes("FF 80 00 00 00 00 00 00") << 0x2A;
    QTest::newRow("byte 8 takes no part") << hexBytes("00 80 00 00 00 00 00 00 77") << 0x2A;
    QTest::newRow("sum wraps at 256") << hexBytes("00 FF FF 02 00 00 00 00") << (0x00 ^ 0xAA);
}

void TestTolmCommands::checkByte()
{
    QFETCH(QByteArray, packet);
    QFETCH(int, check);
    QCOMPARE(int(TolmCommands::checkByte(packet)), check);
}

void TestTolmCommands::packets_data()
{
    using namespace TolmCommands;
    QTest::addColumn<QByteArray>("built");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("firmware read") << readFirmwareVersion() << hexBytes("00 80 00 00 00 00 00 00 2A");
    QTest::newRow("profile 7 active") << setActiveProfile(7) << hexBytes("00 01 07 00 00 00 00 00 A2");
    QTest::newRow("0x06 value in byte 4") << setValue06(2, 0x55) << hexBytes("00 06 02 00 55 00 00 00 F7");
    QTest::newRow("0x86 asks with the profile") << readValue06(2) << hexBytes("00 86 02 00 00 00 00 00 22");
    QTest::newRow("0x05 value in byte 3") << setValue05(1, 9) << hexBytes("00 05 01 09 00 00 00 00 A5");
    QTest::newRow("LED mode") << setLedMode(4, 3, 1) << hexBytes("00 07 04 00 03 01 00 00 A5");
    QTest::newRow("colours write") << writeColours() << hexBytes("00 0B 00 00 1E 00 00 00 83");
    QTest::newRow("key table write") << writeKeyTable() << hexBytes("00 0C 00 00 0A 00 00 00 BC");
    QTest::newRow("define keys of profile 3") << writeDefineKeys(3) << hexBytes("00 0D 03 00 02 00 00 00 B8");
    QTest::newRow("64-entry table of profile 9") << writeProfileKeyTable(9) << hexBytes("00 0E 09 00 04 00 00 00 B1");
    QTest::newRow("macro block 144 read") << readMacroBlock(144) << hexBytes("00 90 00 90 00 00 00 00 8A");
    QTest::newRow("statistics write") << writeStatistics() << hexBytes("00 12 00 00 40 00 00 00 F8");
    QTest::newRow("press count of A") << readPressCount(0x04) << hexBytes("00 93 00 04 00 00 00 00 3D");
    QTest::newRow("show colour") << showColour(1, 2, 3) << hexBytes("00 0A 00 08 01 01 02 03 B3");
    QTest::newRow("blink, first state") << recordingBlink(true) << hexBytes("00 0A 01 FA FF FF D8 00 71");
    QTest::newRow("blink, second state") << recordingBlink(false) << hexBytes("00 0A 01 7D FF FF D8 00 F4");
    QTest::newRow("blink end") << recordingBlinkEnd() << hexBytes("00 0A 01 01 01 00 00 00 A7");
}

void TestTolmCommands::packets()
{
    QFETCH(QByteArray, built);
    QFETCH(QByteArray, expected);
    QCOMPARE(built.toHex(' '), expected.toHex(' '));
}

void TestTolmCommands::firmwareText_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("text");
    QTest::newRow("1.20") << hexBytes("00 80 01 20 00 00 00 00 00") << QStringLiteral("1.20");
    QTest::newRow("1.05") << hexBytes("00 80 01 05 00 00 00 00 00") << QStringLiteral("1.05");
    QTest::newRow("lower-case major, upper-case minor") << hexBytes("00 80 0A 0B 00 00 00 00 00")
                                                        << QStringLiteral("a.0B");
    QTest::newRow("short reply") << hexBytes("00 80") << QStringLiteral("0.00");
}

void TestTolmCommands::firmwareText()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, text);
    QCOMPARE(TolmCommands::firmwareText(reply), text);
}

void TestTolmCommands::eventCode_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<qint64>("code"); // -1: dropped
    QTest::newRow("group 0x0B value 1") << hexBytes("04 0B 00 01") << qint64(0x040B0001);
    QTest::newRow("another report id") << hexBytes("05 0B 00 01") << qint64(-1);
    QTest::newRow("short report") << hexBytes("04 0B 00") << qint64(-1);
}

void TestTolmCommands::eventCode()
{
    QFETCH(QByteArray, report);
    QFETCH(qint64, code);
    const auto decoded = TolmCommands::eventCode(report);
    QCOMPARE(decoded ? qint64(*decoded) : qint64(-1), code);
}

void TestTolmCommands::blockFraming_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("reports");
    QTest::newRow("colours, 30 bytes") << 30 << 1;
    QTest::newRow("statistics, 64 bytes") << 64 << 1;
    QTest::newRow("define keys, 128 bytes") << 128 << 2;
    QTest::newRow("64-entry table, 256 bytes") << 256 << 4;
    QTest::newRow("key table, 640 bytes") << 640 << 10;
    QTest::newRow("65 bytes") << 65 << 2;
}

void TestTolmCommands::blockFraming()
{
    QFETCH(int, bytes);
    QFETCH(int, reports);
    QByteArray block(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        block[i] = char(1 + i % 250);
    const QList<QByteArray> out = Keyboard::outputReports(block);
    QCOMPARE(out.size(), reports);
    QByteArray joined;
    for (const QByteArray &r : out) {
        QCOMPARE(r.size(), 65);
        QCOMPARE(r.at(0), '\0');
        joined += r.mid(1);
    }
    QCOMPARE(joined.left(bytes), block);
    QCOMPARE(joined.mid(bytes), QByteArray(reports * 64 - bytes, '\0'));
}

void TestTolmCommands::keyTableWriteTakesTenReports()
{
    TolmRig rig;
    rig.sim->clearLog();
    QVERIFY(rig.device->writeKeyTable());
    rig.device->closeCommandInterface();
    QCOMPARE(rig.sim->writeCommands(), QList<quint8>{0x0C});
    QCOMPARE(rig.sim->outputReportCount(), 10);
    QCOMPARE(rig.sim->keyTable(), rig.device->deviceBlock().mid(Tolm::Block::KeyTable, 640));
    TOLM_VERIFY_PROTOCOL(rig);
}

// Both records of what the keyboard received go: a fuzz run or a long test clears the log
// after each step and must not grow.
void TestTolmCommands::clearedLogKeepsNoReport()
{
    TolmRig rig;
    QVERIFY(!rig.sim->SimDevice::received().isEmpty());
    QVERIFY(!rig.sim->commands().isEmpty());
    rig.sim->clearLog();
    QCOMPARE(rig.sim->SimDevice::received().size(), 0);
    QCOMPARE(rig.sim->commands().size(), 0);
    QVERIFY(rig.device->writeKeyTable());
    rig.device->closeCommandInterface();
    // The two records hold the same reports from the clear on.
    QCOMPARE(rig.sim->SimDevice::received().size(), rig.sim->timedLog().size());
    QVERIFY(!rig.sim->SimDevice::received().isEmpty());
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmCommands::startupReadsTheKeyboard()
{
    TolmRig rig(0xB410, [](SimTolm &sim) {
        sim.setActiveProfile(6);
        sim.setFirmwareVersion(1, 0x22);
        sim.setKeyEntry(17, 0x00002000);
        sim.profile(4).ledMode = 5;
        sim.profile(4).value06 = 0x33;
        sim.setPressCount(0x04, 0x012345);
    });
    Tolm &d = *rig.device;
    QCOMPARE(d.firmwareVersion(), QStringLiteral("1.22"));
    QCOMPARE(int(d.currentProfileIndex()), 6);
    QCOMPARE(d.profiles().size(), 10);
    QVERIFY(d.startupReadsComplete());
    QCOMPARE(d.deviceBlock().mid(Tolm::Block::Colours, 30), rig.sim->colours());
    QCOMPARE(d.deviceBlock().mid(Tolm::Block::KeyTable, 640), rig.sim->keyTable());
    QCOMPARE(int(rig.profile(4)->ledMode()), 5);
    QCOMPARE(int(rig.profile(4)->value06()), 0x33);
    QCOMPARE(rig.profile(9)->defineKeys()[24], uchar(0x08));
    QCOMPARE(d.pressCount(0x04), 0x012345);
    QVERIFY(!d.hasCommunicationFault());
    QCOMPARE(d.counters(), hexBytes("01 02 03 04 05"));
    QCOMPARE(rig.shell.calls.filter(QStringLiteral("profile ")), QStringList{QStringLiteral("profile Profile 7 6")});
    // The factory tables are in order: nothing is written back but the option command.
    QCOMPARE(rig.sim->writeCommands(), QList<quint8>{0x02});
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmCommands::optionCommandByFirmware_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<int>("blocks");
    QTest::newRow("1.20") << 0x20 << hexBytes("6B 90 49") << 100;
    QTest::newRow("1.21") << 0x21 << hexBytes("6B 92 49") << 145;
}

void TestTolmCommands::optionCommandByFirmware()
{
    QFETCH(int, minor);
    QFETCH(QByteArray, options);
    QFETCH(int, blocks);
    TolmRig rig(0xB409, [minor](SimTolm &sim) {
        sim.setFirmwareVersion(1, quint8(minor));
        sim.setOptionBytes(hexBytes("01 00 00"));
    });
    QCOMPARE(rig.sim->optionBytes(), options);
    QCOMPARE(rig.device->macroBlockCount(), blocks);
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmCommands::travelMinimum_data()
{
    QTest::addColumn<int>("smallest");
    QTest::addColumn<int>("resets");
    QTest::addColumn<int>("minimum");
    QTest::newRow("14 resets once") << 14 << 1 << 40;
    QTest::newRow("15 is kept") << 15 << 0 << 15;
    QTest::newRow("all zero") << 0 << 0 << 255;
}

void TestTolmCommands::travelMinimum()
{
    QFETCH(int, smallest);
    QFETCH(int, resets);
    QFETCH(int, minimum);
    TolmRig rig(0xB409, [smallest](SimTolm &sim) {
        QByteArray table(256, '\0');
        if (smallest) {
            for (int u = 4; u <= 0x65; ++u)
                table[u] = char(60);
            table[0xA2] = char(smallest);
        }
        sim.setTravelTable(table);
    });
    QCOMPARE(int(rig.sim->writeCommands().count(0x11)), resets);
    int reads = 0;
    for (const QByteArray &c : rig.sim->commands())
        reads += quint8(c.at(1)) == 0x91 ? 1 : 0;
    QCOMPARE(reads, 1 + resets);
    QCOMPARE(int(rig.device->minimumTravel()), minimum);
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmCommands::droppedChunkFailsAndWritesNothing_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("chunk");
    QTest::newRow("key table, chunk 3") << 0x8C << 3;
    QTest::newRow("key table, last chunk") << 0x8C << 9;
    QTest::newRow("define keys of profile 0, chunk 1") << 0x8D << 1;
    QTest::newRow("64-entry table of profile 0, chunk 0") << 0x8E << 0;
}

void TestTolmCommands::droppedChunkFailsAndWritesNothing()
{
    QFETCH(int, command);
    QFETCH(int, chunk);
    // A G key outside its define key would be moved back at start, were the tables trusted.
    TolmRig rig(0xB409, [=](SimTolm &sim) {
        sim.setKeyEntry(6, 0x00003A00);
        sim.dropChunk(quint8(command), chunk);
    });
    QVERIFY(!rig.device->startupReadsComplete());
    const QList<quint8> writes = rig.sim->writeCommands();
    QVERIFY2(!writes.contains(0x0C) && !writes.contains(0x0D), qPrintable(QString::number(writes.size())));
    QCOMPARE(rig.sim->keyEntry(6), 0x00003A00u);
    // The keyboard still answers the reads after the broken one.
    QCOMPARE(rig.device->profiles().size(), 10);
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmCommands::failedOpenIsFinal()
{
    TolmRig rig;
    const QString version = rig.device->firmwareVersion();
    QVERIFY(!version.isEmpty());
    rig.scope.bus().unplug(rig.sim.get());
    // The command interface's own opens: the event reader tries its interface again by itself.
    const int opens = rig.device->commandOpenCount();
    rig.profile(0)->setLedMode(1, 0);
    QCOMPARE(rig.device->commandOpenCount(), opens + 1);
    QVERIFY(!rig.device->hasCommandInterface());
    QCOMPARE(rig.device->firmwareVersion(), QString());
    // Plugged again, the same object does not look again.
    rig.scope.bus().plug(rig.sim.get());
    rig.profile(0)->setLedMode(2, 0);
    QVERIFY(!rig.device->readReply(TolmCommands::readActiveProfile()));
    QCOMPARE(rig.device->commandOpenCount(), opens + 1);
}

void TestTolmCommands::noCommandInterfaceLeavesAnInertObject()
{
    TempProgramFolder folder;
    TolmShell shell;
    SimBusScope scope;
    std::unique_ptr<SimTolm> sim(SimTolm::withoutCommandInterface(0xB409));
    scope.bus().plug(sim.get());
    {
        Tolm device(0x1B80B409);
        QVERIFY(!device.hasCommandInterface());
        QVERIFY(device.profiles().isEmpty());
        QVERIFY(!device.currentProfile());
        QCOMPARE(device.firmwareVersion(), QString());
        QVERIFY(device.profileHotKeys().isEmpty());
        device.switchProfileByHotKey(QStringLiteral("Ctrl+1"));
        device.switchProfileByApplication(QStringLiteral("a.exe"));
        QCOMPARE(device.blueprintText(), QString());
        QCOMPARE(scope.bus().openCount(), 0);
    }
    scope.bus().unplug(sim.get());
    QCOMPARE(sim->protocolErrors(), QStringList());
}

void TestTolmCommands::eventsReachTheGuiThread()
{
    TolmRig rig;
    // Where the device's handling of a volume key ran.
    struct ThreadShell : TolmShell
    {
        void notifyVolumeChange(bool) override { handledOn = QThread::currentThread(); }
        std::atomic<QThread *> handledOn{nullptr};
    } shell;
    std::atomic<QThread *> emittedOn{nullptr};
    QObject::connect(rig.device.get(), &Tolm::vendorCmd, [&emittedOn](uint) { emittedOn = QThread::currentThread(); });
    EventSpy spy(rig.device.get(), &Tolm::vendorCmd);
    // Only input report 4 is an event.
    rig.sim->sendEvent(hexBytes("05 03 E9 00"));
    rig.sim->sendEvent(hexBytes("04 03 E9 00"));
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0), 0x0403E900u);
    QTRY_VERIFY(shell.handledOn.load());
    // The reader's own thread hands the event on; the device takes it on the GUI thread.
    QVERIFY(emittedOn.load() && emittedOn.load() != QThread::currentThread());
    QCOMPARE(shell.handledOn.load(), QThread::currentThread());
}

void TestTolmCommands::simulatedKeyboardChecksChunkReads_data()
{
    QTest::addColumn<int>("chunkLength");
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<bool>("fault");
    QTest::newRow("64-byte chunks 2 ms apart") << 64 << 2 << false;
    QTest::newRow("no pause after a chunk") << 64 << 0 << true;
    QTest::newRow("1 ms after a chunk") << 64 << 1 << true;
    QTest::newRow("65-byte chunk asked") << 65 << 2 << true;
}

// The key table read by hand, as the transport does it: each fault is one the simulated
// keyboard records.
void TestTolmCommands::simulatedKeyboardChecksChunkReads()
{
    QFETCH(int, chunkLength);
    QFETCH(int, pauseMs);
    QFETCH(bool, fault);
    SimBusScope scope;
    SimTolm sim(0xB409);
    scope.bus().plug(&sim);
    const QList<HidDeviceInfo> interfaces = HidBus::instance()->enumerate(0, 0xB409);
    QVERIFY(interfaces.size() > SimTolm::CommandInterface);
    std::unique_ptr<HidHandle> handle = HidBus::instance()->open(interfaces.at(SimTolm::CommandInterface).path);
    QVERIFY(handle);
    // The pauses are counted on the clock the simulated keyboard reads, not slept.
    HidPacing::setSkipping(true);
    QCOMPARE(handle->sendFeatureReport(TolmCommands::readKeyTable()), 9);
    HidPacing::pause(2);
    QByteArray reply(9, '\0');
    QVERIFY(handle->getFeatureReport(reply) > 0);
    for (int offset = 0; offset < 640; offset += 64) {
        QByteArray chunk;
        QVERIFY(handle->read(chunk, chunkLength, 100) > 0);
        HidPacing::pause(pauseMs);
    }
    HidPacing::pause(2);
    QCOMPARE(handle->sendFeatureReport(TolmCommands::readColours()), 9);
    HidPacing::setSkipping(false);
    handle->close();
    scope.bus().unplug(&sim);
    QVERIFY2(sim.protocolErrors().isEmpty() != fault, qPrintable(sim.protocolErrors().join(QStringLiteral("; "))));
}

QTEST_MAIN(TestTolmCommands)
#include "tst_tolmcommands.moc"
