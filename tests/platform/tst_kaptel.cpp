#include "platform/kaptel/kaptel.h"
#include "platform/kaptel/kaptelreport.h"
#include "platform/winmsg/winmsg.h"
#include "sim/cm108ah/simcm108ahheadset.h"
#include "sim/simbus.h"
#include "tests/kit/testkit.h"

#include <QTest>

#include <memory>

using KaptelReport::Event;
using KaptelReport::EventKind;
using KaptelReport::Input;

Q_DECLARE_METATYPE(std::optional<Input>)

namespace {

constexpr unsigned int messages[9] = {0x1400, 0x1401, 0x1402, 0x1403, 0x1404, 0x1405, 0x1406, 0x1407, 0x1408};
constexpr quint16 vendor = 0x1B80;
constexpr quint16 product = 0xB4FB;

// "kind:wParam" per event, in order, e.g. "gpio:5 vdown:1".
QString describe(const QList<Event> &events)
{
    static const char *const names[] = {"arrived", "removed", "kdown", "kup", "vdown", "vup", "pmute", "rmute", "gpio"};
    QStringList out;
    for (const Event &e : events)
        out << QStringLiteral("%1:%2").arg(QLatin1String(names[int(e.kind)])).arg(e.wParam);
    return out.join(QLatin1Char(' '));
}

// A window that records what it was posted: "message:wParam".
struct Sink
{
    MessageEndpoint endpoint{QStringLiteral("KaptelTest"), QStringLiteral("sink")};
    QStringList got;
    Sink()
    {
        endpoint.setHandler([this](const WindowMessage &m, MessageAnswer *) {
            got << QStringLiteral("%1:%2").arg(m.message, 0, 16).arg(m.wParam);
            return true;
        });
    }
};

} // namespace

class TestKaptel : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { CloseDevice(); }

    void inputReports_data();
    void inputReports();
    void changesBetweenReports_data();
    void changesBetweenReports();
    void gpioOutput_data();
    void gpioOutput();

    void detectionNeedsWindowAndHeadset();
    void buttonsArriveAsMessagesInOrder();
    void gpioStateReachesTheHeadset();
    void closedDeviceTakesNoState();
    void unplugAndReplugArePosted();
};

void TestKaptel::inputReports_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("gpio");
    QTest::newRow("idle lines") << hexBytes("00 0d 00 00") << true << 0 << 13;
    QTest::newRow("volume up and FPS lines") << hexBytes("01 05 00 00") << true << 1 << 5;
    QTest::newRow("all buttons") << hexBytes("ff 00 00 00") << true << 0xFF << 0;
    QTest::newRow("short") << hexBytes("00 0d 00") << false << 0 << 0;
    QTest::newRow("long") << hexBytes("00 0d 00 00 00") << false << 0 << 0;
    QTest::newRow("line beyond four") << hexBytes("00 1d 00 00") << false << 0 << 0;
    QTest::newRow("reserved byte set") << hexBytes("00 0d 00 01") << false << 0 << 0;
}

void TestKaptel::inputReports()
{
    QFETCH(QByteArray, report);
    QFETCH(bool, valid);
    const std::optional<Input> input = KaptelReport::parseInput(report);
    QCOMPARE(input.has_value(), valid);
    if (valid) {
        QFETCH(int, buttons);
        QFETCH(int, gpio);
        QCOMPARE(int(input->buttons), buttons);
        QCOMPARE(int(input->gpio), gpio);
    }
}

void TestKaptel::changesBetweenReports_data()
{
    QTest::addColumn<std::optional<Input>>("before");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("gpio");
    QTest::addColumn<QString>("events");
    const std::optional<Input> none;
    QTest::newRow("first report: its lines") << none << 0 << 13 << "gpio:13";
    QTest::newRow("first report with volume up held") << none << 0x01 << 13 << "vdown:1 gpio:13";
    QTest::newRow("same report again: nothing") << std::optional<Input>(Input{0, 13}) << 0 << 13 << "";
    QTest::newRow("FPS lines") << std::optional<Input>(Input{0, 13}) << 0 << 5 << "gpio:5";
    QTest::newRow("volume down pressed") << std::optional<Input>(Input{0, 13}) << 0x02 << 13 << "vdown:2";
    QTest::newRow("volume down let go") << std::optional<Input>(Input{0x02, 13}) << 0 << 13 << "vup:2";
    QTest::newRow("playback mute pressed") << std::optional<Input>(Input{0, 13}) << 0x04 << 13 << "pmute:0";
    QTest::newRow("playback mute let go: nothing") << std::optional<Input>(Input{0x04, 13}) << 0 << 13 << "";
    QTest::newRow("record mute pressed") << std::optional<Input>(Input{0, 13}) << 0x08 << 13 << "rmute:0";
    QTest::newRow("key 3 down, key 1 up") << std::optional<Input>(Input{0x10, 13}) << 0x40 << 13 << "kup:1 kdown:3";
    QTest::newRow("key and lines at once") << std::optional<Input>(Input{0, 13}) << 0x80 << 12 << "kdown:4 gpio:12";
}

void TestKaptel::changesBetweenReports()
{
    QFETCH(std::optional<Input>, before);
    QFETCH(int, buttons);
    QFETCH(int, gpio);
    QFETCH(QString, events);
    QCOMPARE(describe(KaptelReport::changes(before, Input{quint8(buttons), quint8(gpio)})), events);
}

void TestKaptel::gpioOutput_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("mask");
    QTest::addColumn<QByteArray>("report");
    QTest::newRow("FPS LED") << 5 << 13 << hexBytes("00 00 05 0d 00");
    QTest::newRow("breathing light off") << 4 << 15 << hexBytes("00 00 04 0f 00");
    QTest::newRow("zeros") << 0 << 0 << hexBytes("00 00 00 00 00");
    QTest::newRow("value beyond four lines") << 16 << 15 << QByteArray();
    QTest::newRow("mask beyond four lines") << 1 << 16 << QByteArray();
    QTest::newRow("negative value") << -1 << 15 << QByteArray();
}

void TestKaptel::gpioOutput()
{
    QFETCH(int, value);
    QFETCH(int, mask);
    QFETCH(QByteArray, report);
    const std::optional<QByteArray> built = KaptelReport::gpioOutput(value, mask);
    QCOMPARE(built.value_or(QByteArray()), report);
}

void TestKaptel::detectionNeedsWindowAndHeadset()
{
    SimBusScope bus;
    Sink sink;
    QCOMPARE(StartDeviceDetection(&sink.endpoint, messages, vendor, product), 0);
    SimCm108ahHeadset headset;
    bus.bus().plug(&headset);
    QCOMPARE(StartDeviceDetection(nullptr, messages, vendor, product), 0);
    QCOMPARE(StartDeviceDetection(&sink.endpoint, messages, vendor, 0xB4FA), 0);
    QCOMPARE(HandleUsbDeviceChange(7, 0), 0);
    QCOMPARE(StartDeviceDetection(&sink.endpoint, messages, vendor, product), 1);
    QTRY_COMPARE(sink.got, QStringList{"1400:0"});
    QCOMPARE(HandleUsbDeviceChange(7, 0), 1);
    CloseDevice();
    bus.bus().unplug(&headset);
}

void TestKaptel::buttonsArriveAsMessagesInOrder()
{
    SimBusScope bus;
    SimCm108ahHeadset headset;
    bus.bus().plug(&headset);
    Sink sink;
    QCOMPARE(StartDeviceDetection(&sink.endpoint, messages, vendor, product), 1);
    headset.setGpioLines(SimCm108ahHeadset::idleLines);
    // Reports of another shape are passed over; the next one still counts from the last good one.
    headset.queueInput(0, hexBytes("00 05 00"));
    headset.queueInput(0, hexBytes("00 0c 00 01"));
    headset.clickButton(SimCm108ahHeadset::fpsLines);
    headset.setButtons(SimCm108ahHeadset::VolumeUp);
    headset.setButtons(0);
    headset.setButtons(SimCm108ahHeadset::RecordMute);
    QTRY_COMPARE(sink.got, (QStringList{"1400:0", "1408:13", "1408:5", "1408:13", "1404:1", "1405:1", "1407:0"}));
    QCOMPARE(headset.protocolErrors(), QStringList());
    CloseDevice();
    bus.bus().unplug(&headset);
}

void TestKaptel::gpioStateReachesTheHeadset()
{
    SimBusScope bus;
    SimCm108ahHeadset headset;
    bus.bus().plug(&headset);
    Sink sink;
    QCOMPARE(SetGPIOState(5, 13), 0); // nothing open yet
    QCOMPARE(StartDeviceDetection(&sink.endpoint, messages, vendor, product), 1);
    QCOMPARE(SetGPIOState(5, 13), 1);
    QCOMPARE(SetGPIOState(13, 12), 1);
    QCOMPARE(SetGPIOState(16, 13), 0);
    using W = SimCm108ahHeadset::GpioWrite;
    QCOMPARE(headset.gpioWrites(), (QList<W>{{5, 13}, {13, 12}}));
    QCOMPARE(headset.protocolErrors(), QStringList());
    CloseDevice();
    bus.bus().unplug(&headset);
}

void TestKaptel::closedDeviceTakesNoState()
{
    SimBusScope bus;
    SimCm108ahHeadset headset;
    bus.bus().plug(&headset);
    Sink sink;
    QCOMPARE(StartDeviceDetection(&sink.endpoint, messages, vendor, product), 1);
    QCOMPARE(CloseDevice(), 1);
    QCOMPARE(SetGPIOState(5, 13), 0);
    QCOMPARE(HandleUsbDeviceChange(7, 0), 0);
    QVERIFY(headset.gpioWrites().isEmpty());
    // A second detection opens the headset again.
    QCOMPARE(StartDeviceDetection(&sink.endpoint, messages, vendor, product), 1);
    QCOMPARE(SetGPIOState(5, 13), 1);
    CloseDevice();
    bus.bus().unplug(&headset);
}

void TestKaptel::unplugAndReplugArePosted()
{
    SimBusScope bus;
    auto headset = std::make_unique<SimCm108ahHeadset>();
    bus.bus().plug(headset.get());
    Sink sink;
    QCOMPARE(StartDeviceDetection(&sink.endpoint, messages, vendor, product), 1);
    QTRY_COMPARE(sink.got, QStringList{"1400:0"});
    bus.bus().unplug(headset.get());
    QCOMPARE(HandleUsbDeviceChange(0x8004, 0), 1);
    QTRY_COMPARE(sink.got, (QStringList{"1400:0", "1401:0"}));
    QCOMPARE(SetGPIOState(5, 13), 0);

    SimCm108ahHeadset again;
    bus.bus().plug(&again);
    QCOMPARE(HandleUsbDeviceChange(0x8000, 0), 1);
    QTRY_COMPARE(sink.got, (QStringList{"1400:0", "1401:0", "1400:0"}));
    QCOMPARE(SetGPIOState(9, 13), 1);
    QCOMPARE(again.gpioWrites(), (QList<SimCm108ahHeadset::GpioWrite>{{9, 13}}));
    CloseDevice();
    bus.bus().unplug(&again);
}

QTEST_GUILESS_MAIN(TestKaptel)
#include "tst_kaptel.moc"
