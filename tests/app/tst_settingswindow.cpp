#include "app/devicefamilies.h"
#include "app/hintfile.h"
#include "app/kelm.h"
#include "app/msgbox.h"
#include "app/scriptvalues.h"
#include "app/osd.h"
#include "app/widget.h"
#include "framework/hiddevice.h"
#include "framework/hiddeviceui.h"
#include "framework/qmlview.h"
#include "headset/cm108ah.h"
#include "headset/cm108ahvirtualspeaker.h"
#include "headset/cm108b.h"
#include "headset/cm108bvirtualspeaker.h"
#include "sim/cm108b/simosconf.h"
#include "platform/hid/hidpacing.h"
#include "sim/cm108ah/simcm108ahdriver.h"
#include "sim/simbus.h"
#include "sim/simdevice.h"
#include "tests/app/boxanswers.h"
#include "tests/app/shellfixture.h"
#include "tests/kit/pagedriver.h"
#include "tests/kit/presscount.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QJSEngine>
#include <QPointer>
#include <QQuickItem>
#include <QRawFont>
#include <QRegularExpression>
#include <QResource>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QQmlContext>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

int windowsMade = 0;

// The CM108AH driver of a test, with or without a headset; outlives the shell built after it.
struct SimulatedAhDriver
{
    SimCm108ahDriver driver;
    explicit SimulatedAhDriver(bool headset)
    {
        if (headset)
            driver.addDevice(SimCm108ahDriver::defaultPath);
        KsDriver::setInstance(&driver);
    }
    ~SimulatedAhDriver() { KsDriver::setInstance(nullptr); }
};
QList<int> languagesSet;
QStringList windowCalls;

class ListedDeviceUI : public HIDDeviceUI
{
    Q_OBJECT
public:
    ListedDeviceUI(QWidget *parent, HIDDevice *dev) : HIDDeviceUI(parent, dev) {}
    int deviceType() override { return 3; }
    void setLanguage(int index) override { languagesSet << index; }
    void setKeyMap(int index) override { windowCalls << QStringLiteral("keymap %1").arg(index); }
    void setBackgrounds(QStringList names) override { windowCalls << QStringLiteral("backgrounds ") + names.join(','); }
    void setBackgroundIndex(int index) override { windowCalls << QStringLiteral("background %1").arg(index); }
};

class ListedDevice : public HIDDevice
{
    Q_OBJECT
public:
    bool isModified() override { return false; }
    void applyChanges() override {}
    void updateFirmware(QString) override {}
    QString firmwareVersion() override { return QStringLiteral("1.00"); }
    HIDDeviceUI *createUI(QWidget *parent) override
    {
        ++windowsMade;
        folderAtCreation = QDir::currentPath();
        return new ListedDeviceUI(parent, this);
    }
    void switchProfileByApplication(QString) override {}
    void recordKeyState(uint, bool, qint64, QPoint) override {}
    void retranslate() override {}
    void switchProfileByHotKey(QString) override {}
    QStringList profileHotKeys() override { return {}; }
    static QString folderAtCreation;
};
QString ListedDevice::folderAtCreation;

std::unique_ptr<SimDevice> settingsDrask(const QString &name)
{
    QList<SimInterface> interfaces;
    SimInterface i;
    i.path = QStringLiteral("sim/%1/0").arg(name);
    i.vendorId = 0x1B80;
    i.productId = 0xB401;
    i.usagePage = 0xFF01;
    i.usage = 1;
    interfaces << i;
    return std::make_unique<SimDevice>(interfaces);
}

// What the settings file on disk holds for a "group/key": read from the file itself, since a
// second QSettings in this process would see unsynced values too.
QVariant stored(const ShellFixture &f, const QString &key)
{
    QFile file(f.folder.filePath(QStringLiteral("Settings/settings.ini")));
    if (!file.open(QIODevice::ReadOnly))
        return QVariant();
    const qsizetype slash = key.indexOf(QLatin1Char('/'));
    const QString group = slash < 0 ? QStringLiteral("General") : key.left(slash);
    const QString name = key.mid(slash + 1) + QLatin1Char('=');
    QString current = QStringLiteral("General");
    for (QString line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            current = line.mid(1, line.size() - 2);
        else if (current == group && line.startsWith(name))
            return line.mid(name.size());
    }
    return QVariant();
}

QObject *contextObject(KELM *window, const char *name)
{
    return window->view()->rootContext()->contextProperty(QLatin1String(name)).value<QObject *>();
}

// The first item below item whose page type is the named one.
QQuickItem *firstOfType(QQuickItem *item, const char *type)
{
    if (!item)
        return nullptr;
    if (QByteArray(item->metaObject()->className()).startsWith(type))
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = firstOfType(child, type))
            return found;
    }
    return nullptr;
}

// The visible item below item that reads text.
QQuickItem *shownWithText(QQuickItem *item, const QString &text)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->property("text").toString() == text)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = shownWithText(child, text))
            return found;
    }
    return nullptr;
}

int consoleCount(KELM *window)
{
    return window->view()->call(QStringLiteral("console"), "count").toInt();
}

// The hint keys the pages of the packs ask for: literal keys of hint calls, the drop-downs of
// the settings page (their object name is their hint key) and the key of every key-assignment
// category of every family, made the way the pages make it.
QStringList hintKeysOfThePages(QString *error)
{
    const QString packs = sourceFolder() + QStringLiteral("/packs");
    QSet<QString> keys;
    const QRegularExpression literalCall(QStringLiteral(R"re(\.hint\(\s*"([^"]+)"\s*\))re"));
    const QRegularExpression dropdown(QStringLiteral(R"re(Dropdown\s*\{[^}]*?objectName:\s*"([^"]+)")re"));
    QDirIterator qml(packs, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (qml.hasNext()) {
        QFile file(qml.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpression *pattern : {&literalCall, &dropdown}) {
            auto it = pattern->globalMatch(text);
            while (it.hasNext())
                keys.insert(it.next().captured(1));
        }
    }

    // A script with the shared scripts it imports from the basic pack's "common" folder put
    // before it: their functions become global ones, which the import's name then stands for.
    const QRegularExpression sharedImport(QStringLiteral("^\\.import\\s+\"(?:\\.\\./)*(common/[^\"]+)\"\\s+as\\s+(\\w+)\\s*$"),
                                          QRegularExpression::MultilineOption);
    std::function<QString(const QString &)> script = [&](const QString &relative) {
        QFile file(packs + QLatin1Char('/') + relative);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read ") + relative;
            return QString();
        }
        QString text = QString::fromUtf8(file.readAll()).remove(QStringLiteral(".pragma library"));
        for (QRegularExpressionMatch m = sharedImport.match(text); m.hasMatch(); m = sharedImport.match(text)) {
            text.replace(m.capturedStart(), m.capturedLength(),
                         script(m.captured(1)) + QStringLiteral("\nvar %1 = this;").arg(m.captured(2)));
        }
        return text;
    };
    QJSEngine engine;
    engine.evaluate(QStringLiteral("function QT_TRANSLATE_NOOP(context, text) { return text }"));
    const QJSValue made = engine.evaluate(script(QStringLiteral("common/hintkeys.js")));
    const QJSValue categoryKey = engine.globalObject().property(QStringLiteral("categoryKey"));
    if (made.isError() || !categoryKey.isCallable()) {
        *error = QStringLiteral("no categoryKey in hintkeys.js");
        return {};
    }
    // Each family's categories, with the arguments that make its longest lists.
    const struct { const char *file; const char *call; } families[] = {
        {"drask/models.js", "categories({isCeldor: true, profileCount: 6, aimDpiValues: [400]})"},
        {"drask/models.js", "categories({isCeldor: false, profileCount: 6, aimDpiValues: [400]})"},
        {"korvorgb/pack/korvorgb/models.js", "categories()"},
        {"korvoq7/pack/korvoq7/models.js", "categories()"},
        {"tolm/functions.js", "categories(10)"},
        {"quarilrgb/pack/quaril/functions.js", "categories()"},
    };
    for (const auto &family : families) {
        QJSEngine own;
        own.evaluate(QStringLiteral("function QT_TRANSLATE_NOOP(context, text) { return text }"));
        own.evaluate(script(QLatin1String(family.file)));
        const QJSValue list = own.evaluate(QLatin1String(family.call));
        const int length = list.property(QStringLiteral("length")).toInt();
        if (list.isError() || length == 0) {
            *error = QStringLiteral("no categories from %1: %2").arg(QLatin1String(family.file), list.toString());
            return {};
        }
        for (int i = 0; i < length; ++i)
            keys.insert(categoryKey.call({QJSValue(list.property(i).property(QStringLiteral("name")).toString())}).toString());
    }
    QStringList sorted(keys.begin(), keys.end());
    sorted.sort();
    return sorted;
}

} // namespace

class TestSettingsWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowFillsCentredArea();
    void developerModeLoadsThePageOfTheCurrentFolder();
    void pageShowsStoredOptions_data();
    void pageShowsStoredOptions();
    void optionsWriteTheirKeys_data();
    void optionsWriteTheirKeys();
    void pageControlWritesItsKey();
    void testNoticeReplacesPrevious();
    void hideDeletesWindowLater();
    void moveTakesMainWindowAlong();
    void hintLines_data();
    void hintLines();
    void hintFileEncodings();
    void languageChangeReachesEveryWindow();
    void hintGoesWithItsTab_data();
    void hintGoesWithItsTab();
    void keymapAndBackgroundsReachEveryWindow();
    void unknownLanguageEmptiesHints();
    void storedLanguageOutsideTheListStillShowsOne_data();
    void storedLanguageOutsideTheListStillShowsOne();
    void storedLanguageSpeaksFromTheStart();
    void everyHintKeyOfThePagesHasAText_data();
    void everyHintKeyOfThePagesHasAText();
    void everyListedLanguageHasAFont();
    void pluggedDeviceIsListedAndOpensOnce();
    void devicesFoundBeforeWindowAreListed();
    void headsetObjectsPublished_data();
    void headsetObjectsPublished();
    void fewSpeakersPublishNoNames();
    void headsetButtonsReachPage();
    void libraryOfferedOncePerRow();
    void offerNamesTheModel_data();
    void offerNamesTheModel();
    void acceptedOfferDownloadsLibrary();
    void declinedOfferChecksDevicesAgain();
    void showDeviceRows();
    void settingsFolderBrowser();
    void tabPagesComeWhenFirstShown_data();
    void tabPagesComeWhenFirstShown();
    void pageAnswersTheMouse();
    void deviceListKeepsItsEntries();
};

void TestSettingsWindow::init()
{
    windowsMade = 0;
    languagesSet.clear();
    windowCalls.clear();
    registerDeviceClassRows();
    HIDDevice::registerFamily(DeviceFamily::Drask, [](quint32) { return new ListedDevice; });
    SimOsConfDriver::instance().reset();
}

void TestSettingsWindow::cleanup()
{
    HIDDevice::unregisterFamily(DeviceFamily::Drask);
}

void TestSettingsWindow::windowFillsCentredArea()
{
    ShellFixture f;
    Widget &w = f.start();
    const QRect screen = w.screen()->geometry();
    QCOMPARE(w.settingsWindow->geometry(),
             QRect((screen.width() - 1024) / 2, (screen.height() - 768) / 2, 1024, 768));
    QVERIFY(w.settingsWindow->isVisible());
    QVERIFY(w.settingsWindow->windowFlags() & Qt::FramelessWindowHint);
    // A device window covers the window's top 1024 x 690: the device list ends above its edge,
    // so no part of it shows below an open device window.
    QQuickItem *root = w.settingsWindow->view()->rootObject();
    QVERIFY(root);
    auto *console = root->findChild<QQuickItem *>(QStringLiteral("console"));
    QVERIFY(console);
    QTRY_VERIFY(console->height() > 300);
    const qreal bottom = console->mapToItem(root, QPointF(0, console->height())).y();
    QVERIFY2(bottom <= 690, qPrintable(QString::number(bottom)));
}

void TestSettingsWindow::developerModeLoadsThePageOfTheCurrentFolder()
{
    ShellFixture f;
    QVERIFY(f.folder.write(QStringLiteral("hints.js"), "var hints = [{name: 'English', code: 31, file: ''},"
                                                       " {name: 'Deutsch', code: 42, file: ''}];"));
    QVERIFY(f.folder.write(QStringLiteral("Settings/settings.ini"), "[ddlExplainLanguage]\nindex=1\n"));
    QVERIFY(f.folder.write(QStringLiteral("__dev__.ini"), "[qml]\nsettingsMain=pages/settings.qml\n"));
    QTemporaryDir work;
    QVERIFY(QDir(work.path()).mkpath(QStringLiteral("pages")));
    QFile page(work.filePath(QStringLiteral("pages/settings.qml")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    // Notes each write to the language list, in order.
    page.write("import QtQuick\nItem { width: 300; height: 200\n"
               " Item { objectName: 'ddlExplainLanguage'; property int index: -5; property var items\n"
               "  property var log: []\n"
               "  onIndexChanged: log = log.concat(['index ' + index])\n"
               "  onItemsChanged: log = log.concat(['items ' + items.length]) } }\n");
    page.close();
    const QString previous = QDir::currentPath();
    QDir::setCurrent(work.path());
    const auto back = qScopeGuard([&previous] { QDir::setCurrent(previous); });

    Widget &w = f.start();
    QmlView *view = w.settingsWindow->view();
    QCOMPARE(view->source(), QUrl::fromLocalFile(work.filePath(QStringLiteral("pages/settings.qml"))));
    QCOMPARE(view->objectProperty(QStringLiteral("ddlExplainLanguage"), "log").toStringList(),
             QStringList({"index 0", "items 2", "index 1"}));
    QVERIFY2(!QFile::exists(QStringLiteral(":/settings/main.qml")), "the settings pack was registered");
    // Nor is anything unregistered: a pack someone else registered stays.
    const QString pack = f.folder.filePath(QStringLiteral("kelm.qrs"));
    QVERIFY(QResource::registerResource(pack));
    w.funcMinimize();
    QVERIFY(!w.settingsWindow);
    QVERIFY(QFile::exists(QStringLiteral(":/settings/main.qml")));
    QVERIFY(QResource::unregisterResource(pack));
}

void TestSettingsWindow::pageShowsStoredOptions_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    const QByteArray empty = "[locale]\nlanguage=1\n";
    QTest::newRow("empty: language 0") << empty << "ddlExplainLanguage" << "index" << QVariant(0);
    QTest::newRow("empty: keymap 0") << empty << "ddlKeyboardKeymap" << "index" << QVariant(0);
    QTest::newRow("empty: auto-save off") << empty << "chbAutoSaveWhenKelmExit" << "isChecked" << QVariant(false);
    QTest::newRow("empty: genre 0") << empty << "cnoVolumeChange" << "genre" << QVariant(0);
    QTest::newRow("empty: sound off") << empty << "cnoDPIChange" << "useSound" << QVariant(false);
    QTest::newRow("empty: colour 2") << empty << "osdcoButtons" << "index" << QVariant(2);
    QTest::newRow("empty: position 4") << empty << "pb" << "index" << QVariant(4);
    QTest::newRow("empty: font size 0") << empty << "fso" << "index" << QVariant(0);
    QTest::newRow("empty: background 0") << empty << "ddlBackground" << "index" << QVariant(0);
    const QByteArray set = "[ddlExplainLanguage]\nindex=2\n[cnoProfileChange]\ngenre=1\nuseOSD=true\n"
                           "[pb]\nindex=8\n[ddlBackground]\nindex=3\n";
    QTest::newRow("stored language") << set << "ddlExplainLanguage" << "index" << QVariant(2);
    QTest::newRow("stored genre") << set << "cnoProfileChange" << "genre" << QVariant(1);
    QTest::newRow("stored on-screen") << set << "cnoProfileChange" << "useOSD" << QVariant(true);
    QTest::newRow("stored position") << set << "pb" << "index" << QVariant(8);
    QTest::newRow("stored background") << set << "ddlBackground" << "index" << QVariant(3);
}

void TestSettingsWindow::pageShowsStoredOptions()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, object);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    ShellFixture f;
    QVERIFY(f.folder.write(QStringLiteral("Settings/settings.ini"), ini));
    Widget &w = f.start();
    // The notices page shows them from when its tab is first shown.
    QVERIFY(w.settingsWindow->view()->setObjectProperty(QStringLiteral("tabs"), "currentIndex", 1));
    QCOMPARE(w.settingsWindow->view()->objectProperty(object, property.toLatin1()), value);
    // The language list arrives with the names of "hints.js".
    QCOMPARE(w.settingsWindow->view()->objectProperty(QStringLiteral("ddlExplainLanguage"), "items").toList().size(),
             w.hints.size());
}

void TestSettingsWindow::optionsWriteTheirKeys_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("language") << "setExplainLanguage" << QVariantList{1} << "ddlExplainLanguage/index" << QVariant(1);
    QTest::newRow("keymap") << "setKeyboardKeymap" << QVariantList{3} << "ddlKeyboardKeymap/index" << QVariant(3);
    QTest::newRow("auto-save") << "setAutoSaveWhenKelmExit" << QVariantList{true} << "chbAutoSaveWhenKelmExit/isChecked"
                               << QVariant(true);
    QTest::newRow("genre") << "setConfigNoticeOptionGenre" << QVariantList{"cnoDPIChange", 2} << "cnoDPIChange/genre"
                           << QVariant(2);
    QTest::newRow("sound") << "setConfigNoticeOptionUseSound" << QVariantList{"cnoVolumeChange", true}
                           << "cnoVolumeChange/useSound" << QVariant(true);
    QTest::newRow("on-screen") << "setConfigNoticeOptionUseOSD" << QVariantList{"cnoSensitivityChange", true}
                               << "cnoSensitivityChange/useOSD" << QVariant(true);
    QTest::newRow("colour") << "setOSDColorButtons" << QVariantList{5} << "osdcoButtons/index" << QVariant(5);
    QTest::newRow("position") << "setPositionButtons" << QVariantList{7} << "pb/index" << QVariant(7);
    QTest::newRow("font size") << "setFontSizeOptions" << QVariantList{3} << "fso/index" << QVariant(3);
    QTest::newRow("background") << "setBackground" << QVariantList{2} << "ddlBackground/index" << QVariant(2);
}

void TestSettingsWindow::optionsWriteTheirKeys()
{
    QFETCH(QString, slot);
    QFETCH(QVariantList, args);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    ShellFixture f;
    Widget &w = f.start();
    // As the page calls it: through the published object.
    QVERIFY(QMetaObject::invokeMethod(w.settingsWindow, slot.toLatin1(), Qt::DirectConnection,
                                      args.size() > 0 ? QGenericArgument(args.at(0).typeName(), args.at(0).constData()) : QGenericArgument(),
                                      args.size() > 1 ? QGenericArgument(args.at(1).typeName(), args.at(1).constData()) : QGenericArgument()));
    QCOMPARE(w.settings->value(key), value);
    // The background is written with the settings' next sync; everything else at once.
    if (slot == QLatin1String("setBackground"))
        w.settings->sync();
    QCOMPARE(stored(f, key).toString(), value.toString());
}

void TestSettingsWindow::pageControlWritesItsKey()
{
    ShellFixture f;
    Widget &w = f.start();
    QVERIFY(w.settingsWindow->view()->setObjectProperty(QStringLiteral("tabs"), "currentIndex", 1));
    QObject *positions = w.settingsWindow->view()->findObject(QStringLiteral("pb"));
    QVERIFY(positions);
    QVERIFY(QMetaObject::invokeMethod(positions, "picked", Q_ARG(int, 6)));
    QCOMPARE(stored(f, QStringLiteral("pb/index")).toInt(), 6);
}

void TestSettingsWindow::testNoticeReplacesPrevious()
{
    ShellFixture f;
    Widget &w = f.start();
    w.settingsWindow->testOSDColorOption(QStringLiteral("Profile 1"), QStringLiteral("first"));
    w.settingsWindow->testOSDColorOption(QStringLiteral("Profile 1"), QStringLiteral("second"));
    QStringList texts;
    int profiles = 0;
    for (QQuickItem *item : itemsNamed(w.osd->view()->rootObject(), QStringLiteral("osdNotice"))) {
        if (item->property("kind").toInt() == 0) {
            texts << item->property("message").toString();
            QCOMPARE(item->property("duration").toInt(), 5000);
            QCOMPARE(item->property("position").toInt(), 4);
            QCOMPARE(item->property("colour").toInt(), -1);
        } else {
            ++profiles;
        }
    }
    QCOMPARE(texts, QStringList({"second"}));
    QCOMPARE(profiles, 2);
}

void TestSettingsWindow::hideDeletesWindowLater()
{
    ShellFixture f;
    Widget &w = f.start();
    QPointer<KELM> window = w.settingsWindow;
    // Timed from before the call: a loaded machine can only make the time longer.
    QElapsedTimer clock;
    clock.start();
    window->hide();
    QCoreApplication::processEvents();
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(!window, 2000);
    QVERIFY2(clock.elapsed() >= 150, qPrintable(QStringLiteral("deleted after %1 ms").arg(clock.elapsed())));
    QVERIFY(!w.settingsWindow);
}

void TestSettingsWindow::moveTakesMainWindowAlong()
{
    ShellFixture f;
    Widget &w = f.start();
    w.settingsWindow->move4Qml(100, 50);
    QCOMPARE(w.pos(), QPoint(100, 740));
    QCOMPARE(w.settingsWindow->pos(), QPoint(100, 50));
}

void TestSettingsWindow::hintLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("entry");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "k,some text" << true << "k" << "some text";
    QTest::newRow("text keeps further commas") << "k,a,b" << true << "k" << "a,b";
    QTest::newRow("quoted key and text hold commas") << "\"a,b\",\"c,d\"" << true << "a,b" << "c,d";
    QTest::newRow("doubled quotes in text") << "k,\"say \"\"hi\"\"\"" << true << "k" << "say \"hi\"";
    QTest::newRow("doubled quote in key") << "\"a\"\"b\",t" << true << "a\"b" << "t";
    QTest::newRow("quoted text up to the last quote") << "k,\"x\" tail" << true << "k" << "x";
    QTest::newRow("no comma") << "nothing here" << false << "" << "";
    QTest::newRow("leading comma") << ",text" << false << "" << "";
    QTest::newRow("comma only inside quotes") << "\"a,b\"" << false << "" << "";
    QTest::newRow("empty text") << "k," << true << "k" << "";
}

void TestSettingsWindow::hintLines()
{
    QFETCH(QString, line);
    QString key;
    QString text;
    QTEST(HintFile::parseLine(line, &key, &text), "entry");
    QFETCH(bool, entry);
    if (entry) {
        QTEST(key, "key");
        QTEST(text, "text");
    }
}

void TestSettingsWindow::hintFileEncodings()
{
    TempProgramFolder folder;
    QByteArray utf16("\xFF\xFE", 2);
    for (QChar c : QStringLiteral("k,первый\r\nk,второй\r\nx,\"a,b\"\r\n"))
        utf16 += QByteArray(reinterpret_cast<const char *>(&c), 2);
    QVERIFY(folder.write(QStringLiteral("u.txt"), utf16));
    const QMap<QString, QString> table = HintFile::read(folder.filePath(QStringLiteral("u.txt")));
    QCOMPARE(table.value(QStringLiteral("k")), QStringLiteral("второй"));
    QCOMPARE(table.value(QStringLiteral("x")), QStringLiteral("a,b"));
    QCOMPARE(table.size(), 2);
    QVERIFY(HintFile::read(folder.filePath(QStringLiteral("missing.txt"))).isEmpty());
    QVERIFY(HintFile::read(QString()).isEmpty());
}

void TestSettingsWindow::hintGoesWithItsTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::newRow("Notices") << 1;
    QTest::newRow("Headset") << 2;
    QTest::newRow("Sounds") << 3;
}

// The language option's hint is shown on the Options tab only: another tab shows none, also
// after a language switch says the hints again.
void TestSettingsWindow::hintGoesWithItsTab()
{
    QFETCH(int, tab);
    ShellFixture f;
    QVERIFY(f.folder.write(QStringLiteral("hints.js"),
                           "var hints = [{name: 'English', code: 31, file: 'en.txt', isAlignRight: false}];"));
    QVERIFY(f.folder.write(QStringLiteral("en.txt"), "ddlExplainLanguage,Pick a language\r\n"));
    Widget &w = f.start();
    QmlView *view = w.settingsWindow->view();
    const auto shown = [view] { return view->objectProperty(QStringLiteral("txtHint"), "text").toString(); };
    w.settingsWindow->hint(QStringLiteral("ddlExplainLanguage"));
    QCOMPARE(shown(), QStringLiteral("Pick a language"));
    QVERIFY(view->setObjectProperty(QStringLiteral("tabs"), "currentIndex", tab));
    QCOMPARE(shown(), QString());
    w.settingsWindow->setExplainLanguage(0);
    QCOMPARE(shown(), QString());
    QVERIFY(view->setObjectProperty(QStringLiteral("tabs"), "currentIndex", 0));
    w.settingsWindow->hint(QStringLiteral("ddlExplainLanguage"));
    QCOMPARE(shown(), QStringLiteral("Pick a language"));
}

void TestSettingsWindow::languageChangeReachesEveryWindow()
{
    ShellFixture f;
    QVERIFY(f.folder.write(QStringLiteral("hints.js"),
                           "var hints = [{name: 'English', code: 31, file: 'en.txt', isAlignRight: false},"
                           " {name: '中文', code: 25, file: 'zh.txt', isAlignRight: false}];"));
    QVERIFY(f.folder.write(QStringLiteral("en.txt"), "tip,Pick a language\r\n"));
    QVERIFY(f.folder.write(QStringLiteral("zh.txt"), "\xEF\xBB\xBFtip,\xE9\x80\x89\xE6\x8B\xA9\r\n"));
    QVERIFY(f.folder.write(QStringLiteral("drask.qrs"), "stand-in"));
    auto mouse = settingsDrask("lang");
    f.bus.bus().plug(mouse.get());
    Widget &w = f.start();
    QTRY_COMPARE_WITH_TIMEOUT(w.foundDevices.size(), 1, 10000);
    KELM *window = w.settingsWindow;
    window->showDevice(3, QStringLiteral("sim/lang/0"));
    HIDDeviceUI *deviceWindow = window->deviceWindow(3);
    QVERIFY(deviceWindow);
    // The stored language's hints from the start (the system's language is not Chinese here).
    QCOMPARE(window->hintText(QStringLiteral("tip")), QStringLiteral("Pick a language"));

    QSignalSpy settingsSpy(window, &KELM::languageChanged);
    QSignalSpy osdSpy(w.osd, &OSD::languageChanged);
    QSignalSpy boxSpy(window->msgBox(), &MsgBox::languageChanged);
    QSignalSpy deviceSpy(deviceWindow, &HIDDeviceUI::languageChanged);
    languagesSet.clear();
    QObject *minimize = window->view()->findObject(QStringLiteral("btnMinimize"));
    QVERIFY(minimize);
    QCOMPARE(minimize->property("text").toString(), QStringLiteral("Minimize"));

    window->hint(QStringLiteral("tip"));
    window->setExplainLanguage(1);
    // The hint on show is said again in the language picked.
    QCOMPARE(window->view()->objectProperty(QStringLiteral("txtHint"), "text").toString(), QStringLiteral("选择"));
    QCOMPARE(settingsSpy.size(), 1);
    QCOMPARE(osdSpy.size(), 1);
    QCOMPARE(boxSpy.size(), 1);
    QCOMPARE(deviceSpy.size(), 1);
    QCOMPARE(languagesSet, QList<int>({1}));
    QCOMPARE(window->hint(QStringLiteral("tip")), QStringLiteral("选择"));
    QCOMPARE(window->view()->objectProperty(QStringLiteral("txtHint"), "text").toString(), QStringLiteral("选择"));
    const bool translated = QFile::exists(QStringLiteral(":/i18n/kelm_zh.qm"));
    if (translated)
        QCOMPARE(minimize->property("text").toString(), QStringLiteral("最小化"));

    window->setExplainLanguage(0);
    QCOMPARE(settingsSpy.size(), 2);
    QCOMPARE(deviceSpy.size(), 2);
    QCOMPARE(languagesSet, QList<int>({1, 0}));
    QCOMPARE(window->hint(QStringLiteral("tip")), QStringLiteral("Pick a language"));
    QCOMPARE(minimize->property("text").toString(), QStringLiteral("Minimize"));
    QCOMPARE(window->hint(QStringLiteral("unknown")), QStringLiteral("unknown"));
    QCOMPARE(window->view()->objectProperty(QStringLiteral("txtHint"), "text").toString(), QStringLiteral("unknown"));
    if (!translated)
        QSKIP("the settings pack was built without its translation");
    f.bus.bus().unplug(mouse.get());
}

void TestSettingsWindow::keymapAndBackgroundsReachEveryWindow()
{
    ShellFixture f;
    QVERIFY(f.folder.write(QStringLiteral("drask.qrs"), "stand-in"));
    auto mouse = settingsDrask("keys");
    f.bus.bus().plug(mouse.get());
    Widget &w = f.start();
    QTRY_COMPARE_WITH_TIMEOUT(w.foundDevices.size(), 1, 10000);
    KELM *window = w.settingsWindow;
    window->showDevice(3, QStringLiteral("sim/keys/0"));
    QVERIFY(window->deviceWindow(3));
    windowCalls.clear();
    window->setKeyboardKeymap(2);
    window->setBackgrounds({QStringLiteral("a.png"), QStringLiteral("b.png")});
    window->setBackground(1);
    QCOMPARE(windowCalls, QStringList({"keymap 2", "backgrounds a.png,b.png", "background 1"}));
    f.bus.bus().unplug(mouse.get());
}

void TestSettingsWindow::storedLanguageSpeaksFromTheStart()
{
    ShellFixture f;
    QVERIFY(f.folder.write(QStringLiteral("hints.js"),
                           "var hints = [{name: 'English', code: 31, file: 'en.txt', isAlignRight: false},"
                           " {name: 'Deutsch', code: 42, file: 'de.txt', isAlignRight: false}];"));
    QVERIFY(f.folder.write(QStringLiteral("en.txt"), "tip,Pick\n"));
    QVERIFY(f.folder.write(QStringLiteral("de.txt"), "tip,Wähle\n"));
    QVERIFY(f.folder.write(QStringLiteral("Settings/settings.ini"), "[ddlExplainLanguage]\nindex=1\n"));
    Widget &w = f.start();
    QCOMPARE(w.settingsWindow->hintText(QStringLiteral("tip")), QStringLiteral("Wähle"));
    // Device windows ask for hints by the method's name.
    QString found;
    QVERIFY(QMetaObject::invokeMethod(w.settingsWindow, "hintText", Q_RETURN_ARG(QString, found),
                                      Q_ARG(QString, QStringLiteral("tip"))));
    QCOMPARE(found, QStringLiteral("Wähle"));
}

void TestSettingsWindow::everyHintKeyOfThePagesHasAText_data()
{
    QTest::addColumn<QString>("file");
    const QVariantList languages =
        scriptFileGlobals(builtProgramFolder() + QStringLiteral("/hints.js"), {QStringLiteral("hints")})
            .value(QStringLiteral("hints"))
            .toList();
    QVERIFY(languages.size() >= 2);
    for (const QVariant &language : languages) {
        const QString file = language.toMap().value(QStringLiteral("file")).toString();
        QTest::newRow(qPrintable(file)) << file;
    }
}

void TestSettingsWindow::everyHintKeyOfThePagesHasAText()
{
    QFETCH(QString, file);
    QString error;
    const QStringList keys = hintKeysOfThePages(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The category hints and the settings page's own.
    QVERIFY(keys.contains(QStringLiteral("ddlExplainLanguage")));
    QVERIFY(keys.contains(QStringLiteral("KeyCategoryMedia")));
    const QMap<QString, QString> table = HintFile::read(builtProgramFolder() + QLatin1Char('/') + file);
    QStringList missing;
    for (const QString &key : keys) {
        const QString text = table.value(key).trimmed();
        if (text.isEmpty() || text == key)
            missing << key;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(file + QStringLiteral(" lacks: ") + missing.join(QStringLiteral(", "))));
}

void TestSettingsWindow::everyListedLanguageHasAFont()
{
    const QVariantList languages =
        scriptFileGlobals(sourceFolder() + QStringLiteral("/packs/hints.js"), {QStringLiteral("hints")})
            .value(QStringLiteral("hints"))
            .toList();
    QVERIFY(!languages.isEmpty());
    const QStringList families = QFontDatabase::families();
    QStringList boxes;
    for (const QVariant &language : languages) {
        const QString name = language.toMap().value(QStringLiteral("name")).toString();
        bool drawn = false;
        for (const QString &family : families) {
            const QRawFont font = QRawFont::fromFont(QFont(family));
            bool all = font.isValid();
            for (const uint c : name.toUcs4()) {
                if (!all)
                    break;
                all = font.supportsCharacter(c);
            }
            if (all) {
                drawn = true;
                break;
            }
        }
        if (!drawn)
            boxes << name;
    }
    QVERIFY2(boxes.isEmpty(), qPrintable(QStringLiteral("no installed font draws: ") + boxes.join(QStringLiteral(", "))));
}

void TestSettingsWindow::storedLanguageOutsideTheListStillShowsOne_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("below the list") << QByteArray("-1");
    QTest::newRow("past the list") << QByteArray("9");
    QTest::newRow("a language code") << QByteArray("31");
    QTest::newRow("no number") << QByteArray("English");
}

// A settings file whose language is none of the list's (older, edited) still starts with a
// language of the list chosen in the box, its hints on the hint line.
void TestSettingsWindow::storedLanguageOutsideTheListStillShowsOne()
{
    QFETCH(QByteArray, stored);
    ShellFixture f;
    QVERIFY(f.folder.write(QStringLiteral("hints.js"), "var hints = [{name: 'English', code: 31, file: 'en.txt'},"
                                                       " {name: 'Deutsch', code: 42, file: 'de.txt'}];"));
    QVERIFY(f.folder.write(QStringLiteral("en.txt"), "tip,Pick\n"));
    QVERIFY(f.folder.write(QStringLiteral("de.txt"), "tip,Wähle\n"));
    QVERIFY(f.folder.write(QStringLiteral("Settings/settings.ini"), "[ddlExplainLanguage]\nindex=" + stored + "\n"));
    KELM *window = f.start().settingsWindow;
    QmlView *view = window->view();
    const int shown = view->objectProperty(QStringLiteral("ddlExplainLanguage"), "index").toInt();
    QVERIFY2(shown == 0 || shown == 1, qPrintable(QString::number(shown)));
    QCOMPARE(view->objectProperty(QStringLiteral("ddlExplainLanguage"), "items").toList().size(), 2);
    QCOMPARE(window->hint(QStringLiteral("tip")), shown == 0 ? QStringLiteral("Pick") : QStringLiteral("Wähle"));
}

void TestSettingsWindow::unknownLanguageEmptiesHints()
{
    ShellFixture f;
    QVERIFY(f.folder.write(QStringLiteral("hints.js"), "var hints = [{name: 'English', code: 31, file: 'en.txt'}];"));
    QVERIFY(f.folder.write(QStringLiteral("en.txt"), "tip,Pick\n"));
    Widget &w = f.start();
    w.settingsWindow->setExplainLanguage(0);
    QCOMPARE(w.settingsWindow->hintText(QStringLiteral("tip")), QStringLiteral("Pick"));
    QSignalSpy spy(w.settingsWindow, &KELM::languageChanged);
    w.settingsWindow->setExplainLanguage(-1);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(stored(f, QStringLiteral("ddlExplainLanguage/index")).toInt(), -1);
    QCOMPARE(w.settingsWindow->hintText(QStringLiteral("tip")), QStringLiteral("tip"));
    QCOMPARE(w.settingsWindow->view()->objectProperty(QStringLiteral("ddlExplainLanguage"), "items").toList().size(), 1);
}

void TestSettingsWindow::pluggedDeviceIsListedAndOpensOnce()
{
    ShellFixture f;
    QVERIFY(f.folder.write(QStringLiteral("drask.qrs"), "stand-in"));
    Widget &w = f.start();
    KELM *window = w.settingsWindow;
    QCOMPARE(consoleCount(window), 0);
    auto mouse = settingsDrask("m");
    f.bus.bus().plug(mouse.get());
    QTRY_COMPARE_WITH_TIMEOUT(consoleCount(window), 1, 10000);
    QCOMPARE(window->view()->call(QStringLiteral("console"), "getCurrentDeviceDid").toInt(), 3);
    QCOMPARE(window->view()->call(QStringLiteral("console"), "getCurrentDevicePath").toString(), QStringLiteral("sim/m/0"));
    // The list names the model, not the kind and the table row.
    QList<QQuickItem *> entries;
    // The list makes its rows when it lays itself out.
    QTRY_COMPARE((entries = itemsNamed(window->view()->rootObject(), QStringLiteral("deviceEntry"))).size(), 1);
    QVERIFY(!w.deviceTable.at(3).modelName.isEmpty());
    QCOMPARE(entries.first()->property("text").toString(), w.deviceTable.at(3).modelName);

    const QString elsewhere = QDir::tempPath();
    QDir::setCurrent(elsewhere);
    window->showDevice(3, QStringLiteral("sim/m/0"));
    window->showDevice(3, QStringLiteral("sim/m/0"));
    QCOMPARE(windowsMade, 1);
    QCOMPARE(QDir(ListedDevice::folderAtCreation).canonicalPath(), QDir(f.folder.path()).canonicalPath());
    QPointer<HIDDeviceUI> deviceWindow = window->deviceWindow(3);
    QVERIFY(deviceWindow && deviceWindow->isVisible());
    QCOMPARE(languagesSet, QList<int>({0}));

    window->hideDevices();
    QVERIFY(!deviceWindow->isVisible());
    window->show();
    QVERIFY(deviceWindow->isVisible());

    f.bus.bus().unplug(mouse.get());
    QTRY_COMPARE_WITH_TIMEOUT(consoleCount(window), 0, 10000);
    QVERIFY(!deviceWindow);
}

void TestSettingsWindow::devicesFoundBeforeWindowAreListed()
{
    ShellFixture f;
    QVERIFY(f.folder.write(QStringLiteral("drask.qrs"), "stand-in"));
    Widget &w = f.start();
    auto mouse = settingsDrask("early");
    f.bus.bus().plug(mouse.get());
    QTRY_COMPARE_WITH_TIMEOUT(w.foundDevices.size(), 1, 10000);
    w.funcMinimize();
    QVERIFY(!w.settingsWindow);
    w.funcOpen();
    QVERIFY(w.settingsWindow);
    QCOMPARE(consoleCount(w.settingsWindow), 1);
    f.bus.bus().unplug(mouse.get());
}

void TestSettingsWindow::headsetObjectsPublished_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("order");
    // Where the windows answer while a device waits, the headset's page is made in steps.
    QTest::addColumn<bool>("answering");
    QTest::newRow("cm108 row 30") << 30 << QList<int>({0, 1, 2, 3, 4, 5, 6, 7}) << false;
    QTest::newRow("cm108b row 28") << 28 << QList<int>({0, 2, 1, 7, 6, 3, 5, 4}) << false;
    QTest::newRow("cm108 row 30, page made in steps") << 30 << QList<int>({0, 1, 2, 3, 4, 5, 6, 7}) << true;
    QTest::newRow("cm108b row 28, page made in steps") << 28 << QList<int>({0, 2, 1, 7, 6, 3, 5, 4}) << true;
}

void TestSettingsWindow::headsetObjectsPublished()
{
    QFETCH(int, row);
    QFETCH(QList<int>, order);
    QFETCH(bool, answering);
    // Both chips on their simulated drivers.
    SimulatedAhDriver ks(true);
    ShellFixture f;
    BoxAnswerer answers(1);
    Widget &w = f.start();
    KELM *window = w.settingsWindow;
    int passes = 0;
    PressCount presses;
    window->view()->installEventFilter(&presses);
    QTimer ticks;
    ticks.setInterval(0);
    connect(&ticks, &QTimer::timeout, &ticks, [&] {
        ++passes;
        QTest::mouseClick(window->view(), Qt::LeftButton, {}, QPoint(40, 40));
    });
    HidPacing::setAnswerWhenSkipped(answering);
    const auto answered = qScopeGuard([] { HidPacing::setAnswerWhenSkipped(false); });
    ticks.start();
    window->addDevice(2, row, QStringLiteral("sim/h/0"));
    ticks.stop();
    window->view()->removeEventFilter(&presses);
    // Made in one go, or with the loop run between the steps and the window taking no input.
    QCOMPARE(passes > 0, answering);
    QCOMPARE(presses.presses, 0);
    const bool chipB = row == 28;
    QObject *chip = chipB ? static_cast<QObject *>(CM108B::instance()) : static_cast<QObject *>(CM108AH::instance());
    QList<QObject *> speakers;
    if (chipB) {
        for (QObject *s : CM108B::instance()->virtualSpeakers())
            speakers.append(s);
    } else {
        for (QObject *s : CM108AH::instance()->virtualSpeakers())
            speakers.append(s);
    }
    QVERIFY(chipB ? CM108B::instance()->isAvailable() : CM108AH::instance()->isAvailable());
    QCOMPARE(speakers.size(), 8);
    QCOMPARE(contextObject(window, "CM108AH"), chip);
    QVERIFY(contextObject(window, "UserEqModes"));
    QCOMPARE(contextObject(window, "UserEqModes")->metaObject()->className(),
             chipB ? "Cm108bUserEqModes" : "Cm108ahUserEqModes");
    QVERIFY(contextObject(window, "VSpeakerHead"));
    const char *names[] = {"VSpeakerL", "VSpeakerR", "VSpeakerC", "VSpeakerSub",
                           "VSpeakerLs", "VSpeakerRs", "VSpeakerLb", "VSpeakerRb"};
    for (int i = 0; i < 8; ++i)
        QCOMPARE(contextObject(window, names[i]), speakers.at(order.at(i)));
    QCOMPARE(window->getCm108Did(), row);
    QCOMPARE(consoleCount(window), 1);
    QVERIFY(answers.questions.isEmpty());
    // The page's headset part was told, and found the speakers.
    QCOMPARE(window->view()->findObject(QStringLiteral("Cm108ah"))->parent()->property("speakers").toInt(), 8);
}

void TestSettingsWindow::fewSpeakersPublishNoNames()
{
    // The driver has no headset: the chip object comes without a head or speakers.
    SimulatedAhDriver ks(false);
    ShellFixture f;
    Widget &w = f.start();
    w.settingsWindow->addDevice(2, 30, QStringLiteral("sim/h/0"));
    QVERIFY(contextObject(w.settingsWindow, "CM108AH"));
    QVERIFY(!CM108AH::instance()->isAvailable());
    QVERIFY(!contextObject(w.settingsWindow, "VSpeakerHead"));
    QVERIFY(!w.settingsWindow->view()->rootContext()->contextProperty(QStringLiteral("VSpeakerL")).isValid());
    QCOMPARE(consoleCount(w.settingsWindow), 1);
}

void TestSettingsWindow::headsetButtonsReachPage()
{
    SimulatedAhDriver ks(true);
    ShellFixture f;
    Widget &w = f.start();
    w.settingsWindow->addDevice(2, 30, QStringLiteral("sim/h/0"));
    CM108AH *chip = CM108AH::instance();
    w.settingsWindow->OnHandleAudioControl(13, 1);
    QCOMPARE(w.settingsWindow->view()->objectProperty(QStringLiteral("Cm108ah"), "fpsOn").toBool(), true);
    // The page set the FPS curve on the chip.
    QCOMPARE(chip->getEqEnabled(), true);
    QCOMPARE(chip->getEqGain().value(9).toInt(), 1240099);
    w.settingsWindow->OnHandleAudioControl(13, 0);
    QCOMPARE(w.settingsWindow->view()->objectProperty(QStringLiteral("Cm108ah"), "fpsOn").toBool(), false);
    QCOMPARE(chip->getEqMode(), 0);

    // Minimised, there is no page: the button is dropped and the chip keeps its effects.
    w.funcMinimize();
    QVERIFY(!w.settingsWindow);
    ks.driver.clearRequests();
    WindowMessage bass;
    bass.message = 0x2400;
    bass.wParam = 1;
    bass.lParam = 1;
    QCOMPARE(w.winEvent(bass, nullptr), false);
    QVERIFY(ks.driver.requests(KsPropertyTypeSet, 9).empty());
    QVERIFY(!w.settingsWindow);
}

void TestSettingsWindow::libraryOfferedOncePerRow()
{
    ShellFixture f;
    BoxAnswerer answers(1);
    Widget &w = f.start();
    KELM *window = w.settingsWindow;
    window->addDevice(0, 4, QStringLiteral("sim/g1/0"));
    window->addDevice(0, 4, QStringLiteral("sim/g2/0"));
    QCOMPARE(answers.questions.size(), 1);
    QCOMPARE(answers.questions.at(0).message, QStringLiteral("GRAVIN is detected, do you want to download drivers?"));
    QCOMPARE(consoleCount(window), 0);
    // Rows 1 and 2 share one offer.
    window->addDevice(1, 1, QStringLiteral("sim/k1/0"));
    window->addDevice(1, 2, QStringLiteral("sim/k2/0"));
    QCOMPARE(answers.questions.size(), 2);
    QVERIFY(answers.questions.at(1).message.startsWith(QLatin1String("QUARIL ")));
    // A product id without a model name keeps the previous offer's name.
    w.deviceTable[5].pid = 0xB4FA;
    window->addDevice(0, 5, QStringLiteral("sim/c/0"));
    QCOMPARE(answers.questions.size(), 3);
    QCOMPARE(answers.questions.at(2).message, QStringLiteral("QUARIL is detected, do you want to download drivers?"));
    QCOMPARE(w.driverOffered.at(1), true);
    QCOMPARE(w.driverOffered.at(2), true);
    QCOMPARE(w.driverOffered.at(3), false);
}

void TestSettingsWindow::offerNamesTheModel_data()
{
    QTest::addColumn<int>("did");
    QTest::addColumn<QString>("model");
    // The built families' model tables name theirs, devices.ini the others'.
    QTest::newRow("Drask table") << 6 << "DRASK LASER";
    QTest::newRow("Tolm table") << 20 << "TOLM";
    QTest::newRow("Korvo R7 table") << 33 << "Korvo R7 RGB";
    QTest::newRow("Korvo Q7 table") << 36 << "Korvo Q7";
    QTest::newRow("Quaril RGB table") << 27 << "QUARIL RGB";
    QTest::newRow("not built: devices.ini") << 37 << "QUARIL Vorpex KAV 2 RGB";
    QTest::newRow("library row: devices.ini") << 0 << "KORVO";
    // The Celdor laser's product id is also a Quaril Lite's: the offer names the keyboard.
    QTest::newRow("shared product id") << 7 << "QUARIL Lite";
}

void TestSettingsWindow::offerNamesTheModel()
{
    QFETCH(int, did);
    QFETCH(QString, model);
    ShellFixture f;
    BoxAnswerer answers(1);
    Widget &w = f.start();
    w.settingsWindow->addDevice(w.deviceTable.at(did).type, did, QStringLiteral("sim/o/0"));
    QCOMPARE(answers.questions.size(), 1);
    QCOMPARE(answers.questions.at(0).message, model + QStringLiteral(" is detected, do you want to download drivers?"));
}

void TestSettingsWindow::acceptedOfferDownloadsLibrary()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QByteArray request;
    connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket *socket = server.nextPendingConnection();
        connect(socket, &QTcpSocket::readyRead, [&request, socket] {
            request += socket->readAll();
            if (request.contains("\r\n\r\n")) {
                socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
            }
        });
    });
    ShellFixture f;
    QVERIFY(f.folder.write(QStringLiteral("Settings/settings.ini"),
                           QStringLiteral("[Download]\nurlWin=http://127.0.0.1:%1/wintest/\n").arg(server.serverPort()).toUtf8()));
    BoxAnswerer answers(0);
    Widget &w = f.start();
    w.settingsWindow->addDevice(0, 0, QStringLiteral("sim/korvo/0"));
    QCOMPARE(answers.questions.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(request.contains("\r\n\r\n"), 10000);
    QVERIFY2(request.startsWith("GET /wintest/PLM5532.zip HTTP/1.1"), request.constData());
}

void TestSettingsWindow::declinedOfferChecksDevicesAgain()
{
    ShellFixture f;
    BoxAnswerer answers(1);
    auto mouse = settingsDrask("late");
    f.bus.bus().plug(mouse.get());
    Widget &w = f.start();
    QTRY_COMPARE_WITH_TIMEOUT(answers.questions.size(), 1, 10000);
    QCOMPARE(answers.questions.at(0).message, QStringLiteral("DRASK is detected, do you want to download drivers?"));
    QVERIFY(w.foundDevices.isEmpty());
    // The user puts the library in place after saying no; nothing on the bus changes.
    QVERIFY(f.folder.write(QStringLiteral("drask.qrs"), "stand-in"));
    QTRY_COMPARE_WITH_TIMEOUT(w.foundDevices.size(), 1, 5000);
    QCOMPARE(consoleCount(w.settingsWindow), 1);
    QVERIFY(w.devices.contains(3));
    QCOMPARE(answers.questions.size(), 1);
    f.bus.bus().unplug(mouse.get());
}

void TestSettingsWindow::showDeviceRows()
{
    ShellFixture f;
    Widget &w = f.start();
    KELM *window = w.settingsWindow;
    window->showDevice(12, QStringLiteral("sim/h/0"));
    window->showDevice(25, QStringLiteral("sim/u/0"));
    QCOMPARE(windowsMade, 0);
    QVERIFY(!window->deviceWindow(12));
    QVERIFY(!window->deviceWindow(25));
    // Nothing connected: closing is a no-op, and removing an unopened device only updates the list.
    window->view()->call(QStringLiteral("console"), "addDevice", {3, 7, QStringLiteral("sim/none/0")});
    QCOMPARE(consoleCount(window), 1);
    window->closeDevice(7);
    QVERIFY(w.foundDevices.isEmpty());
    QCOMPARE(consoleCount(window), 1);
    window->removeDevice(7, QStringLiteral("sim/none/0"));
    QCOMPARE(consoleCount(window), 0);
    QVERIFY(!window->deviceWindow(7));
}

void TestSettingsWindow::settingsFolderBrowser()
{
    ShellFixture f;
    QVERIFY(f.folder.write(QStringLiteral("Sound/b.wav"), "x"));
    QVERIFY(f.folder.write(QStringLiteral("Sound/a.wav"), "x"));
    QVERIFY(f.folder.write(QStringLiteral("Sound/notes.txt"), "x"));
    Widget &w = f.start();
    QmlView *view = w.settingsWindow->view();
    QVERIFY(view->setObjectProperty(QStringLiteral("tabs"), "currentIndex", 3));
    QTRY_COMPARE(view->objectProperty(QStringLiteral("fbSounds"), "files").toStringList(), QStringList({"a.wav", "b.wav"}));
    QCOMPARE(view->objectProperty(QStringLiteral("fbSounds"), "path").toString(), f.folder.path());
    QCOMPARE(view->objectProperty(QStringLiteral("fbSounds"), "dirName").toString(), QStringLiteral("Sound"));
    // Up from there would be the program folder itself: refused.
    w.settingsWindow->setDir(QStringLiteral("fbSounds"), f.folder.path() + QStringLiteral("/Sound"), QStringLiteral(".."),
                             {QStringLiteral("*.wav")}, true);
    QCOMPARE(view->objectProperty(QStringLiteral("fbSounds"), "dirName").toString(), QStringLiteral("Sound"));
    // The pane polls while it is shown; a poll sees the new file.
    QVERIFY(f.folder.write(QStringLiteral("Sound/c.wav"), "x"));
    view->call(QStringLiteral("fbSounds"), "refresh");
    QCOMPARE(view->objectProperty(QStringLiteral("fbSounds"), "files").toStringList(),
             QStringList({"a.wav", "b.wav", "c.wav"}));
}

void TestSettingsWindow::tabPagesComeWhenFirstShown_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("object");
    QTest::newRow("notices") << 1 << "cnoProfileChange";
    QTest::newRow("headset") << 2 << "Cm108ah";
    QTest::newRow("sounds") << 3 << "fbSounds";
}

// A window opened on its first tab holds none of the pages behind the others; a page once shown
// stays, with what it shows.
void TestSettingsWindow::tabPagesComeWhenFirstShown()
{
    QFETCH(int, tab);
    QFETCH(QString, object);
    ShellFixture f;
    Widget &w = f.start();
    QmlView *view = w.settingsWindow->view();
    QVERIFY(!view->findObject(object));
    QVERIFY(view->setObjectProperty(QStringLiteral("tabs"), "currentIndex", tab));
    QObject *page = view->findObject(object);
    QVERIFY(page);
    QVERIFY(page->property("visible").toBool());
    QVERIFY(view->setObjectProperty(QStringLiteral("tabs"), "currentIndex", 0));
    QCOMPARE(view->findObject(object), page);
    QVERIFY(!page->property("visible").toBool());
}

// The Options page as the mouse works it: a list opens on a click, takes the entry clicked and
// stores it, closes untouched on a click beside it; the check box and the tabs answer a click.
void TestSettingsWindow::pageAnswersTheMouse()
{
    ShellFixture f;
    KELM *window = f.start().settingsWindow;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QmlView *view = window->view();
    QQuickItem *keymap = firstOfType(qobject_cast<QQuickItem *>(view->findObject(QStringLiteral("ddlKeyboardKeymap"))),
                                     "PlainComboBox");
    QVERIFY(keymap);
    QObject *popup = keymap->property("popup").value<QObject *>();
    QVERIFY(popup);
    QVERIFY(!popup->property("opened").toBool());

    PageDriver::clickItem(view, keymap, QStringLiteral("keymap box"));
    QTRY_VERIFY(popup->property("opened").toBool());
    auto *list = qobject_cast<QQuickItem *>(popup->property("contentItem").value<QObject *>());
    QVERIFY(list);
    QQuickItem *french = nullptr;
    QTRY_VERIFY((french = shownWithText(list, QStringLiteral("French"))));
    PageDriver::clickItem(view, french, QStringLiteral("French"));
    QTRY_VERIFY(!popup->property("opened").toBool());
    QCOMPARE(view->objectProperty(QStringLiteral("ddlKeyboardKeymap"), "index").toInt(), 3);
    QCOMPARE(keymap->property("displayText").toString(), QStringLiteral("French"));
    QCOMPARE(stored(f, QStringLiteral("ddlKeyboardKeymap/index")).toInt(), 3);

    // A click beside the open list closes it and changes nothing.
    PageDriver::clickItem(view, keymap, QStringLiteral("keymap box"));
    QTRY_VERIFY(popup->property("opened").toBool());
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(view->width() - 20, view->height() / 2));
    QTRY_VERIFY(!popup->property("opened").toBool());
    QCOMPARE(view->objectProperty(QStringLiteral("ddlKeyboardKeymap"), "index").toInt(), 3);

    auto *autoSave = qobject_cast<QQuickItem *>(view->findObject(QStringLiteral("chbAutoSaveWhenKelmExit")));
    PageDriver::clickItem(view, autoSave, QStringLiteral("auto-save box"));
    QTRY_COMPARE(stored(f, QStringLiteral("chbAutoSaveWhenKelmExit/isChecked")).toString(), QStringLiteral("true"));
    QVERIFY(autoSave->property("checked").toBool());
    PageDriver::clickItem(view, autoSave, QStringLiteral("auto-save box"));
    QTRY_COMPARE(stored(f, QStringLiteral("chbAutoSaveWhenKelmExit/isChecked")).toString(), QStringLiteral("false"));

    auto *tabs = qobject_cast<QQuickItem *>(view->findObject(QStringLiteral("tabs")));
    PageDriver::clickItem(view, shownWithText(tabs, QStringLiteral("Notices")), QStringLiteral("Notices tab"));
    QCOMPARE(tabs->property("currentIndex").toInt(), 1);
    QTRY_VERIFY(view->findObject(QStringLiteral("cnoProfileChange")));
    QVERIFY(!autoSave->isVisible());

    // A headset has no window: its entry shows the headset tab.
    view->call(QStringLiteral("console"), "addDevice", {2, 25, QStringLiteral("sim/h/0")});
    QQuickItem *headset = nullptr;
    QTRY_VERIFY((headset = itemsNamed(view->rootObject(), QStringLiteral("deviceEntry")).value(0)) && headset->height() > 0);
    PageDriver::clickItem(view, headset, QStringLiteral("headset entry"));
    QTRY_COMPARE(tabs->property("currentIndex").toInt(), 2);
}

// Entries come and go one at a time: the others stay the same objects, and the current entry
// stays a listed one.
void TestSettingsWindow::deviceListKeepsItsEntries()
{
    ShellFixture f;
    KELM *window = f.start().settingsWindow;
    QmlView *view = window->view();
    for (int did : {3, 4, 5})
        view->call(QStringLiteral("console"), "addDevice", {0, did, QStringLiteral("sim/%1/0").arg(did)});
    view->call(QStringLiteral("console"), "addDevice", {0, 4, QStringLiteral("sim/4/0")});
    QCOMPARE(consoleCount(window), 3);
    QPointer<QQuickItem> fourth;
    for (QQuickItem *entry : itemsNamed(view->rootObject(), QStringLiteral("deviceEntry"))) {
        if (entry->property("did").toInt() == 4)
            fourth = entry;
    }
    QVERIFY(fourth);
    QVERIFY(view->setObjectProperty(QStringLiteral("console"), "currentIndex", 1));

    // The entry before the current one goes: the current device stays current.
    view->call(QStringLiteral("console"), "removeDevice", {3, QStringLiteral("sim/3/0")});
    QCOMPARE(consoleCount(window), 2);
    QCOMPARE(view->call(QStringLiteral("console"), "getCurrentDeviceDid").toInt(), 4);
    QCOMPARE(view->call(QStringLiteral("console"), "getCurrentDevicePath").toString(), QStringLiteral("sim/4/0"));
    QVERIFY(fourth);
    QCOMPARE(fourth->property("index").toInt(), 0);
    QVERIFY(fourth->property("highlighted").toBool());

    // The current one goes: the list falls back on one still listed.
    view->call(QStringLiteral("console"), "removeDevice", {4, QStringLiteral("sim/4/0")});
    QCOMPARE(view->call(QStringLiteral("console"), "getCurrentDeviceDid").toInt(), 5);
    view->call(QStringLiteral("console"), "removeDevice", {5, QStringLiteral("sim/5/0")});
    QCOMPARE(consoleCount(window), 0);
    QCOMPARE(view->call(QStringLiteral("console"), "getCurrentDeviceDid").toInt(), -1);
    QTRY_VERIFY(itemsNamed(view->rootObject(), QStringLiteral("deviceEntry")).isEmpty());
}

QTEST_MAIN(TestSettingsWindow)
#include "tst_settingswindow.moc"
