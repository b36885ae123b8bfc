#include "app/devicefamilies.h"
#include "tests/app/boxanswers.h"
#include "tests/app/openwindow.h"
#include "tests/app/testhttpserver.h"
#include "app/hintfile.h"
#include "app/kelm.h"
#include "app/widget.h"
#include "framework/devicewindow/filedialogs.h"
#include "framework/hiddevice.h"
#include "framework/hiddeviceui.h"
#include "framework/macro.h"
#include "framework/osdnotices.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"
#include "platform/foreground/foregroundapp.h"
#include "platform/input/scriptedinput.h"
#include "platform/mixer/mixer.h"
#include "tests/kit/pagedriver.h"
#include "tests/kit/screenshot.h"
#include "tests/kit/testkit.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QQuickItem>
#include <QScopeGuard>
#include <QSettings>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Dialogs that answer nothing and keep the filters they were asked with.
class FilterLog : public FileDialogs
{
public:
    QString openFile(QWidget *, const QString &, const QString &, const QString &filter) override
    {
        filters << filter;
        return QString();
    }
    QString chooseFolder(QWidget *, const QString &, const QString &) override { return QString(); }
    QString saveFile(QWidget *, const QString &, const QString &, const QString &) override { return saveAs; }
    QStringList filters;
    QString saveAs;
};

// The notices shown now, by id; none ends by itself.
class NoticeLog : public OsdNotices
{
public:
    int showTextWithResult(const QString &text, int, int, int, int) override
    {
        shown.insert(++last, text);
        return last;
    }
    void removeOsd(int id) override { shown.remove(id); }
    QMap<int, QString> shown;
    int last = 0;
};

// Rows of one product id per family, by family name.
void addFamilies(const QList<std::pair<const char *, int>> &families)
{
    QTest::addColumn<int>("productId");
    for (const auto &[name, productId] : families)
        QTest::newRow(name) << productId;
}

} // namespace

// What every family's device window offers in the shell, on a simulated device of each.
class TestDeviceWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowLeadsBackToTheList_data();
    void windowLeadsBackToTheList();
    void panesShowWhatIsInTheirFolderNow_data();
    void panesShowWhatIsInTheirFolderNow();
    void keyCapsKeepTheirWordsWhole_data();
    void keyCapsKeepTheirWordsWhole();
    void timersPageFitsTheWindow_data();
    void timersPageFitsTheWindow();
    void resetToDefaultsAsksFirst();
    void listNamesTheModelInEveryLanguage_data();
    void listNamesTheModelInEveryLanguage();
    void hintLineSaysWhatACategoryDoes_data();
    void hintLineSaysWhatACategoryDoes();
    void actionsSayHowTheyEnded_data();
    void actionsSayHowTheyEnded();
    void savedMacroNamesTheLineItCannotRead_data();
    void savedMacroNamesTheLineItCannotRead();
    void removedMacroLeavesTheEditor_data();
    void removedMacroLeavesTheEditor();
    void addKeyKeepsACombination();
    void macroEditorKeepsItsLayout_data();
    void keyPageKeepsItsWidth_data();
    void keyPageKeepsItsWidth();
    void macroEditorKeepsItsLayout();
    void macroButtonsStayOnScreenWhileRecording();
    void checkForNewPagesAnswers_data();
    void checkForNewPagesAnswers();
    void quickClickPicksAPoint_data();
    void matchFieldsSayWhenTheProgramInFrontIsUnknown_data();
    void failedProgramCheckIsShownOnThePage_data();
    void failedProgramCheckIsShownOnThePage();
    void checkEndsFollowTheLanguage_data();
    void checkEndsFollowTheLanguage();
    void matchFieldsSayWhenTheProgramInFrontIsUnknown();
    void quickClickPicksAPoint();
    void controlsThatWouldDoNothingAreGreyed_data();
    void controlsThatWouldDoNothingAreGreyed();
};

namespace {

// Visible controls of the item and below that reach outside the rectangle (scene coordinates).
void outside(QQuickItem *item, const QRectF &area, QStringList *found)
{
    if (!item || !item->isVisible() || item->opacity() == 0)
        return;
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const bool control = item->inherits("QQuickControl") || item->inherits("QQuickText");
    if (control && r.width() > 0 && r.height() > 0 && !area.adjusted(-1, -1, 1, 1).contains(r)) {
        const QString name = !item->objectName().isEmpty() ? item->objectName() : item->property("text").toString();
        found->append(QStringLiteral("%1 '%2' at %3,%4 %5x%6")
                          .arg(QLatin1String(item->metaObject()->className()), name)
                          .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
        return;
    }
    if (item->clip())
        return;
    for (QQuickItem *child : item->childItems())
        outside(child, area, found);
}

} // namespace


void TestDeviceWindows::initTestCase()
{
    registerDeviceFamilies();
}

void TestDeviceWindows::cleanupTestCase()
{
    forgetDeviceFamilies();
}

void TestDeviceWindows::windowLeadsBackToTheList_data()
{
    addFamilies({{"Drask", 0xB401}, {"Tolm", 0xB409}, {"Korvo RGB", 0xB50A}, {"Korvo Q7", 0xB50D}, {"Quaril RGB", 0xB500},
                 {"Vellin Lite", 0xB40F}, {"Tolm Lite", 0x7603}, {"Quaril Lite", 0xB40E}, {"Vorpex KAV", 0xB4F8},
                 {"Quaril N5", 0xB507}, {"KAV Q7", 0xB50E}});
}

void TestDeviceWindows::windowLeadsBackToTheList()
{
    QFETCH(int, productId);
    OpenWindow w{quint16(productId)};
    QVERIFY(w.open());
    KELM *settings = w.shell->settingsWindow;
    HIDDeviceUI *window = w.window;
    QmlView *view = w.view;
    const FoundDevice found = w.found;
    QVERIFY(QTest::qWaitForWindowExposed(window));

    auto *back = qobject_cast<QQuickItem *>(PageDriver::findDeep(view->rootObject(), QStringLiteral("btnDeviceList")));
    QVERIFY2(back, "no control back to the device list");
    QVERIFY(back->isVisible());
    QVERIFY(Screenshot::keep(view->grabFramebuffer(), QStringLiteral("devicewindow-%1.png").arg(productId, 4, 16)));
    const QRectF onPage = back->mapRectToScene(back->boundingRect());
    QVERIFY2(QRectF(0, 0, view->width(), view->height()).contains(onPage),
             qPrintable(QStringLiteral("the control lies outside the page at %1,%2").arg(onPage.x()).arg(onPage.y())));
    PageDriver::clickItem(view, back, QStringLiteral("btnDeviceList"));
    QTRY_VERIFY(!window->isVisible());
    QVERIFY(settings->isVisible());

    // Picking the device again brings its window back, without the list's last hint below it;
    // the tray's Open then shows the list.
    settings->hint(QStringLiteral("ddlExplainLanguage"));
    settings->showDevice(found.did, found.hidPath);
    QCOMPARE(settings->view()->findObject(QStringLiteral("txtHint"))->property("text").toString(), QString());
    QVERIFY(window->isVisible());
    QAction *open = w.shell->trayContextMenu()->actions().value(0);
    QVERIFY(open);
    open->trigger();
    QVERIFY(!window->isVisible());
    QVERIFY(settings->isVisible());

    // A second start of the program over an open device window brings the list too.
    settings->showDevice(found.did, found.hidPath);
    QVERIFY(window->isVisible());
    w.shell->appMsgReceived(QStringLiteral("someDataString"));
    QVERIFY(!window->isVisible());
    QVERIFY(settings->isVisible());
}

void TestDeviceWindows::panesShowWhatIsInTheirFolderNow_data()
{
    addFamilies({{"Drask", 0xB401}, {"Tolm", 0xB409}, {"Vellin Lite", 0xB40F}, {"Tolm Lite", 0x7603}, {"Quaril Lite", 0xB40E}, {"Quaril N5", 0xB507}});
}

// A macro made on the Macros page is in the Keys page's list, a timer made on the Timers page in
// the Notices page's, without a step up and back; and going up never leaves the pane's folder.
void TestDeviceWindows::panesShowWhatIsInTheirFolderNow()
{
    QFETCH(int, productId);
    OpenWindow w{quint16(productId)};
    QVERIFY(w.open());
    QObject *keyPane = w.find("fbKAMacro");
    QVERIFY(keyPane);
    const QString keyFolder = keyPane->property("folder").toString();
    QVERIFY2(keyFolder.startsWith(w.folder.path() + QStringLiteral("/Macro")), qPrintable(keyFolder));

    PageDriver::showTab(w, 1);
    PageDriver::click(w.find("btnNewMacro"), "btnNewMacro");
    const QString made = w.find("fbMMMacro")->property("currentFile").toString();
    QVERIFY(!made.isEmpty());
    PageDriver::showTab(w, 0);
    QObject *category = w.find("cbCategory");
    PageDriver::activate(category, "cbCategory", PageDriver::indexOfText(category, "Macro"));
    QVERIFY(keyPane->property("visible").toBool());
    QVERIFY2(w.files("fbKAMacro").contains(made), qPrintable(w.files("fbKAMacro").join(',')));

    // A file written through the program shows at once in a pane already in view.
    QString second;
    QVERIFY(QMetaObject::invokeMethod(w.window, "createMacroFile", Q_RETURN_ARG(QString, second),
                                      Q_ARG(QString, keyFolder + QStringLiteral("/Second.ahk"))));
    QCOMPARE(second, QStringLiteral("Second.ahk"));
    QVERIFY2(w.files("fbKAMacro").contains(second), qPrintable(w.files("fbKAMacro").join(',')));

    // The same for a timer and the Notices page's list.
    w.find("pageTimers")->setProperty("visible", true);
    PageDriver::click(w.find("fbTSTimerNew"), "fbTSTimerNew");
    const QString timer = w.find("fbTSTimer")->property("currentFile").toString();
    QVERIFY(!timer.isEmpty());
    w.find("pageNotices")->setProperty("visible", true);
    QObject *timers = w.find("fbNATimer");
    QVERIFY(timers && timers->property("visible").toBool());
    QVERIFY2(w.files("fbNATimer").contains(timer), qPrintable(w.files("fbNATimer").join(',')));

    // Up from the program's Timer folder there is nothing to show, and no way up is offered.
    const QString timerFolder = QDir(w.folder.filePath(QStringLiteral("Timer"))).canonicalPath();
    QMetaObject::invokeMethod(w.window, "setDir", Q_ARG(QString, QStringLiteral("fbNATimer")),
                              Q_ARG(QString, timerFolder), Q_ARG(QString, QStringLiteral("..")),
                              Q_ARG(QVariantList, {QStringLiteral("*.ini")}), Q_ARG(bool, true));
    const QString shown = QDir(timers->property("folder").toString()).canonicalPath();
    QVERIFY2(shown == timerFolder || shown.startsWith(timerFolder + QLatin1Char('/')), qPrintable(shown));
    QVERIFY(w.files("fbNATimer").contains(timer));
    const auto browserOf = [](QObject *pane, const char *name) -> QObject * {
        for (QObject *child : pane->children()) {
            if (child->property("paneName").toString() == QLatin1String(name))
                return child;
        }
        return nullptr;
    };
    QObject *browser = browserOf(timers, "fbNATimer");
    QVERIFY(browser);
    if (shown == timerFolder)
        QVERIFY(!browser->property("dirs").toStringList().contains(QStringLiteral("..")));

    // The Macro folder reached through a link to the program folder is still the top; a folder
    // inside it keeps its way back up.
    QTemporaryDir links;
    const QString link = links.filePath(QStringLiteral("program"));
    QVERIFY(QFile::link(w.folder.path(), link));
    QObject *macros = browserOf(keyPane, "fbKAMacro");
    QVERIFY(macros);
    const auto showMacros = [&](const QString &folder) {
        QMetaObject::invokeMethod(w.window, "setDir", Q_ARG(QString, QStringLiteral("fbKAMacro")), Q_ARG(QString, folder),
                                  Q_ARG(QString, QStringLiteral(".")), Q_ARG(QVariantList, {QStringLiteral("*.ahk")}),
                                  Q_ARG(bool, true));
        return macros->property("dirs").toStringList();
    };
    QVERIFY(QDir(w.folder.filePath(QStringLiteral("Macro"))).mkpath(QStringLiteral("Inner")));
    QVERIFY2(showMacros(link + QStringLiteral("/Macro/Inner")).contains(QStringLiteral("..")),
             qPrintable(macros->property("folder").toString()));
    QVERIFY2(!showMacros(link + QStringLiteral("/Macro")).contains(QStringLiteral("..")),
             qPrintable(macros->property("folder").toString()));

    // A pane's file dialog names the files it looks for.
    FilterLog dialogs;
    FileDialogs::setInstance(&dialogs);
    const auto systemDialogs = qScopeGuard([] { FileDialogs::setInstance(nullptr); });
    PageDriver::click(w.find("fbNATimerChooseFile"), "fbNATimerChooseFile");
    PageDriver::click(w.find("fbKAMacroChooseFile"), "fbKAMacroChooseFile");
    QCOMPARE(dialogs.filters, (QStringList{QStringLiteral("Timers (*.ini)"), QStringLiteral("Macros (*.ahk)")}));
}

void TestDeviceWindows::keyCapsKeepTheirWordsWhole_data()
{
    addFamilies({{"Tolm", 0xB409}, {"Quaril RGB", 0xB500}, {"Tolm Lite", 0x7603}, {"Quaril Lite", 0xB40E}, {"Quaril N5", 0xB507}});
}

// A key's name is drawn whole on its cap: broken between words only, never inside one, and
// never wider than the cap.
void TestDeviceWindows::keyCapsKeepTheirWordsWhole()
{
    QFETCH(int, productId);
    OpenWindow w{quint16(productId)};
    QVERIFY(w.open());
    QVERIFY(QTest::qWaitForWindowExposed(w.window));
    QStringList broken;
    int caps = 0;
    for (int index = 0; index < 200; ++index) {
        auto *cap = qobject_cast<QQuickItem *>(
            PageDriver::findDeep(w.view->rootObject(), QStringLiteral("key%1").arg(index)));
        if (!cap || !cap->isVisible())
            continue;
        for (QQuickItem *child : cap->childItems()) {
            const QString text = child->property("text").toString();
            if (text.isEmpty() || !child->property("lineCount").isValid())
                continue;
            ++caps;
            const int words = int(text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
            const int lines = child->property("lineCount").toInt();
            const qreal width = child->property("contentWidth").toReal();
            if (lines > words || width > child->width() + 1)
                broken << QStringLiteral("%1 (%2 lines, %3 of %4 px)").arg(text).arg(lines).arg(width).arg(child->width());
        }
    }
    QVERIFY(caps > 50);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral("; "))));
}

void TestDeviceWindows::timersPageFitsTheWindow_data()
{
    addFamilies({{"Drask", 0xB401}, {"Tolm", 0xB409}, {"Vellin Lite", 0xB40F}, {"Tolm Lite", 0x7603}, {"Quaril Lite", 0xB40E}, {"Quaril N5", 0xB507}});
}

// Every control of the Timers page lies inside the window, with a timer chosen; a new timer's
// notice font size is the first of the notice sizes and shows as that.
void TestDeviceWindows::timersPageFitsTheWindow()
{
    QFETCH(int, productId);
    OpenWindow w{quint16(productId)};
    QVERIFY(w.open());
    auto *page = qobject_cast<QQuickItem *>(w.find("pageTimers"));
    QVERIFY(page);
    page->setVisible(true);
    PageDriver::click(w.find("fbTSTimerNew"), "fbTSTimerNew");
    QVERIFY(!w.find("fbTSTimer")->property("currentFile").toString().isEmpty());
    QVERIFY(QTest::qWaitForWindowExposed(w.window));
    QVERIFY(Screenshot::keep(w.view->grabFramebuffer(), QStringLiteral("timers-%1.png").arg(productId, 4, 16)));
    QStringList found;
    outside(page, QRectF(0, 0, w.view->width(), w.view->height()), &found);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));
    QCOMPARE(w.find("cbTimerFontSize")->property("currentIndex").toInt(), 0);
}

// A profile's reset loses its settings: it happens only when the user says so a second time.
void TestDeviceWindows::resetToDefaultsAsksFirst()
{
    OpenWindow w{quint16(0xB401)};
    QVERIFY(w.open());
    const auto match = [&] {
        QString program;
        QMetaObject::invokeMethod(w.window, "getProfileMatch", Q_RETURN_ARG(QString, program), Q_ARG(int, 0),
                                  Q_ARG(int, 0));
        return program;
    };
    QString stored;
    QVERIFY(QMetaObject::invokeMethod(w.window, "setProfileMatch", Q_RETURN_ARG(QString, stored), Q_ARG(int, 0),
                                      Q_ARG(int, 0), Q_ARG(QString, QStringLiteral("/usr/bin/game"))));
    QVERIFY(!match().isEmpty());

    QObject *question = w.find("resetQuestion");
    QVERIFY(question && !question->property("visible").toBool());
    PageDriver::click(w.find("btnResetProfile"), "btnResetProfile");
    QVERIFY(question->property("visible").toBool());
    QVERIFY(!match().isEmpty());
    PageDriver::click(w.find("btnResetProfileNo"), "btnResetProfileNo");
    QVERIFY(!question->property("visible").toBool());
    QVERIFY(!match().isEmpty());

    PageDriver::click(w.find("btnResetProfile"), "btnResetProfile");
    PageDriver::click(w.find("btnResetProfileYes"), "btnResetProfileYes");
    QVERIFY(!question->property("visible").toBool());
    QVERIFY(match().isEmpty());
}

void TestDeviceWindows::hintLineSaysWhatACategoryDoes_data()
{
    addFamilies({{"Drask", 0xB401}, {"Tolm", 0xB409}, {"Korvo RGB", 0xB50A}, {"Korvo Q7", 0xB50D}, {"Quaril RGB", 0xB500},
                 {"Vellin Lite", 0xB40F}, {"Tolm Lite", 0x7603}, {"Quaril Lite", 0xB40E}, {"Vorpex KAV", 0xB4F8},
                 {"Quaril N5", 0xB507}, {"KAV Q7", 0xB50E}});
}

void TestDeviceWindows::listNamesTheModelInEveryLanguage_data()
{
    addFamilies({{"Drask", 0xB401}, {"Tolm", 0xB409}, {"Korvo RGB", 0xB50A}, {"Korvo Q7", 0xB50D}, {"Quaril RGB", 0xB500},
                 {"Vellin Lite", 0xB40F}, {"Tolm Lite", 0x7603}, {"Quaril Lite", 0xB40E}});
}

// The device list calls a device by its model, in English and in Chinese alike, never by its kind.
void TestDeviceWindows::listNamesTheModelInEveryLanguage()
{
    QFETCH(int, productId);
    OpenWindow w{quint16(productId)};
    QVERIFY(w.open());
    const QString model = w.shell->deviceTable.value(w.found.did).modelName;
    QVERIFY(!model.isEmpty());
    QmlView *list = w.shell->settingsWindow->view();
    for (const int language : {0, 5}) {
        w.shell->settingsWindow->setExplainLanguage(language);
        QObject *entry = nullptr;
        QTRY_VERIFY((entry = PageDriver::findDeep(list->rootObject(), QStringLiteral("deviceEntry"))));
        QTRY_COMPARE(entry->property("text").toString(), model);
    }
}

// Picking a key category puts the English words of the hint file in the window's hint line.
void TestDeviceWindows::hintLineSaysWhatACategoryDoes()
{
    QFETCH(int, productId);
    OpenWindow w{quint16(productId)};
    QVERIFY(w.open());
    QObject *category = w.find("cbCategory");
    PageDriver::activate(category, "cbCategory", PageDriver::indexOfText(category, "Macro"));
    QObject *hintLine = w.find("txtHint");
    QVERIFY(hintLine);
    const QString text = HintFile::read(w.folder.filePath(QStringLiteral("hints_en.txt")))
                             .value(QStringLiteral("KeyCategoryMacro"));
    QVERIFY(!text.isEmpty());
    QCOMPARE(hintLine->property("text").toString(), text);

    // The page that holds the box, and the hint of the category the box shows, in a language's words.
    QObject *page = category;
    while (page && !page->property("currentKey").isValid())
        page = page->parent();
    QVERIFY(page);
    const auto shownHint = [&](const char *file) {
        QVariant entry;
        QMetaObject::invokeMethod(page, "entry", Q_RETURN_ARG(QVariant, entry));
        const QString name = entry.toMap().value(QStringLiteral("name")).toString();
        const QString key = QStringLiteral("KeyCategory") + QString(name).remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
        return HintFile::read(w.folder.filePath(QLatin1String(file))).value(key);
    };

    // Another language picked says the hint of what the box shows in its words (a mouse's page
    // reads its key again for the new language's profile names).
    const int chinese = 5;
    w.shell->settingsWindow->setExplainLanguage(chinese);
    const QString chineseText = shownHint("hints_zh.txt");
    QVERIFY(!chineseText.isEmpty() && chineseText != shownHint("hints_en.txt"));
    QCOMPARE(hintLine->property("text").toString(), chineseText);

    // A key chosen again shows its own category, and the hint line says what that one does.
    w.shell->settingsWindow->setExplainLanguage(0);
    QVERIFY(QMetaObject::invokeMethod(w.window, "selectKey", Q_ARG(int, qMax(0, page->property("currentKey").toInt()))));
    QVERIFY2(category->property("currentText").toString() != QLatin1String("Macro"),
             "the chosen key holds no macro on a new device");
    QVERIFY(!shownHint("hints_en.txt").isEmpty());
    QCOMPARE(hintLine->property("text").toString(), shownHint("hints_en.txt"));
}

void TestDeviceWindows::actionsSayHowTheyEnded_data()
{
    addFamilies({{"Drask", 0xB401}, {"Tolm", 0xB409}, {"Korvo RGB", 0xB50A}, {"Korvo Q7", 0xB50D}, {"Quaril RGB", 0xB500},
                 {"Quaril Lite", 0xB40E}, {"Quaril N5", 0xB507}});
}

// Saving a macro, writing the macros, exporting a profile (written or not) and a reset each end
// with words on the page.
void TestDeviceWindows::actionsSayHowTheyEnded()
{
    QFETCH(int, productId);
    OpenWindow w{quint16(productId)};
    QVERIFY(w.open());
    QSignalSpy told(w.window, SIGNAL(answered(QString)));
    QVERIFY(told.isValid());
    const auto last = [&] { return told.isEmpty() ? QString() : told.last().value(0).toString(); };

    PageDriver::click(w.find("btnNewMacro"), "btnNewMacro");
    PageDriver::click(w.find("btnSaveMacro"), "btnSaveMacro");
    QCOMPARE(last(), QStringLiteral("Macro saved."));
    PageDriver::click(w.find("btnApplyMacros"), "btnApplyMacros");
    QCOMPARE(last(), QStringLiteral("Macros written to the device."));

    FilterLog dialogs;
    FileDialogs::setInstance(&dialogs);
    const auto systemDialogs = qScopeGuard([] { FileDialogs::setInstance(nullptr); });
    dialogs.saveAs = w.folder.filePath(QStringLiteral("exported"));
    PageDriver::click(w.find("btnSaveProfile"), "btnSaveProfile");
    QVERIFY2(last().startsWith(QLatin1String("Profile exported to exported.")), qPrintable(last()));
    dialogs.saveAs = w.folder.filePath(QStringLiteral("missing/folder/exported"));
    PageDriver::click(w.find("btnSaveProfile"), "btnSaveProfile");
    QVERIFY2(last().startsWith(QLatin1String("The profile was not exported")), qPrintable(last()));

    told.clear();
    PageDriver::click(w.find("btnResetProfile"), "btnResetProfile");
    QVERIFY(told.isEmpty());
    PageDriver::click(w.find("btnResetProfileYes"), "btnResetProfileYes");
    QVERIFY2(last().endsWith(QLatin1String("is back to its defaults.")), qPrintable(last()));
}

void TestDeviceWindows::macroEditorKeepsItsLayout_data()
{
    addFamilies({{"Drask", 0xB401}, {"Tolm", 0xB409}, {"Korvo RGB", 0xB50A}, {"Korvo Q7", 0xB50D}, {"Quaril RGB", 0xB500},
                 {"Tolm Lite", 0x7603}});
}

// A long macro opened in the editor: the file list beside it keeps its width, and the text shows
// its scroll bar.
void TestDeviceWindows::macroEditorKeepsItsLayout()
{
    QFETCH(int, productId);
    OpenWindow w{quint16(productId)};
    QVERIFY(w.open());
    auto *text = qobject_cast<QQuickItem *>(w.find("taMacro"));
    QVERIFY(text);
    QQuickItem *editor = text;
    while (editor && editor->metaObject()->indexOfMethod("showFile(QVariant)") < 0)
        editor = editor->parentItem();
    QVERIFY(editor);
    PageDriver::showTab(w, 1);
    QTRY_VERIFY(editor->isVisible());
    auto *pane = qobject_cast<QQuickItem *>(PageDriver::findDeep(editor, editor->property("paneName").toString()));
    QVERIFY(pane);
    QTRY_VERIFY(!pane->property("folder").toString().isEmpty());
    const qreal paneWidth = pane->width();
    QVERIFY(paneWidth > 100);
    const QString name = QStringLiteral("a macro whose name is long enough to fill the whole line of the editor ") +
                         QString(60, QLatin1Char('x')) + QStringLiteral(".ahk");
    QByteArray lines;
    for (int i = 0; i < 1200; ++i)
        lines += "Sleep, 50\r\n";
    const QString path = pane->property("folder").toString() + QLatin1Char('/') + name;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(lines) == lines.size());
    file.close();
    QVERIFY(QMetaObject::invokeMethod(pane, "choose", Q_ARG(QVariant, name)));
    QTRY_COMPARE(text->property("lineCount").toInt(), 1200);
    // The layouts settle at the next frames.
    QTest::qWait(200);
    QCOMPARE(pane->width(), paneWidth);
    QQuickItem *label = nullptr;
    for (QQuickItem *item : editor->findChildren<QQuickItem *>()) {
        if (item->property("text").toString() == name && item->inherits("QQuickText"))
            label = item;
    }
    QVERIFY(label);
    const QRectF shown = label->mapRectToItem(editor, QRectF(0, 0, label->width(), label->height()));
    QVERIFY2(shown.right() <= editor->width(), qPrintable(QString::number(shown.right())));
    QQuickItem *view = text->parentItem();
    while (view && !view->inherits("QQuickScrollView"))
        view = view->parentItem();
    QVERIFY(view);
    QObject *vertical = nullptr;
    for (QObject *child : view->findChildren<QObject *>()) {
        if (child->inherits("QQuickScrollBar") && child->property("orientation").toInt() == Qt::Vertical)
            vertical = child;
    }
    QVERIFY(vertical);
    QCOMPARE(vertical->property("policy").toInt(), int(Qt::ScrollBarAlwaysOn));
}

void TestDeviceWindows::keyPageKeepsItsWidth_data()
{
    addFamilies({{"Drask", 0xB401}, {"Tolm", 0xB409}, {"Korvo RGB", 0xB50A}, {"Korvo Q7", 0xB50D}, {"Quaril RGB", 0xB500},
                 {"Tolm Lite", 0x7603}, {"Quaril Lite", 0xB40E}});
}

// A key playing a macro of a long name: the page's file pane, its buttons and the counts above
// stay inside the window.
void TestDeviceWindows::keyPageKeepsItsWidth()
{
    QFETCH(int, productId);
    OpenWindow w{quint16(productId)};
    QVERIFY(w.open());
    QVERIFY(QTest::qWaitForWindowExposed(w.window));
    auto *now = qobject_cast<QQuickItem *>(w.find("txtKeyFunction"));
    QVERIFY(now);
    QQuickItem *page = now;
    while (page && !page->property("currentKey").isValid())
        page = page->parentItem();
    QVERIFY(page);
    QObject *category = w.find("cbCategory");
    QVERIFY(QMetaObject::invokeMethod(w.window, "selectKey", Q_ARG(int, 1)));
    page->setProperty("currentKey", 1);
    PageDriver::activate(category, "cbCategory", PageDriver::indexOfText(category, "Macro"));
    page->setProperty("currentText", QStringLiteral("Macro: ") + QString(120, QLatin1Char('m')) + QStringLiteral(".ahk"));
    QTRY_VERIFY(now->property("text").toString().endsWith(QLatin1String(".ahk")));
    QTest::qWait(200);
    const qreal right = page->width();
    int looked = 0;
    for (QQuickItem *item : page->findChildren<QQuickItem *>()) {
        const QString name = item->objectName();
        if (!item->isVisible() || name.isEmpty()
            || !(name == QLatin1String("cbCategory") || name.startsWith(QLatin1String("fb")) || name.startsWith(QLatin1String("txt"))))
            continue;
        const QRectF r = item->mapRectToItem(page, QRectF(0, 0, item->width(), item->height()));
        QVERIFY2(r.right() <= right + 1, qPrintable(QStringLiteral("%1 ends at %2 of %3").arg(name).arg(r.right()).arg(right)));
        ++looked;
    }
    QVERIFY(looked >= 3);
}

// Ctrl+V typed into "Add key" stays one command; a modifier let go alone is a key of its own.
void TestDeviceWindows::addKeyKeepsACombination()
{
    OpenWindow w{quint16(0xB401)};
    QVERIFY(w.open());
    PageDriver::showTab(w, 1);
    QVERIFY(QTest::qWaitForWindowExposed(w.window));
    auto *field = qobject_cast<QQuickItem *>(w.find("tfMacroKey"));
    QObject *text = w.find("taMacro");
    QVERIFY(field && text);
    // The field's key handlers hand each press and release to the editor.
    QObject *editor = field->parentItem();
    while (editor && editor->metaObject()->indexOfMethod("keyTyped(QVariant,QVariant)") < 0)
        editor = editor->parent();
    QVERIFY(editor);
    const auto press = [&](int modifiers, int key) {
        QVariant shown;
        QVERIFY(QMetaObject::invokeMethod(editor, "keyTyped", Q_RETURN_ARG(QVariant, shown), Q_ARG(QVariant, modifiers),
                                          Q_ARG(QVariant, key)));
    };
    const auto release = [&](int modifiers, int key) {
        QVariant shown;
        QVERIFY(QMetaObject::invokeMethod(editor, "keyReleased", Q_RETURN_ARG(QVariant, shown),
                                          Q_ARG(QVariant, modifiers), Q_ARG(QVariant, key)));
    };
    text->setProperty("text", QString());
    press(int(Qt::ControlModifier), Qt::Key_Control);
    press(int(Qt::ControlModifier), Qt::Key_V);
    release(int(Qt::ControlModifier), Qt::Key_V);
    release(0, Qt::Key_Control);
    const QStringList lines = text->property("text").toString().split(u'\n');
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(QLatin1String("Send ^{")) && lines.first().endsWith(QLatin1String(" 1}")),
             qPrintable(lines.first()));

    text->setProperty("text", QString());
    press(int(Qt::ShiftModifier), Qt::Key_Shift);
    release(0, Qt::Key_Shift);
    const QStringList alone = text->property("text").toString().split(u'\n');
    QCOMPARE(alone.size(), 3);
    QVERIFY2(alone.first().endsWith(QLatin1String(" down}")) && alone.last().endsWith(QLatin1String(" up}")),
             qPrintable(alone.join(u'|')));
}

// Recording shows its lines as they come and keeps Save and New macro inside the window.
void TestDeviceWindows::savedMacroNamesTheLineItCannotRead_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("answer");
    const QString keys = QStringLiteral("Send {a down}\nSleep, 50\nSend {a up}");
    // The editor is the same on every page: one mouse, one keyboard, the keyboard played by
    // the program.
    for (const auto &[family, productId] : {std::pair{"Drask", 0xB401}, {"Tolm", 0xB409}, {"Tolm Lite", 0x7603}}) {
        QTest::addRow("%s: every line reads", family) << productId << keys + QStringLiteral("\n\n; a note\nSend hello")
                                                      << QStringLiteral("Macro saved.");
        QTest::addRow("%s: a number too large", family)
            << productId << QStringLiteral("Send {a down}\nSleep, 20\nSleep, 99999999999999999999\nSend {a up}\nSleep, 20")
            << QStringLiteral("Macro saved. Line 3: the number is too large.");
    }
    const int drask = 0xB401;
    QTest::newRow("a move beyond any screen") << drask << keys + QStringLiteral("\nMouseMove, 99999999, 5, 0, R")
                                              << QStringLiteral("Macro saved. Line 4: the number is too large.");
    QTest::newRow("a press count too large") << drask << QStringLiteral("Send {a 99999999999}")
                                             << QStringLiteral("Macro saved. Line 1: the number is too large.");
    QTest::newRow("a pause of no number") << drask << QStringLiteral("Sleep, 10 ms\nSleep, 99999999999999999999")
                                          << QStringLiteral("Macro saved. Line 1: the number cannot be read.");
    QTest::newRow("a key form without its brace") << drask << keys + QStringLiteral("\nSend {a down")
                                                  << QStringLiteral("Macro saved. Line 4: the key command cannot be read.");
    QTest::newRow("a line of no command") << drask << QStringLiteral("Send {a down}\nsleep, 10")
                                          << QStringLiteral("Macro saved. Line 2 is not a macro command.");
}

// Save writes the text as typed, then names the first line the macro cannot play.
void TestDeviceWindows::savedMacroNamesTheLineItCannotRead()
{
    QFETCH(int, productId);
    QFETCH(QString, text);
    QFETCH(QString, answer);
    OpenWindow w{quint16(productId)};
    QVERIFY(w.open());
    QSignalSpy told(w.window, SIGNAL(answered(QString)));
    QVERIFY(told.isValid());
    PageDriver::click(w.find("btnNewMacro"), "btnNewMacro");
    QObject *editor = w.find("taMacro");
    QVERIFY(editor);
    QVERIFY(editor->setProperty("text", text));
    PageDriver::click(w.find("btnSaveMacro"), "btnSaveMacro");
    QVERIFY(!told.isEmpty());
    QCOMPARE(told.last().value(0).toString(), answer);
    const QString file = PageDriver::findDeep(w.view->rootObject(), QStringLiteral("fbMMMacro"))->property("currentPath").toString();
    QFile saved(file);
    QVERIFY2(saved.open(QIODevice::ReadOnly), qPrintable(file));
    QCOMPARE(Macro::decodeMacroText(saved.readAll()), text.split(QLatin1Char('\n')));
}

void TestDeviceWindows::removedMacroLeavesTheEditor_data()
{
    QTest::addColumn<int>("productId");
    QTest::newRow("Drask") << 0xB401;
    QTest::newRow("Tolm Lite") << 0x7603;
}

// A macro removed in the list takes its lines out of the editor, which then names no file.
void TestDeviceWindows::removedMacroLeavesTheEditor()
{
    QFETCH(int, productId);
    OpenWindow w{quint16(productId)};
    QVERIFY(w.open());
    PageDriver::click(w.find("btnNewMacro"), "btnNewMacro");
    QObject *editor = w.find("taMacro");
    QVERIFY(editor);
    QVERIFY(editor->setProperty("text", QStringLiteral("Send {a down}\nSleep, 50\nSend {a up}")));
    PageDriver::click(w.find("btnSaveMacro"), "btnSaveMacro");
    QObject *pane = PageDriver::findDeep(w.view->rootObject(), QStringLiteral("fbMMMacro"));
    QVERIFY(pane);
    const QString file = pane->property("currentPath").toString();
    QVERIFY(QFile::exists(file));
    QVERIFY(QMetaObject::invokeMethod(pane, "remove"));
    QVERIFY(!QFile::exists(file));
    QCOMPARE(editor->property("text").toString(), QString());
    QCOMPARE(w.find("txtMacroFile")->property("text").toString(), QStringLiteral("No macro file chosen"));
}

void TestDeviceWindows::macroButtonsStayOnScreenWhileRecording()
{
    OpenWindow w{quint16(0xB401)};
    QVERIFY(w.open());
    PageDriver::showTab(w, 1);
    QVERIFY(QTest::qWaitForWindowExposed(w.window));
    PageDriver::click(w.find("btnNewMacro"), "btnNewMacro");
    PageDriver::click(w.find("btnRecordMacro"), "btnRecordMacro");
    QObject *recorded = w.find("txtRecorded");
    QVERIFY(recorded);
    QTRY_VERIFY(recorded->property("visible").toBool());
    QTRY_VERIFY(recorded->property("text").toString().startsWith(QLatin1String("0 lines")));
    const QRectF page(0, 0, w.view->width(), w.view->height());
    for (const char *name : {"btnSaveMacro", "btnNewMacro", "btnRecordMacro"}) {
        auto *button = qobject_cast<QQuickItem *>(w.find(name));
        QVERIFY(button && button->isVisible());
        const QRectF r = button->mapRectToScene(button->boundingRect());
        QVERIFY2(page.contains(r), qPrintable(QStringLiteral("%1 at %2,%3").arg(QLatin1String(name)).arg(r.x()).arg(r.y())));
    }
    PageDriver::click(w.find("btnRecordMacro"), "btnRecordMacro");
    QTRY_VERIFY(!recorded->property("visible").toBool());
}

void TestDeviceWindows::checkForNewPagesAnswers_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("listed"); // the listed version against the page's: +1, 0, or no entry (-1)
    QTest::addColumn<int>("status"); // how the host answers for the list
    QTest::addColumn<QString>("answer"); // the words told on the page, or the question asked
    const QString question = QStringLiteral("A new version of ");
    const QString same = QStringLiteral("No newer version is available.");
    for (const auto &[name, productId] : {std::pair{"Drask", 0xB401}, std::pair{"Korvo RGB", 0xB50A},
                                           std::pair{"Korvo Q7", 0xB50D}, std::pair{"Vellin Lite", 0xB40F}}) {
        QTest::addRow("%s newer", name) << productId << 1 << 200 << question;
        QTest::addRow("%s same", name) << productId << 0 << 200 << same;
    }
    QTest::newRow("not listed") << 0xB401 << -1 << 200 << QStringLiteral("The version list names nothing for this device.");
    QTest::newRow("refused") << 0xB401 << 0 << 404
                             << QStringLiteral("The download failed. The download host refused it (it answered 404).");
}

// "Check for new pages" asks the download host's list and always ends with an answer: the
// question to update, or why not.
void TestDeviceWindows::checkForNewPagesAnswers()
{
    QFETCH(int, productId);
    QFETCH(int, listed);
    QFETCH(int, status);
    QFETCH(QString, answer);
    TestHttpServer server;
    OpenWindow w{quint16(productId)};
    QSettings *settings = ProgramFolder::settings();
    settings->setValue(QStringLiteral("Download/urlWin"), server.base() + QStringLiteral("/win/"));
    settings->sync();
    QVERIFY(w.open());
    const int type = w.window->deviceType();
    QVERIFY(type >= 0);
    const int version = w.view->rootObject()->property("version").toInt();
    QByteArray libs = "var libs = [";
    for (int i = 0; i < type; ++i)
        libs += "{}, ";
    libs += listed < 0 ? "{}" : "{version: " + QByteArray::number(version + listed) + ", file: \"pages.qrs\"}";
    server.serve("/win/lib.qs", libs + "];", status);

    BoxAnswerer box(1); // "No": nothing is downloaded
    QSignalSpy told(w.window, SIGNAL(answered(QString)));
    const QVariantList pages = w.view->rootObject()->property("pages").toList();
    QObject *firmware = w.find("pageFirmware");
    QVERIFY(firmware && pages.contains(QVariant::fromValue(firmware)));
    w.find("tabs")->setProperty("currentIndex", int(pages.indexOf(QVariant::fromValue(firmware))));
    QObject *button = w.find("btnCheckPack");
    QVERIFY(button);
    QVERIFY(button->property("visible").toBool());
    PageDriver::click(button, "btnCheckPack");
    QTRY_VERIFY_WITH_TIMEOUT(!told.isEmpty() || !box.questions.isEmpty(), 10000);
    QCOMPARE(server.count("/win/lib.qs"), 1);
    if (answer.endsWith(QLatin1Char(' '))) {
        QCOMPARE(box.questions.size(), 1);
        QVERIFY2(box.questions.first().message.startsWith(answer), qPrintable(box.questions.first().message));
        QCOMPARE(server.count("/win/pages.qrs"), 0);
    } else {
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().value(0).toString(), answer);
        QVERIFY(box.questions.isEmpty());
    }
}

void TestDeviceWindows::quickClickPicksAPoint_data()
{
    addFamilies({{"Drask", 0xB401}, {"Tolm", 0xB409}, {"Korvo RGB", 0xB50A}, {"Korvo Q7", 0xB50D}, {"Quaril RGB", 0xB500},
                 {"Vellin Lite", 0xB40F}});
}

// While a screen point is picked, a click that is over before the page looks still gives the
// point and ends the picking; the picking button pressed again ends it without a point.
void TestDeviceWindows::quickClickPicksAPoint()
{
    QFETCH(int, productId);
    ScriptedInput input;
    DesktopInput::setInstance(&input);
    const auto systemInput = qScopeGuard([] { DesktopInput::setInstance(nullptr); });
    OpenWindow w{quint16(productId)};
    QVERIFY(w.open());
    QVERIFY(QTest::qWaitForWindowExposed(w.window));
    const QVariantList pages = w.view->rootObject()->property("pages").toList();
    QObject *macros = w.find("pageMacroManagement");
    QVERIFY(macros && pages.contains(QVariant::fromValue(macros)));
    w.find("tabs")->setProperty("currentIndex", int(pages.indexOf(QVariant::fromValue(macros))));
    PageDriver::click(w.find("btnNewMacro"), "btnNewMacro");
    auto *pick = qobject_cast<QQuickItem *>(w.find("btnPickPoint"));
    QObject *lines = w.find("taMacro");
    QVERIFY(pick && lines);
    QObject *editor = pick;
    while (editor && !editor->property("picking").isValid())
        editor = editor->parent();
    QVERIFY(editor);
    const auto picking = [editor] { return editor->property("picking").toBool(); };

    PageDriver::click(static_cast<QObject *>(pick), "btnPickPoint");
    QVERIFY(picking());
    QCursor::setPos(pick->mapToGlobal(QPointF(pick->width() + 20, pick->height() + 20)).toPoint());
    const QPoint at = QCursor::pos();
    input.sendMouseButton(MouseButton::Left, true);
    input.sendMouseButton(MouseButton::Left, false);
    QTRY_VERIFY(!picking());
    const QString picked = QStringLiteral("MouseMove, %1, %2").arg(at.x()).arg(at.y());
    QCOMPARE(lines->property("text").toString(), picked);

    PageDriver::click(static_cast<QObject *>(pick), "btnPickPoint");
    QVERIFY(picking());
    QCursor::setPos(pick->mapToGlobal(QPointF(pick->width() / 2, pick->height() / 2)).toPoint());
    // The page looks while the button is held and after it is let go.
    input.sendMouseButton(MouseButton::Left, true);
    QTest::qWait(150);
    input.sendMouseButton(MouseButton::Left, false);
    QTest::qWait(150);
    QVERIFY(picking());
    PageDriver::click(static_cast<QObject *>(pick), "btnPickPoint");
    QVERIFY(!picking());
    QTest::qWait(150);
    QVERIFY(!picking());
    QCOMPARE(lines->property("text").toString(), picked);
}

void TestDeviceWindows::matchFieldsSayWhenTheProgramInFrontIsUnknown_data()
{
    addFamilies({{"Drask", 0xB401}, {"Tolm", 0xB409}, {"Korvo RGB", 0xB50A}, {"Korvo Q7", 0xB50D}, {"Quaril RGB", 0xB500},
                 {"Vellin Lite", 0xB40F}, {"Tolm Lite", 0x7603}, {"Quaril Lite", 0xB40E}});
}

// A window in front whose program cannot be found switches no profile: the page's program
// fields say so, also once this program's own window is in front again, until another
// program with a name comes to the front.
void TestDeviceWindows::matchFieldsSayWhenTheProgramInFrontIsUnknown()
{
    QFETCH(int, productId);
    FixedForegroundApp foreground;
    ForegroundApp::setInstance(&foreground);
    const auto desktop = qScopeGuard([] { ForegroundApp::setInstance(nullptr); });
    OpenWindow w{quint16(productId)};
    QVERIFY(w.open());
    if (!w.find("tfMatch0"))
        QSKIP("the family's page has no program fields");
    QObject *note = w.find("txtUnnamedProgram");
    QVERIFY(note);
    const auto inFront = [&](const QString &program, const QString &title) {
        foreground.setFileName(program);
        foreground.setWindowTitle(title);
        w.shell->checkForegroundWindowFileName();
        QMetaObject::invokeMethod(w.window, "refreshProfileMenu");
        return note->property("visible").toBool() ? note->property("text").toString() : QString();
    };
    QCOMPARE(inFront(QStringLiteral("xterm"), QStringLiteral("Terminal")), QString());
    const QString said = inFront(QString(), QStringLiteral("Calculator"));
    QVERIFY2(said.contains(QLatin1String("\"Calculator\"")), qPrintable(said));
    QVERIFY2(said.contains(QLatin1String("could not be found")), qPrintable(said));
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QCOMPARE(inFront(self, QStringLiteral("Kelm")), said);
    // No window in front is nothing to say.
    QCOMPARE(inFront(QString(), QString()), QString());
    QVERIFY(!inFront(QString(), QStringLiteral("Editor")).isEmpty());
    QCOMPARE(inFront(QStringLiteral("xterm"), QStringLiteral("Terminal")), QString());
}

void TestDeviceWindows::failedProgramCheckIsShownOnThePage_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<QString>("address"); // "%1" is the test's host
    QTest::addColumn<QString>("why");
    for (const auto &[name, productId] : {std::pair{"Drask", 0xB401}, std::pair{"Tolm", 0xB409},
                                           std::pair{"Korvo RGB", 0xB50A}, std::pair{"Quaril RGB", 0xB500}}) {
        QTest::addRow("%s, list refused", name)
            << productId << "%1/win/" << "The download failed. The download host refused it (it answered 404).";
        QTest::addRow("%s, host not listening", name)
            << productId << "http://127.0.0.1:1/win/" << "The download failed. The download host refused the connection.";
    }
}

// "Check for a program update" that fails: once the box says so, the page's "Looking online"
// notice is down and the newest program's field says the check failed, and why.
void TestDeviceWindows::failedProgramCheckIsShownOnThePage()
{
    QFETCH(int, productId);
    QFETCH(QString, address);
    QFETCH(QString, why);
    TestHttpServer server;
    OpenWindow w{quint16(productId)};
    QSettings *settings = ProgramFolder::settings();
    settings->setValue(QStringLiteral("Download/urlWin"), address.contains(QLatin1String("%1")) ? address.arg(server.base()) : address);
    settings->sync();
    QVERIFY(w.open());
    NoticeLog notices;
    OsdNotices *shown = OsdNotices::instance();
    OsdNotices::setInstance(&notices);
    const auto back = qScopeGuard([shown] { OsdNotices::setInstance(shown); });
    const QVariantList pages = w.view->rootObject()->property("pages").toList();
    QObject *firmware = w.find("pageFirmware");
    QVERIFY(firmware && pages.contains(QVariant::fromValue(firmware)));
    w.find("tabs")->setProperty("currentIndex", int(pages.indexOf(QVariant::fromValue(firmware))));
    QObject *newest = w.find("txtNewestProgram");
    QVERIFY(newest);

    // What the page showed while the box was up.
    QStringList noticesAtTheBox;
    QString fieldAtTheBox;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, &look, [&] {
        MsgBox *box = w.shell->settingsWindow->msgBox();
        if (box->isVisible() && fieldAtTheBox.isEmpty()) {
            noticesAtTheBox = notices.shown.values();
            fieldAtTheBox = newest->property("text").toString();
        }
    });
    look.start();
    BoxAnswerer box(0);
    PageDriver::click(w.find("btnUpdateProgram"), "btnUpdateProgram");
    QVERIFY2(!notices.shown.values().filter(QLatin1String("Looking online")).isEmpty(), "the page says it looks");
    QTRY_VERIFY_WITH_TIMEOUT(!box.questions.isEmpty(), 20000);
    QCOMPARE(box.questions.first().message, why);
    QTRY_VERIFY(!fieldAtTheBox.isEmpty());
    QVERIFY2(noticesAtTheBox.filter(QLatin1String("Looking online")).isEmpty(), qPrintable(noticesAtTheBox.join(QLatin1String(" | "))));
    QCOMPARE(fieldAtTheBox, QStringLiteral("The check failed. ") + why);
    QCOMPARE(newest->property("text").toString(), fieldAtTheBox);
}

void TestDeviceWindows::checkEndsFollowTheLanguage_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    for (const auto &[name, productId] : {std::pair{"Drask", 0xB401}, std::pair{"Korvo RGB", 0xB50A}}) {
        QTest::addRow("%s, firmware list refused", name)
            << productId << "btnUpdateFirmware" << "txtNewestFirmware"
            << "The download failed. The download host refused it (it answered 404)."
            << "下载失败。下载服务器拒绝了请求（它返回了 404）。";
        QTest::addRow("%s, program check refused", name)
            << productId << "btnUpdateProgram" << "txtNewestProgram"
            << "The check failed. The download failed. The download host refused it (it answered 404)."
            << "检查失败。下载失败。下载服务器拒绝了请求（它返回了 404）。";
    }
}

// Why a check ended, shown on the firmware page before the language is switched, is shown in
// the new language after it.
void TestDeviceWindows::checkEndsFollowTheLanguage()
{
    QFETCH(int, productId);
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    TestHttpServer server; // serves nothing: every list is refused
    OpenWindow w{quint16(productId)};
    QSettings *settings = ProgramFolder::settings();
    settings->setValue(QStringLiteral("Download/urlWin"), server.base() + QStringLiteral("/win/"));
    settings->setValue(QStringLiteral("Download/urlFW"), server.base() + QStringLiteral("/fw/"));
    settings->sync();
    QVERIFY(w.open());
    const QVariantList pages = w.view->rootObject()->property("pages").toList();
    QObject *firmware = w.find("pageFirmware");
    QVERIFY(firmware && pages.contains(QVariant::fromValue(firmware)));
    w.find("tabs")->setProperty("currentIndex", int(pages.indexOf(QVariant::fromValue(firmware))));
    // The automatic firmware check has ended on the refused list.
    QTRY_VERIFY_WITH_TIMEOUT(!w.shell->settingsWindow->firmwareCheckEnd(w.window->deviceType()).isEmpty(), 10000);
    BoxAnswerer box(0);
    QObject *shown = w.find(field.toLatin1().constData());
    QVERIFY(shown);
    PageDriver::click(w.find(button.toLatin1().constData()), button.toLatin1().constData());
    QTRY_COMPARE_WITH_TIMEOUT(shown->property("text").toString(), english, 10000);
    QTRY_VERIFY(!w.shell->settingsWindow->msgBox()->isVisible());

    w.shell->settingsWindow->setExplainLanguage(5);
    const auto english_ = qScopeGuard([&] { w.shell->settingsWindow->setExplainLanguage(0); });
    QTRY_COMPARE(shown->property("text").toString(), chinese);
}


void TestDeviceWindows::controlsThatWouldDoNothingAreGreyed_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("page");
    const QList<std::pair<const char *, int>> families{{"Drask", 0xB401},     {"Tolm", 0xB409},     {"Tolm Lite", 0x7603},
                                                       {"Quaril RGB", 0xB500}, {"Korvo RGB", 0xB50A}, {"Korvo Q7", 0xB50D}};
    const std::pair<const char *, const char *> controls[] = {
        {"sliderMicVolume", "pageSounds"},     {"btnPlaySound", "pageSounds"},       {"btnStopSound", "pageSounds"},
        {"btnRestartSound", "pageSounds"},     {"btnPlayNoticeSound", "pageNotices"}, {"btnShowTimerNotice", "pageTimers"},
        {"btnRenameProfile", "menu"}};
    for (const auto &[name, productId] : families) {
        for (const auto &[control, page] : controls)
            QTest::addRow("%s %s", name, control) << productId << QString::fromLatin1(control) << QString::fromLatin1(page);
    }
}

// A control that would do nothing in a state its page knows is greyed in it, and takes input
// again once it would: the microphone volume without a microphone, the sound editor's Play, Stop
// and From the start with no sound chosen, a notice's Play with no sound chosen for the key, a
// timer's Show with no notice text, a profile's Rename with no new name.
void TestDeviceWindows::controlsThatWouldDoNothingAreGreyed()
{
    QFETCH(int, productId);
    QFETCH(QString, control);
    QFETCH(QString, page);
    FakeMixer mixer;
    Mixer::setInstance(&mixer);
    const auto systemMixer = qScopeGuard([] { Mixer::setInstance(nullptr); });
    OpenWindow w{quint16(productId)};
    QVERIFY(w.open());
    auto *shown = qobject_cast<QQuickItem *>(w.find(page.toLatin1().constData()));
    QVERIFY(shown);
    shown->setVisible(true);
    const QString sound = w.folder.filePath(QStringLiteral("Sound/ding.wav"));
    QVERIFY(QDir().mkpath(QFileInfo(sound).path()));
    QFile made(sound);
    QVERIFY(made.open(QIODevice::WriteOnly));
    made.close();
    for (const bool wouldAct : {false, true}) {
        if (control == QLatin1String("sliderMicVolume")) {
            mixer.setReachable(wouldAct);
            QVERIFY(QMetaObject::invokeMethod(shown, "load"));
        } else if (control == QLatin1String("btnPlayNoticeSound")) {
            const uint key = PageDriver::pageOf(shown)->property("keyId").toUInt();
            QVariantList items;
            QVERIFY(QMetaObject::invokeMethod(w.window, "getNotifier", Q_RETURN_ARG(QVariantList, items), Q_ARG(uint, key)));
            QVERIFY(items.size() >= 7);
            items[1] = wouldAct ? sound : QString();
            QVERIFY(QMetaObject::invokeMethod(w.window, "setNotifier", Q_ARG(uint, key), Q_ARG(QVariantList, items)));
            QVERIFY(QMetaObject::invokeMethod(shown, "load"));
        } else if (control == QLatin1String("btnShowTimerNotice")) {
            w.find("tfTimerNotice")->setProperty("text", wouldAct ? QStringLiteral("Tea is ready") : QString());
        } else if (control == QLatin1String("btnRenameProfile")) {
            w.find("tfProfileName")->setProperty("text", wouldAct ? QStringLiteral("Evening") : QString());
        } else if (wouldAct) {
            QVERIFY(QMetaObject::invokeMethod(w.find("fbSoundFileEdit"), "fileChosen", Q_ARG(QString, sound)));
        }
        auto *item = qobject_cast<QQuickItem *>(PageDriver::findDeep(shown, control));
        QVERIFY(item && item->isVisible());
        QVERIFY2(item->isEnabled() == wouldAct, wouldAct ? "greyed though it would act" : "not greyed though it would do nothing");
    }
}

QTEST_MAIN(TestDeviceWindows)
#include "tst_devicewindows.moc"
