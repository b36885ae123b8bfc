#pragma once

#include "framework/devicewindow/devicepagewindow.h"
#include "framework/hiddevice.h"
#include "sim/simbus.h"
#include "sim/simdevice.h"
#include "tests/kit/pagedriver.h"
#include "tests/kit/shortcutscope.h"
#include "tests/kit/standin.h"
#include "tests/kit/testkit.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

// A program folder, the simulated bus and one simulated mouse of the Drask design with its
// device object: the rig of the Drask family's and the Vellin Lite's tests. A device test fails
// on any report the mouse would have refused; a test that sends such reports on purpose takes
// them with takeProtocolErrors() or sets failOnProtocolErrors.
template <class Sim, class Device>
struct DraskDesignRig
{
    using DeviceType = Device;

    DraskDesignRig(quint16 productId, std::unique_ptr<Sim> mouse, const std::function<void(Sim &)> &prepare)
        : pid(productId), sim(std::move(mouse))
    {
        if (prepare)
            prepare(*sim);
        scope.bus().plug(sim.get());
        device = std::make_unique<Device>(productId);
        modelName = device->modelName();
    }
    ~DraskDesignRig()
    {
        device.reset();
        scope.bus().unplug(sim.get());
        const QStringList errors = takeProtocolErrors();
        if (!errors.isEmpty() && failOnProtocolErrors)
            onProtocolErrors(errors);
    }
    QStringList takeProtocolErrors()
    {
        const QStringList errors = sim->protocolErrors();
        sim->clearProtocolErrors();
        return errors;
    }
    // A new device object on the same mouse and program folder, as after an unplug.
    void reconstruct()
    {
        device.reset();
        device = std::make_unique<Device>(pid);
    }
    auto *profile(int n) const { return device->profiles().at(n); }
    QString settingsFile() const { return folder.filePath(QStringLiteral("Settings/%1/%1.ini").arg(modelName)); }

    std::function<void(const QStringList &)> onProtocolErrors = [](const QStringList &errors) {
        QTest::qFail(qPrintable(QStringLiteral("protocol errors of the simulated mouse: ") + errors.join(QStringLiteral("; "))),
                     __FILE__, __LINE__);
    };
    bool failOnProtocolErrors = true;

    quint16 pid;
    QString modelName;
    TempProgramFolder folder;
    SimBusScope scope;
    ShortcutScope shortcuts;
    std::unique_ptr<Sim> sim;
    std::unique_ptr<Device> device;
};

// The device as the program makes it at plug-in: the family's first step (its plug-in reads) on a
// thread of its own, which hands the object to the GUI thread; attach() is the caller's, on the
// GUI thread. Null when the family gives no first step for the id.
template <class Device>
std::unique_ptr<Device> madeOnAWorkerThread(int deviceId)
{
    HIDDevice *made = nullptr;
    std::thread worker([&made, deviceId] {
        made = HIDDevice::createUnattached(deviceId);
        if (made)
            made->moveToThread(QCoreApplication::instance()->thread());
    });
    worker.join();
    auto *device = qobject_cast<Device *>(made);
    if (!device)
        delete made;
    return std::unique_ptr<Device>(device);
}

// The device's objects a thread must own for their timers and queued calls to run: the device,
// every child and its settings file. The names of those on another thread than the GUI's.
inline QStringList objectsOffTheGuiThread(const HIDDevice &device, const QObject *settings)
{
    QStringList off;
    QList<const QObject *> objects{&device, settings};
    for (const QObject *child : device.findChildren<QObject *>())
        objects.append(child);
    for (const QObject *o : objects) {
        if (o && o->thread() != QCoreApplication::instance()->thread())
            off << QString::fromLatin1(o->metaObject()->className());
    }
    return off;
}

// The kinds of input a block read may find waiting on the command interface.
enum class LateInput {
    RefusedAtPlug, // every read failed while the device object was made: their blocks wait
    LateBlock,     // a block of a read that gave up before it came
};

inline void addLateInputRows()
{
    QTest::addColumn<LateInput>("late");
    QTest::newRow("blocks of the reads refused at plug") << LateInput::RefusedAtPlug;
    QTest::newRow("a late block of a read that gave up") << LateInput::LateBlock;
}

// The rig's mouse made with the waiting input of the row; the next read of the key block must
// give the mouse's own keys.
template <class Rig, class Sim>
void checkReadTakesNoLateInput(LateInput late, const std::function<std::unique_ptr<Rig>(const std::function<void(Sim &)> &)> &make)
{
    std::unique_ptr<Rig> rig = make([late](Sim &s) { s.setReadsFail(late == LateInput::RefusedAtPlug); });
    rig->sim->setReadsFail(false);
    if (late == LateInput::LateBlock)
        rig->sim->queueInput(Sim::CommandInterface, QByteArray(64, char(0x5A)));
    const QByteArray keys = rig->sim->profile(1).keys;
    const std::optional<QByteArray> read = rig->device->readKeyBlock(1);
    QVERIFY(read);
    QCOMPARE(*read, keys.left(read->size()));
    QVERIFY(!read->contains(QByteArray(4, char(0x5A))));
    QCOMPARE(rig->takeProtocolErrors(), QStringList());
}

// Sends an event from the simulated mouse and waits until the device has handled it.
template <class Rig>
void deliverDesignEvent(Rig &rig, quint8 code, quint8 a, quint8 b)
{
    QueuedSignalCount events(rig.device.get(), &Rig::DeviceType::vendorCmd);
    rig.sim->sendEvent(code, a, b);
    QTRY_COMPARE(events.count(), 1);
    // The handler's queued call ran before the count's.
}

// A page that records what the window calls on it, in developer mode.
inline const char *RecordingPage = R"(
import QtQuick
Item {
    id: root
    property var log: []
    property string skinPath: "unset"
    property string background: ""
    property int backgroundIndex: -1
    function note(t) { var l = log; l.push(t); log = l }
    function setLanguage(i) { note("setLanguage " + i) }
    function callShortForms() {
        var w = DraskWidget
        return [w.setKeyDefinition(0, 6), w.setMacroKey(1, "x"), w.macroRecordStop().length,
                w.parseMacroRecords().length, w.setKeyDefinition(1, 6, 1)]
    }
    Item { objectName: "menu"
        function setProfileName(i, n) { root.note("menu " + i + " " + n) }
        function setCurrentProfile(i) { root.note("menu current " + i) }
        function refreshProfile() { root.note("menu refresh") } }
    Item { objectName: "menu2"
        function setProfileName(i, n) { root.note("menu2 " + i + " " + n) }
        function setCurrentProfile(i) { root.note("menu2 current " + i) } }
    Item { objectName: "pageKeyAssignments"; visible: false
        function setKeyDefinition(c, i, a) { root.note("keys " + c + " " + i + " [" + a.join(",") + "]") }
        function setLBtnCount(n) { root.note("keys lbtn " + n) } }
    Item { objectName: "pageMouseFunction"; visible: false
        function load() { root.note("function load") }
        function setKeyDefinition(c, i, a) { root.note("function " + c + " " + i + " [" + a.join(",") + "]") }
        function setLBtnCount(n) { root.note("function lbtn " + n) } }
    Item { objectName: "pageMouseLuminance"; function load() { root.note("luminance load") } }
    Item { objectName: "pageMacroManagement"; property bool isModified: true }
    Item { objectName: "fbKAMacro"; property string path; property string dirName; function refresh() { root.note("refresh fbKAMacro " + dirName) } }
    Item { objectName: "fbMMMacro"; property string path; property string dirName; function refresh() {} }
    Item { objectName: "fbNASound"; property string path; property string dirName; function refresh() {} }
    Item { objectName: "fbNATimer"; property string path; property string dirName; function refresh() {} }
    Item { objectName: "fbTSAlarmFile"; property string path; property string dirName; function refresh() {} }
    Item { objectName: "fbTSTimer"; property string path; property string dirName; function refresh() {} }
}
)";

// The window of the rig's mouse will load the recording page as the page qrc:/drask/<key>.
inline void writeRecordingPage(const TempProgramFolder &folder, const QString &pageKey)
{
    folder.write(QStringLiteral("__dev__.ini"), "");
    folder.write(QStringLiteral("qml/drask/%1.qml").arg(pageKey), RecordingPage);
}

// --- the window checks of both families; W is a window rig: find(name), sim(), window, rig ---

// The tabs of the mouse page (its pages in order) that hold the keys, the sensor and the lighting.
constexpr int KeysTab = 0;
constexpr int PerformanceTab = 2;
constexpr int LightingTab = 3;

// The settings file of the rig's mouse as it stands on disk.
template <class W>
QByteArray settingsFileBytes(W &w)
{
    w.rig.device->settings()->sync();
    QFile file(w.rig.settingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The colour 12 34 56 on the lighting page's sliders, not applied yet.
template <class W>
void pickColour(W &w)
{
    w.find("sliderRed")->setProperty("value", 0x12);
    w.find("sliderGreen")->setProperty("value", 0x34);
    w.find("sliderBlue")->setProperty("value", 0x56);
}

// How the mouse meets an applied colour.
enum class ColourEnd { Taken, Refused, TakenThenGone };

inline void addApplyColourRows()
{
    QTest::addColumn<ColourEnd>("end");
    QTest::newRow("taken") << ColourEnd::Taken;
    QTest::newRow("refused") << ColourEnd::Refused;
    QTest::newRow("taken, then the mouse went") << ColourEnd::TakenThenGone;
}

// Apply colour says how it ended; a refused colour leaves the sliders at the mouse's, and one
// the mouse took before it went stays on them, not told as confirmed.
template <class W>
void checkApplyColourAnswer(W &w, ColourEnd end)
{
    const QByteArray held = w.sim().profile(0).ledColor;
    QSignalSpy told(w.window.data(), &DevicePageWindow::answered);
    pickColour(w);
    if (end == ColourEnd::Refused)
        w.sim().refuseTransfers({SimReport::FeatureSet, SimReport::Output});
    else if (end == ColourEnd::TakenThenGone)
        w.sim().unplugAfterReports(1);
    QVERIFY(QMetaObject::invokeMethod(w.find("btnApplyLedColor"), "clicked"));
    w.sim().refuseTransfers({});
    QCOMPARE(told.count(), 1);
    const QString answer = told.first().first().toString();
    const QString said = end == ColourEnd::Taken     ? QStringLiteral("shows the new colour")
                         : end == ColourEnd::Refused ? QStringLiteral("did not take")
                                                     : QStringLiteral("did not answer");
    QVERIFY2(answer.contains(said), qPrintable(answer));
    const QByteArray colour = end == ColourEnd::Refused ? held : QByteArray::fromHex("123456");
    QCOMPARE(w.sim().profile(0).ledColor, colour);
    QCOMPARE(w.find("sliderRed")->property("value").toInt(), int(quint8(colour.at(0))));
    QCOMPARE(w.find("sliderGreen")->property("value").toInt(), int(quint8(colour.at(1))));
    QCOMPARE(w.find("sliderBlue")->property("value").toInt(), int(quint8(colour.at(2))));
}

// A page control, the tab of its page and the property that shows its value, under writes the
// mouse refuses (goneAfter -1) or with the mouse gone after goneAfter reports.
inline void addRefusedControlRows()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("goneAfter");
    const struct
    {
        const char *control;
        int tab;
        const char *property;
    } controls[] = {{"cbLedMode", LightingTab, "currentIndex"},
                   {"chbLiftOff", PerformanceTab, "checked"},
                   {"sliderLiftOff", PerformanceTab, "value"}};
    for (const auto &c : controls) {
        QTest::addRow("%s, refused", c.control) << c.control << c.tab << c.property << -1;
        QTest::addRow("%s, gone", c.control) << c.control << c.tab << c.property << 0;
    }
    // The key block goes in two blocks after its command: the mouse goes before the second.
    QTest::newRow("cbFunction, gone after the first block") << "cbFunction" << KeysTab << "currentIndex" << 2;
}

// A change through a page's control (and the button that takes it) that the mouse did not take
// is said once; the page then shows what the mouse holds, and the mouse and the settings file
// keep theirs.
template <class W>
void checkRefusedControl(W &w, const QString &control, int tab, const QString &property, int goneAfter)
{
    PageDriver::showTab(w, tab);
    QObject *item = w.find(qPrintable(control));
    QVERIFY(item);
    const QByteArray settings = settingsFileBytes(w);
    const SimMemory memory = w.sim().memory();
    const QVariant before = item->property(qPrintable(property));
    QSignalSpy told(w.window.data(), &DevicePageWindow::answered);

    if (goneAfter >= 0)
        w.sim().unplugAfterReports(goneAfter);
    else
        w.sim().refuseTransfers({SimReport::FeatureSet, SimReport::Output});
    if (property == QLatin1String("currentIndex")) {
        PageDriver::activate(item, qPrintable(control), before.toInt() == 0 ? 1 : 0);
    } else if (property == QLatin1String("checked")) {
        item->setProperty("checked", !before.toBool());
        QVERIFY(QMetaObject::invokeMethod(item, "toggled"));
    } else {
        item->setProperty("value", before.toInt() == 9 ? 0 : 9);
        QVERIFY(QMetaObject::invokeMethod(item, "moved"));
    }
    if (QObject *button = PageDriver::takenBy(w.view()->rootObject(), control))
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
    w.sim().refuseTransfers({});

    QCOMPARE(told.count(), 1);
    QVERIFY2(told.first().first().toString().contains(QStringLiteral("did not")), qPrintable(told.first().first().toString()));
    QCOMPARE(item->property(qPrintable(property)), before);
    QVERIFY(w.sim().memory() == memory);
    QCOMPARE(settingsFileBytes(w), settings);
}

// A key given its own function back (the page's Default) or another function as the mouse goes
// once the key block's write went whole (its command and two blocks), before or while the block
// is read back; the key given another function first, or left with its own.
inline void addKeyTakenThenGoneRows()
{
    QTest::addColumn<bool>("reset");
    QTest::addColumn<bool>("changedFirst");
    QTest::addColumn<int>("goneAfter");
    QTest::newRow("own function back, gone before the read-back") << true << true << 3;
    QTest::newRow("own function back, gone during the read-back") << true << true << 4;
    QTest::newRow("own function it holds, gone before the read-back") << true << false << 3;
    QTest::newRow("another function, gone before the read-back") << false << false << 3;
}

// The mouse took the key: the slot answers so and the page shows the key as the mouse holds it,
// and the answer that did not come is said once.
template <class W>
void checkKeyTakenThenGone(W &w, int key, int category, int index)
{
    QFETCH(bool, reset);
    QFETCH(bool, changedFirst);
    QFETCH(int, goneAfter);
    if (changedFirst)
        QVERIFY(w.window->setKeyDefinition(key, category, index));
    const SimMemory before = w.sim().memory();
    QSignalSpy told(w.window.data(), &DevicePageWindow::answered);
    w.sim().unplugAfterReports(goneAfter);
    const bool answer = reset ? w.window->setKeyDefinition(key, 0) : w.window->setKeyDefinition(key, category, index);
    // The window's own word for a cut change comes from the event loop.
    QTest::qWait(50);
    QVERIFY(!w.sim().isPlugged());
    QCOMPARE(w.sim().memory() != before, changedFirst || !reset);
    QVERIFY(answer);
    QCOMPARE(w.window->getKeyState(uint(key)) & 1u, reset ? 0u : 1u);
    QCOMPARE(told.count(), 1);
    const QString text = told.first().first().toString();
    QVERIFY2(text.contains(QLatin1String("then did not answer")), qPrintable(text));
}

// A DPI stage sent to a mouse whose reads fail: the one it is on, or another.
inline void addDpiStageUnansweredRows()
{
    QTest::addColumn<bool>("stageItIsOn");
    QTest::newRow("the stage it is on") << true;
    QTest::newRow("another stage") << false;
}

// The stage goes whole but its read-back gets no answer from the mouse, still there: the page
// shows the stage sent, and says once that the stage the mouse is on is not known.
template <class W>
void checkDpiStageUnanswered(W &w)
{
    QFETCH(bool, stageItIsOn);
    // The mouse counts its stages from 1.
    const int held = int(w.sim().profile(0).dpiLevel) - 1;
    const int asked = stageItIsOn ? held : (held == 0 ? 1 : 0);
    QSignalSpy told(w.window.data(), &DevicePageWindow::answered);
    w.sim().setReadsFail(true);
    w.sim().refuseTransfers({SimReport::FeatureGet});
    w.window->setDPILevel(uint(asked));
    QTest::qWait(50);
    QCOMPARE(int(w.window->getDPILevel()), asked);
    w.sim().setReadsFail(false);
    w.sim().refuseTransfers({});
    QCOMPARE(int(w.sim().profile(0).dpiLevel), asked + 1);
    QCOMPARE(told.count(), 1);
    const QString text = told.first().first().toString();
    QVERIFY2(text.contains(QLatin1String("is not known")), qPrintable(text));
}

// The mouse takes a DPI stage and goes before it answers: the page shows the stage it took,
// with nothing said.
template <class W>
void checkDpiStageTakenBeforeGone(W &w)
{
    QSignalSpy told(w.window.data(), &DevicePageWindow::answered);
    PageDriver::showTab(w, PerformanceTab);
    QObject *stages = w.find("dpiStages");
    QVERIFY(stages);
    const int asked = stages->property("dpiLevel").toInt() == 0 ? 1 : 0;
    w.sim().unplugAfterReports(1);
    PageDriver::click(w, qPrintable(QStringLiteral("btnDpiLevel%1").arg(asked)));
    // The mouse counts its stages from 1.
    QCOMPARE(int(w.sim().profile(0).dpiLevel), asked + 1);
    QCOMPARE(stages->property("dpiLevel").toInt(), asked);
    QCOMPARE(told.count(), 0);
}
