#include "devices/quariln5/quariln5ui.h"
#include "quariln5uirig.h"
#include "tests/devices/quarillite/quarilliteslottable.h"
#include "tests/kit/slotcoverage.h"
#include "tests/kit/testkit.h"

#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QResource>
#include <QTest>

namespace {

int commandCount(SimQuarilN5 &sim, quint8 code)
{
    return int(sim.commandCodes().count(code));
}

// Calls the slot with a default value of each of its parameter types.
bool invokeWithDefaults(QObject *object, const QMetaMethod &method)
{
    QList<QMetaType> types;
    QList<void *> values;
    for (int i = 0; i < method.parameterCount(); ++i) {
        types << method.parameterMetaType(i);
        values << types.last().create();
    }
    QMetaType returnType = method.returnMetaType();
    void *result = returnType.id() == QMetaType::Void ? nullptr : returnType.create();
    void *argv[11] = {result};
    for (int i = 0; i < values.size(); ++i)
        argv[i + 1] = values[i];
    const bool called = object->qt_metacall(QMetaObject::InvokeMetaMethod, method.methodIndex(), argv) < 0;
    for (int i = 0; i < values.size(); ++i)
        types[i].destroy(values[i]);
    if (result)
        returnType.destroy(result);
    return called;
}

} // namespace

class TestQuarilN5UI : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    // The slot table.
    void tableSlotsArePublicSlotsOfTheWindow();
    void everyOverloadIsThere();
    void pagesCallOnlySlotsTheWindowHas_data();
    void pagesCallOnlySlotsTheWindowHas();
    void everyTableSlotIsCalledByAPage_data();
    void everyTableSlotIsCalledByAPage();

    // Construction.
    void constructionOpensTheEditionsPage_data();
    void constructionOpensTheEditionsPage();
    void deviceMakesTheN5Window();
    void otherIdsGetTheN5PageAndNoDeviceType();
    void skinIsTheN5s();
    void windowWithoutAKeyboardAnswersEverySlot_data();
    void windowWithoutAKeyboardAnswersEverySlot();

    // What differs from the Lite's window.
    void keyboardModeQuestionNamesTheModel_data();
    void keyboardModeQuestionNamesTheModel();
    void wordsAndPacksComeFromTheModelTable();
    void developerModeWithoutThePageShowsThePack();

    // Profile files.
    void profileLoadWritesTheSettingsOnce();
    void profileSavedWithFnSwappedKeepsFn();
};

void TestQuarilN5UI::initTestCase()
{
    QVERIFY(QResource::registerResource(builtProgramFolder() + QStringLiteral("/basic.qrs")));
}

void TestQuarilN5UI::tableSlotsArePublicSlotsOfTheWindow()
{
    const QStringList mismatches = QuarilSlotTable::tableMismatches(QuarilN5UI::staticMetaObject);
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(QLatin1Char(' '))));
    QCOMPARE(SlotCoverage::accessOf(QuarilN5UI::staticMetaObject, "autoCheckFWVersion"), QMetaMethod::Private);
}

void TestQuarilN5UI::everyOverloadIsThere()
{
    const QStringList missing = QuarilSlotTable::missingOverloads(QuarilN5UI::staticMetaObject);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
}

void TestQuarilN5UI::pagesCallOnlySlotsTheWindowHas_data()
{
    QTest::addColumn<QString>("pack");
    QTest::newRow("Quaril N5") << "quarilQ7";
    QTest::newRow("KAV Q7") << "quarilQ7OEM";
}

// The page of each edition, with every file it loads, from the built pack.
static QMap<QString, QString> editionSources(const QString &pack)
{
    const QString file = builtProgramFolder() + QLatin1Char('/') + pack + QStringLiteral(".qrs");
    if (!QResource::registerResource(file))
        qWarning("no pack %s", qPrintable(file));
    const QMap<QString, QString> sources = SlotCoverage::pageSources(QStringLiteral(":/tolm/") + pack + QStringLiteral(".qml"));
    QResource::unregisterResource(file);
    return sources;
}

void TestQuarilN5UI::pagesCallOnlySlotsTheWindowHas()
{
    QFETCH(QString, pack);
    const QMap<QString, QString> sources = editionSources(pack);
    QVERIFY(sources.contains(QStringLiteral(":/tolm/") + pack + QStringLiteral(".qml")));
    QVERIFY(sources.contains(QStringLiteral(":/tolm/KeyPage.qml")));
    const QStringList missing = QuarilSlotTable::callsWithoutSlot(QuarilN5UI::staticMetaObject, sources);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
}

void TestQuarilN5UI::everyTableSlotIsCalledByAPage_data()
{
    pagesCallOnlySlotsTheWindowHas_data();
}

void TestQuarilN5UI::everyTableSlotIsCalledByAPage()
{
    QFETCH(QString, pack);
    const QMap<QString, QString> sources = editionSources(pack);
    QVERIFY(sources.contains(QStringLiteral(":/tolm/quarillite/LitePage.qml")));
    const QStringList uncalled = SlotCoverage::unreachedSlots(QuarilN5UI::staticMetaObject, sources);
    QVERIFY2(uncalled.isEmpty(), qPrintable(QStringLiteral("no page calls: ") + uncalled.join(QLatin1Char(' '))));
}

void TestQuarilN5UI::constructionOpensTheEditionsPage_data()
{
    QTest::addColumn<quint16>("productId");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<QString>("macroFolder");
    QTest::addColumn<QString>("name");
    QTest::newRow("Quaril N5 B507") << quint16(0xB507) << "quarilQ7" << 31 << "Macro/QuarilQ7N5" << "QUARIL Q7|N5";
    QTest::newRow("Quaril N5 B508") << quint16(0xB508) << "quarilQ7" << 32 << "Macro/QuarilQ7N5" << "QUARIL Q7|N5";
    QTest::newRow("KAV Q7 B50E") << quint16(0xB50E) << "quarilQ7OEM" << 34 << "Macro/KAV Q7" << "QUARIL Vorpex KAV";
    QTest::newRow("KAV Q7 B50F") << quint16(0xB50F) << "quarilQ7OEM" << 35 << "Macro/KAV Q7" << "QUARIL Vorpex KAV";
}

void TestQuarilN5UI::constructionOpensTheEditionsPage()
{
    QFETCH(quint16, productId);
    QFETCH(QString, page);
    QFETCH(int, deviceType);
    QFETCH(QString, macroFolder);
    QFETCH(QString, name);
    N5WindowRig w(productId, [](SimQuarilN5 &sim) { sim.setActiveProfile(3); });
    QVERIFY(w.view()->rootObject());
    QCOMPARE(w.view()->source().toString(), QStringLiteral("qrc:/tolm/") + page + QStringLiteral(".qml"));
    QCOMPARE(w.window->deviceType(), deviceType);
    QCOMPARE(w.view()->rootObject()->property("backgroundIndex").toInt(), 2);
    QObject *macros = w.find("fbKAMacro");
    QVERIFY(macros);
    QCOMPARE(macros->property("path").toString() + QLatin1Char('/') + macros->property("dirName").toString(),
             w.rig.folder.path() + QLatin1Char('/') + macroFolder);
    QCOMPARE(w.find("menu")->property("currentProfile").toInt(), 3);
    const QVariantMap facts = w.view()->rootObject()->property("facts").toMap();
    QCOMPARE(facts.value("profileCount").toInt(), 6);
    QCOMPARE(facts.value("displayName").toString(), name);
    QVERIFY(w.find("pageKeyAssignments")->property("visible").toBool());
    QVERIFY(w.find("key9"));
}

void TestQuarilN5UI::deviceMakesTheN5Window()
{
    QuarilN5Rig rig(0xB50F);
    N5SettingsWindow kelm;
    rig.folder.copyBuilt({QStringLiteral("quarilQ7OEM.qrs")});
    std::unique_ptr<HIDDeviceUI> window(rig.device->createUI(&kelm));
    QVERIFY(qobject_cast<QuarilN5UI *>(window.get()));
    QCOMPARE(window->deviceType(), 35);
    QCOMPARE(window->parentWidget(), &kelm);
}

void TestQuarilN5UI::otherIdsGetTheN5PageAndNoDeviceType()
{
    QuarilN5Rig rig;
    N5SettingsWindow kelm;
    rig.folder.copyBuilt({QStringLiteral("quarilQ7.qrs")});
    for (quint32 id : {0x1B81B507u, 0x1B80B40Eu, 0x1B80B5FFu}) {
        QuarilN5UI window(id, &kelm, rig.device.get());
        QCOMPARE(window.deviceType(), -1);
        QCOMPARE(window.view()->source().toString(), QStringLiteral("qrc:/tolm/quarilQ7.qml"));
    }
}

void TestQuarilN5UI::skinIsTheN5s()
{
    N5WindowRig plain;
    QVERIFY(!plain.view()->rootObject()->property("skinPath").toString().contains(QLatin1String("skin")));
    // The Lite's skin is not the N5's.
    QVERIFY(QDir().mkpath(plain.rig.folder.filePath(QStringLiteral("skin/QuarilLite"))));
    {
        TestN5Window window(0x1B80B507, &plain.kelm, plain.rig.device.get());
        QVERIFY(!window.view()->rootObject()->property("skinPath").toString().contains(QLatin1String("skin")));
    }
    QVERIFY(QDir().mkpath(plain.rig.folder.filePath(QStringLiteral("skin/QuarilN5"))));
    TestN5Window window(0x1B80B507, &plain.kelm, plain.rig.device.get());
    QCOMPARE(window.view()->rootObject()->property("skinPath").toString(),
             plain.rig.folder.path() + QStringLiteral("/skin/QuarilN5/"));
}

void TestQuarilN5UI::windowWithoutAKeyboardAnswersEverySlot_data()
{
    QTest::addColumn<bool>("withDevice");
    QTest::newRow("no device") << false;
    QTest::newRow("command interface refused") << true;
}

// With no keyboard to talk to the window still answers whatever a page calls: empty answers, no
// profile looked up that is not there, nothing sent.
void TestQuarilN5UI::windowWithoutAKeyboardAnswersEverySlot()
{
    QFETCH(bool, withDevice);
    QuarilN5Rig rig;
    rig.folder.copyBuilt({QStringLiteral("quarilQ7.qrs")});
    rig.scope.bus().refuseOpen(rig.sim.get());
    rig.reconstruct();
    QVERIFY(!rig.device->hasCommandInterface());
    const qsizetype sent = rig.sim->received().size();
    N5SettingsWindow kelm;
    TestN5Window window(0x1B80B507, &kelm, withDevice ? rig.device.get() : nullptr);
    QVERIFY(window.view()->rootObject());
    const QMetaObject &meta = QuarilN5UI::staticMetaObject;
    const QStringList table = SlotCoverage::names(QuarilSlotTable::Table);
    // Slots that leave the window: a browser, a file manager, the application update, a file
    // chooser waiting for a person.
    const QStringList away{"openUrl", "updateKelm", "openExplorer", "chooseFile", "chooseDir"};
    QStringList called;
    for (int i = 0; i < meta.methodCount(); ++i) {
        const QMetaMethod m = meta.method(i);
        const QString name = QString::fromLatin1(m.name());
        if (!table.contains(name) || away.contains(name) || m.access() != QMetaMethod::Public)
            continue;
        QVERIFY2(invokeWithDefaults(&window, m), m.methodSignature().constData());
        called << name;
    }
    called.removeDuplicates();
    QCOMPARE(called.size(), table.size() - away.size());
    QCOMPARE(window.getKeyboardMode(), uchar(0));
    QCOMPARE(rig.sim->received().size(), sent);
    if (!withDevice) {
        QCOMPARE(window.getLedMode(), 0);
        QCOMPARE(window.getLedColor(), 0u);
        QVERIFY(window.muscleMemory().isEmpty());
    }
}

void TestQuarilN5UI::keyboardModeQuestionNamesTheModel_data()
{
    QTest::addColumn<quint16>("productId");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("word");
    QTest::newRow("Quaril N5, yes") << quint16(0xB507) << 0 << true << "QUARIL Q7|N5";
    QTest::newRow("Quaril N5, no") << quint16(0xB508) << 1 << false << "QUARIL Q7|N5";
    QTest::newRow("KAV Q7, yes") << quint16(0xB50E) << 0 << true << "KAV Q7";
    QTest::newRow("KAV Q7 B50F, no") << quint16(0xB50F) << 1 << false << "KAV Q7";
}

void TestQuarilN5UI::keyboardModeQuestionNamesTheModel()
{
    QFETCH(quint16, productId);
    QFETCH(int, answer);
    QFETCH(bool, sent);
    QFETCH(QString, word);
    N5WindowRig w(productId);
    w.rig.shell.answers = {answer};
    w.window->setKeyboardMode(1);
    QCOMPARE(w.rig.shell.messages,
             QStringList{QStringLiteral("6|This will require %1 to be unplug/replugged-in and may take several "
                                        "seconds. Do you want to continue?|Yes|No|")
                             .arg(word)});
    QCOMPARE(commandCount(w.sim(), 0x08), sent ? 1 : 0);
}

// The replug word and the skin are the model row's; the packs the build makes are those the rows
// name, each on the Lite page of its edition.
void TestQuarilN5UI::wordsAndPacksComeFromTheModelTable()
{
    // The question's words are checked on the window above; here, that the rows hold them.
    for (const QuarilLiteModel &m : QuarilN5Models)
        QCOMPARE(QLatin1String(m.skinFolder), QLatin1String("QuarilN5"));
    QCOMPARE(QString::fromLatin1(QuarilN5Models[0].replugWord), QStringLiteral("QUARIL Q7|N5"));
    QCOMPARE(QString::fromLatin1(QuarilN5Models[2].replugWord), QStringLiteral("KAV Q7"));

    QFile list(QStringLiteral(KELM_SOURCE_DIR "/packs/quariln5/CMakeLists.txt"));
    QVERIFY(list.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(list.readAll());
    static const QRegularExpression pairs(QStringLiteral("foreach\\(pair ([^)]*)\\)"));
    const QRegularExpressionMatch m = pairs.match(text);
    QVERIFY(m.hasMatch());
    QMap<QString, QString> pageOf;
    for (const QString &pair : m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        pageOf.insert(pair.section(QLatin1Char(':'), 0, 0), pair.section(QLatin1Char(':'), 1));
    QSet<QString> keys;
    for (const QuarilLiteModel &row : QuarilN5Models) {
        keys.insert(QString::fromLatin1(row.packKey));
        const QString page = pageOf.value(QString::fromLatin1(row.packKey));
        QVERIFY2(!page.isEmpty(), row.packKey);
        QVERIFY2(QFile::exists(QStringLiteral(KELM_SOURCE_DIR "/packs/quarillite/pack/") + page + QStringLiteral(".qml")),
                 qPrintable(page));
        // The KAV edition takes the Lite's KAV page, the N5 the Lite's own.
        const QString edition = QString::fromLatin1(row.packKey).endsWith(QLatin1String("OEM")) ? QStringLiteral("OEM") : QString();
        QCOMPARE(page.endsWith(QLatin1String("OEM")) ? QStringLiteral("OEM") : QString(), edition);
    }
    QCOMPARE(QSet<QString>(pageOf.keyBegin(), pageOf.keyEnd()), keys);
}

// A developer tree without the N5's page (the page is put together when the packs are built)
// shows the pack's page with its way back, not a blank window; a tree with the page shows it.
void TestQuarilN5UI::developerModeWithoutThePageShowsThePack()
{
    N5WindowRig w;
    QVERIFY(w.rig.folder.write(QStringLiteral("__dev__.ini"), QByteArray()));
    {
        TestN5Window window(0x1B80B507, &w.kelm, w.rig.device.get());
        QVERIFY(window.view()->rootObject());
        QCOMPARE(window.view()->source().toString(), QStringLiteral("qrc:/tolm/quarilQ7.qml"));
        QVERIFY(PageDriver::findDeep(window.view()->rootObject(), QStringLiteral("menu")));
    }
    QVERIFY(w.rig.folder.write(QStringLiteral("qml/tolm/quarilQ7.qml"), "import QtQuick\nRectangle { objectName: \"developerPage\" }\n"));
    TestN5Window window(0x1B80B507, &w.kelm, w.rig.device.get());
    QCOMPARE(window.view()->source(), QUrl::fromLocalFile(w.rig.folder.filePath(QStringLiteral("qml/tolm/quarilQ7.qml"))));
    QCOMPARE(window.view()->rootObject()->objectName(), QStringLiteral("developerPage"));
}

// Loading a profile sets every key's arguments, texts and notices: the settings file is written
// once for all of them.
void TestQuarilN5UI::profileLoadWritesTheSettingsOnce()
{
    N5WindowRig w;
    const QString file = w.rig.device->profilePath() + QStringLiteral("/Game.kq0");
    w.window->answer = file;
    QCOMPARE(w.window->profileSave(0), file);
    const int before = w.rig.device->settingsWrites();
    QCOMPARE(w.window->profileLoad(3), QStringLiteral("Game"));
    QCOMPARE(w.rig.device->settingsWrites() - before, 1);
}

// A profile saved while Fn sat at the right Windows place, loaded after the swap was taken back:
// Fn stays Fn, and the keyboard does not read as swapped.
void TestQuarilN5UI::profileSavedWithFnSwappedKeepsFn()
{
    N5WindowRig w;
    QuarilN5 &d = w.device();
    const QByteArray fn = d.keyTable().mid(QuarilLite::FnEntry * 4, 4);
    const QByteArray rightWin = d.keyTable().mid(QuarilLite::RightWinEntry * 4, 4);
    QVERIFY(d.swapFnRightWin());
    const QString file = d.profilePath() + QStringLiteral("/Swapped.kq0");
    w.window->answer = file;
    QCOMPARE(w.window->profileSave(0), file);
    QVERIFY(d.swapFnRightWin());
    QVERIFY(d.isFnRightWinDefault());
    QCOMPARE(w.window->profileLoad(0), QStringLiteral("Swapped"));
    QVERIFY(d.isFnRightWinDefault());
    QCOMPARE(w.sim().keyTable().mid(QuarilLite::FnEntry * 4, 4), fn);
    QCOMPARE(w.sim().keyTable().mid(QuarilLite::RightWinEntry * 4, 4), rightWin);
    QVERIFY(!w.window->get_Fn_Rwin());
}

QTEST_MAIN(TestQuarilN5UI)
#include "tst_quariln5ui.moc"
