#include "tests/devices/quarilr7rgb/quarilr7rgbrig.h"
#include "tests/kit/eventspy.h"

#include "devices/quarilrgb/quarilrgbkeys.h"
#include "framework/hiddeviceui.h"
#include "framework/macro.h"
#include "framework/macroquarilrgb.h"
#include "libs/plk8306fw/plk8306fw.h"
#include "platform/process/processlauncher.h"
#include "sim/simcatalogue.h"
#include "tests/kit/firmwarecases.h"
#include "tests/kit/xdisplaytools.h"
#include "tests/kit/xvfbserver.h"

#include <QDir>
#include <QScopeGuard>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTranslator>
#include <QFile>
#include <QTimer>

#include <ctime>

using namespace QuarilRGBCommands;

namespace {

const QString R7Updater = QStringLiteral("PLK8306FWV2.02.exe");

// A settings window in the forced-update state of the first firmware versions.
class R7UpdateWindow : public HIDDeviceUI
{
public:
    R7UpdateWindow(HIDDevice *device, int type) : HIDDeviceUI(nullptr, device), type(type)
    {
        setProperty("firmwareUpdateRunning", true);
    }
    int deviceType() override { return type; }
    void setLanguage(int) override {}
    int type;
};

// Notes at each start whether the updater hook was already held then.
class HookWatchingLauncher : public FirmwareCases::Launcher
{
public:
    bool startDetachedIn(const QString &program, const QStringList &arguments, const QString &folder) override
    {
        // Another caller is refused while the device's hook is in place.
        hookHeldAtStart << (InstallHook(0x700001) == 0);
        if (!hookHeldAtStart.last())
            UnInstallHook(0x700001);
        return FirmwareCases::Launcher::startDetachedIn(program, arguments, folder);
    }
    QList<bool> hookHeldAtStart;
};

} // namespace

// The R7 device object: its two models, construction against the simulated keyboard, profile
// switching, on-the-fly recording, the start-up macro check and the firmware update.
class TestQuarilR7RGBDevice : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void models_data();
    void models();
    void construction_data();
    void construction();
    void oldFirmwareLeavesTheMacroMemory();
    void profileByApplication();
    void keyboardReportsAnUnknownProfile();
    void resets();
    void profilesOfAFreshKeyboard();
    void keyboardEvents_data();
    void keyboardEvents();
    void keyFunctionText_data();
    void keyFunctionText();
    void catalogueFollowsTheSystem_data();
    void catalogueFollowsTheSystem();
    void catalogueFollowsTheLanguage();
    void everyFunctionIsNamed_data();
    void everyFunctionIsNamed();
    void textsFollowTheLanguage();
    void otfTimeoutEndsTheRecording();
    void otfRecordingSavesToTheChosenKey_data();
    void otfRecordingSavesToTheChosenKey();
    void otfQuestionOutlivedByTheDevice();
    void emptyOtfRecordingIsTold();
    void zoomBlockAtStartBecomesAFile();
    void newMacroFileIsNamedByTheLocalTime();
    void keysSharingABlockAtStartGetTheirOwnFiles();
    void malformedMacroNeverWipesProfiles();
    void failedFirmwareUpdateTellsTheUser_data();
    void failedFirmwareUpdateTellsTheUser();
    void firmwareUpdateBacksUpAndStartsTheUpdater();
    void eachEditionUpdatesItsOwnKeyboard();
    void hookInstalledBeforeTheUpdaterAndRemovedWithTheDevice();
};

void TestQuarilR7RGBDevice::initTestCase()
{
    registerQuarilR7RGBFamily();
}

void TestQuarilR7RGBDevice::models_data()
{
    QTest::addColumn<uint>("vidPid");
    QTest::addColumn<int>("deviceId");
    QTest::addColumn<QString>("modelName");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("pack");
    QTest::addRow("R7") << 0x1B80B506u << 29 << QStringLiteral("QUARIL RGB R7") << QStringLiteral("kq0")
                        << QStringLiteral("quarilR7RGB");
    QTest::addRow("KAV 2") << 0x1B80B510u << 37 << QStringLiteral("KAV2 RGB") << QStringLiteral("kq1")
                           << QStringLiteral("quarilR7RGBOEM");
}

void TestQuarilR7RGBDevice::models()
{
    QFETCH(uint, vidPid);
    QFETCH(int, deviceId);
    QFETCH(QString, modelName);
    QFETCH(QString, extension);
    QFETCH(QString, pack);
    const QuarilRGBModel *m = quarilR7RGBModelOf(vidPid);
    QVERIFY(m);
    QCOMPARE(m, quarilR7RGBEdition().modelOf(vidPid));
    QCOMPARE(m->deviceId, deviceId);
    QCOMPARE(QLatin1String(m->modelName), modelName);
    QCOMPARE(QLatin1String(m->profileExtension), extension);
    QCOMPARE(QLatin1String(m->packKey), pack);
    QCOMPARE(HIDDevice::deviceIdOf(DeviceFamily::QuarilR7RGB, vidPid), deviceId);
    // KELM_SIMULATE finds its simulated keyboard.
    const std::unique_ptr<SimDevice> simulated = SimCatalogue::make(m->productId);
    QVERIFY(dynamic_cast<SimQuarilR7RGB *>(simulated.get()));
    // The other edition's keyboard and another vendor are not this edition's.
    QVERIFY(!quarilR7RGBModelOf(0x1B80B500u));
    QVERIFY(!quarilRGBEdition().modelOf(vidPid));
    QVERIFY(!quarilR7RGBModelOf(0x1B81B506u));
}

void TestQuarilR7RGBDevice::construction_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<QString>("settingsFile");
    QTest::addRow("R7") << 0xB506 << QStringLiteral("Settings/QUARIL RGB R7/QUARIL RGB R7.ini");
    QTest::addRow("KAV 2") << 0xB510 << QStringLiteral("Settings/KAV2 RGB/KAV2 RGB.ini");
}

// The command log of a construction, for both product ids, against the strict keyboard.
void TestQuarilR7RGBDevice::construction()
{
    QFETCH(int, productId);
    QFETCH(QString, settingsFile);
    R7Rig rig(quint16(productId), [](SimQuarilR7RGB &sim) {
        sim.setCurrentProfile(4);
        sim.setKeyEntry(2, 8, 0x00001400);
    });
    QList<QByteArray> expected{readFirmwareVersion(), readCurrentProfile()};
    for (quint8 p = 0; p < 6; ++p)
        expected << readLedModel() << readColour() << readKeyTable(p);
    QCOMPARE(rig.sim->commands(), expected);
    QCOMPARE(rig.device->firmwareVersion(), QStringLiteral("3.05"));
    QCOMPARE(rig.device->currentProfileNumber(), quint8(4));
    QCOMPARE(rig.device->profiles().size(), 6);
    QCOMPARE(rig.profile(2)->keyCode(8), 0x00001400u);
    QCOMPARE(rig.profile(1)->keyCode(8), 0x00000400u);
    QVERIFY(rig.device->isReading());
    QVERIFY(!rig.device->transport()->isOpen());
    rig.profile(0)->setName(QStringLiteral("Mine"));
    rig.device->settings()->sync();
    QVERIFY(QFile::exists(rig.folder.filePath(settingsFile)));
    for (const QString &made : {rig.modelFolder("Profile"), rig.modelFolder("Macro"), QStringLiteral("Timer"),
                                QStringLiteral("Sound")})
        QVERIFY2(QDir(rig.folder.filePath(made)).exists(), qPrintable(made));
}

void TestQuarilR7RGBDevice::oldFirmwareLeavesTheMacroMemory()
{
    R7Rig rig([](SimQuarilR7RGB &sim) {
        sim.setFirmwareVersion(2, 0);
        sim.setKeyEntry(0, 10, 0x04012200);
    });
    QVERIFY(!rig.sim->commandCodes().contains(0x91));
    R7Rig newer([](SimQuarilR7RGB &sim) { sim.setKeyEntry(0, 10, 0x04012200); });
    QVERIFY(newer.sim->commandCodes().contains(0x91));
}

void TestQuarilR7RGBDevice::profileByApplication()
{
    R7Rig rig;
    rig.profile(3)->setName(QStringLiteral("Racing"));
    rig.profile(3)->setMatchApplication(1, QStringLiteral("game.exe"));
    rig.profile(5)->setMatchApplication(0, QStringLiteral("game.exe"));
    rig.sim->clearLog();
    rig.device->switchProfileByApplication(QStringLiteral("GAME.exe"));
    rig.device->switchProfileByApplication(QString());
    QCOMPARE(rig.sim->commands(), QList<QByteArray>());
    rig.device->switchProfileByApplication(QStringLiteral("game.exe"));
    QCOMPARE(rig.sim->commands(), (QList<QByteArray>{QByteArray::fromHex("0002030000000000fa"),
                                                     QByteArray::fromHex("00820000000000007d")}));
    QCOMPARE(rig.sim->currentProfile(), quint8(3));
    QCOMPARE(rig.device->currentProfileNumber(), quint8(3));
    QCOMPARE(rig.shell.calls, QStringList{QStringLiteral("profile Racing 3")});
}

// A profile number beyond the six, at start, after a switch and in an event, is never used to
// find a profile.
void TestQuarilR7RGBDevice::keyboardReportsAnUnknownProfile()
{
    R7Rig rig([](SimQuarilR7RGB &sim) { sim.setCurrentProfile(7); });
    QVERIFY(rig.device->currentProfileNumber() < 6);
    QVERIFY(rig.device->currentProfile());
    QMetaObject::invokeMethod(rig.device.get(), "slotVendorCmd", Q_ARG(uint, 0x04000900u));
    QCOMPARE(rig.device->currentProfileNumber(), quint8(5));
}

// The full reset and the one-profile reset on the wire, with this edition's LED model packet.
void TestQuarilR7RGBDevice::resets()
{
    R7Rig rig([](SimQuarilR7RGB &sim) {
        for (int p = 0; p < 6; ++p)
            sim.setKeyEntry(p, 8, 0x00001400);
    });
    // A profile the keyboard does not have active keeps its keys and lighting.
    rig.sim->clearLog();
    rig.profile(4)->reset();
    QCOMPARE(rig.sim->commandCodes(), (QList<quint8>{0x82, 0x88, 0x94, 0x8D}));
    QCOMPARE(rig.sim->keyEntry(4, 8), 0x00001400u);

    // The active one: its factory keys, the effect of its index and red.
    rig.sim->clearLog();
    rig.profile(0)->reset();
    QCOMPARE(rig.sim->commandCodes(), (QList<quint8>{0x82, 0x0D, 0x08, 0x14, 0x88, 0x94, 0x8D}));
    QCOMPARE(rig.sim->commands().at(2), QByteArray::fromHex("0008000805030101e6"));
    QCOMPARE(rig.sim->keyTable(0), SimQuarilRGB::factoryKeyTable());
    QCOMPARE(rig.sim->ledModel(), QByteArray::fromHex("08050301"));

    rig.sim->clearLog();
    rig.device->resetKeyboard();
    QList<quint8> expected{0x13};
    for (int p = 0; p < 6; ++p)
        expected << 0x0D;
    expected << 0x07;
    for (int i = 0; i < 5; ++i)
        expected << 0x12;
    for (int p = 0; p < 6; ++p)
        expected << 0x88 << 0x94 << 0x8D;
    QCOMPARE(rig.sim->commandCodes(), expected);
    QCOMPARE(rig.sim->commands().first(), QByteArray::fromHex("0013ff0000000000ed"));
    for (int p = 0; p < 6; ++p)
        QCOMPARE(rig.sim->keyTable(p), SimQuarilRGB::factoryKeyTable());
    for (int i = 0; i < 5; ++i)
        QCOMPARE(rig.sim->picture(i), QuarilRGBKeys::defaultPicture(i));
}

// Names, the last key, keys beyond the table and the blueprint of the edition's profiles.
void TestQuarilR7RGBDevice::profilesOfAFreshKeyboard()
{
    R7Rig rig;
    for (int p = 0; p < 6; ++p)
        QCOMPARE(rig.profile(p)->name(), QStringLiteral("Profile %1").arg(p + 1));
    QCOMPARE(rig.device->profileHotKeys(), QStringList{QString()});
    QCOMPARE(rig.device->profileSummaryText(), QStringLiteral("Profile 1: Profile 1\n\n"));

    // Key 125 is the table's last key (the volume up key); 126 and beyond are no key.
    rig.sim->clearLog();
    const uchar *last = rig.profile(0)->keyDefinition(125);
    QVERIFY(last);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(last), 4), QByteArray::fromHex("0300e900"));
    QVERIFY(!rig.profile(0)->keyDefinition(126));
    QVERIFY(!rig.profile(0)->setKey(126, 0x00000400));
    QVERIFY(!rig.profile(0)->isKeyDefault(126));
    QCOMPARE(rig.shell.messages, (QStringList{QStringLiteral("6|alert quarilR7RGB 514|||"),
                                              QStringLiteral("6|alert quarilR7RGB 530|||"),
                                              QStringLiteral("6|alert quarilR7RGB 594|||")}));
    QCOMPARE(rig.sim->commands(), QList<QByteArray>());

    // Only the keys that differ from the factory's.
    rig.profile(0)->setKey(8, 0x00001400);
    rig.profile(0)->setName(QStringLiteral("Work"));
    QCOMPARE(rig.device->profileSummaryText(), QStringLiteral("Profile 1: Work\n\nA:\n    Q\n\n"));
}

void TestQuarilR7RGBDevice::keyboardEvents_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("profile");
    QTest::addRow("the current profile again") << QByteArray::fromHex("04000300") << QStringList() << 3;
    QTest::addRow("profile 9 is the last") << QByteArray::fromHex("04000900")
                                           << QStringList{QStringLiteral("profile Profile 6 5")} << 5;
    QTest::addRow("call KELM") << QByteArray::fromHex("041a00ff") << QStringList{QStringLiteral("settings window")} << 3;
    QTest::addRow("restart without a key holding it") << QByteArray::fromHex("041a00fb") << QStringList() << 3;
    QTest::addRow("run key 32's file") << QByteArray::fromHex("041a0120")
                                      << QStringList{QStringLiteral("url file:///Tools/run.sh")} << 3;
    QTest::addRow("website of key 32") << QByteArray::fromHex("041a0220")
                                      << QStringList{QStringLiteral("url Tools/run.sh")} << 3;
    QTest::addRow("unknown event") << QByteArray::fromHex("04090102") << QStringList() << 3;
}

// Reports of the keyboard through the reader to their handling on the GUI thread.
void TestQuarilR7RGBDevice::keyboardEvents()
{
    QFETCH(QByteArray, report);
    QFETCH(QStringList, calls);
    QFETCH(int, profile);
    R7Rig rig([](SimQuarilR7RGB &sim) {
        sim.setCurrentProfile(3);
        sim.setKeyEntry(3, 40, 0x0A1A00FF);
        sim.setKeyEntry(3, 32, 0x0A1A0120);
    });
    rig.profile(3)->setKeyArguments(32, {QStringLiteral("Tools/run.sh")});
    EventSpy spy(rig.device.get(), &QuarilRGB::vendorCmd);
    rig.sim->sendEvent(report);
    QTRY_COMPARE(spy.size(), 1);
    // The handler runs queued, after the signal.
    QTRY_COMPARE(rig.shell.calls, calls);
    QCoreApplication::processEvents();
    QCOMPARE(rig.shell.calls, calls);
    QCOMPARE(int(rig.device->currentProfileNumber()), profile);
}

void TestQuarilR7RGBDevice::keyFunctionText_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // A launch function keeps the key that holds its target in b3.
    QTest::addRow("launch of key 12") << 0x0A1A010Cu << QStringLiteral("Launch: Run Application or File") << QString();
    QTest::addRow("launch") << 0x0A1A0100u << QStringLiteral("Launch: Run Application or File") << QString();
    // The fixed program functions have b2 = 0: their b3 is the function, never cleared.
    QTest::addRow("call KELM") << 0x0A1A00FFu << QStringLiteral("Call KELM") << QString();
    QTest::addRow("restart") << 0x0A1A00FBu << QStringLiteral("Win: Restart") << QString();
    QTest::addRow("blueprint") << 0x0A1A00FEu << QStringLiteral("Blueprint") << QString();
    QTest::addRow("media player") << 0x0A1A00FCu << QStringLiteral("Media: Open Media Player") << QString();
    QTest::addRow("play") << 0x0300CD00u << QStringLiteral("Media: Play/Pause") << QString();
    QTest::addRow("search on 10") << 0x00E31600u << QStringLiteral("Win: Search") << QString();
    QTest::addRow("stand-by") << 0x01000200u << QStringLiteral("Win: Standby") << QString();
    // Functions of the Quaril Lite this keyboard does not have.
    for (uint lite : {0x0D000100u, 0x0F000000u, 0x0D0000FDu, 0x0F020000u})
        QTest::addRow("lite %08x", lite) << lite << QStringLiteral("Disable") << QString();
    QTest::addRow("nothing") << 0u << QStringLiteral("Disable") << QString();
    QTest::addRow("macro beyond the memory") << 0x04012300u << QStringLiteral("Macro")
                                             << QStringLiteral("6|alert quarilR7RGB 1769|||");
}

void TestQuarilR7RGBDevice::keyFunctionText()
{
    QFETCH(uint, code);
    QFETCH(QString, text);
    QFETCH(QString, message);
    R7Rig rig;
    QCOMPARE(rig.device->keyDefinitionText(code, 12), text);
    QCOMPARE(rig.shell.messages, message.isEmpty() ? QStringList() : QStringList{message});
}

void TestQuarilR7RGBDevice::catalogueFollowsTheSystem_data()
{
    QTest::addColumn<int>("windowsMajor");
    QTest::addColumn<uint>("search");
    QTest::addColumn<uint>("notSearch");
    QTest::addRow("before 10") << 6 << 0x00E30900u << 0x00E31600u;
    QTest::addRow("10") << 10 << 0x00E31600u << 0x00E30900u;
}

// 36 functions, Search by the system's own key combination.
void TestQuarilR7RGBDevice::catalogueFollowsTheSystem()
{
    QFETCH(int, windowsMajor);
    QFETCH(uint, search);
    QFETCH(uint, notSearch);
    R7Rig rig(SimQuarilR7RGB::R7ProductId, {}, false);
    rig.shell.windowsMajor = windowsMajor;
    rig.make();
    const QMap<uint, QString> &names = rig.device->keyFunctionNames();
    QCOMPARE(names.size(), 36);
    QCOMPARE(names.value(search), QStringLiteral("Win: Search"));
    QVERIFY(!names.contains(notSearch));
}

// Keyboards made after a translator came or went name the functions in the new language.
void TestQuarilR7RGBDevice::catalogueFollowsTheLanguage()
{
    struct Translator : QTranslator
    {
        QString translate(const char *, const char *source, const char *, int) const override
        {
            return qstrcmp(source, "Profile Cycle") == 0 ? QStringLiteral("Profilwechsel") : QString();
        }
        bool isEmpty() const override { return false; }
    };
    const auto cycleName = [] {
        R7Rig rig;
        return rig.device->keyFunctionNames().value(0x05000200);
    };
    QCOMPARE(cycleName(), QStringLiteral("Profile Cycle"));
    Translator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    QCOMPARE(cycleName(), QStringLiteral("Profilwechsel"));
    QVERIFY(QCoreApplication::removeTranslator(&translator));
    QCOMPARE(cycleName(), QStringLiteral("Profile Cycle"));
}

void TestQuarilR7RGBDevice::everyFunctionIsNamed_data()
{
    catalogueFollowsTheSystem_data();
}

// Each function of the catalogue is named by its own words.
void TestQuarilR7RGBDevice::everyFunctionIsNamed()
{
    QFETCH(int, windowsMajor);
    R7Rig rig(SimQuarilR7RGB::R7ProductId, {}, false);
    rig.shell.windowsMajor = windowsMajor;
    rig.make();
    const QMap<uint, QString> names = rig.device->keyFunctionNames();
    QCOMPARE(names.size(), 36);
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        QCOMPARE(rig.device->keyDefinitionText(it.key(), 12), it.value());
}

// A translator that comes or goes changes what a keyboard already made says, in the device's
// and the profiles' words.
void TestQuarilR7RGBDevice::textsFollowTheLanguage()
{
    struct Translator : QTranslator
    {
        QString translate(const char *context, const char *source, const char *, int) const override
        {
            if (qstrcmp(context, "QuarilR7RGB") == 0 && qstrcmp(source, "Disable") == 0)
                return QStringLiteral("Aus");
            if (qstrcmp(context, "QuarilR7RGBProfile") == 0 && qstrcmp(source, "Profile") == 0)
                return QStringLiteral("Profil");
            return QString();
        }
        bool isEmpty() const override { return false; }
    };
    R7Rig rig;
    const auto said = [&rig] { return rig.device->keyDefinitionText(0, 12) + QLatin1Char('|') + rig.profile(0)->name(); };
    QCOMPARE(said(), QStringLiteral("Disable|Profile 1"));
    Translator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    const auto remove = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });
    QCOMPARE(said(), QStringLiteral("Aus|Profil 1"));
    QVERIFY(QCoreApplication::removeTranslator(&translator));
    QCOMPARE(said(), QStringLiteral("Disable|Profile 1"));
}

void TestQuarilR7RGBDevice::otfTimeoutEndsTheRecording()
{
    R7Rig rig;
    QMetaObject::invokeMethod(rig.device.get(), "slotVendorCmd", Q_ARG(uint, 0x04030000u));
    QCOMPARE(rig.device->otfStep(), 1);
    QVERIFY(rig.device->isRecording());
    QCOMPARE(rig.sim->otfIndication(), QByteArray::fromHex("0202"));
    QCOMPARE(rig.device->otfTimer()->interval(), 125000);
    QVERIFY(rig.device->otfTimer()->isActive());
    // What the time-out runs when 125 s pass without a second press.
    QMetaObject::invokeMethod(rig.device->otfTimer(), "timeout");
    QCOMPARE(rig.device->otfStep(), 0);
    QVERIFY(!rig.device->isRecording());
    QVERIFY(!rig.device->otfTimer()->isActive());
    QCOMPARE(rig.sim->otfIndication(), QByteArray::fromHex("0000"));
    QVERIFY(QDir(rig.folder.filePath(rig.modelFolder("Macro"))).isEmpty());
    // The next press starts a new recording.
    QMetaObject::invokeMethod(rig.device.get(), "slotVendorCmd", Q_ARG(uint, 0x04030000u));
    QCOMPARE(rig.device->otfStep(), 1);
    QVERIFY(rig.device->isRecording());
}

void TestQuarilR7RGBDevice::otfRecordingSavesToTheChosenKey_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("key");
    QTest::addRow("R7, yes: G1") << 0xB506 << 0 << int(QuarilRGB::OtfKeyG1);
    QTest::addRow("KAV 2, no: G2") << 0xB510 << 1 << int(QuarilRGB::OtfKeyG2);
}

// Two presses of the record key and an answer: the recording becomes a macro file of the
// model's and the chosen key of the current profile plays it once.
void TestQuarilR7RGBDevice::otfRecordingSavesToTheChosenKey()
{
    QFETCH(int, productId);
    QFETCH(int, answer);
    QFETCH(int, key);
    R7Rig rig(quint16(productId), [](SimQuarilR7RGB &sim) { sim.setCurrentProfile(2); });
    QMetaObject::invokeMethod(rig.device.get(), "slotVendorCmd", Q_ARG(uint, 0x04030000u));
    rig.device->recordKeyState(0x42, true, 0, {});
    rig.device->recordKeyState(0x42, false, 70, {});
    rig.shell.answer = answer;
    QMetaObject::invokeMethod(rig.device.get(), "slotVendorCmd", Q_ARG(uint, 0x04030000u));
    QTRY_COMPARE(rig.device->otfStep(), 0);
    QVERIFY(!rig.device->isRecording());
    QVERIFY(!rig.device->otfTimer()->isActive());
    QCOMPARE(rig.sim->otfIndication(), QByteArray::fromHex("0000"));
    const QStringList args = rig.profile(2)->keyArguments(uchar(key));
    QCOMPARE(args.size(), 1);
    QVERIFY2(args.first().startsWith(rig.modelFolder("Macro") + QStringLiteral("/OTF_")), qPrintable(args.first()));
    QCOMPARE(rig.folder.read(args.first()),
             Macro::encodeMacroText({QStringLiteral("Send {b down}"), QStringLiteral("Sleep, 70"), QStringLiteral("Send {b up}")}));
    // Mode 0, played once.
    QCOMPARE(rig.sim->keyEntry(2, key), 0x04012200u);
    QCOMPARE(rig.sim->macroBlock(34).left(2), QByteArray::fromHex("0001"));
    QVERIFY(rig.profile(0)->keyArguments(uchar(key)).isEmpty());
    // A third press starts again.
    QMetaObject::invokeMethod(rig.device.get(), "slotVendorCmd", Q_ARG(uint, 0x04030000u));
    QCOMPARE(rig.device->otfStep(), 1);
}

// The keyboard unplugged while the on-the-fly question is open: the answer finds nothing to act on.
void TestQuarilR7RGBDevice::otfQuestionOutlivedByTheDevice()
{
    R7Rig rig;
    const quint32 before = rig.sim->keyEntry(0, QuarilRGB::OtfKeyG1);
    QuarilR7RGB *device = rig.device.get();
    QMetaObject::invokeMethod(device, "slotVendorCmd", Q_ARG(uint, 0x04030000u));
    device->recordKeyState(0x41, true, 0, {});
    device->recordKeyState(0x41, false, 40, {});
    rig.shell.answer = 0;
    rig.shell.onMessage = [&] { rig.device.reset(); };
    QMetaObject::invokeMethod(device, "slotVendorCmd", Q_ARG(uint, 0x04030000u));
    QTRY_VERIFY(!rig.device);
    QCOMPARE(rig.shell.titles, QStringList{QStringLiteral("KELM - OTF Macro recording")});
    QCOMPARE(rig.sim->keyEntry(0, QuarilRGB::OtfKeyG1), before);
    QVERIFY(QDir(rig.folder.filePath(QStringLiteral("Macro/QUARIL RGB R7"))).isEmpty());
}

// Two presses of the record key with no key between and "Yes": nothing is saved over G1, and the
// user is told so.
void TestQuarilR7RGBDevice::emptyOtfRecordingIsTold()
{
    R7Rig rig;
    const quint32 before = rig.sim->keyEntry(0, QuarilRGB::OtfKeyG1);
    QMetaObject::invokeMethod(rig.device.get(), "slotVendorCmd", Q_ARG(uint, 0x04030000u));
    rig.shell.answer = 0;
    QMetaObject::invokeMethod(rig.device.get(), "slotVendorCmd", Q_ARG(uint, 0x04030000u));
    QTRY_COMPARE(rig.device->otfStep(), 0);
    QCOMPARE(rig.shell.titles, QStringList{QStringLiteral("KELM - OTF Macro recording")});
    QCOMPARE(rig.shell.messages.size(), 2);
    QCOMPARE(rig.shell.messages.last(), QStringLiteral("6|No key was recorded: nothing was saved.|||"));
    QCOMPARE(rig.sim->keyEntry(0, QuarilRGB::OtfKeyG1), before);
    QCOMPARE(rig.sim->otfIndication(), QByteArray::fromHex("0000"));
}

// The R7 has no built-in zoom macros: a key whose block holds one (an earlier build wrote them)
// gets a macro file of it at start, like any macro; the download macro stays the keyboard's own.
void TestQuarilR7RGBDevice::zoomBlockAtStartBecomesAFile()
{
    R7Rig rig(
        [](SimQuarilR7RGB &sim) {
            sim.setKeyEntry(0, 4, 0x04011E00);
            sim.setMacroBlock(30, Macro::zoomInMacroBytes());
            sim.setKeyEntry(0, 5, 0x04011F00);
            sim.setMacroBlock(31, Macro::downloadMacroBytes());
        },
        false);
    rig.make();
    const QStringList zoom = rig.profile(0)->keyArguments(4);
    QCOMPARE(zoom.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^Macro/QUARIL RGB R7/P1K5_\\d{8}_\\d{6}\\.ahk$")).match(zoom.first()).hasMatch(),
             qPrintable(zoom.first()));
    QVERIFY(QFile::exists(rig.folder.filePath(zoom.first())));
    QCOMPARE(QDir(rig.folder.filePath(QStringLiteral("Macro/QUARIL RGB R7"))).entryList(QDir::Files).size(), 1);
}

// The time in a new file's name is the computer's local time at the start, whatever its zone.
void TestQuarilR7RGBDevice::newMacroFileIsNamedByTheLocalTime()
{
    const QByteArray zone = qgetenv("TZ");
    const auto restore = qScopeGuard([&] {
        zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
        tzset();
    });
    // Half an hour off every whole-hour zone, and off the universal time.
    qputenv("TZ", "XXX-5:30");
    tzset();
    R7Rig rig(
        [](SimQuarilR7RGB &sim) {
            sim.setKeyEntry(0, 4, 0x04011E00);
            sim.setMacroBlock(30, QByteArray::fromHex("0001" "0104" "8104" "0000"));
        },
        false);
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-QTime::currentTime().msec());
    rig.make();
    const QDateTime after = QDateTime::currentDateTime();
    const QStringList file = rig.profile(0)->keyArguments(4);
    QCOMPARE(file.size(), 1);
    const QString stamp = file.first().section(QLatin1Char('_'), 1).chopped(4);
    const QDateTime named = QDateTime::fromString(stamp, QStringLiteral("yyyyMMdd_HHmmss"));
    QVERIFY2(named.isValid(), qPrintable(file.first()));
    QVERIFY2(named >= before && named <= after,
             qPrintable(named.toString(Qt::ISODate) + QLatin1Char(' ') + before.toString(Qt::ISODate)));
}

// Keys of two profiles play block 30, a third key block 31: each key gets a file of its own,
// holding the commands of the block it plays.
void TestQuarilR7RGBDevice::keysSharingABlockAtStartGetTheirOwnFiles()
{
    const QByteArray blockA = QByteArray::fromHex("0001" "0104" "8104" "0000");
    const QByteArray blockB = QByteArray::fromHex("0001" "0105" "7f000064" "8105" "0000");
    R7Rig rig(
        [&](SimQuarilR7RGB &sim) {
            sim.setKeyEntry(0, 4, 0x04011E00);
            sim.setKeyEntry(2, 7, 0x04011E00);
            sim.setKeyEntry(2, 9, 0x04011F00);
            sim.setMacroBlock(30, blockA);
            sim.setMacroBlock(31, blockB);
        },
        false);
    rig.make();
    const auto fileOf = [&](int profile, int key) {
        const QStringList args = rig.profile(profile)->keyArguments(uchar(key));
        if (args.size() != 1)
            return QByteArray();
        QFile file(rig.folder.filePath(args.first()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto textOf = [](const QByteArray &block) {
        Macro::QuarilRGB codec(QString(), 0, 1);
        codec.parse(reinterpret_cast<const uchar *>(block.constData()), uint(block.size()));
        return codec.fileBytes();
    };
    QCOMPARE(fileOf(0, 4), textOf(blockA));
    QCOMPARE(fileOf(2, 7), textOf(blockA));
    QCOMPARE(fileOf(2, 9), textOf(blockB));
    QVERIFY(textOf(blockA) != textOf(blockB));
    QCOMPARE(QDir(rig.folder.filePath(QStringLiteral("Macro/QUARIL RGB R7"))).entryList(QDir::Files).size(), 3);

    // The files match the blocks until the second key's file is changed.
    QVERIFY(!rig.device->isMacroModified());
    QVERIFY(rig.folder.write(rig.profile(2)->keyArguments(7).first(), textOf(blockB)));
    QVERIFY(rig.device->isMacroModified());
}

// A keyboard macro without its end record: the user is asked, and "Keep" leaves every profile,
// key table and notifier as it was.
void TestQuarilR7RGBDevice::malformedMacroNeverWipesProfiles()
{
    R7Rig rig(
        [](SimQuarilR7RGB &sim) {
            sim.setKeyEntry(0, 4, 0x04011E00);
            sim.setKeyEntry(3, 8, 0x00001400);
            // Records to the block's end, no end record, no chain.
            sim.setMacroBlock(30, QByteArray::fromHex("0001") + QByteArray::fromHex("0104").repeated(95));
        },
        false);
    const QString sound = rig.folder.filePath(QStringLiteral("Sound/a.wav"));
    QVERIFY(rig.folder.write(QStringLiteral("Sound/a.wav"), "RIFF"));
    {
        QSettings ini(rig.folder.filePath(QStringLiteral("Settings/QUARIL RGB R7/QUARIL RGB R7.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Profile2/key9_notifier0"), true);
        ini.setValue(QStringLiteral("Profile2/key9_notifier1"), QStringLiteral("Sound/a.wav"));
    }
    QList<QByteArray> tables;
    for (int p = 0; p < 6; ++p)
        tables << rig.sim->keyTable(p);
    rig.shell.answer = 1;
    // Asked of a device that is made and listed, not from inside its construction.
    bool deviceMade = false;
    rig.shell.onMessage = [&] { deviceMade = bool(rig.device); };
    rig.make();
    QTRY_COMPARE(rig.shell.messages.size(), 1);
    QVERIFY(deviceMade);
    QVERIFY(rig.shell.messages.first().startsWith(QLatin1String("6|")));
    QCOMPARE(rig.sim->resets(), 0);
    for (int p = 0; p < 6; ++p)
        QCOMPARE(rig.sim->keyTable(p), tables.at(p));
    QVERIFY(rig.profile(2)->isSoundNotifierOn(9));
    QCOMPARE(rig.profile(2)->soundNotifierFile(9), sound);
    QCOMPARE(rig.profile(3)->keyCode(8), 0x00001400u);
}

void TestQuarilR7RGBDevice::failedFirmwareUpdateTellsTheUser_data()
{
    FirmwareCases::addRows();
}

// On the shared road: every failure is told, the keyboard stays with the program and no backup
// is left behind.
void TestQuarilR7RGBDevice::failedFirmwareUpdateTellsTheUser()
{
    QFETCH(int, failure);
    FirmwareCases::Launcher launcher;
    R7Rig rig(SimQuarilR7RGB::Kav2ProductId, [](SimQuarilR7RGB &sim) { sim.setFirmwareVersion(2, 0); });
    R7UpdateWindow window(rig.device.get(), 37);
    rig.device->setWindow(&window);
    const QString settings = rig.device->settingsFolder();
    const QString download = rig.folder.filePath(QStringLiteral("fw.zip"));
    const QString words = FirmwareCases::prepare(failure, download, R7Updater,
                                                 settings + QStringLiteral("/backupProfile3.kq1"), launcher);
    rig.device->updateFirmware(download);
    QVERIFY2(FirmwareCases::told(rig.shell.messages, words), qPrintable(rig.shell.messages.join(u'\n')));
    QVERIFY(rig.shell.messages.first().contains(QLatin1String("KAV2 RGB")));
    QCOMPARE(rig.shell.calls.filter(QStringLiteral("close")), QStringList());
    QCOMPARE(launcher.starts.size(), failure == FirmwareCases::UpdaterDoesNotStart ? 1 : 0);
    QCOMPARE(FirmwareCases::backupsLeft(settings), QStringList());
    rig.device->setWindow(nullptr);
}

void TestQuarilR7RGBDevice::firmwareUpdateBacksUpAndStartsTheUpdater()
{
    FirmwareCases::Launcher launcher;
    R7Rig rig;
    const QString updaterFolder = rig.folder.filePath(rig.modelFolder("FWUpdater"));
    const QString archive = rig.folder.filePath(QStringLiteral("download/fw.zip"));
    QVERIFY(FirmwareCases::makeZip(archive, {{R7Updater, "new"}}));
    QTest::ignoreMessage(QtWarningMsg, "InstallHook Fail");
    rig.device->updateFirmware(archive);
    QCOMPARE(rig.folder.read(rig.modelFolder("Settings") + QStringLiteral("/backup.bin")),
             QByteArray::fromHex("003A9B0881ECBC4DD9"));
    for (int i = 1; i <= 6; ++i)
        QVERIFY(QFile::exists(rig.folder.filePath(rig.modelFolder("Settings") + QStringLiteral("/backupProfile%1.kq0").arg(i))));
    QCOMPARE(launcher.starts.size(), 1);
    QCOMPARE(launcher.starts.first().program, updaterFolder + QLatin1Char('/') + R7Updater);
    QVERIFY(!QFile::exists(archive));
    QCOMPARE(rig.shell.messages, QStringList());
    // No window asked for the keyboard to be handed over.
    QCOMPARE(rig.shell.calls.filter(QStringLiteral("close")), QStringList());
}

// Both keyboards attached: each forced update unpacks into its own model's folder, backs up its
// own settings and hands over its own device.
void TestQuarilR7RGBDevice::eachEditionUpdatesItsOwnKeyboard()
{
    FirmwareCases::Launcher launcher;
    TempProgramFolder folder;
    QuarilShell shell;
    SimBusScope scope;
    SimQuarilR7RGB r7(SimQuarilR7RGB::R7ProductId);
    SimQuarilR7RGB kav(SimQuarilR7RGB::Kav2ProductId);
    r7.setFirmwareVersion(2, 0);
    kav.setFirmwareVersion(2, 0);
    scope.bus().plug(&r7);
    scope.bus().plug(&kav);
    {
        QuarilR7RGB first(0x1B80B506u);
        QuarilR7RGB second(0x1B80B510u);
        QVERIFY(first.hasCommandInterface() && second.hasCommandInterface());
        R7UpdateWindow firstWindow(&first, 29);
        R7UpdateWindow secondWindow(&second, 37);
        first.setWindow(&firstWindow);
        second.setWindow(&secondWindow);
        const struct
        {
            QuarilR7RGB *device;
            const char *model;
            const char *closed;
        } cases[] = {{&second, "KAV2 RGB", "close 37"}, {&first, "QUARIL RGB R7", "close 29"}};
        for (const auto &c : cases) {
            shell.calls.clear();
            const QString archive = folder.filePath(QStringLiteral("fw.zip"));
            QVERIFY(FirmwareCases::makeZip(archive, {{R7Updater, c.model}}));
            QTest::ignoreMessage(QtWarningMsg, "InstallHook Fail");
            c.device->updateFirmware(archive);
            QCOMPARE(shell.calls.filter(QStringLiteral("close")), QStringList{QLatin1String(c.closed)});
            QCOMPARE(launcher.starts.last().program,
                     folder.filePath(QStringLiteral("FWUpdater/") + QLatin1String(c.model) + QLatin1Char('/') + R7Updater));
            QCOMPARE(folder.read(QStringLiteral("FWUpdater/") + QLatin1String(c.model) + QLatin1Char('/') + R7Updater),
                     QByteArray(c.model));
        }
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("Settings/KAV2 RGB/backupProfile1.kq1"))));
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("Settings/QUARIL RGB R7/backupProfile1.kq0"))));
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("Settings/QUARIL RGB R7/backupProfile1.kq1"))));
        first.setWindow(nullptr);
        second.setWindow(nullptr);
    }
    scope.bus().unplug(&r7);
    scope.bus().unplug(&kav);
    QCOMPARE(r7.protocolErrors(), QStringList());
    QCOMPARE(kav.protocolErrors(), QStringList());
}

void TestQuarilR7RGBDevice::hookInstalledBeforeTheUpdaterAndRemovedWithTheDevice()
{
    if (!XvfbServer::missingReason().isEmpty())
        QSKIP(qPrintable(XvfbServer::missingReason()));
    if (XDisplayTools::tool("openbox").isEmpty())
        QSKIP("openbox is not installed");
    XvfbServer xvfb;
    QString error;
    QVERIFY2(xvfb.start(&error), qPrintable(error));
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", xvfb.displayName());
    // Under a window manager, as on a desktop: the updater's window is then the manager's child.
    QProcess windowManager;
    windowManager.start(XDisplayTools::tool("openbox"), {});
    QVERIFY(windowManager.waitForStarted());
    const auto endManager = qScopeGuard([&] { XDisplayTools::stop(windowManager); });
    QTRY_VERIFY_WITH_TIMEOUT(XDisplayTools::run(QString::fromLatin1(xvfb.displayName()), XDisplayTools::tool("xprop"),
                                                {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                                 .contains(QLatin1String("window id")),
                             10000);
    HookWatchingLauncher launcher;
    {
        R7Rig rig;
        rig.shell.windowId = 0x400001;
        // Nothing holds the hook before the update.
        QCOMPARE(InstallHook(0x700001), 1);
        QVERIFY(UnInstallHook(0x700001) != 0);
        QVERIFY(FirmwareCases::makeZip(rig.folder.filePath(QStringLiteral("fw.zip")), {{R7Updater, "x"}}));
        rig.device->updateFirmware(rig.folder.filePath(QStringLiteral("fw.zip")));
        QCOMPARE(launcher.hookHeldAtStart, QList<bool>{true});
        // The settings window was made anew with another id; the hook still goes with the device.
        rig.shell.windowId = 0x600001;
        QCOMPARE(InstallHook(0x500001), 0);
    }
    QCOMPARE(InstallHook(0x500001), 1);
    QVERIFY(UnInstallHook(0x500001) != 0);
    qputenv("DISPLAY", display);
    xvfb.stop();
}

QTEST_MAIN(TestQuarilR7RGBDevice)
#include "tst_quarilr7rgbdevice.moc"
