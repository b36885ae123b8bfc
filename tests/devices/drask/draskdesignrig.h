#pragma once

#include "sim/simbus.h"
#include "tests/kit/shortcutscope.h"
#include "tests/kit/standin.h"
#include "tests/kit/testkit.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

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
