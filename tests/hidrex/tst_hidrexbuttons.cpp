#include "tests/hidrex/hidrexrig.h"

#include <QApplication>

namespace {

const QList<int> fpsGains{-694908, -511294, 336154, 632761, 774003, 632761, 1240099, 1240099, 1240099, 1240099};
const QString noInterface = QStringLiteral(
    "Cannot initialize the sound interface... Please re-install the audio driver or plug-in the audio device.");
const QString fpsOnToKelm = QStringLiteral("Set to EQ FPS mode, FPS LED is on, send to Kelm...");
const QString bassOnToKelm = QStringLiteral("Set to EQ Bass mode, Bass LED is on, send to Kelm...");
const QString defaultMode = QStringLiteral("Set to EQ default mode, both Bass & FPS LEDs are off.");

} // namespace

// The headset's effect buttons: which GPIO histories are releases, what goes to Kelm, and what
// Hidrex does to the chip itself when no Kelm runs.
class TestHidrexButtons : public QObject
{
    Q_OBJECT
private slots:
    void gpioSequences_data();
    void gpioSequences();
    void buttonOnTheHeadsetReachesKelm();
    void arrivalResetsTheEffects();
    void headsetPluggedAfterTheStartIsWatched();
};

void TestHidrexButtons::gpioSequences_data()
{
    QTest::addColumn<bool>("kelm");
    QTest::addColumn<bool>("soundDriver");
    QTest::addColumn<QString>("gpio");
    QTest::addColumn<QString>("toKelm");
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<QString>("flags"); // fps, bass, virtual sound
    QTest::addColumn<QString>("chip");  // what the chip reads back, or "untouched"

    QTest::newRow("FPS press, Kelm runs") << true << true << "5 13" << "13,1" << QStringList{fpsOnToKelm} << "100"
                                          << "untouched";
    QTest::newRow("FPS twice, Kelm runs")
        << true << true << "5 13 5 13" << "13,1 13,0"
        << QStringList{fpsOnToKelm, "Set to EQ non-FPS mode, both Bass & FPS LEDs are off, send to Kelm."} << "000"
        << "untouched";
    QTest::newRow("idle twice logs the status again")
        << true << true << "5 13 13 13" << "13,1" << QStringList{fpsOnToKelm, fpsOnToKelm, fpsOnToKelm} << "100"
        << "untouched";
    QTest::newRow("idle twice at the start: an empty status") << true << true << "13 13" << "" << QStringList{""}
                                                              << "000" << "untouched";
    QTest::newRow("volume key between: no release") << true << true << "5 vu 13" << "" << QStringList{} << "000"
                                                    << "untouched";
    QTest::newRow("volume key down between: no release") << true << true << "12 vd 13" << "" << QStringList{}
                                                         << "000" << "untouched";
    QTest::newRow("mute between: no release") << true << true << "9 pm 13" << "" << QStringList{} << "000"
                                              << "untouched";
    QTest::newRow("other lines then idle: no release") << true << true << "7 13" << "" << QStringList{} << "000"
                                                       << "untouched";
    QTest::newRow("bass clears FPS") << true << true << "5 13 12 13" << "13,1 1,1"
                                     << QStringList{fpsOnToKelm, bassOnToKelm} << "010" << "untouched";
    QTest::newRow("FPS after bass is on again") << true << true << "5 13 12 13 5 13" << "13,1 1,1 13,1"
                                                << QStringList{fpsOnToKelm, bassOnToKelm, fpsOnToKelm} << "100"
                                                << "untouched";
    QTest::newRow("bass twice, Kelm runs")
        << true << true << "12 13 12 13" << "1,1 1,0"
        << QStringList{bassOnToKelm, "Set to EQ non-Bass mode, both Bass & FPS LEDs are off, send to Kelm."} << "000"
        << "untouched";
    QTest::newRow("virtual sound twice, Kelm runs")
        << true << true << "9 13 9 13" << "101,1 101,0"
        << QStringList{"Virtual sound is on, send to Kelm...", "Virtual sound is off, , send to Kelm"} << "000"
        << "untouched";
    QTest::newRow("no Kelm: FPS on") << false << true << "5 13" << ""
                                     << QStringList{"Set to EQ FPS mode, FPS LED is on"} << "100" << "eq=1 gains=fps";
    QTest::newRow("no Kelm: FPS off") << false << true << "5 13 5 13" << ""
                                      << QStringList{"Set to EQ FPS mode, FPS LED is on", defaultMode} << "000"
                                      << "eq=1 mode=0";
    QTest::newRow("no Kelm: bass on") << false << true << "12 13" << ""
                                      << QStringList{"Set to EQ Bass mode, Bass LED is on."} << "010" << "eq=1 mode=1";
    QTest::newRow("no Kelm: bass off after FPS") << false << true << "5 13 12 13 12 13" << ""
                                                 << QStringList{"Set to EQ FPS mode, FPS LED is on",
                                                                "Set to EQ Bass mode, Bass LED is on.", defaultMode}
                                                 << "000" << "eq=1 mode=0";
    QTest::newRow("no Kelm: virtual sound on") << false << true << "9 13" << ""
                                               << QStringList{"Virtual sound/LED is on."} << "001" << "vs=1";
    QTest::newRow("no Kelm: virtual sound off")
        << false << true << "9 13 9 13" << "" << QStringList{"Virtual sound/LED is on.", "Virtual sound/LED is off."}
        << "000" << "vs=0";
    QTest::newRow("no sound interface: nothing changes") << true << false << "5 13 9 13" << ""
                                                         << QStringList{noInterface, noInterface} << "000"
                                                         << "untouched";
}

void TestHidrexButtons::gpioSequences()
{
    QFETCH(bool, kelm);
    QFETCH(bool, soundDriver);
    QFETCH(QString, gpio);
    QFETCH(QString, toKelm);
    QFETCH(QStringList, statuses);
    QFETCH(QString, flags);
    QFETCH(QString, chip);

    HidrexRig rig({kelm, soundDriver, true, QString()});
    QVERIFY(rig.settle());
    rig.feed(gpio);

    QCOMPARE(rig.toKelm.join(QLatin1Char(' ')), toKelm);
    QCOMPARE(rig.statusLines(), statuses);
    const HeadsetKeyWatcher *w = rig.dialog->watcher();
    QCOMPARE(QStringLiteral("%1%2%3").arg(int(w->isFpsOn())).arg(int(w->isBassOn())).arg(int(w->isVirtualSoundOn())),
             flags);
    if (chip == QLatin1String("untouched")) {
        QCOMPARE(rig.setCount(), 0);
        return;
    }
    const HidrexRig::Chip c = rig.chip();
    if (chip.contains(QLatin1String("eq=1")))
        QCOMPARE(c.eq, 1);
    if (chip.contains(QLatin1String("gains=fps")))
        QCOMPARE(c.gains, fpsGains);
    if (chip.contains(QLatin1String("mode=")))
        QCOMPARE(c.mode, chip.section(QLatin1String("mode="), 1).left(1).toInt());
    if (chip.contains(QLatin1String("vs=")))
        QCOMPARE(c.vspeaker, chip.section(QLatin1String("vs="), 1).left(1).toInt());
    QCOMPARE(rig.sound.errors(), QStringList());
}

void TestHidrexButtons::buttonOnTheHeadsetReachesKelm()
{
    HidrexRig rig({true, true, true, QString()});
    QVERIFY(rig.settle());
    rig.headset->setGpioLines(SimCm108ahHeadset::idleLines);
    rig.headset->clickButton(SimCm108ahHeadset::fpsLines);
    QTRY_COMPARE(rig.toKelm, QStringList{"13,1"});
    QTRY_COMPARE(rig.log(), (QStringList{"GPIO Event:d", "GPIO Event:5", "GPIO Event:d", fpsOnToKelm}));
    QCOMPARE(rig.headset->protocolErrors(), QStringList());
}

void TestHidrexButtons::arrivalResetsTheEffects()
{
    HidrexRig rig({false, true, true, QString()});
    QVERIFY(rig.settle());
    rig.feed(QStringLiteral("5 13 9 13"));
    HidrexRig::Chip c = rig.chip();
    QCOMPARE(c.eq, 1);
    QCOMPARE(c.vspeaker, 1);
    rig.deliver(0x1400);
    QCOMPARE(rig.log().last(), QStringLiteral("HID device plug in!"));
    const HeadsetKeyWatcher *w = rig.dialog->watcher();
    QVERIFY(!w->isFpsOn() && !w->isBassOn() && !w->isVirtualSoundOn());
    c = rig.chip();
    QCOMPARE(c.eq, 0);
    QCOMPARE(c.vspeaker, 0);
    // FPS is off now, so the next press turns it on again.
    rig.feed(QStringLiteral("5 13"));
    QVERIFY(w->isFpsOn());
}

void TestHidrexButtons::headsetPluggedAfterTheStartIsWatched()
{
    HidrexRig rig({true, true, false, QString()});
    QVERIFY(!rig.dialog->watcher()->isDetecting());
    rig.plugHeadset();
    QVERIFY(rig.settle());
    QVERIFY(rig.dialog->watcher()->isDetecting());
    rig.headset->clickButton(SimCm108ahHeadset::bassLines);
    QTRY_COMPARE(rig.toKelm, QStringList{"1,1"});
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TestHidrexButtons test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidrexbuttons.moc"
