#include "tolmlitewindowrig.h"

#include "tests/kit/notingpage.h"

#include "framework/programfolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// The window's contract on a page that notes every call the window makes on it, with the
// family's own items.
const QByteArray StubPage = notingKeyboardPage(R"(
    Browser { objectName: "fbSoundFileEdit" }
    Item {
        objectName: "pageKeyAssignments"
        visible: false
        function setKeyDefinition(c, i, a) { root.note("setKeyDefinition " + c + " " + i + " " + JSON.stringify(a)) }
    }
    Text { objectName: "txtHint" }
)");

constexpr int KeyIndexA = 48;
constexpr int KeyIndexF5 = 5;

} // namespace

class TestTolmLiteUI : public QObject
{
    Q_OBJECT
private slots:
    void constructionFillsThePage();
    void paneFolderMissingIsMade();
    void modelNameAndType_data();
    void modelNameAndType();
    void deviceMakesItsWindow();
    void languageSendsTheProfileNames();
    void pageKeysPlaceEveryKey_data();
    void pageKeysPlaceEveryKey();

    void macroKeyShownAsNameAndFolder();
    void macroCounts_data();
    void macroCounts();
    void missingMacroFileChangesNothing();
    void defaultKeepsTheMacroText();
    void keyStateMarks();
    void keysOutsideTheLayoutAreRefused();
    void noStatisticsAndNothingToWrite();

    void profileFilesThroughTheDialogs();
    void damagedProfileFileLoadsNothing();
    void profileDialogsCancelled();
    void exportThatCannotBeWrittenSaysSo();
    void profileRenameNeedsAName();
    void sameProfileAgainDoesNothing();
    void profileResetRefreshesTheCurrentOnly_data();
    void profileResetRefreshesTheCurrentOnly();
    void macroKeysFollowTheirFiles();
    void firmwareQuestion_data();
    void firmwareQuestion();
};

void TestTolmLiteUI::constructionFillsThePage()
{
    TolmLiteWindowRig w(StubPage, [](TolmLiteRig &rig) {
        rig.folder.write(QStringLiteral("Settings/TOLMEssential/TOLMEssential.ini"),
                         "[Common]\ncurrentProfile=2\n[Profile4]\nname=Evening\n");
        rig.folder.write(QStringLiteral("Settings/settings.ini"), "[ddlKeyboardKeymap]\nindex=2\n");
        QDir().mkpath(rig.folder.filePath(QStringLiteral("skin/tolmEssential")));
    });
    const QStringList calls = w.calls();
    // The file browsers first, in the order of the table, then the menu's names and its profile.
    QCOMPARE(calls.mid(0, 7), QStringList({"refresh fbKAMacro", "refresh fbMMMacro", "refresh fbNASound",
                                           "refresh fbNATimer", "refresh fbTSAlarmFile", "refresh fbTSTimer",
                                           "refresh fbSoundFileEdit"}));
    QCOMPARE(calls.mid(7), QStringList({"setProfileName 0 Profile 1", "setProfileName 1 Profile 2",
                                        "setProfileName 2 Profile 3", "setProfileName 3 Profile 4",
                                        "setProfileName 4 Evening", "setProfileName 5 Profile 6",
                                        "setCurrentProfile 2"}));
    const QString root = w.rig.folder.path();
    QCOMPARE(w.find("fbKAMacro")->property("path").toString(), root + QStringLiteral("/Macro/TOLMEssential"));
    QCOMPARE(w.find("fbMMMacro")->property("path").toString(), root + QStringLiteral("/Macro/TOLMEssential"));
    QCOMPARE(w.find("fbNASound")->property("path").toString(), root + QStringLiteral("/Sound"));
    QCOMPARE(w.find("fbNATimer")->property("path").toString(), root + QStringLiteral("/Timer"));
    QCOMPARE(w.find("fbTSAlarmFile")->property("path").toString(), root + QStringLiteral("/Sound"));
    QCOMPARE(w.find("fbTSTimer")->property("path").toString(), root + QStringLiteral("/Timer"));
    QCOMPARE(w.find("fbTSTimer")->property("dirName").toString(), QStringLiteral("."));
    QObject *page = w.window->view()->rootObject();
    QCOMPARE(page->property("backgroundIndex").toInt(), 3);
    QCOMPARE(page->property("keyMap").toInt(), 2);
    QCOMPARE(page->property("skinPath").toString(), root + QStringLiteral("/skin/tolmEssential/"));
    QVERIFY(w.find("pageKeyAssignments")->property("visible").toBool());
    QCOMPARE(w.window->geometry(), QRect(0, 0, 1024, 690));
}

void TestTolmLiteUI::paneFolderMissingIsMade()
{
    TolmLiteWindowRig w(StubPage, [](TolmLiteRig &rig) {
        rig.folder.write(QStringLiteral("Settings/TOLMEssential/TOLMEssential.ini"), "[Paths]\nfbNASound=Sound/Keys\n");
    });
    const QString folder = w.rig.folder.filePath(QStringLiteral("Sound/Keys"));
    QVERIFY(QDir(folder).exists());
    QCOMPARE(w.find("fbNASound")->property("path").toString(), folder);
}

void TestTolmLiteUI::modelNameAndType_data()
{
    QTest::addColumn<quint32>("vidPid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("source");
    QTest::newRow("Tolm Lite") << quint32(0x0C457603) << "tolmEssential" << 18 << "/qml/tolmLite/tolmEssential.qml";
    QTest::newRow("another product") << quint32(0x0C457604) << "" << -1 << "/qml/tolmLite/.qml";
}

void TestTolmLiteUI::modelNameAndType()
{
    QFETCH(quint32, vidPid);
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(QString, source);
    TolmLiteWindowRig w(StubPage, {}, vidPid);
    QCOMPARE(w.window->pageName(), name);
    QCOMPARE(w.window->deviceType(), type);
    QCOMPARE(w.window->view()->source(), QUrl::fromLocalFile(w.rig.folder.path() + source));
}

// The settings window has the device make its window; the device forgets it once it is gone.
void TestTolmLiteUI::deviceMakesItsWindow()
{
    TolmLiteWindowRig w(StubPage);
    QPointer<HIDDeviceUI> made = w.window.data();
    QVERIFY(made);
    QCOMPARE(made->parentWidget(), &w.kelm);
    QCOMPARE(w.device->deviceWindow(), made.data());
    delete made.data();
    QCOMPARE(w.device->deviceWindow(), nullptr);
    // Without a window the key engine's profile change has no page to tell.
    w.device->setCurrentProfile(3);
    QCOMPARE(w.device->currentProfileIndex(), 3);
}

void TestTolmLiteUI::languageSendsTheProfileNames()
{
    TolmLiteWindowRig w(StubPage);
    w.current()->setName(QStringLiteral("Work"));
    w.clearCalls();
    w.window->setLanguage(4);
    const QStringList calls = w.calls();
    QCOMPARE(calls.size(), 7);
    QCOMPARE(calls.first(), QStringLiteral("setLanguage 4"));
    QCOMPARE(calls.at(1), QStringLiteral("setProfileName 0 Work"));
    QCOMPARE(calls.last(), QStringLiteral("setProfileName 5 Profile 6"));
    w.window->setKeyMap(1);
    QCOMPARE(w.window->view()->rootObject()->property("keyMap").toInt(), 1);
}

void TestTolmLiteUI::pageKeysPlaceEveryKey_data()
{
    QTest::addColumn<uint>("virtualKey");
    QTest::addColumn<int>("usage");
    QTest::addColumn<QString>("name");
    QTest::newRow("Esc") << 0x1Bu << 0x29 << "Esc";
    QTest::newRow("F1") << 0x70u << 0x3A << "F1";
    QTest::newRow("A") << 0x41u << 0x04 << "A";
    QTest::newRow("Enter") << 0x0Du << 0x28 << "Enter";
    QTest::newRow("right Alt") << 0xA5u << 0xE6 << "R-Alt";
    QTest::newRow("Up") << 0x26u << 0x52 << "Up";
    QTest::newRow("numpad 3") << 0x63u << 0x5B << "3 (Keypad)";
    QTest::newRow("numpad point") << 0x6Eu << 0x63 << ". (Keypad)";
    QTest::newRow("backslash, as its cap prints it") << 0xDCu << 0x31 << "\\";
    QTest::newRow("slash") << 0xBFu << 0x38 << "/";
}

// Each key sits where its virtual key is on the layout: the picture's key is the one the key
// engine acts on.
void TestTolmLiteUI::pageKeysPlaceEveryKey()
{
    QFETCH(uint, virtualKey);
    QFETCH(int, usage);
    QFETCH(QString, name);
    TolmLiteWindowRig w(StubPage);
    const QVariantList keys = w.window->pageKeys();
    // Every key with a virtual key, and each usage once.
    QCOMPARE(keys.size(), 101);
    QSet<int> usages;
    for (const QVariant &k : keys)
        usages.insert(k.toMap().value(QStringLiteral("usage")).toInt());
    QCOMPARE(usages.size(), keys.size());
    const int index = w.device->keyIndexOf(virtualKey);
    QVERIFY(index >= 0);
    QVariantMap found;
    for (const QVariant &k : keys) {
        if (k.toMap().value(QStringLiteral("index")).toInt() == index)
            found = k.toMap();
    }
    QCOMPARE(found.value(QStringLiteral("usage")).toInt(), usage);
    QCOMPARE(found.value(QStringLiteral("name")).toString(), name);
}

void TestTolmLiteUI::macroKeyShownAsNameAndFolder()
{
    TolmLiteWindowRig w(StubPage);
    const QString file = w.rig.macro(QStringLiteral("Combo.ahk"), {QStringLiteral("Send {a}")});
    const QString withoutSuffix = file.chopped(4);
    QVERIFY(w.window->setMacroKey(KeyIndexF5, withoutSuffix, 1, 3));
    QStringList stored;
    QCOMPARE(int(w.current()->keyFunction(KeyIndexF5, &stored)), 1);
    QCOMPARE(stored, QStringList({"Macro/TOLMEssential/Combo.ahk", "1", "3"}));
    w.clearCalls();
    w.window->selectKey(KeyIndexF5);
    QCOMPARE(w.calls(), QStringList{QStringLiteral("setKeyDefinition 1 0 [\"Combo\",\"%1\",\"1\",\"3\"]")
                                        .arg(w.rig.folder.filePath(QStringLiteral("Macro/TOLMEssential")))});
}

void TestTolmLiteUI::macroCounts_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("arg1");
    QTest::addColumn<QString>("count");
    QTest::newRow("once ignores a count") << 0 << 7 << "1";
    QTest::newRow("several times, none given") << 1 << 0 << "1";
    QTest::newRow("several times") << 1 << 4 << "4";
    QTest::newRow("several times, negative kept") << 1 << -2 << "-2";
    QTest::newRow("until pressed again") << 2 << 5 << "1";
    QTest::newRow("while held") << 3 << 9 << "1";
}

void TestTolmLiteUI::macroCounts()
{
    QFETCH(int, mode);
    QFETCH(int, arg1);
    QFETCH(QString, count);
    TolmLiteWindowRig w(StubPage);
    const QString file = w.rig.macro(QStringLiteral("Combo.ahk"), {QStringLiteral("Send {a}")});
    QVERIFY(w.window->setMacroKey(KeyIndexA, file, mode, arg1));
    QCOMPARE(w.current()->keyArguments(KeyIndexA), QStringList({"Macro/TOLMEssential/Combo.ahk", QString::number(mode), count}));
}

void TestTolmLiteUI::missingMacroFileChangesNothing()
{
    TolmLiteWindowRig w(StubPage);
    const auto before = w.rig.settingsSnapshot();
    QVERIFY(!w.window->setMacroKey(KeyIndexA, w.rig.folder.filePath(QStringLiteral("Macro/TOLMEssential/Gone"))));
    QVERIFY(!w.window->setMacroKey(KeyIndexA, w.rig.folder.filePath(QStringLiteral("Macro/TOLMEssential/Gone.ahk")), 1, 3));
    QCOMPARE(w.rig.settingsSnapshot(), before);
    QCOMPARE(w.window->getKeyState(KeyIndexA), 0u);
}

// Any category gives the key back its own effect; the macro's texts stay for the page.
void TestTolmLiteUI::defaultKeepsTheMacroText()
{
    TolmLiteWindowRig w(StubPage);
    const QString file = w.rig.macro(QStringLiteral("Combo.ahk"), {QStringLiteral("Send {a}")});
    QVERIFY(w.window->setMacroKey(KeyIndexA, file, 2));
    QCOMPARE(w.window->getKeyState(KeyIndexA), 1u);
    QVERIFY(w.window->setKeyDefinition(KeyIndexA, 3, 2));
    QCOMPARE(w.window->getKeyState(KeyIndexA), 0u);
    QCOMPARE(int(w.current()->keyFunction(KeyIndexA)), 0);
    w.clearCalls();
    w.window->selectKey(KeyIndexA);
    QCOMPARE(w.calls(), QStringList{QStringLiteral("setKeyDefinition 0 0 [\"Macro/TOLMEssential/Combo.ahk\",\"2\",\"1\"]")});
}

void TestTolmLiteUI::keyStateMarks()
{
    TolmLiteWindowRig w(StubPage);
    const QString file = w.rig.macro(QStringLiteral("Combo.ahk"), {QStringLiteral("Send {a}")});
    QVERIFY(w.rig.folder.write(QStringLiteral("Sound/click.wav"), "RIFF"));
    const QString sound = w.rig.folder.filePath(QStringLiteral("Sound/click.wav"));
    w.window->setNotifier(KeyIndexF5, {true, sound, 0, false, false, QString(), 0});
    QCOMPARE(w.window->getKeyState(KeyIndexF5), 2u);
    QVERIFY(w.window->setMacroKey(KeyIndexF5, file));
    QCOMPARE(w.window->getKeyState(KeyIndexF5), 3u);
    QCOMPARE(w.window->getNotifier(KeyIndexF5).value(1).toString(), sound);
    QVERIFY(!w.window->isTimerNotifier(KeyIndexF5));
    // The marks follow the profile: another one has none.
    w.window->setCurrentProfile(1);
    QCOMPARE(w.window->getKeyState(KeyIndexF5), 0u);
}

void TestTolmLiteUI::keysOutsideTheLayoutAreRefused()
{
    TolmLiteWindowRig w(StubPage);
    const QString file = w.rig.macro(QStringLiteral("Combo.ahk"), {QStringLiteral("Send {a}")});
    const auto before = w.rig.settingsSnapshot();
    for (int key : {-1, TolmLite::LayoutKeyCount, 1000}) {
        QVERIFY(!w.window->setMacroKey(key, file));
        QVERIFY(!w.window->setKeyDefinition(key, 0));
        w.window->setNotifier(uint(key), {true, QString(), 0, false, false, QString(), 0});
        QCOMPARE(w.window->getKeyState(uint(key)), 0u);
    }
    QCOMPARE(w.rig.settingsSnapshot(), before);
    // The numeric pad's last key is on the layout.
    QVERIFY(w.window->setMacroKey(TolmLite::LayoutKeyCount - 1, file));
}

void TestTolmLiteUI::noStatisticsAndNothingToWrite()
{
    TolmLiteWindowRig w(StubPage);
    QCOMPARE(w.window->muscleMemory(), QVariantList());
    QVERIFY(!w.window->isMacroModified());
    const auto before = w.rig.settingsSnapshot();
    w.window->resetStats();
    w.window->writeMuscleMemory();
    w.window->applyMacros();
    w.window->applyProfile();
    QCOMPARE(w.rig.settingsSnapshot(), before);
    w.window->setMeasurementScaleCurrentIndex(1);
    QCOMPARE(w.window->getMeasurementScaleCurrentIndex(), 1u);
}

void TestTolmLiteUI::profileFilesThroughTheDialogs()
{
    TolmLiteWindowRig w(StubPage);
    const QString file = w.rig.macro(QStringLiteral("Combo.ahk"), {QStringLiteral("Send {a}")});
    QVERIFY(w.window->setMacroKey(KeyIndexA, file, 1, 2));
    w.current()->setName(QStringLiteral("Games"));
    const QString folder = w.rig.folder.filePath(QStringLiteral("Profile/TOLMEssential"));
    const QString exported = ProfileDialogs::exportWithProposedName(*w.window, w.dialogs, 0);
    QCOMPARE(exported, folder + QStringLiteral("/Games.kt0"));
    QCOMPARE(w.dialogs.asked.first(),
             QStringLiteral("save|Export Profile|%1/Games.kt0|Profiles (*.kt0)").arg(folder));
    QVERIFY(QFile::exists(exported));
    QCOMPARE(ProfileDialogs::loadDialogListing(*w.window, w.dialogs, 3), QStringList{QStringLiteral("Games.kt0")});

    w.dialogs.answer = exported;
    w.clearCalls();
    QCOMPARE(w.window->profileLoad(3), QStringLiteral("Games"));
    QCOMPARE(w.window->lastTold(), QStringLiteral("Profile loaded from Games.kt0."));
    QCOMPARE(w.dialogs.asked.last(), QStringLiteral("open|Load Profile|%1|Profiles (*.kt0)").arg(folder));
    QCOMPARE(w.device->profile(3)->keyArguments(KeyIndexA), QStringList({"Macro/TOLMEssential/Combo.ahk", "1", "2"}));
    QCOMPARE(int(w.device->profile(3)->keyFunction(KeyIndexA)), 1);
    // Profile 3 is not the one shown: the menu stays as it is.
    QVERIFY(!w.calls().contains(QStringLiteral("refreshProfile")));
    QCOMPARE(w.window->profileLoad(0), QStringLiteral("Games"));
    QVERIFY(w.calls().contains(QStringLiteral("refreshProfile")));
    // The page is given the name up to the file's first dot.
    const QString dotted = folder + QStringLiteral("/Games.old.kt0");
    QVERIFY(QFile::copy(exported, dotted));
    w.dialogs.answer = dotted;
    QCOMPARE(w.window->profileLoad(1), QStringLiteral("Games"));
}

void TestTolmLiteUI::damagedProfileFileLoadsNothing()
{
    TolmLiteWindowRig w(StubPage);
    QVERIFY(w.rig.folder.write(QStringLiteral("Profile/TOLMEssential/Broken.kt0"), QByteArray("\x00\x01\x02", 3)));
    const auto before = w.rig.settingsSnapshot();
    w.dialogs.answer = w.rig.folder.filePath(QStringLiteral("Profile/TOLMEssential/Broken.kt0"));
    QCOMPARE(w.window->profileLoad(0), QString());
    QCOMPARE(w.rig.settingsSnapshot(), before);
    QCOMPARE(w.window->lastTold(),
             QStringLiteral("Broken.kt0 was not loaded: it is not a whole profile of this keyboard. Nothing was changed."));

    // A whole file that names a file outside the program's folders: the page says which.
    const QStringList outside{QStringLiteral("../../../../etc/passwd"), QStringLiteral("0"), QStringLiteral("1")};
    w.device->profile(1)->setKeyDefinition(KeyIndexA, TolmLiteProfile::MacroFunction, &outside);
    const QString hostile = w.rig.folder.filePath(QStringLiteral("Profile/TOLMEssential/Hostile.kt0"));
    QVERIFY(w.device->profile(1)->exportProfile(hostile));
    const auto unchanged = w.rig.settingsSnapshot();
    w.dialogs.answer = hostile;
    QCOMPARE(w.window->profileLoad(0), QString());
    QCOMPARE(w.rig.settingsSnapshot(), unchanged);
    QCOMPARE(w.window->lastTold(), QStringLiteral("Hostile.kt0 was not loaded: the macro of key %1 is outside the "
                                                  "program's macro folder. Nothing was changed.")
                                       .arg(KeyIndexA));
}

void TestTolmLiteUI::profileDialogsCancelled()
{
    TolmLiteWindowRig w(StubPage);
    const auto before = w.rig.settingsSnapshot();
    w.dialogs.answer.clear();
    QCOMPARE(w.window->profileLoad(0), QString());
    QCOMPARE(w.window->profileSave(0), QString());
    QCOMPARE(w.dialogs.asked.size(), 2);
    QCOMPARE(w.rig.settingsSnapshot(), before);
    QVERIFY(QDir(w.rig.folder.filePath(QStringLiteral("Profile/TOLMEssential"))).entryList(QDir::Files).isEmpty());
}

// A file that was not written is never shown as exported.
void TestTolmLiteUI::exportThatCannotBeWrittenSaysSo()
{
    TolmLiteWindowRig w(StubPage);
    // A folder stands where the file should go.
    const QString taken = w.rig.folder.filePath(QStringLiteral("Profile/TOLMEssential/Taken.kt0"));
    QVERIFY(QDir().mkpath(taken));
    w.dialogs.answer = taken;
    QCOMPARE(w.window->profileSave(0), QString());
    QCOMPARE(w.window->lastTold(), QStringLiteral("The profile was not exported: Taken.kt0 could not be written."));
    QVERIFY(QFileInfo(taken).isDir());
}

void TestTolmLiteUI::profileRenameNeedsAName()
{
    TolmLiteWindowRig w(StubPage);
    QVERIFY(!w.window->profileRename(2, QStringLiteral("Profile 3"), QString()));
    QCOMPARE(w.device->profile(2)->name(), QStringLiteral("Profile 3"));
    QVERIFY(w.window->profileRename(2, QString(), QStringLiteral("Night")));
    QCOMPARE(w.device->profile(2)->name(), QStringLiteral("Night"));
    QVERIFY(!w.window->profileRename(9, QString(), QStringLiteral("Night")));
}

void TestTolmLiteUI::sameProfileAgainDoesNothing()
{
    TolmLiteWindowRig w(StubPage);
    w.clearCalls();
    w.rig.shell.calls.clear();
    w.window->setCurrentProfile(0);
    QCOMPARE(w.calls(), QStringList());
    QCOMPARE(w.rig.shell.calls, QStringList());
    w.window->setCurrentProfile(4);
    QCOMPARE(w.device->currentProfileIndex(), 4);
    QCOMPARE(w.calls(), QStringList{QStringLiteral("setCurrentProfile 4")});
    // Numbers the page never sends change nothing.
    w.window->setCurrentProfile(6);
    w.window->setCurrentProfile(-1);
    QCOMPARE(w.device->currentProfileIndex(), 4);
}

void TestTolmLiteUI::profileResetRefreshesTheCurrentOnly_data()
{
    QTest::addColumn<int>("profileNo");
    QTest::addColumn<bool>("refreshed");
    QTest::newRow("current") << 0 << true;
    QTest::newRow("another") << 2 << false;
}

void TestTolmLiteUI::profileResetRefreshesTheCurrentOnly()
{
    QFETCH(int, profileNo);
    QFETCH(bool, refreshed);
    TolmLiteWindowRig w(StubPage);
    const QString file = w.rig.macro(QStringLiteral("Combo.ahk"), {QStringLiteral("Send {a}")});
    QVERIFY(w.device->profile(profileNo)->setMacroKey(KeyIndexA, file, 0, 0));
    w.device->profile(profileNo)->setHotKey(QStringLiteral("Ctrl+Alt+F9"));
    w.clearCalls();
    w.window->profileReset(uchar(profileNo));
    QCOMPARE(int(w.device->profile(profileNo)->keyFunction(KeyIndexA)), 0);
    QCOMPARE(w.window->getProfileHotKey(profileNo), QString());
    QCOMPARE(w.calls().contains(QStringLiteral("refreshProfile")), refreshed);
}

// A macro file renamed or removed in the page's file browser: the keys of every profile follow.
void TestTolmLiteUI::macroKeysFollowTheirFiles()
{
    TolmLiteWindowRig w(StubPage);
    const QString file = w.rig.macro(QStringLiteral("Combo.ahk"), {QStringLiteral("Send {a}")});
    QVERIFY(w.window->setMacroKey(KeyIndexA, file));
    QVERIFY(w.device->profile(4)->setMacroKey(KeyIndexF5, file, 0, 0));
    const QString renamed = w.rig.folder.filePath(QStringLiteral("Macro/TOLMEssential/Chord.ahk"));
    QCOMPARE(w.window->renameMacroFile(file, renamed), QStringLiteral("Chord.ahk"));
    QCOMPARE(w.current()->keyArguments(KeyIndexA).value(0), QStringLiteral("Macro/TOLMEssential/Chord.ahk"));
    QCOMPARE(w.device->profile(4)->keyArguments(KeyIndexF5).value(0), QStringLiteral("Macro/TOLMEssential/Chord.ahk"));
    w.window->rmFile(renamed);
    QVERIFY(!QFile::exists(renamed));
    QCOMPARE(int(w.current()->keyFunction(KeyIndexA)), 0);
    QCOMPARE(int(w.device->profile(4)->keyFunction(KeyIndexF5)), 0);
}

void TestTolmLiteUI::firmwareQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("downloads");
    QTest::newRow("Ok") << 0 << true;
    QTest::newRow("Cancel") << 1 << false;
}

void TestTolmLiteUI::firmwareQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, downloads);
    TolmLiteWindowRig w(StubPage);
    w.rig.shell.calls.clear();
    w.rig.shell.answers = {answer};
    w.window->updateFW();
    QCOMPARE(w.rig.shell.calls.value(0),
             QStringLiteral("message 6|Do not start updating firmware while any other devices are updating... devices "
                            "may become disabled.|Ok|Cancel|"));
    QCOMPARE(w.rig.shell.calls.contains(QStringLiteral("download 18")), downloads);
}

QTEST_MAIN(TestTolmLiteUI)
#include "tst_tolmliteui.moc"
#include "moc_tolmlitewindowrig.cpp"
