#include "vellinliterig.h"

#include "framework/timerfile.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QSettings>
#include <QStyleHints>

Q_DECLARE_METATYPE(QList<InjectedInput>)

namespace {

void setKeyNotifiers(VellinLiteProfile *p, int k, const TempProgramFolder &folder, const QString &timerFile, int mode)
{
    p->setNotifier(k, {true, folder.filePath(QStringLiteral("Sound/beep.wav")), 0, false, true, timerFile, mode});
}

QList<QByteArray> userKeys(const QByteArray &keys)
{
    QList<QByteArray> list;
    for (int k = 0; k < 8; ++k)
        list << keys.mid(4 * k, 4);
    return list;
}

} // namespace

class TestVellinLiteEvents : public QObject
{
    Q_OBJECT
private slots:
    void profileEvent_data();
    void profileEvent();
    void dpiEvent_data();
    void dpiEvent();
    void cursorHalves_data();
    void cursorHalves();
    void launchAndSystemFunctions_data();
    void launchAndSystemFunctions();
    void nextTextGoesToTheClipboard();
    void keySummary();
    void keyTimerWithNoticeAndSound();
    void quickSecondPress_data();
    void quickSecondPress();
    void zeroCountdownStartsNothing();
    void onTheFlyInThreeStages();
    void onTheFlyCancels_data();
    void onTheFlyCancels();
    void onTheFlyWhileTheWindowRecords();
    void onTheFlyLedRefresh();
    void profileChangeInStageTwoRestoresTheRightProfile();
    void unplugInStageTwoRestoresAtTheNextStart();
};

void TestVellinLiteEvents::profileEvent_data()
{
    QTest::addColumn<int>("b3");
    QTest::addColumn<int>("profile");
    QTest::addColumn<bool>("notice");
    QTest::newRow("06 08 00 02") << 2 << 2 << true;
    QTest::newRow("above 5 is 5") << 9 << 5 << true;
    QTest::newRow("current profile changes nothing") << 0 << 0 << false;
}

void TestVellinLiteEvents::profileEvent()
{
    QFETCH(int, b3);
    QFETCH(int, profile);
    QFETCH(bool, notice);
    VellinShell shell;
    RecordingOsd osd;
    VellinRig rig;
    rig.profile(profile)->setPollingRate(2);
    rig.sim->clearLog();
    shell.calls.clear();
    deliverVellinEvent(rig, 8, 0, quint8(b3));
    QCOMPARE(int(rig.device->currentProfileNo()), profile);
    const QString expected = QStringLiteral("profile %1 %2").arg(rig.profile(profile)->name()).arg(profile);
    QCOMPARE(shell.calls.contains(expected), notice);
    QStringList codes;
    for (const QByteArray &c : rig.sim->commands())
        codes << QString::fromLatin1(c.mid(1, 1).toHex());
    // The mouse changed its profile itself: only the pointer settings go out.
    QCOMPARE(codes, notice ? (QStringList{"01", "04", "83", "03"}) : QStringList());
    if (notice)
        QCOMPARE(rig.sim->pollingRate(), 2);
}

void TestVellinLiteEvents::dpiEvent_data()
{
    QTest::addColumn<int>("levelBefore");
    QTest::addColumn<int>("b3");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("06 07 00 03 at level 2 changes nothing") << 3 << 3 << QStringList();
    QTest::newRow("06 07 00 03 at level 0 is 1600") << 1 << 3 << QStringList{"dpi 1600 2"};
    QTest::newRow("level 0 is no level") << 1 << 0 << QStringList();
    QTest::newRow("level 9 is beyond the table") << 1 << 9 << QStringList();
}

void TestVellinLiteEvents::dpiEvent()
{
    QFETCH(int, levelBefore);
    QFETCH(int, b3);
    QFETCH(QStringList, calls);
    VellinShell shell;
    VellinRig rig([&](SimVellinLite &sim) { sim.profile(0).dpiLevel = quint8(levelBefore); });
    rig.sim->clearLog();
    shell.calls.clear();
    deliverVellinEvent(rig, 7, 0, quint8(b3));
    QCOMPARE(shell.calls, calls);
    if (!calls.isEmpty())
        QCOMPARE(int(rig.profile(0)->dpiLevelField()), b3 - 1);
    QVERIFY(rig.sim->commands().isEmpty());
}

void TestVellinLiteEvents::cursorHalves_data()
{
    QTest::addColumn<QList<QByteArray>>("reports");
    QTest::addColumn<QList<InjectedInput>>("moves");
    QTest::newRow("relative 16, 32") << QList<QByteArray>{hex("0B 00 21"), hex("0C 01 41")}
                                     << QList<InjectedInput>{InjectedInput::moveBy(16, 32)};
    QTest::newRow("y half with bit 0 clear is ignored") << QList<QByteArray>{hex("0B 00 21"), hex("0C 00 41")}
                                                        << QList<InjectedInput>{};
    QTest::newRow("absolute 16, 32") << QList<QByteArray>{hex("0B 00 20"), hex("0C 01 40")}
                                     << QList<InjectedInput>{InjectedInput::moveTo(QPoint(16, 32))};
    QTest::newRow("mixed modes move nothing and are dropped")
        << QList<QByteArray>{hex("0B 00 21"), hex("0C 01 40"), hex("0C 01 41")} << QList<InjectedInput>{};
    QTest::newRow("FE FF is -1") << QList<QByteArray>{hex("0B FE FF"), hex("0C 01 03")}
                                 << QList<InjectedInput>{InjectedInput::moveBy(-1, 1)};
    QTest::newRow("a later x half replaces the waiting one")
        << QList<QByteArray>{hex("0B 00 05"), hex("0B 00 07"), hex("0C 01 03")}
        << QList<InjectedInput>{InjectedInput::moveBy(3, 1)};
}

void TestVellinLiteEvents::cursorHalves()
{
    QFETCH(QList<QByteArray>, reports);
    QFETCH(QList<InjectedInput>, moves);
    VellinShell shell;
    ScriptedDesktop desktop;
    VellinRig rig;
    for (const QByteArray &r : reports)
        deliverVellinEvent(rig, quint8(r.at(0)), quint8(r.at(1)), quint8(r.at(2)));
    QCOMPARE(desktop.input.injected(), moves);
}

void TestVellinLiteEvents::launchAndSystemFunctions_data()
{
    QTest::addColumn<int>("b2");
    QTest::addColumn<int>("b3");
    QTest::addColumn<QString>("call");
    QTest::newRow("website") << 2 << 3 << "url https://example.org";
    QTest::newRow("restart") << 0 << 0xFB << "restart";
    QTest::newRow("media player") << 0 << 0xFC << "media player";
    QTest::newRow("skype") << 0 << 0xFD << "skype";
    QTest::newRow("call the settings window") << 0 << 0xFF << "settings window";
}

void TestVellinLiteEvents::launchAndSystemFunctions()
{
    QFETCH(int, b2);
    QFETCH(int, b3);
    QFETCH(QString, call);
    VellinShell shell;
    VellinRig rig;
    rig.profile(0)->setKeyArguments(3, {QStringLiteral("https://example.org")});
    shell.calls.clear();
    deliverVellinEvent(rig, 0, quint8(b2), quint8(b3));
    QCOMPARE(shell.calls, QStringList{call});
    // A launch key without its argument does nothing.
    shell.calls.clear();
    deliverVellinEvent(rig, 0, 1, 4);
    QVERIFY(shell.calls.isEmpty());
}

void TestVellinLiteEvents::nextTextGoesToTheClipboard()
{
    VellinShell shell;
    VellinRig rig;
    rig.profile(0)->setMacroTexts(2, {QStringLiteral("first"), QStringLiteral("second")});
    deliverVellinEvent(rig, 9, 0, 2);
    QStringList pasted;
    for (int i = 0; i < 3; ++i) {
        deliverVellinEvent(rig, 13, 0, 0);
        pasted << QGuiApplication::clipboard()->text();
    }
    QCOMPARE(pasted, (QStringList{"first", "second", "first"}));
}

void TestVellinLiteEvents::keySummary()
{
    VellinShell shell;
    RecordingOsd osd;
    VellinRig rig;
    rig.profile(0)->setKeyDefinition(4, hex("06 00 00 FE"));
    deliverVellinEvent(rig, 0, 0, 0xFE);
    QCOMPARE(osd.blueprints,
             QStringList{"Profile 1: Profile 1\n\nLeft:\n    Mouse: Left Click\n\nRight:\n    Mouse: Right Click\n\n"
                         "Middle:\n    Mouse: Universal Scroll\n\nK1:\n    Mouse: Forward\n\nK2:\n    Blueprint\n\n"
                         "DPI:\n    DPI Cycle"});
}

void TestVellinLiteEvents::keyTimerWithNoticeAndSound()
{
    VellinShell shell;
    RecordingOsd osd;
    RecordingSound sound;
    VellinRig rig;
    // 10 seconds with a 30-second notice lead: the notice shows at once for the whole countdown.
    setKeyNotifiers(rig.profile(0), 4, rig.folder, writeTimerFile(rig.folder, 10, 30, true), 1);
    deliverVellinEvent(rig, 16, 0x10, 0);
    QCOMPARE(sound.played, QStringList{"play " + rig.folder.filePath("Sound/beep.wav")});
    QVERIFY(rig.device->isTimerNotifierRunning(4));
    QCOMPARE(osd.shown, QStringList{"Time is up|3|20|10000"});
    // A profile change stops every countdown.
    deliverVellinEvent(rig, 8, 0, 1);
    QVERIFY(!rig.device->isTimerNotifierRunning(4));
}

void TestVellinLiteEvents::quickSecondPress_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("runningAfter");
    QTest::addColumn<int>("sounds");
    QTest::newRow("option 1 stops, no sound") << 1 << false << 1;
    QTest::newRow("option 0 starts again") << 0 << true << 2;
}

void TestVellinLiteEvents::quickSecondPress()
{
    QFETCH(int, option);
    QFETCH(bool, runningAfter);
    QFETCH(int, sounds);
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(60000);
    VellinShell shell;
    RecordingOsd osd;
    RecordingSound sound;
    VellinRig rig;
    setKeyNotifiers(rig.profile(0), 2, rig.folder, writeTimerFile(rig.folder, 60, 5, true), option);
    deliverVellinEvent(rig, 16, 0x04, 0);
    QVERIFY(rig.device->isTimerNotifierRunning(2));
    deliverVellinEvent(rig, 16, 0x04, 0);
    QCOMPARE(rig.device->isTimerNotifierRunning(2), runningAfter);
    QCOMPARE(sound.played.size(), sounds);
    // An empty mask changes nothing, the last mask included.
    deliverVellinEvent(rig, 16, 0x00, 0);
    QCOMPARE(rig.device->isTimerNotifierRunning(2), runningAfter);
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(-1);
}

void TestVellinLiteEvents::zeroCountdownStartsNothing()
{
    VellinShell shell;
    RecordingOsd osd;
    RecordingSound sound;
    VellinRig rig;
    setKeyNotifiers(rig.profile(0), 1, rig.folder, writeTimerFile(rig.folder, 0, 0, true), 0);
    deliverVellinEvent(rig, 16, 0x02, 0);
    QVERIFY(!rig.device->isTimerNotifierRunning(1));
    QVERIFY(osd.shown.isEmpty());
}

void TestVellinLiteEvents::onTheFlyInThreeStages()
{
    VellinShell shell;
    shell.windowOpen = false;
    VellinRig rig;
    VellinLiteProfile *p = rig.profile(0);
    p->setKeyDefinition(6, hex("06 00 00 FA"));
    QVERIFY(p->setMacroKey(4, QStringLiteral("ZoomIn"), 0, 0));
    const QList<QByteArray> before = userKeys(rig.sim->profile(0).keys);

    // Stage 1: recording what is typed.
    deliverVellinEvent(rig, 16, 0x40, 0);
    QCOMPARE(rig.device->otfRecordingState(), 1);
    QVERIFY(rig.device->isRecording());
    rig.device->recordKeyState(0x41, true, 1000, QPoint());
    rig.device->recordKeyState(0x41, false, 1050, QPoint());

    // Stage 2: every key but the recording key and Left Click is dead in the mouse.
    deliverVellinEvent(rig, 16, 0x40, 0);
    QCOMPARE(rig.device->otfRecordingState(), 2);
    QVERIFY(!rig.device->isRecording());
    const QList<QByteArray> dead = userKeys(rig.sim->profile(0).keys);
    for (int k = 1; k < 8; ++k)
        QCOMPARE(dead.at(k), k == 6 ? before.at(6) : QByteArray(4, '\0'));
    QCOMPARE(dead.at(0), before.at(0));

    // Key 4 gets the macro; the others their functions back.
    deliverVellinEvent(rig, 16, 0x10, 0);
    QCOMPARE(rig.device->otfRecordingState(), 0);
    const QList<QByteArray> after = userKeys(rig.sim->profile(0).keys);
    for (int k = 0; k < 8; ++k) {
        if (k != 4)
            QCOMPARE(after.at(k), before.at(k));
    }
    QCOMPARE(quint8(after.at(4).at(0)), quint8(0x09));
    const QString file = rig.folder.filePath(QStringLiteral("Macro/VELLINLITE/OTF_20170202_102650.ahk"));
    QVERIFY(QFile::exists(file));
    QCOMPARE(p->keyArguments(4), QStringList{QStringLiteral("Macro/VELLINLITE/OTF_20170202_102650.ahk")});
    QCOMPARE(rig.sim->ledPatterns(), (QList<QByteArray>{hex("FF D8 00 FA FF 00"), hex("FF D8 00 05 FF 00"),
                                                        hex("FF D8 00 FA 01 00")}));
    Macro::Drask codec(Macro::DraskMoveForms{}, 1);
    QVERIFY(codec.load(file));
    // The typed key down and up, with the delay between them: the last event is kept.
    QCOMPARE(codec.commands.size(), 3);
    QVERIFY(!QSettings(rig.settingsFile(), QSettings::IniFormat).childGroups().contains(QStringLiteral("OnTheFlyPending")));
}

void TestVellinLiteEvents::onTheFlyCancels_data()
{
    QTest::addColumn<int>("mask");
    QTest::newRow("Left Click cancels") << 0x01;
    QTest::newRow("the recording key again cancels") << 0x40;
}

void TestVellinLiteEvents::onTheFlyCancels()
{
    QFETCH(int, mask);
    VellinShell shell;
    VellinRig rig;
    rig.profile(0)->setKeyDefinition(6, hex("06 00 00 FA"));
    const QByteArray before = rig.sim->profile(0).keys;
    deliverVellinEvent(rig, 16, 0x40, 0);
    deliverVellinEvent(rig, 16, 0x40, 0);
    deliverVellinEvent(rig, 16, quint8(mask), 0);
    QCOMPARE(rig.device->otfRecordingState(), 0);
    QCOMPARE(rig.sim->ledPatterns().last(), hex("00 00 00 01 01 00"));
    QCOMPARE(rig.sim->profile(0).keys, before);
    QVERIFY(QDir(rig.folder.filePath(QStringLiteral("Macro/VELLINLITE"))).entryList(QDir::Files).isEmpty());
}

void TestVellinLiteEvents::onTheFlyWhileTheWindowRecords()
{
    VellinShell shell;
    VellinRig rig;
    rig.profile(0)->setKeyDefinition(6, hex("06 00 00 FA"));
    QVERIFY(rig.device->startMacroRecording());
    rig.sim->clearLog();
    deliverVellinEvent(rig, 16, 0x40, 0);
    QCOMPARE(rig.device->otfRecordingState(), 0);
    QVERIFY(rig.sim->commands().isEmpty());
}

void TestVellinLiteEvents::onTheFlyLedRefresh()
{
    VellinShell shell;
    VellinRig rig;
    rig.profile(0)->setKeyDefinition(6, hex("06 00 00 FA"));
    deliverVellinEvent(rig, 16, 0x40, 0);
    auto *timer = rig.device->findChild<QTimer *>();
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 125000);
    QVERIFY(timer->isActive() && !timer->isSingleShot());
    QMetaObject::invokeMethod(rig.device.get(), "slotTimerOTFLed");
    QCOMPARE(rig.sim->ledPatterns().size(), 2);
    QCOMPARE(rig.sim->ledPatterns().last(), hex("FF D8 00 FA FF 00"));
    deliverVellinEvent(rig, 16, 0x40, 0);
    QCOMPARE(timer->interval(), 2500);
    QMetaObject::invokeMethod(rig.device.get(), "slotTimerOTFLed");
    QCOMPARE(rig.sim->ledPatterns().last(), hex("FF D8 00 05 FF 00"));
}

void TestVellinLiteEvents::profileChangeInStageTwoRestoresTheRightProfile()
{
    VellinShell shell;
    shell.windowOpen = false;
    VellinRig rig;
    rig.profile(0)->setKeyDefinition(6, hex("06 00 00 FA"));
    const QByteArray keys0 = rig.sim->profile(0).keys;
    rig.profile(1)->setKeyDefinition(2, hex("07 00 01 00"));
    const QByteArray keys1 = rig.sim->profile(1).keys;
    deliverVellinEvent(rig, 16, 0x40, 0);
    rig.device->recordKeyState(0x42, true, 1000, QPoint());
    deliverVellinEvent(rig, 16, 0x40, 0);
    QCOMPARE(rig.device->otfRecordingState(), 2);
    // The mouse goes to profile 2 (number 1) while profile 1's keys are dead.
    deliverVellinEvent(rig, 8, 0, 1);
    QCOMPARE(int(rig.device->currentProfileNo()), 1);
    // Key 2 of the new profile gets the macro; profile 1 gets its own keys back.
    deliverVellinEvent(rig, 16, 0x04, 0);
    QCOMPARE(rig.device->otfRecordingState(), 0);
    QCOMPARE(rig.sim->profile(0).keys, keys0);
    QCOMPARE(rig.profile(0)->image().mid(48, 64), keys0);
    QCOMPARE(rig.sim->profile(1).keys.left(8), keys1.left(8));
    QCOMPARE(quint8(rig.sim->profile(1).keys.at(8)), quint8(0x09));
    QCOMPARE(rig.sim->profile(1).keys.mid(12), keys1.mid(12));
}

void TestVellinLiteEvents::unplugInStageTwoRestoresAtTheNextStart()
{
    VellinShell shell;
    VellinRig rig;
    rig.profile(0)->setKeyDefinition(6, hex("06 00 00 FA"));
    const QByteArray before = rig.sim->profile(0).keys;
    deliverVellinEvent(rig, 16, 0x40, 0);
    deliverVellinEvent(rig, 16, 0x40, 0);
    QVERIFY(rig.sim->profile(0).keys != before);
    // Gone in stage 2: the destructor cannot reach the mouse.
    rig.scope.bus().unplug(rig.sim.get());
    rig.device.reset();
    QVERIFY(rig.sim->profile(0).keys != before);
    QVERIFY(QSettings(rig.settingsFile(), QSettings::IniFormat).childGroups().contains(QStringLiteral("OnTheFlyPending")));
    // Back, while the mouse shows another profile: the keys go back into the one that lent them.
    rig.sim->setActiveProfile(3);
    rig.scope.bus().plug(rig.sim.get());
    rig.reconstruct();
    QCOMPARE(rig.sim->profile(0).keys, before);
    QVERIFY(!QSettings(rig.settingsFile(), QSettings::IniFormat).childGroups().contains(QStringLiteral("OnTheFlyPending")));
}

QTEST_MAIN(TestVellinLiteEvents)
#include "tst_vellinliteevents.moc"
