#include "sonivexrig.h"

#include "libs/sonivex/systemfacts.h"

#include <QTemporaryDir>
#include <QTest>

#include <map>

namespace {

class FakeSystem : public sonivex::SystemFacts
{
public:
    sonivex::OsVersion osVersion() override { return os; }
    std::optional<sonivex::DxVersion> diagnostics() override
    {
        ++diagnosticsAsked;
        return diag;
    }
    bool hasSystemFolder() override { return systemFolder; }
    std::optional<sonivex::FileVersion> systemFileVersion(const std::string &name) override
    {
        auto it = files.find(name);
        return it == files.end() ? std::nullopt : std::optional<sonivex::FileVersion>(it->second);
    }
    std::vector<std::optional<std::string>> hostControllerKeys() override { return keys; }
    sonivex::DeviceNode deviceTree() override { return tree; }
    sonivex::FileFacts file(const std::string &path) override
    {
        auto facts = sonivex::LinuxSystemFacts().file(path);
        facts.fileVersion = version;
        return facts;
    }

    sonivex::OsVersion os;
    std::optional<sonivex::DxVersion> diag;
    int diagnosticsAsked = 0;
    bool systemFolder = true;
    std::map<std::string, sonivex::FileVersion> files;
    std::vector<std::optional<std::string>> keys;
    sonivex::DeviceNode tree;
    std::optional<std::string> version;
};

struct FactsScope
{
    FakeSystem facts;
    FactsScope() { sonivex::setSystemFacts(&facts); }
    ~FactsScope() { sonivex::setSystemFacts(nullptr); }
};

} // namespace

// Chip, controller, driver, file and multimedia-runtime versions, and the 3D engine.
class TestSonivexSysinfo : public QObject
{
    Q_OBJECT

private slots:
    void versionCodes_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("csd");
        QTest::addColumn<int>("code");
        using O = sonivex::OsVersion;
        QTest::newRow("95") << int(O::Windows9x) << 4 << 0 << "" << 0;
        QTest::newRow("98") << int(O::Windows9x) << 4 << 10 << " B" << 1;
        QTest::newRow("98 SE") << int(O::Windows9x) << 4 << 10 << " A" << 2;
        QTest::newRow("Me") << int(O::Windows9x) << 4 << 90 << "" << 3;
        QTest::newRow("9x other") << int(O::Windows9x) << 5 << 0 << "" << 20;
        QTest::newRow("NT 4") << int(O::WindowsNt) << 4 << 0 << "" << 4;
        QTest::newRow("NT 5.0") << int(O::WindowsNt) << 5 << 0 << "" << 5;
        QTest::newRow("NT 5.1") << int(O::WindowsNt) << 5 << 1 << "" << 6;
        QTest::newRow("NT 6.0") << int(O::WindowsNt) << 6 << 0 << "" << 7;
        QTest::newRow("NT 6.1") << int(O::WindowsNt) << 6 << 1 << "" << 7;
        QTest::newRow("NT 6.2") << int(O::WindowsNt) << 6 << 2 << "" << 20;
        QTest::newRow("NT 10") << int(O::WindowsNt) << 10 << 0 << "" << 20;
        QTest::newRow("Linux") << int(O::Other) << 6 << 1 << "" << 20;
    }
    void versionCodes()
    {
        QFETCH(int, platform);
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(QString, csd);
        QFETCH(int, code);
        const sonivex::OsVersion os{sonivex::OsVersion::Platform(platform), major, minor, csd.toStdString()};
        QCOMPARE(sonivex::osVersionCode(os), code);
    }

    void dxVersion_data()
    {
        QTest::addColumn<int>("minor");      // NT 6.minor
        QTest::addColumn<bool>("diagnostics");
        QTest::addColumn<QStringList>("files"); // "name a.b.c.d"
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("asked");
        QTest::newRow("NT 6.1 without asking") << 1 << true << QStringList() << "11" << 0;
        QTest::newRow("NT 6.0 asks the diagnostics") << 0 << true << QStringList() << "10.1c" << 1;
        QTest::newRow("7.0 from ddraw") << 2 << false << QStringList{"ddraw.dll 4.7.0.700"} << "7.0" << 1;
        QTest::newRow("7.0a from dinput") << 2 << false << QStringList{"ddraw.dll 4.7.0.700", "dinput.dll 4.7.0.716"} << "7.0a" << 1;
        QTest::newRow("8.0 on major 5") << 2 << false << QStringList{"ddraw.dll 5.1.2258.400"} << "8.0" << 1;
        QTest::newRow("major 5 below the line") << 2 << false << QStringList{"ddraw.dll 5.1.2258.399"} << "7.0" << 1;
        QTest::newRow("9.0 from d3d9") << 2 << false << QStringList{"ddraw.dll 4.2.0.95", "d3d9.dll 0.0.0.0"} << "9.0" << 1;
        QTest::newRow("nothing matches") << 2 << false << QStringList{"ddraw.dll 4.1.0.0"} << "0.0" << 1;
    }
    void dxVersion()
    {
        QFETCH(int, minor);
        QFETCH(bool, diagnostics);
        QFETCH(QStringList, files);
        QFETCH(QString, answer);
        QFETCH(int, asked);
        FactsScope scope;
        scope.facts.os = {sonivex::OsVersion::WindowsNt, 6, minor, ""};
        if (diagnostics)
            scope.facts.diag = sonivex::DxVersion{10, 1, 'C'};
        for (const QString &f : files) {
            const QStringList parts = f.section(' ', 1).split('.');
            scope.facts.files[f.section(' ', 0, 0).toStdString()] = {
                uint16_t(parts[0].toUInt()), uint16_t(parts[1].toUInt()), uint16_t(parts[2].toUInt()), uint16_t(parts[3].toUInt())};
        }
        // "7.0" for the line below 5.1.2258.400: ddraw 5.x passes the earlier steps.
        QCOMPARE(QString::fromLatin1(SNVX_GetDXVersion()), answer);
        QCOMPARE(scope.facts.diagnosticsAsked, asked);
    }

    void linuxAnswers()
    {
        QCOMPARE(QString::fromLatin1(SNVX_GetDXVersion()), QStringLiteral("0.0"));
        QCOMPARE(QString::fromLatin1(SNVX_Get3DEngine()), QStringLiteral("Spatia DS3D EAX"));
        FactsScope scope;
        scope.facts.os = {sonivex::OsVersion::WindowsNt, 6, 0, ""};
        QCOMPARE(QString::fromLatin1(SNVX_Get3DEngine()), QStringLiteral("Spatia3D"));
    }

    void soundChip()
    {
        SonivexRig rig;
        QCOMPARE(QString::fromLatin1(SNVX_GetSoundChip()), QStringLiteral("CM108"));
        rig.driver.unplug(rig.path);
        char *text = SNVX_GetSoundChip();
        QCOMPARE(text[0], '\0');
    }

    void audioController()
    {
        SonivexRig rig;
        FactsScope scope;
        scope.facts.keys = {std::nullopt, std::string("{36fc9e60}\\0004"), std::string("{36fc9e60}\\0007")};
        scope.facts.tree = {"", "root", {{"{4d36e97d}\\0001", "PCI bus", {{"{36fc9e60}\\0004", "", {}}}},
                                         {"{4d36e97d}\\0002", "PCI bus", {{"{36fc9e60}\\0007", "USB host controller", {}}}}}};
        // The first controller's node has no description: the next one answers.
        QCOMPARE(QString::fromLatin1(SNVX_GetAudioController()), QStringLiteral("USB host controller"));
        rig.driver.unplug(rig.path);
        QCOMPARE(QString::fromLatin1(SNVX_GetAudioController()), QString());
    }

    void driverVersion()
    {
        SonivexRig rig;
        char text[260];
        QCOMPARE(SNVX_GetDriverVersion(text), 1);
        QCOMPARE(QString::fromLatin1(text), QStringLiteral("5.12.01.0005"));
        rig.refuse(48, KsPropertyTypeSet);
        std::memset(text, 'x', sizeof text);
        QCOMPARE(SNVX_GetDriverVersion(text), 0);
        QCOMPARE(QByteArray(text, 260), QByteArray(260, '\0'));
        QCOMPARE(SNVX_GetDriverVersion(nullptr), 0);
    }

    void fileVersion()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("plain.bin"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("data");
        f.close();
        const QByteArray file = f.fileName().toLocal8Bit();
        QVERIFY(!SNVX_GetFileVersion(nullptr));
        QVERIFY(!SNVX_GetFileVersion(""));
        QVERIFY(!SNVX_GetFileVersion(dir.path().toLocal8Bit().constData()));
        QVERIFY(!SNVX_GetFileVersion(dir.filePath("missing").toLocal8Bit().constData()));
        char *none = SNVX_GetFileVersion(file.constData());
        QVERIFY(none);
        QCOMPARE(none[0], '\0');
        FactsScope scope;
        scope.facts.version = "1.2.3.4";
        QCOMPARE(QString::fromLatin1(SNVX_GetFileVersion(file.constData())), QStringLiteral("1.2.3.4"));
        // One buffer: the next text call overwrites it.
        char *first = SNVX_GetFileVersion(file.constData());
        SNVX_Get3DEngine();
        QCOMPARE(QString::fromLatin1(first), QStringLiteral("Spatia DS3D EAX"));
    }
};

QTEST_GUILESS_MAIN(TestSonivexSysinfo)
#include "tst_sonivexsysinfo.moc"
