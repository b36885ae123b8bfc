#include "draskrig.h"

#include "framework/timerfile.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

namespace {

struct Ev
{
    quint8 code;
    quint8 a;
    quint8 b;
};

quint32 storage32(const QByteArray &block, int offset)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(block.at(offset + i));
    return v;
}

} // namespace

Q_DECLARE_METATYPE(QList<Ev>)
Q_DECLARE_METATYPE(QList<InjectedInput>)

class TestDraskEvents : public QObject
{
    Q_OBJECT
private slots:
    void profileEvent_data();
    void profileEvent();
    void dpiEvent_data();
    void dpiEvent();
    void cursorEvents_data();
    void cursorEvents();
    void wheelCountsInStorage_data();
    void wheelCountsInStorage();
    void mostKeysHeldIsWrittenAtOnce();
    void launchAndProgramFunctions_data();
    void launchAndProgramFunctions();
    void textMacroGoesToTheClipboard();
    void keySummaryOfTheDrask();
    void keyTimerWithNoticeAndSound();
    void doublePressStopsARunningCountdown();
    void zeroCountdownStartsNothing();
    void profileChangeCancelsTimers();
};

void TestDraskEvents::profileEvent_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("profile");
    QTest::addColumn<bool>("notice");
    QTest::newRow("b 9 on a Gravin selects its last profile") << 0xB404 << 9 << 2 << true;
    QTest::newRow("b 4 on a Drask") << 0xB401 << 4 << 4 << true;
    QTest::newRow("current profile changes nothing") << 0xB401 << 0 << 0 << false;
}

void TestDraskEvents::profileEvent()
{
    QFETCH(int, productId);
    QFETCH(int, b);
    QFETCH(int, profile);
    QFETCH(bool, notice);
    RecordingShell shell;
    DraskRig rig{quint16(productId)};
    shell.calls.clear();
    deliverEvent(rig, 8, 0, quint8(b));
    QCOMPARE(int(rig.device->currentProfileIndex()), profile);
    const QString expected = QStringLiteral("profile %1 %2").arg(rig.device->currentProfile()->name()).arg(profile);
    QCOMPARE(shell.calls.contains(expected), notice);
}

void TestDraskEvents::dpiEvent_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("calls");
    // The simulated mice start on level 2 (counted from 1), group B and C on 3.
    QTest::newRow("Drask level 3 is 1600") << 0xB401 << 3 << 2 << QStringList{"dpi 1600 2"};
    QTest::newRow("Drask level already current") << 0xB401 << 2 << 1 << QStringList();
    QTest::newRow("Drask laser level 5 from the mouse") << 0xB406 << 5 << 4 << QStringList{"dpi 8200 4"};
    QTest::newRow("level 0 is no level") << 0xB401 << 0 << 1 << QStringList();
    QTest::newRow("level beyond the table") << 0xB401 << 7 << 1 << QStringList();
}

void TestDraskEvents::dpiEvent()
{
    QFETCH(int, productId);
    QFETCH(int, b);
    QFETCH(int, level);
    QFETCH(QStringList, calls);
    RecordingShell shell;
    DraskRig rig{quint16(productId)};
    shell.calls.clear();
    deliverEvent(rig, 7, 0, quint8(b));
    QCOMPARE(int(quint8(rig.device->currentProfile()->image().at(0))), level);
    QCOMPARE(shell.calls, calls);
}

void TestDraskEvents::cursorEvents_data()
{
    QTest::addColumn<QList<Ev>>("events");
    QTest::addColumn<QList<InjectedInput>>("moves");
    // X +10 relative is 21 (a 0, b 21); Y -4 relative is -7 (a FF, b F9); X 300 absolute is 600
    // (a 04, b 58); Y 200 absolute is 400 (a 03, b 90).
    QTest::newRow("odd X and odd Y move relatively")
        << QList<Ev>{{11, 0x00, 21}, {12, 0xFF, 0xF9}} << QList<InjectedInput>{InjectedInput::moveBy(10, -4)};
    QTest::newRow("even X and even Y put the cursor")
        << QList<Ev>{{11, 0x04, 0x58}, {12, 0x03, 0x90}} << QList<InjectedInput>{InjectedInput::moveTo({300, 200})};
    QTest::newRow("Y first, then X")
        << QList<Ev>{{12, 0xFF, 0xF9}, {11, 0x00, 21}} << QList<InjectedInput>{InjectedInput::moveBy(10, -4)};
    QTest::newRow("odd X with even Y moves nothing and clears both")
        << QList<Ev>{{11, 0x00, 21}, {12, 0x03, 0x90}, {12, 0xFF, 0xF9}} << QList<InjectedInput>();
    QTest::newRow("Y with bit 0 of a clear is ignored and X stays pending")
        << QList<Ev>{{11, 0x00, 21}, {12, 0xFE, 0xF9}, {12, 0xFF, 0xF9}}
        << QList<InjectedInput>{InjectedInput::moveBy(10, -4)};
}

void TestDraskEvents::cursorEvents()
{
    QFETCH(QList<Ev>, events);
    QFETCH(QList<InjectedInput>, moves);
    ScriptedDesktop desktop;
    DraskRig rig(0xB401);
    for (const Ev &e : events)
        deliverEvent(rig, e.code, e.a, e.b);
    QCOMPARE(desktop.input.injected(), moves);
}

void TestDraskEvents::wheelCountsInStorage_data()
{
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("added");
    QTest::newRow("0xFF adds 1") << 0xFF << 1;
    QTest::newRow("0x81 adds 127") << 0x81 << 127;
    QTest::newRow("0x80 adds 128") << 0x80 << 128;
    QTest::newRow("0x05 adds 5") << 0x05 << 5;
}

void TestDraskEvents::wheelCountsInStorage()
{
    QFETCH(int, b);
    QFETCH(int, added);
    DraskRig rig(0xB40A, [](SimDrask &s) { s.setStorageBlock(0, QByteArray(28, '\0') + hexBytes("10 00 00 00")); });
    deliverEvent(rig, 21, 0, quint8(b));
    deliverEvent(rig, 21, 0, quint8(b));
    QCOMPARE(storage32(rig.device->storage(), 28), quint32(16 + 2 * added));
    // Counted in memory; the mouse gets it with the next flush.
    QCOMPARE(storage32(rig.sim->storageBlock(0), 28), 16u);
    rig.device->slotTimerStorageSpaceData();
    QCOMPARE(storage32(rig.sim->storageBlock(0), 28), quint32(16 + 2 * added));
}

void TestDraskEvents::mostKeysHeldIsWrittenAtOnce()
{
    DraskRig rig(0xB401, [](SimDrask &s) { s.setStorageBlock(0, QByteArray(48, '\0') + hexBytes("02 00 00 00")); });
    deliverEvent(rig, 20, 0x00, 0); // no keys: nothing at all
    deliverEvent(rig, 20, 0x02, 0);
    QCOMPARE(storage32(rig.sim->storageBlock(0), 48), 2u);
    deliverEvent(rig, 20, 0x0E, 0);
    QCOMPARE(storage32(rig.sim->storageBlock(0), 48), 3u);
    QCOMPARE(storage32(rig.device->storage(), 48), 3u);
}

void TestDraskEvents::launchAndProgramFunctions_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("blueprints");
    QTest::newRow("run an application of key 3") << 0 << 1 << 3 << QStringList{"/opt/game/run"}
                                                 << QStringList{"url file:///opt/game/run"} << 0;
    QTest::newRow("web site opened as it is") << 0 << 2 << 3 << QStringList{"https://example.org/"}
                                              << QStringList{"url https://example.org/"} << 0;
    QTest::newRow("web site without arguments opens nothing") << 0 << 2 << 3 << QStringList() << QStringList() << 0;
    QTest::newRow("restart") << 0 << 0 << 0xFB << QStringList() << QStringList{"restart"} << 0;
    QTest::newRow("media player") << 0 << 0 << 0xFC << QStringList() << QStringList{"media player"} << 0;
    QTest::newRow("skype") << 0 << 0 << 0xFD << QStringList() << QStringList{"skype"} << 0;
    QTest::newRow("key summary") << 0 << 0 << 0xFE << QStringList() << QStringList() << 1;
    QTest::newRow("settings window") << 0 << 0 << 0xFF << QStringList() << QStringList{"settings window"} << 0;
    QTest::newRow("volume up") << 3 << 0xE9 << 0 << QStringList() << QStringList{"volume up"} << 0;
    QTest::newRow("volume down") << 3 << 0xEA << 0 << QStringList() << QStringList{"volume down"} << 0;
    QTest::newRow("other consumer key") << 3 << 0xCD << 0 << QStringList() << QStringList() << 0;
    QTest::newRow("unknown event") << 0x30 << 1 << 1 << QStringList() << QStringList() << 0;
}

void TestDraskEvents::launchAndProgramFunctions()
{
    QFETCH(int, code);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, calls);
    QFETCH(int, blueprints);
    RecordingShell shell;
    RecordingOsd osd;
    DraskRig rig(0xB401);
    rig.profile(0)->setKeyArguments(3, arguments);
    shell.calls.clear();
    deliverEvent(rig, quint8(code), quint8(a), quint8(b));
    QCOMPARE(shell.calls, calls);
    QCOMPARE(osd.blueprints.size(), blueprints);
}

void TestDraskEvents::textMacroGoesToTheClipboard()
{
    DraskRig rig(0xB401);
    rig.profile(0)->setMacroTexts(2, {QStringLiteral("first"), QStringLiteral("second")});
    deliverEvent(rig, 9, 0, 2);
    QStringList typed;
    for (int i = 0; i < 3; ++i) {
        deliverEvent(rig, 17, 0, 0);
        typed << QGuiApplication::clipboard()->text();
    }
    QCOMPARE(typed, (QStringList{"first", "second", "first"}));
}

void TestDraskEvents::keySummaryOfTheDrask()
{
    RecordingOsd osd;
    DraskRig rig(0xB401);
    rig.profile(0)->setName(QStringLiteral("Work"));
    deliverEvent(rig, 0, 0, 0xFE);
    QCOMPARE(osd.blueprints, QStringList{QStringLiteral(
        "Profile 1: Work\n\nLeft:\n    Mouse: Left Click\n\nRight:\n    Mouse: Right Click\n\nMiddle:\n    Mouse: "
        "Universal Scroll\n\nK1:\n    Mouse: Forward\n\nK2:\n    Mouse: Backward\n\nK3:\n    Profile Cycle\n\nK4\n    "
        "Call KELM")});
}

namespace {

// A timer file: countdown in seconds, a notice for the last lead seconds, a sound.
void setKeyNotifiers(DraskProfile *p, int k, const TempProgramFolder &folder, const QString &timerFile, int timerMode)
{
    p->setNotifier(k, {true, folder.filePath(QStringLiteral("Sound/beep.wav")), 0, false, true, timerFile, timerMode});
}

} // namespace

void TestDraskEvents::keyTimerWithNoticeAndSound()
{
    RecordingOsd osd;
    RecordingSound sound;
    DraskRig rig(0xB401);
    // 3 seconds with a 5-second notice lead: the notice shows at once for the whole countdown.
    setKeyNotifiers(rig.profile(0), 4, rig.folder, writeTimerFile(rig.folder, 3, 5, true), 1);
    deliverEvent(rig, 20, 0x10, 0);
    QCOMPARE(sound.played, QStringList{"play " + rig.folder.filePath("Sound/beep.wav")});
    // Once played, the player lets go of the file.
    QCOMPARE(sound.players.size(), 1);
    QVERIFY(!sound.players.first()->source().isEmpty());
    emit sound.players.first()->finished();
    QVERIFY(sound.players.first()->source().isEmpty());
    QVERIFY(rig.device->isTimerNotifierRunning(4));
    QCOMPARE(osd.shown, QStringList{"Time is up|3|20|3000"});
    QVERIFY(!rig.device->isTimerNotifierRunning(0));
}

void TestDraskEvents::doublePressStopsARunningCountdown()
{
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(60000);
    RecordingOsd osd;
    RecordingSound sound;
    DraskRig rig(0xB401);
    setKeyNotifiers(rig.profile(0), 4, rig.folder, writeTimerFile(rig.folder, 60, 5, true), 2);
    deliverEvent(rig, 20, 0x10, 0);
    QVERIFY(rig.device->isTimerNotifierRunning(4));
    QCOMPARE(sound.played.size(), 1);
    // The second quick press stops the countdown and plays nothing.
    deliverEvent(rig, 20, 0x10, 0);
    QVERIFY(!rig.device->isTimerNotifierRunning(4));
    QCOMPARE(sound.played.size(), 1);
    // A third quick press starts it again.
    deliverEvent(rig, 20, 0x10, 0);
    QVERIFY(rig.device->isTimerNotifierRunning(4));
    QCOMPARE(sound.played.size(), 2);
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(-1);
}

void TestDraskEvents::zeroCountdownStartsNothing()
{
    RecordingOsd osd;
    RecordingSound sound;
    DraskRig rig(0xB401);
    setKeyNotifiers(rig.profile(0), 5, rig.folder, writeTimerFile(rig.folder, 0, 0, true), 1);
    deliverEvent(rig, 20, 0x20, 0);
    QVERIFY(!rig.device->isTimerNotifierRunning(5));
    QVERIFY(osd.shown.isEmpty());
}

void TestDraskEvents::profileChangeCancelsTimers()
{
    RecordingOsd osd;
    RecordingSound sound;
    DraskRig rig(0xB401);
    setKeyNotifiers(rig.profile(0), 4, rig.folder, writeTimerFile(rig.folder, 3, 5, true), 2);
    deliverEvent(rig, 20, 0x10, 0);
    QVERIFY(rig.device->isTimerNotifierRunning(4));
    deliverEvent(rig, 8, 0, 1);
    QVERIFY(!rig.device->isTimerNotifierRunning(4));
    QCOMPARE(osd.removed, QList<int>{1});
}

QTEST_MAIN(TestDraskEvents)
#include "tst_draskevents.moc"
