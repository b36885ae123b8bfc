#include "devices/quariln5/quariln5ui.h"
#include "quariln5uirig.h"
#include "tests/devices/quarillite/quarilliteslottable.h"
#include "tests/kit/slotcoverage.h"
#include "tests/kit/testkit.h"

#include <QDir>
#include <QMetaMethod>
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

QTEST_MAIN(TestQuarilN5UI)
#include "tst_quariln5ui.moc"
