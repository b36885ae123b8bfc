#pragma once

// The keyboard device targets: each input plugs a simulated keyboard of its own, made ready from
// the input, and makes the device object on it, whose start-up reads are the input's first road.
// The program folder is made once and kept, and each input ends by
// taking away what it left (settings, profiles and macro files, timers still to fire), so that
// every input meets an empty program folder and libFuzzer sees as many frees as allocations
// (more allocations than frees reruns an input under a leak check, which scans the whole heap).

#include "fuzz/fuzztarget.h"
#include "sim/simbus.h"
#include "tests/kit/testkit.h"

#include <QString>

#include <memory>
#include <optional>

// The program folder, made at the first input and kept to the end of the run.
inline TempProgramFolder &fuzzProgramFolder()
{
    fuzzApplication();
    static TempProgramFolder *folder = new TempProgramFolder; // lives to the end of the run
    return *folder;
}

// One input's main window, keyboard and device object. prepare(sim, shell) makes the keyboard
// and the window's answers ready before the keyboard is plugged; the device is made at once.
template <typename Sim, typename Device, typename Shell>
struct FuzzKeyboard
{
    template <typename Prepare>
    FuzzKeyboard(quint16 productId, quint32 deviceId, Prepare &&prepare)
        : folder(fuzzProgramFolder()), simulation(productId)
    {
        prepare(simulation, shell);
        bus.bus().plug(&simulation);
        device.emplace(deviceId);
    }
    ~FuzzKeyboard()
    {
        unplug();
        fuzzEndDeviceInput(folder.path());
    }
    FuzzKeyboard(const FuzzKeyboard &) = delete;
    FuzzKeyboard &operator=(const FuzzKeyboard &) = delete;

    Device &operator*() { return *device; }
    Device *operator->() { return &*device; }
    Sim *sim() { return &simulation; }
    // The device goes, then the keyboard is unplugged, as when the user pulls it.
    void unplug()
    {
        device.reset();
        bus.bus().unplug(&simulation);
    }

    TempProgramFolder &folder;
    Shell shell;
    // The bus counts opens by path, and every keyboard has paths of its own.
    SimBusScope bus;
    Sim simulation;
    std::optional<Device> device;
};
