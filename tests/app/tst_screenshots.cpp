#include "app/kelm.h"
#include "app/msgbox.h"
#include "app/osd.h"
#include "app/widget.h"
#include "framework/qmlview.h"
#include "tests/app/boxanswers.h"
#include "tests/app/shellfixture.h"

#include <QDir>
#include <QImage>
#include <QSet>
#include <QTest>
#include <QTimer>

namespace {

// Pictures land in $KELM_SCREENSHOTS when it names a folder.
void keep(const QImage &image, const char *name)
{
    const QString folder = qEnvironmentVariable("KELM_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(QLatin1String(name)));
}

// Something is drawn: many colours, and not one colour nearly everywhere.
bool drawsSomething(const QImage &image, int minColours)
{
    if (image.isNull())
        return false;
    QSet<QRgb> colours;
    QHash<QRgb, int> counts;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); y += 2) {
        for (int x = 0; x < argb.width(); x += 2) {
            const QRgb c = argb.pixel(x, y);
            colours.insert(c);
            ++counts[c];
        }
    }
    int most = 0;
    for (int n : std::as_const(counts))
        most = std::max(most, n);
    const int samples = ((argb.width() + 1) / 2) * ((argb.height() + 1) / 2);
    return colours.size() >= minColours && most < samples * 995 / 1000;
}

} // namespace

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
    keep(shot, "settings.png");
    QVERIFY(drawsSomething(shot, 20));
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
    keep(shot, "msgbox.png");
    QVERIFY(drawsSomething(shot, 20));
}

void TestScreenshots::onScreenNotice()
{
    ShellFixture f;
    Widget &w = f.start();
    w.osd->showText(QStringLiteral("Profile 1"), 4, 2, 60000, 2);
    QTest::qWait(100);
    const QImage shot = w.osd->view()->grabFramebuffer();
    keep(shot, "osd.png");
    QVERIFY(drawsSomething(shot, 5));
}

QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
