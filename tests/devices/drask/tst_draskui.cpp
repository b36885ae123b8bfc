#include "draskwindowrig.h"

#include "tests/kit/faultrig.h"
#include "tests/kit/screenshot.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QQuickItem>
#include <QResource>
#include <QSet>
#include <QSettings>
#include <QTest>

namespace {

quint32 number(const char *text)
{
    const QByteArray b = hexBytes(text);
    return (quint32(quint8(b.at(0))) << 24) | (quint32(quint8(b.at(1))) << 16) | (quint32(quint8(b.at(2))) << 8)
           | quint32(quint8(b.at(3)));
}

} // namespace

void useRecordingPage(DraskRig &rig)
{
    writeRecordingPage(rig.folder, DraskUI::qmlKeyOf(rig.device->productId()));
}

QStringList pageLog(const WindowRig &w)
{
    return w.view()->objectProperty(QString(), "log").toStringList();
}

class TestDraskUI : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void statisticsResetSaysWhatFailed_data();
    void statisticsResetSaysWhatFailed();

    void modelValues_data();
    void modelValues();
    void constructionFillsThePage();
    void pageWithMouseFunctionPage();
    void browserFoldersAreMadeOneLevel();
    void packStaysWhileDeveloperModeWasSwitchedOn();
    void languageAndBackgrounds();
    void shortFormsFromQml();
    void destructorClearsTheDevicePointer();

    void pageControlsReachTheMouse();
    void unappliedLedColourIsAChange();
    void applyColourAnswers_data();
    void applyColourAnswers();
    void refusedControlIsSaid_data();
    void refusedControlIsSaid();
    void dpiStageTakenBeforeGoneIsShown();
    void keyTakenThenGoneIsSaid_data();
    void dpiStageUnansweredIsSaid_data();
    void dpiStageUnansweredIsSaid();
    void keyTakenThenGoneIsSaid();
    void mouseChangesReachTheMenu();
    void profileMenuSwitchesProfiles();
    void screenshotIsNotBlank();

    void keyFunctionTable_data();
    void keyFunctionTable();
    void keyFunctionsAreUnique();
    void setKeyDefinitionCases();
    void selectKeyOfMacroKeys();
    void keyboardKeys();
    void profileSlots();
    void exportWithTheProposedNameIsListedByLoad();
    void statisticsSlotsReachTheDevice();
    void hintAndKeyState();
    void leftButtonKeyState_data();
    void leftButtonKeyState();
    void macroFiles();
    void filePanesAndSoundsThroughTheWindow();

    void ledSlots();
    void refusedDpiChangeIsSaid_data();
    void refusedDpiChangeIsSaid();
    void ledModesFromTheMouse_data();
    void ledModesFromTheMouse();
    void sensorSlots_data();
    void sensorSlots();
};

// The folder a file pane shows: its path, and below it dirName unless that is ".".
static QString shownFolder(QObject *pane)
{
    const QString path = pane->property("path").toString();
    const QString dirName = pane->property("dirName").toString();
    return dirName == QLatin1String(".") ? path : path + QLatin1Char('/') + dirName;
}

void TestDraskUI::initTestCase()
{
    QVERIFY2(QFile::exists(builtProgramFolder() + QStringLiteral("/drask.qrs")), "Drask packs not built");
}

void TestDraskUI::modelValues_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("keyboardCategory");
    QTest::addColumn<int>("deviceType");
    QTest::newRow("drask") << 0xB401 << "drask" << 7 << 3;
    QTest::newRow("gravin") << 0xB404 << "gravin" << 7 << 4;
    QTest::newRow("celdor uses 9") << 0xB405 << "celdor" << 9 << 5;
    QTest::newRow("drask laser") << 0xB406 << "draskL" << 7 << 6;
    QTest::newRow("celdor laser uses 9") << 0xB407 << "celdorL" << 9 << 7;
    QTest::newRow("gravin laser") << 0xB408 << "gravinL" << 7 << 8;
    QTest::newRow("vellin") << 0xB40A << "vellin" << 7 << 14;
    QTest::newRow("vellin laser") << 0xB40B << "vellinL" << 7 << 15;
    QTest::newRow("sablo") << 0xB40C << "sablo" << 7 << 16;
    QTest::newRow("sablo laser") << 0xB40D << "sabloL" << 7 << 17;
}

void TestDraskUI::modelValues()
{
    QFETCH(int, productId);
    QFETCH(QString, key);
    QFETCH(int, keyboardCategory);
    QFETCH(int, deviceType);
    WindowRig w{quint16(productId)};
    QCOMPARE(w.window->qmlKey(), key);
    QCOMPARE(w.window->keyboardCategory(), keyboardCategory);
    QCOMPARE(w.window->deviceType(), deviceType);
    QCOMPARE(w.window->metaObject()->className(), "DraskUI");
    // Every model's own pack holds its page.
    QVERIFY(w.find("pageKeyAssignments"));
    QCOMPARE(w.view()->objectProperty(QString(), "modelKey").toString(), key);
}

void TestDraskUI::constructionFillsThePage()
{
    WindowRig w(0xB404, [](DraskRig &r) {
        r.profile(1)->setName(QStringLiteral("Race"));
        r.device->selectProfile(1);
        QDir().mkpath(r.folder.filePath(QStringLiteral("skin/gravin")));
    });
    QCOMPARE(w.find("btnProfile1")->property("text").toString(), QStringLiteral("Race"));
    QCOMPARE(w.find("menu")->property("currentProfile").toInt(), 1);
    QCOMPARE(w.find("menu2")->property("currentIndex").toInt(), 1);
    QCOMPARE(w.find("menu2")->property("count").toInt(), 3);
    QCOMPARE(w.view()->objectProperty(QString(), "backgroundIndex").toInt(), 3);
    QCOMPARE(w.view()->objectProperty(QString(), "skinPath").toString(),
             w.rig.folder.path() + QStringLiteral("/skin/gravin/"));
    QVERIFY(w.find("pageKeyAssignments")->property("visible").toBool());
    QCOMPARE(w.find("pageMacroManagement")->property("isModified").toBool(), false);
    QCOMPARE(shownFolder(w.find("fbKAMacro")), w.rig.folder.path() + QStringLiteral("/Macro/GRAVIN"));
    QCOMPARE(shownFolder(w.find("fbNATimer")), w.rig.folder.path() + QStringLiteral("/Timer"));
    QCOMPARE(shownFolder(w.find("fbNASound")), w.rig.folder.path() + QStringLiteral("/Sound"));
}

void TestDraskUI::pageWithMouseFunctionPage()
{
    WindowRig w(0xB401, useRecordingPage);
    const QStringList log = pageLog(w);
    QVERIFY(log.contains(QStringLiteral("luminance load")));
    QVERIFY(log.contains(QStringLiteral("function load")));
    QVERIFY(log.indexOf(QStringLiteral("luminance load")) < log.indexOf(QStringLiteral("function load")));
    QVERIFY(w.find("pageMouseFunction")->property("visible").toBool());
    QVERIFY(!w.find("pageKeyAssignments")->property("visible").toBool());
    // Not announced: the model has no skin folder.
    QCOMPARE(w.view()->objectProperty(QString(), "skinPath").toString(), QStringLiteral("unset"));
    QCOMPARE(w.find("pageMacroManagement")->property("isModified").toBool(), false);

    // Key definitions and left-button counts go to both key pages.
    w.window->selectKey(1);
    const QStringList after = pageLog(w).mid(log.size());
    QCOMPARE(after, QStringList({"keys 6 1 []", "function 6 1 []", "keys lbtn 1", "function lbtn 1"}));
}

void TestDraskUI::browserFoldersAreMadeOneLevel()
{
    WindowRig w(0xB401, [](DraskRig &r) {
        r.device->settings()->setValue(QStringLiteral("Paths/fbKAMacro"), QStringLiteral("Macro/race"));
        r.device->settings()->setValue(QStringLiteral("Paths/fbNASound"), QStringLiteral("nothing/below"));
        r.device->settings()->setValue(QStringLiteral("Paths/fbNATimer"), QStringLiteral("elsewhere"));
    });
    QVERIFY(QDir(w.rig.folder.filePath(QStringLiteral("Macro/race"))).exists());
    QCOMPARE(shownFolder(w.find("fbKAMacro")), w.rig.folder.filePath(QStringLiteral("Macro/race")));
    QVERIFY(!QDir(w.rig.folder.filePath(QStringLiteral("nothing"))).exists());
    // A folder that cannot be made, outside the program's folders: the pane shows its own folder.
    QCOMPARE(shownFolder(w.find("fbNASound")), w.rig.folder.filePath(QStringLiteral("Sound")));
    // One that could be made, but not among the program's folders, is not made.
    QVERIFY(!QFileInfo::exists(w.rig.folder.filePath(QStringLiteral("elsewhere"))));
    QCOMPARE(shownFolder(w.find("fbNATimer")), w.rig.folder.filePath(QStringLiteral("Timer")));
}

void TestDraskUI::packStaysWhileDeveloperModeWasSwitchedOn()
{
    QString pack;
    {
        WindowRig w(0xB401);
        QVERIFY(QFile::exists(QStringLiteral(":/drask/drask.qml")));
        pack = w.rig.folder.filePath(QStringLiteral("drask.qrs"));
        w.rig.folder.write(QStringLiteral("__dev__.ini"), "");
    }
    QVERIFY(QFile::exists(QStringLiteral(":/drask/drask.qml")));
    QVERIFY(QResource::unregisterResource(pack));
    {
        WindowRig w(0xB401);
        QVERIFY(QFile::exists(QStringLiteral(":/drask/drask.qml")));
    }
    QVERIFY(!QFile::exists(QStringLiteral(":/drask/drask.qml")));
}

void TestDraskUI::languageAndBackgrounds()
{
    WindowRig w(0xB404, useRecordingPage);
    const int before = pageLog(w).size();
    w.window->setLanguage(2);
    QCOMPARE(pageLog(w).mid(before),
             QStringList({"setLanguage 2", "menu 0 Profile 1", "menu2 0 Profile 1", "menu 1 Profile 2",
                          "menu2 1 Profile 2", "menu 2 Profile 3", "menu2 2 Profile 3"}));
    w.window->setBackgrounds({QStringLiteral("a.png")});
    QCOMPARE(w.view()->objectProperty(QString(), "background").toString(), QString());
    w.window->setBackgrounds({QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png")});
    QCOMPARE(w.view()->objectProperty(QString(), "background").toString(), QStringLiteral("b.png"));
    w.window->setBackgroundIndex(5);
    QCOMPARE(w.view()->objectProperty(QString(), "backgroundIndex").toInt(), 5);
}

void TestDraskUI::shortFormsFromQml()
{
    WindowRig w(0xB401, useRecordingPage);
    const QVariantList results = w.view()->callRoot("callShortForms").toList();
    QCOMPARE(results.size(), 5);
    QCOMPARE(results.at(0).toBool(), true);
    QCOMPARE(results.at(2).toInt(), 0);
    QCOMPARE(results.at(3).toInt(), 0);
    QCOMPARE(results.at(4).toBool(), true);
    QCOMPARE(simKey(w.sim(), 0, 0), hex("01 00 F0 00"));
    QCOMPARE(simKey(w.sim(), 0, 1), hex("01 00 F1 00"));
}

void TestDraskUI::destructorClearsTheDevicePointer()
{
    DraskRig rig(0xB401);
    copyPack(rig.folder, QStringLiteral("drask"));
    FakeKelm kelm;
    QPointer<HIDDeviceUI> first = rig.device->createUI(&kelm);
    QVERIFY(qobject_cast<DraskUI *>(first.data()));
    QCOMPARE(rig.device->deviceWindow(), first.data());
    QPointer<HIDDeviceUI> second = rig.device->createUI(&kelm);
    QVERIFY(second != first);
    // An older window going does not take the newer one's place away.
    delete first.data();
    QCOMPARE(rig.device->deviceWindow(), second.data());
    delete second.data();
    QCOMPARE(rig.device->deviceWindow(), nullptr);
}

// Drives the page's own controls and checks what reached the mouse.
void TestDraskUI::pageControlsReachTheMouse()
{
    RecordingShell shell;
    WindowRig w(0xB401);
    w.sim().clearLog();

    // DPI stage 3 of profile 1 (the mouse counts levels from 1).
    QObject *stage = w.find("btnDpiLevel2");
    QVERIFY(stage);
    QVERIFY(QMetaObject::invokeMethod(stage, "clicked"));
    QVERIFY(w.sim().commands().contains(hex("00 0B 00 03 00 00 00 00 00")));
    QCOMPARE(w.sim().profile(0).dpiLevel, quint8(3));
    QCOMPARE(w.find("pageMouseSensor")->property("dpiLevel").toInt(), 2);

    // 1000 Hz, the last entry, is code 1.
    QObject *rate = w.find("cbPollingRate");
    QVERIFY(QMetaObject::invokeMethod(rate, "activated", Q_ARG(int, 3)));
    QCOMPARE(w.sim().pollingRate(), 1);
    QCOMPARE(w.window->getPollingRate(), 3u);

    // Button 3 becomes "Right Click".
    QObject *keyBox = w.find("cbKey");
    keyBox->setProperty("currentIndex", 2);
    QVERIFY(QMetaObject::invokeMethod(keyBox, "activated", Q_ARG(int, 2)));
    QObject *category = w.find("cbCategory");
    int mouse = -1;
    QVERIFY(QMetaObject::invokeMethod(category, "find", Q_RETURN_ARG(int, mouse), Q_ARG(QString, QStringLiteral("Mouse"))));
    QVERIFY(mouse > 0);
    category->setProperty("currentIndex", mouse);
    QVERIFY(QMetaObject::invokeMethod(category, "activated", Q_ARG(int, mouse)));
    w.find("cbFunction")->setProperty("currentIndex", 1);
    QVERIFY(QMetaObject::invokeMethod(w.find("btnAssign"), "clicked"));
    QCOMPARE(simKey(w.sim(), 0, 2), hex("01 00 F1 00"));
    QCOMPARE(w.find("txtKeyFunction")->property("text").toString(), QStringLiteral("Right Click"));

    // The LED colour goes when it is applied, not while the sliders move.
    w.find("sliderRed")->setProperty("value", 255);
    w.find("sliderGreen")->setProperty("value", 128);
    w.find("sliderBlue")->setProperty("value", 0);
    QVERIFY(QMetaObject::invokeMethod(w.find("sliderGreen"), "moved"));
    QVERIFY(w.find("pageMouseLuminance")->property("isModified").toBool());
    QVERIFY(QMetaObject::invokeMethod(w.find("btnApplyLedColor"), "clicked"));
    QCOMPARE(w.sim().profile(0).ledColor, hex("FF 80 00"));
    QVERIFY(!w.find("pageMouseLuminance")->property("isModified").toBool());

    QVERIFY(QMetaObject::invokeMethod(w.find("cbLedMode"), "activated", Q_ARG(int, 2)));
    QCOMPARE(w.sim().profile(0).ledMode, hex("01 0A 01"));
    QVERIFY(w.sim().protocolErrors().isEmpty());
}

// The main window asks the device before quitting; a colour picked but not applied must count and
// reach the mouse when the user saves.
void TestDraskUI::unappliedLedColourIsAChange()
{
    RecordingShell shell;
    WindowRig w(0xB401);
    w.rig.device->setWindow(w.window);
    QVERIFY(!w.rig.device->isModified());
    w.find("sliderRed")->setProperty("value", 255);
    w.find("sliderGreen")->setProperty("value", 128);
    w.find("sliderBlue")->setProperty("value", 0);
    QVERIFY(QMetaObject::invokeMethod(w.find("sliderGreen"), "moved"));
    QVERIFY(w.rig.device->isModified());
    QVERIFY(w.sim().profile(0).ledColor != hex("FF 80 00"));
    // A wheel step leaves usage data for the storage flush.
    deliverEvent(w.rig, 21, 0, 1);
    w.sim().clearLog();

    w.rig.device->applyChanges();
    QCOMPARE(w.sim().profile(0).ledColor, hex("FF 80 00"));
    QVERIFY(!w.rig.device->isModified());
    // The colour goes first, then the usage data.
    QList<quint8> order;
    for (const QByteArray &c : w.sim().commands())
        order.append(quint8(c.at(1)));
    const qsizetype colour = order.indexOf(quint8(DraskCommands::writeLedColorRequest(0, hex("FF 80 00")).at(1)));
    const qsizetype storage = order.indexOf(quint8(DraskCommands::writeStorageBlockRequest(0).at(1)));
    QVERIFY2(colour >= 0 && storage > colour, qPrintable(QStringLiteral("colour at %1, storage at %2").arg(colour).arg(storage)));
    QVERIFY(w.sim().protocolErrors().isEmpty());
}

// Profile and DPI level changed on the mouse itself: the profile menus follow.
void TestDraskUI::mouseChangesReachTheMenu()
{
    RecordingShell shell;
    WindowRig w(0xB401, useRecordingPage);
    w.rig.device->setWindow(w.window);
    deliverEvent(w.rig, 8, 0x00, 0x02);
    QCOMPARE(int(w.rig.device->currentProfileIndex()), 2);
    QVERIFY2(pageLog(w).contains(QStringLiteral("menu current 2")), qPrintable(pageLog(w).join(u'|')));
    QVERIFY(pageLog(w).contains(QStringLiteral("menu2 current 2")));
    QVERIFY(!pageLog(w).contains(QStringLiteral("menu refresh")));

    deliverEvent(w.rig, 7, 0x00, 0x04);
    QVERIFY2(pageLog(w).contains(QStringLiteral("menu refresh")), qPrintable(pageLog(w).join(u'|')));
}

void TestDraskUI::profileMenuSwitchesProfiles()
{
    WindowRig w(0xB401, {}, [](SimDrask &sim) { sim.profile(2).ledColor = hexBytes("00 40 FF"); });
    QVERIFY(QMetaObject::invokeMethod(w.find("btnProfile2"), "clicked"));
    QCOMPARE(w.sim().activeProfile(), quint8(2));
    QCOMPARE(w.rig.device->currentProfileIndex(), quint8(2));
    QCOMPARE(w.find("menu2")->property("currentIndex").toInt(), 2);
    // The lighting page reads the new profile.
    QCOMPARE(qRound(w.find("sliderBlue")->property("value").toDouble()), 255);
}

void TestDraskUI::screenshotIsNotBlank()
{
    WindowRig w(0xB40B);
    w.kelm.show();
    w.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.kelm));
    const QImage shot = w.view()->grabFramebuffer();
    QCOMPARE(shot.size(), QSize(1024, 690));
    const QString blank = Screenshot::whyBlank(shot);
    QVERIFY2(blank.isEmpty(), qPrintable(blank));
    QVERIFY(Screenshot::keep(shot, QStringLiteral("drask-window.png")));
}

void TestDraskUI::keyFunctionTable_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("definition");
    QTest::newRow("disable") << 0xB401 << 1 << 0 << "00 00 00 00";
    QTest::newRow("profile cycle") << 0xB404 << 3 << 0 << "08 00 03 00";
    QTest::newRow("profile 6") << 0xB401 << 3 << 8 << "08 00 04 05";
    QTest::newRow("dpi down") << 0xB40A << 4 << 2 << "07 00 02 00";
    QTest::newRow("drask aim 3200") << 0xB401 << 5 << 4 << "0D 02 25 00";
    QTest::newRow("gravin aim 2000") << 0xB404 << 5 << 4 << "0D 02 27 00";
    QTest::newRow("sablo aim 2500") << 0xB40C << 5 << 4 << "0D 02 29 00";
    QTest::newRow("vellin aim 3500") << 0xB40A << 5 << 4 << "0D 02 25 00";
    QTest::newRow("drask laser aim 8200") << 0xB406 << 5 << 6 << "0C 02 A4 A4";
    QTest::newRow("vellin laser aim 200") << 0xB40B << 5 << 0 << "0C 02 04 04";
    QTest::newRow("gravin laser aim 200 single axis") << 0xB408 << 5 << 0 << "0D 02 10 00";
    QTest::newRow("gravin laser aim 3600 single axis") << 0xB408 << 5 << 5 << "0D 02 07 00";
    QTest::newRow("sablo laser aim 400 single axis") << 0xB40D << 5 << 1 << "0D 02 00 00";
    QTest::newRow("sablo laser aim 2000 single axis") << 0xB40D << 5 << 4 << "0D 02 04 00";
    QTest::newRow("celdor consecutive attack") << 0xB405 << 6 << 0 << "0D 00 0C 0C";
    QTest::newRow("celdor laser sensitivity") << 0xB407 << 7 << 0 << "0D 01 32 32";
    QTest::newRow("drask right click") << 0xB401 << 6 << 1 << "01 00 F1 00";
    QTest::newRow("celdor right click") << 0xB405 << 8 << 1 << "01 00 F1 00";
    QTest::newRow("drask triple click") << 0xB401 << 6 << 4 << "0A F0 18 03";
    QTest::newRow("drask website") << 0xB401 << 8 << 1 << "06 00 02 00";
    QTest::newRow("celdor open folder") << 0xB405 << 10 << 2 << "06 00 03 00";
    QTest::newRow("drask mute") << 0xB401 << 9 << 8 << "03 00 E2 00";
    QTest::newRow("drask calculator") << 0xB401 << 10 << 2 << "03 00 92 01";
    QTest::newRow("drask standby") << 0xB401 << 10 << 10 << "02 00 02 00";
    QTest::newRow("drask ppt page down") << 0xB401 << 11 << 6 << "00 00 4E 00";
    QTest::newRow("drask skype hang up") << 0xB401 << 12 << 2 << "00 04 4E 00";
    QTest::newRow("drask on-the-fly") << 0xB401 << 13 << 0 << "06 00 00 FA";
    QTest::newRow("drask blueprint") << 0xB401 << 14 << 0 << "06 00 00 FE";
    QTest::newRow("drask call kelm") << 0xB401 << 15 << 0 << "06 00 00 FF";
    QTest::newRow("drask download") << 0xB401 << 16 << 0 << "0C 00 00 72";
    QTest::newRow("celdor download") << 0xB405 << 18 << 0 << "0C 00 00 72";
}

void TestDraskUI::keyFunctionTable()
{
    QFETCH(int, productId);
    QFETCH(int, category);
    QFETCH(int, index);
    QFETCH(QString, definition);
    const QMap<quint32, int> table = DraskUI::keyFunctionTableOf(quint16(productId));
    const quint32 d = number(definition.toLatin1().constData());
    QVERIFY2(table.contains(d), qPrintable(definition));
    QCOMPARE(table.value(d), category * 256 + index);
}

void TestDraskUI::keyFunctionsAreUnique()
{
    for (quint16 pid : {0xB401, 0xB404, 0xB405, 0xB406, 0xB407, 0xB408, 0xB40A, 0xB40B, 0xB40C, 0xB40D}) {
        const QMap<quint32, int> table = DraskUI::keyFunctionTableOf(pid);
        const QList<int> values = table.values();
        QCOMPARE(QSet<int>(values.begin(), values.end()).size(), values.size());
        // The group-B laser models never get the X/Y Aim DPI form of group C.
        if (pid == 0xB408 || pid == 0xB40D) {
            for (quint32 d : table.keys())
                QVERIFY((d >> 24) != 0x0C || d == 0x0C000072);
        }
        const bool celdor = pid == 0xB405 || pid == 0xB407;
        QCOMPARE(table.key(6 * 256) == 0x0D000C0C, celdor);
    }
}

void TestDraskUI::setKeyDefinitionCases()
{
    WindowRig w(0xB401, useRecordingPage);
    DraskUI &ui = *w.window;

    // A launch function carries its key's number and is still found after being read back.
    QVERIFY(ui.setKeyDefinition(4, 8, 0, {QStringLiteral("/usr/bin/true")}));
    QCOMPARE(simKey(w.sim(), 0, 4), hex("06 00 01 04"));
    QCOMPARE(w.rig.profile(0)->keyArguments(4), QStringList({"/usr/bin/true"}));
    int before = int(pageLog(w).size());
    ui.selectKey(4);
    QCOMPARE(pageLog(w).at(before), QStringLiteral("keys 8 0 [/usr/bin/true]"));
    QCOMPARE(simKey(w.sim(), 0, 4), hex("06 00 01 04"));

    // Macro and keyboard categories store nothing here.
    w.sim().clearLog();
    QVERIFY(ui.setKeyDefinition(0, 2, 0));
    QVERIFY(ui.setKeyDefinition(0, 7, 0));
    QCOMPARE(simKey(w.sim(), 0, 0), hex("01 00 F0 00"));

    // The download function becomes the built-in download macro, never its older key form.
    QVERIFY(ui.setKeyDefinition(5, 16));
    const QByteArray download = simKey(w.sim(), 0, 5);
    QCOMPARE(quint8(download.at(0)), quint8(0x09));
    QVERIFY(Drask::isDownloadMacro(w.rig.profile(0)->macroSlot(quint8(download.at(2)) - 1)));
    before = int(pageLog(w).size());
    ui.selectKey(5);
    QCOMPARE(pageLog(w).at(before), QStringLiteral("keys 16 0 [KelmDownload]"));

    // Three keys on the left button: every change reports three.
    ui.setKeyDefinition(1, 6, 0);
    ui.setKeyDefinition(2, 6, 0);
    before = int(pageLog(w).size());
    ui.setKeyDefinition(3, 6, 2);
    QCOMPARE(pageLog(w).mid(before), QStringList({"keys lbtn 3", "function lbtn 3"}));

    // Category 0 gives the factory definition back and shows it.
    before = int(pageLog(w).size());
    QVERIFY(ui.setKeyDefinition(1, 0));
    QCOMPARE(simKey(w.sim(), 0, 1), hex("01 00 F1 00"));
    QCOMPARE(pageLog(w).at(before), QStringLiteral("keys 6 1 []"));

    // Keys outside the page's eight are refused.
    QVERIFY(!ui.setKeyDefinition(8, 6, 0));
    QVERIFY(!ui.setKeyDefinition(-1, 6, 0));
}

void TestDraskUI::selectKeyOfMacroKeys()
{
    WindowRig w(0xB401, useRecordingPage, [](SimDrask &sim) {
        QByteArray keys = sim.profile(0).keys;
        keys.replace(4 * 3, 4, hexBytes("09 02 01 00"));
        keys.replace(4 * 4, 4, hexBytes("09 80 02 00"));
        keys.replace(4 * 5, 4, hexBytes("09 00 03 00"));
        keys.replace(4 * 6, 4, hexBytes("00 01 06 00"));
        sim.profile(0).keys = keys;
        QByteArray repeat(256, '\0');
        repeat[1] = 5;
        repeat[2] = char(0xFF); // something that is not a built-in macro
        sim.profile(0).macros[1] = repeat;
        QByteArray once(256, '\0');
        once[2] = char(0xFF);
        sim.profile(0).macros[2] = once;
        sim.profile(0).macros[0] = once;
    });
    w.rig.folder.write(QStringLiteral("Macro/DRASK/fire.ahk"), "");
    DraskProfile *p = w.rig.profile(0);
    p->setKeyArguments(3, {QStringLiteral("Macro/DRASK/fire.ahk")});
    p->setKeyArguments(4, {QStringLiteral("Macro/DRASK/fire.ahk")});
    p->setKeyArguments(5, {QStringLiteral("Macro/DRASK/fire.ahk")});
    const QString folder = w.rig.folder.filePath(QStringLiteral("Macro/DRASK"));

    int before = int(pageLog(w).size());
    w.window->selectKey(3);
    QCOMPARE(pageLog(w).at(before), QStringLiteral("keys 2 0 [fire,%1,3]").arg(folder));
    before = int(pageLog(w).size());
    w.window->selectKey(4);
    QCOMPARE(pageLog(w).at(before), QStringLiteral("keys 2 0 [fire,%1,1,5]").arg(folder));
    before = int(pageLog(w).size());
    w.window->selectKey(5);
    QCOMPARE(pageLog(w).at(before), QStringLiteral("keys 2 0 [fire,%1,0]").arg(folder));
    // A keyboard key shows its combination text as the only argument (Ctrl+P would be a PPT
    // function of the table).
    before = int(pageLog(w).size());
    w.window->selectKey(6);
    QCOMPARE(pageLog(w).at(before), QStringLiteral("keys 7 0 [Ctrl+C]"));
}

void TestDraskUI::keyboardKeys()
{
    WindowRig w(0xB401);
    DraskUI &ui = *w.window;
    QCOMPARE(ui.setKeyboardKeys(1, Qt::ControlModifier, Qt::Key_P), QStringLiteral("Ctrl+P"));
    QCOMPARE(simKey(w.sim(), 0, 1), hex("00 01 13 00"));
    QCOMPARE(ui.setKeyboardKeys(2, Qt::ShiftModifier, Qt::Key_Shift), QStringLiteral("Shift"));
    QCOMPARE(simKey(w.sim(), 0, 2), hex("00 00 E1 00"));
    // A key without a usage and no modifier stores nothing.
    QCOMPARE(ui.setKeyboardKeys(3, 0, Qt::Key_MediaPlay), QString());
    QCOMPARE(simKey(w.sim(), 0, 3), hex("07 00 03 00"));
    QCOMPARE(ui.getKeyboardKeysString(Qt::ControlModifier | Qt::AltModifier, Qt::Key_Tab), QStringLiteral("Ctrl+Alt+Tab"));
    QCOMPARE(ui.getMacroKeyString(0, Qt::Key_A), QStringLiteral("a"));
    // The typed-key field of the page assigns through the same slot, to the key picked.
    auto *field = qobject_cast<QQuickItem *>(w.find("tfKeyboardKeys"));
    QVERIFY(field);
    QObject *keyList = w.find("cbKey");
    QVERIFY(keyList);
    keyList->setProperty("currentIndex", 4);
    QVERIFY(QMetaObject::invokeMethod(keyList, "activated", Q_ARG(int, 4)));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier);
    QCoreApplication::sendEvent(field, &press);
    QCOMPARE(simKey(w.sim(), 0, 4), hex("00 01 13 00"));
    QCOMPARE(field->property("text").toString(), QStringLiteral("Ctrl+P"));
}

void TestDraskUI::statisticsSlotsReachTheDevice()
{
    WindowRig w(0xB401);
    TestWindow &ui = *w.window;
    // The page's list follows the mouse's counters.
    const QVariantList before = ui.muscleMemory();
    QByteArray counters = w.sim().statistics();
    counters[0] = char(0x39);
    counters[1] = char(0x30);
    w.sim().setStatistics(counters);
    w.rig.device->updateStatistics();
    const QVariantList list = ui.muscleMemory();
    QCOMPARE(list.size(), 26);
    QCOMPARE(list, w.rig.device->statisticsList());
    QVERIFY(list != before);

    ui.setMeasurementScaleCurrentIndex(2);
    QCOMPARE(w.rig.device->measurementScaleCurrentIndex(), 2u);
    QCOMPARE(ui.getMeasurementScaleCurrentIndex(), 2u);
    ui.setAgonixAutoLogin(true);
    ui.setAgonixRememberMe(true);
    QCOMPARE(ui.getAgonixSettings(), w.rig.device->agonixSettings());
    QCOMPARE(ui.getAgonixSettings().mid(0, 2), (QVariantList{true, true}));
    ui.setAgonixAutoLogin(false);
    QCOMPARE(ui.getAgonixSettings().mid(0, 2), (QVariantList{true, false}));
}

// The road a user takes: Export with the name the dialog proposes, then Load into another
// profile; the Load dialog lists the file, and a name typed without extension gets the model's.
void TestDraskUI::exportWithTheProposedNameIsListedByLoad()
{
    WindowRig w(0xB401);
    TestWindow &ui = *w.window;
    w.rig.profile(1)->setName(QStringLiteral("Tour"));
    w.rig.profile(1)->setMatchApplication(0, QStringLiteral("game.exe"));
    const QString exported = ProfileDialogs::exportWithProposedName(ui, ui, 1);
    QCOMPARE(exported, w.rig.device->profileFolder() + QStringLiteral("/Tour.mk0"));
    QVERIFY(QFile::exists(exported));
    QCOMPARE(ProfileDialogs::loadDialogListing(ui, ui, 2), QStringList{QStringLiteral("Tour.mk0")});
    ui.answer = exported;
    QCOMPARE(ui.profileLoad(2), QStringLiteral("Tour"));
    QCOMPARE(w.rig.profile(2)->matchApplication(0), QStringLiteral("game.exe"));

    ui.answer = w.rig.device->profileFolder() + QStringLiteral("/typed");
    QCOMPARE(ui.profileSave(1), w.rig.device->profileFolder() + QStringLiteral("/typed.mk0"));
    QCOMPARE(ProfileDialogs::loadDialogListing(ui, ui, 2), (QStringList{QStringLiteral("Tour.mk0"), QStringLiteral("typed.mk0")}));
}

void TestDraskUI::profileSlots()
{
    WindowRig w(0xB401);
    TestWindow &ui = *w.window;
    w.rig.profile(1)->setName(QStringLiteral("a/b:c"));
    ui.answer.clear();
    QCOMPARE(ui.profileSave(1), QString());
    QCOMPARE(ui.asked.last(), QStringLiteral("save|Export Profile|%1/a b c.mk0|Profiles (*.mk0)").arg(w.rig.device->profileFolder()));

    ui.answer = w.rig.folder.filePath(QStringLiteral("tour.mk0"));
    QCOMPARE(ui.profileSave(1), ui.answer);
    QVERIFY(QFile::exists(ui.answer));

    // A file that is not there, or not a profile, is not reported as loaded.
    ui.answer = w.rig.folder.filePath(QStringLiteral("My.Best.mk0"));
    QCOMPARE(ui.profileLoad(0), QString());
    QCOMPARE(ui.asked.last(), QStringLiteral("open|Load Profile|%1|Profiles (*.mk0)").arg(w.rig.device->profileFolder()));
    w.rig.folder.write(QStringLiteral("My.Best.mk0"), "not a profile");
    QCOMPARE(ui.profileLoad(0), QString());
    QVERIFY(QFile::copy(w.rig.folder.filePath(QStringLiteral("tour.mk0")), w.rig.folder.filePath(QStringLiteral("Fine.Best.mk0"))));
    ui.answer = w.rig.folder.filePath(QStringLiteral("Fine.Best.mk0"));
    QCOMPARE(ui.profileLoad(0), QStringLiteral("Fine"));
    ui.answer.clear();
    QCOMPARE(ui.profileLoad(0), QString());
    // An export that cannot be written is not reported as done.
    ui.answer = w.rig.folder.filePath(QStringLiteral("no/such/folder/x.mk0"));
    QCOMPARE(ui.profileSave(1), QString());

    QVERIFY(!ui.profileRename(1, QStringLiteral("x"), QString()));
    QCOMPARE(w.rig.profile(1)->name(), QStringLiteral("a/b:c"));
    QVERIFY(ui.profileRename(1, QStringLiteral("x"), QStringLiteral("Tour")));
    QCOMPARE(QSettings(w.rig.settingsFile(), QSettings::IniFormat).value("Profile1/name").toString(), QStringLiteral("Tour"));

    QCOMPARE(ui.setProfileMatch(2, 1, QStringLiteral("game.exe")), QStringLiteral("game.exe"));
    QCOMPARE(ui.getProfileMatch(2, 1), QStringLiteral("game.exe"));
    QCOMPARE(ui.setProfileHotKey(0, QStringLiteral("Ctrl+F1")), QStringLiteral("Ctrl+F1"));
    QCOMPARE(ui.setProfileHotKey(1, QStringLiteral("Ctrl+F1")), QString());
    QCOMPARE(ui.getProfileHotKey(0), QStringLiteral("Ctrl+F1"));

    // Out of range profile numbers change nothing.
    QVERIFY(!ui.profileRename(9, QStringLiteral("x"), QStringLiteral("y")));
    QCOMPARE(ui.getProfileHotKey(-1), QString());
}

void TestDraskUI::hintAndKeyState()
{
    WindowRig w(0xB401);
    QCOMPARE(w.window->hint(QStringLiteral("hintDpi")), QStringLiteral("Pick a DPI stage"));
    QCOMPARE(w.find("txtHint")->property("text").toString(), QStringLiteral("Pick a DPI stage"));
    QCOMPARE(w.window->hint(QStringLiteral("unknown")), QStringLiteral("unknown"));

    QCOMPARE(w.window->getKeyState(1), 0u);
    w.window->setKeyDefinition(1, 6, 2);
    QCOMPARE(w.window->getKeyState(1), 1u);
    w.rig.folder.write(QStringLiteral("Sound/ding.wav"), "RIFF");
    w.window->setNotifier(1, {true, w.rig.folder.filePath(QStringLiteral("Sound/ding.wav")), 0, false, false, QString(), 0});
    QCOMPARE(w.window->getKeyState(1), 3u);
    QCOMPARE(w.window->getNotifier(1).at(1).toString(), w.rig.folder.filePath(QStringLiteral("Sound/ding.wav")));
    QVERIFY(!w.window->isTimerNotifier(1));
}

void TestDraskUI::leftButtonKeyState_data()
{
    // "d" presses the left button, "u" lets it go.
    QTest::addColumn<QString>("presses");
    QTest::addColumn<bool>("clicked");
    QTest::newRow("never pressed") << "" << false;
    QTest::newRow("held") << "d" << true;
    QTest::newRow("one click over before asking") << "du" << true;
    QTest::newRow("two clicks") << "dudu" << false;
    QTest::newRow("second press held") << "dud" << true;
    QTest::newRow("three clicks") << "dududu" << true;
}

void TestDraskUI::leftButtonKeyState()
{
    QFETCH(QString, presses);
    QFETCH(bool, clicked);
    ScriptedDesktop desktop;
    WindowRig w(0xB401);
    for (const QChar c : presses)
        desktop.input.sendMouseButton(MouseButton::Left, c == QLatin1Char('d'));
    QCOMPARE(w.window->isMouseLButtonClickedGlobally(), clicked);
}

void TestDraskUI::filePanesAndSoundsThroughTheWindow()
{
    WindowRig w(0xB401);
    TestWindow &ui = *w.window;
    QVERIFY(!ui.createSoundFile(w.rig.folder.filePath(QStringLiteral("Sound/take"))).isEmpty());
    QCOMPARE(w.rig.folder.read(QStringLiteral("Sound/take.wav")).size(), 44);
    // A typed name cannot leave the user folders.
    QVERIFY(ui.createMacroFile(w.rig.folder.filePath(QStringLiteral("Macro/../escape"))).isEmpty());
    QVERIFY(!QFile::exists(w.rig.folder.filePath(QStringLiteral("escape.ahk"))));
    // No microphone in a test run: stopping gives no take, and nothing is saved.
    ui.startRecordingSound();
    QVERIFY(!ui.saveEditingSoundFile(w.rig.folder.filePath(QStringLiteral("Sound/take.wav"))));
    QCOMPARE(w.rig.folder.read(QStringLiteral("Sound/take.wav")).size(), 44);
}

void TestDraskUI::macroFiles()
{
    WindowRig w(0xB401);
    const QString file = w.rig.folder.filePath(QStringLiteral("Macro/DRASK/m.ahk"));
    QCOMPARE(w.window->syncMacro(file, {QStringLiteral("Send {a down}"), QStringLiteral("Sleep, 50")}), 0);
    QCOMPARE(w.rig.folder.read(QStringLiteral("Macro/DRASK/m.ahk")),
             QByteArray("\xFF\xFE", 2) + QByteArray::fromRawData(reinterpret_cast<const char *>(u"Send {a down}\r\nSleep, 50\r\n"), 52));
    QCOMPARE(w.window->loadMacro(file), QStringList({"Send {a down}", "Sleep, 50"}));
    QCOMPARE(w.window->loadMacro(file + QStringLiteral(".missing")), QStringList());
    QCOMPARE(w.window->syncMacro(w.rig.folder.filePath(QStringLiteral("no/such/dir/m.ahk")), {QStringLiteral("x")}), -1);

    QVERIFY(w.window->macroRecordStart());
    QVERIFY(w.rig.device->isRecording());
    QVERIFY(!w.window->macroRecordStart());
    QCOMPARE(w.window->parseMacroRecords(), QStringList());
    w.window->macroRecordStop();
    QVERIFY(!w.rig.device->isRecording());
}

void TestDraskUI::ledSlots()
{
    WindowRig w(0xB401);
    DraskUI &ui = *w.window;
    ui.setLedMode(2);
    QCOMPARE(ui.getLedMode(), 2);
    QCOMPARE(w.sim().profile(0).ledMode, hex("01 0A 01"));
    w.sim().clearLog();
    ui.setLedMode(7);
    QVERIFY(w.sim().commands().isEmpty());
    QCOMPARE(ui.getLedMode(), 2);
    ui.setLedColor(255, 128, 0);
    QCOMPARE(ui.getLedColor(), 16744448u);
    // Only each argument's low byte counts.
    ui.setLedColor(0x1FF, 0, 0x100);
    QCOMPARE(w.sim().profile(0).ledColor, hex("FF 00 00"));
}

void TestDraskUI::refusedDpiChangeIsSaid_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<QString>("slot");
    QTest::newRow("stage") << 0xB401 << "setDPILevel";
    QTest::newRow("stage value") << 0xB401 << "setDPILevelValue";
    QTest::newRow("stage value of each axis") << 0xB406 << "setDPILevelValue2";
}

// A DPI change the mouse refused is said on the page; the page, the program's copy and the
// settings file stay as the mouse has them.
void TestDraskUI::refusedDpiChangeIsSaid()
{
    QFETCH(int, productId);
    QFETCH(QString, slot);
    WindowRig w{quint16(productId)};
    DraskUI &ui = *w.window;
    w.rig.device->settings()->sync();
    const auto settingsBytes = [&w] {
        QFile file(w.rig.settingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray settings = settingsBytes();
    const uint level = ui.getDPILevel();
    // A model reads the values of its own table only.
    const bool axes = slot == QLatin1String("setDPILevelValue2");
    const auto valuesOfStage = [&ui, axes] {
        return axes ? QList<uint>{ui.getDPILevelValueX(1), ui.getDPILevelValueY(1)} : QList<uint>{ui.getDPILevelValue(1)};
    };
    const QList<uint> values = valuesOfStage();
    QSignalSpy told(&ui, &DevicePageWindow::answered);

    w.sim().refuseTransfers({SimReport::FeatureSet, SimReport::Output});
    if (slot == QLatin1String("setDPILevel"))
        ui.setDPILevel(level == 1 ? 2 : 1);
    else if (slot == QLatin1String("setDPILevelValue"))
        ui.setDPILevelValue(1, values.at(0) == 1600 ? 800 : 1600);
    else
        ui.setDPILevelValue2(1, 1600, 800);
    w.sim().refuseTransfers({});

    QCOMPARE(told.count(), 1);
    QVERIFY(!told.first().at(0).toString().isEmpty());
    QCOMPARE(ui.getDPILevel(), level);
    QCOMPARE(valuesOfStage(), values);
    w.rig.device->settings()->sync();
    QCOMPARE(settingsBytes(), settings);
}

void TestDraskUI::applyColourAnswers_data()
{
    addApplyColourRows();
}

void TestDraskUI::applyColourAnswers()
{
    QFETCH(ColourEnd, end);
    RecordingShell shell;
    WindowRig w(0xB401);
    checkApplyColourAnswer(w, end);
}

void TestDraskUI::refusedControlIsSaid_data()
{
    addRefusedControlRows();
}

void TestDraskUI::refusedControlIsSaid()
{
    QFETCH(QString, control);
    QFETCH(int, tab);
    QFETCH(QString, property);
    QFETCH(int, goneAfter);
    RecordingShell shell;
    WindowRig w(0xB401);
    checkRefusedControl(w, control, tab, property, goneAfter);
}

void TestDraskUI::dpiStageTakenBeforeGoneIsShown()
{
    RecordingShell shell;
    WindowRig w(0xB401);
    checkDpiStageTakenBeforeGone(w);
}

void TestDraskUI::dpiStageUnansweredIsSaid_data()
{
    addDpiStageUnansweredRows();
}

void TestDraskUI::dpiStageUnansweredIsSaid()
{
    RecordingShell shell;
    WindowRig w(0xB401);
    checkDpiStageUnanswered(w);
}

void TestDraskUI::keyTakenThenGoneIsSaid_data()
{
    addKeyTakenThenGoneRows();
}

void TestDraskUI::keyTakenThenGoneIsSaid()
{
    RecordingShell shell;
    WindowRig w(0xB401);
    // Key 3 given a function of the page's category 6.
    checkKeyTakenThenGone(w, 3, 6, 2);
}

void TestDraskUI::ledModesFromTheMouse_data()
{
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<int>("mode");
    QTest::newRow("off") << "00 00 00" << 0;
    QTest::newRow("01 07 01 is mode 1") << "01 07 01" << 1;
    QTest::newRow("01 0A 01 is mode 2") << "01 0A 01" << 2;
    QTest::newRow("steady") << "02 03 01" << 3;
    QTest::newRow("unknown first byte") << "05 00 00" << -1;
}

void TestDraskUI::ledModesFromTheMouse()
{
    QFETCH(QString, bytes);
    QFETCH(int, mode);
    const QByteArray b = hexBytes(bytes.toLatin1().constData());
    WindowRig w(0xB40A, {}, [b](SimDrask &sim) {
        for (int p = 0; p < SimDrask::Profiles; ++p)
            sim.profile(p).ledMode = b;
    });
    QCOMPARE(w.window->getLedMode(), mode);
}

void TestDraskUI::sensorSlots_data()
{
    QTest::addColumn<int>("productId");
    QTest::newRow("group A drask") << 0xB401;
    QTest::newRow("group B gravin laser") << 0xB408;
    QTest::newRow("group C vellin laser") << 0xB40B;
}

void TestDraskUI::sensorSlots()
{
    QFETCH(int, productId);
    RecordingShell shell;
    WindowRig w{quint16(productId)};
    DraskUI &ui = *w.window;
    const bool groupC = productId == 0xB40B;

    ui.setDPILevel(1);
    QCOMPARE(w.sim().profile(0).dpiLevel, quint8(2));
    QCOMPARE(ui.getDPILevel(), 1u);
    if (groupC) {
        ui.setDPILevelValue2(0, 1600, 800);
        QCOMPARE(ui.getDPILevelValueX(0), 1600u);
        QCOMPARE(ui.getDPILevelValueY(0), 800u);
        QCOMPARE(quint8(w.sim().profile(0).dpiCodes.at(0)), quint8(32));
        QCOMPARE(quint8(w.sim().profile(0).dpiCodes.at(8)), quint8(16));
        ui.setStraightPathCorrection(3);
        QCOMPARE(ui.getStraightPathCorrection(), 3u);
        QCOMPARE(w.sim().straightPathCorrection(), 0x89);
    } else {
        ui.setDPILevelValue(2, 1200);
        QCOMPARE(ui.getDPILevelValue(2), 1200u);
    }

    ui.setPollingRate(0);
    QCOMPARE(w.sim().pollingRate(), 8);
    QCOMPARE(ui.getPollingRate(), 0u);
    ui.setPollingRate(4);
    QCOMPARE(ui.getPollingRate(), 0u);
    ui.setLiftOffSetting(9);
    QCOMPARE(w.sim().liftOffSetting(), 31);
    QCOMPARE(ui.getLiftOffSetting(), 9u);
    ui.setLiftOffSettingEnabled(true);
    QVERIFY(ui.getLiftOffSettingEnabled());

    shell.calls.clear();
    ui.setCursorSpeed(7);
    ui.setAcceleration(true);
    ui.setDoubleClickSpeed(3);
    ui.setVerticalScrollLines(6);
    QCOMPARE(shell.calls, QStringList({"speed 7", "precision 1", "doubleclick 3", "wheel 6"}));
    QCOMPARE(ui.getCursorSpeed(), 7u);
    QVERIFY(ui.getAcceleration());
    QCOMPARE(ui.getDoubleClickSpeed(), 3u);
    QCOMPARE(ui.getVerticalScrollLines(), 6u);
}

void TestDraskUI::statisticsResetSaysWhatFailed_data()
{
    QTest::addColumn<bool>("unreadable");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("cut"); // gone after the first report of the record's write
    QTest::addColumn<QString>("told"); // empty: nothing to tell
    QTest::newRow("taken") << false << false << false << QString();
    QTest::newRow("write refused") << false << true << false
                                   << QStringLiteral("The mouse did not take the reset; its counters stay as they were.");
    QTest::newRow("usage record unreadable") << true << false << false
                                             << QStringLiteral("The mouse's usage record could not be read; nothing was reset.");
    QTest::newRow("gone after the first report of the write")
        << false << false << true
        << QStringLiteral("The mouse went away while the change was sent to it, so what it holds is not known; it is "
                          "read again when the mouse is plugged in again.");
}

// The statistics page's reset tells what kept the mouse from taking it, and a reset that did
// not end taken is not shown as done.
void TestDraskUI::statisticsResetSaysWhatFailed()
{
    QFETCH(bool, unreadable);
    QFETCH(bool, refused);
    QFETCH(bool, cut);
    QFETCH(QString, told);
    // Counted clicks since the last reset, so that a reset shows as nought.
    const auto prepare = [&](SimDrask &sim) {
        QByteArray counters(64, '\0');
        DraskCommands::putU32(counters, 0, 1000);
        sim.setStatistics(counters);
        QByteArray usage(64, '\0');
        DraskCommands::putU32(usage, 0, 400);
        sim.setStorageBlock(0, usage);
        sim.setReadsFail(unreadable);
    };
    const ClassRowsScope rows(DeviceFamily::Drask, registerDraskClassRows);
    int beforeWrite = -1;
    if (cut) {
        // The reports the reset sends before its write, on a twin of the mouse.
        WindowRig twin(0xB408, {}, prepare);
        twin.sim().setReadsFail(false);
        twin.sim().clearLog();
        twin.window->resetStats();
        beforeWrite = reportsBeforeCommand(twin.sim(), quint8(DraskCommands::writeStorageBlockRequest(0).at(1)));
        QVERIFY(beforeWrite >= 0);
    }
    WindowRig w(0xB408, {}, prepare);
    const QVariantList shown = w.window->muscleMemory();
    // Read at plug-in, the counters count clicks since the reset point.
    QVERIFY(unreadable || shown.at(8).toUInt() > 0);
    const QByteArray held = w.sim().storageBlock(0);
    if (refused)
        w.rig.sim->refuseTransfers({SimReport::FeatureSet, SimReport::Output});
    w.sim().clearLog();
    FaultRig fault(w.rig.sim.get(), cut ? DeviceFault::GoneAfterReports : DeviceFault::None, beforeWrite + 1);
    fault.operation();
    QSignalSpy answered(w.window.data(), &DevicePageWindow::answered);
    w.window->resetStats();
    QCoreApplication::processEvents();
    w.rig.sim->setReadsFail(false);
    w.rig.sim->refuseTransfers({});
    QCOMPARE(answered.size(), told.isEmpty() ? 0 : 1);
    if (told.isEmpty())
        return;
    QCOMPARE(answered.first().first().toString(), told);
    QCOMPARE(w.sim().storageBlock(0), held);
    if (unreadable)
        return;
    QCOMPARE(w.rig.device->storage(), held);
    QCOMPARE(w.window->muscleMemory(), shown);
}

QTEST_MAIN(TestDraskUI)
#include "tst_draskui.moc"
#include "moc_draskwindowrig.cpp"
