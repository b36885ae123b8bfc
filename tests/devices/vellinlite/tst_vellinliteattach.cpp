#include "vellinlitewindowrig.h"

#include <dlfcn.h>

namespace {

// What the program holds of the mouse after plug-in: its copy of each profile and the notes it left.
QStringList heldBy(VellinRig &rig)
{
    VellinLite &d = *rig.device;
    QStringList held{QString::number(d.currentProfileNo()), d.firmwareVersion(), QString::number(d.hasCommandInterface())};
    held << d.profileHotKeys();
    for (VellinLiteProfile *p : d.profiles()) {
        QByteArray image = p->image();
        for (int b = 0; b < VellinLiteProfile::MacroBlocks; ++b)
            image += p->macroBlock(b);
        held << p->name() << p->hotKey() << QString::fromLatin1(image.toHex());
    }
    d.settings()->sync();
    held << QString::fromUtf8(rig.folder.read(QStringLiteral("Settings/%1/%1.ini").arg(rig.modelName)));
    return held;
}

// Makes the rig's device anew as the program does at plug-in; nothing may reach the shell before
// attach().
void remakeOnAWorkerThread(VellinRig &rig, RecordingShell &shell)
{
    rig.device.reset();
    shell.calls.clear();
    shell.messages.clear();
    rig.device = madeOnAWorkerThread<VellinLite>(HIDDevice::deviceIdOf(DeviceFamily::VellinLite, rig.pid));
    QVERIFY(rig.device);
    QCOMPARE(shell.calls, QStringList());
    QCOMPARE(shell.messages, QStringList());
    QCOMPARE(objectsOffTheGuiThread(*rig.device, rig.device->settings()), QStringList());
    rig.device->attach();
}

} // namespace

// The mouse made as the program makes it at plug-in: its reads on a thread of their own, the
// rest once the object is on the GUI thread.
class TestVellinLiteAttach : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void madeOnAWorkerThreadActsAsThePlainOne();
    void windowOpensOnADeviceMadeOnAWorkerThread();
};

void TestVellinLiteAttach::initTestCase()
{
    registerVellinLiteFamily();
    // The name the program looks up beside the constructor's when it loads the family.
    QVERIFY(dlsym(RTLD_DEFAULT, "kelmConstructVellinLiteUnattached"));
}

void TestVellinLiteAttach::madeOnAWorkerThreadActsAsThePlainOne()
{
    VellinShell shell;
    RecordingOsd osd;
    RecordingSound sound;
    ScriptedDesktop desktop;
    VellinRig rig([](SimVellinLite &s) { s.setActiveProfile(1); });
    QVERIFY(HIDDevice::hasUnattachedConstructor(HIDDevice::deviceIdOf(DeviceFamily::VellinLite, rig.pid)));
    rig.profile(1)->setHotKey(QStringLiteral("Ctrl+Alt+F7"));
    shell.calls.clear();
    rig.reconstruct();
    const QStringList plainCalls = shell.calls;
    const QStringList plain = heldBy(rig);

    remakeOnAWorkerThread(rig, shell);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(shell.calls, plainCalls);
    QCOMPARE(heldBy(rig), plain);

    // Its event reader reports to it.
    deliverVellinEvent(rig, 8, 0, 2);
    QCOMPARE(int(rig.device->currentProfileNo()), 2);

    // A key's sound lets go of its file once played (a queued call to the device's players), and
    // its countdown runs on the device's timers.
    rig.profile(2)->setNotifier(4, {true, rig.folder.filePath(QStringLiteral("Sound/beep.wav")), 0, false, true,
                                    writeTimerFile(rig.folder, 10, 30, true), 1});
    deliverVellinEvent(rig, 16, 0x10, 0);
    QCOMPARE(sound.played.size(), 1);
    QVERIFY(!sound.players.first()->source().isEmpty());
    emit sound.players.first()->finished();
    QTRY_VERIFY(sound.players.first()->source().isEmpty());
    QVERIFY(rig.device->isTimerNotifierRunning(4));
}

void TestVellinLiteAttach::windowOpensOnADeviceMadeOnAWorkerThread()
{
    VellinShell shell;
    ScriptedDesktop desktop;
    VellinWindowRig w({}, [&shell](VellinRig &rig) {
        rig.sim->profile(0).ledColor = QByteArray::fromHex("203040");
        remakeOnAWorkerThread(rig, shell);
    });
    QVERIFY(w.window);
    QVERIFY(w.view()->rootObject());
    QCOMPARE(w.rig.device->deviceWindow(), w.window.data());
    PageDriver::showTab(w, LightingTab);
    QCOMPARE(w.find("sliderRed")->property("value").toInt(), 0x20);
    QCOMPARE(w.find("sliderBlue")->property("value").toInt(), 0x40);
    checkApplyColourAnswer(w, ColourEnd::Taken);
}

QTEST_MAIN(TestVellinLiteAttach)
#include "tst_vellinliteattach.moc"
