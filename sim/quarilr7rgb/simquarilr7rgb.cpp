#include "sim/quarilr7rgb/simquarilr7rgb.h"

namespace {

constexpr quint8 R7LedModelCommand = 0x08;
// The bytes the R7's check byte sums: 1 to 7, and 1 to 6 for the LED model command.
constexpr int R7LastSummedByte = 7;
constexpr int R7LedLastSummedByte = 6;

} // namespace

SimQuarilR7RGB::SimQuarilR7RGB(quint16 productId) : SimQuarilR7RGB(productId, true) {}

SimQuarilR7RGB::SimQuarilR7RGB(quint16 productId, bool withCommandInterface)
    : SimQuarilRGB(productId, withCommandInterface)
{
}

SimQuarilR7RGB *SimQuarilR7RGB::withoutCommandInterface(quint16 productId)
{
    return new SimQuarilR7RGB(productId, false);
}

quint8 SimQuarilR7RGB::checkByteOf(const QByteArray &packet) const
{
    const auto at = [&packet](int i) { return i < packet.size() ? quint8(packet.at(i)) : quint8(0); };
    const int last = at(1) == R7LedModelCommand ? R7LedLastSummedByte : R7LastSummedByte;
    uint sum = 0;
    for (int i = 1; i <= last; ++i)
        sum += at(i);
    return quint8(0xFF - (sum & 0xFF));
}
