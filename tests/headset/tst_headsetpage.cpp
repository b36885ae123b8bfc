#include "tests/kit/filefault.h"
#include "headset/cm108ah.h"
#include "headset/cm108ahvirtualspeaker.h"
#include "headset/cm108b.h"
#include "headset/cm108bhost.h"
#include "headset/cm108bvirtualspeaker.h"
#include "headset/headsetmodels.h"
#include "headset/usereqmodes.h"
#include "sim/cm108b/simosconf.h"
#include "libs/sonivex/sonivex.h"
#include "sim/cm108ah/simcm108ahdriver.h"
#include "platform/winmsg/winmsg.h"
#include "sim/cm108ah/simcm108ahheadset.h"
#include "sim/simbus.h"
#include "tests/kit/pagedriver.h"
#include "tests/kit/rememberwalk.h"
#include "tests/kit/testkit.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const char *const contextNames[8] = {"VSpeakerL",  "VSpeakerR",  "VSpeakerC",  "VSpeakerSub",
                                     "VSpeakerLs", "VSpeakerRs", "VSpeakerLb", "VSpeakerRb"};
constexpr int ahOrder[8] = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr int bOrder[8] = {0, 2, 1, 7, 6, 3, 5, 4};

struct WindowOnly : Cm108bHost
{
    MessageEndpoint endpoint{QStringLiteral("QWidget"), QStringLiteral("KELM page test")};
    QString kelmPath() override { return QString(); }
    QString takeFirmwareVersion(int) override { return QString(); }
    void downloadFirmware(int) override {}
    void closeDevice(int) override {}
    int showMsg(int, const QString &, const QString &, const QString &, const QString &) override { return 0; }
    void restartComputer() override {}
    MessageEndpoint *messageWindow() override { return &endpoint; }
};

// The headset page of the settings pack on one chip, published as the settings window does;
// out of reach, the chip's audio interface is not there to be had.
struct PageRig
{
    bool chipB;
    SimCm108ahDriver ahDriver;
    QTemporaryDir dir;
    std::unique_ptr<UserEqModes> presets;
    WindowOnly host;
    QQmlEngine engine;
    std::unique_ptr<QObject> page;
    QObject *chip = nullptr;

    // file: the page, or the settings window's tab that holds it.
    explicit PageRig(bool b, bool reachable = true, const char *file = "HeadsetPage.qml") : chipB(b)
    {
        KsDriver::setInstance(&ahDriver);
        if (reachable)
            ahDriver.addDevice(SimCm108ahDriver::defaultPath);
        SimOsConfDriver::instance().reset();
        if (!reachable)
            SimOsConfDriver::instance().setInitResult(1);
        QList<QObject *> speakers;
        QObject *head = nullptr;
        if (chipB) {
            CM108B::instance()->init();
            CM108B::instance()->setSettingsWindow(&host);
            chip = CM108B::instance();
            head = CM108B::instance()->virtualSpeakerHead();
            for (auto *s : CM108B::instance()->virtualSpeakers())
                speakers.append(s);
            presets = std::make_unique<Cm108bUserEqModes>(dir.path() + QStringLiteral("/Cm108b"), nullptr);
        } else {
            CM108AH::instance()->init();
            chip = CM108AH::instance();
            head = CM108AH::instance()->virtualSpeakerHead();
            for (auto *s : CM108AH::instance()->virtualSpeakers())
                speakers.append(s);
            presets = std::make_unique<Cm108ahUserEqModes>(dir.path() + QStringLiteral("/Cm108ah"), nullptr);
        }
        QQmlContext *context = engine.rootContext();
        context->setContextProperty(QStringLiteral("CM108AH"), chip);
        context->setContextProperty(QStringLiteral("UserEqModes"), presets.get());
        context->setContextProperty(QStringLiteral("VSpeakerHead"), head);
        for (int i = 0; i < 8; ++i)
            context->setContextProperty(QLatin1String(contextNames[i]),
                                        speakers.value((chipB ? bOrder : ahOrder)[i]));
        QQmlComponent component(&engine,
                                QUrl::fromLocalFile(QStringLiteral(KELM_SOURCE_DIR "/packs/settings/") + QLatin1String(file)));
        page.reset(component.create());
        if (!page)
            qWarning() << component.errorString();
        else
            QMetaObject::invokeMethod(control(chipB ? "Cm108b" : "Cm108ah"), "init");
    }
    ~PageRig()
    {
        page.reset();
        delete CM108AH::instance();
        delete CM108B::instance();
        KsDriver::setInstance(nullptr);
    }
    QObject *control(const char *name) const { return PageDriver::findDeep(page.get(), QLatin1String(name)); }
};

// What a user does to a control of the page: switches it, types a number, picks a row of a list
// or moves a slider.
void act(QObject *item, const QString &action, const QVariant &input)
{
    if (action == QLatin1String("toggle")) {
        item->setProperty("checked", input);
        QVERIFY(QMetaObject::invokeMethod(item, "toggled"));
    } else if (action == QLatin1String("spin")) {
        item->setProperty("value", input);
        QVERIFY(QMetaObject::invokeMethod(item, "valueModified"));
    } else if (action == QLatin1String("combo")) {
        item->setProperty("currentIndex", input);
        QVERIFY(QMetaObject::invokeMethod(item, "activated", Q_ARG(int, input.toInt())));
    } else if (action == QLatin1String("slide")) {
        item->setProperty("value", input);
        QVERIFY(QMetaObject::invokeMethod(item, "moved"));
    }
}

// What the control shows.
QVariant shownBy(QObject *item, const QString &action)
{
    if (action == QLatin1String("toggle"))
        return item->property("checked");
    if (action == QLatin1String("combo"))
        return item->property("currentIndex");
    return item->property("value");
}

} // namespace

class TestHeadsetPage : public QObject
{
    Q_OBJECT

private slots:
    void pageReachesEffect_data();
    void pageReachesEffect();
    void everyEffectHasAControl();
    void refusedChangeShowsWhatTheChipHolds_data() { pageReachesEffect_data(); }
    void refusedChangeShowsWhatTheChipHolds();
    void curveNameFollowsTheBands();
    void userCurves();
    void curveTheFileWouldNotTakeIsSaid();
    void removeCurveGreyedWithoutASavedName_data();
    void removeCurveGreyedWithoutASavedName();
    void speakersMoveOnThePlane();
    void movedSpeakerShowsItsNewVolume_data();
    void movedSpeakerShowsItsNewVolume();
    void virtualSoundIsSaidToBeTheSpeakers();
    void buttonsSetTheChipAndAskHidrex_data();
    void buttonsSetTheChipAndAskHidrex();
    void bassAndFpsExcludeEachOther();
    void refusedButtonChangesNothing();
    void cm108bHasNoButtons();
    void everyEnvironment_data();
    void everyEnvironment();
    void breathingLight();
    void noHeadsetYet();
    void tabShowsThereIsMoreBelow_data();
    void tabShowsThereIsMoreBelow();
    void effectsOutOfReachAreGreyed_data();
    void effectsOutOfReachAreGreyed();
    void outputModeShownAsTheChipHasIt();
    void speakersOfTheConfiguration_data();
    void speakersOfTheConfiguration();
    void switchesShowWhatTheChipHolds();
    void chipInfoNamesEachText();
    void rangesFromTheModelTable_data();
    void rangesFromTheModelTable();
};

// Each row: the control, what the user does with it, and the chip property that must follow.
void TestHeadsetPage::pageReachesEffect_data()
{
    QTest::addColumn<bool>("chipB");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");
    const auto row = [](bool b, const char *control, const char *action, QVariant input, const char *property,
                        QVariant expected) {
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(b ? "CM108B" : "CM108AH", control)))
            << b << QString::fromLatin1(control) << QString::fromLatin1(action) << input
            << QString::fromLatin1(property) << expected;
    };
    for (bool b : {false, true}) {
        row(b, "sbEnvMode", "spin", 5, "envMode", 5);
        row(b, "sbRoomSize", "spin", 7, "roomSize", 7);
        row(b, "swEq", "toggle", true, "eqEnabled", true);
        row(b, "cbEqMode", "combo", 3, "eqMode", 3);
        row(b, "slEqBand2", "slide", 4, "eqGain[2]", 4 * 65536);
        row(b, "sbMicEchoLevel", "spin", 3, "micEchoLevel", 3);
        row(b, "sbMagicVoiceMode", "spin", 2, "magicVoiceMode", 2);
        row(b, "swKeyShift", "toggle", true, "keyShiftState", true);
        row(b, "sbKeyShiftLevel", "spin", 3, "keyShiftLevel", 3);
        row(b, "swVocalCancel", "toggle", true, "vocalCancellationState", true);
        row(b, "sbVocalCancelLevel", "spin", 4, "vocalCancellationLevel", 4);
        row(b, "swVSpeaker", "toggle", true, "VSpeakerEnabled", true);
    }
    row(false, "swKaraoke", "toggle", true, "karaokeState", true);
    row(false, "swMicEffect", "toggle", true, "karaokeMicEffectState", true);
    row(false, "sbMicEffectMode", "spin", 2, "karaokeMicEffectMode", 2);
    row(false, "cbSpdif", "combo", 0, "spdif", QVariant());
    row(false, "cbSpeakerChannel", "combo", 2, "speakerChannel", QVariant());
    row(false, "swSpectrum", "toggle", true, "spectrumEnabled", true);
    row(false, "sbLoudness3", "spin", -5, "speakerLoudness[3]", -5);
    row(true, "swEnvState", "toggle", true, "envState", 1);
    row(true, "swMicEcho", "toggle", true, "karaokeMicEchoState", true);
    row(true, "swMagicVoice", "toggle", true, "karaokeMagicVoiceState", true);
    row(true, "sbLoudness1", "spin", 40, "speakerLoudness[1]", 40);
    row(true, "cbEqMode FPS", "combo", 13, "eqMode", 13);
}

void TestHeadsetPage::pageReachesEffect()
{
    QFETCH(bool, chipB);
    QFETCH(QString, control);
    QFETCH(QString, action);
    QFETCH(QVariant, input);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);
    PageRig rig(chipB);
    QVERIFY(rig.page);
    QObject *item = rig.control(qPrintable(control.section(QLatin1Char(' '), 0, 0)));
    QVERIFY2(item, qPrintable(control));
    QVERIFY(item->property("visible").toBool());
    act(item, action, input);
    // Read back from the chip (every read asks it again).
    const QString name = property.section(QLatin1Char('['), 0, 0);
    QVariant got = rig.chip->property(qPrintable(name));
    if (property.contains(QLatin1Char('[')))
        got = got.toList().value(property.section(QLatin1Char('['), 1).chopped(1).toInt());
    if (!expected.isValid()) {
        // A choice from the chip's own list: the entry the control offered.
        const QVariantList offered = rig.chip->property(name == QLatin1String("spdif") ? "spdifs" : "speakerChannels").toList();
        QVERIFY(input.toInt() < offered.size());
        expected = offered.at(input.toInt());
    }
    QCOMPARE(got.toInt(), expected.toInt());
    QCOMPARE(rig.ahDriver.errors(), QStringList());
    QCOMPARE(SimOsConfDriver::instance().errors(), QStringList());
}

// The chip takes no change: each control shows again what the chip holds, not what was asked.
void TestHeadsetPage::refusedChangeShowsWhatTheChipHolds()
{
    QFETCH(bool, chipB);
    QFETCH(QString, control);
    QFETCH(QString, action);
    QFETCH(QVariant, input);
    PageRig rig(chipB);
    QVERIFY(rig.page);
    QObject *item = rig.control(qPrintable(control.section(QLatin1Char(' '), 0, 0)));
    QVERIFY2(item, qPrintable(control));
    const QVariant before = shownBy(item, action);
    QVERIFY2(before != input, "the row asks for no change");
    // Every set refused; reads still answered (the CM108AH's item selections are sets with bit 31).
    rig.ahDriver.setRefusal([](const SimCm108ahDriver::Request &r) {
        return r.flags == KsPropertyTypeSet && !(r.sent.size() >= 4 && (quint8(r.sent.at(3)) & 0x80));
    });
    SimOsConfDriver::instance().setRefusal([](const SimOsConfDriver::Call &c) { return c.set; });
    const auto answer = qScopeGuard([&] {
        rig.ahDriver.setRefusal(nullptr);
        SimOsConfDriver::instance().setRefusal(nullptr);
    });
    act(item, action, input);
    QCOMPARE(shownBy(item, action), before);
}

// A band moved off a preset's curve makes it the custom curve, as the CM108B chip tells it.
void TestHeadsetPage::curveNameFollowsTheBands()
{
    PageRig rig(true);
    QVERIFY(rig.page);
    QObject *mode = rig.control("cbEqMode");
    QVERIFY(QMetaObject::invokeMethod(mode, "activated", Q_ARG(int, 0)));
    QCOMPARE(mode->property("currentIndex").toInt(), 0);
    act(rig.control("slEqBand4"), QStringLiteral("slide"), 5);
    QCOMPARE(mode->property("currentIndex").toInt(), 12);
    QCOMPARE(rig.chip->property("eqMode").toInt(), 12);
}

void TestHeadsetPage::everyEffectHasAControl()
{
    // The writable properties of each chip that the rows above reach.
    const QSet<QString> ahReached = {"envMode", "roomSize", "eqEnabled", "eqMode", "eqGain", "micEchoLevel",
                                     "magicVoiceMode", "keyShiftState", "keyShiftLevel", "vocalCancellationState",
                                     "vocalCancellationLevel", "VSpeakerEnabled", "karaokeState",
                                     "karaokeMicEffectState", "karaokeMicEffectMode", "spdif", "speakerChannel",
                                     "spectrumEnabled", "speakerLoudness"};
    QSet<QString> bReached = {"envMode", "roomSize", "eqEnabled", "eqMode", "eqGain", "micEchoLevel",
                              "magicVoiceMode", "keyShiftState", "keyShiftLevel", "vocalCancellationState",
                              "vocalCancellationLevel", "VSpeakerEnabled", "envState", "karaokeMicEchoState",
                              "karaokeMagicVoiceState", "speakerLoudness"};
    // Inert on that chip: nothing to reach.
    bReached.insert(QStringLiteral("karaokeState"));
    const auto writable = [](const QMetaObject *mo) {
        QSet<QString> names;
        for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
            if (mo->property(i).isWritable())
                names.insert(QString::fromLatin1(mo->property(i).name()));
        }
        return names;
    };
    QCOMPARE(writable(&CM108AH::staticMetaObject), ahReached);
    QCOMPARE(writable(&CM108B::staticMetaObject), bReached);
}

void TestHeadsetPage::userCurves()
{
    PageRig rig(false);
    QVERIFY(rig.page);
    CM108AH *chip = CM108AH::instance();
    QVariantList mine;
    for (int i = 0; i < 10; ++i)
        mine.append((i - 5) * 65536);
    chip->setEqGain(mine);
    rig.control("tfUserModeName")->setProperty("text", QStringLiteral("Mine"));
    QMetaObject::invokeMethod(rig.control("btnSaveUserMode"), "clicked");
    QCOMPARE(rig.presets->getNames(), QVariantList{QStringLiteral("Mine")});
    QCOMPARE(rig.presets->getGainsAt(0), mine);
    QCOMPARE(rig.control("cbUserModes")->property("count").toInt(), 1);
    QMetaObject::invokeMethod(rig.control("btnSetDefaultGains"), "clicked");
    QCOMPARE(rig.presets->getDefaultGains(), mine);

    chip->setEqMode(0);
    QMetaObject::invokeMethod(rig.control("cbUserModes"), "activated", Q_ARG(int, 0));
    QCOMPARE(chip->getEqGain(), mine);
    chip->setEqMode(0);
    QMetaObject::invokeMethod(rig.control("btnUseDefaultGains"), "clicked");
    QCOMPARE(chip->getEqGain(), mine);

    rig.control("swDspMode")->setProperty("checked", true);
    QMetaObject::invokeMethod(rig.control("swDspMode"), "toggled");
    QCOMPARE(rig.presets->getIsDspMode(), true);

    QMetaObject::invokeMethod(rig.control("btnRemoveUserMode"), "clicked");
    QCOMPARE(rig.presets->count(), 0);
}

void TestHeadsetPage::curveTheFileWouldNotTakeIsSaid()
{
    PageRig rig(false);
    QVERIFY(rig.page);
    SmallFileSystem disk;
    if (!disk.why().isEmpty())
        QSKIP(qPrintable(disk.why()));
    Cm108ahUserEqModes full(disk.path(QStringLiteral("Cm108ah")), nullptr);
    QQmlContext *context = rig.engine.rootContext();
    context->setContextProperty(QStringLiteral("UserEqModes"), &full);
    const auto back = qScopeGuard([&] { context->setContextProperty(QStringLiteral("UserEqModes"), rig.presets.get()); });
    QObject *said = rig.control("lblCurvesNotSaved");
    QVERIFY(said);
    QVERIFY(!said->property("visible").toBool());
    rig.control("tfUserModeName")->setProperty("text", QStringLiteral("Mine"));
    QMetaObject::invokeMethod(rig.control("btnSaveUserMode"), "clicked");
    QCOMPARE(rig.control("cbUserModes")->property("count").toInt(), 0);
    QVERIFY(said->property("visible").toBool());
    QCOMPARE(said->property("text").toString(),
             QStringLiteral("The equaliser curves could not be saved: Cm108ah.ini could not be written: no space left on the device."));
}

void TestHeadsetPage::removeCurveGreyedWithoutASavedName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("no name") << QString() << false;
    QTest::newRow("a name no curve has") << QStringLiteral("Other") << false;
    QTest::newRow("a saved curve's name") << QStringLiteral("Mine") << true;
}

// Remove curve removes the saved curve of the typed name: with no such curve it would do
// nothing, and is greyed.
void TestHeadsetPage::removeCurveGreyedWithoutASavedName()
{
    QFETCH(QString, typed);
    QFETCH(bool, enabled);
    PageRig rig(false);
    QVERIFY(rig.page);
    rig.control("tfUserModeName")->setProperty("text", QStringLiteral("Mine"));
    QMetaObject::invokeMethod(rig.control("btnSaveUserMode"), "clicked");
    QCOMPARE(rig.presets->count(), 1);
    rig.control("tfUserModeName")->setProperty("text", typed);
    QCOMPARE(rig.control("btnRemoveUserMode")->property("enabled").toBool(), enabled);
}

void TestHeadsetPage::speakersMoveOnThePlane()
{
    for (bool b : {false, true}) {
        PageRig rig(b);
        QVERIFY(rig.page);
        // The third speaker of the page is the centre one on both chips.
        QObject *centre = rig.control("vsSpeaker2");
        QVERIFY(centre);
        QVERIFY(QMetaObject::invokeMethod(centre, "place", Q_ARG(QVariant, 0.5), Q_ARG(QVariant, 0.0)));
        QObject *speaker = b ? static_cast<QObject *>(CM108B::instance()->virtualSpeakers().at(1))
                             : static_cast<QObject *>(CM108AH::instance()->virtualSpeakers().at(2));
        QCOMPARE(speaker->property("x").toFloat(), 0.5f);
        QVERIFY(std::abs(speaker->property("z").toFloat()) < 1e-6f);
        QObject *head = rig.control("vsHead");
        QVERIFY(QMetaObject::invokeMethod(head, "place", Q_ARG(QVariant, 0.25), Q_ARG(QVariant, -0.25)));
        QObject *chipHead = b ? static_cast<QObject *>(CM108B::instance()->virtualSpeakerHead())
                              : static_cast<QObject *>(CM108AH::instance()->virtualSpeakerHead());
        // The CM108B chip keeps its listener in the centre.
        QCOMPARE(chipHead->property("x").toFloat(), b ? 0.0f : 0.25f);
        QCOMPARE(chipHead->property("z").toFloat(), b ? 0.0f : -0.25f);
    }
}

void TestHeadsetPage::movedSpeakerShowsItsNewVolume_data()
{
    QTest::addColumn<bool>("chipB");
    QTest::newRow("CM108AH") << false;
    QTest::newRow("CM108B") << true;
}

// A speaker dropped elsewhere is labelled with the volume the chip gives it there, without a
// restart.
void TestHeadsetPage::movedSpeakerShowsItsNewVolume()
{
    QFETCH(bool, chipB);
    PageRig rig(chipB);
    QVERIFY(rig.page);
    auto *item = qobject_cast<QQuickItem *>(rig.control("vsSpeaker1"));
    QVERIFY(item && !item->childItems().isEmpty());
    QObject *label = item->childItems().at(0);
    QObject *speaker = item->property("speaker").value<QObject *>();
    QVERIFY(speaker);
    const QString before = label->property("text").toString();
    QVERIFY(QMetaObject::invokeMethod(item, "place", Q_ARG(QVariant, 0.95), Q_ARG(QVariant, -0.95)));
    // What the label says before anything else asks the chip.
    const QString after = label->property("text").toString();
    QCOMPARE(after, QStringLiteral("R\n%1").arg(speaker->property("volume").toInt()));
    if (chipB)
        QVERIFY2(after != before, qPrintable(before));
}

// The virtual sound button and the virtual speakers are one flag of the CM108AH chip: the page
// says so, as switching one moves the other.
void TestHeadsetPage::virtualSoundIsSaidToBeTheSpeakers()
{
    for (bool b : {false, true}) {
        PageRig rig(b);
        QVERIFY(rig.page);
        auto *said = qobject_cast<QQuickItem *>(rig.control("txtVirtualSoundIsSpeakers"));
        QVERIFY(said);
        // The CM108B has no virtual sound button.
        QCOMPARE(said->isVisible(), !b);
        if (!b)
            QVERIFY(said->property("text").toString().startsWith(QStringLiteral("Virtual sound")));
    }
}

// Each row: a switch of the page or a button Hidrex hands over, the chip's effects afterwards
// and what Hidrex is asked to light.
void TestHeadsetPage::buttonsSetTheChipAndAskHidrex_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("eqMode");
    QTest::addColumn<int>("band9");
    QTest::addColumn<bool>("virtualSpeakers");
    QTest::newRow("FPS switch") << "swFps" << 13 << true << 12 << 1240099 << false;
    QTest::newRow("FPS from Hidrex") << "" << 13 << true << 12 << 1240099 << false;
    QTest::newRow("FPS off from Hidrex") << "" << 13 << false << 0 << 0 << false;
    QTest::newRow("bass switch") << "swBass" << 1 << true << 1 << -104857 << false;
    QTest::newRow("bass from Hidrex") << "" << 1 << true << 1 << -104857 << false;
    QTest::newRow("virtual sound switch") << "swVirtualSound" << 101 << true << 0 << 0 << true;
    QTest::newRow("virtual sound from Hidrex") << "" << 101 << true << 0 << 0 << true;
}

void TestHeadsetPage::buttonsSetTheChipAndAskHidrex()
{
    QFETCH(QString, from);
    QFETCH(int, button);
    QFETCH(bool, on);
    QFETCH(int, eqMode);
    QFETCH(int, band9);
    QFETCH(bool, virtualSpeakers);
    PageRig rig(false);
    QVERIFY(rig.page);
    MessageEndpoint hidrex(QStringLiteral("#32770"), QStringLiteral("Hidrex for Brellic"));
    QList<WindowMessage> got;
    hidrex.setHandler([&](const WindowMessage &m, MessageAnswer *) {
        got.append(m);
        return true;
    });
    CM108AH *chip = CM108AH::instance();
    // Something else on before: the button's effect replaces it.
    chip->setEqMode(5);
    chip->setEqEnabled(false);
    const char *flag = button == 1 ? "bassOn" : button == 13 ? "fpsOn" : "virtualSoundOn";
    if (from.isEmpty()) {
        QMetaObject::invokeMethod(rig.control("Cm108ah"), "gpioCmd108", Q_ARG(QVariant, button),
                                  Q_ARG(QVariant, on ? 1 : 0));
    } else {
        QObject *control = rig.control(qPrintable(from));
        control->setProperty("checked", on);
        QMetaObject::invokeMethod(control, "toggled");
    }
    QCOMPARE(rig.control("Cm108ah")->property(flag).toBool(), on);
    if (button != 101) {
        QCOMPARE(chip->getEqEnabled(), true);
        QCOMPARE(chip->getEqMode(), eqMode);
        QCOMPARE(chip->getEqGain().value(9).toInt(), band9);
        // The switches show it: the equaliser's own switch and its preset too.
        QCOMPARE(rig.control("swEq")->property("checked").toBool(), true);
    }
    QCOMPARE(chip->getVSpeakerEnabled(), virtualSpeakers);
    QCOMPARE(rig.control("swVSpeaker")->property("checked").toBool(), virtualSpeakers);
    QTRY_COMPARE(got.size(), 1);
    QCOMPARE(got.at(0).message, 0x2400u);
    QCOMPARE(got.at(0).wParam, quint64(button));
    QCOMPARE(got.at(0).lParam, on ? 1 : 0);
    QCOMPARE(rig.ahDriver.errors(), QStringList());
}

void TestHeadsetPage::bassAndFpsExcludeEachOther()
{
    PageRig rig(false);
    QVERIFY(rig.page);
    QObject *buttons = rig.control("Cm108ah");
    QMetaObject::invokeMethod(buttons, "gpioCmd108", Q_ARG(QVariant, 13), Q_ARG(QVariant, 1));
    QMetaObject::invokeMethod(buttons, "gpioCmd108", Q_ARG(QVariant, 1), Q_ARG(QVariant, 1));
    QCOMPARE(rig.control("swBass")->property("checked").toBool(), true);
    QCOMPARE(rig.control("swFps")->property("checked").toBool(), false);
    QCOMPARE(CM108AH::instance()->getEqMode(), 1);
}

void TestHeadsetPage::refusedButtonChangesNothing()
{
    PageRig rig(false);
    QVERIFY(rig.page);
    MessageEndpoint hidrex(QStringLiteral("#32770"), QStringLiteral("Hidrex for Brellic"));
    int got = 0;
    hidrex.setHandler([&](const WindowMessage &, MessageAnswer *) {
        ++got;
        return true;
    });
    // The chip takes no equaliser change (it still answers reads, whose item selections are
    // writes with bit 31 set): no flag, no light.
    rig.ahDriver.setRefusal([](const SimCm108ahDriver::Request &r) {
        return r.flags == KsPropertyTypeSet && r.id == 9 && r.sent.size() >= 4 && !(quint8(r.sent.at(3)) & 0x80);
    });
    QObject *fps = rig.control("swFps");
    fps->setProperty("checked", true);
    QMetaObject::invokeMethod(fps, "toggled");
    QCOMPARE(fps->property("checked").toBool(), false);
    QMetaObject::invokeMethod(rig.control("Cm108ah"), "gpioCmd108", Q_ARG(QVariant, 1), Q_ARG(QVariant, 1));
    QCOMPARE(rig.control("swBass")->property("checked").toBool(), false);
    // An unknown button has no effect at all.
    rig.ahDriver.setRefusal(nullptr);
    rig.ahDriver.clearRequests();
    QMetaObject::invokeMethod(rig.control("Cm108ah"), "gpioCmd108", Q_ARG(QVariant, 7), Q_ARG(QVariant, 1));
    QVERIFY(rig.ahDriver.requests(KsPropertyTypeSet, 9).empty());
    QTest::qWait(50);
    QCOMPARE(got, 0);
}

void TestHeadsetPage::cm108bHasNoButtons()
{
    PageRig rig(true);
    QVERIFY(rig.page);
    const int before = CM108B::instance()->getEqMode();
    QMetaObject::invokeMethod(rig.control("Cm108ah"), "gpioCmd108", Q_ARG(QVariant, 1), Q_ARG(QVariant, 1));
    QCOMPARE(rig.control("Cm108ah")->property("bassOn").toBool(), false);
    QCOMPARE(CM108B::instance()->getEqMode(), before);
}

// The CM108AH's environment box reaches its last environment and "off" (which the chip reads
// back as no environment); the CM108B's has its own switch.
void TestHeadsetPage::everyEnvironment_data()
{
    QTest::addColumn<bool>("chipB");
    QTest::addColumn<int>("last");
    QTest::newRow("CM108AH") << false << 27;
    QTest::newRow("CM108B") << true << 26;
}

void TestHeadsetPage::everyEnvironment()
{
    QFETCH(bool, chipB);
    QFETCH(int, last);
    PageRig rig(chipB);
    QVERIFY(rig.page);
    QObject *box = rig.control("sbEnvMode");
    const auto choose = [box](int mode) {
        box->setProperty("value", mode);
        return QMetaObject::invokeMethod(box, "valueModified");
    };
    QVERIFY(choose(last));
    QCOMPARE(rig.chip->property("envMode").toInt(), last);
    QCOMPARE(box->property("displayText").toString(), QString::number(last));
    if (!chipB) {
        QCOMPARE(rig.chip->property("envState").toInt(), 1);
        QCOMPARE(box->property("to").toInt(), 28);
        QVERIFY(choose(28));
        QCOMPARE(rig.chip->property("envState").toInt(), 0);
        QCOMPARE(box->property("value").toInt(), 28);
        QCOMPARE(box->property("displayText").toString(), QStringLiteral("Off"));
        // And on again with an environment.
        QVERIFY(choose(5));
        QCOMPARE(rig.chip->property("envState").toInt(), 1);
        QCOMPARE(rig.chip->property("envMode").toInt(), 5);
        QCOMPARE(box->property("value").toInt(), 5);
    } else {
        QCOMPARE(box->property("to").toInt(), last);
    }
    QCOMPARE(rig.ahDriver.errors(), QStringList());
    QCOMPARE(SimOsConfDriver::instance().errors(), QStringList());
}

void TestHeadsetPage::breathingLight()
{
    SimBusScope bus;
    SimCm108ahHeadset headset(0xB4FA);
    bus.bus().plug(&headset);
    {
        PageRig rig(true);
        QVERIFY(rig.page);
        QObject *breathing = rig.control("swBreathing");
        QVERIFY(breathing->property("visible").toBool());
        breathing->setProperty("checked", true);
        QMetaObject::invokeMethod(breathing, "toggled");
        using W = SimCm108ahHeadset::GpioWrite;
        QCOMPARE(headset.gpioWrites(), (QList<W>{{0, 15}}));
    }
    bus.bus().unplug(&headset);
}

void TestHeadsetPage::noHeadsetYet()
{
    QQmlEngine engine;
    QQmlComponent component(&engine,
                            QUrl::fromLocalFile(QStringLiteral(KELM_SOURCE_DIR "/packs/settings/HeadsetPage.qml")));
    std::unique_ptr<QObject> page(component.create());
    QVERIFY2(page, qPrintable(component.errorString()));
    QVERIFY(page->findChild<QObject *>(QStringLiteral("Cm108ah")));
    QCOMPARE(page->property("chip").toInt(), -1);
}

void TestHeadsetPage::tabShowsThereIsMoreBelow_data()
{
    QTest::addColumn<bool>("chipB");
    QTest::newRow("CM108AH") << false;
    QTest::newRow("CM108B") << true;
}

// The page is taller than the settings window: its tab shows a scroll bar, else the rows below
// the edge look as if there were none.
void TestHeadsetPage::tabShowsThereIsMoreBelow()
{
    QFETCH(bool, chipB);
    PageRig rig(chipB, true, "HeadsetTab.qml");
    QVERIFY(rig.page);
    auto *tab = qobject_cast<QQuickItem *>(rig.page.get());
    QVERIFY(tab);
    // The settings window's page area.
    QQuickWindow window;
    window.resize(700, 560);
    tab->setParentItem(window.contentItem());
    tab->setSize(QSizeF(700, 560));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QQuickItem *bar = nullptr;
    for (QQuickItem *item : tab->findChildren<QQuickItem *>()) {
        if (item->inherits("QQuickScrollBar") && item->property("orientation").toInt() == Qt::Vertical)
            bar = item;
    }
    QVERIFY(bar);
    QTRY_VERIFY(bar->property("size").toReal() < 1.0);
    QVERIFY(bar->isVisible());
    // Its handle, which the style shows only while the view moves unless the bar is kept on.
    auto *handle = bar->property("contentItem").value<QQuickItem *>();
    QVERIFY(handle);
    QTest::qWait(400);
    QVERIFY2(handle->opacity() > 0, "the scroll bar shows only while scrolled");
    tab->setParentItem(nullptr);
}

void TestHeadsetPage::effectsOutOfReachAreGreyed_data()
{
    QTest::addColumn<bool>("chipB");
    QTest::addColumn<QStringList>("left");
    // A curve's name is typed for the user's curves, which the program keeps; the CM108B's
    // breathing light goes to the headset's own device, not to the chip.
    QTest::newRow("CM108AH") << false << QStringList{QStringLiteral("tfUserModeName")};
    QTest::newRow("CM108B") << true << QStringList{QStringLiteral("swBreathing"), QStringLiteral("tfUserModeName")};
}

// A headset whose chip's effects cannot be reached: the page shows them greyed, as none of
// them takes a change, and leaves only what does not go through the chip.
void TestHeadsetPage::effectsOutOfReachAreGreyed()
{
    QFETCH(bool, chipB);
    QFETCH(QStringList, left);
    for (const bool reachable : {true, false}) {
        PageRig rig(chipB, reachable);
        QVERIFY(rig.page);
        QCOMPARE(rig.page->property("available").toBool(), reachable);
        QStringList controls;
        for (const RememberWalk::Control &c : RememberWalk::controlsOf(qobject_cast<QQuickItem *>(rig.page.get())))
            controls << c.key.section(QLatin1Char('/'), -1);
        if (reachable)
            QVERIFY2(controls.size() > left.size(), qPrintable(controls.join(QLatin1Char(' '))));
        else
            QCOMPARE(controls, left);
    }
}

void TestHeadsetPage::outputModeShownAsTheChipHasIt()
{
    PageRig rig(false);
    QVERIFY(rig.page);
    QObject *box = rig.control("cbSpdif");
    QVERIFY(box);
    // The chip starts at mode 0, which is none of the single-bit modes it offers.
    QCOMPARE(rig.chip->property("spdif").toInt(), 0);
    QVERIFY(!rig.chip->property("spdifs").toList().contains(0));
    QCOMPARE(box->property("displayText").toString(), QStringLiteral("0"));
    const int offered = rig.chip->property("spdifs").toList().value(1).toInt();
    QVERIFY(offered > 0);
    QVERIFY(QMetaObject::invokeMethod(box, "activated", Q_ARG(int, 1)));
    QTRY_COMPARE(box->property("displayText").toString(), QString::number(offered));
}

// The speaker field shows the speakers the chosen configuration has (the CM108B all its
// virtual speakers), inside the field and apart from each other.
void TestHeadsetPage::speakersOfTheConfiguration_data()
{
    QTest::addColumn<bool>("chipB");
    QTest::addColumn<int>("configuration");
    QTest::addColumn<QStringList>("shown");
    const QStringList all{"L", "R", "C", "Sub", "Ls", "Rs", "Lb", "Rb"};
    QTest::newRow("CM108AH 7.1") << false << 7 << all;
    QTest::newRow("CM108AH 5.1") << false << 6 << QStringList{"L", "R", "C", "Sub", "Ls", "Rs"};
    QTest::newRow("CM108AH quad") << false << 3 << QStringList{"L", "R", "Ls", "Rs"};
    QTest::newRow("CM108AH stereo") << false << 4 << QStringList{"L", "R"};
    QTest::newRow("CM108AH headphones") << false << 1 << QStringList{"L", "R"};
    QTest::newRow("CM108B") << true << 0 << all;
}

void TestHeadsetPage::speakersOfTheConfiguration()
{
    QFETCH(bool, chipB);
    QFETCH(int, configuration);
    QFETCH(QStringList, shown);
    PageRig rig(chipB);
    QVERIFY(rig.page);
    if (!chipB)
        CM108AH::instance()->setSpeakerChannel(configuration);
    auto *field = qobject_cast<QQuickItem *>(rig.control("vsField"));
    QVERIFY(field);
    // A speaker put where another one is (a drop near it) still shows its label apart.
    QObject *right = rig.control("vsSpeaker1");
    QVERIFY(QMetaObject::invokeMethod(right, "place", Q_ARG(QVariant, -0.5), Q_ARG(QVariant, 0.5)));
    QStringList seen;
    QList<QRectF> places;
    for (int i = 0; i < 8; ++i) {
        auto *speaker = qobject_cast<QQuickItem *>(rig.control(qPrintable(QStringLiteral("vsSpeaker%1").arg(i))));
        if (!speaker || !speaker->isVisible())
            continue;
        seen << speaker->property("label").toString();
        const QRectF r = speaker->mapRectToItem(field, QRectF(0, 0, speaker->width(), speaker->height()));
        QVERIFY2(QRectF(0, 0, field->width(), field->height()).contains(r), qPrintable(seen.last()));
        // Two labels with less than a few pixels between them read as one.
        for (const QRectF &other : std::as_const(places))
            QVERIFY2(!other.adjusted(-2, -2, 2, 2).intersects(r),
                     qPrintable(seen.last() + QStringLiteral(" against another speaker")));
        places << r;
    }
    QCOMPARE(seen, shown);
    QObject *count = rig.control("txtSpeakerCount");
    QVERIFY(count);
    QCOMPARE(count->property("text").toString(),
             QStringLiteral("Virtual speakers: %1").arg(shown.size()));
}

// The button switches show what the chip holds, as a new start finds it: the FPS curve, the
// bass preset, the virtual speakers; and one line says bass and FPS exclude each other.
void TestHeadsetPage::switchesShowWhatTheChipHolds()
{
    PageRig rig(false);
    QVERIFY(rig.page);
    CM108AH *chip = CM108AH::instance();
    QVariantList fps;
    for (int gain : {-694908, -511294, 336154, 632761, 774003, 632761, 1240099, 1240099, 1240099, 1240099})
        fps << gain;
    chip->setEqEnabled(true);
    chip->setEqGain(fps);
    chip->setVSpeakerEnabled(true);
    QTRY_VERIFY(rig.control("swFps")->property("checked").toBool());
    QVERIFY(!rig.control("swBass")->property("checked").toBool());
    QVERIFY(rig.control("swVirtualSound")->property("checked").toBool());
    chip->setEqMode(1);
    QTRY_VERIFY(rig.control("swBass")->property("checked").toBool());
    QVERIFY(!rig.control("swFps")->property("checked").toBool());
    chip->setEqEnabled(false);
    QTRY_VERIFY(!rig.control("swBass")->property("checked").toBool());
    QVERIFY(PageDriver::findDeep(rig.page.get(), QStringLiteral("txtBassOrFps")));
}

// The info line gives each of the chip's texts with its name.
void TestHeadsetPage::chipInfoNamesEachText()
{
    PageRig rig(false);
    QVERIFY(rig.page);
    const QString info = rig.control("txtChipInfo")->property("text").toString();
    QVERIFY2(info.startsWith(QStringLiteral("Sound chip: CM")), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("DirectX version: ")), qPrintable(info));
}

void TestHeadsetPage::rangesFromTheModelTable_data()
{
    QTest::addColumn<bool>("chipB");
    // A row of other ranges: the page offers what the table says, not ranges of its own.
    QTest::addRow("CM108AH, other ranges") << false;
    QTest::addRow("CM108B, other ranges") << true;
}

// Each equaliser band, each speaker's loudness and the environment offer the range of the chip's
// row; a chip whose environment has an "off" mode ends the environment's range with it.
void TestHeadsetPage::rangesFromTheModelTable()
{
    QFETCH(bool, chipB);
    const HeadsetChip chip = chipB ? HeadsetChip::CM108B : HeadsetChip::CM108AH;
    setHeadsetChipModels({{chip, 9, -20, 30, 11, chipB ? -1 : 12}});
    const HeadsetChipModel model = headsetChipModel(chip);
    PageRig rig(chipB);
    setHeadsetChipModels({});
    QCOMPARE(model.eqGainLimit, 9);
    QVERIFY(rig.page);
    for (int band = 0; band < 10; ++band) {
        QObject *slider = rig.control(qPrintable(QStringLiteral("slEqBand%1").arg(band)));
        QVERIFY(slider);
        QCOMPARE(slider->property("from").toInt(), -model.eqGainLimit);
        QCOMPARE(slider->property("to").toInt(), model.eqGainLimit);
    }
    for (int speaker = 0; speaker < (chipB ? 2 : 8); ++speaker) {
        QObject *box = rig.control(qPrintable(QStringLiteral("sbLoudness%1").arg(speaker)));
        QVERIFY(box);
        QCOMPARE(box->property("from").toInt(), model.loudnessFrom);
        QCOMPARE(box->property("to").toInt(), model.loudnessTo);
    }
    QObject *environment = rig.control("sbEnvMode");
    QVERIFY(environment);
    QCOMPARE(environment->property("from").toInt(), 0);
    QCOMPARE(environment->property("to").toInt(), chipB ? 11 : 12);
}

QTEST_MAIN(TestHeadsetPage)
#include "tst_headsetpage.moc"
