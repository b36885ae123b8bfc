#include "tests/devices/korvorgb/korvorgbwindowrig.h"

#include "framework/macro.h"
#include "framework/macrodrask.h"
#include "tests/devices/korvorgb/korvorgbfakes.h"
#include "platform/shortcut/globalshortcut.h"
#include "tests/kit/faultrig.h"
#include "tests/kit/standin.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QSignalSpy>
#include <QSettings>

namespace {

QByteArray repeated(const QByteArray &colour, int times)
{
    QByteArray b;
    for (int i = 0; i < times; ++i)
        b += colour;
    return b;
}

const QByteArray Sequence = QByteArray::fromHex("ff0000ffff00ffff0000ff0000ffff0000ffff00ff0000ff00ffff00ff00ffff00ffff00ff0000");
const QByteArray Zaruze = QByteArray::fromHex("660000ff0000b20000e40000ff3333fe7e00ff00fffe7e0000ffffe40000b20000ff0000660000");

} // namespace

Q_DECLARE_METATYPE(std::function<void(KorvoRGBUI *)>)
using WindowCall = std::function<void(KorvoRGBUI *)>;

// The Korvo R7 RGB window over the simulated mouse, on a page of the test's own: its frame, and
// its profile, mouse-setting and lighting slots.
class TestKorvoRGBUI : public QObject
{
    Q_OBJECT
private slots:
    void constructionTellsThePageInOrder();
    void missingPaneFolderIsCreated();
    void developerModeDecidesAtDestruction();
    void closingTheWindowClearsTheDevicesPointer();
    void keyDefinitionMap();
    void aimDpiEntriesAreNamedByTheCatalogue();

    // Profiles, notices and mouse settings.
    void mouseSettingSlots_data();
    void mouseSettingSlots();
    void dpiValues_data();
    void dpiValues();
    void profileFiles();
    void exportWithTheProposedNameIsListedByLoad();
    void exportOfAnUnreadMouseSaysWhy();
    void profileNamesAndHotKeys();
    void twoNoticesLeaveTheSecond();
    void selectKey_data();
    void selectKey();

    // Lighting.
    void lightingSlots_data();
    void lightingSlots();
    void logoModes_data();
    void logoModes();
    // Every write of a change taken, its last read cut by the mouse going.
    void lastReadCutByTheMouseGoingIsToldNotKnown_data();
    void lastReadCutByTheMouseGoingIsToldNotKnown();

};

void TestKorvoRGBUI::constructionTellsThePageInOrder()
{
    KorvoWindowRig w(StubPage);
    QCOMPARE(w.window->deviceType(), 33);
    QCOMPARE(w.window->qrsName(), QStringLiteral("korvoRGB"));
    QStringList expected;
    for (const char *pane : {"fbKAMacro", "fbMMMacro", "fbNASound", "fbNATimer", "fbTSAlarmFile", "fbTSTimer"})
        expected << QStringLiteral("refresh %1").arg(QLatin1String(pane));
    for (int i = 0; i < 5; ++i)
        expected << QStringLiteral("menu name %1 Profile %2").arg(i).arg(i + 1)
                 << QStringLiteral("menu2 name %1 Profile %2").arg(i).arg(i + 1);
    expected << "menu current 0" << "menu2 current 0" << "lighting load" << "lighting logo";
    QCOMPARE(pageLog(w), expected);
    QCOMPARE(w.view()->objectProperty(QStringLiteral("pageKeyAssignments"), "visible").toBool(), true);
    QCOMPARE(w.view()->objectProperty(QStringLiteral("pageMacroManagement"), "isModified").toBool(), false);
    QCOMPARE(w.view()->objectProperty(QString(), "backgroundIndex").toInt(), 2);
    QCOMPARE(w.view()->objectProperty(QStringLiteral("fbNASound"), "path").toString(),
             w.rig.folder.filePath(QStringLiteral("Sound")));
    QCOMPARE(w.view()->objectProperty(QStringLiteral("fbKAMacro"), "path").toString(),
             w.rig.folder.filePath(QStringLiteral("Macro/Korvo R7 RGB")));
    QCOMPARE(w.rig.device->deviceWindow(), w.window.data());

    // The device's calls: only "menu" follows the device's profile.
    w.window->setMenuCurrentProfile(3);
    w.window->onKeyPress(2);
    QCOMPARE(pageLog(w).mid(expected.size()), (QStringList{"menu current 3", "lighting key 2"}));
    w.window->setLanguage(1);
    QCOMPARE(pageLog(w).at(expected.size() + 2), QStringLiteral("language 1"));
    w.window->setBackgrounds({QStringLiteral("a.png"), QStringLiteral("b.png")});
    QCOMPARE(w.view()->objectProperty(QString(), "background").toString(), QStringLiteral("b.png"));
}

void TestKorvoRGBUI::missingPaneFolderIsCreated()
{
    KorvoWindowRig w(StubPage, {}, [](KorvoRig &rig) {
        rig.device->settings()->setValue(QStringLiteral("Paths/fbNASound"), QStringLiteral("Sound/alarms"));
    });
    QVERIFY(QDir(w.rig.folder.filePath(QStringLiteral("Sound/alarms"))).exists());
    QCOMPARE(w.view()->objectProperty(QStringLiteral("fbNASound"), "path").toString(),
             w.rig.folder.filePath(QStringLiteral("Sound/alarms")));
}

void TestKorvoRGBUI::developerModeDecidesAtDestruction()
{
    // Built pack: registered while the window lives, gone with it.
    {
        KorvoWindowRig w;
        QVERIFY(QFile::exists(QStringLiteral(":/drask/korvoRGB.qml")));
        delete w.window.data();
        QVERIFY(!QFile::exists(QStringLiteral(":/drask/korvoRGB.qml")));
    }
    // Developer mode turned off while the window is open: the window lets go of a pack it
    // never registered, and one registered elsewhere stays registered only if it was.
    KorvoWindowRig w(StubPage);
    QVERIFY(!QFile::exists(QStringLiteral(":/drask/korvoRGB.qml")));
    QVERIFY(w.rig.folder.copyBuilt({QStringLiteral("korvoRGB.qrs")}));
    QVERIFY(QResource::registerResource(w.rig.folder.filePath(QStringLiteral("korvoRGB.qrs"))));
    QFile::remove(w.rig.folder.filePath(QStringLiteral("__dev__.ini")));
    delete w.window.data();
    QVERIFY(!QFile::exists(QStringLiteral(":/drask/korvoRGB.qml")));
}

void TestKorvoRGBUI::closingTheWindowClearsTheDevicesPointer()
{
    KorvoWindowRig w(StubPage);
    delete w.window.data();
    QVERIFY(!w.rig.device->deviceWindow());
    // The device goes first when the settings window closes it: the window must survive that.
    KorvoWindowRig second(StubPage);
    second.rig.device.reset();
    QCOMPARE(second.window->getFWVersion(), QString());
    second.window->selectKey(0);
    QCOMPARE(second.window->getKeyState(0), 0u);
}

void TestKorvoRGBUI::keyDefinitionMap()
{
    const QMap<uint, int> map = KorvoRGBUI::initKeyDefinitionMap(0xB50A);
    QCOMPARE(map.size(), 65);
    QCOMPARE(map.value(0x0B000100), 5 << 8 | 0);
    QCOMPARE(map.value(0x0B001F00), 5 << 8 | 4);
    QCOMPARE(map.value(0x0C000072), 16 << 8);
    QCOMPARE(map.value(0x060000FA), 13 << 8);
    QCOMPARE(map.value(0x02000200), 10 << 8 | 10);
    // Macros and key combinations are told apart by their bytes, never through the map.
    for (int value : map.values())
        QVERIFY(value >> 8 != 2 && value >> 8 != 7);
    // Another product id has no Aim DPI entries.
    const QMap<uint, int> other = KorvoRGBUI::initKeyDefinitionMap(0xB50B);
    QCOMPARE(other.size(), 60);
    QVERIFY(!other.contains(0x0B000300));
}

// What the page offers as Aim DPI is what the mouse's catalogue names: a key set from the page
// shows its DPI in the blueprint, not "Disable".
void TestKorvoRGBUI::aimDpiEntriesAreNamedByTheCatalogue()
{
    KorvoWindowRig w(StubPage);
    const QMap<uint, int> map = KorvoRGBUI::initKeyDefinitionMap(0xB50A);
    QStringList names;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value() >> 8 == 5)
            names << w.rig.device->keyDefinitionName(it.key(), 0);
    }
    QCOMPARE(names, (QStringList{"Aim DPI: 100", "Aim DPI: 200", "Aim DPI: 400", "Aim DPI: 800", "Aim DPI: 1600"}));
}

// --- profiles, notices and mouse settings ---

void TestKorvoRGBUI::mouseSettingSlots_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shellCall");
    QTest::addColumn<int>("polling");
    const QVariant none;
    QTest::newRow("cursor speed") << "setCursorSpeed" << QVariant(7u) << "Profile0/cursorSpeed" << QVariant(7) << "speed 7" << 1;
    QTest::newRow("precision") << "setAcceleration" << QVariant(true) << "Profile0/acceleration" << QVariant(true) << "precision 1" << 1;
    QTest::newRow("double-click") << "setDoubleClickSpeed" << QVariant(3u) << "Profile0/doubleClickSpeed" << QVariant(3) << "double-click 3" << 1;
    QTest::newRow("scroll lines") << "setVerticalScrollLines" << QVariant(4u) << "Profile0/verticalScrollLines" << QVariant(4) << "scroll 4" << 1;
    QTest::newRow("polling index 0 is code 8") << "setPollingRate" << QVariant(0u) << "Profile0/pollingRate" << QVariant(0) << "" << 8;
    QTest::newRow("polling index 2 is code 2") << "setPollingRate" << QVariant(2u) << "Profile0/pollingRate" << QVariant(2) << "" << 2;
    QTest::newRow("polling index 4 ignored") << "setPollingRate" << QVariant(4u) << "Profile0/pollingRate" << none << "" << 1;
    QTest::newRow("lift-off 9") << "setLiftOffSetting" << QVariant(9u) << "Profile0/liftOffSetting" << QVariant(9) << "" << 1;
    QTest::newRow("lift-off 10 ignored") << "setLiftOffSetting" << QVariant(10u) << "Profile0/liftOffSetting" << none << "" << 1;
    QTest::newRow("lift-off switch") << "setLiftOffSettingEnabled" << QVariant(true) << "Profile0/liftOffSettingEnalbed" << QVariant(true) << "" << 1;
    QTest::newRow("straight path 3") << "setStraightPathCorrection" << QVariant(3u) << "Profile0/straightPathCorrection" << QVariant(3) << "" << 1;
    QTest::newRow("straight path 10 ignored") << "setStraightPathCorrection" << QVariant(10u) << "Profile0/straightPathCorrection" << none << "" << 1;
    QTest::newRow("distance unit, one for the window") << "setMeasurementScaleCurrentIndex" << QVariant(1u)
                                                       << "Paths/measurementScaleCurrentIndex" << QVariant(1) << "" << 1;
}

void TestKorvoRGBUI::mouseSettingSlots()
{
    QFETCH(QString, slot);
    QFETCH(QVariant, value);
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QString, shellCall);
    QFETCH(int, polling);
    KorvoWindowRig w(StubPage);
    QCOMPARE(w.sim().pollingValue(0), 1);
    const QVariant before = QSettings(w.rig.settingsFile(), QSettings::IniFormat).value(key);
    w.shell().calls.clear();
    const QByteArray name = slot.toLatin1();
    if (value.typeId() == QMetaType::Bool)
        QVERIFY(QMetaObject::invokeMethod(w.window, name.constData(), Q_ARG(bool, value.toBool())));
    else
        QVERIFY(QMetaObject::invokeMethod(w.window, name.constData(), Q_ARG(uint, value.toUInt())));
    // An ignored value leaves the file as it was.
    const QVariant after = QSettings(w.rig.settingsFile(), QSettings::IniFormat).value(key);
    QCOMPARE(after.toString(), stored.isValid() ? stored.toString() : before.toString());
    if (!stored.isValid())
        QCOMPARE(after.isValid(), before.isValid());
    QCOMPARE(w.shell().calls.filter(QRegularExpression(QStringLiteral("^(speed|precision|double|scroll)"))),
             shellCall.isEmpty() ? QStringList() : QStringList{shellCall});
    QCOMPARE(w.sim().pollingValue(0), polling);
}

void TestKorvoRGBUI::dpiValues_data()
{
    QTest::addColumn<uint>("dpi");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("flag");
    QTest::addColumn<uint>("readBack");
    QTest::newRow("400") << 400u << 7 << 0 << 400u;
    QTest::newRow("7200, the last single step") << 7200u << 143 << 0 << 7200u;
    QTest::newRow("7300, double steps") << 7300u << 72 << 1 << 7300u;
    QTest::newRow("7250 rounds down") << 7250u << 71 << 1 << 7200u;
    QTest::newRow("14400") << 14400u << 143 << 1 << 14400u;
    QTest::newRow("beyond is capped") << 20000u << 143 << 1 << 14400u;
}

void TestKorvoRGBUI::dpiValues()
{
    QFETCH(uint, dpi);
    QFETCH(int, code);
    QFETCH(int, flag);
    QFETCH(uint, readBack);
    KorvoWindowRig w(StubPage);
    w.window->setDPILevelValue(1, dpi);
    QCOMPARE(int(quint8(w.sim().lightingBlock(0).at(84 + 1))), code);
    QCOMPARE(int(w.sim().lightingBlock(0).at(92 + 1)), flag);
    QCOMPARE(w.window->getDPILevelValue(1), readBack);
    w.window->setDPILevel(3);
    QCOMPARE(w.sim().dpiStage(0), 3);
    QCOMPARE(w.window->getDPILevel(), 3u);
}

void TestKorvoRGBUI::profileFiles()
{
    KorvoWindowRig w(StubPage);
    w.profile(1)->setName(QStringLiteral("a/b:c"));
    const QString target = w.rig.folder.filePath(QStringLiteral("Profile/Korvo R7 RGB/export.mv0"));
    w.window->answer = target;
    QCOMPARE(w.window->profileSave(1), target);
    QCOMPARE(w.window->asked.last(),
             QStringLiteral("save|Export Profile|%1|Profiles (*.mv0)").arg(w.rig.folder.filePath(QStringLiteral("Profile/Korvo R7 RGB/a b c.mv0"))));
    QVERIFY(QFile::exists(target));

    const int names = pageLog(w).size();
    w.window->answer = target;
    QCOMPARE(w.window->profileLoad(0), QStringLiteral("export"));
    QCOMPARE(w.window->asked.last().section(QLatin1Char('|'), 0, 1), QStringLiteral("open|Load Profile"));
    // The current profile took it: its menu is told.
    QCOMPARE(pageLog(w).mid(names), QStringList{"menu refresh"});
    w.window->answer.clear();
    QCOMPARE(w.window->profileLoad(0), QString());
    QCOMPARE(w.window->profileSave(0), QString());
}

// A mouse that still gives nothing: no file is made, the one there stays, and the page says
// that the mouse could not be read, not that the file could not be written.
void TestKorvoRGBUI::exportOfAnUnreadMouseSaysWhy()
{
    KorvoWindowRig w(StubPage, [](SimKorvoRGB &sim) { sim.setReadsFail(true); });
    const QString file = w.rig.folder.filePath(QStringLiteral("kept.mv0"));
    QVERIFY(w.rig.folder.write(QStringLiteral("kept.mv0"), "kept"));
    QSignalSpy told(w.window.data(), &DevicePageWindow::answered);
    w.window->answer = file;
    QCOMPARE(w.window->profileSave(0), QString());
    QCOMPARE(fileOrMissing(file), QByteArray("kept"));
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.at(0).at(0).toString().contains(QLatin1String("could not be read")), qPrintable(told.at(0).at(0).toString()));
}

// Export with the proposed name, then Load into another profile: the Load dialog lists the file.
void TestKorvoRGBUI::exportWithTheProposedNameIsListedByLoad()
{
    KorvoWindowRig w(StubPage);
    w.profile(1)->setName(QStringLiteral("Tour"));
    w.profile(1)->setMatchApplication(0, QStringLiteral("game.exe"));
    const QString folder = w.rig.folder.filePath(QStringLiteral("Profile/Korvo R7 RGB"));
    const QString exported = ProfileDialogs::exportWithProposedName(*w.window, *w.window, 1);
    QCOMPARE(exported, folder + QStringLiteral("/Tour.mv0"));
    QCOMPARE(ProfileDialogs::loadDialogListing(*w.window, *w.window, 2), QStringList{QStringLiteral("Tour.mv0")});
    w.window->answer = exported;
    QCOMPARE(w.window->profileLoad(2), QStringLiteral("Tour"));
    QCOMPARE(w.profile(2)->matchApplication(0), QStringLiteral("game.exe"));
}

void TestKorvoRGBUI::profileNamesAndHotKeys()
{
    struct : StandInScope<ShortcutBackend, ScriptedShortcutBackend>
    {
        ScriptedShortcutBackend &backend = standIn;
    } shortcuts;
    KorvoWindowRig w(StubPage);
    QVERIFY(!w.window->profileRename(2, QStringLiteral("old"), QString()));
    QVERIFY(w.window->profileRename(2, QString(), QStringLiteral("Sniping")));
    QCOMPARE(w.profile(2)->name(), QStringLiteral("Sniping"));
    QCOMPARE(w.window->setProfileHotKey(0, QStringLiteral("Ctrl+F1")), QStringLiteral("Ctrl+F1"));
    QCOMPARE(w.window->setProfileHotKey(1, QStringLiteral("Ctrl+F1")), QString());
    QCOMPARE(w.window->getProfileHotKey(1), QString());
    QCOMPARE(w.window->getProfileHotKey(0), QStringLiteral("Ctrl+F1"));
    QCOMPARE(w.window->setProfileMatch(3, 1, QStringLiteral("game.exe")), QStringLiteral("game.exe"));
    QCOMPARE(w.window->getProfileMatch(3, 1), QStringLiteral("game.exe"));
    w.window->startSettingProfileHotKey();
    QVERIFY(w.shell().calls.contains(QStringLiteral("shortcuts off")));
    QCOMPARE(w.window->hint(QStringLiteral("KeyCategory9")), QStringLiteral("Media keys"));
    QCOMPARE(w.view()->objectProperty(QStringLiteral("txtHint"), "text").toString(), QStringLiteral("Media keys"));

    w.sim().clearLog();
    w.sim().answerProfileByte(3, 1);
    w.window->setCurrentProfile(2);
    QCOMPARE(int(w.rig.device->currentProfileIndex()), 2);
    QCOMPARE(pageLog(w).last(), QStringLiteral("menu current 2"));
}

void TestKorvoRGBUI::twoNoticesLeaveTheSecond()
{
    RecordingOsd osd;
    KorvoWindowRig w(StubPage);
    w.window->addOsd(QStringLiteral("one"));
    w.window->addOsd(QStringLiteral("two"), 2, 12, 800);
    QCOMPARE(osd.shown, (QStringList{"one for 5000", "two for 800"}));
    QCOMPARE(osd.removed.last(), 101);
}

void TestKorvoRGBUI::selectKey_data()
{
    QTest::addColumn<quint32>("stored");
    QTest::addColumn<QByteArray>("macroBlock");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<quint32>("kept");
    const QByteArray none;
    QTest::newRow("map entry") << 0x0300CD00u << none << QStringList() << "key 9 2 []" << 0x0300CD00u;
    QTest::newRow("launch function loses its key number")
        << 0x06000203u << none << QStringList{"https://example.org"} << "key 8 1 [\"https://example.org\"]" << 0x06000200u;
    QTest::newRow("key combination") << 0x00030400u << none << QStringList() << "key 7 0 [\"Ctrl+Shift+A\"]" << 0x00030400u;
    QTest::newRow("aim DPI 100 the mouse holds") << 0x0B000100u << none << QStringList() << "key 5 0 []" << 0x0B000100u;
    QTest::newRow("unknown code") << 0x0E000000u << none << QStringList{"x"} << "key 1 0 [\"x\"]" << 0x0E000000u;
    QTest::newRow("macro file played 3 times")
        << 0x09000400u << QByteArray::fromHex("000305048104") << QStringList{"Macro/Korvo R7 RGB/test.ahk"}
        << "key 2 0 [\"test\",\"%1\",\"1\",\"3\"]" << 0x09000400u;
    QTest::newRow("macro file played once") << 0x09000400u << QByteArray::fromHex("000005048104")
                                            << QStringList{"Macro/Korvo R7 RGB/test.ahk"}
                                            << "key 2 0 [\"test\",\"%1\",\"0\"]" << 0x09000400u;
    QTest::newRow("macro file while held") << 0x09010400u << QByteArray::fromHex("000005048104")
                                           << QStringList{"Macro/Korvo R7 RGB/test.ahk"}
                                           << "key 2 0 [\"test\",\"%1\",\"2\"]" << 0x09010400u;
    QTest::newRow("zoom in") << 0x09000400u << Macro::zoomInMacroBytes() << QStringList() << "key 2 0 [\"ZoomIn\"]"
                             << 0x09000400u;
    QTest::newRow("download") << 0x09000400u << Macro::downloadMacroBytes() << QStringList{"KelmDownload"}
                              << "key 16 0 [\"KelmDownload\"]" << 0x09000400u;
}

void TestKorvoRGBUI::selectKey()
{
    QFETCH(quint32, stored);
    QFETCH(QByteArray, macroBlock);
    QFETCH(QStringList, arguments);
    QFETCH(QString, shown);
    QFETCH(quint32, kept);
    KorvoWindowRig w(StubPage, [&](SimKorvoRGB &sim) {
        sim.setKeyEntry(0, 3, stored);
        if (!macroBlock.isEmpty())
            sim.setMacroBlock(4, macroBlock.leftJustified(128, '\0'));
    });
    w.profile(0)->setKeyArguments(3, arguments);
    const int before = pageLog(w).size();
    w.window->selectKey(3);
    const QString folder = w.rig.folder.filePath(QStringLiteral("Macro/Korvo R7 RGB"));
    QCOMPARE(pageLog(w).mid(before), (QStringList{shown.contains(QLatin1String("%1")) ? shown.arg(folder) : shown,
                                                  QStringLiteral("left 1")}));
    QCOMPARE(w.profile(0)->keyValue(3), kept);
    // Only the copy changed.
    QCOMPARE(w.sim().keyEntry(0, 3), stored);
}

// --- lighting ---

void TestKorvoRGBUI::lightingSlots_data()
{
    QTest::addColumn<WindowCall>("call");
    QTest::addColumn<QByteArray>("colours");
    QTest::addColumn<QVariantList>("model");
    const QByteArray factory = QByteArray();
    QTest::newRow("every LED") << WindowCall([](KorvoRGBUI *ui) { ui->setLedColor(0, 10, 20, 30); })
                               << repeated(QByteArray::fromHex("0a141e"), 13) << QVariantList();
    QTest::newRow("sequence") << WindowCall([](KorvoRGBUI *ui) { ui->setLedColorByDefaultSequence(); }) << Sequence
                              << QVariantList();
    QTest::newRow("glory is the sequence") << WindowCall([](KorvoRGBUI *ui) { ui->setLedColorByDefaultGlory(); })
                                           << Sequence << QVariantList();
    QTest::newRow("double rainbow is the sequence")
        << WindowCall([](KorvoRGBUI *ui) { ui->setLedColorByDefaultDoubleRainbow(); }) << Sequence << QVariantList();
    QTest::newRow("zaruze") << WindowCall([](KorvoRGBUI *ui) { ui->setLedColorByDefaultZaruze(); }) << Zaruze
                            << QVariantList();
    QTest::newRow("aurora") << WindowCall([](KorvoRGBUI *ui) { ui->setLedColorByDefaultAurora(); }) << Aurora
                            << QVariantList();
    // The colours last read or written one by one; a colour for every LED is not remembered.
    QByteArray own = Aurora;
    own.replace(3 * 4, 3, QByteArray::fromHex("010203"));
    QTest::newRow("own colours come back") << WindowCall([](KorvoRGBUI *ui) {
        ui->setLedColorByDefaultAurora();
        ui->setLedColor(5, 1, 2, 3);
        ui->setLedColor(0, 9, 9, 9);
        ui->setCustomLedColor();
    }) << own << QVariantList();
    QTest::newRow("effect") << WindowCall([](KorvoRGBUI *ui) { ui->setLedModel(3, 7, 2, 1); }) << factory
                            << QVariantList{3, 7, 2, 1};
}

void TestKorvoRGBUI::lightingSlots()
{
    QFETCH(WindowCall, call);
    QFETCH(QByteArray, colours);
    QFETCH(QVariantList, model);
    KorvoWindowRig w(StubPage);
    const QByteArray before = w.sim().lightingBlock(0);
    call(w.window);
    const QByteArray after = w.sim().lightingBlock(0);
    if (!colours.isEmpty()) {
        QCOMPARE(after.mid(5, 39).toHex(), colours.toHex());
        QCOMPARE(w.window->getLedColorSequence().size(), 39);
        QCOMPARE(w.window->getLedColor(13), (QVariantList{int(quint8(colours.at(36))), int(quint8(colours.at(37))),
                                                           int(quint8(colours.at(38)))}));
    }
    if (!model.isEmpty()) {
        QCOMPARE(int(after.at(0)), 0x2C);
        QCOMPARE(w.window->getLedModel(), model);
        QCOMPARE(after.mid(5), before.mid(5));
    }
}

void TestKorvoRGBUI::logoModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("writes");
    QTest::addColumn<int>("readBack");
    QTest::newRow("0") << 0 << QByteArray::fromHex("000000") << 1 << 0;
    QTest::newRow("1") << 1 << QByteArray::fromHex("010503") << 1 << 1;
    QTest::newRow("2, five writes") << 2 << QByteArray::fromHex("010a03") << 5 << 2;
    QTest::newRow("3") << 3 << QByteArray::fromHex("020303") << 1 << 3;
    QTest::newRow("4 reads back as 2") << 4 << QByteArray::fromHex("010a03") << 5 << 2;
}

void TestKorvoRGBUI::logoModes()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, bytes);
    QFETCH(int, writes);
    QFETCH(int, readBack);
    KorvoWindowRig w(StubPage);
    w.sim().clearLog();
    w.window->setLogoMode(uchar(mode));
    QCOMPARE(w.sim().lightingBlock(0).mid(71, 3).toHex(), bytes.toHex());
    QCOMPARE(int(w.sim().writtenBlocks().size()), writes);
    QCOMPARE(int(w.window->getLogoMode()), readBack);
    // The flag is the window's: nothing goes to the mouse.
    w.sim().clearLog();
    w.window->setIsUsingCustomizedColor(true);
    QVERIFY(w.window->getIsUsingCustomizedColor());
    QCOMPARE(w.sim().commands().size(), 0);
}

void TestKorvoRGBUI::lastReadCutByTheMouseGoingIsToldNotKnown_data()
{
    QTest::addColumn<WindowCall>("call");
    QTest::newRow("the effect") << WindowCall([](KorvoRGBUI *ui) { ui->setLedModel(3, 7, 2, 1); });
    QTest::newRow("a colour") << WindowCall([](KorvoRGBUI *ui) { ui->setLedColor(5, 1, 2, 3); });
    QTest::newRow("a preset") << WindowCall([](KorvoRGBUI *ui) { ui->setLedColorByDefaultAurora(); });
    QTest::newRow("the colours read after a preset") << WindowCall([](KorvoRGBUI *ui) {
        ui->setLedColorByDefaultZaruze();
        ui->getLedColorSequence();
    });
    QTest::newRow("the logo") << WindowCall([](KorvoRGBUI *ui) { ui->setLogoMode(1); });
    QTest::newRow("a DPI value") << WindowCall([](KorvoRGBUI *ui) { ui->setDPILevelValue(1, 2400); });
    QTest::newRow("a key's own function") << WindowCall([](KorvoRGBUI *ui) { ui->setKeyDefinition(1, 0, 0); });
    QTest::newRow("a profile file") << WindowCall([](KorvoRGBUI *ui) {
        ui->profileLoad(0);
    });
}

// What the mouse holds once it went before the change was read back is not known: said, and
// never told as done.
void TestKorvoRGBUI::lastReadCutByTheMouseGoingIsToldNotKnown()
{
    QFETCH(WindowCall, call);
    const ClassRowsScope rows(DeviceFamily::KorvoRGB, registerKorvoRGBClassRows);
    const auto ready = [](KorvoWindowRig &w) {
        // A key of its own function given another, and a file of the profile as it was.
        const QString file = w.rig.folder.filePath(QStringLiteral("p.mv0"));
        QVERIFY(w.profile(0)->exportToFile(file));
        w.window->answer = file;
        QVERIFY(w.window->setKeyDefinition(1, 6, 2));
    };
    int reports = 0;
    {
        KorvoWindowRig clean(StubPage);
        ready(clean);
        const qsizetype before = static_cast<const SimDevice &>(clean.sim()).received().size();
        call(clean.window);
        reports = int(static_cast<const SimDevice &>(clean.sim()).received().size() - before);
    }
    KorvoWindowRig w(StubPage);
    ready(w);
    QSignalSpy told(w.window.data(), &DevicePageWindow::answered);
    w.sim().unplugAfterReports(reports - 2);
    call(w.window);
    QVERIFY(!w.sim().isPlugged());
    QStringList said;
    for (const QList<QVariant> &args : told)
        said << args.at(0).toString();
    QVERIFY2(said.size() == 1 && said.first().contains(QLatin1String("what it holds is not known")),
             qPrintable(said.join(QLatin1String(" | "))));
}

QTEST_MAIN(TestKorvoRGBUI)
#include "tst_korvorgbui.moc"
#include "moc_korvorgbwindowrig.cpp"
