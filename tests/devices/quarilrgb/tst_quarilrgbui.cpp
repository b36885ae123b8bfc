#include "quarilrgbuirig.h"

#include "tests/kit/notingpage.h"

#include "devices/quarilrgb/quarilrgbkeys.h"
#include "framework/macroquarilrgb.h"
#include "framework/programfolder.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

namespace {

// The window's contract on a page that notes every call the window makes on it, with the
// family's own items.
const QByteArray StubPage = notingKeyboardPage(R"(
    Item {
        objectName: "pageKeyAssignments"
        visible: false
        property string macroUsed: ""
        function setKeyDefinition(c, i, a) { root.note("setKeyDefinition " + c + " " + i + " " + JSON.stringify(a)) }
    }
    Item { objectName: "pageMacroManagement"; property bool isModified: true }
    Item {
        objectName: "pageKeyboardLuminance"
        function applyLedColor() { root.note("applyLedColor") }
        function onKeyPress(k) { root.note("onKeyPress " + k) }
        function load_SomeGarbage_FromKelm() { root.note("reload lighting") }
        function loadPictureFromFile(v) { root.note("picture " + v.length + " " + v.slice(0, 8).join(",")) }
    }
    Text { objectName: "txtHint" }
)");

constexpr int TabKey = 3;    // a plain key of the factory table

QByteArray block(const QByteArray &start)
{
    QByteArray b = start;
    b.append(QByteArray(SimQuarilRGB::MacroBlockBytes - b.size(), '\0'));
    return b;
}

QString lastCall(const QuarilWindowRig &w)
{
    const QStringList calls = w.pageCalls();
    return calls.isEmpty() ? QString() : calls.last();
}

} // namespace

class TestQuarilRGBUI : public QObject
{
    Q_OBJECT
private slots:
    // Construction and the window's frame.
    void constructionFillsThePage();
    void packIsRegisteredWhileTheWindowLives();
    void deviceType_data();
    void deviceType();
    void languageReloadsTheNames();
    void theDeviceReachesThePage();
    void keyboardThatDoesNotAnswer();

    // Keys.
    void selectKeyShowsTheDefinition_data();
    void selectKeyShowsTheDefinition();
    void macroKeyShowsItsFileAndPlayMode_data();
    void macroKeyShowsItsFileAndPlayMode();
    void setKeyDefinitionStores_data();
    void setKeyDefinitionStores();
    void downloadFunctionBindsTheBuiltInMacro();
    void categoryZeroRestoresTheDefault();
    void keyCombinations_data();
    void keyCombinations();
    void keyStateBits();
    void macroSpaceUsage();
    void refusedMacroRefreshesTheMenu();
    void recording();
    void hintsAndHotKeyPause();

    // Files.
    void macroFilesFollowedByTheirKeys();
    void openExplorerOpensTheModelsFolder();
    void soundEditorRecordsIntoTheSettingsFolder();

    // Profiles.
    void profileRenameAndMatches();
    void profileResetRefreshesTheMenuOnlyForTheCurrentProfile_data();
    void profileResetRefreshesTheMenuOnlyForTheCurrentProfile();
    void profileExportAndImport();
    void exportWithTheProposedNameIsListedByLoad();
    void profileSaveThatCannotBeWrittenIsNotShownAsSaved();
    void profileDialogsCancelled();

    // Lighting and options.
    void ledModelAndColour();
    void optionBits_data();
    void optionBits();
    void optionBitsAfterAFailedRead_data();
    void optionBitsAfterAFailedRead();
    void userPictures();
    void pictureFiles();
    void pictureReset_data();
    void pictureReset();
};

// --- construction ---

void TestQuarilRGBUI::constructionFillsThePage()
{
    QuarilWindowRig w(StubPage, {}, [](QuarilRig &rig) {
        rig.device->settings()->setValue(QStringLiteral("Paths/fbNATimer"), QStringLiteral("Timer/Work"));
        ProgramFolder::settings()->setValue(QStringLiteral("ddlKeyboardKeymap/index"), 2);
        QDir().mkpath(rig.folder.filePath(QStringLiteral("skin/QuarilRGB")));
    });
    const QString folder = w.rig.folder.path();
    const QStringList calls = w.pageCalls();
    for (const char *pane : {"fbKAMacro", "fbMMMacro", "fbNASound", "fbNATimer", "fbTSAlarmFile", "fbTSTimer"})
        QVERIFY2(calls.contains(QStringLiteral("refresh ") + QLatin1String(pane)), pane);
    QCOMPARE(w.find("fbKAMacro")->property("path").toString(), folder + QStringLiteral("/Macro/QUARIL RGB"));
    QCOMPARE(w.find("fbNASound")->property("path").toString(), folder + QStringLiteral("/Sound"));
    // Only the last level of a remembered folder is made.
    QCOMPARE(w.find("fbNATimer")->property("path").toString(), folder + QStringLiteral("/Timer/Work"));
    QVERIFY(QFileInfo(folder + QStringLiteral("/Timer/Work")).isDir());
    QCOMPARE(w.find("fbTSTimer")->property("dirName").toString(), QStringLiteral("."));
    for (int i = 0; i < 6; ++i)
        QVERIFY(calls.contains(QStringLiteral("setProfileName %1 Profile %2").arg(i).arg(i + 1)));
    QVERIFY(calls.contains(QStringLiteral("setCurrentProfile 0")));
    QObject *root = w.view()->rootObject();
    QCOMPARE(root->property("backgroundIndex").toInt(), 3);
    QCOMPARE(root->property("keyMap").toInt(), 2);
    QCOMPARE(root->property("skinPath").toString(), folder + QStringLiteral("/skin/QuarilRGB/"));
    QCOMPARE(w.find("pageKeyAssignments")->property("visible").toBool(), true);
    QCOMPARE(w.find("pageMacroManagement")->property("isModified").toBool(), false);
    QCOMPARE(w.find("pageKeyAssignments")->property("macroUsed").toString(), QStringLiteral("0% of macro space is used."));
    QVERIFY(!w.window->isFirmwareUpdateRunning());
}

void TestQuarilRGBUI::packIsRegisteredWhileTheWindowLives()
{
    QuarilRig rig;
    rig.folder.copyBuilt({QStringLiteral("basic.qrs"), QStringLiteral("quarilRGB.qrs")});
    QResource::registerResource(rig.folder.filePath(QStringLiteral("basic.qrs")));
    QWidget kelm;
    QPointer<HIDDeviceUI> window = rig.device->createUI(&kelm);
    QVERIFY(window);
    QCOMPARE(rig.device->deviceWindow(), window.data());
    QVERIFY(QFile::exists(QStringLiteral(":/tolm/quarilRGB.qml")));
    QVERIFY(window->findChild<QmlView *>()->rootObject());
    delete window.data();
    QVERIFY(!QFile::exists(QStringLiteral(":/tolm/quarilRGB.qml")));
    QCOMPARE(rig.device->deviceWindow(), nullptr);
    QResource::unregisterResource(rig.folder.filePath(QStringLiteral("basic.qrs")));
}

void TestQuarilRGBUI::deviceType_data()
{
    QTest::addColumn<quint32>("vidPid");
    QTest::addColumn<int>("type");
    QTest::newRow("Quaril RGB") << 0x1B80B500u << 27;
    QTest::newRow("another product") << 0x1B80B501u << -1;
    QTest::newRow("another vendor") << 0x1B81B500u << -1;
}

void TestQuarilRGBUI::deviceType()
{
    QFETCH(quint32, vidPid);
    QFETCH(int, type);
    QuarilRig rig;
    rig.folder.write(QStringLiteral("__dev__.ini"), QByteArray());
    rig.folder.write(QStringLiteral("qml/tolm/quarilRGB.qml"), StubPage);
    QWidget kelm;
    QuarilRGBUI window(vidPid, &kelm, rig.device.get());
    QCOMPARE(window.deviceType(), type);
}

void TestQuarilRGBUI::languageReloadsTheNames()
{
    QuarilWindowRig w(StubPage);
    w.profile(4)->setName(QStringLiteral("Racing"));
    w.clearPageCalls();
    w.window->setLanguage(3);
    const QStringList calls = w.pageCalls();
    QCOMPARE(calls.first(), QStringLiteral("setLanguage 3"));
    QVERIFY(calls.contains(QStringLiteral("setProfileName 4 Racing")));
    w.window->setKeyMap(1);
    w.window->setBackgroundIndex(5);
    QCOMPARE(w.view()->rootObject()->property("keyMap").toInt(), 1);
    QCOMPARE(w.view()->rootObject()->property("backgroundIndex").toInt(), 5);
}

// The device calls the page through the window by name: events from the keyboard, its
// profile and the apply step.
void TestQuarilRGBUI::theDeviceReachesThePage()
{
    QuarilWindowRig w(StubPage);
    w.clearPageCalls();
    // Key column 2 row 1 goes up: key 13.
    w.sim().sendEvent(QByteArray::fromHex("0402023D"));
    QTRY_VERIFY(w.pageCalls().contains(QStringLiteral("onKeyPress 13")));
    // The current profile again: the lighting page reads it anew.
    w.sim().sendEvent(QByteArray::fromHex("04000000"));
    QTRY_VERIFY(w.pageCalls().contains(QStringLiteral("reload lighting")));
    // Another profile: the menu follows.
    w.sim().sendEvent(QByteArray::fromHex("04000200"));
    QTRY_VERIFY(w.pageCalls().contains(QStringLiteral("setCurrentProfile 2")));
    w.clearPageCalls();
    w.device().applyChanges();
    QCOMPARE(w.pageCalls().first(), QStringLiteral("applyLedColor"));
}

// A keyboard whose command interface is missing still has its profiles, with the factory
// keys; its window shows them and every slot answers without a keyboard to ask.
void TestQuarilRGBUI::keyboardThatDoesNotAnswer()
{
    TempProgramFolder folder;
    QuarilShell shell;
    SimBusScope scope;
    folder.write(QStringLiteral("__dev__.ini"), QByteArray());
    folder.write(QStringLiteral("qml/tolm/quarilRGB.qml"), StubPage);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no command interface")));
    QuarilRGB device(0x1B80B500u);
    QuarilSettingsWindow kelm;
    {
        QuarilRGBUI window(0x1B80B500u, &kelm, &device);
        QVERIFY(window.view()->rootObject()->property("calls").toStringList().contains(
            QStringLiteral("setProfileName 5 Profile 6")));
        window.selectKey(TabKey);
        QCOMPARE(window.view()->rootObject()->property("calls").toStringList().last(),
                 QStringLiteral("setKeyDefinition 4 0 [\"Tab\"]"));
        QCOMPARE(window.getUserPicture(0), QVariantList(512, QVariant(0)));
        QVERIFY(!window.get_Fn_Rwin());
        QCOMPARE(window.getKeyState(TabKey), 0u);
        QCOMPARE(window.getFWVersion(), QString());
    }
    // A window whose device is gone answers every slot with nothing.
    QuarilRGBUI orphan(0x1B80B500u, &kelm, nullptr);
    orphan.selectKey(TabKey);
    QVERIFY(!orphan.setKeyDefinition(TabKey, 6, 2));
    QCOMPARE(orphan.setKeyboardKeys(TabKey, 0, Qt::Key_A), QString());
    QCOMPARE(orphan.getLedModel(), (QVariantList{0, 0, 0, 0}));
    QCOMPARE(orphan.getNotifier(TabKey), QVariantList());
    QVERIFY(!orphan.macroRecordStart());
    orphan.profileReset(0);
    QCOMPARE(orphan.profileSave(0), QString());
}

// --- keys ---

void TestQuarilRGBUI::selectKeyShowsTheDefinition_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<quint32>("definition");
    QTest::addColumn<QByteArray>("macroBlock34");
    QTest::addColumn<QString>("shown");
    QTest::newRow("play/pause") << SpaceKey << 0x0300CD00u << QByteArray() << "setKeyDefinition 6 2 []";
    QTest::newRow("website, its key in byte 3") << SpaceKey << 0x0A1A021Eu << QByteArray() << "setKeyDefinition 5 1 []";
    QTest::newRow("key combination") << SpaceKey << 0x00030400u << QByteArray() << "setKeyDefinition 4 0 [\"Ctrl+Shift+A\"]";
    QTest::newRow("plain key") << TabKey << 0x00002B00u << QByteArray() << "setKeyDefinition 4 0 [\"Tab\"]";
    QTest::newRow("disabled") << SpaceKey << 0u << QByteArray() << "setKeyDefinition 1 0 []";
    QTest::newRow("profile switching is no choice") << SpaceKey << 0x05000100u << QByteArray() << "setKeyDefinition 1 0 []";
    QTest::newRow("Fn of the factory table") << 6 << 0x02000000u << QByteArray() << "setKeyDefinition 1 0 []";
    QTest::newRow("search, system 10") << SpaceKey << 0x00E31600u << QByteArray() << "setKeyDefinition 7 3 []";
    // A zoom is shown with how its key plays it: mode 1 and the block's count.
    QTest::newRow("zoom-in macro") << SpaceKey << 0x04012200u << hexBytes("0000 01E0 01F7 81F7 81E0 0000")
                                   << "setKeyDefinition 2 0 [\"ZoomIn\",\"\",\"1\",\"0\"]";
    QTest::newRow("zoom-out macro") << SpaceKey << 0x04012200u << hexBytes("0000 01E0 01F8 81F8 81E0 0000")
                                    << "setKeyDefinition 2 0 [\"ZoomOut\",\"\",\"1\",\"0\"]";
    QTest::newRow("zoom-out while held") << SpaceKey << 0x04022200u << hexBytes("0000 01E0 01F8 81F8 81E0 0000")
                                         << "setKeyDefinition 2 0 [\"ZoomOut\",\"\",\"2\"]";
    QTest::newRow("download macro") << SpaceKey << 0x04012200u << Macro::downloadMacroBytes(192)
                                    << "setKeyDefinition 12 0 []";
}

void TestQuarilRGBUI::selectKeyShowsTheDefinition()
{
    QFETCH(int, key);
    QFETCH(quint32, definition);
    QFETCH(QByteArray, macroBlock34);
    QFETCH(QString, shown);
    QuarilWindowRig w(StubPage, [&](SimQuarilRGB &sim) {
        if (definition != QuarilRGBKeys::defaultDefinition(key))
            sim.setKeyEntry(0, key, definition);
        if (!macroBlock34.isEmpty())
            sim.setMacroBlock(34, block(macroBlock34));
    });
    w.window->selectKey(key);
    QCOMPARE(lastCall(w), shown);
    // Showing a key changes nothing in the profile.
    QCOMPARE(w.profile(0)->keyCode(key), definition);
}

void TestQuarilRGBUI::macroKeyShowsItsFileAndPlayMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("times");
    QTest::addColumn<QString>("playMode");
    QTest::newRow("three times") << 0 << 3 << "\"1\",\"3\"";
    QTest::newRow("while held") << 1 << 0 << "\"2\"";
}

void TestQuarilRGBUI::macroKeyShowsItsFileAndPlayMode()
{
    QFETCH(int, mode);
    QFETCH(int, times);
    QFETCH(QString, playMode);
    QuarilWindowRig w(StubPage);
    const QString file = w.rig.folder.filePath(QStringLiteral("Macro/QUARIL RGB/jump.ahk"));
    QVERIFY(w.rig.folder.write(QStringLiteral("Macro/QUARIL RGB/jump.ahk"), pressesMacro(2)));
    w.window->setMacroKey(SpaceKey, file, mode, times);
    QCOMPARE(w.sim().keyEntry(0, SpaceKey) >> 24, 4u);
    w.window->selectKey(SpaceKey);
    QCOMPARE(lastCall(w), QStringLiteral("setKeyDefinition 2 0 [\"jump\",\"%1\",%2]")
                              .arg(w.rig.folder.filePath(QStringLiteral("Macro/QUARIL RGB")), playMode));
}

void TestQuarilRGBUI::setKeyDefinitionStores_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("systemMajor");
    QTest::addColumn<quint32>("stored");
    const quint32 space = QuarilRGBKeys::defaultDefinition(SpaceKey);
    QTest::newRow("website carries its key") << 5 << 1 << 10 << (0x0A1A0200u | SpaceKey);
    QTest::newRow("search, system 10") << 7 << 3 << 10 << 0x00E31600u;
    QTest::newRow("search, system 7") << 7 << 3 << 7 << 0x00E30900u;
    QTest::newRow("play/pause") << 6 << 2 << 10 << 0x0300CD00u;
    QTest::newRow("blueprint") << 10 << 0 << 10 << 0x0A1A00FEu;
    QTest::newRow("disable") << 1 << 0 << 10 << 0u;
    QTest::newRow("macro: through setMacroKey") << 2 << 0 << 10 << space;
    QTest::newRow("keys: through setKeyboardKeys") << 4 << 0 << 10 << space;
    QTest::newRow("no such function") << 6 << 40 << 10 << space;
}

void TestQuarilRGBUI::setKeyDefinitionStores()
{
    QFETCH(int, category);
    QFETCH(int, index);
    QFETCH(int, systemMajor);
    QFETCH(quint32, stored);
    QuarilWindowRig w(StubPage, {}, [&](QuarilRig &rig) { rig.shell.windowsMajor = systemMajor; });
    QVERIFY(w.window->setKeyDefinition(SpaceKey, category, index, {QStringLiteral("http://example.org/")}));
    QCOMPARE(w.sim().keyEntry(0, SpaceKey), stored);
    QCOMPARE(w.find("pageKeyAssignments")->property("macroUsed").toString(), QStringLiteral("0% of macro space is used."));
    // What is stored reads back as the function chosen.
    if (stored != QuarilRGBKeys::defaultDefinition(SpaceKey)) {
        w.window->selectKey(SpaceKey);
        QVERIFY2(lastCall(w).startsWith(QStringLiteral("setKeyDefinition %1 %2 ").arg(category).arg(index)),
                 qPrintable(lastCall(w)));
    }
}

void TestQuarilRGBUI::downloadFunctionBindsTheBuiltInMacro()
{
    QuarilWindowRig w(StubPage);
    QVERIFY(w.window->setKeyDefinition(SpaceKey, 12, 0));
    const quint32 entry = w.sim().keyEntry(0, SpaceKey);
    QCOMPARE(entry & 0xFFFF00FFu, 0x04010000u);
    const int b = int(entry >> 8 & 0xFF);
    QCOMPARE(w.sim().macroBlock(b), block(Macro::downloadMacroBytes(192)));
    w.window->selectKey(SpaceKey);
    QCOMPARE(lastCall(w), QStringLiteral("setKeyDefinition 12 0 [\"KelmDownload\"]"));
    QCOMPARE(w.find("pageKeyAssignments")->property("macroUsed").toString(), QStringLiteral("2% of macro space is used."));
}

void TestQuarilRGBUI::categoryZeroRestoresTheDefault()
{
    QuarilWindowRig w(StubPage, [](SimQuarilRGB &sim) { sim.setKeyEntry(0, TabKey, 0x0300CD00); });
    w.clearPageCalls();
    QVERIFY(w.window->setKeyDefinition(TabKey, 0));
    QCOMPARE(w.sim().keyEntry(0, TabKey), QuarilRGBKeys::defaultDefinition(TabKey));
    QCOMPARE(w.pageCalls().first(), QStringLiteral("setKeyDefinition 4 0 [\"Tab\"]"));
}

void TestQuarilRGBUI::keyCombinations_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<quint32>("stored");
    QTest::addColumn<QString>("text");
    QTest::newRow("Ctrl+Shift+A") << int(Qt::ControlModifier | Qt::ShiftModifier) << int(Qt::Key_A) << 0x00030400u
                                  << "Ctrl+Shift+A";
    QTest::newRow("a modifier key alone") << int(Qt::ControlModifier) << int(Qt::Key_Control) << 0x0000E000u
                                          << "L-Ctrl";
    QTest::newRow("a key of no usage") << 0 << int(Qt::Key_Launch0) << QuarilRGBKeys::defaultDefinition(SpaceKey)
                                       << "";
}

void TestQuarilRGBUI::keyCombinations()
{
    QFETCH(int, modifiers);
    QFETCH(int, qtKey);
    QFETCH(quint32, stored);
    QFETCH(QString, text);
    QuarilWindowRig w(StubPage);
    QCOMPARE(w.window->setKeyboardKeys(SpaceKey, modifiers, qtKey), text);
    QCOMPARE(w.sim().keyEntry(0, SpaceKey), stored);
    QCOMPARE(w.window->getKeyboardKeysString(modifiers, qtKey), text);
}

void TestQuarilRGBUI::keyStateBits()
{
    QuarilWindowRig w(StubPage, [](SimQuarilRGB &sim) { sim.setKeyEntry(0, TabKey, 0x00000400); });
    QVERIFY(w.rig.folder.write(QStringLiteral("Sound/ding.wav"), QByteArray(44, '\0')));
    QCOMPARE(w.window->getKeyState(SpaceKey), 0u);
    QCOMPARE(w.window->getKeyState(TabKey), 5u);
    const QVariantList sound{true, w.rig.folder.filePath(QStringLiteral("Sound/ding.wav")), 0, false, false, QString(), 0};
    w.window->setNotifier(SpaceKey, sound);
    w.window->setNotifier(TabKey, sound);
    QCOMPARE(w.window->getKeyState(SpaceKey), 2u);
    QCOMPARE(w.window->getKeyState(TabKey), 7u);
    QCOMPARE(w.window->getNotifier(SpaceKey).at(1).toString(), sound.at(1).toString());
    QVERIFY(!w.window->isTimerNotifier(SpaceKey));
    // Beyond the keys: nothing, and no alert.
    QCOMPARE(w.window->getKeyState(126), 0u);
    QCOMPARE(w.shell().messages, QStringList());
}

void TestQuarilRGBUI::macroSpaceUsage()
{
    QuarilWindowRig w(StubPage);
    // 200 presses of 4 bytes: 800 bytes over blocks of 190.
    QVERIFY(w.rig.folder.write(QStringLiteral("Macro/QUARIL RGB/long.ahk"), pressesMacro(200)));
    w.window->setMacroKey(SpaceKey, w.rig.folder.filePath(QStringLiteral("Macro/QUARIL RGB/long.ahk")));
    // Five blocks of 35.
    QCOMPARE(w.find("pageKeyAssignments")->property("macroUsed").toString(), QStringLiteral("14% of macro space is used."));
    QVERIFY(!w.pageCalls().contains(QStringLiteral("refreshProfile")));
    QVERIFY(!w.window->isMacroModified());
    // The file changes: the keyboard's macro no longer matches until applied.
    QVERIFY(w.rig.folder.write(QStringLiteral("Macro/QUARIL RGB/long.ahk"), pressesMacro(3)));
    QVERIFY(w.window->isMacroModified());
    w.window->applyMacros();
    QVERIFY(!w.window->isMacroModified());
    QCOMPARE(w.find("pageKeyAssignments")->property("macroUsed").toString(), QStringLiteral("2% of macro space is used."));
}

void TestQuarilRGBUI::refusedMacroRefreshesTheMenu()
{
    QuarilWindowRig w(StubPage);
    w.clearPageCalls();
    w.window->setMacroKey(SpaceKey, w.rig.folder.filePath(QStringLiteral("Macro/QUARIL RGB/missing.ahk")));
    QVERIFY(w.pageCalls().contains(QStringLiteral("refreshProfile")));
    QCOMPARE(w.sim().keyEntry(0, SpaceKey), QuarilRGBKeys::defaultDefinition(SpaceKey));
    QVERIFY(w.shell().messages.last().contains(QLatin1String("Macro file is not compatible.")));
}

void TestQuarilRGBUI::recording()
{
    QuarilWindowRig w(StubPage);
    QVERIFY(w.window->macroRecordStart());
    QVERIFY(!w.window->macroRecordStart());
    w.device().recordKeyState(0x41, true, 100, {});
    w.device().recordKeyState(0x41, false, 150, {});
    QCOMPARE(w.window->parseMacroRecords(), (QStringList{"Send {a down}", "Sleep, 50", "Send {a up}"}));
    // The click that ends the recording is not part of the macro.
    w.device().recordKeyState(0x01, true, 400, {});
    QCOMPARE(w.window->macroRecordStop(0, true), (QStringList{"Send {a down}", "Sleep, 50", "Send {a up}"}));
    QVERIFY(!w.device().isRecording());
    // Nor when its release came in before the stop: the press is left out with its pause and
    // pointer move.
    QVERIFY(w.window->macroRecordStart());
    w.device().recordKeyState(0x41, true, 100, {});
    w.device().recordKeyState(0x41, false, 150, {});
    w.device().recordKeyState(0x01, true, 400, QPoint(640, 512));
    w.device().recordKeyState(0x01, false, 450, QPoint(640, 512));
    QCOMPARE(w.window->macroRecordStop(0, false), (QStringList{"Send {a down}", "Sleep, 50", "Send {a up}"}));
    // A new recording starts empty.
    QVERIFY(w.window->macroRecordStart());
    QCOMPARE(w.window->parseMacroRecords(), QStringList());
    w.window->macroRecordStop();
    QCOMPARE(w.window->getMacroKeyString(0, Qt::Key_A), Macro::quarilRGBKeyName(0x04));
    QCOMPARE(w.window->getMacroKeyString(int(Qt::ShiftModifier), Qt::Key_A), Macro::quarilRGBKeyName(0x04));
}

void TestQuarilRGBUI::hintsAndHotKeyPause()
{
    QuarilWindowRig w(StubPage);
    QCOMPARE(w.window->hint(QStringLiteral("KeyCategory6")), QStringLiteral("Media keys"));
    QCOMPARE(w.find("txtHint")->property("text").toString(), QStringLiteral("Media keys"));
    w.window->startSettingProfileHotKey();
    w.window->endSettingProfileHotKey();
    QCOMPARE(w.shell().calls, (QStringList{"shortcuts off", "shortcuts on"}));
    w.shell().answer = 1;
    QCOMPARE(w.window->askKeyDisable(), 1);
    QCOMPARE(w.window->askTimerDisable(), 1);
    QCOMPARE(w.shell().messages, (QStringList{"2||||", "5||||"}));
}

// --- files ---

void TestQuarilRGBUI::macroFilesFollowedByTheirKeys()
{
    QuarilWindowRig w(StubPage);
    const QString file = w.rig.folder.filePath(QStringLiteral("Macro/QUARIL RGB/m.ahk"));
    QVERIFY(w.rig.folder.write(QStringLiteral("Macro/QUARIL RGB/m.ahk"), pressesMacro(1)));
    // Three keys of two profiles play it.
    QVERIFY(w.profile(0)->setMacroKey(SpaceKey, file, 0, 1));
    QVERIFY(w.profile(0)->setMacroKey(TabKey, file, 0, 1));
    QVERIFY(w.profile(3)->setMacroKey(SpaceKey, file, 1, 0));
    const QString renamed = w.rig.folder.filePath(QStringLiteral("Macro/QUARIL RGB/n.ahk"));
    QCOMPARE(w.window->renameMacroFile(file, renamed), QStringLiteral("n.ahk"));
    const QString relative = QStringLiteral("Macro/QUARIL RGB/n.ahk");
    QCOMPARE(w.profile(0)->keyArguments(SpaceKey).value(0), relative);
    QCOMPARE(w.profile(0)->keyArguments(TabKey).value(0), relative);
    QCOMPARE(w.profile(3)->keyArguments(SpaceKey).value(0), relative);
    // Removing it gives the keys their factory definitions back.
    w.window->rmFile(renamed);
    QVERIFY(!QFile::exists(renamed));
    QCOMPARE(w.sim().keyEntry(0, SpaceKey), QuarilRGBKeys::defaultDefinition(SpaceKey));
    QCOMPARE(w.sim().keyEntry(0, TabKey), QuarilRGBKeys::defaultDefinition(TabKey));
    QCOMPARE(w.sim().keyEntry(3, SpaceKey), QuarilRGBKeys::defaultDefinition(SpaceKey));
}

void TestQuarilRGBUI::openExplorerOpensTheModelsFolder()
{
    QuarilWindowRig w(StubPage);
    w.window->openExplorer(0);
    QCOMPARE(w.shell().calls.last(),
             QStringLiteral("url ") + QUrl::fromLocalFile(w.rig.folder.filePath(QStringLiteral("Profile/QUARIL RGB"))).toString());
}

void TestQuarilRGBUI::soundEditorRecordsIntoTheSettingsFolder()
{
    QuarilWindowRig w(StubPage);
    QCOMPARE(w.window->editor()->recordingFile(),
             w.rig.folder.filePath(QStringLiteral("Settings/QUARIL RGB/soundTemp.wav")));
}

// --- profiles ---

void TestQuarilRGBUI::profileRenameAndMatches()
{
    QuarilWindowRig w(StubPage);
    QVERIFY(!w.window->profileRename(2, QStringLiteral("Profile 3"), QString()));
    QCOMPARE(w.profile(2)->name(), QStringLiteral("Profile 3"));
    QVERIFY(w.window->profileRename(2, QString(), QStringLiteral("Racing")));
    QCOMPARE(w.profile(2)->name(), QStringLiteral("Racing"));
    QCOMPARE(w.window->setProfileMatch(4, 1, QStringLiteral("game.exe")), QStringLiteral("game.exe"));
    QCOMPARE(w.window->getProfileMatch(4, 1), QStringLiteral("game.exe"));
    QCOMPARE(w.device().profileForApplication(QStringLiteral("game.exe")), 4);
    // No profile 7.
    QCOMPARE(w.window->setProfileMatch(7, 1, QStringLiteral("x.exe")), QStringLiteral("x.exe"));
    QCOMPARE(w.window->getProfileMatch(7, 1), QString());
    w.sim().clearLog();
    w.window->applyProfile();
    QCOMPARE(w.sim().commands(), QList<QByteArray>());
}

void TestQuarilRGBUI::profileResetRefreshesTheMenuOnlyForTheCurrentProfile_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<bool>("refreshed");
    QTest::newRow("the current profile") << 0 << true;
    QTest::newRow("another profile") << 3 << false;
}

void TestQuarilRGBUI::profileResetRefreshesTheMenuOnlyForTheCurrentProfile()
{
    QFETCH(int, profile);
    QFETCH(bool, refreshed);
    QuarilWindowRig w(StubPage, [&](SimQuarilRGB &sim) { sim.setKeyEntry(profile, TabKey, 0x0300CD00); });
    w.clearPageCalls();
    w.window->profileReset(uchar(profile));
    QCOMPARE(w.pageCalls().contains(QStringLiteral("refreshProfile")), refreshed);
    // Only the keyboard's current profile gets the factory keys.
    QCOMPARE(w.sim().keyEntry(profile, TabKey) == QuarilRGBKeys::defaultDefinition(TabKey), refreshed);
}

// Export with the proposed name, then Load into another profile: the Load dialog lists the file.
void TestQuarilRGBUI::exportWithTheProposedNameIsListedByLoad()
{
    QuarilWindowRig w(StubPage);
    w.profile(2)->setName(QStringLiteral("Work"));
    w.profile(2)->setMatchApplication(0, QStringLiteral("game.exe"));
    const QString exported = ProfileDialogs::exportWithProposedName(*w.window, *w.window, 2);
    QCOMPARE(exported, w.rig.folder.filePath(QStringLiteral("Profile/QUARIL RGB/Work.kq0")));
    QCOMPARE(ProfileDialogs::loadDialogListing(*w.window, *w.window, 4), QStringList{QStringLiteral("Work.kq0")});
    w.window->answer = exported;
    QCOMPARE(w.window->profileLoad(4), QStringLiteral("Work"));
    QCOMPARE(w.profile(4)->matchApplication(0), QStringLiteral("game.exe"));
}

void TestQuarilRGBUI::profileExportAndImport()
{
    QuarilWindowRig w(StubPage, [](SimQuarilRGB &sim) { sim.setKeyEntry(2, TabKey, 0x0300CD00); });
    w.profile(2)->setName(QStringLiteral("a/b:c"));
    w.profile(2)->setMatchApplication(0, QStringLiteral("game.exe"));
    const QString file = w.rig.folder.filePath(QStringLiteral("Profile/QUARIL RGB/exported.kq0"));
    w.window->answer = file;
    QCOMPARE(w.window->profileSave(2), file);
    QCOMPARE(w.window->asked.last(),
             QStringLiteral("save|Export Profile|%1/a b c.kq0|Profiles (*.kq0)").arg(w.rig.folder.filePath(QStringLiteral("Profile/QUARIL RGB"))));
    QVERIFY(QFile::exists(file));

    w.clearPageCalls();
    QCOMPARE(w.window->profileLoad(5), QStringLiteral("exported"));
    QCOMPARE(w.window->asked.last(),
             QStringLiteral("open|Load Profile|%1|Profiles (*.kq0)").arg(w.rig.folder.filePath(QStringLiteral("Profile/QUARIL RGB"))));
    QCOMPARE(w.sim().keyEntry(5, TabKey), 0x0300CD00u);
    QCOMPARE(w.profile(5)->matchApplication(0), QStringLiteral("game.exe"));
    QCOMPARE(w.profile(5)->name(), QStringLiteral("Profile 6"));
    // Not the keyboard's current profile: the menu stays.
    QVERIFY(!w.pageCalls().contains(QStringLiteral("refreshProfile")));
    QCOMPARE(w.window->profileLoad(0), QStringLiteral("exported"));
    QVERIFY(w.pageCalls().contains(QStringLiteral("refreshProfile")));

    // A file of another kind is refused with the message.
    QVERIFY(w.rig.folder.write(QStringLiteral("Profile/QUARIL RGB/other.kq0"), QByteArray("\x02junk", 5)));
    w.window->answer = w.rig.folder.filePath(QStringLiteral("Profile/QUARIL RGB/other.kq0"));
    QCOMPARE(w.window->profileLoad(1), QString());
    QCOMPARE(w.shell().messages.last(), QStringLiteral("6|The file is not compatible.|||"));
}

void TestQuarilRGBUI::profileSaveThatCannotBeWrittenIsNotShownAsSaved()
{
    QuarilWindowRig w(StubPage);
    w.window->answer = w.rig.folder.filePath(QStringLiteral("no/such/folder/p.kq0"));
    QCOMPARE(w.window->profileSave(0), QString());
}

void TestQuarilRGBUI::profileDialogsCancelled()
{
    QuarilWindowRig w(StubPage);
    w.sim().clearLog();
    QCOMPARE(w.window->profileSave(1), QString());
    QCOMPARE(w.window->profileLoad(1), QString());
    QCOMPARE(w.sim().commands(), QList<QByteArray>());
    QCOMPARE(w.window->asked.size(), 2);
}

// --- lighting and options ---

void TestQuarilRGBUI::ledModelAndColour()
{
    QuarilWindowRig w(StubPage);
    QCOMPARE(w.window->getLedModel(), (QVariantList{8, 5, 3, 1}));
    w.window->setLedModel(2, 4, 6, 0);
    QCOMPARE(w.sim().ledModel(), hexBytes("02040600"));
    QCOMPARE(w.window->getLedModel(), (QVariantList{2, 4, 6, 0}));
    w.window->setLedColor(0x12, 0x34, 0x56);
    QCOMPARE(w.sim().colour(), hexBytes("123456"));
    QCOMPARE(w.window->getLedColor(), (QVariantList{0x12, 0x34, 0x56}));
}

void TestQuarilRGBUI::optionBits_data()
{
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<bool>("fnRwin");
    QTest::addColumn<bool>("consecutive");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("both already as wanted") << hexBytes("19000000") << true << true << hexBytes("19000000");
    QTest::newRow("Fn_Rwin on") << hexBytes("01000000") << true << false << hexBytes("09000000");
    QTest::newRow("Consecutive off, others kept") << hexBytes("1900AA00") << true << false << hexBytes("0900AA00");
}

void TestQuarilRGBUI::optionBits()
{
    QFETCH(QByteArray, options);
    QFETCH(bool, fnRwin);
    QFETCH(bool, consecutive);
    QFETCH(QByteArray, after);
    QuarilWindowRig w(StubPage, [&](SimQuarilRGB &sim) { sim.setOptions(options); });
    w.sim().clearLog();
    w.window->set_Fn_Rwin(fnRwin);
    w.window->set_Consecutive(consecutive);
    QCOMPARE(w.sim().options(), after);
    QCOMPARE(w.window->get_Fn_Rwin(), fnRwin);
    QCOMPARE(w.window->get_Consecutive(), consecutive);
    // A bit already as wanted is not written.
    if (options == after)
        QVERIFY(!w.sim().commandCodes().contains(0x03));
}

// The keyboard holds the option bits its write reached, whether the read after it answers or
// not; a refused write leaves the ones it had, and says so.
void TestQuarilRGBUI::optionBitsAfterAFailedRead_data()
{
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<bool>("fnRwin");
    QTest::addColumn<bool>("writeRefused");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("shownFnRwin");
    QTest::addColumn<bool>("shownConsecutive");
    QTest::newRow("taken") << hexBytes("01000000") << true << false << hexBytes("09000000") << true << false;
    QTest::newRow("refused") << hexBytes("19000000") << false << true << hexBytes("19000000") << true << true;
}

void TestQuarilRGBUI::optionBitsAfterAFailedRead()
{
    QFETCH(QByteArray, options);
    QFETCH(bool, fnRwin);
    QFETCH(bool, writeRefused);
    QFETCH(QByteArray, after);
    QFETCH(bool, shownFnRwin);
    QFETCH(bool, shownConsecutive);
    QuarilWindowRig w(StubPage, [&](SimQuarilRGB &sim) { sim.setOptions(options); });
    if (writeRefused)
        w.sim().refuseCommand(0x03);
    w.window->set_Fn_Rwin(fnRwin);
    QCOMPARE(w.window->lastTold().isEmpty(), !writeRefused);
    QCOMPARE(w.sim().options(), after);
    w.sim().refuseCommand(0x83);
    QCOMPARE(w.window->get_Fn_Rwin(), shownFnRwin);
    w.sim().refuseCommand(0x83);
    QCOMPARE(w.window->get_Consecutive(), shownConsecutive);
}

void TestQuarilRGBUI::userPictures()
{
    QuarilWindowRig w(StubPage);
    QVariantList values;
    for (int i = 0; i < 512; ++i)
        values << (i % 4 == 1 ? 300 : i % 256);
    w.window->setUserPicture(2, values);
    const QByteArray stored = w.sim().picture(2);
    QCOMPARE(stored.size(), 512);
    QCOMPARE(uchar(stored.at(1)), uchar(300 % 256));
    QCOMPARE(uchar(stored.at(6)), uchar(6));
    const QVariantList back = w.window->getUserPicture(2);
    QCOMPARE(back.size(), 512);
    QCOMPARE(back.at(1).toInt(), 44);
    QCOMPARE(back.at(6).toInt(), 6);
    // A short list: the rest is dark.
    w.window->setUserPicture(4, {1, 2, 3});
    QCOMPARE(w.sim().picture(4), hexBytes("010203") + QByteArray(509, '\0'));
    // No picture 5.
    w.sim().clearLog();
    w.window->setUserPicture(5, values);
    QCOMPARE(w.window->getUserPicture(5), QVariantList(512, QVariant(0)));
    QCOMPARE(w.sim().commands(), QList<QByteArray>());
}

void TestQuarilRGBUI::pictureFiles()
{
    QuarilWindowRig w(StubPage);
    const QString file = w.rig.folder.filePath(QStringLiteral("white.dor"));
    w.window->answer = file;
    w.window->saveUserPictureToFile(QVariantList(512, QVariant(255)));
    QCOMPARE(w.rig.folder.read(QStringLiteral("white.dor")), QByteArray("DORB") + QByteArray(512, '\xFF'));
    QVERIFY(w.window->asked.last().endsWith(QLatin1String("|DOR Files(*.dor)")));
    QVERIFY(w.window->asked.last().startsWith(QLatin1String("save|Open File|")));

    w.clearPageCalls();
    QVERIFY(w.window->loadUserPictureFromFile());
    QCOMPARE(w.pageCalls(), QStringList{"picture 512 255,255,255,255,255,255,255,255"});

    // Not a picture file: the warning, and nothing reaches the page.
    QVERIFY(w.rig.folder.write(QStringLiteral("bad.dor"), QByteArray("DORX") + QByteArray(512, '\1')));
    w.window->answer = w.rig.folder.filePath(QStringLiteral("bad.dor"));
    w.clearPageCalls();
    QVERIFY(!w.window->loadUserPictureFromFile());
    QCOMPARE(w.pageCalls(), QStringList());
    QCOMPARE(w.window->warnings.last(), QStringLiteral("Read File|Cannot open file:\n") + w.window->answer);

    // Cancelled.
    w.window->answer.clear();
    QVERIFY(!w.window->loadUserPictureFromFile());
    w.window->saveUserPictureToFile(QVariantList(512, QVariant(1)));
    QCOMPARE(w.window->warnings.size(), 1);
}

void TestQuarilRGBUI::pictureReset_data()
{
    QTest::addColumn<bool>("customFolder");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shown");
    const QByteArray grey = QuarilRGBKeys::defaultPicture(2);
    QStringList first;
    for (int i = 0; i < 8; ++i)
        first << QString::number(uchar(grey.at(i)));
    QTest::newRow("built-in grey picture") << false << 3 << (QStringLiteral("picture 512 ") + first.join(QLatin1Char(',')));
    QTest::newRow("built-in, no such picture") << false << 0 << "picture 512 0,0,0,0,0,0,0,0";
    QTest::newRow("Custom folder, its file") << true << 2 << "picture 512 0,9,9,9,0,9,9,9";
    QTest::newRow("Custom folder, no such picture") << true << 0 << "";
}

void TestQuarilRGBUI::pictureReset()
{
    QFETCH(bool, customFolder);
    QFETCH(int, index);
    QFETCH(QString, shown);
    QuarilWindowRig w(StubPage);
    if (customFolder) {
        QByteArray picture;
        for (int i = 0; i < 128; ++i)
            picture += hexBytes("00090909");
        QVERIFY(w.rig.folder.write(QStringLiteral("Custom/QUARIL RGB/default_2.dor"), "DORB" + picture));
    }
    w.clearPageCalls();
    w.sim().clearLog();
    w.window->pictureReset(index);
    QCOMPARE(w.pageCalls(), shown.isEmpty() ? QStringList() : QStringList{shown});
    // The page decides what to do with the picture; the keyboard hears nothing.
    QCOMPARE(w.sim().commands(), QList<QByteArray>());
}

QTEST_MAIN(TestQuarilRGBUI)
#include "tst_quarilrgbui.moc"
#include "moc_quarilrgbuirig.cpp"
