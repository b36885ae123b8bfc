#include "framework/keynames.h"
#include "framework/macro.h"
#include "framework/macrosoftplayer.h"
#include "platform/input/scriptedinput.h"
#include "platform/input/x11input.h"
#include "tests/kit/testkit.h"
#include "tests/kit/xdisplaytools.h"
#include "tests/kit/xvfbserver.h"

#include <QDateTime>
#include <QFuture>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <atomic>
#include <functional>

namespace {

using Inputs = QList<InjectedInput>;

InjectedInput key(uint vk, bool down)
{
    return InjectedInput::key(vk, down);
}

Inputs press(uint vk)
{
    return {key(vk, true), key(vk, false)};
}

// Lives on the test thread: the player's signals arrive queued, as on the GUI thread.
class Listener : public QObject
{
    Q_OBJECT
public:
    explicit Listener(MacroSoftPlayer *player, bool acknowledge = true)
        : player(player), acknowledge(acknowledge)
    {
        connect(player, &MacroSoftPlayer::clipboard, this, &Listener::onClipboard);
        connect(player, &MacroSoftPlayer::finished, this, &Listener::onFinished);
    }
    QPointer<MacroSoftPlayer> player;
    bool acknowledge;
    QStringList texts;
    QList<quint64> ids;
    int finishedCount = 0;
    // Set when a text arrives, before it is acknowledged.
    std::function<void()> onText;

public slots:
    void onClipboard(const QString &text, quint64 id)
    {
        texts.append(text);
        ids.append(id);
        if (onText)
            onText();
        if (acknowledge && player)
            player->setClipboardReady(id);
    }
    void onFinished() { ++finishedCount; }
};

// A desktop that takes a millisecond a key, as a busy one does.
class SlowInput : public ScriptedInput
{
public:
    void sendKey(uint virtualKey, bool down) override
    {
        QThread::msleep(1);
        ScriptedInput::sendKey(virtualKey, down);
    }
};

} // namespace

class TestMacroSoftPlayer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void virtualKeyOfName_data();
    void virtualKeyOfName();
    void namesWithACode();

    void commands_data();
    void commands();
    void repeatCounts_data();
    void repeatCounts();
    void endlessPlaybackEndsOnStop();
    void nothingToPlay();
    void playWhilePlayingIsIgnored();
    void stopInALongDelayEndsAfterIt();
    void textIsPastedAfterTheClipboardIsSet();
    void unansweredClipboardSkipsTheText();
    void lateAcknowledgementReleasesNoOtherText();
    void playsWhileThePoolIsBusy();
    void stopEndsTheClipboardWait();
    void destroyingWhileTheClipboardWaitsReturns();
    void destroyingInALongDelayReturns();
    void endingEarlyReleasesWhatItHolds_data();
    void endingEarlyReleasesWhatItHolds();
    void stopEndsARepeatedKeyAtTheNextPress();
    void ownKeyChangesAreTakenOnce();

    void relativeMoveUnderX11();
    void stoppedMacroLeavesNoKeyDownUnderX11();

private:
    QString macroFile(const QStringList &lines);
    // Plays to the end and returns what was sent.
    Inputs playThrough(const QStringList &lines, int repeat = 1);

    std::unique_ptr<TempProgramFolder> folder;
    ScriptedInput input;
};

void TestMacroSoftPlayer::init()
{
    folder = std::make_unique<TempProgramFolder>();
    input.clearInjected();
    input.setKeysDown({});
    input.setCursor(QPoint(50, 50));
    DesktopInput::setInstance(&input);
}

void TestMacroSoftPlayer::cleanup()
{
    DesktopInput::setInstance(nullptr);
    folder.reset();
}

QString TestMacroSoftPlayer::macroFile(const QStringList &lines)
{
    const QString name = QStringLiteral("Macro/m.ahk");
    folder->write(name, Macro::encodeMacroText(lines));
    return folder->filePath(name);
}

Inputs TestMacroSoftPlayer::playThrough(const QStringList &lines, int repeat)
{
    MacroSoftPlayer player;
    Listener listener(&player);
    player.play(macroFile(lines), repeat);
    if (!QTest::qWaitFor([&] { return listener.finishedCount == 1; }, 10000))
        QTest::qFail("playback did not finish", __FILE__, __LINE__);
    return input.injected();
}

void TestMacroSoftPlayer::virtualKeyOfName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("vk");
    QTest::newRow("a") << "a" << 0x41u;
    QTest::newRow("A is no name") << "A" << 0u;
    QTest::newRow("Enter") << "Enter" << 0x0Du;
    QTest::newRow("LButton") << "LButton" << 0x01u;
    QTest::newRow("MButton") << "MButton" << 0x04u;
    QTest::newRow("XButton1 plays nothing") << "XButton1" << 0u;
    QTest::newRow("XButton2 plays nothing") << "XButton2" << 0u;
    QTest::newRow("generic Shift") << "Shift" << 0x10u;
    QTest::newRow("generic Ctrl") << "Ctrl" << 0x11u;
    QTest::newRow("generic Alt") << "Alt" << 0x12u;
    QTest::newRow("LShift") << "LShift" << 0xA0u;
    QTest::newRow("Europe2") << "Europe2" << 0xE2u;
    QTest::newRow("Win plays nothing") << "Win" << 0u;
    QTest::newRow("NumpadEnter plays nothing") << "NumpadEnter" << 0u;
    QTest::newRow("WheelUp plays nothing") << "WheelUp" << 0u;
    QTest::newRow("Power plays nothing") << "Power" << 0u;
    QTest::newRow("F24") << "F24" << 0x87u;
    QTest::newRow("grave") << "`" << 0xC0u;
    QTest::newRow("Launch_App2") << "Launch_App2" << 0xB7u;
}

void TestMacroSoftPlayer::virtualKeyOfName()
{
    QFETCH(QString, name);
    QFETCH(uint, vk);
    QCOMPARE(Macro::softPlayerVirtualKey(name), vk);
}

void TestMacroSoftPlayer::namesWithACode()
{
    int withCode = 0;
    for (const QString &name : keyNameConstants()) {
        if (Macro::softPlayerVirtualKey(name) != 0)
            ++withCode;
    }
    QCOMPARE(withCode, 143);
}

void TestMacroSoftPlayer::commands_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<Inputs>("expected");
    const InjectedInput leftDown = InjectedInput::button(0x01, true);
    const InjectedInput leftUp = InjectedInput::button(0x01, false);

    QTest::newRow("Shift and a down: Shift first") << QStringList{"Send +{a down}"}
                                                  << Inputs{key(0x10, true), key(0x41, true)};
    QTest::newRow("Shift and a up: a first") << QStringList{"Send +{a up}"}
                                            << Inputs{key(0x41, false), key(0x10, false)};
    QTest::newRow("modifiers go down Alt, Shift, Ctrl")
        << QStringList{"Send ^+!{Del down}"}
        << Inputs{key(0x12, true), key(0x10, true), key(0x11, true), key(0x2E, true)};
    QTest::newRow("modifiers go up Alt, Shift, Ctrl after the key")
        << QStringList{"Send ^+!{Del up}"}
        << Inputs{key(0x2E, false), key(0x12, false), key(0x10, false), key(0x11, false)};
    QTest::newRow("Ctrl and c twice")
        << QStringList{"Send ^{c 2}"}
        << Inputs{key(0x11, true), key(0x43, true), key(0x43, false), key(0x11, false),
                  key(0x11, true), key(0x43, true), key(0x43, false), key(0x11, false)};
    QTest::newRow("LButton twice is four mouse inputs") << QStringList{"Send {LButton 2}"}
                                                        << Inputs{leftDown, leftUp, leftDown, leftUp};
    QTest::newRow("RButton down") << QStringList{"Send {RButton down}"}
                                  << Inputs{InjectedInput::button(0x02, true)};
    QTest::newRow("MButton up") << QStringList{"Send {MButton up}"}
                                << Inputs{InjectedInput::button(0x04, false)};
    QTest::newRow("side button plays nothing") << QStringList{"Send {XButton1 1}"} << Inputs{};
    QTest::newRow("Win flag on e sends only e") << QStringList{"Send #{e down}"} << Inputs{key(0x45, true)};
    QTest::newRow("unknown key sends nothing, its modifiers still go")
        << QStringList{"Send +{Foo 1}"} << Inputs{key(0x10, true), key(0x10, false)};
    QTest::newRow("Europe2") << QStringList{"Send {Europe2 1}"} << press(0xE2);
    QTest::newRow("relative move") << QStringList{"MouseMove, 10, -5, 0, R"} << Inputs{InjectedInput::moveBy(10, -5)};
    QTest::newRow("absolute move") << QStringList{"MouseMove, 100, 200"}
                                   << Inputs{InjectedInput::moveTo(QPoint(100, 200))};
    QTest::newRow("zero delay, then a key") << QStringList{"Sleep, 0", "Send {Enter 1}"} << press(0x0D);
    QTest::newRow("short delays between keys") << QStringList{"Send {a 1}", "Sleep, 5", "Send {b 1}"}
                                               << press(0x41) + press(0x42);
    QTest::newRow("lines that are no commands are skipped")
        << QStringList{"hello", "send {a 1}", "Send {b 1}"} << press(0x42);
    QTest::newRow("empty text pastes nothing") << QStringList{"Send "} << Inputs{};
}

void TestMacroSoftPlayer::commands()
{
    QFETCH(QStringList, lines);
    QFETCH(Inputs, expected);
    QCOMPARE(playThrough(lines), expected);
}

void TestMacroSoftPlayer::repeatCounts_data()
{
    QTest::addColumn<int>("repeat");
    QTest::addColumn<int>("passes");
    QTest::newRow("0 plays nothing") << 0 << 0;
    QTest::newRow("1 plays once") << 1 << 1;
    QTest::newRow("3 plays three times") << 3 << 3;
}

void TestMacroSoftPlayer::repeatCounts()
{
    QFETCH(int, repeat);
    QFETCH(int, passes);
    Inputs expected;
    for (int i = 0; i < passes; ++i)
        expected += press(0x41) + Inputs{InjectedInput::moveBy(1, 0)};
    QCOMPARE(playThrough({"Send {a 1}", "MouseMove, 1, 0, 0, R"}, repeat), expected);
    QCOMPARE(input.cursorPos(), QPoint(50 + passes, 50));
}

void TestMacroSoftPlayer::endlessPlaybackEndsOnStop()
{
    MacroSoftPlayer player;
    Listener listener(&player);
    player.play(macroFile({"Send {a 1}", "Sleep, 1"}), -1);
    QTRY_VERIFY(input.injected().size() >= 20);
    player.stop();
    QTRY_COMPARE(listener.finishedCount, 1);
    QVERIFY(!player.isPlaying());
    const Inputs sent = input.injected();
    for (qsizetype i = 0; i < sent.size(); ++i)
        QCOMPARE(sent.at(i), key(0x41, i % 2 == 0));
}

void TestMacroSoftPlayer::nothingToPlay()
{
    MacroSoftPlayer player;
    Listener listener(&player);
    player.play(folder->filePath("Macro/none.ahk"), 1);
    QVERIFY2(!player.isPlaying(), "a missing file is ignored");
    QTest::qWait(20);
    QCOMPARE(listener.finishedCount, 0);

    player.play(macroFile({"; no commands", ""}), 5);
    QTRY_COMPARE(listener.finishedCount, 1);
    QVERIFY(input.injected().isEmpty());
}

void TestMacroSoftPlayer::playWhilePlayingIsIgnored()
{
    MacroSoftPlayer player;
    Listener listener(&player);
    const QString first = folder->filePath("Macro/first.ahk");
    const QString second = folder->filePath("Macro/second.ahk");
    folder->write("Macro/first.ahk", Macro::encodeMacroText({"Sleep, 300", "Send {a 1}"}));
    folder->write("Macro/second.ahk", Macro::encodeMacroText({"Send {b 1}"}));
    player.play(first, 1);
    QVERIFY(player.isPlaying());
    player.play(second, 1);
    QTRY_COMPARE(listener.finishedCount, 1);
    QCOMPARE(input.injected(), press(0x41));

    player.stop();
    QTRY_VERIFY(!player.isPlaying());
    player.play(second, 1);
    QTRY_COMPARE(listener.finishedCount, 2);
    QCOMPARE(input.injected(), press(0x41) + press(0x42));
}

void TestMacroSoftPlayer::stopInALongDelayEndsAfterIt()
{
    MacroSoftPlayer player;
    Listener listener(&player);
    player.play(macroFile({"Send {x down}", "Sleep, 1500", "Send {a 1}"}), 1);
    // Once x is down the delay runs.
    QTRY_COMPARE(input.injected().size(), 1);
    player.stop();
    QCoreApplication::processEvents();
    QVERIFY2(player.isPlaying(), "a running delay is not cut short");
    QCOMPARE(listener.finishedCount, 0);
    QTRY_COMPARE_WITH_TIMEOUT(listener.finishedCount, 1, 10000);
    QVERIFY(!player.isPlaying());
    QVERIFY2(input.injected() == (Inputs{key(0x58, true), key(0x58, false)}),
             "nothing after the delay is played; the key it held is released");
}

void TestMacroSoftPlayer::textIsPastedAfterTheClipboardIsSet()
{
    MacroSoftPlayer player;
    Listener listener(&player, false);
    player.setClipboardTimeout(60000);
    player.play(macroFile({"Send {a 1}", "Send Hello, world", "Send {b 1}"}), 1);
    QTRY_COMPARE(listener.texts, QStringList{"Hello, world"});
    QTest::qWait(50);
    QCOMPARE(input.injected(), press(0x41));
    player.setClipboardReady(listener.ids.first());
    QTRY_COMPARE(listener.finishedCount, 1);
    const Inputs expected = press(0x41) + Inputs{key(0x11, true), key(0x56, true), key(0x56, false), key(0x11, false)}
        + press(0x42);
    QCOMPARE(input.injected(), expected);
}

void TestMacroSoftPlayer::unansweredClipboardSkipsTheText()
{
    MacroSoftPlayer player;
    Listener listener(&player, false);
    player.setClipboardTimeout(100);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("clipboard text not taken in time"));
    player.play(macroFile({"Send secret", "Send {b 1}"}), 1);
    QTRY_COMPARE(listener.finishedCount, 1);
    QCOMPARE(listener.texts, QStringList{"secret"});
    QVERIFY2(input.injected() == press(0x42), "no paste of what the clipboard held before");
}

void TestMacroSoftPlayer::lateAcknowledgementReleasesNoOtherText()
{
    MacroSoftPlayer player;
    Listener listener(&player, false);
    player.setClipboardTimeout(1000);
    // Once the first text has timed out, the second waits as long as needed.
    listener.onText = [&] {
        if (listener.texts.size() == 2)
            player.setClipboardTimeout(600000);
    };
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("clipboard text not taken in time"));
    player.play(macroFile({"Send first", "Send second", "Send {b 1}"}), 1);
    QTRY_COMPARE_WITH_TIMEOUT(listener.texts, (QStringList{"first", "second"}), 10000);
    QVERIFY(listener.ids.at(0) != listener.ids.at(1));
    // The first text's acknowledgement comes late: the clipboard still holds "first".
    player.setClipboardReady(listener.ids.at(0));
    QTest::qWait(50);
    QVERIFY2(input.injected().isEmpty(), "the second text was pasted with the first one on the clipboard");
    player.setClipboardReady(listener.ids.at(1));
    QTRY_COMPARE(listener.finishedCount, 1);
    QCOMPARE(input.injected(),
             (Inputs{key(0x11, true), key(0x56, true), key(0x56, false), key(0x11, false)} + press(0x42)));
}

void TestMacroSoftPlayer::playsWhileThePoolIsBusy()
{
    // On a one-core machine the global pool has one thread; a device's reader may hold it.
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    std::atomic<bool> release{false};
    QFuture<void> busy = QtConcurrent::run(pool, [&release] {
        while (!release.load())
            QThread::msleep(1);
    });
    const Inputs sent = playThrough({"Send {a 1}"});
    release.store(true);
    busy.waitForFinished();
    pool->setMaxThreadCount(threads);
    QCOMPARE(sent, press(0x41));
}

void TestMacroSoftPlayer::stopEndsTheClipboardWait()
{
    MacroSoftPlayer player;
    Listener listener(&player, false);
    player.setClipboardTimeout(60000);
    player.play(macroFile({"Send text", "Send {b 1}"}), 1);
    QTRY_COMPARE(listener.texts.size(), 1);
    player.stop();
    QTRY_COMPARE(listener.finishedCount, 1);
    QVERIFY(input.injected().isEmpty());
}

void TestMacroSoftPlayer::destroyingWhileTheClipboardWaitsReturns()
{
    auto player = std::make_unique<MacroSoftPlayer>();
    Listener listener(player.get(), false);
    player->setClipboardTimeout(60000);
    player->play(macroFile({"Send text", "Send {b 1}"}), 1);
    QTRY_COMPARE(listener.texts.size(), 1);
    player.reset();
    QVERIFY2(input.injected().isEmpty(), "ended at once, not by the time-out");
}

void TestMacroSoftPlayer::destroyingInALongDelayReturns()
{
    auto player = std::make_unique<MacroSoftPlayer>();
    player->play(macroFile({"Sleep, 600000", "Send {a 1}"}), 1);
    QVERIFY(player->isPlaying());
    player.reset();
    QVERIFY(input.injected().isEmpty());
}

void TestMacroSoftPlayer::relativeMoveUnderX11()
{
    if (const QString missing = XvfbServer::missingReason(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    XvfbServer server;
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    {
        X11Input x11(server.displayName());
        QVERIFY(x11.canInject());
        DesktopInput::setInstance(&x11);
        x11.moveCursorTo(QPoint(300, 400));
        QCOMPARE(x11.cursorPos(), QPoint(300, 400));

        MacroSoftPlayer player;
        Listener listener(&player);
        player.play(macroFile({"MouseMove, 10, 5, 0, R"}), 1);
        QTRY_COMPARE(listener.finishedCount, 1);
        QCOMPARE(x11.cursorPos(), QPoint(310, 405));
        DesktopInput::setInstance(&input);
    }
    server.stop();
}

void TestMacroSoftPlayer::endingEarlyReleasesWhatItHolds_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("road");
    QTest::addColumn<Inputs>("pressed");
    QTest::addColumn<Inputs>("released");
    const QStringList held{"Send {a down}", "Send +{LButton down}", "Send ^{b down}", "Send {Shift up}"};
    const Inputs heldDown{key(0x41, true), key(0x10, true), InjectedInput::button(0x01, true), key(0x11, true),
                          key(0x42, true), key(0x10, false)};
    const Inputs releasedInOrder{key(0x41, false), InjectedInput::button(0x01, false), key(0x11, false),
                                 key(0x42, false)};
    QTest::newRow("stopped in a delay") << held + QStringList{"Sleep, 400", "Send {a up}"} << "stop" << heldDown
                                        << releasedInOrder;
    QTest::newRow("player destroyed in a delay")
        << held + QStringList{"Sleep, 600000", "Send {a up}"} << "destroy" << heldDown << releasedInOrder;
    QTest::newRow("stopped in a clipboard wait")
        << QStringList{"Send {RButton down}", "Send {x down}", "Send text", "Send {x up}"} << "stop"
        << Inputs{InjectedInput::button(0x02, true), key(0x58, true)}
        << Inputs{InjectedInput::button(0x02, false), key(0x58, false)};
    QTest::newRow("a key released by its own line is not released again")
        << QStringList{"Send {a down}", "Send {c down}", "Send {a up}", "Sleep, 400"} << "stop"
        << Inputs{key(0x41, true), key(0x43, true), key(0x41, false)} << Inputs{key(0x43, false)};
}

// However playback ends early, nothing the macro pressed stays down, and the releases are sent
// before the player says it has finished.
void TestMacroSoftPlayer::endingEarlyReleasesWhatItHolds()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, road);
    QFETCH(Inputs, pressed);
    QFETCH(Inputs, released);
    auto player = std::make_unique<MacroSoftPlayer>();
    Listener listener(player.get(), false);
    player->setClipboardTimeout(60000);
    Inputs atFinish;
    connect(player.get(), &MacroSoftPlayer::finished, this, [&] { atFinish = input.injected(); },
            Qt::DirectConnection);
    player->play(macroFile(lines), -1);
    QTRY_COMPARE(input.injected(), pressed);
    QTest::qWait(20);
    if (road == "destroy")
        player.reset();
    else
        player->stop();
    QTRY_COMPARE(atFinish, pressed + released);
    QTest::qWait(50);
    QCOMPARE(input.injected(), pressed + released);
}

void TestMacroSoftPlayer::stopEndsARepeatedKeyAtTheNextPress()
{
    SlowInput slow;
    DesktopInput::setInstance(&slow);
    MacroSoftPlayer player;
    Listener listener(&player);
    player.play(macroFile({"Send {b 3000}", "Send {c 1}"}), 1);
    QTRY_VERIFY(slow.injected().size() >= 20);
    player.stop();
    QTRY_COMPARE_WITH_TIMEOUT(listener.finishedCount, 1, 2000);
    const Inputs sent = slow.injected();
    DesktopInput::setInstance(&input);
    QVERIFY2(sent.size() < 1000, qPrintable(QString::number(sent.size())));
    QCOMPARE(sent.size() % 2, 0);
    QCOMPARE(sent.last(), key(0x42, false));
}

void TestMacroSoftPlayer::ownKeyChangesAreTakenOnce()
{
    MacroSoftPlayer player;
    Listener listener(&player);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    player.play(macroFile({"Send {a 1}", "Send +{b 1}"}), 1);
    QTRY_COMPARE(listener.finishedCount, 1);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QVERIFY2(!player.takeOwnKeyChange(0x41, true, before - 1), "typed after that time");
    QVERIFY(player.takeOwnKeyChange(0x41, true, now));
    QVERIFY2(!player.takeOwnKeyChange(0x41, true, now), "taken once");
    QVERIFY2(player.takeOwnKeyChange(0xA0, true, now), "the generic Shift comes back as a side");
    QVERIFY2(!player.takeOwnKeyChange(0x42, true, now + 10000), "too long ago");
    // A press of the poller's missed (down and up between two looks) does not wait for ever.
    QVERIFY(player.takeOwnKeyChange(0x42, false, now));
    QVERIFY(!player.takeOwnKeyChange(0x42, true, now));
    QVERIFY2(!player.takeOwnKeyChange(0x43, true, now), "never typed");
}

void TestMacroSoftPlayer::stoppedMacroLeavesNoKeyDownUnderX11()
{
    if (const QString missing = XvfbServer::missingReason(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    XvfbServer server;
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    const QString display = QString::fromLocal8Bit(server.displayName());
    {
        X11Input x11(server.displayName());
        QVERIFY(x11.canInject());
        DesktopInput::setInstance(&x11);
        QCOMPARE(XDisplayTools::keycodesDown(display), QList<int>());
        MacroSoftPlayer player;
        Listener listener(&player);
        player.play(macroFile({"Send {LShift down}", "Send {a down}", "Sleep, 400", "Send {a up}", "Send {LShift up}",
                               "Sleep, 100"}),
                    -1);
        QTRY_COMPARE(XDisplayTools::keycodesDown(display).size(), 2);
        player.stop();
        QTRY_COMPARE(listener.finishedCount, 1);
        QTest::qWait(200);
        QCOMPARE(XDisplayTools::keycodesDown(display), QList<int>());
        DesktopInput::setInstance(&input);
    }
    server.stop();
}

QTEST_GUILESS_MAIN(TestMacroSoftPlayer)
#include "tst_macrosoftplayer.moc"
