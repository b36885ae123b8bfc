#include "draskwindowrig.h"

#include "framework/programfolder.h"

#include <QSettings>

#include <dlfcn.h>

namespace {

// What the program holds of a mouse after plug-in: its copy of each profile and the notes it left.
struct Held
{
    QStringList device;
    QList<QByteArray> images;
    QByteArray settingsFile;

    bool operator==(const Held &o) const
    {
        return device == o.device && images == o.images && settingsFile == o.settingsFile;
    }
};

Held heldBy(DraskRig &rig)
{
    Drask &d = *rig.device;
    Held held;
    held.device << QString::number(d.currentProfileIndex()) << d.firmwareVersion()
                << QString::number(d.hasCommandInterface()) << QString::fromLatin1(d.statistics().toHex())
                << QString::fromLatin1(d.storage().toHex()) << d.profileHotKeys();
    for (DraskProfile *p : d.profiles()) {
        held.device << p->name() << p->hotKey();
        QByteArray image = p->image();
        for (int s = 0; s < DraskProfile::MacroSlots; ++s)
            image += p->macroSlot(s);
        held.images << image;
    }
    d.settings()->sync();
    held.settingsFile = rig.folder.read(QStringLiteral("Settings/%1/%1.ini").arg(rig.modelName));
    return held;
}

char *toString(const Held &h)
{
    return QTest::toString(h.device.join(QLatin1Char('|')));
}

// Makes the rig's device anew as the program does at plug-in; nothing may reach the shell before
// attach().
void remakeOnAWorkerThread(DraskRig &rig, RecordingShell &shell)
{
    rig.device.reset();
    shell.calls.clear();
    shell.messages.clear();
    rig.device = madeOnAWorkerThread<Drask>(HIDDevice::deviceIdOf(DeviceFamily::Drask, rig.pid));
    QVERIFY(rig.device);
    QCOMPARE(shell.calls, QStringList());
    QCOMPARE(shell.messages, QStringList());
    QCOMPARE(objectsOffTheGuiThread(*rig.device, rig.device->settings()), QStringList());
    rig.device->attach();
}

} // namespace

// A mouse made as the program makes it at plug-in: its reads on a thread of their own, the
// rest once the object is on the GUI thread.
class TestDraskAttach : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void madeOnAWorkerThreadActsAsThePlainOne_data();
    void madeOnAWorkerThreadActsAsThePlainOne();
    void noticeOfThePlugInReadsWaitsForAttach();
    void windowOpensOnADeviceMadeOnAWorkerThread();
};

void TestDraskAttach::initTestCase()
{
    registerDraskFamily();
    // The name the program looks up beside the constructor's when it loads the family.
    QVERIFY(dlsym(RTLD_DEFAULT, "kelmConstructDraskUnattached"));
}

void TestDraskAttach::madeOnAWorkerThreadActsAsThePlainOne_data()
{
    QTest::addColumn<quint16>("pid");
    for (const DraskModels::Model &m : DraskModels::all())
        QTest::newRow(m.modelName) << m.productId;
}

void TestDraskAttach::madeOnAWorkerThreadActsAsThePlainOne()
{
    QFETCH(quint16, pid);
    RecordingShell shell;
    RecordingOsd osd;
    RecordingSound sound;
    ScriptedDesktop desktop;
    DraskRig rig(pid, [](SimDrask &s) { s.setActiveProfile(1); });
    QVERIFY(HIDDevice::hasUnattachedConstructor(HIDDevice::deviceIdOf(DeviceFamily::Drask, pid)));
    rig.profile(1)->setHotKey(QStringLiteral("Ctrl+Alt+F7"));
    shell.calls.clear();
    rig.reconstruct();
    const QStringList plainCalls = shell.calls;
    const Held plain = heldBy(rig);

    remakeOnAWorkerThread(rig, shell);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(shell.calls, plainCalls);
    QCOMPARE(heldBy(rig), plain);

    // Its event reader reports to it.
    deliverEvent(rig, 8, 0, 2);
    QCOMPARE(int(rig.device->currentProfileIndex()), 2);

    // A key's sound lets go of its file once played (a queued call to the device's players), and
    // its countdown runs on the device's timers.
    DraskProfile *p = rig.profile(2);
    p->setNotifier(4, {true, rig.folder.filePath(QStringLiteral("Sound/beep.wav")), 0, false, true,
                       writeTimerFile(rig.folder, 3, 5, true), 1});
    deliverEvent(rig, 20, 0x10, 0);
    QCOMPARE(sound.played.size(), 1);
    QVERIFY(!sound.players.first()->source().isEmpty());
    emit sound.players.first()->finished();
    QTRY_VERIFY(sound.players.first()->source().isEmpty());
    QVERIFY(rig.device->isTimerNotifierRunning(4));
}

void TestDraskAttach::noticeOfThePlugInReadsWaitsForAttach()
{
    // An on-the-fly recording broke off in stage 2; the mouse now answers no read, so its keys
    // cannot go back and the user is told.
    RecordingShell shell;
    ScriptedDesktop desktop;
    DraskRig rig(0xB401, [](SimDrask &s) {
        QSettings settings(ProgramFolder::filePath(QStringLiteral("Settings/DRASK/DRASK.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("OnTheFlyPending/profile"), 0);
        settings.setValue(QStringLiteral("OnTheFlyPending/keptKey"), 3);
        settings.setValue(QStringLiteral("OnTheFlyPending/keys"), QString(64, QLatin1Char('1')));
        s.setReadsFail(true);
    });
    rig.failOnProtocolErrors = false;
    const QStringList plainMessages = shell.messages;
    QCOMPARE(plainMessages.size(), 1);
    QVERIFY2(plainMessages.first().contains(QStringLiteral("could not be read")), qPrintable(plainMessages.first()));
    const QStringList plainCalls = shell.calls;

    remakeOnAWorkerThread(rig, shell);
    QCOMPARE(shell.messages, plainMessages);
    QCOMPARE(shell.calls, plainCalls);
}

void TestDraskAttach::windowOpensOnADeviceMadeOnAWorkerThread()
{
    RecordingShell shell;
    ScriptedDesktop desktop;
    WindowRig w(0xB401, [&shell](DraskRig &rig) {
        rig.sim->profile(0).ledColor = QByteArray::fromHex("203040");
        remakeOnAWorkerThread(rig, shell);
    });
    QVERIFY(w.view()->rootObject());
    QCOMPARE(w.rig.device->deviceWindow(), w.window.data());
    PageDriver::showTab(w, LightingTab);
    QCOMPARE(w.find("sliderRed")->property("value").toInt(), 0x20);
    QCOMPARE(w.find("sliderBlue")->property("value").toInt(), 0x40);
    checkApplyColourAnswer(w, ColourEnd::Taken);
}

QTEST_MAIN(TestDraskAttach)
#include "tst_draskattach.moc"
