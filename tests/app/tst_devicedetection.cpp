#include "app/devicefamilies.h"
#include "app/kelm.h"
#include "app/msgbox.h"
#include "app/tesmodll.h"
#include "app/widget.h"
#include "framework/hiddevice.h"
#include "framework/hiddeviceui.h"
#include "framework/qmlview.h"
#include "platform/hid/hidbus.h"
#include "sim/simbus.h"
#include "sim/simdevice.h"
#include "tests/kit/testkit.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>

namespace {

QStringList events;

class FakeDevice;

class FakeUI : public HIDDeviceUI
{
    Q_OBJECT
public:
    FakeUI(QWidget *parent, HIDDevice *dev) : HIDDeviceUI(parent, dev) {}
    ~FakeUI() override { events << (device ? "window deleted, device alive" : "window deleted, device gone"); }
    int deviceType() override { return 3; }
    void setLanguage(int) override {}
};

class FakeDevice : public HIDDevice
{
    Q_OBJECT
public:
    explicit FakeDevice(quint32 a) : argument(a) {}
    ~FakeDevice() override { events << (window ? "device deleted, window alive" : "device deleted, window gone"); }
    bool isModified() override { return false; }
    void applyChanges() override {}
    void updateFirmware(QString file) override { firmware = file; }
    QString firmwareVersion() override { return QStringLiteral("1.00"); }
    HIDDeviceUI *createUI(QWidget *parent) override
    {
        window = new FakeUI(parent, this);
        return window;
    }
    void switchProfileByApplication(QString) override {}
    void recordKeyState(uint, bool, qint64, QPoint) override {}
    void retranslate() override {}
    void switchProfileByHotKey(QString) override {}
    QStringList profileHotKeys() override { return {}; }

    const quint32 argument;
    QString firmware;
    QPointer<FakeUI> window;
};

// The simulated bus, counting device checks: each check walks the bus once.
class CountingBus : public SimBus
{
public:
    std::atomic<int> enumerations{0};

protected:
    QList<HidDeviceInfo> enumerateInterfaces(quint16 vendorId, quint16 productId) override
    {
        ++enumerations;
        return SimBus::enumerateInterfaces(vendorId, productId);
    }
};

constexpr int tableRows = 38;

std::unique_ptr<SimDevice> makeDevice(quint16 pid, const QString &name, QList<QPair<quint16, quint16>> usages)
{
    QList<SimInterface> interfaces;
    int n = 0;
    for (const auto &u : usages) {
        SimInterface i;
        i.path = QStringLiteral("sim/%1/%2").arg(name).arg(n);
        i.vendorId = 0x1B80;
        i.productId = pid;
        i.interfaceNumber = n++;
        i.usagePage = u.first;
        i.usage = u.second;
        interfaces << i;
    }
    return std::make_unique<SimDevice>(interfaces);
}

std::unique_ptr<SimDevice> drask(const QString &name)
{
    return makeDevice(0xB401, name, {{0xFF01, 1}, {0xFF00, 1}});
}

QString commandPath(const QString &name)
{
    return QStringLiteral("sim/%1/0").arg(name);
}

QList<int> foundIds(const Widget &w)
{
    QList<int> ids;
    for (const FoundDevice &d : w.foundDevices)
        ids << d.did;
    return ids;
}

} // namespace

// A program folder with the built packs, the libraries of some rows, and the simulated bus.
// Driver offers asked so far; a download the user agreed to may add its own notice.
int offers()
{
    int n = 0;
    for (const MsgBox::Call &call : std::as_const(MsgBox::history()))
        n += call.message.contains(QLatin1String("is detected")) ? 1 : 0;
    return n;
}

class DetectionFixture
{
public:
    DetectionFixture()
    {
        for (const char *pack : {"basic.qrs", "index.qrs", "kelm.qrs"}) {
            QFile f(builtProgramFolder() + QLatin1Char('/') + QLatin1String(pack));
            if (f.open(QIODevice::ReadOnly))
                folder.write(QLatin1String(pack), f.readAll());
        }
        for (const char *lib : {"drask.qrs", "PLK9416.dll"})
            folder.write(QLatin1String(lib), "stand-in");
        HidBus::setInstance(&bus);
    }
    ~DetectionFixture()
    {
        widget.reset();
        HidBus::setInstance(nullptr);
    }
    int checks() const { return bus.enumerations; }

    // Starts the program and waits for its first device check.
    Widget &start()
    {
        widget = std::make_unique<Widget>();
        if (!QTest::qWaitFor([this] { return checks() >= 1; }, 10000))
            qWarning("no first device check");
        return *widget;
    }
    // Waits for the check that follows the notices so far.
    void waitForCheck(int before)
    {
        QVERIFY(QTest::qWaitFor([&] { return checks() > before; }, 10000));
    }

    TempProgramFolder folder;
    CountingBus bus;
    std::unique_ptr<Widget> widget;
};

class TestDeviceDetection : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tableHasEveryRow();
    void plugAndUnplugOneMouse();
    void identicalDevicesAreDropped();
    void unplugDuringTheDuplicateWarningIsTakenUp();
    void rowOneBlocksRowTwo();
    void updaterRow_data();
    void updaterRow();
    void headsetRowNeedsNoLibrary();
    void missingLibraryKeepsDeviceOut();
    void noticesAreCoalesced();
    void closedDeviceStaysClosed();
    void downloadsAreRouted();
};

void TestDeviceDetection::initTestCase()
{
    QVERIFY2(QFile::exists(builtProgramFolder() + QStringLiteral("/basic.qrs")), "basic pack not built");
    registerDeviceClassRows();
}

void TestDeviceDetection::init()
{
    events.clear();
    MsgBox::history().clear();
    MsgBox::setAnswer(-1);
    HIDDevice::registerFamily(DeviceFamily::Drask, [](quint32 a) { return new FakeDevice(a); });
}

void TestDeviceDetection::cleanup()
{
    HIDDevice::unregisterFamily(DeviceFamily::Drask);
    QVERIFY(HIDDevice::cachedDevices().isEmpty());
}

void TestDeviceDetection::tableHasEveryRow()
{
    DetectionFixture f;
    Widget &w = f.start();
    QCOMPARE(w.deviceTable.size(), tableRows);
    QCOMPARE(w.driverOffered.size(), tableRows);
    const DeviceTableEntry &row3 = w.deviceTable.at(3);
    QCOMPARE(row3.vid, quint16(0x1B80));
    QCOMPARE(row3.pid, quint16(0xB401));
    QCOMPARE(row3.usagePage, quint16(0xFF01));
    QCOMPARE(row3.usage, quint16(1));
    QCOMPARE(row3.lib, QStringLiteral("drask.qrs"));
    QCOMPARE(w.deviceTable.at(28).lib, QStringLiteral("cm108b"));
    QCOMPARE(w.deviceTable.at(30).lib, QStringLiteral("cm108"));
    // Every row with a device class names the product the factory builds it for.
    for (const HIDDevice::ClassEntry &entry : HIDDevice::classTable()) {
        const DeviceTableEntry &row = w.deviceTable.at(entry.deviceId);
        QCOMPARE(row.pid, quint16(entry.argument & 0xFFFF));
        if (entry.argument > 0xFFFF)
            QCOMPARE(row.vid, quint16(entry.argument >> 16));
        else
            QCOMPARE(row.vid, quint16(0x1B80));
    }
}

void TestDeviceDetection::plugAndUnplugOneMouse()
{
    DetectionFixture f;
    Widget &w = f.start();
    auto mouse = drask("m1");
    int before = f.checks();
    f.bus.plug(mouse.get());
    f.waitForCheck(before);
    QCOMPARE(w.foundDevices.size(), 1);
    QCOMPARE(w.foundDevices.first().did, 3);
    QCOMPARE(w.foundDevices.first().hidPath, commandPath("m1"));
    auto *device = qobject_cast<FakeDevice *>(w.devices.value(3));
    QVERIFY(device);
    QCOMPARE(device->argument, quint32(0xB401));
    QCOMPARE(w.settingsWindow->view()->call(QStringLiteral("console"), "count").toInt(), 1);

    w.settingsWindow->showDevice(3, commandPath("m1"));
    QVERIFY(device->window);

    before = f.checks();
    f.bus.unplug(mouse.get());
    f.waitForCheck(before);
    QVERIFY(w.foundDevices.isEmpty());
    QVERIFY(w.devices.isEmpty());
    QVERIFY(HIDDevice::cachedDevices().isEmpty());
    QCOMPARE(w.settingsWindow->view()->call(QStringLiteral("console"), "count").toInt(), 0);
    QCOMPARE(events, QStringList({"window deleted, device alive", "device deleted, window gone"}));
}

void TestDeviceDetection::identicalDevicesAreDropped()
{
    DetectionFixture f;
    Widget &w = f.start();
    auto first = drask("a");
    auto second = drask("b");
    int before = f.checks();
    f.bus.plug(first.get());
    f.waitForCheck(before);
    QCOMPARE(foundIds(w), QList<int>({3}));

    before = f.checks();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("two identical devices"));
    f.bus.plug(second.get());
    f.waitForCheck(before);
    QVERIFY(w.foundDevices.isEmpty());
    QVERIFY(w.devices.isEmpty());
    QCOMPARE(MsgBox::history().size(), 1);
    QCOMPARE(MsgBox::history().first().type, 4);

    before = f.checks();
    f.bus.unplug(first.get());
    f.waitForCheck(before);
    QCOMPARE(w.foundDevices.size(), 1);
    QCOMPARE(w.foundDevices.first().hidPath, commandPath("b"));
    QVERIFY(w.devices.value(3));
    f.bus.unplug(second.get());
}

void TestDeviceDetection::unplugDuringTheDuplicateWarningIsTakenUp()
{
    DetectionFixture f;
    Widget &w = f.start();
    auto first = drask("a");
    auto second = drask("b");
    auto third = makeDevice(0xB406, "c", {{0xFF01, 1}, {0xFF00, 1}});
    f.folder.write(QStringLiteral("draskL.qrs"), "stand-in");
    int before = f.checks();
    f.bus.plug(third.get());
    f.waitForCheck(before);
    QCOMPARE(foundIds(w), QList<int>({6}));
    // One walk over the bus per check, whatever the table's length.
    before = f.checks();
    w.checkDevices();
    QCOMPARE(f.checks(), before + 1);

    // The warning waits for the user (its own event loop runs); meanwhile the other mouse goes.
    MsgBox::clearAnswer();
    MsgBox *box = w.settingsWindow->msgBox();
    bool unplugged = false;
    bool answered = false;
    QList<int> whileAsked;
    int checksWhileAsked = -1;
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, &user, [&] {
        if (unplugged || !box->isVisible())
            return;
        unplugged = true;
        const int before = f.checks();
        f.bus.unplug(third.get());
        // Long enough for the check the unplug asks for; it is held back.
        QTimer::singleShot(1500, &user, [&, before] {
            whileAsked = foundIds(w);
            checksWhileAsked = f.checks() - before;
            // The pair is still there, so the check that follows warns again, answered at once.
            MsgBox::setAnswer(-1);
            answered = true;
            box->done(0);
        });
    });
    user.start();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("two identical devices"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("two identical devices"));
    f.bus.plug(first.get());
    f.bus.plug(second.get());
    QTRY_VERIFY_WITH_TIMEOUT(answered, 20000);
    QCOMPARE(whileAsked, QList<int>({6}));
    QCOMPARE(checksWhileAsked, 0);
    QTRY_VERIFY_WITH_TIMEOUT(w.foundDevices.isEmpty(), 10000);
    QVERIFY(!w.devices.value(6));
    f.bus.unplug(first.get());
    f.bus.unplug(second.get());
}

void TestDeviceDetection::rowOneBlocksRowTwo()
{
    DetectionFixture f;
    Widget &w = f.start();
    auto rowOne = makeDevice(0xB402, "k1", {{0xFF01, 1}});
    auto rowTwo = makeDevice(0xB403, "k2", {{0xFF01, 1}});
    auto mouse = drask("m");
    int before = f.checks();
    f.bus.plug(rowOne.get());
    f.waitForCheck(before);
    QCOMPARE(w.hosts.keys(), QStringList({commandPath("k1")}));

    // The row-2 keyboard comes in the same check as another change.
    before = f.checks();
    f.bus.plug(rowTwo.get());
    f.bus.plug(mouse.get());
    f.waitForCheck(before);
    QCOMPARE(foundIds(w), QList<int>({3, 1}));
    QCOMPARE(w.hosts.keys(), QStringList({commandPath("k1")}));

    before = f.checks();
    f.bus.unplug(rowOne.get());
    f.waitForCheck(before);
    QCOMPARE(foundIds(w), QList<int>({3, 2}));
    QCOMPARE(w.hosts.keys(), QStringList({commandPath("k2")}));

    // And the other way round: row 2 now blocks row 1.
    before = f.checks();
    f.bus.plug(rowOne.get());
    f.waitForCheck(before);
    QCOMPARE(w.hosts.keys(), QStringList({commandPath("k2")}));
    f.bus.unplug(rowOne.get());
    f.bus.unplug(rowTwo.get());
    f.bus.unplug(mouse.get());
}

void TestDeviceDetection::updaterRow_data()
{
    QTest::addColumn<bool>("withCommandInterface");
    QTest::addColumn<bool>("updaterFound");
    QTest::newRow("mouse without command interface is the updater row") << false << true;
    QTest::newRow("mouse with command interface is not") << true << false;
}

void TestDeviceDetection::updaterRow()
{
    QFETCH(bool, withCommandInterface);
    QFETCH(bool, updaterFound);
    DetectionFixture f;
    Widget &w = f.start();
    QList<QPair<quint16, quint16>> usages = {{0x0001, 0x0002}};
    if (withCommandInterface)
        usages << qMakePair(quint16(0xFF01), quint16(1));
    auto mouse = makeDevice(0xB40A, "u6", usages);
    const int before = f.checks();
    f.bus.plug(mouse.get());
    f.waitForCheck(before);
    QCOMPARE(foundIds(w).contains(25), updaterFound);
    QVERIFY(!w.devices.contains(25));
    f.bus.unplug(mouse.get());
}

void TestDeviceDetection::headsetRowNeedsNoLibrary()
{
    DetectionFixture f;
    Widget &w = f.start();
    auto headset = makeDevice(0xB4FB, "h", {{0x000C, 1}});
    const int before = f.checks();
    f.bus.plug(headset.get());
    f.waitForCheck(before);
    QCOMPARE(foundIds(w), QList<int>({9}));
    QVERIFY(w.devices.isEmpty());
    QCOMPARE(w.settingsWindow->getCm108Did(), 9);
    QVERIFY(MsgBox::history().isEmpty());
    f.bus.unplug(headset.get());
}

void TestDeviceDetection::missingLibraryKeepsDeviceOut()
{
    DetectionFixture f;
    Widget &w = f.start();
    // Row 4 (0xB404) names "gravin.qrs", which the folder lacks.
    auto mouse = makeDevice(0xB404, "g", {{0xFF01, 1}});
    MsgBox::setAnswer(2);
    int before = f.checks();
    f.bus.plug(mouse.get());
    f.waitForCheck(before);
    QVERIFY(w.foundDevices.isEmpty());
    QVERIFY(w.devices.isEmpty());
    QCOMPARE(offers(), 1);
    QCOMPARE(MsgBox::history().first().type, 6);
    QVERIFY(MsgBox::history().first().message.contains(QLatin1String("GRAVIN")));

    // Offered once per row; the library arriving brings the device in at the next check.
    QVERIFY(f.folder.write(QStringLiteral("gravin.qrs"), "stand-in"));
    before = f.checks();
    emit f.bus.devicesChanged();
    f.waitForCheck(before);
    QCOMPARE(foundIds(w), QList<int>({4}));
    QCOMPARE(offers(), 1);
    f.bus.unplug(mouse.get());
}

void TestDeviceDetection::noticesAreCoalesced()
{
    DetectionFixture f;
    // Times are taken from before what starts them: a loaded machine only makes them longer.
    QElapsedTimer clock;
    clock.start();
    auto w = std::make_unique<Widget>();
    QCOMPARE(w->deviceCheckTimerObject()->interval(), 1000);
    QVERIFY(w->deviceCheckTimerObject()->isSingleShot());
    // The first check waits 2000 ms after the start.
    QTRY_COMPARE_WITH_TIMEOUT(f.checks(), 1, 10000);
    QVERIFY2(clock.elapsed() >= 1800, qPrintable(QStringLiteral("first check after %1 ms").arg(clock.elapsed())));

    // Five notices 100 ms apart: one check, a second after the last of them.
    std::vector<std::unique_ptr<SimDevice>> mice;
    for (int i = 0; i < 5; ++i) {
        mice.push_back(drask(QStringLiteral("n%1").arg(i)));
        clock.restart();
        f.bus.plug(mice.back().get());
        QTest::qWait(100);
    }
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("two identical devices"));
    QTRY_COMPARE_WITH_TIMEOUT(f.checks(), 2, 10000);
    QVERIFY2(clock.elapsed() >= 900, qPrintable(QStringLiteral("checked %1 ms after the last notice").arg(clock.elapsed())));
    QTest::qWait(1500);
    QCOMPARE(f.checks(), 2);
    for (auto &m : mice)
        f.bus.unplug(m.get());
    f.widget = std::move(w);
}

void TestDeviceDetection::closedDeviceStaysClosed()
{
    DetectionFixture f;
    Widget &w = f.start();
    auto mouse = drask("c");
    int before = f.checks();
    f.bus.plug(mouse.get());
    f.waitForCheck(before);
    w.settingsWindow->showDevice(3, commandPath("c"));
    w.settingsWindow->closeDevice(3);
    QCOMPARE(events, QStringList({"window deleted, device alive", "device deleted, window gone"}));
    QVERIFY(w.devices.isEmpty());
    QCOMPARE(foundIds(w), QList<int>({3}));

    before = f.checks();
    emit f.bus.devicesChanged();
    f.waitForCheck(before);
    QVERIFY(w.devices.isEmpty());
    f.bus.unplug(mouse.get());
}

void TestDeviceDetection::downloadsAreRouted()
{
    DetectionFixture f;
    Widget &w = f.start();
    auto mouse = drask("d");
    const int before = f.checks();
    f.bus.plug(mouse.get());
    f.waitForCheck(before);
    w.onFileDownloaded(3, QStringLiteral("fw.bin"));
    QCOMPARE(qobject_cast<FakeDevice *>(w.devices.value(3))->firmware, QStringLiteral("fw.bin"));
    // One that arrives while a change waits on a device, in one of its pauses, is handed over
    // once the change has ended.
    bool handedInThePause = false;
    QTimer::singleShot(0, &w, [&] {
        w.onFileDownloaded(3, QStringLiteral("fw2.bin"));
        handedInThePause = qobject_cast<FakeDevice *>(w.devices.value(3))->firmware == QLatin1String("fw2.bin");
    });
    HidWrites::instance()->waitAnswering(20);
    QVERIFY(!handedInThePause);
    QTRY_COMPARE(qobject_cast<FakeDevice *>(w.devices.value(3))->firmware, QStringLiteral("fw2.bin"));
    // A download for a device that has gone is dropped with a warning, not a crash.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("whose device is gone"));
    w.onFileDownloaded(4, QStringLiteral("fw.bin"));
    f.bus.unplug(mouse.get());
}

QTEST_MAIN(TestDeviceDetection)
#include "tst_devicedetection.moc"
