#include "devices/drask/draskmodels.h"

#include <QSet>
#include <QTest>

namespace {

QString hex(quint16 pid)
{
    return QStringLiteral("0x") + QString::number(pid, 16).toUpper();
}

} // namespace

// The rows of the model table and what the pages get of them; tst_devicetables holds the table
// against devices.ini, the class table and the udev rule.
class TestDraskModels : public QObject
{
    Q_OBJECT
private slots:
    void rowsAreWhole();
    void pageFacts_data();
    void pageFacts();
};

// Every row carries what the device needs of it, and no two rows share an id or a pack.
void TestDraskModels::rowsAreWhole()
{
    QSet<quint16> pids;
    QSet<int> ids;
    QSet<QString> keys;
    for (const DraskModels::Model &m : DraskModels::all()) {
        const QString what = hex(m.productId);
        QVERIFY2(!pids.contains(m.productId) && !ids.contains(m.deviceId) && !keys.contains(m.packKey),
                 qPrintable(what));
        pids.insert(m.productId);
        ids.insert(m.deviceId);
        keys.insert(QString::fromLatin1(m.packKey));
        QVERIFY2(m.group != DraskCommands::Group::None, qPrintable(what));
        QVERIFY2(m.profileCount >= 1 && m.profileCount <= 6, qPrintable(what));
        QVERIFY2(!m.aimDpi.isEmpty() && !m.resetDpi.isEmpty() && !m.sideKeys.isEmpty(), qPrintable(what));
        const bool separateAxes = m.group == DraskCommands::Group::C;
        QCOMPARE(m.sizes.dpiTableBytes, separateAxes ? 16 : 8);
        // A model that codes DPI through bases has them, a highest value and exact codes.
        QCOMPARE(m.dpiBases.isEmpty(), separateAxes);
        QCOMPARE(m.dpiCodes.isEmpty(), separateAxes);
        QVERIFY2(separateAxes || m.highestDpi >= m.resetDpi[m.resetDpi.size() - 1], qPrintable(what));
        QVERIFY2(m.resetDpiLevel < m.resetDpi.size(), qPrintable(what));
    }
    QVERIFY(DraskModels::find(0xB402) == nullptr);
    QCOMPARE(DraskModels::modelOf(0xB402).group, DraskCommands::Group::None);
}

void TestDraskModels::pageFacts_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("profiles");
    QTest::addColumn<bool>("celdor");
    QTest::addColumn<bool>("separateAxes");
    QTest::addColumn<int>("keyboardCategory");
    QTest::addColumn<QVariantList>("aim");
    QTest::newRow("gravin 3 profiles") << 0xB404 << "gravin" << 3 << false << false << 7
                                       << QVariantList{200, 400, 800, 1600, 2000};
    QTest::newRow("celdor tuning keys") << 0xB405 << "celdor" << 5 << true << false << 9
                                        << QVariantList{200, 400, 800, 1600, 3200};
    QTest::newRow("celdor laser separate axes") << 0xB407 << "celdorL" << 6 << true << true << 9
                                                << QVariantList{200, 400, 800, 1600, 3200, 6400, 8200};
    QTest::newRow("sablo laser") << 0xB40D << "sabloL" << 6 << false << false << 7
                                 << QVariantList{200, 400, 800, 1200, 2000, 3600};
}

void TestDraskModels::pageFacts()
{
    QFETCH(int, productId);
    QFETCH(QString, key);
    QFETCH(int, profiles);
    QFETCH(bool, celdor);
    QFETCH(bool, separateAxes);
    QFETCH(int, keyboardCategory);
    QFETCH(QVariantList, aim);
    const QVariantMap facts = DraskModels::pageFacts(quint16(productId));
    QCOMPARE(facts.value(QStringLiteral("key")).toString(), key);
    QCOMPARE(facts.value(QStringLiteral("profileCount")).toInt(), profiles);
    QCOMPARE(facts.value(QStringLiteral("isCeldor")).toBool(), celdor);
    QCOMPARE(facts.value(QStringLiteral("hasSeparateAxes")).toBool(), separateAxes);
    QCOMPARE(facts.value(QStringLiteral("keyboardCategory")).toInt(), keyboardCategory);
    QCOMPARE(facts.value(QStringLiteral("aimDpiValues")).toList(), aim);
    QVERIFY(DraskModels::pageFacts(quint16(0xB402)).isEmpty());
}

QTEST_GUILESS_MAIN(TestDraskModels)
#include "tst_draskmodels.moc"
