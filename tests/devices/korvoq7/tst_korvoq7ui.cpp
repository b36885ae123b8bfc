#include "tests/devices/korvoq7/korvoq7rig.h"

#include "devices/korvoq7/korvorgbq7ui.h"
#include "framework/deviceshell.h"
#include "framework/macro.h"
#include "framework/qmlview.h"
#include "tests/kit/faultrig.h"
#include "tests/kit/pagedriver.h"
#include "tests/kit/faultrig.h"
#include "tests/kit/profiledialogs.h"
#include "tests/kit/screenshot.h"
#include "tests/kit/slotcoverage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMetaMethod>
#include <QQuickItem>
#include <QResource>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

using KeyDefinition = KorvoRGBQ7Profile::KeyDefinition;

} // namespace

// The Korvo Q7 RGB window on its built pack, driven through its QML objects, over the
// simulated mouse.
class TestKorvoQ7UI : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void constructionShowsTheCurrentProfile();
    void lightingControlsReachTheMouse();
    void lightingSlots();
    void lightLevelOnlyWhereTheMouseKeepsIt_data();
    void lightLevelOnlyWhereTheMouseKeepsIt();
    void lightingReadsBackAsSetAfterARestart_data();
    void lightingReadsBackAsSetAfterARestart();
    void defaultColourSequence();
    void dpiLedSlotsRangeChecks();
    void mouseLightingEventReloadsTheSwitches();
    void keyPageSetsAKeyOnTheMouse();
    void keyMapRoundTrip_data();
    void keyMapRoundTrip();
    void macroKeyIsShownFromItsArguments();
    void macroLimitRefusesAndRefreshes();
    void exportWithTheProposedNameIsListedByLoad();
    void unreadMouseRefusesWithTheReason_data();
    void unreadMouseRefusesWithTheReason();
    void closingTheWindowClearsTheDevicesPointer();
    void screenshotIsNotBlank();
    void everyPageSlotIsCalledByAPage();
    void packSharesNoFileWithTheOtherMousePacks();
    void packQuestionWaitsForAFreeBox();
    void windowFollowsBlocksReadLate_data();
    void windowFollowsBlocksReadLate();

private:
    struct Window
    {
        explicit Window(const std::function<void(SimKorvoQ7 &)> &prepare = {}) : rig(prepare)
        {
            QFile pack(builtProgramFolder() + QStringLiteral("/KorvoQ7.qrs"));
            if (pack.open(QIODevice::ReadOnly))
                rig.folder.write(QStringLiteral("KorvoQ7.qrs"), pack.readAll());
            kelm.resize(1024, 690);
            window = static_cast<KorvoRGBQ7UI *>(rig.device->createUI(&kelm));
        }
        ~Window() { delete window.data(); }
        QObject *find(const QString &name) const
        {
            QObject *o = PageDriver::findDeep(window->view()->rootObject(), name);
            if (!o)
                qWarning() << "no object" << name;
            return o;
        }
        KorvoQ7Rig rig;
        QWidget kelm;
        QPointer<KorvoRGBQ7UI> window;
    };
};

namespace {

// The settings window as the pack check sees it: a box that is open or not, and one pack
// version to hand out.
struct PackShell : DeviceShell
{
    PackShell() { DeviceShell::install(this); }
    ~PackShell() override { DeviceShell::install(nullptr); }
    bool isBoxShown() override { return boxShown; }
    int takeQrsUpdate(int) override
    {
        ++takes;
        return std::exchange(online, 0);
    }
    int showMessage(int, const QString &text, const QString &, const QString &, const QString &, int) override
    {
        messages << text;
        return 1;
    }
    bool boxShown = false;
    int online = 0;
    int takes = 0;
    QStringList messages;
};

} // namespace

void TestKorvoQ7UI::initTestCase()
{
    // The pages' shared components come from the basic pack, as in the program.
    QVERIFY(QResource::registerResource(builtProgramFolder() + QStringLiteral("/basic.qrs")));
}

// Export with the proposed name, then Load into another profile: the Load dialog lists the file.
void TestKorvoQ7UI::exportWithTheProposedNameIsListedByLoad()
{
    AnsweringDialogs dialogs;
    Window w;
    KorvoRGBQ7Profile *from = w.rig.device->profileAt(1);
    from->setName(QStringLiteral("Tour"));
    from->setMatchApplication(0, QStringLiteral("game.exe"));
    const QString exported = ProfileDialogs::exportWithProposedName(*w.window, dialogs, 1);
    QCOMPARE(exported, w.rig.device->profilePath() + QStringLiteral("/Tour.") + w.rig.device->shortName());
    QCOMPARE(ProfileDialogs::loadDialogListing(*w.window, dialogs, 2), QStringList{QFileInfo(exported).fileName()});
    dialogs.answer = exported;
    QCOMPARE(w.window->profileLoad(2), QStringLiteral("Tour"));
    QCOMPARE(w.rig.device->profileAt(2)->matchApplication(0), QStringLiteral("game.exe"));
}

void TestKorvoQ7UI::unreadMouseRefusesWithTheReason_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("reset a key") << "reset";
    QTest::newRow("assign a key") << "assign";
    QTest::newRow("bind a macro") << "macro";
    QTest::newRow("import a profile") << "import";
    QTest::newRow("export a profile") << "export";
}

// A mouse that still gives nothing of what it holds: every change is refused, and the page
// says that it could not be read, not that it did not take the change.
void TestKorvoQ7UI::unreadMouseRefusesWithTheReason()
{
    QFETCH(QString, road);
    AnsweringDialogs dialogs;
    QTemporaryDir kept;
    // A sound file of the model, made on a mouse that read. One mouse at a time.
    QString file;
    {
        Window clean;
        file = ProfileDialogs::exportWithProposedName(*clean.window, dialogs, 0);
        QVERIFY(!file.isEmpty());
        QVERIFY(QFile::copy(file, kept.filePath(QStringLiteral("p.mv0"))));
        file = kept.filePath(QStringLiteral("p.mv0"));
    }
    const QByteArray fileBytes = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    std::unique_ptr<FaultRig> fault;
    Window w([&fault](SimKorvoQ7 &sim) {
        fault = std::make_unique<FaultRig>(&sim, DeviceFault::ReadsFailAtStart);
        fault->start();
    });
    QVERIFY(!w.rig.device->library()->blocksLoaded());
    const QByteArray keysBefore = w.rig.sim->block(8);
    QSignalSpy told(w.window.data(), &DevicePageWindow::answered);
    bool refused = false;
    if (road == QLatin1String("reset")) {
        refused = !w.window->setKeyDefinition(4, 0, 0, {});
    } else if (road == QLatin1String("assign")) {
        refused = !w.window->setKeyDefinition(4, 9, 2, {});
    } else if (road == QLatin1String("macro")) {
        const QString macro = kept.filePath(QStringLiteral("fireball.ahk"));
        QFile m(macro);
        QVERIFY(m.open(QIODevice::WriteOnly));
        m.write(Macro::encodeMacroText({QStringLiteral("Send {a down}"), QStringLiteral("Send {a up}")}));
        m.close();
        refused = !w.window->setMacroKey(4, macro, 0, 0);
    } else if (road == QLatin1String("import")) {
        dialogs.answer = file;
        refused = w.window->profileLoad(0).isEmpty();
    } else {
        dialogs.answer = file;
        refused = w.window->profileSave(0).isEmpty();
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), fileBytes);
    }
    QStringList said = w.rig.shell.messages;
    for (const QList<QVariant> &args : std::as_const(told))
        said << args.value(0).toString();
    const QString words = said.join(QLatin1String(" | "));
    QVERIFY2(refused, qPrintable(words));
    QCOMPARE(w.rig.sim->block(8).toHex(), keysBefore.toHex());
    QVERIFY2(said.filter(QLatin1String("could not be read")).size() == 1, qPrintable(words));
    QVERIFY2(said.filter(QLatin1String("did not take")).isEmpty(), qPrintable(words));
}

void TestKorvoQ7UI::constructionShowsTheCurrentProfile()
{
    Window w;
    QVERIFY(w.window->view()->rootObject());
    QCOMPARE(w.window->deviceType(), 36);
    QCOMPARE(w.window->qrsName(), QStringLiteral("KorvoQ7"));
    QCOMPARE(w.window->keyDefinitionMap().size(), 62);
    QCOMPARE(w.find(QStringLiteral("menu2"))->property("currentIndex").toInt(), 0);
    QCOMPARE(w.find(QStringLiteral("pageKeyAssignments"))->property("visible").toBool(), true);
    QCOMPARE(w.find(QStringLiteral("pageMacroManagement"))->property("isModified").toBool(), false);
    QCOMPARE(w.rig.device->deviceWindow(), w.window.data());
}

void TestKorvoQ7UI::lightingControlsReachTheMouse()
{
    Window w;
    QObject *page = w.find(QStringLiteral("pageMouseLuminance"));
    page->setProperty("visible", true);
    QObject *power = w.find(QStringLiteral("swLighting"));
    QVERIFY(power->property("checked").toBool());
    // The user switches the lighting off: the page calls the window, the mouse gets it.
    power->setProperty("checked", false);
    QMetaObject::invokeMethod(power, "toggled");
    QVERIFY(w.rig.settingsRecord(0).at(49) & 0x02);
    QVERIFY(!w.rig.profile(0)->ledPower());

    QObject *speed = w.find(QStringLiteral("cbDpiLedSpeed"));
    QMetaObject::invokeMethod(speed, "activated", Q_ARG(int, 2));
    QCOMPARE(quint8(w.rig.settingsRecord(0).at(49)) >> 4, 2);
    QObject *stage = w.find(QStringLiteral("cbDpiLedColour3"));
    QMetaObject::invokeMethod(stage, "activated", Q_ARG(int, 5));
    QCOMPARE(int(w.rig.settingsRecord(0).at(41 + 3)), 5);
}

void TestKorvoQ7UI::lightLevelOnlyWhereTheMouseKeepsIt_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<bool>("light");
    QTest::addColumn<bool>("speed");
    QTest::newRow("off") << 0 << false << true;
    QTest::newRow("static") << 1 << true << false;
    QTest::newRow("breathing") << 2 << false << true;
    QTest::newRow("reactive") << 5 << false << false;
    QTest::newRow("flash") << 6 << false << false;
    QTest::newRow("spectrum") << 9 << false << true;
}

// With each effect the page offers only the value the mouse keeps beside it, and the page
// shows it again as the mouse reads it back when it is shown anew.
void TestKorvoQ7UI::lightLevelOnlyWhereTheMouseKeepsIt()
{
    QFETCH(int, effect);
    QFETCH(bool, light);
    QFETCH(bool, speed);
    Window w;
    auto *page = qobject_cast<QQuickItem *>(w.find(QStringLiteral("pageMouseLuminance")));
    page->setVisible(true);
    QObject *effects = w.find(QStringLiteral("cbEffect"));
    effects->setProperty("currentIndex", effect);
    QMetaObject::invokeMethod(effects, "activated", Q_ARG(int, effect));
    QObject *level = w.find(QStringLiteral("sliderLight"));
    QObject *speeds = w.find(QStringLiteral("cbSpeed"));
    QCOMPARE(level->property("enabled").toBool(), light);
    QCOMPARE(speeds->property("enabled").toBool(), speed);
    if (light) {
        level->setProperty("value", 6);
        QMetaObject::invokeMethod(level, "moved");
    }
    if (speed) {
        speeds->setProperty("currentIndex", 2);
        QMetaObject::invokeMethod(speeds, "activated", Q_ARG(int, 2));
    }
    page->setVisible(false);
    page->setVisible(true);
    QCOMPARE(effects->property("currentIndex").toInt(), effect);
    if (light)
        QCOMPARE(level->property("value").toInt(), 6);
    if (speed)
        QCOMPARE(speeds->property("currentIndex").toInt(), 2);
}

void TestKorvoQ7UI::lightingSlots()
{
    Window w;
    KorvoRGBQ7UI *ui = w.window;
    ui->setLedModel(1, 4, 2, true);
    QCOMPARE(ui->getLedModel(), QVariantList({1, 4, 0, 0}));
    const int sent = w.rig.data1Sets();
    ui->setLedColor(7, 10, 20, 30);
    QCOMPARE(w.rig.data1Sets(), sent);
    ui->setLedColor(6, 10, 20, 30, true);
    QCOMPARE(ui->getLedColor(6), QVariantList({10, 20, 30}));
    QCOMPARE(w.rig.settingsRecord(0).mid(20 + 18, 3), QByteArray::fromHex("0a141e"));
    QVERIFY(!ui->getIsUsingCustomizedColor());
    ui->setIsUsingCustomizedColor(true);
    QVERIFY(ui->getIsUsingCustomizedColor());
    QCOMPARE(w.rig.data1Sets(), sent + 1);
}

void TestKorvoQ7UI::lightingReadsBackAsSetAfterARestart_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<bool>("light");
    QTest::addColumn<bool>("speed");
    QTest::addColumn<bool>("option");
    QTest::newRow("off") << 0 << false << true << true;
    QTest::newRow("static") << 1 << true << false << false;
    QTest::newRow("breathing") << 2 << false << true << true;
    QTest::newRow("colour cycle") << 3 << false << true << false;
    QTest::newRow("wave") << 4 << false << true << false;
    QTest::newRow("reactive") << 5 << false << false << false;
    QTest::newRow("flash") << 6 << false << false << false;
    QTest::newRow("ripple") << 7 << false << true << true;
    QTest::newRow("neon") << 8 << false << true << true;
    QTest::newRow("spectrum") << 9 << false << true << false;
}

// Only the controls the mouse keeps a value of take input; every control, greyed or not,
// shows after a restart what it showed before.
void TestKorvoQ7UI::lightingReadsBackAsSetAfterARestart()
{
    QFETCH(int, effect);
    QFETCH(bool, light);
    QFETCH(bool, speed);
    QFETCH(bool, option);
    Window w;
    const auto page = [&w] { return qobject_cast<QQuickItem *>(w.find(QStringLiteral("pageMouseLuminance"))); };
    page()->setVisible(true);
    const auto choose = [&w](const char *combo, int index) {
        QObject *c = w.find(QLatin1String(combo));
        c->setProperty("currentIndex", index);
        QMetaObject::invokeMethod(c, "activated", Q_ARG(int, index));
    };
    // Breathing at medium speed in its second way, then the row's effect.
    choose("cbEffect", 2);
    choose("cbSpeed", 1);
    QObject *variant = w.find(QStringLiteral("chbOption"));
    variant->setProperty("checked", true);
    QMetaObject::invokeMethod(variant, "toggled");
    choose("cbEffect", effect);
    QCOMPARE(w.find(QStringLiteral("sliderLight"))->property("enabled").toBool(), light);
    // The style's greyed slider looks like a working one: a slider that takes nothing is dimmed.
    QCOMPARE(w.find(QStringLiteral("sliderLight"))->property("opacity").toDouble() < 1, !light);
    QCOMPARE(w.find(QStringLiteral("cbSpeed"))->property("enabled").toBool(), speed);
    QCOMPARE(w.find(QStringLiteral("chbOption"))->property("enabled").toBool(), option);
    if (light) {
        QObject *level = w.find(QStringLiteral("sliderLight"));
        level->setProperty("value", 6);
        QMetaObject::invokeMethod(level, "moved");
    }
    const auto shown = [&w] {
        return QVariantList{w.find(QStringLiteral("cbEffect"))->property("currentIndex"),
                            w.find(QStringLiteral("sliderLight"))->property("value").toInt(),
                            w.find(QStringLiteral("cbSpeed"))->property("currentIndex"),
                            w.find(QStringLiteral("chbOption"))->property("checked")};
    };
    const QVariantList before = shown();
    QCOMPARE(before.at(0).toInt(), effect);

    delete w.window.data();
    w.rig.device.reset();
    w.rig.device = std::make_unique<KorvoRGBQ7>(SimKorvoQ7::ProductId);
    w.window = static_cast<KorvoRGBQ7UI *>(w.rig.device->createUI(&w.kelm));
    page()->setVisible(true);
    QCOMPARE(shown(), before);
}

void TestKorvoQ7UI::defaultColourSequence()
{
    Window w;
    w.window->setLedColorByDefaultSequence();
    QCOMPARE(w.window->getLedColorSequence(),
             QVariantList({255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 255, 0, 255}));
}

void TestKorvoQ7UI::dpiLedSlotsRangeChecks()
{
    Window w;
    KorvoRGBQ7UI *ui = w.window;
    ui->setDPIsLedSpeed(7);
    QCOMPARE(ui->getDPIsLedSpeed(), 3u);
    const int sent = w.rig.data1Sets();
    ui->setDPIsLedColorIndex(8, 1);
    ui->setDPIsLedColorIndex(1, 8);
    QCOMPARE(w.rig.data1Sets(), sent);
    ui->setLedPowerEnabled(false);
    QVERIFY(ui->getDPIsLedPowerEnabled());
}

void TestKorvoQ7UI::mouseLightingEventReloadsTheSwitches()
{
    Window w;
    QObject *power = w.find(QStringLiteral("swLighting"));
    w.find(QStringLiteral("pageMouseLuminance"))->setProperty("visible", true);
    QVERIFY(power->property("checked").toBool());
    w.rig.sendReport(QByteArray::fromHex("81020000000000"));
    QVERIFY(!power->property("checked").toBool());
}

void TestKorvoQ7UI::keyPageSetsAKeyOnTheMouse()
{
    Window w;
    QObject *keys = w.find(QStringLiteral("pageKeyAssignments"));
    // Key 4 becomes "Media: Play/Pause" (category 9, index 2) the way the page's assign does.
    bool ok = false;
    QVERIFY(QMetaObject::invokeMethod(w.window, "setKeyDefinition", Q_RETURN_ARG(bool, ok), Q_ARG(int, 4), Q_ARG(int, 9),
                                      Q_ARG(int, 2), Q_ARG(QVariantList, {})));
    QVERIFY(ok);
    QCOMPARE(w.rig.sim->block(8).mid(1 + 16, 4), QByteArray::fromHex("75080000"));
    keys->setProperty("currentKey", 4);
    w.window->selectKey(4);
    QCOMPARE(keys->property("currentText").toString(), QStringLiteral("Play/Pause"));
    QCOMPARE(w.window->getKeyState(4), 1u);
}

void TestKorvoQ7UI::keyMapRoundTrip_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("shownCategory");
    QTest::addColumn<int>("shownIndex");
    QTest::addColumn<bool>("taken");
    const QMap<uint, int> map = KorvoRGBQ7UI::initKeyDefinitionMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const int category = it.value() >> 8, index = it.value() & 0xFF;
        // "Profile n" cannot be stored on the mouse: the user is told, the key keeps what it
        // had (Forward).
        const bool refused = (it.key() & 0xFFFFFF00) == 0x0800FF00;
        QTest::addRow("%08x", it.key()) << category << index << (refused ? 6 : category) << (refused ? 6 : index)
                                        << !refused;
    }
}

void TestKorvoQ7UI::keyMapRoundTrip()
{
    QFETCH(int, category);
    QFETCH(int, index);
    QFETCH(int, shownCategory);
    QFETCH(int, shownIndex);
    QFETCH(bool, taken);
    Window w;
    QSignalSpy told(w.window.data(), &DevicePageWindow::notTaken);
    QCOMPARE(w.window->setKeyDefinition(4, category, index, {QStringLiteral("https://example.org")}), taken);
    QCOMPARE(told.size(), taken ? 0 : 1);
    // What the mouse then holds for the key, looked up as selectKey does.
    KeyDefinition d = w.rig.profile(0)->keyDefinition(4);
    if (d[0] == 0x06 && d[1] == 0 && d[2] != 0)
        d[3] = 0;
    const int value = w.window->keyDefinitionMap().value(KorvoRGBQ7Profile::code(d), -1);
    QCOMPARE(value >> 8, shownCategory);
    QCOMPARE(value & 0xFF, shownIndex);
}

void TestKorvoQ7UI::macroKeyIsShownFromItsArguments()
{
    Window w;
    QVERIFY(w.rig.folder.write(QStringLiteral("Macro/Korvo Q7 RGB/fire.ahk"), utf16(QStringLiteral("Send {a down}\r\n"))));
    QVERIFY(w.window->setMacroKey(3, w.rig.folder.filePath(QStringLiteral("Macro/Korvo Q7 RGB/fire.ahk")), 1, 3));
    QObject *keys = w.find(QStringLiteral("pageKeyAssignments"));
    w.window->selectKey(3);
    // The page shows the file's name, not the mouse's macro memory.
    QCOMPARE(keys->property("currentText").toString(), QStringLiteral("Macro: fire"));
    QCOMPARE(w.rig.profile(0)->keyDefinition(3), (KeyDefinition{0x09, 0x01, 0x03, 0x03}));
}

void TestKorvoQ7UI::macroLimitRefusesAndRefreshes()
{
    Window w;
    QVERIFY(w.rig.folder.write(QStringLiteral("Macro/Korvo Q7 RGB/m.ahk"), utf16(QStringLiteral("Send {a down}\r\nSleep, 1\r\nSend {a up}\r\n"))));
    const QString file = w.rig.folder.filePath(QStringLiteral("Macro/Korvo Q7 RGB/m.ahk"));
    for (int n = 0; n < 8; ++n)
        QVERIFY(w.rig.profile(n / 2)->setMacroKey(n % 2 + 3, file, 0, 0));
    QCOMPARE(w.rig.device->macroKeyCount(), 8);
    QVERIFY(!w.window->setMacroKey(0, file, 0, 0));
    QCOMPARE(w.rig.profile(0)->keyDefinition(0), KorvoRGBQ7Profile::factoryDefinition(0));
}

void TestKorvoQ7UI::closingTheWindowClearsTheDevicesPointer()
{
    Window w;
    delete w.window.data();
    QVERIFY(!w.rig.device->deviceWindow());
    w.rig.shell.calls.clear();
    emit w.rig.device->vendorCmd(0x04040000u);
    QCoreApplication::processEvents();
    QCOMPARE(w.rig.shell.calls.filter(QStringLiteral("dpi")).size(), 1);
}

void TestKorvoQ7UI::screenshotIsNotBlank()
{
    Window w;
    w.kelm.show();
    w.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.kelm));
    const QImage shot = w.window->view()->grabFramebuffer();
    QCOMPARE(shot.size(), QSize(1024, 690));
    const QString blank = Screenshot::whyBlank(shot);
    QVERIFY2(blank.isEmpty(), qPrintable(blank));
    QVERIFY(Screenshot::keep(shot, QStringLiteral("korvoq7-window.png")));
}

// The mouse packs all place their pages below "/drask", and the first pack loaded keeps a path
// two of them name: a file of the same path would show one mouse's page items in another's
// window (the Q7's mouse functions on a Vellin Lite's page).
void TestKorvoQ7UI::packSharesNoFileWithTheOtherMousePacks()
{
    const auto files = [](const QString &pack) {
        QStringList found;
        const QString root = QStringLiteral("/packcheck/") + pack;
        if (!QResource::registerResource(builtProgramFolder() + QLatin1Char('/') + pack, root))
            return QStringList{QStringLiteral("<no pack %1>").arg(pack)};
        QDirIterator it(QLatin1Char(':') + root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next().mid(root.size() + 1);
        QResource::unregisterResource(builtProgramFolder() + QLatin1Char('/') + pack, root);
        return found;
    };
    const QStringList own = files(QStringLiteral("KorvoQ7.qrs"));
    QVERIFY(own.contains(QStringLiteral("/drask/KorvoQ7.qml")));
    QStringList shared;
    for (const QString &other : {QStringLiteral("drask.qrs"), QStringLiteral("vellinlite.qrs"), QStringLiteral("korvoRGB.qrs")}) {
        const QStringList theirs = files(other);
        QVERIFY2(theirs.size() > 1, qPrintable(other));
        for (const QString &f : own) {
            if (theirs.contains(f))
                shared << other + QStringLiteral(": ") + f;
        }
    }
    QVERIFY2(shared.isEmpty(), qPrintable(shared.join(QStringLiteral(", "))));
}

void TestKorvoQ7UI::everyPageSlotIsCalledByAPage()
{
    // Every slot of the window's table is called by the pack's page or a component it loads,
    // and whatever those call on the window is a public slot of it.
    const QString pack = builtProgramFolder() + QStringLiteral("/KorvoQ7.qrs");
    QVERIFY(QResource::registerResource(pack));
    const QMap<QString, QString> sources = SlotCoverage::pageSources(QStringLiteral(":/drask/KorvoQ7.qml"));
    QResource::unregisterResource(pack);
    QVERIFY(sources.contains(QStringLiteral(":/drask/korvoq7/LightingPage.qml")));
    QVERIFY(sources.contains(QStringLiteral(":/common/KeyPicker.qml")));
    // The DPI stages of one value for both axes.
    const QStringList switchedOff{"getDPILevelValueX", "getDPILevelValueY", "setDPILevelValue2"};
    const QStringList notPublic = SlotCoverage::callsWithoutSlot(KorvoRGBQ7UI::staticMetaObject, sources, switchedOff);
    QVERIFY2(notPublic.isEmpty(), qPrintable(notPublic.join(QStringLiteral(", "))));
    const QStringList missing = SlotCoverage::unreachedSlots(KorvoRGBQ7UI::staticMetaObject, sources);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

// The question waits while another box is open, with the version it took, like the other
// windows' pack checks.
void TestKorvoQ7UI::packQuestionWaitsForAFreeBox()
{
    Window w;
    PackShell shell;
    shell.boxShown = true;
    shell.online = w.window->view()->rootObject()->property("version").toInt() + 1;
    QVERIFY(QMetaObject::invokeMethod(w.window, "autoCheckQrsVersion"));
    QTest::qWait(200);
    QCOMPARE(shell.messages, QStringList());
    shell.boxShown = false;
    QTRY_COMPARE(shell.messages.size(), 1);
    QVERIFY(shell.messages.first().startsWith(QLatin1String("A new version of ")));
    QCOMPARE(shell.takes, 1);
}

// A window opened on a mouse whose reads failed at start shows copies that never read; once a
// change reads the blocks, every page shows what the mouse holds, as a window opened anew does.
void TestKorvoQ7UI::windowFollowsBlocksReadLate_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("shown"); // objects whose "property" (after the colon) is compared
    QTest::newRow("keys") << "pageKeyAssignments" << QStringList{"pageKeyAssignments:currentText"};
    QTest::newRow("DPI stages") << "pageMouseSensor"
                                << QStringList{"cbDpiValue0:currentIndex", "cbDpiValue3:currentIndex",
                                               "dpiStages:dpiLevel", "cbPollingRate:currentIndex"};
    QTest::newRow("lighting") << "pageMouseLuminance"
                              << QStringList{"cbEffect:currentIndex", "swatch0:colour", "swatch4:colour",
                                             "cbDpiLedColour1:colourIndex"};
    QTest::newRow("light switches") << "pageMouseLuminance" << QStringList{"swLighting:checked", "swDpiLeds:checked"};
    QTest::newRow("hidden lighting page") << "pageMouseSensor" << QStringList{"cbEffect:currentIndex", "swatch0:colour"};
}

void TestKorvoQ7UI::windowFollowsBlocksReadLate()
{
    QFETCH(QString, page);
    QFETCH(QStringList, shown);
    std::unique_ptr<FaultRig> fault;
    Window w([&fault](SimKorvoQ7 &sim) {
        QByteArray settings = sim.block(4);
        // Profile 1's record: stage 3 current, stage 4's DPI, the DPI LEDs off.
        settings[2 + 1] = char(0x63);
        settings[2 + 2 + 3] = char(0x14);
        settings[2 + 49] = char(0x21);
        sim.setBlock(4, settings);
        fault = std::make_unique<FaultRig>(&sim, DeviceFault::ReadsFailAtStart);
        fault->start();
    });
    QVERIFY(!w.rig.device->library()->blocksLoaded());
    QVERIFY(w.find(page));
    w.find(page)->setProperty("visible", true);
    const auto values = [&shown](const Window &in) {
        QVariantList v;
        for (const QString &s : shown) {
            QObject *o = in.find(s.section(QLatin1Char(':'), 0, 0));
            v << (o ? o->property(qPrintable(s.section(QLatin1Char(':'), 1))) : QVariant());
        }
        return v;
    };
    const QVariantList before = values(w);

    fault->started();
    // A change the page does on a key the rows do not look at.
    QVERIFY(w.window->setKeyDefinition(7, 9, 2, {}));
    QVERIFY(w.rig.device->library()->blocksLoaded());
    QTRY_VERIFY(values(w) != before);
    const QVariantList followed = values(w);

    // What a window opened now on the same mouse shows.
    delete w.window.data();
    w.window = static_cast<KorvoRGBQ7UI *>(w.rig.device->createUI(&w.kelm));
    w.find(page)->setProperty("visible", true);
    QCOMPARE(followed, values(w));
}

QTEST_MAIN(TestKorvoQ7UI)
#include "tst_korvoq7ui.moc"
