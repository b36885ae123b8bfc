#pragma once

#include <memory>

class SimulatedDevices;

// The developer switch for demonstrations and end-to-end tests: KELM_SIMULATE (or the key
// "simulate" of "__dev__.ini") lists product ids whose simulated devices take the place of the
// system's HID interfaces. Null when neither is set. Never offered in the interface.
std::unique_ptr<SimulatedDevices> startSimulation();
