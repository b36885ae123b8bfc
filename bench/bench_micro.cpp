// Per-call costs: one DPI level request from the device window to the simulated mouse, one
// keyboard command and its reply (and data block) through the keyboard transport to the
// simulated keyboard, encoding plus decoding a full macro block of a mouse and of an RGB
// keyboard, and one profile file loaded into a keyboard whose settings hold the notices of every
// profile's keys.

#include "tests/devices/drask/draskrig.h"
#include "tests/devices/quariln5/quariln5rig.h"
#include "devices/quarillite/quarillitecommands.h"
#include "devices/quarillite/quarillitelink.h"
#include "devices/tolm/tolm.h"
#include "devices/tolm/tolmprofile.h"
#include "sim/tolm/simtolm.h"

#include "devices/drask/draskui.h"
#include "devices/drask/draskmodels.h"
#include "framework/macrodrask.h"
#include "framework/macroquarilrgb.h"
#include "platform/hid/hidpacing.h"

#include <QFile>
#include <QLoggingCategory>
#include <QTest>
#include <QWidget>

namespace {

// A block of key presses filling the whole slot after its 2-byte header.
QByteArray fullBlock(int size, const QByteArray &record)
{
    QByteArray block(2, '\0');
    while (block.size() + record.size() <= size)
        block += record;
    block += QByteArray(size - block.size(), '\0');
    return block;
}

} // namespace

class BenchMicro : public QObject
{
    Q_OBJECT
private slots:
    // The codecs' and transport's debug lines would be most of what is measured.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("kelm.*.debug=false")); }
    void dpiLevelRoad();
    void keyboardTransaction_data();
    void keyboardTransaction();
    void draskMacroBlock();
    void quarilRgbMacroBlock();
    void profileLoad_data();
    void profileLoad();
};

void BenchMicro::dpiLevelRoad()
{
    RecordingShell shell;
    DraskRig rig(0xB404);
    {
        // The model's window pack, when it is built, makes the window as the program has it.
        const QString key = DraskUI::qmlKeyOf(0xB404);
        QFile pack(builtProgramFolder() + QLatin1Char('/') + key + QStringLiteral(".qrs"));
        if (pack.open(QIODevice::ReadOnly))
            rig.folder.write(key + QStringLiteral(".qrs"), pack.readAll());
    }
    QWidget kelm;
    auto *window = new DraskUI(0xB404, &kelm, rig.device.get());
    uint level = 0;
    window->setDPILevel(1);
    QCOMPARE(rig.sim->profile(rig.device->currentProfileIndex()).dpiLevel, quint8(2));
    QBENCHMARK {
        level ^= 1;
        window->setDPILevel(level);
    }
    // The last request reached the mouse.
    QCOMPARE(rig.sim->profile(rig.device->currentProfileIndex()).dpiLevel, quint8(level + 1));
    delete window;
}

void BenchMicro::keyboardTransaction_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("press counter") << 0;
    QTest::newRow("key table") << 640;
}

// What the statistics page asks of a Quaril Lite for every key, or a start-up read of its key
// table: program, transport, simulated keyboard and back.
void BenchMicro::keyboardTransaction()
{
    QFETCH(int, length);
    // The keyboard's pauses are waited on no clock: what is measured is the work.
    HidPacing::setSkipping(true);
    SimBusScope scope;
    SimQuarilLite sim(0xB40E);
    sim.setPressCount(0x04, 0x123456);
    scope.bus().plug(&sim);
    QuarilLiteLink link(sim.interfaces().at(SimQuarilLite::CommandInterface).path);
    const QByteArray packet =
        length ? QuarilLiteCommands::readKeyTable() : QuarilLiteCommands::readKeyPressCount(0x04);
    const auto transaction = [&] {
        return length ? link.read(packet, length).has_value() : link.query(packet).has_value();
    };
    QVERIFY(transaction());
    int n = 0;
    QBENCHMARK {
        transaction();
        // As a fuzz input ends: the keyboard's log is let go now and then.
        if (++n % 1024 == 0)
            sim.clearLog();
    }
    QCOMPARE(QuarilLiteCommands::pressCount(*link.query(QuarilLiteCommands::readKeyPressCount(0x04))), 0x123456);
    QCOMPARE(sim.protocolErrors(), QStringList());
    link.close();
    scope.bus().unplug(&sim);
    HidPacing::setSkipping(false);
}

void BenchMicro::draskMacroBlock()
{
    const QByteArray block = fullBlock(256, hexBytes("01 06 81 06"));
    const auto *bytes = reinterpret_cast<const uchar *>(block.constData());
    Macro::Drask check(DraskModels::moveForms(0xB401, QStringLiteral("1.00")), 0);
    check.parse(bytes, uint(block.size()));
    QVERIFY(check.toStringList().size() > 100);
    QBENCHMARK {
        Macro::Drask macro(DraskModels::moveForms(0xB401, QStringLiteral("1.00")), 0);
        macro.parse(bytes, uint(block.size()));
        uint length = 256;
        const uchar *out = macro.output(&length);
        QVERIFY(out && length >= 256);
    }
}

void BenchMicro::quarilRgbMacroBlock()
{
    const QByteArray block = fullBlock(192, hexBytes("01 04 81 04"));
    const auto *bytes = reinterpret_cast<const uchar *>(block.constData());
    // As the device reader does: the records, without the zero fill.
    const uint used = Macro::QuarilRGB::getRealBlockLength(bytes, uint(block.size()));
    Macro::QuarilRGB check(QString(), 0x1B80B500, 0);
    check.parse(bytes, used);
    QVERIFY(check.toStringList().size() > 60);
    QBENCHMARK {
        Macro::QuarilRGB macro(QString(), 0x1B80B500, 0);
        macro.parse(bytes, Macro::QuarilRGB::getRealBlockLength(bytes, uint(block.size())));
        uint length = 0;
        const uchar *out = macro.output(&length);
        QVERIFY(out && length >= 192);
    }
}

namespace {

// A Tolm on the simulated bus in a program folder of its own.
struct TolmBench
{
    TolmBench() : sim(std::make_unique<SimTolm>(0xB409))
    {
        sim->setMacroBlock(8, Macro::downloadMacroBytes());
        scope.bus().plug(sim.get());
        device = std::make_unique<Tolm>(0x1B80B409u);
    }
    ~TolmBench()
    {
        device.reset();
        scope.bus().unplug(sim.get());
    }
    TolmProfile *profile(int n) const { return device->profiles().at(n); }

    TempProgramFolder folder;
    SimBusScope scope;
    std::unique_ptr<SimTolm> sim;
    std::unique_ptr<Tolm> device;
};

bool exportProfile(TolmBench &rig, const QString &file)
{
    return rig.profile(0)->writeExportFile(file);
}

template <typename Rig>
bool exportProfile(Rig &rig, const QString &file)
{
    return rig.profile(0)->exportToFile(file);
}

// A sound notice on every key of every profile: the settings file a user with notices has.
template <typename Rig>
void noticesOnEveryKey(Rig &rig, int keys)
{
    QVERIFY(rig.folder.write(QStringLiteral("Sound/n.wav"), "RIFF"));
    const QString sound = rig.folder.filePath(QStringLiteral("Sound/n.wav"));
    for (auto *p : rig.device->profiles()) {
        for (int k = 0; k < keys; ++k)
            p->setNotifier(uint(k), {true, sound, 0, false, false, QString(), 0});
    }
}

// Profile 1 saved, then loaded into profile 2 again and again through the road the window takes.
template <typename Rig, typename Load>
void benchLoad(Rig &rig, int keys, const QString &extension, Load load)
{
    noticesOnEveryKey(rig, keys);
    const QString file = rig.folder.filePath(QStringLiteral("p.") + extension);
    QVERIFY(exportProfile(rig, file));
    QVERIFY(load(rig, file));
    QBENCHMARK {
        load(rig, file);
    }
}

} // namespace

void BenchMicro::profileLoad_data()
{
    QTest::addColumn<QString>("keyboard");
    QTest::newRow("Tolm") << "Tolm";
    QTest::newRow("Quaril Lite") << "Quaril Lite";
    QTest::newRow("Quaril N5") << "Quaril N5";
}

void BenchMicro::profileLoad()
{
    QFETCH(QString, keyboard);
    if (keyboard == QLatin1String("Tolm")) {
        TolmBench rig;
        benchLoad(rig, 144, QStringLiteral("kq1"), [](TolmBench &r, const QString &f) { return r.profile(1)->readExportFile(f); });
    } else if (keyboard == QLatin1String("Quaril Lite")) {
        QuarilLiteRig rig;
        benchLoad(rig, 144, rig.device->profileExtension(),
                  [](QuarilLiteRig &r, const QString &f) { return r.device->loadProfileFile(r.profile(1), f); });
    } else {
        QuarilN5Rig rig;
        benchLoad(rig, 144, rig.device->profileExtension(),
                  [](QuarilN5Rig &r, const QString &f) { return r.device->loadProfileFile(r.profile(1), f); });
    }
}

QTEST_MAIN(BenchMicro)
#include "bench_micro.moc"
