#include "tests/app/macroroads.h"

#include "sim/drask/simdrask.h"
#include "sim/quarillite/simquarillite.h"
#include "sim/vellinlite/simvellinlite.h"

#include <QPointer>
#include <QTest>

using namespace FaultRoads;

namespace {

// What the user types while the keyboard or mouse records: one key.
void typeA(HIDDevice *d)
{
    d->recordKeyState(0x41, true, 0, {});
    d->recordKeyState(0x41, false, 120, {});
}

// Sends the reports the simulated device makes as the user presses its keys, and waits until the
// device has handled each of them: false when it did not (the device went, or reads no input).
template <class Device>
bool delivered(FaultRoadRun &run, int reports, const std::function<void()> &send)
{
    QPointer<Device> d = qobject_cast<Device *>(run.device());
    SimDevice *sim = run.rig->device();
    if (!d || !sim)
        return false;
    QObject counter;
    int handled = 0;
    // Queued after the device's own handler of the report.
    QObject::connect(d.data(), &Device::vendorCmd, &counter, [&handled] { ++handled; }, Qt::QueuedConnection);
    send();
    (void)QTest::qWaitFor([&] { return handled >= reports || !d || !sim->isPlugged(); }, 5000);
    return d && handled >= reports;
}

// A mouse of the Drask design: a key given the recording function starts the recording, the
// same key ends it, and the next key pressed gets the macro. Each press is the mouse's key-mask
// report, then the one of the keys let go.
template <class Device, class Sim>
Recorder maskRecorder(quint8 keyMaskEvent, int recordingKey, int target, int recordCategory)
{
    Recorder r;
    r.key = target;
    r.prepare = [=](FaultRoadRun &run) {
        return run.f.assignKey(run.page, recordingKey, recordCategory, 0).value_or(true);
    };
    r.record = [=](FaultRoadRun &run) {
        QPointer<Device> d = qobject_cast<Device *>(run.device());
        auto *sim = dynamic_cast<Sim *>(run.rig->device());
        if (!d || !sim)
            return;
        const auto press = [&](int key) {
            return delivered<Device>(run, 2, [&] {
                sim->sendEvent(keyMaskEvent, quint8(1u << key), 0);
                sim->sendEvent(keyMaskEvent, 0, 0);
            });
        };
        if (!press(recordingKey) || d->otfRecordingState() != 1)
            return;
        typeA(d);
        if (!press(recordingKey) || !d || d->otfRecordingState() != 2)
            return;
        press(target);
    };
    return r;
}

// A keyboard of the Quaril Lite design: Fn and the recording key start the recording and end
// it, as the keyboard's key-group reports give them; the question after it: Yes, to G1.
Recorder quarilLiteRecorder()
{
    Recorder r;
    r.key = QuarilLite::OtfKeyG1;
    r.record = [](FaultRoadRun &run) {
        QPointer<QuarilLite> d = qobject_cast<QuarilLite *>(run.device());
        auto *sim = dynamic_cast<SimQuarilLite *>(run.rig->device());
        if (!d || !sim)
            return;
        const auto combination = [&] {
            return delivered<QuarilLite>(run, 4, [sim] {
                sim->sendMatrixRow(9, 0xFB);
                sim->sendMatrixRow(10, 0xBF);
                sim->sendMatrixRow(10, 0xFF);
                sim->sendMatrixRow(9, 0xFF);
            });
        };
        if (!combination() || d->otfStage() != 1)
            return;
        typeA(d);
        MsgBox::setAnswer(0);
        if (combination())
            (void)QTest::qWaitFor([&] { return !d || !sim->isPlugged() || d->otfStage() == 0; }, 5000);
        MsgBox::setAnswer(-1);
    };
    return r;
}

// The families that record on the fly, driven as their device's events drive them.
RecorderTable recorders()
{
    RecorderTable all;
    Recorder tolm;
    tolm.key = faultFamilies().value(QStringLiteral("Tolm")).key;
    tolm.record = [key = tolm.key](FaultRoadRun &run) {
        auto *d = qobject_cast<Tolm *>(run.device());
        if (!d)
            return;
        d->otfStartCapture();
        if (d->onTheFlyStage() != 1)
            return;
        typeA(d);
        d->otfStopCapture();
        if (d->onTheFlyStage() == 2)
            d->saveOnTheFlyMacro(key);
    };
    all.insert(QStringLiteral("Tolm"), tolm);

    Recorder korvo;
    korvo.key = faultFamilies().value(QStringLiteral("Korvo R7 RGB")).key;
    korvo.record = [key = korvo.key](FaultRoadRun &run) {
        auto *d = qobject_cast<KorvoRGB *>(run.device());
        if (!d)
            return;
        d->startOnTheFlyRecording();
        if (d->otfRecordingStage() != 1)
            return;
        typeA(d);
        d->finishOnTheFlyCapture();
        if (d->otfRecordingStage() == 2)
            d->saveOnTheFlyMacro(quint8(key));
    };
    all.insert(QStringLiteral("Korvo R7 RGB"), korvo);

    // The recording key's event starts and ends it; the question after it: Yes, to G1.
    Recorder quaril;
    quaril.key = QuarilRGB::OtfKeyG1;
    quaril.record = [](FaultRoadRun &run) {
        auto *d = qobject_cast<QuarilRGB *>(run.device());
        if (!d)
            return;
        const auto recordingKey = [d] {
            QMetaObject::invokeMethod(d, "slotVendorCmd", Qt::DirectConnection, Q_ARG(uint, 0x04030000u));
        };
        recordingKey();
        if (d->otfStep() != 1)
            return;
        typeA(d);
        MsgBox::setAnswer(0);
        recordingKey();
        (void)QTest::qWaitFor([&] { return !run.device() || d->otfStep() == 0; }, 5000);
        MsgBox::setAnswer(-1);
    };
    all.insert(QStringLiteral("Quaril RGB"), quaril);
    all.insert(QStringLiteral("Quaril R7 RGB"), quaril);

    // The recording function is category 13 of both mice's key pages; key 3 of the Drask ends
    // a recording without a macro.
    all.insert(QStringLiteral("Drask"), maskRecorder<Drask, SimDrask>(20, 7, 4, 13));
    all.insert(QStringLiteral("Vellin Lite"), maskRecorder<VellinLite, SimVellinLite>(16, 7, 5, 13));
    all.insert(QStringLiteral("Quaril Lite"), quarilLiteRecorder());
    all.insert(QStringLiteral("Quaril N5"), quarilLiteRecorder());
    return all;
}

} // namespace

// On-the-fly recording, on every family whose page drives it here, with the device failing
// under it: the macro a key gets is told as taken only when the device took it, and the page,
// the settings and the device agree, also after a new start.
class TestRoadRecordMacro : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerDeviceFamilies(); }
    void cleanupTestCase()
    {
        forgetDeviceFamilies();
        MacroRoad::printSummary();
    }
    void everyCutEndsAsTheDevice_data()
    {
        MacroRoad::addRows({{FaultRoad::RecordMacro, "record a macro on the fly"}}, recorders().keys());
    }
    void everyCutEndsAsTheDevice() { MacroRoad::check(recorders()); }
};

QTEST_MAIN(TestRoadRecordMacro)
#include "tst_roadrecordmacro.moc"
