#include "headset/cm108b.h"
#include "headset/cm108bhost.h"
#include "sim/cm108b/simosconf.h"
#include "logcatcher.h"
#include "platform/driverstore/systemfolders.h"
#include "platform/kaptel/kaptel.h"
#include "platform/process/watchedprocess.h"
#include "platform/winmsg/winmsg.h"
#include "sim/cm108ah/simcm108ahheadset.h"
#include "sim/simbus.h"
#include "tests/kit/testkit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The settings window as the driver chain uses it.
struct FakeHost : Cm108bHost
{
    QString folder;
    QStringList versions; // handed out one per ask; empty text after
    QList<int> versionAsks;
    QList<int> downloads;
    QList<int> closed;
    struct Box
    {
        int type;
        QString text;
        QStringList buttons;
    };
    QList<Box> boxes;
    int answer = 0;
    int restarts = 0;
    MessageEndpoint endpoint{QStringLiteral("QWidget"), QStringLiteral("KELM test window")};

    QString kelmPath() override { return folder; }
    QString takeFirmwareVersion(int deviceType) override
    {
        versionAsks.append(deviceType);
        return versions.isEmpty() ? QString() : versions.takeFirst();
    }
    void downloadFirmware(int deviceType) override { downloads.append(deviceType); }
    void closeDevice(int did) override { closed.append(did); }
    int showMsg(int type, const QString &text, const QString &b0, const QString &b1, const QString &b2) override
    {
        boxes.append({type, text, {b0, b1, b2}});
        return answer;
    }
    void restartComputer() override { ++restarts; }
    MessageEndpoint *messageWindow() override { return &endpoint; }
};

// An installer that is seen running for a number of looks, then ended.
struct FakeProcess : WatchedProcess
{
    int *looks;
    int runningLooks;
    FakeProcess(int *looks, int runningLooks) : looks(looks), runningLooks(runningLooks) {}
    bool hasEnded() override { return ++*looks > runningLooks; }
};

struct FakeStarter : WatchedStarter
{
    QStringList files;
    QStringList folders;
    int looks = 0;
    int runningLooks = 0;
    bool fails = false;
    std::unique_ptr<WatchedProcess> start(const QString &file, const QString &workingFolder) override
    {
        files.append(file);
        folders.append(workingFolder);
        if (fails)
            return nullptr;
        return std::make_unique<FakeProcess>(&looks, runningLooks);
    }
};

struct DriverRig
{
    QTemporaryDir dir;
    FakeHost host;
    FakeStarter starter;
    CM108B *chip = CM108B::instance();
    DriverRig()
    {
        SimOsConfDriver::instance().reset();
        host.folder = dir.path();
        chip->setSettingsWindow(&host);
        WatchedStarter::setInstance(&starter);
    }
    ~DriverRig()
    {
        delete CM108B::instance();
        WatchedStarter::setInstance(nullptr);
        SystemFolders::setInstance(nullptr);
    }
    QString kitFolder() const { return dir.path() + QStringLiteral("/DriverKit/cm108bDriverKit/"); }
    void makeScript()
    {
        QDir().mkpath(kitFolder());
        QFile f(kitFolder() + QStringLiteral("cm108bIns.bat"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("rem installer\r\n");
    }
    void writeResult(const QByteArray &text)
    {
        QFile f(dir.path() + QStringLiteral("/log.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    bool resultExists() const { return QFile::exists(dir.path() + QStringLiteral("/log.txt")); }
};

} // namespace

class TestCm108bDriver : public QObject
{
    Q_OBJECT

private slots:
    void driverStore_data();
    void driverStore();
    void noSystemDirectory();
    void usbAudioDriver_data();
    void usbAudioDriver();
    void driverStoreSetting();
    void versionPollThenDownload();
    void versionListThatFailedEndsThePoll();
    void installerStartsFromKitFolder();
    void installerMissingOrRefused();
    void installerLookedAtUntilItEnds();
    void installerTimersRunByThemselves();
    void installerResults_data();
    void installerResults();
    void missingResultFileEndsSilently();
    void breathingLight_data();
    void breathingLight();
};

void TestCm108bDriver::driverStore_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("present");
    QTest::newRow("package folder with any suffix")
        << QStringList{QStringLiteral("brellic_mavik.inf_amd64_3f2a")} << QStringList() << true;
    QTest::newRow("package file") << QStringList() << QStringList{QStringLiteral("brellic_mavik.inf")} << true;
    QTest::newRow("empty store") << QStringList() << QStringList() << false;
    QTest::newRow("another driver") << QStringList{QStringLiteral("other.inf_amd64_1")} << QStringList() << false;
}

void TestCm108bDriver::driverStore()
{
    QFETCH(QStringList, folders);
    QFETCH(QStringList, files);
    QFETCH(bool, present);
    DriverRig rig;
    const QString store = rig.dir.path() + QStringLiteral("/system32/DriverStore/FileRepository/");
    QVERIFY(QDir().mkpath(store));
    for (const QString &f : folders)
        QVERIFY(QDir().mkpath(store + f));
    for (const QString &f : files) {
        QFile file(store + f);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    FixedSystemFolders system(rig.dir.path() + QStringLiteral("/system32"));
    SystemFolders::setInstance(&system);
    QCOMPARE(rig.chip->isDriverPackagePresent(), present);
}

void TestCm108bDriver::noSystemDirectory()
{
    DriverRig rig;
    LogCatcher log;
    NoSystemFolders none;
    SystemFolders::setInstance(&none);
    QCOMPARE(rig.chip->isDriverPackagePresent(), false);
    QVERIFY(log.contains(QStringLiteral("GetSystemDirectory Failed")));
    FixedSystemFolders missing(rig.dir.path() + QStringLiteral("/nothing"));
    SystemFolders::setInstance(&missing);
    QCOMPARE(rig.chip->isDriverPackagePresent(), false);
}

// A device tree of the kind the kernel shows: the headset at 1-2 with its audio interfaces,
// each bound to the driver named (none when empty).
struct FakeSysfs
{
    QTemporaryDir dir;
    void addDevice(const QString &name, const char *vendor, const char *product)
    {
        write(name + QStringLiteral("/idVendor"), vendor);
        write(name + QStringLiteral("/idProduct"), product);
    }
    void addInterface(const QString &name, const char *interfaceClass, const QString &driver)
    {
        write(name + QStringLiteral("/bInterfaceClass"), interfaceClass);
        if (driver.isEmpty())
            return;
        const QString drivers = dir.filePath(QStringLiteral("bus/usb/drivers/") + driver);
        QVERIFY(QDir().mkpath(drivers));
        QVERIFY(QFile::link(drivers, devices() + name + QStringLiteral("/driver")));
    }
    QString devices() const { return dir.filePath(QStringLiteral("bus/usb/devices/")); }
    void write(const QString &name, const char *value)
    {
        QVERIFY(QDir().mkpath(QFileInfo(devices() + name).absolutePath()));
        QFile f(devices() + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(value);
        f.write("\n");
    }
};

void TestCm108bDriver::usbAudioDriver_data()
{
    QTest::addColumn<QByteArray>("product");
    QTest::addColumn<QString>("streamingDriver");
    QTest::addColumn<QString>("hidDriver");
    QTest::addColumn<bool>("present");
    QTest::newRow("audio interface bound to snd-usb-audio") << QByteArray("b4fa") << "snd-usb-audio" << "usbhid" << true;
    QTest::newRow("audio interface unbound") << QByteArray("b4fa") << QString() << "usbhid" << false;
    QTest::newRow("only the HID interface driven") << QByteArray("b4fa") << QString() << "snd-usb-audio" << false;
    QTest::newRow("another device driven") << QByteArray("b4fb") << "snd-usb-audio" << "usbhid" << false;
}

// With no driver store on the system, the kernel's own answer counts.
void TestCm108bDriver::usbAudioDriver()
{
    QFETCH(QByteArray, product);
    QFETCH(QString, streamingDriver);
    QFETCH(QString, hidDriver);
    QFETCH(bool, present);
    DriverRig rig;
    FakeSysfs sysfs;
    sysfs.addDevice(QStringLiteral("1-2"), "1b80", product.constData());
    sysfs.addInterface(QStringLiteral("1-2:1.0"), "01", streamingDriver);
    // The HID interface (class 03) may be driven by anything: it does not play sound.
    sysfs.addInterface(QStringLiteral("1-2:1.3"), "03", hidDriver);
    FixedSystemFolders system(QString(), sysfs.dir.path());
    SystemFolders::setInstance(&system);
    QCOMPARE(rig.chip->isDriverPackagePresent(), present);
}

void TestCm108bDriver::driverStoreSetting()
{
    struct StoreHost : FakeHost
    {
        QString store;
        QString driverStoreFolder() override { return store; }
    };
    DriverRig rig;
    StoreHost host;
    host.folder = rig.dir.path();
    rig.chip->setSettingsWindow(&host);
    NoSystemFolders none;
    SystemFolders::setInstance(&none);
    host.store = rig.dir.filePath(QStringLiteral("store"));
    QVERIFY(QDir().mkpath(host.store + QStringLiteral("/brellic_mavik.inf_amd64_1")));
    QCOMPARE(rig.chip->isDriverPackagePresent(), true);
    host.store = rig.dir.filePath(QStringLiteral("elsewhere"));
    QCOMPARE(rig.chip->isDriverPackagePresent(), false);
    rig.chip->setSettingsWindow(&rig.host);
}

void TestCm108bDriver::versionPollThenDownload()
{
    DriverRig rig;
    rig.host.versions = {QString(), QString(), QStringLiteral("2.1.0")};
    rig.chip->slot_Online_Load_Update();
    rig.chip->slot_Online_Load_Update();
    QVERIFY(rig.host.downloads.isEmpty());
    rig.chip->slot_Online_Load_Update(); // the version arrives
    QVERIFY(rig.host.downloads.isEmpty());
    QCOMPARE(rig.host.versionAsks, (QList<int>{28, 28, 28}));
    rig.chip->slot_Online_Load_Update();
    QCOMPARE(rig.host.downloads, QList<int>{28});
    QCOMPARE(rig.host.versionAsks.size(), 3);
    // The version stays known: a later request downloads at its first tick.
    rig.chip->slot_Online_Load_Update();
    QCOMPARE(rig.host.downloads, (QList<int>{28, 28}));
}

void TestCm108bDriver::versionListThatFailedEndsThePoll()
{
    struct OfflineHost : FakeHost
    {
        QString firmwareCheckEnd(int) override { return QStringLiteral("The download host was not reached."); }
    };
    DriverRig rig;
    OfflineHost host;
    host.folder = rig.dir.path();
    rig.chip->setSettingsWindow(&host);
    rig.chip->slot_Online_Load_Update();
    QCOMPARE(host.versionAsks, QList<int>{28});
    QCOMPARE(host.boxes.size(), 1);
    QCOMPARE(host.boxes.at(0).text,
             QStringLiteral("The driver kit cannot be downloaded. The download host was not reached."));
    // Nothing was scheduled again.
    QTest::qWait(700);
    QCOMPARE(host.versionAsks.size(), 1);
    QVERIFY(host.downloads.isEmpty());
    rig.chip->setSettingsWindow(&rig.host);
}

void TestCm108bDriver::installerStartsFromKitFolder()
{
    DriverRig rig;
    rig.makeScript();
    rig.chip->installDriver(QStringLiteral("cm108bDriverKit.zip"));
    QCOMPARE(rig.starter.files, QStringList{rig.kitFolder() + QStringLiteral("cm108bIns.bat")});
    QCOMPARE(rig.starter.folders, QStringList{QDir::toNativeSeparators(rig.kitFolder())});
}

void TestCm108bDriver::installerMissingOrRefused()
{
    DriverRig rig;
    rig.chip->installDriver(QStringLiteral("cm108bDriverKit.zip"));
    QVERIFY(rig.starter.files.isEmpty());
    // A kit without its installer is reported, with where the kit is.
    QCOMPARE(rig.host.boxes.size(), 1);
    QVERIFY(rig.host.boxes.at(0).text.contains(QLatin1String("holds no installer")));
    QVERIFY(rig.host.boxes.at(0).text.contains(rig.kitFolder()));
    rig.host.boxes.clear();
    // A kit name that would leave the program folder is not followed.
    rig.makeScript();
    rig.chip->installDriver(QStringLiteral("../cm108bDriverKit.zip"));
    rig.chip->installDriver(QStringLiteral(".zip"));
    QVERIFY(rig.starter.files.isEmpty());
    // A script that does not start leaves nothing to watch.
    rig.starter.fails = true;
    rig.writeResult("1\r\n");
    rig.chip->installDriver(QStringLiteral("cm108bDriverKit.zip"));
    QCOMPARE(rig.starter.files.size(), 1);
    // An installer the system cannot start is reported, and nothing is closed.
    QCOMPARE(rig.host.boxes.size(), 1);
    QCOMPARE(rig.host.boxes.at(0).text,
             QStringLiteral("The driver installer could not be started on this system. The kit is in %1.")
                 .arg(rig.kitFolder()));
    rig.chip->slot_Wait_Kill();
    QVERIFY(rig.host.closed.isEmpty());
    QCOMPARE(rig.host.boxes.size(), 1);
    QVERIFY(rig.resultExists());
}

void TestCm108bDriver::installerLookedAtUntilItEnds()
{
    DriverRig rig;
    rig.makeScript();
    rig.writeResult("2\r\n");
    // Runs 3.5 s: running at the looks after 1, 2 and 3 s, ended at the fourth.
    rig.starter.runningLooks = 3;
    LogCatcher log;
    rig.chip->installDriver(QStringLiteral("cm108bDriverKit.zip"));
    for (int look = 1; look <= 3; ++look) {
        rig.chip->slot_Wait_Kill();
        QCOMPARE(rig.starter.looks, look);
        QVERIFY(rig.host.closed.isEmpty());
    }
    rig.chip->slot_Wait_Kill();
    QCOMPARE(rig.starter.looks, 4);
    QCOMPARE(rig.host.closed, QList<int>{28});
    QVERIFY(log.contains(QStringLiteral("Process colsed.")));
    QCOMPARE(rig.host.boxes.size(), 1);
    // Back to idle: no handle, nothing more happens.
    rig.chip->slot_Wait_Kill();
    QCOMPARE(rig.starter.looks, 4);
    QCOMPARE(rig.host.closed.size(), 1);
}

void TestCm108bDriver::installerTimersRunByThemselves()
{
    DriverRig rig;
    rig.makeScript();
    rig.writeResult("7\r\n");
    rig.starter.runningLooks = 1;
    rig.chip->installDriver(QStringLiteral("cm108bDriverKit.zip"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.host.closed.size(), 1, 10000);
    QCOMPARE(rig.starter.looks, 2);
    QVERIFY(!rig.resultExists());
}

void TestCm108bDriver::installerResults_data()
{
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("restarts");
    const QStringList none{QString(), QString(), QString()};
    const QStringList yesNo{QStringLiteral("Yes"), QStringLiteral("No"), QString()};
    QTest::newRow("0 failed") << QByteArray("0\r\n") << 0 << "Driver installation failed." << none << 0;
    QTest::newRow("abc failed") << QByteArray("abc\r\nmore\r\n") << 0 << "Driver installation failed." << none << 0;
    QTest::newRow("empty file failed") << QByteArray() << 0 << "Driver installation failed." << none << 0;
    QTest::newRow("1 and Yes restarts") << QByteArray("1\r\n") << 0
                                        << "Driver installation succeeded, reboot PC now?" << yesNo << 1;
    QTest::newRow("1 and No keeps running") << QByteArray("1") << 1
                                            << "Driver installation succeeded, reboot PC now?" << yesNo << 0;
    QTest::newRow("2 unsupported system") << QByteArray("2\n") << 0
                                          << "The setup program does not support this OS version." << none << 0;
    QTest::newRow("7 shows nothing") << QByteArray("7\r\n") << 0 << QString() << QStringList() << 0;
}

void TestCm108bDriver::installerResults()
{
    QFETCH(QByteArray, result);
    QFETCH(int, answer);
    QFETCH(QString, message);
    QFETCH(QStringList, buttons);
    QFETCH(int, restarts);
    DriverRig rig;
    rig.makeScript();
    rig.writeResult(result);
    rig.host.answer = answer;
    rig.chip->installDriver(QStringLiteral("cm108bDriverKit.zip"));
    rig.chip->slot_Wait_Kill();
    QCOMPARE(rig.host.closed, QList<int>{28});
    if (message.isEmpty()) {
        QVERIFY(rig.host.boxes.isEmpty());
    } else {
        QCOMPARE(rig.host.boxes.size(), 1);
        QCOMPARE(rig.host.boxes.at(0).type, 6);
        QCOMPARE(rig.host.boxes.at(0).text, message);
        QCOMPARE(rig.host.boxes.at(0).buttons, buttons);
    }
    QCOMPARE(rig.host.restarts, restarts);
    QVERIFY(!rig.resultExists());
}

void TestCm108bDriver::missingResultFileEndsSilently()
{
    DriverRig rig;
    rig.makeScript();
    rig.chip->installDriver(QStringLiteral("cm108bDriverKit.zip"));
    rig.chip->slot_Wait_Kill();
    QCOMPARE(rig.host.closed, QList<int>{28});
    QVERIFY(rig.host.boxes.isEmpty());
}

void TestCm108bDriver::breathingLight_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("value");
    QTest::newRow("on with the headset") << true << true << 0;
    QTest::newRow("off with the headset") << true << false << 4;
    QTest::newRow("headset absent") << false << true << -1;
}

void TestCm108bDriver::breathingLight()
{
    QFETCH(bool, present);
    QFETCH(bool, on);
    QFETCH(int, value);
    DriverRig rig;
    SimBusScope bus;
    SimCm108ahHeadset headset(0xB4FA);
    if (present)
        bus.bus().plug(&headset);
    rig.chip->setBreathingState(on);
    using W = SimCm108ahHeadset::GpioWrite;
    const QList<W> expected = value < 0 ? QList<W>() : QList<W>{{value, 15}};
    QCOMPARE(headset.gpioWrites(), expected);
    // The headset is closed again afterwards.
    QCOMPARE(SetGPIOState(5, 13), 0);
    QCOMPARE(headset.protocolErrors(), QStringList());
    if (present)
        bus.bus().unplug(&headset);
}

QTEST_MAIN(TestCm108bDriver)
#include "tst_cm108bdriver.moc"
