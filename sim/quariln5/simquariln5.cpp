#include "sim/quariln5/simquariln5.h"

const QList<quint16> &SimQuarilN5::productIds()
{
    static const QList<quint16> ids{0xB507, 0xB508, 0xB50E, 0xB50F};
    return ids;
}

SimQuarilN5::SimQuarilN5(quint16 productId) : SimQuarilN5(productId, true) {}

SimQuarilN5::SimQuarilN5(quint16 productId, bool withCommandInterface)
    : SimQuarilLite(productId, withCommandInterface)
{
    if (!productIds().contains(productId))
        error(QStringLiteral("product id %1 is no Quaril N5").arg(productId, 4, 16, QLatin1Char('0')));
}

SimQuarilN5 *SimQuarilN5::withoutCommandInterface(quint16 productId)
{
    return new SimQuarilN5(productId, false);
}
