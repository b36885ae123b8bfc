#include "devices/quarillite/quarillitebackup.h"
#include "devices/quarillite/quarillitelink.h"
#include "tests/devices/quarillite/quarilliterig.h"
#include "tests/kit/eventspy.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace QuarilLiteCommands;

// Construction, the keyboard data and the device operations of the Quaril Lite against the
// simulated keyboard.
class TestQuarilLiteDevice : public QObject
{
    Q_OBJECT
private slots:
    void construction_data();
    void construction();
    void withoutCommandInterface();
    void commandInterfaceThatDoesNotOpen();
    void secondConstructionFindsItsFolders();
    void profileIndexOutsideTheProfiles();
    void brokenKeyTableIsNeverWritten();
    void keyTableOfACutOffRecordingGoesBack();
    void brokenProfileBlocksAreNeverWritten();
    void profileReadsAndSave();
    void swapFnRightWinTwice();
    void ledColour();
    void profileByApplication_data();
    void profileByApplication();
    void profileSettingsKeys_data();
    void profileSettingsKeys();
    void hotKeys();
    void profileChange();
    void events();
    void readerEndsWhenTheKeyboardGoes();
    void destroyedWhileTheReaderWaits();
    void backupRestoredAtTheNextStart();
    void fnSwapOfTheBackup_data();
    void fnSwapOfTheBackup();
    void profileBackupNotTakenIsTriedAgain();
    void storedHotKeysTakeTheHotKeyRoad();
    void foreignBackupLeftAlone();
};

void TestQuarilLiteDevice::construction_data()
{
    QTest::addColumn<quint16>("productId");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("extension");
    for (const QuarilLiteModel &m : QuarilLiteModels)
        QTest::addRow("%04X", m.productId) << m.productId << QString::fromLatin1(m.modelName)
                                           << QString::fromLatin1(m.profileExtension);
}

void TestQuarilLiteDevice::construction()
{
    QFETCH(quint16, productId);
    QFETCH(QString, model);
    QFETCH(QString, extension);
    const QList<QString> expectedModels = {"Vorpex_KAV", "Vorpex_KAV", "QuarilLite", "QuarilLite"};
    QVERIFY(expectedModels.contains(model));
    QCOMPARE(extension, productId == 0xB4F8 || productId == 0xB4F9 ? QStringLiteral("kq0") : QStringLiteral("kq1"));

    QuarilLiteRig rig(productId, [](SimQuarilLite &sim) {
        sim.setActiveProfile(2);
        sim.setOptionBytes(hexBytes("40 11 0D"));
        sim.setFirmwareVersion(1, 0x20);
    });
    QuarilLite &d = *rig.device;
    QCOMPARE(d.modelName(), model);
    QCOMPARE(d.profileExtension(), extension);
    QVERIFY(d.isReady());
    QCOMPARE(d.firmwareVersion(), QStringLiteral("1.20"));
    QCOMPARE(d.currentProfileIndex(), quint8(2));
    QVERIFY(d.isKeyTableLoaded());
    QCOMPARE(d.keyTable(), rig.sim->keyTable());
    QCOMPARE(d.profiles().size(), 6);

    // In this order: firmware, active profile, key table, statistics, options, then every
    // profile's five reads.
    QList<quint8> expected = {0x80, 0x81, 0x8C, 0x92, 0x82, 0x02};
    for (int p = 0; p < 6; ++p)
        expected += {0x85, 0x86, 0x87, 0x8D, 0x8E};
    QCOMPARE(rig.sim->commandCodes(), expected);
    // Light feedback off, the keyboard's first option byte with 0x09.
    QCOMPARE(rig.sim->commands().at(5).toHex(' '), hexBytes("00 02 49 92 09 00 00 00 4C").toHex(' '));
    for (int p = 0; p < 6; ++p)
        QCOMPARE(rig.sim->commands().at(6 + 5 * p).at(2), char(p));
    QCOMPARE(rig.sim->chunksSent(), 10 + 1 + 6 * (2 + 4));
    QCOMPARE(rig.shell.calls, QStringList{QStringLiteral("profile Profile 3 2")});
    QVERIFY(d.isReadingEvents());
    QVERIFY(!d.link().transport()->isOpen());

    for (const QString &folder : {QStringLiteral("Settings/") + model, QStringLiteral("Profile/") + model,
                                  QStringLiteral("Timer"), QStringLiteral("Sound"), QStringLiteral("Macro/") + model})
        QVERIFY2(QFileInfo(rig.folder.filePath(folder)).isDir(), qPrintable(folder));
    QCOMPARE(QFileInfo(d.settings()->fileName()).absoluteFilePath(),
             QFileInfo(rig.folder.filePath(QStringLiteral("Settings/%1/%1.ini").arg(model))).absoluteFilePath());
}

void TestQuarilLiteDevice::withoutCommandInterface()
{
    TempProgramFolder folder;
    QuarilLiteShell shell;
    SimBusScope scope;
    std::unique_ptr<SimQuarilLite> lone(SimQuarilLite::withoutCommandInterface(0xB407));
    SimQuarilLite other(0xB40E);
    scope.bus().plug(lone.get());
    scope.bus().plug(&other);
    {
        QuarilLite d(0x1B80B407);
        QVERIFY(!d.hasCommandInterface());
        QVERIFY(!d.isReady());
        QVERIFY(d.profiles().isEmpty());
        QVERIFY(!d.currentProfile());
        QVERIFY(!d.isReadingEvents());
        QCOMPARE(d.firmwareVersion(), QString());
        QVERIFY(d.statisticsList().size() == KeyPressStatistics::ListSize);
        QVERIFY(!d.resetKeyStatistics());
        QVERIFY(!d.swapFnRightWin());
        d.startOtfRecording();
        d.awaitOtfTarget();
        QVERIFY(!d.saveOtfMacro(20, false));
        d.setCurrentProfile(1);
        d.switchProfileByApplication(QStringLiteral("x"));
        QVERIFY(QFileInfo(folder.filePath(QStringLiteral("Settings/QuarilLite"))).isDir());
        QCOMPARE(shell.calls, QStringList());
        // The library is not ended: another keyboard goes on working.
        QuarilLite second(0x1B80B40E);
        QVERIFY(second.isReady());
        QCOMPARE(second.firmwareVersion(), QStringLiteral("1.20"));
    }
    QCOMPARE(lone->received().size(), 0);
    scope.bus().unplug(lone.get());
    scope.bus().unplug(&other);
    QCOMPARE(other.protocolErrors(), QStringList());
}

void TestQuarilLiteDevice::commandInterfaceThatDoesNotOpen()
{
    TempProgramFolder folder;
    QuarilLiteShell shell;
    SimBusScope scope;
    SimQuarilLite sim(0xB4F8);
    scope.bus().plug(&sim);
    scope.bus().refuseOpen(&sim);
    {
        QuarilLite d(0x1B80B4F8);
        // Tried once; every later command fails at once.
        QCOMPARE(d.link().openCount(), 1);
        QVERIFY(!d.hasCommandInterface());
        QCOMPARE(d.firmwareVersion(), QString());
        QVERIFY(!d.isKeyTableLoaded());
        for (QuarilLiteProfile *p : d.profiles()) {
            QVERIFY(!p->keyBlocksLoaded());
            QVERIFY(!p->saveToDevice());
        }
        QVERIFY(!d.swapFnRightWin());
        QVERIFY(!d.resetKeyStatistics());
        d.setCurrentProfile(2);
        QCOMPARE(d.link().openCount(), 1);
    }
    QCOMPARE(sim.received().size(), 0);
    scope.bus().unplug(&sim);
}

void TestQuarilLiteDevice::secondConstructionFindsItsFolders()
{
    QuarilLiteRig rig(0xB4F9);
    rig.profile(1)->setName(QStringLiteral("Games"));
    const QStringList before = QDir(rig.folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    rig.reconstruct();
    QCOMPARE(QDir(rig.folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(rig.profile(1)->name(), QStringLiteral("Games"));
    QCOMPARE(rig.profile(2)->name(), QStringLiteral("Profile 3"));
}

void TestQuarilLiteDevice::profileIndexOutsideTheProfiles()
{
    QuarilLiteRig rig(0xB40E, [](SimQuarilLite &sim) { sim.setActiveProfile(7); });
    QCOMPARE(rig.device->currentProfileIndex(), quint8(0));
    QVERIFY(rig.device->currentProfile());
    QCOMPARE(rig.shell.calls, QStringList{QStringLiteral("profile Profile 1 0")});

    // A change the keyboard answers with a profile it does not have keeps the last good one.
    rig.device->setCurrentProfile(3);
    QCOMPARE(rig.device->currentProfileIndex(), quint8(3));
    rig.sim->refuseCommand(0x01);
    rig.sim->setActiveProfile(200);
    rig.device->setCurrentProfile(4);
    QCOMPARE(rig.device->currentProfileIndex(), quint8(3));
    // Numbers from the window outside the profiles send nothing.
    rig.sim->clearLog();
    rig.device->setCurrentProfile(6);
    rig.device->setCurrentProfile(-1);
    QCOMPARE(rig.sim->commandCodes(), QList<quint8>());
}

void TestQuarilLiteDevice::brokenKeyTableIsNeverWritten()
{
    QuarilLiteRig rig(0xB40E, [](SimQuarilLite &sim) { sim.shortenChunk(0x8C, 3); });
    const QByteArray keyboard = rig.sim->keyTable();
    QVERIFY(!rig.device->isKeyTableLoaded());
    QCOMPARE(rig.device->keyTable(), QByteArray(KeyTableSize, '\0'));
    // The start goes on.
    QVERIFY(rig.device->isReady());
    QCOMPARE(rig.device->profiles().size(), 6);
    rig.sim->clearLog();
    QVERIFY(!rig.device->swapFnRightWin());
    QVERIFY(!rig.device->setKeyTable(QByteArray(KeyTableSize, char(1))));
    // On-the-fly recording silences no key it could not give back.
    rig.device->setAskForOtfTarget(false);
    rig.device->startOtfRecording();
    rig.device->awaitOtfTarget();
    QCOMPARE(rig.device->otfStage(), 2);
    rig.device->cancelOtfRecording();
    QVERIFY(!rig.device->settings()->contains(QuarilLite::savedKeyTableKey()));
    QVERIFY(!rig.sim->commandCodes().contains(0x0C));
    QVERIFY(rig.sim->outputReports().isEmpty());
    QCOMPARE(rig.sim->keyTable(), keyboard);
}

void TestQuarilLiteDevice::keyTableOfACutOffRecordingGoesBack()
{
    QuarilLiteRig rig;
    // What a recording cut off while the keys were silenced leaves: zeros in the keyboard, its
    // table in the settings.
    QByteArray table = rig.device->keyTable();
    table.replace(20 * 4, 4, hexBytes("00 01 14 00"));
    rig.device->settings()->setValue(QuarilLite::savedKeyTableKey(), table);
    QVERIFY(rig.device->setKeyTable(QByteArray(KeyTableSize, '\0')));
    // A start that does not get the table whole writes nothing and keeps the copy.
    rig.sim->shortenChunk(0x8C, 3);
    rig.sim->clearLog();
    rig.reconstruct();
    QVERIFY(!rig.device->isKeyTableLoaded());
    QVERIFY(!rig.sim->commandCodes().contains(0x0C));
    QCOMPARE(rig.device->settings()->value(QuarilLite::savedKeyTableKey()).toByteArray(), table);
    // The next one gives it back, once.
    rig.reconstruct();
    QCOMPARE(rig.sim->keyTable(), table);
    QCOMPARE(rig.device->keyTable(), table);
    QVERIFY(!rig.device->settings()->contains(QuarilLite::savedKeyTableKey()));
    rig.sim->clearLog();
    rig.reconstruct();
    QVERIFY(!rig.sim->commandCodes().contains(0x0C));
}

void TestQuarilLiteDevice::brokenProfileBlocksAreNeverWritten()
{
    QuarilLiteRig rig(0xB40E, [](SimQuarilLite &sim) {
        sim.profile(0).secondKeys.fill(char(0x20));
        sim.shortenChunk(0x8E, 1);
    });
    // The first profile's second block broke off; the others came whole.
    QVERIFY(!rig.profile(0)->keyBlocksLoaded());
    QVERIFY(rig.profile(1)->keyBlocksLoaded());
    QCOMPARE(rig.profile(0)->secondKeyBlock(), QByteArray(256, '\0'));
    QCOMPARE(rig.profile(0)->defineKeyBlock(), rig.sim->profile(0).defineKeys);
    rig.sim->clearLog();
    QVERIFY(!rig.profile(0)->saveToDevice());
    QVERIFY(!rig.sim->commandCodes().contains(0x0E));
    QCOMPARE(rig.sim->profile(0).secondKeys, QByteArray(256, char(0x20)));
}

void TestQuarilLiteDevice::profileReadsAndSave()
{
    QuarilLiteRig rig(0xB40E, [](SimQuarilLite &sim) {
        sim.profile(4).optionA = 0x11;
        sim.profile(4).optionB = 0x22;
        sim.profile(4).led = {7, 8, 9};
        sim.profile(4).defineKeys.fill(char(0x14));
        sim.profile(4).secondKeys.fill(char(0x24));
    });
    QuarilLiteProfile *p = rig.profile(4);
    QCOMPARE(p->optionA(), quint8(0x11));
    QCOMPARE(p->optionB(), quint8(0x22));
    QCOMPARE(p->ledMode(), quint8(7));
    QCOMPARE(p->ledOption(), quint8(8));
    QCOMPARE(p->ledOption2(), quint8(9));
    QCOMPARE(p->defineKeyBlock(), QByteArray(128, char(0x14)));
    QCOMPARE(p->secondKeyBlock(), QByteArray(256, char(0x24)));

    rig.sim->profile(4) = SimQuarilLite::Profile();
    rig.sim->clearLog();
    QVERIFY(p->saveToDevice());
    QCOMPARE(rig.sim->commandCodes(), (QList<quint8>{0x05, 0x06, 0x07, 0x0D, 0x0E}));
    QCOMPARE(rig.sim->commands().at(1).toHex(' '), writeProfileOptionB(4, 0x22).toHex(' '));
    QCOMPARE(rig.sim->profile(4).optionB, quint8(0x22));
    QCOMPARE(rig.sim->profile(4).led, (std::array<quint8, 3>{{7, 8, 9}}));
    QCOMPARE(rig.sim->profile(4).secondKeys, QByteArray(256, char(0x24)));
    QVERIFY(!rig.device->link().transport()->isOpen());

    QVERIFY(p->setLedModeSpeed(3, 2, 1));
    QCOMPARE(rig.sim->profile(4).led, (std::array<quint8, 3>{{3, 2, 1}}));
    QCOMPARE(p->ledMode(), quint8(3));
}

void TestQuarilLiteDevice::swapFnRightWinTwice()
{
    QuarilLiteRig rig;
    const QByteArray factory = rig.sim->keyTable();
    QVERIFY(rig.device->isFnRightWinDefault());
    rig.sim->clearLog();
    QVERIFY(rig.device->swapFnRightWin());
    QVERIFY(!rig.device->isFnRightWinDefault());
    QCOMPARE(rig.sim->keyTable().mid(74 * 4, 4), hexBytes("0e011200"));
    QCOMPARE(rig.sim->keyTable().mid(138 * 4, 4), hexBytes("0e000000"));
    QVERIFY(rig.device->swapFnRightWin());
    QVERIFY(rig.device->isFnRightWinDefault());
    QCOMPARE(rig.sim->keyTable(), factory);
    QCOMPARE(rig.sim->commandCodes(), (QList<quint8>{0x0C, 0x0C}));
    QCOMPARE(rig.sim->outputReports().size(), 20);
    QVERIFY(!rig.device->link().transport()->isOpen());

    // A table the keyboard did not take is not kept.
    rig.sim->refuseCommand(0x0C);
    QVERIFY(!rig.device->swapFnRightWin());
    QVERIFY(rig.device->isFnRightWinDefault());
}

void TestQuarilLiteDevice::ledColour()
{
    QuarilLiteRig rig;
    rig.sim->clearLog();
    QVERIFY(rig.profile(2)->setLedColor(0x12, 0x34, 0x56));
    QCOMPARE(rig.profile(2)->ledColor(), 0x123456u);
    QCOMPARE(rig.sim->commandCodes(), (QList<quint8>{0x0B, 0x0A}));
    QCOMPARE(rig.sim->colourTable().mid(6, 3), hexBytes("123456"));
    QCOMPARE(rig.sim->outputReports().size(), 1);
    QCOMPARE(rig.sim->ledEffects(), QList<QByteArray>{hexBytes("00 08 01 12 34 56")});
    // The keyboard checks the 32 ms between the table and the colour (protocol errors).
    QVERIFY(!rig.device->link().transport()->isOpen());
}

void TestQuarilLiteDevice::profileByApplication_data()
{
    QTest::addColumn<QString>("application");
    QTest::addColumn<int>("index");
    QTest::newRow("empty name never switches") << QString() << -1;
    QTest::newRow("lower profile wins") << "game.exe" << 1;
    QTest::newRow("third entry") << "editor" << 4;
    QTest::newRow("case matters") << "GAME.EXE" << -1;
    QTest::newRow("no match") << "other" << -1;
}

void TestQuarilLiteDevice::profileByApplication()
{
    QFETCH(QString, application);
    QFETCH(int, index);
    QuarilLiteRig rig;
    rig.profile(1)->setMatchApplication(1, QStringLiteral("game.exe"));
    rig.profile(3)->setMatchApplication(0, QStringLiteral("game.exe"));
    rig.profile(4)->setMatchApplication(2, QStringLiteral("editor"));
    QCOMPARE(rig.device->profileIndexByApplication(application), index);
    rig.shell.calls.clear();
    rig.device->switchProfileByApplication(application);
    QCOMPARE(rig.device->currentProfileIndex(), quint8(qMax(index, 0)));
    QCOMPARE(rig.shell.calls.size(), index > 0 ? 1 : 0);
}

void TestQuarilLiteDevice::profileSettingsKeys_data()
{
    QTest::addColumn<int>("profile");
    QTest::addColumn<int>("key");
    QTest::newRow("key 0") << 0 << 0;
    QTest::newRow("one digit") << 2 << 7;
    QTest::newRow("two digits") << 3 << 10;
    QTest::newRow("three digits") << 5 << 159;
}

// The names a profile's values are stored under in the settings file, which files of earlier
// runs hold.
void TestQuarilLiteDevice::profileSettingsKeys()
{
    QFETCH(int, profile);
    QFETCH(int, key);
    QuarilLiteRig rig;
    QuarilLiteProfile *p = rig.profile(profile);
    const QString sound = rig.folder.filePath(QStringLiteral("Sound/a.wav"));
    QVERIFY(rig.folder.write(QStringLiteral("Sound/a.wav"), "RIFF"));
    p->setKeyArguments(uchar(key), {QStringLiteral("Macro/QuarilLite/a.ahk")});
    p->setMacroTexts(uchar(key), {QStringLiteral("hello"), QStringLiteral("x")});
    p->setMatchApplication(2, QStringLiteral("game.exe"));
    p->setNotifier(uint(key), {true, sound, 3, false, false, QString(), 4});

    QSettings &s = *rig.device->settings();
    const QString group = QStringLiteral("Profile%1/").arg(profile);
    const QString k = QString::number(key);
    QCOMPARE(s.value(group + QStringLiteral("key") + k + QStringLiteral("count")).toInt(), 1);
    QCOMPARE(s.value(group + QStringLiteral("key") + k + QStringLiteral("_0")).toString(),
             QStringLiteral("Macro/QuarilLite/a.ahk"));
    QCOMPARE(s.value(group + QStringLiteral("macro") + k + QStringLiteral("count")).toInt(), 2);
    QCOMPARE(s.value(group + QStringLiteral("macro") + k + QStringLiteral("_1")).toString(), QStringLiteral("x"));
    QCOMPARE(s.value(group + QStringLiteral("matchAP2")).toString(), QStringLiteral("game.exe"));
    QCOMPARE(s.value(group + QStringLiteral("key") + k + QStringLiteral("_notifier1")).toString(),
             QStringLiteral("Sound/a.wav"));
    QCOMPARE(s.value(group + QStringLiteral("key") + k + QStringLiteral("_notifier2")).toInt(), 3);
    QCOMPARE(s.value(group + QStringLiteral("key") + k + QStringLiteral("_notifier6")).toInt(), 4);

    // Read back under the same names, and by no other profile or key.
    s.setValue(group + QStringLiteral("matchAP1"), QStringLiteral("other.exe"));
    QCOMPARE(p->matchApplication(1), QStringLiteral("other.exe"));
    QCOMPARE(p->matchApplication(2), QStringLiteral("game.exe"));
    QCOMPARE(p->keyArguments(uchar(key)), QStringList{QStringLiteral("Macro/QuarilLite/a.ahk")});
    QCOMPARE(p->macroText(uchar(key), 3), QStringLiteral("x"));
    QVERIFY(p->isSoundNotifierOn(key));
    QCOMPARE(p->soundNotifierOption(key), 3);
    QCOMPARE(p->timerNotifierOption(key), 4);
    QCOMPARE(p->soundNotifierFile(key), sound);
    QuarilLiteProfile *other = rig.profile((profile + 1) % 6);
    QCOMPARE(other->keyArguments(uchar(key)), QStringList());
    QVERIFY(!other->isSoundNotifierOn(key));
    QVERIFY(!p->isSoundNotifierOn(key == 0 ? 1 : key - 1));
    QCOMPARE(rig.device->profileIndexByApplication(QStringLiteral("game.exe")), profile);
}

void TestQuarilLiteDevice::hotKeys()
{
    QuarilLiteRig rig;
    rig.device->settings()->setValue(QStringLiteral("Profile2/hotkey"), QStringLiteral("Ctrl+F2"));
    rig.device->settings()->setValue(QStringLiteral("Profile5/hotkey"), QStringLiteral("Ctrl+F5"));
    QCOMPARE(rig.device->profileHotKeys(), (QStringList{QStringLiteral("Ctrl+F2"), QStringLiteral("Ctrl+F5")}));
    rig.device->switchProfileByHotKey(QStringLiteral("Ctrl+F5"));
    QCOMPARE(rig.device->currentProfileIndex(), quint8(5));
    rig.device->switchProfileByHotKey(QString());
    rig.device->switchProfileByHotKey(QStringLiteral("Ctrl+F9"));
    QCOMPARE(rig.device->currentProfileIndex(), quint8(5));
}

void TestQuarilLiteDevice::profileChange()
{
    QuarilLiteRig rig;
    rig.shell.calls.clear();
    rig.sim->clearLog();
    rig.device->setCurrentProfile(0);
    QCOMPARE(rig.sim->commandCodes(), QList<quint8>());
    QCOMPARE(rig.shell.calls, QStringList());

    rig.profile(3)->setName(QStringLiteral("Work"));
    rig.device->setCurrentProfile(3);
    QCOMPARE(rig.sim->commandCodes(), (QList<quint8>{0x01, 0x81}));
    QCOMPARE(rig.sim->commands().at(0).toHex(' '), selectProfile(3).toHex(' '));
    QCOMPARE(rig.sim->activeProfile(), quint8(3));
    QCOMPARE(rig.device->currentProfileIndex(), quint8(3));
    QCOMPARE(rig.shell.calls, QStringList{QStringLiteral("profile Work 3")});
    QVERIFY(!rig.device->link().transport()->isOpen());

    // The keyboard's answer wins: a refused change leaves it where it was.
    rig.sim->refuseCommand(0x01);
    rig.device->setCurrentProfile(5);
    QCOMPARE(rig.device->currentProfileIndex(), quint8(3));
}

void TestQuarilLiteDevice::events()
{
    QuarilLiteRig rig;
    EventSpy spy(rig.device.get(), &QuarilLite::vendorCmd);
    rig.sim->sendEvent(hexBytes("06 00 02 01"));
    rig.sim->sendEvent(hexBytes("04 00 02"));
    rig.sim->sendEvent(hexBytes("04 00 02 01"));
    rig.sim->sendEvent(hexBytes("04 05 00 09"));
    QTRY_COMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0), 0x04000201u);
    QCOMPARE(spy.at(1), 0x04050009u);
}

void TestQuarilLiteDevice::readerEndsWhenTheKeyboardGoes()
{
    QuarilLiteRig rig;
    QVERIFY(rig.device->isReadingEvents());
    rig.scope.bus().unplug(rig.sim.get());
    QTRY_VERIFY_WITH_TIMEOUT(!rig.device->isReadingEvents(), 2000);
    // Commands of the gone keyboard fail.
    QVERIFY(!rig.device->swapFnRightWin());
    rig.scope.bus().plug(rig.sim.get());
}

void TestQuarilLiteDevice::destroyedWhileTheReaderWaits()
{
    QuarilLiteRig rig;
    QTRY_VERIFY(rig.sim->readsWaiting() > 0);
    // An event on its way when the device goes is never delivered to it.
    rig.sim->sendEvent(hexBytes("04 00 02 01"));
    QElapsedTimer clock;
    clock.start();
    rig.device.reset();
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QCoreApplication::processEvents();
    rig.device = std::make_unique<QuarilLite>(0x1B80B40E);
}

void TestQuarilLiteDevice::backupRestoredAtTheNextStart()
{
    QByteArray block(64, '\0');
    for (int i = 0; i < 64; ++i)
        block[i] = char(0xC0 + i);
    QuarilLiteRig rig(0xB4F8);
    const QString backup = rig.folder.filePath(QStringLiteral("Settings/Vorpex_KAV/backup.bin"));
    QCOMPARE(rig.device->backupFile(), backup);
    const QByteArray file = QuarilLiteBackup::encode(block);
    QCOMPARE(file.toHex(' '), (hexBytes("00 3A 9B 08 81 EC BC 4D D9") + block).toHex(' '));
    QVERIFY(rig.folder.write(QStringLiteral("Settings/Vorpex_KAV/backup.bin"), file));

    // The update cleared the keyboard.
    rig.sim->setStatisticsBlock(QByteArray(64, '\0'));
    rig.device.reset();
    rig.sim->clearLog();
    rig.reconstruct();
    QCOMPARE(rig.sim->statisticsBlock(), block);
    QCOMPARE(rig.device->statistics().block(), block);
    QVERIFY(rig.sim->commandCodes().contains(0x12));
    QVERIFY(!QFile::exists(backup));
}

void TestQuarilLiteDevice::fnSwapOfTheBackup_data()
{
    QTest::addColumn<bool>("backup");
    QTest::addColumn<bool>("swappedBefore");
    QTest::newRow("backup of swapped keys") << true << true;
    QTest::newRow("backup of keys in place") << true << false;
    // A flag left without its backup is taken away and swaps nothing.
    QTest::newRow("flag without a backup") << false << true;
}

// The update puts Fn and right Windows back in place: a backup made with them swapped swaps
// them again, and the flag goes with the backup.
void TestQuarilLiteDevice::fnSwapOfTheBackup()
{
    QFETCH(bool, backup);
    QFETCH(bool, swappedBefore);
    QuarilLiteRig rig;
    const QString key = QStringLiteral("Backup/fnRightWinSwapped");
    rig.device->settings()->setValue(key, swappedBefore);
    rig.device->syncSettings();
    if (backup)
        QVERIFY(rig.folder.write(QDir(rig.folder.path()).relativeFilePath(rig.device->backupFile()),
                                 QuarilLiteBackup::encode(QByteArray(64, char(4)))));
    const QByteArray factory = rig.sim->keyTable();
    rig.device.reset();
    rig.sim->clearLog();
    rig.reconstruct();
    QCOMPARE(rig.device->isFnRightWinDefault(), !(backup && swappedBefore));
    QCOMPARE(rig.sim->commandCodes().contains(0x0C), backup && swappedBefore);
    QCOMPARE(rig.device->settings()->contains(key), false);
    QVERIFY(!QFile::exists(rig.device->backupFile()));
    if (!(backup && swappedBefore))
        QCOMPARE(rig.sim->keyTable(), factory);
}

// A profile backup the keyboard did not take keeps the backup, and the next start takes it.
void TestQuarilLiteDevice::profileBackupNotTakenIsTriedAgain()
{
    QuarilLiteRig rig;
    QVERIFY(rig.profile(1)->setLedModeSpeed(3, 1, 2));
    const QByteArray profile = exported(rig, 1);
    QVERIFY(!profile.isEmpty());
    QVERIFY(rig.profile(1)->setLedModeSpeed(1, 0, 0));
    const QString backup = rig.device->backupFile();
    const QString backupProfile = rig.device->backupProfileFile(2);
    QVERIFY(rig.folder.write(QDir(rig.folder.path()).relativeFilePath(backup), QuarilLiteBackup::encode(QByteArray(64, char(4)))));
    QVERIFY(rig.folder.write(QDir(rig.folder.path()).relativeFilePath(backupProfile), profile));
    rig.device.reset();
    // The keyboard does not take the profile's lighting this time.
    rig.sim->refuseCommand(0x07);
    rig.reconstruct();
    QVERIFY(QFile::exists(backupProfile));
    QVERIFY(QFile::exists(backup));
    rig.reconstruct();
    QVERIFY(!QFile::exists(backupProfile));
    QVERIFY(!QFile::exists(backup));
    QCOMPARE(rig.profile(1)->ledMode(), quint8(3));
    QCOMPARE(rig.sim->statisticsBlock(), QByteArray(64, char(4)));
}

// A hot key stored in another spelling is stored as the hot-key road writes it.
void TestQuarilLiteDevice::storedHotKeysTakeTheHotKeyRoad()
{
    QuarilLiteRig rig;
    rig.device->settings()->setValue(QStringLiteral("Profile2/hotkey"), QStringLiteral("alt+ctrl+1"));
    rig.device->settings()->sync();
    rig.reconstruct();
    QCOMPARE(rig.profile(2)->hotKey(), QStringLiteral("Ctrl+Alt+1"));
    QCOMPARE(rig.device->settings()->value(QStringLiteral("Profile2/hotkey")).toString(), QStringLiteral("Ctrl+Alt+1"));

    // Stored as the road writes it, the keys are not written out again as the keyboard comes.
    const QString file = rig.device->settings()->fileName();
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-2);
    {
        QFile settings(file);
        QVERIFY(settings.open(QIODevice::ReadWrite) && settings.setFileTime(past, QFileDevice::FileModificationTime));
    }
    rig.reconstruct();
    QCOMPARE(rig.profile(2)->hotKey(), QStringLiteral("Ctrl+Alt+1"));
    QCOMPARE(QFileInfo(file).lastModified().toUTC(), past);
}

void TestQuarilLiteDevice::foreignBackupLeftAlone()
{
    QuarilLiteRig rig;
    QByteArray foreign = QuarilLiteBackup::encode(QByteArray(64, char(1)));
    foreign[8] = char(foreign.at(8) ^ 1);
    const QString backup = rig.device->backupFile();
    QVERIFY(rig.folder.write(QStringLiteral("Settings/QuarilLite/backup.bin"), foreign));
    rig.sim->clearLog();
    rig.reconstruct();
    QVERIFY(!rig.sim->commandCodes().contains(0x12));
    QCOMPARE(fileOrMissing(backup), foreign);
    QCOMPARE(rig.sim->statisticsBlock(), QByteArray(64, '\0'));

    // A statistics block the keyboard refused keeps the backup for the next start.
    QVERIFY(rig.folder.write(QStringLiteral("Settings/QuarilLite/backup.bin"),
                             QuarilLiteBackup::encode(QByteArray(64, char(2)))));
    rig.device.reset();
    rig.sim->refuseCommand(0x12);
    rig.reconstruct();
    QVERIFY(QFile::exists(backup));
    rig.reconstruct();
    QVERIFY(!QFile::exists(backup));
    QCOMPARE(rig.sim->statisticsBlock(), QByteArray(64, char(2)));
}

QTEST_MAIN(TestQuarilLiteDevice)
#include "tst_quarillitedevice.moc"
