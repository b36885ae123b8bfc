#include "tests/devices/korvoq7/korvoq7rig.h"

#include "framework/programfolder.h"
#include "framework/timerfile.h"
#include "framework/timernotifier.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringEncoder>
#include <QTimer>

namespace {

using KeyDefinition = KorvoRGBQ7Profile::KeyDefinition;

KeyDefinition def(uint code)
{
    return KorvoRGBQ7Profile::definitionOf(code);
}

// What a single-shot timer does when it fires: it stops, then its notifier's slot runs.
void fire(QTimer *timer)
{
    timer->stop();
    const char *slot = timer->objectName() == QLatin1String("alarmTimer") ? "slotAlarm" : "slotOsd";
    QVERIFY(QMetaObject::invokeMethod(timer->parent(), slot));
}

// Quit and start again: the library reads its bindings anew from its settings file.
void restart(KorvoQ7Rig &rig)
{
    rig.device.reset();
    Ketrel::setDataFolder(QString());
    rig.device = std::make_unique<KorvoRGBQ7>(SimKorvoQ7::ProductId);
}

// The record of a key of a profile as the mouse holds it.
QByteArray mouseRecord(const KorvoQ7Rig &rig, int profile, int key)
{
    return rig.sim->block(8).mid(1 + 40 * profile + 4 * key, 4);
}

// A macro file of that name in the program folder, played by key 3 of profile 1.
KeyDefinition bindMacroToKey3(KorvoQ7Rig &rig, const QString &name)
{
    if (!rig.folder.write(name, utf16(QStringLiteral("Send {a down}\r\nSend {a up}\r\n")))
        || !rig.profile(0)->setMacroKey(3, rig.folder.filePath(name), 0, 0))
        return {};
    return rig.profile(0)->keyDefinition(3);
}

QTimer *timerOf(KorvoRGBQ7 &device, int slot, const char *name)
{
    const QList<TimerNotifier *> notifiers = device.findChildren<TimerNotifier *>(QString(), Qt::FindDirectChildrenOnly);
    return notifiers.at(slot)->findChild<QTimer *>(QLatin1String(name));
}

} // namespace

Q_DECLARE_METATYPE(KeyDefinition)

// Key definitions through the library to the mouse and back, the key texts, macro keys; the
// key notifiers, timers and the macro recorder.
class TestKorvoQ7Keys : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void definitionsRoundTrip_data();
    void definitionsRoundTrip();
    void kindsTheMouseCannotStoreAreRefused_data();
    void kindsTheMouseCannotStoreAreRefused();
    void keyCombinationText_data();
    void keyCombinationText();
    void functionText_data();
    void functionText();
    void keySummaryOfAFactoryProfile();
    void macroKeyBindsTheFile();
    void macroKeyWithMissingFileIsRefused();
    void macroFileWithNoCommandIsRefused_data();
    void macroFileWithNoCommandIsRefused();
    void macroKeysAreCountedOverAllProfiles();
    void editedMacroFileReachesTheMouse();
    void renamedMacroFileFollows();
    void bindingsSurviveAMovedProgramFolder();
    void absoluteBindingOfAnOlderFileStillReads();

    void parseTimerFile_data();
    void parseTimerFile();
    void keyPressStartsItsTimer_data();
    void keyPressStartsItsTimer();
    void repeatingTimerStartsAgain();
    void doublePressStopsTheTimer();
    void keyPressPlaysItsSound();
    void volumeKeysShowTheVolumeNotice();
    void recording_data();
    void recording();
    void secondRecordingIsRefused();

private:
    qint64 fakeNow = 1000;
};

void TestKorvoQ7Keys::init()
{
    fakeNow = 1000;
    KorvoRGBQ7::setClock([this] { return fakeNow; });
    KorvoRGBQ7::setDoubleClickTime(500);
}

void TestKorvoQ7Keys::cleanup()
{
    KorvoRGBQ7::setClock({});
    KorvoRGBQ7::setDoubleClickTime(-1);
}

void TestKorvoQ7Keys::definitionsRoundTrip_data()
{
    QTest::addColumn<KeyDefinition>("written");
    QTest::addColumn<KeyDefinition>("readBack");
    QTest::addColumn<QByteArray>("record");
    QTest::addRow("disabled") << def(0) << def(0) << hexBytes("54 01 00 00");
    QTest::addRow("left button") << def(0x0100F000) << def(0x0100F000) << hexBytes("14 F0 00 00");
    QTest::addRow("tilt right") << def(0x0100F600) << def(0x0100F600) << hexBytes("14 F6 00 00");
    QTest::addRow("keyboard Ctrl+Alt+Tab") << def(0x00052B00) << def(0x00052B00) << hexBytes("64 05 2B 00");
    QTest::addRow("keyboard third byte kept") << def(0x00000407) << def(0x00000407) << hexBytes("64 00 04 07");
    QTest::addRow("double click") << def(0x0AF01802) << def(0x0AF01802) << hexBytes("24 F0 0A 02");
    QTest::addRow("double click, short interval") << def(0x0AF00202) << def(0x0AF01802) << hexBytes("24 F0 82 02");
    QTest::addRow("DPI up") << def(0x07000100) << def(0x07000100) << hexBytes("44 20 00 00");
    QTest::addRow("DPI none") << def(0x07000000) << def(0x07000000) << hexBytes("44 00 00 00");
    QTest::addRow("aim DPI 2") << def(0x0B000200) << def(0x0B000200) << hexBytes("44 83 00 00");
    QTest::addRow("play/pause") << def(0x0300CD00) << def(0x0300CD00) << hexBytes("74 08 00 00");
    QTest::addRow("volume down") << def(0x0300EA00) << def(0x0300EA00) << hexBytes("74 80 00 00");
    QTest::addRow("browser back") << def(0x03002402) << def(0x03002402) << hexBytes("74 00 00 04");
    QTest::addRow("browser usage, byte 3 from type") << def(0x03002400) << def(0x03002402) << hexBytes("74 00 00 04");
    QTest::addRow("calculator") << def(0x03009201) << def(0x03009201) << hexBytes("74 00 20 00");
    QTest::addRow("unknown usage as mouse button 0") << def(0x0300AA00) << def(0x01000000) << hexBytes("14 00 00 00");
    QTest::addRow("profile up") << def(0x08000100) << def(0x08000100) << hexBytes("54 04 00 00");
    QTest::addRow("profile cycle") << def(0x08000300) << def(0x08000300) << hexBytes("54 02 00 00");
    QTest::addRow("website of key 3") << def(0x06000203) << def(0x06000203) << hexBytes("A4 00 02 03");
    QTest::addRow("blueprint") << def(0x060000FE) << def(0x060000FE) << hexBytes("A4 00 00 FE");
}

void TestKorvoQ7Keys::definitionsRoundTrip()
{
    QFETCH(KeyDefinition, written);
    QFETCH(KeyDefinition, readBack);
    QFETCH(QByteArray, record);
    KorvoQ7Rig rig;
    const int sent = rig.data2Sets();
    const KeyDefinition answer = rig.profile(0)->setKeyDefinition(3, written, nullptr, QString());
    QCOMPARE(answer, readBack);
    QVERIFY(rig.data2Sets() > sent);
    // Key 3 of profile 1 in the mouse's key block.
    QCOMPARE(rig.sim->block(8).mid(1 + 12, 4), record);
    // A second device reads the same definition from the mouse.
    rig.device.reset();
    rig.device = std::make_unique<KorvoRGBQ7>(SimKorvoQ7::ProductId);
    QCOMPARE(rig.profile(0)->keyDefinition(3), readBack);
}

void TestKorvoQ7Keys::kindsTheMouseCannotStoreAreRefused_data()
{
    QTest::addColumn<uint>("code");
    QTest::addRow("shut down") << 0x02000100u;
    QTest::addRow("download key") << 0x0C000072u;
    QTest::addRow("consecutive attack") << 0x0D000C0Cu;
    QTest::addRow("profile 2") << 0x0800FF02u;
}

void TestKorvoQ7Keys::kindsTheMouseCannotStoreAreRefused()
{
    QFETCH(uint, code);
    KorvoQ7Rig rig;
    const int sent = rig.data2Sets();
    uchar bytes[4];
    const KeyDefinition d = def(code);
    std::copy(d.begin(), d.end(), bytes);
    QVERIFY(!rig.device->setKeyDefinition(0, 4, bytes, QString()));
    QCOMPARE(rig.profile(0)->setKeyDefinition(4, d, nullptr, QString()), def(0x0100F400));
    QCOMPARE(rig.data2Sets(), sent);
}

void TestKorvoQ7Keys::keyCombinationText_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<QString>("text");
    QTest::addRow("Ctrl+Alt+Tab") << 0x00052B00u << QStringLiteral("Ctrl+Alt+Tab");
    QTest::addRow("Win alone") << 0x00880000u << QStringLiteral("Win");
    QTest::addRow("A") << 0x00000400u << QStringLiteral("A");
    QTest::addRow("all modifiers") << 0x00FF0500u << QStringLiteral("Win+Ctrl+Alt+Shift+B");
    QTest::addRow("keypad 5") << 0x00005D00u << QStringLiteral("5 (Keypad)");
    QTest::addRow("unnamed usage") << 0x0000FF00u << QString();
}

void TestKorvoQ7Keys::keyCombinationText()
{
    QFETCH(uint, code);
    QFETCH(QString, text);
    KorvoQ7Rig rig;
    QCOMPARE(rig.device->keyCombinationText(code), text);
    QCOMPARE(rig.device->keyNameTable().size(), 116);
    QCOMPARE(rig.device->functionNameTable().size(), 66);
}

void TestKorvoQ7Keys::functionText_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<QString>("text");
    QTest::addRow("launch website of key 5") << 0x06000205u << QStringLiteral("Launch: Website");
    QTest::addRow("restart") << 0x060000FBu << QStringLiteral("Win: Restart");
    QTest::addRow("DPI off, factory key 7") << 0x07000000u << QStringLiteral("Disable");
    QTest::addRow("disabled") << 0u << QStringLiteral("Disable");
    QTest::addRow("triple click") << 0x0AF01803u << QStringLiteral("Mouse: L-Triple Click");
    QTest::addRow("plain key") << 0x00000400u << QStringLiteral("A");
    QTest::addRow("profile 3") << 0x0800FF03u << QStringLiteral("Profile 3");
    QTest::addRow("macro without file") << 0x09000301u << QStringLiteral("Macro");
    QTest::addRow("unknown kind") << 0x0E000000u << QStringLiteral("Disable");
}

void TestKorvoQ7Keys::functionText()
{
    QFETCH(uint, code);
    QFETCH(QString, text);
    KorvoQ7Rig rig;
    QCOMPARE(rig.device->functionText(code, 3), text);
}

void TestKorvoQ7Keys::keySummaryOfAFactoryProfile()
{
    KorvoQ7Rig rig;
    QCOMPARE(rig.device->keySummaryText(),
             QStringLiteral("Profile 1: Profile 1\n\nLeft:\n    Mouse: Left Click\n\nRight:\n    Mouse: Right Click"
                            "\n\nMiddle:\n    Mouse: Universal Scroll\n\nK1:\n    Mouse: Backward\n\nK2:\n    Mouse: Forward"
                            "\n\nDPI:\n    DPI Up\n\nDPI +:\n    DPI Down\n\nDPI -:\n    Disable"));
}

void TestKorvoQ7Keys::macroKeyBindsTheFile()
{
    KorvoQ7Rig rig;
    QVERIFY(rig.folder.write(QStringLiteral("Macro/Korvo Q7 RGB/x.ahk"), utf16(QStringLiteral("Send {a down}\r\nSend {a up}\r\n"))));
    const int macroSets = rig.sim->setCount(6);
    QVERIFY(rig.profile(0)->setMacroKey(3, rig.folder.filePath(QStringLiteral("Macro/Korvo Q7 RGB/x")), 1, 5));
    QStringList args;
    // A repeat count above 1 reads back with play mode 1.
    QCOMPARE(rig.profile(0)->keyDefinition(3, &args), def(0x09010305));
    QCOMPARE(args, QStringList{QStringLiteral("Macro/Korvo Q7 RGB/x.ahk")});
    QVERIFY(rig.sim->setCount(6) > macroSets);
    QCOMPARE(rig.device->functionText(0x09010305, 3), QStringLiteral("Macro: x"));
    QCOMPARE(rig.device->macroKeyCount(), 1);
}

void TestKorvoQ7Keys::macroKeyWithMissingFileIsRefused()
{
    KorvoQ7Rig rig;
    QVERIFY(!rig.profile(0)->setMacroKey(3, rig.folder.filePath(QStringLiteral("Macro/Korvo Q7 RGB/none")), 0, 0));
    QStringList args;
    QCOMPARE(rig.profile(0)->keyDefinition(3, &args), def(0x0100F300));
    QVERIFY(args.isEmpty());
}

void TestKorvoQ7Keys::macroFileWithNoCommandIsRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("comments and blanks") << QStringLiteral("; a note\r\n\r\n");
    QTest::newRow("lines of no command") << QStringLiteral("sleep, 10\r\nSend {a}\r\n");
}

void TestKorvoQ7Keys::macroFileWithNoCommandIsRefused()
{
    QFETCH(QString, text);
    KorvoQ7Rig rig;
    QVERIFY(rig.folder.write(QStringLiteral("Macro/Korvo Q7 RGB/none.ahk"), utf16(text)));
    rig.shell.messages.clear();
    QVERIFY(!rig.profile(0)->setMacroKey(3, rig.folder.filePath(QStringLiteral("Macro/Korvo Q7 RGB/none.ahk")), 0, 0));
    QCOMPARE(rig.shell.messages.size(), 1);
    QVERIFY2(rig.shell.messages.first().contains(
                 QStringLiteral("none.ahk holds no key or button the mouse can play; the key keeps its function.")),
             qPrintable(rig.shell.messages.first()));
    QStringList args;
    QCOMPARE(rig.profile(0)->keyDefinition(3, &args), def(0x0100F300));
    QVERIFY(args.isEmpty());
}

void TestKorvoQ7Keys::macroKeysAreCountedOverAllProfiles()
{
    KorvoQ7Rig rig;
    QVERIFY(rig.folder.write(QStringLiteral("Macro/Korvo Q7 RGB/m.ahk"), utf16(QStringLiteral("Send {b down}\r\n"))));
    const QString file = rig.folder.filePath(QStringLiteral("Macro/Korvo Q7 RGB/m.ahk"));
    const QByteArray factoryRecord = mouseRecord(rig, 4, 6);
    QVERIFY(rig.profile(1)->setMacroKey(2, file, 0, 0));
    QVERIFY(rig.profile(4)->setMacroKey(6, file, 0, 0));
    QCOMPARE(rig.device->macroKeyCount(), 2);
    // The pane removes the file first and tells the device afterwards.
    QVERIFY(QFile::remove(file));
    rig.device->resetKeysUsingMacro(file);
    QCOMPARE(rig.device->macroKeyCount(), 0);
    QCOMPARE(rig.profile(4)->keyDefinition(6), KorvoRGBQ7Profile::factoryDefinition(6));
    QCOMPARE(rig.profile(1)->keyDefinition(2), KorvoRGBQ7Profile::factoryDefinition(2));
    QCOMPARE(mouseRecord(rig, 4, 6).toHex(' '), factoryRecord.toHex(' '));
    QVERIFY(rig.profile(4)->keyArguments(6).isEmpty());
    restart(rig);
    QCOMPARE(rig.profile(4)->keyDefinition(6), KorvoRGBQ7Profile::factoryDefinition(6));
    QCOMPARE(rig.profile(1)->keyDefinition(2), KorvoRGBQ7Profile::factoryDefinition(2));
    QCOMPARE(mouseRecord(rig, 4, 6).toHex(' '), factoryRecord.toHex(' '));
}

void TestKorvoQ7Keys::editedMacroFileReachesTheMouse()
{
    KorvoQ7Rig rig;
    const QString name = QStringLiteral("Macro/Korvo Q7 RGB/e.ahk");
    QVERIFY(rig.folder.write(name, utf16(QStringLiteral("Send {a down}\r\nSend {a up}\r\n"))));
    QVERIFY(rig.profile(0)->setMacroKey(4, rig.folder.filePath(name), 0, 0));
    QVERIFY(!rig.device->macrosModified());
    const QByteArray before = rig.sim->block(6);
    QVERIFY(rig.folder.write(name, utf16(QStringLiteral("Send {b down}\r\nSleep, 20\r\nSend {b up}\r\n"))));
    QVERIFY(rig.device->macrosModified());
    rig.device->applyChanges();
    QVERIFY(!rig.device->macrosModified());
    QVERIFY(rig.sim->block(6) != before);
    QCOMPARE(rig.profile(0)->keyDefinition(4)[0], uchar(0x09));
}

void TestKorvoQ7Keys::renamedMacroFileFollows()
{
    KorvoQ7Rig rig;
    QVERIFY(rig.folder.write(QStringLiteral("Macro/Korvo Q7 RGB/a.ahk"), utf16(QStringLiteral("Send {a down}\r\n"))));
    QVERIFY(rig.profile(0)->setMacroKey(3, rig.folder.filePath(QStringLiteral("Macro/Korvo Q7 RGB/a.ahk")), 0, 0));
    QVERIFY(rig.profile(2)->setMacroKey(4, rig.folder.filePath(QStringLiteral("Macro/Korvo Q7 RGB/a.ahk")), 0, 0));
    const KeyDefinition bound = rig.profile(0)->keyDefinition(3);
    const QByteArray record = mouseRecord(rig, 0, 3);
    QCOMPARE(bound[0], uchar(0x09));
    // The pane renames the file first and tells the device afterwards.
    QVERIFY(QFile::rename(rig.folder.filePath(QStringLiteral("Macro/Korvo Q7 RGB/a.ahk")),
                          rig.folder.filePath(QStringLiteral("Macro/Korvo Q7 RGB/b.ahk"))));
    rig.device->renameMacroFile(rig.folder.filePath(QStringLiteral("Macro/Korvo Q7 RGB/a.ahk")),
                                rig.folder.filePath(QStringLiteral("Macro/Korvo Q7 RGB/b.ahk")));
    QCOMPARE(rig.profile(0)->keyArguments(3), QStringList{QStringLiteral("Macro/Korvo Q7 RGB/b.ahk")});
    QCOMPARE(rig.profile(2)->keyArguments(4), QStringList{QStringLiteral("Macro/Korvo Q7 RGB/b.ahk")});
    QCOMPARE(rig.profile(0)->keyDefinition(3), bound);
    QCOMPARE(rig.device->macroKeyCount(), 2);
    QCOMPARE(rig.device->functionText(KorvoRGBQ7Profile::code(bound), 3), QStringLiteral("Macro: b"));
    restart(rig);
    QCOMPARE(rig.profile(0)->keyDefinition(3), bound);
    QCOMPARE(rig.profile(2)->keyDefinition(4)[0], uchar(0x09));
    QCOMPARE(mouseRecord(rig, 0, 3).toHex(' '), record.toHex(' '));
    QCOMPARE(rig.profile(0)->keyArguments(3), QStringList{QStringLiteral("Macro/Korvo Q7 RGB/b.ahk")});
}

void TestKorvoQ7Keys::bindingsSurviveAMovedProgramFolder()
{
    KorvoQ7Rig rig;
    const QString name = QStringLiteral("Macro/Korvo Q7 RGB/m.ahk");
    const KeyDefinition bound = bindMacroToKey3(rig, name);
    QCOMPARE(bound[0], uchar(0x09));
    const QByteArray record = mouseRecord(rig, 0, 3);
    rig.device.reset();

    const QString moved = rig.folder.path() + QStringLiteral("-moved");
    QVERIFY(QDir().rename(rig.folder.path(), moved));
    ProgramFolder::setPath(moved);
    Ketrel::setDataFolder(QString());
    rig.device = std::make_unique<KorvoRGBQ7>(SimKorvoQ7::ProductId);
    const KeyDefinition afterMove = rig.profile(0)->keyDefinition(3);
    const QByteArray recordAfterMove = mouseRecord(rig, 0, 3);
    rig.device.reset();
    Ketrel::setDataFolder(QString());
    ProgramFolder::setPath(rig.folder.path());
    QVERIFY(QDir().rename(moved, rig.folder.path()));

    QCOMPARE(afterMove, bound);
    QCOMPARE(recordAfterMove.toHex(' '), record.toHex(' '));
    rig.device = std::make_unique<KorvoRGBQ7>(SimKorvoQ7::ProductId);
}

void TestKorvoQ7Keys::absoluteBindingOfAnOlderFileStillReads()
{
    KorvoQ7Rig rig;
    const QString name = QStringLiteral("Macro/Korvo Q7 RGB/m.ahk");
    const KeyDefinition bound = bindMacroToKey3(rig, name);
    QCOMPARE(bound[0], uchar(0x09));
    rig.device.reset();
    Ketrel::setDataFolder(QString());
    {
        // Older settings files name the bound files by their absolute paths.
        QSettings config(rig.folder.filePath(QStringLiteral("Profile/Korvo Q7 RGB/fwConfig.bin")), QSettings::IniFormat);
        QStringList bindings = config.value(QStringLiteral("globle/usedMacro")).toStringList();
        QCOMPARE(bindings.value(0), name);
        bindings[0] = rig.folder.filePath(name);
        config.setValue(QStringLiteral("globle/usedMacro"), bindings);
    }
    rig.device = std::make_unique<KorvoRGBQ7>(SimKorvoQ7::ProductId);
    QCOMPARE(rig.profile(0)->keyDefinition(3), bound);
    // Binding the same file again finds its slot under either name.
    QVERIFY(rig.profile(1)->setMacroKey(5, rig.folder.filePath(name), 0, 0));
    QCOMPARE(mouseRecord(rig, 1, 5).at(1), mouseRecord(rig, 0, 3).at(1));
}

void TestKorvoQ7Keys::parseTimerFile_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QVariantList>("values");
    const QVariantList defaults{0, 0, 0, 10, false, QString(), false, QString(), 4, 0, 0, 5};
    QTest::addRow("missing file") << QString() << defaults;
    QVariantList countdown = defaults;
    countdown[3] = 2;
    QTest::addRow("countdown only") << QStringLiteral("[Countdown]\r\nsec=2\r\n") << countdown;
    QTest::addRow("keys before a section") << QStringLiteral("sec=2\r\n[Sound]\r\n") << defaults;
    QVariantList sound = defaults;
    sound[4] = true;
    QTest::addRow("enable only from true") << QStringLiteral("[Sound]\r\nenable=true\r\n[OSD]\r\nenable=yes\r\n") << sound;
}

void TestKorvoQ7Keys::parseTimerFile()
{
    QFETCH(QString, content);
    QFETCH(QVariantList, values);
    KorvoQ7Rig rig;
    const QString path = rig.folder.filePath(QStringLiteral("Timer/t.ini"));
    if (!content.isNull())
        QVERIFY(rig.folder.write(QStringLiteral("Timer/t.ini"), utf16(content)));
    QCOMPARE(rig.device->parseTimerFile(path), values);
}

void TestKorvoQ7Keys::keyPressStartsItsTimer_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("alarm");  // ms, -1 for none
    QTest::addColumn<int>("notice"); // ms until the notice, -1 for none
    QTest::addColumn<QStringList>("shownAtOnce");
    QTest::addRow("2 s, no notice") << QStringLiteral("[Countdown]\r\nsec=2\r\n") << 2000 << -1 << QStringList();
    QTest::addRow("notice 5 s before a 3 s countdown")
        << QStringLiteral("[Countdown]\r\nsec=3\r\n[OSD]\r\nenable=true\r\nmessage=Go\r\n[Alert]\r\nsec=5\r\n") << 3000 << -1
        << QStringList{QStringLiteral("Go|4|0|3000")};
    QTest::addRow("notice 2 s before 10 s")
        << QStringLiteral("[Countdown]\r\nsec=10\r\n[OSD]\r\nenable=true\r\nmessage=Go\r\n[Alert]\r\nsec=2\r\n") << 10000
        << 8000 << QStringList();
    QTest::addRow("half a second starts nothing") << QStringLiteral("[Countdown]\r\nsec=0\r\n") << -1 << -1 << QStringList();
}

void TestKorvoQ7Keys::keyPressStartsItsTimer()
{
    QFETCH(QString, content);
    QFETCH(int, alarm);
    QFETCH(int, notice);
    QFETCH(QStringList, shownAtOnce);
    KorvoQ7Rig rig;
    QVERIFY(rig.folder.write(QStringLiteral("Timer/k.ini"), utf16(content)));
    rig.profile(0)->setNotifier(3, {false, QString(), 0, false, true, rig.folder.filePath(QStringLiteral("Timer/k.ini")), 0});
    emit rig.device->vendorCmd(0x05030000u);
    QCoreApplication::processEvents();
    QTimer *alarmTimer = timerOf(*rig.device, 3, "alarmTimer");
    QTimer *osdTimer = timerOf(*rig.device, 3, "osdTimer");
    QCOMPARE(alarmTimer->isActive(), alarm >= 0);
    if (alarm >= 0)
        QCOMPARE(alarmTimer->interval(), alarm);
    QCOMPARE(osdTimer->isActive(), notice >= 0);
    if (notice >= 0)
        QCOMPARE(osdTimer->interval(), notice);
    QCOMPARE(rig.osd.shown, shownAtOnce);
    if (notice >= 0) {
        fire(osdTimer);
        QCOMPARE(rig.osd.shown, QStringList{QStringLiteral("Go|4|0|2000")});
    }
}

void TestKorvoQ7Keys::repeatingTimerStartsAgain()
{
    KorvoQ7Rig rig;
    QVERIFY(rig.folder.write(QStringLiteral("Timer/r.ini"),
                             utf16(QStringLiteral("[Countdown]\r\nsec=2\r\n[Sound]\r\nenable=true\r\nfile=bell.wav\r\n"))));
    rig.profile(0)->setNotifier(2, {false, QString(), 0, false, true, rig.folder.filePath(QStringLiteral("Timer/r.ini")), 2});
    emit rig.device->vendorCmd(0x05020000u);
    QCoreApplication::processEvents();
    QTimer *alarmTimer = timerOf(*rig.device, 2, "alarmTimer");
    QVERIFY(alarmTimer->isActive());
    fire(alarmTimer);
    QCOMPARE(rig.sound.played, QStringList{QStringLiteral("play ") + rig.folder.filePath(QStringLiteral("Sound/bell.wav"))});
    QVERIFY(alarmTimer->isActive());
    // A profile change stops every slot.
    rig.device->setCurrentProfile(1);
    QVERIFY(!alarmTimer->isActive());
}

void TestKorvoQ7Keys::doublePressStopsTheTimer()
{
    KorvoQ7Rig rig;
    QVERIFY(rig.folder.write(QStringLiteral("Timer/d.ini"),
                             utf16(QStringLiteral("[Countdown]\r\nsec=30\r\n[OSD]\r\nenable=true\r\nmessage=x\r\n[Alert]\r\nsec=40\r\n"))));
    rig.profile(0)->setNotifier(3, {false, QString(), 0, false, true, rig.folder.filePath(QStringLiteral("Timer/d.ini")), 1});
    QTimer *alarmTimer = timerOf(*rig.device, 3, "alarmTimer");
    emit rig.device->vendorCmd(0x05030000u);
    emit rig.device->vendorCmd(0x05030100u);
    QCoreApplication::processEvents();
    QVERIFY(alarmTimer->isActive());
    QCOMPARE(rig.osd.shown.size(), 1);
    // Within the double-click time: the second press stops the countdown and it stays stopped.
    fakeNow += 400;
    emit rig.device->vendorCmd(0x05030000u);
    QCoreApplication::processEvents();
    QVERIFY(!alarmTimer->isActive());
    QCOMPARE(rig.osd.removed.size(), 1);
    // A later press starts it again.
    fakeNow += 2000;
    emit rig.device->vendorCmd(0x05030000u);
    QCoreApplication::processEvents();
    QVERIFY(alarmTimer->isActive());
}

void TestKorvoQ7Keys::keyPressPlaysItsSound()
{
    KorvoQ7Rig rig;
    QVERIFY(rig.folder.write(QStringLiteral("Sound/click.wav"), QByteArray("RIFF")));
    const QString sound = rig.folder.filePath(QStringLiteral("Sound/click.wav"));
    rig.profile(0)->setNotifier(1, {true, sound, 0, false, false, QString(), 0});
    rig.profile(0)->setNotifier(2, {true, sound, 1, false, false, QString(), 0});
    emit rig.device->vendorCmd(0x05010000u);
    emit rig.device->vendorCmd(0x05020000u);
    QCoreApplication::processEvents();
    QCOMPARE(rig.sound.played, QStringList{QStringLiteral("play ") + sound});
    // A sound file that is gone is forgotten.
    QFile::remove(sound);
    QVERIFY(!rig.profile(0)->isSoundNotifierOn(1));
    QCOMPARE(rig.profile(0)->notifier(1).at(1).toString(), rig.folder.path() + QLatin1Char('/'));
}

void TestKorvoQ7Keys::volumeKeysShowTheVolumeNotice()
{
    KorvoQ7Rig rig;
    rig.profile(0)->setKeyDefinition(5, def(0x0300E900), nullptr, QString());
    rig.profile(0)->setKeyDefinition(6, def(0x0300EA00), nullptr, QString());
    rig.shell.calls.clear();
    rig.sendReport(QByteArray::fromHex("01020006000000"));
    fakeNow += 1000;
    rig.sendReport(QByteArray::fromHex("01020007000000"));
    QCOMPARE(rig.shell.calls, QStringList({QStringLiteral("volume up"), QStringLiteral("volume down")}));
}

void TestKorvoQ7Keys::recording_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<bool>("skipMouse");
    QTest::addColumn<bool>("dropLast");
    QTest::addColumn<QStringList>("lines");
    QTest::addRow("fixed delay") << 50 << false << false
                                 << QStringList{QStringLiteral("Send {a down}"), QStringLiteral("Sleep, 50"),
                                                QStringLiteral("Send {a up}"), QStringLiteral("MouseMove, 10, 20"),
                                                QStringLiteral("Sleep, 50"),
                                                QStringLiteral("Send {LButton down}")};
    QTest::addRow("recorded delays, last dropped")
        << 0 << false << true
        << QStringList{QStringLiteral("Send {a down}"), QStringLiteral("Sleep, 30"), QStringLiteral("Send {a up}")};
    QTest::addRow("no mouse, no delays") << -1 << true << false
                                         << QStringList{QStringLiteral("Send {a down}"), QStringLiteral("Send {a up}")};
}

void TestKorvoQ7Keys::recording()
{
    QFETCH(int, delay);
    QFETCH(bool, skipMouse);
    QFETCH(bool, dropLast);
    QFETCH(QStringList, lines);
    KorvoQ7Rig rig;
    QVERIFY(rig.device->startMacroRecording());
    rig.device->recordKeyState(0x41, true, 100, QPoint(1, 1));
    rig.device->recordKeyState(0x41, false, 130, QPoint(1, 1));
    rig.device->recordKeyState(0x01, true, 200, QPoint(10, 20));
    QStringList got = rig.device->stopMacroRecording(delay, skipMouse, dropLast);
    for (QString &l : got)
        l.replace(QStringLiteral("{A "), QStringLiteral("{a "));
    QCOMPARE(got, lines);
    QVERIFY(!rig.device->isRecording());
}

void TestKorvoQ7Keys::secondRecordingIsRefused()
{
    KorvoQ7Rig rig;
    QVERIFY(rig.device->startMacroRecording());
    rig.device->recordKeyState(0x41, true, 100, QPoint());
    QVERIFY(!rig.device->startMacroRecording());
    QCOMPARE(rig.device->macroRecordLines(-1, false, false).size(), 1);
    rig.device->stopMacroRecording(0, false, false);
}

QTEST_MAIN(TestKorvoQ7Keys)
#include "tst_korvoq7keys.moc"
