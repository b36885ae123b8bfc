#include "framework/folderlisting.h"
#include "framework/qmlview.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A page with one browser that counts how often it got new lists.
const char browserPage[] = R"(import QtQuick
Item {
    Item {
        objectName: "fb"
        property string path: ""
        property string dirName: ""
        property var dirs: []
        property var files: []
        property int calls: 0
        function setItems(d, f) { dirs = d; files = f; calls++ }
    }
}
)";

bool touch(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly);
}

QStringList strings(const QVariant &v)
{
    return v.toStringList();
}

} // namespace

class TestFolderListing : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void choosesFolder_data();
    void choosesFolder();
    void refusesProgramFolder();
    void rootHasNoName_data();
    void rootHasNoName();
    void walkEndsOnUnshortenablePath();
    void listsSortedAndFiltered();
    void browserGetsFolderAndLists();
    void refreshOnlyWhenChanged();
    void unknownBrowserIsIgnored();

private:
    // Loads a page with one browser "fb" into view.
    bool loadBrowserPage(QmlView &view);

    std::unique_ptr<QTemporaryDir> tmp;
    QString root;   // <tmp>/D, standing for a drive
    QString program;
};

void TestFolderListing::init()
{
    tmp = std::make_unique<QTemporaryDir>();
    root = tmp->filePath(QStringLiteral("D"));
    program = root + QStringLiteral("/prog");
    for (const char *dir : {"a/b/c", "a/e", "prog/Macro"})
        QVERIFY(QDir().mkpath(root + QLatin1Char('/') + QLatin1String(dir)));
}

bool TestFolderListing::loadBrowserPage(QmlView &view)
{
    const QString pageFile = tmp->filePath(QStringLiteral("browser.qml"));
    QFile page(pageFile);
    if (!page.open(QIODevice::WriteOnly) || page.write(browserPage) < 0)
        return false;
    page.close();
    return view.load(QUrl::fromLocalFile(pageFile));
}

void TestFolderListing::cleanup()
{
    tmp.reset();
}

void TestFolderListing::choosesFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("dirName");
    QTest::addColumn<QString>("expectedPath");
    QTest::addColumn<QString>("expectedDirName");
    QTest::newRow("dot shows the folder itself") << "a/b" << "." << "a" << "b";
    QTest::newRow("dot-dot goes up one level") << "a/b" << ".." << "" << "a";
    QTest::newRow("sub-folder name goes into it") << "a/b" << "c" << "a/b" << "c";
    QTest::newRow("deleted sub-folder shows its parent") << "a/b" << "gone" << "a" << "b";
    QTest::newRow("vanished folders lead to the nearest ancestor") << "a/x/y/z" << "." << "" << "a";
    QTest::newRow("dot parts are dropped") << "a/./b/../e" << "." << "a" << "e";
    QTest::newRow("program folder's sub-folder is allowed") << "prog" << "Macro" << "prog" << "Macro";
}

void TestFolderListing::choosesFolder()
{
    QFETCH(QString, path);
    QFETCH(QString, dirName);
    QFETCH(QString, expectedPath);
    QFETCH(QString, expectedDirName);
    const auto listing = FolderListing::list(root + QLatin1Char('/') + path, dirName, {}, true, program);
    QVERIFY(listing);
    QCOMPARE(listing->path, expectedPath.isEmpty() ? root : root + QLatin1Char('/') + expectedPath);
    QCOMPARE(listing->dirName, expectedDirName);
}

void TestFolderListing::refusesProgramFolder()
{
    QVERIFY(!FolderListing::list(root, QStringLiteral("prog"), {}, true, program));
    QVERIFY(!FolderListing::list(program, QStringLiteral("."), {}, true, program));
    QVERIFY(!FolderListing::list(program + QStringLiteral("/Macro"), QStringLiteral(".."), {}, true, program));
    // Where going up would be refused, the listing offers no way up; one level lower it does.
    QVERIFY(QDir().mkpath(program + QStringLiteral("/Sound/clips")));
    const auto top = FolderListing::list(program + QStringLiteral("/Sound"), QStringLiteral("."), {}, true, program);
    QVERIFY(top);
    QVERIFY(!top->dirs.contains(QStringLiteral("..")));
    QVERIFY(top->dirs.contains(QStringLiteral("clips")));
    const auto below = FolderListing::list(program + QStringLiteral("/Sound"), QStringLiteral("clips"), {}, true, program);
    QVERIFY(below);
    QVERIFY(below->dirs.contains(QStringLiteral("..")));
}

void TestFolderListing::rootHasNoName_data()
{
    QTest::addColumn<QString>("dirName");
    QTest::newRow("the root itself") << ".";
    QTest::newRow("up from the root") << "..";
}

void TestFolderListing::rootHasNoName()
{
    QFETCH(QString, dirName);
    const auto listing = FolderListing::list(QDir::rootPath(), dirName, {}, true, program);
    QVERIFY(listing);
    QCOMPARE(listing->path, QDir::rootPath());
    QVERIFY(listing->dirName.isEmpty());
    QVERIFY(listing->dirs.contains(QStringLiteral(".")));
}

void TestFolderListing::walkEndsOnUnshortenablePath()
{
    QVERIFY(!FolderListing::list(QStringLiteral("nowhere-at-all"), QStringLiteral("."), {}, true, program));
    QVERIFY(!FolderListing::list(QString(), QStringLiteral("."), {}, true, program));
}

void TestFolderListing::listsSortedAndFiltered()
{
    const QString dir = root + QStringLiteral("/a/e");
    for (const char *file : {"x.ahk", "y.ahk", "Z.ahk", "a.b.ahk", "note.txt", ".hidden.ahk", "W.AHK"})
        QVERIFY(touch(dir + QLatin1Char('/') + QLatin1String(file)));
    QVERIFY(QDir().mkpath(dir + QStringLiteral("/sub")));
    QVERIFY(QDir().mkpath(dir + QStringLiteral("/Big")));
    QVERIFY(QDir().mkpath(dir + QStringLiteral("/.secret")));
    QVERIFY(QDir().mkpath(dir + QStringLiteral("/-x")));

    const auto shown = FolderListing::list(dir, QStringLiteral("."), {QStringLiteral("*.ahk")}, false, program);
    QVERIFY(shown);
    // Patterns ignore letter case; the order is by character code.
    QCOMPARE(shown->files, QStringList({"W", "Z", "a", "x", "y"}));
    QCOMPARE(shown->dirs, QStringList({"-x", ".", "..", "Big", "sub"}));

    const auto withExtensions = FolderListing::list(dir, QStringLiteral("."), {QStringLiteral("*.ahk"), QStringLiteral("*.txt")},
                                                    true, program);
    QVERIFY(withExtensions);
    QCOMPARE(withExtensions->files, QStringList({"W.AHK", "Z.ahk", "a.b.ahk", "note.txt", "x.ahk", "y.ahk"}));
}

void TestFolderListing::browserGetsFolderAndLists()
{
    QVERIFY(touch(root + QStringLiteral("/a/b/m.ahk")));
    QmlView view;
    QVERIFY(loadBrowserPage(view));

    FolderListing::setDir(&view, QStringLiteral("fb"), root + QStringLiteral("/a/b"), QStringLiteral("."),
                          {QStringLiteral("*.ahk")}, true, program);
    QCOMPARE(view.objectProperty(QStringLiteral("fb"), "path").toString(), root + QStringLiteral("/a"));
    QCOMPARE(view.objectProperty(QStringLiteral("fb"), "dirName").toString(), QStringLiteral("b"));
    QCOMPARE(strings(view.objectProperty(QStringLiteral("fb"), "dirs")), QStringList({".", "..", "c"}));
    QCOMPARE(strings(view.objectProperty(QStringLiteral("fb"), "files")), QStringList({"m.ahk"}));

    // Refused: the browser stays where it was and gets nothing.
    FolderListing::setDir(&view, QStringLiteral("fb"), root, QStringLiteral("prog"), {}, true, program);
    QCOMPARE(view.objectProperty(QStringLiteral("fb"), "dirName").toString(), QStringLiteral("b"));
    QCOMPARE(view.objectProperty(QStringLiteral("fb"), "calls").toInt(), 1);
}

void TestFolderListing::refreshOnlyWhenChanged()
{
    QVERIFY(touch(root + QStringLiteral("/a/e/1.wav")));
    QVERIFY(touch(root + QStringLiteral("/a/e/2.wav")));
    QmlView view;
    QVERIFY(loadBrowserPage(view));
    const QString fb = QStringLiteral("fb");
    const QVariantList wav = {QStringLiteral("*.wav")};
    const QStringList dirs = {".", ".."};

    view.setObjectProperty(fb, "path", QStringLiteral("stale"));
    FolderListing::refreshDir(&view, fb, root + QStringLiteral("/a/e"), QStringLiteral("."), wav, true, dirs,
                              {"1.wav", "2.wav"}, program);
    QCOMPARE(view.objectProperty(fb, "calls").toInt(), 0);
    QCOMPARE(view.objectProperty(fb, "path").toString(), root + QStringLiteral("/a"));

    // Same texts in another order count as a change.
    FolderListing::refreshDir(&view, fb, root + QStringLiteral("/a/e"), QStringLiteral("."), wav, true, dirs,
                              {"2.wav", "1.wav"}, program);
    QCOMPARE(view.objectProperty(fb, "calls").toInt(), 1);

    QVERIFY(touch(root + QStringLiteral("/a/e/3.wav")));
    FolderListing::refreshDir(&view, fb, root + QStringLiteral("/a"), QStringLiteral("e"), wav, true, dirs,
                              {"1.wav", "2.wav"}, program);
    QCOMPARE(view.objectProperty(fb, "calls").toInt(), 2);
    QCOMPARE(strings(view.objectProperty(fb, "files")), QStringList({"1.wav", "2.wav", "3.wav"}));
}

void TestFolderListing::unknownBrowserIsIgnored()
{
    // A page with a browser of another name: that one is left alone.
    QmlView empty;
    FolderListing::setDir(&empty, QStringLiteral("fb"), root, QStringLiteral("."), {}, true, program);
    FolderListing::setDir(nullptr, QStringLiteral("fb"), root, QStringLiteral("."), {}, true, program);
    QmlView view;
    QVERIFY(loadBrowserPage(view));
    FolderListing::setDir(&view, QStringLiteral("noSuchBrowser"), root, QStringLiteral("."), {}, true, program);
    QCOMPARE(view.objectProperty(QStringLiteral("fb"), "calls").toInt(), 0);
    QCOMPARE(view.objectProperty(QStringLiteral("fb"), "path").toString(), QString());
}

QTEST_MAIN(TestFolderListing)
#include "tst_folderlisting.moc"
