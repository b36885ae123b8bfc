#include "tests/devices/korvorgb/korvorgbwindowrig.h"

#include "framework/macro.h"
#include "platform/process/processlauncher.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QSettings>

namespace {

// A page of the test's own with every object the window addresses; it logs what it is told.
const QByteArray StubPage = R"(
import QtQuick
Item {
    id: root
    property int version: 3
    property int backgroundIndex: 0
    property string skinPath: ""
    property var log: []
    function record(text) { var l = log; l.push(text); log = l }
    function setLanguage(i) { record("language " + i) }
    Item { objectName: "menu"
        function setProfileName(i, n) { root.record("menu name " + i + " " + n) }
        function setCurrentProfile(i) { root.record("menu current " + i) }
        function refreshProfile() { root.record("menu refresh") } }
    Item { objectName: "menu2"
        function setProfileName(i, n) { root.record("menu2 name " + i + " " + n) }
        function setCurrentProfile(i) { root.record("menu2 current " + i) } }
    Item { objectName: "pageMouseLuminance"
        function load_SomeGarbage_Korvo() { root.record("lighting load") }
        function loadLogo() { root.record("lighting logo") }
        function saveLedColor() { root.record("lighting save") }
        function onKeyPress(k) { root.record("lighting key " + k) } }
    Item { objectName: "pageKeyAssignments"; visible: false
        function setKeyDefinition(c, i, a) { root.record("key " + c + " " + i + " " + JSON.stringify(a)) }
        function setLBtnCount(n) { root.record("left " + n) } }
    Item { objectName: "pageMacroManagement"; property bool isModified: true }
    Text { objectName: "txtHint" }
    Repeater {
        model: ["fbKAMacro", "fbMMMacro", "fbNASound", "fbNATimer", "fbTSAlarmFile", "fbTSTimer"]
        delegate: Item { objectName: modelData; property string path; property string dirName
            function refresh() { root.record("refresh " + objectName) }
            function setItems(d, f) {} }
    }
}
)";

QStringList pageLog(const KorvoWindowRig &w)
{
    return w.view()->objectProperty(QString(), "log").toStringList();
}

QByteArray utf16(const QString &text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Offset of LED n's colour (1..13) in the lighting block.
int ledAt(int n)
{
    return 3 * n + 2;
}

QByteArray repeated(const QByteArray &colour, int times)
{
    QByteArray b;
    for (int i = 0; i < times; ++i)
        b += colour;
    return b;
}

const QByteArray Sequence = QByteArray::fromHex("ff0000ffff00ffff0000ff0000ffff0000ffff00ff0000ff00ffff00ff00ffff00ffff00ff0000");
const QByteArray Zaruze = QByteArray::fromHex("660000ff0000b20000e40000ff3333fe7e00ff00fffe7e0000ffffe40000b20000ff0000660000");
const QByteArray Aurora = QByteArray::fromHex("22eaefdb7093d9d9199f5f9f871f78ff6ec722eaefdb7093d9d9199f5f9f871f78ff6ec722eaef");

} // namespace

Q_DECLARE_METATYPE(std::function<void(KorvoRGBUI *)>)
using WindowCall = std::function<void(KorvoRGBUI *)>;

// The Korvo R7 RGB window over the simulated mouse: its frame on a page of the test's own, its
// slot tables, its version checks, and its built pages driven through their QML objects.
class TestKorvoRGBUI : public QObject
{
    Q_OBJECT
private slots:
    void constructionTellsThePageInOrder();
    void missingPaneFolderIsCreated();
    void developerModeDecidesAtDestruction();
    void closingTheWindowClearsTheDevicesPointer();
    void keyDefinitionMap();

    // Profiles, notices and mouse settings.
    void mouseSettingSlots_data();
    void mouseSettingSlots();
    void dpiValues_data();
    void dpiValues();
    void profileFiles();
    void profileNamesAndHotKeys();
    void twoNoticesLeaveTheSecond();
    void selectKey_data();
    void selectKey();

    // Lighting.
    void lightingSlots_data();
    void lightingSlots();
    void logoModes_data();
    void logoModes();

    // Key definitions and macros.
    void setKeyDefinition_data();
    void setKeyDefinition();
    void keyboardKeys();
    void keyStateAndNotifiers();
    void recordedMacroLines_data();
    void recordedMacroLines();
    void longMacroRefusedRefreshesThePage();

    // Version checks.
    void forcedUpdate_data();
    void forcedUpdate();
    void forcedUpdateStartsTheUpdater();
    void forcedUpdateDownloadsWithoutUpdater();
    void autoCheckFWVersion_data();
    void autoCheckFWVersion();
    void autoCheckQrsVersion_data();
    void autoCheckQrsVersion();

    // The built pages.
    void pagesDriveTheMouse();
    void macroKeyThroughThePage();
    void screenshotIsNotBlank();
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
    QCOMPARE(w.view()->objectProperty(QString(), "background"), QVariant());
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
    QCOMPARE(map.value(0x0B004900), 5 << 8 | 4);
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
             QStringLiteral("save|Export Profile|%1|Profiles (*.mv0)").arg(w.rig.folder.filePath(QStringLiteral("Profile/Korvo R7 RGB/a b c"))));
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

void TestKorvoRGBUI::profileNamesAndHotKeys()
{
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
    QTest::newRow("own colours come back") << WindowCall([](KorvoRGBUI *ui) {
        ui->setLedColor(0, 1, 2, 3);
        ui->getLedColorSequence();
        ui->setLedColorByDefaultAurora();
        ui->setLedColor(0, 1, 2, 3);
        ui->setCustomLedColor();
    }) << repeated(QByteArray::fromHex("010203"), 13) << QVariantList();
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

// --- key definitions and macros ---

void TestKorvoRGBUI::setKeyDefinition_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("index");
    QTest::addColumn<quint32>("stored");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("launch takes the button number") << 3 << 8 << 1 << 0x06000203u << QStringList{"https://example.org"};
    QTest::newRow("media player kept as it is") << 3 << 9 << 0 << 0x060000FCu << QStringList();
    QTest::newRow("aim DPI") << 5 << 5 << 4 << 0x0B004900u << QStringList();
    QTest::newRow("default") << 3 << 0 << 0 << 0x0100F400u << QStringList();
    QTest::newRow("macro category stores nothing") << 3 << 2 << 0 << 0x01001100u << QStringList();
    QTest::newRow("keyboard category stores nothing") << 3 << 7 << 0 << 0x01001100u << QStringList();
    QTest::newRow("unknown pair stores nothing") << 3 << 99 << 0 << 0x01001100u << QStringList();
}

void TestKorvoRGBUI::setKeyDefinition()
{
    QFETCH(int, key);
    QFETCH(int, category);
    QFETCH(int, index);
    QFETCH(quint32, stored);
    QFETCH(QStringList, arguments);
    KorvoWindowRig w(StubPage, [key](SimKorvoRGB &sim) { sim.setKeyEntry(0, key, 0x01001100u); });
    const int before = pageLog(w).size();
    QVariantList args;
    for (const QString &a : arguments)
        args << a;
    QVERIFY(w.window->setKeyDefinition(key, category, index, args));
    QCOMPARE(QString::number(w.sim().keyEntry(0, key), 16), QString::number(stored, 16));
    QCOMPARE(w.profile(0)->keyArguments(quint8(key)), arguments);
    QCOMPARE(pageLog(w).last(), QStringLiteral("left 1"));
    if (category == 0)
        QVERIFY(pageLog(w).mid(before).first().startsWith(QLatin1String("key 6 5")));
}

void TestKorvoRGBUI::keyboardKeys()
{
    KorvoWindowRig w(StubPage);
    QCOMPARE(w.window->setKeyboardKeys(2, int(Qt::ControlModifier | Qt::ShiftModifier), Qt::Key_A),
             QStringLiteral("Ctrl+Shift+A"));
    QCOMPARE(w.sim().keyEntry(0, 2), 0x00030400u);
    QCOMPARE(w.window->getKeyboardKeysString(int(Qt::AltModifier), Qt::Key_F5), QStringLiteral("Alt+F5"));
    // A key without a usage changes nothing.
    QCOMPARE(w.window->setKeyboardKeys(2, 0, Qt::Key_LaunchMail), QString());
    QCOMPARE(w.sim().keyEntry(0, 2), 0x00030400u);
    QCOMPARE(w.window->getMacroKeyString(int(Qt::KeypadModifier), Qt::Key_5),
             Macro::draskKeyName(93));
    QCOMPARE(w.window->getMacroKeyString(0, Qt::Key_5), Macro::draskKeyName(34));

    // The download function binds the built-in macro.
    QVERIFY(w.window->setKeyDefinition(4, 16, 0));
    QCOMPARE(w.sim().keyEntry(0, 4), 0x09000500u);
    QVERIFY(Macro::isDownloadMacro(reinterpret_cast<const uchar *>(w.sim().macroBlock(5).constData())));
}

void TestKorvoRGBUI::keyStateAndNotifiers()
{
    KorvoWindowRig w(StubPage);
    QCOMPARE(w.window->getKeyState(1), 0u);
    QVERIFY(w.rig.folder.write(QStringLiteral("Timer/t.ini"), QByteArray()));
    w.window->setNotifier(1, {false, QString(), 0, false, true, w.rig.folder.filePath(QStringLiteral("Timer/t.ini")), 0});
    QCOMPARE(w.window->getKeyState(1), 2u);
    QVERIFY(w.window->isTimerNotifier(1));
    QCOMPARE(w.window->getNotifier(1).at(5).toString(), w.rig.folder.filePath(QStringLiteral("Timer/t.ini")));
    w.window->setKeyDefinition(1, 9, 2);
    QCOMPARE(w.window->getKeyState(1), 3u);
    QFile::remove(w.rig.folder.filePath(QStringLiteral("Timer/t.ini")));
    QVERIFY(!w.window->isTimerNotifier(1));
    QCOMPARE(w.window->getNotifier(1).at(5).toString(), w.rig.folder.path() + QLatin1Char('/'));
    QCOMPARE(w.window->getKeyState(1), 1u);
    w.shell().answers = {1};
    QCOMPARE(w.window->askTimerDisable(), 1);
    QCOMPARE(w.shell().messages.last(), QStringLiteral("5||||"));
}

void TestKorvoRGBUI::recordedMacroLines_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QStringList>("lines");
    const QString down = QStringLiteral("Send {a down}"), up = QStringLiteral("Send {a up}");
    QTest::newRow("recorded pause") << 0 << QStringList{down, "Sleep, 120", up};
    QTest::newRow("fixed pause") << 50 << QStringList{down, "Sleep, 50", up};
    QTest::newRow("no pause") << -1 << QStringList{down, up};
}

void TestKorvoRGBUI::recordedMacroLines()
{
    QFETCH(int, option);
    QFETCH(QStringList, lines);
    KorvoWindowRig w(StubPage);
    QVERIFY(w.window->macroRecordStart());
    QVERIFY(!w.window->macroRecordStart());
    w.rig.device->recordKeyState(0x41, true, 1000, QPoint());
    w.rig.device->recordKeyState(0x41, false, 1120, QPoint());
    w.rig.device->recordKeyState(0x01, true, 1200, QPoint(5, 5));
    QStringList withClick = lines;
    withClick << QStringLiteral("MouseMove, 5, 5");
    if (option >= 0)
        withClick << QStringLiteral("Sleep, %1").arg(option > 0 ? 50 : 80);
    withClick << QStringLiteral("Send {LButton down}");
    QCOMPARE(w.window->parseMacroRecords(option), withClick);
    QCOMPARE(w.window->parseMacroRecords(option, true), lines);
    // Stopping drops the click that stopped the recording.
    QCOMPARE(w.window->macroRecordStop(option), lines);
    QVERIFY(!w.rig.device->isRecording());
}

void TestKorvoRGBUI::longMacroRefusedRefreshesThePage()
{
    KorvoWindowRig w(StubPage);
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("Send {a down}\r\nSend {a up}\r\n");
    QVERIFY(w.rig.folder.write(QStringLiteral("Macro/Korvo R7 RGB/long.ahk"), utf16(text)));
    w.shell().answers = {1};
    const quint32 before = w.sim().keyEntry(0, 3);
    QVERIFY(!w.window->setMacroKey(3, w.rig.folder.filePath(QStringLiteral("Macro/Korvo R7 RGB/long"))));
    QVERIFY(w.shell().messages.last().contains(QLatin1String("The macro length exceeds")));
    QCOMPARE(w.sim().keyEntry(0, 3), before);
    QCOMPARE(pageLog(w).last(), QStringLiteral("menu refresh"));
}

// --- version checks ---

void TestKorvoRGBUI::forcedUpdate_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("forced");
    QTest::newRow("1.01 must be updated") << 0x01 << true;
    QTest::newRow("1.00 is left alone") << 0x00 << false;
    QTest::newRow("1.02 is left alone") << 0x02 << false;
}

void TestKorvoRGBUI::forcedUpdate()
{
    QFETCH(int, minor);
    QFETCH(bool, forced);
    KorvoWindowRig w(StubPage, [minor](SimKorvoRGB &sim) { sim.setFirmwareVersion(1, quint8(minor)); });
    w.shell().answers = {1, 1};
    QVERIFY(QMetaObject::invokeMethod(w.window, "slotIsNeedReset"));
    const QString question = QStringLiteral("6|KORVO R7 RGB requires a firmware update. Proceed?|||");
    QCOMPARE(w.window->isEnabled(), !forced);
    QCOMPARE(w.window->property("forcedUpdate").toBool(), forced);
    QCOMPARE(w.shell().messages.filter(QStringLiteral("requires")), forced ? QStringList{question} : QStringList());
    if (forced) {
        // Declined: the question comes back.
        QTRY_COMPARE_WITH_TIMEOUT(w.shell().messages.filter(QStringLiteral("requires")).size(), 2, 5000);
        QVERIFY(!w.window->isEnabled());
    }
}

void TestKorvoRGBUI::forcedUpdateStartsTheUpdater()
{
    RecordingProcessLauncher launcher;
    ProcessLauncher::setInstance(&launcher);
    {
        KorvoWindowRig w(StubPage, [](SimKorvoRGB &sim) { sim.setFirmwareVersion(1, 1); });
        QVERIFY(w.rig.folder.write(QStringLiteral("FWUpdater/Korvo R7 RGB/KORVO R7 Updater.exe"), "updater"));
        QVERIFY(QMetaObject::invokeMethod(w.window, "slotIsNeedReset"));
        QCOMPARE(launcher.starts.size(), 1);
        QCOMPARE(launcher.starts.first().program,
                 w.rig.folder.filePath(QStringLiteral("FWUpdater/Korvo R7 RGB/KORVO R7 Updater.exe")));
        QCOMPARE(launcher.starts.first().workingFolder, w.rig.folder.filePath(QStringLiteral("FWUpdater/Korvo R7 RGB/")));
        QTRY_VERIFY_WITH_TIMEOUT(w.shell().calls.contains(QStringLiteral("close 33")), 5000);
        QVERIFY(!w.shell().calls.contains(QStringLiteral("download 33")));
    }
    ProcessLauncher::setInstance(nullptr);
}

void TestKorvoRGBUI::forcedUpdateDownloadsWithoutUpdater()
{
    KorvoWindowRig w(StubPage, [](SimKorvoRGB &sim) { sim.setFirmwareVersion(1, 1); });
    QVERIFY(QMetaObject::invokeMethod(w.window, "slotIsNeedReset"));
    QTRY_VERIFY_WITH_TIMEOUT(w.shell().calls.contains(QStringLiteral("take firmware 33")), 5000);
    QVERIFY(!w.shell().calls.contains(QStringLiteral("download 33")));
    w.shell().onlineFirmware = QStringLiteral("1.0A");
    QTRY_VERIFY_WITH_TIMEOUT(w.shell().calls.contains(QStringLiteral("download 33")), 5000);
    // The download is asked for once; the polling ends with it.
    QTest::qWait(700);
    QCOMPARE(w.shell().calls.filter(QStringLiteral("download")).size(), 1);
    QVERIFY(!w.shell().calls.contains(QStringLiteral("close 33")));
}

void TestKorvoRGBUI::autoCheckFWVersion_data()
{
    QTest::addColumn<QString>("online");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<bool>("downloaded");
    const QString offer = QStringLiteral("A new firmware version of Korvo R7 RGB is available. Do you want to update now?");
    const QString warning = QStringLiteral("Do not start updating firmware while any other devices are updating... devices may become disabled.");
    QTest::newRow("same version") << "1.0A" << QList<int>{} << QStringList{} << false;
    QTest::newRow("declined") << "1.0B" << QList<int>{1} << QStringList{offer} << false;
    QTest::newRow("accepted, then cancelled") << "1.0B" << QList<int>{0, 1} << QStringList{offer, warning} << false;
    QTest::newRow("accepted") << "1.0B" << QList<int>{0, 0} << QStringList{offer, warning} << true;
    QTest::newRow("box closed, then accepted") << "1.0B" << QList<int>{2, 0} << QStringList{offer, warning} << true;
}

void TestKorvoRGBUI::autoCheckFWVersion()
{
    QFETCH(QString, online);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, questions);
    QFETCH(bool, downloaded);
    KorvoWindowRig w(StubPage);
    w.shell().onlineFirmware = online;
    w.shell().answers = answers;
    QVERIFY(QMetaObject::invokeMethod(w.window, "autoCheckFWVersion"));
    QStringList asked;
    for (const QString &m : std::as_const(w.shell().messages))
        asked << m.section(QLatin1Char('|'), 1, 1);
    QCOMPARE(asked, questions);
    QCOMPARE(w.shell().calls.contains(QStringLiteral("download 33")), downloaded);
}

void TestKorvoRGBUI::autoCheckQrsVersion_data()
{
    QTest::addColumn<int>("online");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("downloaded");
    QTest::newRow("not known yet") << 0 << 0 << 0 << false;
    QTest::newRow("the page's own version") << 3 << 0 << 0 << false;
    QTest::newRow("newer, declined") << 4 << 1 << 1 << false;
    QTest::newRow("newer, accepted") << 4 << 0 << 1 << true;
}

void TestKorvoRGBUI::autoCheckQrsVersion()
{
    QFETCH(int, online);
    QFETCH(int, answer);
    QFETCH(int, questions);
    QFETCH(bool, downloaded);
    KorvoWindowRig w(StubPage);
    w.shell().onlinePack = online;
    w.shell().answers = {answer};
    QVERIFY(QMetaObject::invokeMethod(w.window, "autoCheckQrsVersion"));
    QCOMPARE(w.shell().messages.size(), questions);
    if (questions)
        QCOMPARE(w.shell().messages.first(),
                 QStringLiteral("6|A new version of Korvo R7 RGB is available. Do you want to update now?|Yes|No|"));
    QCOMPARE(w.shell().calls.contains(QStringLiteral("download pack 33")), downloaded);
    if (online == 0) {
        // Not known yet: it asks again a moment later.
        QTRY_VERIFY_WITH_TIMEOUT(w.shell().calls.filter(QStringLiteral("take pack")).size() > 1, 5000);
    }
}

// --- the built pages ---

void TestKorvoRGBUI::pagesDriveTheMouse()
{
    KorvoWindowRig w;
    QVERIFY(w.view()->rootObject());
    QCOMPARE(w.find("menu2")->property("currentIndex").toInt(), 0);

    // DPI: the sensor page's stage button and value list.
    w.find("tabs")->setProperty("currentIndex", 2);
    QVERIFY(QMetaObject::invokeMethod(w.find("btnDpiLevel2"), "clicked"));
    QCOMPARE(w.sim().dpiStage(0), 2);
    QVERIFY(QMetaObject::invokeMethod(w.find("cbDpiValue1"), "activated", Q_ARG(int, 72)));
    QCOMPARE(w.sim().lightingBlock(0).mid(84 + 1, 1).toHex(), QByteArray("48"));
    QCOMPARE(w.sim().lightingBlock(0).mid(92 + 1, 1).toHex(), QByteArray("01"));

    // Lighting: an effect, then one LED's colour.
    w.find("tabs")->setProperty("currentIndex", 3);
    QVERIFY(QMetaObject::invokeMethod(w.find("cbEffect"), "activated", Q_ARG(int, 4)));
    QCOMPARE(w.sim().lightingBlock(0).mid(0, 2).toHex(), QByteArray("2c04"));
    const QByteArray others = w.sim().lightingBlock(0).mid(5, 39);
    w.find("pageMouseLuminance")->setProperty("currentLed", 5);
    w.find("sliderLedRed")->setProperty("value", 10);
    w.find("sliderLedGreen")->setProperty("value", 20);
    w.find("sliderLedBlue")->setProperty("value", 30);
    QVERIFY(QMetaObject::invokeMethod(w.find("btnApplyLedColour"), "clicked"));
    QByteArray expected = others;
    expected.replace(3 * 4, 3, QByteArray::fromHex("0a141e"));
    QCOMPARE(w.sim().lightingBlock(0).mid(5, 39).toHex(), expected.toHex());
    QCOMPARE(w.find("led5")->property("colour").value<QColor>(), QColor(10, 20, 30));
    QVERIFY(QMetaObject::invokeMethod(w.find("btnLedPreset4"), "clicked"));
    QCOMPARE(w.sim().lightingBlock(0).mid(5, 39).toHex(), Aurora.toHex());

    // Keys: button 3 becomes "Media: Play/Pause" through the key page.
    w.find("tabs")->setProperty("currentIndex", 0);
    QObject *keys = w.find("pageKeyAssignments");
    QVERIFY(QMetaObject::invokeMethod(w.find("cbKey"), "activated", Q_ARG(int, 3)));
    QVariant found;
    QVERIFY(QMetaObject::invokeMethod(keys, "rowOfCategory", Q_RETURN_ARG(QVariant, found), Q_ARG(QVariant, 9)));
    w.find("cbCategory")->setProperty("currentIndex", found.toInt());
    w.find("cbFunction")->setProperty("currentIndex", 2);
    QVERIFY(QMetaObject::invokeMethod(w.find("btnAssign"), "clicked"));
    QCOMPARE(QString::number(w.sim().keyEntry(0, 3), 16), QStringLiteral("300cd00"));
    QCOMPARE(keys->property("currentText").toString(), QStringLiteral("Play/Pause"));
    QCOMPARE(w.window->getKeyState(3), 1u);
    QVERIFY(QMetaObject::invokeMethod(w.find("btnKeyDefault"), "clicked"));
    QCOMPARE(QString::number(w.sim().keyEntry(0, 3), 16), QStringLiteral("100f400"));
}

void TestKorvoRGBUI::macroKeyThroughThePage()
{
    KorvoWindowRig w(QByteArray(), {}, [](KorvoRig &rig) {
        rig.folder.write(QStringLiteral("Macro/Korvo R7 RGB/fire.ahk"),
                         utf16(QStringLiteral("Send {a down}\r\nSleep, 50\r\nSend {a up}\r\n")));
    });
    QObject *keys = w.find("pageKeyAssignments");
    QVERIFY(QMetaObject::invokeMethod(w.find("cbKey"), "activated", Q_ARG(int, 4)));
    QVariant row;
    QVERIFY(QMetaObject::invokeMethod(keys, "rowOfCategory", Q_RETURN_ARG(QVariant, row), Q_ARG(QVariant, 2)));
    w.find("cbCategory")->setProperty("currentIndex", row.toInt());
    QObject *pane = w.find("fbKAMacro");
    QTRY_VERIFY_WITH_TIMEOUT(pane->property("folder").toString().endsWith(QLatin1String("Macro/Korvo R7 RGB")), 5000);
    QVERIFY(QMetaObject::invokeMethod(pane, "choose", Q_ARG(QVariant, QStringLiteral("fire.ahk"))));
    w.find("cbMacroMode")->setProperty("currentIndex", 1);
    w.find("sbRepeat")->setProperty("value", 3);
    QVERIFY(QMetaObject::invokeMethod(w.find("btnAssign"), "clicked"));
    // Button 4 of profile 1 plays macro block 5, three times.
    QCOMPARE(QString::number(w.sim().keyEntry(0, 4), 16), QStringLiteral("9000500"));
    const QByteArray block = w.sim().macroBlock(5);
    QCOMPARE(block.left(2).toHex(), QByteArray("0003"));
    QVERIFY(block.mid(2).count('\0') < 126);
    QCOMPARE(keys->property("currentText").toString(), QStringLiteral("Macro: fire"));
    QCOMPARE(w.profile(0)->keyArguments(4), QStringList{"Macro/Korvo R7 RGB/fire.ahk"});
    QVERIFY(!w.window->isMacroModified());
}

void TestKorvoRGBUI::screenshotIsNotBlank()
{
    KorvoWindowRig w;
    w.kelm.show();
    w.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.kelm));
    for (int tab : {0, 3}) {
        w.find("tabs")->setProperty("currentIndex", tab);
        const QImage shot = w.view()->grabFramebuffer();
        QCOMPARE(shot.size(), QSize(1024, 690));
        QSet<QRgb> colours;
        for (int y = 0; y < shot.height(); y += 4) {
            for (int x = 0; x < shot.width(); x += 4)
                colours.insert(shot.pixel(x, y));
        }
        QVERIFY2(colours.size() > 8, qPrintable(QString::number(colours.size())));
        const QString out = qEnvironmentVariable("KELM_SCREENSHOTS");
        if (!out.isEmpty())
            shot.save(QDir(out).filePath(QStringLiteral("korvorgb-window-%1.png").arg(tab)));
    }
}

QTEST_MAIN(TestKorvoRGBUI)
#include "tst_korvorgbui.moc"
