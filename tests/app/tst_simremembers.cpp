#include "app/devicefamilies.h"
#include "app/widget.h"
#include "devices/drask/drask.h"
#include "devices/drask/draskprofile.h"
#include "devices/korvoq7/korvorgbq7.h"
#include "devices/korvoq7/korvorgbq7profile.h"
#include "devices/korvorgb/korvorgb.h"
#include "devices/korvorgb/korvorgbprofile.h"
#include "devices/quarillite/quarillite.h"
#include "devices/quarillite/quarillitekeys.h"
#include "devices/quarillite/quarilliteprofile.h"
#include "devices/quarilrgb/quarilrgb.h"
#include "devices/quarilrgb/quarilrgbprofile.h"
#include "devices/tolm/tolm.h"
#include "devices/tolm/tolmprofile.h"
#include "devices/vellinlite/vellinlite.h"
#include "devices/vellinlite/vellinliteprofile.h"
#include "framework/hiddevice.h"
#include "framework/macro.h"
#include "framework/programfolder.h"
#include "sim/cm108b/simosconf.h"
#include "platform/hid/hidpacing.h"
#include "sim/cm108ah/simcm108ahdriver.h"
#include "sim/drask/simdrask.h"
#include "sim/korvoq7/simkorvoq7.h"
#include "sim/quarillite/simquarillite.h"
#include "sim/quarilrgb/simquarilrgb.h"
#include "sim/simbus.h"
#include "sim/simcatalogue.h"
#include "sim/simdevice.h"
#include "sim/simstatefile.h"
#include "sim/vellinlite/simvellinlite.h"
#include "tests/kit/testkit.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <functional>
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

// The memory taken after a change differs from the one before in that section alone.
void onlySectionChanged(const SimMemory &before, SimMemory after, const QString &section)
{
    QVERIFY(after.value(section) != before.value(section));
    SimMemory unchanged = before;
    after.remove(section);
    unchanged.remove(section);
    QCOMPARE(after, unchanged);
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
    void keyboardMemoryFollowsEveryChange_data();
    void keyboardMemoryFollowsEveryChange();
    void rgbKeyboardMemoryFollowsEveryChange_data();
    void rgbKeyboardMemoryFollowsEveryChange();
    void withoutAFolderNothingIsWritten();
    void headsetDriversRemember();
    void settingsSurviveARestart_data();
    void settingsSurviveARestart();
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
    QTest::newRow("Vellin Lite: the mouse-wide macro blocks") << quint16(0xB40F) << "macros" << 300;
    QTest::newRow("Vellin Lite: a key") << quint16(0xB40F) << "profile4.keys" << 9;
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

void TestSimRemembers::keyboardMemoryFollowsEveryChange_data()
{
    QTest::addColumn<int>("road");
    QTest::addColumn<QString>("section");
    QTest::newRow("a command") << 0 << "active";
    QTest::newRow("a data block") << 1 << "keys";
    QTest::newRow("a profile field the test holds") << 2 << "profile3.values";
    QTest::newRow("a setter") << 3 << "presses";
    QTest::newRow("a memory restored") << 4 << "macros";
}

// The memory a keyboard gives (the state file's keeper takes it after every report) follows
// each road its fields change by, also right after it was taken.
void TestSimRemembers::keyboardMemoryFollowsEveryChange()
{
    QFETCH(int, road);
    QFETCH(QString, section);
    SimBusScope scope;
    SimQuarilLite sim(0xB40E);
    scope.bus().plug(&sim);
    SimQuarilLite::Profile &held = sim.profile(3);
    const SimMemory before = sim.memory();
    QCOMPARE(sim.memory(), before);
    const auto command = [&](const char *hex) {
        QByteArray packet = QByteArray::fromHex(hex);
        uint sum = 0;
        for (int i = 1; i <= 7; ++i)
            sum += quint8(packet.at(i));
        packet[8] = char((sum & 0xFF) ^ 0xAA);
        HidPacing::pause(2);
        return sim.handleSendFeature(SimQuarilLite::CommandInterface, packet) == 9;
    };
    switch (road) {
    case 0:
        QVERIFY(command("000102000000000000"));
        break;
    case 1:
        QVERIFY(command("000c00000a00000000"));
        for (int r = 0; r < 10; ++r) {
            QByteArray report(65, '\0');
            report[1 + r] = char(0x5A);
            HidPacing::pause(1);
            QCOMPARE(sim.handleWrite(SimQuarilLite::CommandInterface, report), 65);
        }
        break;
    case 2:
        held.optionA = 7;
        break;
    case 3:
        sim.setPressCount(5, 77);
        break;
    default:
        QVERIFY(sim.restoreMemory(changed(before, section, 300, 'x')));
        break;
    }
    onlySectionChanged(before, sim.memory(), section);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(sim.protocolErrors(), QStringList());
    scope.bus().unplug(&sim);
}

void TestSimRemembers::rgbKeyboardMemoryFollowsEveryChange_data()
{
    QTest::addColumn<int>("road");
    QTest::addColumn<QString>("section");
    QTest::newRow("a command") << 0 << "active";
    QTest::newRow("a data block") << 1 << "keys4";
    QTest::newRow("a key entry set") << 2 << "keys2";
    QTest::newRow("a reset") << 3 << "macros";
    QTest::newRow("a memory restored") << 4 << "picture1";
}

void TestSimRemembers::rgbKeyboardMemoryFollowsEveryChange()
{
    QFETCH(int, road);
    QFETCH(QString, section);
    SimBusScope scope;
    SimQuarilRGB sim;
    scope.bus().plug(&sim);
    if (road == 3)
        sim.setMacroBlock(7, QByteArray(SimQuarilRGB::MacroBlockBytes, 'm'));
    const SimMemory before = sim.memory();
    QCOMPARE(sim.memory(), before);
    const auto command = [&](const char *hex) {
        QByteArray packet = QByteArray::fromHex(hex);
        uint sum = 0;
        for (int i = 1; i <= 7; ++i)
            sum += quint8(packet.at(i));
        packet[8] = char(0xFF - (sum & 0xFF));
        return sim.handleSendFeature(SimQuarilRGB::CommandInterface, packet) == 9;
    };
    switch (road) {
    case 0:
        QVERIFY(command("000203000000000000"));
        break;
    case 1:
        QVERIFY(command("000d04000800000000"));
        for (int r = 0; r < SimQuarilRGB::TableBytes / 64; ++r) {
            QByteArray report(65, '\0');
            report[1 + r] = char(0x5A);
            HidPacing::pause(r == 0 ? 32 : 2);
            QCOMPARE(sim.handleWrite(SimQuarilRGB::CommandInterface, report), 65);
        }
        break;
    case 2:
        sim.setKeyEntry(2, 40, 0x02000400);
        break;
    case 3:
        QVERIFY(command("0013ff000000000000"));
        break;
    default:
        QVERIFY(sim.restoreMemory(changed(before, section, 300, 'x')));
        break;
    }
    onlySectionChanged(before, sim.memory(), section);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(sim.protocolErrors(), QStringList());
    scope.bus().unplug(&sim);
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

namespace {

// What a family's pages set, done on the device object of the first run, and looked for in the
// device object and the simulated device of the second.
struct FamilyCase
{
    quint16 productId;
    QString pack;
    // noted: what the first run read back, for the second to find.
    std::function<void(QObject *device, QVariantMap &noted)> change;
    std::function<void(QObject *device, SimDevice *simulated, const QVariantMap &noted)> check;
};

// Turns a key's notice (and its timer, where the list has one) the other way, as the notifier
// pane does; gives what the profile then holds.
template <typename Profile>
QVariantList flipNotifier(Profile *profile, int key)
{
    QVariantList items = profile->notifier(key);
    for (int i : {0, 4}) {
        if (i < items.size() && items.at(i).typeId() == QMetaType::Bool)
            items[i] = !items.at(i).toBool();
    }
    profile->setNotifier(key, items);
    return profile->notifier(key);
}

// What every family's profile keeps in the settings file: its name, a key's notice and timer,
// a program match.
template <typename Profile>
void changeProfileSettings(Profile *p, QVariantMap &noted)
{
    p->setName(QStringLiteral("Evening"));
    noted[QStringLiteral("notifier")] = flipNotifier(p, 2);
    QVERIFY(noted.value(QStringLiteral("notifier")) != QVariant(flipNotifier(p, 2)));
    flipNotifier(p, 2);
    p->setMatchApplication(0, QStringLiteral("game.exe"));
}

template <typename Profile>
void checkProfileSettings(Profile *p, const QVariantMap &noted)
{
    QCOMPARE(p->name(), QStringLiteral("Evening"));
    QCOMPARE(QVariant(p->notifier(2)), noted.value(QStringLiteral("notifier")));
    QCOMPARE(p->matchApplication(0), QStringLiteral("game.exe"));
}

// Binds a macro file of the model's macro folder to a key, as the macro pane does.
template <typename Device, typename Profile>
void bindMacro(Device *device, Profile *p, int key, QVariantMap &noted)
{
    const QString folder = QStringLiteral("Macro/") + device->modelName();
    QDir().mkpath(ProgramFolder::path() + QLatin1Char('/') + folder);
    QFile file(ProgramFolder::path() + QLatin1Char('/') + folder + QStringLiteral("/fire.ahk"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(Macro::encodeMacroText({QStringLiteral("Send {a down}"), QStringLiteral("Sleep, 20"), QStringLiteral("Send {a up}")}));
    file.close();
    QVERIFY(p->setMacroKey(key, file.fileName(), 0, 0));
    noted[QStringLiteral("macro arguments")] = p->keyArguments(key);
    QVERIFY(!p->keyArguments(key).isEmpty());
}

template <typename Profile>
void checkMacro(Profile *p, int key, const QVariantMap &noted)
{
    QCOMPARE(QVariant(p->keyArguments(key)), noted.value(QStringLiteral("macro arguments")));
}

const QByteArray green = QByteArray::fromHex("00ff00");

QMap<QString, FamilyCase> familyCases()
{
    QMap<QString, FamilyCase> cases;
    cases[QStringLiteral("Drask")] = {0xB401, QStringLiteral("drask.qrs"),
        [](QObject *device, QVariantMap &noted) {
            DraskProfile *p = qobject_cast<Drask *>(device)->currentProfile();
            changeProfileSettings(p, noted);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(int(p->setDpiLevel(3)), 3);
            p->setDpiValue(3, 1200);
            p->setLedColor(green);
            p->setPollingRate(1);
            p->setKeyDefinition(2, p->keyDefinition(1));
            QCOMPARE(p->keyDefinition(2), p->keyDefinition(1));
            bindMacro(qobject_cast<Drask *>(device), p, 4, noted);
            noted[QStringLiteral("macro key")] = p->keyDefinition(4);
        },
        [](QObject *device, SimDevice *simulated, const QVariantMap &noted) {
            auto *mouse = qobject_cast<Drask *>(device);
            DraskProfile *p = mouse->currentProfile();
            const SimDrask::Profile &sim = static_cast<SimDrask *>(simulated)->profile(mouse->currentProfileIndex());
            checkProfileSettings(p, noted);
            QCOMPARE(p->refreshDpiLevel(), quint8(3));
            QCOMPARE(int(sim.dpiLevel), 4); // the mouse counts from 1
            QCOMPARE(p->dpiValue(3), 1200);
            QCOMPARE(p->ledColor(), green);
            QCOMPARE(sim.ledColor, green);
            QCOMPARE(p->pollingRate(), 1);
            QCOMPARE(p->keyDefinition(2), p->keyDefinition(1));
            QCOMPARE(sim.keys.mid(2 * 4, 4), sim.keys.mid(1 * 4, 4));
            checkMacro(p, 4, noted);
            QCOMPARE(p->keyDefinition(4), noted.value(QStringLiteral("macro key")).toByteArray());
            QCOMPARE(sim.keys.mid(4 * 4, 4), noted.value(QStringLiteral("macro key")).toByteArray().left(4));
        }};
    cases[QStringLiteral("Korvo Q7 RGB")] = {0xB50D, QStringLiteral("KorvoQ7.qrs"),
        [](QObject *device, QVariantMap &noted) {
            KorvoRGBQ7Profile *p = qobject_cast<KorvoRGBQ7 *>(device)->currentProfile();
            changeProfileSettings(p, noted);
            if (QTest::currentTestFailed())
                return;
            p->setDPIValue(1, 4000);
            QCOMPARE(p->dpiValue(1), 4000u);
            QCOMPARE(int(p->setDPIStage(1)), 1);
            p->setLedColor(0, 0x00FF00);
            p->setPollingRate(1);
            QCOMPARE(p->pollingRate(), 1);
            p->setKeyDefinition(2, p->keyDefinition(1), nullptr, QString());
            QCOMPARE(p->keyDefinition(2), p->keyDefinition(1));
            bindMacro(qobject_cast<KorvoRGBQ7 *>(device), p, 3, noted);
            noted[QStringLiteral("macro key")] = KorvoRGBQ7Profile::code(p->keyDefinition(3));
        },
        [](QObject *device, SimDevice *, const QVariantMap &noted) {
            KorvoRGBQ7Profile *p = qobject_cast<KorvoRGBQ7 *>(device)->currentProfile();
            checkProfileSettings(p, noted);
            QCOMPARE(p->dpiValue(1), 4000u);
            QCOMPARE(int(p->dpiStage()), 1);
            QCOMPARE(p->ledColor(0), (std::array<uchar, 3>{0x00, 0xFF, 0x00}));
            QCOMPARE(p->pollingRate(), 1);
            QCOMPARE(p->keyDefinition(2), p->keyDefinition(1));
            checkMacro(p, 3, noted);
            QCOMPARE(QVariant(KorvoRGBQ7Profile::code(p->keyDefinition(3))), noted.value(QStringLiteral("macro key")));
        }};
    cases[QStringLiteral("Korvo R7 RGB")] = {0xB50A, QStringLiteral("korvoRGB.qrs"),
        [](QObject *device, QVariantMap &noted) {
            KorvoRGBProfile *p = qobject_cast<KorvoRGB *>(device)->currentProfile();
            changeProfileSettings(p, noted);
            if (QTest::currentTestFailed())
                return;
            p->setDPILevelValue(1, 2400);
            p->setDPILevel(1);
            p->setLedColor(1, 0x00FF00);
            p->setPollingRate(1);
            QVERIFY(p->setKeyDefinition(2, p->keyDefinition(1)));
            bindMacro(qobject_cast<KorvoRGB *>(device), p, 3, noted);
            const std::array<quint8, 4> d = p->keyDefinition(3);
            noted[QStringLiteral("macro key")] = QByteArray(reinterpret_cast<const char *>(d.data()), 4);
        },
        [](QObject *device, SimDevice *, const QVariantMap &noted) {
            KorvoRGBProfile *p = qobject_cast<KorvoRGB *>(device)->currentProfile();
            checkProfileSettings(p, noted);
            QCOMPARE(p->dpiLevelValue(1), 2400);
            QCOMPARE(int(p->getDPILevel()), 1);
            quint8 rgb[3] = {};
            p->getLedColor(1, rgb);
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(rgb), 3), green);
            QCOMPARE(p->pollingRate(), 1);
            QCOMPARE(p->keyDefinition(2), p->keyDefinition(1));
            checkMacro(p, 3, noted);
            const std::array<quint8, 4> d = p->keyDefinition(3);
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(d.data()), 4), noted.value(QStringLiteral("macro key")).toByteArray());
        }};
    cases[QStringLiteral("Tolm")] = {0xB409, QStringLiteral("tolm.qrs"),
        [](QObject *device, QVariantMap &noted) {
            TolmProfile *p = qobject_cast<Tolm *>(device)->currentProfile();
            changeProfileSettings(p, noted);
            if (QTest::currentTestFailed())
                return;
            p->setLedColor(0x00, 0xFF, 0x00);
            uchar definition[4];
            std::memcpy(definition, p->keyDefinition(11), 4);
            p->setKeyDefinition(10, definition);
            QVERIFY(std::memcmp(p->keyDefinition(10), definition, 4) == 0);
            bindMacro(qobject_cast<Tolm *>(device), p, 20, noted);
            noted[QStringLiteral("macro key")] = QByteArray(reinterpret_cast<const char *>(p->keyDefinition(20)), 4);
        },
        [](QObject *device, SimDevice *, const QVariantMap &noted) {
            TolmProfile *p = qobject_cast<Tolm *>(device)->currentProfile();
            checkProfileSettings(p, noted);
            QCOMPARE(p->ledColor(), 0x00FF00u);
            uchar definition[4];
            std::memcpy(definition, p->keyDefinition(11), 4);
            QVERIFY(std::memcmp(p->keyDefinition(10), definition, 4) == 0);
            checkMacro(p, 20, noted);
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(p->keyDefinition(20)), 4),
                     noted.value(QStringLiteral("macro key")).toByteArray());
        }};
    cases[QStringLiteral("Quaril RGB")] = {0xB500, QStringLiteral("quarilRGB.qrs"),
        [](QObject *device, QVariantMap &noted) {
            QuarilRGBProfile *p = qobject_cast<QuarilRGB *>(device)->currentProfile();
            changeProfileSettings(p, noted);
            if (QTest::currentTestFailed())
                return;
            p->setLedColor(0x00, 0xFF, 0x00);
            p->setKey(10, p->keyCode(11));
            QCOMPARE(p->keyCode(10), p->keyCode(11));
            bindMacro(qobject_cast<QuarilRGB *>(device), p, 20, noted);
            noted[QStringLiteral("macro key")] = p->keyCode(20);
        },
        [](QObject *device, SimDevice *, const QVariantMap &noted) {
            QuarilRGBProfile *p = qobject_cast<QuarilRGB *>(device)->currentProfile();
            checkProfileSettings(p, noted);
            uchar rgb[3] = {};
            p->readLedColor(rgb);
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(rgb), 3), green);
            QCOMPARE(p->keyCode(10), p->keyCode(11));
            checkMacro(p, 20, noted);
            QCOMPARE(QVariant(p->keyCode(20)), noted.value(QStringLiteral("macro key")));
        }};
    cases[QStringLiteral("Quaril Lite")] = {0xB40E, QStringLiteral("quarillite.qrs"),
        [](QObject *device, QVariantMap &noted) {
            auto *keyboard = qobject_cast<QuarilLite *>(device);
            QuarilLiteProfile *p = keyboard->currentProfile();
            changeProfileSettings(p, noted);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(p->setLedColor(0x00, 0xFF, 0x00));
            QVERIFY(p->setLedModeSpeed(3, 1, 2));
            uchar definition[4];
            QuarilLiteKeys::store(0x0300CD00u, definition);
            QVERIFY(p->setKeyDefinition(10, definition));
            QVERIFY(keyboard->writeKeyboardMode(1));
            keyboard->closeCommandInterface();
            bindMacro(keyboard, p, 20, noted);
            noted[QStringLiteral("macro key")] = QuarilLiteKeys::value(p->keyDefinition(20));
        },
        [](QObject *device, SimDevice *, const QVariantMap &noted) {
            auto *keyboard = qobject_cast<QuarilLite *>(device);
            QuarilLiteProfile *p = keyboard->currentProfile();
            checkProfileSettings(p, noted);
            QCOMPARE(p->ledColor(), 0x00FF00u);
            QCOMPARE(int(p->ledMode()), 3);
            QCOMPARE(int(p->ledOption2()), 2);
            QCOMPARE(QuarilLiteKeys::value(p->keyDefinition(10)), 0x0300CD00u);
            QCOMPARE(int(keyboard->readKeyboardMode()), 1);
            keyboard->closeCommandInterface();
            checkMacro(p, 20, noted);
            QCOMPARE(QVariant(QuarilLiteKeys::value(p->keyDefinition(20))), noted.value(QStringLiteral("macro key")));
        }};
    cases[QStringLiteral("Vellin Lite")] = {0xB40F, QStringLiteral("vellinlite.qrs"),
        [](QObject *device, QVariantMap &noted) {
            auto *mouse = qobject_cast<VellinLite *>(device);
            VellinLiteProfile *p = mouse->currentProfile();
            changeProfileSettings(p, noted);
            if (QTest::currentTestFailed())
                return;
            p->setDPILevel(3);
            noted[QStringLiteral("dpi level")] = p->dpiLevel();
            p->setLedColor(green);
            p->setPollingRate(1);
            p->setKeyDefinition(2, p->keyDefinition(1));
            QCOMPARE(p->keyDefinition(2), p->keyDefinition(1));
            bindMacro(mouse, p, 4, noted);
            noted[QStringLiteral("macro key")] = p->keyDefinition(4);
        },
        [](QObject *device, SimDevice *simulated, const QVariantMap &noted) {
            auto *mouse = qobject_cast<VellinLite *>(device);
            VellinLiteProfile *p = mouse->currentProfile();
            auto *sim = static_cast<SimVellinLite *>(simulated);
            const SimVellinLite::Profile &simProfile = sim->profile(mouse->currentProfileNo());
            checkProfileSettings(p, noted);
            QCOMPARE(QVariant(p->dpiLevel()), noted.value(QStringLiteral("dpi level")));
            QCOMPARE(p->ledColor(), green);
            QCOMPARE(simProfile.ledColor, green);
            QCOMPARE(p->pollingRate(), 1u);
            QCOMPARE(p->keyDefinition(2), p->keyDefinition(1));
            QCOMPARE(simProfile.keys.mid(2 * 4, 4), simProfile.keys.mid(1 * 4, 4));
            checkMacro(p, 4, noted);
            const QByteArray macroKey = noted.value(QStringLiteral("macro key")).toByteArray();
            QCOMPARE(p->keyDefinition(4), macroKey);
            QCOMPARE(simProfile.keys.mid(4 * 4, 4), macroKey);
            // The block the key names came back with the mouse.
            const int block = p->macroBlockOfKey(4);
            QVERIFY(block >= 0);
            QCOMPARE(sim->macroBlock(block), p->macroBlock(block));
        }};
    return cases;
}

QObject *firstDevice(Widget &widget)
{
    return widget.devices.isEmpty() ? nullptr : widget.devices.first();
}

} // namespace

void TestSimRemembers::settingsSurviveARestart_data()
{
    QTest::addColumn<QString>("family");
    for (const QString &family : familyCases().keys())
        QTest::newRow(family.toUtf8()) << family;
}

void TestSimRemembers::settingsSurviveARestart()
{
    QFETCH(QString, family);
    const FamilyCase c = familyCases().value(family);
    TempProgramFolder program;
    QVERIFY(program.copyBuilt({QStringLiteral("basic.qrs"), QStringLiteral("index.qrs"), QStringLiteral("kelm.qrs"), c.pack}));
    const SimMemory factory = memoryOf(c.productId);
    StateFolder folder;
    registerDeviceFamilies();
    SimMemory left;
    QVariantMap noted;
    {
        SimulatedDevices run({c.productId});
        {
            Widget widget;
            QTRY_VERIFY_WITH_TIMEOUT(firstDevice(widget), 10000);
            c.change(firstDevice(widget), noted);
            if (QTest::currentTestFailed())
                return;
        }
        left = run.devices().front()->memory();
    }
    QVERIFY2(left != factory, "what the pages set reaches the device");
    SimulatedDevices run({c.productId});
    // The device meets the second start as the first left it.
    QCOMPARE(run.devices().front()->memory(), left);
    Widget widget;
    QTRY_VERIFY_WITH_TIMEOUT(firstDevice(widget), 10000);
    c.check(firstDevice(widget), run.devices().front().get(), noted);
}

QTEST_MAIN(TestSimRemembers)
#include "tst_simremembers.moc"
