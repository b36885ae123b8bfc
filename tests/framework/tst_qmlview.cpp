#include "framework/qmlview.h"
#include "tests/kit/testkit.h"

#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QResource>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <utility>

namespace {

class PublishedWindow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString version READ version CONSTANT)
public:
    explicit PublishedWindow(QString version = QStringLiteral("7")) : shownVersion(std::move(version)) {}
    QString version() const { return shownVersion; }

private:
    QString shownVersion;
};

const QUrl PageUrl(QStringLiteral("qrc:/tst/page.qml"));

} // namespace

class TestQmlView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void loadsPageFromBuiltPack();
    void callsByObjectName_data();
    void callsByObjectName();
    void missingPageFailsCleanly();
    void sharedEnginePagesKeepTheirOwnNames();
    void packOfOtherBytesIsCompiledAnew_data();
    void packOfOtherBytesIsCompiledAnew();

private:
    QString pack;
};

void TestQmlView::initTestCase()
{
    // The two test packs hold one page path from sources of a checkout, which may carry the same
    // modification time: the compiled pages kept on disk are told apart by that time, so they
    // would stand in for each other (a pack built from an edited page has a later one).
    qputenv("QML_DISABLE_DISK_CACHE", "1");
    pack = builtProgramFolder() + QStringLiteral("/tst_qmlpage.qrs");
    QVERIFY2(QResource::registerResource(pack), qPrintable(pack));
}

void TestQmlView::cleanupTestCase()
{
    QResource::unregisterResource(pack);
}

void TestQmlView::loadsPageFromBuiltPack()
{
    PublishedWindow window;
    QmlView view;
    QVERIFY(view.load(QUrl(QStringLiteral("qrc:/tst/page.qml")), QStringLiteral("TestWidget"), &window));
    QVERIFY(view.rootObject());
    // The page was complete before the window was published, and its binding caught up after.
    QCOMPARE(view.objectProperty(QString(), "seenAtStart").toString(), QStringLiteral("undefined"));
    QCOMPARE(view.objectProperty(QString(), "version").toString(), QStringLiteral("7"));
    QCOMPARE(view.callRoot("askWidget").toString(), QStringLiteral("7"));
    QCOMPARE(view.objectProperty(QStringLiteral("label"), "text").toString(), QStringLiteral("start"));
    view.resize(320, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(!view.grabFramebuffer().isNull());
}

void TestQmlView::callsByObjectName_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<bool>("called");
    QTest::addColumn<QString>("labelText");
    QTest::newRow("root by empty name") << QString() << QByteArray("addOsd") << QVariantList{2, "1600"} << true
                                        << "2:1600";
    QTest::newRow("root by its name") << "root" << QByteArray("addOsd") << QVariantList{0, "P1"} << true << "0:P1";
    QTest::newRow("descendant") << "label" << QByteArray("setItems")
                                << QVariantList{QStringList{"a", "b"}, QStringList{"c"}} << true << "a,b|c";
    QTest::newRow("unknown object skipped") << "nothere" << QByteArray("setItems") << QVariantList{} << false
                                            << "start";
    QTest::newRow("unknown function skipped") << "label" << QByteArray("noSuchFunction") << QVariantList{1}
                                              << false << "start";
    QTest::newRow("wrong argument count skipped") << QString() << QByteArray("addOsd") << QVariantList{1}
                                                  << false << "start";
}

void TestQmlView::callsByObjectName()
{
    QFETCH(QString, object);
    QFETCH(QByteArray, function);
    QFETCH(QVariantList, args);
    QFETCH(bool, called);
    QFETCH(QString, labelText);
    QmlView view;
    QVERIFY(view.load(QUrl(QStringLiteral("qrc:/tst/page.qml"))));
    bool wasCalled = !called;
    view.call(object, function.constData(), args, &wasCalled);
    QCOMPARE(wasCalled, called);
    QCOMPARE(view.objectProperty(QStringLiteral("label"), "text").toString(), labelText);
    QCOMPARE(view.objectProperty(QString(), "calls").toInt(), called && function == "addOsd" ? 1 : 0);
}

void TestQmlView::missingPageFailsCleanly()
{
    QmlView view;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*"));
    QVERIFY(!view.load(QUrl(QStringLiteral("qrc:/tst/none.qml")), QStringLiteral("TestWidget"), this));
    bool called = true;
    QVERIFY(!view.callRoot("addOsd", {1, "x"}, &called).isValid());
    QVERIFY(!called);
    QVERIFY(!view.setObjectProperty(QStringLiteral("label"), "text", "x"));
}

// Pages made by one engine: what is published to one reaches no other.
void TestQmlView::sharedEnginePagesKeepTheirOwnNames()
{
    PublishedWindow seven(QStringLiteral("7"));
    PublishedWindow eight(QStringLiteral("8"));
    QmlView first(QmlView::sharedEngine(), nullptr);
    QmlView second(QmlView::sharedEngine(), nullptr);
    QmlView unnamed(QmlView::sharedEngine(), nullptr);
    QVERIFY(first.load(PageUrl, QStringLiteral("TestWidget"), &seven));
    QVERIFY(second.load(PageUrl, QStringLiteral("TestWidget"), &eight));
    QVERIFY(unnamed.load(PageUrl));
    QCOMPARE(first.engine(), second.engine());
    QCOMPARE(first.objectProperty(QString(), "version").toString(), QStringLiteral("7"));
    QCOMPARE(second.objectProperty(QString(), "version").toString(), QStringLiteral("8"));
    QCOMPARE(second.callRoot("askWidget").toString(), QStringLiteral("8"));
    QCOMPARE(unnamed.objectProperty(QString(), "seenAtStart").toString(), QStringLiteral("undefined"));
    QCOMPARE(unnamed.objectProperty(QString(), "version").toString(), QString());
    // A name given later reaches its own page alone.
    first.pageContext()->setContextProperty(QStringLiteral("TestWidget"), &eight);
    QCOMPARE(first.objectProperty(QString(), "version").toString(), QStringLiteral("8"));
    QCOMPARE(unnamed.objectProperty(QString(), "version").toString(), QString());
}

void TestQmlView::packOfOtherBytesIsCompiledAnew_data()
{
    QTest::addColumn<bool>("otherBytes");
    QTest::addColumn<bool>("firstStillShown");
    QTest::addColumn<QString>("secondEdition");
    QTest::addColumn<bool>("secondShared");
    // A copy of the same pack elsewhere (another program folder) is what the engine compiled.
    QTest::newRow("same bytes, first still shown") << false << true << "" << true;
    QTest::newRow("other bytes, first closed") << true << false << "other" << true;
    QTest::newRow("other bytes, first still shown") << true << true << "other" << false;
}

void TestQmlView::packOfOtherBytesIsCompiledAnew()
{
    QFETCH(bool, otherBytes);
    QFETCH(bool, firstStillShown);
    QFETCH(QString, secondEdition);
    QFETCH(bool, secondShared);
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("tst_qmlpage.qrs"));
    QVERIFY(QFile::copy(pack, copy));
    const QString secondPack = otherBytes ? builtProgramFolder() + QStringLiteral("/tst_qmlother.qrs") : copy;

    std::unique_ptr<QmlView> first(QmlView::forPack(QStringLiteral("tst"), pack, nullptr));
    QVERIFY(first->load(PageUrl));
    QCOMPARE(first->engine(), QmlView::sharedEngine());
    QCOMPARE(first->objectProperty(QString(), "edition").toString(), QString());
    if (!firstStillShown)
        first.reset();

    QVERIFY(QResource::unregisterResource(pack));
    QVERIFY(QResource::registerResource(secondPack));
    std::unique_ptr<QmlView> second(QmlView::forPack(QStringLiteral("tst"), secondPack, nullptr));
    const bool loaded = second->load(PageUrl);
    const QString edition = second->objectProperty(QString(), "edition").toString();
    const bool shared = second->engine() == QmlView::sharedEngine();
    const QString firstEdition = first ? first->objectProperty(QString(), "edition").toString() : QString();
    second.reset();
    first.reset();
    QVERIFY(QResource::unregisterResource(secondPack));
    QVERIFY(QResource::registerResource(pack));

    QVERIFY(loaded);
    QCOMPARE(edition, secondEdition);
    QCOMPARE(shared, secondShared);
    // The page shown first stays as it was made.
    QCOMPARE(firstEdition, QString());
}

QTEST_MAIN(TestQmlView)
#include "tst_qmlview.moc"
