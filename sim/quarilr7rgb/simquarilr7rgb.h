#pragma once

#include "sim/quarilrgb/simquarilrgb.h"

// A simulated Quaril R7 RGB keyboard (0xB506) or KAV 2 RGB edition (0xB510): the Quaril RGB
// keyboard's interfaces, command table and state, with this edition's check byte for the LED
// model command, which leaves the direction (byte 7) out. A packet checked the other way is a
// protocol error.
class SimQuarilR7RGB : public SimQuarilRGB
{
public:
    static constexpr quint16 R7ProductId = 0xB506;
    static constexpr quint16 Kav2ProductId = 0xB510;

    explicit SimQuarilR7RGB(quint16 productId = R7ProductId);
    static SimQuarilR7RGB *withoutCommandInterface(quint16 productId = R7ProductId);

protected:
    quint8 checkByteOf(const QByteArray &packet) const override;

private:
    SimQuarilR7RGB(quint16 productId, bool withCommandInterface);
};
