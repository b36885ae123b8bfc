#include "tests/app/faultroads.h"

#include <QTest>

using namespace FaultRoads;

// The pointer settings and device options a page writes at once (polling rate, DPI value and
// stage, logo, LED power, Fn and right Windows, keyboard mode), on the families that have them,
// with the device failing under them: a refused change is said and leaves page and settings
// files as the device has them; after an unplug the page shows what the device had or what it
// holds (what a restart on it, plugged in again, shows), and says so when they differ.
class TestRoadPointer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerDeviceFamilies(); }
    void cleanupTestCase() { forgetDeviceFamilies(); }
    void changeEndsAsTheDevice_data();
    void changeEndsAsTheDevice();
};

namespace {

// A setting as the page reads and writes it: its slots by name, the values it is changed
// between, and the families whose pages have it.
struct SettingRoad
{
    QStringList families;
    std::function<QVariant(QObject *)> get;
    std::function<void(QObject *, const QVariant &)> set;
    QVariantList values;
};

template <class T>
QVariant got(QObject *page, const char *slot)
{
    T value{};
    QMetaObject::invokeMethod(page, slot, QReturnArgument<T>(QMetaType::fromType<T>().name(), value));
    return QVariant::fromValue(value);
}

template <class T>
void put(QObject *page, const char *slot, const QVariant &value)
{
    const T v = value.value<T>();
    QMetaObject::invokeMethod(page, slot, QArgument<T>(QMetaType::fromType<T>().name(), v));
}

const QStringList Mice{QStringLiteral("Drask"), QStringLiteral("Vellin Lite"), QStringLiteral("Korvo R7 RGB"),
                       QStringLiteral("Korvo Q7 RGB")};

QMap<QString, SettingRoad> settingRoads()
{
    QMap<QString, SettingRoad> roads;
    roads.insert(QStringLiteral("polling rate"),
                 {Mice, [](QObject *p) { return got<uint>(p, "getPollingRate"); },
                  [](QObject *p, const QVariant &v) { put<uint>(p, "setPollingRate", v); }, {0u, 1u}});
    roads.insert(QStringLiteral("DPI value"),
                 {Mice,
                  [](QObject *p) {
                      uint value = 0;
                      QMetaObject::invokeMethod(p, "getDPILevelValue", Q_RETURN_ARG(uint, value), Q_ARG(uint, 0u));
                      return QVariant(value);
                  },
                  [](QObject *p, const QVariant &v) {
                      QMetaObject::invokeMethod(p, "setDPILevelValue", Q_ARG(uint, 0u), Q_ARG(uint, v.toUInt()));
                  },
                  {1000u, 2000u}});
    roads.insert(QStringLiteral("DPI stage"),
                 {Mice, [](QObject *p) { return got<uint>(p, "getDPILevel"); },
                  [](QObject *p, const QVariant &v) { put<uint>(p, "setDPILevel", v); }, {2u, 1u}});
    roads.insert(QStringLiteral("logo mode"),
                 {{QStringLiteral("Korvo R7 RGB")}, [](QObject *p) { return got<uchar>(p, "getLogoMode"); },
                  [](QObject *p, const QVariant &v) { put<uchar>(p, "setLogoMode", v); },
                  {QVariant::fromValue(uchar(1)), QVariant::fromValue(uchar(0))}});
    roads.insert(QStringLiteral("LED power"),
                 {{QStringLiteral("Korvo Q7 RGB")}, [](QObject *p) { return got<bool>(p, "getLedPowerEnabled"); },
                  [](QObject *p, const QVariant &v) { put<bool>(p, "setLedPowerEnabled", v); }, {false, true}});
    roads.insert(QStringLiteral("Fn and right Windows"),
                 {{QStringLiteral("Quaril Lite"), QStringLiteral("Quaril N5"), QStringLiteral("Quaril RGB"),
                   QStringLiteral("Quaril R7 RGB")},
                  [](QObject *p) { return got<bool>(p, "get_Fn_Rwin"); },
                  [](QObject *p, const QVariant &v) { put<bool>(p, "set_Fn_Rwin", v); }, {true, false}});
    roads.insert(QStringLiteral("keyboard mode"),
                 {{QStringLiteral("Tolm")}, [](QObject *p) { return got<uchar>(p, "getKeyboardMode"); },
                  [](QObject *p, const QVariant &v) {
                      // Yes to "This will require ... to be unplug/replugged-in".
                      MsgBox::setAnswer(0);
                      put<uchar>(p, "setKeyboardMode", v);
                      MsgBox::setAnswer(-1);
                  },
                  {QVariant::fromValue(uchar(1)), QVariant::fromValue(uchar(0))}});
    return roads;
}

} // namespace

void TestRoadPointer::changeEndsAsTheDevice_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("road");
    QTest::addColumn<int>("fault");
    const QMap<QString, SettingRoad> roads = settingRoads();
    for (auto road = roads.cbegin(); road != roads.cend(); ++road) {
        for (DeviceFault fault : {DeviceFault::None, DeviceFault::ReadsFailAtStart, DeviceFault::WriteRefused,
                                  DeviceFault::GoneAfterReports}) {
            for (const QString &family : road->families)
                QTest::addRow("%s, %s: %s", qPrintable(road.key()), qPrintable(FaultRig::nameOf(fault)), qPrintable(family))
                    << family << road.key() << int(fault);
        }
    }
}

void TestRoadPointer::changeEndsAsTheDevice()
{
    QFETCH(QString, family);
    QFETCH(QString, road);
    QFETCH(int, fault);
    const SettingRoad setting = settingRoads().value(road);
    FaultRoadRun run(faultFamilies().value(family), DeviceFault(fault));
    QVERIFY(run.open());
    const QVariant had = setting.get(run.page);
    const QVariant asked = setting.values.at(0) == had ? setting.values.at(1) : setting.values.at(0);
    run.before = run.state();
    run.arm();
    setting.set(run.page, asked);
    QTest::qWait(50);
    const QStringList said = run.said();
    const bool refused = DeviceFault(fault) == DeviceFault::WriteRefused && run.writesRefused();
    const FaultRoadRun::State after = run.state();
    if (!run.page)
        return; // the window went with the device, and nothing is left to show
    const QVariant shown = setting.get(run.page);
    if (refused) {
        QVERIFY2(!said.isEmpty(), "the page said nothing of the refused change");
        QVERIFY2(toldInItsOwnWords(said), qPrintable(QStringLiteral("the refusal was told only in the window's words: ")
                                                     + said.join(QLatin1String(" | "))));
        QCOMPARE(shown, had);
        const QStringList changed = changedFiles(run.before.files, after.files);
        QVERIFY2(changed.isEmpty(), qPrintable(QStringLiteral("changed: ") + changed.join(QLatin1String(", "))));
        QVERIFY2(after.memory == run.before.memory, "the device changed");
    }

    // What the device holds: the value a restart on it shows.
    QVERIFY(run.replugAndRestart());
    const QVariant held = setting.get(run.page);
    if (DeviceFault(fault) == DeviceFault::None) {
        QCOMPARE(shown, asked);
        QCOMPARE(held, asked);
    }
    const QString seen = QStringLiteral("the page showed %1 (it had %2), the device holds %3; said: %4")
                             .arg(shown.toString(), had.toString(), held.toString(), said.join(QLatin1String(" | ")));
    QVERIFY2(shown == held || shown == had, qPrintable(seen));
    if (shown != held)
        QVERIFY2(!said.isEmpty(), qPrintable(seen));
}

QTEST_MAIN(TestRoadPointer)
#include "tst_roadpointer.moc"
