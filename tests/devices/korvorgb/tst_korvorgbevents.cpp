#include "tests/devices/korvorgb/korvorgbfakes.h"
#include "tests/devices/korvorgb/korvorgbrig.h"
#include "tests/kit/eventspy.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QSettings>
#include <QSignalSpy>

namespace C = KorvoRGBCommands;

namespace {

constexpr quint32 OnTheFly = 0x060000FA;
constexpr quint32 LeftClick = 0x0100F000;

// Counts the device's events from its construction, so none is missed.
struct Events
{
    explicit Events(KorvoRGB *device) : spy(device, &KorvoRGB::vendorCmd) {}
    // Waits until n more events came and were handled.
    void wait(int n)
    {
        seen += n;
        QTRY_COMPARE_WITH_TIMEOUT(int(spy.count()), seen, 5000);
        QCoreApplication::processEvents();
    }
    EventSpy spy;
    int seen = 0;
};

QStringList otfFiles(const TempProgramFolder &folder)
{
    return QDir(folder.filePath(QStringLiteral("Macro/Korvo R7 RGB")))
        .entryList({QStringLiteral("OTF_*.ahk")}, QDir::Files);
}

} // namespace

// Events from the simulated mouse: launch keys, media keys, DPI and profile changes, text
// macros, the key mask with sounds and timers, and the on-the-fly recording.
class TestKorvoRGBEvents : public QObject
{
    Q_OBJECT
private slots:
    void profileEvents_data();
    void profileEvents();
    void dpiStageEvents();
    void textMacros();
    void launchAndMediaKeys();
    void keySoundsAndTimers();
    void onTheFlyRecordingSaves();
    void onTheFlyRecordingCancels_data();
    void onTheFlyRecordingCancels();
    void onlyLeftClickIsNoTarget();
    void keysComeBackWhenTheDeviceGoes();
    void keysComeBackAfterTheMouseWentAway();
};

void TestKorvoRGBEvents::profileEvents_data()
{
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("announced");
    QTest::newRow("b 0 is profile 1") << 0 << 0 << false;
    QTest::newRow("b 3 is profile 3") << 3 << 2 << true;
    QTest::newRow("b 7 is profile 5") << 7 << 4 << true;
    QTest::newRow("current profile") << 2 << 1 << false;
}

void TestKorvoRGBEvents::profileEvents()
{
    QFETCH(int, b);
    QFETCH(int, index);
    QFETCH(bool, announced);
    KorvoRig rig([](SimKorvoRGB &m) { m.setProfileByte(2); });
    Events events(rig.device.get());
    rig.shell.calls.clear();
    rig.sim->clearLog();
    rig.sim->sendEvent(8, 0, quint8(b));
    events.wait(1);
    QCOMPARE(int(rig.device->currentProfileIndex()), index);
    if (b == 0)
        QCOMPARE(rig.shell.calls.last(), QStringLiteral("profile Profile 1 0"));
    else if (announced)
        QCOMPARE(rig.shell.calls.last(), QStringLiteral("profile Profile %1 %2").arg(index + 1).arg(index));
    else
        QCOMPARE(rig.shell.calls, QStringList());
    // The mouse changed the profile itself: nothing selects it again.
    QVERIFY(!rig.sim->commandCodes().contains(0x02));
}

void TestKorvoRGBEvents::dpiStageEvents()
{
    KorvoRig rig;
    Events events(rig.device.get());
    QCOMPARE(int(rig.profile(0)->currentDpiStage()), 1);
    rig.shell.calls.clear();
    rig.sim->sendEvent(7, 0, 2); // stage 1, as it is
    rig.sim->sendEvent(7, 0, 3); // stage 2: 5600 DPI
    rig.sim->sendEvent(7, 0, 9); // no such stage
    events.wait(3);
    QCOMPARE(rig.shell.calls, QStringList{QStringLiteral("dpi 5600 2")});
    QCOMPARE(int(rig.profile(0)->currentDpiStage()), 2);
}

void TestKorvoRGBEvents::textMacros()
{
    KorvoRig rig;
    Events events(rig.device.get());
    rig.profile(0)->setMacroTexts(3, {QStringLiteral("first"), QStringLiteral("second")});
    QClipboard *clipboard = QGuiApplication::clipboard();
    rig.sim->sendEvent(9, 0, 3);
    rig.sim->sendEvent(13, 0, 0);
    events.wait(2);
    QCOMPARE(clipboard->text(), QStringLiteral("first"));
    rig.sim->sendEvent(13, 0, 0);
    events.wait(1);
    QCOMPARE(clipboard->text(), QStringLiteral("second"));
    rig.sim->sendEvent(13, 0, 0);
    events.wait(1);
    QCOMPARE(clipboard->text(), QStringLiteral("first"));
    // A macro without texts puts an empty text there.
    rig.sim->sendEvent(9, 0, 4);
    rig.sim->sendEvent(13, 0, 0);
    events.wait(2);
    QCOMPARE(clipboard->text(), QString());
}

void TestKorvoRGBEvents::launchAndMediaKeys()
{
    RecordingOsd osd;
    KorvoRig rig;
    Events events(rig.device.get());
    KorvoRGBProfile *p = rig.profile(0);
    p->setKeyArguments(3, {QStringLiteral("https://example.org/a b")});
    p->setKeyArguments(4, {QStringLiteral("/opt/tools/run")});
    rig.shell.calls.clear();
    rig.sim->sendEvent(0, 2, 3);
    rig.sim->sendEvent(0, 1, 4);
    rig.sim->sendEvent(0, 3, 4);
    rig.sim->sendEvent(0, 2, 5); // no argument strings
    rig.sim->sendEvent(0, 0, 0xFB);
    rig.sim->sendEvent(0, 0, 0xFC);
    rig.sim->sendEvent(0, 0, 0xFD);
    rig.sim->sendEvent(0, 0, 0xFF);
    rig.sim->sendEvent(3, 0xE9, 0);
    rig.sim->sendEvent(3, 0xEA, 0);
    rig.sim->sendEvent(3, 0xCD, 0);
    rig.sim->sendEvent(0, 0, 0xFE);
    rig.sim->sendRawEvent(QByteArray::fromHex("05080003"));
    events.wait(12);
    QCOMPARE(rig.shell.calls,
             (QStringList{QStringLiteral("open https://example.org/a b"), QStringLiteral("open file:////opt/tools/run"),
                          QStringLiteral("open file:////opt/tools/run"), QStringLiteral("restart"),
                          QStringLiteral("media player"), QStringLiteral("skype"), QStringLiteral("toggle"),
                          QStringLiteral("volume up"), QStringLiteral("volume down")}));
    QCOMPARE(osd.blueprints.size(), 1);
    QVERIFY2(osd.blueprints.first().startsWith(QStringLiteral("Profile 1: Profile 1\n\nLeft:\n    Mouse: Left Click")),
             qPrintable(osd.blueprints.first()));
}

void TestKorvoRGBEvents::keySoundsAndTimers()
{
    RecordingOsd osd;
    PlayerScope players;
    KorvoRig rig;
    Events events(rig.device.get());
    QVERIFY(rig.folder.write(QStringLiteral("Sound/beep.wav"), "RIFF"));
    QVERIFY(rig.folder.write(QStringLiteral("Timer/t.txt"),
                             "[Countdown]\r\nsec=30\r\n[OSD]\r\nenable=true\r\nmessage=go\r\n[Alert]\r\nsec=5\r\n"));
    KorvoRGBProfile *p = rig.profile(0);
    p->setNotifier(0, {true, rig.folder.filePath(QStringLiteral("Sound/beep.wav")), 0, false, false, QString(), 0});
    p->setNotifier(5, {false, QString(), 0, false, true, rig.folder.filePath(QStringLiteral("Timer/t.txt")), 1});
    QCOMPARE(p->notifier(0).at(1).toString(), rig.folder.filePath(QStringLiteral("Sound/beep.wav")));

    // Keys 0 and 5 in one mask: key 0 first.
    rig.sim->sendEvent(255, 0x21, 0);
    events.wait(1);
    QCOMPARE(players.played, QStringList{rig.folder.filePath(QStringLiteral("Sound/beep.wav"))});
    QVERIFY(rig.device->isTimerNotifierRunning(5));
    // A second press within the double-click time only stops the timer; the sound plays again.
    rig.sim->sendEvent(255, 0x21, 0);
    events.wait(1);
    QVERIFY(!rig.device->isTimerNotifierRunning(5));
    QCOMPARE(players.played.size(), 2);

    // A profile change stops every timer.
    rig.sim->sendEvent(255, 0x20, 0);
    events.wait(1);
    QVERIFY(rig.device->isTimerNotifierRunning(5));
    rig.device->switchProfile(2);
    QVERIFY(!rig.device->isTimerNotifierRunning(5));

    // A sound file that is gone switches its notifier off.
    QVERIFY(QFile::remove(rig.folder.filePath(QStringLiteral("Sound/beep.wav"))));
    QCOMPARE(p->notifier(0).at(1).toString(), rig.folder.path() + QLatin1Char('/'));
    QVERIFY(!p->isSoundNotifierOn(0));
    QSettings file(rig.settingsFile(), QSettings::IniFormat);
    rig.device->settings()->sync();
    QCOMPARE(file.value(QStringLiteral("Profile0/key0_notifier1")).toString(), QString());
}

void TestKorvoRGBEvents::onTheFlyRecordingSaves()
{
    KorvoRig rig([](SimKorvoRGB &m) { m.setKeyEntry(0, 4, OnTheFly); });
    Events events(rig.device.get());
    KorvoRGB *d = rig.device.get();
    const QByteArray keysBefore = rig.sim->keyBlock(0);

    rig.sim->sendEvent(255, 0x10, 0);
    events.wait(1);
    QCOMPARE(d->otfRecordingStage(), 1);
    QVERIFY(d->isRecording());
    QCOMPARE(rig.sim->ledNotices(), QList<QByteArray>{QByteArray::fromHex("FFD800FAFF")});
    d->recordKeyState(0x41, true, 1000, QPoint(5, 5));
    d->recordKeyState(0x41, false, 1090, QPoint(5, 5));

    rig.sim->sendEvent(255, 0x10, 0);
    events.wait(1);
    QCOMPARE(d->otfRecordingStage(), 2);
    QVERIFY(!d->isRecording());
    // Every key but the on-the-fly key and the left button is off while the target is chosen.
    for (int k = 0; k < 8; ++k) {
        const quint32 expected = k == 4 ? OnTheFly : k == 0 ? LeftClick : 0u;
        QCOMPARE(rig.sim->keyEntry(0, k), expected);
    }
    QCOMPARE(rig.sim->ledNotices().last(), QByteArray::fromHex("FFD80005FF"));

    rig.sim->sendEvent(255, 0x04, 0); // key 2 takes the macro
    events.wait(1);
    QCOMPARE(d->otfRecordingStage(), 0);
    QCOMPARE(rig.sim->ledNotices().last(), QByteArray::fromHex("FFD800FA01"));
    QByteArray expectedKeys = keysBefore;
    expectedKeys.replace(8, 4, QByteArray::fromHex("09000300"));
    QCOMPARE(rig.sim->keyBlock(0).toHex(), expectedKeys.toHex());
    const QStringList files = otfFiles(rig.folder);
    QCOMPARE(files.size(), 1);
    const QByteArray text = rig.folder.read(QStringLiteral("Macro/Korvo R7 RGB/") + files.first());
    QVERIFY(text.startsWith("\xFF\xFE"));
    QVERIFY(text.contains(QByteArray("\r\0\n\0", 4)));
    QCOMPARE(rig.profile(0)->keyArguments(2), QStringList{QStringLiteral("Macro/Korvo R7 RGB/") + files.first()});
    // The macro is in block 3 (profile 1, key 3) with its key presses.
    QVERIFY(rig.sim->macroBlock(3) != QByteArray(128, '\0'));
    QCOMPARE(rig.sim->macroBlock(3), rig.profile(0)->macroBlock(3));
}

void TestKorvoRGBEvents::onTheFlyRecordingCancels_data()
{
    QTest::addColumn<int>("mask");
    QTest::newRow("the on-the-fly key again") << 0x10;
    QTest::newRow("key 3") << 0x08;
    QTest::newRow("a left-click key") << 0x01;
}

void TestKorvoRGBEvents::onTheFlyRecordingCancels()
{
    QFETCH(int, mask);
    KorvoRig rig([](SimKorvoRGB &m) {
        m.setKeyEntry(0, 4, OnTheFly);
        m.setKeyEntry(0, 3, 0x07000100); // key 3 cancels whatever it does
    });
    Events events(rig.device.get());
    KorvoRGB *d = rig.device.get();
    const QByteArray keysBefore = rig.sim->keyBlock(0);
    rig.sim->sendEvent(255, 0x10, 0);
    rig.sim->sendEvent(255, 0x10, 0);
    events.wait(2);
    QCOMPARE(d->otfRecordingStage(), 2);
    rig.sim->sendEvent(255, quint8(mask), 0);
    events.wait(1);
    QCOMPARE(d->otfRecordingStage(), 0);
    QCOMPARE(rig.sim->ledNotices().last(), QByteArray::fromHex("0000000101"));
    QCOMPARE(rig.sim->keyBlock(0).toHex(), keysBefore.toHex());
    QCOMPARE(otfFiles(rig.folder), QStringList());
}

void TestKorvoRGBEvents::onlyLeftClickIsNoTarget()
{
    KorvoRig rig([](SimKorvoRGB &m) { m.setKeyEntry(0, 4, OnTheFly); });
    Events events(rig.device.get());
    KorvoRGB *d = rig.device.get();
    rig.sim->sendEvent(255, 0x10, 0);
    rig.sim->sendEvent(255, 0x10, 0);
    events.wait(2);
    // Chosen directly, the only left button is refused and the stage stays.
    QVERIFY(!d->saveOnTheFlyMacro(0));
    QCOMPARE(d->otfRecordingStage(), 2);
    QVERIFY(!d->saveOnTheFlyMacro(4));
    QCOMPARE(d->otfRecordingStage(), 2);
    d->cancelOnTheFly();
}

void TestKorvoRGBEvents::keysComeBackWhenTheDeviceGoes()
{
    KorvoRig rig([](SimKorvoRGB &m) { m.setKeyEntry(0, 4, OnTheFly); });
    Events events(rig.device.get());
    const QByteArray keysBefore = rig.sim->keyBlock(0);
    rig.sim->sendEvent(255, 0x10, 0);
    rig.sim->sendEvent(255, 0x10, 0);
    events.wait(2);
    QCOMPARE(rig.sim->keyEntry(0, 1), 0u);
    // The program quits: applyChanges runs first, then the device object goes.
    rig.device->applyChanges();
    QCOMPARE(rig.device->otfRecordingStage(), 0);
    QCOMPARE(rig.sim->keyBlock(0).toHex(), keysBefore.toHex());

    rig.sim->sendEvent(255, 0x10, 0);
    rig.sim->sendEvent(255, 0x10, 0);
    events.wait(2);
    QCOMPARE(rig.sim->keyEntry(0, 1), 0u);
    rig.device.reset();
    QCOMPARE(rig.sim->keyBlock(0).toHex(), keysBefore.toHex());
    rig.device = std::make_unique<KorvoRGB>(0xB50A);
}

void TestKorvoRGBEvents::keysComeBackAfterTheMouseWentAway()
{
    KorvoRig rig([](SimKorvoRGB &m) { m.setKeyEntry(0, 4, OnTheFly); });
    Events events(rig.device.get());
    const QByteArray keysBefore = rig.sim->keyBlock(0);
    rig.sim->sendEvent(255, 0x10, 0);
    rig.sim->sendEvent(255, 0x10, 0);
    events.wait(2);
    // Unplugged in the middle: the keys cannot go back now.
    rig.scope.bus().unplug(rig.sim.get());
    rig.device.reset();
    QCOMPARE(rig.sim->keyEntry(0, 1), 0u);
    // Plugged in again, the next device object gives them back.
    rig.scope.bus().plug(rig.sim.get());
    rig.device = std::make_unique<KorvoRGB>(0xB50A);
    QCOMPARE(rig.sim->keyBlock(0).toHex(), keysBefore.toHex());
    QCOMPARE(rig.device->settings()->childGroups().contains(QStringLiteral("OnTheFlyRecording")), false);
}

QTEST_MAIN(TestKorvoRGBEvents)
#include "tst_korvorgbevents.moc"
