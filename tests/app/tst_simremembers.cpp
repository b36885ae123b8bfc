#include "app/devicefamilies.h"
#include "app/widget.h"
#include "devices/drask/drask.h"
#include "devices/drask/draskprofile.h"
#include "devices/korvoq7/korvorgbq7.h"
#include "devices/korvoq7/korvorgbq7profile.h"
#include "framework/hiddevice.h"
#include "libs/osconflib/simosconf.h"
#include "platform/ks/simcm108ah.h"
#include "sim/drask/simdrask.h"
#include "sim/korvoq7/simkorvoq7.h"
#include "sim/simcatalogue.h"
#include "sim/simdevice.h"
#include "sim/simstatefile.h"
#include "tests/kit/testkit.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Points the run's simulated devices at a state folder (or at the factory state) while it
// lives; the tests around keep theirs in memory.
class StateFolder
{
public:
    StateFolder() { qputenv("KELM_SIMULATE_STATE", QFile::encodeName(dir.path())); }
    ~StateFolder()
    {
        qunsetenv("KELM_SIMULATE_STATE");
        qunsetenv("KELM_SIMULATE_FRESH");
    }
    QString file(const QString &name) const { return dir.filePath(name + QStringLiteral(".state")); }
    QTemporaryDir dir;
};

SimMemory memoryOf(quint16 productId)
{
    SimulatedDevices run({productId});
    return run.devices().front()->memory();
}

// The memory with one byte of a section changed, as the device's own protocol would.
SimMemory changed(SimMemory memory, const QString &section, int at, char value)
{
    QByteArray &bytes = memory[section];
    bytes[at] = value;
    return memory;
}

} // namespace

// The simulated devices remember what they were told between runs of the program, as the real
// ones do, and a restart of the program meets every setting as the user left it.
class TestSimRemembers : public QObject
{
    Q_OBJECT
private slots:
    void memoryOutlivesTheRun_data();
    void memoryOutlivesTheRun();
    void unreadableStateFileGivesTheFactoryState_data();
    void unreadableStateFileGivesTheFactoryState();
    void changeReachesTheFileWhileRunning();
    void withoutAFolderNothingIsWritten();
    void headsetDriversRemember();
    void draskSettingsSurviveARestart();
    void korvoQ7SettingsSurviveARestart();
};

void TestSimRemembers::memoryOutlivesTheRun_data()
{
    QTest::addColumn<quint16>("productId");
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("at");
    QTest::newRow("Drask: a key") << quint16(0xB401) << "profile2.keys" << 9;
    QTest::newRow("Tolm: a macro block") << quint16(0xB409) << "macros" << 300;
    QTest::newRow("Korvo R7 RGB: lighting") << quint16(0xB50A) << "profile1.lighting" << 6;
    QTest::newRow("Quaril RGB: a key table") << quint16(0xB500) << "keys3" << 17;
    QTest::newRow("Korvo Q7 RGB: the settings block") << quint16(0xB50D) << "block4" << 20;
}

void TestSimRemembers::memoryOutlivesTheRun()
{
    QFETCH(quint16, productId);
    QFETCH(QString, section);
    QFETCH(int, at);
    const SimMemory factory = memoryOf(productId);
    QVERIFY(factory.contains(section));
    const SimMemory set = changed(factory, section, at, char(quint8(factory.value(section).at(at)) ^ 0x5A));

    StateFolder folder;
    {
        SimulatedDevices run({productId});
        QVERIFY(run.devices().front()->restoreMemory(set));
    }
    const QString name = QString::number(productId, 16).toUpper();
    QVERIFY(QFile::exists(folder.file(name)));
    {
        SimulatedDevices again({productId});
        QCOMPARE(again.devices().front()->memory(), set);
    }
    // A fresh start forgets it, and its end writes the factory state.
    qputenv("KELM_SIMULATE_FRESH", "1");
    {
        SimulatedDevices fresh({productId});
        QCOMPARE(fresh.devices().front()->memory(), factory);
    }
    qunsetenv("KELM_SIMULATE_FRESH");
    SimulatedDevices after({productId});
    QCOMPARE(after.devices().front()->memory(), factory);
}

void TestSimRemembers::unreadableStateFileGivesTheFactoryState_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("said");
    QTest::newRow("not a state file") << QByteArray("\x01\x02garbage") << "is not a state file";
    QTest::newRow("odd hex") << QByteArray("kelm simulated device memory 1\nactive=0\n") << "is not a state file";
    QTest::newRow("section of the wrong size")
        << QByteArray("kelm simulated device memory 1\nactive=00\nprofile0.keys=00\n") << "does not fit";
    QTest::newRow("active profile out of range") << QByteArray() << "does not fit";
}

void TestSimRemembers::unreadableStateFileGivesTheFactoryState()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, said);
    const SimMemory factory = memoryOf(0xB401);
    if (content.isEmpty())
        content = SimStateFile::encode(changed(factory, QStringLiteral("active"), 0, char(9)));
    StateFolder folder;
    QFile file(folder.file(QStringLiteral("B401")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(said)));
    SimulatedDevices run({0xB401});
    QCOMPARE(run.devices().front()->memory(), factory);
}

void TestSimRemembers::changeReachesTheFileWhileRunning()
{
    StateFolder folder;
    SimulatedDevices run({0xB401});
    auto *mouse = static_cast<SimDrask *>(run.devices().front().get());
    // A burst of DPI level changes on profile 1; the file follows once the burst is over.
    for (int level = 1; level <= 4; ++level) {
        QByteArray command = QByteArray::fromHex("000b01000000000000");
        command[3] = char(level);
        QCOMPARE(mouse->handleSendFeature(SimDrask::CommandInterface, command), 9);
    }
    QCOMPARE(mouse->profile(1).dpiLevel, quint8(4));
    const QString path = folder.file(QStringLiteral("B401"));
    const auto stored = [&]() -> int {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        const std::optional<SimMemory> m = SimStateFile::decode(f.readAll());
        return m ? quint8(m->value(QStringLiteral("profile1.dpi")).at(0)) : -2;
    };
    QTRY_COMPARE(stored(), 4);
}

void TestSimRemembers::withoutAFolderNothingIsWritten()
{
    QTemporaryDir dir;
    TempProgramFolder program;
    {
        SimulatedDevices run({0xB401});
        auto *mouse = static_cast<SimDrask *>(run.devices().front().get());
        mouse->handleSendFeature(SimDrask::CommandInterface, QByteArray::fromHex("000b01030000000000"));
    }
    QVERIFY(QDir(program.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    QVERIFY(!QDir(program.path() + QStringLiteral("/Simulated")).exists());
}

void TestSimRemembers::headsetDriversRemember()
{
    StateFolder folder;
    // The CM108AH's effects: a plain property and an item, through a driver of a new run.
    const QByteArray speakers = QByteArray::fromHex("0000000005000000");
    const QByteArray band = QByteArray::fromHex("00000300");
    {
        SimCm108ahDriver driver;
        driver.addDevice(SimCm108ahDriver::defaultPath);
        driver.keepState(QStringLiteral("cm108ah"));
        driver.setProperty(SimCm108ahDriver::defaultPath, 4, speakers);
        driver.setItem(SimCm108ahDriver::defaultPath, 9, 3, band);
    }
    {
        SimCm108ahDriver driver;
        driver.addDevice(SimCm108ahDriver::defaultPath);
        driver.keepState(QStringLiteral("cm108ah"));
        QCOMPARE(driver.property(SimCm108ahDriver::defaultPath, 4).left(speakers.size()), speakers);
        QCOMPARE(driver.item(SimCm108ahDriver::defaultPath, 9, 3).left(band.size()), band);
    }

    // The CM108B's: a value and a channel's loudness.
    SimOsConfDriver &osconf = SimOsConfDriver::instance();
    osconf.reset();
    const ConfLibDevice playback{1, 1, 0, 1};
    osconf.keepState(QStringLiteral("cm108b"));
    osconf.setValue(playback, QStringLiteral("EnvironmentSelect"), 7);
    osconf.setLoudness(1, 0.25f);
    osconf.flushState();
    osconf.reset();
    QCOMPARE(osconf.value(playback, QStringLiteral("EnvironmentSelect")), 0);
    osconf.keepState(QStringLiteral("cm108b"));
    QCOMPARE(osconf.value(playback, QStringLiteral("EnvironmentSelect")), 7);
    QCOMPARE(osconf.loudness(1), 0.25f);
    osconf.reset();
    // Tests after this one keep the driver in memory again.
    qunsetenv("KELM_SIMULATE_STATE");
    osconf.keepState(QStringLiteral("cm108b"));
}

void TestSimRemembers::draskSettingsSurviveARestart()
{
    TempProgramFolder program;
    QVERIFY(program.copyBuilt({QStringLiteral("basic.qrs"), QStringLiteral("index.qrs"), QStringLiteral("kelm.qrs"), QStringLiteral("drask.qrs")}));
    StateFolder folder;
    registerDeviceFamilies();
    const QByteArray green = QByteArray::fromHex("00ff00");
    int profileIndex = -1;
    const auto firstMouse = [](Widget &widget) -> Drask * {
        if (widget.devices.isEmpty())
            return nullptr;
        return qobject_cast<Drask *>(widget.devices.first());
    };
    {
        SimulatedDevices run({0xB401});
        Widget widget;
        QTRY_VERIFY_WITH_TIMEOUT(firstMouse(widget), 10000);
        Drask *mouse = firstMouse(widget);
        DraskProfile *profile = mouse->currentProfile();
        QVERIFY(profile);
        profileIndex = mouse->currentProfileIndex();
        profile->setName(QStringLiteral("Evening"));
        QCOMPARE(int(profile->setDpiLevel(3)), 3);
        profile->setDpiValue(3, 1200);
        profile->setLedColor(green);
        profile->setPollingRate(1);
        profile->setMatchApplication(0, QStringLiteral("game.exe"));
    }
    {
        SimulatedDevices run({0xB401});
        auto *sim = static_cast<SimDrask *>(run.devices().front().get());
        QCOMPARE(int(sim->activeProfile()), profileIndex);
        QCOMPARE(int(sim->profile(profileIndex).dpiLevel), 4); // the mouse counts from 1
        QCOMPARE(sim->profile(profileIndex).ledColor, green);
        Widget widget;
        QTRY_VERIFY_WITH_TIMEOUT(firstMouse(widget), 10000);
        Drask *mouse = firstMouse(widget);
        DraskProfile *profile = mouse->currentProfile();
        QCOMPARE(int(mouse->currentProfileIndex()), profileIndex);
        QCOMPARE(profile->name(), QStringLiteral("Evening"));
        QCOMPARE(profile->refreshDpiLevel(), quint8(3));
        QCOMPARE(profile->dpiValue(3), 1200);
        QCOMPARE(profile->ledColor(), green);
        QCOMPARE(profile->pollingRate(), 1);
        QCOMPARE(profile->matchApplication(0), QStringLiteral("game.exe"));
    }
    HIDDevice::unregisterFamily(DeviceFamily::Drask);
}

void TestSimRemembers::korvoQ7SettingsSurviveARestart()
{
    TempProgramFolder program;
    QVERIFY(program.copyBuilt({QStringLiteral("basic.qrs"), QStringLiteral("index.qrs"), QStringLiteral("kelm.qrs"),
                               QStringLiteral("KorvoQ7.qrs")}));
    StateFolder folder;
    registerDeviceFamilies();
    const auto firstMouse = [](Widget &widget) -> KorvoRGBQ7 * {
        if (widget.devices.isEmpty())
            return nullptr;
        return qobject_cast<KorvoRGBQ7 *>(widget.devices.first());
    };
    QByteArray settingsBlock;
    {
        SimulatedDevices run({0xB50D});
        Widget widget;
        QTRY_VERIFY_WITH_TIMEOUT(firstMouse(widget), 10000);
        KorvoRGBQ7Profile *profile = firstMouse(widget)->currentProfile();
        QVERIFY(profile);
        profile->setName(QStringLiteral("Evening"));
        profile->setDPIValue(1, 4000);
        QCOMPARE(profile->dpiValue(1), 4000u);
        QCOMPARE(int(profile->setDPIStage(1)), 1);
        profile->setLedColor(0, 0x00FF00);
        profile->setMatchApplication(0, QStringLiteral("game.exe"));
        settingsBlock = static_cast<SimKorvoQ7 *>(run.devices().front().get())->block(4);
    }
    {
        SimulatedDevices run({0xB50D});
        QCOMPARE(static_cast<SimKorvoQ7 *>(run.devices().front().get())->block(4), settingsBlock);
        Widget widget;
        QTRY_VERIFY_WITH_TIMEOUT(firstMouse(widget), 10000);
        KorvoRGBQ7Profile *profile = firstMouse(widget)->currentProfile();
        QCOMPARE(profile->name(), QStringLiteral("Evening"));
        QCOMPARE(profile->dpiValue(1), 4000u);
        QCOMPARE(int(profile->dpiStage()), 1);
        QCOMPARE(profile->ledColor(0), (std::array<uchar, 3>{0x00, 0xFF, 0x00}));
        QCOMPARE(profile->matchApplication(0), QStringLiteral("game.exe"));
    }
    HIDDevice::unregisterFamily(DeviceFamily::KorvoRGBQ7);
}

QTEST_MAIN(TestSimRemembers)
#include "tst_simremembers.moc"
