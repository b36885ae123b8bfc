#include "devices/drask/draskmodels.h"
#include "framework/hiddevice.h"
#include "tests/kit/testkit.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTest>

#include <algorithm>

namespace {

struct IniRow
{
    int type = -1;
    quint16 vid = 0;
    quint16 pid = 0;
    QString lib;
    QString modelName;
};

// Every place that names the family's models, as the program reads them.
struct Places
{
    QList<DraskModels::Model> table;
    QMap<int, IniRow> devicesIni;                   // by device id
    QList<HIDDevice::ClassEntry> classTable;
    QSet<quint16> udevProducts;                     // product ids of vendor 0x1B80
};

QMap<int, IniRow> readDevicesIni(const QString &path)
{
    QSettings ini(path, QSettings::IniFormat);
    QMap<int, IniRow> rows;
    const int total = ini.value(QStringLiteral("common/total")).toInt();
    for (int id = 0; id < total; ++id) {
        ini.beginGroup(QString::number(id));
        IniRow row;
        row.type = ini.value(QStringLiteral("type"), -1).toInt();
        row.vid = quint16(ini.value(QStringLiteral("vid")).toString().toUInt(nullptr, 16));
        row.pid = quint16(ini.value(QStringLiteral("pid")).toString().toUInt(nullptr, 16));
        row.lib = ini.value(QStringLiteral("lib")).toString();
        row.modelName = ini.value(QStringLiteral("modelName")).toString();
        ini.endGroup();
        if (row.type >= 0)
            rows.insert(id, row);
    }
    return rows;
}

QSet<quint16> readUdevProducts(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    static const QRegularExpression rule(
        QStringLiteral("ATTRS\\{idVendor\\}==\"1b80\", ATTRS\\{idProduct\\}==\"([0-9a-f]{4})\""));
    QSet<quint16> ids;
    auto it = rule.globalMatch(QString::fromUtf8(f.readAll()));
    while (it.hasNext())
        ids.insert(quint16(it.next().captured(1).toUInt(nullptr, 16)));
    return ids;
}

Places realPlaces()
{
    Places p;
    for (const DraskModels::Model &m : DraskModels::all())
        p.table.append(m);
    p.devicesIni = readDevicesIni(sourceFolder() + QStringLiteral("/packs/basic/devices.ini"));
    p.classTable = HIDDevice::classTable();
    p.udevProducts = readUdevProducts(sourceFolder() + QStringLiteral("/platform/udev/70-kelm.rules"));
    return p;
}

QString hex(quint16 pid)
{
    return QStringLiteral("0x") + QString::number(pid, 16).toUpper();
}

// What one place says and another does not; empty when all agree.
QStringList disagreements(const Places &p)
{
    QStringList problems;
    QSet<int> tableIds;
    for (const DraskModels::Model &m : p.table) {
        tableIds.insert(m.deviceId);
        const QString what = QStringLiteral("%1 (device %2)").arg(hex(m.productId)).arg(m.deviceId);
        const auto row = p.devicesIni.constFind(m.deviceId);
        if (row == p.devicesIni.cend()) {
            problems << what + QStringLiteral(": not in devices.ini");
        } else {
            if (row->pid != m.productId || row->vid != DraskCommands::VendorId || row->type != 0)
                problems << what + QStringLiteral(": devices.ini names another device");
            if (row->lib != DraskModels::text(m.packKey) + QStringLiteral(".qrs"))
                problems << what + QStringLiteral(": devices.ini pack ") + row->lib;
            if (row->modelName != DraskModels::text(m.displayName))
                problems << what + QStringLiteral(": devices.ini name ") + row->modelName;
        }
        const bool classed = std::any_of(p.classTable.cbegin(), p.classTable.cend(), [&](const auto &e) {
            return e.deviceId == m.deviceId && e.family == DeviceFamily::Drask && e.argument == m.productId;
        });
        if (!classed)
            problems << what + QStringLiteral(": not in the class table");
        if (!p.udevProducts.contains(m.productId))
            problems << what + QStringLiteral(": no udev rule");
    }
    QSet<int> otherFamilies;
    for (const HIDDevice::ClassEntry &e : p.classTable) {
        if (e.family != DeviceFamily::Drask)
            otherFamilies.insert(e.deviceId);
        else if (!tableIds.contains(e.deviceId))
            problems << QStringLiteral("device %1: a Drask class without a model row").arg(e.deviceId);
    }
    // A mouse row with a pack that no other family claims is one of ours.
    for (auto it = p.devicesIni.cbegin(); it != p.devicesIni.cend(); ++it) {
        if (it->type == 0 && it->lib.endsWith(QLatin1String(".qrs")) && !otherFamilies.contains(it.key())
            && !tableIds.contains(it.key()))
            problems << QStringLiteral("device %1 (%2): in devices.ini without a model row").arg(it.key()).arg(it->lib);
    }
    return problems;
}

} // namespace

class TestDraskModels : public QObject
{
    Q_OBJECT
private slots:
    void placesAgree_data();
    void placesAgree();
    void rowsAreWhole();
    void pageFacts_data();
    void pageFacts();
};

void TestDraskModels::placesAgree_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("problem"); // empty: every place agrees
    QTest::newRow("as shipped") << QString() << QString();
    QTest::newRow("removed from the table") << QStringLiteral("table") << QStringLiteral("device 7");
    QTest::newRow("removed from devices.ini") << QStringLiteral("ini") << QStringLiteral("not in devices.ini");
    QTest::newRow("renamed in devices.ini") << QStringLiteral("ini name") << QStringLiteral("devices.ini name");
    QTest::newRow("removed from the class table") << QStringLiteral("class") << QStringLiteral("class table");
    QTest::newRow("removed from the udev rule") << QStringLiteral("udev") << QStringLiteral("no udev rule");
}

// 0xB407, device 7, is taken out of one place at a time.
void TestDraskModels::placesAgree()
{
    QFETCH(QString, change);
    QFETCH(QString, problem);
    Places p = realPlaces();
    QVERIFY(p.devicesIni.contains(7));
    QVERIFY(p.udevProducts.contains(0xB407));
    if (change == QLatin1String("table")) {
        // The class table is built from the model table, so it loses the row as well.
        p.table.erase(std::remove_if(p.table.begin(), p.table.end(), [](const auto &m) { return m.deviceId == 7; }),
                      p.table.end());
        p.classTable.erase(std::remove_if(p.classTable.begin(), p.classTable.end(),
                                          [](const auto &e) { return e.deviceId == 7; }),
                           p.classTable.end());
    } else if (change == QLatin1String("ini")) {
        p.devicesIni.remove(7);
    } else if (change == QLatin1String("ini name")) {
        p.devicesIni[7].modelName = QStringLiteral("CELDOR");
    } else if (change == QLatin1String("class")) {
        p.classTable.erase(std::remove_if(p.classTable.begin(), p.classTable.end(),
                                          [](const auto &e) { return e.deviceId == 7; }),
                           p.classTable.end());
    } else if (change == QLatin1String("udev")) {
        // The keyboard of the same id goes with it: one rule serves both.
        p.udevProducts.remove(0xB407);
    }
    const QStringList problems = disagreements(p);
    if (problems.isEmpty() != problem.isEmpty())
        qWarning() << problems;
    QCOMPARE(problems.isEmpty(), problem.isEmpty());
    if (!problem.isEmpty())
        QVERIFY2(problems.join(QLatin1Char('\n')).contains(problem), qPrintable(problems.join(QLatin1Char('\n'))));
}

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
