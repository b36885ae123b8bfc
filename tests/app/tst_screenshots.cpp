#include "app/kelm.h"
#include "app/msgbox.h"
#include "app/osd.h"
#include "app/widget.h"
#include "framework/qmlview.h"
#include "tests/app/boxanswers.h"
#include "tests/app/shellfixture.h"
#include "tests/kit/screenshot.h"

#include <QImage>
#include <QTest>
#include <QTimer>

class TestScreenshots : public QObject
{
    Q_OBJECT
private slots:
    void settingsWindow();
    void messageBox();
    void onScreenNotice();
};

void TestScreenshots::settingsWindow()
{
    ShellFixture f;
    Widget &w = f.start();
    QVERIFY(QTest::qWaitForWindowExposed(w.settingsWindow));
    QTest::qWait(100);
    const QImage shot = w.settingsWindow->view()->grabFramebuffer();
    QCOMPARE(shot.size(), QSize(1024, 768));
    QVERIFY(Screenshot::keep(shot, QStringLiteral("settings.png")));
    const QString blank = Screenshot::whyBlank(shot, 20, 995);
    QVERIFY2(blank.isEmpty(), qPrintable(blank));
}

void TestScreenshots::messageBox()
{
    ShellFixture f;
    Widget &w = f.start();
    MsgBox *box = w.settingsWindow->msgBox();
    QImage shot;
    QTimer::singleShot(200, box, [&] {
        shot = box->view()->grabFramebuffer();
        BoxAnswerer::press(box->view(), 0);
    });
    QCOMPARE(box->showMsg(6, QStringLiteral("DRASK is detected, do you want to download drivers?"), QStringLiteral("Yes"),
                          QStringLiteral("No")),
             0);
    QVERIFY(shot.width() == 490 && shot.height() >= 200);
    QVERIFY(Screenshot::keep(shot, QStringLiteral("msgbox.png")));
    const QString blank = Screenshot::whyBlank(shot, 20, 995);
    QVERIFY2(blank.isEmpty(), qPrintable(blank));
}

void TestScreenshots::onScreenNotice()
{
    ShellFixture f;
    Widget &w = f.start();
    w.osd->showText(QStringLiteral("Profile 1"), 4, 2, 60000, 2);
    QTest::qWait(100);
    const QImage shot = w.osd->view()->grabFramebuffer();
    QVERIFY(Screenshot::keep(shot, QStringLiteral("osd.png")));
    const QString blank = Screenshot::whyBlank(shot, 5, 995);
    QVERIFY2(blank.isEmpty(), qPrintable(blank));
}

QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
