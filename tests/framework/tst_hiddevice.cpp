#include "framework/hiddevice.h"
#include "platform/hid/hidbus.h"

#include <QTest>
#include <QTimer>
#include <QEventLoop>
#include <QPointer>

#include <algorithm>

namespace {

// A device of any family that remembers what it was built from.
class FakeDevice : public HIDDevice
{
    Q_OBJECT
public:
    FakeDevice(DeviceFamily f, quint32 a) : family(f), argument(a) { ++alive; }
    ~FakeDevice() override
    {
        --alive;
        if (recording)
            stopRecording();
    }

    bool isModified() override { return false; }
    void applyChanges() override {}
    void updateFirmware(QString) override {}
    QString firmwareVersion() override { return QStringLiteral("1.02"); }
    HIDDeviceUI *createUI(QWidget *) override { return nullptr; }
    void switchProfileByApplication(QString) override {}
    void recordKeyState(uint, bool, qint64, QPoint) override {}
    void retranslate() override {}
    void switchProfileByHotKey(QString) override {}
    QStringList profileHotKeys() override { return {}; }

    void beginRecording() { startRecording(); }
    bool putOff(std::function<void()> event) { return putOffWhileAChangeWaits(std::move(event)); }
    void endRecording() { stopRecording(); }

    const DeviceFamily family;
    const quint32 argument;
    static int alive;
};
int FakeDevice::alive = 0;

// The main window's side of key polling, as the recording hooks see it.
class FakePolling : public KeyPollingControl
{
public:
    void startKeyPolling() override
    {
        polling = true;
        ++starts;
    }
    void updateKeyPolling() override
    {
        polling = false;
        const QMap<int, HIDDevice *> devices = HIDDevice::cachedDevices();
        for (HIDDevice *d : devices)
            polling = polling || d->isRecording();
    }
    bool polling = false;
    int starts = 0;
};

const DeviceFamily allFamilies[] = {
    DeviceFamily::Drask,      DeviceFamily::TolmLite,    DeviceFamily::Tolm,     DeviceFamily::QuarilLite,
    DeviceFamily::VellinLite, DeviceFamily::QuarilRGB,   DeviceFamily::QuarilR7RGB, DeviceFamily::QuarilN5,
    DeviceFamily::KorvoRGB,   DeviceFamily::KorvoRGBQ7,
};

// The class table the program assembles from its families' rows.
using F = DeviceFamily;
const struct
{
    int id;
    F family;
    quint32 argument;
    const char *name;
} classes[] = {
    {3, F::Drask, 0xB401u, "Drask"},
    {4, F::Drask, 0xB404u, "Drask"},
    {5, F::Drask, 0xB405u, "Drask"},
    {6, F::Drask, 0xB406u, "Drask"},
    {7, F::Drask, 0xB407u, "Drask"},
    {8, F::Drask, 0xB408u, "Drask"},
    {14, F::Drask, 0xB40Au, "Drask"},
    {15, F::Drask, 0xB40Bu, "Drask"},
    {16, F::Drask, 0xB40Cu, "Drask"},
    {17, F::Drask, 0xB40Du, "Drask"},
    {18, F::TolmLite, 0x0C457603u, "Tolm Lite"},
    {19, F::Tolm, 0x1B80B409u, "Tolm"},
    {20, F::Tolm, 0x1B80B410u, "Tolm"},
    {21, F::QuarilLite, 0x1B80B4F8u, "Quaril Lite"},
    {22, F::QuarilLite, 0x1B80B4F9u, "Quaril Lite"},
    {23, F::QuarilLite, 0x1B80B407u, "Quaril Lite"},
    {24, F::QuarilLite, 0x1B80B40Eu, "Quaril Lite"},
    {26, F::VellinLite, 0xB40Fu, "Vellin Lite"},
    {27, F::QuarilRGB, 0x1B80B500u, "Quaril RGB"},
    {29, F::QuarilR7RGB, 0x1B80B506u, "Quaril R7 RGB"},
    {31, F::QuarilN5, 0x1B80B507u, "Quaril N5"},
    {32, F::QuarilN5, 0x1B80B508u, "Quaril N5"},
    {33, F::KorvoRGB, 0xB50Au, "Korvo RGB"},
    {34, F::QuarilN5, 0x1B80B50Eu, "Quaril N5"},
    {35, F::QuarilN5, 0x1B80B50Fu, "Quaril N5"},
    {36, F::KorvoRGBQ7, 0xB50Du, "Korvo RGB Q7"},
    {37, F::QuarilR7RGB, 0x1B80B510u, "Quaril R7 RGB"},
};

} // namespace

Q_DECLARE_METATYPE(DeviceFamily)

class TestHIDDevice : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void factoryTable_data();
    void factoryTable();
    void cachesOneObjectPerId();
    void removeThenCreateBuildsAgain();
    void removedUnderAQuestionGoesOnceItEnds();
    void unregisteredFamilyGivesNull();
    void registeredRowsReplaceTheFamilysRows();
    void recordingDrivesKeyPolling();
    void metaObjectChainsToBase();
    void ownTimersAndEventsWaitForAChange();
};

void TestHIDDevice::init()
{
    for (DeviceFamily f : allFamilies) {
        QList<HIDDevice::ClassEntry> rows;
        for (const auto &c : classes) {
            if (c.family == f)
                rows.append({c.id, c.family, c.argument});
        }
        HIDDevice::registerClassRows(f, rows);
    }
    for (DeviceFamily f : allFamilies)
        HIDDevice::registerFamily(f, [f](quint32 a) { return new FakeDevice(f, a); });
}

void TestHIDDevice::cleanup()
{
    const QList<int> ids = HIDDevice::cachedDevices().keys();
    for (int id : ids)
        HIDDevice::removeDevice(id);
    for (DeviceFamily f : allFamilies)
        HIDDevice::unregisterFamily(f);
    HIDDevice::setKeyPollingControl(nullptr);
    QCOMPARE(FakeDevice::alive, 0);
}

void TestHIDDevice::factoryTable_data()
{
    QTest::addColumn<int>("deviceId");
    QTest::addColumn<bool>("hasClass");
    QTest::addColumn<DeviceFamily>("family");
    QTest::addColumn<quint32>("argument");
    for (const auto &c : classes) {
        QTest::newRow(qPrintable(QStringLiteral("%1 %2 0x%3").arg(c.id).arg(QLatin1String(c.name)).arg(c.argument, 0, 16)))
            << c.id << true << c.family << c.argument;
    }
    for (int id : {0, 1, 2, 9, 13, 25, 28, 30, -1, 38, 1000})
        QTest::newRow(qPrintable(QStringLiteral("%1 no class").arg(id))) << id << false << F::Drask << 0u;
}

void TestHIDDevice::factoryTable()
{
    QFETCH(int, deviceId);
    QFETCH(bool, hasClass);
    QFETCH(DeviceFamily, family);
    QFETCH(quint32, argument);

    auto *device = qobject_cast<FakeDevice *>(HIDDevice::createDevice(deviceId));
    QCOMPARE(device != nullptr, hasClass);
    if (!hasClass) {
        QVERIFY(!HIDDevice::createDevice(deviceId));
        QVERIFY(HIDDevice::cachedDevices().isEmpty());
        return;
    }
    QCOMPARE(device->family, family);
    QCOMPARE(device->argument, argument);
    QVERIFY(!device->parent());
}

void TestHIDDevice::cachesOneObjectPerId()
{
    HIDDevice *first = HIDDevice::createDevice(14);
    HIDDevice *second = HIDDevice::createDevice(14);
    QVERIFY(first);
    QCOMPARE(second, first);
    QCOMPARE(FakeDevice::alive, 1);
    QVERIFY(HIDDevice::createDevice(15) != first);
    QCOMPARE(FakeDevice::alive, 2);
}

void TestHIDDevice::removeThenCreateBuildsAgain()
{
    HIDDevice::removeDevice(5); // never created: nothing happens
    QCOMPARE(FakeDevice::alive, 0);

    HIDDevice *first = HIDDevice::createDevice(5);
    QVERIFY(first);
    HIDDevice::removeDevice(5);
    QCOMPARE(FakeDevice::alive, 0);
    QVERIFY(!HIDDevice::cachedDevices().contains(5));
    HIDDevice *second = HIDDevice::createDevice(5);
    QVERIFY(second);
    QCOMPARE(FakeDevice::alive, 1);
}

// A road of the device's window asks a question (a loop of its own), and the device goes while
// it is open: the road goes on with the device once the question ends.
void TestHIDDevice::removedUnderAQuestionGoesOnceItEnds()
{
    QPointer<HIDDevice> device = HIDDevice::createDevice(5);
    QVERIFY(device);
    bool aliveAfterTheQuestion = false;
    QTimer::singleShot(0, [&] {
        QEventLoop question;
        QTimer::singleShot(0, [] { HIDDevice::removeDevice(5); });
        QTimer::singleShot(200, &question, &QEventLoop::quit);
        question.exec();
        aliveAfterTheQuestion = !device.isNull();
    });
    QTRY_VERIFY(!device);
    QVERIFY(aliveAfterTheQuestion);
    QVERIFY(!HIDDevice::cachedDevices().contains(5));
    QCOMPARE(FakeDevice::alive, 0);
}

void TestHIDDevice::unregisteredFamilyGivesNull()
{
    HIDDevice::unregisterFamily(DeviceFamily::Tolm);
    QVERIFY(!HIDDevice::createDevice(19));
    QVERIFY(!HIDDevice::cachedDevices().contains(19));
    QVERIFY(HIDDevice::createDevice(3));
}

void TestHIDDevice::registeredRowsReplaceTheFamilysRows()
{
    // A model row added to a family's table: the family registers its rows again.
    HIDDevice::registerClassRows(DeviceFamily::Tolm, {{40, DeviceFamily::Tolm, 0x1B80B4AAu},
                                                      {19, DeviceFamily::Tolm, 0x1B80B409u}});
    QVERIFY(!HIDDevice::createDevice(20));
    auto *added = qobject_cast<FakeDevice *>(HIDDevice::createDevice(40));
    QVERIFY(added);
    QCOMPARE(added->family, DeviceFamily::Tolm);
    QCOMPARE(added->argument, 0x1B80B4AAu);
    QCOMPARE(HIDDevice::deviceIdOf(DeviceFamily::Tolm, 0x1B80B4AAu), 40);
    QCOMPARE(HIDDevice::deviceIdOf(DeviceFamily::Tolm, 0x1B80B410u), -1);
    // The other families keep theirs, and the table stays in device id order.
    QCOMPARE(HIDDevice::deviceIdOf(DeviceFamily::Drask, 0xB407u), 7);
    QCOMPARE(HIDDevice::deviceIdOf(DeviceFamily::QuarilLite, 0x1B80B407u), 23);
    QList<int> ids;
    for (const HIDDevice::ClassEntry &e : HIDDevice::classTable())
        ids << e.deviceId;
    QList<int> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(ids, sorted);
    QCOMPARE(ids.count(40), 1);
    QCOMPARE(ids.count(19), 1);
}

void TestHIDDevice::recordingDrivesKeyPolling()
{
    FakePolling polling;
    HIDDevice::setKeyPollingControl(&polling);
    auto *a = static_cast<FakeDevice *>(HIDDevice::createDevice(3));
    auto *b = static_cast<FakeDevice *>(HIDDevice::createDevice(19));
    QVERIFY(!a->isRecording());

    a->beginRecording();
    b->beginRecording();
    QVERIFY(a->isRecording());
    QVERIFY(polling.polling);
    QCOMPARE(polling.starts, 2);

    a->endRecording();
    QVERIFY(!a->isRecording());
    QVERIFY(polling.polling);

    b->endRecording();
    QVERIFY(!polling.polling);

    // A recording device that goes away ends the polling too.
    a->beginRecording();
    QVERIFY(polling.polling);
    HIDDevice::removeDevice(3);
    QVERIFY(!polling.polling);
}

void TestHIDDevice::metaObjectChainsToBase()
{
    QObject *device = HIDDevice::createDevice(8);
    QVERIFY(qobject_cast<HIDDevice *>(device));
    QVERIFY(device->inherits("HIDDevice"));
    QCOMPARE(QString::fromLatin1(HIDDevice::staticMetaObject.className()), QStringLiteral("HIDDevice"));
    QCOMPARE(HIDDevice::staticMetaObject.methodCount(), QObject::staticMetaObject.methodCount());
}

QTEST_GUILESS_MAIN(TestHIDDevice)
#include "tst_hiddevice.moc"

// While a change waits on a device, the devices' timers and their own events (a button on the
// device) would start another conversation in the middle of it: each waits, and runs once when
// the change has ended. Other timers run meanwhile.
void TestHIDDevice::ownTimersAndEventsWaitForAChange()
{
    auto *device = qobject_cast<FakeDevice *>(HIDDevice::createDevice(3));
    QVERIFY(device);
    auto *once = new QTimer(device);
    once->setSingleShot(true);
    once->setInterval(0);
    auto *repeating = new QTimer(device);
    repeating->setInterval(1);
    QTimer other;
    other.setInterval(1);
    int onceFired = 0;
    int repeated = 0;
    int otherTicks = 0;
    QStringList events;
    connect(once, &QTimer::timeout, once, [&] { ++onceFired; });
    connect(repeating, &QTimer::timeout, repeating, [&] { ++repeated; });
    connect(&other, &QTimer::timeout, &other, [&] { ++otherTicks; });
    QVERIFY(!device->putOff([] {}));

    bool ended = false;
    int onceDuring = -1;
    int repeatedDuring = -1;
    int otherDuring = -1;
    QTimer::singleShot(0, this, [&] {
        once->start();
        repeating->start();
        other.start();
        QTimer::singleShot(0, device, [&] {
            const bool putOff = device->putOff([&] { events << QStringLiteral("button"); });
            events << (putOff ? QStringLiteral("put off") : QStringLiteral("ran"));
        });
        HidWrites::instance()->waitAnswering(30);
        onceDuring = onceFired;
        repeatedDuring = repeated;
        otherDuring = otherTicks;
        events << QStringLiteral("change ends");
        ended = true;
    });
    QTRY_VERIFY(ended);
    QCOMPARE(onceDuring, 0);
    QCOMPARE(repeatedDuring, 0);
    QVERIFY(otherDuring > 0);
    QTRY_COMPARE(onceFired, 1);
    QTRY_VERIFY(repeated > 0);
    QTest::qWait(20);
    QCOMPARE(onceFired, 1);
    QCOMPARE(events, (QStringList{QStringLiteral("put off"), QStringLiteral("change ends"), QStringLiteral("button")}));
}
