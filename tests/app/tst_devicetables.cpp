#include "devices/drask/draskmodels.h"
#include "devices/tolm/tolmmodels.h"
#include "framework/hiddevice.h"
#include "tests/kit/testkit.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTest>

#include <algorithm>

// Every family with a model table against the other places that name its models: the device
// table devices.ini, the device class table and the udev rule.
namespace {

struct ModelRow
{
    DeviceFamily family;
    int deviceId;
    quint16 vendorId;
    quint16 productId;
    QString pack;
    QString displayName;
    quint32 classArgument;
};

struct IniRow
{
    quint16 vid = 0;
    quint16 pid = 0;
    QString lib;
    QString modelName;
};

struct Places
{
    QList<ModelRow> tables;
    QMap<int, IniRow> devicesIni; // by device id
    QList<HIDDevice::ClassEntry> classTable;
    QSet<quint32> udevDevices;    // vendor << 16 | product
};

const QList<DeviceFamily> TabledFamilies{DeviceFamily::Drask, DeviceFamily::Tolm};

QList<ModelRow> modelTables()
{
    QList<ModelRow> rows;
    for (const DraskModels::Model &m : DraskModels::all())
        rows.append({DeviceFamily::Drask, m.deviceId, DraskCommands::VendorId, m.productId,
                     DraskModels::text(m.packKey) + QStringLiteral(".qrs"), DraskModels::text(m.displayName),
                     m.productId});
    for (const TolmModel &m : TolmModels)
        rows.append({DeviceFamily::Tolm, m.deviceId, TolmVendorId, m.productId,
                     QLatin1String(m.packKey) + QStringLiteral(".qrs"), QLatin1String(m.displayName),
                     quint32(TolmVendorId) << 16 | m.productId});
    return rows;
}

QMap<int, IniRow> readDevicesIni(const QString &path)
{
    QSettings ini(path, QSettings::IniFormat);
    QMap<int, IniRow> rows;
    const int total = ini.value(QStringLiteral("common/total")).toInt();
    for (int id = 0; id < total; ++id) {
        if (!ini.childGroups().contains(QString::number(id)))
            continue;
        ini.beginGroup(QString::number(id));
        IniRow row;
        row.vid = quint16(ini.value(QStringLiteral("vid")).toString().toUInt(nullptr, 16));
        row.pid = quint16(ini.value(QStringLiteral("pid")).toString().toUInt(nullptr, 16));
        row.lib = ini.value(QStringLiteral("lib")).toString();
        row.modelName = ini.value(QStringLiteral("modelName")).toString();
        ini.endGroup();
        rows.insert(id, row);
    }
    return rows;
}

QSet<quint32> readUdevDevices(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    static const QRegularExpression rule(
        QStringLiteral("ATTRS\\{idVendor\\}==\"([0-9a-f]{4})\", ATTRS\\{idProduct\\}==\"([0-9a-f]{4})\""));
    QSet<quint32> devices;
    auto it = rule.globalMatch(QString::fromUtf8(f.readAll()));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        devices.insert(m.captured(1).toUInt(nullptr, 16) << 16 | m.captured(2).toUInt(nullptr, 16));
    }
    return devices;
}

Places realPlaces()
{
    return {modelTables(), readDevicesIni(sourceFolder() + QStringLiteral("/packs/basic/devices.ini")),
            HIDDevice::classTable(), readUdevDevices(sourceFolder() + QStringLiteral("/platform/udev/70-kelm.rules"))};
}

QString hex(quint16 v)
{
    return QStringLiteral("0x") + QString::number(v, 16).toUpper();
}

// What one place says and another does not; empty when all agree.
QStringList disagreements(const Places &p)
{
    QStringList problems;
    QSet<int> rowIds;
    for (const ModelRow &m : p.tables) {
        rowIds.insert(m.deviceId);
        const QString what = QStringLiteral("%1 (device %2)").arg(hex(m.productId)).arg(m.deviceId);
        const auto row = p.devicesIni.constFind(m.deviceId);
        if (row == p.devicesIni.cend()) {
            problems << what + QStringLiteral(": not in devices.ini");
        } else {
            if (row->vid != m.vendorId || row->pid != m.productId)
                problems << what + QStringLiteral(": devices.ini names another device");
            if (row->lib != m.pack)
                problems << what + QStringLiteral(": devices.ini pack ") + row->lib;
            if (row->modelName != m.displayName)
                problems << what + QStringLiteral(": devices.ini name ") + row->modelName;
        }
        const bool classed = std::any_of(p.classTable.cbegin(), p.classTable.cend(), [&](const auto &e) {
            return e.deviceId == m.deviceId && e.family == m.family && e.argument == m.classArgument;
        });
        if (!classed)
            problems << what + QStringLiteral(": not in the class table");
        if (!p.udevDevices.contains(quint32(m.vendorId) << 16 | m.productId))
            problems << what + QStringLiteral(": no udev rule");
    }
    for (const HIDDevice::ClassEntry &e : p.classTable) {
        if (TabledFamilies.contains(e.family) && !rowIds.contains(e.deviceId))
            problems << QStringLiteral("device %1: in the class table without a model row").arg(e.deviceId);
    }
    // A device with a window pack of its own is built by a device class.
    for (auto it = p.devicesIni.cbegin(); it != p.devicesIni.cend(); ++it) {
        const bool ownPack = it->lib.endsWith(QLatin1String(".qrs")) && it->lib != QLatin1String("basic.qrs");
        const bool classed = std::any_of(p.classTable.cbegin(), p.classTable.cend(),
                                         [&](const auto &e) { return e.deviceId == it.key(); });
        if (ownPack && !classed)
            problems << QStringLiteral("device %1 (%2): in devices.ini without a device class").arg(it.key()).arg(it->lib);
    }
    return problems;
}

template<typename List, typename Pred>
void eraseIf(List &list, Pred pred)
{
    list.erase(std::remove_if(list.begin(), list.end(), pred), list.end());
}

} // namespace

class TestDeviceTables : public QObject
{
    Q_OBJECT
private slots:
    void placesAgree_data();
    void placesAgree();
};

void TestDeviceTables::placesAgree_data()
{
    QTest::addColumn<int>("deviceId");
    QTest::addColumn<QString>("removedFrom");
    QTest::addColumn<QString>("problem");
    QTest::newRow("as shipped") << -1 << QString() << QString();
    // Drask's class rows come from its model table; Tolm's are written out.
    const struct
    {
        const char *family;
        int deviceId;
    } models[] = {{"drask", 7}, {"tolm", 20}};
    for (const auto &m : models) {
        const QByteArray f(m.family);
        QTest::addRow("%s: removed from its model table", m.family)
            << m.deviceId << "table" << (f == "drask" ? "in devices.ini without a device class" : "in the class table without a model row");
        QTest::addRow("%s: removed from devices.ini", m.family) << m.deviceId << "ini" << "not in devices.ini";
        QTest::addRow("%s: renamed in devices.ini", m.family) << m.deviceId << "ini name" << "devices.ini name";
        QTest::addRow("%s: removed from the class table", m.family) << m.deviceId << "class" << "not in the class table";
        QTest::addRow("%s: removed from the udev rule", m.family) << m.deviceId << "udev" << "no udev rule";
    }
}

void TestDeviceTables::placesAgree()
{
    QFETCH(int, deviceId);
    QFETCH(QString, removedFrom);
    QFETCH(QString, problem);
    Places p = realPlaces();
    QVERIFY(!p.devicesIni.isEmpty());
    QVERIFY(!p.udevDevices.isEmpty());
    const auto row = std::find_if(p.tables.cbegin(), p.tables.cend(), [&](const auto &m) { return m.deviceId == deviceId; });
    QVERIFY(deviceId < 0 || row != p.tables.cend());
    const ModelRow model = deviceId < 0 ? ModelRow{} : *row;

    if (removedFrom == QLatin1String("table")) {
        eraseIf(p.tables, [&](const auto &m) { return m.deviceId == deviceId; });
        if (model.family == DeviceFamily::Drask)
            eraseIf(p.classTable, [&](const auto &e) { return e.deviceId == deviceId; });
    } else if (removedFrom == QLatin1String("ini")) {
        QVERIFY(p.devicesIni.remove(deviceId) == 1);
    } else if (removedFrom == QLatin1String("ini name")) {
        p.devicesIni[deviceId].modelName = QStringLiteral("RENAMED");
    } else if (removedFrom == QLatin1String("class")) {
        eraseIf(p.classTable, [&](const auto &e) { return e.deviceId == deviceId; });
    } else if (removedFrom == QLatin1String("udev")) {
        QVERIFY(p.udevDevices.remove(quint32(model.vendorId) << 16 | model.productId));
    }

    const QStringList problems = disagreements(p);
    const QString all = problems.join(QLatin1Char('\n'));
    if (problem.isEmpty()) {
        QVERIFY2(problems.isEmpty(), qPrintable(all));
    } else {
        QVERIFY2(all.contains(problem), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("device %1").arg(deviceId)), qPrintable(all));
    }
}

QTEST_MAIN(TestDeviceTables)
#include "tst_devicetables.moc"
