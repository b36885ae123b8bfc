#include "devices/quarillite/quarillite.h"
#include "devices/quarillite/quarillitemodels.h"
#include "sim/quarillite/simquarillite.h"
#include "sim/simcatalogue.h"
#include "sim/simdevice.h"
#include "tests/kit/testkit.h"

#include <QFile>
#include <QSettings>
#include <QTest>

// The Quaril Lite model table against the device table, the device class table, the udev rules
// and the simulation catalogue.
class TestQuarilLiteModels : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerQuarilLiteClassRows(); }
    void modelsAgreeWithTheProgram_data();
    void modelsAgreeWithTheProgram();
    void sharedIdIsTheMouseUnlessNamed();
};

void TestQuarilLiteModels::modelsAgreeWithTheProgram_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(QuarilLiteModels)); ++i)
        QTest::addRow("device %d", QuarilLiteModels[i].deviceId) << i;
}

void TestQuarilLiteModels::modelsAgreeWithTheProgram()
{
    QFETCH(int, row);
    const QuarilLiteModel &m = QuarilLiteModels[row];
    QCOMPARE(quarilLiteModel(m.productId), &m);

    QSettings table(sourceFolder() + QStringLiteral("/packs/basic/devices.ini"), QSettings::IniFormat);
    table.beginGroup(QString::number(m.deviceId));
    QCOMPARE(table.value(QStringLiteral("vid")).toString().toUInt(nullptr, 16), uint(QuarilLiteVendorId));
    QCOMPARE(table.value(QStringLiteral("pid")).toString().toUInt(nullptr, 16), uint(m.productId));
    QCOMPARE(table.value(QStringLiteral("usagePage")).toString().toUInt(nullptr, 16), uint(m.tableUsagePage));
    QCOMPARE(table.value(QStringLiteral("usage")).toString().toUInt(nullptr, 16), uint(m.tableUsage));
    QCOMPARE(table.value(QStringLiteral("type")).toString(), QStringLiteral("1"));
    QCOMPARE(table.value(QStringLiteral("lib")).toString(), QLatin1String(m.packKey) + QStringLiteral(".qrs"));
    QCOMPARE(table.value(QStringLiteral("modelName")).toString(), QLatin1String(m.displayName));

    bool inClassTable = false;
    for (const HIDDevice::ClassEntry &e : HIDDevice::classTable()) {
        if (e.deviceId == m.deviceId) {
            QCOMPARE(e.family, DeviceFamily::QuarilLite);
            QCOMPARE(e.argument, quint32(QuarilLiteVendorId) << 16 | m.productId);
            inClassTable = true;
        }
    }
    QVERIFY(inClassTable);

    QFile rules(sourceFolder() + QStringLiteral("/platform/udev/70-kelm.rules"));
    QVERIFY(rules.open(QIODevice::ReadOnly));
    const QByteArray line = QStringLiteral("ATTRS{idVendor}==\"%1\", ATTRS{idProduct}==\"%2\"")
                                .arg(QuarilLiteVendorId, 4, 16, QLatin1Char('0'))
                                .arg(m.productId, 4, 16, QLatin1Char('0'))
                                .toLatin1();
    QVERIFY2(rules.readAll().contains(line), line.constData());

    // The simulation offers the keyboard, with the interface the device table finds it by; the
    // mouse of the same id goes first, the keyboard of that id comes by name.
    const std::unique_ptr<SimDevice> sim =
        m.productId == 0xB407 ? SimCatalogue::make(QStringLiteral("quarillite")) : SimCatalogue::make(m.productId);
    QVERIFY(sim);
    bool matched = false;
    for (const SimInterface &i : sim->interfaces())
        matched = matched || (i.usagePage == m.tableUsagePage && i.usage == m.tableUsage);
    QVERIFY(matched);
}

void TestQuarilLiteModels::sharedIdIsTheMouseUnlessNamed()
{
    QStringList invalid;
    const QList<quint16> ids = SimCatalogue::parseProductIds(QStringLiteral("B407, QuarilLite b407 x1"), &invalid);
    QCOMPARE(ids, (QList<quint16>{0xB407, 0xB407, 0xB407}));
    QCOMPARE(invalid, QStringList{QStringLiteral("x1")});
    qputenv("KELM_SIMULATE_STATE", "");
    const SimulatedDevices devices(ids);
    QCOMPARE(devices.devices().size(), size_t(3));
    QList<bool> keyboards;
    for (const std::unique_ptr<SimDevice> &d : devices.devices())
        keyboards << (dynamic_cast<SimQuarilLite *>(d.get()) != nullptr);
    QCOMPARE(keyboards, (QList<bool>{false, true, false}));
    QCOMPARE(SimCatalogue::nameOf(0xB407, 2), QStringLiteral("quarillite"));
    QCOMPARE(SimCatalogue::nameOf(0xB407, 1), QString());
    QVERIFY(!SimCatalogue::make(QStringLiteral("B407")));
}

QTEST_MAIN(TestQuarilLiteModels)
#include "tst_quarillitemodels.moc"
