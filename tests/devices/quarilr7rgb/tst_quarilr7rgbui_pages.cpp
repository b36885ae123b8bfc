#include "quarilr7rgbuirig.h"

#include "devices/quarilrgb/quarilrgbkeys.h"
#include "tests/kit/pagedriver.h"
#include "tests/kit/screenshot.h"

#include <QTest>

using PageDriver::activate;
using PageDriver::click;
using PageDriver::showTab;

// Drives the built pages of both models as a user would and checks what reached the keyboard.
class TestQuarilR7RGBPages : public QObject
{
    Q_OBJECT
private slots:
    void models_data();
    void pageOffersTheWindowsContract_data() { models_data(); }
    void pageOffersTheWindowsContract();
    void paintedPictureReachesTheKeyboard_data() { models_data(); }
    void paintedPictureReachesTheKeyboard();
    void effectReachesTheKeyboard_data() { models_data(); }
    void effectReachesTheKeyboard();
    void launchFromTheKeyPage();
    void everyPageDrawsSomething_data() { models_data(); }
    void everyPageDrawsSomething();

private:
    static void show(R7WindowRig &w)
    {
        w.kelm.show();
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.kelm));
    }
};

void TestQuarilR7RGBPages::models_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<QString>("name");
    QTest::newRow("Quaril R7 RGB") << int(SimQuarilR7RGB::R7ProductId) << "quarilR7RGB";
    QTest::newRow("KAV 2 RGB") << int(SimQuarilR7RGB::Kav2ProductId) << "quarilR7RGBOEM";
}

// Every object the window reaches by name is on the model's page.
void TestQuarilR7RGBPages::pageOffersTheWindowsContract()
{
    QFETCH(int, productId);
    R7WindowRig w{quint16(productId)};
    QVERIFY(w.view()->rootObject());
    for (const char *b : {"fbKAMacro", "fbMMMacro", "fbNASound", "fbNATimer", "fbTSAlarmFile", "fbTSTimer",
                          "fbSoundFileEdit"}) {
        QObject *pane = w.find(b);
        QVERIFY2(pane, b);
        QVERIFY2(pane->property("path").toString().startsWith(w.rig.folder.path()), b);
    }
    for (const char *o : {"menu", "pageKeyAssignments", "pageMacroManagement", "pageKeyboardLuminance", "txtHint",
                          "editingSoundTime", "btnSaveSound", "btnProfile5", "key0", "key113", "key119"})
        QVERIFY2(w.find(o), o);
    QCOMPARE(w.find("pageKeyAssignments")->property("macroUsed").toString(),
             QStringLiteral("0% of macro space is used."));
    QCOMPARE(w.view()->rootObject()->property("backgroundIndex").toInt(), 3);
}

// The built-in grey picture, one key painted red, written as user picture 3.
void TestQuarilR7RGBPages::paintedPictureReachesTheKeyboard()
{
    QFETCH(int, productId);
    R7WindowRig w{quint16(productId)};
    show(w);
    showTab(w, 2);
    QObject *page = w.find("pageKeyboardLuminance");
    activate(w, "cbPicture", 2);
    click(w, "btnPictureDefault");
    QVERIFY(page->property("pictureModified").toBool());
    w.clickItem(QStringLiteral("swatch0"));
    w.clickItem(QStringLiteral("key5"), w.find("pictureKeys"));
    click(w, "btnWritePicture");
    const QByteArray written = w.sim().picture(2);
    QCOMPARE(written.size(), 512);
    QCOMPARE(written.mid(0, 4), QByteArray::fromHex("00FFFFFF"));
    QCOMPARE(written.mid(5 * 4, 4), QByteArray::fromHex("00FF0000"));
    QCOMPARE(written.mid(12 * 4, 4), QByteArray::fromHex("00DBDBDB"));
    QCOMPARE(written.mid(11 * 4, 4), QByteArray(4, '\0'));
    QVERIFY(!page->property("pictureModified").toBool());
}

// The keyboard refuses an LED model packet with the other edition's check byte.
void TestQuarilR7RGBPages::effectReachesTheKeyboard()
{
    QFETCH(int, productId);
    R7WindowRig w{quint16(productId)};
    show(w);
    showTab(w, 2);
    w.find("sbLedSpeed")->setProperty("value", 2);
    activate(w, "cbLedEffect", 4);
    QCOMPARE(w.sim().ledModel().left(3), QByteArray::fromHex("040203"));
    QCOMPARE(w.sim().protocolErrors(), QStringList());
}

void TestQuarilR7RGBPages::launchFromTheKeyPage()
{
    R7WindowRig w(SimQuarilR7RGB::Kav2ProductId);
    show(w);
    w.clickItem(QStringLiteral("key30"));
    activate(w, "cbCategory", PageDriver::indexOfText(w, "cbCategory", "Launch"));
    w.find("cbFunction")->setProperty("currentIndex", 1);
    w.find("tfArgument")->setProperty("text", QStringLiteral("https://example.org/"));
    click(w, "btnAssign");
    QCOMPARE(w.sim().keyEntry(0, 30), 0x0A1A0200u | 30);
    QCOMPARE(w.profile(0)->keyArguments(30), QStringList{"https://example.org/"});
    click(w, "btnKeyDefault");
    QCOMPARE(w.sim().keyEntry(0, 30), QuarilRGBKeys::defaultDefinition(30));
}

// One picture per page; KELM_SCREENSHOTS names a folder to keep them in.
void TestQuarilR7RGBPages::everyPageDrawsSomething()
{
    QFETCH(int, productId);
    QFETCH(QString, name);
    R7WindowRig w{quint16(productId)};
    show(w);
    QCOMPARE(w.view()->size(), QSize(1024, 690));
    const QStringList pages{"keys", "macros", "lighting", "notices", "timers", "sounds", "keyboard", "firmware"};
    QCOMPARE(PageDriver::drawEachTab(w.view(), w.find("tabs"), pages, name), QString());
}

QTEST_MAIN(TestQuarilR7RGBPages)
#include "tst_quarilr7rgbui_pages.moc"
#include "moc_quarilr7rgbuirig.cpp"
