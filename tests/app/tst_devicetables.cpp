#include "app/devicefamilies.h"
#include "app/kelm.h"
#include "devices/drask/draskmodels.h"
#include "devices/korvoq7/korvoq7models.h"
#include "devices/korvoq7/korvorgbq7.h"
#include "devices/korvoq7/korvorgbq7profile.h"
#include "devices/korvorgb/korvorgb.h"
#include "devices/korvorgb/korvorgbmodels.h"
#include "framework/devicewindow/devicepagewindow.h"
#include "devices/quarilr7rgb/quarilr7rgbmodels.h"
#include "devices/quariln5/quariln5models.h"
#include "devices/quarilrgb/quarilrgbmodels.h"
#include "devices/tolm/tolm.h"
#include "devices/tolm/tolmmodels.h"
#include "devices/tolm/tolmui.h"
#include "devices/tolmlite/tolmlitemodels.h"
#include "devices/vellinlite/vellinlitemodels.h"
#include "framework/hiddevice.h"
#include "framework/hiddeviceui.h"
#include "framework/qmlview.h"
#include "sim/korvoq7/simkorvoq7.h"
#include "sim/korvorgb/simkorvorgb.h"
#include "sim/tolm/simtolm.h"
#include "tests/app/shellfixture.h"
#include "tests/kit/testkit.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTest>

#include <algorithm>

// Every family with a model table against the other places that name its models: the device
// table devices.ini, the device class table, the udev rule, and the sources, which take every
// product id and device id from the tables.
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

const QList<DeviceFamily> TabledFamilies{DeviceFamily::Drask, DeviceFamily::Tolm, DeviceFamily::TolmLite, DeviceFamily::KorvoRGB,
                                         DeviceFamily::KorvoRGBQ7, DeviceFamily::QuarilRGB,
                                         DeviceFamily::QuarilR7RGB, DeviceFamily::QuarilN5, DeviceFamily::VellinLite};

QString pack(const char *key)
{
    return QLatin1String(key) + QStringLiteral(".qrs");
}

QList<ModelRow> modelTables()
{
    QList<ModelRow> rows;
    for (const DraskModels::Model &m : DraskModels::all())
        rows.append({DeviceFamily::Drask, m.deviceId, DraskCommands::VendorId, m.productId, pack(m.packKey),
                     DraskModels::text(m.displayName), m.productId});
    for (const TolmModel &m : tolmModels())
        rows.append({DeviceFamily::Tolm, m.deviceId, TolmVendorId, m.productId, pack(m.packKey),
                     QLatin1String(m.displayName), quint32(TolmVendorId) << 16 | m.productId});
    for (const TolmLiteModel &m : TolmLiteModels)
        rows.append({DeviceFamily::TolmLite, m.deviceId, m.vendorId, m.productId, pack(m.packKey),
                     QLatin1String(m.displayName), tolmLiteVidPid(m)});
    for (const KorvoRGBModel &m : KorvoRGBModels)
        rows.append({DeviceFamily::KorvoRGB, m.deviceId, KorvoRGBVendorId, m.productId, pack(m.packKey),
                     QLatin1String(m.displayName), m.productId});
    for (const KorvoQ7Model &m : KorvoQ7Models)
        rows.append({DeviceFamily::KorvoRGBQ7, m.deviceId, KorvoQ7VendorId, m.productId, pack(m.packKey),
                     QLatin1String(m.tableName), m.productId});
    for (const QuarilRGBModel &m : QuarilRGBModels)
        rows.append({DeviceFamily::QuarilRGB, m.deviceId, QuarilRGBVendorId, m.productId, pack(m.packKey),
                     QLatin1String(m.modelName), quint32(QuarilRGBVendorId) << 16 | m.productId});
    for (const QuarilRGBModel &m : QuarilR7RGBModels)
        rows.append({DeviceFamily::QuarilR7RGB, m.deviceId, QuarilRGBVendorId, m.productId, pack(m.packKey),
                     QLatin1String(m.displayName), quint32(QuarilRGBVendorId) << 16 | m.productId});
    for (const QuarilLiteModel &m : QuarilN5Models)
        rows.append({DeviceFamily::QuarilN5, m.deviceId, QuarilLiteVendorId, m.productId, pack(m.packKey),
                     QLatin1String(m.displayName), quint32(QuarilLiteVendorId) << 16 | m.productId});
    for (const VellinLiteModels::Model &m : VellinLiteModels::all())
        rows.append({DeviceFamily::VellinLite, m.deviceId, DraskCommands::VendorId, m.productId, pack(m.packKey),
                     QLatin1String(m.tableName), m.productId});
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
        // Families not built yet have class rows only: they name the device the row stands for.
        const auto row = p.devicesIni.constFind(e.deviceId);
        if (row == p.devicesIni.cend() || row->pid != quint16(e.argument)
            || (e.argument > 0xFFFF && row->vid != quint16(e.argument >> 16)))
            problems << QStringLiteral("device %1: its class row names another device than devices.ini").arg(e.deviceId);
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

// The product ids the class table holds, as the sources would write them: 0xB409, 0x1B80B409.
QRegularExpression productIdLiterals(const QList<HIDDevice::ClassEntry> &table)
{
    auto hex4 = [](quint32 v) { return QString::number(quint16(v), 16).rightJustified(4, QLatin1Char('0')); };
    QStringList ids;
    QStringList vendors{hex4(DraskCommands::VendorId)}; // the mice's, which their rows leave out
    for (const HIDDevice::ClassEntry &e : table) {
        if (!ids.contains(hex4(e.argument)))
            ids << hex4(e.argument);
        if (e.argument > 0xFFFF && !vendors.contains(hex4(e.argument >> 16)))
            vendors << hex4(e.argument >> 16);
    }
    return QRegularExpression(QStringLiteral("\\b0x(?:%1)?(?:%2)\\b").arg(vendors.join(QLatin1Char('|')), ids.join(QLatin1Char('|'))),
                              QRegularExpression::CaseInsensitiveOption);
}

// Where the program may write a model's product id: its family's model table, and the rows of
// the families not built yet.
bool mayNameProductIds(const QString &relativePath)
{
    static const QRegularExpression modelTable(QStringLiteral("^(devices|libs)/[^/]+/[^/]*models\\.(h|cpp)$"));
    return modelTable.match(relativePath).hasMatch() || relativePath == QLatin1String("app/devicefamilies.cpp");
}

} // namespace

class TestDeviceTables : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void placesAgree_data();
    void placesAgree();
    void productIdsOnlyInModelTables();
    void librariesIncludeNothingAboveThem_data();
    void librariesIncludeNothingAboveThem();
    void addedModelReachesEveryPlace();
    void changedRowReachesDeviceAndPage_data();
    void changedRowReachesDeviceAndPage();
};

void TestDeviceTables::initTestCase()
{
    registerDeviceClassRows();
}

void TestDeviceTables::cleanup()
{
    setTolmModels({});
    registerTolmClassRows();
    HIDDevice::unregisterFamily(DeviceFamily::Tolm);
    setKorvoRGBModels({});
    setKorvoQ7Models({});
    HIDDevice::unregisterFamily(DeviceFamily::KorvoRGB);
    HIDDevice::unregisterFamily(DeviceFamily::KorvoRGBQ7);
}

void TestDeviceTables::placesAgree_data()
{
    QTest::addColumn<int>("deviceId");
    QTest::addColumn<QString>("removedFrom");
    QTest::addColumn<QString>("problem");
    QTest::newRow("as shipped") << -1 << QString() << QString();
    // Every family's class rows come from its model table.
    const struct
    {
        const char *family;
        int deviceId;
    } models[] = {{"drask", 7}, {"tolm", 20}, {"korvo r7", 33}, {"korvo q7", 36}, {"quaril rgb", 27},
                   {"quaril r7 rgb", 29}, {"kav 2 rgb", 37}, {"vellin lite", 26}};
    for (const auto &m : models) {
        QTest::addRow("%s: removed from its model table", m.family)
            << m.deviceId << "table" << "in devices.ini without a device class";
        QTest::addRow("%s: removed from devices.ini", m.family) << m.deviceId << "ini" << "not in devices.ini";
        QTest::addRow("%s: renamed in devices.ini", m.family) << m.deviceId << "ini name" << "devices.ini name";
        QTest::addRow("%s: removed from the class table", m.family) << m.deviceId << "class" << "not in the class table";
        QTest::addRow("%s: removed from the udev rule", m.family) << m.deviceId << "udev" << "no udev rule";
    }
    QTest::newRow("pending family: its class row names another product") << 23 << "class pid" << "names another device";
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
    QVERIFY(deviceId < 0 || row != p.tables.cend() || removedFrom == QLatin1String("class pid"));
    const ModelRow model = row == p.tables.cend() ? ModelRow{} : *row;

    if (removedFrom == QLatin1String("table")) {
        eraseIf(p.tables, [&](const auto &m) { return m.deviceId == deviceId; });
        eraseIf(p.classTable, [&](const auto &e) { return e.deviceId == deviceId; });
    } else if (removedFrom == QLatin1String("ini")) {
        QVERIFY(p.devicesIni.remove(deviceId) == 1);
    } else if (removedFrom == QLatin1String("ini name")) {
        p.devicesIni[deviceId].modelName = QStringLiteral("RENAMED");
    } else if (removedFrom == QLatin1String("class")) {
        eraseIf(p.classTable, [&](const auto &e) { return e.deviceId == deviceId; });
    } else if (removedFrom == QLatin1String("class pid")) {
        for (HIDDevice::ClassEntry &e : p.classTable) {
            if (e.deviceId == deviceId)
                e.argument ^= 0x0001;
        }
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

void TestDeviceTables::productIdsOnlyInModelTables()
{
    const QRegularExpression literal = productIdLiterals(HIDDevice::classTable());
    QVERIFY(literal.isValid());
    const QDir root(sourceFolder());
    QStringList found;
    int files = 0;
    for (const char *folder : {"app", "framework", "devices", "headset", "libs", "platform", "packs"}) {
        QDirIterator it(root.filePath(QLatin1String(folder)),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.qml"), QStringLiteral("*.js")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = root.relativeFilePath(path);
            ++files;
            if (mayNameProductIds(relative))
                continue;
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i) {
                if (literal.match(lines.at(i)).hasMatch())
                    found << QStringLiteral("%1:%2: %3").arg(relative).arg(i + 1).arg(lines.at(i).trimmed());
            }
        }
    }
    QVERIFY(files > 100);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    // The scan finds what it is meant to find.
    QVERIFY(literal.match(QStringLiteral("vidPid == 0x1B80B410 ?")).hasMatch());
    QVERIFY(literal.match(QStringLiteral("case 0xb40a:")).hasMatch());
    QVERIFY(!literal.match(QStringLiteral("0xB4FA")).hasMatch());
    QVERIFY(!literal.match(QStringLiteral("0x0300B500")).hasMatch()); // a key function
    QVERIFY(!mayNameProductIds(QStringLiteral("devices/tolm/tolmui.cpp")));
    QVERIFY(mayNameProductIds(QStringLiteral("devices/tolm/tolmmodels.h")));
}

// The libraries stand beneath the program: none reaches up into its families, shell or windows.
void TestDeviceTables::librariesIncludeNothingAboveThem_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("above");
    // The libraries and our layer over the desktop stand below the device code and the
    // simulated devices, which use them.
    QTest::newRow("libs") << "libs" << "devices|framework|app|headset|hidrex|sim";
    QTest::newRow("platform") << "platform" << "devices|framework|app|headset|hidrex|sim|libs";
}

void TestDeviceTables::librariesIncludeNothingAboveThem()
{
    QFETCH(QString, folder);
    QFETCH(QString, above);
    const QRegularExpression upward(QStringLiteral("^\\s*#\\s*include\\s*[\"<](%1)/").arg(above));
    const QDir root(sourceFolder());
    QStringList found;
    int files = 0;
    QDirIterator it(root.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        ++files;
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            if (upward.match(lines.at(i)).hasMatch())
                found << QStringLiteral("%1:%2: %3").arg(root.relativeFilePath(path)).arg(i + 1).arg(lines.at(i).trimmed());
        }
    }
    QVERIFY(files > 10);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    // The scan finds what it is meant to find.
    QVERIFY(upward.match(QStringLiteral("#include \"devices/korvoq7/korvoq7models.h\"")).hasMatch());
    QVERIFY(upward.match(QStringLiteral("#include \"sim/simstatefile.h\"")).hasMatch());
    QVERIFY(!upward.match(QStringLiteral("#include \"%1/x.h\"").arg(folder)).hasMatch());
}

void TestDeviceTables::addedModelReachesEveryPlace()
{
    // A third Tolm model, one row in the model table and nothing else in the program.
    constexpr quint16 AddedProduct = 0xB4AA;
    constexpr int AddedDevice = 38;
    QList<TolmModel> rows(std::begin(TolmModels), std::end(TolmModels));
    rows.append({AddedProduct, AddedDevice, "TOLM", "TOLM", "kt1", "tolm", 7, 142});
    setTolmModels(rows);
    registerTolmClassRows();

    // The class table has its row; the data files still lack theirs, and the test says so.
    QCOMPARE(HIDDevice::deviceIdOf(DeviceFamily::Tolm, quint32(TolmVendorId) << 16 | AddedProduct), AddedDevice);
    Places p = realPlaces();
    const QString all = disagreements(p).join(QLatin1Char('\n'));
    QVERIFY2(all.contains(QStringLiteral("0xB4AA (device 38): not in devices.ini")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("0xB4AA (device 38): no udev rule")), qPrintable(all));
    p.devicesIni.insert(AddedDevice, {TolmVendorId, AddedProduct, QStringLiteral("tolm.qrs"), QStringLiteral("TOLM")});
    p.udevDevices.insert(quint32(TolmVendorId) << 16 | AddedProduct);
    QVERIFY2(disagreements(p).isEmpty(), qPrintable(disagreements(p).join(QLatin1Char('\n'))));

    // Its row of devices.ini; the program finds the keyboard, lists it and builds its device.
    ShellFixture f;
    QFile pack(builtProgramFolder() + QStringLiteral("/tolm.qrs"));
    QVERIFY(pack.open(QIODevice::ReadOnly));
    QVERIFY(f.folder.write(QStringLiteral("tolm.qrs"), pack.readAll()));
    SimTolm keyboard{AddedProduct};
    f.bus.bus().plug(&keyboard);
    registerTolmFamily();
    Widget &w = f.start();
    DeviceTableEntry row;
    row.type = 1;
    row.vid = TolmVendorId;
    row.pid = AddedProduct;
    row.usagePage = 0xFF01;
    row.usage = 1;
    row.lib = QStringLiteral("tolm.qrs");
    row.modelName = QStringLiteral("TOLM");
    while (w.deviceTable.size() < AddedDevice)
        w.deviceTable.append(DeviceTableEntry{});
    w.deviceTable.append(row);
    while (w.driverOffered.size() < w.deviceTable.size())
        w.driverOffered.append(false);
    KELM *settings = w.settingsWindow;
    QTRY_COMPARE_WITH_TIMEOUT(settings->view()->call(QStringLiteral("console"), "getCurrentDeviceDid").toInt(), AddedDevice,
                              10000);
    // Its plug-in reads run on a thread of their own.
    QVERIFY(QTest::qWaitFor([&] { return !w.isBeingRead(AddedDevice); }, 10000));
    auto *tolm = qobject_cast<Tolm *>(w.devices.value(AddedDevice));
    QVERIFY(tolm);
    QVERIFY(tolm->model());
    QCOMPARE(tolm->model()->productId, AddedProduct);
    QCOMPARE(tolm->profileCount(), 7);

    // Its window, opened from the device list, knows its device id and the page its facts.
    settings->showDevice(AddedDevice, settings->view()->call(QStringLiteral("console"), "getCurrentDevicePath").toString());
    QPointer<HIDDeviceUI> window = settings->deviceWindow(AddedDevice);
    QVERIFY(qobject_cast<TolmUI *>(window.data()));
    QCOMPARE(window->deviceType(), AddedDevice);
    const QVariantMap facts = qobject_cast<TolmUI *>(window.data())->pageFacts();
    QCOMPARE(facts.value(QStringLiteral("profileCount")).toInt(), 7);
    QCOMPARE(facts.value(QStringLiteral("displayName")).toString(), QStringLiteral("TOLM"));

    f.bus.bus().unplug(&keyboard);
    QTRY_VERIFY_WITH_TIMEOUT(!w.devices.contains(AddedDevice), 10000);
    f.widget.reset();
    QVERIFY(HIDDevice::cachedDevices().isEmpty());
}

void TestDeviceTables::changedRowReachesDeviceAndPage_data()
{
    // A fact changed in its model row and nowhere else: the device, its window and the page
    // follow it. A copy of the fact anywhere else keeps the old value and fails the row.
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("profiles");
    QTest::addColumn<int>("dpiStages"); // -1: not a fact of the family's row
    QTest::addColumn<QVariantList>("dpiRun"); // the last run of DPI values: first, last, step
    QTest::newRow("korvo r7: profiles") << int(DeviceFamily::KorvoRGB) << 4 << -1 << QVariantList();
    QTest::newRow("korvo q7: profiles") << int(DeviceFamily::KorvoRGBQ7) << 4 << 6 << QVariantList{4000, 7000, 500};
    QTest::newRow("korvo q7: DPI stages and values")
        << int(DeviceFamily::KorvoRGBQ7) << 5 << 4 << QVariantList{4000, 6000, 1000};
}

void TestDeviceTables::changedRowReachesDeviceAndPage()
{
    QFETCH(int, family);
    QFETCH(int, profiles);
    QFETCH(int, dpiStages);
    QFETCH(QVariantList, dpiRun);
    ShellFixture f;
    std::unique_ptr<SimDevice> mouse;
    int deviceId = 0;
    QString pack;
    QList<uint> dpiValues;
    if (family == int(DeviceFamily::KorvoRGB)) {
        KorvoRGBModel row = KorvoRGBModels[0];
        row.profiles = profiles;
        setKorvoRGBModels({row});
        registerKorvoRGBFamily();
        mouse = std::make_unique<SimKorvoRGB>(row.productId);
        deviceId = row.deviceId;
        pack = QLatin1String(row.packKey) + QStringLiteral(".qrs");
    } else {
        KorvoQ7Model row = KorvoQ7Models[0];
        row.profiles = profiles;
        row.dpiStages = dpiStages;
        row.dpiRuns[1] = {dpiRun.at(0).toUInt(), dpiRun.at(1).toUInt(), dpiRun.at(2).toUInt()};
        setKorvoQ7Models({row});
        registerKorvoRGBQ7Family();
        mouse = std::make_unique<SimKorvoQ7>(row.productId);
        deviceId = row.deviceId;
        pack = QLatin1String(row.packKey) + QStringLiteral(".qrs");
        dpiValues = korvoQ7DpiValues(row);
        QCOMPARE(dpiValues.last(), dpiRun.at(1).toUInt());
    }
    QFile built(builtProgramFolder() + QLatin1Char('/') + pack);
    QVERIFY(built.open(QIODevice::ReadOnly));
    QVERIFY(f.folder.write(pack, built.readAll()));
    f.bus.bus().plug(mouse.get());
    Widget &w = f.start();
    KELM *settings = w.settingsWindow;
    QTRY_VERIFY_WITH_TIMEOUT(w.devices.value(deviceId), 10000);
    HIDDevice *device = w.devices.value(deviceId);
    if (auto *r7 = qobject_cast<KorvoRGB *>(device)) {
        QCOMPARE(int(r7->profiles().size()), profiles);
    } else {
        auto *q7 = qobject_cast<KorvoRGBQ7 *>(device);
        QVERIFY(q7);
        QCOMPARE(int(q7->profiles().size()), profiles);
        QCOMPARE(int(q7->profiles().first()->stageLimit()), dpiStages);
        // The library counts the row's profiles too: a report naming the profile past them
        // names none, and the mouse stays in its profile (a key pressed and let go follows).
        QCOMPARE(q7->currentProfileIndex(), 0);
        QueuedSignalCount seen(q7, &KorvoRGBQ7::vendorCmd);
        const char press[7] = {char(profiles + 1), 2, 0, 0x04, 0, 0, 0};
        const char release[7] = {char(profiles + 1), 2, 0, char(0x84), 0, 0, 0};
        static_cast<SimKorvoQ7 *>(mouse.get())->sendEvent(QByteArray(press, 7));
        static_cast<SimKorvoQ7 *>(mouse.get())->sendEvent(QByteArray(release, 7));
        QTRY_VERIFY(seen.count() >= 2);
        QCOMPARE(q7->currentProfileIndex(), 0);
    }

    QTRY_COMPARE_WITH_TIMEOUT(settings->view()->call(QStringLiteral("console"), "getCurrentDeviceDid").toInt(), deviceId,
                              10000);
    settings->showDevice(deviceId, settings->view()->call(QStringLiteral("console"), "getCurrentDevicePath").toString());
    auto *window = qobject_cast<DevicePageWindow *>(settings->deviceWindow(deviceId));
    QVERIFY(window);
    QVariantMap facts;
    QVERIFY(QMetaObject::invokeMethod(window, "pageFacts", Q_RETURN_ARG(QVariantMap, facts)));
    QCOMPARE(facts.value(QStringLiteral("profileCount")).toInt(), profiles);
    if (dpiStages >= 0) {
        QCOMPARE(facts.value(QStringLiteral("dpiStageCount")).toInt(), dpiStages);
        QList<uint> shown;
        for (const QVariant &v : facts.value(QStringLiteral("dpiValues")).toList())
            shown << v.toUInt();
        QCOMPARE(shown, dpiValues);
    }
    QObject *menu = window->view()->rootObject()->findChild<QObject *>(QStringLiteral("menu"));
    QVERIFY(menu);
    QCOMPARE(menu->property("profileCount").toInt(), profiles);

    f.bus.bus().unplug(mouse.get());
    QTRY_VERIFY_WITH_TIMEOUT(!w.devices.contains(deviceId), 10000);
    f.widget.reset();
}

QTEST_MAIN(TestDeviceTables)
#include "tst_devicetables.moc"
