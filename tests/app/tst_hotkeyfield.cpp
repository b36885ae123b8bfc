// The profile hot-key field of a device page on a real X display: combinations pressed through
// XTest are stored in the parser's form, registered, and switch the profile when pressed again;
// a combination another X client holds is refused with the page's message and the stored key
// stays. The program runs itself again under xvfb-run with the xcb platform.

#include "app/devicefamilies.h"
#include "app/kelm.h"
#include "app/widget.h"
#include "devices/drask/drask.h"
#include "devices/korvoq7/korvorgbq7.h"
#include "devices/korvorgb/korvorgb.h"
#include "devices/tolm/tolm.h"
#include "framework/devicewindow/devicepagewindow.h"
#include "framework/hiddevice.h"
#include "framework/qmlview.h"
#include "sim/simbus.h"
#include "sim/simcatalogue.h"
#include "sim/simdevice.h"
#include "tests/kit/pagedriver.h"
#include "tests/kit/screenshot.h"
#include "tests/kit/testkit.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Xlib's macros clash with Qt's names.
#undef None
#undef Bool
#undef KeyPress
#undef KeyRelease

namespace {

using KeySyms = QList<unsigned long>;

// The families whose profiles have hot keys: a simulated device and its window's pack.
struct Family
{
    const char *name;
    quint16 productId;
    const char *pack;
};
constexpr Family Families[] = {
    {"Drask", 0xB401, "drask.qrs"},
    {"Tolm", 0xB409, "tolm.qrs"},
    {"Korvo R7 RGB", 0xB50A, "korvoRGB.qrs"},
    {"Korvo Q7 RGB", 0xB50D, "KorvoQ7.qrs"},
};

// The device's current profile, whichever family it is.
int currentProfile(HIDDevice *device)
{
    if (auto *d = qobject_cast<Drask *>(device))
        return d->currentProfileIndex();
    if (auto *d = qobject_cast<Tolm *>(device))
        return d->currentProfileIndex();
    if (auto *d = qobject_cast<KorvoRGB *>(device))
        return d->currentProfileIndex();
    if (auto *d = qobject_cast<KorvoRGBQ7 *>(device))
        return d->currentProfileIndex();
    return -1;
}

// Presses the keys in order and lets them go in reverse order.
void press(Display *x, const KeySyms &keys)
{
    for (unsigned long key : keys)
        XTestFakeKeyEvent(x, XKeysymToKeycode(x, key), 1, 0);
    for (auto it = keys.crbegin(); it != keys.crend(); ++it)
        XTestFakeKeyEvent(x, XKeysymToKeycode(x, *it), 0, 0);
    XFlush(x);
}

} // namespace

class TestHotKeyField : public QObject
{
    Q_OBJECT
public:
    static void initMain();

private slots:
    void initTestCase();
    void cleanup();
    void pressedCombinationIsStoredRegisteredAndSwitches_data();
    void pressedCombinationIsStoredRegisteredAndSwitches();
    void combinationAnotherClientHoldsIsRefused_data();
    void combinationAnotherClientHoldsIsRefused();
    void combinationAnotherProfileHoldsIsRefused_data();
    void combinationAnotherProfileHoldsIsRefused();
    void typingKeysAreNoHotKeys_data();
    void typingKeysAreNoHotKeys();

private:
    QQuickItem *item(const char *name) const
    {
        return qobject_cast<QQuickItem *>(window->view()->findObject(QLatin1String(name)));
    }
    bool focusField();
    void open(const Family &family);
    QString storedHotKey(int profile);

    Display *x = nullptr;
    std::unique_ptr<TempProgramFolder> folder;
    std::unique_ptr<SimBusScope> scope;
    std::unique_ptr<SimDevice> sim;
    std::unique_ptr<Widget> widget;
    DevicePageWindow *window = nullptr;
    HIDDevice *device = nullptr;
    int did = -1;
};

void TestHotKeyField::initMain()
{
    if (qEnvironmentVariableIsSet("KELM_HOTKEY_FIELD_XVFB"))
        return;
    // The same program and arguments, on a display of its own.
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    std::vector<std::string> args{"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"};
    char exe[4096] = {};
    if (readlink("/proc/self/exe", exe, sizeof exe - 1) <= 0)
        return;
    args.emplace_back(exe);
    size_t start = all.find('\0');
    while (start != std::string::npos && start + 1 < all.size()) {
        const size_t end = all.find('\0', start + 1);
        args.push_back(all.substr(start + 1, end - start - 1));
        start = end;
    }
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv("KELM_HOTKEY_FIELD_XVFB", "1", 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    execvp("xvfb-run", argv.data());
    // No xvfb-run: the tests skip.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

void TestHotKeyField::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("no X display (xvfb-run missing)");
    x = XOpenDisplay(nullptr);
    QVERIFY(x);
    int event = 0, error = 0, major = 0, minor = 0;
    QVERIFY(XTestQueryExtension(x, &event, &error, &major, &minor));
    registerDeviceFamilies();
}

void TestHotKeyField::open(const Family &family)
{
    folder = std::make_unique<TempProgramFolder>();
    QVERIFY(folder->copyBuilt({"basic.qrs", "index.qrs", "kelm.qrs", family.pack}));
    scope = std::make_unique<SimBusScope>();
    sim = SimCatalogue::make(family.productId);
    QVERIFY(sim);
    scope->bus().plug(sim.get());
    widget = std::make_unique<Widget>();
    QVERIFY(QTest::qWaitFor([&] { return !widget->foundDevices.isEmpty(); }, 10000));
    did = widget->foundDevices.first().did;
    widget->settingsWindow->showDevice(did, widget->foundDevices.first().hidPath);
    window = qobject_cast<DevicePageWindow *>(widget->settingsWindow->deviceWindow(did));
    QVERIFY(window);
    device = HIDDevice::cachedDevices().value(did);
    QVERIFY(device);
    QVERIFY(QTest::qWaitForWindowExposed(window->window()));
    QTRY_VERIFY(item("tfHotKey") && item("tfHotKey")->isVisible());
    QTRY_COMPARE(item("menu")->property("currentProfile").toInt(), currentProfile(device));
}

QString TestHotKeyField::storedHotKey(int profile)
{
    QString key;
    QMetaObject::invokeMethod(window, "getProfileHotKey", Q_RETURN_ARG(QString, key), Q_ARG(int, profile));
    return key;
}

void TestHotKeyField::cleanup()
{
    if (widget && widget->settingsWindow && !widget->foundDevices.isEmpty())
        widget->settingsWindow->removeDevice(did, widget->foundDevices.first().hidPath);
    widget.reset();
    if (sim)
        scope->bus().unplug(sim.get());
    sim.reset();
    scope.reset();
    folder.reset();
    window = nullptr;
    device = nullptr;
}

bool TestHotKeyField::focusField()
{
    QWidget *top = window->window();
    top->raise();
    top->activateWindow();
    XSetInputFocus(x, Window(top->winId()), RevertToParent, CurrentTime);
    XSync(x, 0);
    window->view()->setFocus(Qt::OtherFocusReason);
    QQuickItem *field = item("tfHotKey");
    field->forceActiveFocus();
    return QTest::qWaitFor([&] { return field->hasActiveFocus() && window->view()->hasFocus(); }, 5000);
}

void TestHotKeyField::pressedCombinationIsStoredRegisteredAndSwitches_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<KeySyms>("keys");
    QTest::addColumn<QString>("stored");
    struct Combination
    {
        const char *name;
        KeySyms keys;
        const char *stored;
    };
    const Combination combinations[] = {
        {"Win+A", {XK_Super_L, XK_a}, "Meta+A"},
        {"Ctrl+Backspace", {XK_Control_L, XK_BackSpace}, "Ctrl+Backspace"},
        {"Ctrl+Pause", {XK_Control_L, XK_Pause}, "Ctrl+Pause"},
        {"Ctrl+Backslash", {XK_Control_L, XK_backslash}, "Ctrl+\\"},
        // Num Lock is off on the server: the keypad's 1 is its End.
        {"Ctrl+Keypad 1", {XK_Control_L, XK_KP_1}, "Ctrl+Num+End"},
        {"Ctrl+Print", {XK_Control_L, XK_Print}, "Ctrl+Print"},
        {"Ctrl+Alt+1", {XK_Control_L, XK_Alt_L, XK_1}, "Ctrl+Alt+1"},
        {"Ctrl+F5", {XK_Control_L, XK_F5}, "Ctrl+F5"},
    };
    for (int f = 0; f < int(std::size(Families)); ++f) {
        for (const Combination &c : combinations)
            QTest::addRow("%s: %s", Families[f].name, c.name) << f << c.keys << QString::fromLatin1(c.stored);
    }
}

void TestHotKeyField::pressedCombinationIsStoredRegisteredAndSwitches()
{
    QFETCH(int, family);
    QFETCH(KeySyms, keys);
    QFETCH(QString, stored);
    open(Families[family]);
    const int profile = currentProfile(device);
    QVERIFY(profile >= 0);
    QVERIFY(focusField());
    press(x, keys);
    QTRY_COMPARE(storedHotKey(profile), stored);
    QCOMPARE(item("tfHotKey")->property("text").toString(), stored);
    QCOMPARE(item("txtHotKeyMessage")->isVisible(), false);

    // Leaving the field registers the profiles' hot keys again.
    item("tfProfileName")->forceActiveFocus();
    const int other = profile == 0 ? 1 : 0;
    QVERIFY(QMetaObject::invokeMethod(window, "setCurrentProfile", Q_ARG(int, other)));
    QTRY_COMPARE(currentProfile(device), other);
    // Typed anywhere on the desktop, the combination switches back to its profile.
    XSetInputFocus(x, DefaultRootWindow(x), RevertToParent, CurrentTime);
    XSync(x, 0);
    press(x, keys);
    QTRY_COMPARE(currentProfile(device), profile);
}

void TestHotKeyField::combinationAnotherClientHoldsIsRefused_data()
{
    QTest::addColumn<int>("family");
    for (int f = 0; f < int(std::size(Families)); ++f)
        QTest::newRow(Families[f].name) << f;
}

void TestHotKeyField::combinationAnotherClientHoldsIsRefused()
{
    QFETCH(int, family);
    open(Families[family]);
    const int profile = currentProfile(device);
    // The profile has a hot key already.
    QString kept;
    QVERIFY(QMetaObject::invokeMethod(window, "setProfileHotKey", Q_RETURN_ARG(QString, kept), Q_ARG(int, profile),
                                      Q_ARG(QString, QStringLiteral("Ctrl+F7"))));
    QCOMPARE(kept, QStringLiteral("Ctrl+F7"));
    // Another client holds Ctrl+F6 on the desktop. Its presses go to that client, so the page's
    // field is handed the combination as a key press would hand it.
    Display *other = XOpenDisplay(nullptr);
    QVERIFY(other);
    XGrabKey(other, XKeysymToKeycode(other, XK_F6), ControlMask, DefaultRootWindow(other), 1, GrabModeAsync,
             GrabModeAsync);
    XSync(other, 0);
    QObject *menu = window->view()->findObject(QStringLiteral("menu"));
    QVERIFY(menu);
    QVariant accepted;
    QVERIFY(QMetaObject::invokeMethod(menu, "setHotKey", Q_RETURN_ARG(QVariant, accepted),
                                      Q_ARG(QVariant, QStringLiteral("Ctrl+F6"))));
    XCloseDisplay(other);
    QCOMPARE(accepted.toBool(), false);
    const QString message = item("txtHotKeyMessage")->property("text").toString();
    QVERIFY2(message.startsWith(QLatin1String("This hot key is already used or cannot be registered.")),
             qPrintable(message));
    QVERIFY2(message.contains(QLatin1String("Another program holds Ctrl+F6")), qPrintable(message));
    QCOMPARE(storedHotKey(profile), QStringLiteral("Ctrl+F7"));
    QCOMPARE(item("tfHotKey")->property("text").toString(), QStringLiteral("Ctrl+F7"));
}

void TestHotKeyField::combinationAnotherProfileHoldsIsRefused_data()
{
    combinationAnotherClientHoldsIsRefused_data();
}

// Another profile's hot key pressed into the field reaches the field, not the program's own
// grab: the window stays on its profile and the page names the profile that holds the keys.
void TestHotKeyField::combinationAnotherProfileHoldsIsRefused()
{
    QFETCH(int, family);
    open(Families[family]);
    const int profile = currentProfile(device);
    const int holder = profile == 3 ? 2 : 3;
    QString kept;
    QVERIFY(QMetaObject::invokeMethod(window, "setProfileHotKey", Q_RETURN_ARG(QString, kept), Q_ARG(int, holder),
                                      Q_ARG(QString, QStringLiteral("Ctrl+Alt+1"))));
    QCOMPARE(kept, QStringLiteral("Ctrl+Alt+1"));
    QVERIFY(focusField());
    const QPointF fieldAt = item("tfHotKey")->mapToScene(QPointF());
    press(x, {XK_Control_L, XK_Alt_L, XK_1});
    QTRY_VERIFY(item("txtHotKeyMessage")->isVisible());
    // The refusal moves no control: the next click lands where the user aims.
    QVERIFY(!QTest::qWaitFor([&] { return item("tfHotKey")->mapToScene(QPointF()) != fieldAt; }, 500));
    QCOMPARE(currentProfile(device), profile);
    QCOMPARE(item("menu")->property("currentProfile").toInt(), profile);
    QObject *holderButton = PageDriver::findDeep(window->view()->rootObject(), QStringLiteral("btnProfile%1").arg(holder));
    QVERIFY(holderButton);
    const QString holderName = holderButton->property("text").toString();
    QCOMPARE(item("txtHotKeyMessage")->property("text").toString(),
             QStringLiteral("Ctrl+Alt+1 is already the hot key of %1.").arg(holderName));
    QCOMPARE(storedHotKey(profile), QString());
    QVERIFY(Screenshot::keep(window->view()->grabFramebuffer(),
                             QStringLiteral("truth-hot-key-refused-%1.png").arg(QLatin1String(QTest::currentDataTag()))));
    // Once the field is left, the combination switches to its profile again.
    item("tfProfileName")->forceActiveFocus();
    XSetInputFocus(x, DefaultRootWindow(x), RevertToParent, CurrentTime);
    XSync(x, 0);
    press(x, {XK_Control_L, XK_Alt_L, XK_1});
    QTRY_COMPARE(currentProfile(device), holder);
}

void TestHotKeyField::typingKeysAreNoHotKeys_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<KeySyms>("keys");
    // 1: the focus moves on, -1: back, 0: it stays in the field.
    QTest::addColumn<int>("focusMoves");
    // The page says why the key is refused; Tab, Shift+Tab and Esc say nothing.
    QTest::addColumn<bool>("refused");
    struct Typed
    {
        const char *name;
        KeySyms keys;
        int focusMoves;
        bool refused;
    };
    const Typed typed[] = {
        {"Tab", {XK_Tab}, 1, false},
        {"Shift+Tab", {XK_Shift_L, XK_Tab}, -1, false},
        {"Esc", {XK_Escape}, 0, false},
        {"A", {XK_a}, 0, true},
        {"Enter", {XK_Return}, 0, true},
        {"Space", {XK_space}, 0, true},
        {"Shift+A", {XK_Shift_L, XK_a}, 0, true},
    };
    // The field is the same on every family: two of them.
    for (int f : {0, 1}) {
        for (const Typed &t : typed)
            QTest::addRow("%s: %s", Families[f].name, t.name) << f << t.keys << t.focusMoves << t.refused;
    }
}

// A key typed with is never stored: Tab would switch profiles in every terminal. Tab and
// Shift+Tab go on to the neighbouring controls, Esc leaves the stored key.
void TestHotKeyField::typingKeysAreNoHotKeys()
{
    QFETCH(int, family);
    QFETCH(KeySyms, keys);
    QFETCH(int, focusMoves);
    QFETCH(bool, refused);
    open(Families[family]);
    const int profile = currentProfile(device);
    QString kept;
    QVERIFY(QMetaObject::invokeMethod(window, "setProfileHotKey", Q_RETURN_ARG(QString, kept), Q_ARG(int, profile),
                                      Q_ARG(QString, QStringLiteral("Ctrl+F8"))));
    QCOMPARE(kept, QStringLiteral("Ctrl+F8"));
    QVERIFY(QMetaObject::invokeMethod(window->view()->findObject(QStringLiteral("menu")), "refreshProfile"));
    QCOMPARE(item("tfHotKey")->property("text").toString(), QStringLiteral("Ctrl+F8"));
    QVERIFY(focusField());
    QQuickItem *field = item("tfHotKey");
    QQuickItem *next = field->nextItemInFocusChain(true);
    QQuickItem *before = field->nextItemInFocusChain(false);
    press(x, keys);
    if (focusMoves != 0) {
        QTRY_VERIFY((focusMoves > 0 ? next : before)->hasActiveFocus());
    } else if (refused) {
        QTRY_VERIFY(item("txtHotKeyMessage")->isVisible());
        const QString message = item("txtHotKeyMessage")->property("text").toString();
        QVERIFY2(message.contains(QLatin1String("is a key for typing")), qPrintable(message));
        QVERIFY(field->hasActiveFocus());
    } else {
        // Nothing comes of it: wait as long as a stored key takes to show.
        QTest::qWait(300);
        QVERIFY(field->hasActiveFocus());
        QCOMPARE(item("txtHotKeyMessage")->isVisible(), false);
    }
    QCOMPARE(storedHotKey(profile), QStringLiteral("Ctrl+F8"));
    QCOMPARE(field->property("text").toString(), QStringLiteral("Ctrl+F8"));
    if (refused)
        QCOMPARE(item("txtHotKeyMessage")->isVisible(), true);
}

QTEST_MAIN(TestHotKeyField)
#include "tst_hotkeyfield.moc"
