#pragma once

#include <QString>

#include <memory>

class SimCm108ahDriver;

// A process makes the headsets' audio drivers once, at their first use, from KELM_SIMULATE; runs
// of the program inside one test process share it, so each start brings drivers of its own that
// take the chips' effects from the run's state files, as the drivers of a new process do. They
// end with the run, their chips' effects written to the state files.
class SimulatedHeadsetDrivers
{
public:
    // For the headsets among the product ids ("B4FB B401"); none for other ids.
    explicit SimulatedHeadsetDrivers(const QString &productIds);
    ~SimulatedHeadsetDrivers();
    SimulatedHeadsetDrivers(const SimulatedHeadsetDrivers &) = delete;
    SimulatedHeadsetDrivers &operator=(const SimulatedHeadsetDrivers &) = delete;

private:
    std::unique_ptr<SimCm108ahDriver> ahDriver;
    bool chipBDriver = false;
};
