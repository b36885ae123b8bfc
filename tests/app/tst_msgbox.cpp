#include "app/kelm.h"
#include "app/msgbox.h"
#include "app/widget.h"
#include "app/widgetdeviceshell.h"
#include "framework/qmlview.h"
#include "tests/app/boxanswers.h"
#include "tests/app/shellfixture.h"

#include <QDir>
#include <QQuickItem>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestMsgBox : public QObject
{
    Q_OBJECT
private slots:
    void showMsgReturnsPressedButton_data();
    void showMsgReturnsPressedButton();
    void shortFormsPassEmptyTexts();
    void eventsRunWhileAsking();
    void questionAskedDuringQuestion();
    void heightCentresInSettingsArea();
    void boxEndsBelowItsButtons_data();
    void boxEndsBelowItsButtons();
    void autoSaveChoiceReachesSettingsPage();
    void progressIsCentredAndEndedByPage();
    void boxWithoutPageDoesNotWait();
    void pagesComeWithTheFirstShow();
    void deviceQuestionWithoutSettingsWindow_data();
    void deviceQuestionWithoutSettingsWindow();
};

void TestMsgBox::showMsgReturnsPressedButton_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("press");
    QTest::addColumn<QStringList>("shownButtons");
    const QStringList none = {"", "", ""};
    QTest::newRow("0 save") << 0 << "" << none << 0 << QStringList({"Save", "Don't save", "Cancel"});
    QTest::newRow("0 don't save") << 0 << "" << none << 1 << QStringList({"Save", "Don't save", "Cancel"});
    QTest::newRow("0 cancel") << 0 << "" << none << 2 << QStringList({"Save", "Don't save", "Cancel"});
    QTest::newRow("1 library question, no") << 1 << "" << none << 1 << QStringList({"Yes", "No"});
    QTest::newRow("2 key disable, yes") << 2 << "" << none << 0 << QStringList({"Yes", "No"});
    QTest::newRow("3 library text") << 3 << "From the library" << none << 0 << QStringList({"Ok"});
    QTest::newRow("4 identical devices") << 4 << "" << none << 0 << QStringList({"Ok"});
    QTest::newRow("5 timer disable, no") << 5 << "" << none << 1 << QStringList({"Yes", "No"});
    QTest::newRow("6 second of two buttons") << 6 << "Go on?" << QStringList({"Yes", "No", ""}) << 1
                                             << QStringList({"Yes", "No"});
    QTest::newRow("6 third of three") << 6 << "Pick" << QStringList({"A", "B", "C"}) << 2 << QStringList({"A", "B", "C"});
    QTest::newRow("6 notice without buttons can be closed") << 6 << "Done." << none << 0 << QStringList({"Ok"});
}

void TestMsgBox::showMsgReturnsPressedButton()
{
    QFETCH(int, type);
    QFETCH(QString, message);
    QFETCH(QStringList, buttons);
    QFETCH(int, press);
    ShellFixture f;
    Widget &w = f.start();
    BoxAnswerer answers(press);
    MsgBox *box = w.settingsWindow->msgBox();
    QVERIFY(box->isModal());
    const int result = box->showMsg(type, message, buttons.at(0), buttons.at(1), buttons.at(2), 0);
    QCOMPARE(result, press);
    QVERIFY(!box->isVisible());
    QCOMPARE(answers.questions.size(), 1);
    QCOMPARE(answers.questions.first().type, type);
    QTEST(answers.questions.first().buttons, "shownButtons");
    if (type == 3 || type == 6)
        QCOMPARE(answers.questions.first().shownText, message);
    else
        QVERIFY(!answers.questions.first().shownText.isEmpty());
}

void TestMsgBox::shortFormsPassEmptyTexts()
{
    ShellFixture f;
    Widget &w = f.start();
    MsgBox *box = w.settingsWindow->msgBox();
    QVariantList seen;
    QTimer::singleShot(0, box, [&] {
        QmlView *view = box->view();
        seen << view->objectProperty(QString(), "type") << view->objectProperty(QString(), "message")
             << view->objectProperty(QString(), "buttonTexts") << view->objectProperty(QString(), "gotoUrl");
        BoxAnswerer::press(view, 0);
    });
    // Through the meta-object, as a page or a window message reaches it.
    int result = -2;
    QVERIFY(QMetaObject::invokeMethod(box, "showMsg", Q_RETURN_ARG(int, result), Q_ARG(int, 4)));
    QCOMPARE(result, 0);
    QCOMPARE(seen.size(), 4);
    QCOMPARE(seen.at(0).toInt(), 4);
    QCOMPARE(seen.at(1).toString(), QString());
    QCOMPARE(seen.at(2).toStringList(), QStringList({"", "", ""}));
    QCOMPARE(seen.at(3).toInt(), 0);
}

void TestMsgBox::eventsRunWhileAsking()
{
    ShellFixture f;
    Widget &w = f.start();
    MsgBox *box = w.settingsWindow->msgBox();
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] {
        if (++ticks == 5)
            BoxAnswerer::press(box->view(), 1);
    });
    ticker.start(10);
    QCOMPARE(box->showMsg(6, QStringLiteral("Wait"), QStringLiteral("A"), QStringLiteral("B")), 1);
    QCOMPARE(ticks, 5);
}

void TestMsgBox::questionAskedDuringQuestion()
{
    ShellFixture f;
    Widget &w = f.start();
    MsgBox *box = w.settingsWindow->msgBox();
    int inner = -2;
    QTimer::singleShot(0, box, [&] {
        QTimer::singleShot(0, box, [&] {
            QCOMPARE(box->view()->objectProperty(QString(), "message").toString(), QStringLiteral("inner"));
            BoxAnswerer::press(box->view(), 1);
        });
        inner = box->showMsg(6, QStringLiteral("inner"), QStringLiteral("Yes"), QStringLiteral("No"));
        // The first question is back on the box.
        QVERIFY(box->isVisible());
        QCOMPARE(box->view()->objectProperty(QString(), "type").toInt(), 0);
        BoxAnswerer::press(box->view(), 2);
    });
    QCOMPARE(box->showMsg(0), 2);
    QCOMPARE(inner, 1);
    QVERIFY(!box->isVisible());
}

void TestMsgBox::heightCentresInSettingsArea()
{
    ShellFixture f;
    Widget &w = f.start();
    w.settingsWindow->move(100, 50);
    MsgBox *box = w.settingsWindow->msgBox();
    box->setHeight(320);
    QCOMPARE(box->geometry(), QRect(367, 274, 490, 320));
    box->setHeight(769);
    QCOMPARE(box->geometry(), QRect(367, 50, 490, 769));
    box->setHeight(200);
    QCOMPARE(box->geometry(), QRect(367, 334, 490, 200));
}

void TestMsgBox::boxEndsBelowItsButtons_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::newRow("short notice") << 6 << "Done.";
    QTest::newRow("two lines") << 6 << "The download failed. No download host is set for it, or its address cannot be fetched.";
    QTest::newRow("question") << 2 << "";
    QTest::newRow("unsaved changes") << 0 << "";
}

// The box is as tall as what it says and asks: no empty half below its buttons.
void TestMsgBox::boxEndsBelowItsButtons()
{
    QFETCH(int, type);
    QFETCH(QString, message);
    ShellFixture f;
    Widget &w = f.start();
    MsgBox *box = w.settingsWindow->msgBox();
    int below = -1;
    QTimer::singleShot(0, box, [&] {
        auto *button = qobject_cast<QQuickItem *>(box->view()->findObject(QStringLiteral("msgButton0")));
        if (button)
            below = box->height() - qRound(button->mapToScene(QPointF(0, button->height())).y());
        BoxAnswerer::press(box->view(), 0);
    });
    box->showMsg(type, message, QString(), QString(), QString(), 0);
    QVERIFY2(below >= 0 && below <= 32, qPrintable(QString::number(below)));
}

void TestMsgBox::autoSaveChoiceReachesSettingsPage()
{
    ShellFixture f;
    Widget &w = f.start();
    MsgBox *box = w.settingsWindow->msgBox();
    QTimer::singleShot(0, box, [&] {
        QObject *check = box->view()->findObject(QStringLiteral("chbMsgAutoSave"));
        QVERIFY(check && check->property("visible").toBool());
        check->setProperty("checked", true);
        QMetaObject::invokeMethod(check, "toggled");
        BoxAnswerer::press(box->view(), 0);
    });
    QCOMPARE(box->showMsg(0), 0);
    QSettings ini(f.folder.filePath(QStringLiteral("Settings/settings.ini")), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("chbAutoSaveWhenKelmExit/isChecked")).toBool(), true);
    QmlView *page = w.settingsWindow->view();
    QCOMPARE(page->objectProperty(QStringLiteral("chbAutoSaveWhenKelmExit"), "isChecked").toBool(), true);
    QCOMPARE(page->objectProperty(QStringLiteral("chbAutoSaveWhenKelmExit"), "checked").toBool(), true);
}

void TestMsgBox::progressIsCentredAndEndedByPage()
{
    ShellFixture f;
    Widget &w = f.start();
    KELM *settings = w.settingsWindow;
    QCOMPARE(settings->size(), QSize(1024, 768));
    ProgressBox *box = settings->progressBox();
    QCOMPARE(box->size(), QSize(213, 193));
    settings->move(100, 50);
    box->showProgress(50);
    QVERIFY(box->isVisible());
    QCOMPARE(box->pos(), QPoint(100 + (1024 - 213) / 2, 50 + (768 - 193) / 2));
    QCOMPARE(box->view()->objectProperty(QStringLiteral("progressText"), "text").toString(), QStringLiteral("50 %"));
    QVERIFY(settings->isBoxShown());
    settings->move4Qml(0, 0);
    settings->cbDownloadProgress(3, 4);
    QCOMPARE(box->pos(), QPoint((1024 - 213) / 2, (768 - 193) / 2));
    QCOMPARE(box->view()->objectProperty(QStringLiteral("progressText"), "text").toString(), QStringLiteral("75 %"));
    // A total of 0 says nothing.
    settings->cbDownloadProgress(3, 0);
    QCOMPARE(box->view()->objectProperty(QStringLiteral("progressText"), "text").toString(), QStringLiteral("75 %"));
    box->showProgress(101);
    QVERIFY(box->isVisible());
    QTRY_VERIFY(!box->isVisible());
}

void TestMsgBox::boxWithoutPageDoesNotWait()
{
    ShellFixture f;
    QTemporaryDir work;
    QFile ini(work.filePath(QStringLiteral("__dev__.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[qml]\nmsgBox=none.qml\n");
    ini.close();
    const QString previous = QDir::currentPath();
    QDir::setCurrent(work.path());
    Widget &w = f.start();
    QDir::setCurrent(previous);
    MsgBox *box = w.settingsWindow->msgBox();
    QVERIFY(!box->view()->rootObject());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("page missing"));
    QCOMPARE(box->showMsg(6, QStringLiteral("x"), QStringLiteral("Yes")), -1);
    QVERIFY(!box->isVisible());
}

// A settings window that never asks anything holds no page engine for its boxes.
void TestMsgBox::pagesComeWithTheFirstShow()
{
    ShellFixture f;
    Widget &w = f.start();
    MsgBox *box = w.settingsWindow->msgBox();
    ProgressBox *progress = w.settingsWindow->progressBox();
    QVERIFY(!box->findChild<QmlView *>());
    QVERIFY(!progress->findChild<QmlView *>());
    QTimer::singleShot(0, box, [&] { BoxAnswerer::press(box->findChild<QmlView *>(), 1); });
    QCOMPARE(box->showMsg(6, QStringLiteral("Go on?"), QStringLiteral("Yes"), QStringLiteral("No")), 1);
    QVERIFY(box->findChild<QmlView *>());
    QVERIFY(!progress->findChild<QmlView *>());
    progress->showProgress(40);
    QVERIFY(progress->findChild<QmlView *>());
    QCOMPARE(progress->view()->objectProperty(QStringLiteral("progressText"), "text").toString(), QStringLiteral("40 %"));
}

// A device's question while the settings window sits in the tray: shown on a box of its own that
// holds no window, answered later, and taken down unanswered when its device goes first.
void TestMsgBox::deviceQuestionWithoutSettingsWindow_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("answered") << "answer";
    QTest::newRow("device gone first") << "owner";
    QTest::newRow("notice from the device") << "notice";
}

void TestMsgBox::deviceQuestionWithoutSettingsWindow()
{
    QFETCH(QString, end);
    ShellFixture f;
    Widget &w = f.start();
    delete w.settingsWindow;
    w.settingsWindow = nullptr;
    MsgBox::clearAnswer();
    auto owner = std::make_unique<QObject>();
    int answered = -2;
    if (end == QLatin1String("notice")) {
        QCOMPARE(DeviceShell::instance()->showMessage(6, QStringLiteral("Macro space is not enough.")), -1);
    } else {
        DeviceShell::instance()->ask(owner.get(), QStringLiteral("KELM - OTF Macro recording"), 6, QStringLiteral("Where?"),
                                     QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel"),
                                     [&](int answer) { answered = answer; });
        // Asked without waiting.
        QCOMPARE(answered, -2);
    }
    MsgBox *box = w.deviceShell->questionBox();
    QVERIFY(box->isVisible());
    QVERIFY(!box->isModal());
    QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(box->openQuestions(), 1);
    QCOMPARE(box->view()->objectProperty(QStringLiteral("msgText"), "text").toString(),
             end == QLatin1String("notice") ? QStringLiteral("Macro space is not enough.") : QStringLiteral("Where?"));
    if (end == QLatin1String("owner")) {
        owner.reset();
        QVERIFY(!box->isVisible());
        QCOMPARE(box->openQuestions(), 0);
        QTest::qWait(20);
        QCOMPARE(answered, -2);
        return;
    }
    QVERIFY(BoxAnswerer::press(box->view(), end == QLatin1String("notice") ? 0 : 1));
    QVERIFY(!box->isVisible());
    QCOMPARE(box->openQuestions(), 0);
    if (end == QLatin1String("answer"))
        QCOMPARE(answered, 1);
}

QTEST_MAIN(TestMsgBox)
#include "tst_msgbox.moc"
