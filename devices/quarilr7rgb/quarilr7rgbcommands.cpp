#include "devices/quarilr7rgb/quarilr7rgbcommands.h"

namespace QuarilR7RGBCommands {

quint8 checkByte(const QByteArray &packet)
{
    if (QuarilRGBCommands::replyByte(packet, 1) != QuarilRGBCommands::LedModel)
        return QuarilRGBCommands::checkByte(packet);
    uint sum = 0;
    for (int i = 1; i <= 6; ++i)
        sum += QuarilRGBCommands::replyByte(packet, i);
    return quint8(0xFF - (sum & 0xFF));
}

QByteArray writeLedModel(quint8 effect, quint8 speed, quint8 light, quint8 direction)
{
    QByteArray p = QuarilRGBCommands::writeLedModel(effect, speed, light, direction);
    p[8] = char(checkByte(p));
    return p;
}

} // namespace QuarilR7RGBCommands
