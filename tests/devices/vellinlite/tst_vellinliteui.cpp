#include "vellinlitewindowrig.h"

#include "devices/drask/draskkeys.h"
#include "framework/programfolder.h"
#include "tests/kit/profiledialogs.h"
#include "tests/kit/screenshot.h"

#include <QCursor>
#include <QQuickItem>
#include <QTest>

using PageDriver::showTab;

// The Vellin Lite window on a simulated mouse: what the page shows of a key and what reaches the
// mouse when the page assigns one, the LED modes, profile files and the window's life.
class TestVellinLiteUI : public QObject
{
    Q_OBJECT
private slots:
    void windowOpensOnTheMousesPage();
    void windowGoesWithTheSettingsWindow();
    void keyShownAsThePageNamesIt_data();
    void keyShownAsThePageNamesIt();
    void pageFunctionOfADefinition_data();
    void pageFunctionOfADefinition();
    void assignedFunctionReachesTheMouse_data();
    void assignedFunctionReachesTheMouse();
    void factoryFunctionComesBack();
    void ringsOnlyWhereAKeyDiffersFromTheFactory_data();
    void ringsOnlyWhereAKeyDiffersFromTheFactory();
    void launchKeyKeepsItsNumberWhenAnotherKeyChanges();
    void keyCombinationTyped();
    void typedKeyAndTheFunctionOfItsBytes();
    void keysOutsideTheMouseAreRefused();
    void ledModes_data();
    void ledModes();
    void ledColourReadBack();
    void applyColourAnswers_data();
    void applyColourAnswers();
    void refusedControlIsSaid_data();
    void refusedControlIsSaid();
    void dpiStageTakenBeforeGoneIsShown();
    void keyTakenThenGoneIsSaid_data();
    void dpiStageUnansweredIsSaid_data();
    void dpiStageUnansweredIsSaid();
    void keyTakenThenGoneIsSaid();
    void keyOfAMouseNeverReadIsSaid();
    void ledPageColourAppliedWithTheUnsavedChanges();
    void ledPageOffersTheFactoryLighting();
    void profileFileNames();
    void backgroundsAndDeviceType();
    void helpersEveryWindowShares();
    void everyPageDrawsSomething();
    void windowFollowsTheMouse_data();
    void windowFollowsTheMouse();
    void dpiStagesAsTheMouseHoldsThem_data();
    void dpiStagesAsTheMouseHoldsThem();
    void keySlotAnswersWhatTheMouseTook();
    void refusedDpiChangeIsSaid_data();
    void refusedDpiChangeIsSaid();

private:
    static QString shownFunction(VellinWindowRig &w)
    {
        return w.find("pageKeyAssignments")->property("currentText").toString();
    }
};

void TestVellinLiteUI::windowOpensOnTheMousesPage()
{
    RecordingShell shell;
    VellinWindowRig w;
    QVERIFY(w.window);
    QCOMPARE(w.rig.device->deviceWindow(), w.window.data());
    QVERIFY(w.view()->rootObject());
    QCOMPARE(w.window->geometry(), QRect(0, 0, 1024, 690));
    QVERIFY(w.find("pageKeyAssignments")->property("visible").toBool());
    // The timer pane shows the program's "Timer" folder, made when missing.
    QObject *pane = w.find("fbNATimer");
    const QString dirName = pane->property("dirName").toString();
    QCOMPARE(pane->property("path").toString() + (dirName == QLatin1String(".") ? QString() : QLatin1Char('/') + dirName),
             w.rig.folder.filePath(QStringLiteral("Timer")));
    QVERIFY(QDir(w.rig.folder.filePath(QStringLiteral("Timer"))).exists());
    // The mouse's six profiles on both menus, the active one chosen.
    QCOMPARE(w.find("menu2")->property("count").toInt(), 6);
    QCOMPARE(w.find("menu2")->property("currentIndex").toInt(), int(w.rig.device->currentProfileNo()));
    QVERIFY(w.view()->rootObject()->property("skinPath").toString().isEmpty());
}

void TestVellinLiteUI::windowGoesWithTheSettingsWindow()
{
    RecordingShell shell;
    VellinWindowRig w;
    QVERIFY(w.window);
    delete w.kelm.data();
    QVERIFY(!w.window);
    QVERIFY(!w.rig.device->deviceWindow());
    // The device still works without it, and the next opening makes a new window.
    QVERIFY(!w.rig.device->isModified());
    QWidget kelm;
    QVERIFY(w.rig.device->createUI(&kelm));
}

void TestVellinLiteUI::keyShownAsThePageNamesIt_data()
{
    QTest::addColumn<QByteArray>("definition");
    QTest::addColumn<QString>("shown");
    QTest::newRow("left click") << QByteArray::fromHex("0100f000") << "Left Click";
    QTest::newRow("launch 2 of key 5") << QByteArray::fromHex("06000205") << "Website";
    QTest::newRow("aim dpi 1600") << QByteArray::fromHex("0d020400") << "Aim DPI: 1600";
    QTest::newRow("profile 3") << QByteArray::fromHex("08000402") << "Profile 3";
    QTest::newRow("download") << QByteArray::fromHex("0c000072") << "KELM Download";
    QTest::newRow("ctrl+a") << QByteArray::fromHex("00010400") << "Keyboard: Ctrl+A";
    QTest::newRow("unknown") << QByteArray::fromHex("0b000000") << "Disable";
}

void TestVellinLiteUI::keyShownAsThePageNamesIt()
{
    QFETCH(QByteArray, definition);
    QFETCH(QString, shown);
    RecordingShell shell;
    VellinWindowRig w([&](SimVellinLite &sim) { sim.profile(0).keys.replace(20, 4, definition); });
    w.window->selectKey(5);
    QCOMPARE(shownFunction(w), shown);
    // Showing changes nothing in the mouse.
    QCOMPARE(w.simKey(0, 5), definition);
}

void TestVellinLiteUI::pageFunctionOfADefinition_data()
{
    QTest::addColumn<QByteArray>("definition");
    QTest::addColumn<int>("repeatCount");
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("arguments");
    const QString folder = ProgramFolder::filePath(QStringLiteral("Macro/VELLINLITE"));
    QTest::newRow("macro repeated 5 times") << QByteArray::fromHex("09800100") << 5 << 2 << 0
                                            << QStringList{"Fire", folder, "1", "5"};
    QTest::newRow("macro once") << QByteArray::fromHex("09800100") << 0 << 2 << 0 << QStringList{"Fire", folder, "0"};
    QTest::newRow("macro mode 81") << QByteArray::fromHex("09810100") << 5 << 2 << 0 << QStringList{"Fire", folder, "2"};
    QTest::newRow("macro mode 02") << QByteArray::fromHex("09020100") << 5 << 2 << 0 << QStringList{"Fire", folder, "3"};
    QTest::newRow("launch keeps its texts") << QByteArray::fromHex("06000205") << 0 << 8 << 1
                                            << QStringList{"Macro/VELLINLITE/Fire.mcr"};
    QTest::newRow("key combination") << QByteArray::fromHex("00010400") << 0 << 7 << 0 << QStringList{"Ctrl+A"};
    QTest::newRow("unknown") << QByteArray::fromHex("0b000000") << 0 << 1 << 0 << QStringList{"Macro/VELLINLITE/Fire.mcr"};
}

// The macro's file and repeat mode as the key page takes them.
void TestVellinLiteUI::pageFunctionOfADefinition()
{
    QFETCH(QByteArray, definition);
    QFETCH(int, repeatCount);
    QFETCH(int, category);
    QFETCH(int, index);
    QFETCH(QStringList, arguments);
    const DraskKeys::PageFunction shown = DraskKeys::pageFunction(
        definition, {QStringLiteral("Macro/VELLINLITE/Fire.mcr")}, VellinLiteUI::keyFunctionTable(),
        VellinLiteUI::MacroCategory, VellinLiteUI::KeyboardCategory, [](int) { return QByteArray(128, '\0'); },
        [&](int block) { return block == 0 ? repeatCount : -1; });
    QCOMPARE(shown.category, category);
    QCOMPARE(shown.index, index);
    QCOMPARE(shown.arguments, arguments);
}

void TestVellinLiteUI::assignedFunctionReachesTheMouse_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("leftClickKeys");
    QTest::newRow("website on key 5") << 5 << 8 << 1 << QByteArray::fromHex("06000205") << 1;
    QTest::newRow("left click on key 3") << 3 << 6 << 0 << QByteArray::fromHex("0100f000") << 2;
    QTest::newRow("mute on key 6") << 6 << 9 << 8 << QByteArray::fromHex("0300e200") << 1;
    // The page builds macros and key combinations itself: nothing is assigned.
    QTest::newRow("macro group") << 2 << 2 << 0 << QByteArray::fromHex("0100f200") << 1;
    QTest::newRow("keyboard group") << 2 << 7 << 0 << QByteArray::fromHex("0100f200") << 1;
    QTest::newRow("no such item") << 2 << 6 << 11 << QByteArray::fromHex("0100f200") << 1;
}

void TestVellinLiteUI::assignedFunctionReachesTheMouse()
{
    QFETCH(int, key);
    QFETCH(int, category);
    QFETCH(int, index);
    QFETCH(QByteArray, stored);
    QFETCH(int, leftClickKeys);
    RecordingShell shell;
    VellinWindowRig w;
    QVERIFY(w.window->setKeyDefinition(key, category, index, {QStringLiteral("https://example.org")}));
    QCOMPARE(w.simKey(0, key), stored);
    QCOMPARE(w.find("pageKeyAssignments")->property("lBtnCount").toInt(), leftClickKeys);
}

void TestVellinLiteUI::refusedDpiChangeIsSaid_data()
{
    QTest::addColumn<bool>("stage");
    QTest::newRow("stage") << true;
    QTest::newRow("stage value") << false;
}

// A DPI change the mouse refused is said on the page; the page and the settings file stay as
// the mouse has them.
void TestVellinLiteUI::refusedDpiChangeIsSaid()
{
    QFETCH(bool, stage);
    RecordingShell shell;
    VellinWindowRig w;
    w.rig.device->settings()->sync();
    const auto settingsBytes = [&w] {
        QFile file(w.rig.settingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray settings = settingsBytes();
    const uint level = w.window->getDPILevel();
    const uint value = w.window->getDPILevelValue(1);
    QSignalSpy told(w.window.data(), &DevicePageWindow::answered);

    w.sim().refuseTransfers({SimReport::FeatureSet, SimReport::Output});
    if (stage)
        w.window->setDPILevel(level == 1 ? 2 : 1);
    else
        w.window->setDPILevelValue(1, value == 1600 ? 800 : 1600);
    w.sim().refuseTransfers({});

    QCOMPARE(told.count(), 1);
    QCOMPARE(w.window->getDPILevel(), level);
    QCOMPARE(w.window->getDPILevelValue(1), value);
    w.rig.device->settings()->sync();
    QCOMPARE(settingsBytes(), settings);
}

void TestVellinLiteUI::factoryFunctionComesBack()
{
    RecordingShell shell;
    VellinWindowRig w;
    const QByteArray factory = w.simKey(0, 1);
    QVERIFY(w.window->setKeyDefinition(1, 9, 8));
    QVERIFY(w.simKey(0, 1) != factory);
    QVERIFY(w.window->getKeyState(1) & 1);
    QVERIFY(w.window->setKeyDefinition(1, 0));
    QCOMPARE(w.simKey(0, 1), factory);
    QCOMPARE(w.window->getKeyState(1), 0u);
    QCOMPARE(shownFunction(w), QStringLiteral("Right Click"));
}

void TestVellinLiteUI::ringsOnlyWhereAKeyDiffersFromTheFactory_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QList<int>>("ringed");
    QTest::newRow("as delivered") << -1 << QList<int>{};
    QTest::newRow("button 2 changed") << 1 << QList<int>{1};
    QTest::newRow("button 7 given a function") << 6 << QList<int>{6};
    QTest::newRow("button 8 given a function") << 7 << QList<int>{7};
}

// The "changed" ring of each button, as the page draws it.
void TestVellinLiteUI::ringsOnlyWhereAKeyDiffersFromTheFactory()
{
    QFETCH(int, key);
    QFETCH(QList<int>, ringed);
    RecordingShell shell;
    VellinWindowRig w;
    if (key >= 0)
        QVERIFY(w.window->setKeyDefinition(key, 9, 8));
    w.window->selectKey(0);
    const QVariantList marks = w.find("pageKeyAssignments")->property("marks").toList();
    QCOMPARE(marks.size(), 8);
    QList<int> shown;
    for (int k = 0; k < marks.size(); ++k) {
        if (marks.at(k).toUInt() & 1)
            shown << k;
        QCOMPARE(marks.at(k).toUInt(), w.window->getKeyState(uint(k)));
    }
    QCOMPARE(shown, ringed);
}

void TestVellinLiteUI::launchKeyKeepsItsNumberWhenAnotherKeyChanges()
{
    RecordingShell shell;
    VellinWindowRig w([](SimVellinLite &sim) { sim.profile(0).keys.replace(20, 4, QByteArray::fromHex("06000205")); });
    w.window->selectKey(5);
    QVERIFY(w.window->setKeyDefinition(4, 9, 2));
    QCOMPARE(w.simKey(0, 5), QByteArray::fromHex("06000205"));
    QCOMPARE(w.simKey(0, 4), QByteArray::fromHex("0300cd00"));
}

void TestVellinLiteUI::keyCombinationTyped()
{
    RecordingShell shell;
    VellinWindowRig w;
    QCOMPARE(w.window->setKeyboardKeys(2, Qt::ControlModifier, Qt::Key_A), QStringLiteral("Ctrl+A"));
    QCOMPARE(w.simKey(0, 2), QByteArray::fromHex("00010400"));
    QCOMPARE(w.window->getKeyboardKeysString(Qt::ControlModifier, Qt::Key_A), QStringLiteral("Ctrl+A"));
    // A modifier alone names no key: nothing is stored.
    QCOMPARE(w.window->setKeyboardKeys(3, 0, Qt::Key_unknown), QString());
    QCOMPARE(w.simKey(0, 3), QByteArray::fromHex("0100f400"));
}

// F5 typed is F5, on the page and in the key's name; "PPT: Play", the same bytes chosen from
// the list, stays that function.
void TestVellinLiteUI::typedKeyAndTheFunctionOfItsBytes()
{
    RecordingShell shell;
    VellinWindowRig w;
    QCOMPARE(w.window->setKeyboardKeys(2, 0, Qt::Key_F5), QStringLiteral("F5"));
    QCOMPARE(w.simKey(0, 2), QByteArray::fromHex("00003e00"));
    w.window->selectKey(2);
    QCOMPARE(shownFunction(w), QStringLiteral("Keyboard: F5"));
    QCOMPARE(w.rig.device->keyFunctionName(0x00003E00u, 2), QStringLiteral("F5"));
    QVERIFY(w.window->setKeyDefinition(2, 11, 1));
    QCOMPARE(w.simKey(0, 2), QByteArray::fromHex("00003e00"));
    w.window->selectKey(2);
    QCOMPARE(shownFunction(w), QStringLiteral("Play"));
    QCOMPARE(w.rig.device->keyFunctionName(0x00003E00u, 2), QStringLiteral("PPT: Play"));
}

void TestVellinLiteUI::keysOutsideTheMouseAreRefused()
{
    RecordingShell shell;
    VellinWindowRig w;
    const QList<QByteArray> before = w.sim().commands();
    QVERIFY(!w.window->setKeyDefinition(16, 6, 0));
    QVERIFY(!w.window->setKeyDefinition(-1, 6, 0));
    QCOMPARE(w.window->setKeyboardKeys(16, Qt::ControlModifier, Qt::Key_A), QString());
    QVERIFY(!w.window->setMacroKey(16, QStringLiteral("ZoomIn")));
    w.window->selectKey(16);
    QCOMPARE(w.sim().commands(), before);
}

void TestVellinLiteUI::ledModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("current");
    QTest::addColumn<QByteArray>("inactive");
    QTest::addColumn<int>("shown");
    const QByteArray simDefault = QByteArray::fromHex("010a03");
    QTest::newRow("off") << 0 << QByteArray::fromHex("000000") << simDefault << 0;
    QTest::newRow("breathing") << 3 << QByteArray::fromHex("020301") << simDefault << 3;
    QTest::newRow("4 on every profile") << 4 << QByteArray::fromHex("010a03") << QByteArray::fromHex("010a03") << 4;
    QTest::newRow("99 on every profile") << 99 << QByteArray::fromHex("010a01") << QByteArray::fromHex("010a01") << 2;
    QTest::newRow("5 is none") << 5 << simDefault << simDefault << 4;
    QTest::newRow("negative is none") << -1 << simDefault << simDefault << 4;
}

void TestVellinLiteUI::ledModes()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, current);
    QFETCH(QByteArray, inactive);
    QFETCH(int, shown);
    RecordingShell shell;
    VellinWindowRig w([](SimVellinLite &sim) {
        for (int p = 0; p < SimVellinLite::Profiles; ++p)
            sim.profile(p).ledMode = QByteArray::fromHex("010a03");
    });
    const int writesBefore = w.sim().commands().size();
    w.window->setLedMode(mode);
    QCOMPARE(w.sim().profile(0).ledMode, current);
    QCOMPARE(w.sim().profile(4).ledMode, inactive);
    QCOMPARE(w.window->getLedMode(), shown);
    if (mode == 5 || mode < 0)
        QCOMPARE(w.sim().commands().size(), writesBefore);
}

void TestVellinLiteUI::ledColourReadBack()
{
    RecordingShell shell;
    VellinWindowRig w;
    w.window->setLedColor(255, 85, 0);
    QCOMPARE(w.sim().profile(0).ledColor, QByteArray::fromHex("ff5500"));
    QCOMPARE(w.window->getLedColor(), 255u * 65536 + 85 * 256);
}

void TestVellinLiteUI::applyColourAnswers_data()
{
    addApplyColourRows();
}

void TestVellinLiteUI::applyColourAnswers()
{
    QFETCH(ColourEnd, end);
    RecordingShell shell;
    VellinWindowRig w;
    checkApplyColourAnswer(w, end);
}

void TestVellinLiteUI::refusedControlIsSaid_data()
{
    addRefusedControlRows();
}

void TestVellinLiteUI::refusedControlIsSaid()
{
    QFETCH(QString, control);
    QFETCH(int, tab);
    QFETCH(QString, property);
    QFETCH(int, goneAfter);
    RecordingShell shell;
    VellinWindowRig w;
    checkRefusedControl(w, control, tab, property, goneAfter);
}

void TestVellinLiteUI::dpiStageTakenBeforeGoneIsShown()
{
    RecordingShell shell;
    VellinWindowRig w;
    checkDpiStageTakenBeforeGone(w);
}

void TestVellinLiteUI::dpiStageUnansweredIsSaid_data()
{
    addDpiStageUnansweredRows();
}

void TestVellinLiteUI::dpiStageUnansweredIsSaid()
{
    RecordingShell shell;
    VellinWindowRig w;
    checkDpiStageUnanswered(w);
}

void TestVellinLiteUI::keyTakenThenGoneIsSaid_data()
{
    addKeyTakenThenGoneRows();
}

void TestVellinLiteUI::keyTakenThenGoneIsSaid()
{
    RecordingShell shell;
    VellinWindowRig w;
    // Key 4 given a function of the page's category 9.
    checkKeyTakenThenGone(w, 4, 9, 2);
}

// Its keys never read, the mouse is sent no key block: a key given its own function back says
// so, and the mouse keeps its keys.
void TestVellinLiteUI::keyOfAMouseNeverReadIsSaid()
{
    RecordingShell shell;
    VellinWindowRig w([](SimVellinLite &sim) { sim.setReadsFail(true); });
    const QByteArray keys = w.sim().profile(0).keys;
    shell.messages.clear();
    QSignalSpy told(w.window.data(), &DevicePageWindow::answered);
    w.window->setKeyDefinition(1, 0);
    QTest::qWait(50);
    QCOMPARE(w.sim().profile(0).keys, keys);
    QCOMPARE(told.count() + shell.messages.size(), 1);
    const QString text = told.isEmpty() ? shell.messages.constFirst() : told.first().first().toString();
    QVERIFY2(text.contains(QLatin1String("could not be read")), qPrintable(text));
}

void TestVellinLiteUI::ledPageColourAppliedWithTheUnsavedChanges()
{
    RecordingShell shell;
    VellinWindowRig w;
    QObject *picker = w.find("pageMouseLuminance");
    QVERIFY(!w.rig.device->isModified());
    w.find("sliderRed")->setProperty("value", 10);
    picker->setProperty("isModified", true);
    QVERIFY(w.window->isLedPageModified());
    QVERIFY(w.rig.device->isModified());
    w.rig.device->applyChanges();
    QVERIFY(!w.window->isLedPageModified());
    QCOMPARE(quint8(w.sim().profile(0).ledColor.at(0)), quint8(10));
}

// The mouse's fifth mode sets the factory lighting on every profile; the shared picker has four.
void TestVellinLiteUI::ledPageOffersTheFactoryLighting()
{
    RecordingShell shell;
    VellinWindowRig w;
    const QStringList modes = w.find("pageMouseLuminance")->property("modes").toStringList();
    QCOMPARE(modes.size(), 5);
    QCOMPARE(modes.last(), QStringLiteral("Factory lighting (all profiles)"));
}

void TestVellinLiteUI::profileFileNames()
{
    RecordingShell shell;
    AnsweringDialogs dialogs;
    VellinWindowRig w;
    w.rig.profile(1)->setName(QStringLiteral("Fast/Game:2"));
    QCOMPARE(w.window->profileSave(1), QString());
    QCOMPARE(dialogs.asked.size(), 1);
    QVERIFY2(dialogs.asked.first().contains(QStringLiteral("/Profile/VELLINLITE/Fast Game 2.mv0|Profiles (*.mv0)")),
             qPrintable(dialogs.asked.first()));
    // Cancelled: nothing changes.
    const QByteArray image = w.rig.profile(1)->image();
    QCOMPARE(w.window->profileLoad(1), QString());
    QCOMPARE(w.rig.profile(1)->image(), image);
    // Out of range: no question.
    QCOMPARE(w.window->profileSave(6), QString());
    QCOMPARE(dialogs.asked.size(), 2);
}

// The profile menu, the hint line and the two questions, as every device window has them.
void TestVellinLiteUI::helpersEveryWindowShares()
{
    RecordingShell shell;
    VellinWindowRig w;
    QObject *menu = w.find("menu");
    QVERIFY(menu);
    w.window->setMenuCurrentProfile(4);
    QCOMPARE(menu->property("currentProfile").toInt(), 4);
    // Profile 0 arrives as the number 0, not as an empty value.
    w.window->setMenuCurrentProfile(0);
    QCOMPARE(menu->property("currentProfile"), QVariant(0));
    QCOMPARE(w.find("menu2")->property("currentIndex").toInt(), 0);
    w.window->refreshProfileMenu();
    QCOMPARE(menu->property("currentProfile"), QVariant(0));

    // A key without a text is shown and answered as it is.
    QCOMPARE(w.window->hint(QStringLiteral("noSuchHintKey")), QStringLiteral("noSuchHintKey"));
    QCOMPARE(w.find("txtHint")->property("text").toString(), QStringLiteral("noSuchHintKey"));

    // The page words the questions; the box's answer comes back unchanged, whatever it is.
    for (const int answer : {7, -3}) {
        shell.answer = answer;
        shell.messages.clear();
        QCOMPARE(w.window->askKeyDisable(), answer);
        QCOMPARE(w.window->askTimerDisable(), answer);
        QCOMPARE(shell.messages, (QStringList{"2||||", "5||||"}));
    }
    QCOMPARE(w.window->getCursorPos(), QCursor::pos());
}

void TestVellinLiteUI::backgroundsAndDeviceType()
{
    RecordingShell shell;
    VellinWindowRig w;
    QCOMPARE(w.window->deviceType(), 26);
    QObject *root = w.view()->rootObject();
    w.window->setBackgrounds({QStringLiteral("a.png"), QStringLiteral("b.png")});
    QCOMPARE(root->property("background").toString(), QStringLiteral("b.png"));
    w.window->setBackgrounds({QStringLiteral("c.png")});
    QCOMPARE(root->property("background").toString(), QStringLiteral("b.png"));
    w.window->setBackgroundIndex(4);
    QCOMPARE(root->property("backgroundIndex").toInt(), 4);
}

void TestVellinLiteUI::everyPageDrawsSomething()
{
    RecordingShell shell;
    VellinWindowRig w;
    w.kelm->show();
    w.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.kelm.data()));
    const char *pages[] = {"keys", "macros", "performance", "lighting", "notices", "timers", "sounds", "firmware"};
    for (int i = 0; i < int(std::size(pages)); ++i) {
        showTab(w, i);
        QTest::qWait(50);
        const QImage shot = w.view()->grabFramebuffer();
        QCOMPARE(shot.size(), QSize(1024, 690));
        const QString blank = Screenshot::whyBlank(shot);
        QVERIFY2(blank.isEmpty(), qPrintable(QLatin1String(pages[i]) + QStringLiteral(": ") + blank));
        QVERIFY(Screenshot::keep(shot, QStringLiteral("vellinlite-%1.png").arg(QLatin1String(pages[i]))));
    }
}

QTEST_MAIN(TestVellinLiteUI)
#include "tst_vellinliteui.moc"

void TestVellinLiteUI::windowFollowsTheMouse_data()
{
    QTest::addColumn<QList<QByteArray>>("events");
    QTest::addColumn<int>("pageProfile");
    QTest::addColumn<QString>("call");
    QTest::newRow("the mouse's DPI button") << QList<QByteArray>{hex("07 00 05")} << -1 << "menu refresh";
    QTest::newRow("on-the-fly macro assigned")
        << QList<QByteArray>{hex("10 40 00"), hex("10 40 00"), hex("10 10 00")} << -1 << "menu refresh";
    QTest::newRow("on-the-fly recording cancelled")
        << QList<QByteArray>{hex("10 40 00"), hex("10 40 00"), hex("10 01 00")} << -1 << "menu refresh";
    QTest::newRow("profile picked on the page") << QList<QByteArray>{} << 3 << "menu2 current 3";
    QTest::newRow("the mouse's profile button") << QList<QByteArray>{hex("08 00 02")} << -1 << "menu2 current 2";
}

// What the mouse changes by itself reaches both profile menus and the shown pages.
void TestVellinLiteUI::windowFollowsTheMouse()
{
    QFETCH(QList<QByteArray>, events);
    QFETCH(int, pageProfile);
    QFETCH(QString, call);
    RecordingShell shell;
    VellinWindowRig w({}, VellinWindowRig::recordingPage);
    w.rig.profile(0)->setKeyDefinition(6, hex("06 00 00 FA"));
    w.sim().profile(0).dpiLevel = 5;
    const int before = int(w.pageLog().size());
    for (const QByteArray &e : std::as_const(events))
        deliverVellinEvent(w.rig, quint8(e.at(0)), quint8(e.at(1)), quint8(e.at(2)));
    if (pageProfile >= 0)
        w.window->setCurrentProfile(pageProfile);
    QVERIFY2(w.pageLog().mid(before).contains(call), qPrintable(w.pageLog().mid(before).join(QLatin1Char('|'))));
}

void TestVellinLiteUI::dpiStagesAsTheMouseHoldsThem_data()
{
    QTest::addColumn<uint>("asked");
    QTest::addColumn<int>("mouseLevel");
    QTest::newRow("the last stage") << 7u << 8;
    QTest::newRow("one past the stages") << 8u << 8;
    QTest::newRow("far past the stages") << 200u << 8;
    QTest::newRow("the first stage") << 0u << 1;
}

// The stage slot keeps to the mouse's eight stages; the page offers every value the mouse takes
// and shows a delivered stage as the mouse holds it.
void TestVellinLiteUI::dpiStagesAsTheMouseHoldsThem()
{
    QFETCH(uint, asked);
    QFETCH(int, mouseLevel);
    RecordingShell shell;
    VellinWindowRig w;
    w.window->setDPILevel(asked);
    QCOMPARE(int(w.sim().profile(0).dpiLevel), mouseLevel);

    const QVariantList values = w.window->pageFacts().value(QStringLiteral("dpiValues")).toList();
    for (const uint dpi : {400u, 1400u, 1600u})
        QVERIFY2(values.contains(dpi), qPrintable(QString::number(dpi)));
    showTab(w, 2);
    QCOMPARE(w.window->getDPILevelValue(2), 1600u);
    QCOMPARE(w.find("cbDpiValue2")->property("currentText").toString(), QStringLiteral("1600"));
}

// The page's key slot answers failure when the mouse cannot be reached.
void TestVellinLiteUI::keySlotAnswersWhatTheMouseTook()
{
    RecordingShell shell;
    VellinWindowRig w;
    QVERIFY(w.window->setKeyDefinition(3, 9, 8));
    w.rig.scope.bus().unplug(w.rig.sim.get());
    w.rig.profile(0)->dpiLevel();
    w.rig.scope.bus().plug(w.rig.sim.get());
    const QByteArray before = w.simKey(0, 4);
    QVERIFY(!w.window->setKeyDefinition(4, 9, 8));
    QCOMPARE(w.simKey(0, 4), before);
    QCOMPARE(w.rig.profile(0)->keyDefinition(4), before);
}
