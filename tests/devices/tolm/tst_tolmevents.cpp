#include "tests/devices/tolm/tolmrig.h"

#include "devices/tolm/tolmkeys.h"
#include "framework/osdnotices.h"
#include "framework/timerfile.h"
#include "framework/timernotifier.h"
#include "platform/sound/audioplayer.h"
#include "tests/kit/filefault.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStyleHints>
#include <QtEndian>

#include <cstring>

namespace {

// Plays nothing; remembers what it was asked to play.
class FakePlayer : public AudioPlayer
{
public:
    static QStringList &played()
    {
        static QStringList list;
        return list;
    }
    void setSource(const QString &path) override { src = path; }
    QString source() const override { return src; }
    void play() override { played() << src; }
    void stop() override {}
    void clear() override { src.clear(); }
    bool isStopped() const override { return true; }

private:
    QString src;
};

class FakeOsd : public OsdNotices
{
public:
    FakeOsd() { OsdNotices::setInstance(this); }
    ~FakeOsd() override { OsdNotices::setInstance(nullptr); }
    int showTextWithResult(const QString &, int, int, int, int) override { return ++lastId; }
    void removeOsd(int id) override { removed << id; }
    void showBluePrint(const QString &text) override { bluePrints << text; }
    int lastId = 100;
    QList<int> removed;
    QStringList bluePrints;
};

// The key bit map event with these keys down (a 0 bit is a key down) in their byte.
QByteArray keysDown(std::initializer_list<int> keys)
{
    const int byte = *keys.begin() / 8;
    quint8 bits = 0xFF;
    for (int k : keys)
        bits &= quint8(~(1 << (k % 8)));
    return QByteArray::fromHex("0411") + QByteArray(1, char(byte)) + QByteArray(1, char(bits));
}

QByteArray keysUp(int key)
{
    return QByteArray::fromHex("0411") + QByteArray(1, char(key / 8)) + QByteArray(1, '\xFF');
}

const QByteArray OnTheFly = QByteArray::fromHex("0411097b");

quint32 statU32(const QByteArray &block, int offset)
{
    quint32 v;
    std::memcpy(&v, block.constData() + offset, 4);
    return v;
}

float statFloat(const QByteArray &block, int offset)
{
    float f;
    std::memcpy(&f, block.constData() + offset, 4);
    return f;
}

} // namespace

// What the keyboard reports drives the device: profiles, notices, texts, statistics and the
// on-the-fly recording.
class TestTolmEvents : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void profileChosenOnTheKeyboard_data();
    void profileChosenOnTheKeyboard();
    void keyFunctions_data();
    void keyFunctions();
    void keySummaryShown();
    void keyBitsBeyondTheMapIgnored();
    void lightingChangeStaysInMemory();
    void sendTextsCycleOntoTheClipboard();
    void travelMinimumLowered();
    void statisticsFromKeysDown();
    void statisticsWaitForTheMacroToEnd();
    void legacyFirmwareKeyBits();
    void keySoundAndCountdown();
    void doublePressStopsTheCountdown();
    void profileChangeEndsCountdowns();
    void selectingTheActiveProfileDoesNothing();
    void onTheFlyRecording();
    void onTheFlyCancelled();
    void onTheFlyAfterFailedReads_data();
    void onTheFlyAfterFailedReads();
    void onTheFlyOnAFailingDisk_data();
    void onTheFlyOnAFailingDisk();
    void onTheFlyUnplugged();
    void onTheFlyQuit();
};

void TestTolmEvents::initTestCase()
{
    AudioPlayer::setFactory([] { return std::make_unique<FakePlayer>(); });
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(60000);
    Tolm::setClock([] { return QDateTime(QDate(2016, 1, 31), QTime(14, 25, 1)); });
}

void TestTolmEvents::profileChosenOnTheKeyboard_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<int>("profile");
    QTest::addColumn<QString>("notice");
    QTest::newRow("profile 4") << hexBytes("04 05 00 03") << 3 << QStringLiteral("profile Profile 4 3");
    QTest::newRow("beyond the last profile") << hexBytes("04 05 00 0c") << 9 << QStringLiteral("profile Profile 10 9");
    QTest::newRow("the active one") << hexBytes("04 05 00 00") << 0 << QString();
}

void TestTolmEvents::profileChosenOnTheKeyboard()
{
    QFETCH(QByteArray, report);
    QFETCH(int, profile);
    QFETCH(QString, notice);
    TolmRig rig;
    rig.shell.calls.clear();
    rig.sim->clearLog();
    deliver(rig, report);
    QCOMPARE(int(rig.device->currentProfileIndex()), profile);
    QCOMPARE(rig.shell.calls, notice.isEmpty() ? QStringList() : QStringList{notice});
    // The keyboard chose it: nothing goes back.
    QCOMPARE(rig.sim->commands(), QList<QByteArray>());
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmEvents::keyFunctions_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("web address as it is") << hexBytes("04 00 02 07") << QStringList{"open https://example.org/a"};
    QTest::newRow("file") << hexBytes("04 00 01 07") << QStringList{"open file:///https://example.org/a"};
    QTest::newRow("key without arguments") << hexBytes("04 00 01 08") << QStringList();
    QTest::newRow("settings window") << hexBytes("04 00 00 ff") << QStringList{"toggle"};
    QTest::newRow("restart") << hexBytes("04 00 00 fb") << QStringList{"restart"};
    QTest::newRow("media player") << hexBytes("04 00 00 fc") << QStringList{"media player"};
    QTest::newRow("volume up") << hexBytes("04 03 e9 00") << QStringList{"volume up"};
    QTest::newRow("volume down") << hexBytes("04 03 ea 00") << QStringList{"volume down"};
    QTest::newRow("another group") << hexBytes("04 02 00 01") << QStringList();
}

void TestTolmEvents::keyFunctions()
{
    QFETCH(QByteArray, report);
    QFETCH(QStringList, calls);
    TolmRig rig;
    rig.profile(0)->setKeyArguments(7, {QStringLiteral("https://example.org/a")});
    rig.shell.calls.clear();
    deliver(rig, report);
    QCOMPARE(rig.shell.calls, calls);
}

void TestTolmEvents::keySummaryShown()
{
    FakeOsd osd;
    TolmRig rig;
    rig.shell.calls.clear();
    deliver(rig, hexBytes("04 00 00 fe"));
    QCOMPARE(osd.bluePrints, QStringList{rig.device->blueprintText()});
    QCOMPARE(rig.shell.calls, QStringList());
}

void TestTolmEvents::keyBitsBeyondTheMapIgnored()
{
    TolmRig rig;
    rig.sim->clearLog();
    deliver(rig, hexBytes("04 11 12 00"));
    QCOMPARE(rig.sim->commands(), QList<QByteArray>());
    QCOMPARE(rig.device->statisticsBlock(), rig.sim->statistics());
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmEvents::lightingChangeStaysInMemory()
{
    TolmRig rig;
    rig.sim->clearLog();
    deliver(rig, hexBytes("04 06 00 07"));
    QCOMPARE(int(rig.profile(0)->ledMode()), 7);
    QCOMPARE(rig.sim->commands(), QList<QByteArray>());
}

void TestTolmEvents::sendTextsCycleOntoTheClipboard()
{
    TolmRig rig;
    rig.profile(0)->setMacroTexts(0, {QStringLiteral("zero")});
    rig.profile(0)->setMacroTexts(5, {QStringLiteral("one"), QStringLiteral("two")});
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Before any macro started, the texts are macro 0's.
    deliver(rig, hexBytes("04 10 00 00"));
    QCOMPARE(clipboard->text(), QStringLiteral("zero"));
    deliver(rig, hexBytes("04 0b 00 05"));
    QStringList seen;
    for (int i = 0; i < 3; ++i) {
        deliver(rig, hexBytes("04 10 00 00"));
        seen << clipboard->text();
    }
    QCOMPARE(seen, (QStringList{"one", "two", "one"}));
    // The next macro starts its texts from the first.
    deliver(rig, hexBytes("04 0b ff 05"));
    deliver(rig, hexBytes("04 10 00 00"));
    QCOMPARE(clipboard->text(), QStringLiteral("one"));
}

void TestTolmEvents::travelMinimumLowered()
{
    TolmRig rig;
    QCOMPARE(int(rig.device->minimumTravel()), 40);
    deliver(rig, hexBytes("04 0c 03 05")); // not a counted key
    deliver(rig, hexBytes("04 0c 04 07"));
    deliver(rig, hexBytes("04 0c 05 09")); // not lower
    QCOMPARE(int(rig.device->minimumTravel()), 7);
    QCOMPARE(rig.device->keyStatistics().at(0).toUInt(), 14u);
}

void TestTolmEvents::statisticsFromKeysDown()
{
    QCOMPARE(Tolm::fingerTravel({0, 0}, {30, 40}), 50.0f / 14.651602f);
    QVERIFY(qAbs(Tolm::fingerTravel({55, 27}, {109, 27}) - 3.6856f) < 0.0001f);

    TolmRig rig;
    const int esc = keyOf(0x29), space = keyOf(0x2C);
    QVERIFY(esc >= 0 && space >= 0);
    QCOMPARE(rig.device->keyPositions().value(0x2C), QPoint(163, 173));
    rig.sim->clearLog();
    deliver(rig, keysDown({esc}));
    QCOMPARE(statU32(rig.sim->statistics(), 12), 1u);
    deliver(rig, keysDown({space}));
    if (esc / 8 == space / 8)
        QSKIP("the two keys share a byte");
    QCOMPARE(statU32(rig.sim->statistics(), 12), 2u);
    QVERIFY(qAbs(statFloat(rig.sim->statistics(), 16) - 12.395f) < 0.001f);
    // Releasing raises nothing and writes nothing.
    const int writes = int(rig.sim->writeCommands().count(0x12));
    deliver(rig, keysUp(esc));
    QCOMPARE(int(rig.sim->writeCommands().count(0x12)), writes);
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmEvents::statisticsWaitForTheMacroToEnd()
{
    TolmRig rig;
    rig.sim->clearLog();
    deliver(rig, hexBytes("04 0b 00 02"));
    QVERIFY(rig.device->isStatisticsPaused());
    deliver(rig, keysDown({keyOf(0x04)}));
    QCOMPARE(rig.sim->writeCommands(), QList<quint8>());
    QCOMPARE(statU32(rig.device->statisticsBlock(), 12), 1u);
    deliver(rig, hexBytes("04 0b ff 02"));
    QCOMPARE(rig.sim->writeCommands(), QList<quint8>{0x12});
    QCOMPARE(statU32(rig.sim->statistics(), 12), 1u);
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmEvents::legacyFirmwareKeyBits()
{
    TolmRig rig(0xB409, [](SimTolm &sim) { sim.setFirmwareVersion(1, 0x20); });
    const QString sound = rig.folder.filePath(QStringLiteral("Sound/beep.wav"));
    QVERIFY(rig.folder.write(QStringLiteral("Sound/beep.wav"), "RIFF"));
    for (int k : {74, 79, 75})
        rig.profile(0)->setNotifier(uint(k), {true, sound, 0, false, false, QString(), 0});
    FakePlayer::played().clear();
    rig.sim->clearLog();
    deliver(rig, OnTheFly);
    // Keys 74 and 79 are down; there is no on-the-fly step and no statistic.
    QCOMPARE(rig.device->onTheFlyStage(), 0);
    QCOMPARE(FakePlayer::played(), (QStringList{sound, sound}));
    QCOMPARE(rig.sim->commands(), QList<QByteArray>());
    QCOMPARE(rig.sim->ledControls(), QList<QByteArray>());
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmEvents::keySoundAndCountdown()
{
    TolmRig rig;
    const int a = keyOf(0x04);
    const QString sound = rig.folder.filePath(QStringLiteral("Sound/beep.wav"));
    QVERIFY(rig.folder.write(QStringLiteral("Sound/beep.wav"), "RIFF"));
    const QString timer = rig.folder.filePath(QStringLiteral("Timer/t.ini"));
    QVERIFY(TimerFile::write(timer, TimerFile::defaults()));
    rig.profile(0)->setNotifier(uint(a), {true, sound, 0, false, true, timer, 0});
    FakePlayer::played().clear();
    deliver(rig, keysDown({a}));
    QCOMPARE(FakePlayer::played(), QStringList{sound});
    TimerNotifier *countdown = rig.device->keyTimerNotifier(uint(a));
    QVERIFY(countdown);
    QVERIFY(countdown->isActive());
    QCOMPARE(countdown->fileName(), timer);
    // A sound option other than 0 plays nothing on a press.
    rig.profile(0)->setNotifier(uint(a), {true, sound, 1, false, true, timer, 0});
    deliver(rig, keysUp(a));
    FakePlayer::played().clear();
    deliver(rig, keysDown({a}));
    QCOMPARE(FakePlayer::played(), QStringList());
}

void TestTolmEvents::doublePressStopsTheCountdown()
{
    FakeOsd osd;
    TolmRig rig;
    const int a = keyOf(0x04);
    const QString timer = rig.folder.filePath(QStringLiteral("Timer/t.ini"));
    QVERIFY(TimerFile::write(timer, TimerFile::defaults()));
    rig.profile(0)->setNotifier(uint(a), {false, QString(), 0, false, true, timer, 0});
    deliver(rig, keysDown({a}));
    deliver(rig, keysUp(a));
    // Mode 0 counts on: a second press starts it again.
    deliver(rig, keysDown({a}));
    QVERIFY(rig.device->keyTimerNotifier(uint(a)));
    QVERIFY(!rig.device->cancelKeyTimerNotifier(uint(a)));
    QCOMPARE(osd.removed.size(), 1);

    rig.profile(0)->setNotifier(uint(a), {false, QString(), 0, false, true, timer, 1});
    deliver(rig, keysUp(a));
    deliver(rig, keysDown({a}));
    QVERIFY(rig.device->keyTimerNotifier(uint(a)));
    deliver(rig, keysUp(a));
    deliver(rig, keysDown({a}));
    QVERIFY(!rig.device->keyTimerNotifier(uint(a)));
}

void TestTolmEvents::profileChangeEndsCountdowns()
{
    FakeOsd osd;
    TolmRig rig;
    const QString timer = rig.folder.filePath(QStringLiteral("Timer/t.ini"));
    QVERIFY(TimerFile::write(timer, TimerFile::defaults()));
    for (uchar usage : {0x04, 0x05}) {
        const int k = keyOf(usage);
        rig.profile(0)->setNotifier(uint(k), {false, QString(), 0, false, true, timer, 1});
        rig.device->startKeyTimerNotifier(uint(k));
        QVERIFY(rig.device->keyTimerNotifier(uint(k)));
    }
    rig.sim->clearLog();
    rig.device->selectProfile(4);
    QCOMPARE(rig.sim->writeCommands(), QList<quint8>{0x01});
    QCOMPARE(int(rig.sim->activeProfile()), 4);
    QVERIFY(!rig.device->keyTimerNotifier(uint(keyOf(0x04))));
    QVERIFY(!rig.device->keyTimerNotifier(uint(keyOf(0x05))));
    QCOMPARE(osd.removed.size(), 2);
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmEvents::selectingTheActiveProfileDoesNothing()
{
    TolmRig rig;
    rig.shell.calls.clear();
    rig.sim->clearLog();
    rig.device->selectProfile(0);
    QCOMPARE(rig.sim->commands(), QList<QByteArray>());
    QCOMPARE(rig.shell.calls, QStringList());
}

void TestTolmEvents::onTheFlyRecording()
{
    TolmRig rig;
    const QByteArray table = rig.sim->keyTable();
    rig.sim->clearLog();
    deliver(rig, OnTheFly);
    QCOMPARE(rig.device->onTheFlyStage(), 1);
    QVERIFY(rig.device->isRecording());
    QCOMPARE(rig.sim->ledControls(), QList<QByteArray>{hexBytes("01 fa ff ff d8 00")});
    rig.device->recordKeyState(0x41, true, 100, {});
    rig.device->recordKeyState(0x41, false, 180, {});

    deliver(rig, OnTheFly);
    QCOMPARE(rig.device->onTheFlyStage(), 2);
    QVERIFY(!rig.device->isRecording());
    QCOMPARE(rig.sim->keyTable(), QByteArray(640, '\0'));
    QCOMPARE(rig.sim->ledControls().last(), hexBytes("01 7d ff ff d8 00"));
    QCOMPARE(rig.device->onTheFlyLines(),
             (QStringList{"Send {a down}", "Sleep, 80", "Send {a up}"}));

    // The target: the key "b".
    const int target = keyOf(0x05);
    deliver(rig, keysDown({target}));
    QCOMPARE(rig.device->onTheFlyStage(), 0);
    QCOMPARE(rig.sim->ledControls().last(), hexBytes("01 01 01 00 00 00"));
    const QString name = QStringLiteral("Macro/TOLM/OTF_20160131_142501.ahk");
    const QByteArray file = rig.folder.read(name);
    QVERIFY(file.startsWith(hexBytes("ff fe 53 00")));
    QVERIFY(file.endsWith(hexBytes("7d 00 0d 00 0a 00")));
    QCOMPARE(rig.profile(0)->keyArguments(uchar(target)), QStringList{name});
    QCOMPARE(int(rig.profile(0)->keyDefinition(target)[0]), 0x0B);
    QCOMPARE(rig.sim->macroBlock(144).left(10), hexBytes("00 00 01 04 04 01 81 04 00 00"));
    // Every other key is the keyboard's again.
    for (int k = 0; k < 160; ++k) {
        if (k != target)
            QCOMPARE(rig.sim->keyEntry(k), quint32(qFromBigEndian<quint32>(table.constData() + 4 * k)));
    }
    QVERIFY(!QFile::exists(rig.folder.filePath(QStringLiteral("Settings/TOLM/otfKeyTable.bin"))));
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmEvents::onTheFlyCancelled()
{
    TolmRig rig;
    const QByteArray table = rig.sim->keyTable();
    deliver(rig, OnTheFly);
    deliver(rig, OnTheFly);
    QCOMPARE(rig.sim->keyTable(), QByteArray(640, '\0'));
    deliver(rig, OnTheFly);
    QCOMPARE(rig.device->onTheFlyStage(), 0);
    QCOMPARE(rig.sim->keyTable(), table);
    QCOMPARE(rig.device->onTheFlyLines(), QStringList());
    QCOMPARE(rig.sim->ledControls().last(), hexBytes("01 01 01 00 00 00"));
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmEvents::onTheFlyAfterFailedReads_data()
{
    QTest::addColumn<bool>("readsAnswerAgain");
    QTest::newRow("reads answer again") << true;
    QTest::newRow("reads still fail") << false;
}

// After a plug-in whose reads failed the program's key table is no copy of the keyboard's: a
// recording starts only once the table is read again, and otherwise nothing is written over the
// keyboard's keys and the user is told. Start, stop and cancel leave every key as it was.
void TestTolmEvents::onTheFlyAfterFailedReads()
{
    QFETCH(bool, readsAnswerAgain);
    TolmRig rig(0xB409, [](SimTolm &s) {
        s.setReadsFail(true);
        s.refuseTransfers({SimReport::FeatureGet});
    });
    const QByteArray table = rig.sim->keyTable();
    QVERIFY(table != QByteArray(640, '\0'));
    // The events come either way; the keyboard's answers to what the program asks may not.
    rig.sim->setReadsFail(false);
    if (readsAnswerAgain)
        rig.sim->refuseTransfers({});
    rig.shell.messages.clear();
    deliver(rig, OnTheFly);
    deliver(rig, OnTheFly);
    deliver(rig, OnTheFly);
    QCOMPARE(rig.device->onTheFlyStage(), 0);
    QCOMPARE(rig.sim->keyTable(), table);
    if (!readsAnswerAgain) {
        QVERIFY(!rig.shell.messages.isEmpty());
        QVERIFY2(rig.shell.messages.first().contains(QLatin1String("could not be read from the keyboard")),
                 qPrintable(rig.shell.messages.first()));
    }
    QVERIFY(!QFile::exists(rig.folder.filePath(QStringLiteral("Settings/TOLM/otfKeyTable.bin"))));
}

void TestTolmEvents::onTheFlyOnAFailingDisk_data()
{
    QTest::addColumn<int>("failingStep"); // 2: the stop, which keeps the key table; 3: the target key
    QTest::addColumn<QString>("told");
    QTest::newRow("the key table is not kept") << 2
                                               << "The on-the-fly recording was ended: otfKeyTable.bin could not be "
                                                  "written: no space left on the device.";
    QTest::newRow("the macro is not kept") << 3
                                           << "The recorded macro was not kept, so no key got it: "
                                              "OTF_20160131_142501.ahk could not be written: no space left on the device.";
}

// The disk is full at a step of the recording: it ends with the user told why, every key the
// keyboard's own, and no file of it left.
void TestTolmEvents::onTheFlyOnAFailingDisk()
{
    QFETCH(int, failingStep);
    QFETCH(QString, told);
    TolmRig rig;
    const QByteArray table = rig.sim->keyTable();
    rig.shell.messages.clear();
    const int target = keyOf(0x05);
    for (int step = 1; step <= 3; ++step) {
        const FileFaultScope disk(step == failingStep ? FileWrite::Fault::NoSpace : FileWrite::Fault::None);
        if (step < 3) {
            deliver(rig, OnTheFly);
            rig.device->recordKeyState(0x41, true, 100, {});
            rig.device->recordKeyState(0x41, false, 180, {});
        } else if (rig.device->onTheFlyStage() == 2) {
            deliver(rig, keysDown({target}));
        }
    }
    QCOMPARE(rig.device->onTheFlyStage(), 0);
    QCOMPARE(rig.sim->keyTable(), table);
    QVERIFY2(!rig.shell.messages.filter(told).isEmpty(), qPrintable(rig.shell.messages.join(QLatin1Char('\n'))));
    QVERIFY(rig.folder.read(QStringLiteral("Macro/TOLM/OTF_20160131_142501.ahk")).isEmpty());
    QVERIFY(!QFile::exists(rig.folder.filePath(QStringLiteral("Settings/TOLM/otfKeyTable.bin"))));
    QCOMPARE(int(rig.profile(0)->keyDefinition(target)[0]) == 0x0B, false);
}

void TestTolmEvents::onTheFlyUnplugged()
{
    TolmRig rig;
    const QByteArray table = rig.sim->keyTable();
    deliver(rig, OnTheFly);
    deliver(rig, OnTheFly);
    QCOMPARE(rig.sim->keyTable(), QByteArray(640, '\0'));
    // The keyboard goes away while its keys are disabled.
    rig.scope.bus().unplug(rig.sim.get());
    rig.device.reset();
    QCOMPARE(rig.sim->keyTable(), QByteArray(640, '\0'));
    rig.scope.bus().plug(rig.sim.get());
    rig.reconstruct();
    QCOMPARE(rig.sim->keyTable(), table);
    QVERIFY(!QFile::exists(rig.folder.filePath(QStringLiteral("Settings/TOLM/otfKeyTable.bin"))));
    TOLM_VERIFY_PROTOCOL(rig);
}

void TestTolmEvents::onTheFlyQuit()
{
    TolmRig rig;
    const QByteArray table = rig.sim->keyTable();
    deliver(rig, OnTheFly);
    deliver(rig, OnTheFly);
    rig.device.reset();
    QCOMPARE(rig.sim->keyTable(), table);
    rig.reconstruct();
    QCOMPARE(rig.sim->keyTable(), table);
    TOLM_VERIFY_PROTOCOL(rig);
}

QTEST_MAIN(TestTolmEvents)
#include "tst_tolmevents.moc"
