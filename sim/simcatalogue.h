#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class SimBus;
class SimDevice;

// The simulated devices the real program can be started on (KELM_SIMULATE), by product id.
// Each family's simulated device joins with one line in simcatalogue.cpp.
namespace SimCatalogue {

// Every product id that has a simulated device.
QList<quint16> productIds();
// A new simulated device of that product, or null when none exists.
std::unique_ptr<SimDevice> make(quint16 productId);

// Reads a list such as "B401", "0xB401,B404" or "b401 b40a" (hex, separated by commas, spaces
// or semicolons). A device whose id another family's device also has is named instead:
// "quarillite" is the Quaril Lite keyboard of B407 (the id alone starts the mouse). Entries that
// are neither land in *invalid. The names of the last list read are remembered for
// SimulatedDevices.
QList<quint16> parseProductIds(const QString &text, QStringList *invalid = nullptr);

// The name the last list read gave the nth (from 1) device of that id; empty for one given by id.
QString nameOf(quint16 productId, int nth);
// A new simulated device of that name ("quarillite"), or null for another name.
std::unique_ptr<SimDevice> make(const QString &name);
// The names of the devices of that id that are not the one the id alone starts.
QStringList namesOf(quint16 productId);

} // namespace SimCatalogue

class SimStateKeeper;

// A simulated bus with devices plugged in, installed as the program's HID bus for as long as
// it lives. When the run keeps state files (SimStateFile::folder()), each device starts with the
// memory its file holds ("<product id>.state", "<product id>-2.state" for a second one of the
// model) and the file follows its changes; the last changes are written when this ends.
class SimulatedDevices
{
public:
    // Makes the devices of the list that the catalogue knows; unknown ids land in *unknown.
    explicit SimulatedDevices(const QList<quint16> &productIds, QList<quint16> *unknown = nullptr);
    ~SimulatedDevices();
    SimulatedDevices(const SimulatedDevices &) = delete;
    SimulatedDevices &operator=(const SimulatedDevices &) = delete;

    SimBus &bus() { return *simBus; }
    const std::vector<std::unique_ptr<SimDevice>> &devices() const { return simDevices; }

private:
    std::unique_ptr<SimBus> simBus;
    std::vector<std::unique_ptr<SimDevice>> simDevices;
    std::vector<std::unique_ptr<SimStateKeeper>> keepers;
};
