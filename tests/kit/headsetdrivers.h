#pragma once

#include "tests/kit/faultrig.h"

#include <QString>

#include <functional>
#include <memory>

class SimCm108ahDriver;

// A process makes the headsets' audio drivers once, at their first use, from KELM_SIMULATE; runs
// of the program inside one test process share it, so each start brings drivers of its own that
// take the chips' effects from the run's state files, as the drivers of a new process do. They
// end with the run, their chips' effects written to the state files.
//
// The drivers can be given a fault, as FaultRig gives one to a simulated device: every effect or
// property set refused, the headset gone after k more sets, or every read failing.
class SimulatedHeadsetDrivers : public HeadsetFaults
{
public:
    // For the headsets among the product ids ("B4FB B401"); none for other ids.
    explicit SimulatedHeadsetDrivers(const QString &productIds);
    ~SimulatedHeadsetDrivers() override;
    SimulatedHeadsetDrivers(const SimulatedHeadsetDrivers &) = delete;
    SimulatedHeadsetDrivers &operator=(const SimulatedHeadsetDrivers &) = delete;

    // Every set refused from now on.
    void refuseSets(bool refuse) override;
    // Every read refused from now on.
    void failReads(bool fail) override;
    // Once this many more sets have come (0: at once), the headset is gone: the drivers answer
    // nothing and, from the event loop, unplugged() is called (the headset's HID side goes with
    // it). -1: never.
    void goneAfterSets(int count, std::function<void()> unplugged) override;
    // Sets and reads refused no more; a headset gone stays gone until plugBack().
    void clearFaults() override;
    void plugBack();
    bool isGone() const;

    // Requests the drivers refused, and the sets that came to them, since the start.
    int refusedCount() const;
    int setCount() const;
    // What the chips hold: their drivers' state as the state files keep it.
    SimMemory chipState() const override;

    struct Faults;

private:
    std::unique_ptr<SimCm108ahDriver> ahDriver;
    bool chipBDriver = false;
    std::shared_ptr<Faults> faults;
};
