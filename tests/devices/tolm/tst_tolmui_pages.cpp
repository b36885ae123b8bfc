#include "tolmuirig.h"

#include "tests/kit/pagedriver.h"
#include "tests/kit/screenshot.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QTest>

using PageDriver::activate;
using PageDriver::click;
using PageDriver::indexOfText;
using PageDriver::showTab;

// Drives the Tolm window's own pages as a user would and checks what reached the keyboard.
class TestTolmPages : public QObject
{
    Q_OBJECT
private slots:
    void pageOffersTheWindowsContract();
    void clickedKeyTakesTheChosenFunction();
    void typedKeyCombinationGoesToTheClickedKey();
    void builtInMacroFromThePage();
    void renamedMacroShowsItsNewName();
    void lightingColourReachesTheKeyboard();
    void lightingModeAndSpeedReachTheKeyboard();
    void statisticsAreReadWhileTheirPageIsShown();
    void keyboardModeAsksFirst_data();
    void keyboardModeAsksFirst();
    void everyPageDrawsSomething();

private:
    static void clickItem(TolmWindowRig &w, const char *name)
    {
        PageDriver::clickItem(w.view(), qobject_cast<QQuickItem *>(w.find(name)), QLatin1String(name));
    }
    static quint32 simDefinition(SimTolm &sim, int key)
    {
        const quint32 entry = sim.keyEntry(key);
        if ((entry >> 16) == 0x0E03)
            return sim.defineKey(sim.activeProfile(), int((entry >> 8) & 0xFF));
        return entry;
    }
    static void show(TolmWindowRig &w)
    {
        w.kelm.show();
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.kelm));
    }
};

// Every object the window reaches by name is on the page, with the members it uses.
void TestTolmPages::pageOffersTheWindowsContract()
{
    TolmWindowRig w;
    QVERIFY(w.view()->rootObject());
    const char *browsers[] = {"fbKAMacro", "fbMMMacro", "fbNASound", "fbNATimer", "fbTSAlarmFile", "fbTSTimer",
                              "fbSoundFileEdit"};
    for (const char *b : browsers) {
        QObject *pane = w.find(b);
        QVERIFY2(pane, b);
        QVERIFY2(pane->property("path").toString().startsWith(w.rig.folder.path()), b);
    }
    // The pane lists its folder as its parent's path and its own name.
    QObject *macros = w.find("fbKAMacro");
    QCOMPARE(macros->property("path").toString() + QLatin1Char('/') + macros->property("dirName").toString(),
             w.rig.folder.path() + QStringLiteral("/Macro/TOLM"));
    for (const char *o : {"menu", "pageMouseLuminance", "pageKeyAssignments", "pageMacroManagement",
                          "pageKeyboardLuminance", "timerMuscleMemory", "txtHint", "editingSoundTime", "btnSaveSound"})
        QVERIFY2(w.find(o), o);
    QCOMPARE(w.find("pageKeyAssignments")->property("macroUsed").toString(),
             QStringLiteral("0% of macro space is used."));
    QVERIFY(w.find("pageKeyAssignments")->property("defineKeyUsed").toString().endsWith(
        QStringLiteral(" of 32 define keys are used.")));
    QCOMPARE(w.view()->rootObject()->property("backgroundIndex").toInt(), 2);
    // The keyboard is drawn key by key.
    QVERIFY(w.find("key16"));
    QVERIFY(w.find("key6"));
    // The window's lighting questions reach the lighting page.
    QCOMPARE(w.window->isLedPageModified(), false);
}

void TestTolmPages::clickedKeyTakesTheChosenFunction()
{
    TolmWindowRig w;
    show(w);
    clickItem(w, "key16");
    QCOMPARE(w.find("keyboardPicture")->property("currentKey").toInt(), 16);
    activate(w, "cbCategory", indexOfText(w, "cbCategory", "Media"));
    w.find("cbFunction")->setProperty("currentIndex", 2);
    click(w, "btnAssign");
    QCOMPARE(QString::number(simDefinition(w.sim(), 16), 16), QStringLiteral("300cd00"));
    QCOMPARE(w.find("txtKeyFunction")->property("text").toString(), QStringLiteral("Play/Pause"));
    // The key shows as changed.
    QCOMPARE(w.find("pageKeyAssignments")->property("marks").toMap().value(QStringLiteral("16")).toUInt() & 1u, 1u);
}

void TestTolmPages::typedKeyCombinationGoesToTheClickedKey()
{
    TolmWindowRig w;
    show(w);
    clickItem(w, "key16");
    activate(w, "cbCategory", indexOfText(w, "cbCategory", "Keyboard"));
    QObject *field = w.find("tfKeyboardKeys");
    QVERIFY(field->property("visible").toBool());
    QMetaObject::invokeMethod(field, "forceActiveFocus");
    QTest::keyClick(w.view(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(field->property("text").toString(), QStringLiteral("Ctrl+Shift+A"));
    QCOMPARE(simDefinition(w.sim(), 16), 0x00030400u);
}

void TestTolmPages::builtInMacroFromThePage()
{
    TolmWindowRig w;
    show(w);
    clickItem(w, "key16");
    activate(w, "cbCategory", indexOfText(w, "cbCategory", "Macro"));
    w.find("cbMacroSource")->setProperty("currentIndex", 1);
    click(w, "btnAssign");
    const quint32 definition = simDefinition(w.sim(), 16);
    QCOMPARE(definition >> 24, 0x0Bu);
    // The keyboard's block holds the zoom-in macro: Ctrl down, F7 down, F7 up, Ctrl up.
    const QByteArray block = w.sim().macroBlock(int((definition >> 8) & 0xFF));
    QCOMPARE(block.left(2), QByteArray(2, '\0'));
    QVERIFY(block.mid(2, 10).contains(char(0xF7)));
    QVERIFY(w.find("txtKeyFunction")->property("text").toString().endsWith(QStringLiteral("ZoomIn")));
}

// Renamed in the key page's own list, the macro the key plays is shown by its new name at once.
void TestTolmPages::renamedMacroShowsItsNewName()
{
    TolmWindowRig w;
    show(w);
    const QString file = w.rig.folder.filePath(QStringLiteral("Macro/TOLM/jump.ahk"));
    QCOMPARE(w.window->syncMacro(file, {QStringLiteral("Send {A down}"), QStringLiteral("Send {A up}")}), 0);
    clickItem(w, "key16");
    activate(w, "cbCategory", indexOfText(w, "cbCategory", "Macro"));
    QObject *pane = w.find("fbKAMacro");
    QMetaObject::invokeMethod(pane, "refresh");
    QVERIFY(QMetaObject::invokeMethod(pane, "choose", Q_ARG(QVariant, QStringLiteral("jump.ahk"))));
    click(w, "btnAssign");
    QCOMPARE(w.find("txtKeyFunction")->property("text").toString(), QStringLiteral("Macro: jump"));
    QVariant renamed;
    QVERIFY(QMetaObject::invokeMethod(pane, "renameTo", Q_RETURN_ARG(QVariant, renamed),
                                      Q_ARG(QVariant, QStringLiteral("leap"))));
    QVERIFY(renamed.toBool());
    QCOMPARE(w.find("txtKeyFunction")->property("text").toString(), QStringLiteral("Macro: leap"));
}

void TestTolmPages::lightingColourReachesTheKeyboard()
{
    TolmWindowRig w;
    show(w);
    showTab(w, 2);
    QVERIFY(w.find("pageKeyboardLuminance")->property("visible").toBool());
    clickItem(w, "swatch3");
    QCOMPARE(w.window->isLedPageModified(), true);
    w.sim().clearLog();
    // The device applies the page's pending colour.
    w.window->applyLedPage();
    QCOMPARE(w.window->isLedPageModified(), false);
    const int p = w.sim().activeProfile();
    QCOMPARE(w.sim().colours().mid(3 * p, 3), QByteArray::fromHex("00ff00"));
    QVERIFY(w.sim().writeCommands().contains(0x0B));
    QVERIFY(!w.sim().ledControls().isEmpty());
    QCOMPARE(w.window->getLedColor(), 0x00FF00u);
    QCOMPARE(w.window->getProfileLedColor(uint(p)), 0x00FF00u);
    QCOMPARE(w.find("profileColour0") != nullptr, true);
}

void TestTolmPages::lightingModeAndSpeedReachTheKeyboard()
{
    TolmWindowRig w;
    show(w);
    showTab(w, 2);
    activate(w, "cbLedOption", 2);
    activate(w, "cbLedMode", 1);
    const SimTolm::Profile &p = w.sim().profile(w.sim().activeProfile());
    QCOMPARE(int(p.ledMode), 1);
    QCOMPARE(int(p.ledOption), 2);
    QCOMPARE(w.window->getLedMode(), 1);
    QCOMPARE(w.window->getLedOption(), 2);
}

// The update the statistics page's last reading left due is not sent once the page was left.
void TestTolmPages::statisticsAreReadWhileTheirPageIsShown()
{
    TolmWindowRig w;
    show(w);
    const auto countersRead = [&] {
        w.sim().clearLog();
        QMetaObject::invokeMethod(w.rig.device.get(), "slotUpdateStatistics");
        for (const QByteArray &c : w.sim().commands()) {
            if (c.size() > 1 && quint8(c.at(1)) == 0x94)
                return true;
        }
        return false;
    };
    showTab(w, 6);
    QVERIFY(countersRead());
    showTab(w, 7);
    QVERIFY(!countersRead());
}

void TestTolmPages::keyboardModeAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("mode");
    QTest::newRow("Yes") << 0 << 1;
    QTest::newRow("No") << 1 << 0;
}

void TestTolmPages::keyboardModeAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(int, mode);
    TolmWindowRig w;
    show(w);
    showTab(w, 7);
    w.shell.answers = {answer};
    activate(w, "cbKeyboardMode", 1);
    QCOMPARE(w.shell.messages.size(), 1);
    QVERIFY(w.shell.messages.first().contains(QStringLiteral("TOLM to be unplug/replugged-in")));
    QCOMPARE(int(w.sim().keyboardMode()), mode);
    // The page shows what the keyboard has.
    QCOMPARE(w.find("cbKeyboardMode")->property("currentIndex").toInt(), mode);
}

// One picture per page; KELM_SCREENSHOTS names a folder to keep them in.
void TestTolmPages::everyPageDrawsSomething()
{
    TolmWindowRig w;
    show(w);
    const char *pages[] = {"keys", "macros", "lighting", "notices", "timers", "sounds", "statistics", "keyboard", "firmware"};
    for (int i = 0; i < int(std::size(pages)); ++i) {
        showTab(w, i);
        QTest::qWait(50);
        const QImage shot = w.view()->grabFramebuffer();
        QCOMPARE(shot.size(), QSize(1024, 690));
        const QString blank = Screenshot::whyBlank(shot);
        QVERIFY2(blank.isEmpty(), qPrintable(QLatin1String(pages[i]) + QStringLiteral(": ") + blank));
        QVERIFY(Screenshot::keep(shot, QStringLiteral("tolm-%1.png").arg(QLatin1String(pages[i]))));
    }
}

QTEST_MAIN(TestTolmPages)
#include "tst_tolmui_pages.moc"
#include "moc_tolmuirig.cpp"
