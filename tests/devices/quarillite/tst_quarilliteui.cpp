#include "quarilliteuirig.h"

#include "devices/quarillite/quarillitekeys.h"
#include "framework/devicewindow/versioncheck.h"
#include "framework/programfolder.h"
#include "tests/kit/faultrig.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int TabKey = 9;
// Key 7 has a second layer in the delivered key table.
constexpr int TwoLayerKey = 7;

// The definition the keyboard holds for key k in its active profile.
quint32 simDefinition(SimQuarilLite &sim, int key)
{
    const QByteArray table = sim.keyTable();
    const auto byteAt = [](const QByteArray &b, int i) { return quint32(quint8(b.at(i))); };
    const quint32 entry = byteAt(table, key * 4) << 24 | byteAt(table, key * 4 + 1) << 16
        | byteAt(table, key * 4 + 2) << 8 | byteAt(table, key * 4 + 3);
    if ((entry >> 16) != 0x0E03)
        return entry;
    const QByteArray &block = sim.profile(sim.activeProfile()).defineKeys;
    const int d = int((entry >> 8) & 0xFF) * 4;
    return byteAt(block, d) << 24 | byteAt(block, d + 1) << 16 | byteAt(block, d + 2) << 8 | byteAt(block, d + 3);
}

quint32 profileDefinition(QuarilLiteProfile *p, int key, bool secondLayer, QStringList *arguments = nullptr)
{
    return QuarilLiteKeys::value(p->keyDefinition(key, arguments, secondLayer));
}

QString pageText(LiteWindowRig &w)
{
    return w.find("pageKeyAssignments")->property("currentText").toString();
}

// The names the profile list shows.
QStringList menuNames(LiteWindowRig &w)
{
    QStringList names;
    for (QAbstractItemModel *model : w.find("menu")->findChildren<QAbstractItemModel *>()) {
        const int role = model->roleNames().key("name", -1);
        if (role < 0)
            continue;
        for (int i = 0; i < model->rowCount(); ++i)
            names << model->data(model->index(i, 0), role).toString();
    }
    return names;
}

int commandCount(SimQuarilLite &sim, quint8 code)
{
    return int(sim.commandCodes().count(code));
}

} // namespace

class TestQuarilLiteUI : public QObject
{
    Q_OBJECT
private slots:
    // Construction.
    void constructionFillsThePage_data();
    void constructionFillsThePage();
    void otherIdsHaveNoDeviceType();
    void soundEditorBrowserStartsInItsOwnKey();
    void languageChangeSendsTheProfileNamesAgain();

    // Keys.
    void keyFunctionsReachTheKeyboard_data();
    void keyFunctionsReachTheKeyboard();
    void categoriesWithSlotsOfTheirOwnStoreNothing_data();
    void categoriesWithSlotsOfTheirOwnStoreNothing();
    void downloadKeyOnlyOnceTheUserWasWarned_data();
    void downloadKeyOnlyOnceTheUserWasWarned();
    void secondLayerTakesItsKeyNumber();
    void keyWithoutASecondLayerTakesNothingThere();
    void categoryZeroRestoresTheDefault();
    void selectKeyShowsTheFunction_data();
    void selectKeyShowsTheFunction();
    void selectKeyWithAnUnknownLayerSendsNothing();
    void keyCombinations();
    void macroKeyFollowsItsFile();
    void keyStateBits();
    void deliveredKeysAreUnchangedUnderTheirOwnNames_data();
    void deliveredKeysAreUnchangedUnderTheirOwnNames();

    // Keyboard options and lighting.
    void keyboardMode_data();
    void keyboardMode();
    void keyboardModeAfterAFailedRead_data();
    void keyboardModeAfterAFailedRead();
    void fnRightWinSwapsOnce();
    void fnRightWinAfterAnUnreadKeyTable();
    void lightFeedback_data();
    void lightFeedback();
    void firmwareCheckStartsWithTheWindow_data();
    void firmwareCheckStartsWithTheWindow();
    void lightingModeReachesTheKeyboard();
    void profileColoursOutliveTheProgram();

    // Profiles.
    void profileSaveSuggestsAPlainName();
    void exportedProfileLoadsIntoAnotherProfile();
    void profileResetBringsTheDeliveredProfileBack();

    // Statistics.
    void unreadableCountersResetNothingAndSaySo();
    void failedResetKeepsTheKeyboardsStatistics_data();
    void failedResetKeepsTheKeyboardsStatistics();
    void twoLayersShareOneList_data();
    void twoLayersShareOneList();
    void layerIsToldWhenChosen();
};

void TestQuarilLiteUI::constructionFillsThePage_data()
{
    QTest::addColumn<quint16>("productId");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<QString>("macroFolder");
    QTest::newRow("Vorpex KAV B4F8") << quint16(0xB4F8) << "quarilliteOEM" << 21 << "Macro/Vorpex_KAV";
    QTest::newRow("Vorpex KAV B4F9") << quint16(0xB4F9) << "quarilliteOEM" << 22 << "Macro/Vorpex_KAV";
    QTest::newRow("Quaril Lite B407") << quint16(0xB407) << "quarillite" << 23 << "Macro/QuarilLite";
    QTest::newRow("Quaril Lite B40E") << quint16(0xB40E) << "quarillite" << 24 << "Macro/QuarilLite";
}

void TestQuarilLiteUI::constructionFillsThePage()
{
    QFETCH(quint16, productId);
    QFETCH(QString, page);
    QFETCH(int, deviceType);
    QFETCH(QString, macroFolder);
    LiteWindowRig w(productId, [](SimQuarilLite &sim) { sim.setActiveProfile(2); });
    QVERIFY(w.view()->rootObject());
    QCOMPARE(w.view()->source().toString(), QStringLiteral("qrc:/tolm/") + page + QStringLiteral(".qml"));
    QCOMPARE(w.window->deviceType(), deviceType);
    QCOMPARE(w.view()->rootObject()->property("backgroundIndex").toInt(), 2);
    // Every object the window reaches by name is on the page.
    for (const char *o : {"menu", "pageKeyAssignments", "pageMacroManagement", "pageKeyboardLuminance", "txtHint",
                          "timerMuscleMemory", "editingSoundTime", "btnSaveSound", "tabs"})
        QVERIFY2(w.find(o), o);
    for (const char *b : {"fbKAMacro", "fbMMMacro", "fbNASound", "fbNATimer", "fbTSAlarmFile", "fbTSTimer",
                          "fbSoundFileEdit"}) {
        QObject *pane = w.find(b);
        QVERIFY2(pane && pane->property("path").toString().startsWith(w.rig.folder.path()), b);
    }
    QObject *macros = w.find("fbKAMacro");
    QCOMPARE(macros->property("path").toString() + QLatin1Char('/') + macros->property("dirName").toString(),
             w.rig.folder.path() + QLatin1Char('/') + macroFolder);
    QCOMPARE(w.find("pageKeyAssignments")->property("macroUsed").toString(),
             QStringLiteral("0% of macro space is used."));
    QCOMPARE(w.find("pageKeyAssignments")->property("defineKeyUsed").toString(),
             QStringLiteral("%1 of 32 define keys are used.").arg(w.device().usedDefineKeys().size()));
    QCOMPARE(w.find("menu")->property("currentProfile").toInt(), 2);
    QCOMPARE(w.view()->rootObject()->property("facts").toMap().value("profileCount").toInt(), 6);
    // The keyboard is drawn key by key.
    QVERIFY(w.find("key9"));
}

void TestQuarilLiteUI::otherIdsHaveNoDeviceType()
{
    QuarilLiteRig rig;
    LiteSettingsWindow kelm;
    rig.folder.copyBuilt({QStringLiteral("quarillite.qrs")});
    // Another vendor's id with a product id of the family is no model of it.
    QuarilLiteUI window(0x1B81B40E, &kelm, rig.device.get());
    QCOMPARE(window.deviceType(), -1);
    QCOMPARE(window.view()->source().toString(), QStringLiteral("qrc:/tolm/quarillite.qml"));
}

// The sound editor's browser starts where "Paths/fbSoundFileEditPath" says, the key setDir
// writes for it.
void TestQuarilLiteUI::soundEditorBrowserStartsInItsOwnKey()
{
    QuarilLiteRig rig;
    QDir(rig.folder.path()).mkpath(QStringLiteral("Sound/Kept"));
    rig.device->settings()->setValue(QStringLiteral("Paths/fbSoundFileEditPath"), QStringLiteral("Sound/Kept"));
    rig.folder.copyBuilt({QStringLiteral("quarillite.qrs")});
    LiteSettingsWindow kelm;
    TestLiteWindow window(rig.device->deviceId(), &kelm, rig.device.get());
    QObject *pane = PageDriver::findDeep(window.view()->rootObject(), QStringLiteral("fbSoundFileEdit"));
    QVERIFY(pane);
    QCOMPARE(pane->property("path").toString() + QLatin1Char('/') + pane->property("dirName").toString(),
             rig.folder.path() + QStringLiteral("/Sound/Kept"));
}

void TestQuarilLiteUI::languageChangeSendsTheProfileNamesAgain()
{
    LiteWindowRig w;
    w.profile(3)->setName(QStringLiteral("Raid"));
    w.window->setLanguage(1);
    QCOMPARE(w.view()->rootObject()->property("languageIndex").toInt(), 1);
    const QStringList names = menuNames(w);
    QCOMPARE(names.size(), 6);
    QCOMPARE(names.value(3), QStringLiteral("Raid"));
    QCOMPARE(names.value(0), QStringLiteral("Profile 1"));
}

void TestQuarilLiteUI::keyFunctionsReachTheKeyboard_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("index");
    QTest::addColumn<quint32>("definition");
    QTest::newRow("disable") << 1 << 0 << 0x00000000u;
    QTest::newRow("profile cycle") << 3 << 0 << 0x05000200u;
    QTest::newRow("profile 6") << 3 << 8 << 0x05000305u;
    // A launch carries its key's number.
    QTest::newRow("website") << 5 << 1 << (0x0D000200u | TabKey);
    QTest::newRow("play/pause") << 6 << 2 << 0x0300CD00u;
    QTest::newRow("calculator") << 7 << 2 << 0x03009201u;
    QTest::newRow("hang up") << 8 << 2 << 0x00044E00u;
    // The Lite's own WASD exchange.
    QTest::newRow("WASD and arrows") << 9 << 0 << 0x0F020000u;
    QTest::newRow("consecutive") << 9 << 1 << 0x08000200u;
    QTest::newRow("call the program") << 11 << 0 << 0x0D0000FFu;
}

void TestQuarilLiteUI::keyFunctionsReachTheKeyboard()
{
    QFETCH(int, category);
    QFETCH(int, index);
    QFETCH(quint32, definition);
    LiteWindowRig w;
    QCOMPARE(w.window->keyFunctions().size(), 45);
    QVERIFY(w.window->setKeyDefinition(TabKey, category, index, {QStringLiteral("https://example.org")}));
    QCOMPARE(QString::number(simDefinition(w.sim(), TabKey), 16), QString::number(definition, 16));
    QStringList arguments;
    profileDefinition(w.profile(0), TabKey, false, &arguments);
    QCOMPARE(arguments, QStringList{QStringLiteral("https://example.org")});
}

void TestQuarilLiteUI::downloadKeyOnlyOnceTheUserWasWarned_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("assigned") << 0;
    QTest::newRow("cancelled") << 1;
}

// The key the keyboard makes type into the focused window: the user is told what it types
// first, and a cancel leaves the key as it was.
void TestQuarilLiteUI::downloadKeyOnlyOnceTheUserWasWarned()
{
    QFETCH(int, answer);
    LiteWindowRig w;
    const quint32 before = simDefinition(w.sim(), TabKey);
    w.rig.shell.answers = {answer};
    w.rig.shell.messages.clear();
    QCOMPARE(w.window->setKeyDefinition(TabKey, 12, 0, {}), answer == 0);
    QCOMPARE(w.rig.shell.messages.size(), 1);
    QVERIFY2(w.rig.shell.messages.first().contains(QLatin1String("Win+R")), qPrintable(w.rig.shell.messages.first()));
    QCOMPARE(simDefinition(w.sim(), TabKey) >> 24 == 0x0B, answer == 0);
    if (answer != 0)
        QCOMPARE(simDefinition(w.sim(), TabKey), before);
}

void TestQuarilLiteUI::categoriesWithSlotsOfTheirOwnStoreNothing_data()
{
    QTest::addColumn<int>("category");
    QTest::newRow("macro") << 2;
    QTest::newRow("key combination") << 4;
    QTest::newRow("no such function") << 13;
}

void TestQuarilLiteUI::categoriesWithSlotsOfTheirOwnStoreNothing()
{
    QFETCH(int, category);
    LiteWindowRig w;
    const QByteArray table = w.sim().keyTable();
    const QByteArray defineKeys = w.sim().profile(0).defineKeys;
    QVERIFY(w.window->setKeyDefinition(TabKey, category, 0));
    QCOMPARE(w.sim().keyTable(), table);
    QCOMPARE(w.sim().profile(0).defineKeys, defineKeys);
    QCOMPARE(simDefinition(w.sim(), TabKey), 0x00002B00u);
}

void TestQuarilLiteUI::secondLayerTakesItsKeyNumber()
{
    LiteWindowRig w;
    const quint32 first = profileDefinition(w.profile(0), TwoLayerKey, false);
    QVERIFY(w.window->setKeyDefinition(QuarilLiteUI::SecondLayer + TwoLayerKey, 5, 0));
    // The launch names the key itself, whose one list of targets the keyboard's event opens;
    // the first layer plays nothing from that list, and keeps what it plays.
    QCOMPARE(QString::number(profileDefinition(w.profile(0), TwoLayerKey, true), 16),
             QString::number(0x0D000100u | TwoLayerKey, 16));
    QCOMPARE(profileDefinition(w.profile(0), TwoLayerKey, false), first);
    QCOMPARE(w.window->lastTold(), QString());
}

// Tab has one layer: a second-layer function must not land on its own layer.
void TestQuarilLiteUI::keyWithoutASecondLayerTakesNothingThere()
{
    LiteWindowRig w;
    const QByteArray table = w.sim().keyTable();
    const QByteArray defineKeys = w.sim().profile(0).defineKeys;
    QVERIFY(!w.window->setKeyDefinition(QuarilLiteUI::SecondLayer + TabKey, 6, 2));
    // The page is told why, a launch as any other function.
    QCOMPARE(w.window->lastTold(), QStringLiteral("This key has no second layer."));
    QVERIFY(!w.window->setKeyDefinition(QuarilLiteUI::SecondLayer + TabKey, 5, 0, {QStringLiteral("a.txt")}));
    const QString file = writeMacroFile(w.rig.folder, QStringLiteral("m.ahk"),
                                        {QStringLiteral("Send {a down}"), QStringLiteral("Send {a up}")});
    QSignalSpy told(w.window.data(), &QuarilLiteUI::answered);
    w.window->setMacroKey(TabKey, file, 0, 0, true);
    QCOMPARE(told.size(), 1);
    QCOMPARE(w.sim().keyTable(), table);
    QCOMPARE(w.sim().profile(0).defineKeys, defineKeys);
    QCOMPARE(simDefinition(w.sim(), TabKey), 0x00002B00u);
}

void TestQuarilLiteUI::categoryZeroRestoresTheDefault()
{
    LiteWindowRig w;
    QVERIFY(w.window->setKeyDefinition(TabKey, 6, 2));
    QCOMPARE(simDefinition(w.sim(), TabKey), 0x0300CD00u);
    QVERIFY(w.window->setKeyDefinition(TabKey, 0));
    QCOMPARE(simDefinition(w.sim(), TabKey), 0x00002B00u);
    QCOMPARE(pageText(w), QStringLiteral("Keyboard: Tab"));
}

void TestQuarilLiteUI::selectKeyShowsTheFunction_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shown");
    QTest::newRow("media") << 6 << 2 << "Play/Pause";
    QTest::newRow("website, whatever its key number") << 5 << 1 << "Website";
    QTest::newRow("WASD") << 9 << 0 << "WASD / Arrow Keys";
    QTest::newRow("disabled") << 1 << 0 << "Disable";
}

void TestQuarilLiteUI::selectKeyShowsTheFunction()
{
    QFETCH(int, category);
    QFETCH(int, index);
    QFETCH(QString, shown);
    LiteWindowRig w;
    QVERIFY(w.window->setKeyDefinition(TabKey, category, index));
    w.window->selectKey(TabKey);
    QCOMPARE(pageText(w), shown);
}

void TestQuarilLiteUI::selectKeyWithAnUnknownLayerSendsNothing()
{
    LiteWindowRig w;
    w.window->selectKey(TabKey);
    QCOMPARE(pageText(w), QStringLiteral("Keyboard: Tab"));
    const int sent = int(w.sim().commands().size());
    w.window->selectKey(TwoLayerKey, 2);
    QCOMPARE(pageText(w), QStringLiteral("Keyboard: Tab"));
    QCOMPARE(int(w.sim().commands().size()), sent);
}

void TestQuarilLiteUI::keyCombinations()
{
    LiteWindowRig w;
    QCOMPARE(w.window->getKeyboardKeysString(Qt::ControlModifier, Qt::Key_B), QStringLiteral("Ctrl+B"));
    QCOMPARE(w.window->setKeyboardKeys(TabKey, Qt::ShiftModifier, Qt::Key_B), QStringLiteral("Shift+B"));
    QCOMPARE(QString::number(simDefinition(w.sim(), TabKey), 16), QStringLiteral("20500"));
    // A key without a device code changes nothing.
    QCOMPARE(w.window->setKeyboardKeys(TabKey, 0, Qt::Key_unknown), QString());
    QCOMPARE(QString::number(simDefinition(w.sim(), TabKey), 16), QStringLiteral("20500"));
    QCOMPARE(w.window->getMacroKeyString(0, Qt::Key_A), QStringLiteral("a"));
}

// A macro file reaches the keyboard through the page's slot; its key follows the file when it
// is renamed and gets its delivered function back when the file is removed.
void TestQuarilLiteUI::macroKeyFollowsItsFile()
{
    LiteWindowRig w;
    const QString file = writeMacroFile(w.rig.folder, QStringLiteral("m.ahk"),
                                        {QStringLiteral("Send {a down}"), QStringLiteral("Send {a up}")});
    w.window->setMacroKey(TabKey, file);
    QCOMPARE(simDefinition(w.sim(), TabKey) >> 24, 0x0Bu);
    QCOMPARE(w.find("pageKeyAssignments")->property("macroUsed").toString(),
             QStringLiteral("1% of macro space is used."));
    w.window->selectKey(TabKey);
    QCOMPARE(pageText(w), QStringLiteral("Macro: m"));

    const QString renamed = QFileInfo(file).absolutePath() + QStringLiteral("/n.ahk");
    QCOMPARE(w.window->renameMacroFile(file, renamed), QStringLiteral("n.ahk"));
    QStringList arguments;
    profileDefinition(w.profile(0), TabKey, false, &arguments);
    QCOMPARE(arguments.value(0), QStringLiteral("Macro/QuarilLite/n.ahk"));

    w.window->rmFile(renamed);
    QVERIFY(!QFile::exists(renamed));
    QCOMPARE(simDefinition(w.sim(), TabKey), 0x00002B00u);
}

void TestQuarilLiteUI::keyStateBits()
{
    LiteWindowRig w;
    QCOMPARE(w.window->getKeyState(TabKey), 0u);
    QVERIFY(w.window->setKeyDefinition(TabKey, 6, 2));
    // Changed, and held in a define key.
    QCOMPARE(w.window->getKeyState(TabKey), 1u | 4u);
    w.window->setNotifier(TabKey, {true, QStringLiteral("Sound/a.wav"), 0, false, false, QString(), 0});
    QFile(w.rig.folder.path() + QStringLiteral("/Sound/a.wav")).open(QIODevice::WriteOnly);
    QCOMPARE(w.window->getKeyState(TabKey), 1u | 2u | 4u);
}

void TestQuarilLiteUI::deliveredKeysAreUnchangedUnderTheirOwnNames_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Tab") << TabKey << "Keyboard: Tab";
    QTest::newRow("J") << 42 << "Keyboard: J";
    QTest::newRow("Esc") << 11 << "Keyboard: Esc";
    QTest::newRow("Space, on its first layer") << 91 << "Keyboard: Space";
}

void TestQuarilLiteUI::deliveredKeysAreUnchangedUnderTheirOwnNames()
{
    QFETCH(int, key);
    QFETCH(QString, shown);
    LiteWindowRig w;
    for (int k = 0; k < 144; ++k)
        QVERIFY2(w.window->getKeyState(k) == 0u, qPrintable(QStringLiteral("key %1 shows as changed").arg(k)));
    for (int p = 0; p < 6; ++p)
        QVERIFY(w.profile(p)->isDefaultDefinition(uint(key)));
    w.window->selectKey(key);
    QCOMPARE(pageText(w), shown);
}

void TestQuarilLiteUI::firmwareCheckStartsWithTheWindow_data()
{
    QTest::addColumn<QString>("newest");
    QTest::addColumn<QString>("listEnd");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("messages");
    QTest::addColumn<bool>("download");
    QTest::newRow("the same version asks nothing") << "" << "" << QList<int>{} << 0 << false;
    QTest::newRow("a newer one declined") << "9.99" << "" << QList<int>{1} << 1 << false;
    QTest::newRow("a newer one taken") << "9.99" << "" << QList<int>{0, 0} << 2 << true;
    QTest::newRow("a newer one, the update cancelled") << "9.99" << "" << QList<int>{0, 1} << 2 << false;
    // No network: the settings window says no list will come, and the check ends quietly.
    QTest::newRow("no list") << "" << "The list of versions could not be fetched." << QList<int>{} << 0 << false;
}

void TestQuarilLiteUI::firmwareCheckStartsWithTheWindow()
{
    QFETCH(QString, newest);
    QFETCH(QString, listEnd);
    QFETCH(QList<int>, answers);
    QFETCH(int, messages);
    QFETCH(bool, download);
    LiteWindowRig w;
    // Empty stands for the keyboard's own version.
    w.rig.shell.newestFirmware = newest.isEmpty() && listEnd.isEmpty() ? w.device().firmwareVersion() : newest;
    w.rig.shell.firmwareListEnd = listEnd;
    w.rig.shell.answers = answers;
    QVERIFY(!w.device().firmwareVersion().isEmpty());
    // Nobody calls it: the window starts it.
    QTRY_VERIFY(w.rig.shell.calls.contains(QStringLiteral("takeFirmwareVersion 24")));
    QTRY_VERIFY(!VersionCheck::on(w.window, QStringLiteral("firmwareCheck"))->isRunning());
    QCOMPARE(w.rig.shell.messages.size(), messages);
    if (messages > 0)
        QCOMPARE(w.rig.shell.messages.first(),
                 QStringLiteral("6|A new firmware version of QuarilLite is available. Do you want to update now?|Yes|No|"));
    if (messages > 1)
        QVERIFY(w.rig.shell.messages.at(1).startsWith(QLatin1String("6|Do not start updating firmware")));
    QCOMPARE(w.rig.shell.calls.contains(QStringLiteral("download 24")), download);
    // It asked once and is over.
    QTest::qWait(100);
    QCOMPARE(w.rig.shell.messages.size(), messages);
}

void TestQuarilLiteUI::keyboardMode_data()
{
    QTest::addColumn<quint16>("productId");
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("word");
    QTest::newRow("the present mode asks nothing") << quint16(0xB40E) << 0 << 0 << false << false << "";
    QTest::newRow("yes") << quint16(0xB40E) << 1 << 0 << true << true << "QUARILLite";
    QTest::newRow("no") << quint16(0xB40E) << 1 << 1 << true << false << "QUARILLite";
    QTest::newRow("yes, Vorpex KAV") << quint16(0xB4F9) << 1 << 0 << true << true << "Vorpex_KAV";
}

void TestQuarilLiteUI::keyboardMode()
{
    QFETCH(quint16, productId);
    QFETCH(int, requested);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, sent);
    QFETCH(QString, word);
    LiteWindowRig w(productId);
    w.rig.shell.answers = {answer};
    w.window->setKeyboardMode(uchar(requested));
    QCOMPARE(w.rig.shell.messages.size(), asked ? 1 : 0);
    if (asked)
        QCOMPARE(w.rig.shell.messages.first(),
                 QStringLiteral("6|This will require %1 to be unplug/replugged-in and may take several "
                                "seconds. Do you want to continue?|Yes|No|")
                     .arg(word));
    QCOMPARE(commandCount(w.sim(), 0x08), sent ? 1 : 0);
    QCOMPARE(int(w.sim().keyboardMode()), sent ? requested : 0);
    QCOMPARE(w.window->getKeyboardMode(), uchar(sent ? requested : 0));
}

// The keyboard holds the mode its write reached, whether the read after it answers or not; a
// refused write leaves the one it had, and says so.
void TestQuarilLiteUI::keyboardModeAfterAFailedRead_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("writeRefused");
    QTest::addColumn<int>("shown");
    QTest::newRow("taken") << 0 << false << 1;
    QTest::newRow("refused") << 1 << true << 1;
}

void TestQuarilLiteUI::keyboardModeAfterAFailedRead()
{
    QFETCH(int, from);
    QFETCH(bool, writeRefused);
    QFETCH(int, shown);
    LiteWindowRig w;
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

void TestQuarilLiteUI::fnRightWinSwapsOnce()
{
    LiteWindowRig w;
    QVERIFY(!w.window->get_Fn_Rwin());
    const int writes = commandCount(w.sim(), 0x0C) + commandCount(w.sim(), 0x0D);
    w.window->set_Fn_Rwin(true);
    const int once = commandCount(w.sim(), 0x0C) + commandCount(w.sim(), 0x0D);
    QVERIFY(once > writes);
    QVERIFY(w.window->get_Fn_Rwin());
    w.window->set_Fn_Rwin(true);
    QCOMPARE(commandCount(w.sim(), 0x0C) + commandCount(w.sim(), 0x0D), once);
    w.window->set_Fn_Rwin(false);
    QVERIFY(!w.window->get_Fn_Rwin());
    QCOMPARE(w.sim().keyTable().mid(QuarilLite::FnEntry * 4, 4), QByteArray::fromHex("0e000000"));
}

// A key table that failed at start is read when the page asks: the page does not show the keys
// swapped, and the swap reaches the keyboard.
void TestQuarilLiteUI::fnRightWinAfterAnUnreadKeyTable()
{
    LiteWindowRig w(0xB40E, [](SimQuarilLite &sim) { sim.refuseCommand(0x8C); });
    QVERIFY(!w.window->get_Fn_Rwin());
    w.window->set_Fn_Rwin(true);
    QCOMPARE(w.sim().keyTable().mid(QuarilLite::RightWinEntry * 4, 4), QByteArray::fromHex("0e000000"));
    QVERIFY(w.window->get_Fn_Rwin());
}

void TestQuarilLiteUI::lightFeedback_data()
{
    QTest::addColumn<int>("offOrOn");
    QTest::addColumn<bool>("readFails");
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<bool>("taken");
    QTest::newRow("on") << 1 << false << QByteArray::fromHex("05060d") << true;
    QTest::newRow("off") << 0 << false << QByteArray::fromHex("050609") << true;
    QTest::newRow("neither") << 2 << false << QByteArray::fromHex("050607") << false;
    // Options that could not be read are not written back as zeros, and the page is told.
    QTest::newRow("read fails") << 1 << true << QByteArray::fromHex("050607") << false;
}

void TestQuarilLiteUI::lightFeedback()
{
    QFETCH(int, offOrOn);
    QFETCH(bool, readFails);
    QFETCH(QByteArray, options);
    QFETCH(bool, taken);
    LiteWindowRig w;
    w.sim().setOptionBytes(QByteArray::fromHex("050607"));
    if (readFails)
        w.sim().refuseCommand(0x82, 10);
    w.sim().clearLog();
    QCOMPARE(w.window->setLightFeedback(offOrOn), taken);
    QCOMPARE(w.sim().optionBytes().toHex(), options.toHex());
    // The options are read first whatever the value.
    QVERIFY(w.sim().commandCodes().contains(0x82));
}

void TestQuarilLiteUI::lightingModeReachesTheKeyboard()
{
    LiteWindowRig w;
    w.window->setLedModeSpeed(1, 2, 1);
    QCOMPARE(ledOf(w.sim(), 0).toHex(), QByteArray("010201"));
    QCOMPARE(w.window->getLedMode(), 1);
    QCOMPARE(w.window->getLedOption(), 2);
    QCOMPARE(w.window->getLedOption2(), 1);
    w.window->setLedColor(300, 16, -4);
    QCOMPARE(w.window->getLedColor(), 0xFF1000u);
    QCOMPARE(w.window->getProfileLedColor(0), 0xFF1000u);
}

// The keyboard's colour table cannot be read: a colour set after a new start must not write
// black over the colours the other profiles were given before.
void TestQuarilLiteUI::profileColoursOutliveTheProgram()
{
    LiteWindowRig w;
    w.window->setLedColor(0, 255, 0);
    delete w.window.data();
    w.rig.reconstruct();
    QCOMPARE(w.rig.profile(0)->ledColor(), 0x00FF00u);
    QVERIFY(w.rig.profile(1)->setLedColor(0, 0, 255));
    QCOMPARE(w.sim().colourTable().left(6).toHex(), QByteArray("00ff000000ff"));
}

void TestQuarilLiteUI::profileSaveSuggestsAPlainName()
{
    LiteWindowRig w;
    w.profile(1)->setName(QStringLiteral("a/b:c"));
    w.window->answer = QString();
    QCOMPARE(w.window->profileSave(1), QString());
    QCOMPARE(w.window->asked.value(0),
             QStringLiteral("save|Export Profile|%1/a b c.kq1|Profiles (*.kq1)").arg(w.device().profilePath()));
}

void TestQuarilLiteUI::exportedProfileLoadsIntoAnotherProfile()
{
    LiteWindowRig w;
    QVERIFY(w.window->setKeyDefinition(TabKey, 6, 2));
    const QString file = w.device().profilePath() + QStringLiteral("/Game.kq1");
    w.window->answer = file;
    QCOMPARE(w.window->profileSave(0), file);
    QVERIFY(QFile::exists(file));
    QCOMPARE(w.window->profileLoad(4), QStringLiteral("Game"));
    QCOMPARE(profileDefinition(w.profile(4), TabKey, false), 0x0300CD00u);
    // A file that is no profile is refused and changes nothing.
    const QString foreign = w.device().profilePath() + QStringLiteral("/Other.kq1");
    QFile f(foreign);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a profile");
    f.close();
    w.window->answer = foreign;
    QCOMPARE(w.window->profileLoad(5), QString());
    QCOMPARE(profileDefinition(w.profile(5), TabKey, false), 0x00002B00u);
}

void TestQuarilLiteUI::profileResetBringsTheDeliveredProfileBack()
{
    LiteWindowRig w;
    QVERIFY(w.window->setKeyDefinition(TabKey, 6, 2));
    w.window->setProfileMatch(0, 1, QStringLiteral("game.exe"));
    w.window->setLedModeSpeed(1, 1, 1);
    w.window->profileReset(0);
    QCOMPARE(simDefinition(w.sim(), TabKey), 0x00002B00u);
    QCOMPARE(w.window->getProfileMatch(0, 1), QString());
    QCOMPARE(ledOf(w.sim(), 0).toHex(), QByteArray("020000"));
    // Another profile than the one asked is left alone.
    QVERIFY(w.window->setKeyDefinition(TabKey, 6, 3));
    w.window->profileReset(9);
    QCOMPARE(simDefinition(w.sim(), TabKey), 0x0300B700u);
}

void TestQuarilLiteUI::unreadableCountersResetNothingAndSaySo()
{
    LiteWindowRig w;
    const QByteArray block = w.sim().statisticsBlock();
    w.sim().refuseCommand(0x93, 1000);
    QSignalSpy told(w.window.data(), &QuarilLiteUI::answered);
    w.window->resetStats();
    QCOMPARE(w.sim().statisticsBlock(), block);
    QCOMPARE(told.size(), 1);
}

// A reset of the statistics that did not reach the keyboard leaves its block (records and
// reset point) as it was, in the keyboard and in the program's figures, and says why; a block
// not read at plug-in is read before the reset writes it, never written from zeros.
void TestQuarilLiteUI::failedResetKeepsTheKeyboardsStatistics_data()
{
    QTest::addColumn<int>("blockRefusedAtStart");
    QTest::addColumn<int>("countersRefused");
    QTest::addColumn<int>("writesRefused");
    QTest::addColumn<bool>("cut"); // gone after the first report of the block's write
    QTest::addColumn<QString>("told"); // empty: the reset is done
    const QString notRead = QStringLiteral("The key press counters could not be read; nothing was reset.");
    QTest::newRow("counters unreadable") << 0 << 1000 << 0 << false << notRead;
    QTest::newRow("write refused") << 0 << 0 << 1000 << false << QStringLiteral("The keyboard did not take the change.");
    QTest::newRow("block not read at plug-in, nor now") << 1000 << 0 << 0 << false << notRead;
    QTest::newRow("block not read at plug-in, read now") << 1 << 0 << 0 << false << QString();
    QTest::newRow("gone after the first report of the write")
        << 0 << 0 << 0 << true
        << QStringLiteral("The keyboard went away while the change was sent to it, so what it holds is not known; it "
                          "is read again when the keyboard is plugged in again.");
}

void TestQuarilLiteUI::failedResetKeepsTheKeyboardsStatistics()
{
    QFETCH(int, blockRefusedAtStart);
    QFETCH(int, countersRefused);
    QFETCH(int, writesRefused);
    QFETCH(bool, cut);
    QFETCH(QString, told);
    QByteArray kept(64, '\0');
    kept.replace(20, 4, QByteArray::fromHex("DEADBEEF"));
    const auto prepare = [&](SimQuarilLite &sim) {
        sim.setStatisticsBlock(kept);
        sim.setPressCount(0x04, 70);
        if (blockRefusedAtStart)
            sim.refuseCommand(0x92, blockRefusedAtStart);
    };
    const ClassRowsScope rows(DeviceFamily::QuarilLite, registerQuarilLiteClassRows);
    int beforeWrite = -1;
    if (cut) {
        // The reports the reset sends before its write, on a twin of the keyboard.
        LiteWindowRig twin(0xB40E, prepare);
        twin.sim().clearLog();
        twin.window->resetStats();
        beforeWrite = reportsBeforeCommand(twin.sim(), 0x12);
        QVERIFY(beforeWrite >= 0);
    }
    LiteWindowRig w(0xB40E, prepare);
    if (countersRefused)
        w.sim().refuseCommand(0x93, countersRefused);
    if (writesRefused)
        w.sim().refuseCommand(0x12, writesRefused);
    w.sim().clearLog();
    FaultRig fault(w.rig.sim.get(), cut ? DeviceFault::GoneAfterReports : DeviceFault::None, beforeWrite + 1);
    fault.operation();
    QSignalSpy answered(w.window.data(), &QuarilLiteUI::answered);
    w.window->resetStats();
    QCoreApplication::processEvents();
    const QByteArray held = w.sim().statisticsBlock();
    // The records stay whatever became of the reset.
    QCOMPARE(held.mid(12), kept.mid(12));
    w.sim().refuseCommand(0x93, 0);
    w.sim().refuseCommand(0x12, 0);
    QVERIFY(QMetaObject::invokeMethod(w.rig.device.get(), "slotUpdateStatistics"));
    const QVariantList list = w.rig.device->statisticsList();
    if (told.isEmpty()) {
        QCOMPARE(answered.size(), 0);
        QCOMPARE(held.left(8).toHex(), QByteArray("4600000046000000"));
        QCOMPARE(list.at(10).toUInt(), 0u);
        return;
    }
    QCOMPARE(held, kept);
    QCOMPARE(answered.size(), 1);
    QCOMPARE(answered.first().first().toString(), told);
    // The figures since the reset are the keyboard's: counted from its reset point still.
    QCOMPARE(list.at(10).toUInt(), 70u);
    QCOMPARE(list.at(11).toUInt(), 70u);
}

namespace {

QString sharedListText(const QString &other)
{
    return QStringLiteral("The other layer of this key plays %1 from the key's one list of files, sites and folders: "
                          "this layer takes no launch or macro while it does.")
        .arg(other);
}

} // namespace

// Both layers of a key share one list of files, sites and folders: a launch or macro on one
// layer while the other plays from the list is refused, said, and leaves the other layer's
// target in place; a function that plays nothing from the list is taken beside it.
void TestQuarilLiteUI::twoLayersShareOneList_data()
{
    QTest::addColumn<QString>("first");   // on the first layer
    QTest::addColumn<QString>("second");  // then on the second
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("other");   // what the page names as the first layer's
    const QString website = QStringLiteral("Launch: Website (https://example.invalid/)");
    QTest::newRow("macro, then a launch") << "macro" << "launch" << false << "Macro: a";
    QTest::newRow("launch, then a macro") << "launch" << "macro" << false << website;
    QTest::newRow("macro, then another macro") << "macro" << "macro" << false << "Macro: a";
    QTest::newRow("launch, then another launch") << "launch" << "launch" << false << website;
    QTest::newRow("macro, then a media function") << "macro" << "media" << true << QString();
}

void TestQuarilLiteUI::twoLayersShareOneList()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, taken);
    QFETCH(QString, other);
    LiteWindowRig w;
    const QString a = writeMacroFile(w.rig.folder, QStringLiteral("a.ahk"), twoByteRecords(2));
    const QString b = writeMacroFile(w.rig.folder, QStringLiteral("b.ahk"), twoByteRecords(4));
    QuarilLiteProfile *p = w.rig.device->currentProfile();
    if (first == QLatin1String("macro"))
        w.window->setMacroKey(TwoLayerKey, a, 0, 0, false);
    else
        QVERIFY(w.window->setKeyDefinition(TwoLayerKey, 5, 1, {QStringLiteral("https://example.invalid/")}));
    QStringList before;
    const quint32 firstLayer = profileDefinition(p, TwoLayerKey, false, &before);
    QCOMPARE(before.size(), 1);
    const quint32 secondLayer = profileDefinition(p, TwoLayerKey, true);
    QSignalSpy told(w.window.data(), &QuarilLiteUI::answered);
    if (second == QLatin1String("macro"))
        w.window->setMacroKey(TwoLayerKey, b, 0, 0, true);
    else if (second == QLatin1String("launch"))
        QCOMPARE(w.window->setKeyDefinition(QuarilLiteUI::SecondLayer + TwoLayerKey, 5, 1, {QStringLiteral("x.txt")}), taken);
    else
        QCOMPARE(w.window->setKeyDefinition(QuarilLiteUI::SecondLayer + TwoLayerKey, 6, 2), taken);
    QStringList after;
    QCOMPARE(profileDefinition(p, TwoLayerKey, false, &after), firstLayer);
    // The first layer's target stays whatever the second was given.
    QCOMPARE(after, before);
    if (taken) {
        QCOMPARE(profileDefinition(p, TwoLayerKey, true), 0x0300CD00u);
        QCOMPARE(told.size(), 0);
    } else {
        QCOMPARE(profileDefinition(p, TwoLayerKey, true), secondLayer);
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().first().toString(), sharedListText(other));
    }
}

// The page is told as the key or layer is chosen, before the form is filled in.
void TestQuarilLiteUI::layerIsToldWhenChosen()
{
    LiteWindowRig w;
    QSignalSpy told(w.window.data(), &QuarilLiteUI::answered);
    w.window->selectKey(TabKey, 1);
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.takeFirst().first().toString(), QStringLiteral("This key has no second layer."));
    w.window->selectKey(TwoLayerKey, 1);
    QCOMPARE(told.size(), 0);
    const QString a = writeMacroFile(w.rig.folder, QStringLiteral("a.ahk"), twoByteRecords(2));
    w.window->setMacroKey(TwoLayerKey, a, 0, 0, false);
    w.window->selectKey(TwoLayerKey, 0);
    QCOMPARE(told.size(), 0);
    w.window->selectKey(TwoLayerKey, 1);
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().first().toString(), sharedListText(QStringLiteral("Macro: a")));
}

QTEST_MAIN(TestQuarilLiteUI)
#include "tst_quarilliteui.moc"
