#include "app/kelm.h"
#include "app/msgbox.h"
#include "app/osd.h"
#include "app/widget.h"
#include "framework/qmlview.h"
#include "tests/app/boxanswers.h"
#include "tests/app/shellfixture.h"
#include "tests/kit/screenshot.h"
#include "tests/kit/xdisplaytools.h"
#include "tests/kit/xvfbserver.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <QTimer>

using Screenshot::pixelsStandingOut;

class TestScreenshots : public QObject
{
    Q_OBJECT
private slots:
    void settingsWindow();
    void messageBox();
    void onScreenNotice();
    void fileDialogOfADeviceWindowIsReadable();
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
    // As tall as the question and its buttons, no taller.
    QVERIFY2(shot.width() == 490 && shot.height() >= 120 && shot.height() == box->height(), qPrintable(QStringLiteral("%1x%2 box %3").arg(shot.width()).arg(shot.height()).arg(box->height())));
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

// A device window is a child of the settings window, which is see-through: the file dialog it
// opens must still draw its own background behind its texts. Shown on an X server under a
// window manager, in a child of this program that runs on that server.
void TestScreenshots::fileDialogOfADeviceWindowIsReadable()
{
    const QString display = qEnvironmentVariable("KELM_TEST_DIALOG_DISPLAY");
    if (display.isEmpty()) {
        for (const char *needed : {"Xvfb", "openbox"}) {
            if (XDisplayTools::tool(needed).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QLatin1String(needed))));
        }
        XvfbServer xvfb;
        QString error;
        QVERIFY2(xvfb.start(&error), qPrintable(error));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(xvfb.displayName()));
        QProcess manager;
        manager.setProcessEnvironment(env);
        manager.start(XDisplayTools::tool("openbox"), {});
        QVERIFY(manager.waitForStarted());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QString());
        env.insert(QStringLiteral("KELM_TEST_DIALOG_DISPLAY"), QString::fromLatin1(xvfb.displayName()));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("tst_screenshots"), QStringLiteral("fileDialogOfADeviceWindowIsReadable")});
        QVERIFY(child.waitForFinished(120000));
        XDisplayTools::stop(manager);
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        return;
    }

    ShellFixture f;
    QVERIFY(f.folder.write(QStringLiteral("Profile/Evening match.drask"), "[Profile]\n"));
    Widget &w = f.start();
    QWidget deviceWindow(w.settingsWindow, Qt::Window);
    deviceWindow.setGeometry(100, 100, 500, 400);
    deviceWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&deviceWindow));

    QFileDialog dialog(&deviceWindow, QStringLiteral("Load Profile"), f.folder.filePath(QStringLiteral("Profile")),
                       QStringLiteral("DRASK profiles (*.drask)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setGeometry(150, 150, 640, 420);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QAbstractItemView *files = nullptr;
    for (QAbstractItemView *view : dialog.findChildren<QAbstractItemView *>()) {
        if (view->isVisible() && view->model() && view->width() > 200)
            files = view;
    }
    QVERIFY(files);
    QTRY_VERIFY(files->model()->rowCount(files->rootIndex()) > 0);

    QWidget *area = files->viewport();
    const QRect onScreen(area->mapToGlobal(QPoint(0, 0)), area->size());
    QImage shot;
    int standing = 0;
    // The window manager and the dialog's first paint come in their own time.
    QTRY_VERIFY_WITH_TIMEOUT(
        (shot = XDisplayTools::screen(display), standing = pixelsStandingOut(shot.copy(onScreen)), standing >= 40),
        10000);
    QVERIFY(Screenshot::keep(shot, QStringLiteral("filedialog.png")));
    // The dialog's own labels and buttons too, not only its list.
    const QRect whole(dialog.mapToGlobal(QPoint(0, 0)), dialog.size());
    QVERIFY2(pixelsStandingOut(shot.copy(whole)) >= 400, qPrintable(QString::number(pixelsStandingOut(shot.copy(whole)))));
}

QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
