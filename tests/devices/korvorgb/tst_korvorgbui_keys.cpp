#include "tests/devices/korvorgb/korvorgbwindowrig.h"

#include "framework/macro.h"
#include "framework/macrodrask.h"
#include "platform/process/processlauncher.h"
#include "tests/kit/screenshot.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>

// The Korvo R7 RGB window over the simulated mouse: its key, macro and version-check slots on a
// page of the test's own, and its built pages driven through their QML objects.
class TestKorvoRGBKeys : public QObject
{
    Q_OBJECT
private slots:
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
    void forcedUpdateWithAForeignUpdaterKeepsTheMouse();
    void forcedUpdateDownloadsWithoutUpdater();
    void autoCheckFWVersion_data();
    void autoCheckFWVersion();
    void autoCheckQrsVersion_data();
    void autoCheckQrsVersion();

    // The built pages.
    void pagesDriveTheMouse();
    void logoChoicesReadBackAsChosen();
    void aimDpiThroughThePageShowsItsDpi();
    void macroKeyThroughThePage();
    void screenshotIsNotBlank();
};

// --- key definitions and macros ---

void TestKorvoRGBKeys::setKeyDefinition_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("index");
    QTest::addColumn<quint32>("stored");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("launch takes the button number") << 3 << 8 << 1 << 0x06000203u << QStringList{"https://example.org"};
    QTest::newRow("media player kept as it is") << 3 << 9 << 0 << 0x060000FCu << QStringList();
    QTest::newRow("aim DPI 1600") << 5 << 5 << 4 << 0x0B001F00u << QStringList();
    QTest::newRow("aim DPI 100") << 5 << 5 << 0 << 0x0B000100u << QStringList();
    QTest::newRow("default") << 3 << 0 << 0 << 0x0100F400u << QStringList();
    QTest::newRow("macro category stores nothing") << 3 << 2 << 0 << 0x01001100u << QStringList();
    QTest::newRow("keyboard category stores nothing") << 3 << 7 << 0 << 0x01001100u << QStringList();
    QTest::newRow("unknown pair stores nothing") << 3 << 99 << 0 << 0x01001100u << QStringList();
}

void TestKorvoRGBKeys::setKeyDefinition()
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

void TestKorvoRGBKeys::keyboardKeys()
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

void TestKorvoRGBKeys::keyStateAndNotifiers()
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

void TestKorvoRGBKeys::recordedMacroLines_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QStringList>("lines");
    const QString down = QStringLiteral("Send {a down}"), up = QStringLiteral("Send {a up}");
    QTest::newRow("recorded pause") << 0 << QStringList{down, "Sleep, 120", up};
    QTest::newRow("fixed pause") << 50 << QStringList{down, "Sleep, 50", up};
    QTest::newRow("no pause") << -1 << QStringList{down, up};
}

void TestKorvoRGBKeys::recordedMacroLines()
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

void TestKorvoRGBKeys::longMacroRefusedRefreshesThePage()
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

void TestKorvoRGBKeys::forcedUpdate_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("forced");
    QTest::newRow("1.01 must be updated") << 0x01 << true;
    QTest::newRow("1.00 is left alone") << 0x00 << false;
    QTest::newRow("1.02 is left alone") << 0x02 << false;
}

void TestKorvoRGBKeys::forcedUpdate()
{
    QFETCH(int, minor);
    QFETCH(bool, forced);
    KorvoWindowRig w(StubPage, [minor](SimKorvoRGB &sim) { sim.setFirmwareVersion(1, quint8(minor)); });
    w.shell().answers = {1, 1};
    const auto questions = [&w] { return w.shell().messages.filter(QStringLiteral("requires")); };
    // The window asks a second after it was built; declined, it asks again.
    if (forced) {
        QTRY_COMPARE_WITH_TIMEOUT(questions().size(), 1, 5000);
        QCOMPARE(questions().first(), QStringLiteral("6|KORVO R7 RGB requires a firmware update. Proceed?|||"));
        QVERIFY(!w.window->isEnabled());
        QVERIFY(w.window->property("forcedUpdate").toBool());
        QTRY_COMPARE_WITH_TIMEOUT(questions().size(), 2, 5000);
        QVERIFY(!w.window->isEnabled());
    } else {
        // Ruled out, the automatic checks start instead.
        QTRY_VERIFY_WITH_TIMEOUT(w.shell().calls.contains(QStringLiteral("take firmware 33")), 5000);
        QVERIFY(w.shell().calls.contains(QStringLiteral("take pack 33")));
        QCOMPARE(questions(), QStringList());
        QVERIFY(w.window->isEnabled());
        QVERIFY(!w.window->property("forcedUpdate").toBool());
    }
}

void TestKorvoRGBKeys::forcedUpdateStartsTheUpdater()
{
    RecordingProcessLauncher launcher;
    ProcessLauncher::setInstance(&launcher);
    {
        KorvoWindowRig w(StubPage, [](SimKorvoRGB &sim) { sim.setFirmwareVersion(1, 1); });
        QVERIFY(w.rig.folder.write(QStringLiteral("FWUpdater/Korvo R7 RGB/KORVO R7 Updater.exe"), "updater"));
        QTRY_COMPARE_WITH_TIMEOUT(launcher.starts.size(), 1, 5000);
        QCOMPARE(launcher.starts.first().program,
                 w.rig.folder.filePath(QStringLiteral("FWUpdater/Korvo R7 RGB/KORVO R7 Updater.exe")));
        QCOMPARE(launcher.starts.first().workingFolder, w.rig.folder.filePath(QStringLiteral("FWUpdater/Korvo R7 RGB/")));
        QTRY_VERIFY_WITH_TIMEOUT(w.shell().calls.contains(QStringLiteral("close 33")), 5000);
        QVERIFY(!w.shell().calls.contains(QStringLiteral("download 33")));
    }
    ProcessLauncher::setInstance(nullptr);
}

void TestKorvoRGBKeys::forcedUpdateWithAForeignUpdaterKeepsTheMouse()
{
    RecordingProcessLauncher launcher;
    ProcessLauncher::setInstance(&launcher);
    {
        KorvoWindowRig w(StubPage, [](SimKorvoRGB &sim) { sim.setFirmwareVersion(1, 1); });
        QVERIFY(w.rig.folder.write(QStringLiteral("FWUpdater/Korvo R7 RGB/KORVO R7 Updater.exe"), "MZ\x90"));
        const auto told = [&w] { return w.shell().messages.filter(QStringLiteral("program for another system")); };
        QTRY_COMPARE_WITH_TIMEOUT(told().size(), 1, 5000);
        QVERIFY(told().first().contains(QStringLiteral("Korvo R7 RGB")));
        // Past the moment the mouse would have been handed over.
        QTest::qWait(1200);
        QVERIFY(launcher.starts.isEmpty());
        QCOMPARE(w.shell().calls.filter(QStringLiteral("close")), QStringList());
        QVERIFY(QDir(w.rig.device->settingsPath()).entryList({QStringLiteral("backup*")}, QDir::Files).isEmpty());
    }
    ProcessLauncher::setInstance(nullptr);
}

void TestKorvoRGBKeys::forcedUpdateDownloadsWithoutUpdater()
{
    KorvoWindowRig w(StubPage, [](SimKorvoRGB &sim) { sim.setFirmwareVersion(1, 1); });
    QTRY_VERIFY_WITH_TIMEOUT(w.shell().calls.contains(QStringLiteral("take firmware 33")), 5000);
    QVERIFY(!w.shell().calls.contains(QStringLiteral("download 33")));
    w.shell().onlineFirmware = QStringLiteral("1.0A");
    QTRY_VERIFY_WITH_TIMEOUT(w.shell().calls.contains(QStringLiteral("download 33")), 5000);
    // The download is asked for once; the polling ends with it.
    const int polls = w.shell().calls.filter(QStringLiteral("take firmware")).size();
    QTest::qWait(700);
    QCOMPARE(w.shell().calls.filter(QStringLiteral("download")).size(), 1);
    QCOMPARE(w.shell().calls.filter(QStringLiteral("take firmware")).size(), polls);
    QVERIFY(!w.shell().calls.contains(QStringLiteral("close 33")));
}

void TestKorvoRGBKeys::autoCheckFWVersion_data()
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

void TestKorvoRGBKeys::autoCheckFWVersion()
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

void TestKorvoRGBKeys::autoCheckQrsVersion_data()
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

void TestKorvoRGBKeys::autoCheckQrsVersion()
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

void TestKorvoRGBKeys::pagesDriveTheMouse()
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
    w.find("cbEffect")->setProperty("currentIndex", 4);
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

// Every logo choice of the page is bytes of its own on the mouse and shows again as chosen when
// the page reads the logo back.
void TestKorvoRGBKeys::logoChoicesReadBackAsChosen()
{
    KorvoWindowRig w;
    w.find("tabs")->setProperty("currentIndex", 3);
    QObject *choices = w.find("cbLogoMode");
    const int count = choices->property("count").toInt();
    QVERIFY(count >= 4);
    QSet<QByteArray> written;
    for (int i = 0; i < count; ++i) {
        choices->setProperty("currentIndex", i);
        QVERIFY(QMetaObject::invokeMethod(choices, "activated", Q_ARG(int, i)));
        written.insert(w.sim().lightingBlock(0).mid(71, 3));
        choices->setProperty("currentIndex", -1);
        QVERIFY(QMetaObject::invokeMethod(w.find("pageMouseLuminance"), "loadLogo"));
        QCOMPARE(choices->property("currentIndex").toInt(), i);
    }
    QCOMPARE(int(written.size()), count);
}

// The page's last Aim DPI entry sets the mouse's 1600 DPI code, and the page names it as the
// blueprint does.
void TestKorvoRGBKeys::aimDpiThroughThePageShowsItsDpi()
{
    KorvoWindowRig w;
    QObject *keys = w.find("pageKeyAssignments");
    QVERIFY(QMetaObject::invokeMethod(w.find("cbKey"), "activated", Q_ARG(int, 5)));
    QVariant row;
    QVERIFY(QMetaObject::invokeMethod(keys, "rowOfCategory", Q_RETURN_ARG(QVariant, row), Q_ARG(QVariant, 5)));
    w.find("cbCategory")->setProperty("currentIndex", row.toInt());
    w.find("cbFunction")->setProperty("currentIndex", 4);
    QVERIFY(QMetaObject::invokeMethod(w.find("btnAssign"), "clicked"));
    QCOMPARE(QString::number(w.sim().keyEntry(0, 5), 16), QStringLiteral("b001f00"));
    QCOMPARE(keys->property("currentText").toString(), w.rig.device->keyDefinitionName(0x0B001F00, 5));
}

void TestKorvoRGBKeys::macroKeyThroughThePage()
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

void TestKorvoRGBKeys::screenshotIsNotBlank()
{
    KorvoWindowRig w;
    w.kelm.show();
    w.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.kelm));
    for (int tab : {0, 3}) {
        w.find("tabs")->setProperty("currentIndex", tab);
        const QImage shot = w.view()->grabFramebuffer();
        QCOMPARE(shot.size(), QSize(1024, 690));
        const QString blank = Screenshot::whyBlank(shot);
        QVERIFY2(blank.isEmpty(), qPrintable(blank));
        QVERIFY(Screenshot::keep(shot, QStringLiteral("korvorgb-window-%1.png").arg(tab)));
    }
}

QTEST_MAIN(TestKorvoRGBKeys)
#include "tst_korvorgbui_keys.moc"
#include "moc_korvorgbwindowrig.cpp"
