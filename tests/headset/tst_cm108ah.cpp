#include "headset/cm108ah.h"
#include "headset/cm108ahvirtualspeaker.h"
#include "libs/sonivex/sonivex.h"
#include "logcatcher.h"
#include "sim/cm108ah/simcm108ahdriver.h"
#include "platform/winmsg/winmsg.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using Request = SimCm108ahDriver::Request;

namespace {

// A simulated CM108AH headset as the system's driver, a second handle for looking at the chip
// behind the object's back, and the object itself.
struct AhRig
{
    SimCm108ahDriver driver;
    std::string path = SimCm108ahDriver::defaultPath;
    SonivexHandle *probe = nullptr;
    CM108AH *chip = CM108AH::instance();
    QSignalSpy failures{chip, &CM108AH::onCmdFailed};

    explicit AhRig(bool plugged = true)
    {
        KsDriver::setInstance(&driver);
        if (plugged) {
            driver.addDevice(path);
            SNVX_GetInterface(&probe);
        }
    }
    ~AhRig()
    {
        delete CM108AH::instance();
        SNVX_ReleaseInterface(&probe);
        KsDriver::setInstance(nullptr);
    }

    // From now on the driver refuses the last request the call makes.
    void refuse(const std::function<void(SonivexHandle *)> &call)
    {
        driver.clearRequests();
        call(probe);
        const std::vector<Request> made = driver.requests();
        QVERIFY(!made.empty());
        const Request last = made.back();
        driver.setRefusal([last](const Request &r) {
            return r.id == last.id && r.flags == last.flags && r.sent == last.sent;
        });
        driver.clearRequests();
    }
    int libraryWrites() const
    {
        int n = 0;
        for (const Request &r : driver.requests())
            n += r.flags == KsPropertyTypeSet;
        return n;
    }
};

QVariantList ints(std::initializer_list<int> values)
{
    QVariantList out;
    for (int v : values)
        out.append(v);
    return out;
}

} // namespace

class TestCm108ah : public QObject
{
    Q_OBJECT

private slots:
    void qmlHarnessSeesChip();
    void getInterfaceFails();
    void initReadFailures_data();
    void initReadFailures();
    void probeOrder();
    void uninitialisedAccessFailsOncePerCall_data();
    void uninitialisedAccessFailsOncePerCall();
    void failedReadsReturnPreset_data();
    void failedReadsReturnPreset();
    void unchangedReadSignalsOnce();
    void writeSameValueCallsAndSignals();
    void shortGainListPadsWithZero();
    void speakerLoudnessWritesOnlyChanges();
    void speakerLoudnessAfterShortInit();
    void textsNeedNoHandle();
    void hidrexMessage();
    void buttonEffectsAsHidrexSetsThem_data();
    void buttonEffectsAsHidrexSetsThem();
    void buttonRefusedOrUnknown();
    void environmentOffReadsAsState();
    void speakersReadAndMove();
    void speakersStartWhereTheChipHasThem();
    void failedSpeakerSetSignalsOnce();
    void failedVolumeReadKeepsCache();
    void reinitKeepsOldSpeakersUsable();
};

void TestCm108ah::qmlHarnessSeesChip()
{
    AhRig rig;
    SNVX_SetEnvMode(rig.probe, 3);
    SNVX_SetEQStatus(rig.probe, 1);
    SNVX_SetEQMode(rig.probe, 2);
    SNVX_SetKeyShiftLevel(rig.probe, 4);
    rig.chip->init();
    QCOMPARE(rig.failures.count(), 0);
    QVERIFY(rig.chip->virtualSpeakerHead());
    QCOMPARE(rig.chip->virtualSpeakers().size(), 8);

    QQmlEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("CM108AH"), rig.chip);
    engine.rootContext()->setContextProperty(QStringLiteral("VSpeakerHead"), rig.chip->virtualSpeakerHead());
    engine.rootContext()->setContextProperty(QStringLiteral("VSpeakerC"), rig.chip->virtualSpeakers().at(2));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        QtObject {
            property bool available: CM108AH.isAvailable
            property int env: CM108AH.envMode
            property bool eq: CM108AH.eqEnabled
            property int eqPreset: CM108AH.eqMode
            property var gains: CM108AH.eqGain
            property int keyShift: CM108AH.keyShiftLevel
            property string chipName: CM108AH.soundChip
            property var loudness: CM108AH.speakerLoudness
            property var channels: CM108AH.speakerChannels
            property int centreId: VSpeakerC.id
            property real headX: VSpeakerHead.x
            function pickEnvironment(mode) { CM108AH.envMode = mode }
        })",
                      QUrl());
    std::unique_ptr<QObject> page(component.create());
    QVERIFY2(page, qPrintable(component.errorString()));
    QCOMPARE(page->property("available").toBool(), true);
    QCOMPARE(page->property("env").toInt(), 3);
    QCOMPARE(page->property("eq").toBool(), true);
    QCOMPARE(page->property("eqPreset").toInt(), 2);
    QCOMPARE(page->property("gains").toList().size(), 10);
    QCOMPARE(page->property("keyShift").toInt(), 4);
    QCOMPARE(page->property("chipName").toString(), QStringLiteral("CM108"));
    QCOMPARE(page->property("loudness").toList().size(), 8);
    QVERIFY(!page->property("channels").toList().isEmpty());
    QCOMPARE(page->property("centreId").toInt(), 2);

    // A choice on the page reaches the chip, and the binding follows.
    QMetaObject::invokeMethod(page.get(), "pickEnvironment", Q_ARG(QVariant, 5));
    int mode = -1;
    QVERIFY(SNVX_GetEnvMode(rig.probe, &mode));
    QCOMPARE(mode, 5);
    QCOMPARE(page->property("env").toInt(), 5);
    QCOMPARE(rig.failures.count(), 0);
    QCOMPARE(rig.driver.errors(), QStringList());
}

void TestCm108ah::getInterfaceFails()
{
    AhRig rig(false);
    LogCatcher log;
    rig.chip->init();
    QVERIFY(log.contains(QStringLiteral("SNVX_GetInterface failed.")));
    QCOMPARE(rig.failures.count(), 1);
    QVERIFY(!rig.chip->isAvailable());
    QVERIFY(!rig.chip->virtualSpeakerHead());
    QVERIFY(rig.chip->virtualSpeakers().isEmpty());
}

void TestCm108ah::initReadFailures_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("reachesSpeakers");
    QTest::newRow("magic voice read fails, the rest goes on") << 0 << true;
    QTest::newRow("key shift state read fails, init stops") << 1 << false;
    QTest::newRow("environment read fails, init stops") << 2 << false;
}

void TestCm108ah::initReadFailures()
{
    QFETCH(int, which);
    QFETCH(bool, reachesSpeakers);
    AhRig rig;
    rig.refuse([which](SonivexHandle *h) {
        int v = 0;
        if (which == 0)
            SNVX_GetMagicVoiceMode(h, &v);
        else if (which == 1)
            SNVX_GetKeyShiftState(h, &v);
        else
            SNVX_GetEnvMode(h, &v);
    });
    rig.chip->init();
    QCOMPARE(rig.failures.count(), 1);
    QVERIFY(rig.chip->isAvailable());
    QCOMPARE(rig.chip->virtualSpeakerHead() != nullptr, reachesSpeakers);
    QCOMPARE(rig.chip->virtualSpeakers().size(), reachesSpeakers ? 8 : 0);
    QCOMPARE(rig.chip->getSpeakerChannels().isEmpty(), !reachesSpeakers);
    QCOMPARE(rig.chip->getSpeakerLoudness().size(), 8);
}

void TestCm108ah::probeOrder()
{
    AhRig rig;
    // S/PDIF modes the chip does not take are the bits of bytes 1 and 2.
    QByteArray spdif(12, 0);
    spdif[1] = char(~(16 | 64) & 0xFF);
    rig.driver.setProperty(rig.path, 2, spdif);
    rig.driver.setSupportedSpeakers({3, 4});
    rig.chip->init();
    QCOMPARE(rig.chip->getSpdifs(), ints({64, 16}));
    QCOMPARE(rig.chip->getSpeakerChannels(), ints({4, 3}));
}

void TestCm108ah::uninitialisedAccessFailsOncePerCall_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("written");
    const char *intProperties[] = {"envMode", "roomSize", "eqMode", "karaokeMicEffectMode", "micEchoLevel", "magicVoiceMode",
                          "keyShiftLevel", "vocalCancellationLevel", "spdif", "speakerChannel"};
    for (const char *p : intProperties)
        QTest::newRow(p) << QByteArray(p) << QVariant(2);
    const char *bools[] = {"eqEnabled", "karaokeState", "karaokeMicEffectState", "keyShiftState",
                           "vocalCancellationState", "VSpeakerEnabled", "spectrumEnabled"};
    for (const char *p : bools)
        QTest::newRow(p) << QByteArray(p) << QVariant(true);
    QTest::newRow("eqGain") << QByteArray("eqGain") << QVariant(ints({1, 2, 3}));
    QTest::newRow("speakerLoudness") << QByteArray("speakerLoudness") << QVariant(ints({1, 2}));
    QTest::newRow("spectrumData (read only)") << QByteArray("spectrumData") << QVariant();
}

void TestCm108ah::uninitialisedAccessFailsOncePerCall()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, written);
    AhRig rig;
    // Not initialised: the null handle is refused by the library.
    rig.chip->property(property.constData());
    QCOMPARE(rig.failures.count(), 1);
    if (written.isValid()) {
        rig.chip->setProperty(property.constData(), written);
        QCOMPARE(rig.failures.count(), 2);
    }
}

void TestCm108ah::failedReadsReturnPreset_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("envMode -1") << QByteArray("envMode") << QVariant(-1);
    QTest::newRow("spdif 0") << QByteArray("spdif") << QVariant(0);
    QTest::newRow("speakerChannel 0") << QByteArray("speakerChannel") << QVariant(0);
    QTest::newRow("eqEnabled false") << QByteArray("eqEnabled") << QVariant(false);
    QTest::newRow("eqGain ten zeros") << QByteArray("eqGain") << QVariant(ints({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

void TestCm108ah::failedReadsReturnPreset()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);
    AhRig rig;
    SNVX_SetEnvMode(rig.probe, 4);
    SNVX_SetEQStatus(rig.probe, 1);
    rig.chip->init();
    rig.refuse([&](SonivexHandle *) { rig.chip->property(property.constData()); });
    QSignalSpy anyChange(rig.chip, &CM108AH::onEnvModeChanged);
    QSignalSpy eqChange(rig.chip, &CM108AH::onEqEnabledChanged);
    rig.failures.clear();
    QCOMPARE(rig.chip->property(property.constData()), expected);
    QCOMPARE(rig.failures.count(), 1);
    QCOMPARE(anyChange.count() + eqChange.count(), 0);
}

void TestCm108ah::unchangedReadSignalsOnce()
{
    AhRig rig;
    SNVX_SetEnvMode(rig.probe, 1);
    rig.chip->init();
    SNVX_SetEnvMode(rig.probe, 2);
    QSignalSpy changed(rig.chip, &CM108AH::onEnvModeChanged);
    QCOMPARE(rig.chip->getEnvMode(), 2);
    QCOMPARE(rig.chip->getEnvMode(), 2);
    QCOMPARE(changed.count(), 1);
    // A change behind the object's back shows at the next read.
    SNVX_SetEnvMode(rig.probe, 6);
    QCOMPARE(rig.chip->getEnvMode(), 6);
    QCOMPARE(changed.count(), 2);
}

void TestCm108ah::writeSameValueCallsAndSignals()
{
    AhRig rig;
    rig.chip->init();
    const int mode = rig.chip->getEqMode();
    QSignalSpy changed(rig.chip, &CM108AH::onEqModeChanged);
    rig.driver.clearRequests();
    rig.chip->setEqMode(mode);
    QVERIFY(rig.libraryWrites() > 0);
    QCOMPARE(changed.count(), 1);
}

void TestCm108ah::shortGainListPadsWithZero()
{
    AhRig rig;
    rig.chip->init();
    const int one = 65536;
    rig.chip->setEqGain(ints({one, 2 * one, -one, 3 * one}));
    QCOMPARE(rig.failures.count(), 0);
    int gains[10];
    std::fill(std::begin(gains), std::end(gains), 99);
    QVERIFY(SNVX_GetEQGain(rig.probe, gains));
    const int expected[10] = {one, 2 * one, -one, 3 * one, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i)
        QCOMPARE(gains[i], expected[i]);
}

void TestCm108ah::speakerLoudnessWritesOnlyChanges()
{
    AhRig rig;
    rig.chip->init();
    QVariantList loudness = rig.chip->getSpeakerLoudness();
    QCOMPARE(loudness.size(), 8);
    QSignalSpy changed(rig.chip, &CM108AH::onSpeakerLoudnessChanged);
    rig.driver.clearRequests();
    rig.chip->setSpeakerLoudness(loudness);
    QCOMPARE(rig.libraryWrites(), 0);
    QCOMPARE(changed.count(), 0);

    loudness[2] = loudness[2].toInt() - 3;
    loudness[5] = loudness[5].toInt() - 6;
    rig.chip->setSpeakerLoudness(loudness);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(rig.failures.count(), 0);
    int dB = 0;
    QVERIFY(SNVX_GetSpkLoudness(rig.probe, 2, &dB));
    QCOMPARE(dB, loudness[2].toInt());
    QVERIFY(SNVX_GetSpkLoudness(rig.probe, 5, &dB));
    QCOMPARE(dB, loudness[5].toInt());
    // Exactly the two changed speakers were written: the same again writes nothing.
    rig.driver.clearRequests();
    rig.chip->setSpeakerLoudness(loudness);
    QCOMPARE(rig.libraryWrites(), 0);
}

void TestCm108ah::speakerLoudnessAfterShortInit()
{
    AhRig rig;
    rig.refuse([](SonivexHandle *h) {
        int dB = 0;
        SNVX_GetSpkLoudness(h, 0, &dB);
    });
    rig.chip->init();
    QCOMPARE(rig.failures.count(), 1);
    rig.driver.setRefusal(nullptr);
    // The list the initialisation could not fill fills up at the next read, with one signal.
    QSignalSpy changed(rig.chip, &CM108AH::onSpeakerLoudnessChanged);
    QCOMPARE(rig.chip->getSpeakerLoudness().size(), 8);
    QCOMPARE(changed.count(), 1);
    // A shorter list writes what it has.
    rig.chip->setSpeakerLoudness(ints({-1, -2}));
    QCOMPARE(rig.failures.count(), 1);
    QCOMPARE(rig.chip->getSpeakerLoudness().mid(0, 2), ints({-1, -2}));
}

// What a headset button does to the chip, looked at through a handle of the test's own: the
// same effect Hidrex sets when Kelm is not running.
void TestCm108ah::buttonEffectsAsHidrexSetsThem_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("eqMode");     // -1: the FPS gains instead of a preset
    QTest::addColumn<int>("vspeakers");  // -1: not touched
    QTest::newRow("FPS on") << 13 << true << -1 << -1;
    QTest::newRow("FPS off") << 13 << false << 0 << -1;
    QTest::newRow("bass on") << 1 << true << 1 << -1;
    QTest::newRow("bass off") << 1 << false << 0 << -1;
    QTest::newRow("virtual sound on") << 101 << true << 5 << 1;
    QTest::newRow("virtual sound off") << 101 << false << 5 << 0;
}

void TestCm108ah::buttonEffectsAsHidrexSetsThem()
{
    QFETCH(int, button);
    QFETCH(bool, on);
    QFETCH(int, eqMode);
    QFETCH(int, vspeakers);
    AhRig rig;
    rig.chip->init();
    // Preset 5 with the equaliser off and the virtual speakers on the other way.
    QVERIFY(SNVX_SetEQMode(rig.probe, 5) && SNVX_SetEQStatus(rig.probe, 0));
    QVERIFY(SNVX_SetVSpeakerState(rig.probe, on ? 0 : 1));
    QVERIFY(rig.chip->applyButton(button, on));
    QCOMPARE(rig.failures.count(), 0);
    int status = -1;
    QVERIFY(SNVX_GetEQStatus(rig.probe, &status));
    QCOMPARE(status, button == 101 ? 0 : 1);
    int gains[10] = {};
    QVERIFY(SNVX_GetEQGain(rig.probe, gains));
    if (eqMode < 0) {
        const int fps[10] = {-694908, -511294, 336154, 632761, 774003, 632761, 1240099, 1240099, 1240099, 1240099};
        QVERIFY(std::equal(std::begin(gains), std::end(gains), fps));
    } else {
        int mode = -1;
        QVERIFY(SNVX_GetEQMode(rig.probe, &mode));
        QCOMPARE(mode, eqMode);
    }
    int state = -1;
    QVERIFY(SNVX_GetVSpeakerState(rig.probe, &state));
    QCOMPARE(state, vspeakers < 0 ? (on ? 0 : 1) : vspeakers);
    QCOMPARE(rig.chip->getEqGain().value(9).toInt(), gains[9]);
}

void TestCm108ah::buttonRefusedOrUnknown()
{
    AhRig rig;
    rig.chip->init();
    rig.driver.clearRequests();
    QCOMPARE(rig.chip->applyButton(7, true), false);
    QCOMPARE(rig.libraryWrites(), 0);
    QCOMPARE(rig.failures.count(), 0);
    // The chip refuses the preset: the button reports it, and onCmdFailed tells once.
    rig.refuse([](SonivexHandle *h) { SNVX_SetEQMode(h, 1); });
    QCOMPARE(rig.chip->applyButton(1, true), false);
    QCOMPARE(rig.failures.count(), 1);
}

void TestCm108ah::environmentOffReadsAsState()
{
    AhRig rig;
    rig.chip->init();
    QSignalSpy state(rig.chip, &CM108AH::onEnvStateChanged);
    rig.chip->setEnvMode(27);
    QCOMPARE(rig.chip->getEnvMode(), 27);
    QCOMPARE(rig.chip->property("envState").toInt(), 1);
    rig.chip->setEnvMode(28);
    QCOMPARE(rig.chip->property("envState").toInt(), 0);
    int stored = 0;
    QVERIFY(SNVX_GetEnvState(rig.probe, &stored));
    QCOMPARE(stored, 0);
    QCOMPARE(state.count(), 1);
    // Reads with the environment off find nothing changed.
    QSignalSpy mode(rig.chip, &CM108AH::onEnvModeChanged);
    rig.chip->getEnvMode();
    rig.chip->property("envState");
    QCOMPARE(mode.count(), 0);
    QCOMPARE(state.count(), 1);
    QCOMPARE(rig.failures.count(), 0);
}

void TestCm108ah::textsNeedNoHandle()
{
    // A headset on the driver, but the object is not initialised.
    AhRig rig;
    QCOMPARE(rig.chip->getSoundChip(), QStringLiteral("CM108"));
    QVERIFY(!rig.chip->getDXVersion().isEmpty());
    rig.chip->getAudioController();
    rig.chip->getEngine3D();
    QCOMPARE(rig.failures.count(), 0);
}

void TestCm108ah::hidrexMessage()
{
    AhRig rig(false);
    QVERIFY(!rig.chip->postMessageToHidrex(13, 1));
    MessageEndpoint hidrex(QStringLiteral("#32770"), QStringLiteral("Hidrex for Brellic"));
    QList<WindowMessage> got;
    hidrex.setHandler([&](const WindowMessage &m, MessageAnswer *) {
        got.append(m);
        return true;
    });
    QVERIFY(rig.chip->postMessageToHidrex(13, 1));
    QTRY_COMPARE(got.size(), 1);
    QCOMPARE(got.at(0).message, 0x2400u);
    QCOMPARE(got.at(0).wParam, 13u);
    QCOMPARE(got.at(0).lParam, 1);
}

void TestCm108ah::speakersReadAndMove()
{
    AhRig rig;
    SNVX_SetVSpeakerPosition(rig.probe, 4, 0.25f, 0.5f, -0.75f);
    SNVX_SetVSpeakerHeadPosition(rig.probe, 0.0f, 0.125f, 0.0f);
    rig.chip->init();
    Cm108ahVirtualSpeaker *ls = rig.chip->virtualSpeakers().at(4);
    QCOMPARE(ls->getId(), 4);
    QCOMPARE(ls->getX(), 0.25f);
    QCOMPARE(ls->getY(), 0.5f);
    QCOMPARE(ls->getZ(), -0.75f);
    QCOMPARE(rig.chip->virtualSpeakerHead()->getY(), 0.125f);

    QSignalSpy xChanged(ls, &Cm108ahVirtualSpeaker::onXChanged);
    QSignalSpy zChanged(ls, &Cm108ahVirtualSpeaker::onZChanged);
    ls->setX(-0.5f);
    QCOMPARE(xChanged.count(), 1);
    QCOMPARE(zChanged.count(), 0);
    float x = 0, y = 0, z = 0;
    QVERIFY(SNVX_GetVSpeakerPosition(rig.probe, 4, &x, &y, &z));
    QCOMPARE(x, -0.5f);
    QCOMPARE(y, 0.5f);
    QCOMPARE(z, -0.75f);

    ls->setPosition(0.1f, 0.2f, 0.3f);
    QVERIFY(SNVX_GetVSpeakerPosition(rig.probe, 4, &x, &y, &z));
    QCOMPARE(z, 0.3f);
    QCOMPARE(zChanged.count(), 1);

    rig.chip->virtualSpeakerHead()->setZ(0.625f);
    QVERIFY(SNVX_GetVSpeakerHeadPosition(rig.probe, &x, &y, &z));
    QCOMPARE(z, 0.625f);
    QCOMPARE(y, 0.125f);
    QCOMPARE(rig.failures.count(), 0);
}

// A fresh chip has its speakers around the listener, each at a place of its own, and the
// object shows each where the chip has it.
void TestCm108ah::speakersStartWhereTheChipHasThem()
{
    AhRig rig;
    rig.chip->init();
    const auto speakers = rig.chip->virtualSpeakers();
    QCOMPARE(speakers.size(), 8);
    float headX = 0, headY = 0, headZ = 0;
    QVERIFY(SNVX_GetVSpeakerHeadPosition(rig.probe, &headX, &headY, &headZ));
    QList<QPointF> places;
    for (int id = 0; id < 8; ++id) {
        float x = 0, y = 0, z = 0;
        QVERIFY(SNVX_GetVSpeakerPosition(rig.probe, id, &x, &y, &z));
        Cm108ahVirtualSpeaker *speaker = speakers.at(id);
        QCOMPARE(speaker->getX(), x);
        QCOMPARE(speaker->getZ(), z);
        const QPointF at(x, z);
        QVERIFY2((at - QPointF(headX, headZ)).manhattanLength() > 0.2, qPrintable(QStringLiteral("speaker %1 on the listener").arg(id)));
        for (const QPointF &other : std::as_const(places))
            QVERIFY2((at - other).manhattanLength() > 0.2, qPrintable(QStringLiteral("speaker %1 on another").arg(id)));
        places << at;
    }
    QCOMPARE(rig.failures.count(), 0);
}

void TestCm108ah::failedSpeakerSetSignalsOnce()
{
    AhRig rig;
    rig.chip->init();
    Cm108ahVirtualSpeaker *speaker = rig.chip->virtualSpeakers().at(1);
    rig.refuse([](SonivexHandle *h) { SNVX_SetVSpeakerPosition(h, 1, 0.9f, 0.0f, 0.0f); });
    QSignalSpy xChanged(speaker, &Cm108ahVirtualSpeaker::onXChanged);
    rig.failures.clear();
    speaker->setPosition(0.9f, 0.0f, 0.0f);
    QCOMPARE(rig.failures.count(), 1);
    QCOMPARE(xChanged.count(), 0);
}

void TestCm108ah::failedVolumeReadKeepsCache()
{
    AhRig rig;
    rig.chip->init();
    Cm108ahVirtualSpeaker *speaker = rig.chip->virtualSpeakers().at(0);
    const int volume = speaker->getVolume();
    rig.refuse([](SonivexHandle *h) {
        int v = 0;
        SNVX_GetVSpeakerVolume(h, 0, &v);
    });
    rig.failures.clear();
    QSignalSpy changed(speaker, &Cm108ahVirtualSpeaker::onVolumeChanged);
    QCOMPARE(speaker->getVolume(), 0);
    QCOMPARE(rig.failures.count(), 1);
    rig.driver.setRefusal(nullptr);
    QCOMPARE(speaker->getVolume(), volume);
    QCOMPARE(changed.count(), 0);
}

void TestCm108ah::reinitKeepsOldSpeakersUsable()
{
    AhRig rig;
    rig.chip->init();
    QPointer<Cm108ahVirtualSpeaker> old = rig.chip->virtualSpeakers().at(0);
    QPointer<Cm108ahVirtualSpeakerHead> oldHead = rig.chip->virtualSpeakerHead();
    rig.chip->init();
    QVERIFY(!oldHead);
    QVERIFY(old);
    QVERIFY(!rig.chip->virtualSpeakers().contains(old.data()));
    // Its handle is still open: a read works.
    old->getX();
    QCOMPARE(rig.failures.count(), 0);
}

QTEST_MAIN(TestCm108ah)
#include "tst_cm108ah.moc"
