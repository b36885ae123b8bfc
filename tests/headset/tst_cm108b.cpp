#include "headset/cm108b.h"
#include "headset/cm108bgeometry.h"
#include "headset/cm108bvirtualspeaker.h"
#include "sim/cm108b/simosconf.h"
#include "libs/plx7264/plx7264.h"
#include "libs/plx7264/plx7264frame.h"
#include "logcatcher.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>

using Call = SimOsConfDriver::Call;

namespace {

SimOsConfDriver &sim()
{
    return SimOsConfDriver::instance();
}

const ConfLibDevice playback{1, 1, 0, 1};
const ConfLibDevice recording{2, 2, 0, 1};

float floatValue(const Call &call)
{
    float v = 0;
    std::memcpy(&v, call.value.constData(), 4);
    return v;
}

// The CM108B object on the simulated driver behind our osConfLib.
struct BRig
{
    CM108B *chip = CM108B::instance();
    QSignalSpy failures{chip, &CM108B::onCmdFailed};
    BRig()
    {
        sim().reset();
        plx7264::setConfLibPath(std::string());
    }
    ~BRig() { delete CM108B::instance(); }
    void refuse(const QString &name)
    {
        sim().setRefusal([name](const Call &c) { return c.name == name; });
    }
};

} // namespace

class TestCm108b : public QObject
{
    Q_OBJECT

private slots:
    void initReadsTheChip();
    void getInterfaceFails();
    void failedInitReadsOnlyLog();
    void loudness_data();
    void loudness();
    void loudnessWrites_data();
    void loudnessWrites();
    void envStateNormalised();
    void inertProperties();
    void failedEqEnabledReadHasNoText();
    void failureTexts_data();
    void failureTexts();
    void failedReadReturnsWhatTheLibraryLeft();
    void eqGainFixedPoint();
    void distances_data();
    void distances();
    void angles_data();
    void angles();
    void readBack_data();
    void readBack();
    void speakerWritesDistanceAndAngle();
    void speakerYIsNotTheChips();
    void speakerFailures();
    void headStaysAtOrigin();
};

void TestCm108b::initReadsTheChip()
{
    BRig rig;
    sim().setValue(playback, QStringLiteral("RFX_ENVIRONMENT"), 4);
    sim().setValue(playback, QStringLiteral("KEYSHIFT_LEVEL"), -2);
    sim().setValue(recording, QStringLiteral("MICECHO_Level"), 7);
    sim().setValue(playback, QStringLiteral("SS_C_DIST"), 25);
    sim().setValue(playback, QStringLiteral("SS_C_ANGLE"), 90);
    LogCatcher log;
    rig.chip->init();
    QCOMPARE(rig.failures.count(), 0);
    QVERIFY(rig.chip->isAvailable());
    QVERIFY(rig.chip->virtualSpeakerHead());
    QCOMPARE(rig.chip->virtualSpeakers().size(), 8);
    QCOMPARE(rig.chip->getEnvMode(), 4);
    QCOMPARE(rig.chip->getKeyShiftLevel(), -2);
    QCOMPARE(rig.chip->getMicEchoLevel(), 7);
    QCOMPARE(rig.chip->getSpeakerLoudness(), (QVariantList{100, 100}));
    QVERIFY(std::any_of(log.lines.cbegin(), log.lines.cend(),
                        [](const QString &l) { return l.startsWith(QLatin1String("Speaker Loudness")); }));
    Cm108bVirtualSpeaker *centre = rig.chip->virtualSpeakers().at(1);
    QCOMPARE(centre->getId(), 1);
    QCOMPARE(centre->getX(), 0.5f);
    QVERIFY(std::fabs(centre->getZ()) < 1e-6f);
    QCOMPARE(sim().errors(), QStringList());
}

void TestCm108b::getInterfaceFails()
{
    BRig rig;
    sim().setInitResult(1);
    LogCatcher log;
    rig.chip->init();
    QVERIFY(log.contains(QStringLiteral("PLX7264_GetInterface failed.")));
    QCOMPARE(rig.failures.count(), 1);
    QVERIFY(!rig.chip->isAvailable());
    QVERIFY(!rig.chip->virtualSpeakerHead());
    // Not initialised: every access fails once, with its text, and reads give the presets.
    log.lines.clear();
    QCOMPARE(rig.chip->getEnvMode(), -1);
    QCOMPARE(rig.failures.count(), 2);
    QVERIFY(log.contains(QStringLiteral("CM108B::SNVX_GetEnvMode")));
}

void TestCm108b::failedInitReadsOnlyLog()
{
    BRig rig;
    rig.refuse(QStringLiteral("EQ_Slider10"));
    LogCatcher log;
    rig.chip->init();
    QVERIFY(log.contains(QStringLiteral("4 failed.")));
    QVERIFY(log.contains(QStringLiteral("5 failed.")));
    QVERIFY(!log.contains(QStringLiteral("3 failed.")));
    QCOMPARE(rig.failures.count(), 0);
    QVERIFY(rig.chip->virtualSpeakerHead());
    QCOMPARE(rig.chip->virtualSpeakers().size(), 8);

    rig.refuse(QStringLiteral("VolumeScalarControl"));
    log.lines.clear();
    rig.chip->init();
    QVERIFY(log.contains(QStringLiteral("14 failed. i= 0")));
    QVERIFY(log.contains(QStringLiteral("14 failed. i= 1")));
    QVERIFY(log.contains(QStringLiteral("Loudness = 0")));
    QCOMPARE(rig.failures.count(), 0);
}

void TestCm108b::loudness_data()
{
    QTest::addColumn<float>("driver");
    QTest::addColumn<int>("shown");
    QTest::newRow("0.5 gives 50") << 0.5f << 50;
    QTest::newRow("0.45 gives 44, cut toward zero") << 0.45f << 44;
    QTest::newRow("0 gives 0") << 0.0f << 0;
    QTest::newRow("1 gives 100") << 1.0f << 100;
}

void TestCm108b::loudness()
{
    QFETCH(float, driver);
    QFETCH(int, shown);
    BRig rig;
    sim().setLoudness(1, driver);
    rig.chip->init();
    QCOMPARE(rig.chip->getSpeakerLoudness().at(1).toInt(), shown);
}

void TestCm108b::loudnessWrites_data()
{
    QTest::addColumn<int>("written");
    QTest::addColumn<float>("sent");
    QTest::addColumn<int>("readBack");
    QTest::newRow("30 sends 0.3 and reads 30") << 30 << 0.3f << 30;
    QTest::newRow("29 reads back 28") << 29 << 0.29f << 28;
}

void TestCm108b::loudnessWrites()
{
    QFETCH(int, written);
    QFETCH(float, sent);
    QFETCH(int, readBack);
    BRig rig;
    rig.chip->init();
    QSignalSpy changed(rig.chip, &CM108B::onSpeakerLoudnessChanged);
    sim().clearCalls();
    rig.chip->setSpeakerLoudness({100, written});
    // Only the changed channel is written, once, with one signal.
    const std::vector<Call> calls = sim().calls(QStringLiteral("VolumeScalarControl"));
    QCOMPARE(int(calls.size()), 1);
    QCOMPARE(floatValue(calls.at(0)), sent);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(rig.chip->getSpeakerLoudness().at(1).toInt(), readBack);
    // A list of one entry writes that channel only.
    sim().clearCalls();
    rig.chip->setSpeakerLoudness({20});
    QCOMPARE(int(sim().calls(QStringLiteral("VolumeScalarControl")).size()), 1);
    QCOMPARE(sim().loudness(0), 0.2f);
    QCOMPARE(rig.failures.count(), 0);
}

void TestCm108b::envStateNormalised()
{
    BRig rig;
    rig.chip->init();
    QSignalSpy changed(rig.chip, &CM108B::onEnvStateChanged);
    rig.chip->setEnvState(5);
    QCOMPARE(sim().value(playback, QStringLiteral("Enable_RFX_GFX")), 1);
    QCOMPARE(rig.chip->getEnvState(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(rig.chip->property("envState").toInt(), 1);
    QCOMPARE(sim().errors(), QStringList());
}

void TestCm108b::inertProperties()
{
    BRig rig;
    rig.chip->init();
    QSignalSpy karaoke(rig.chip, &CM108B::onKaraokeStateChanged);
    sim().clearCalls();
    QVERIFY(rig.chip->setProperty("karaokeState", true));
    QCOMPARE(rig.chip->property("karaokeState").toBool(), false);
    for (const char *text : {"DXVersion", "soundChip", "audioController", "Engine3D"})
        QCOMPARE(rig.chip->property(text).toString(), QString());
    QCOMPARE(int(sim().calls().size()), 0);
    QCOMPARE(karaoke.count(), 0);
    QCOMPARE(rig.failures.count(), 0);
}

void TestCm108b::failedEqEnabledReadHasNoText()
{
    BRig rig;
    rig.chip->init();
    rig.refuse(QStringLiteral("Enable_EQ_GFX"));
    LogCatcher log;
    QCOMPARE(rig.chip->getEqEnabled(), false);
    QCOMPARE(rig.failures.count(), 1);
    QCOMPARE(log.lines, QStringList{QStringLiteral("slotCmdFailed")});
}

void TestCm108b::failureTexts_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("readText");
    QTest::addColumn<QString>("writeText");
    const auto row = [](const char *p, QVariant w, const char *refused, const char *read, const char *write) {
        QTest::newRow(p) << QByteArray(p) << w << QString::fromLatin1(refused) << QString::fromLatin1(read)
                         << QString::fromLatin1(write);
    };
    row("envState", 1, "Enable_RFX_GFX", "CM108B::PLX7264_GetEnvState", "CM108B::setEnvState");
    row("envMode", 2, "RFX_ENVIRONMENT", "CM108B::SNVX_GetEnvMode", "CM108B::SNVX_SetEnvMode");
    row("roomSize", 2, "RFX_ROOMSIZE", "CM108B::SNVX_GetRoomSize", "CM108B::SNVX_SetRoomSize");
    row("eqMode", 2, "EQ_Slider1", "CM108B::SNVX_GetEQMode", "CM108B::SNVX_SetEQMode");
    row("eqGain", QVariantList{65536}, "EQ_Slider1", "CM108B::SNVX_GetEQGain", "CM108B::SNVX_SetEQGain");
    row("karaokeMicEchoState", true, "Enable_MICECHO", "CM108B::PLX7264_GetMicEchoState",
        "CM108B::PLX7264_SetMicEchoState");
    row("karaokeMagicVoiceState", true, "Enable_MAGICVOICE", "CM108B::PLX7264_GetMagicVoiceState",
        "CM108B::PLX7264_SetMagicVoiceState");
    row("micEchoLevel", 3, "MICECHO_Level", "CM108B::SNVX_GetMicEchoLevel", "CM108B::SNVX_SetMicEchoLevel");
    row("magicVoiceMode", 3, "MagicVoice_Selection", "CM108B::SNVX_GetMagicVoiceMode",
        "CM108B::SNVX_SetMagicVoiceMode");
    row("keyShiftState", true, "Enable_KEYSHIFT_GFX", "CM108B::SNVX_GetKeyShiftState", "CM108B::SNVX_SetKeyShiftState");
    row("keyShiftLevel", 3, "KEYSHIFT_LEVEL", "CM108B::SNVX_GetKeyShiftLevel", "CM108B::SNVX_SetKeyShiftLevel");
    row("vocalCancellationState", true, "Enable_VOCALCANCEL_GFX", "CM108B::SNVX_GetVocalCancellationState",
        "CM108B::SNVX_SetVocalCancellationState");
    row("vocalCancellationLevel", 3, "VOCALCANCEL_LEVEL", "CM108B::SNVX_GetVocalCancellationLevel",
        "CM108B::SNVX_SetVocalCancellationLevel");
    row("VSpeakerEnabled", true, "Enable_SS_LFX", "CM108B::SNVX_GetVSpeakerState", "CM108B::SNVX_SetVSpeakerState");
    row("speakerLoudness", QVariantList{10, 20}, "VolumeScalarControl", "CM108B::PLX7264_GetSpkLoundness",
        "CM108B::PLX7264_SetSpkLoundness");
    row("eqEnabled", true, "Enable_EQ_GFX", "", "CM108B::SNVX_SetEQStatus");
}

void TestCm108b::failureTexts()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, written);
    QFETCH(QString, refused);
    QFETCH(QString, readText);
    QFETCH(QString, writeText);
    BRig rig;
    rig.chip->init();
    rig.refuse(refused);
    LogCatcher log;
    rig.chip->property(property.constData());
    QCOMPARE(rig.failures.count(), 1);
    QStringList expected;
    if (!readText.isEmpty())
        expected << readText;
    expected << QStringLiteral("slotCmdFailed");
    QCOMPARE(log.lines, expected);
    log.lines.clear();
    rig.chip->setProperty(property.constData(), written);
    QCOMPARE(rig.failures.count(), 2);
    QCOMPARE(log.lines, (QStringList{writeText, QStringLiteral("slotCmdFailed")}));
}

void TestCm108b::failedReadReturnsWhatTheLibraryLeft()
{
    BRig rig;
    QSignalSpy changed(rig.chip, &CM108B::onEnvModeChanged);
    QCOMPARE(rig.chip->getEnvMode(), -1); // no context: the preset
    sim().setValue(playback, QStringLiteral("EQ_Slider1"), 5);
    rig.chip->init();
    rig.refuse(QStringLiteral("RFX_ENVIRONMENT"));
    QCOMPARE(rig.chip->getEnvMode(), 0); // the library stored 0
    QCOMPARE(changed.count(), 0);
    QSignalSpy gainsChanged(rig.chip, &CM108B::onEqGainChanged);
    rig.refuse(QStringLiteral("EQ_Slider1"));
    QCOMPARE(rig.chip->getEqGain(), (QVariantList{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(gainsChanged.count(), 0);
    sim().setRefusal(nullptr);
    QCOMPARE(rig.chip->getEqGain().at(0).toInt(), 5 * 65536);
}

void TestCm108b::eqGainFixedPoint()
{
    BRig rig;
    rig.chip->init();
    QSignalSpy changed(rig.chip, &CM108B::onEqGainChanged);
    rig.chip->setEqGain({3 * 65536, -98304, 65536});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(sim().value(playback, QStringLiteral("EQ_Slider1")), 3);
    QCOMPARE(sim().value(playback, QStringLiteral("EQ_Slider2")), -1);
    QCOMPARE(sim().value(playback, QStringLiteral("EQ_Slider4")), 0);
    const QVariantList read = rig.chip->getEqGain();
    QCOMPARE(read.at(0).toInt(), 3 * 65536);
    QCOMPARE(read.at(1).toInt(), -65536);
    QCOMPARE(changed.count(), 2); // -1.5 dB came back as -1 dB
    rig.chip->setEqMode(12);
    QCOMPARE(rig.chip->getEqMode(), 13);
}

void TestCm108b::distances_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("z");
    QTest::addColumn<int>("distance");
    QTest::newRow("centre is the nearest, 19") << 0.0f << 0.0f << 19;
    QTest::newRow("1,1 is the farthest, 50") << 1.0f << 1.0f << 50;
    QTest::newRow("0.3,0.4 is 25") << 0.3f << 0.4f << 25;
    QTest::newRow("0.5,0 is 25") << 0.5f << 0.0f << 25;
    QTest::newRow("just inside the farthest") << 0.0f << -0.99f << 49;
}

void TestCm108b::distances()
{
    QFETCH(float, x);
    QFETCH(float, z);
    QFETCH(int, distance);
    QCOMPARE(Cm108bGeometry::distanceOf(x, z), distance);
}

void TestCm108b::angles_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("z");
    QTest::addColumn<int>("angle");
    QTest::newRow("ahead 0") << 0.0f << 0.5f << 0;
    QTest::newRow("right 90") << 0.5f << 0.0f << 90;
    QTest::newRow("left -90") << -0.5f << 0.0f << -90;
    QTest::newRow("behind -180") << 0.0f << -0.5f << -180;
    QTest::newRow("front right 45") << 0.5f << 0.5f << 45;
    QTest::newRow("back left -135") << -0.5f << -0.5f << -135;
}

void TestCm108b::angles()
{
    QFETCH(float, x);
    QFETCH(float, z);
    QFETCH(int, angle);
    QCOMPARE(Cm108bGeometry::angleOf(x, z), angle);
}

void TestCm108b::readBack_data()
{
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("angle");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("z");
    QTest::newRow("angle 0 distance 50") << 50 << 0 << 0.0f << 1.0f;
    QTest::newRow("angle 90 distance 25") << 25 << 90 << 0.5f << 0.0f;
    QTest::newRow("angle -90 distance 25") << 25 << -90 << -0.5f << 0.0f;
    QTest::newRow("angle -180 distance 25") << 25 << -180 << 0.0f << -0.5f;
}

void TestCm108b::readBack()
{
    QFETCH(int, distance);
    QFETCH(int, angle);
    QFETCH(float, x);
    QFETCH(float, z);
    float gotX = 9, gotZ = 9;
    Cm108bGeometry::positionOf(distance, angle, &gotX, &gotZ);
    QVERIFY2(std::fabs(gotX - x) < 1e-6f, qPrintable(QString::number(gotX)));
    QVERIFY2(std::fabs(gotZ - z) < 1e-6f, qPrintable(QString::number(gotZ)));
}

void TestCm108b::speakerWritesDistanceAndAngle()
{
    BRig rig;
    rig.chip->init();
    Cm108bVirtualSpeaker *sub = rig.chip->virtualSpeakers().at(7);
    QSignalSpy xChanged(sub, &Cm108bVirtualSpeaker::onXChanged);
    sub->setPosition(0.5f, 0.2f, 0.0f);
    QCOMPARE(sim().value(playback, QStringLiteral("SS_LFE_DIST")), 25);
    QCOMPARE(sim().value(playback, QStringLiteral("SS_LFE_ANGLE")), 90);
    QCOMPARE(xChanged.count(), 1);
    QCOMPARE(sub->getX(), 0.5f);
    QCOMPARE(sub->getVolume(), SimOsConfDriver::volumeAtDistance(25));
    Cm108bVirtualSpeaker *left = rig.chip->virtualSpeakers().at(0);
    left->setZ(0.5f);
    QCOMPARE(sim().value(playback, QStringLiteral("SS_LF_ANGLE")), 0);
    QCOMPARE(rig.failures.count(), 0);
    QCOMPARE(sim().errors(), QStringList());
}

void TestCm108b::speakerYIsNotTheChips()
{
    BRig rig;
    rig.chip->init();
    Cm108bVirtualSpeaker *speaker = rig.chip->virtualSpeakers().at(2);
    speaker->setPosition(0.5f, 0.0f, 0.0f);
    QSignalSpy yChanged(speaker, &Cm108bVirtualSpeaker::onYChanged);
    sim().clearCalls();
    speaker->setY(0.7f);
    // Read, written again unchanged from the cached place, read.
    const std::vector<Call> calls = sim().calls(QStringLiteral("SS_RF_DIST"));
    QCOMPARE(int(calls.size()), 3);
    QVERIFY(calls.at(1).set);
    QCOMPARE(sim().value(playback, QStringLiteral("SS_RF_DIST")), 25);
    QCOMPARE(sim().value(playback, QStringLiteral("SS_RF_ANGLE")), 90);
    QCOMPARE(speaker->getY(), 0.0f);
    QCOMPARE(yChanged.count(), 0);
}

void TestCm108b::speakerFailures()
{
    BRig rig;
    rig.chip->init();
    Cm108bVirtualSpeaker *speaker = rig.chip->virtualSpeakers().at(3);
    speaker->setPosition(0.0f, 0.0f, 1.0f);
    const int volume = speaker->getVolume();
    rig.refuse(QStringLiteral("GetSpeakerShiftVolumeLevel"));
    QSignalSpy volumeChanged(speaker, &Cm108bVirtualSpeaker::onVolumeChanged);
    QCOMPARE(speaker->getVolume(), 0);
    QCOMPARE(rig.failures.count(), 1);
    sim().setRefusal(nullptr);
    QCOMPARE(speaker->getVolume(), volume);
    QCOMPARE(volumeChanged.count(), 0);
    // Both the distance and the angle are written even when the first is refused.
    rig.refuse(QStringLiteral("SS_RS_DIST"));
    sim().clearCalls();
    QSignalSpy xChanged(speaker, &Cm108bVirtualSpeaker::onXChanged);
    speaker->setPosition(0.5f, 0.0f, 0.0f);
    QCOMPARE(rig.failures.count(), 2);
    QCOMPARE(int(sim().calls(QStringLiteral("SS_RS_ANGLE")).size()), 1);
    QCOMPARE(xChanged.count(), 0);
}

void TestCm108b::headStaysAtOrigin()
{
    BRig rig;
    rig.chip->init();
    Cm108bVirtualSpeakerHead *head = rig.chip->virtualSpeakerHead();
    QSignalSpy xChanged(head, &Cm108bVirtualSpeakerHead::onXChanged);
    sim().clearCalls();
    head->setX(0.3f);
    head->setPosition(1, 2, 3);
    QCOMPARE(head->getX(), 0.0f);
    QCOMPARE(head->getZ(), 0.0f);
    QCOMPARE(xChanged.count(), 0);
    QCOMPARE(int(sim().calls().size()), 0);
}

QTEST_GUILESS_MAIN(TestCm108b)
#include "tst_cm108b.moc"
