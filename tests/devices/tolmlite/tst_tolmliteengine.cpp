#include "tolmliterig.h"

#include "framework/macrosoftplayer.h"
#include "framework/timerfile.h"
#include "platform/input/x11input.h"
#include "sim/simbus.h"
#include "sim/tolmlite/simtolmlite.h"
#include "tests/kit/xdisplaytools.h"
#include "tests/kit/xvfbserver.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QThread>

namespace {

constexpr uint F1 = 0x70; // key 1
constexpr uint F2 = 0x71; // key 2
constexpr uint F3 = 0x72; // key 3
constexpr uint F4 = 0x73; // key 4
constexpr uint F5 = 0x74; // key 5
constexpr uint F6 = 0x75; // key 6
constexpr uint KeyA = 0x41; // key 48
constexpr QPoint Start(100, 100);

// Counts the key changes the key-state poller reported. It is connected after the keyboard,
// so once it has seen a change the keyboard has handled it.
class Seen : public QObject
{
    Q_OBJECT
public:
    explicit Seen(KeyStateNotifier *keys)
    {
        connect(keys, &KeyStateNotifier::keyStateChanged, this, &Seen::onChange);
    }
    int count(uint vk, bool down) const { return changes.count({vk, down}); }
    QList<QPair<uint, bool>> changes;

public slots:
    void onChange(uint vk, bool down, qint64, QPoint) { changes.append({vk, down}); }
};

QStringList repeated(const QStringList &lines, int times)
{
    QStringList all;
    for (int i = 0; i < times; ++i)
        all += lines;
    return all;
}

} // namespace

class TestTolmLiteEngine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void modesPlayTheirPasses_data();
    void modesPlayTheirPasses();
    void modeZeroSecondPressStopsThirdPlaysAgain();
    void modeTwoPlaysUntilPressedAgain();
    void modeThreePlaysWhileHeldAndRestartsOnAPress();
    void keyUpAndMissingFilesStartNothing();
    void anotherMacroKeyStartsOnceTheOldMacroEnded();
    void nestedPressesStartAtMostOneMore();
    void macroTypingItsTriggerKeyEnds_data();
    void macroTypingItsTriggerKeyEnds();
    void endlessMacroTypingItsTriggerKeyEnds_data();
    void endlessMacroTypingItsTriggerKeyEnds();
    void textGoesThroughTheClipboard();
    void profileChangeStopsTheMacro();

    void keySounds_data();
    void keySounds();
    void doublePressCancelsTheTimer_data();
    void doublePressCancelsTheTimer();
    void pressOfAnotherKeyIsNoDoublePress();
    void everyKeyOfTheLayout_data();
    void everyKeyOfTheLayout();
    void stoppedMacroLeavesNoKeyDown_data();
    void stoppedMacroLeavesNoKeyDown();

private:
    // A macro key of the current profile; file names a macro of the macro folder.
    void setMacro(uint vk, const QString &file, const QStringList &lines, const QString &mode,
                  const QString &count = QStringLiteral("1"));
    void down(uint vk);
    void up(uint vk);
    void press(uint vk)
    {
        down(vk);
        up(vk);
    }
    bool waitIdle();
    QPoint cursor() { return x11->cursorPos(); }
    int passes() { return cursor().x() - Start.x(); }

    XvfbServer server;
    std::unique_ptr<X11Input> x11;
    // The keyboard on the bus; its keys reach the desktop through XTest.
    std::unique_ptr<SimBusScope> bus;
    SimTolmLite keyboard;
    std::unique_ptr<TolmLiteRig> rig;
    std::unique_ptr<Seen> seen;
    TolmLite *device = nullptr;
};

void TestTolmLiteEngine::initTestCase()
{
    if (const QString missing = XvfbServer::missingReason(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
}

void TestTolmLiteEngine::cleanupTestCase()
{
    server.stop();
}

void TestTolmLiteEngine::init()
{
    x11 = std::make_unique<X11Input>(server.displayName());
    QVERIFY(x11->canInject());
    QVERIFY(x11->watchesChanges());
    DesktopInput::setInstance(x11.get());
    bus = std::make_unique<SimBusScope>();
    bus->bus().plug(&keyboard);
    x11->moveCursorTo(Start);
    QCOMPARE(cursor(), Start);
    rig = std::make_unique<TolmLiteRig>();
    device = rig->make();
    QTRY_VERIFY(KeyStateNotifier::instance()->isPolling());
    seen = std::make_unique<Seen>(KeyStateNotifier::instance());
    // The key states are polled: a change shows only while it lasts until the next look.
    QVERIFY(QTest::qWaitFor([&] {
        x11->sendKey(VirtualKey::RShift, true);
        const bool came = QTest::qWaitFor([&] { return seen->count(VirtualKey::RShift, true) > 0; }, 100);
        x11->sendKey(VirtualKey::RShift, false);
        return came && QTest::qWaitFor([&] { return seen->count(VirtualKey::RShift, false) > 0; }, 100);
    }, 5000));
}

void TestTolmLiteEngine::cleanup()
{
    TolmLite::setDoublePressClock({});
    seen.reset();
    rig.reset();
    delete KeyStateNotifier::instance();
    bus->bus().unplug(&keyboard);
    bus.reset();
    QCOMPARE(keyboard.protocolErrors(), QStringList());
    for (uint vk : {F1, F2, F3, F4, F5, F6, KeyA})
        x11->sendKey(vk, false);
    DesktopInput::setInstance(nullptr);
    x11.reset();
}

void TestTolmLiteEngine::setMacro(uint vk, const QString &file, const QStringList &lines, const QString &mode,
                                  const QString &count)
{
    rig->macro(file, lines);
    const QStringList arguments{QStringLiteral("Macro/TOLMEssential/") + file, mode, count};
    device->currentProfile()->setKeyDefinition(device->keyIndexOf(vk), TolmLiteProfile::MacroFunction, &arguments);
}

void TestTolmLiteEngine::down(uint vk)
{
    const int before = seen->count(vk, true);
    keyboard.setKeyDown(vk, true);
    QTRY_COMPARE(seen->count(vk, true), before + 1);
}

void TestTolmLiteEngine::up(uint vk)
{
    const int before = seen->count(vk, false);
    keyboard.setKeyDown(vk, false);
    QTRY_COMPARE(seen->count(vk, false), before + 1);
}

bool TestTolmLiteEngine::waitIdle()
{
    const bool idle = QTest::qWaitFor(
        [&] { return !device->player()->isPlaying() && device->pendingMacroKey() < 0; }, 10000);
    QCoreApplication::processEvents();
    return idle && !device->player()->isPlaying();
}

void TestTolmLiteEngine::modesPlayTheirPasses_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("expected");
    QTest::newRow("mode 0 plays once") << "0" << "5" << 1;
    QTest::newRow("mode 1 plays its count") << "1" << "3" << 3;
    QTest::newRow("mode 1 with 0 plays nothing") << "1" << "0" << 0;
    QTest::newRow("mode 1 with a count that is no number") << "1" << "x" << 0;
    QTest::newRow("mode 1 with a negative count") << "1" << "-2" << 0;
    QTest::newRow("a mode that is no number is mode 0") << "y" << "3" << 1;
    QTest::newRow("an unknown mode plays nothing") << "7" << "3" << 0;
}

void TestTolmLiteEngine::modesPlayTheirPasses()
{
    QFETCH(QString, mode);
    QFETCH(QString, count);
    QFETCH(int, expected);
    setMacro(F1, "m.ahk", {"MouseMove, 1, 0, 0, R"}, mode, count);
    press(F1);
    QVERIFY(waitIdle());
    QCOMPARE(passes(), expected);
    QCOMPARE(device->playingMacroKey(), 1);
}

void TestTolmLiteEngine::modeZeroSecondPressStopsThirdPlaysAgain()
{
    setMacro(F1, "long.ahk", repeated({"MouseMove, 1, 0, 0, R", "Sleep, 25"}, 80), "0");
    press(F1);
    QTRY_VERIFY(passes() >= 2);
    press(F1);
    QVERIFY(waitIdle());
    const int stoppedAt = passes();
    QVERIFY2(stoppedAt < 80, "the second press stopped the macro");
    press(F1);
    QTRY_VERIFY(passes() > stoppedAt);
    QVERIFY(device->player()->isPlaying());
    press(F1);
    QVERIFY(waitIdle());
}

void TestTolmLiteEngine::modeTwoPlaysUntilPressedAgain()
{
    setMacro(F1, "loop.ahk", {"MouseMove, 1, 0, 0, R", "Sleep, 10"}, "2");
    press(F1);
    QTRY_VERIFY(passes() >= 5);
    QVERIFY(device->player()->isPlaying());
    press(F1);
    QVERIFY(waitIdle());
    const int stoppedAt = passes();
    press(F2); // a key without macro changes nothing
    QCOMPARE(passes(), stoppedAt);
}

void TestTolmLiteEngine::modeThreePlaysWhileHeldAndRestartsOnAPress()
{
    setMacro(F1, "held.ahk", {"MouseMove, 1, 0, 0, R", "Sleep, 300"}, "3");
    down(F1);
    QTRY_VERIFY(passes() >= 2);
    up(F1);
    // Still in its delay: a new press waits for it and then starts from the beginning.
    QVERIFY(device->player()->isPlaying());
    down(F1);
    const int before = passes();
    QCOMPARE(device->pendingMacroKey(), 1);
    QTRY_VERIFY(passes() > before);
    QVERIFY(device->player()->isPlaying());
    up(F1);
    QVERIFY(waitIdle());
}

void TestTolmLiteEngine::keyUpAndMissingFilesStartNothing()
{
    down(F1);
    setMacro(F1, "m.ahk", {"MouseMove, 1, 0, 0, R"}, "0");
    up(F1);
    QVERIFY(!device->player()->isPlaying());

    // A missing file neither starts nor stops anything.
    setMacro(F2, "loop.ahk", {"MouseMove, 1, 0, 0, R", "Sleep, 10"}, "2");
    const QStringList missing{"Macro/TOLMEssential/gone.ahk", "0", "1"};
    device->currentProfile()->setKeyDefinition(3, TolmLiteProfile::MacroFunction, &missing);
    const QStringList none;
    device->currentProfile()->setKeyDefinition(4, TolmLiteProfile::MacroFunction, &none);
    press(F2);
    QTRY_VERIFY(passes() >= 2);
    press(F3);
    press(F4);
    QVERIFY(device->player()->isPlaying());
    QCOMPARE(device->pendingMacroKey(), -1);
    QCOMPARE(device->playingMacroKey(), 2);
    press(F2);
    QVERIFY(waitIdle());
    QCOMPARE(seen->count(F1, true), 1);
    QVERIFY(device->keyIndexOf(0x01) < 0);
}

void TestTolmLiteEngine::anotherMacroKeyStartsOnceTheOldMacroEnded()
{
    setMacro(F1, "slow.ahk", {"MouseMove, 1, 0, 0, R", "Sleep, 400"}, "2");
    setMacro(F2, "down.ahk", {"MouseMove, 0, 1, 0, R"}, "0");
    press(F1);
    QTRY_VERIFY(passes() >= 1);
    press(F2);
    // The old macro is in its delay; the new one waits for it.
    QCOMPARE(device->pendingMacroKey(), 2);
    QCOMPARE(cursor().y(), Start.y());
    QVERIFY(waitIdle());
    QCOMPARE(cursor().y(), Start.y() + 1);
    QCOMPARE(device->playingMacroKey(), 2);
}

void TestTolmLiteEngine::nestedPressesStartAtMostOneMore()
{
    setMacro(F1, "slow.ahk", {"MouseMove, 1, 0, 0, R", "Sleep, 1500"}, "2");
    setMacro(F2, "b.ahk", {"MouseMove, 0, 1, 0, R"}, "0");
    setMacro(F3, "c.ahk", {"MouseMove, 0, 10, 0, R"}, "0");
    setMacro(F4, "d.ahk", {"MouseMove, 0, 100, 0, R"}, "1", "1");
    press(F1);
    QTRY_VERIFY(passes() >= 1);
    press(F2);
    press(F3);
    press(F4);
    QCOMPARE(device->pendingMacroKey(), 4);
    QVERIFY(waitIdle());
    QCOMPARE(cursor().y() - Start.y(), 100);
    QCOMPARE(passes(), 1);
}

void TestTolmLiteEngine::macroTypingItsTriggerKeyEnds_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("expected");
    QTest::newRow("mode 0") << "0" << "1" << 1;
    QTest::newRow("mode 1") << "1" << "2" << 2;
    QTest::newRow("mode 1, three times") << "1" << "3" << 3;
}

void TestTolmLiteEngine::macroTypingItsTriggerKeyEnds()
{
    QFETCH(QString, mode);
    QFETCH(QString, count);
    QFETCH(int, expected);
    setMacro(KeyA, "self.ahk", {"MouseMove, 1, 0, 0, R", "Sleep, 100", "Send {a down}", "Sleep, 40", "Send {a up}", "Sleep, 40"},
             mode, count);
    press(KeyA);
    // An idle program: the keys the macro types come in while it plays.
    QVERIFY(waitIdle());
    QTest::qWait(600);
    QVERIFY(!device->player()->isPlaying());
    QCOMPARE(passes(), expected);
    QVERIFY2(seen->count(KeyA, true) >= 2, "the macro's own key came back through the key states");
    // A press of the user's own afterwards still plays it.
    press(KeyA);
    QTRY_VERIFY(passes() > expected);
    QThread::msleep(500);
    QVERIFY(waitIdle());
}

void TestTolmLiteEngine::endlessMacroTypingItsTriggerKeyEnds_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("mode 2, until the user presses again") << "2";
    QTest::newRow("mode 3, while held") << "3";
}

// The modes that play until the key says otherwise. In mode 2 the macro's own presses of its key
// stop nothing and start nothing: the user's next press ends it. In mode 3 its own release of
// the key ends it (the key states show the key up from then on), and nothing starts it again.
void TestTolmLiteEngine::endlessMacroTypingItsTriggerKeyEnds()
{
    QFETCH(QString, mode);
    setMacro(KeyA, "self.ahk", {"MouseMove, 1, 0, 0, R", "Sleep, 100", "Send {a down}", "Sleep, 40", "Send {a up}", "Sleep, 40"},
             mode);
    if (mode == QLatin1String("2")) {
        press(KeyA);
        QTRY_VERIFY_WITH_TIMEOUT(seen->count(KeyA, true) >= 3, 5000);
        QVERIFY2(device->player()->isPlaying(), "its own presses did not stop it");
        QVERIFY(passes() >= 2);
        // Pressed while the macro does not hold the key, so that the press shows.
        const int ups = seen->count(KeyA, false);
        QTRY_VERIFY(seen->count(KeyA, false) > ups);
        press(KeyA);
    } else {
        // Held until the macro has ended.
        down(KeyA);
        QTRY_VERIFY(passes() >= 1);
    }
    QVERIFY(waitIdle());
    const int played = passes();
    QTest::qWait(600);
    QVERIFY(!device->player()->isPlaying());
    QCOMPARE(passes(), played);
    if (mode == QLatin1String("3"))
        QVERIFY2(seen->count(KeyA, false) >= 1, "the macro's own release came back through the key states");
    keyboard.setKeyDown(KeyA, false);
}

void TestTolmLiteEngine::textGoesThroughTheClipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    QVERIFY(clipboard);
    clipboard->setText("before");
    setMacro(F1, "text.ahk", {"Send typed text", "MouseMove, 1, 0, 0, R"}, "0");
    device->player()->setClipboardTimeout(60000);
    press(F1);
    QVERIFY(waitIdle());
    QCOMPARE(clipboard->text(), QStringLiteral("typed text"));
    QCOMPARE(passes(), 1);
}

void TestTolmLiteEngine::profileChangeStopsTheMacro()
{
    setMacro(F1, "loop.ahk", {"MouseMove, 1, 0, 0, R", "Sleep, 10"}, "2");
    press(F1);
    QTRY_VERIFY(passes() >= 2);
    device->setCurrentProfile(1);
    QVERIFY(waitIdle());
    // Profile 1 has no macro on the key.
    const int stoppedAt = passes();
    press(F1);
    QVERIFY(waitIdle());
    QCOMPARE(passes(), stoppedAt);
}

void TestTolmLiteEngine::keySounds_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<int>("plays");
    QTest::newRow("on, played at the press") << true << 0 << true << 2;
    QTest::newRow("off") << false << 0 << true << 0;
    QTest::newRow("another option plays nothing") << true << 1 << true << 0;
    QTest::newRow("missing file") << true << 0 << false << 0;
}

void TestTolmLiteEngine::keySounds()
{
    QFETCH(bool, on);
    QFETCH(int, option);
    QFETCH(bool, fileThere);
    QFETCH(int, plays);
    const QString sound = rig->folder.filePath("Sound/beep.wav");
    rig->folder.write("Sound/beep.wav", "RIFF");
    TolmLiteProfile *p = device->currentProfile();
    p->setNotifier(5, {on, sound, option, false, false, QString(), 0});
    if (!fileThere)
        QFile::remove(sound);
    press(F5);
    down(F5);
    QCOMPARE(rig->sounds.size(), plays);
    up(F5);
    QCOMPARE(rig->sounds.size(), plays);
    for (const QString &s : std::as_const(rig->sounds))
        QCOMPARE(s, "play " + sound);
    if (!fileThere)
        QVERIFY(device->settings()->value("Profile0/key5_notifier1").toString().isEmpty());
}

void TestTolmLiteEngine::doublePressCancelsTheTimer_data()
{
    QTest::addColumn<int>("timerMode");
    QTest::addColumn<int>("gap");
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("mode 1, 200 ms") << 1 << 200 << true;
    QTest::newRow("mode 2, 200 ms") << 2 << 200 << true;
    QTest::newRow("mode 1, 201 ms") << 1 << 201 << false;
    QTest::newRow("mode 2, 201 ms") << 2 << 201 << false;
    QTest::newRow("mode 0, 200 ms restarts") << 0 << 200 << false;
}

void TestTolmLiteEngine::doublePressCancelsTheTimer()
{
    QFETCH(int, timerMode);
    QFETCH(int, gap);
    QFETCH(bool, cancelled);
    qint64 now = 100000;
    TolmLite::setDoublePressClock([&now] { return now; });
    rig->folder.write("Sound/beep.wav", "RIFF");
    QVERIFY(TimerFile::write(rig->folder.filePath("Timer/t.txt"), TimerFile::defaults()));
    setMacro(F5, "m.ahk", {"MouseMove, 1, 0, 0, R"}, "0");
    device->currentProfile()->setNotifier(5, {true, rig->folder.filePath("Sound/beep.wav"), 0, false, true,
                                              rig->folder.filePath("Timer/t.txt"), timerMode});
    press(F5);
    QVERIFY(waitIdle());
    QVERIFY(device->isKeyTimerRunning(5));
    QCOMPARE(rig->sounds.size(), 1);
    now += gap;
    press(F5);
    QVERIFY(waitIdle());
    QCOMPARE(!device->isKeyTimerRunning(5), cancelled);
    QCOMPARE(rig->sounds.size(), cancelled ? 1 : 2);
    QVERIFY2(passes() == 2, "the key's macro is handled all the same");
}

void TestTolmLiteEngine::pressOfAnotherKeyIsNoDoublePress()
{
    qint64 now = 100000;
    TolmLite::setDoublePressClock([&now] { return now; });
    QVERIFY(TimerFile::write(rig->folder.filePath("Timer/t.txt"), TimerFile::defaults()));
    device->currentProfile()->setNotifier(5, {false, QString(), 0, false, true, rig->folder.filePath("Timer/t.txt"), 1});
    press(F5);
    now += 50;
    press(F6);
    now += 50;
    press(F5);
    QVERIFY(device->isKeyTimerRunning(5));
}

void TestTolmLiteEngine::everyKeyOfTheLayout_data()
{
    QTest::addColumn<uint>("vk");
    QTest::addColumn<int>("key");
    const struct
    {
        const char *name;
        uint vk;
        int key;
    } keys[] = {
        {"Esc", 0x1B, 0},           {"F1", 0x70, 1},          {"F12", 0x7B, 12},        {"Print Screen", 0x2C, 13},
        {"Scroll Lock", 0x91, 14},  {"Pause", 0x13, 15},      {"grave", 0xC0, 19},      {"digit 1", 0x31, 20},
        {"digit 0", 0x30, 29},      {"Backspace", 0x08, 32},  {"Tab", 0x09, 33},        {"letter Q", 0x51, 34},
        {"backslash", 0xDC, 46},    {"letter A", 0x41, 48},   {"apostrophe", 0xDE, 58}, {"Enter", 0x0D, 59},
        {"Left Shift", 0xA0, 60},   {"letter Z", 0x5A, 61},   {"slash", 0xBF, 70},      {"Right Shift", 0xA1, 71},
        {"Left Ctrl", 0xA2, 72},    {"Left Win", 0x5B, 73},   {"Left Alt", 0xA4, 74},   {"Space", 0x20, 75},
        {"Right Alt", 0xA5, 76},    {"Right Ctrl", 0xA3, 79}, {"Insert", 0x2D, 86},     {"Home", 0x24, 87},
        {"Page Up", 0x21, 88},      {"Delete", 0x2E, 89},     {"End", 0x23, 90},        {"Page Down", 0x22, 91},
        {"Left", 0x25, 92},         {"Down", 0x28, 93},       {"Right", 0x27, 94},      {"Up", 0x26, 95},
        {"numpad /", 0x6F, 97},     {"numpad *", 0x6A, 98},   {"numpad -", 0x6D, 99},   {"numpad 7", 0x67, 100},
        {"numpad 9", 0x69, 102},    {"numpad +", 0x6B, 103},  {"numpad 5", 0x65, 105},  {"numpad 3", 0x63, 109},
        {"numpad 0", 0x60, 110},    {"numpad .", 0x6E, 111},
    };
    for (const auto &k : keys)
        QTest::newRow(k.name) << k.vk << k.key;
}

// Each key group of the layout: a press plays the key's sound, starts its countdown and its
// macro; a quick second press cancels the countdown.
void TestTolmLiteEngine::everyKeyOfTheLayout()
{
    QFETCH(uint, vk);
    QFETCH(int, key);
    QCOMPARE(device->keyIndexOf(vk), key);
    qint64 now = 100000;
    TolmLite::setDoublePressClock([&now] { return now; });
    rig->folder.write("Sound/beep.wav", "RIFF");
    QVERIFY(TimerFile::write(rig->folder.filePath("Timer/t.txt"), TimerFile::defaults()));
    setMacro(vk, "m.ahk", {"MouseMove, 1, 0, 0, R"}, "0");
    device->currentProfile()->setNotifier(key, {true, rig->folder.filePath("Sound/beep.wav"), 0, false, true,
                                                rig->folder.filePath("Timer/t.txt"), 1});
    press(vk);
    QVERIFY(waitIdle());
    QCOMPARE(passes(), 1);
    QCOMPARE(rig->sounds, QStringList{"play " + rig->folder.filePath("Sound/beep.wav")});
    QVERIFY2(device->isKeyTimerRunning(key), "the countdown started");
    now += 200;
    press(vk);
    QVERIFY(waitIdle());
    QVERIFY2(!device->isKeyTimerRunning(key), "a double press cancelled the countdown");
    QCOMPARE(rig->sounds.size(), 1);
}

void TestTolmLiteEngine::stoppedMacroLeavesNoKeyDown_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("second press") << "press";
    QTest::newRow("profile change") << "profile";
    QTest::newRow("another macro key") << "other";
    QTest::newRow("keyboard gone") << "gone";
}

// A stop on any road ends even one long repeated key at once and leaves no key down in the
// X server.
void TestTolmLiteEngine::stoppedMacroLeavesNoKeyDown()
{
    QFETCH(QString, road);
    const QString display = QString::fromLocal8Bit(server.displayName());
    QTRY_COMPARE(XDisplayTools::keycodesDown(display), QList<int>());
    setMacro(F1, "held.ahk", {"MouseMove, 1, 0, 0, R", "Send {LShift down}", "Send {b down}", "Sleep, 100",
                              "Send {b 1000000}", "Send {LShift up}"},
             "2");
    setMacro(F2, "other.ahk", {"MouseMove, 0, 1, 0, R"}, "0");
    press(F1);
    QTRY_COMPARE(passes(), 1);
    QTRY_VERIFY(XDisplayTools::keycodesDown(display).size() >= 1);
    QTest::qWait(200);
    if (road == "press")
        press(F1);
    else if (road == "profile")
        device->setCurrentProfile(1);
    else if (road == "other")
        press(F2);
    if (road == "gone") {
        QElapsedTimer took;
        took.start();
        rig->device.reset();
        QVERIFY2(took.elapsed() < 2000, "the repeated key ended at once");
    } else {
        QVERIFY(QTest::qWaitFor([&] { return !device->player()->isPlaying(); }, 2000));
        QVERIFY(waitIdle());
    }
    QTest::qWait(100);
    QCOMPARE(XDisplayTools::keycodesDown(display), QList<int>());
    if (road == "other")
        QCOMPARE(cursor().y(), Start.y() + 1);
}

QTEST_MAIN(TestTolmLiteEngine)
#include "tst_tolmliteengine.moc"
