#include "tests/kit/headsetdrivers.h"

#include "libs/osconflib/simosconf.h"
#include "platform/ks/simcm108ah.h"
#include "sim/cm108ah/simcm108ahheadset.h"
#include "sim/simcatalogue.h"

SimulatedHeadsetDrivers::SimulatedHeadsetDrivers(const QString &productIds)
{
    constexpr quint16 cm108bProductId = 0xB4FA;
    const QList<quint16> ids = SimCatalogue::parseProductIds(productIds);
    if (ids.contains(SimCm108ahHeadset::defaultProductId)) {
        ahDriver = std::make_unique<SimCm108ahDriver>();
        ahDriver->addDevice(SimCm108ahDriver::defaultPath);
        ahDriver->keepState(QStringLiteral("cm108ah"));
        KsDriver::setInstance(ahDriver.get());
    }
    if (ids.contains(cm108bProductId)) {
        SimOsConfDriver &driver = SimOsConfDriver::instance();
        driver.reset();
        driver.keepState(QStringLiteral("cm108b"));
        chipBDriver = true;
    }
}

SimulatedHeadsetDrivers::~SimulatedHeadsetDrivers()
{
    if (ahDriver) {
        ahDriver->flushState();
        KsDriver::setInstance(nullptr);
        ahDriver.reset();
    }
    if (chipBDriver) {
        SimOsConfDriver &driver = SimOsConfDriver::instance();
        driver.flushState();
        driver.reset();
        driver.setDevices(ConfLibRender, {});
        driver.setDevices(ConfLibCapture, {});
    }
}
