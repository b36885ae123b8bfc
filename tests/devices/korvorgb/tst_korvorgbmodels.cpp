#include "devices/korvorgb/korvorgb.h"
#include "devices/korvorgb/korvorgbmodels.h"
#include "sim/simcatalogue.h"
#include "tests/kit/testkit.h"

#include <QFile>
#include <QSettings>
#include <QTest>

// The Korvo R7 RGB model table against the device table, the class table, the udev rules and
// the simulated devices the program can start on.
class TestKorvoRGBModels : public QObject
{
    Q_OBJECT
private slots:
    void modelsAgreeWithTheProgram_data();
    void modelsAgreeWithTheProgram();
};

void TestKorvoRGBModels::modelsAgreeWithTheProgram_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(KorvoRGBModels)); ++i)
        QTest::addRow("device %d", KorvoRGBModels[i].deviceId) << i;
}

void TestKorvoRGBModels::modelsAgreeWithTheProgram()
{
    registerKorvoRGBFamily(); // its rows of the class table
    QFETCH(int, row);
    const KorvoRGBModel &m = KorvoRGBModels[row];
    QCOMPARE(korvoRGBModel(m.productId), &m);

    QSettings table(sourceFolder() + QStringLiteral("/packs/basic/devices.ini"), QSettings::IniFormat);
    table.beginGroup(QString::number(m.deviceId));
    QCOMPARE(table.value(QStringLiteral("vid")).toString().toUInt(nullptr, 16), uint(KorvoRGBVendorId));
    QCOMPARE(table.value(QStringLiteral("pid")).toString().toUInt(nullptr, 16), uint(m.productId));
    QCOMPARE(table.value(QStringLiteral("usagePage")).toString(), QStringLiteral("FF00"));
    QCOMPARE(table.value(QStringLiteral("usage")).toString(), QStringLiteral("FF00"));
    QCOMPARE(table.value(QStringLiteral("type")).toString(), QStringLiteral("0"));
    QCOMPARE(table.value(QStringLiteral("lib")).toString(), QLatin1String(m.packKey) + QStringLiteral(".qrs"));
    QCOMPARE(table.value(QStringLiteral("modelName")).toString(), QLatin1String(m.displayName));

    QCOMPARE(HIDDevice::deviceIdOf(DeviceFamily::KorvoRGB, m.productId), m.deviceId);

    QFile rules(sourceFolder() + QStringLiteral("/platform/udev/70-kelm.rules"));
    QVERIFY(rules.open(QIODevice::ReadOnly));
    const QByteArray line = QStringLiteral("ATTRS{idVendor}==\"%1\", ATTRS{idProduct}==\"%2\"")
                                .arg(KorvoRGBVendorId, 4, 16, QLatin1Char('0'))
                                .arg(m.productId, 4, 16, QLatin1Char('0'))
                                .toLatin1();
    QVERIFY2(rules.readAll().contains(line), line.constData());

    QVERIFY(SimCatalogue::productIds().contains(m.productId));
}

QTEST_MAIN(TestKorvoRGBModels)
#include "tst_korvorgbmodels.moc"
