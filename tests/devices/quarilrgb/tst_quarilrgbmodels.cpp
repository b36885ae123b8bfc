#include "devices/quarilrgb/quarilrgb.h"
#include "devices/quarilrgb/quarilrgbmodels.h"
#include "sim/simcatalogue.h"
#include "tests/kit/testkit.h"

#include <QFile>
#include <QSettings>
#include <QTest>

// The Quaril RGB model table against the device table, the device class table, the udev rules
// and the simulated devices.
class TestQuarilRGBModels : public QObject
{
    Q_OBJECT
private slots:
    void modelsAgreeWithTheProgram_data();
    void modelsAgreeWithTheProgram();
};

void TestQuarilRGBModels::modelsAgreeWithTheProgram_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(QuarilRGBModels)); ++i)
        QTest::addRow("device %d", QuarilRGBModels[i].deviceId) << i;
}

void TestQuarilRGBModels::modelsAgreeWithTheProgram()
{
    registerQuarilRGBFamily(); // its rows of the class table
    QFETCH(int, row);
    const QuarilRGBModel &m = QuarilRGBModels[row];
    QCOMPARE(quarilRGBModel(m.productId), &m);

    QSettings table(sourceFolder() + QStringLiteral("/packs/basic/devices.ini"), QSettings::IniFormat);
    table.beginGroup(QString::number(m.deviceId));
    QCOMPARE(table.value(QStringLiteral("vid")).toString().toUInt(nullptr, 16), uint(QuarilRGBVendorId));
    QCOMPARE(table.value(QStringLiteral("pid")).toString().toUInt(nullptr, 16), uint(m.productId));
    QCOMPARE(table.value(QStringLiteral("usagePage")).toString(), QStringLiteral("FF01"));
    QCOMPARE(table.value(QStringLiteral("usage")).toString(), QStringLiteral("1"));
    QCOMPARE(table.value(QStringLiteral("lib")).toString(), QLatin1String(m.packKey) + QStringLiteral(".qrs"));
    QCOMPARE(table.value(QStringLiteral("modelName")).toString(), QLatin1String(m.modelName));

    bool inClassTable = false;
    for (const HIDDevice::ClassEntry &e : HIDDevice::classTable()) {
        if (e.deviceId == m.deviceId) {
            QCOMPARE(e.family, DeviceFamily::QuarilRGB);
            QCOMPARE(e.argument, quint32(QuarilRGBVendorId) << 16 | m.productId);
            inClassTable = true;
        }
    }
    QVERIFY(inClassTable);
    QVERIFY(SimCatalogue::productIds().contains(m.productId));

    QFile rules(sourceFolder() + QStringLiteral("/platform/udev/70-kelm.rules"));
    QVERIFY(rules.open(QIODevice::ReadOnly));
    const QByteArray line = QStringLiteral("ATTRS{idVendor}==\"%1\", ATTRS{idProduct}==\"%2\"")
                                .arg(QuarilRGBVendorId, 4, 16, QLatin1Char('0'))
                                .arg(m.productId, 4, 16, QLatin1Char('0'))
                                .toLatin1();
    QVERIFY2(rules.readAll().contains(line), line.constData());
}

QTEST_MAIN(TestQuarilRGBModels)
#include "tst_quarilrgbmodels.moc"
