#include "quarilrgbuirig.h"

#include "devices/quarilrgb/quarilrgbkeys.h"
#include "tests/kit/pagedriver.h"
#include "tests/kit/screenshot.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

using PageDriver::activate;
using PageDriver::click;
using PageDriver::indexOfText;
using PageDriver::showTab;

// Drives the Quaril RGB window's own pages as a user would and checks what reached the keyboard.
class TestQuarilRGBPages : public QObject
{
    Q_OBJECT
private slots:
    void pageOffersTheWindowsContract();
    void clickedKeyTakesTheChosenFunction();
    void typedKeyCombinationGoesToTheClickedKey();
    void macroFileFromThePage();
    void chosenKeyShowsItsOwnPlayMode_data();
    void chosenKeyShowsItsOwnPlayMode();
    void pickedColourReachesTheKeyboard();
    void effectReachesTheKeyboard();
    void pictureFromThePage();
    void pictureWriteIsAnswered_data();
    void pictureWriteIsAnswered();
    void keyboardOptionsFromThePage();
    void refusedChangeIsSaidAndShownAsTheKeyboardHasIt_data();
    void refusedChangeIsSaidAndShownAsTheKeyboardHasIt();
    void writeWithAKeyTableUnreadSaysSo_data();
    void writeWithAKeyTableUnreadSaysSo();
    void firmwarePageStartsTheCheck();
    void everyPageDrawsSomething();

private:
    // A mouse click on the middle of a named item, as the user makes it.
    static void clickItem(QuarilWindowRig &w, const QString &name, QObject *below = nullptr)
    {
        auto *item = qobject_cast<QQuickItem *>(PageDriver::findDeep(below ? below : w.view()->rootObject(), name));
        PageDriver::clickItem(w.view(), item, name);
    }
    static void show(QuarilWindowRig &w)
    {
        w.kelm.show();
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.kelm));
    }
};

// Every object the window reaches by name is on the page, with the members it uses.
void TestQuarilRGBPages::pageOffersTheWindowsContract()
{
    QuarilWindowRig w;
    QVERIFY(w.view()->rootObject());
    for (const char *b : {"fbKAMacro", "fbMMMacro", "fbNASound", "fbNATimer", "fbTSAlarmFile", "fbTSTimer",
                          "fbSoundFileEdit"}) {
        QObject *pane = w.find(b);
        QVERIFY2(pane, b);
        QVERIFY2(pane->property("path").toString().startsWith(w.rig.folder.path()), b);
    }
    for (const char *o : {"menu", "pageKeyAssignments", "pageMacroManagement", "pageKeyboardLuminance", "txtHint",
                          "editingSoundTime", "btnSaveSound"})
        QVERIFY2(w.find(o), o);
    QCOMPARE(w.find("pageKeyAssignments")->property("macroUsed").toString(),
             QStringLiteral("0% of macro space is used."));
    QCOMPARE(w.view()->rootObject()->property("backgroundIndex").toInt(), 3);
    // Six profiles, no hot key for this keyboard.
    QVERIFY(w.find("btnProfile5"));
    QVERIFY(!w.find("tfHotKey")->property("visible").toBool());
    // The keyboard is drawn key by key, the macro keys apart.
    for (const char *key : {"key0", "key5", "key30", "key113", "key119"})
        QVERIFY2(w.find(key), key);
}

void TestQuarilRGBPages::clickedKeyTakesTheChosenFunction()
{
    QuarilWindowRig w;
    show(w);
    clickItem(w, QStringLiteral("key30"));
    QCOMPARE(w.find("keyboardPicture")->property("currentKey").toInt(), SpaceKey);
    QCOMPARE(w.find("txtKeyFunction")->property("text").toString(), QStringLiteral("Keyboard: Space"));
    activate(w, "cbCategory", indexOfText(w, "cbCategory", "Media"));
    QCOMPARE(w.find("txtHint")->property("text").toString(), QStringLiteral("Media keys"));
    w.find("cbFunction")->setProperty("currentIndex", 2);
    click(w, "btnAssign");
    QCOMPARE(w.sim().keyEntry(0, SpaceKey), 0x0300CD00u);
    QCOMPARE(w.find("txtKeyFunction")->property("text").toString(), QStringLiteral("Play/Pause"));
    // The key shows as changed.
    QCOMPARE(w.find("pageKeyAssignments")->property("marks").toMap().value(QStringLiteral("30")).toUInt(), 5u);

    // A website launch carries the key and its address.
    activate(w, "cbCategory", indexOfText(w, "cbCategory", "Launch"));
    w.find("cbFunction")->setProperty("currentIndex", 1);
    w.find("tfArgument")->setProperty("text", QStringLiteral("https://example.org/"));
    click(w, "btnAssign");
    QCOMPARE(w.sim().keyEntry(0, SpaceKey), 0x0A1A0200u | SpaceKey);
    QCOMPARE(w.profile(0)->keyArguments(SpaceKey), QStringList{"https://example.org/"});

    // "Default" gives it its factory definition back.
    click(w, "btnKeyDefault");
    QCOMPARE(w.sim().keyEntry(0, SpaceKey), QuarilRGBKeys::defaultDefinition(SpaceKey));
}

void TestQuarilRGBPages::typedKeyCombinationGoesToTheClickedKey()
{
    QuarilWindowRig w;
    show(w);
    clickItem(w, QStringLiteral("key30"));
    activate(w, "cbCategory", indexOfText(w, "cbCategory", "Keyboard"));
    QObject *field = w.find("tfKeyboardKeys");
    QVERIFY(field->property("visible").toBool());
    QMetaObject::invokeMethod(field, "forceActiveFocus");
    QTest::keyClick(w.view(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(field->property("text").toString(), QStringLiteral("Ctrl+Shift+A"));
    QCOMPARE(w.sim().keyEntry(0, SpaceKey), 0x00030400u);
}

void TestQuarilRGBPages::macroFileFromThePage()
{
    QuarilWindowRig w;
    QVERIFY(w.rig.folder.write(QStringLiteral("Macro/QUARIL RGB/jump.ahk"), pressesMacro(2)));
    show(w);
    clickItem(w, QStringLiteral("key30"));
    activate(w, "cbCategory", indexOfText(w, "cbCategory", "Macro"));
    QObject *pane = w.find("fbKAMacro");
    QMetaObject::invokeMethod(pane, "refresh");
    pane->setProperty("currentFile", QStringLiteral("jump.ahk"));
    w.find("sbRepeat")->setProperty("value", 3);
    click(w, "btnAssign");
    const quint32 entry = w.sim().keyEntry(0, SpaceKey);
    QCOMPARE(entry & 0xFFFF00FFu, 0x04010000u);
    const QByteArray block = w.sim().macroBlock(int(entry >> 8 & 0xFF));
    // Repeat count 3, then a down and an up record per press.
    QCOMPARE(block.left(10), hexBytes("0003 0104 8104 0104 8104"));
    QCOMPARE(w.find("txtKeyFunction")->property("text").toString(), QStringLiteral("Macro: jump"));
    QCOMPARE(w.find("sbRepeat")->property("value").toInt(), 3);
    QCOMPARE(w.find("pageKeyAssignments")->property("macroUsed").toString(),
             QStringLiteral("2% of macro space is used."));
}

void TestQuarilRGBPages::chosenKeyShowsItsOwnPlayMode_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("repeat");
    QTest::addColumn<int>("shown");
    // A zoom's block plays once, whatever count was asked.
    QTest::newRow("zoom in asked twice") << 1 << 0 << 2 << 1;
    QTest::newRow("zoom out while held") << 2 << 1 << 1 << 1;
}

void TestQuarilRGBPages::chosenKeyShowsItsOwnPlayMode()
{
    QFETCH(int, source);
    QFETCH(int, mode);
    QFETCH(int, repeat);
    QFETCH(int, shown);
    QuarilWindowRig w;
    QVERIFY(w.rig.folder.write(QStringLiteral("Macro/QUARIL RGB/jump.ahk"), pressesMacro(2)));
    show(w);
    // Key 113 gets a zoom, then the space key a macro file played three times.
    clickItem(w, QStringLiteral("key113"));
    activate(w, "cbCategory", indexOfText(w, "cbCategory", "Macro"));
    w.find("cbMacroSource")->setProperty("currentIndex", source);
    w.find("cbMacroMode")->setProperty("currentIndex", mode);
    w.find("sbRepeat")->setProperty("value", repeat);
    click(w, "btnAssign");
    clickItem(w, QStringLiteral("key30"));
    activate(w, "cbCategory", indexOfText(w, "cbCategory", "Macro"));
    QObject *pane = w.find("fbKAMacro");
    QMetaObject::invokeMethod(pane, "refresh");
    w.find("cbMacroSource")->setProperty("currentIndex", 0);
    pane->setProperty("currentFile", QStringLiteral("jump.ahk"));
    w.find("cbMacroMode")->setProperty("currentIndex", 0);
    w.find("sbRepeat")->setProperty("value", 3);
    click(w, "btnAssign");
    QCOMPARE(w.find("sbRepeat")->property("value").toInt(), 3);

    // Chosen again, key 113 shows its own play mode, not the space key's.
    clickItem(w, QStringLiteral("key113"));
    QCOMPARE(w.find("cbMacroSource")->property("currentIndex").toInt(), source);
    QCOMPARE(w.find("cbMacroMode")->property("currentIndex").toInt(), mode);
    QCOMPARE(w.find("sbRepeat")->property("value").toInt(), shown);
}

void TestQuarilRGBPages::pickedColourReachesTheKeyboard()
{
    QuarilWindowRig w;
    show(w);
    showTab(w, 2);
    QObject *page = w.find("pageKeyboardLuminance");
    QVERIFY(page->property("visible").toBool());
    // The page shows what the keyboard has.
    QCOMPARE(w.find("sliderRed")->property("value").toInt(), 255);
    clickItem(w, QStringLiteral("swatch3"));
    QCOMPARE(page->property("isModified").toBool(), true);
    click(w, "btnApplyColour");
    QCOMPARE(w.sim().colour(), hexBytes("00ff00"));
    QCOMPARE(page->property("isModified").toBool(), false);

    // A colour picked and left: the device's apply step sends it.
    clickItem(w, QStringLiteral("swatch5"));
    w.device().applyChanges();
    QCOMPARE(w.sim().colour(), hexBytes("0000ff"));
}

void TestQuarilRGBPages::effectReachesTheKeyboard()
{
    QuarilWindowRig w;
    show(w);
    showTab(w, 2);
    QCOMPARE(w.find("cbLedEffect")->property("currentIndex").toInt(), 8);
    w.find("sbLedSpeed")->setProperty("value", 2);
    activate(w, "cbLedEffect", 4);
    QCOMPARE(w.sim().ledModel(), hexBytes("04020301"));
}

void TestQuarilRGBPages::pictureFromThePage()
{
    QuarilWindowRig w;
    show(w);
    showTab(w, 2);
    QObject *page = w.find("pageKeyboardLuminance");
    activate(w, "cbPicture", 2);
    QCOMPARE(page->property("picture").toList().size(), 512);
    // The built-in third picture, then one key painted in the picked colour.
    click(w, "btnPictureDefault");
    QVERIFY(page->property("pictureModified").toBool());
    clickItem(w, QStringLiteral("swatch0"));
    clickItem(w, QStringLiteral("key5"), w.find("pictureKeys"));
    click(w, "btnWritePicture");
    QByteArray expected = QuarilRGBKeys::defaultPicture(2);
    expected.replace(5 * 4, 4, hexBytes("00ff0000"));
    QCOMPARE(w.sim().picture(2), expected);
    QVERIFY(!page->property("pictureModified").toBool());
    // A key going up on the keyboard is named on the page.
    w.sim().sendEvent(QByteArray::fromHex("040200DF"));
    QTRY_COMPARE(w.find("txtLastKey")->property("text").toString(), QStringLiteral("Key pressed: Esc"));
}

// "Write" answers on screen whether the keyboard took the picture; one it refused stays to be
// written.
void TestQuarilRGBPages::pictureWriteIsAnswered_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("answer");
    QTest::newRow("taken") << false << QStringLiteral("Picture 2 was written to the keyboard.");
    QTest::newRow("refused") << true << QStringLiteral("The keyboard did not take the change.");
}

void TestQuarilRGBPages::pictureWriteIsAnswered()
{
    QFETCH(bool, refused);
    QFETCH(QString, answer);
    QuarilWindowRig w;
    show(w);
    showTab(w, 2);
    QObject *page = w.find("pageKeyboardLuminance");
    activate(w, "cbPicture", 1);
    const QByteArray before = w.sim().picture(1);
    click(w, "btnPictureDefault");
    if (refused)
        w.sim().refuseCommand(QuarilRGBCommands::UserPicture);
    click(w, "btnWritePicture");
    QCOMPARE(w.window->lastTold(), answer);
    QCOMPARE(page->property("pictureModified").toBool(), refused);
    QCOMPARE(w.sim().picture(1) == before, refused);
}

void TestQuarilRGBPages::keyboardOptionsFromThePage()
{
    QuarilWindowRig w(QByteArray(), [](SimQuarilRGB &sim) { sim.setOptions(hexBytes("01000000")); });
    show(w);
    showTab(w, 6);
    QObject *fn = w.find("cbFnRwin");
    QCOMPARE(fn->property("checked").toBool(), false);
    clickItem(w, QStringLiteral("cbFnRwin"));
    QCOMPARE(w.sim().options(), hexBytes("09000000"));
    QCOMPARE(fn->property("checked").toBool(), true);
    clickItem(w, QStringLiteral("cbConsecutive"));
    QCOMPARE(w.sim().options(), hexBytes("19000000"));
}

// A change the keyboard refused, or a picture it did not give, is said and the page shows again
// what the keyboard holds; a colour it took but could not be asked for after stays shown.
void TestQuarilRGBPages::refusedChangeIsSaidAndShownAsTheKeyboardHasIt_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("refused"); // the command the keyboard fails once
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<bool>("kept"); // the page keeps the asked value
    QTest::addColumn<QString>("answer");
    using namespace QuarilRGBCommands;
    QTest::newRow("effect") << 2 << int(LedModel) << QByteArray("cbLedEffect") << QByteArray("currentIndex") << false
                            << QStringLiteral("The keyboard did not take the lighting effect.");
    QTest::newRow("colour") << 2 << int(Colour) << QByteArray("sliderRed") << QByteArray("value") << false
                            << QStringLiteral("The keyboard did not take the change.");
    QTest::newRow("colour not read back")
        << 2 << int(readOf(Colour)) << QByteArray("sliderRed") << QByteArray("value") << true
        << QStringLiteral("The keyboard took the colour but did not answer when asked for it.");
    QTest::newRow("picture not given") << 2 << int(readOf(UserPicture)) << QByteArray("cbPicture") << QByteArray("currentIndex")
                                       << false << QStringLiteral("The keyboard did not give picture 3.");
    QTest::newRow("consecutive") << 6 << int(Options) << QByteArray("cbConsecutive") << QByteArray("checked") << false
                                 << QStringLiteral("The keyboard did not take the consecutive key presses setting.");
}

void TestQuarilRGBPages::refusedChangeIsSaidAndShownAsTheKeyboardHasIt()
{
    QFETCH(int, tab);
    QFETCH(int, refused);
    QFETCH(QByteArray, control);
    QFETCH(QByteArray, property);
    QFETCH(bool, kept);
    QFETCH(QString, answer);
    QuarilWindowRig w;
    show(w);
    showTab(w, tab);
    QObject *item = w.find(control.constData());
    const QVariant before = item->property(property.constData());
    QObject *page = w.find("pageKeyboardLuminance");
    const QVariantList picture = page->property("picture").toList();
    w.sim().refuseCommand(quint8(refused));
    if (control == "cbLedEffect" || control == "cbPicture") {
        activate(w, control.constData(), 2);
    } else if (control == "sliderRed") {
        clickItem(w, QStringLiteral("swatch3"));
        click(w, "btnApplyColour");
    } else {
        clickItem(w, QString::fromLatin1(control));
    }
    QCOMPARE(w.window->lastTold(), answer);
    QCOMPARE(item->property(property.constData()) != before, kept);
    QCOMPARE(page->property("picture").toList(), picture);
}

// Profile 0's key table did not come at start: Write on the macro page writes nothing while it
// stays unread, and says why, not that the macros were written.
void TestQuarilRGBPages::writeWithAKeyTableUnreadSaysSo_data()
{
    QTest::addColumn<bool>("readsLater");
    QTest::addColumn<QStringList>("told");
    QTest::newRow("still unread") << false
                                  << QStringList{QStringLiteral("The key tables could not be read from the keyboard: no macro "
                                                                "is written until they are. Plug the keyboard in again.")};
    QTest::newRow("read on the next try") << true << QStringList{QStringLiteral("Macros written to the device.")};
}

void TestQuarilRGBPages::writeWithAKeyTableUnreadSaysSo()
{
    QFETCH(bool, readsLater);
    QFETCH(QStringList, told);
    QuarilWindowRig w(QByteArray(), [](SimQuarilRGB &sim) { sim.refuseCommand(QuarilRGBCommands::readOf(QuarilRGBCommands::KeyTable)); });
    show(w);
    showTab(w, 1);
    if (!readsLater)
        w.sim().refuseCommand(QuarilRGBCommands::readOf(QuarilRGBCommands::KeyTable));
    w.sim().clearLog();
    QSignalSpy answered(w.window.data(), &DevicePageWindow::answered);
    click(w, "btnApplyMacros");
    QStringList said;
    for (const QList<QVariant> &args : std::as_const(answered))
        said << args.value(0).toString();
    QCOMPARE(said, told);
    QVERIFY(!w.sim().commandCodes().contains(quint8(QuarilRGBCommands::MacroBlock)));
}

void TestQuarilRGBPages::firmwarePageStartsTheCheck()
{
    QuarilWindowRig w;
    w.shell().onlineFirmware = QStringLiteral("9.99");
    w.shell().answer = 1; // "No"
    show(w);
    QTRY_VERIFY(w.shell().calls.contains(QStringLiteral("takeFirmwareVersion 27")));
    QTRY_COMPARE(w.shell().messages.size(), 1);
    QVERIFY(w.shell().messages.first().contains(QStringLiteral("A new firmware version of QuarilRGB is available.")));
    QVERIFY(!w.shell().calls.contains(QStringLiteral("download 27")));
}

// One picture per page; KELM_SCREENSHOTS names a folder to keep them in.
void TestQuarilRGBPages::everyPageDrawsSomething()
{
    QuarilWindowRig w;
    show(w);
    const char *pages[] = {"keys", "macros", "lighting", "notices", "timers", "sounds", "keyboard", "firmware"};
    for (int i = 0; i < int(std::size(pages)); ++i) {
        showTab(w, i);
        QTest::qWait(50);
        const QImage shot = w.view()->grabFramebuffer();
        QCOMPARE(shot.size(), QSize(1024, 690));
        const QString blank = Screenshot::whyBlank(shot);
        QVERIFY2(blank.isEmpty(), qPrintable(QLatin1String(pages[i]) + QStringLiteral(": ") + blank));
        QVERIFY(Screenshot::keep(shot, QStringLiteral("quarilrgb-%1.png").arg(QLatin1String(pages[i]))));
    }
}

QTEST_MAIN(TestQuarilRGBPages)
#include "tst_quarilrgbui_pages.moc"
#include "moc_quarilrgbuirig.cpp"
