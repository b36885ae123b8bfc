#include "app/devicefamilies.h"
#include "app/hintfile.h"
#include "framework/devicewindow/filepanes.h"
#include "framework/hiddevice.h"
#include "framework/macro.h"
#include "framework/timerfile.h"
#include "sim/cm108ah/simcm108ahdriver.h"
#include "tests/app/openwindow.h"
#include "tests/app/shellfixture.h"
#include "tests/kit/pagewalk.h"
#include "tests/kit/screenshot.h"
#include "tests/kit/toldwords.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QQmlError>
#include <QTemporaryDir>
#include <QQuickItem>
#include <QQuickWidget>
#include <QRegularExpression>

namespace {

// The languages a page is walked in: English and the one the packs carry a translation for,
// by their index in the language list.
const struct { const char *name; int index; } languages[] = {{"English", 0}, {"Chinese", 5}};

// Findings the walk meets today and lets pass, each with the reason it still stands. A
// finding not in this list fails; an entry no walk meets any more fails too, so the list only
// shrinks.
struct Known
{
    QRegularExpression pattern;
    const char *why;
};
const QList<Known> &knownFindings()
{
    static const QList<Known> known = {
        {QRegularExpression(QStringLiteral(R"re(^english: \S*/Label "(Sound|Timer)" "(Sound|Timer)" )re")),
         "a file pane heads its list with the folder's name on disk"},
        {QRegularExpression(QStringLiteral(R"re(^english: \S*/Label "/.*" "(Macro|Timer|Sound)" )re")),
         "an editor names its file by its place on disk, the program's folders included"},
        {QRegularExpression(QStringLiteral(R"re(^english: \S*cbNoticeKey "[^"]*" )re")),
         "a key is named by the legend printed on it"},
    };
    return known;
}
QSet<int> knownMet;

// Fails with every finding not among the known ones; lists the known ones met.
void judge(const QStringList &findings)
{
    QStringList failing;
    for (const QString &finding : findings) {
        bool known = false;
        for (qsizetype i = 0; i < knownFindings().size(); ++i) {
            if (knownFindings().at(i).pattern.match(finding).hasMatch()) {
                known = true;
                knownMet.insert(int(i));
                qInfo("known (%s): %s", knownFindings().at(i).why, qPrintable(finding));
            }
        }
        if (!known)
            failing << finding;
    }
    failing.removeDuplicates();
    // Each on a line of its own: a failure message is cut short.
    for (const QString &finding : std::as_const(failing))
        qWarning("%s", qPrintable(finding));
    QVERIFY2(failing.isEmpty(), qPrintable(QStringLiteral("%1 findings, the first: %2").arg(failing.size()).arg(failing.value(0))));
}

// The words no page should show: every object name of the window and every hint key.
QSet<QString> namesOf(QObject *root, const QString &hintFile)
{
    QSet<QString> words = PageWalk::objectNames(root);
    const auto hints = HintFile::read(hintFile);
    for (auto it = hints.begin(); it != hints.end(); ++it)
        words.insert(it.key());
    return words;
}

// A word written the way hint keys are ("KeyCategoryMacro", "ddlBackground"): no space, a
// capital inside it.
const QRegularExpression &hintKeyShape()
{
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z][a-z0-9]*[A-Z][A-Za-z0-9]*$"));
    return shape;
}

// The English words the Chinese translation replaces. A page in Chinese that still shows one
// has a text the translation misses, or one its page gives without qsTr.
const QSet<QString> &translatedWords()
{
    static const QSet<QString> words = [] {
        static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
        QSet<QString> english;
        QSet<QString> kept; // words a translation keeps, as "DPI" or "LED"
        for (const ToldWords::Sentence &message : ToldWords::messages()) {
            for (auto m = word.globalMatch(message.chinese); m.hasNext();)
                kept.insert(m.next().captured());
            if (message.chinese != message.english) {
                for (auto m = word.globalMatch(message.english); m.hasNext();)
                    english.insert(m.next().captured());
            }
        }
        return english - kept;
    }();
    return words;
}

// Every visible text at or below the item still holding a word the translation replaces.
void findEnglish(QQuickItem *item, const QString &suffix, QStringList &found)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    if (!item->isVisible() || item->opacity() == 0)
        return;
    // Key caps carry the legends printed on the keys, and the language list names each
    // language in its own words.
    if (QByteArray(item->metaObject()->className()).startsWith("KeyboardPicture")
        || item->objectName() == QLatin1String("ddlExplainLanguage"))
        return;
    // What a user typed or a file holds is no text of the page, nor the name of a file the walk
    // gave a pane.
    const bool typed = item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
    static const QString fileName = PageWalk::longFileName();
    QString text = item->inherits("QQuickComboBox") ? item->property("displayText").toString()
                   : typed                          ? QString()
                                                    : item->property("text").toString();
    text.remove(fileName);
    for (auto m = word.globalMatch(text); m.hasNext();) {
        const QString w = m.next().captured();
        if (translatedWords().contains(w)) {
            found << QStringLiteral("english: %1 \"%2\" %3").arg(PageWalk::path(item), w, suffix);
            break;
        }
    }
    for (QQuickItem *child : item->childItems())
        findEnglish(child, suffix, found);
}

// A page of its own in a view of 400 by 300, for what the walk should and should not see.
struct FixturePage
{
    QTemporaryDir dir;
    QQuickWidget view;

    QQuickItem *load(const QByteArray &qml)
    {
        QFile page(dir.filePath(QStringLiteral("fixture.qml")));
        if (!page.open(QIODevice::WriteOnly) || page.write(qml) != qml.size())
            return nullptr;
        page.close();
        view.resize(400, 300);
        view.setSource(QUrl::fromLocalFile(page.fileName()));
        return view.rootObject();
    }
};

QQuickItem *item(QObject *object)
{
    return qobject_cast<QQuickItem *>(object);
}

QRectF windowRect(QmlView *view)
{
    return QRectF(0, 0, view->width(), view->height());
}

// One page in view: the page itself, and the whole window around it.
QStringList lookAt(QmlView *view, QQuickItem *page, const QSet<QString> &words, const PageWalk::Place &place,
                   bool translated = true)
{
    view->grabFramebuffer(); // lays the page out as it is drawn
    PageWalk::Place inPage = place;
    inPage.gaps = true;
    QStringList found = PageWalk::look(page, windowRect(view), words, inPage);
    for (const QString &f : PageWalk::look(view->rootObject(), windowRect(view), words, place)) {
        if (!found.contains(f))
            found << f;
    }
    if (translated && place.language != QLatin1String(languages[0].name)) {
        QStringList english;
        findEnglish(view->rootObject(), QStringLiteral("[%1, %2]").arg(place.page, place.language), english);
        english.removeDuplicates();
        found << english;
    }
    return found;
}

void addLanguageRows(const QList<std::pair<const char *, int>> &subjects)
{
    QTest::addColumn<int>("subject");
    QTest::addColumn<int>("language");
    for (const auto &[name, subject] : subjects) {
        for (const auto &language : languages)
            QTest::addRow("%s %s", name, language.name) << subject << language.index;
    }
}

QString languageName(int index)
{
    for (const auto &language : languages) {
        if (language.index == index)
            return QLatin1String(language.name);
    }
    return QString::number(index);
}

// The settings window shown, with its tab bar and the pages it switches.
struct SettingsWindow
{
    ShellFixture f;
    KELM *window = nullptr;
    QmlView *view = nullptr;
    QQuickItem *tabs = nullptr;
    QQuickItem *stack = nullptr;
    QSet<QString> words;

    bool open(int headsetRow, int language)
    {
        if (!f.folder.copyBuilt({QStringLiteral("hints_en.txt"), QStringLiteral("hints_zh.txt")}))
            return false;
        window = f.start().settingsWindow;
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return false;
        if (headsetRow >= 0)
            window->addDevice(2, headsetRow, QStringLiteral("sim/h/0"));
        window->setExplainLanguage(language);
        view = window->view();
        words = namesOf(view->rootObject(), f.folder.filePath(QStringLiteral("hints_en.txt")));
        tabs = item(PageDriver::findDeep(view->rootObject(), QStringLiteral("tabs")));
        stack = item(PageDriver::findDeep(view->rootObject(), QStringLiteral("pages")));
        return tabs && stack;
    }
    QQuickItem *show(int tab)
    {
        tabs->setProperty("currentIndex", tab);
        // A tab's page is made when the tab is first shown and fills in on the next turn of
        // the event loop; its names join the words no page may show.
        QCoreApplication::processEvents();
        words.unite(PageWalk::objectNames(view->rootObject()));
        view->grabFramebuffer();
        return stack->childItems().value(tab);
    }
};

} // namespace

// Every page of every window, as a user meets it: inside its window, no control over another,
// and words on it, never names.
class TestPageWalk : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void walkSeesWhatAUserSees();
    void walkSeesEnglishLeft();
    void walkSeesAnElidedCap();
    void walkTakesWordsWholeOnPointing();
    void walkSeesFiguresNoOneCanRead();
    void startsInTheStoredLanguage();
    void devicePagesFit_data();
    void devicePagesFit();
    void settingsPagesFit_data();
    void settingsPagesFit();
    void headsetPageFits_data();
    void headsetPageFits();
    void headsetChoicesKeepTheirRowsInAnotherLanguage();
    void newFilesAreNamedInTheLanguage_data();
    void newFilesAreNamedInTheLanguage();
    void wordsSayWhatTheyAre_data();
    void wordsSayWhatTheyAre();
};

void TestPageWalk::initTestCase()
{
    registerDeviceFamilies();
    QVERIFY2(translatedWords().contains(QStringLiteral("Macros")), "the Chinese translation was not read");
}

void TestPageWalk::cleanupTestCase()
{
    forgetDeviceFamilies();
    // Only when every row ran does a known finding no walk met show it is mended.
    if (QTest::currentDataTag() == nullptr && !QTest::currentTestFailed()) {
        QStringList stale;
        for (qsizetype i = 0; i < knownFindings().size(); ++i) {
            if (!knownMet.contains(int(i)))
                stale << knownFindings().at(i).pattern.pattern();
        }
        if (!knownMet.isEmpty() || knownFindings().isEmpty())
            QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("mended, drop from the known findings: ") + stale.join(QStringLiteral("; "))));
    }
}

// The walk on a page made with one fault of each kind, and with what is no fault: a list
// scrolled past its end, a label inside its button, a hidden control, a page in a layout.
void TestPageWalk::walkSeesWhatAUserSees()
{
    FixturePage fixture;
    QQuickItem *root = fixture.load(R"(
        import QtQuick
        import QtQuick.Controls
        import QtQuick.Layouts
        Item {
            width: 400; height: 300
            Button { objectName: "first"; x: 10; y: 10; width: 100; height: 30; text: "Save" }
            Button { objectName: "second"; x: 60; y: 20; width: 100; height: 30; text: "Load" }
            Label { objectName: "cut"; x: 350; y: 100; text: "A label too long for the window" }
            Label { objectName: "named"; x: 10; y: 200; text: "named" }
            Label { objectName: "blank"; x: 10; y: 230; width: 80; text: "" }
            Label { x: 10; y: 260; text: "KeyCategoryMacro" }
            Button { x: 60; y: 20; width: 100; height: 30; text: "Hidden"; visible: false }
            Button { objectName: "narrow"; x: 170; y: 10; width: 40; height: 30; text: "A long caption" }
            Label { objectName: "short"; x: 220; y: 10; width: 60; elide: Text.ElideRight; text: "Elided words here" }
            Label { objectName: "bold"; x: 290; y: 30; text: "Time's <b>up</b>" }
            Label { x: 10; y: 280; textFormat: Text.PlainText; text: "Time's <b>up</b>" }
            ListView {
                x: 200; y: 150; width: 150; height: 60; clip: true
                model: 20
                delegate: ItemDelegate { width: 150; height: 30; text: "Row " + index }
            }
            ColumnLayout {
                x: 200; y: 220; width: 150
                Button { text: "One" }
                Button { text: "Two" }
            }
        }
    )");
    QVERIFY2(root, qPrintable(fixture.view.errors().value(0).toString()));
    fixture.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.view));
    fixture.view.grabFramebuffer();
    QSet<QString> words = PageWalk::objectNames(root);
    words.insert(QStringLiteral("KeyCategoryMacro"));
    QStringList found = PageWalk::look(root, QRectF(0, 0, 400, 300), words, {QStringLiteral("fixture"), QStringLiteral("English"), true});
    for (QString &f : found)
        f = f.section(QLatin1Char(' '), 0, 1);
    found.sort();
    // The band between the buttons' row and the label below it is empty.
    QCOMPARE(found, (QStringList{QStringLiteral("cut: narrow"), QStringLiteral("elided: short"), QStringLiteral("empty label:"),
                                 QStringLiteral("gap: Item"), QStringLiteral("markup: bold"), QStringLiteral("name for"),
                                 QStringLiteral("name for"), QStringLiteral("outside: cut"), QStringLiteral("overlap: first")}));
}

// Figures the page failed to make and labels left as placeholders are found; a real figure and
// a word that only holds such letters are not.
void TestPageWalk::walkSeesFiguresNoOneCanRead()
{
    FixturePage fixture;
    QQuickItem *root = fixture.load(R"(
        import QtQuick
        import QtQuick.Controls
        import QtQuick.Layouts
        Item {
            width: 400; height: 300
            ColumnLayout {
                Label { text: String(Number(undefined)) }
                Label { text: "Typing effort: " + undefined }
                Label { text: "Keyboard's own count A" }
                Label { text: "1024" }
                Label { text: "Nancy's undefinedness" }
                Label { text: "Key presses since the last reset" }
            }
        }
    )");
    QVERIFY2(root, qPrintable(fixture.view.errors().value(0).toString()));
    fixture.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.view));
    QStringList found = PageWalk::look(root, QRectF(0, 0, 400, 300), {}, {QStringLiteral("fixture"), QStringLiteral("English")});
    for (QString &f : found)
        f = f.section(QLatin1Char(':'), 0, 0);
    found.sort();
    QCOMPARE(found, (QStringList{QStringLiteral("no figure"), QStringLiteral("no figure"), QStringLiteral("placeholder label")}));
}

// In a translated window an English word on show is found; one the translation keeps, one a
// user typed and a hidden one are not.
void TestPageWalk::walkSeesEnglishLeft()
{
    FixturePage fixture;
    QQuickItem *root = fixture.load(R"(
        import QtQuick
        import QtQuick.Controls
        Column {
            width: 400; height: 300
            Label { objectName: "left"; text: "宏 Macros" }
            Label { text: "DPI 档位" }
            Label { text: "Keys"; visible: false }
            TextField { text: "Macros" }
            Button { objectName: "untranslated"; text: "Firmware" }
            ComboBox { objectName: "choice"; model: ["Breathing", "关"] }
            ComboBox { objectName: "ddlExplainLanguage"; model: ["English"] }
        }
    )");
    QVERIFY2(root, qPrintable(fixture.view.errors().value(0).toString()));
    QStringList found;
    findEnglish(root, QStringLiteral("[fixture]"), found);
    for (QString &f : found)
        f = f.section(QLatin1Char(' '), 1, 1).section(QLatin1Char('/'), 0, 0);
    found.removeDuplicates();
    found.sort();
    QCOMPARE(found, (QStringList{QStringLiteral("choice"), QStringLiteral("left"), QStringLiteral("untranslated")}));
}

// A key cap of a keyboard picture cut short is found; one that fits, and a text cut short that
// is no cap, are not.
void TestPageWalk::walkSeesAnElidedCap()
{
    FixturePage fixture;
    QQuickItem *root = fixture.load(R"(
        import QtQuick
        Item {
            width: 400; height: 300
            Rectangle {
                objectName: "key14"; x: 10; y: 10; width: 30; height: 30
                Text { anchors.fill: parent; text: "ScrollLock"; font.pixelSize: 9; elide: Text.ElideRight }
            }
            Rectangle {
                objectName: "key15"; x: 50; y: 10; width: 30; height: 30
                Text { anchors.fill: parent; text: "Esc"; font.pixelSize: 9; elide: Text.ElideRight }
            }
            Text { x: 10; y: 100; width: 30; text: "A long line of words"; elide: Text.ElideRight }
        }
    )");
    QVERIFY2(root, qPrintable(fixture.view.errors().value(0).toString()));
    fixture.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.view));
    QStringList found = PageWalk::look(root, QRectF(0, 0, 400, 300), {}, {QStringLiteral("fixture"), QStringLiteral("English")});
    found = found.filter(QStringLiteral("elided cap"));
    QCOMPARE(found.size(), 1);
    QVERIFY2(found.first().contains(QStringLiteral("key14")), qPrintable(found.first()));
}

// Words cut short whose whole show on pointing at them are no finding; words cut short with
// no tip, or run out of their control, are.
void TestPageWalk::walkTakesWordsWholeOnPointing()
{
    FixturePage fixture;
    QQuickItem *root = fixture.load(R"(
        import QtQuick
        import QtQuick.Controls
        Item {
            width: 400; height: 300
            Label { objectName: "tipped"; x: 10; y: 10; width: 60; elide: Text.ElideMiddle; text: "A long file name here"; ToolTip.text: text }
            Label { objectName: "untipped"; x: 10; y: 40; width: 60; elide: Text.ElideMiddle; text: "A long file name here" }
            ItemDelegate {
                objectName: "entry"; x: 10; y: 70; width: 80; text: "A long file name here"
                contentItem: Label { text: parent.text; elide: Text.ElideMiddle }
            }
            ItemDelegate {
                objectName: "tippedEntry"; x: 10; y: 110; width: 80; text: "A long file name here"
                contentItem: Label { text: parent.text; elide: Text.ElideMiddle }
                ToolTip.text: text
            }
            ItemDelegate { objectName: "plain"; x: 10; y: 150; width: 80; text: "A long file name here" }
        }
    )");
    QVERIFY2(root, qPrintable(fixture.view.errors().value(0).toString()));
    fixture.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.view));
    fixture.view.grabFramebuffer();
    QStringList found = PageWalk::look(root, QRectF(0, 0, 400, 300), {}, {QStringLiteral("fixture"), QStringLiteral("English")});
    for (QString &f : found)
        f = f.section(QLatin1Char(' '), 0, 1);
    found.sort();
    QCOMPARE(found, (QStringList{QStringLiteral("cut: plain"), QStringLiteral("elided: entry"), QStringLiteral("elided: untipped")}));
}

// A program whose stored language is Chinese speaks it from its first page on.
void TestPageWalk::startsInTheStoredLanguage()
{
    ShellFixture f;
    QVERIFY(QDir().mkpath(f.folder.filePath(QStringLiteral("Settings"))));
    QVERIFY(f.folder.write(QStringLiteral("Settings/settings.ini"),
                           QByteArray("[ddlExplainLanguage]\nindex=") + QByteArray::number(languages[1].index) + "\n"));
    KELM *window = f.start().settingsWindow;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QQuickItem *tabs = item(PageDriver::findDeep(window->view()->rootObject(), QStringLiteral("tabs")));
    QVERIFY(tabs);
    QStringList english;
    findEnglish(tabs, QStringLiteral("[settings tabs]"), english);
    QVERIFY2(english.isEmpty(), qPrintable(english.value(0)));
    QCOMPARE(PageDriver::findDeep(window->view()->rootObject(), QStringLiteral("ddlExplainLanguage"))->property("index").toInt(),
             languages[1].index);
}

void TestPageWalk::devicePagesFit_data()
{
    // Each family, each model with a pack of its own.
    addLanguageRows({{"Drask", 0xB401}, {"Gravin", 0xB404}, {"Celdor", 0xB405}, {"Drask Laser", 0xB406},
                     {"Celdor Laser", 0xB407}, {"Gravin Laser", 0xB408}, {"Vellin", 0xB40A}, {"Vellin Laser", 0xB40B},
                     {"Sablo", 0xB40C}, {"Sablo Laser", 0xB40D}, {"Tolm", 0xB409}, {"Tolm 2", 0xB410},
                     {"Korvo R7 RGB", 0xB50A}, {"Korvo Q7 RGB", 0xB50D}, {"Quaril RGB", 0xB500}, {"Vellin Lite", 0xB40F},
                     {"Tolm Lite", 0x7603}, {"Quaril Lite", 0xB40E}, {"Vorpex KAV", 0xB4F8}, {"Quaril R7 RGB", 0xB506}, {"KAV 2 RGB", 0xB510},
                     {"Quaril N5", 0xB507}, {"KAV Q7", 0xB50E}});
}

void TestPageWalk::devicePagesFit()
{
    QFETCH(int, subject);
    QFETCH(int, language);
    OpenWindow w{quint16(subject)};
    QVERIFY(w.open());
    QVERIFY(QTest::qWaitForWindowExposed(w.window));
    // A mouse's fourth button chosen on its picture before the language rebuilds the page.
    auto *buttons = item(PageDriver::findDeep(w.view->rootObject(), QStringLiteral("buttonPicture")));
    if (buttons)
        PageDriver::clickItem(w.view, item(PageDriver::findDeep(buttons, QStringLiteral("mouseButton3"))), QStringLiteral("mouseButton3"));
    w.shell->settingsWindow->setExplainLanguage(language);
    const QSet<QString> words = namesOf(w.view->rootObject(), w.folder.filePath(QStringLiteral("hints_en.txt")));
    const QString spoken = languageName(language);
    // Every file pane has a file of a long name chosen, which its page names.
    QStringList found = PageWalk::chooseLongNames(w.view->rootObject(), spoken);
    if (buttons) {
        QObject *selector = w.find("cbKey");
        if (buttons->property("currentButton").toInt() != 3 || !selector
            || selector->property("currentIndex").toInt() != buttons->property("currentButton").toInt())
            found << QStringLiteral("selector: cbKey \"%1\" for button %2 of the picture [%3]")
                         .arg(selector ? selector->property("displayText").toString() : QString())
                         .arg(buttons->property("currentButton").toInt() + 1).arg(spoken);
    }
    // Every pack carries the Chinese texts.
    const bool translated = true;
    const QVariantList pages = w.view->rootObject()->property("pages").toList();
    QVERIFY(pages.size() >= 5);
    QObject *tabs = w.find("tabs");
    QVERIFY(tabs);

    // One profile button for each profile the model has, never one for a profile it lacks.
    const int profiles = w.view->rootObject()->property("facts").toMap().value(QStringLiteral("profileCount")).toInt();
    if (QObject *menu = w.find("menu"); menu && profiles > 0) {
        int buttons = 0;
        while (PageDriver::findDeep(menu, QStringLiteral("btnProfile%1").arg(buttons)))
            ++buttons;
        if (buttons != profiles)
            found << QStringLiteral("profiles: menu shows %1 for %2 [%3]").arg(buttons).arg(profiles).arg(spoken);
    }
    for (qsizetype i = 0; i < pages.size(); ++i) {
        tabs->setProperty("currentIndex", int(i));
        QQuickItem *page = item(pages.at(i).value<QObject *>());
        QVERIFY(page && page->isVisible());
        found << lookAt(w.view, page, words, {page->objectName(), spoken}, translated);
        Screenshot::keep(w.view->grabFramebuffer(),
                         QStringLiteral("walk-%1-%2-%3.png").arg(subject, 4, 16).arg(language).arg(page->objectName()));
    }

    // The pages again with something made on them: a macro, a timer.
    for (const auto &[pageName, button] : {std::pair{"pageMacroManagement", "btnNewMacro"}, std::pair{"pageTimers", "fbTSTimerNew"}}) {
        QQuickItem *page = item(w.find(pageName));
        QVERIFY2(page, pageName);
        page->setVisible(true);
        PageDriver::click(w.find(button), button);
        found << lookAt(w.view, page, words, {QStringLiteral("%1 after %2").arg(QLatin1String(pageName), QLatin1String(button)), spoken},
                        translated);
    }

    // The key page in each category: the picture the user clicks keys on stays where it is.
    tabs->setProperty("currentIndex", 0);
    QQuickItem *keys = item(pages.at(0).value<QObject *>());
    QObject *category = w.find("cbCategory");
    QVERIFY(category);
    QQuickItem *picture = item(PageDriver::findDeep(keys, QStringLiteral("keyboardPicture")));
    if (!picture)
        picture = item(PageDriver::findDeep(keys, QStringLiteral("buttonPicture")));
    QVERIFY(picture);
    w.view->grabFramebuffer();
    const QPointF pictureAt = picture->mapToScene(QPointF(0, 0));
    const QSizeF pictureSize = picture->size();
    const int count = category->property("count").toInt();
    // The Tolm Lite's keys only keep their own effect or also play a macro.
    QVERIFY(count > (subject == 0x7603 ? 1 : 2));
    // A key of its own chosen, to be given the macro of a long name: the "Now" line names it.
    QQuickItem *keyPage = item(w.find("txtKeyFunction"));
    while (keyPage && !keyPage->property("currentKey").isValid())
        keyPage = keyPage->parentItem();
    if (keyPage && keyPage->property("currentKey").toInt() < 0) {
        QMetaObject::invokeMethod(w.window, "selectKey", Q_ARG(int, 1));
        keyPage->setProperty("currentKey", 1);
    }
    bool assigned = false;
    for (int c = 0; c < count; ++c) {
        PageDriver::activate(category, "cbCategory", c);
        QObject *macros = w.find("fbKAMacro");
        if (!assigned && macros && macros->property("visible").toBool() && w.find("btnAssign")) {
            found << PageWalk::chooseLongNames(macros, spoken);
            PageDriver::click(w.find("btnAssign"), "btnAssign");
            QCoreApplication::processEvents();
            assigned = true;
            const QString now = w.find("txtKeyFunction") ? w.find("txtKeyFunction")->property("text").toString() : QString();
            if (!now.contains(PageWalk::longFileName()))
                found << QStringLiteral("not named: txtKeyFunction \"%1\" after the macro was assigned [%2]").arg(now, spoken);
        }
        const QString state = QStringLiteral("%1 category %2").arg(keys->objectName(), category->property("displayText").toString());
        found << lookAt(w.view, keys, words, {state, spoken}, translated);
        // The hint a category asks for is a text of the hint files, never its key.
        if (QObject *line = w.find("txtHint")) {
            const QString shown = line->property("text").toString();
            if (shown.isEmpty() || hintKeyShape().match(shown).hasMatch())
                found << QStringLiteral("hint: txtHint \"%1\" [%2, %3]").arg(shown, state, spoken);
        }
        const QPointF at = picture->mapToScene(QPointF(0, 0));
        if (picture->size() != pictureSize)
            found << QStringLiteral("resizes: %1 from %2x%3 to %4x%5 [%6, %7]")
                         .arg(PageWalk::path(picture)).arg(pictureSize.width()).arg(pictureSize.height())
                         .arg(picture->width()).arg(picture->height()).arg(state, spoken);
        if ((at - pictureAt).manhattanLength() > 1)
            found << QStringLiteral("moves: %1 from %2,%3 to %4,%5 [%6, %7]")
                         .arg(PageWalk::path(picture)).arg(pictureAt.x()).arg(pictureAt.y()).arg(at.x()).arg(at.y())
                         .arg(state, spoken);
    }
    // The last category's hint goes with the Keys page.
    tabs->setProperty("currentIndex", 1);
    if (QObject *line = w.find("txtHint"); line && !line->property("text").toString().isEmpty())
        found << QStringLiteral("hint: txtHint \"%1\" from the Keys page on page 2 [%2]").arg(line->property("text").toString(), spoken);
    judge(found);
}

void TestPageWalk::settingsPagesFit_data()
{
    addLanguageRows({{"settings", 0}});
}

void TestPageWalk::settingsPagesFit()
{
    QFETCH(int, language);
    SettingsWindow w;
    QVERIFY(w.open(-1, language));
    const int count = w.tabs->property("count").toInt();
    QVERIFY(count >= 4);
    QStringList found;
    for (int i = 0; i < count; ++i) {
        QQuickItem *page = w.show(i);
        QVERIFY(page);
        const QString name = QStringLiteral("settings tab %1").arg(i);
        // A pane starts on the turn after its tab is made.
        QCoreApplication::processEvents();
        found << PageWalk::chooseLongNames(page, QStringLiteral("%1, %2").arg(name, languageName(language)));
        found << lookAt(w.view, page, w.words, {name, languageName(language)});
        Screenshot::keep(w.view->grabFramebuffer(), QStringLiteral("walk-settings-%1-%2.png").arg(language).arg(i));
    }
    judge(found);
}

void TestPageWalk::headsetPageFits_data()
{
    addLanguageRows({{"CM108AH", 30}, {"CM108B", 28}});
}

// The headset page of each chip, with each saved curve chosen in turn.
void TestPageWalk::headsetPageFits()
{
    QFETCH(int, subject);
    QFETCH(int, language);
    SimCm108ahDriver driver;
    driver.addDevice(SimCm108ahDriver::defaultPath);
    KsDriver::setInstance(&driver);
    const auto noDriver = qScopeGuard([] { KsDriver::setInstance(nullptr); });
    SettingsWindow w;
    QVERIFY(w.open(subject, language));
    QQuickItem *page = w.show(2);
    QVERIFY(page);
    QmlView *view = w.view;
    const QSet<QString> &words = w.words;
    const QString chip = QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(' '), 0, 0);
    QStringList found = lookAt(view, page, words, {chip, languageName(language)});
    Screenshot::keep(view->grabFramebuffer(), QStringLiteral("walk-headset-%1-%2.png").arg(chip).arg(language));

    // A saved curve chosen moves nothing over anything.
    QObject *curves = PageDriver::findDeep(page, QStringLiteral("cbUserModes"));
    QVERIFY(curves);
    PageDriver::findDeep(page, QStringLiteral("tfUserModeName"))->setProperty("text", QStringLiteral("Evening"));
    PageDriver::click(PageDriver::findDeep(page, QStringLiteral("btnSaveUserMode")), "btnSaveUserMode");
    QVERIFY(curves->property("count").toInt() > 0);
    const int count = curves->property("count").toInt();
    for (int c = 0; c < count; ++c) {
        PageDriver::activate(curves, "cbUserModes", c);
        found << lookAt(view, page, words, {QStringLiteral("%1 curve %2").arg(chip).arg(c), languageName(language)});
    }
    Screenshot::keep(view->grabFramebuffer(), QStringLiteral("walk-headset-%1-%2-curve.png").arg(chip).arg(language));
    judge(found);
}

// A language picked while the headset page shows gives its lists new words; each list still
// shows what the chip has.
void TestPageWalk::headsetChoicesKeepTheirRowsInAnotherLanguage()
{
    SimCm108ahDriver driver;
    driver.addDevice(SimCm108ahDriver::defaultPath);
    KsDriver::setInstance(&driver);
    const auto noDriver = qScopeGuard([] { KsDriver::setInstance(nullptr); });
    SettingsWindow w;
    QVERIFY(w.open(30, languages[0].index));
    QQuickItem *page = w.show(2);
    QVERIFY(page);
    QObject *curve = PageDriver::findDeep(page, QStringLiteral("cbEqMode"));
    QObject *speakers = PageDriver::findDeep(page, QStringLiteral("cbSpeakerChannel"));
    QVERIFY(curve && speakers);
    const int dance = 3;
    PageDriver::activate(curve, "cbEqMode", dance);
    PageDriver::activate(speakers, "cbSpeakerChannel", 1);
    QCOMPARE(curve->property("currentIndex").toInt(), dance);
    const QString speakersShown = speakers->property("displayText").toString();

    w.window->setExplainLanguage(languages[1].index);
    w.view->grabFramebuffer();
    QCOMPARE(curve->property("currentIndex").toInt(), dance);
    QCOMPARE(curve->property("displayText").toString(), QStringLiteral("舞曲"));
    QCOMPARE(speakers->property("currentIndex").toInt(), 1);
    QVERIFY(speakers->property("displayText").toString() != speakersShown);
}

enum NewFileKind { NewMacro, NewTimer, NewSound };

void TestPageWalk::newFilesAreNamedInTheLanguage_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("pane");
    // Another page's pane that lists the same folder.
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("macro") << int(NewMacro) << "pageMacroManagement" << "btnNewMacro" << "fbMMMacro" << "fbKAMacro"
                           << "Macro/DRASK" << "新建宏.ahk" << "新建宏 (2).ahk";
    QTest::newRow("timer") << int(NewTimer) << "pageTimers" << "fbTSTimerNew" << "fbTSTimer" << "fbNATimer" << "Timer"
                           << "新建计时器.ini" << "新建计时器 (2).ini";
    QTest::newRow("sound") << int(NewSound) << "pageSounds" << "fbSoundFileEditNew" << "fbSoundFileEdit" << "fbNASound"
                           << "Sound" << "新建声音.wav" << "新建声音 (2).wav";
}

// A file made on a page in Chinese is named in Chinese, shows in every pane of its folder,
// holds what a file of its kind holds, and opens again with what was written into it.
void TestPageWalk::newFilesAreNamedInTheLanguage()
{
    QFETCH(int, kind);
    QFETCH(QString, page);
    QFETCH(QString, button);
    QFETCH(QString, pane);
    QFETCH(QString, elsewhere);
    QFETCH(QString, folder);
    QFETCH(QString, first);
    QFETCH(QString, second);
    OpenWindow w{0xB401};
    QVERIFY(w.open());
    QVERIFY(QTest::qWaitForWindowExposed(w.window));
    w.shell->settingsWindow->setExplainLanguage(languages[1].index);
    const QByteArray paneName = pane.toLatin1();
    auto *shown = item(w.find(page.toLatin1().constData()));
    QVERIFY(shown);
    shown->setVisible(true);

    QObject *made = w.find(button.toLatin1().constData());
    PageDriver::click(made, button.toLatin1().constData());
    const QString file = w.folder.filePath(folder + QLatin1Char('/') + first);
    QVERIFY2(QFile::exists(file), qPrintable(QDir(w.folder.filePath(folder)).entryList(QDir::Files).join(QLatin1Char(','))));
    QCOMPARE(w.find(paneName.constData())->property("currentPath").toString(), file);
    QCOMPARE(w.folder.read(folder + QLatin1Char('/') + first),
             kind == NewSound ? FilePanes::emptySoundFile() : QByteArray());

    // Written through its page as a file of an English name would be.
    QObject *edited = nullptr;
    if (kind == NewMacro) {
        edited = w.find("taMacro");
        edited->setProperty("text", QStringLiteral("Sleep, 20"));
        PageDriver::click(w.find("btnSaveMacro"), "btnSaveMacro");
        QCOMPARE(w.folder.read(folder + QLatin1Char('/') + first), Macro::encodeMacroText({QStringLiteral("Sleep, 20")}));
    } else if (kind == NewTimer) {
        edited = w.find("sbTimerMinutes");
        edited->setProperty("value", 12);
        QVERIFY(QMetaObject::invokeMethod(edited, "valueModified"));
        QCOMPARE(TimerFile::read(file).value(TimerFile::Minutes).toInt(), 12);
    }

    PageDriver::click(made, button.toLatin1().constData());
    QVERIFY(QFile::exists(w.folder.filePath(folder + QLatin1Char('/') + second)));
    const auto sorted = [](QStringList names) {
        names.sort();
        return names;
    };
    const QStringList both = sorted({first, second});
    QTRY_COMPARE(sorted(w.files(paneName.constData())), both);
    QTRY_COMPARE(sorted(w.files(elsewhere.toLatin1().constData())), both);

    // Chosen again, the first opens with what it holds.
    if (kind == NewMacro)
        edited->setProperty("text", QString());
    else if (kind == NewTimer)
        edited->setProperty("value", 0);
    QVERIFY(QMetaObject::invokeMethod(w.find(paneName.constData()), "choose", Q_ARG(QVariant, first)));
    QCOMPARE(w.find(paneName.constData())->property("currentPath").toString(), file);
    if (kind == NewMacro)
        QCOMPARE(edited->property("text").toString(), QStringLiteral("Sleep, 20"));
    else if (kind == NewTimer)
        QCOMPARE(edited->property("value").toInt(), 12);
}

// Numbers and names a device gives are shown where they read as what they are: a choice of the
// mouse's levels or colour numbers names them, a button whose purpose differs from its word says
// it, a page's tab reads as the page's heading begins and the window's heading names the device
// as the device list did.
void TestPageWalk::wordsSayWhatTheyAre_data()
{
    QTest::addColumn<int>("subject");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("check");
    QTest::newRow("Korvo Q7 DPI LED speed") << 0xB50D << "cbDpiLedSpeed" << "choice";
    QTest::newRow("Korvo Q7 DPI LED colour") << 0xB50D << "cbDpiLedColour0" << "choice";
    QTest::newRow("Korvo Q7 Apply") << 0xB50D << "btnApplyProfile" << "purpose";
    QTest::newRow("Korvo R7 RGB Apply") << 0xB50A << "btnApplyProfile" << "purpose";
    QTest::newRow("Tolm Lite firmware tab") << 0x7603 << "pageFirmware" << "tab";
    QTest::newRow("Vellin Lite heading") << 0xB40F << "txtDeviceName" << "listed";
    QTest::newRow("Quaril R7 RGB heading") << 0xB506 << "txtDeviceName" << "listed";
    QTest::newRow("Tolm Lite macro folder") << 0x7603 << "fbMMMacro" << "folder";
    QTest::newRow("Drask timer mode 1") << 0xB401 << "rbTimerMode1" << "timer mode";
}

void TestPageWalk::wordsSayWhatTheyAre()
{
    QFETCH(int, subject);
    QFETCH(QString, object);
    QFETCH(QString, check);
    OpenWindow w{quint16(subject)};
    QVERIFY(w.open());
    QObject *found = w.find(object.toLatin1().constData());
    QVERIFY2(found, qPrintable(object));
    if (check == QLatin1String("choice")) {
        static const QRegularExpression bare(QStringLiteral("^\\s*\\d+\\s*$"));
        const int count = found->property("count").toInt();
        QVERIFY(count > 1);
        for (int i = 0; i < count; ++i) {
            QString text;
            QVERIFY(QMetaObject::invokeMethod(found, "textAt", Q_RETURN_ARG(QString, text), Q_ARG(int, i)));
            QVERIFY2(!bare.match(text).hasMatch(), qPrintable(QStringLiteral("entry %1 reads \"%2\"").arg(i).arg(text)));
        }
    } else if (check == QLatin1String("listed")) {
        // The heading names the device as the device list did.
        QCOMPARE(found->property("text").toString(), w.shell->deviceTable.at(w.found.did).modelName);
    } else if (check == QLatin1String("folder")) {
        // A pane's heading is the folder's name on disk; pointed at, it says it is a folder, where.
        // The pane's heading: the text that says which folder it lists.
        const QList<QQuickItem *> texts = item(found)->findChildren<QQuickItem *>();
        const auto at = std::find_if(texts.cbegin(), texts.cend(),
                                     [](QQuickItem *i) { return i->inherits("QQuickText") && i->property("font").value<QFont>().bold(); });
        QVERIFY(at != texts.cend());
        QQuickItem *heading = *at;
        const QString name = heading->property("text").toString();
        const QString place = heading->property("place").toString();
        QVERIFY2(!name.isEmpty() && place.startsWith(QLatin1String("Folder ")) && place.endsWith(name),
                 qPrintable(name + QLatin1String(": ") + place));
    } else if (check == QLatin1String("timer mode")) {
        // A timer of mode 1 runs once, as mode 0 does, and only a double press ends it sooner;
        // mode 2 alone starts again by itself. In each language.
        for (const auto &language : languages) {
            w.shell->settingsWindow->setExplainLanguage(language.index);
            const QString stops = w.find("rbTimerMode0")->property("text").toString();
            const QString once = found->property("text").toString();
            const QString again = w.find("rbTimerMode2")->property("text").toString();
            QVERIFY2(!stops.isEmpty() && once.startsWith(stops) && !once.contains(again),
                     qPrintable(QStringLiteral("%1: \"%2\" beside \"%3\" and \"%4\"").arg(QLatin1String(language.name), once, stops, again)));
        }
    } else if (check == QLatin1String("purpose")) {
        QVERIFY2(!found->property("purpose").toString().isEmpty(), "the button does not say what it does");
    } else {
        const QVariantList pages = w.view->rootObject()->property("pages").toList();
        const qsizetype at = pages.indexOf(QVariant::fromValue(found));
        QVERIFY(at >= 0);
        QQuickItem *tab = nullptr;
        QVERIFY(QMetaObject::invokeMethod(w.find("tabs"), "itemAt", Q_RETURN_ARG(QQuickItem *, tab), Q_ARG(int, int(at))));
        QVERIFY(tab);
        const QString title = tab->property("text").toString();
        QStringList texts;
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *i) {
            if (i->inherits("QQuickText"))
                texts << i->property("text").toString();
            for (QQuickItem *child : i->childItems())
                collect(child);
        };
        collect(item(found));
        QVERIFY2(std::any_of(texts.cbegin(), texts.cend(), [&](const QString &t) { return t.startsWith(title); }),
                 qPrintable(QStringLiteral("tab \"%1\" over a page reading %2").arg(title, texts.mid(0, 3).join(QLatin1String(", ")))));
    }
}

QTEST_MAIN(TestPageWalk)
#include "tst_pagewalk.moc"
