#include "tolmuirig.h"

#include "devices/tolm/tolmkeys.h"
#include "tests/kit/faultrig.h"
#include "tests/kit/notingpage.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace {

// A page of the test's own (developer mode) that offers the window's contract and notes every
// call the window makes on it.
const QByteArray StubPage = notingKeyboardPage(R"(
    Item { objectName: "pageMouseLuminance"; function load() { root.note("load lighting") } }
    Item {
        objectName: "pageKeyAssignments"
        visible: false
        property string macroUsed: ""
        property string defineKeyUsed: ""
        function setKeyDefinition(c, i, a) { root.note("setKeyDefinition " + c + " " + i + " " + JSON.stringify(a)) }
    }
    Item { objectName: "pageMacroManagement"; property bool isModified: true }
    Item { objectName: "pageKeyboardLuminance"; property bool isModified: false; function applyLedColor() { root.note("applyLedColor") } }
    Timer { objectName: "timerMuscleMemory"; running: true; interval: 100000 }
    Text { objectName: "txtHint" }
)",
    R"(
        function setMuscleMemoryEnabled(b) { root.note("setMuscleMemoryEnabled " + b) })");

QStringList pageCalls(const TolmWindowRig &w)
{
    return w.view()->rootObject()->property("calls").toStringList();
}

void clearPageCalls(const TolmWindowRig &w)
{
    w.view()->rootObject()->setProperty("calls", QStringList());
}

// The key's definition as the keyboard resolves it for its active profile.
quint32 simDefinition(SimTolm &sim, int key)
{
    const quint32 entry = sim.keyEntry(key);
    if ((entry >> 16) == 0x0E03)
        return sim.defineKey(sim.activeProfile(), int((entry >> 8) & 0xFF));
    return entry;
}

constexpr int TabKey = 16; // a plain key of the key table (Tab)

} // namespace

class TestTolmUI : public QObject
{
    Q_OBJECT
private slots:
    void constructionFillsThePage();
    void keyTableNotReadRefusesWithAWord();
    void statisticsResetThatCannotReadSaysSo();
    void statisticsResetNotTakenSaysHow_data();
    void statisticsResetNotTakenSaysHow();
    void muscleMemoryFollowsTheFirmware_data();
    void muscleMemoryFollowsTheFirmware();
    void unreachableKeyboardStopsTheStatisticsTimer();
    void deviceType_data();
    void deviceType();

    // Key assignment, keyboard mode and lighting.
    void keyFunctionsReachTheKeyboard_data();
    void keyFunctionsReachTheKeyboard();
    void categoriesWithSlotsOfTheirOwnStoreNothing_data();
    void categoriesWithSlotsOfTheirOwnStoreNothing();
    void categoryZeroRestoresTheDefault();
    void selectKeyShowsTheFunction_data();
    void selectKeyShowsTheFunction();
    void keyCombinations();
    void keyboardMode_data();
    void keyboardMode();
    void keyboardModeAfterAFailedRead_data();
    void keyboardModeAfterAFailedRead();
    void keyStateBits();
    void designatedKeys();
    void openExplorer_data();
    void openExplorer();

    // Macros and the macro memory.
    void macroKeyShowsItsPlayMode_data();
    void macroKeyShowsItsPlayMode();
    void builtInMacros_data();
    void builtInMacros();
    void macroFilesFollowedByTheirKeys();
    void macroMemoryFollowsTheFiles();
    void statisticsList();

    // Profiles.
    void profileLoadIntoAnotherProfile();
    void profileSaveSuggestsAPlainName();
    void exportWithTheProposedNameIsListedByLoad();
    void profileDialogsCancelled();
    void profileRename();
    void profileMatchesAndHotKeys();
    void profileResetRefreshesTheMenuOnlyForTheCurrentProfile_data();
    void profileResetRefreshesTheMenuOnlyForTheCurrentProfile();
    void applyProfileChangesNothing();

    // Firmware and the USB fault.
    void autoCheckFWVersion_data();
    void autoCheckFWVersion();
    void autoCheckWaitsWhileABoxIsShown();
    void usbFaultClosesTheDeviceAndWarns();
};

void TestTolmUI::unreachableKeyboardStopsTheStatisticsTimer()
{
    WindowShell shell;
    TolmRig rig;
    static const bool basicPack = QResource::registerResource(builtProgramFolder() + QStringLiteral("/basic.qrs"));
    Q_UNUSED(basicPack);
    rig.folder.write(QStringLiteral("__dev__.ini"), QByteArray());
    rig.folder.write(QStringLiteral("qml/tolm/tolm.qml"), StubPage);
    FakeSettingsWindow kelm;
    // The window the device makes, as the settings window has it made.
    QPointer<HIDDeviceUI> window = rig.device->createUI(&kelm);
    QVERIFY(window);
    auto *view = window->findChild<QmlView *>();
    QVERIFY(view);
    QObject *timer = PageDriver::findDeep(view->rootObject(), QStringLiteral("timerMuscleMemory"));
    QVERIFY(timer && timer->property("running").toBool());
    rig.scope.bus().refuseOpen(rig.sim.get());
    QCOMPARE(rig.device->readFirmwareVersion(), QString());
    QTRY_VERIFY(!timer->property("running").toBool());
    rig.scope.bus().refuseOpen(rig.sim.get(), false);
    delete window.data();
}

void TestTolmUI::constructionFillsThePage()
{
    TolmWindowRig w(StubPage);
    const QStringList calls = pageCalls(w);
    // Browsers first, then the menu, then the lighting page.
    QCOMPARE(calls.mid(0, 6), QStringList({"refresh fbKAMacro", "refresh fbMMMacro", "refresh fbNASound",
                                           "refresh fbNATimer", "refresh fbTSAlarmFile", "refresh fbTSTimer"}));
    QCOMPARE(calls.at(6), QStringLiteral("setMuscleMemoryEnabled true"));
    QCOMPARE(calls.at(7), QStringLiteral("setProfileName 0 ") + w.profile(0)->name());
    QCOMPARE(calls.at(16), QStringLiteral("setProfileName 9 ") + w.profile(9)->name());
    QCOMPARE(calls.mid(17), QStringList({"setCurrentProfile 0", "load lighting"}));

    QObject *macroPane = w.find("fbKAMacro");
    QCOMPARE(macroPane->property("path").toString(), w.rig.folder.path() + QStringLiteral("/Macro/TOLM"));
    QCOMPARE(macroPane->property("dirName").toString(), QStringLiteral("."));
    QCOMPARE(w.find("fbNATimer")->property("path").toString(), w.rig.folder.path() + QStringLiteral("/Timer"));
    QCOMPARE(w.view()->rootObject()->property("backgroundIndex").toInt(), 2);
    QCOMPARE(w.view()->rootObject()->property("keyMap").toInt(), 0);
    QObject *keys = w.find("pageKeyAssignments");
    QVERIFY(keys->property("visible").toBool());
    QCOMPARE(keys->property("macroUsed").toString(), QStringLiteral("0% of macro space is used."));
    QCOMPARE(keys->property("defineKeyUsed").toString(),
             QStringLiteral("%1 of 32 define keys are used.").arg(w.rig.device->usedDefineKeys().size()));
    // The keyboard's macros agree with the (absent) macro files.
    QCOMPARE(w.find("pageMacroManagement")->property("isModified").toBool(), false);
}

void TestTolmUI::muscleMemoryFollowsTheFirmware_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("call");
    QTest::newRow("1.20 has no statistics") << 0x20 << "setMuscleMemoryEnabled false";
    QTest::newRow("1.21 has them") << 0x21 << "setMuscleMemoryEnabled true";
}

void TestTolmUI::muscleMemoryFollowsTheFirmware()
{
    QFETCH(int, minor);
    QFETCH(QString, call);
    TolmWindowRig w(StubPage, 0xB409, [minor](SimTolm &sim) { sim.setFirmwareVersion(1, quint8(minor)); });
    QVERIFY2(pageCalls(w).contains(call), qPrintable(pageCalls(w).join(QLatin1Char(','))));
}

void TestTolmUI::deviceType_data()
{
    QTest::addColumn<quint16>("productId");
    QTest::addColumn<quint32>("windowId");
    QTest::addColumn<int>("type");
    QTest::newRow("B409") << quint16(0xB409) << 0x1B80B409u << 19;
    QTest::newRow("B410") << quint16(0xB410) << 0x1B80B410u << 20;
    QTest::newRow("another id") << quint16(0xB409) << 0x1B80B4FFu << -1;
}

void TestTolmUI::deviceType()
{
    QFETCH(quint16, productId);
    QFETCH(quint32, windowId);
    QFETCH(int, type);
    TolmWindowRig w(StubPage, productId, {}, windowId);
    QCOMPARE(w.window->deviceType(), type);
}

void TestTolmUI::keyFunctionsReachTheKeyboard_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("index");
    QTest::addColumn<quint32>("definition");
    QTest::newRow("disable") << 1 << 0 << 0x00000000u;
    QTest::newRow("profile cycle") << 3 << 0 << 0x05000200u;
    QTest::newRow("previous profile") << 3 << 2 << 0x05000000u;
    QTest::newRow("profile 10") << 3 << 12 << 0x05000309u;
    QTest::newRow("website carries the key") << 5 << 1 << (0x0D000200u | TabKey);
    QTest::newRow("open folder carries the key") << 5 << 2 << (0x0D000300u | TabKey);
    QTest::newRow("media player") << 6 << 0 << 0x0D0000FCu;
    QTest::newRow("mute") << 6 << 8 << 0x0300E200u;
    QTest::newRow("left Win") << 7 << 0 << 0x0000E300u;
    QTest::newRow("magnifier zoom out") << 7 << 7 << 0x0F000100u;
    QTest::newRow("standby") << 7 << 10 << 0x02000200u;
    QTest::newRow("Alt + PageDown") << 8 << 2 << 0x00044E00u;
    QTest::newRow("consecutive mode") << 9 << 1 << 0x08000200u;
    QTest::newRow("blueprint") << 10 << 0 << 0x0D0000FEu;
    QTest::newRow("settings window") << 11 << 0 << 0x0D0000FFu;
}

void TestTolmUI::keyFunctionsReachTheKeyboard()
{
    QFETCH(int, category);
    QFETCH(int, index);
    QFETCH(quint32, definition);
    TolmWindowRig w(StubPage);
    QCOMPARE(w.window->keyFunctions().size(), 45);
    QVERIFY(w.window->setKeyDefinition(TabKey, category, index, {QStringLiteral("https://example.org")}));
    QCOMPARE(QString::number(simDefinition(w.sim(), TabKey), 16), QString::number(definition, 16));
    QStringList arguments;
    w.profile(0)->keyDefinition(TabKey, &arguments);
    QCOMPARE(arguments, QStringList{QStringLiteral("https://example.org")});
}

void TestTolmUI::categoriesWithSlotsOfTheirOwnStoreNothing_data()
{
    QTest::addColumn<int>("category");
    QTest::newRow("macro") << 2;
    QTest::newRow("key combination") << 4;
    QTest::newRow("no such function") << 13;
}

void TestTolmUI::categoriesWithSlotsOfTheirOwnStoreNothing()
{
    QFETCH(int, category);
    TolmWindowRig w(StubPage);
    w.sim().clearLog();
    QVERIFY(w.window->setKeyDefinition(TabKey, category, 0));
    QCOMPARE(w.sim().writeCommands(), QList<quint8>());
}

// Before the key table came whole from the keyboard no key changes, and the page says why.
void TestTolmUI::keyTableNotReadRefusesWithAWord()
{
    TolmWindowRig w(StubPage, 0xB409,
                    [](SimTolm &sim) { sim.refuseCommand(quint8(TolmCommands::readKeyTable().at(1))); });
    w.sim().clearLog();
    QVERIFY(!w.window->setKeyDefinition(TabKey, 6, 2));
    QVERIFY(w.window->setKeyboardKeys(TabKey, int(Qt::ControlModifier), Qt::Key_A) != QStringLiteral("Ctrl+A"));
    QCOMPARE(w.sim().writeCommands(), QList<quint8>());
    QVERIFY2(w.window->lastTold().startsWith(QStringLiteral("The key tables could not be read")),
             qPrintable(w.window->lastTold()));
}

// A counter that cannot be read leaves the statistics as the keyboard has them, and the page
// is told so.
void TestTolmUI::statisticsResetThatCannotReadSaysSo()
{
    TolmWindowRig w(StubPage, 0xB409, [](SimTolm &sim) { sim.setPressCount(0x04, 70); });
    const QByteArray block = w.sim().statistics();
    for (int attempt = 0; attempt < 3; ++attempt)
        w.sim().refuseCommand(0x93);
    w.sim().clearLog();
    w.window->resetStats();
    QCOMPARE(w.sim().writeCommands(), QList<quint8>());
    QCOMPARE(w.sim().statistics(), block);
    QCOMPARE(w.window->lastTold(), QStringLiteral("The key press counters could not be read; nothing was reset."));
}

void TestTolmUI::statisticsResetNotTakenSaysHow_data()
{
    QTest::addColumn<bool>("cut"); // gone after the first report of the block's write, else refused
    QTest::addColumn<QString>("told");
    QTest::newRow("write refused") << false << QStringLiteral("The keyboard did not take the change.");
    QTest::newRow("gone after the first report of the write")
        << true
        << QStringLiteral("The keyboard went away while the change was sent to it, so what it holds is not known; it "
                          "is read again when the keyboard is plugged in again.");
}

// A reset that did not reach the keyboard whole says how it ended: refused, the keyboard keeps
// its statistics; cut part way, what it holds is not known. The page's figures are never shown
// as reset.
void TestTolmUI::statisticsResetNotTakenSaysHow()
{
    QFETCH(bool, cut);
    QFETCH(QString, told);
    const auto prepare = [](SimTolm &sim) {
        sim.setPressCount(0x04, 70);
        sim.setStatistics(QByteArray(64, '\0'));
    };
    const quint8 write = quint8(TolmCommands::writeStatistics().at(1));
    const ClassRowsScope rows(DeviceFamily::Tolm, registerTolmClassRows);
    int beforeWrite = -1;
    if (cut) {
        // The reports the reset sends before its write, on a twin of the keyboard.
        TolmWindowRig twin(StubPage, 0xB409, prepare);
        twin.sim().clearLog();
        twin.window->resetStats();
        beforeWrite = reportsBeforeCommand(twin.sim(), write);
        QVERIFY(beforeWrite >= 0);
    }
    TolmWindowRig w(StubPage, 0xB409, prepare);
    const QByteArray block = w.sim().statistics();
    w.sim().clearLog();
    if (!cut)
        w.sim().refuseCommand(write);
    FaultRig fault(w.rig.sim.get(), cut ? DeviceFault::GoneAfterReports : DeviceFault::None, beforeWrite + 1);
    fault.operation();
    QSignalSpy answered(w.window.data(), &DevicePageWindow::answered);
    w.window->resetStats();
    QCoreApplication::processEvents();
    QCOMPARE(answered.size(), 1);
    QCOMPARE(answered.first().first().toString(), told);
    QCOMPARE(w.sim().statistics(), block);
    // Counted since the keyboard's own reset point still.
    QCOMPARE(w.rig.device->keyStatistics().at(10).toUInt(), 70u);
}

void TestTolmUI::categoryZeroRestoresTheDefault()
{
    TolmWindowRig w(StubPage);
    const quint32 factory = simDefinition(w.sim(), TabKey);
    QVERIFY(w.window->setKeyDefinition(TabKey, 6, 2));
    QCOMPARE(simDefinition(w.sim(), TabKey), 0x0300CD00u);
    clearPageCalls(w);
    QVERIFY(w.window->setKeyDefinition(TabKey, 0));
    QCOMPARE(simDefinition(w.sim(), TabKey), factory);
    // The page is shown the key again.
    QVERIFY(pageCalls(w).join(QLatin1Char(',')).contains(QStringLiteral("setKeyDefinition 4 0")));
}

void TestTolmUI::selectKeyShowsTheFunction_data()
{
    QTest::addColumn<quint32>("entry");
    QTest::addColumn<QString>("shown");
    QTest::newRow("website of key 5") << 0x0D000205u << "setKeyDefinition 5 1 []";
    QTest::newRow("disabled") << 0x00000000u << "setKeyDefinition 1 0 []";
    QTest::newRow("volume down") << 0x0300EA00u << "setKeyDefinition 6 7 []";
    QTest::newRow("named combination") << 0x00030400u << "setKeyDefinition 4 0 [\"Ctrl+Shift+A\"]";
    QTest::newRow("unknown function") << 0x0C000000u << "setKeyDefinition 1 0 []";
}

void TestTolmUI::selectKeyShowsTheFunction()
{
    QFETCH(quint32, entry);
    QFETCH(QString, shown);
    constexpr int Key = 5;
    TolmWindowRig w(StubPage, 0xB409, [entry](SimTolm &sim) { sim.setKeyEntry(Key, entry); });
    clearPageCalls(w);
    w.window->selectKey(Key);
    QCOMPARE(pageCalls(w), QStringList{shown});
    // Showing a key changes nothing it stores.
    QCOMPARE(QString::number(w.sim().keyEntry(Key), 16), QString::number(entry, 16));
}

void TestTolmUI::keyCombinations()
{
    TolmWindowRig w(StubPage);
    constexpr int Ctrl = 0x04000000;
    constexpr int Shift = 0x02000000;
    QCOMPARE(w.window->getKeyboardKeysString(Ctrl | Shift, 'A'), QStringLiteral("Ctrl+Shift+A"));
    QCOMPARE(w.window->setKeyboardKeys(TabKey, Ctrl | Shift, 'A'), QStringLiteral("Ctrl+Shift+A"));
    QCOMPARE(simDefinition(w.sim(), TabKey), 0x00030400u);
    // A key without usage and without modifiers stores nothing.
    w.sim().clearLog();
    QCOMPARE(w.window->setKeyboardKeys(TabKey, 0, 0x01FFFFFF), QString());
    QCOMPARE(w.sim().writeCommands(), QList<quint8>());
    QCOMPARE(w.window->getMacroKeyString(Ctrl, 'A'), w.rig.device->keyValueName(0x00000400));
}

void TestTolmUI::keyboardMode_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("modeAfter");
    QTest::newRow("the mode it has: no question") << 0 << 0 << false << 0;
    QTest::newRow("Yes") << 1 << 0 << true << 1;
    QTest::newRow("No") << 1 << 1 << true << 0;
}

void TestTolmUI::keyboardMode()
{
    QFETCH(int, requested);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(int, modeAfter);
    TolmWindowRig w(StubPage);
    w.shell.answers = {answer};
    w.sim().clearLog();
    QCOMPARE(int(w.window->getKeyboardMode()), 0);
    w.window->setKeyboardMode(uchar(requested));
    QCOMPARE(w.shell.messages.size(), asked ? 1 : 0);
    if (asked)
        QCOMPARE(w.shell.messages.first(),
                 QStringLiteral("6|This will require TOLM to be unplug/replugged-in and may take several seconds. "
                                "Do you want to continue?|Yes|No||0"));
    QCOMPARE(int(w.sim().keyboardMode()), modeAfter);
    QCOMPARE(w.sim().writeCommands().contains(0x08), modeAfter != 0);
}

// The keyboard holds the mode its write reached, whether the read after it answers or not; a
// refused write leaves the one it had, and says so.
void TestTolmUI::keyboardModeAfterAFailedRead_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("writeRefused");
    QTest::addColumn<int>("shown");
    QTest::newRow("taken") << 0 << false << 1;
    QTest::newRow("refused") << 1 << true << 1;
}

void TestTolmUI::keyboardModeAfterAFailedRead()
{
    QFETCH(int, from);
    QFETCH(bool, writeRefused);
    QFETCH(int, shown);
    TolmWindowRig w(StubPage);
    if (from != 0)
        w.window->setKeyboardMode(uchar(from));
    QCOMPARE(int(w.sim().keyboardMode()), from);
    if (writeRefused)
        w.sim().refuseCommand(0x08);
    w.window->setKeyboardMode(uchar(1 - from));
    QCOMPARE(w.window->lastTold().isEmpty(), !writeRefused);
    QCOMPARE(int(w.sim().keyboardMode()), shown);
    w.sim().refuseCommand(0x88);
    QCOMPARE(int(w.window->getKeyboardMode()), shown);
}

void TestTolmUI::keyStateBits()
{
    TolmWindowRig w(StubPage);
    // A G key always lives in a define key.
    QCOMPARE(w.window->getKeyState(6), 4u);
    QCOMPARE(w.window->getKeyState(TabKey), 0u);
    w.window->setKeyDefinition(TabKey, 6, 2);
    QCOMPARE(w.window->getKeyState(TabKey) & 5u, 5u);
    QCOMPARE(w.window->getKeyState(1000), 0u);
}

void TestTolmUI::designatedKeys()
{
    TolmWindowRig w(StubPage);
    QCOMPARE(w.window->getDesignateKey(4), false);
    w.window->setDesignateKey(4, true);
    QCOMPARE(w.window->getDesignateKey(4), true);
    w.rig.device->settings()->sync();
    QSettings file(w.rig.settingsFile(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("DesignateKey/Key4")).toBool(), true);
}

void TestTolmUI::openExplorer_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("folder");
    QTest::newRow("profiles") << 0 << "/Profile/TOLM";
    QTest::newRow("macros") << 1 << "/Macro";
    QTest::newRow("sounds") << 2 << "/Sound";
    QTest::newRow("timers") << 3 << "/Timer";
    QTest::newRow("4 opens nothing") << 4 << "";
}

void TestTolmUI::openExplorer()
{
    QFETCH(int, type);
    QFETCH(QString, folder);
    TolmWindowRig w(StubPage);
    w.window->openExplorer(type);
    if (folder.isEmpty())
        QCOMPARE(w.shell.calls, QStringList());
    else
        QCOMPARE(w.shell.calls, QStringList{QStringLiteral("url file://") + w.rig.folder.path() + folder});
}

namespace {

// A macro file of two key strokes in the model's macro folder; its absolute path.
QString writeMacro(TolmWindowRig &w, const QString &name, const QStringList &lines = {QStringLiteral("Send {A down}"),
                                                                                       QStringLiteral("Send {A up}")})
{
    const QString path = w.rig.folder.filePath(QStringLiteral("Macro/TOLM/") + name);
    if (w.window->syncMacro(path, lines) != 0)
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

void TestTolmUI::macroKeyShowsItsPlayMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("arg1");
    QTest::addColumn<QString>("tail");
    QTest::newRow("once: repeat count 0") << 0 << 0 << "\"0\"";
    QTest::newRow("repeat 5") << 1 << 5 << "\"1\",\"5\"";
    QTest::newRow("while held") << 2 << 0 << "\"2\"";
    QTest::newRow("play-mode byte 02") << 3 << 0 << "\"3\"";
}

void TestTolmUI::macroKeyShowsItsPlayMode()
{
    QFETCH(int, mode);
    QFETCH(int, arg1);
    QFETCH(QString, tail);
    TolmWindowRig w(StubPage);
    const QString file = writeMacro(w, QStringLiteral("strokes.ahk"));
    w.window->setMacroKey(TabKey, file, mode, arg1);
    QCOMPARE(simDefinition(w.sim(), TabKey) >> 24, 0x0Bu);
    clearPageCalls(w);
    w.window->selectKey(TabKey);
    QCOMPARE(pageCalls(w), QStringList{QStringLiteral("setKeyDefinition 2 0 [\"strokes\",\"%1\",%2]")
                                           .arg(w.rig.folder.filePath(QStringLiteral("Macro/TOLM")), tail)});
    QVERIFY(w.find("pageKeyAssignments")->property("macroUsed").toString() != QStringLiteral("0% of macro space is used."));
}

void TestTolmUI::builtInMacros_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("zoom in") << "ZoomIn" << "setKeyDefinition 2 0 [\"ZoomIn\"]";
    QTest::newRow("zoom out") << "ZoomOut" << "setKeyDefinition 2 0 [\"ZoomOut\"]";
    QTest::newRow("download function") << "" << "setKeyDefinition 12 0 [\"KelmDownload\"]";
}

void TestTolmUI::builtInMacros()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    TolmWindowRig w(StubPage);
    if (name.isEmpty())
        QVERIFY(w.window->setKeyDefinition(TabKey, 12, 0));
    else
        w.window->setMacroKey(TabKey, name);
    QCOMPARE(simDefinition(w.sim(), TabKey) >> 24, 0x0Bu);
    clearPageCalls(w);
    w.window->selectKey(TabKey);
    QCOMPARE(pageCalls(w), QStringList{shown});
}

void TestTolmUI::macroFilesFollowedByTheirKeys()
{
    TolmWindowRig w(StubPage);
    const QString file = writeMacro(w, QStringLiteral("old.ahk"));
    w.window->setMacroKey(TabKey, file);
    const QString folder = w.rig.folder.filePath(QStringLiteral("Macro/TOLM"));
    QCOMPARE(w.window->renameMacroFile(file, folder + QStringLiteral("/new")), QStringLiteral("new.ahk"));
    QStringList arguments;
    w.profile(0)->keyDefinition(TabKey, &arguments);
    QCOMPARE(arguments.value(0), QStringLiteral("Macro/TOLM/new.ahk"));
    // Removed, the file takes its keys' macros with it.
    w.window->rmFile(folder + QStringLiteral("/new.ahk"));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/new.ahk")));
    QCOMPARE(w.window->getKeyState(TabKey) & 1u, 0u);
}

void TestTolmUI::macroMemoryFollowsTheFiles()
{
    TolmWindowRig w(StubPage);
    const QString file = writeMacro(w, QStringLiteral("edit.ahk"));
    w.window->setMacroKey(TabKey, file);
    QCOMPARE(w.window->isMacroModified(), false);
    writeMacro(w, QStringLiteral("edit.ahk"), {QStringLiteral("Send {B down}"), QStringLiteral("Sleep, 20"),
                                               QStringLiteral("Send {B up}")});
    QCOMPARE(w.window->isMacroModified(), true);
    w.window->applyMacros();
    QCOMPARE(w.window->isMacroModified(), false);
    QCOMPARE(w.window->loadMacro(file),
             QStringList({QStringLiteral("Send {B down}"), QStringLiteral("Sleep, 20"), QStringLiteral("Send {B up}")}));
}

void TestTolmUI::statisticsList()
{
    TolmWindowRig w(StubPage);
    // 13 figures and the 232 press counters.
    QCOMPARE(w.window->muscleMemory().size(), 245);
    w.window->setMeasurementScaleCurrentIndex(1);
    QCOMPARE(w.window->getMeasurementScaleCurrentIndex(), 1u);
    w.window->setMuscleMemoryKeyMode(2);
    QCOMPARE(w.window->getMuscleMemoryKeyMode(), 2);
}

void TestTolmUI::profileLoadIntoAnotherProfile()
{
    TolmWindowRig w(StubPage);
    w.profile(0)->setMatchApplication(0, QStringLiteral("racing.exe"));
    const QString file = w.rig.folder.filePath(QStringLiteral("Profile/TOLM/Racing.set.kt1"));
    QVERIFY(w.profile(0)->writeExportFile(file));
    w.window->answer = file;
    w.find("pageKeyAssignments")->setProperty("defineKeyUsed", QString());
    clearPageCalls(w);
    QCOMPARE(w.window->profileLoad(4), QStringLiteral("Racing"));
    QCOMPARE(w.profile(4)->matchApplication(0), QStringLiteral("racing.exe"));
    // Profile 5 is not the keyboard's current one: the counters change, the menu stays.
    QVERIFY(!w.find("pageKeyAssignments")->property("defineKeyUsed").toString().isEmpty());
    QCOMPARE(pageCalls(w).contains(QStringLiteral("refreshProfile")), false);
}

void TestTolmUI::profileSaveSuggestsAPlainName()
{
    TolmWindowRig w(StubPage);
    w.profile(3)->setName(QStringLiteral("Work/Play:2"));
    w.window->answer = w.rig.folder.filePath(QStringLiteral("Profile/TOLM/mine.kt1"));
    const QString saved = w.window->profileSave(3);
    // The chosen path comes back only when the file was written.
    QCOMPARE(saved.isEmpty() ? QString() : saved, QFile::exists(w.window->answer) ? w.window->answer : QString());
    QCOMPARE(w.window->asked, QStringList{QStringLiteral("save|Export Profile|%1/Profile/TOLM/Work Play 2.kt1|Profiles (*.kt1)")
                                              .arg(w.rig.folder.path())});
}

// Export with the proposed name, then Load into another profile: the Load dialog lists the file.
void TestTolmUI::exportWithTheProposedNameIsListedByLoad()
{
    TolmWindowRig w(StubPage);
    w.profile(3)->setName(QStringLiteral("Work"));
    w.profile(3)->setMatchApplication(0, QStringLiteral("game.exe"));
    const QString exported = ProfileDialogs::exportWithProposedName(*w.window, *w.window, 3);
    QCOMPARE(exported, w.rig.folder.filePath(QStringLiteral("Profile/TOLM/Work.kt1")));
    QCOMPARE(ProfileDialogs::loadDialogListing(*w.window, *w.window, 1), QStringList{QStringLiteral("Work.kt1")});
    w.window->answer = exported;
    QCOMPARE(w.window->profileLoad(1), QStringLiteral("Work"));
    QCOMPARE(w.profile(1)->matchApplication(0), QStringLiteral("game.exe"));
}

void TestTolmUI::profileDialogsCancelled()
{
    TolmWindowRig w(StubPage);
    clearPageCalls(w);
    QCOMPARE(w.window->profileLoad(2), QString());
    QCOMPARE(w.window->profileSave(2), QString());
    QCOMPARE(w.window->asked.first(),
             QStringLiteral("open|Load Profile|%1/Profile/TOLM|Profiles (*.kt1)").arg(w.rig.folder.path()));
    QCOMPARE(pageCalls(w), QStringList());
}

void TestTolmUI::profileRename()
{
    TolmWindowRig w(StubPage);
    const QString before = w.profile(3)->name();
    QCOMPARE(w.window->profileRename(3, before, QString()), false);
    QCOMPARE(w.profile(3)->name(), before);
    QCOMPARE(w.window->profileRename(3, QString(), QStringLiteral("a/b: c")), true);
    QCOMPARE(w.profile(3)->name(), QStringLiteral("a/b: c"));
}

void TestTolmUI::profileMatchesAndHotKeys()
{
    TolmWindowRig w(StubPage);
    QCOMPARE(w.window->setProfileMatch(2, 1, QStringLiteral("game.exe")), QStringLiteral("game.exe"));
    QCOMPARE(w.profile(2)->matchApplication(1), QStringLiteral("game.exe"));
    QCOMPARE(w.window->getProfileMatch(2, 1), QStringLiteral("game.exe"));
    QCOMPARE(w.window->getProfileMatch(2, 0), QString());

    QCOMPARE(w.window->setProfileHotKey(4, QStringLiteral("Ctrl+Alt+4")), QStringLiteral("Ctrl+Alt+4"));
    QCOMPARE(w.window->getProfileHotKey(4), QStringLiteral("Ctrl+Alt+4"));
    // Another profile of the keyboard cannot take it.
    QCOMPARE(w.window->setProfileHotKey(5, QStringLiteral("Ctrl+Alt+4")), QString());

    w.window->startSettingProfileHotKey();
    w.window->endSettingProfileHotKey();
    QCOMPARE(w.shell.calls.mid(w.shell.calls.size() - 2), QStringList({"shortcuts off", "shortcuts on"}));
}

void TestTolmUI::profileResetRefreshesTheMenuOnlyForTheCurrentProfile_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<bool>("refreshed");
    QTest::newRow("current") << 0 << true;
    QTest::newRow("another") << 4 << false;
}

void TestTolmUI::profileResetRefreshesTheMenuOnlyForTheCurrentProfile()
{
    QFETCH(int, profile);
    QFETCH(bool, refreshed);
    TolmWindowRig w(StubPage);
    w.profile(profile)->setMatchApplication(0, QStringLiteral("game.exe"));
    w.find("pageKeyAssignments")->setProperty("macroUsed", QString());
    clearPageCalls(w);
    w.window->profileReset(uchar(profile));
    QCOMPARE(w.profile(profile)->matchApplication(0), QString());
    QCOMPARE(pageCalls(w).contains(QStringLiteral("refreshProfile")), refreshed);
    // Both usage texts are set again either way.
    QCOMPARE(w.find("pageKeyAssignments")->property("macroUsed").toString(),
             QStringLiteral("0% of macro space is used."));
}

void TestTolmUI::applyProfileChangesNothing()
{
    TolmWindowRig w(StubPage);
    w.rig.device->settings()->sync();
    const QByteArray settingsBefore = w.rig.folder.read(QStringLiteral("Settings/TOLM/TOLM.ini"));
    w.sim().clearLog();
    w.window->applyProfile();
    w.rig.device->settings()->sync();
    QCOMPARE(w.sim().commands(), QList<QByteArray>());
    QCOMPARE(w.rig.folder.read(QStringLiteral("Settings/TOLM/TOLM.ini")), settingsBefore);
}

void TestTolmUI::autoCheckFWVersion_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("online");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("calls");
    const QString offer = QStringLiteral("6|A new firmware version of TOLM is available. Do you want to update now?|Yes|No||1");
    const QString warning = QStringLiteral("6|Do not start updating firmware while any other devices are updating... "
                                           "devices may become disabled.|Ok|Cancel||0");
    QTest::newRow("disconnected: nothing asked online")
        << false << "1.30" << QList<int>{}
        << QStringList{"6|TOLM is disconnected. Please unplug TOLM and plug it in to start.||||0"} << QStringList{};
    QTest::newRow("same version") << true << "1.21" << QList<int>{} << QStringList{}
                                  << QStringList{"takeFirmwareVersion 19"};
    QTest::newRow("newer, No") << true << "1.30" << QList<int>{1} << QStringList{offer}
                               << QStringList{"takeFirmwareVersion 19"};
    QTest::newRow("newer, Yes, Ok") << true << "1.30" << QList<int>{0, 0} << QStringList{offer, warning}
                                    << QStringList{"takeFirmwareVersion 19", "download 19"};
    QTest::newRow("newer, Yes, Cancel") << true << "1.30" << QList<int>{0, 1} << QStringList{offer, warning}
                                        << QStringList{"takeFirmwareVersion 19"};
}

void TestTolmUI::autoCheckFWVersion()
{
    QFETCH(bool, connected);
    QFETCH(QString, online);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, calls);
    TolmWindowRig w(StubPage);
    if (!connected)
        w.rig.scope.bus().unplug(w.rig.sim.get());
    // Any later command finds no interface and clears the version text.
    if (!connected)
        w.window->getKeyboardMode();
    w.shell.onlineFirmware = online;
    w.shell.answers = answers;
    QVERIFY(QMetaObject::invokeMethod(w.window, "autoCheckFWVersion"));
    QCOMPARE(w.shell.messages, messages);
    QCOMPARE(w.shell.calls, calls);
    if (!connected)
        w.rig.scope.bus().plug(w.rig.sim.get());
}

void TestTolmUI::autoCheckWaitsWhileABoxIsShown()
{
    TolmWindowRig w(StubPage);
    w.shell.boxShown = true;
    w.shell.onlineFirmware = QStringLiteral("1.30");
    w.shell.answers = {1};
    QVERIFY(QMetaObject::invokeMethod(w.window, "autoCheckFWVersion"));
    QTest::qWait(120);
    QCOMPARE(w.shell.messages, QStringList());
    w.shell.boxShown = false;
    // The version taken before is kept for the offer.
    QTRY_COMPARE(w.shell.messages.size(), 1);
    QCOMPARE(w.shell.calls, QStringList{"takeFirmwareVersion 19"});
}

void TestTolmUI::usbFaultClosesTheDeviceAndWarns()
{
    TolmWindowRig w(StubPage);
    QVERIFY(QMetaObject::invokeMethod(w.window, "slot_Wait_Kill"));
    QCOMPARE(w.kelm.closed, QList<int>{19});
    QCOMPARE(w.window->warnings,
             QStringList{"KELM|There is something wrong with the USB-port, please try another one."});
}

QTEST_MAIN(TestTolmUI)
#include "tst_tolmui.moc"
#include "moc_tolmuirig.cpp"
