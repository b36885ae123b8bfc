#include "tests/devices/quarilr7rgb/quarilr7rgbrig.h"
#include "tests/kit/eventspy.h"

#include "devices/keyboard/keyboardtransport.h"
#include "devices/quarilr7rgb/quarilr7rgbcommands.h"
#include "platform/hid/hidbus.h"

#include <QSignalSpy>

using namespace QuarilRGBCommands;

// The R7's packets, check bytes and transfers, and its event reports, against the simulated
// keyboard.
class TestQuarilR7RGBCommands : public QObject
{
    Q_OBJECT
private slots:
    void checkByte_data();
    void checkByte();
    void packetsOnTheWire_data();
    void packetsOnTheWire();
    void simRefusesTheOtherEditionsCheckByte();
    void macroBlockTravelsInThreeReports();
    void firmwareText_data();
    void firmwareText();
    void eventReports_data();
    void eventReports();
};

void TestQuarilR7RGBCommands::checkByte_data()
{
    QTest::addColumn<QByteArray>("built");
    QTest::addColumn<QByteArray>("wire");
    QTest::addRow("80 firmware") << readFirmwareVersion() << QByteArray::fromHex("00800000000000007f");
    QTest::addRow("82 current profile") << readCurrentProfile() << QByteArray::fromHex("00820000000000007d");
    QTest::addRow("13 FF reset") << resetKeyboard() << QByteArray::fromHex("0013ff0000000000ed");
    QTest::addRow("02 profile 3") << setCurrentProfile(3) << QByteArray::fromHex("0002030000000000fa");
    QTest::addRow("14 red") << writeColour(255, 0, 0) << QByteArray::fromHex("00140000ff000000ec");
    QTest::addRow("0D profile 2") << writeKeyTable(2) << QByteArray::fromHex("000d020008000000e8");
    QTest::addRow("8D profile 2") << readKeyTable(2) << QByteArray::fromHex("008d02000000000070");
    QTest::addRow("11 block 34") << writeMacroBlock(34) << QByteArray::fromHex("0011002203000000c9");
    QTest::addRow("91 block 34") << readMacroBlock(34) << QByteArray::fromHex("00910022000000004c");
    QTest::addRow("07 recording") << otfIndication(Otf::Recording) << QByteArray::fromHex("0007020200000000f4");
    // The LED model leaves the direction out of its sum: E6 where the Quaril RGB sends E5.
    QTest::addRow("08 8 5 3 dir 1") << QuarilR7RGBCommands::writeLedModel(8, 5, 3, 1)
                                     << QByteArray::fromHex("0008000805030101e6");
    QTest::addRow("08 8 5 3 dir 0") << QuarilR7RGBCommands::writeLedModel(8, 5, 3, 0)
                                     << QByteArray::fromHex("0008000805030100e6");
    QTest::addRow("08 sum wraps") << QuarilR7RGBCommands::writeLedModel(0xFF, 0xFF, 0xFF, 7)
                                  << QByteArray::fromHex("000800ffffff0107f9");
}

void TestQuarilR7RGBCommands::checkByte()
{
    QFETCH(QByteArray, built);
    QFETCH(QByteArray, wire);
    QCOMPARE(built.left(8), wire.left(8));
    QCOMPARE(int(QuarilR7RGBCommands::checkByte(built)), int(quint8(wire.at(8))));
}

void TestQuarilR7RGBCommands::packetsOnTheWire_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QList<QByteArray>>("sent");
    QTest::addRow("profile pushed to the keyboard")
        << 0
        << QList<QByteArray>{QByteArray::fromHex("0008000805030101e6"), QByteArray::fromHex("00140000ff000000ec"),
                             QByteArray::fromHex("000d020008000000e8")};
    QTest::addRow("LED model sent on its own") << 1 << QList<QByteArray>{QByteArray::fromHex("000800040a020103e6")};
    QTest::addRow("profile made current")
        << 2 << QList<QByteArray>{QByteArray::fromHex("0002030000000000fa"), QByteArray::fromHex("00820000000000007d")};
}

// What the device sends, as the keyboard receives it.
void TestQuarilR7RGBCommands::packetsOnTheWire()
{
    QFETCH(int, operation);
    QFETCH(QList<QByteArray>, sent);
    R7Rig rig;
    rig.sim->clearLog();
    if (operation == 0)
        QVERIFY(rig.profile(2)->applyToKeyboard());
    else if (operation == 1)
        QVERIFY(rig.profile(0)->sendLedModel(0x03020A04u));
    else
        rig.device->setCurrentProfile(3);
    QCOMPARE(rig.sim->commands(), sent);
}

// The simulated keyboard is as strict as the real one: the Quaril RGB's sum is refused.
void TestQuarilR7RGBCommands::simRefusesTheOtherEditionsCheckByte()
{
    TempProgramFolder folder;
    SimBusScope scope;
    SimQuarilR7RGB sim;
    scope.bus().plug(&sim);
    {
        std::unique_ptr<HidHandle> handle = scope.bus().open(sim.interfaces().at(0).path);
        QVERIFY(handle);
        QVERIFY(handle->sendFeatureReport(QByteArray::fromHex("0008000805030101e5")) < 0);
    }
    scope.bus().unplug(&sim);
    QCOMPARE(sim.protocolErrors().size(), 1);
    QVERIFY(sim.protocolErrors().first().contains(QLatin1String("check byte")));
}

void TestQuarilR7RGBCommands::macroBlockTravelsInThreeReports()
{
    R7Rig rig;
    QByteArray block(MacroBlockSize, '\0');
    for (int i = 0; i < MacroBlockSize; ++i)
        block[i] = char(i + 1);
    rig.sim->clearLog();
    {
        Keyboard::Session session(rig.device->transport());
        QVERIFY(rig.device->sendCommand(writeMacroBlock(5), reinterpret_cast<const uchar *>(block.constData()),
                                        MacroBlockSize));
    }
    QCOMPARE(rig.sim->commands(), QList<QByteArray>{QByteArray::fromHex("0011000503000000e6")});
    const QList<QByteArray> reports = rig.sim->outputReports();
    QCOMPARE(reports.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(reports.at(i), QByteArray(1, '\0') + block.mid(i * 64, 64));
    QCOMPARE(rig.sim->macroBlock(5), block);
    QVERIFY(!rig.device->transport()->isOpen());

    const int reads = rig.sim->dataReads();
    uchar back[MacroBlockSize] = {};
    {
        Keyboard::Session session(rig.device->transport());
        QVERIFY(rig.device->readMacroBlock(5, back));
    }
    QCOMPARE(rig.sim->dataReads(), reads + 3);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(back), MacroBlockSize), block);
}

void TestQuarilR7RGBCommands::firmwareText_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("text");
    QTest::addRow("1 00") << 1 << 0 << QStringLiteral("1.00");
    QTest::addRow("2 0A") << 2 << 0x0A << QStringLiteral("2.0A");
    QTest::addRow("0B 05 lower-case major") << 0x0B << 5 << QStringLiteral("b.05");
}

void TestQuarilR7RGBCommands::firmwareText()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, text);
    R7Rig rig([&](SimQuarilR7RGB &sim) { sim.setFirmwareVersion(quint8(major), quint8(minor)); });
    QCOMPARE(rig.device->firmwareVersion(), text);
}

void TestQuarilR7RGBCommands::eventReports_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<bool>("decoded");
    QTest::addColumn<uint>("value");
    QTest::addRow("key bits") << QByteArray::fromHex("04000201") << true << 0x04000201u;
    QTest::addRow("program function") << QByteArray::fromHex("041a00fe") << true << 0x041A00FEu;
    QTest::addRow("another report id") << QByteArray::fromHex("06000201") << false << 0u;
    QTest::addRow("three bytes") << QByteArray::fromHex("040002") << false << 0u;
}

// From the event interface through the reader to the signal, on the GUI thread.
void TestQuarilR7RGBCommands::eventReports()
{
    QFETCH(QByteArray, report);
    QFETCH(bool, decoded);
    QFETCH(uint, value);
    R7Rig rig;
    QVERIFY(rig.device->isReading());
    EventSpy spy(rig.device.get(), &QuarilRGB::vendorCmd);
    rig.sim->sendEvent(report);
    // A marker behind it: once it arrives, the report before it was read too.
    const uint marker = 0x04000000u;
    rig.sim->sendEvent(QByteArray::fromHex("04000000"));
    QTRY_VERIFY(!spy.isEmpty() && spy.last() == marker);
    QCOMPARE(spy.values(), decoded ? (QList<uint>{value, marker}) : QList<uint>{marker});
}

QTEST_MAIN(TestQuarilR7RGBCommands)
#include "tst_quarilr7rgbcommands.moc"
