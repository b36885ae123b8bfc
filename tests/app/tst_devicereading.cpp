#include "app/devicefamilies.h"
#include "app/kelm.h"
#include "app/msgbox.h"
#include "app/widget.h"
#include "framework/hiddevice.h"
#include "framework/hiddeviceui.h"
#include "framework/qmlview.h"
#include "platform/hid/hidbus.h"
#include "sim/simbus.h"
#include "sim/simdevice.h"
#include "tests/kit/testkit.h"

#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QQuickItem>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

// A device whose family makes it in two steps is read on a thread of its own: the program and
// the other devices go on while its plug-in reads are held back, it is listed as being read, and
// its object reaches the windows only once attached on the GUI thread. Unplugged or quit while
// it is read, the object is let go when its reads end.
namespace {

class StandInUI : public HIDDeviceUI
{
    Q_OBJECT
public:
    StandInUI(QWidget *parent, HIDDevice *dev) : HIDDeviceUI(parent, dev) {}
    int deviceType() override { return 3; }
    void setLanguage(int) override {}
};

std::atomic<int> alive{0};

class StandIn : public HIDDevice
{
    Q_OBJECT
public:
    // The first step, on whichever thread makes it: held back until the test lets it go.
    StandIn(quint32 a, QSemaphore *holdBack) : argument(a), madeOn(QThread::currentThread())
    {
        ++alive;
        if (holdBack)
            holdBack->acquire();
    }
    ~StandIn() override { --alive; }
    void attach() override { attachedOn = QThread::currentThread(); }
    bool isModified() override { return false; }
    void applyChanges() override {}
    void updateFirmware(QString) override {}
    QString firmwareVersion() override { return QStringLiteral("1.00"); }
    HIDDeviceUI *createUI(QWidget *parent) override { return new StandInUI(parent, this); }
    void switchProfileByApplication(QString) override {}
    void recordKeyState(uint, bool, qint64, QPoint) override {}
    void retranslate() override {}
    void switchProfileByHotKey(QString) override {}
    QStringList profileHotKeys() override { return {}; }

    const quint32 argument;
    QThread *const madeOn;
    QThread *attachedOn = nullptr;
};

// A mouse with the interfaces its row of the device table looks for.
std::unique_ptr<SimDevice> mouse(quint16 pid, const QString &name)
{
    const QList<QPair<quint16, quint16>> usages = pid == 0xB50A ? QList<QPair<quint16, quint16>>{{0xFF00, 0xFF00}}
                                                                : QList<QPair<quint16, quint16>>{{0xFF01, 1}, {0xFF00, 1}};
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

// Stand-ins for two families: the Drask's devices are made in two steps, the first held back
// until the test lets it go; the Korvo R7 RGB's in one.
struct Fixture
{
    Fixture()
    {
        for (const char *pack : {"basic.qrs", "index.qrs", "kelm.qrs"}) {
            QFile f(builtProgramFolder() + QLatin1Char('/') + QLatin1String(pack));
            if (f.open(QIODevice::ReadOnly))
                folder.write(QLatin1String(pack), f.readAll());
        }
        for (const char *lib : {"drask.qrs", "korvoRGB.qrs"})
            folder.write(QLatin1String(lib), "stand-in");
        HidBus::setInstance(&bus);
        HIDDevice::registerFamily(DeviceFamily::Drask, [](quint32 a) { return new StandIn(a, nullptr); });
        HIDDevice::registerUnattachedConstructor(DeviceFamily::Drask, [this](quint32 a) { return new StandIn(a, &holdBack); });
        HIDDevice::registerFamily(DeviceFamily::KorvoRGB, [](quint32 a) { return new StandIn(a, nullptr); });
        widget = std::make_unique<Widget>();
    }
    ~Fixture()
    {
        widget.reset();
        HidBus::setInstance(nullptr);
        HIDDevice::unregisterFamily(DeviceFamily::Drask);
        HIDDevice::unregisterFamily(DeviceFamily::KorvoRGB);
    }
    int didOf(quint16 pid) const
    {
        for (const FoundDevice &d : widget->foundDevices) {
            if (widget->deviceTable.at(d.did).pid == pid)
                return d.did;
        }
        return -1;
    }
    // Plugged and read whole (the Korvo R7 RGB's stand-in is made in one step): its device id,
    // -1 when the program did not make its object.
    int plugAndRead(SimDevice *device, quint16 pid)
    {
        bus.plug(device);
        widget->checkDevices();
        const int did = didOf(pid);
        if (did < 0 || !QTest::qWaitFor([&] { return widget->devices.contains(did); }, 5000))
            return -1;
        return did;
    }
    QObject *entry(int did) const
    {
        QObject *column = widget->settingsWindow->view()->findObject(QStringLiteral("console"));
        for (QObject *o : column ? column->findChildren<QObject *>(QStringLiteral("deviceEntry")) : QList<QObject *>()) {
            if (o->property("did").toInt() == did)
                return o;
        }
        return nullptr;
    }

    TempProgramFolder folder;
    SimBus bus;
    QSemaphore holdBack;
    std::unique_ptr<Widget> widget;
};

} // namespace

class TestDeviceReading : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(builtProgramFolder() + QStringLiteral("/basic.qrs")), "basic pack not built");
        registerDeviceClassRows();
        MsgBox::setAnswer(-1);
    }
    void heldBackReadsHoldNothingElseBack();
    void unplugOrQuitWhileRead_data();
    void unplugOrQuitWhileRead();
    // Plugged back while its first reads still run: the program goes on at once, the old
    // object is let go when its reads end and the device is read anew.
    void plugBackWhileReadWaitsForNothing();
    // A device closed by its window (a port fault), then opened again from the list: the
    // program's end lets go of the object made anew too.
    void reopenedAfterItsCloseGoesAtTheEnd();
    // Unplugged while a question of its window is open: the window and the device stay until
    // the question ends, for the road that asked goes on with them.
    void unpluggedUnderAQuestionGoesOnceItEnds();
};

void TestDeviceReading::heldBackReadsHoldNothingElseBack()
{
    Fixture f;
    auto held = mouse(0xB401, QStringLiteral("held"));
    auto other = mouse(0xB50A, QStringLiteral("other"));
    f.bus.plug(held.get());
    f.bus.plug(other.get());
    Widget &w = *f.widget;
    w.checkDevices();
    const int heldDid = f.didOf(0xB401);
    const int otherDid = f.didOf(0xB50A);
    QVERIFY(heldDid >= 0 && otherDid >= 0);

    // The GUI thread answers, the other device is there and its window opens.
    bool answered = false;
    QTimer::singleShot(0, [&] { answered = true; });
    QVERIFY(QTest::qWaitFor([&] { return answered; }, 2000));
    QVERIFY(w.isBeingRead(heldDid));
    QVERIFY(!w.devices.contains(heldDid));
    QVERIFY(!HIDDevice::cachedDevices().contains(heldDid));
    QVERIFY(w.devices.contains(otherDid));
    for (const FoundDevice &d : w.foundDevices) {
        if (d.did == otherDid)
            w.settingsWindow->showDevice(otherDid, d.hidPath);
    }
    QVERIFY(w.settingsWindow->deviceWindow(otherDid));
    // Listed as being read, and picking it opens nothing yet: it opens once its reads end.
    QObject *entry = f.entry(heldDid);
    QVERIFY(entry);
    QVERIFY(entry->property("beingRead").toBool());
    QVERIFY(entry->property("text").toString().contains(QLatin1String("being read")));
    QMetaObject::invokeMethod(entry, "clicked");
    QVERIFY(!w.settingsWindow->deviceWindow(heldDid));

    // Its reads end: made on the reading thread, attached on the GUI thread, listed as ready.
    f.holdBack.release();
    QVERIFY(QTest::qWaitFor([&] { return !w.isBeingRead(heldDid); }, 5000));
    auto *device = qobject_cast<StandIn *>(w.devices.value(heldDid));
    QVERIFY(device);
    QCOMPARE(HIDDevice::cachedDevices().value(heldDid), device);
    QVERIFY(device->madeOn != QThread::currentThread());
    QCOMPARE(device->attachedOn, QThread::currentThread());
    QCOMPARE(device->thread(), QThread::currentThread());
    QVERIFY(!entry->property("beingRead").toBool());
    QVERIFY(w.settingsWindow->deviceWindow(heldDid));
}

void TestDeviceReading::unplugOrQuitWhileRead_data()
{
    QTest::addColumn<bool>("quit");
    QTest::newRow("unplugged while read") << false;
    QTest::newRow("quit while read") << true;
}

void TestDeviceReading::unplugOrQuitWhileRead()
{
    QFETCH(bool, quit);
    {
        Fixture f;
        auto held = mouse(0xB401, QStringLiteral("held"));
        f.bus.plug(held.get());
        f.widget->checkDevices();
        const int did = f.didOf(0xB401);
        QVERIFY(f.widget->isBeingRead(did));
        if (quit) {
            // The program waits for the reads to end (the device answers or fails), then lets go.
            std::thread later([&] {
                QThread::msleep(100);
                f.holdBack.release();
            });
            f.widget.reset();
            later.join();
        } else {
            f.bus.unplug(held.get());
            f.widget->checkDevices();
            QVERIFY(f.widget->foundDevices.isEmpty());
            f.holdBack.release();
            QVERIFY(QTest::qWaitFor([&] { return !f.widget->isBeingRead(did); }, 5000));
            QVERIFY(!f.widget->devices.contains(did));
            QVERIFY(!HIDDevice::cachedDevices().contains(did));
        }
        QCOMPARE(alive.load(), 0);
    }
    QCOMPARE(alive.load(), 0);
}

void TestDeviceReading::plugBackWhileReadWaitsForNothing()
{
    {
        Fixture f;
        auto held = mouse(0xB401, QStringLiteral("held"));
        f.bus.plug(held.get());
        f.widget->checkDevices();
        const int did = f.didOf(0xB401);
        QVERIFY(f.widget->isBeingRead(did));
        f.bus.unplug(held.get());
        f.widget->checkDevices();
        // Lets the first reads go later, from elsewhere: a GUI thread that waits for them sees it.
        std::atomic<bool> letGo{false};
        std::thread later([&] {
            QThread::msleep(300);
            letGo = true;
            f.holdBack.release();
        });
        f.bus.plug(held.get());
        f.widget->checkDevices();
        const bool waited = letGo.load();
        later.join();
        QVERIFY2(!waited, "the GUI thread waited for the reads of the device that went");
        QVERIFY(f.widget->isBeingRead(did));
        QObject *entry = f.entry(did);
        QVERIFY(entry && entry->property("beingRead").toBool());
        // The new reads end: one object, the new one, listed as ready.
        f.holdBack.release();
        QVERIFY(QTest::qWaitFor([&] { return f.widget->devices.contains(did); }, 5000));
        QVERIFY(!f.widget->isBeingRead(did));
        QCOMPARE(alive.load(), 1);
        QCOMPARE(HIDDevice::cachedDevices().value(did), f.widget->devices.value(did));
        QVERIFY(!f.entry(did)->property("beingRead").toBool());
    }
    QCOMPARE(alive.load(), 0);
}

void TestDeviceReading::reopenedAfterItsCloseGoesAtTheEnd()
{
    {
        Fixture f;
        auto mouseR7 = mouse(0xB50A, QStringLiteral("r7"));
        const int did = f.plugAndRead(mouseR7.get(), 0xB50A);
        QVERIFY(did >= 0);
        const QString path = f.widget->foundDevices.first().hidPath;
        f.widget->closeFoundDevice(0);
        QVERIFY(QTest::qWaitFor([&] { return alive.load() == 0; }, 2000));
        f.widget->settingsWindow->showDevice(did, path);
        QCOMPARE(alive.load(), 1);
        f.widget.reset();
        QCOMPARE(alive.load(), 0);
        QVERIFY(HIDDevice::cachedDevices().isEmpty());
    }
    QCOMPARE(alive.load(), 0);
}

void TestDeviceReading::unpluggedUnderAQuestionGoesOnceItEnds()
{
    Fixture f;
    auto mouseR7 = mouse(0xB50A, QStringLiteral("r7q"));
    const int did = f.plugAndRead(mouseR7.get(), 0xB50A);
    QVERIFY(did >= 0);
    f.widget->settingsWindow->showDevice(did, f.widget->foundDevices.first().hidPath);
    QPointer<HIDDeviceUI> window = f.widget->settingsWindow->deviceWindow(did);
    QVERIFY(window);
    bool windowKept = false;
    int devicesKept = 0;
    QTimer::singleShot(0, [&] {
        QEventLoop question;
        QTimer::singleShot(0, [&] {
            f.bus.unplug(mouseR7.get());
            f.widget->checkDevices();
        });
        QTimer::singleShot(300, &question, &QEventLoop::quit);
        question.exec();
        windowKept = !window.isNull();
        devicesKept = alive.load();
    });
    QTRY_VERIFY(!window);
    QVERIFY2(windowKept, "the window went while its question was open");
    QCOMPARE(devicesKept, 1);
    QTRY_COMPARE(alive.load(), 0);
}

QTEST_MAIN(TestDeviceReading)
#include "tst_devicereading.moc"
