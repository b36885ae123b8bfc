#include "tests/devices/korvorgb/korvorgbfakes.h"
#include "tests/devices/korvorgb/korvorgbwindowrig.h"
#include "tests/kit/eventspy.h"

#include "framework/macro.h"
#include "platform/hid/hideventreader.h"

#include <QFile>
#include <QRegularExpression>
#include <QResource>
#include <QSettings>

#include <thread>

namespace C = KorvoRGBCommands;

namespace {

constexpr quint32 MacroOfBlock12 = 0x09000C00;

// The first step on a thread of its own, as the program runs it: the object comes back living
// on the GUI thread and not attached.
std::unique_ptr<KorvoRGB> madeOnAWorker(int deviceId)
{
    HIDDevice *made = nullptr;
    std::thread worker([&made, deviceId] {
        made = HIDDevice::createUnattached(deviceId);
        if (made)
            made->moveToThread(QCoreApplication::instance()->thread());
    });
    worker.join();
    return std::unique_ptr<KorvoRGB>(qobject_cast<KorvoRGB *>(made));
}

// What the program holds of the mouse: its copies, the profiles' settings and the settings file.
QStringList programCopy(KorvoRGB &device)
{
    QStringList copy{QStringLiteral("firmware ") + device.firmwareVersion(),
                     QStringLiteral("current %1").arg(device.currentProfileIndex())};
    for (KorvoRGBProfile *p : device.profiles()) {
        copy << QStringLiteral("%1 %2 stage %3").arg(p->index()).arg(p->name()).arg(p->currentDpiStage())
             << QStringLiteral("%1 lighting %2").arg(p->index()).arg(QLatin1String(p->lightingBlock().toHex()))
             << QStringLiteral("%1 keys %2").arg(p->index()).arg(QLatin1String(p->keyBlock().toHex()));
        for (quint8 m = 0; m < KorvoRGBProfile::MacroBlocks; ++m)
            copy << QStringLiteral("%1 macro %2 %3").arg(p->index()).arg(m).arg(QLatin1String(p->macroBlock(m).toHex()));
    }
    device.settings()->sync();
    const QStringList keys = device.settings()->allKeys();
    for (const QString &key : keys)
        copy << key + QLatin1Char('=') + device.settings()->value(key).toStringList().join(QLatin1Char(','));
    // A macro file made from the mouse is named by the second it was made in.
    return copy.replaceInStrings(QRegularExpression(QStringLiteral("_\\d{8}_\\d{6}")), QStringLiteral("_<time>"));
}

// A block of the mouse's macro format that presses and lets go of a key twice, as the
// program writes it.
QByteArray macroOfTwoPresses()
{
    KorvoRig rig;
    const QString file = QStringLiteral("Macro/Korvo R7 RGB/m.ahk");
    rig.folder.write(file, Macro::encodeMacroText({QStringLiteral("Send {a down}"), QStringLiteral("Send {a up}"),
                                                   QStringLiteral("Send {b down}"), QStringLiteral("Send {b up}")}));
    if (!rig.profile(0)->setMacroKey(2, rig.folder.filePath(file), 0, 0))
        return QByteArray();
    return rig.sim->macroBlock(3);
}

enum class Start { AsMade, UnknownProfile, KeysLeftDisabled, MacroWithoutFile };

// The mouse, and the program folder, a start finds.
void prepare(Start start, SimKorvoRGB &mouse, const TempProgramFolder &folder, const QByteArray &macro)
{
    switch (start) {
    case Start::AsMade:
        break;
    case Start::UnknownProfile:
        mouse.setProfileByte(9);
        break;
    case Start::KeysLeftDisabled: {
        // An on-the-fly recording of key 5 ended with the program: the other keys are off.
        const QByteArray keys = mouse.keyBlock(0).left(4 * C::KeyCount);
        for (int k = 1; k < C::KeyCount; ++k) {
            if (k != 4)
                mouse.setKeyEntry(0, k, 0);
        }
        QSettings settings(folder.filePath(QStringLiteral("Settings/Korvo R7 RGB/Korvo R7 RGB.ini")),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("OnTheFlyRecording/profile"), 0);
        settings.setValue(QStringLiteral("OnTheFlyRecording/keptKey"), 4);
        settings.setValue(QStringLiteral("OnTheFlyRecording/keys"), QString::fromLatin1(keys.toHex()));
        break;
    }
    case Start::MacroWithoutFile:
        mouse.setMacroBlock(12, macro);
        mouse.setKeyEntry(1, 3, MacroOfBlock12);
        break;
    }
}

struct Made
{
    QStringList copy;
    QStringList shellCalls;
    QByteArray mouseKeys;
};

} // namespace

Q_DECLARE_METATYPE(Start)

// The device made as the program makes it: its plug-in reads on a thread of its own, which
// hands it to the GUI thread, and attach() there; against the device the plain constructor
// makes of the same mouse.
class TestKorvoRGBAttach : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void madeOnAWorkerHoldsWhatThePlainOneHolds_data();
    void madeOnAWorkerHoldsWhatThePlainOneHolds();
    void madeOnAWorkerLivesOnTheGuiThread();
};

void TestKorvoRGBAttach::initTestCase()
{
    registerKorvoRGBFamily();
    // The pages' shared components come from the basic pack, as in the program.
    QVERIFY(QResource::registerResource(builtProgramFolder() + QStringLiteral("/basic.qrs")));
}

void TestKorvoRGBAttach::madeOnAWorkerHoldsWhatThePlainOneHolds_data()
{
    QTest::addColumn<int>("deviceId");
    QTest::addColumn<quint16>("productId");
    QTest::addColumn<Start>("start");
    for (const KorvoRGBModel &model : KorvoRGBModels) {
        const QByteArray name(model.modelName);
        QTest::addRow("%s, as made", name.constData()) << model.deviceId << model.productId << Start::AsMade;
        QTest::addRow("%s, reports a profile it has not", name.constData())
            << model.deviceId << model.productId << Start::UnknownProfile;
        QTest::addRow("%s, keys an on-the-fly recording left off", name.constData())
            << model.deviceId << model.productId << Start::KeysLeftDisabled;
        QTest::addRow("%s, a macro the program has no file of", name.constData())
            << model.deviceId << model.productId << Start::MacroWithoutFile;
    }
}

void TestKorvoRGBAttach::madeOnAWorkerHoldsWhatThePlainOneHolds()
{
    QFETCH(int, deviceId);
    QFETCH(quint16, productId);
    QFETCH(Start, start);
    const QByteArray macro = start == Start::MacroWithoutFile ? macroOfTwoPresses() : QByteArray();
    QVERIFY(start != Start::MacroWithoutFile || !macro.isEmpty());

    // Each in a world of its own: the same mouse, the same program folder.
    Made made[2];
    for (const bool onWorker : {false, true}) {
        TempProgramFolder folder;
        KorvoShell shell;
        SimBusScope scope;
        SimKorvoRGB mouse(productId);
        prepare(start, mouse, folder, macro);
        scope.bus().plug(&mouse);
        std::unique_ptr<KorvoRGB> device;
        if (onWorker) {
            const int readers = HidEventReader::activeCount();
            device = madeOnAWorker(deviceId);
            QVERIFY(device);
            QCOMPARE(device->thread(), QThread::currentThread());
            // The reads alone: nothing reached the desktop or the shell, no reader runs.
            QCOMPARE(shell.calls, QStringList());
            QCOMPARE(HidEventReader::activeCount(), readers);
            device->attach();
            QCOMPARE(HidEventReader::activeCount(), readers + 1);
        } else {
            device = std::make_unique<KorvoRGB>(productId);
        }
        made[onWorker] = {programCopy(*device), shell.calls, mouse.keyBlock(0)};
        device.reset();
        scope.bus().unplug(&mouse);
        QCOMPARE(mouse.protocolErrors(), QStringList());
    }
    QCOMPARE(made[1].copy, made[0].copy);
    QCOMPARE(made[1].shellCalls, made[0].shellCalls);
    QCOMPARE(made[1].mouseKeys.toHex(), made[0].mouseKeys.toHex());
    QVERIFY(!made[1].shellCalls.filter(QStringLiteral("profile Profile")).isEmpty());
}

void TestKorvoRGBAttach::madeOnAWorkerLivesOnTheGuiThread()
{
    TempProgramFolder folder;
    KorvoShell shell;
    SimBusScope scope;
    RecordingOsd osd;
    QList<LoggingPlayer *> players;
    QStringList played;
    AudioPlayer::setFactory([&] {
        auto player = std::make_unique<LoggingPlayer>(&played);
        players.append(player.get());
        return player;
    });
    const auto noFactory = qScopeGuard([] { AudioPlayer::setFactory({}); });
    SimKorvoRGB mouse;
    scope.bus().plug(&mouse);
    QVERIFY(folder.write(QStringLiteral("__dev__.ini"), QByteArray()));
    QVERIFY(folder.write(QStringLiteral("qml/drask/korvoRGB.qml"), StubPage));
    QVERIFY(folder.write(QStringLiteral("Sound/beep.wav"), "RIFF"));
    QVERIFY(folder.write(QStringLiteral("Timer/t.txt"), "[Countdown]\r\nsec=30\r\n"));

    std::unique_ptr<KorvoRGB> device = madeOnAWorker(KorvoRGBModels[0].deviceId);
    QVERIFY(device);
    device->attach();
    EventSpy events(device.get(), &KorvoRGB::vendorCmd);
    const auto handled = [&events](int n) {
        QTRY_COMPARE_WITH_TIMEOUT(int(events.count()), n, 5000);
        QCoreApplication::processEvents();
    };

    // Its settings file writes what waits for the event loop.
    KorvoRGBProfile *p = device->profile(0);
    p->setLiftOffSetting(7);
    QCoreApplication::processEvents();
    QVERIFY(fileOrMissing(folder.filePath(QStringLiteral("Settings/Korvo R7 RGB/Korvo R7 RGB.ini")))
                .contains("liftOffSetting=7"));

    // The mouse's key mask reaches it: key 1 plays its sound, key 6 starts its timer.
    p->setNotifier(0, {true, folder.filePath(QStringLiteral("Sound/beep.wav")), 0, false, false, QString(), 0});
    p->setNotifier(5, {false, QString(), 0, false, true, folder.filePath(QStringLiteral("Timer/t.txt")), 1});
    mouse.sendEvent(255, 0x21, 0);
    handled(1);
    QCOMPARE(played, QStringList{folder.filePath(QStringLiteral("Sound/beep.wav"))});
    QVERIFY(device->isTimerNotifierRunning(5));
    // A sound that played to its end lets go of its file.
    QCOMPARE(players.size(), 1);
    emit players.first()->finished();
    QCOMPARE(players.first()->source(), QString());

    // The window opens on it and follows the profile the mouse changes to.
    KorvoSettingsWindow kelm;
    std::unique_ptr<HIDDeviceUI> window(device->createUI(&kelm));
    QVERIFY(window);
    QCOMPARE(device->deviceWindow(), window.get());
    QVERIFY(window->findChild<QmlView *>());
    const auto pageLog = [&window] {
        return window->findChild<QmlView *>()->objectProperty(QString(), "log").toStringList();
    };
    QVERIFY(pageLog().contains(QStringLiteral("menu current 0")));
    mouse.sendEvent(8, 0, 3);
    handled(2);
    QCOMPARE(device->currentProfileIndex(), quint8(2));
    QVERIFY(pageLog().contains(QStringLiteral("menu current 2")));
    QCOMPARE(shell.calls.last(), QStringLiteral("profile Profile 3 2"));
    window.reset();
    device.reset();
    scope.bus().unplug(&mouse);
    QCOMPARE(mouse.protocolErrors(), QStringList());
}

QTEST_MAIN(TestKorvoRGBAttach)
#include "tst_korvorgbattach.moc"
