#include "draskrig.h"
#include "tests/kit/eventspy.h"

#include "devices/drask/draskcommands.h"
#include "framework/hiddevice.h"

#include <QSignalSpy>
#include <QTest>

using namespace DraskCommands;

namespace {

int countCommand(const QList<QByteArray> &commands, quint8 command)
{
    int n = 0;
    for (const QByteArray &c : commands)
        n += quint8(c.at(1)) == command ? 1 : 0;
    return n;
}

QList<SimDrask::TimedReport> reportsAfter(const QList<SimDrask::TimedReport> &log, quint8 command)
{
    // The feature report of the command and every output report that follows it.
    QList<SimDrask::TimedReport> result;
    bool inside = false;
    for (const SimDrask::TimedReport &r : log) {
        if (r.kind == SimReport::FeatureSet) {
            if (inside)
                break;
            inside = quint8(r.data.at(1)) == command;
        }
        if (inside && r.kind != SimReport::FeatureGet)
            result.append(r);
    }
    return result;
}

} // namespace

class TestDraskCommands : public QObject
{
    Q_OBJECT
private slots:
    void clearedLogKeepsNoReport();
    void requestBytes_data();
    void requestBytes();
    void firmwareVersionText_data();
    void firmwareVersionText();
    void groupSizes_data();
    void groupSizes();
    void blockTransfersRoundTrip_data();
    void blockTransfersRoundTrip();
    void idsOutsideGroupsSendNoSizedCommand();
    void backupStampKeepsLow32Bits_data();
    void backupStampKeepsLow32Bits();
    void liftOffEnabledChangesOnlyBit3();
    void failedOpenIsFinal();
    void roadOfOneRequest();
    void eventReaderForwardsEvents();
    void noCommandInterface();
    void mouseRefusesWhatBreaksTheProtocol_data();
    void mouseRefusesWhatBreaksTheProtocol();
    void protocolErrorFailsTheDeviceTest();
    void operationsLeaveTheInterfaceClosed_data();
    void operationsLeaveTheInterfaceClosed();
    void readTakesNoLateInput_data();
    void readTakesNoLateInput();
};

// Both records of what the mouse received go: a fuzz run or a long test clears the log after
// each step and must not grow.
void TestDraskCommands::clearedLogKeepsNoReport()
{
    DraskRig rig(0xB401);
    QVERIFY(!rig.sim->SimDevice::received().isEmpty());
    rig.sim->clearLog();
    QCOMPARE(rig.sim->SimDevice::received().size(), 0);
    QCOMPARE(rig.sim->timedLog().size(), 0);
    QVERIFY(rig.device->readFirmwareVersion().size() > 0);
    rig.device->closeCommandInterface();
    // The two records hold the same reports from the clear on.
    QCOMPARE(rig.sim->SimDevice::received().size(), rig.sim->timedLog().size());
    QVERIFY(!rig.sim->SimDevice::received().isEmpty());
}

void TestDraskCommands::requestBytes_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("firmware version") << readFirmwareVersionRequest() << hex("00 80 00 00 00 00 00 00 00");
    QTest::newRow("active profile read") << readActiveProfileRequest() << hex("00 82 00 00 00 00 00 00 00");
    QTest::newRow("active profile 4") << writeActiveProfileRequest(4) << hex("00 02 04 00 00 00 00 00 00");
    QTest::newRow("sensor options") << writeSensorOptionsRequest(0x08, 0x0E) << hex("00 03 08 0e 00 00 00 00 00");
    QTest::newRow("DPI level 2 counts from 1") << writeDpiLevelRequest(1, 2) << hex("00 0b 01 03 00 00 00 00 00");
    QTest::newRow("DPI level read") << readDpiLevelRequest(5) << hex("00 8b 05 00 00 00 00 00 00");
    QTest::newRow("LED colour") << writeLedColorRequest(2, hex("ff 55 00")) << hex("00 0c 02 ff 55 00 00 00 00");
    QTest::newRow("LED mode") << writeLedModeRequest(0, hex("01 0a 01")) << hex("00 0d 00 01 0a 01 00 00 00");
    QTest::newRow("profile block") << readProfileBlockRequest(3) << hex("00 90 03 00 00 00 00 00 00");
    QTest::newRow("DPI table 8") << writeDpiTableRequest(1, 5, 8) << hex("00 11 01 05 08 00 00 00 00");
    QTest::newRow("DPI table XY 16") << writeDpiTableRequest(1, 5, 16) << hex("00 11 01 05 10 00 00 00 00");
    QTest::newRow("key block write") << writeKeyBlockRequest(2) << hex("00 12 02 00 40 00 00 00 00");
    QTest::newRow("macro slot read, slot 0 is 1") << readMacroSlotRequest(1, 0) << hex("00 93 01 01 00 00 00 00 00");
    QTest::newRow("group A 224-byte slot") << writeMacroSlotRequest(0, 5, 224) << hex("00 13 00 06 e0 00 00 00 00");
    QTest::newRow("groups B, C 256-byte slot") << writeMacroSlotRequest(0, 5, 256) << hex("00 13 00 06 08 00 00 00 00");
    QTest::newRow("statistics") << readStatisticsRequest() << hex("00 94 00 00 00 00 00 00 00");
    QTest::newRow("storage block read") << readStorageBlockRequest(0) << hex("00 96 00 00 00 00 00 00 00");
    QTest::newRow("storage block write") << writeStorageBlockRequest(1) << hex("00 16 00 01 40 00 00 00 00");
    QTest::newRow("stamp 0x7FFF") << writeBackupStampRequest(0x7FFF) << hex("00 17 00 ff 7f 00 00 00 00");
    QTest::newRow("stamp keeps bits 0-47") << writeBackupStampRequest(qint64(0x123456789ABCDEF0))
                                            << hex("00 17 00 f0 de bc 9a 78 56");
    QTest::newRow("polling rate") << writePollingRateRequest(8) << hex("00 01 08 00 00 00 00 00 00");
    QTest::newRow("lift-off") << writeLiftOffSettingRequest(31) << hex("00 04 1f 00 00 00 00 00 00");
    QTest::newRow("straight path") << writeStraightPathCorrectionRequest(0x87) << hex("00 05 00 42 87 00 00 00 00");
    QTest::newRow("LED recording") << ledIndicationRequest(LedIndicationState::Recording)
                                   << hex("00 09 ff d8 00 fa ff 00 00");
    QTest::newRow("LED waiting for key") << ledIndicationRequest(LedIndicationState::WaitingForKey)
                                         << hex("00 09 ff d8 00 05 ff 00 00");
    QTest::newRow("LED stored") << ledIndicationRequest(LedIndicationState::Stored) << hex("00 09 ff d8 00 fa 01 00 00");
    QTest::newRow("LED ended") << ledIndicationRequest(LedIndicationState::Ended) << hex("00 09 00 00 00 01 01 00 00");
    QTest::newRow("DPI table report") << dpiTableReport(hex("0203040625000000")) << hex("00 0203040625000000");
}

void TestDraskCommands::requestBytes()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, expected);
    QCOMPARE(request.toHex(' '), expected.toHex(' '));
}

void TestDraskCommands::firmwareVersionText_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("text");
    QTest::newRow("2.03") << hex("00 80 02 03 00 00 00 00 00") << QStringLiteral("2.03");
    QTest::newRow("major lower, minor upper") << hex("00 80 1a 0b 00 00 00 00 00") << QStringLiteral("1a.0B");
}

void TestDraskCommands::firmwareVersionText()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, text);
    QCOMPARE(DraskCommands::firmwareVersionText(reply), text);
}

void TestDraskCommands::groupSizes_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("dpiTable");
    QTest::addColumn<int>("macroSlot");
    QTest::addColumn<int>("statistics");
    const int a = int(Group::A), b = int(Group::B), c = int(Group::C), none = int(Group::None);
    QTest::newRow("0xB401 group A") << 0xB401 << a << 8 << 224 << 37;
    QTest::newRow("0xB404 group A") << 0xB404 << a << 8 << 224 << 37;
    QTest::newRow("0xB40C group A") << 0xB40C << a << 8 << 224 << 37;
    QTest::newRow("0xB408 group B") << 0xB408 << b << 8 << 256 << 64;
    QTest::newRow("0xB40D group B") << 0xB40D << b << 8 << 256 << 64;
    QTest::newRow("0xB406 group C") << 0xB406 << c << 16 << 256 << 64;
    QTest::newRow("0xB40B group C") << 0xB40B << c << 16 << 256 << 64;
    QTest::newRow("0xB402 no group") << 0xB402 << none << 0 << 0 << 0;
    QTest::newRow("0xB409 no group") << 0xB409 << none << 0 << 0 << 0;
}

void TestDraskCommands::groupSizes()
{
    QFETCH(int, productId);
    QFETCH(int, group);
    QFETCH(int, dpiTable);
    QFETCH(int, macroSlot);
    QFETCH(int, statistics);
    QCOMPARE(int(groupOf(quint16(productId))), group);
    const GroupSizes sizes = sizesOf(quint16(productId));
    QCOMPARE(sizes.dpiTableBytes, dpiTable);
    QCOMPARE(sizes.macroSlotBytes, macroSlot);
    QCOMPARE(sizes.statisticsBytes, statistics);
}

void TestDraskCommands::blockTransfersRoundTrip_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("macroBlocks");
    QTest::addColumn<int>("dpiReport");
    QTest::newRow("group A: 7 blocks, 9-byte table") << 0xB401 << 7 << 9;
    QTest::newRow("group B: 8 blocks, 9-byte table") << 0xB408 << 8 << 9;
    QTest::newRow("group C: 8 blocks, 17-byte table") << 0xB406 << 8 << 17;
}

void TestDraskCommands::blockTransfersRoundTrip()
{
    QFETCH(int, productId);
    QFETCH(int, macroBlocks);
    QFETCH(int, dpiReport);
    DraskRig rig{quint16(productId)};
    Drask &d = *rig.device;
    QVERIFY(rig.sim->protocolErrors().isEmpty());

    // Construction reads six macro slots per profile with the group's size.
    const QList<QByteArray> start = rig.sim->commands();
    QCOMPARE(countCommand(start, 0x93), 6 * d.profileCount());
    QCOMPARE(countCommand(start, 0x94), 1);

    QByteArray macro(256, '\0');
    for (int i = 0; i < macro.size(); ++i)
        macro[i] = char(i + 1);
    rig.sim->clearLog();
    QVERIFY(d.writeGroupMacroSlot(2, 4, macro));
    const QList<SimDrask::TimedReport> write = reportsAfter(rig.sim->timedLog(), 0x13);
    QCOMPARE(write.size(), 1 + macroBlocks);
    // 16 ms after the command and after every block before the next.
    for (int i = 1; i < write.size(); ++i) {
        QCOMPARE(write.at(i).data.size(), 33);
        QVERIFY2(write.at(i).nsecs - write.at(i - 1).nsecs >= 15'000'000, qPrintable(QString::number(i)));
    }
    const std::optional<QByteArray> back = d.readGroupMacroSlot(2, 4);
    QVERIFY(back);
    QCOMPARE(*back, macro.left(macroBlocks * 32));
    QCOMPARE(rig.sim->profile(2).macros[4].left(macroBlocks * 32), macro.left(macroBlocks * 32));

    const QByteArray keys = QByteArray(64, '\x11');
    QVERIFY(d.writeKeyBlock(1, keys));
    QCOMPARE(d.readKeyBlock(1).value(), keys);

    const QByteArray codes = hex("0102030405060708 1112131415161718").left(dpiReport - 1);
    rig.sim->clearLog();
    if (dpiReport == 17)
        QVERIFY(d.writeDpiTableXY(0, 7, codes));
    else
        QVERIFY(d.writeDpiTable(0, 7, codes));
    const QList<SimDrask::TimedReport> table = reportsAfter(rig.sim->timedLog(), 0x11);
    QCOMPARE(table.size(), 2);
    QCOMPARE(table.at(1).data, QByteArray(1, '\0') + codes);
    const std::optional<Drask::DpiTable> read = dpiReport == 17 ? d.readDpiTableXY(0) : d.readDpiTable(0);
    QVERIFY(read);
    QCOMPARE(int(read->count), 7);
    QCOMPARE(read->codes, codes);

    const QByteArray block = QByteArray(64, '\x5a');
    QVERIFY(d.writeStorageBlock(0, block));
    QCOMPARE(rig.sim->storageBlock(0), block);
    QCOMPARE(d.readStorageBlock(0).value(), block);
    d.closeCommandInterface();
    QVERIFY2(rig.sim->protocolErrors().isEmpty(), qPrintable(rig.sim->protocolErrors().join('\n')));
}

void TestDraskCommands::idsOutsideGroupsSendNoSizedCommand()
{
    DraskRig rig(0xB402);
    QCOMPARE(rig.device->profiles().size(), 6);
    const QList<QByteArray> commands = rig.sim->commands();
    QVERIFY(countCommand(commands, 0x82) == 1);
    for (quint8 sized : {0x91, 0x93, 0x94, 0x11, 0x13})
        QCOMPARE(countCommand(commands, sized), 0);
    QVERIFY(!rig.device->writeGroupMacroSlot(0, 0, QByteArray(256, '\0')));
    QVERIFY(!rig.device->readGroupMacroSlot(0, 0));
}

void TestDraskCommands::backupStampKeepsLow32Bits_data()
{
    QTest::addColumn<qint64>("written");
    QTest::addColumn<qint64>("readBack");
    QTest::newRow("0x7FFF") << qint64(0x7FFF) << qint64(0x7FFF);
    QTest::newRow("bit 31 reads back negative") << qint64(0x80000000LL) << qint64(0xFFFFFFFF80000000ULL);
}

void TestDraskCommands::backupStampKeepsLow32Bits()
{
    QFETCH(qint64, written);
    QFETCH(qint64, readBack);
    DraskRig rig(0xB401);
    QVERIFY(rig.device->writeBackupStamp(written));
    QCOMPARE(rig.device->readBackupStamp().value(), readBack);
}

void TestDraskCommands::liftOffEnabledChangesOnlyBit3()
{
    DraskRig rig(0xB401);
    rig.sim->setSensorOptions(0x00, 0x0E);
    rig.sim->clearLog();
    QVERIFY(rig.device->writeLiftOffEnabled(true));
    QCOMPARE(rig.sim->commands().last(), hex("00 03 08 0e 00 00 00 00 00"));
    rig.sim->setSensorOptions(0x09, 0x0E);
    QVERIFY(rig.device->writeLiftOffEnabled(false));
    QCOMPARE(rig.sim->commands().last(), hex("00 03 01 0e 00 00 00 00 00"));
}

void TestDraskCommands::failedOpenIsFinal()
{
    DraskRig rig(0xB401);
    Drask &d = *rig.device;
    QCOMPARE(d.firmwareVersion(), QStringLiteral("1.05"));
    const int level = quint8(rig.profile(0)->image().at(DraskProfile::Image::DpiLevel));
    rig.scope.bus().unplug(rig.sim.get());
    QVERIFY(!d.readActiveProfile());
    QVERIFY(!d.hasCommandInterface());
    QVERIFY(d.firmwareVersion().isEmpty());

    rig.scope.bus().plug(rig.sim.get());
    rig.sim->clearLog();
    const int opens = rig.scope.bus().openCount();
    QVERIFY(!d.readActiveProfile());
    QVERIFY(!d.writeDpiLevel(0, 1));
    QCOMPARE(rig.scope.bus().openCount(), opens);
    QVERIFY(rig.sim->commands().isEmpty());
    // The profile keeps its image: a level read that got no answer keeps the level it had.
    QCOMPARE(int(rig.profile(0)->refreshDpiLevel()), level);
}

void TestDraskCommands::roadOfOneRequest()
{
    TempProgramFolder folder;
    SimBusScope scope;
    SimDrask gravin(0xB404);
    gravin.setActiveProfile(1);
    scope.bus().plug(&gravin);
    registerDraskFamily();

    auto *device = qobject_cast<Drask *>(HIDDevice::createDevice(4));
    QVERIFY(device);
    QCOMPARE(device->productId(), quint16(0xB404));
    QCOMPARE(device->profiles().size(), 3);
    QCOMPARE(int(device->currentProfileIndex()), 1);
    QCOMPARE(device->firmwareVersion(), QStringLiteral("1.05"));
    QCOMPARE(device->currentProfile()->image().at(DraskProfile::Image::DpiLevel), char(1));
    QVERIFY(QFile::exists(folder.filePath("Settings/GRAVIN/GRAVIN.ini")));

    gravin.clearLog();
    // Only the command interface: the event reader opens its own on its thread.
    const QString commandPath = gravin.interfaces().at(SimDrask::CommandInterface).path;
    const int opens = scope.bus().openCount(commandPath);
    QCOMPARE(int(device->currentProfile()->setDpiLevel(2)), 2);
    const QList<QByteArray> commands = gravin.commands();
    QCOMPARE(commands.size(), 2);
    QCOMPARE(commands.at(0), hex("00 0b 01 03 00 00 00 00 00"));
    QCOMPARE(commands.at(1), hex("00 8b 01 00 00 00 00 00 00"));
    for (const SimDrask::TimedReport &r : gravin.timedLog())
        QVERIFY(r.kind != SimReport::Output);
    QCOMPARE(gravin.profile(1).dpiLevel, quint8(3));
    // One open for the operation; the next operation has to open again, so it was closed.
    QCOMPARE(scope.bus().openCount(commandPath), opens + 1);
    device->currentProfile()->refreshDpiLevel();
    QCOMPARE(scope.bus().openCount(commandPath), opens + 2);

    HIDDevice::removeDevice(4);
    HIDDevice::unregisterFamily(DeviceFamily::Drask);
}

void TestDraskCommands::eventReaderForwardsEvents()
{
    DraskRig rig(0xB40A);
    EventSpy events(rig.device.get(), &Drask::vendorCmd);
    rig.sim->sendEvent(0x08, 0x00, 0x02);
    // A report that is not an event report is dropped.
    rig.sim->queueInput(SimDrask::EventInterface, hex("05 07 00 01"));
    rig.sim->sendEvent(0x07, 0x00, 0x03);
    QTRY_COMPARE(events.count(), 2);
    QCOMPARE(events.at(0), 0x06080002u);
    QCOMPARE(events.at(1), 0x06070003u);
    // Once the device is gone its reader no longer reads: a later event reaches no one and stays queued.
    rig.device.reset();
    const int opens = rig.scope.bus().openCount();
    rig.sim->sendEvent(0x08, 0x00, 0x01);
    QByteArray left;
    QCOMPARE(rig.sim->handleRead(SimDrask::EventInterface, left, 4, 0), 4);
    QCOMPARE(left, hex("06 08 00 01"));
    QCOMPARE(rig.scope.bus().openCount(), opens);
}

void TestDraskCommands::noCommandInterface()
{
    TempProgramFolder folder;
    SimBusScope scope;
    RecordingShell shell;
    Drask device(0xB401);
    QVERIFY(!device.hasCommandInterface());
    QVERIFY(device.profiles().isEmpty());
    QVERIFY(!device.currentProfile());
    QVERIFY(QFileInfo(folder.filePath("Settings/DRASK")).isDir());
    // Operations that need a profile do nothing.
    device.selectProfile(1);
    device.switchProfileByApplication(QStringLiteral("a.exe"));
    device.switchProfileByHotKey(QStringLiteral("F1"));
    device.applyChanges();
    QVERIFY(device.profileHotKeys().isEmpty());
    QVERIFY(!device.isModified());
    QVERIFY(shell.calls.isEmpty());
    QCOMPARE(scope.bus().openCount(), 0);
}

void TestDraskCommands::operationsLeaveTheInterfaceClosed_data()
{
    QTest::addColumn<QString>("operation");
    for (const char *name : {"construction", "select profile", "read profile", "key definition", "built-in macro key",
                             "update statistics", "reset statistics", "start on-the-fly recording",
                             "cancel on-the-fly recording", "recording light"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Every operation closes what it opened, so the next one opens the interface again.
void TestDraskCommands::operationsLeaveTheInterfaceClosed()
{
    QFETCH(QString, operation);
    RecordingShell shell;
    DraskRig rig(0xB401);
    const QString commandPath = rig.sim->interfaces().at(SimDrask::CommandInterface).path;
    Drask &d = *rig.device;
    const int before = rig.scope.bus().openCount(commandPath);
    if (operation == QLatin1String("select profile")) {
        d.selectProfile(2);
    } else if (operation == QLatin1String("read profile")) {
        d.currentProfile()->readFromDevice();
    } else if (operation == QLatin1String("key definition")) {
        d.currentProfile()->setKeyDefinition(1, hex("01 01 00 00"));
    } else if (operation == QLatin1String("built-in macro key")) {
        QVERIFY(d.currentProfile()->setMacroKey(1, QStringLiteral("ZoomIn"), 0, 0));
    } else if (operation == QLatin1String("update statistics")) {
        d.updateStatistics();
    } else if (operation == QLatin1String("reset statistics")) {
        d.resetStatistics();
    } else if (operation == QLatin1String("start on-the-fly recording")) {
        d.startOtfRecording();
    } else if (operation == QLatin1String("cancel on-the-fly recording")) {
        d.startOtfRecording();
        d.cancelOtfRecording();
    } else if (operation == QLatin1String("recording light")) {
        d.startOtfRecording();
        QMetaObject::invokeMethod(&d, "slotTimerOTFLed");
    }
    if (operation != QLatin1String("construction"))
        QVERIFY2(rig.scope.bus().openCount(commandPath) > before, "the operation reached the mouse");

    const int opens = rig.scope.bus().openCount(commandPath);
    d.currentProfile()->refreshDpiLevel();
    QCOMPARE(rig.scope.bus().openCount(commandPath), opens + 1);
    if (d.isRecording())
        d.cancelOtfRecording();
}

void TestDraskCommands::readTakesNoLateInput_data()
{
    addLateInputRows();
}

void TestDraskCommands::readTakesNoLateInput()
{
    QFETCH(LateInput, late);
    checkReadTakesNoLateInput<DraskRig, SimDrask>(late, [](const std::function<void(SimDrask &)> &prepare) {
        return std::make_unique<DraskRig>(0xB401, prepare);
    });
}

QTEST_MAIN(TestDraskCommands)
#include "tst_draskcommands.moc"

void TestDraskCommands::mouseRefusesWhatBreaksTheProtocol_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("error");
    QTest::newRow("report id 1") << hex("01 82 00 00 00 00 00 00 00") << "report id 01";
    QTest::newRow("key block byte 3 not 00") << hex("00 12 00 01 40 00 00 00 00") << "key block request with 01 40";
    QTest::newRow("key block byte 4 not 40") << hex("00 12 00 00 20 00 00 00 00") << "key block request with 00 20";
    QTest::newRow("storage block byte 2 not 00") << hex("00 16 01 00 40 00 00 00 00") << "storage block request with 01 40";
    QTest::newRow("storage block byte 4 not 40") << hex("00 16 00 00 41 00 00 00 00") << "storage block request with 00 41";
    QTest::newRow("DPI table without levels") << hex("00 11 00 00 08 00 00 00 00") << "DPI table with 0 levels";
    QTest::newRow("DPI table of 9 levels") << hex("00 11 00 09 08 00 00 00 00") << "DPI table with 9 levels";
    QTest::newRow("8-byte table on a 16-byte model") << hex("00 11 00 05 08 00 00 00 00") << "DPI table of 8 bytes";
}

// Sent as the device never would: the mouse refuses and records why.
void TestDraskCommands::mouseRefusesWhatBreaksTheProtocol()
{
    QFETCH(QByteArray, request);
    QFETCH(QString, error);
    const bool wide = QByteArray(QTest::currentDataTag()).startsWith("8-byte");
    DraskRig rig(wide ? 0xB406 : 0xB401);
    QVERIFY(rig.takeProtocolErrors().isEmpty());
    QCOMPARE(rig.sim->handleSendFeature(SimDrask::CommandInterface, request), -1);
    const QStringList errors = rig.takeProtocolErrors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(error), qPrintable(errors.first()));
    // A block that follows a refused command is refused as well.
    QCOMPARE(rig.sim->handleWrite(SimDrask::CommandInterface, QByteArray(33, '\0')), -1);
    QCOMPARE(rig.takeProtocolErrors(), QStringList{"output report without a command"});

    // Reads and gets of the wrong length, a block too soon.
    QVERIFY(rig.device->readKeyBlock(0));
    QVERIFY(rig.takeProtocolErrors().isEmpty());
    QVERIFY(rig.sim->handleSendFeature(SimDrask::CommandInterface, readKeyBlockRequest(0)) > 0);
    QByteArray buffer;
    rig.sim->handleRead(SimDrask::CommandInterface, buffer, 32, 2000);
    QCOMPARE(rig.takeProtocolErrors(), QStringList{"read of 32 bytes after command 92"});
    QByteArray reply(8, '\0');
    QCOMPARE(rig.sim->handleGetFeature(SimDrask::CommandInterface, reply), -1);
    QCOMPARE(rig.takeProtocolErrors(), QStringList{"feature get of report 00 with 8 bytes"});
    QVERIFY(rig.sim->handleSendFeature(SimDrask::CommandInterface, writeKeyBlockRequest(0)) > 0);
    QCOMPARE(rig.sim->handleWrite(SimDrask::CommandInterface, QByteArray(33, '\0')), -1);
    const QStringList early = rig.takeProtocolErrors();
    QCOMPARE(early.size(), 1);
    QVERIFY2(early.first().startsWith(QLatin1String("block 0 of command 12")), qPrintable(early.first()));
}

// The rig fails a test that leaves a protocol error behind.
void TestDraskCommands::protocolErrorFailsTheDeviceTest()
{
    QStringList reported;
    {
        DraskRig rig(0xB401);
        rig.onProtocolErrors = [&reported](const QStringList &errors) { reported = errors; };
        rig.sim->handleSendFeature(SimDrask::CommandInterface, hex("07 82 00 00 00 00 00 00 00"));
    }
    QCOMPARE(reported, QStringList{"feature report with report id 07"});
    {
        DraskRig rig(0xB401);
        rig.onProtocolErrors = [&reported](const QStringList &errors) { reported = errors; };
        reported.clear();
        QVERIFY(rig.device->readKeyBlock(0));
    }
    QVERIFY(reported.isEmpty());
}
