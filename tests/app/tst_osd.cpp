#include "app/osd.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"
#include "tests/app/shellfixture.h"
#include "tests/kit/pagewalk.h"
#include "tests/kit/testkit.h"

#include <QDir>
#include <QFontInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QResource>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Notice
{
    int kind;
    QString message;
    int duration;
    int position;
    int fontSize;
    int colour;
    QString shownText;
};

QList<Notice> notices(OSD &osd)
{
    QList<Notice> list;
    const QList<QQuickItem *> items = itemsNamed(osd.view()->rootObject(), QStringLiteral("osdNotice"));
    for (QQuickItem *item : items)
        list << Notice{item->property("kind").toInt(),     item->property("message").toString(),
                       item->property("duration").toInt(), item->property("position").toInt(),
                       item->property("fontSize").toInt(), item->property("colour").toInt(),
                       item->property("shownText").toString()};
    return list;
}

// Runs a test in another current folder and comes back.
class CurrentFolder
{
public:
    explicit CurrentFolder(const QString &path) : previous(QDir::currentPath()) { QDir::setCurrent(path); }
    ~CurrentFolder() { QDir::setCurrent(previous); }

private:
    QString previous;
};

} // namespace

class TestOsd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void textDefaults_data();
    void textDefaults();
    void pageComesWithTheFirstNotice_data();
    void pageComesWithTheFirstNotice();
    void fixedKinds_data();
    void fixedKinds();
    void noticeIdsRemoveTheirNotice();
    void noticeEndsWhenClicked_data();
    void noticeEndsWhenClicked();
    void noticeGivenNoTimeDoesNotStay();
    void noticesAtOnePlaceDoNotCoverEachOther_data();
    void noticesAtOnePlaceDoNotCoverEachOther();
    void noticesShowTheirWordsInsideTheScreen_data();
    void noticesShowTheirWordsInsideTheScreen();
    void longNoticeBreaksIntoReadableLines_data();
    void longNoticeBreaksIntoReadableLines();
    void bluePrintTakesStoredLook();
    void pressLeavesHole();
    void windowCoversScreen();
    void withoutCompositorTheWindowIsCutToTheNotices();
    void developerPageFromCurrentFolder();
    void missingPageIsSkipped();

private:
    QString pack;
};

void TestOsd::initTestCase()
{
    pack = builtProgramFolder() + QStringLiteral("/basic.qrs");
    QVERIFY2(QResource::registerResource(pack), qPrintable(pack));
}

void TestOsd::cleanupTestCase()
{
    QResource::unregisterResource(pack);
}

void TestOsd::textDefaults_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("colour");
    QTest::addColumn<int>("sentPosition");
    QTest::addColumn<int>("sentFontSize");
    QTest::addColumn<int>("sentColour");
    QTest::newRow("all -1, empty settings") << "" << -1 << -1 << -1 << 4 << 0 << 2;
    QTest::newRow("all -1, stored options") << "pb=7 fso=3 osdcoButtons=5" << -1 << -1 << -1 << 7 << 3 << 5;
    QTest::newRow("position -1, size 3: colour stays -1") << "" << -1 << 3 << -1 << 4 << 3 << -1;
    QTest::newRow("position -1, colour 1: stored size") << "fso=2" << -1 << -1 << 1 << 4 << 2 << 1;
    QTest::newRow("position 1, size -1: stored size, given colour") << "fso=2" << 1 << -1 << 5 << 1 << 2 << 5;
    QTest::newRow("position 1, size -1, colour -1") << "fso=2 osdcoButtons=3" << 1 << -1 << -1 << 1 << 2 << -1;
    QTest::newRow("all given") << "pb=7" << 0 << 1 << 3 << 0 << 1 << 3;
}

void TestOsd::textDefaults()
{
    QFETCH(QString, stored);
    QFETCH(int, position);
    QFETCH(int, fontSize);
    QFETCH(int, colour);
    TempProgramFolder folder;
    for (const QString &pair : stored.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList kv = pair.split(QLatin1Char('='));
        ProgramFolder::settings()->setValue(kv.at(0) + QStringLiteral("/index"), kv.at(1).toInt());
    }
    OSD osd(nullptr);
    osd.showText(QStringLiteral("hello"), position, fontSize, 3000, colour);
    const QList<Notice> shown = notices(osd);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, 0);
    QCOMPARE(shown.first().message, QStringLiteral("hello"));
    QCOMPARE(shown.first().duration, 3000);
    QTEST(shown.first().position, "sentPosition");
    QTEST(shown.first().fontSize, "sentFontSize");
    QTEST(shown.first().colour, "sentColour");
}

void TestOsd::fixedKinds_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("profile") << 0 << 1 << "Profile 2" << "Profile 2";
    QTest::newRow("dpi 1600") << 1 << 2 << "1600" << "DPI 1600";
    QTest::newRow("volume 35") << 2 << 4 << "35" << "Volume 35";
}

void TestOsd::fixedKinds()
{
    QFETCH(int, which);
    TempProgramFolder folder;
    ProgramFolder::settings()->setValue(QStringLiteral("pb/index"), 6);
    ProgramFolder::settings()->setValue(QStringLiteral("fso/index"), 1);
    OSD osd(nullptr);
    if (which == 0)
        osd.showProfile(QStringLiteral("Profile 2"));
    else if (which == 1)
        osd.showDpi(1600);
    else
        osd.showVolume(35);
    const QList<Notice> shown = notices(osd);
    QCOMPARE(shown.size(), 1);
    QTEST(shown.first().kind, "kind");
    QTEST(shown.first().message, "message");
    QTEST(shown.first().shownText, "shown");
    QCOMPARE(shown.first().duration, 2000);
    QCOMPARE(shown.first().position, 6);
    QCOMPARE(shown.first().fontSize, 1);
    QCOMPARE(shown.first().colour, 2);
}

void TestOsd::noticeIdsRemoveTheirNotice()
{
    TempProgramFolder folder;
    OSD osd(nullptr);
    QCOMPARE(OSD::instance(), &osd);
    const int first = osd.showTextWithResult(QStringLiteral("one"), 4, 0, 60000, -1);
    const int second = osd.showTextWithResult(QStringLiteral("two"), 4, 0, 60000, -1);
    QVERIFY(first > 0);
    QVERIFY(second != first);
    osd.removeOsd(first);
    const QList<Notice> shown = notices(osd);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().message, QStringLiteral("two"));
    // Removing an id twice, or one never given, changes nothing.
    osd.removeOsd(first);
    osd.removeOsd(0);
    QCOMPARE(notices(osd).size(), 1);
    // The page ends a notice when its time is up.
    osd.showText(QStringLiteral("short"), 4, 0, 50, -1);
    QTRY_COMPARE(notices(osd).size(), 1);
}

void TestOsd::noticeEndsWhenClicked_data()
{
    QTest::addColumn<bool>("fit");
    QTest::newRow("with a compositor") << false;
    QTest::newRow("cut to the notices") << true;
}

// A click on a notice ends it; the window takes the pointer over its notices only, so a click
// beside them reaches the desktop below.
void TestOsd::noticeEndsWhenClicked()
{
    QFETCH(bool, fit);
    TempProgramFolder folder;
    OSD::setFitToNotices(fit);
    OSD osd(nullptr);
    OSD::setFitToNotices(std::nullopt);
    osd.showTextWithResult(QStringLiteral("Tea is ready"), 4, 0, 60000u, -1);
    osd.showTextWithResult(QStringLiteral("Stays"), 0, 0, 60000u, -1);
    QTRY_VERIFY(osd.isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&osd));
    QVERIFY(!(osd.windowFlags() & Qt::WindowTransparentForInput));
    const QList<QQuickItem *> items = itemsNamed(osd.view()->rootObject(), QStringLiteral("osdNotice"));
    QCOMPARE(items.size(), 2);
    const QRect notice = items.first()->mapRectToScene(QRectF(0, 0, items.first()->width(), items.first()->height()))
                             .toAlignedRect();
    const QRect other = items.last()->mapRectToScene(QRectF(0, 0, items.last()->width(), items.last()->height()))
                            .toAlignedRect();
    QTRY_COMPARE(osd.mask().rectCount(), 2);
    QVERIFY(osd.mask().contains(notice.center()) && osd.mask().contains(other.center()));
    QVERIFY(!osd.mask().contains(QPoint(notice.right() + 20, notice.center().y())));
    QTest::mouseClick(osd.view(), Qt::LeftButton, {}, notice.center());
    QTRY_COMPARE(notices(osd).size(), 1);
    QCOMPARE(notices(osd).first().message, QStringLiteral("Stays"));
    QTRY_COMPARE(osd.mask().rectCount(), 1);
    QVERIFY(osd.mask().contains(other.center()) && !osd.mask().contains(notice.center()));
}

// A notice asked for no time (a timer's notice with no lead before its alarm) never stays
// on the screen for good.
void TestOsd::noticeGivenNoTimeDoesNotStay()
{
    TempProgramFolder folder;
    OSD osd(nullptr);
    osd.showTextWithResult(QStringLiteral("Lead zero"), 3, 0, 0u, -1);
    QTRY_COMPARE(notices(osd).size(), 0);
}

void TestOsd::noticesAtOnePlaceDoNotCoverEachOther_data()
{
    QTest::addColumn<int>("position");
    QTest::newRow("top left") << 0;
    QTest::newRow("centre") << 4;
    QTest::newRow("bottom right") << 8;
}

// The settings window's sample shows the profile and a text at once, as a profile change
// with a notice of its own does: each stays readable, and inside the screen.
void TestOsd::noticesAtOnePlaceDoNotCoverEachOther()
{
    QFETCH(int, position);
    TempProgramFolder folder;
    OSD osd(nullptr);
    osd.showTextWithResult(QStringLiteral("Profile 1"), position, 1, 60000, -1);
    osd.showTextWithResult(QStringLiteral("This is how notices look."), position, 1, 60000, -1);
    osd.showTextWithResult(QStringLiteral("Third"), position, 0, 60000, -1);
    QQuickItem *root = osd.view()->rootObject();
    const QList<QQuickItem *> items = itemsNamed(root, QStringLiteral("osdNotice"));
    QCOMPARE(items.size(), 3);
    const QRectF screen(0, 0, root->width(), root->height());
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QRectF a = items.at(i)->mapRectToScene(QRectF(0, 0, items.at(i)->width(), items.at(i)->height()));
        QVERIFY2(screen.contains(a), qPrintable(QStringLiteral("notice %1 leaves the screen").arg(i)));
        for (qsizetype j = i + 1; j < items.size(); ++j) {
            const QRectF b = items.at(j)->mapRectToScene(QRectF(0, 0, items.at(j)->width(), items.at(j)->height()));
            QVERIFY2(!a.intersects(b), qPrintable(QStringLiteral("notices %1 and %2 overlap").arg(i).arg(j)));
        }
    }
}

void TestOsd::noticesShowTheirWordsInsideTheScreen_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    const QString longName = QStringLiteral("Profile exported to %1.ini.").arg(QString(120, QLatin1Char('x')));
    const QString words = QStringLiteral("Profile exported to %1.ini.").arg(QStringLiteral("A rather long evening profile name ").repeated(4));
    QTest::newRow("one long word, left") << longName << 0;
    QTest::newRow("one long word, centre") << longName << 4;
    QTest::newRow("many words, right") << words << 8;
    QTest::newRow("a timer's text with a tag") << QStringLiteral("Time's up <b>now</b>") << 4;
}

// A notice breaks its words into lines rather than run off the screen, and shows a user's text
// as it was typed, never read as markup.
void TestOsd::noticesShowTheirWordsInsideTheScreen()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    TempProgramFolder folder;
    OSD osd(nullptr);
    osd.showTextWithResult(text, position, 3, 60000, -1);
    QQuickItem *root = osd.view()->rootObject();
    osd.view()->grabFramebuffer();
    const QStringList found = PageWalk::look(root, QRectF(0, 0, root->width(), root->height()), {},
                                             {QStringLiteral("notice"), QStringLiteral("English")});
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1String("; "))));
    QCOMPARE(notices(osd).value(0).shownText, text);
}

void TestOsd::longNoticeBreaksIntoReadableLines_data()
{
    QTest::addColumn<int>("fontSize");
    QTest::newRow("S") << 0;
    QTest::newRow("M") << 1;
    QTest::newRow("L") << 2;
    QTest::newRow("XL") << 3;
}

// A long notice (a firmware update's failure) on a wide screen breaks into lines no wider
// than a device window; the S size reads like the program's own words, each size a step up.
void TestOsd::longNoticeBreaksIntoReadableLines()
{
    QFETCH(int, fontSize);
    TempProgramFolder folder;
    OSD osd(nullptr);
    const QString failure = QStringLiteral("The firmware could not be written: the keyboard did not answer after the "
                                           "third block. Unplug it, plug it in again and start the update once more.");
    osd.showTextWithResult(QStringLiteral("short"), 4, 0, 60000u, -1);
    QQuickItem *root = osd.view()->rootObject();
    root->setProperty("desktopWidth", 1920);
    root->setProperty("desktopHeight", 1080);
    osd.showTextWithResult(failure, 4, fontSize, 60000u, -1);
    osd.view()->grabFramebuffer();
    const QList<QQuickItem *> items = itemsNamed(root, QStringLiteral("osdNotice"));
    QCOMPARE(items.size(), 2);
    QQuickItem *notice = items.last();
    QVERIFY2(notice->width() <= 1024 - 2 * 40, qPrintable(QStringLiteral("%1 wide").arg(notice->width())));
    QQuickItem *label = nullptr;
    for (QQuickItem *child : notice->childItems()) {
        if (child->inherits("QQuickText"))
            label = child;
    }
    QVERIFY(label);
    QVERIFY2(label->property("lineCount").toInt() >= 2, qPrintable(QStringLiteral("%1 lines, %2 x %3").arg(label->property("lineCount").toInt()).arg(label->width()).arg(label->height())));
    const QStringList found = PageWalk::look(root, QRectF(0, 0, root->width(), root->height()), {},
                                             {QStringLiteral("notice"), QStringLiteral("English")});
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1String("; "))));
    const QList<int> sizes = [&] {
        QList<int> l;
        for (const QVariant &v : root->property("fontSizes").toList())
            l << v.toInt();
        return l;
    }();
    QCOMPARE(sizes.size(), 4);
    const int ordinary = QFontInfo(QGuiApplication::font()).pixelSize();
    QVERIFY2(sizes.at(0) <= ordinary * 3 / 2, qPrintable(QStringLiteral("S is %1 px, the program's words %2 px").arg(sizes.at(0)).arg(ordinary)));
    if (fontSize > 0)
        QVERIFY(sizes.at(fontSize) > sizes.at(fontSize - 1));
}

void TestOsd::bluePrintTakesStoredLook()
{
    TempProgramFolder folder;
    ProgramFolder::settings()->setValue(QStringLiteral("fso/index"), 3);
    ProgramFolder::settings()->setValue(QStringLiteral("pb/index"), 0);
    OSD osd(nullptr);
    // Device code reaches the display through the framework's interface only.
    QCOMPARE(OsdNotices::instance(), &osd);
    OsdNotices::instance()->showBluePrint(QStringLiteral("plan"));
    const QList<Notice> shown = notices(osd);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().message, QStringLiteral("plan"));
    QCOMPARE(shown.first().fontSize, 3);
    QCOMPARE(shown.first().colour, 2);
}

void TestOsd::pressLeavesHole()
{
    TempProgramFolder folder;
    OSD osd(nullptr);
    osd.osdPressed(10, 20);
    const QRegion mask = osd.mask();
    for (int x = 9; x <= 11; ++x) {
        for (int y = 19; y <= 21; ++y)
            QVERIFY2(!mask.contains(QPoint(x, y)), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }
    for (const QPoint &p : {QPoint(8, 20), QPoint(12, 20), QPoint(10, 18), QPoint(10, 22), QPoint(0, 0)})
        QVERIFY(mask.contains(p));
    QVERIFY(osd.windowFlags() & Qt::WindowStaysOnTopHint);
}

void TestOsd::pageComesWithTheFirstNotice_data()
{
    QTest::addColumn<bool>("fit");
    QTest::newRow("with a compositor") << false;
    QTest::newRow("cut to the notices") << true;
}

// A program that shows no notice holds neither the notice page nor a window over the screen.
void TestOsd::pageComesWithTheFirstNotice()
{
    QFETCH(bool, fit);
    TempProgramFolder folder;
    OSD::setFitToNotices(fit);
    OSD osd(nullptr);
    OSD::setFitToNotices(std::nullopt);
    QVERIFY(!osd.findChild<QmlView *>());
    QVERIFY(!osd.isVisible());
    osd.removeOsd(1);
    QVERIFY(!osd.findChild<QmlView *>());
    QVERIFY(osd.showTextWithResult(QStringLiteral("Hello"), 0, 1, 60000u, -1) != 0);
    QVERIFY(osd.findChild<QmlView *>());
    QTRY_VERIFY(osd.isVisible());
}

void TestOsd::windowCoversScreen()
{
    TempProgramFolder folder;
    OSD osd(nullptr);
    const QRect screen = osd.screen()->geometry();
    QCOMPARE(osd.geometry(), screen);
    QCOMPARE(osd.view()->objectProperty(QString(), "desktopWidth").toInt(), screen.width());
    QCOMPARE(osd.view()->objectProperty(QString(), "desktopHeight").toInt(), screen.height());
    QVERIFY(osd.isVisible());
    QVERIFY(osd.testAttribute(Qt::WA_TranslucentBackground));
    // The notices never take the pointer from the desktop below them.
    osd.showTextWithResult(QStringLiteral("Hello"), 0, 1, 60000u, -1);
    QTRY_VERIFY(!osd.mask().isEmpty());
    QVERIFY(!osd.mask().contains(osd.rect().center()));
    QVERIFY(!osd.mask().contains(osd.rect().bottomRight()));
}

void TestOsd::withoutCompositorTheWindowIsCutToTheNotices()
{
    TempProgramFolder folder;
    OSD::setFitToNotices(true);
    OSD osd(nullptr);
    OSD::setFitToNotices(std::nullopt);
    QVERIFY(osd.fitsToNotices());
    QVERIFY2(!osd.isVisible(), "nothing to show: nothing covers the desktop");
    const int id = osd.showTextWithResult(QStringLiteral("Hello"), 0, 1, 60000u, -1);
    QTRY_VERIFY(osd.isVisible());
    const QList<QQuickItem *> items = itemsNamed(osd.view()->rootObject(), QStringLiteral("osdNotice"));
    QCOMPARE(items.size(), 1);
    const QRect notice = items.first()->mapRectToScene(QRectF(0, 0, items.first()->width(), items.first()->height()))
                             .toAlignedRect();
    QCOMPARE(osd.mask().boundingRect(), notice);
    QVERIFY(!osd.mask().contains(osd.rect().center()));
    // A second notice elsewhere is shown too.
    osd.showTextWithResult(QStringLiteral("There"), 8, 1, 60000u, -1);
    QTRY_COMPARE(osd.mask().rectCount(), 2);
    osd.removeOsd(id);
    QTRY_COMPARE(osd.mask().rectCount(), 1);
    QVERIFY(!osd.mask().contains(notice.center()));
}

void TestOsd::developerPageFromCurrentFolder()
{
    TempProgramFolder folder;
    QTemporaryDir work;
    QFile ini(work.filePath(QStringLiteral("__dev__.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[qml]\nsettingsOSD=pages/notice.qml\n");
    ini.close();
    QVERIFY(QDir().mkpath(work.filePath(QStringLiteral("pages"))));
    QFile page(work.filePath(QStringLiteral("pages/notice.qml")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("import QtQuick\nItem { property int desktopWidth; property int desktopHeight;\n"
               " function addOsd(k, t, d, p, f, c) { return 42 } }\n");
    page.close();
    CurrentFolder here(work.path());
    OSD osd(nullptr);
    QCOMPARE(osd.view()->source(), QUrl::fromLocalFile(work.filePath(QStringLiteral("pages/notice.qml"))));
    QCOMPARE(osd.showTextWithResult(QStringLiteral("x"), -1, -1, 1000, -1), 42);
}

void TestOsd::missingPageIsSkipped()
{
    TempProgramFolder folder;
    QTemporaryDir work;
    QFile ini(work.filePath(QStringLiteral("__dev__.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.close();
    CurrentFolder here(work.path());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("osd.qml"));
    OSD osd(nullptr);
    QVERIFY(!osd.view()->rootObject());
    QCOMPARE(osd.showTextWithResult(QStringLiteral("x"), -1, -1, 1000, -1), 0);
    osd.showDpi(800);
    osd.removeOsd(1);
    osd.showBluePrint(QStringLiteral("y"));
}

QTEST_MAIN(TestOsd)
#include "tst_osd.moc"
