#include "tolmlitewindowrig.h"

#include "tests/kit/screenshot.h"

#include "framework/timernotifier.h"

#include <QFile>
#include <QImage>
#include <QQmlEngine>
#include <QTranslator>
#include <QTest>

using PageDriver::activate;
using PageDriver::click;
using PageDriver::indexOfText;
using PageDriver::showTab;

namespace {

constexpr int F5Key = 5;

} // namespace

// Drives the Tolm Lite window's own pages as a user would and checks what the profile holds.
class TestTolmLitePages : public QObject
{
    Q_OBJECT
private slots:
    void pageOffersTheWindowsContract();
    void clickedKeyPlaysTheChosenMacro_data();
    void clickedKeyPlaysTheChosenMacro();
    void assignWithoutAFileSaysSo();
    void defaultFromThePageKeepsTheKeysEffect();
    void clickedKeyShowsItsMacro();
    void everyPageDrawsSomething();
    void timerPageKeepsTheFilesValuesInAnotherLanguage_data();
    void timerPageKeepsTheFilesValuesInAnotherLanguage();
    void timersPageSaysHowATimerStarts();
    void noticesPageShowsWhatTheFileHolds_data();
    void noticesPageShowsWhatTheFileHolds();

private:
    static void show(TolmLiteWindowRig &w)
    {
        w.kelm.show();
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.kelm));
    }
    static void clickKey(TolmLiteWindowRig &w, int key)
    {
        const QByteArray name = "key" + QByteArray::number(key);
        PageDriver::clickItem(w.window->view(), qobject_cast<QQuickItem *>(w.find(name.constData())),
                              QLatin1String(name));
    }
    static QString shownFunction(TolmLiteWindowRig &w) { return w.find("txtKeyFunction")->property("text").toString(); }
    // What the settings window does to a device window when the user picks a language: Chinese
    // from the settings pack's translation, or back to the pages' own English.
    static void switchLanguage(TolmLiteWindowRig &w, bool chinese)
    {
        static const bool settingsPack = QResource::registerResource(builtProgramFolder() + QStringLiteral("/kelm.qrs"));
        static QTranslator translator;
        QVERIFY(settingsPack);
        QCoreApplication::removeTranslator(&translator);
        if (chinese) {
            QVERIFY(translator.load(QStringLiteral("kelm_zh"), QStringLiteral(":/i18n")));
            QCoreApplication::installTranslator(&translator);
        }
        emit w.window->languageChanged();
        w.window->view()->engine()->retranslate();
        w.window->view()->callRoot("reloadPages");
    }
};

// Every object the window reaches by name is on the page, with the members it uses.
void TestTolmLitePages::pageOffersTheWindowsContract()
{
    TolmLiteWindowRig w;
    QVERIFY(w.window->view()->rootObject());
    for (const char *b : {"fbKAMacro", "fbMMMacro", "fbNASound", "fbNATimer", "fbTSAlarmFile", "fbTSTimer",
                          "fbSoundFileEdit"}) {
        QObject *pane = w.find(b);
        QVERIFY2(pane, b);
        QVERIFY2(pane->property("path").toString().startsWith(w.rig.folder.path()), b);
    }
    for (const char *o : {"menu", "pageKeyAssignments", "pageMacroManagement", "txtHint", "editingSoundTime",
                          "btnSaveSound", "keyboardPicture", "cbCategory"})
        QVERIFY2(w.find(o), o);
    QCOMPARE(w.window->view()->rootObject()->property("backgroundIndex").toInt(), 3);
    // The keys the key states report are drawn; those without a virtual key are not.
    QVERIFY(w.find("key5"));
    QVERIFY(w.find("key111"));
    QVERIFY(!w.find("key16"));
    // The keys play their files themselves: the macro page has nothing to write to the keyboard.
    QVERIFY(!w.find("btnApplyMacros")->property("visible").toBool());
}

void TestTolmLitePages::clickedKeyPlaysTheChosenMacro_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("repeat");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("shown");
    QTest::newRow("once") << 0 << 1 << "1" << "Macro: Combo (Once, a press stops it)";
    QTest::newRow("several times") << 1 << 3 << "3" << "Macro: Combo (Several times)";
    QTest::newRow("until pressed again") << 2 << 1 << "1" << "Macro: Combo (Until pressed again)";
    QTest::newRow("while held") << 3 << 1 << "1" << "Macro: Combo (While held)";
}

void TestTolmLitePages::clickedKeyPlaysTheChosenMacro()
{
    QFETCH(int, mode);
    QFETCH(int, repeat);
    QFETCH(QString, count);
    QFETCH(QString, shown);
    TolmLiteWindowRig w;
    w.rig.macro(QStringLiteral("Combo.ahk"), {QStringLiteral("Send {a 1}")});
    show(w);
    clickKey(w, F5Key);
    QCOMPARE(w.find("keyboardPicture")->property("currentKey").toInt(), F5Key);
    QCOMPARE(shownFunction(w), QStringLiteral("Default"));
    activate(w, "cbCategory", indexOfText(w, "cbCategory", "Macro"));
    QObject *pane = w.find("fbKAMacro");
    QVERIFY(pane->property("visible").toBool());
    QTRY_VERIFY(pane->property("files").toStringList().contains(QStringLiteral("Combo.ahk")));
    QMetaObject::invokeMethod(pane, "choose", Q_ARG(QVariant, QStringLiteral("Combo.ahk")));
    w.find("cbMacroMode")->setProperty("currentIndex", mode);
    w.find("sbRepeat")->setProperty("value", repeat);
    click(w, "btnAssign");

    QStringList stored;
    QCOMPARE(int(w.current()->keyFunction(F5Key, &stored)), 1);
    QCOMPARE(stored, QStringList({"Macro/TOLMEssential/Combo.ahk", QString::number(mode), count}));
    QCOMPARE(shownFunction(w), shown);
    QCOMPARE(w.window->lastTold(), QStringLiteral("F5 plays Combo."));
    QCOMPARE(w.find("pageKeyAssignments")->property("marks").toMap().value(QStringLiteral("5")).toUInt(), 1u);
}

void TestTolmLitePages::assignWithoutAFileSaysSo()
{
    TolmLiteWindowRig w;
    show(w);
    const auto before = w.rig.settingsSnapshot();
    clickKey(w, F5Key);
    activate(w, "cbCategory", indexOfText(w, "cbCategory", "Macro"));
    click(w, "btnAssign");
    QCOMPARE(w.window->lastTold(), QStringLiteral("Choose a macro file first."));
    QCOMPARE(w.rig.settingsSnapshot(), before);
}

void TestTolmLitePages::defaultFromThePageKeepsTheKeysEffect()
{
    TolmLiteWindowRig w;
    const QString file = w.rig.macro(QStringLiteral("Combo.ahk"), {QStringLiteral("Send {a 1}")});
    QVERIFY(w.current()->setMacroKey(F5Key, file, 2, 0));
    show(w);
    clickKey(w, F5Key);
    activate(w, "cbCategory", indexOfText(w, "cbCategory", "Default"));
    click(w, "btnAssign");
    QCOMPARE(int(w.current()->keyFunction(F5Key)), 0);
    QCOMPARE(shownFunction(w), QStringLiteral("Default"));
    QCOMPARE(w.window->lastTold(), QStringLiteral("F5 does only what it always does."));
    QCOMPARE(w.find("pageKeyAssignments")->property("marks").toMap().value(QStringLiteral("5")).toUInt(), 0u);
}

// A key's stored macro shows with its play mode and count when the key is clicked, and so in
// the profile the menu switches to.
void TestTolmLitePages::clickedKeyShowsItsMacro()
{
    TolmLiteWindowRig w;
    const QString file = w.rig.macro(QStringLiteral("Combo.ahk"), {QStringLiteral("Send {a 1}")});
    QVERIFY(w.device->profile(2)->setMacroKey(F5Key, file, 1, 4));
    show(w);
    clickKey(w, F5Key);
    QCOMPARE(shownFunction(w), QStringLiteral("Default"));
    QMetaObject::invokeMethod(w.find("menu"), "choose", Q_ARG(QVariant, 2));
    QCOMPARE(w.device->currentProfileIndex(), 2);
    QCOMPARE(shownFunction(w), QStringLiteral("Macro: Combo (Several times)"));
    QCOMPARE(w.find("cbCategory")->property("currentIndex").toInt(), 1);
    QCOMPARE(w.find("sbRepeat")->property("value").toInt(), 4);
}

void TestTolmLitePages::everyPageDrawsSomething()
{
    TolmLiteWindowRig w;
    show(w);
    const char *pages[] = {"keys", "macros", "notices", "timers", "sounds", "versions"};
    for (int i = 0; i < int(std::size(pages)); ++i) {
        showTab(w, i);
        QTest::qWait(50);
        const QImage shot = w.window->view()->grabFramebuffer();
        QCOMPARE(shot.size(), QSize(1024, 690));
        const QString blank = Screenshot::whyBlank(shot);
        QVERIFY2(blank.isEmpty(), qPrintable(QLatin1String(pages[i]) + QStringLiteral(": ") + blank));
        QVERIFY(Screenshot::keep(shot, QStringLiteral("tolmlite-%1.png").arg(QLatin1String(pages[i]))));
    }
}

void TestTolmLitePages::timerPageKeepsTheFilesValuesInAnotherLanguage_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("index");
    QTest::newRow("position right") << "cbTimerNoticePosition" << 5 << 8;
    QTest::newRow("position bottom right") << "cbTimerNoticePosition" << 8 << 8;
    QTest::newRow("font size large") << "cbTimerFontSize" << 2 << 9;
}

// The notice's position and size chosen for a timer show what its file holds after the
// language changes, and a further change writes only what the user chose.
void TestTolmLitePages::timerPageKeepsTheFilesValuesInAnotherLanguage()
{
    QFETCH(QString, control);
    QFETCH(int, value);
    QFETCH(int, index);
    TolmLiteWindowRig w;
    show(w);
    showTab(w, 3);
    click(w, "fbTSTimerNew");
    const QString file = w.find("fbTSTimer")->property("currentPath").toString();
    QVERIFY(QFile::exists(file));
    QObject *list = w.find(qPrintable(control));
    activate(list, qPrintable(control), value);
    QCOMPARE(TimerNotifier::parseTimerFile(file).at(index).toInt(), value);
    switchLanguage(w, true);
    QCOMPARE(list->property("currentIndex").toInt(), value);
    switchLanguage(w, false);
    QCOMPARE(list->property("currentIndex").toInt(), value);
    QCOMPARE(TimerNotifier::parseTimerFile(file).at(index).toInt(), value);
}

// The page edits timer files and starts none: it tells a mouse user where a timer is started,
// in the window's language.
void TestTolmLitePages::timersPageSaysHowATimerStarts()
{
    TolmLiteWindowRig w;
    show(w);
    showTab(w, 3);
    QObject *line = w.find("txtTimerStart");
    QVERIFY(line);
    QVERIFY(line->property("visible").toBool());
    const QString english = line->property("text").toString();
    QVERIFY(english.contains(QLatin1String("Notices")));
    switchLanguage(w, true);
    QVERIFY(line->property("text").toString().contains(QStringLiteral("提示")));
    switchLanguage(w, false);
    QCOMPARE(line->property("text").toString(), english);
}

void TestTolmLitePages::noticesPageShowsWhatTheFileHolds_data()
{
    QTest::addColumn<QByteArray>("sound");
    QTest::addColumn<QByteArray>("timer");
    QTest::newRow("both off") << QByteArray("false") << QByteArray("false");
    QTest::newRow("sound on") << QByteArray("true") << QByteArray("false");
    QTest::newRow("timer on") << QByteArray("false") << QByteArray("true");
}

// After a restart the profile's notices come from the settings file as text: the page ticks
// what the file has on, and only that.
void TestTolmLitePages::noticesPageShowsWhatTheFileHolds()
{
    QFETCH(QByteArray, sound);
    QFETCH(QByteArray, timer);
    TolmLiteWindowRig w(QByteArray(), [&](TolmLiteRig &rig) {
        rig.folder.write(QStringLiteral("Sound/beep.wav"), QByteArray("RIFF"));
        rig.folder.write(QStringLiteral("Timer/egg.ini"), QByteArray());
        rig.folder.write(QStringLiteral("Settings/TOLMEssential/TOLMEssential.ini"),
                         "[Profile0]\nkey0_notifier0=" + sound + "\nkey0_notifier1=Sound/beep.wav\nkey0_notifier2=0\n"
                         "key0_notifier3=false\nkey0_notifier4=" + timer + "\nkey0_notifier5=Timer/egg.ini\nkey0_notifier6=0\n");
    });
    show(w);
    showTab(w, 2);
    QObject *page = PageDriver::pageOf(w.find("pageNotices"));
    const int entry = int(page->property("keyIds").toList().indexOf(QVariant(0)));
    QVERIFY(entry >= 0);
    activate(w, "cbNoticeKey", entry);
    QCOMPARE(page->property("keyId").toInt(), 0);
    QCOMPARE(w.find("chbSoundNotice")->property("checked").toBool(), sound == "true");
    QCOMPARE(w.find("chbTimerNotice")->property("checked").toBool(), timer == "true");
    QVERIFY(w.find("rbTimerMode0")->property("checked").toBool());
    // The key chosen stays the one shown when the language changes.
    switchLanguage(w, true);
    QCOMPARE(w.find("cbNoticeKey")->property("currentIndex").toInt(), entry);
    QCOMPARE(w.find("chbSoundNotice")->property("checked").toBool(), sound == "true");
    switchLanguage(w, false);
}

QTEST_MAIN(TestTolmLitePages)
#include "tst_tolmliteui_pages.moc"
#include "moc_tolmlitewindowrig.cpp"
