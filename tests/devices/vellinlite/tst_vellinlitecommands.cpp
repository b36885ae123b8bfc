#include "vellinliterig.h"

#include "devices/vellinlite/vellinliteui.h"

#include "devices/vellinlite/vellinlitecommands.h"

using namespace VellinLiteCommands;

class TestVellinLiteCommands : public QObject
{
    Q_OBJECT
private slots:
    void requestBytes_data();
    void requestBytes();
    void firmwareText_data();
    void firmwareText();
    void dpiCodes_data();
    void dpiCodes();
    void cursorCoordinates_data();
    void cursorCoordinates();
    void eventReports_data();
    void eventReports();
    void constructionReadsTheMouse();
    void readBackSequence();
    void applySequence();
    void liftOffEnabledKeepsTheOtherFlags_data();
    void liftOffEnabledKeepsTheOtherFlags();
    void dpiLevelOfProfileFour();
    void ledResetForAllProfiles();
    void keyWritesCarryTheFixedKeys();
    void activeProfileAboveFiveIsFive();
    void missingRepliesNeverBecomeData_data();
    void missingRepliesNeverBecomeData();
    void lostInterfaceSendsNothingMore();
    void noCommandInterfaceStaysInert();
    void sameProfileSendsNothing();
    void mouseRefusesWhatBreaksTheFrame_data();
    void mouseRefusesWhatBreaksTheFrame();
    void readTakesNoLateInput_data();
    void readTakesNoLateInput();
};

void TestVellinLiteCommands::requestBytes_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("firmware version") << readFirmwareVersionRequest() << hex("00 80 00 00 00 00 00 00 00");
    QTest::newRow("active profile") << readActiveProfileRequest() << hex("00 82 00 00 00 00 00 00 00");
    QTest::newRow("select profile 3") << writeActiveProfileRequest(3) << hex("00 02 03 00 00 00 00 00 00");
    QTest::newRow("sensor flags") << readSensorOptionsRequest() << hex("00 83 00 00 00 00 00 00 00");
    QTest::newRow("flags at start") << writeSensorOptionsRequest(0x01, SensorValueAtStart) << hex("00 03 01 0E 00 00 00 00 00");
    QTest::newRow("polling rate 2") << writePollingRateRequest(2) << hex("00 01 02 00 00 00 00 00 00");
    QTest::newRow("lift-off 16") << writeLiftOffSettingRequest(16) << hex("00 04 10 00 00 00 00 00 00");
    QTest::newRow("straight path 0x87") << writeStraightPathCorrectionRequest(0x87) << hex("00 05 00 42 87 00 00 00 00");
    QTest::newRow("read DPI level p5") << readDpiLevelRequest(5) << hex("00 8B 05 00 00 00 00 00 00");
    QTest::newRow("DPI level 2 on p4") << writeDpiLevelRequest(4, 2) << hex("00 0B 04 03 00 00 00 00 00");
    QTest::newRow("read LED colour p1") << readLedColorRequest(1) << hex("00 8C 01 00 00 00 00 00 00");
    QTest::newRow("LED colour p3") << writeLedColorRequest(3, hex("00 FF A8")) << hex("00 0C 03 00 FF A8 00 00 00");
    QTest::newRow("read LED mode p2") << readLedModeRequest(2) << hex("00 8D 02 00 00 00 00 00 00");
    QTest::newRow("LED mode p0") << writeLedModeRequest(0, hex("01 0A 03")) << hex("00 0D 00 01 0A 03 00 00 00");
    QTest::newRow("sensor block p2") << readSensorBlockRequest(2) << hex("00 90 02 00 00 00 00 00 00");
    QTest::newRow("read DPI table p1") << readDpiTableRequest(1) << hex("00 91 01 00 00 00 00 00 00");
    QTest::newRow("DPI table p1, 5 levels") << writeDpiTableRequest(1, 5) << hex("00 11 01 05 08 00 00 00 00");
    QTest::newRow("read key block p5") << readKeyBlockRequest(5) << hex("00 92 05 00 00 00 00 00 00");
    QTest::newRow("key block p5") << writeKeyBlockRequest(5) << hex("00 12 05 00 40 00 00 00 00");
    QTest::newRow("read macro block index 0") << readMacroBlockRequest(0) << hex("00 93 00 01 00 00 00 00 00");
    QTest::newRow("macro block index 5") << writeMacroBlockRequest(5) << hex("00 13 00 06 80 00 00 00 00");
    QTest::newRow("LED pattern 1") << ledPatternRequest(LedPattern::Recording) << hex("00 09 FF D8 00 FA FF 00 00");
    QTest::newRow("LED pattern 2") << ledPatternRequest(LedPattern::WaitingForKey) << hex("00 09 FF D8 00 05 FF 00 00");
    QTest::newRow("LED pattern 3") << ledPatternRequest(LedPattern::Assigned) << hex("00 09 FF D8 00 FA 01 00 00");
    QTest::newRow("LED pattern 4") << ledPatternRequest(LedPattern::Cancelled) << hex("00 09 00 00 00 01 01 00 00");
    QTest::newRow("DPI table report") << dpiTableReport(hex("02 03 04 06 25 00 00 00")) << hex("00 02 03 04 06 25 00 00 00");
    QTest::newRow("keys 8-15 fixed") << normalisedKeyBlock(QByteArray(64, '\x55')).mid(32)
                                     << QByteArray(24, '\0') + hex("04 00 01 00 04 00 02 00");
}

void TestVellinLiteCommands::requestBytes()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, bytes);
    QCOMPARE(request.toHex(' '), bytes.toHex(' '));
}

void TestVellinLiteCommands::firmwareText_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("text");
    QTest::newRow("1 and 3") << hex("00 80 01 03 00 00 00 00 00") << "1.03";
    QTest::newRow("2 and 0x1A") << hex("00 80 02 1A 00 00 00 00 00") << "2.1A";
    QTest::newRow("1 and 5") << hex("00 80 01 05 00 00 00 00 00") << "1.05";
    QTest::newRow("0x10 and 0") << hex("00 80 10 00 00 00 00 00 00") << "10.00";
}

void TestVellinLiteCommands::firmwareText()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, text);
    QCOMPARE(firmwareVersionText(reply), text);
}

void TestVellinLiteCommands::dpiCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("dpi");
    const int plain[] = {300, 500, 1000, 1300, 1500, 1800, 2000};
    const int halved[] = {200, 300, 500, 600, 800, 900, 1000};
    const int doubled[] = {500, 1000, 2000, 2500, 3000, 3500, 3500};
    for (int low = 0; low < 7; ++low) {
        QTest::addRow("code %02x", low) << low << plain[low];
        QTest::addRow("code %02x", 0x30 | low) << (0x30 | low) << plain[low];
        QTest::addRow("code %02x", 0x10 | low) << (0x10 | low) << halved[low];
        QTest::addRow("code %02x", 0x20 | low) << (0x20 | low) << doubled[low];
    }
    QTest::newRow("code 07 outside the bases") << 0x07 << 1200;
    QTest::newRow("code 26") << 0x26 << 3500;
}

void TestVellinLiteCommands::dpiCodes()
{
    QFETCH(int, code);
    QFETCH(int, dpi);
    QCOMPARE(int(codeToDpi(quint8(code))), dpi);
    const struct
    {
        uint dpi;
        quint8 code;
    } toCode[] = {{200, 0x00}, {300, 0x00}, {500, 0x01}, {600, 0x13}, {800, 0x14}, {900, 0x15}, {1100, 0x02},
                  {1200, 0x03}, {1300, 0x03}, {1600, 0x04}, {1700, 0x05}, {2100, 0x06}, {2500, 0x23}, {3000, 0x24},
                  {3500, 0x25}, {3600, 0x03}, {150, 0x03}};
    for (const auto &c : toCode)
        QCOMPARE(dpiToCode(c.dpi), c.code);
}

void TestVellinLiteCommands::cursorCoordinates_data()
{
    QTest::addColumn<int>("b2");
    QTest::addColumn<int>("b3");
    QTest::addColumn<int>("c");
    QTest::newRow("0x21 relative 16") << 0x00 << 0x21 << 0x21;
    QTest::newRow("y half bit 0 of b2 is not part of c") << 0x01 << 0x41 << 0x41;
    QTest::newRow("FE FF is -1") << 0xFE << 0xFF << -1;
    QTest::newRow("bits 6-1 of b2 are bits 13-8") << 0x7E << 0x00 << 0x3F00;
    QTest::newRow("bit 7 of b2 is bits 15 and 14") << 0x80 << 0x00 << int(qint16(quint16(0xC000)));
}

void TestVellinLiteCommands::cursorCoordinates()
{
    QFETCH(int, b2);
    QFETCH(int, b3);
    QFETCH(int, c);
    QCOMPARE(cursorCoordinate(quint8(b2), quint8(b3)), c);
}

void TestVellinLiteCommands::eventReports_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<qint64>("value");
    QTest::newRow("profile event") << hex("06 08 00 02") << qint64(0x06080002);
    QTest::newRow("report id 5 dropped") << hex("05 08 00 02") << qint64(-1);
    QTest::newRow("three bytes dropped") << hex("06 08 00") << qint64(-1);
    QTest::newRow("five bytes dropped") << hex("06 08 00 02 00") << qint64(-1);
}

void TestVellinLiteCommands::eventReports()
{
    QFETCH(QByteArray, report);
    QFETCH(qint64, value);
    const std::optional<uint> v = eventValue(report);
    QCOMPARE(v ? qint64(*v) : qint64(-1), value);
}

void TestVellinLiteCommands::constructionReadsTheMouse()
{
    VellinShell shell;
    VellinRig rig([](SimVellinLite &sim) {
        sim.setFirmwareVersion(1, 5);
        sim.setActiveProfile(2);
        sim.setSensorFlags(0x09, 0x01);
    });
    QCOMPARE(rig.device->firmwareVersion(), QStringLiteral("1.05"));
    QCOMPARE(int(rig.device->currentProfileNo()), 2);
    QCOMPARE(rig.device->profiles().size(), 6);
    const QList<QByteArray> commands = rig.sim->commands();
    QCOMPARE(commands.at(0).toHex(' '), hex("00 80 00 00 00 00 00 00 00").toHex(' '));
    QCOMPARE(commands.at(1).toHex(' '), hex("00 82 00 00 00 00 00 00 00").toHex(' '));
    QCOMPARE(commands.at(2).toHex(' '), hex("00 83 00 00 00 00 00 00 00").toHex(' '));
    QCOMPARE(commands.at(3).toHex(' '), hex("00 03 09 0E 00 00 00 00 00").toHex(' '));
    // The current profile's pointer settings go out again, and its notice shows.
    QCOMPARE(rig.sim->pollingRate(), 1);
    QCOMPARE(rig.sim->liftOff(), 16);
    QCOMPARE(rig.sim->sensorFlags(), quint8(0x01));
    QVERIFY(shell.calls.contains(QStringLiteral("speed 5")));
    QVERIFY(shell.calls.contains(QStringLiteral("wheel 2")));
    QCOMPARE(shell.calls.last(), QStringLiteral("profile %1 2").arg(rig.profile(2)->name()));
}

void TestVellinLiteCommands::readBackSequence()
{
    VellinShell shell;
    VellinRig rig([](SimVellinLite &sim) {
        sim.profile(3).ledColor = hex("12 34 56");
        sim.profile(3).sensorBlock = QByteArray(24, '\x5A');
        sim.profile(3).dpiCodes = hex("02 03 04 06 25 13 14 15");
        sim.setMacroBlock(4, QByteArray(128, '\x11'));
    });
    rig.sim->clearLog();
    QVERIFY(rig.profile(3)->readFromDevice());
    QCOMPARE(rig.sim->commands().size(), 12);
    QCOMPARE(rig.sim->replies(), 12);
    QCOMPARE(rig.sim->reads(), 28);
    const QByteArray image = rig.profile(3)->image();
    QCOMPARE(image.mid(2, 3), hex("12 34 56"));
    QCOMPARE(image.mid(8, 24), QByteArray(24, '\x5A'));
    QCOMPARE(image.mid(32, 8), hex("02 03 04 06 25 13 14 15"));
    QCOMPARE(int(quint8(image.at(0))), 2); // the mouse counts from 1
    QCOMPARE(rig.profile(3)->macroBlock(4), QByteArray(128, '\x11'));
}

void TestVellinLiteCommands::applySequence()
{
    VellinShell shell;
    VellinRig rig;
    VellinLiteProfile *p = rig.profile(1);
    p->setMacroKey(6, QStringLiteral("ZoomIn"), 0, 0);
    rig.sim->clearLog();
    const qint64 start = HidPacing::clockNs();
    p->writeToDevice();
    QStringList codes;
    for (const QByteArray &c : rig.sim->commands())
        codes << QString::fromLatin1(c.mid(1, 1).toHex());
    // Only the block this profile's key names; the others may be another profile's.
    QCOMPARE(codes, (QStringList{"0b", "0c", "0d", "11", "12", "13"}));
    QCOMPARE(rig.sim->outputs().size(), 1 + 2 + 4);
    QCOMPARE(rig.sim->macroBlockWrites(0) + rig.sim->macroBlockWrites(1) + rig.sim->macroBlockWrites(2)
                 + rig.sim->macroBlockWrites(3) + rig.sim->macroBlockWrites(4) + rig.sim->macroBlockWrites(5),
             2);
    // 16 ms after each of the six steps, after each block command and after each block.
    QVERIFY(HidPacing::clockNs() - start >= qint64(6 + 1 + 2 + 1 + 4) * 16'000'000);
    QCOMPARE(rig.sim->profile(1).keys, p->image().mid(48, 64));
}

void TestVellinLiteCommands::liftOffEnabledKeepsTheOtherFlags_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("on after 0x01") << 0x01 << true << hex("00 03 09 0E 00 00 00 00 00");
    QTest::newRow("off after 0x0B") << 0x0B << false << hex("00 03 03 0E 00 00 00 00 00");
}

void TestVellinLiteCommands::liftOffEnabledKeepsTheOtherFlags()
{
    QFETCH(int, flags);
    QFETCH(bool, on);
    QFETCH(QByteArray, sent);
    VellinShell shell;
    VellinRig rig;
    rig.sim->setSensorFlags(quint8(flags), 0x0E);
    rig.sim->clearLog();
    QVERIFY(rig.device->writeLiftOffEnabled(on));
    QCOMPARE(rig.sim->commands().last().toHex(' '), sent.toHex(' '));
}

void TestVellinLiteCommands::dpiLevelOfProfileFour()
{
    VellinShell shell;
    VellinRig rig;
    rig.sim->clearLog();
    QCOMPARE(rig.profile(4)->setDPILevel(2), 2);
    const QList<QByteArray> commands = rig.sim->commands();
    QCOMPARE(commands.size(), 2);
    QCOMPARE(commands.at(0).toHex(' '), hex("00 0B 04 03 00 00 00 00 00").toHex(' '));
    QCOMPARE(commands.at(1).toHex(' '), hex("00 8B 04 00 00 00 00 00 00").toHex(' '));
}

void TestVellinLiteCommands::ledResetForAllProfiles()
{
    VellinShell shell;
    VellinRig rig;
    rig.sim->clearLog();
    rig.profile(3)->resetLedToDefault();
    QList<QByteArray> writes;
    for (const QByteArray &c : rig.sim->commands()) {
        if (c.at(1) == 0x0D || c.at(1) == 0x0C)
            writes << c;
    }
    QCOMPARE(writes.size(), 7);
    for (int q = 0; q < 6; ++q)
        QCOMPARE(writes.at(q).toHex(' '), (hex("00 0D") + char(q) + hex("01 0A 03 00 00 00")).toHex(' '));
    QCOMPARE(writes.at(6).toHex(' '), hex("00 0C 03 00 FF A8 00 00 00").toHex(' '));
    for (int q = 0; q < 6; ++q)
        QCOMPARE(rig.profile(q)->ledMode(), hex("01 0A 03"));
}

void TestVellinLiteCommands::keyWritesCarryTheFixedKeys()
{
    VellinShell shell;
    VellinRig rig;
    rig.sim->profile(0).keys.replace(32, 32, QByteArray(32, '\x77'));
    QVERIFY(rig.profile(0)->readFromDevice());
    rig.profile(0)->resetKeyDefinition(6);
    const QByteArray keys = rig.sim->profile(0).keys;
    QCOMPARE(keys.mid(32, 24), QByteArray(24, '\0'));
    QCOMPARE(keys.mid(56).toHex(' '), hex("04 00 01 00 04 00 02 00").toHex(' '));
    QCOMPARE(rig.profile(0)->image().mid(48 + 32), keys.mid(32));
}

void TestVellinLiteCommands::activeProfileAboveFiveIsFive()
{
    VellinShell shell;
    VellinRig rig([](SimVellinLite &sim) { sim.setReply(0x82, hex("00 82 07 00 00 00 00 00 00")); });
    QCOMPARE(int(rig.device->currentProfileNo()), 5);
}

void TestVellinLiteCommands::missingRepliesNeverBecomeData_data()
{
    QTest::addColumn<int>("command");
    QTest::newRow("DPI level") << 0x8B;
    QTest::newRow("DPI table") << 0x91;
    QTest::newRow("LED colour") << 0x8C;
    QTest::newRow("key block") << 0x92;
}

void TestVellinLiteCommands::missingRepliesNeverBecomeData()
{
    QFETCH(int, command);
    VellinShell shell;
    VellinRig rig;
    VellinLiteProfile *p = rig.profile(1);
    const QByteArray before = p->image();
    rig.sim->refuseReply(quint8(command));
    QVERIFY(!p->readFromDevice());
    QCOMPARE(p->image(), before);
    // A key block never read is never written back over the mouse's keys.
    if (command == 0x92) {
        rig.reconstruct();
        rig.sim->clearLog();
        rig.profile(1)->setKeyDefinition(6, hex("07 00 01 00"));
        for (const QByteArray &c : rig.sim->commands())
            QVERIFY(c.at(1) != 0x12);
    }
}

void TestVellinLiteCommands::lostInterfaceSendsNothingMore()
{
    VellinShell shell;
    VellinRig rig;
    rig.scope.bus().unplug(rig.sim.get());
    rig.profile(0)->setDPILevel(3);
    QCOMPARE(rig.device->firmwareVersion(), QString());
    rig.scope.bus().plug(rig.sim.get());
    rig.sim->clearLog();
    rig.profile(0)->setDPILevel(3);
    rig.profile(0)->setLedColor(hex("01 02 03"));
    QVERIFY(rig.sim->commands().isEmpty());
}

void TestVellinLiteCommands::noCommandInterfaceStaysInert()
{
    VellinShell shell;
    TempProgramFolder folder;
    SimBusScope scope;
    VellinLite device(0xB40F);
    QVERIFY(device.profiles().isEmpty());
    QVERIFY(!device.currentProfile());
    QCOMPARE(device.keySummaryText(), QString());
    device.switchProfileByHotKey(QStringLiteral("Ctrl+1"));
    device.switchProfileByApplication(QStringLiteral("game.exe"));
    QVERIFY(!device.isModified());
    device.applyChanges();
    // The window opens all the same; its profile slots find nothing to work on.
    std::unique_ptr<HIDDeviceUI> window(device.createUI(nullptr));
    QVERIFY(window);
    auto *ui = qobject_cast<VellinLiteUI *>(window.get());
    QVERIFY(ui);
    QCOMPARE(ui->getKeyState(0), 0u);
    QVERIFY(!ui->setKeyDefinition(0, 6, 0));
    QCOMPARE(ui->profileSave(0), QString());
    QCOMPARE(ui->getLedMode(), -1);
    QVERIFY(shell.messages.isEmpty());
}

void TestVellinLiteCommands::sameProfileSendsNothing()
{
    VellinShell shell;
    VellinRig rig;
    rig.sim->clearLog();
    shell.calls.clear();
    rig.device->setCurrentProfile(0);
    QVERIFY(rig.sim->commands().isEmpty());
    QVERIFY(shell.calls.isEmpty());
    rig.device->setCurrentProfile(4);
    QCOMPARE(rig.sim->commands().first().toHex(' '), hex("00 02 04 00 00 00 00 00 00").toHex(' '));
    QCOMPARE(int(rig.device->currentProfileNo()), 4);
    QCOMPARE(shell.calls.last(), QStringLiteral("profile %1 4").arg(rig.profile(4)->name()));
}

void TestVellinLiteCommands::mouseRefusesWhatBreaksTheFrame_data()
{
    QTest::addColumn<int>("interfaceIndex");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("error");
    QTest::newRow("report id 1") << 0 << hex("01 82 00 00 00 00 00 00 00") << "feature report with report id 01";
    QTest::newRow("8 bytes") << 0 << hex("00 82 00 00 00 00 00 00") << "feature report of 8 bytes";
    QTest::newRow("on the event interface") << 1 << hex("00 82 00 00 00 00 00 00 00")
                                            << "feature report on the event interface";
}

// Sent as the program never would: the simulated mouse refuses and records why, as the real one
// would refuse it.
void TestVellinLiteCommands::mouseRefusesWhatBreaksTheFrame()
{
    QFETCH(int, interfaceIndex);
    QFETCH(QByteArray, request);
    QFETCH(QString, error);
    VellinRig rig;
    rig.failOnProtocolErrors = false;
    rig.sim->clearProtocolErrors();
    QCOMPARE(rig.sim->handleSendFeature(interfaceIndex, request), -1);
    QCOMPARE(rig.sim->protocolErrors(), QStringList{error});
    rig.sim->clearProtocolErrors();
    // Data that no command asked for.
    QCOMPARE(rig.sim->handleWrite(SimVellinLite::CommandInterface, QByteArray(33, '\0')), -1);
    QCOMPARE(rig.sim->protocolErrors(), QStringList{"output report without a command"});
    rig.sim->clearProtocolErrors();

    // A read of the wrong length, and a block without its pause.
    QVERIFY(rig.sim->handleSendFeature(SimVellinLite::CommandInterface, readKeyBlockRequest(0)) > 0);
    QByteArray buffer;
    rig.sim->handleRead(SimVellinLite::CommandInterface, buffer, 32, 2000);
    QCOMPARE(rig.sim->protocolErrors(), QStringList{"read of 32 bytes after command 92"});
    rig.sim->clearProtocolErrors();
    QTest::qWait(20);
    QVERIFY(rig.sim->handleSendFeature(SimVellinLite::CommandInterface, writeKeyBlockRequest(0)) > 0);
    QCOMPARE(rig.sim->handleWrite(SimVellinLite::CommandInterface, QByteArray(33, '\0')), -1);
    const QStringList early = rig.sim->protocolErrors();
    QCOMPARE(early.size(), 1);
    QVERIFY2(early.first().startsWith(QLatin1String("block 0 of command 12")), qPrintable(early.first()));
    rig.sim->clearProtocolErrors();
}

void TestVellinLiteCommands::readTakesNoLateInput_data()
{
    addLateInputRows();
}

void TestVellinLiteCommands::readTakesNoLateInput()
{
    QFETCH(LateInput, late);
    checkReadTakesNoLateInput<VellinRig, SimVellinLite>(late, [](const std::function<void(SimVellinLite &)> &prepare) {
        return std::make_unique<VellinRig>(prepare);
    });
}

QTEST_MAIN(TestVellinLiteCommands)
#include "tst_vellinlitecommands.moc"
