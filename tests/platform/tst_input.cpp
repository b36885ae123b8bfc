#include "platform/input/desktopinput.h"
#include "platform/input/scriptedinput.h"
#include "platform/input/x11input.h"
#include "platform/input/x11keymap.h"
#include "tests/kit/xvfbserver.h"

#include <QTest>

#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <memory>
#include <thread>

// Xlib's macros clash with Qt Test's names.
#undef None
#undef Bool

namespace {

// A connection of the test's own, so key presses reach the server independently of the layer.
struct XConnection
{
    explicit XConnection(const QByteArray &name) : display(XOpenDisplay(name.constData())) {}
    ~XConnection()
    {
        if (display)
            XCloseDisplay(display);
    }
    void key(unsigned int keycode, bool down)
    {
        XTestFakeKeyEvent(display, keycode, down, CurrentTime);
        XSync(display, False);
    }
    void button(unsigned int button, bool down)
    {
        XTestFakeButtonEvent(display, button, down, CurrentTime);
        XSync(display, False);
    }
    Display *display;
};

} // namespace

class TestInput : public QObject
{
    Q_OBJECT
private slots:
    void keysymTable_data();
    void keysymTable();
    void keysOfKeyboardLevels_data();
    void keysOfKeyboardLevels();
    void everySentKeysymReadsBack();
    void noDisplayFailsCleanly();
    void scriptedFramesAndInjections();

    void x11KeyStateSeesXTestKeys_data();
    void x11KeyStateSeesXTestKeys();
    void x11KeyStateSeesButtons_data();
    void x11KeyStateSeesButtons();
    void x11ButtonToggleStateFlipsWithEachPress();
    void x11InjectsKeysButtonsAndMoves();
    void x11WaitsReportChangesAndMotion();
    void x11ServerGoingAwayIsNotFatal();

private:
    bool startServer();
    std::unique_ptr<XvfbServer> server;
};

bool TestInput::startServer()
{
    server = std::make_unique<XvfbServer>();
    QString error;
    if (!server->start(&error)) {
        server.reset();
        qWarning().noquote() << error;
        return false;
    }
    return true;
}

void TestInput::keysymTable_data()
{
    QTest::addColumn<qulonglong>("keysym");
    QTest::addColumn<uint>("vk");
    QTest::newRow("a lower case") << qulonglong(XK_a) << 0x41u;
    QTest::newRow("Z upper case") << qulonglong(XK_Z) << 0x5Au;
    QTest::newRow("digit 0") << qulonglong(XK_0) << 0x30u;
    QTest::newRow("Return") << qulonglong(XK_Return) << 0x0Du;
    QTest::newRow("keypad Enter is Enter") << qulonglong(XK_KP_Enter) << 0x0Du;
    QTest::newRow("keypad 9") << qulonglong(XK_KP_9) << 0x69u;
    QTest::newRow("keypad divide") << qulonglong(XK_KP_Divide) << 0x6Fu;
    QTest::newRow("F24") << qulonglong(XK_F24) << 0x87u;
    QTest::newRow("left Shift") << qulonglong(XK_Shift_L) << 0xA0u;
    QTest::newRow("right Alt") << qulonglong(XK_Alt_R) << 0xA5u;
    QTest::newRow("AltGr is right Alt") << qulonglong(XK_ISO_Level3_Shift) << 0xA5u;
    QTest::newRow("left Super is LWin") << qulonglong(XK_Super_L) << 0x5Bu;
    QTest::newRow("Menu is AppsKey") << qulonglong(XK_Menu) << 0x5Du;
    QTest::newRow("grave") << qulonglong(XK_grave) << 0xC0u;
    QTest::newRow("apostrophe") << qulonglong(XK_apostrophe) << 0xDEu;
    QTest::newRow("102nd key") << qulonglong(XK_less) << 0xE2u;
    QTest::newRow("media play") << qulonglong(XF86XK_AudioPlay) << 0xB3u;
    QTest::newRow("calculator is Launch_App2") << qulonglong(XF86XK_Calculator) << 0xB7u;
    QTest::newRow("unknown keysym") << qulonglong(XK_eacute) << 0u;
}

void TestInput::keysymTable()
{
    QFETCH(qulonglong, keysym);
    QFETCH(uint, vk);
    QCOMPARE(X11Keymap::virtualKeyOfKeysym(keysym), vk);
}

void TestInput::keysOfKeyboardLevels_data()
{
    QTest::addColumn<qulonglong>("level1");
    QTest::addColumn<qulonglong>("level2");
    QTest::addColumn<uint>("vk");
    QTest::newRow("letter key") << qulonglong(XK_q) << qulonglong(XK_Q) << 0x51u;
    QTest::newRow("keypad 7 counts as its digit") << qulonglong(XK_KP_Home) << qulonglong(XK_KP_7) << 0x67u;
    QTest::newRow("keypad dot counts as its digit") << qulonglong(XK_KP_Delete) << qulonglong(XK_KP_Decimal) << 0x6Eu;
    QTest::newRow("shifted digit layout") << qulonglong(XK_ampersand) << qulonglong(XK_1) << 0x31u;
    QTest::newRow("comma key not the 102nd key") << qulonglong(XK_comma) << qulonglong(XK_less) << 0xBCu;
    QTest::newRow("no key") << qulonglong(XK_eacute) << qulonglong(XK_Eacute) << 0u;
}

void TestInput::keysOfKeyboardLevels()
{
    QFETCH(qulonglong, level1);
    QFETCH(qulonglong, level2);
    QFETCH(uint, vk);
    QCOMPARE(X11Keymap::virtualKeyOfKey(level1, level2), vk);
}

void TestInput::everySentKeysymReadsBack()
{
    int withKeysym = 0;
    for (uint vk = 0; vk < 256; ++vk) {
        const unsigned long keysym = X11Keymap::keysymOfVirtualKey(vk);
        if (!keysym)
            continue;
        ++withKeysym;
        const uint expected = vk == 0x10 ? 0xA0u : vk == 0x11 ? 0xA2u : vk == 0x12 ? 0xA4u : vk;
        QVERIFY2(X11Keymap::virtualKeyOfKeysym(keysym) == expected, qPrintable(QString::number(vk, 16)));
    }
    // Every named key code but the mouse buttons has a keysym.
    QVERIFY(withKeysym >= 140);
}

void TestInput::noDisplayFailsCleanly()
{
    X11Input input(":65000");
    QVERIFY(!input.isAvailable());
    QVERIFY(!input.canInject());
    QVERIFY(input.unavailableReason().contains(":65000"));
    QVERIFY(input.sample().down.none());
    QCOMPARE(input.cursorPos(), QPoint());
    input.sendKey(0x41, true);
    input.sendMouseButton(MouseButton::Left, true);
    input.sendWheel(1, Qt::Vertical);
    input.moveCursorBy(1, 1);
    input.moveCursorTo(QPoint(1, 1));

    const QByteArray saved = qgetenv("DISPLAY");
    const QByteArray session = qgetenv("XDG_SESSION_TYPE");
    qunsetenv("DISPLAY");
    qunsetenv("XDG_SESSION_TYPE");
    {
        X11Input unset;
        QVERIFY(!unset.isAvailable());
        QVERIFY(unset.unavailableReason().contains("DISPLAY is not set"));
    }
    qputenv("XDG_SESSION_TYPE", "wayland");
    {
        X11Input wayland;
        QVERIFY(!wayland.isAvailable());
        QVERIFY(wayland.unavailableReason().contains("Wayland"));
    }
    if (!saved.isNull())
        qputenv("DISPLAY", saved);
    if (!session.isNull())
        qputenv("XDG_SESSION_TYPE", session);
    else
        qunsetenv("XDG_SESSION_TYPE");
}

void TestInput::scriptedFramesAndInjections()
{
    ScriptedInput input;
    DesktopInput::setInstance(&input);
    QCOMPARE(DesktopInput::instance(), &input);

    input.queueFrames({{0x41}, {0xA1}, {}});
    QVERIFY(input.sample().down[0x41]);
    const KeyStateSample shifted = input.sample();
    QVERIFY(shifted.down[0xA1]);
    QVERIFY2(shifted.down[0x10], "right Shift holds the generic Shift too");
    QVERIFY(!shifted.down[0x41]);
    QVERIFY(input.sample().down.none());
    QVERIFY2(input.sample().down.none(), "the last frame holds");
    QCOMPARE(input.samplesTaken(), 4);

    input.setCursor(QPoint(5, 5));
    input.sendKey(0x42, true);
    input.sendMouseButton(MouseButton::X2, true);
    input.moveCursorBy(10, -5);
    input.sendWheel(-2, Qt::Vertical);
    const KeyStateSample after = input.sample();
    QVERIFY(after.down[0x42]);
    QVERIFY(after.down[0x06]);
    QCOMPARE(after.cursor, QPoint(15, 0));
    const QList<InjectedInput> expected = {
        InjectedInput::key(0x42, true),
        InjectedInput::button(0x06, true),
        InjectedInput::moveBy(10, -5),
        InjectedInput::wheel(-2, Qt::Vertical),
    };
    QCOMPARE(input.injected(), expected);

    DesktopInput::setInstance(nullptr);
    QVERIFY(DesktopInput::instance() != &input);
}

void TestInput::x11KeyStateSeesXTestKeys_data()
{
    QTest::addColumn<qulonglong>("keysym");
    QTest::addColumn<QList<uint>>("vks");
    QTest::newRow("a") << qulonglong(XK_a) << QList<uint>{0x41};
    QTest::newRow("Return") << qulonglong(XK_Return) << QList<uint>{0x0D};
    QTest::newRow("F5") << qulonglong(XK_F5) << QList<uint>{0x74};
    QTest::newRow("keypad 7") << qulonglong(XK_KP_7) << QList<uint>{0x67};
    QTest::newRow("left Shift with generic Shift") << qulonglong(XK_Shift_L) << QList<uint>{0xA0, 0x10};
    QTest::newRow("right Control with generic Ctrl") << qulonglong(XK_Control_R) << QList<uint>{0xA3, 0x11};
    QTest::newRow("left Super") << qulonglong(XK_Super_L) << QList<uint>{0x5B};
    QTest::newRow("semicolon") << qulonglong(XK_semicolon) << QList<uint>{0xBA};
}

void TestInput::x11KeyStateSeesXTestKeys()
{
    QFETCH(qulonglong, keysym);
    QFETCH(QList<uint>, vks);
    if (const QString missing = XvfbServer::missingReason(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    if (!server && !startServer())
        QFAIL("Xvfb did not start");
    XConnection x(server->displayName());
    QVERIFY(x.display);
    const unsigned int keycode = XKeysymToKeycode(x.display, keysym);
    QVERIFY2(keycode != 0, "the server's keymap has the key");

    // Following the raw events, then reading the keymap on every sample.
    for (bool xinput2 : {true, false}) {
        X11Input input(server->displayName(), xinput2);
        QVERIFY(input.isAvailable());
        QCOMPARE(input.watchesChanges(), xinput2);
        QVERIFY(input.sample().down.none());
        const quint64 before = input.changeCount();
        x.key(keycode, true);
        QTRY_COMPARE(int(input.sample().down.count()), int(vks.size()));
        const KeyStateSample held = input.sample();
        for (uint vk : vks)
            QVERIFY2(held.down[vk], qPrintable(QString::number(vk, 16)));
        QCOMPARE(input.changeCount() != before, xinput2);
        x.key(keycode, false);
        QTRY_VERIFY(input.sample().down.none());
    }
}

void TestInput::x11KeyStateSeesButtons_data()
{
    QTest::addColumn<uint>("button");
    QTest::addColumn<uint>("vk");
    QTest::newRow("left") << 1u << 0x01u;
    QTest::newRow("right") << 3u << 0x02u;
    QTest::newRow("middle") << 2u << 0x04u;
    QTest::newRow("back side button") << 8u << 0x05u;
    QTest::newRow("forward side button") << 9u << 0x06u;
}

void TestInput::x11KeyStateSeesButtons()
{
    QFETCH(uint, button);
    QFETCH(uint, vk);
    if (const QString missing = XvfbServer::missingReason(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    if (!server && !startServer())
        QFAIL("Xvfb did not start");
    XConnection x(server->displayName());
    QVERIFY(x.display);
    for (bool xinput2 : {true, false}) {
        X11Input input(server->displayName(), xinput2);
        QVERIFY(input.isAvailable());
        x.button(button, true);
        QTRY_VERIFY(input.sample().down[vk]);
        QCOMPARE(int(input.sample().down.count()), 1);
        x.button(button, false);
        QTRY_VERIFY(input.sample().down.none());
    }
}

void TestInput::x11ButtonToggleStateFlipsWithEachPress()
{
    if (const QString missing = XvfbServer::missingReason(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    if (!server && !startServer())
        QFAIL("Xvfb did not start");
    XConnection x(server->displayName());
    QVERIFY(x.display);
    for (bool xinput2 : {true, false}) {
        X11Input input(server->displayName(), xinput2);
        QVERIFY(input.isAvailable());
        const bool before = input.sample().toggled[VirtualKey::LButton];
        for (int press = 1; press <= 2; ++press) {
            x.button(1, true);
            QTRY_VERIFY(input.sample().down[VirtualKey::LButton]);
            x.button(1, false);
            QTRY_VERIFY(!input.sample().down[VirtualKey::LButton]);
            // Released, yet the key state is not zero after an odd number of presses.
            const bool odd = press % 2 == 1;
            QCOMPARE(input.sample().toggled[VirtualKey::LButton], before != odd);
            QCOMPARE(input.sample().downOrToggled(VirtualKey::LButton), before != odd);
        }
    }
}

void TestInput::x11InjectsKeysButtonsAndMoves()
{
    if (const QString missing = XvfbServer::missingReason(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    if (!server && !startServer())
        QFAIL("Xvfb did not start");
    X11Input input(server->displayName());
    QVERIFY(input.canInject());

    input.sendKey(0x12, true);
    QTRY_VERIFY2(input.sample().down[0xA4], "generic Alt presses left Alt");
    input.sendKey(0x12, false);
    QTRY_VERIFY(!input.sample().down[0xA4]);
    input.sendKey(0xE2, true);
    QTRY_VERIFY(input.sample().down[0xE2]);
    input.sendKey(0xE2, false);
    input.sendMouseButton(MouseButton::Right, true);
    QTRY_VERIFY(input.sample().down[0x02]);
    input.sendMouseButton(MouseButton::Right, false);
    input.sendWheel(3, Qt::Vertical);
    QTRY_VERIFY(input.sample().down.none());

    input.moveCursorTo(QPoint(100, 200));
    QCOMPARE(input.cursorPos(), QPoint(100, 200));
    input.moveCursorBy(10, -5);
    QCOMPARE(input.cursorPos(), QPoint(110, 195));
    // The image takes the position from the motion events.
    QTRY_COMPARE(input.sample().cursor, QPoint(110, 195));
}

void TestInput::x11WaitsReportChangesAndMotion()
{
    if (const QString missing = XvfbServer::missingReason(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    if (!server && !startServer())
        QFAIL("Xvfb did not start");
    XConnection x(server->displayName());
    X11Input input(server->displayName());
    QVERIFY(input.watchesChanges());
    std::atomic<bool> keepWaiting{true};

    // Nothing happens: the wait ends by its time limit and reports no change.
    quint64 seen = input.changeCount();
    QVERIFY(!input.waitForChange(seen, keepWaiting, 20));

    // A key pressed from another connection ends the wait.
    const unsigned int keycode = XKeysymToKeycode(x.display, XK_b);
    x.key(keycode, true);
    QVERIFY(input.waitForChange(seen, keepWaiting, 5000));
    QTRY_VERIFY(input.sample().down[0x42]);
    x.key(keycode, false);
    QTRY_VERIFY(!input.sample().down[0x42]);

    // A cleared flag and a wake end a wait without a limit.
    seen = input.changeCount();
    std::atomic<bool> woken{false};
    std::thread waiter([&] {
        input.waitForChange(seen, keepWaiting, -1);
        woken = true;
    });
    keepWaiting = false;
    input.wakeWaiters();
    waiter.join();
    QVERIFY(woken.load());

    // Motion is reported once, to the object that asked, on its thread.
    QObject context;
    int calls = 0;
    QVERIFY(input.callOnNextMotion(&context, [&calls] { ++calls; }));
    XTestFakeMotionEvent(x.display, -1, 40, 50, CurrentTime);
    XSync(x.display, False);
    QTRY_COMPARE(calls, 1);
    QCOMPARE(input.sample().cursor, QPoint(40, 50));
    XTestFakeMotionEvent(x.display, -1, 60, 70, CurrentTime);
    XSync(x.display, False);
    QTRY_COMPARE(input.sample().cursor, QPoint(60, 70));
    QTest::qWait(20);
    QCOMPARE(calls, 1);

    // A cancelled call never comes.
    QVERIFY(input.callOnNextMotion(&context, [&calls] { ++calls; }));
    input.cancelMotionCalls(&context);
    XTestFakeMotionEvent(x.display, -1, 80, 90, CurrentTime);
    XSync(x.display, False);
    QTRY_COMPARE(input.sample().cursor, QPoint(80, 90));
    QTest::qWait(20);
    QCOMPARE(calls, 1);

    // Without XInput 2 the layer reads afresh and does not wait.
    X11Input reading(server->displayName(), false);
    QVERIFY(!reading.watchesChanges());
    QVERIFY(!reading.waitForChange(reading.changeCount(), keepWaiting, -1));
    QVERIFY(!reading.callOnNextMotion(&context, [] {}));
}

void TestInput::x11ServerGoingAwayIsNotFatal()
{
    if (const QString missing = XvfbServer::missingReason(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    XvfbServer own;
    QString error;
    QVERIFY2(own.start(&error), qPrintable(error));
    X11Input input(own.displayName());
    QVERIFY(input.isAvailable());
    own.stop();
    input.sample();
    input.sendKey(0x41, true);
    QVERIFY(!input.isAvailable());
    QVERIFY(input.unavailableReason().contains("lost"));
}

QTEST_GUILESS_MAIN(TestInput)
#include "tst_input.moc"
