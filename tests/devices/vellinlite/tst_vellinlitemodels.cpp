#include "devices/vellinlite/vellinlite.h"
#include "devices/vellinlite/vellinlitemodels.h"
#include "sim/simcatalogue.h"
#include "tests/kit/testkit.h"

#include <QFile>
#include <QSettings>
#include <QTest>

// The Vellin Lite model table against the device table, the class table, the udev rules and
// the simulated devices the program can start on.
class TestVellinLiteModels : public QObject
{
    Q_OBJECT
private slots:
    void modelsAgreeWithTheProgram_data();
    void modelsAgreeWithTheProgram();
};

void TestVellinLiteModels::modelsAgreeWithTheProgram_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < VellinLiteModels::all().size(); ++i)
        QTest::addRow("device %d", VellinLiteModels::all()[i].deviceId) << i;
}

void TestVellinLiteModels::modelsAgreeWithTheProgram()
{
    registerVellinLiteFamily();
    QFETCH(int, row);
    const VellinLiteModels::Model &m = VellinLiteModels::all()[row];
    QCOMPARE(VellinLiteModels::find(m.productId), &m);

    QSettings table(sourceFolder() + QStringLiteral("/packs/basic/devices.ini"), QSettings::IniFormat);
    table.beginGroup(QString::number(m.deviceId));
    QCOMPARE(table.value(QStringLiteral("vid")).toString().toUInt(nullptr, 16), uint(VellinLiteCommands::VendorId));
    QCOMPARE(table.value(QStringLiteral("pid")).toString().toUInt(nullptr, 16), uint(m.productId));
    QCOMPARE(table.value(QStringLiteral("usagePage")).toString(), QStringLiteral("FF01"));
    QCOMPARE(table.value(QStringLiteral("lib")).toString(), QLatin1String(m.packKey) + QStringLiteral(".qrs"));
    QCOMPARE(table.value(QStringLiteral("modelName")).toString(), QLatin1String(m.tableName));

    QCOMPARE(HIDDevice::deviceIdOf(DeviceFamily::VellinLite, m.productId), m.deviceId);

    QFile rules(sourceFolder() + QStringLiteral("/platform/udev/70-kelm.rules"));
    QVERIFY(rules.open(QIODevice::ReadOnly));
    const QByteArray line = QStringLiteral("ATTRS{idVendor}==\"%1\", ATTRS{idProduct}==\"%2\"")
                                .arg(VellinLiteCommands::VendorId, 4, 16, QLatin1Char('0'))
                                .arg(m.productId, 4, 16, QLatin1Char('0'))
                                .toLatin1();
    QVERIFY2(rules.readAll().contains(line), line.constData());

    QVERIFY(SimCatalogue::productIds().contains(m.productId));
}

QTEST_MAIN(TestVellinLiteModels)
#include "tst_vellinlitemodels.moc"
