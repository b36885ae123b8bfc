#include "framework/qmlview.h"
#include "tests/kit/testkit.h"

#include <QFile>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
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

// A shown view of the page of controls, with the keys.
struct ControlsPage
{
    QmlView view;
    bool open()
    {
        if (!view.load(QUrl(QStringLiteral("qrc:/tst/controls.qml"))))
            return false;
        view.resize(640, 480);
        view.show();
        view.activateWindow();
        if (!QTest::qWaitForWindowActive(&view))
            return false;
        view.setFocus(Qt::OtherFocusReason);
        return view.hasFocus();
    }
    // Found among the items, as a list's entries are no children of the page's objects.
    QQuickItem *item(const QString &name) const { return below(view.rootObject(), name); }
    static QQuickItem *below(QQuickItem *item, const QString &name)
    {
        if (!item || item->objectName() == name)
            return item;
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children) {
            if (QQuickItem *found = below(child, name))
                return found;
        }
        return nullptr;
    }
    bool focus(const QString &name)
    {
        QQuickItem *control = item(name);
        if (!control)
            return false;
        control->forceActiveFocus(Qt::TabFocusReason);
        return control->hasActiveFocus();
    }
    int presses(const QString &name) { return view.callRoot("count", {name}).toInt(); }
    // Where an item lies in the window.
    QRectF place(QQuickItem *item) const
    {
        return item->mapRectToItem(view.quickWindow()->contentItem(), item->boundingRect());
    }
    // Whether the frame shows round the item: over its edges, and no more than a few pixels off.
    QString framesRound(QQuickItem *item) const
    {
        QQuickItem *frame = view.focusFrame();
        if (!frame || !frame->isVisible())
            return QStringLiteral("no frame shows");
        const QRectF at = place(frame);
        const QRectF around = place(item);
        if (!at.contains(around) || !around.adjusted(-5, -5, 5, 5).contains(at))
            return QStringLiteral("the frame lies at %1,%2 %3x%4, the control at %5,%6 %7x%8")
                .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())
                .arg(around.x()).arg(around.y()).arg(around.width()).arg(around.height());
        return QString();
    }
};

// A press and a release of the key, held for repeats autorepeated presses in between.
void pressKey(QWidget *to, int key, int repeats = 0)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &down);
    for (int i = 0; i < repeats; ++i) {
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(to, &up);
        QKeyEvent again(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(to, &again);
    }
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &up);
}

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
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void focusFrameGoesRoundTheControl_data();
    void focusFrameGoesRoundTheControl();
    void focusFrameFollowsTheControl();

private:
    QString pack;
    QString commonPack;
};

void TestQmlView::initTestCase()
{
    // The two test packs hold one page path from sources of a checkout, which may carry the same
    // modification time: the compiled pages kept on disk are told apart by that time, so they
    // would stand in for each other (a pack built from an edited page has a later one).
    qputenv("QML_DISABLE_DISK_CACHE", "1");
    pack = builtProgramFolder() + QStringLiteral("/tst_qmlpage.qrs");
    QVERIFY2(QResource::registerResource(pack), qPrintable(pack));
    // The packs' own components, which the page of controls shows beside the library's.
    commonPack = builtProgramFolder() + QStringLiteral("/basic.qrs");
    QVERIFY2(QResource::registerResource(commonPack), qPrintable(commonPack));
}

void TestQmlView::cleanupTestCase()
{
    QResource::unregisterResource(pack);
    QResource::unregisterResource(commonPack);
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


void TestQmlView::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("repeats");
    QTest::addColumn<bool>("deviceTakesIt");
    QTest::addColumn<QString>("counted");
    QTest::addColumn<int>("presses");
    QTest::newRow("button") << "button" << int(Qt::Key_Return) << 0 << false << "button" << 1;
    QTest::newRow("tool button, keypad Enter") << "toolButton" << int(Qt::Key_Enter) << 0 << false << "toolButton" << 1;
    QTest::newRow("check box") << "checkBox" << int(Qt::Key_Return) << 0 << false << "checkBox" << 1;
    QTest::newRow("radio button") << "radioButton" << int(Qt::Key_Return) << 0 << false << "radioButton" << 1;
    QTest::newRow("tab") << "tabButton" << int(Qt::Key_Return) << 0 << false << "tabButton" << 1;
    QTest::newRow("list entry") << "entry0" << int(Qt::Key_Return) << 0 << false << "entry" << 1;
    QTest::newRow("held, pressed once") << "button" << int(Qt::Key_Return) << 3 << false << "button" << 1;
    // A key the device takes on the computer is its own, on either kind of button.
    QTest::newRow("device's Enter, button") << "button" << int(Qt::Key_Return) << 0 << true << "button" << 0;
    QTest::newRow("device's Space, button") << "button" << int(Qt::Key_Space) << 0 << true << "button" << 0;
    QTest::newRow("device's Enter, packs' button") << "plainButton" << int(Qt::Key_Return) << 0 << true << "plainButton" << 0;
}

void TestQmlView::enterPressesTheFocusedButton()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(int, repeats);
    QFETCH(bool, deviceTakesIt);
    QFETCH(QString, counted);
    QFETCH(int, presses);
    ControlsPage page;
    QVERIFY(page.open());
    if (deviceTakesIt)
        page.view.setKeptFromButtons([](const QKeyEvent &) { return true; });
    QVERIFY(page.focus(control));
    pressKey(&page.view, key, repeats);
    QCOMPARE(page.presses(counted), presses);
    // The press is over: the button is not left down.
    QVERIFY(!page.item(control)->property("pressed").toBool());
}

void TestQmlView::focusFrameGoesRoundTheControl_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("framed");
    QTest::newRow("button") << "button" << "button";
    QTest::newRow("packs' button") << "plainButton" << "plainButton";
    QTest::newRow("tab") << "tabButton" << "tabButton";
    QTest::newRow("list entry") << "entry1" << "entry1";
    QTest::newRow("check box") << "checkBox" << "checkBox";
    QTest::newRow("slider") << "slider" << "slider";
    QTest::newRow("spin box") << "spinBoxFixed" << "spinBoxFixed";
    // The keys are in its number field; the frame goes round the whole box.
    QTest::newRow("spin box typed into") << "spinBox" << "spinBox";
    QTest::newRow("packs' tab bar: its shown tab") << "plainTabBar" << "plainTab0";
}

void TestQmlView::focusFrameGoesRoundTheControl()
{
    QFETCH(QString, control);
    QFETCH(QString, framed);
    ControlsPage page;
    QVERIFY(page.open());
    QVERIFY(page.focus(control));
    const QString why = page.framesRound(page.item(framed));
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

// The frame goes with its control: to the tab shown next, with a scrolled list, away with the keys.
void TestQmlView::focusFrameFollowsTheControl()
{
    ControlsPage page;
    QVERIFY(page.open());
    QVERIFY(page.focus(QStringLiteral("plainTabBar")));
    page.item(QStringLiteral("plainTabBar"))->setProperty("currentIndex", 1);
    QString why = page.framesRound(page.item(QStringLiteral("plainTab1")));
    QVERIFY2(why.isEmpty(), qPrintable(why));

    QVERIFY(page.focus(QStringLiteral("entry1")));
    page.item(QStringLiteral("list"))->setProperty("contentY", 20);
    why = page.framesRound(page.item(QStringLiteral("entry1")));
    QVERIFY2(why.isEmpty(), qPrintable(why));
    // Scrolled out of its list, the entry takes the frame with it.
    page.item(QStringLiteral("list"))->setProperty("contentY", 200);
    QVERIFY(page.item(QStringLiteral("entry1"))->hasActiveFocus());
    QVERIFY(!page.view.focusFrame()->isVisible());

    QVERIFY(page.focus(QStringLiteral("button")));
    QVERIFY(page.view.focusFrame()->isVisible());
    page.view.clearFocus();
    QVERIFY(!page.view.focusFrame()->isVisible());
}

QTEST_MAIN(TestQmlView)
#include "tst_qmlview.moc"
