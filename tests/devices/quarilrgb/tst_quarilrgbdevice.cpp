#include "tests/devices/quarilrgb/quarilrgbrig.h"
#include "tests/kit/eventspy.h"

#include "framework/macroquarilrgb.h"
#include "libs/plk8306fw/plk8306fw.h"
#include "framework/hiddeviceui.h"
#include "platform/process/processlauncher.h"
#include "tests/kit/firmwarecases.h"
#include "platform/sound/audioplayer.h"
#include "platform/sound/keysoundplayers.h"
#include "tests/kit/xvfbserver.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>

using namespace QuarilRGBCommands;

namespace {

const QString QuarilUpdater = QStringLiteral("PLK8306FWV2.02.exe");

// A window in the forced-update state of the first firmware versions.
class ForcedUpdateWindow : public HIDDeviceUI
{
public:
    explicit ForcedUpdateWindow(HIDDevice *device) : HIDDeviceUI(nullptr, device)
    {
        setProperty("firmwareUpdateRunning", true);
    }
    int deviceType() override { return 27; }
    void setLanguage(int) override {}
};

// A player that writes what it is asked to do into a log.
class LoggingPlayer : public AudioPlayer
{
public:
    explicit LoggingPlayer(QStringList *log) : log(log) {}
    void setSource(const QString &path) override { file = path; }
    QString source() const override { return file; }
    void play() override
    {
        playing = !file.isEmpty();
        if (playing)
            *log << QStringLiteral("play ") + file;
    }
    void stop() override { playing = false; }
    void clear() override
    {
        playing = false;
        file.clear();
    }
    bool isStopped() const override { return !playing; }
    QStringList *log;
    QString file;
    bool playing = false;
};

} // namespace

// The device object's life: construction, events, profile switches, on-the-fly recording and
// the firmware update.
class TestQuarilRGBDevice : public QObject
{
    Q_OBJECT
private slots:
    void constructionReadsTheKeyboard();
    void oldFirmwareSkipsTheMacroMemory();
    void keyboardWithoutCommandInterface();
    void profileSwitch();
    void profileEvents_data();
    void profileEvents();
    void keyStateEvents();
    void softwareFunctionEvents();
    void programFunctionsOnlyForAKeyHoldingThem_data();
    void programFunctionsOnlyForAKeyHoldingThem();
    void otfRecordingSavesToG1();
    void otfTimeoutStopsTheRecording();
    void otfAnswerAfterTheRecordingEnded();
    void firmwareUpdateWritesBackups();
    void forcedFirmwareUpdateHandsTheKeyboardOver();
    void failedFirmwareUpdateTellsTheUser_data();
    void failedFirmwareUpdateTellsTheUser();
    void hookRemovedWithTheWindowItWasInstalledFor();
};

void TestQuarilRGBDevice::constructionReadsTheKeyboard()
{
    QuarilRig rig([](SimQuarilRGB &sim) {
        sim.setCurrentProfile(4);
        sim.setKeyEntry(2, 8, 0x00001400);
    });
    QList<quint8> expected{0x80, 0x82};
    for (int p = 0; p < 6; ++p)
        expected << 0x88 << 0x94 << 0x8D;
    QCOMPARE(rig.sim->commandCodes(), expected);
    QCOMPARE(rig.device->firmwareVersion(), QStringLiteral("3.05"));
    QCOMPARE(rig.device->currentProfileNumber(), quint8(4));
    QCOMPARE(rig.device->profiles().size(), 6);
    QCOMPARE(rig.profile(2)->keyCode(8), 0x00001400u);
    QCOMPARE(rig.profile(1)->keyCode(8), 0x00000400u);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(rig.profile(0)->ledModel()), 4), rig.sim->ledModel());
    QVERIFY(rig.device->isReading());
    QVERIFY(!rig.device->transport()->isOpen());
}

void TestQuarilRGBDevice::oldFirmwareSkipsTheMacroMemory()
{
    QuarilRig rig([](SimQuarilRGB &sim) {
        sim.setFirmwareVersion(1, 0);
        sim.setKeyEntry(0, 10, 0x04012200);
    });
    QVERIFY(!rig.sim->commandCodes().contains(0x91));
    rig.sim->clearLog();

    QuarilRig newer([](SimQuarilRGB &sim) { sim.setKeyEntry(0, 10, 0x04012200); });
    QVERIFY(newer.sim->commandCodes().contains(0x91));
}

void TestQuarilRGBDevice::keyboardWithoutCommandInterface()
{
    TempProgramFolder folder;
    QuarilShell shell;
    SimBusScope scope;
    std::unique_ptr<SimQuarilRGB> sim(SimQuarilRGB::withoutCommandInterface());
    scope.bus().plug(sim.get());
    {
        QuarilRGB device(0x1B80B500u);
        QVERIFY(!device.hasCommandInterface());
        QVERIFY(!device.isReading());
        // The profiles are there with the factory keys, so that nothing finds none.
        QCOMPARE(device.profiles().size(), 6);
        QVERIFY(device.currentProfile());
        QVERIFY(device.currentProfile()->isKeyDefault(8));
        QCOMPARE(device.firmwareVersion(), QString());
        QVERIFY(!device.isMacroModified());
    }
    scope.bus().unplug(sim.get());
    QCOMPARE(sim->protocolErrors(), QStringList());
}

void TestQuarilRGBDevice::profileSwitch()
{
    QuarilRig rig;
    rig.profile(3)->setName(QStringLiteral("Racing"));
    rig.sim->clearLog();
    rig.device->setCurrentProfile(3);
    QCOMPARE(rig.sim->commands(), (QList<QByteArray>{setCurrentProfile(3), readCurrentProfile()}));
    QCOMPARE(rig.sim->currentProfile(), quint8(3));
    QCOMPARE(rig.device->currentProfileNumber(), quint8(3));
    QCOMPARE(rig.shell.calls, QStringList{QStringLiteral("profile Racing 3")});
    // The same profile again sends nothing.
    rig.sim->clearLog();
    rig.device->setCurrentProfile(3);
    QCOMPARE(rig.sim->commands(), QList<QByteArray>());

    // By application, first profile whose match is the file name exactly.
    rig.profile(1)->setMatchApplication(2, QStringLiteral("game.exe"));
    rig.profile(4)->setMatchApplication(0, QStringLiteral("game.exe"));
    QCOMPARE(rig.device->profileForApplication(QStringLiteral("game.exe")), 1);
    QCOMPARE(rig.device->profileForApplication(QStringLiteral("GAME.exe")), -1);
    QCOMPARE(rig.device->profileForApplication(QString()), -1);
    rig.device->switchProfileByApplication(QStringLiteral("game.exe"));
    QCOMPARE(rig.sim->currentProfile(), quint8(1));
}

void TestQuarilRGBDevice::profileEvents_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("notices");
    QTest::addRow("profile 7 is cut to 5") << QByteArray::fromHex("04000700") << 5 << 1;
    QTest::addRow("the current profile only reloads") << QByteArray::fromHex("04000200") << 2 << 0;
    QTest::addRow("report of another id") << QByteArray::fromHex("05000400") << 2 << 0;
}

void TestQuarilRGBDevice::profileEvents()
{
    QFETCH(QByteArray, report);
    QFETCH(int, current);
    QFETCH(int, notices);
    QuarilRig rig([](SimQuarilRGB &sim) { sim.setCurrentProfile(2); });
    EventSpy events(rig.device.get(), &QuarilRGB::vendorCmd);
    rig.sim->sendEvent(report);
    // A report that always arrives orders the check after the one under test.
    rig.sim->sendEvent(QByteArray::fromHex("04FF0000"));
    QTRY_VERIFY(!events.isEmpty() && events.last() == 0x04FF0000u);
    QCoreApplication::processEvents();
    QCOMPARE(int(rig.device->currentProfileNumber()), current);
    QCOMPARE(rig.shell.calls.size(), notices);
}

void TestQuarilRGBDevice::keyStateEvents()
{
    QStringList played;
    int made = 0;
    AudioPlayer::setFactory([&] {
        ++made;
        return std::unique_ptr<AudioPlayer>(new LoggingPlayer(&played));
    });
    const auto systemPlayers = qScopeGuard([] { AudioPlayer::setFactory({}); });
    QuarilRig rig;
    const QString sound = rig.folder.filePath(QStringLiteral("Sound/click.wav"));
    QVERIFY(rig.folder.write(QStringLiteral("Sound/click.wav"), "RIFF"));
    rig.profile(0)->setNotifier(20, {true, sound, 0, false, false, QString(), 0});
    rig.profile(0)->setNotifier(19, {true, sound, 0, false, false, QString(), 0});

    QMetaObject::invokeMethod(rig.device.get(), "slotVendorCmd", Q_ARG(uint, 0x040203FBu));
    QCOMPARE(played, QStringList{QStringLiteral("play ") + sound});
    QCOMPARE(rig.device->keyStateByte(3), quint8(0xFB));
    // The same state again fires nothing.
    QMetaObject::invokeMethod(rig.device.get(), "slotVendorCmd", Q_ARG(uint, 0x040203FBu));
    QCOMPARE(played.size(), 1);
    // Bits 6 and 7 never fire.
    QMetaObject::invokeMethod(rig.device.get(), "slotVendorCmd", Q_ARG(uint, 0x0402033Fu));
    QCOMPARE(played.size(), 1);
    // Key 20 goes up again; key 19 stays down.
    QMetaObject::invokeMethod(rig.device.get(), "slotVendorCmd", Q_ARG(uint, 0x040203C2u));
    QCOMPARE(played.size(), 2);
    // Columns beyond the keyboard's 21 are dropped: the keys a column 21 would hold play nothing.
    for (uchar k = 126; k < 132; ++k)
        rig.profile(0)->setNotifier(k, {true, sound, 0, false, false, QString(), 0});
    // The report changes no column the keyboard has either (a column past the end must not
    // land in another).
    QList<quint8> columns;
    for (int c = 0; c < 21; ++c)
        columns << rig.device->keyStateByte(c);
    QMetaObject::invokeMethod(rig.device.get(), "slotVendorCmd", Q_ARG(uint, 0x04021500u));
    for (int c = 0; c < 21; ++c)
        QCOMPARE(rig.device->keyStateByte(c), columns.at(c));
    QCOMPARE(played.size(), 2);
    // The notice sounds are the keys' own, never the shell's music.
    QVERIFY(rig.shell.calls.filter(QStringLiteral("play ")).isEmpty());

    // Both sounds were key 20's, on its one player; another press starts it again on that player.
    QCOMPARE(made, 1);
    QMetaObject::invokeMethod(rig.device.get(), "slotVendorCmd", Q_ARG(uint, 0x040203C6u));
    QMetaObject::invokeMethod(rig.device.get(), "slotVendorCmd", Q_ARG(uint, 0x040203C2u));
    QCOMPARE(played.size(), 3);
    QCOMPARE(made, 1);
    AudioPlayer *key20 = rig.device->keySoundPlayers()->player(20);
    QVERIFY(key20);
    QCOMPARE(key20->source(), sound);
    // A sound that played to its end lets go of its file.
    emit key20->finished();
    QVERIFY(key20->source().isEmpty());
}

void TestQuarilRGBDevice::softwareFunctionEvents()
{
    QuarilRig rig;
    rig.profile(0)->setKeyArguments(9, {QStringLiteral("https://example.org")});
    rig.profile(0)->setKeyArguments(10, {QStringLiteral("/tmp/tool")});
    rig.profile(0)->setKey(30, 0x0A1A00FB);
    QMetaObject::invokeMethod(rig.device.get(), "slotVendorCmd", Q_ARG(uint, 0x041A0209u));
    QMetaObject::invokeMethod(rig.device.get(), "slotVendorCmd", Q_ARG(uint, 0x041A010Au));
    QMetaObject::invokeMethod(rig.device.get(), "slotVendorCmd", Q_ARG(uint, 0x041A00FBu));
    QCOMPARE(rig.shell.calls, (QStringList{QStringLiteral("url https://example.org"),
                                          QStringLiteral("url file:////tmp/tool"), QStringLiteral("restart")}));
}

void TestQuarilRGBDevice::programFunctionsOnlyForAKeyHoldingThem_data()
{
    QTest::addColumn<uint>("event");
    QTest::addColumn<QString>("call");
    QTest::newRow("restart") << 0x041A00FBu << QStringLiteral("restart");
    QTest::newRow("media player") << 0x041A00FCu << QStringLiteral("media player");
    QTest::newRow("phone") << 0x041A00FDu << QStringLiteral("phone");
    QTest::newRow("settings window") << 0x041A00FFu << QStringLiteral("settings window");
}

void TestQuarilRGBDevice::programFunctionsOnlyForAKeyHoldingThem()
{
    QFETCH(uint, event);
    QFETCH(QString, call);
    QuarilRig rig([](SimQuarilRGB &sim) { sim.setCurrentProfile(1); });
    const quint32 function = 0x0A1A0000u | (event & 0xFFu);
    // Another profile's key does not count.
    rig.profile(0)->setKey(30, function);
    QMetaObject::invokeMethod(rig.device.get(), "slotVendorCmd", Q_ARG(uint, event));
    QCOMPARE(rig.shell.calls, QStringList());
    rig.profile(1)->setKey(31, function);
    QMetaObject::invokeMethod(rig.device.get(), "slotVendorCmd", Q_ARG(uint, event));
    QCOMPARE(rig.shell.calls, QStringList{call});
}

void TestQuarilRGBDevice::otfRecordingSavesToG1()
{
    QuarilRig rig;
    QMetaObject::invokeMethod(rig.device.get(), "slotVendorCmd", Q_ARG(uint, 0x04030000u));
    QCOMPARE(rig.device->otfStep(), 1);
    QVERIFY(rig.device->isRecording());
    QCOMPARE(rig.sim->otfIndication(), QByteArray::fromHex("0202"));
    rig.device->recordKeyState(0x41, true, 0, {});
    rig.device->recordKeyState(0x41, false, 120, {});
    rig.shell.answer = 0;
    rig.shell.onMessage = [&] { QCOMPARE(rig.sim->otfIndication(), QByteArray::fromHex("0201")); };
    QMetaObject::invokeMethod(rig.device.get(), "slotVendorCmd", Q_ARG(uint, 0x04030000u));
    QTRY_COMPARE(rig.device->otfStep(), 0);
    QVERIFY(!rig.device->isRecording());
    QCOMPARE(rig.sim->otfIndication(), QByteArray::fromHex("0000"));
    QCOMPARE(rig.shell.messages.size(), 1);
    QCOMPARE(rig.shell.titles, QStringList{QStringLiteral("KELM - OTF Macro recording")});

    const QStringList args = rig.profile(0)->keyArguments(QuarilRGB::OtfKeyG1);
    QCOMPARE(args.size(), 1);
    QVERIFY2(args.first().startsWith(QStringLiteral("Macro/QUARIL RGB/OTF_")), qPrintable(args.first()));
    const QByteArray file = rig.folder.read(args.first());
    QCOMPARE(file, Macro::encodeMacroText({QStringLiteral("Send {a down}"), QStringLiteral("Sleep, 120"),
                                           QStringLiteral("Send {a up}")}));
    const quint32 definition = rig.sim->keyEntry(0, QuarilRGB::OtfKeyG1);
    QCOMPARE(definition >> 24, 0x04u);
    const int block = int(definition >> 8 & 0xFF);
    QCOMPARE(block, 34);
    Macro::QuarilRGB codec(QStringLiteral("3.05"), 0x1B80B500u, 1);
    QVERIFY(codec.load(rig.folder.filePath(args.first())));
    uint length = 0;
    const uchar *bytes = codec.output(&length);
    QCOMPARE(rig.sim->macroBlock(block), QByteArray(reinterpret_cast<const char *>(bytes), 192));
}

void TestQuarilRGBDevice::otfTimeoutStopsTheRecording()
{
    QuarilRig rig;
    QMetaObject::invokeMethod(rig.device.get(), "slotVendorCmd", Q_ARG(uint, 0x04030000u));
    QVERIFY(rig.device->isRecording());
    QCOMPARE(rig.device->otfTimer()->interval(), 125000);
    QMetaObject::invokeMethod(rig.device.get(), "slotTimerOTFLed");
    QCOMPARE(rig.device->otfStep(), 0);
    QCOMPARE(rig.sim->otfIndication(), QByteArray::fromHex("0000"));
    // The key polling is off again, so the next press starts a new recording.
    QVERIFY(!rig.device->isRecording());
    QMetaObject::invokeMethod(rig.device.get(), "slotVendorCmd", Q_ARG(uint, 0x04030000u));
    QCOMPARE(rig.device->otfStep(), 1);
}

void TestQuarilRGBDevice::otfAnswerAfterTheRecordingEnded()
{
    QuarilRig rig;
    const quint32 before = rig.sim->keyEntry(0, QuarilRGB::OtfKeyG1);
    QMetaObject::invokeMethod(rig.device.get(), "slotVendorCmd", Q_ARG(uint, 0x04030000u));
    rig.device->recordKeyState(0x41, true, 0, {});
    rig.device->recordKeyState(0x41, false, 50, {});
    // The time-out comes while the question is open; "Yes" then saves nothing.
    rig.shell.onMessage = [&] { QMetaObject::invokeMethod(rig.device.get(), "slotTimerOTFLed"); };
    rig.shell.answer = 0;
    QMetaObject::invokeMethod(rig.device.get(), "slotVendorCmd", Q_ARG(uint, 0x04030000u));
    QTRY_COMPARE(rig.device->otfStep(), 0);
    QCOMPARE(rig.sim->keyEntry(0, QuarilRGB::OtfKeyG1), before);
    QVERIFY(rig.profile(0)->keyArguments(QuarilRGB::OtfKeyG1).isEmpty());
    QVERIFY(QDir(rig.folder.filePath(QStringLiteral("Macro/QUARIL RGB"))).isEmpty());
}

void TestQuarilRGBDevice::firmwareUpdateWritesBackups()
{
    FirmwareCases::Launcher launcher;
    QuarilRig rig;
    const QString updaterFolder = rig.folder.filePath(QStringLiteral("FWUpdater/QUARIL RGB"));
    // An earlier update left its updater; this archive brings its own, which is what runs.
    QVERIFY(rig.folder.write(QStringLiteral("FWUpdater/QUARIL RGB/") + QuarilUpdater, "old"));
    const QString archive = rig.folder.filePath(QStringLiteral("download/fw.zip"));
    QVERIFY(FirmwareCases::makeZip(archive, {{QuarilUpdater, "new"}}));
    QTest::ignoreMessage(QtWarningMsg, "InstallHook Fail");
    rig.device->updateFirmware(archive);

    QCOMPARE(rig.folder.read(QStringLiteral("Settings/QUARIL RGB/backup.bin")),
             QByteArray::fromHex("003A9B0881ECBC4DD9"));
    for (int i = 1; i <= 6; ++i)
        QVERIFY(QFile::exists(rig.folder.filePath(QStringLiteral("Settings/QUARIL RGB/backupProfile%1.kq0").arg(i))));
    QCOMPARE(launcher.starts.size(), 1);
    QCOMPARE(launcher.starts.first().program, updaterFolder + QLatin1Char('/') + QuarilUpdater);
    QCOMPARE(QDir(launcher.starts.first().workingFolder).absolutePath(), QDir(updaterFolder).absolutePath());
    QCOMPARE(rig.folder.read(QStringLiteral("FWUpdater/QUARIL RGB/") + QuarilUpdater), QByteArray("new"));
    QVERIFY(QFileInfo(updaterFolder + QLatin1Char('/') + QuarilUpdater).isExecutable());
    // The downloaded archive is used up.
    QVERIFY(!QFile::exists(archive));
    QCOMPARE(rig.shell.messages, QStringList());
    QCOMPARE(rig.shell.calls.filter(QStringLiteral("close")), QStringList());
}

void TestQuarilRGBDevice::forcedFirmwareUpdateHandsTheKeyboardOver()
{
    FirmwareCases::Launcher launcher;
    QuarilRig rig([](SimQuarilRGB &sim) { sim.setFirmwareVersion(2, 0); });
    ForcedUpdateWindow window(rig.device.get());
    rig.device->setWindow(&window);
    const QString archive = rig.folder.filePath(QStringLiteral("fw.zip"));
    QVERIFY(FirmwareCases::makeZip(archive, {{QuarilUpdater, "new"}}));
    QTest::ignoreMessage(QtWarningMsg, "InstallHook Fail");
    rig.device->updateFirmware(archive);
    QCOMPARE(launcher.starts.size(), 1);
    QCOMPARE(rig.shell.calls.filter(QStringLiteral("close")), QStringList{QStringLiteral("close 27")});
    rig.device->setWindow(nullptr);
}

void TestQuarilRGBDevice::failedFirmwareUpdateTellsTheUser_data()
{
    FirmwareCases::addRows();
}

// Even in the forced-update state the keyboard stays with the program when its updater did not start.
void TestQuarilRGBDevice::failedFirmwareUpdateTellsTheUser()
{
    QFETCH(int, failure);
    FirmwareCases::Launcher launcher;
    QuarilRig rig([](SimQuarilRGB &sim) { sim.setFirmwareVersion(2, 0); });
    ForcedUpdateWindow window(rig.device.get());
    rig.device->setWindow(&window);
    const QString settings = rig.device->settingsFolder();
    const QString download = rig.folder.filePath(QStringLiteral("fw.zip"));
    const QString words = FirmwareCases::prepare(failure, download, QuarilUpdater,
                                                 settings + QStringLiteral("/backupProfile3.kq0"), launcher);

    rig.device->updateFirmware(download);

    QVERIFY2(FirmwareCases::told(rig.shell.messages, words), qPrintable(rig.shell.messages.join(u'\n')));
    QVERIFY(rig.shell.messages.first().contains(QLatin1String("QUARIL RGB")));
    QCOMPARE(rig.shell.calls.filter(QStringLiteral("close")), QStringList());
    QCOMPARE(launcher.starts.size(), failure == FirmwareCases::UpdaterDoesNotStart ? 1 : 0);
    QCOMPARE(FirmwareCases::backupsLeft(settings), QStringList());
    QCOMPARE(rig.device->firmwareVersion(), QStringLiteral("2.00"));
    rig.device->setWindow(nullptr);
}

void TestQuarilRGBDevice::hookRemovedWithTheWindowItWasInstalledFor()
{
    if (!XvfbServer::missingReason().isEmpty())
        QSKIP(qPrintable(XvfbServer::missingReason()));
    XvfbServer xvfb;
    QString error;
    QVERIFY2(xvfb.start(&error), qPrintable(error));
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", xvfb.displayName());
    RecordingProcessLauncher launcher;
    ProcessLauncher::setInstance(&launcher);
    {
        QuarilRig rig;
        rig.shell.windowId = 0x400001;
        QVERIFY(FirmwareCases::makeZip(rig.folder.filePath(QStringLiteral("fw.zip")), {{QuarilUpdater, "x"}}));
        rig.device->updateFirmware(rig.folder.filePath(QStringLiteral("fw.zip")));
        // Installed: nobody else gets it.
        QCOMPARE(InstallHook(0x500001), 0);
        // The settings window was closed and opened again with another id.
        rig.shell.windowId = 0x600001;
    }
    // The keyboard went away: its hook went with it.
    QCOMPARE(InstallHook(0x500001), 1);
    QVERIFY(UnInstallHook(0x500001) != 0);
    ProcessLauncher::setInstance(nullptr);
    qputenv("DISPLAY", display);
    xvfb.stop();
}

QTEST_MAIN(TestQuarilRGBDevice)
#include "tst_quarilrgbdevice.moc"
