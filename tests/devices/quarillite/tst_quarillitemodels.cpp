#include "devices/quarillite/quarillite.h"
#include "devices/quarillite/quarillitemodels.h"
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
    // mouse of the same id goes first.
    if (m.productId == 0xB407)
        return;
    const std::unique_ptr<SimDevice> sim = SimCatalogue::make(m.productId);
    QVERIFY(sim);
    bool matched = false;
    for (const SimInterface &i : sim->interfaces())
        matched = matched || (i.usagePage == m.tableUsagePage && i.usage == m.tableUsage);
    QVERIFY(matched);
}

QTEST_MAIN(TestQuarilLiteModels)
#include "tst_quarillitemodels.moc"
