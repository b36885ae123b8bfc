#include "framework/qmlview.h"
#include "tests/kit/testkit.h"

#include <QResource>
#include <QTest>

namespace {

class PublishedWindow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString version READ version CONSTANT)
public:
    QString version() const { return QStringLiteral("7"); }
};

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

private:
    QString pack;
};

void TestQmlView::initTestCase()
{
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

QTEST_MAIN(TestQmlView)
#include "tst_qmlview.moc"
