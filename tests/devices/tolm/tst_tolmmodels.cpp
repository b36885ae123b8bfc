#include "devices/tolm/tolm.h"
#include "devices/tolm/tolmmodels.h"
#include "tests/kit/testkit.h"

#include <QFile>
#include <QSettings>
#include <QTest>

// The Tolm model table against the device table, the device class table and the udev rules.
class TestTolmModels : public QObject
{
    Q_OBJECT
private slots:
    void modelsAgreeWithTheProgram_data();
    void modelsAgreeWithTheProgram();
};

void TestTolmModels::modelsAgreeWithTheProgram_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(TolmModels)); ++i)
        QTest::addRow("device %d", TolmModels[i].deviceId) << i;
}

void TestTolmModels::modelsAgreeWithTheProgram()
{
    registerTolmFamily(); // its rows of the class table
    QFETCH(int, row);
    const TolmModel &m = TolmModels[row];
    QCOMPARE(tolmModel(m.productId), &m);

    QSettings table(sourceFolder() + QStringLiteral("/packs/basic/devices.ini"), QSettings::IniFormat);
    table.beginGroup(QString::number(m.deviceId));
    QCOMPARE(table.value(QStringLiteral("vid")).toString().toUInt(nullptr, 16), uint(TolmVendorId));
    QCOMPARE(table.value(QStringLiteral("pid")).toString().toUInt(nullptr, 16), uint(m.productId));
    QCOMPARE(table.value(QStringLiteral("usagePage")).toString(), QStringLiteral("FF01"));
    QCOMPARE(table.value(QStringLiteral("usage")).toString(), QStringLiteral("1"));
    QCOMPARE(table.value(QStringLiteral("type")).toString(), QStringLiteral("1"));
    QCOMPARE(table.value(QStringLiteral("lib")).toString(), QLatin1String(m.packKey) + QStringLiteral(".qrs"));
    QCOMPARE(table.value(QStringLiteral("modelName")).toString(), QLatin1String(m.displayName));

    bool inClassTable = false;
    for (const HIDDevice::ClassEntry &e : HIDDevice::classTable()) {
        if (e.deviceId == m.deviceId) {
            QCOMPARE(e.family, DeviceFamily::Tolm);
            QCOMPARE(e.argument, quint32(TolmVendorId) << 16 | m.productId);
            inClassTable = true;
        }
    }
    QVERIFY(inClassTable);

    QFile rules(sourceFolder() + QStringLiteral("/platform/udev/70-kelm.rules"));
    QVERIFY(rules.open(QIODevice::ReadOnly));
    const QByteArray line = QStringLiteral("ATTRS{idVendor}==\"%1\", ATTRS{idProduct}==\"%2\"")
                                .arg(TolmVendorId, 4, 16, QLatin1Char('0'))
                                .arg(m.productId, 4, 16, QLatin1Char('0'))
                                .toLatin1();
    QVERIFY2(rules.readAll().contains(line), line.constData());
}

QTEST_MAIN(TestTolmModels)
#include "tst_tolmmodels.moc"
