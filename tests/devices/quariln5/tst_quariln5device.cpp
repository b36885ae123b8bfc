// Construction of the Quaril N5 against its simulated keyboard: what is read and written in
// which order for each of its ids, define keys every profile shares going back into the key
// table, a key table that did not come whole, and the keyboard's own macros getting files.
#include "quariln5rig.h"

#include "devices/keyboard/keyboardprofilesettings.h"
#include "devices/quariln5/quariln5ui.h"
#include "framework/programfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace {

constexpr int MacroKey = 10;

QList<quint8> constructionCodes()
{
    QList<quint8> codes = {0x80, 0x81, 0x8C, 0x92, 0x82, 0x02};
    for (int p = 0; p < 6; ++p)
        codes += {0x85, 0x86, 0x87, 0x8D, 0x8E};
    return codes;
}

int count(const QList<quint8> &codes, quint8 code)
{
    return int(std::count(codes.cbegin(), codes.cend(), code));
}

// The bytes of a one-block macro of ten records, as the program writes it.
QByteArray oneBlockMacro()
{
    QuarilN5Rig source;
    const QString file = MacroFiles::write(source.folder, n5MacroFolder(source), QStringLiteral("m.ahk"),
                                           MacroFiles::twoByteRecords(10));
    if (!source.profile(0)->setMacroKey(MacroKey, file))
        return QByteArray();
    return source.sim->macroBlock(source.profile(0)->keyDefinition(MacroKey)[2]);
}

// What the settings file on disk holds: a copy, as the settings objects of one file share what
// they hold in memory.
std::unique_ptr<QSettings> settingsOnDisk(const QuarilN5Rig &rig)
{
    const QString copy = rig.folder.filePath(QStringLiteral("on-disk.ini"));
    QFile::remove(copy);
    if (!QFile::copy(rig.device->settings()->fileName(), copy))
        return nullptr;
    return std::make_unique<QSettings>(copy, QSettings::IniFormat);
}

QStringList argumentsOf(const QSettings &settings, int profile, int key)
{
    return Keyboard::ProfileSettings::readList(settings, QStringLiteral("Profile%1/key%2").arg(profile).arg(key));
}

} // namespace

class TestQuarilN5Device : public QObject
{
    Q_OBJECT
private slots:
    void construction_data();
    void construction();
    void withoutCommandInterface();
    void defineKeyMigration_data();
    void defineKeyMigration();
    void keyTableNotReadWhole();
    void deviceMacroGetsAFile_data();
    void deviceMacroGetsAFile();
    void everyBlocksMacroGetsAFile_data();
    void everyBlocksMacroGetsAFile();
    void deviceMacroTexts_data();
    void deviceMacroTexts();
};

void TestQuarilN5Device::construction_data()
{
    QTest::addColumn<quint16>("productId");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("deviceType");
    QTest::newRow("B507") << quint16(0xB507) << QStringLiteral("QuarilQ7N5") << QStringLiteral("kq0") << 31;
    QTest::newRow("B508") << quint16(0xB508) << QStringLiteral("QuarilQ7N5") << QStringLiteral("kq0") << 32;
    QTest::newRow("B50E") << quint16(0xB50E) << QStringLiteral("KAV Q7") << QStringLiteral("kq1") << 34;
    QTest::newRow("B50F") << quint16(0xB50F) << QStringLiteral("KAV Q7") << QStringLiteral("kq1") << 35;
}

void TestQuarilN5Device::construction()
{
    QFETCH(quint16, productId);
    QFETCH(QString, model);
    QFETCH(QString, extension);
    QFETCH(int, deviceType);
    QuarilN5Rig rig(productId, [](SimQuarilN5 &sim) {
        sim.setActiveProfile(4);
        sim.setFirmwareVersion(1, 0x05);
        sim.setOptionBytes(hexBytes("40 11 0D"));
    });
    QuarilN5 &d = *rig.device;
    QCOMPARE(d.modelName(), model);
    QCOMPARE(d.profileExtension(), extension);
    QVERIFY(d.isReady());
    QCOMPARE(d.firmwareVersion(), QStringLiteral("1.05"));
    QCOMPARE(d.currentProfileIndex(), quint8(4));
    QCOMPARE(d.profiles().size(), 6);
    QVERIFY(d.isKeyTableLoaded());
    QCOMPARE(d.keyTable(), SimQuarilN5::factoryKeyTable());
    // Firmware, active profile, key table, statistics, options, the option write, then every
    // profile's five reads; the factory tables leave nothing to migrate.
    QCOMPARE(rig.sim->commandCodes(), constructionCodes());
    QCOMPARE(rig.sim->commands().at(5).toHex(' '), hexBytes("00 02 49 92 09 00 00 00 4C").toHex(' '));
    for (int p = 0; p < 6; ++p)
        QCOMPARE(rig.sim->commands().at(6 + 5 * p).at(2), char(p));
    QCOMPARE(rig.sim->outputReports().size(), 0);
    QCOMPARE(rig.shell.calls, QStringList{QStringLiteral("profile Profile 5 4")});
    QVERIFY(d.isReadingEvents());
    QVERIFY(!d.link().transport()->isOpen());
    QCOMPARE(d.otfStage(), 0);
    QCOMPARE(QFileInfo(d.settings()->fileName()).absoluteFilePath(),
             QFileInfo(rig.folder.filePath(QStringLiteral("Settings/%1/%1.ini").arg(model))).absoluteFilePath());
    for (const QString &folder : {QStringLiteral("Profile/") + model, QStringLiteral("Macro/") + model,
                                  QStringLiteral("Timer"), QStringLiteral("Sound")})
        QVERIFY2(QFileInfo(rig.folder.filePath(folder)).isDir(), qPrintable(folder));
    // The factory's own keys read as delivered.
    QVERIFY(rig.profile(0)->isDefaultDefinition(0));
    QVERIFY(d.isFnRightWinDefault());
    // Its own window, not the Lite's.
    const std::unique_ptr<HIDDeviceUI> window(d.createUI(nullptr));
    QVERIFY(qobject_cast<QuarilN5UI *>(window.get()));

    // The device factory builds an N5 for the device type.
    registerQuarilN5Family();
    std::unique_ptr<HIDDevice> made(HIDDevice::createDevice(deviceType));
    HIDDevice::unregisterFamily(DeviceFamily::QuarilN5);
    auto *n5 = qobject_cast<QuarilN5 *>(made.get());
    QVERIFY(n5);
    QCOMPARE(n5->deviceId(), 0x1B800000u | productId);
    QCOMPARE(n5->modelName(), model);
}

void TestQuarilN5Device::withoutCommandInterface()
{
    TempProgramFolder folder;
    QuarilLiteShell shell;
    SimBusScope scope;
    std::unique_ptr<SimQuarilN5> lone(SimQuarilN5::withoutCommandInterface(0xB50F));
    scope.bus().plug(lone.get());
    {
        QuarilN5 d(0x1B80B50F);
        QVERIFY(!d.isReady());
        QVERIFY(d.profiles().isEmpty());
        QVERIFY(!d.isReadingEvents());
        QCOMPARE(d.firmwareVersion(), QString());
        d.startOtfRecording();
        d.awaitOtfTarget();
        QVERIFY(!d.saveOtfMacro(20, false));
        QVERIFY(QFileInfo(folder.filePath(QStringLiteral("Settings/KAV Q7"))).isDir());
    }
    QCOMPARE(lone->received().size(), 0);
    QCOMPARE(shell.calls, QStringList());
    scope.bus().unplug(lone.get());
    QCOMPARE(lone->protocolErrors(), QStringList());
}

void TestQuarilN5Device::defineKeyMigration_data()
{
    QTest::addColumn<QList<int>>("keys");        // keys whose entries name define keys 5, 6, ...
    QTest::addColumn<int>("differingProfile");   // -1: every profile holds the same definition
    QTest::newRow("one shared define key") << QList<int>{12} << -1;
    QTest::newRow("three shared define keys, one write") << QList<int>{12, 13, 40} << -1;
    QTest::newRow("one profile differs") << QList<int>{12} << 3;
}

void TestQuarilN5Device::defineKeyMigration()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, differingProfile);
    QByteArray expected = SimQuarilN5::factoryKeyTable();
    QuarilN5Rig rig(0xB508, [&](SimQuarilN5 &sim) {
        QByteArray table = sim.keyTable();
        for (int i = 0; i < keys.size(); ++i) {
            const char slot = char(5 + i);
            table.replace(keys.at(i) * 4, 4, QByteArray::fromHex("0e030000"));
            table[keys.at(i) * 4 + 2] = slot;
            const QByteArray definition = QByteArray::fromHex("00002800").replace(2, 1, QByteArray(1, char(0x28 + i)));
            for (int p = 0; p < 6; ++p)
                sim.profile(p).defineKeys.replace(slot * 4, 4, p == differingProfile ? QByteArray::fromHex("00001100") : definition);
            expected.replace(keys.at(i) * 4, 4, differingProfile < 0 ? definition : table.mid(keys.at(i) * 4, 4));
        }
        sim.setKeyTable(table);
    });
    const QList<quint8> codes = rig.sim->commandCodes();
    QCOMPARE(rig.device->keyTable().toHex(' '), expected.toHex(' '));
    QCOMPARE(rig.sim->keyTable().toHex(' '), expected.toHex(' '));
    if (differingProfile < 0) {
        QCOMPARE(count(codes, 0x0C), 1);
        QCOMPARE(codes.mid(0, constructionCodes().size()), constructionCodes());
        const int write = int(codes.indexOf(0x0C));
        QCOMPARE(rig.sim->commands().at(write).toHex(' '), hexBytes("00 0c 00 00 0a 00 00 00 bc").toHex(' '));
        QCOMPARE(rig.sim->outputReports().size(), 10);
    } else {
        QCOMPARE(codes, constructionCodes());
    }
}

void TestQuarilN5Device::keyTableNotReadWhole()
{
    QuarilN5Rig rig(0xB507, [](SimQuarilN5 &sim) {
        // A define key every profile shares would be migrated from a table that came whole.
        QByteArray table = sim.keyTable();
        table.replace(12 * 4, 4, QByteArray::fromHex("0e030500"));
        sim.setKeyTable(table);
        sim.shortenChunk(0x8C, 4);
    });
    QuarilN5 &d = *rig.device;
    QVERIFY(d.isReady());
    QVERIFY(!d.isKeyTableLoaded());
    QCOMPARE(d.keyTable(), QByteArray(640, '\0'));
    // Nothing is written from the zeros: not at start, not by a key change, not by a swap, and
    // on-the-fly recording silences no key it could not give back.
    const QByteArray ctrlQ = hexBytes("00 01 14 00");
    QVERIFY(!rig.profile(0)->setKeyDefinition(20, reinterpret_cast<const uchar *>(ctrlQ.constData())));
    QVERIFY(!d.swapFnRightWin());
    d.setAskForOtfTarget(false);
    d.startOtfRecording();
    d.awaitOtfTarget();
    QCOMPARE(d.otfStage(), 2);
    d.cancelOtfRecording();
    QCOMPARE(count(rig.sim->commandCodes(), 0x0C), 0);
    QVERIFY(!d.settings()->contains(QuarilN5::savedKeyTableKey()));
    QCOMPARE(rig.sim->keyTable().mid(12 * 4, 4), QByteArray::fromHex("0e030500"));
}

void TestQuarilN5Device::deviceMacroGetsAFile_data()
{
    QTest::addColumn<QString>("fileState"); // what became of the key's file before the next start
    QTest::addColumn<bool>("newFile");
    QTest::newRow("file deleted") << "deleted" << true;
    QTest::newRow("file edited") << "edited" << true;
    QTest::newRow("file as written") << "kept" << false;
}

void TestQuarilN5Device::deviceMacroGetsAFile()
{
    QFETCH(QString, fileState);
    QFETCH(bool, newFile);
    QuarilN5Rig rig;
    // A macro of two blocks: the keyboard holds it as a chain.
    const QString file = MacroFiles::write(rig.folder, n5MacroFolder(rig), QStringLiteral("m.ahk"),
                                           MacroFiles::twoByteRecords(80));
    QVERIFY(rig.profile(1)->setMacroKey(MacroKey, file));
    const int first = rig.profile(1)->keyDefinition(MacroKey)[2];
    QByteArray chain;
    QCOMPARE(rig.device->macroMemory().assemble(first, &chain), Keyboard::MacroMemory::Assembly::Whole);
    QVERIFY(chain.size() > 128);
    const QStringList written = rig.profile(1)->keyArguments(MacroKey);
    if (fileState == QLatin1String("deleted"))
        QVERIFY(QFile::remove(file));
    else if (fileState == QLatin1String("edited"))
        QVERIFY(rig.folder.write(written.first(), Macro::encodeMacroText(MacroFiles::twoByteRecords(6))));

    rig.reconstruct();
    const QStringList now = rig.profile(1)->keyArguments(MacroKey);
    QCOMPARE(now.size(), 1);
    if (!newFile) {
        QCOMPARE(now, written);
        return;
    }
    static const QRegularExpression name(QStringLiteral("^Macro/QuarilQ7N5/P2K11_\\d{8}_\\d{6}\\.ahk$"));
    QVERIFY2(name.match(now.first()).hasMatch(), qPrintable(now.first()));
    // The new file holds the keyboard's macro: it reads back as the same chain, and nothing
    // counts as changed.
    Macro::Tolm codec(rig.device->firmwareVersion(), rig.device->deviceId(), 1);
    QVERIFY(codec.load(rig.folder.filePath(now.first())));
    QCOMPARE(codec.toStringList(), MacroFiles::twoByteRecords(80));
    QVERIFY(!rig.device->isMacroModified());
    // The other profiles kept the key as it was, without a file.
    QCOMPARE(rig.profile(0)->keyArguments(MacroKey), QStringList());
    // At the next start the file matches: the key keeps it.
    rig.reconstruct();
    QCOMPARE(rig.profile(1)->keyArguments(MacroKey), now);
}

void TestQuarilN5Device::everyBlocksMacroGetsAFile_data()
{
    QTest::addColumn<int>("failingProfile"); // whose file cannot be written, -1 for none
    QTest::addColumn<int>("failingKey");
    QTest::newRow("every file written") << -1 << -1;
    QTest::newRow("a file half way cannot be written") << 2 << 49;
}

void TestQuarilN5Device::everyBlocksMacroGetsAFile()
{
    QFETCH(int, failingProfile);
    QFETCH(int, failingKey);
    constexpr int Keys = 100;
    const QByteArray macro = oneBlockMacro();
    QVERIFY(!macro.isEmpty());
    QString folder;
    QuarilN5Rig rig(0xB507, [&](SimQuarilN5 &sim) {
        // Every block holds a macro; keys 0 to 99 play them, the same in every profile.
        QByteArray table = sim.keyTable();
        for (int k = 0; k < Keys; ++k) {
            table.replace(k * 4, 4, hexBytes("0b 80 00 00"));
            table[k * 4 + 2] = char(k);
            sim.setMacroBlock(k, macro);
        }
        sim.setKeyTable(table);
        // The file the key would get is a folder: whatever second the start takes, it cannot
        // be written.
        folder = ProgramFolder::filePath(QStringLiteral("Macro/QuarilQ7N5"));
        if (failingKey < 0)
            return;
        const QDateTime now = QDateTime::currentDateTime();
        for (int s = 0; s < 120; ++s)
            QDir().mkpath(folder + QStringLiteral("/P%1K%2_").arg(failingProfile + 1).arg(failingKey + 1)
                          + now.addSecs(s).toString(QStringLiteral("yyyyMMdd_hhmmss")) + QStringLiteral(".ahk"));
    });
    QCOMPARE(folder, rig.folder.filePath(n5MacroFolder(rig)));

    static const QRegularExpression name(QStringLiteral("^Macro/QuarilQ7N5/P(\\d)K(\\d+)_\\d{8}_\\d{6}\\.ahk$"));
    const std::unique_ptr<QSettings> disk = settingsOnDisk(rig);
    QVERIFY(disk);
    for (int p = 0; p < 6; ++p) {
        for (int k = 0; k < Keys; ++k) {
            const QStringList onDisk = argumentsOf(*disk, p, k);
            QCOMPARE(rig.profile(p)->keyArguments(uchar(k)), onDisk);
            if (p == failingProfile && k == failingKey) {
                QCOMPARE(onDisk, QStringList());
                continue;
            }
            QCOMPARE(onDisk.size(), 1);
            const QRegularExpressionMatch m = name.match(onDisk.first());
            QVERIFY2(m.hasMatch(), qPrintable(onDisk.first()));
            QCOMPARE(m.captured(1).toInt(), p + 1);
            QCOMPARE(m.captured(2).toInt(), k + 1);
            QVERIFY(QFileInfo(rig.folder.filePath(onDisk.first())).isFile());
        }
    }
    Macro::Tolm codec(rig.device->firmwareVersion(), rig.device->deviceId(), 1);
    QVERIFY(codec.load(rig.folder.filePath(argumentsOf(*disk, 5, Keys - 1).first())));
    QCOMPARE(codec.toStringList(), MacroFiles::twoByteRecords(10));
    const QStringList files = QDir(folder).entryList({QStringLiteral("P*.ahk")}, QDir::Files);
    QCOMPARE(files.size(), 6 * Keys - (failingKey >= 0 ? 1 : 0));

    // At the next start every file matches its macro: none is made again, and the key whose
    // file could not be written gets one now.
    for (const QString &blocked : QDir(folder).entryList({QStringLiteral("P*.ahk")}, QDir::Dirs | QDir::NoDotAndDotDot))
        QVERIFY(QDir(folder + QLatin1Char('/') + blocked).removeRecursively());
    rig.reconstruct();
    QCOMPARE(QDir(folder).entryList({QStringLiteral("P*.ahk")}, QDir::Files).size(), 6 * Keys);
    for (const QString &f : files)
        QVERIFY(QFileInfo::exists(folder + QLatin1Char('/') + f));
    if (failingKey >= 0)
        QCOMPARE(argumentsOf(*settingsOnDisk(rig), failingProfile, failingKey).size(), 1);
    QVERIFY(!rig.device->isMacroModified());
}

void TestQuarilN5Device::deviceMacroTexts_data()
{
    QTest::addColumn<QByteArray>("macro");
    QTest::addColumn<QStringList>("texts");
    // A repeat count, a text record (flags, kind, the text's number and eight bytes, here a key
    // pressed and let go twice), the end.
    const QByteArray head = hexBytes("00 01 00 fb");
    const QByteArray rest = hexBytes("00 04 80 04 00 04 80 04 00 00");
    QTest::newRow("its first text") << (head + hexBytes("00 00") + rest) << QStringList{"TeamText1"};
    // Tens of thousands of empty texts for one record: none are kept.
    QTest::newRow("a text past its own") << (head + hexBytes("ff 09") + rest) << QStringList();
    QTest::newRow("a second text past its one") << (head + hexBytes("00 01") + rest) << QStringList();
}

void TestQuarilN5Device::deviceMacroTexts()
{
    QFETCH(QByteArray, macro);
    QFETCH(QStringList, texts);
    constexpr int Block = 4;
    QuarilN5Rig rig(0xB507, [&](SimQuarilN5 &sim) {
        QByteArray table = sim.keyTable();
        table.replace(MacroKey * 4, 4, hexBytes("0b 80 04 00"));
        sim.setKeyTable(table);
        sim.setMacroBlock(Block, macro);
    });
    const std::unique_ptr<QSettings> disk = settingsOnDisk(rig);
    QVERIFY(disk);
    for (int p = 0; p < 6; ++p) {
        // The key has its file whatever texts come with it.
        const QStringList files = argumentsOf(*disk, p, MacroKey);
        QCOMPARE(files.size(), 1);
        QVERIFY(QFileInfo(rig.folder.filePath(files.first())).isFile());
        QCOMPARE(rig.profile(p)->macroTexts(Block), texts);
        QCOMPARE(Keyboard::ProfileSettings::readList(*disk, QStringLiteral("Profile%1/macro%2").arg(p).arg(Block)),
                 texts);
    }
    QVERIFY2(QFileInfo(rig.device->settings()->fileName()).size() < 64 * 1024,
             qPrintable(QString::number(QFileInfo(rig.device->settings()->fileName()).size())));
}

QTEST_MAIN(TestQuarilN5Device)
#include "tst_quariln5device.moc"
