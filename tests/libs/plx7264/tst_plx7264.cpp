#include "sim/cm108b/simosconf.h"
#include "libs/plx7264/plx7264.h"
#include "libs/plx7264/plx7264frame.h"

#include <QTest>

#include <cstring>

using Call = SimOsConfDriver::Call;

namespace {

SimOsConfDriver &sim()
{
    return SimOsConfDriver::instance();
}

int word(const QByteArray &bytes, int index)
{
    int v = 0;
    if (bytes.size() >= 4 * (index + 1))
        std::memcpy(&v, bytes.constData() + 4 * index, 4);
    return v;
}

float floatWord(const QByteArray &bytes)
{
    float v = 0;
    if (bytes.size() >= 4)
        std::memcpy(&v, bytes.constData(), 4);
    return v;
}

// A context on the simulated driver as the test arranged it.
struct Context
{
    Plx7264Context *c = nullptr;
    int result = 0;
    Context() { result = PLX7264_GetInterface(&c); }
    ~Context() { PLX7264_ReleaseInterface(&c); }
};

const int fps[10] = {-11, -8, 5, 9, 11, 9, 18, 18, 18, 18};

} // namespace

Q_DECLARE_METATYPE(std::vector<ConfLibDevice>)

class TestPlx7264 : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        sim().reset();
        plx7264::setConfLibPath(std::string());
    }
    void cleanup() { plx7264::setConfLibPath(std::string()); }

    void playbackDeviceChoice_data();
    void playbackDeviceChoice();
    void noRecordingDevice();
    void frameFailures_data();
    void frameFailures();
    void unbuiltDeviceListGivesZeroDevices();
    void answersReadAsDecimal_data();
    void answersReadAsDecimal();
    void featureList_data();
    void featureList();
    void switchesAndLevels_data();
    void switchesAndLevels();
    void failedGetStoresZero();
    void nullContextMakesNoCall();
    void eqModes();
    void eqModeOutOfRange_data();
    void eqModeOutOfRange();
    void eqGainFixedPoint();
    void eqGainStopsAtFirstFailure();
    void speakerGeometryNames();
    void speakerShiftQueries();
    void loudness();
    void releaseAndNotify();
};

void TestPlx7264::playbackDeviceChoice_data()
{
    QTest::addColumn<std::vector<ConfLibDevice>>("devices");
    QTest::addColumn<int>("chosenId");
    QTest::newRow("type 4 flag 1 beats type 1 flag 0 on the third pass")
        << std::vector<ConfLibDevice>{{10, 4, 0, 1}, {11, 1, 0, 0}} << 10;
    QTest::newRow("type 1 flag 1 chosen though it comes after type 7")
        << std::vector<ConfLibDevice>{{10, 7, 0, 1}, {11, 1, 0, 1}} << 11;
    QTest::newRow("type 7 before type 4") << std::vector<ConfLibDevice>{{10, 4, 0, 1}, {11, 7, 0, 1}} << 11;
    QTest::newRow("the first of two of a kind") << std::vector<ConfLibDevice>{{10, 1, 3, 1}, {11, 1, 4, 1}} << 10;
}

void TestPlx7264::playbackDeviceChoice()
{
    QFETCH(std::vector<ConfLibDevice>, devices);
    QFETCH(int, chosenId);
    sim().setDevices(ConfLibRender, devices);
    Context ctx;
    QCOMPARE(ctx.result, 1);
    QCOMPARE(ctx.c->renderDevice.id, chosenId);
    sim().clearCalls();
    QCOMPARE(PLX7264_SetKeyShiftState(ctx.c, 1), 1);
    QCOMPARE(sim().calls().at(0).device.id, chosenId);
    QCOMPARE(sim().errors(), QStringList());
}

void TestPlx7264::noRecordingDevice()
{
    sim().setDevices(ConfLibCapture, {{20, 3, 0, 1}});
    Context ctx;
    QCOMPARE(ctx.result, 1);
    sim().clearCalls();
    // The microphone properties go to the zero record, which the driver refuses.
    QCOMPARE(PLX7264_SetMicEchoState(ctx.c, 1), 0);
    const Call call = sim().calls().at(0);
    QCOMPARE(call.device.id, 0);
    QCOMPARE(call.device.type, 0);
    QCOMPARE(call.name, QStringLiteral("Enable_MICECHO"));
    QCOMPARE(sim().errors().size(), 1);
}

void TestPlx7264::frameFailures_data()
{
    QTest::addColumn<int>("failure");
    QTest::newRow("no osConfLib") << 0;
    QTest::newRow("ConfLibInit fails") << 1;
    QTest::newRow("no playback device") << 2;
    QTest::newRow("only playback devices no pass takes") << 3;
}

void TestPlx7264::frameFailures()
{
    QFETCH(int, failure);
    if (failure == 0)
        plx7264::setConfLibPath("/nonexistent/libosConfLib.so");
    else if (failure == 1)
        sim().setInitResult(5);
    else if (failure == 2)
        sim().setDevices(ConfLibRender, {});
    else
        sim().setDevices(ConfLibRender, {{10, 1, 0, 0}});
    Plx7264Context *c = reinterpret_cast<Plx7264Context *>(0x1);
    const int result = PLX7264_GetInterface(&c);
    if (failure == 3) {
        // A playback device exists but none is taken: the context comes with a zero record.
        QCOMPARE(result, 1);
        QCOMPARE(c->renderDevice.type, 0);
        PLX7264_ReleaseInterface(&c);
        return;
    }
    QCOMPARE(result, 0);
    QVERIFY(!c);
    // Whatever was initialised was uninitialised again before the library was let go.
    QVERIFY(!sim().isInitialised());
    QCOMPARE(PLX7264_GetInterface(nullptr), 0);
}

void TestPlx7264::unbuiltDeviceListGivesZeroDevices()
{
    sim().setCreateListResult(3);
    Context ctx;
    QCOMPARE(ctx.result, 1);
    QCOMPARE(ctx.c->renderDevice.id, 0);
    QCOMPARE(ctx.c->captureDevice.id, 0);
    sim().clearCalls();
    PLX7264_SetEnvMode(ctx.c, 2);
    QCOMPARE(sim().calls().at(0).device.type, 0);
}

void TestPlx7264::answersReadAsDecimal_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("value");
    QTest::newRow("12") << QStringLiteral("12") << 12;
    QTest::newRow("blank then -3") << QStringLiteral(" -3") << -3;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("digits then text") << QStringLiteral("7dB") << 7;
    QTest::newRow("sign only") << QStringLiteral("-") << 0;
    QTest::newRow("too large") << QStringLiteral("99999999999") << 2147483647;
}

void TestPlx7264::answersReadAsDecimal()
{
    QFETCH(QString, answer);
    QFETCH(int, value);
    sim().setAnswerOverride(QStringLiteral("KEYSHIFT_LEVEL"), answer.isNull() ? QStringLiteral("") : answer);
    Context ctx;
    int got = 99;
    QCOMPARE(PLX7264_GetKeyShiftLevel(ctx.c, &got), 1);
    QCOMPARE(got, value);
}

void TestPlx7264::featureList_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QList<int>>("features");
    QTest::newRow("seven pieces") << QStringLiteral("1,2,3,4,5,6,7") << QList<int>{1, 5, 7};
    QTest::newRow("empty pieces left out") << QStringLiteral(",1,,2,3,4,5,6,7,") << QList<int>{1, 5, 7};
    QTest::newRow("two pieces give none") << QStringLiteral("8,,9") << QList<int>{0, 0, 0};
    QTest::newRow("six pieces give none") << QStringLiteral("1,2,3,4,5,6") << QList<int>{0, 0, 0};
}

void TestPlx7264::featureList()
{
    QFETCH(QString, answer);
    QFETCH(QList<int>, features);
    sim().setFeatureText(answer);
    Context ctx;
    QCOMPARE(ctx.result, 1);
    QCOMPARE((QList<int>{ctx.c->renderFeatures[0], ctx.c->renderFeatures[1], ctx.c->renderFeatures[2]}), features);
    QCOMPARE((QList<int>{ctx.c->captureFeatures[0], ctx.c->captureFeatures[1], ctx.c->captureFeatures[2]}),
             features);
    const std::vector<Call> asked = sim().calls(QStringLiteral("GetSupportFeature"));
    QCOMPARE(int(asked.size()), 2);
    QVERIFY(!asked.at(0).hasInput);
    QVERIFY(!asked.at(0).set);
}

using Setter = int (*)(Plx7264Context *, int);
using Getter = int (*)(Plx7264Context *, int *);
Q_DECLARE_METATYPE(Setter)
Q_DECLARE_METATYPE(Getter)

void TestPlx7264::switchesAndLevels_data()
{
    QTest::addColumn<Setter>("set");
    QTest::addColumn<Getter>("get");
    QTest::addColumn<QString>("property");
    QTest::addColumn<bool>("recording");
    QTest::addColumn<int>("value");
    const auto row = [](const char *name, Setter s, Getter g, const char *property, bool recording, int value) {
        QTest::newRow(name) << s << g << QString::fromLatin1(property) << recording << value;
    };
    row("mic echo", PLX7264_SetMicEchoState, PLX7264_GetMicEchoState, "Enable_MICECHO", true, 1);
    row("magic voice", PLX7264_SetMagicVoiceState, PLX7264_GetMagicVoiceState, "Enable_MAGICVOICE", true, 1);
    row("echo level", PLX7264_SetMicEchoLevel, PLX7264_GetMicEchoLevel, "MICECHO_Level", true, 6);
    row("voice selection", PLX7264_SetMagicVoice_Sel, PLX7264_GetMagicVoice_Sel, "MagicVoice_Selection", true, 3);
    row("key shift", PLX7264_SetKeyShiftState, PLX7264_GetKeyShiftState, "Enable_KEYSHIFT_GFX", false, 1);
    row("key shift level", PLX7264_SetKeyShiftLevel, PLX7264_GetKeyShiftLevel, "KEYSHIFT_LEVEL", false, -4);
    row("vocal cancel", PLX7264_SetVocalCancelState, PLX7264_GetVocalCancelState, "Enable_VOCALCANCEL_GFX", false, 1);
    row("vocal cancel level", PLX7264_SetVocalCancelLevel, PLX7264_GetVocalCancelLevel, "VOCALCANCEL_LEVEL", false, 9);
    row("virtual speakers", PLX7264_SetVSpeakerState, PLX7264_GetVSpeakerState, "Enable_SS_LFX", false, 1);
    row("surround max", PLX7264_SetSurrMax4HPSpkState, PLX7264_GetSurrMax4HPSpkState, "Enable_SURRMAX_FOR_HPSPK",
        false, 1);
    row("equaliser", PLX7264_SetEQStatus, PLX7264_GetEQStatus, "Enable_EQ_GFX", false, 1);
    row("environment", PLX7264_SetEnvState, PLX7264_GetEnvState, "Enable_RFX_GFX", false, 1);
    row("environment mode 5", PLX7264_SetEnvMode, PLX7264_GetEnvMode, "RFX_ENVIRONMENT", false, 5);
    row("room size", PLX7264_SetRoomSize, PLX7264_GetRoomSize, "RFX_ROOMSIZE", false, 12);
}

void TestPlx7264::switchesAndLevels()
{
    QFETCH(Setter, set);
    QFETCH(Getter, get);
    QFETCH(QString, property);
    QFETCH(bool, recording);
    QFETCH(int, value);
    Context ctx;
    sim().clearCalls();
    QCOMPARE(set(ctx.c, value), 1);
    int got = 0;
    QCOMPARE(get(ctx.c, &got), 1);
    QCOMPARE(got, value);
    const std::vector<Call> calls = sim().calls();
    QCOMPARE(int(calls.size()), 2);
    QCOMPARE(calls.at(0).name, property);
    QVERIFY(calls.at(0).set);
    QCOMPARE(word(calls.at(0).value, 0), value);
    QVERIFY(!calls.at(0).hasInput);
    QVERIFY(!calls.at(1).set);
    QCOMPARE(calls.at(0).device.type, recording ? 2 : 1);
    QCOMPARE(sim().value(recording ? ctx.c->captureDevice : ctx.c->renderDevice, property), value);
    QCOMPARE(sim().errors(), QStringList());
}

void TestPlx7264::failedGetStoresZero()
{
    Context ctx;
    PLX7264_SetRoomSize(ctx.c, 8);
    sim().setRefusal([](const Call &c) { return c.name == QLatin1String("RFX_ROOMSIZE"); });
    int got = 55;
    QCOMPARE(PLX7264_GetRoomSize(ctx.c, &got), 0);
    QCOMPARE(got, 0);
    float loud = 3.0f;
    sim().setRefusal([](const Call &) { return true; });
    QCOMPARE(PLX7264_GetSpkLoundness(ctx.c, 0, &loud), 0);
    QCOMPARE(loud, 0.0f);
}

void TestPlx7264::nullContextMakesNoCall()
{
    int v = 42;
    float f = 1.0f;
    int gains[10] = {};
    sim().clearCalls();
    QCOMPARE(PLX7264_SetEnvMode(nullptr, 1), 0);
    QCOMPARE(PLX7264_GetEnvMode(nullptr, &v), 0);
    QCOMPARE(v, 42);
    QCOMPARE(PLX7264_GetSpkLoundness(nullptr, 0, &f), 0);
    QCOMPARE(f, 1.0f);
    QCOMPARE(PLX7264_SetEQGain(nullptr, gains, 0), 0);
    QCOMPARE(PLX7264_GetEQMode(nullptr, &v), 0);
    QCOMPARE(PLX7264_RegisterNotifyRoutine(nullptr, nullptr), 0);
    QCOMPARE(int(sim().calls().size()), 0);
}

void TestPlx7264::eqModes()
{
    Context ctx;
    QCOMPARE(PLX7264_SetEQMode(ctx.c, 12), 1);
    for (int band = 0; band < 10; ++band)
        QCOMPARE(sim().value(ctx.c->renderDevice, QStringLiteral("EQ_Slider%1").arg(band + 1)), fps[band]);
    int mode = -1;
    QCOMPARE(PLX7264_GetEQMode(ctx.c, &mode), 1);
    QCOMPARE(mode, 13);
    QCOMPARE(PLX7264_SetEQMode(ctx.c, 2), 1);
    QCOMPARE(sim().value(ctx.c->renderDevice, QStringLiteral("EQ_Slider8")), 12);
    QCOMPARE(PLX7264_GetEQMode(ctx.c, &mode), 1);
    QCOMPARE(mode, 2);
    // A curve of no row is reported as 12.
    sim().setValue(ctx.c->renderDevice, QStringLiteral("EQ_Slider1"), 1);
    QCOMPARE(PLX7264_GetEQMode(ctx.c, &mode), 1);
    QCOMPARE(mode, 12);
    // A failed band leaves the mode untouched.
    sim().setRefusal([](const Call &c) { return c.name == QLatin1String("EQ_Slider10"); });
    mode = 77;
    QCOMPARE(PLX7264_GetEQMode(ctx.c, &mode), 0);
    QCOMPARE(mode, 77);
}

void TestPlx7264::eqModeOutOfRange_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("13") << 13;
    QTest::newRow("-1") << -1;
}

void TestPlx7264::eqModeOutOfRange()
{
    QFETCH(int, mode);
    Context ctx;
    sim().clearCalls();
    QCOMPARE(PLX7264_SetEQMode(ctx.c, mode), 0);
    QCOMPARE(int(sim().calls().size()), 0);
}

void TestPlx7264::eqGainFixedPoint()
{
    Context ctx;
    int gains[10] = {-98304, 65536, 0, 0, 0, 0, 0, 0, 0, 3 * 65536 + 1};
    QCOMPARE(PLX7264_SetEQGain(ctx.c, gains, 1), 1);
    QCOMPARE(sim().value(ctx.c->renderDevice, QStringLiteral("EQ_Slider1")), -1);
    QCOMPARE(sim().value(ctx.c->renderDevice, QStringLiteral("EQ_Slider2")), 1);
    QCOMPARE(sim().value(ctx.c->renderDevice, QStringLiteral("EQ_Slider10")), 3);
    int whole[10] = {-3, 0, 0, 0, 0, 0, 0, 0, 0, 7};
    QCOMPARE(PLX7264_SetEQGain(ctx.c, whole, 0), 1);
    QCOMPARE(sim().value(ctx.c->renderDevice, QStringLiteral("EQ_Slider1")), -3);
    sim().setValue(ctx.c->renderDevice, QStringLiteral("EQ_Slider1"), 3);
    int read[10] = {};
    QCOMPARE(PLX7264_GetEQGain(ctx.c, read, 1), 1);
    QCOMPARE(read[0], 196608);
    QCOMPARE(read[9], 7 * 65536);
    QCOMPARE(PLX7264_GetEQGain(ctx.c, read, 0), 1);
    QCOMPARE(read[0], 3);
    sim().setValue(ctx.c->renderDevice, QStringLiteral("EQ_Slider2"), -2);
    QCOMPARE(PLX7264_GetEQGain(ctx.c, read, 1), 1);
    QCOMPARE(read[1], -131072);
}

void TestPlx7264::eqGainStopsAtFirstFailure()
{
    Context ctx;
    sim().setRefusal([](const Call &c) { return c.name == QLatin1String("EQ_Slider4"); });
    int gains[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QCOMPARE(PLX7264_SetEQGain(ctx.c, gains, 0), 0);
    QCOMPARE(sim().value(ctx.c->renderDevice, QStringLiteral("EQ_Slider3")), 3);
    QCOMPARE(sim().value(ctx.c->renderDevice, QStringLiteral("EQ_Slider4")), 0);
    QCOMPARE(sim().value(ctx.c->renderDevice, QStringLiteral("EQ_Slider5")), 0);
    QCOMPARE(int(sim().calls(QStringLiteral("EQ_Slider5")).size()), 0);
    int read[10] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    QCOMPARE(PLX7264_GetEQGain(ctx.c, read, 0), 0);
    QCOMPARE(read[2], 3);
    QCOMPARE(read[3], 9);
    QCOMPARE(PLX7264_SetEQMode(ctx.c, 1), 0);
    QCOMPARE(sim().value(ctx.c->renderDevice, QStringLiteral("EQ_Slider1")), 11);
}

void TestPlx7264::speakerGeometryNames()
{
    const char *dist[] = {"SS_LF_DIST", "SS_C_DIST", "SS_RF_DIST", "SS_RS_DIST",
                          "SS_RB_DIST", "SS_LB_DIST", "SS_LS_DIST", "SS_LFE_DIST"};
    const char *angle[] = {"SS_LF_ANGLE", "SS_C_ANGLE", "SS_RF_ANGLE", "SS_RS_ANGLE",
                           "SS_RB_ANGLE", "SS_LB_ANGLE", "SS_LS_ANGLE", "SS_LFE_ANGLE"};
    Context ctx;
    for (int s = 0; s < 8; ++s) {
        QCOMPARE(PLX7264_SetVSpeakerDist(ctx.c, s, 20 + s), 1);
        QCOMPARE(PLX7264_SetVSpeakerAngle(ctx.c, s, -90 + s), 1);
        QCOMPARE(sim().value(ctx.c->renderDevice, QLatin1String(dist[s])), 20 + s);
        QCOMPARE(sim().value(ctx.c->renderDevice, QLatin1String(angle[s])), -90 + s);
        int d = 0, a = 0;
        QCOMPARE(PLX7264_GetVSpeakerDist(ctx.c, s, &d), 1);
        QCOMPARE(PLX7264_GetVSpeakerAngle(ctx.c, s, &a), 1);
        QCOMPARE(d, 20 + s);
        QCOMPARE(a, -90 + s);
    }
    QCOMPARE(PLX7264_SetVSpeakerDist(ctx.c, 7, 30), 1);
    QCOMPARE(sim().value(ctx.c->renderDevice, QStringLiteral("SS_LFE_DIST")), 30);
    sim().clearCalls();
    int d = 5;
    QCOMPARE(PLX7264_SetVSpeakerDist(ctx.c, 8, 30), 0);
    QCOMPARE(PLX7264_SetVSpeakerAngle(ctx.c, -1, 30), 0);
    QCOMPARE(PLX7264_GetVSpeakerDist(ctx.c, 8, &d), 0);
    QCOMPARE(int(sim().calls().size()), 0);
}

void TestPlx7264::speakerShiftQueries()
{
    Context ctx;
    sim().clearCalls();
    int volume = 0;
    QCOMPARE(PLX7264_GetVSpeakerVolumeByDist(ctx.c, 50, &volume), 1);
    QCOMPARE(volume, SimOsConfDriver::volumeAtDistance(50));
    int distance = 0;
    QCOMPARE(PLX7264_GetVSpeakerDistByVolume(ctx.c, 0, &distance), 1);
    QCOMPARE(distance, 19);
    const std::vector<Call> calls = sim().calls();
    QCOMPARE(calls.at(0).name, QStringLiteral("GetSpeakerShiftVolumeLevel"));
    QVERIFY(calls.at(0).hasInput);
    QCOMPARE(word(calls.at(0).input, 0), 28);
    QCOMPARE(word(calls.at(0).input, 1), 50);
    QCOMPARE(calls.at(1).name, QStringLiteral("GetSpeakerShiftDistanceByDB"));
    QCOMPARE(word(calls.at(1).input, 1), 0);
    QCOMPARE(sim().errors(), QStringList());
}

void TestPlx7264::loudness()
{
    Context ctx;
    sim().clearCalls();
    QCOMPARE(PLX7264_SetSpkLoundness(ctx.c, 1, 0.3f), 1);
    const Call set = sim().calls().at(0);
    QCOMPARE(set.name, QStringLiteral("VolumeScalarControl"));
    QCOMPARE(floatWord(set.value), 0.3f);
    QCOMPARE(word(set.input, 0), 1);
    QCOMPARE(sim().loudness(1), 0.3f);
    sim().setLoudness(0, 0.45f);
    float got = 0;
    QCOMPARE(PLX7264_GetSpkLoundness(ctx.c, 0, &got), 1);
    QCOMPARE(got, 0.45f);
    QCOMPARE(word(sim().calls().back().input, 0), 0);
    // The driver refuses a channel it does not have.
    QCOMPARE(PLX7264_SetSpkLoundness(ctx.c, 2, 0.5f), 0);
    QCOMPARE(sim().errors().size(), 1);
}

namespace {
int notices = 0;
void notice()
{
    ++notices;
}
} // namespace

void TestPlx7264::releaseAndNotify()
{
    Plx7264Context *none = nullptr;
    PLX7264_ReleaseInterface(&none);
    QVERIFY(!none);
    PLX7264_ReleaseInterface(nullptr);
    {
        Context ctx;
        QCOMPARE(PLX7264_RegisterNotifyRoutine(ctx.c, &notice), 1);
        QVERIFY(sim().registeredRoutine() == &notice);
        QVERIFY(sim().isInitialised());
    }
    QVERIFY(!sim().isInitialised());
    QCOMPARE(sim().uninits(), 1);
}

QTEST_GUILESS_MAIN(TestPlx7264)
#include "tst_plx7264.moc"
