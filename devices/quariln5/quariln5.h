#pragma once

#include "devices/quarillite/quarillite.h"

#include <array>

// One connected Quaril N5 keyboard (or its KAV edition). It is the Quaril Lite design under
// other ids: the transport, the key tables, the macro memory, the profiles, the profile files,
// the statistics, the key events, on-the-fly recording, the blueprint, the keyboard's own macros
// made into files at start and the firmware road are the Lite's.
class QuarilN5 : public QuarilLite
{
    Q_OBJECT
public:
    static constexpr int MatrixRows = KeyGroupCount;

    explicit QuarilN5(quint32 vidPid, QObject *parent = nullptr);
    // The reads at plug-in only (any thread); attach() does the rest on the GUI thread.
    QuarilN5(quint32 vidPid, Unattached, QObject *parent = nullptr);

    // The N5's own window, not the Lite's.
    HIDDeviceUI *createUI(QWidget *parent) override;

    // The row states of the key matrix, active low.
    std::array<quint8, MatrixRows> matrixRows() const { return keyGroupMasks(); }
};

// The family's rows of the device class table, from its model table.
void registerQuarilN5ClassRows();
// Makes the device factory build QuarilN5 objects for the family's device ids.
void registerQuarilN5Family();
