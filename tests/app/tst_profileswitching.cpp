#include "app/widget.h"
#include "framework/keystatenotifier.h"
#include "platform/foreground/foregroundapp.h"
#include "platform/input/desktopinput.h"
#include "platform/input/scriptedinput.h"
#include "platform/input/x11input.h"
#include "platform/shortcut/globalshortcut.h"
#include "tests/kit/testkit.h"
#include "tests/kit/xvfbserver.h"

#include <QFileInfo>
#include <QKeySequence>
#include <QPointer>
#include <QRegularExpression>
#include <QSemaphore>
#include <QScopeGuard>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// Xlib's macros clash with Qt's names.
#undef None
#undef Bool

namespace {

// Every call the devices saw, in order, as "did:call argument".
QStringList calls;

class RecordingDevice : public HIDDevice
{
    Q_OBJECT
public:
    RecordingDevice(int did, QStringList hotKeys) : did(did), hotKeys(std::move(hotKeys)) {}
    bool isModified() override { return false; }
    void applyChanges() override {}
    void updateFirmware(QString) override {}
    QString firmwareVersion() override { return QString(); }
    HIDDeviceUI *createUI(QWidget *) override { return nullptr; }
    void switchProfileByApplication(QString fileName) override
    {
        calls << QStringLiteral("%1:app %2").arg(did).arg(fileName);
    }
    void recordKeyState(uint key, bool down, qint64, QPoint cursor) override
    {
        calls << QStringLiteral("%1:key %2 %3 %4,%5").arg(did).arg(key).arg(down ? "down" : "up").arg(cursor.x()).arg(cursor.y());
    }
    void retranslate() override {}
    void switchProfileByHotKey(QString keySequence) override
    {
        calls << QStringLiteral("%1:hotkey %2").arg(did).arg(keySequence);
    }
    QStringList profileHotKeys() override { return hotKeys; }

    const int did;
    QStringList hotKeys;
};

} // namespace

class TestProfileSwitching : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void foregroundChangeSwitchesEachDeviceOnce();
    void hotKeysRegisterOncePerDistinctText();
    void hotKeyReachesEveryDevice();
    void clearedHotKeysAreReleased();
    void hotKeyTakenAtRegistrationIsMarked();
    void keyHeldAtStartIsReportedAtTheFirstSweep();
    void lastStopRecordingEndsPolling_data();
    void lastStopRecordingEndsPolling();
    void noDesktopRunsNoPoller_data();
    void noDesktopRunsNoPoller();
    void recordingGetsKeysWhileThePoolIsBusy();
    void windowOwnsTheKeyStatePoller();
    void desktopKeysReachBothListenersInOrder_data();
    void desktopKeysReachBothListenersInOrder();
    void activeWindowSwitchesOnceAndIsLookedUpOnce();

private:
    void addDevice(int did, QStringList hotKeys = {});
    bool startServer();
    std::unique_ptr<XvfbServer> server;

    std::unique_ptr<TempProgramFolder> folder;
    std::unique_ptr<SimBusScope> bus;
    FixedForegroundApp foreground;
    ScriptedShortcutBackend shortcuts;
    ScriptedInput input;
    std::vector<std::unique_ptr<RecordingDevice>> devices;
    std::unique_ptr<Widget> widget;
};

void TestProfileSwitching::init()
{
    calls.clear();
    ForegroundApp::setInstance(&foreground);
    ShortcutBackend::setInstance(&shortcuts);
    DesktopInput::setInstance(&input);
    shortcuts.setTaken({});
    input.setKeysDown({});
    input.setWatchesChanges(false);
    input.setAvailable(true);
    folder = std::make_unique<TempProgramFolder>();
    bus = std::make_unique<SimBusScope>();
    widget = std::make_unique<Widget>();
    widget->foregroundTimerObject()->stop();
}

void TestProfileSwitching::cleanup()
{
    for (auto &device : devices) {
        if (device->isRecording())
            device->stopRecording();
    }
    widget.reset();
    devices.clear();
    bus.reset();
    folder.reset();
    DesktopInput::setInstance(nullptr);
    ShortcutBackend::setInstance(nullptr);
    ForegroundApp::setInstance(nullptr);
}

void TestProfileSwitching::addDevice(int did, QStringList hotKeys)
{
    devices.push_back(std::make_unique<RecordingDevice>(did, std::move(hotKeys)));
    widget->devices.insert(did, devices.back().get());
}

void TestProfileSwitching::foregroundChangeSwitchesEachDeviceOnce()
{
    // Added out of order: the calls still come in ascending device id.
    addDevice(22);
    addDevice(4);
    addDevice(15);
    foreground.setFileName(QStringLiteral("game.exe"));
    widget->checkForegroundWindowFileName();
    QCOMPARE(calls, (QStringList{"4:app game.exe", "15:app game.exe", "22:app game.exe"}));

    // Another window of the same program, or the same reading again: no call.
    calls.clear();
    widget->checkForegroundWindowFileName();
    widget->checkForegroundWindowFileName();
    QVERIFY(calls.isEmpty());

    // The comparison is exact: another case is another name.
    foreground.setFileName(QStringLiteral("Game.exe"));
    widget->checkForegroundWindowFileName();
    QCOMPARE(calls.size(), 3);

    // An unreadable foreground program (empty name) is a change too, once.
    calls.clear();
    foreground.setFileName(QString());
    widget->checkForegroundWindowFileName();
    widget->checkForegroundWindowFileName();
    QCOMPARE(calls, (QStringList{"4:app ", "15:app ", "22:app "}));
}

void TestProfileSwitching::hotKeysRegisterOncePerDistinctText()
{
    addDevice(4, {"Ctrl+Alt+1", "", "Ctrl+Alt+2"});
    addDevice(7, {"Ctrl+Alt+2", "Ctrl+Alt+3", "ctrl+alt+1"});
    // Taken by another program: left out, the others still work.
    shortcuts.setTaken({QKeySequence(QStringLiteral("Ctrl+Alt+3"), QKeySequence::PortableText)});
    widget->registerGlobalShortcuts();
    QCOMPARE(widget->shortcutCount(), 2);
    const QList<QKeySequence> expected{QKeySequence(QStringLiteral("Ctrl+Alt+1"), QKeySequence::PortableText),
                                       QKeySequence(QStringLiteral("Ctrl+Alt+2"), QKeySequence::PortableText)};
    QCOMPARE(shortcuts.grabbed(), expected);

    // Rebuilding releases the old grabs first.
    widget->registerGlobalShortcuts();
    QCOMPARE(shortcuts.grabbed(), expected);
    QCOMPARE(widget->shortcutCount(), 2);
}

void TestProfileSwitching::hotKeyReachesEveryDevice()
{
    addDevice(9, {"Ctrl+F5"});
    addDevice(3, {"Ctrl+F5"});
    widget->registerGlobalShortcuts();
    QCOMPARE(widget->shortcutCount(), 1);
    QVERIFY(shortcuts.trigger(QKeySequence(QStringLiteral("Ctrl+F5"), QKeySequence::PortableText)));
    QCOMPARE(calls, (QStringList{"3:hotkey Ctrl+F5", "9:hotkey Ctrl+F5"}));
}

void TestProfileSwitching::clearedHotKeysAreReleased()
{
    addDevice(3, {"Shift+F9"});
    widget->registerGlobalShortcuts();
    QCOMPARE(shortcuts.grabbed().size(), 1);
    // While a device window takes a new hot key, none is grabbed.
    widget->clearGlobalShortcuts();
    QVERIFY(shortcuts.grabbed().isEmpty());
    QVERIFY(!shortcuts.trigger(QKeySequence(QStringLiteral("Shift+F9"), QKeySequence::PortableText)));
    QVERIFY(calls.isEmpty());
}

// A stored key another program holds is not grabbed; the device keeps it, the page can say
// why, and the next registration tries it again.
void TestProfileSwitching::hotKeyTakenAtRegistrationIsMarked()
{
    addDevice(3, {"Shift+F9", "Shift+F10"});
    shortcuts.setTaken({QKeySequence(QStringLiteral("Shift+F10"))});
    widget->registerGlobalShortcuts();
    QCOMPARE(shortcuts.grabbed(), QList<QKeySequence>{QKeySequence(QStringLiteral("Shift+F9"))});
    QVERIFY(widget->hotKeyNotice(QStringLiteral("Shift+F9")).isEmpty());
    QCOMPARE(widget->hotKeyNotice(QStringLiteral("Shift+F10")), QStringLiteral("Another program holds Shift+F10 as its hot key."));
    shortcuts.setTaken({});
    widget->registerGlobalShortcuts();
    QCOMPARE(shortcuts.grabbed().size(), 2);
    QVERIFY(widget->hotKeyNotice(QStringLiteral("Shift+F10")).isEmpty());
}

void TestProfileSwitching::keyHeldAtStartIsReportedAtTheFirstSweep()
{
    addDevice(3);
    addDevice(5);
    input.setCursor(QPoint(12, 34));
    input.setKeysDown({0x41});
    devices.at(1)->startRecording();
    QVERIFY(widget->isKeyPolling());
    // A second start runs no second task.
    devices.at(1)->startRecording();
    QTRY_COMPARE(calls, QStringList{"5:key 65 down 12,34"});
    input.setKeysDown({});
    QTRY_COMPARE(calls.size(), 2);
    QCOMPARE(calls.at(1), QStringLiteral("5:key 65 up 12,34"));
    devices.at(1)->stopRecording();
    QTRY_VERIFY(!widget->isKeyPollerRunning());
}

void TestProfileSwitching::lastStopRecordingEndsPolling_data()
{
    QTest::addColumn<bool>("watching");
    QTest::newRow("desktop read on every sweep") << false;
    QTest::newRow("desktop that reports its changes") << true;
}

void TestProfileSwitching::lastStopRecordingEndsPolling()
{
    QFETCH(bool, watching);
    input.setWatchesChanges(watching);
    addDevice(3);
    addDevice(5);
    devices.at(0)->startRecording();
    devices.at(1)->startRecording();
    QTRY_VERIFY(widget->isKeyPollerRunning());
    devices.at(0)->stopRecording();
    QVERIFY(widget->isKeyPolling());
    // Only the device that still records gets the keys.
    input.setKeysDown({0x02});
    QTRY_COMPARE(calls.size(), 1);
    QVERIFY(calls.first().startsWith(QLatin1String("5:key 2 down")));
    QVERIFY(widget->isKeyPollerRunning());
    devices.at(1)->stopRecording();
    QVERIFY(!widget->isKeyPolling());
    QTRY_VERIFY(!widget->isKeyPollerRunning());
}

void TestProfileSwitching::noDesktopRunsNoPoller_data()
{
    QTest::addColumn<bool>("lostWhilePolling");
    QTest::newRow("no desktop when recording starts") << false;
    QTest::newRow("desktop lost while polling") << true;
}

// Without a desktop there is nothing to read: no task goes round waiting for one while the
// device records.
void TestProfileSwitching::noDesktopRunsNoPoller()
{
    QFETCH(bool, lostWhilePolling);
    addDevice(3);
    if (lostWhilePolling) {
        devices.at(0)->startRecording();
        QTRY_VERIFY(widget->isKeyPollerRunning());
        QTest::ignoreMessage(QtWarningMsg, "Key polling ended: scripted desktop switched off");
        input.setAvailable(false);
        input.wakeWaiters();
    } else {
        input.setAvailable(false);
        QTest::ignoreMessage(QtWarningMsg, "Key polling not started: scripted desktop switched off");
        devices.at(0)->startRecording();
    }
    QVERIFY(widget->isKeyPolling());
    QTRY_VERIFY(!widget->isKeyPollerRunning());
    // A desktop that comes back is read at the next start.
    input.setAvailable(true);
    input.setKeysDown({0x41});
    devices.at(0)->startRecording();
    QTRY_COMPARE(calls.filter(QStringLiteral("3:key 65 down")).size(), 1);
    devices.at(0)->stopRecording();
    QTRY_VERIFY(!widget->isKeyPollerRunning());
}

void TestProfileSwitching::recordingGetsKeysWhileThePoolIsBusy()
{
    // A machine whose pool has one thread, held by a long task.
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QSemaphore release;
    pool->start([&release] { release.acquire(); });

    addDevice(3);
    input.setCursor(QPoint(7, 8));
    devices.at(0)->startRecording();
    input.setKeysDown({0x41});
    QTRY_COMPARE(calls, QStringList{"3:key 65 down 7,8"});
    devices.at(0)->stopRecording();
    QTRY_VERIFY(!widget->isKeyPollerRunning());

    release.release();
    pool->waitForDone();
    pool->setMaxThreadCount(threads);
}

void TestProfileSwitching::windowOwnsTheKeyStatePoller()
{
    QPointer<KeyStateNotifier> poller = widget->keyStates();
    QVERIFY(poller);
    QCOMPARE(KeyStateNotifier::instance(), poller.data());
    poller->start();
    QTRY_VERIFY(poller->isPolling());
    widget.reset();
    QVERIFY2(!poller, "the main window deletes the poller it took");
}

bool TestProfileSwitching::startServer()
{
    if (server)
        return true;
    server = std::make_unique<XvfbServer>();
    QString error;
    if (!server->start(&error)) {
        qWarning().noquote() << error;
        server.reset();
        return false;
    }
    return true;
}

void TestProfileSwitching::desktopKeysReachBothListenersInOrder_data()
{
    QTest::addColumn<bool>("xinput2");
    QTest::newRow("following XInput 2 events") << true;
    QTest::newRow("reading the keymap") << false;
}

void TestProfileSwitching::desktopKeysReachBothListenersInOrder()
{
    QFETCH(bool, xinput2);
    if (const QString missing = XvfbServer::missingReason(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY2(startServer(), "Xvfb started");
    Display *x = XOpenDisplay(server->displayName().constData());
    QVERIFY(x);
    X11Input desktop(server->displayName(), xinput2);
    QCOMPARE(desktop.watchesChanges(), xinput2);
    DesktopInput::setInstance(&desktop);
    // A failed check returns early: the loops reading this desktop end before it goes.
    const auto endLoops = qScopeGuard([&] {
        for (auto &device : devices) {
            if (device->isRecording())
                device->stopRecording();
        }
        widget.reset();
        DesktopInput::setInstance(&input);
        XCloseDisplay(x);
    });

    QStringList seen;
    KeyStateNotifier *poller = widget->keyStates();
    connect(poller, &KeyStateNotifier::keyStateChanged, this, [&seen](uint key, bool down, qint64, QPoint at) {
        seen << QStringLiteral("%1 %2 %3,%4").arg(key).arg(down ? "down" : "up").arg(at.x()).arg(at.y());
    });
    poller->start();
    addDevice(3);
    devices.at(0)->startRecording();
    QTRY_VERIFY(widget->isKeyPollerRunning());

    const unsigned int keyA = XKeysymToKeycode(x, XK_a);
    const unsigned int keyZ = XKeysymToKeycode(x, XK_z);
    // Each loop's first reading counts as "already held": press Z until both report it let go,
    // so both loops are past their start. The device's loop can start well after the other on a
    // loaded machine, and a press still on its way can reach either later: what follows leaves
    // Z out.
    const QRegularExpression warmUp(QStringLiteral("^(3:key )?90 "));
    const auto withoutWarmUp = [&warmUp](QStringList list) {
        list.removeIf([&warmUp](const QString &entry) { return warmUp.match(entry).hasMatch(); });
        return list;
    };
    QVERIFY(QTest::qWaitFor([&] {
        XTestFakeKeyEvent(x, keyZ, True, CurrentTime);
        XSync(x, False);
        QTest::qWait(10);
        XTestFakeKeyEvent(x, keyZ, False, CurrentTime);
        XSync(x, False);
        return QTest::qWaitFor([&] {
            return !seen.filter(QRegularExpression(QStringLiteral("^90 up"))).isEmpty()
                && !calls.filter(QRegularExpression(QStringLiteral("^3:key 90 up"))).isEmpty();
        }, 100);
    }, 20000));
    seen.clear();
    calls.clear();

    // Each step waits until both have seen it, so a reading desktop misses nothing either.
    int step = 0;
    auto act = [&](const std::function<void()> &send, bool change) {
        send();
        XSync(x, False);
        if (!change)
            return true;
        ++step;
        return QTest::qWaitFor(
            [&] { return withoutWarmUp(calls).size() == step && withoutWarmUp(seen).size() == step; }, 20000);
    };
    QVERIFY(act([&] { XTestFakeMotionEvent(x, -1, 100, 110, CurrentTime); }, false));
    QTRY_COMPARE(desktop.cursorPos(), QPoint(100, 110));
    QVERIFY(act([&] { XTestFakeKeyEvent(x, keyA, True, CurrentTime); }, true));
    QVERIFY(act([&] { XTestFakeMotionEvent(x, -1, 200, 150, CurrentTime); }, false));
    QTRY_COMPARE(desktop.cursorPos(), QPoint(200, 150));
    QVERIFY(act([&] { XTestFakeButtonEvent(x, 1, True, CurrentTime); }, true));
    QVERIFY(act([&] { XTestFakeKeyEvent(x, keyA, False, CurrentTime); }, true));
    QVERIFY(act([&] { XTestFakeButtonEvent(x, 9, True, CurrentTime); }, true));
    QVERIFY(act([&] { XTestFakeButtonEvent(x, 9, False, CurrentTime); }, true));
    QVERIFY(act([&] { XTestFakeButtonEvent(x, 1, False, CurrentTime); }, true));

    const QStringList expected{"65 down 100,110", "1 down 200,150", "65 up 200,150",
                               "6 down 200,150",  "6 up 200,150",   "1 up 200,150"};
    QStringList recorded;
    for (const QString &call : withoutWarmUp(calls))
        recorded << call.mid(QStringLiteral("3:key ").size());
    QCOMPARE(recorded, expected);
    QCOMPARE(withoutWarmUp(seen), expected);

    devices.at(0)->stopRecording();
    QTRY_VERIFY(!widget->isKeyPollerRunning());
}

void TestProfileSwitching::activeWindowSwitchesOnceAndIsLookedUpOnce()
{
    if (const QString missing = XvfbServer::missingReason(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY2(startServer(), "Xvfb started");
    Display *x = XOpenDisplay(server->displayName().constData());
    QVERIFY(x);
    const Window root = DefaultRootWindow(x);
    const Atom active = XInternAtom(x, "_NET_ACTIVE_WINDOW", False);
    const Atom pidAtom = XInternAtom(x, "_NET_WM_PID", False);
    auto makeWindow = [&](unsigned long pid) {
        const Window w = XCreateSimpleWindow(x, root, 0, 0, 10, 10, 0, 0, 0);
        if (pid)
            XChangeProperty(x, w, pidAtom, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(&pid), 1);
        return w;
    };
    // No window manager here: the test announces the activations itself.
    auto activate = [&](Window w) {
        XChangeProperty(x, root, active, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char *>(&w), 1);
        XSync(x, False);
    };
    const Window ours = makeWindow(QCoreApplication::applicationPid());
    // Every window made here is this program's, which the server names; an id whose client
    // part names no client of the server has no program to find.
    const Window anonymous = Window(0x1f400001);
    activate(ours);

    X11ForegroundApp desktop(server->displayName());
    ForegroundApp::setInstance(&desktop);
    addDevice(3);
    const QString self = QStringLiteral("3:app ") + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    widget->checkForegroundWindowFileName();
    QCOMPARE(calls, QStringList{self});
    QCOMPARE(desktop.lookUps(), 1);
    for (int i = 0; i < 5; ++i)
        widget->checkForegroundWindowFileName();
    QCOMPARE(calls, QStringList{self});
    QCOMPARE(desktop.lookUps(), 1);

    // Another window of the same program: looked up once, no switch.
    const Window again = makeWindow(QCoreApplication::applicationPid());
    activate(again);
    QTRY_VERIFY((widget->checkForegroundWindowFileName(), desktop.lookUps() == 2));
    QCOMPARE(calls, QStringList{self});

    // A window whose program cannot be found: one switch to the empty name.
    activate(anonymous);
    QTRY_VERIFY((widget->checkForegroundWindowFileName(), desktop.lookUps() == 3));
    for (int i = 0; i < 3; ++i)
        widget->checkForegroundWindowFileName();
    QCOMPARE(calls, (QStringList{self, QStringLiteral("3:app ")}));
    QCOMPARE(desktop.lookUps(), 3);

    // Watched, the activations arrive without anyone asking, one call for each; a property
    // of the root window that names no activation calls nothing.
    {
        QObject context;
        int announced = 0;
        QVERIFY(desktop.watch(&context, [&] {
            ++announced;
            widget->checkForegroundWindowFileName();
        }));
        const long value = 1;
        XChangeProperty(x, root, XInternAtom(x, "KELM_UNRELATED", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&value), 1);
        activate(ours);
        QTRY_COMPARE(announced, 1);
        QCOMPARE(calls, (QStringList{self, QStringLiteral("3:app "), self}));
        QCOMPARE(desktop.lookUps(), 4);
        activate(anonymous);
        QTRY_COMPARE(announced, 2);
        QCOMPARE(calls, (QStringList{self, QStringLiteral("3:app "), self, QStringLiteral("3:app ")}));
        QCOMPARE(desktop.lookUps(), 5);
    }

    ForegroundApp::setInstance(&foreground);
    XCloseDisplay(x);
}

QTEST_MAIN(TestProfileSwitching)
#include "tst_profileswitching.moc"
