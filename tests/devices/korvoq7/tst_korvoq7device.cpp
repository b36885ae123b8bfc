#include "tests/devices/korvoq7/korvoq7rig.h"
#include "tests/kit/eventspy.h"

#include "devices/korvoq7/korvoq7models.h"
#include "devices/korvoq7/korvorgbq7ui.h"
#include "framework/qmlview.h"
#include "platform/hid/hideventreader.h"
#include "platform/process/processlauncher.h"
#include "tests/kit/faultrig.h"
#include "tests/kit/firmwarecases.h"
#include "tests/kit/pagedriver.h"
#include "tests/kit/standin.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QSettings>
#include <QResource>
#include <QThread>

#include <thread>

namespace {

// One input report 7: profile 1..5 with its lighting bits, stage nibble, key byte, function.
QByteArray report(int profile, int stage, int keyByte = 0, int f1 = 0, int f2 = 0, int f3 = 0)
{
    const char bytes[7] = {char(profile), char(stage), 0, char(keyByte), char(f1), char(f2), char(f3)};
    return QByteArray(bytes, 7);
}

struct LauncherScope : StandInScope<ProcessLauncher, RecordingProcessLauncher>
{
    RecordingProcessLauncher &launcher = standIn;
};

// The first step on a thread of its own, as the program runs it: the object comes back living
// on the GUI thread and not attached.
std::unique_ptr<KorvoRGBQ7> madeOnAWorker(int deviceId)
{
    HIDDevice *made = nullptr;
    std::thread worker([&made, deviceId] {
        made = HIDDevice::createUnattached(deviceId);
        if (made)
            made->moveToThread(QCoreApplication::instance()->thread());
    });
    worker.join();
    return std::unique_ptr<KorvoRGBQ7>(qobject_cast<KorvoRGBQ7 *>(made));
}

// What the program holds of the mouse: the library's copies, the profiles and the settings file.
QStringList programCopy(KorvoRGBQ7 &device)
{
    QStringList copy{QStringLiteral("firmware ") + device.firmwareVersion(),
                     QStringLiteral("current %1").arg(device.currentProfileIndex()),
                     QStringLiteral("blocks loaded %1").arg(device.library()->blocksLoaded()),
                     QStringLiteral("blocks ") + QLatin1String(device.library()->blockCopies().toHex())};
    for (int i = 0; i < device.profiles().size(); ++i) {
        const KorvoRGBQ7Profile *p = device.profiles().at(i);
        copy << QStringLiteral("%1 %2 stage %3 lighting %4 %5")
                    .arg(i)
                    .arg(p->name())
                    .arg(p->cachedDPIStage())
                    .arg(p->cachedLedPower())
                    .arg(p->cachedDPIsLedPower());
        for (int k = 0; k < KorvoRGBQ7::UserKeys; ++k) {
            const auto d = p->keyDefinition(k);
            copy << QStringLiteral("%1 key %2 %3").arg(i).arg(k).arg(QLatin1String(QByteArray(reinterpret_cast<const char *>(d.data()), int(d.size())).toHex()));
        }
    }
    device.settings()->sync();
    const QStringList keys = device.settings()->allKeys();
    for (const QString &key : keys)
        copy << key + QLatin1Char('=') + device.settings()->value(key).toStringList().join(QLatin1Char(','));
    return copy;
}

enum class Start { AsMade, ProfileUnread, MacroFileGone, ReadsFail };

// The mouse, and the program folder, a start finds.
void prepare(Start start, SimKorvoQ7 &mouse, const TempProgramFolder &folder, std::unique_ptr<FaultRig> &fault)
{
    switch (start) {
    case Start::AsMade:
        break;
    case Start::ProfileUnread: {
        QByteArray keys = mouse.block(8);
        keys[201] = 0;
        mouse.setBlock(8, keys);
        break;
    }
    case Start::MacroFileGone: {
        // Key 4 of profile 1 plays macro slot 1, whose file was removed.
        QByteArray keys = mouse.block(8);
        keys[1 + 4 * 3] = char(0x90);
        keys[2 + 4 * 3] = char(0x10);
        mouse.setBlock(8, keys);
        QSettings config(folder.filePath(QStringLiteral("Profile/Korvo Q7 RGB/fwConfig.bin")), QSettings::IniFormat);
        config.setValue(QStringLiteral("globle/usedMacro"), QStringList{QStringLiteral("Macro/Korvo Q7 RGB/gone.ahk")});
        break;
    }
    case Start::ReadsFail:
        fault = std::make_unique<FaultRig>(&mouse, DeviceFault::ReadsFailAtStart);
        fault->start();
        break;
    }
}

struct Made
{
    QStringList copy;
    QStringList shellCalls;
    QByteArray mouseBlocks;
};

} // namespace

Q_DECLARE_METATYPE(Start)

// The device object over the library and the simulated mouse: construction, events, profile
// switching, firmware update, teardown; and the model table against the program's tables.
class TestKorvoQ7Device : public QObject
{
    Q_OBJECT
private slots:
    void factoryMakesTheDeviceWithFiveProfiles();
    void constructionAppliesTheCurrentProfile();
    void unreadMouseStartsOnProfileOne();
    void eventsArriveOnTheGuiThread();
    void malformedEventsReachNoSlot_data();
    void malformedEventsReachNoSlot();
    void profileEvent_data();
    void profileEvent();
    void dpiStageEventNotifiesOnce();
    void lightingEventsRefreshTheCache();
    void keyFunctionOfHeldKey_data();
    void keyFunctionOfHeldKey();
    void keyFunctionAfterReleaseIsIgnored();
    void switchByApplication();
    void switchByHotKey();
    void setCurrentProfileSendsKeysThenSettings();
    void firmwareUpdateUnpacksBacksUpAndStarts();
    void firmwareArchiveWithEscapingEntryIsRefused();
    void failedFirmwareUpdateTellsTheUser_data();
    void failedFirmwareUpdateTellsTheUser();
    void deleteWhileTheMouseKeepsReporting();
    void modelsAgreeWithTheProgram();
    void madeOnAWorkerHoldsWhatThePlainOneHolds_data();
    void madeOnAWorkerHoldsWhatThePlainOneHolds();
    void madeOnAWorkerLivesOnTheGuiThread();
};

void TestKorvoQ7Device::factoryMakesTheDeviceWithFiveProfiles()
{
    TempProgramFolder folder;
    SimBusScope scope;
    ShortcutScope shortcuts;
    SimKorvoQ7 sim;
    scope.bus().plug(&sim);
    registerKorvoRGBQ7Family();
    HIDDevice *device = HIDDevice::createDevice(36);
    auto *q7 = qobject_cast<KorvoRGBQ7 *>(device);
    QVERIFY(q7);
    QCOMPARE(q7->profiles().size(), 5);
    QCOMPARE(q7->modelName(), QStringLiteral("Korvo Q7 RGB"));
    QVERIFY(!q7->firmwareVersion().isEmpty());
    QCOMPARE(q7->firmwareVersion(), Ketrel::fwVersion);
    HIDDevice::removeDevice(36);
    HIDDevice::unregisterFamily(DeviceFamily::KorvoRGBQ7);
    scope.bus().unplug(&sim);
    Ketrel::setDataFolder(QString());
    QVERIFY(sim.protocolErrors().isEmpty());
}

void TestKorvoQ7Device::constructionAppliesTheCurrentProfile()
{
    KorvoQ7Rig rig;
    QCOMPARE(rig.device->currentProfileIndex(), 0);
    // The pointer settings of profile 1 go to the desktop, the notice names it.
    QCOMPARE(rig.shell.calls.filter(QRegularExpression(QStringLiteral("^(speed|precision|doubleclick|wheel|profile)"))),
             QStringList({QStringLiteral("speed 5"), QStringLiteral("precision 0"), QStringLiteral("doubleclick 5"),
                          QStringLiteral("wheel 2"), QStringLiteral("profile Profile 1 0")}));
    // The report rate is the one block the construction sends.
    QCOMPARE(rig.data1Sets(), 1);
    QCOMPARE(rig.data2Sets(), 0);
    QCOMPARE(rig.device->profileAt(2)->name(), QStringLiteral("Profile 3"));
}

void TestKorvoQ7Device::unreadMouseStartsOnProfileOne()
{
    KorvoQ7Rig rig([](SimKorvoQ7 &sim) {
        QByteArray keys = sim.block(8);
        keys[201] = 0;
        sim.setBlock(8, keys);
    });
    QCOMPARE(rig.device->currentProfileIndex(), 0);
    QCOMPARE(quint8(rig.sim->block(8).at(201)), quint8(1));
}

void TestKorvoQ7Device::eventsArriveOnTheGuiThread()
{
    KorvoQ7Rig rig;
    Qt::HANDLE emitted = nullptr;
    connect(rig.device.get(), &KorvoRGBQ7::vendorCmd, rig.device.get(),
            [&emitted] { emitted = QThread::currentThreadId(); }, Qt::DirectConnection);
    rig.shell.calls.clear();
    rig.sendReport(report(2, 2));
    // The library's thread emitted; the handler ran here and made profile 2 current.
    QVERIFY(emitted != QThread::currentThreadId());
    QCOMPARE(rig.device->currentProfileIndex(), 1);
    QVERIFY(rig.shell.calls.contains(QStringLiteral("profile Profile 2 1")));
}

void TestKorvoQ7Device::malformedEventsReachNoSlot_data()
{
    QTest::addColumn<QList<int>>("event");
    QTest::addRow("five elements") << QList<int>{1, 2, 0, 0, 0};
    QTest::addRow("class 6") << QList<int>{6, 2, 0, 0};
    QTest::addRow("three elements") << QList<int>{1, 2, 0};
}

void TestKorvoQ7Device::malformedEventsReachNoSlot()
{
    QFETCH(QList<int>, event);
    KorvoQ7Rig rig;
    EventSpy spy(rig.device.get(), &KorvoRGBQ7::vendorCmd);
    QList<unsigned char> e;
    for (int b : event)
        e.append(uchar(b));
    korvoQ7VendorEventCallback(e, rig.device.get());
    QCOMPARE(spy.count(), 0);
}

void TestKorvoQ7Device::profileEvent_data()
{
    QTest::addColumn<uint>("event");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("notice");
    QTest::addRow("profile 3") << 0x01020000u << 2 << true;
    QTest::addRow("beyond the last") << 0x01090000u << 4 << true;
    QTest::addRow("the current one") << 0x01000000u << 0 << false;
}

void TestKorvoQ7Device::profileEvent()
{
    QFETCH(uint, event);
    QFETCH(int, current);
    QFETCH(bool, notice);
    KorvoQ7Rig rig;
    const int sent = rig.data1Sets() + rig.data2Sets();
    rig.shell.calls.clear();
    emit rig.device->vendorCmd(event);
    QCoreApplication::processEvents();
    QCOMPARE(rig.device->currentProfileIndex(), current);
    QCOMPARE(!rig.shell.calls.filter(QStringLiteral("profile ")).isEmpty(), notice);
    // The mouse made the profile current itself: only the new profile's report rate goes out.
    QCOMPARE(rig.data2Sets(), 0);
    QCOMPARE(rig.data1Sets() + rig.data2Sets(), sent + (notice ? 1 : 0));
}

void TestKorvoQ7Device::dpiStageEventNotifiesOnce()
{
    KorvoQ7Rig rig;
    KorvoRGBQ7Profile *p = rig.profile(0);
    const uchar cached = p->cachedDPIStage();
    const uint dpi = p->dpiValue(3);
    rig.shell.calls.clear();
    emit rig.device->vendorCmd(0x04000000u | uint(cached) << 16);
    QCoreApplication::processEvents();
    QVERIFY(rig.shell.calls.filter(QStringLiteral("dpi")).isEmpty());
    emit rig.device->vendorCmd(0x04030000u);
    QCoreApplication::processEvents();
    QCOMPARE(rig.shell.calls.filter(QStringLiteral("dpi")), QStringList{QStringLiteral("dpi %1 3").arg(dpi)});
    QCOMPARE(p->cachedDPIStage(), uchar(3));
    // A stage nibble of 0 names no stage: nothing is shown and the stage stays.
    rig.shell.calls.clear();
    emit rig.device->vendorCmd(0x04FF0000u);
    QCoreApplication::processEvents();
    QCOMPARE(rig.shell.calls.filter(QStringLiteral("dpi")), QStringList());
    QCOMPARE(p->cachedDPIStage(), uchar(3));
}

void TestKorvoQ7Device::lightingEventsRefreshTheCache()
{
    KorvoQ7Rig rig;
    KorvoRGBQ7Profile *p = rig.profile(0);
    QVERIFY(p->cachedLedPower());
    // Lighting off on the mouse (bit 7 of the profile byte).
    rig.sendReport(report(0x81, 2));
    QVERIFY(!p->cachedLedPower());
    QVERIFY(p->cachedDPIsLedPower());
    rig.sendReport(report(0xC1, 2));
    QVERIFY(!p->cachedDPIsLedPower());
}

void TestKorvoQ7Device::keyFunctionOfHeldKey_data()
{
    QTest::addColumn<QByteArray>("definition");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<uint>("event");
    QTest::addColumn<QStringList>("calls");
    QTest::addRow("website") << hexBytes("06 00 02 03") << QStringList{QStringLiteral("https://example.org")}
                             << 0x00000203u << QStringList{QStringLiteral("url https://example.org")};
    QTest::addRow("folder") << hexBytes("06 00 03 03") << QStringList{QStringLiteral("/tmp")} << 0x00000303u
                            << QStringList{QStringLiteral("url file:////tmp")};
    QTest::addRow("restart") << hexBytes("06 00 00 FB") << QStringList() << 0x000000FBu
                             << QStringList{QStringLiteral("restart")};
    QTest::addRow("media player") << hexBytes("06 00 00 FC") << QStringList() << 0x000000FCu
                                  << QStringList{QStringLiteral("media player")};
    QTest::addRow("skype") << hexBytes("06 00 00 FD") << QStringList() << 0x000000FDu
                           << QStringList{QStringLiteral("skype")};
    QTest::addRow("settings window") << hexBytes("06 00 00 FF") << QStringList() << 0x000000FFu
                                     << QStringList{QStringLiteral("settings window")};
    QTest::addRow("not the held key's") << hexBytes("06 00 02 03") << QStringList{QStringLiteral("x")}
                                        << 0x000000FBu << QStringList();
}

void TestKorvoQ7Device::keyFunctionOfHeldKey()
{
    QFETCH(QByteArray, definition);
    QFETCH(QStringList, arguments);
    QFETCH(uint, event);
    QFETCH(QStringList, calls);
    KorvoQ7Rig rig;
    KorvoRGBQ7Profile::KeyDefinition d;
    std::copy_n(reinterpret_cast<const uchar *>(definition.constData()), 4, d.begin());
    rig.profile(0)->setKeyDefinition(3, d, &arguments, QString());
    QCOMPARE(rig.profile(0)->keyDefinition(3), d);
    // Key 3 goes down, then the mouse reports its function.
    rig.sendReport(report(1, 2, 0x04));
    rig.shell.calls.clear();
    emit rig.device->vendorCmd(event);
    QCoreApplication::processEvents();
    QCOMPARE(rig.shell.calls, calls);
}

void TestKorvoQ7Device::keyFunctionAfterReleaseIsIgnored()
{
    KorvoQ7Rig rig;
    const QStringList args{QStringLiteral("https://example.org")};
    rig.profile(0)->setKeyDefinition(3, {0x06, 0x00, 0x02, 0x03}, &args, QString());
    rig.sendReport(report(1, 2, 0x04));
    rig.sendReport(report(1, 2, 0x84));
    rig.shell.calls.clear();
    emit rig.device->vendorCmd(0x00000203u);
    QCoreApplication::processEvents();
    QVERIFY(rig.shell.calls.isEmpty());
}

void TestKorvoQ7Device::switchByApplication()
{
    KorvoQ7Rig rig;
    rig.profile(2)->setMatchApplication(1, QStringLiteral("game.exe"));
    rig.profile(4)->setMatchApplication(0, QStringLiteral("game.exe"));
    rig.device->switchProfileByApplication(QString());
    QCOMPARE(rig.device->currentProfileIndex(), 0);
    rig.device->switchProfileByApplication(QStringLiteral("other.exe"));
    QCOMPARE(rig.device->currentProfileIndex(), 0);
    rig.device->switchProfileByApplication(QStringLiteral("game.exe"));
    QCOMPARE(rig.device->currentProfileIndex(), 2);
    QCOMPARE(quint8(rig.sim->block(8).at(201)), quint8(3));
}

void TestKorvoQ7Device::switchByHotKey()
{
    KorvoQ7Rig rig;
    QCOMPARE(rig.profile(3)->setHotKey(QStringLiteral("Ctrl+Alt+4")), QStringLiteral("Ctrl+Alt+4"));
    QCOMPARE(rig.profile(0)->setHotKey(QStringLiteral("Ctrl+Alt+1")), QStringLiteral("Ctrl+Alt+1"));
    rig.shell.calls.clear();
    rig.device->switchProfileByHotKey(QStringLiteral("Ctrl+Alt+1"));
    QVERIFY(rig.shell.calls.filter(QStringLiteral("profile ")).isEmpty());
    rig.device->switchProfileByHotKey(QStringLiteral("Ctrl+Alt+4"));
    QCOMPARE(rig.device->currentProfileIndex(), 3);
    QVERIFY(rig.shell.calls.contains(QStringLiteral("profile Profile 4 3")));
    QCOMPARE(rig.device->profileHotKeys().at(3), QStringLiteral("Ctrl+Alt+4"));
}

void TestKorvoQ7Device::setCurrentProfileSendsKeysThenSettings()
{
    KorvoQ7Rig rig;
    const int d1 = rig.data1Sets(), d2 = rig.data2Sets();
    rig.device->setCurrentProfile(0);
    QCOMPARE(rig.data1Sets() + rig.data2Sets(), d1 + d2);
    rig.device->setCurrentProfile(1);
    // Data2 and Data1 for the switch, one more Data1 for the new profile's report rate.
    QCOMPARE(rig.data2Sets(), d2 + 1);
    QCOMPARE(rig.data1Sets(), d1 + 2);
    QCOMPARE(rig.device->currentProfileIndex(), 1);
}

void TestKorvoQ7Device::firmwareUpdateUnpacksBacksUpAndStarts()
{
    KorvoQ7Rig rig;
    LauncherScope launch;
    QVERIFY(FirmwareCases::makeZip(rig.folder.filePath(QStringLiteral("KorvoQ7FW.zip")),
                     {{QStringLiteral("KORVO Q7 Updater.exe"), QByteArray("updater")},
                      {QStringLiteral("data/fw.bin"), QByteArray("fw")}}));
    // The argument's folder plays no part: the download is taken from the program folder.
    rig.device->updateFirmware(QStringLiteral("/elsewhere/KorvoQ7FW.zip"));
    const QString folder = rig.folder.filePath(QStringLiteral("FWUpdater/Korvo Q7 RGB"));
    QCOMPARE(rig.folder.read(QStringLiteral("FWUpdater/Korvo Q7 RGB/data/fw.bin")), QByteArray("fw"));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/KorvoQ7FW.zip")));
    QVERIFY(!QFile::exists(rig.folder.filePath(QStringLiteral("KorvoQ7FW.zip"))));
    for (int i = 1; i <= 5; ++i)
        QVERIFY(QFileInfo(rig.folder.filePath(QStringLiteral("Settings/Korvo Q7 RGB/backupProfile%1.mv0").arg(i))).size() > 100);
    QCOMPARE(launch.launcher.starts.size(), 1);
    QCOMPARE(launch.launcher.starts.first().program, folder + QStringLiteral("/KORVO Q7 Updater.exe"));
    QCOMPARE(launch.launcher.starts.first().workingFolder, folder + QLatin1Char('/'));
}

void TestKorvoQ7Device::firmwareArchiveWithEscapingEntryIsRefused()
{
    KorvoQ7Rig rig;
    LauncherScope launch;
    QVERIFY(FirmwareCases::makeZip(rig.folder.filePath(QStringLiteral("fw.zip")),
                     {{QStringLiteral("KORVO Q7 Updater.exe"), QByteArray("updater")},
                      {QStringLiteral("../escaped.txt"), QByteArray("x")}}));
    rig.device->updateFirmware(QStringLiteral("fw.zip"));
    QVERIFY(!QFile::exists(rig.folder.filePath(QStringLiteral("FWUpdater/escaped.txt"))));
    QVERIFY(!QFile::exists(rig.folder.filePath(QStringLiteral("FWUpdater/Korvo Q7 RGB/KORVO Q7 Updater.exe"))));
}

void TestKorvoQ7Device::failedFirmwareUpdateTellsTheUser_data()
{
    FirmwareCases::addRows();
}

void TestKorvoQ7Device::failedFirmwareUpdateTellsTheUser()
{
    QFETCH(int, failure);
    KorvoQ7Rig rig;
    FirmwareCases::Launcher launcher;
    const QString settings = rig.folder.filePath(QStringLiteral("Settings/Korvo Q7 RGB"));
    const QString words = FirmwareCases::prepare(failure, rig.folder.filePath(QStringLiteral("KorvoQ7FW.zip")),
                                                 QStringLiteral("KORVO Q7 Updater.exe"),
                                                 settings + QStringLiteral("/backupProfile2.mv0"), launcher);

    rig.device->updateFirmware(QStringLiteral("KorvoQ7FW.zip"));

    QVERIFY2(FirmwareCases::told(rig.shell.messages, words), qPrintable(rig.shell.messages.join(u'\n')));
    QVERIFY(rig.shell.messages.first().contains(rig.device->displayName()));
    QCOMPARE(launcher.starts.size(), failure == FirmwareCases::UpdaterDoesNotStart ? 1 : 0);
    QCOMPARE(FirmwareCases::backupsLeft(settings), QStringList());
    QVERIFY(!rig.device->firmwareVersion().isEmpty());
}

void TestKorvoQ7Device::deleteWhileTheMouseKeepsReporting()
{
    KorvoQ7Rig rig;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 20; ++i)
            rig.sim->sendEvent(report(1 + (i % 5), 2));
        rig.device.reset();
        QCoreApplication::processEvents();
        rig.device = std::make_unique<KorvoRGBQ7>(SimKorvoQ7::ProductId);
        QCOMPARE(rig.device->profiles().size(), 5);
    }
}

void TestKorvoQ7Device::modelsAgreeWithTheProgram()
{
    registerKorvoRGBQ7Family(); // its rows of the class table
    for (const KorvoQ7Model &m : KorvoQ7Models) {
        QCOMPARE(korvoQ7Model(m.productId), &m);
        QSettings table(sourceFolder() + QStringLiteral("/packs/basic/devices.ini"), QSettings::IniFormat);
        table.beginGroup(QString::number(m.deviceId));
        QCOMPARE(table.value(QStringLiteral("vid")).toString().toUInt(nullptr, 16), uint(KorvoQ7VendorId));
        QCOMPARE(table.value(QStringLiteral("pid")).toString().toUInt(nullptr, 16), uint(m.productId));
        QCOMPARE(table.value(QStringLiteral("type")).toString(), QStringLiteral("0"));
        QCOMPARE(table.value(QStringLiteral("lib")).toString(), QLatin1String(m.packKey) + QStringLiteral(".qrs"));
        QCOMPARE(table.value(QStringLiteral("modelName")).toString(), QLatin1String(m.tableName));
        QCOMPARE(HIDDevice::deviceIdOf(DeviceFamily::KorvoRGBQ7, m.productId), m.deviceId);

        QFile rules(sourceFolder() + QStringLiteral("/platform/udev/70-kelm.rules"));
        QVERIFY(rules.open(QIODevice::ReadOnly));
        const QByteArray line = QStringLiteral("ATTRS{idVendor}==\"%1\", ATTRS{idProduct}==\"%2\"")
                                    .arg(KorvoQ7VendorId, 4, 16, QLatin1Char('0'))
                                    .arg(m.productId, 4, 16, QLatin1Char('0'))
                                    .toLatin1();
        QVERIFY2(rules.readAll().contains(line), line.constData());
    }
}

void TestKorvoQ7Device::madeOnAWorkerHoldsWhatThePlainOneHolds_data()
{
    QTest::addColumn<int>("deviceId");
    QTest::addColumn<quint16>("productId");
    QTest::addColumn<Start>("start");
    for (const KorvoQ7Model &model : KorvoQ7Models) {
        const QByteArray name(model.modelName);
        QTest::addRow("%s, as made", name.constData()) << model.deviceId << model.productId << Start::AsMade;
        QTest::addRow("%s, names no profile", name.constData()) << model.deviceId << model.productId << Start::ProfileUnread;
        QTest::addRow("%s, a key's macro file is gone", name.constData())
            << model.deviceId << model.productId << Start::MacroFileGone;
        QTest::addRow("%s, gives nothing at first", name.constData()) << model.deviceId << model.productId << Start::ReadsFail;
    }
}

// The device made as the program makes it: its plug-in reads on a thread of its own, which
// hands it to the GUI thread, and attach() there; against the device the plain constructor
// makes of the same mouse.
void TestKorvoQ7Device::madeOnAWorkerHoldsWhatThePlainOneHolds()
{
    QFETCH(int, deviceId);
    QFETCH(quint16, productId);
    QFETCH(Start, start);
    registerKorvoRGBQ7Family();
    // Each in a world of its own: the same mouse, the same program folder.
    Made made[2];
    for (const bool onWorker : {false, true}) {
        TempProgramFolder folder;
        SimBusScope scope;
        ShortcutScope shortcuts;
        RecordingShell shell;
        SimKorvoQ7 mouse(productId);
        std::unique_ptr<FaultRig> fault;
        prepare(start, mouse, folder, fault);
        scope.bus().plug(&mouse);
        std::unique_ptr<KorvoRGBQ7> device;
        if (onWorker) {
            device = madeOnAWorker(deviceId);
            QVERIFY(device);
            QCOMPARE(device->thread(), QThread::currentThread());
            // The reads alone: nothing reached the desktop or the shell.
            QCOMPARE(shell.calls, QStringList());
            device->attach();
        } else {
            device = std::make_unique<KorvoRGBQ7>(productId);
        }
        made[onWorker] = {programCopy(*device), shell.calls, mouse.block(4) + mouse.block(8) + mouse.block(6)};
        device.reset();
        fault.reset();
        scope.bus().unplug(&mouse);
        Ketrel::setDataFolder(QString());
        QCOMPARE(mouse.protocolErrors(), QStringList());
    }
    QCOMPARE(made[1].copy, made[0].copy);
    QCOMPARE(made[1].shellCalls, made[0].shellCalls);
    QCOMPARE(made[1].mouseBlocks.toHex(), made[0].mouseBlocks.toHex());
    QVERIFY(!made[1].shellCalls.filter(QStringLiteral("profile Profile")).isEmpty());
    HIDDevice::unregisterFamily(DeviceFamily::KorvoRGBQ7);
}

void TestKorvoQ7Device::madeOnAWorkerLivesOnTheGuiThread()
{
    registerKorvoRGBQ7Family();
    // The pages' shared components come from the basic pack, as in the program.
    static const bool basicPack = QResource::registerResource(builtProgramFolder() + QStringLiteral("/basic.qrs"));
    QVERIFY(basicPack);
    TempProgramFolder folder;
    SimBusScope scope;
    ShortcutScope shortcuts;
    RecordingShell shell;
    RecordingOsd osd;
    RecordingSound sound;
    SimKorvoQ7 mouse;
    scope.bus().plug(&mouse);
    QVERIFY(folder.copyBuilt({QStringLiteral("KorvoQ7.qrs")}));
    QVERIFY(folder.write(QStringLiteral("Sound/click.wav"), QByteArray("RIFF")));
    QVERIFY(folder.write(QStringLiteral("Timer/t.ini"), "[Countdown]\r\nsec=30\r\n"));

    std::unique_ptr<KorvoRGBQ7> device = madeOnAWorker(KorvoQ7Models[0].deviceId);
    QVERIFY(device);
    // The library reads the mouse's events from the first step on; what it reports before
    // attach() waits for it, and then comes after the start's own notice.
    QueuedSignalCount reported(device.get(), &KorvoRGBQ7::vendorCmd);
    mouse.sendEvent(report(2, 2));
    QTRY_COMPARE(reported.count(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(shell.calls, QStringList());
    QCOMPARE(device->currentProfileIndex(), 0);
    device->attach();
    QCOMPARE(device->currentProfileIndex(), 1);
    QCOMPARE(shell.calls.filter(QStringLiteral("profile")),
             (QStringList{QStringLiteral("profile Profile 1 0"), QStringLiteral("profile Profile 2 1")}));

    // Its settings file writes what waits for the event loop.
    KorvoRGBQ7Profile *p = device->profileAt(1);
    p->setLiftOffSetting(7);
    QCoreApplication::processEvents();
    QVERIFY(fileOrMissing(folder.filePath(QStringLiteral("Settings/Korvo Q7 RGB/Korvo Q7 RGB.ini")))
                .contains("liftOffSetting=7"));

    // A key press plays its sound and starts its timer; the sound that played to its end lets go
    // of its file.
    const QString click = folder.filePath(QStringLiteral("Sound/click.wav"));
    p->setNotifier(0, {true, click, 0, false, true, folder.filePath(QStringLiteral("Timer/t.ini")), 1});
    mouse.sendEvent(report(2, 2, 0x01));
    QTRY_COMPARE(reported.count(), 2);
    QCoreApplication::processEvents();
    QCOMPARE(sound.played, QStringList{QStringLiteral("play ") + click});
    QVERIFY(device->isTimerNotifierRunning(0));
    QCOMPARE(sound.players.size(), 1);
    emit sound.players.first()->finished();
    QCOMPARE(sound.players.first()->source(), QString());

    // The window opens on it and follows what the mouse reports.
    QWidget kelm;
    kelm.resize(1024, 690);
    std::unique_ptr<HIDDeviceUI> window(device->createUI(&kelm));
    QVERIFY(window);
    QCOMPARE(device->deviceWindow(), window.get());
    QObject *power = PageDriver::findDeep(static_cast<KorvoRGBQ7UI *>(window.get())->view()->rootObject(),
                                          QStringLiteral("swLighting"));
    QVERIFY(power);
    PageDriver::findDeep(static_cast<KorvoRGBQ7UI *>(window.get())->view()->rootObject(),
                         QStringLiteral("pageMouseLuminance"))
        ->setProperty("visible", true);
    QVERIFY(power->property("checked").toBool());
    mouse.sendEvent(QByteArray::fromHex("82020000000000"));
    QTRY_COMPARE(reported.count(), 3);
    QCoreApplication::processEvents();
    QVERIFY(!power->property("checked").toBool());

    window.reset();
    device.reset();
    scope.bus().unplug(&mouse);
    Ketrel::setDataFolder(QString());
    HIDDevice::unregisterFamily(DeviceFamily::KorvoRGBQ7);
    QCOMPARE(mouse.protocolErrors(), QStringList());
}

QTEST_MAIN(TestKorvoQ7Device)
#include "tst_korvoq7device.moc"
