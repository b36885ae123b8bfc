#pragma once

#include "framework/hiddevice.h"
#include "sim/simdevice.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

// A headset's chip as its simulated audio drivers fault it (SimulatedHeadsetDrivers).
class HeadsetFaults
{
public:
    virtual ~HeadsetFaults() = default;
    virtual void refuseSets(bool refuse) = 0;
    virtual void failReads(bool fail) = 0;
    virtual void goneAfterSets(int count, std::function<void()> unplugged) = 0;
    virtual void clearFaults() = 0;
    virtual SimMemory chipState() const = 0;
};

// The faults a simulated device is given to run a road of the program under: the rows of the
// fault tables (one per road, a row per family and fault).
enum class DeviceFault {
    None,
    // Every read of the device fails while the program meets it; later reads answer.
    ReadsFailAtStart,
    // The device refuses every report sent to it from the operation on.
    WriteRefused,
    // The device is unplugged after this many more reports.
    GoneAfterReports,
};

// Gives one simulated device one fault, in the two steps the program's road has: before the
// program meets the device (start) and just before the operation (operation).
class FaultRig
{
public:
    FaultRig(SimDevice *device, DeviceFault fault, int reports = 1)
        : anchor(device->deviceAnchor()), kind(fault), count(reports)
    {
    }
    // A headset: the fault reaches its chip through the simulated audio drivers (reports become
    // the effects' sets), and its HID side goes by unplug() (called from the event loop) once
    // the chip is gone.
    FaultRig(SimDevice *hidSide, HeadsetFaults *drivers, DeviceFault fault, int sets,
             std::function<void()> unplug)
        : anchor(hidSide->deviceAnchor()), kind(fault), count(sets), headsets(drivers), unplugHeadset(std::move(unplug))
    {
    }
    ~FaultRig() { clear(); }

    static QString nameOf(DeviceFault fault);

    DeviceFault fault() const { return kind; }
    // Null once the device is gone (the program's bus deletes it on unplug or at its end).
    SimDevice *device() const { return anchor->device; }

    // Before the program opens the device.
    void start();
    // What the device held before the program met it (noted by start()).
    const SimMemory &untouched() const { return pristine; }
    // The program has read what it reads at start: the reads answer again.
    void started();
    // Just before the operation under test.
    void operation();
    // Every fault taken back (the device stays unplugged once gone).
    void clear();

private:
    // The device may go before the rig: every call goes through its anchor.
    std::shared_ptr<SimDeviceAnchor> anchor;
    DeviceFault kind;
    int count;
    SimMemory pristine;
    HeadsetFaults *headsets = nullptr;
    std::function<void()> unplugHeadset;
};

// The k of the "gone after k" cuts for a change that sends `reports` reports: every k from first
// up to reports; past EveryReportUpTo reports (a headset's curve is hundreds of sets) the first
// few, the quarters and the last few stand for the rest.
constexpr int EveryReportUpTo = 24;
QList<int> goneAfterSteps(int reports, int first = 0, int everyUpTo = EveryReportUpTo);

// A family's class rows, registered as the program does at start, for the life of the scope:
// a window knows the reports of its own device by them (a change cut part way is told so only
// then).
class ClassRowsScope
{
public:
    ClassRowsScope(DeviceFamily family, void (*registerRows)()) : family(family) { registerRows(); }
    ~ClassRowsScope() { HIDDevice::registerClassRows(family, QList<HIDDevice::ClassEntry>()); }
    ClassRowsScope(const ClassRowsScope &) = delete;
    ClassRowsScope &operator=(const ClassRowsScope &) = delete;

private:
    DeviceFamily family;
};

// The reports the device received (since its log was last cleared) before the first command
// report of this command (the byte after the report id); -1 when none came. A "gone after k"
// cut with k one more lets that command through and stops its data.
int reportsBeforeCommand(const SimDevice &device, quint8 command);

// Every file under a folder, by path relative to it, with its bytes: what the program keeps on
// disk (settings files, macro files), to find what an operation changed; the relative paths
// `skip` answers true for are left out unread.
QMap<QString, QByteArray> filesUnder(const QString &folder, const std::function<bool(const QString &)> &skip = {});
// The same of the program's folder, without the simulated devices' memory and the packs.
QMap<QString, QByteArray> settingsFiles();
// The paths whose bytes differ between two such maps, or that only one of them holds.
QStringList changedFiles(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after);
