#pragma once

#include "sim/quarillite/simquarillite.h"

#include <QList>

// A simulated Quaril N5 keyboard (or its KAV edition): the Quaril Lite's command set and
// strictness and delivered key tables (the N5 is delivered with the same), with the N5's ids.
// An id that is no N5's is a protocol error.
class SimQuarilN5 : public SimQuarilLite
{
public:
    static const QList<quint16> &productIds();

    explicit SimQuarilN5(quint16 productId);
    // The same keyboard with only its event and boot interfaces.
    static SimQuarilN5 *withoutCommandInterface(quint16 productId);

private:
    SimQuarilN5(quint16 productId, bool withCommandInterface);
};
