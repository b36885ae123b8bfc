#include "tests/kit/headsetdrivers.h"

#include "sim/cm108b/simosconf.h"
#include "sim/cm108ah/simcm108ahdriver.h"
#include "sim/cm108ah/simcm108ahheadset.h"
#include "sim/simcatalogue.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>

// Read and written from the drivers' refusal hooks, under the drivers' own locks.
struct SimulatedHeadsetDrivers::Faults
{
    std::atomic<bool> refuseSets{false};
    std::atomic<bool> failReads{false};
    std::atomic<int> goneAfter{-1};
    std::atomic<bool> gone{false};
    std::atomic<int> refused{0};
    std::atomic<int> sets{0};
    std::function<void()> unplugged;

    // Whether the request is refused; set: a set (else a read).
    bool refuse(bool set, const std::weak_ptr<Faults> &self)
    {
        if (set)
            ++sets;
        if (set && !gone && goneAfter >= 0) {
            if (goneAfter == 0) {
                gone = true;
                goneAfter = -1;
                // The drivers' locks are held here: the headset's HID side goes from the loop.
                QTimer::singleShot(0, QCoreApplication::instance(), [self] {
                    if (const auto faults = self.lock(); faults && faults->unplugged)
                        faults->unplugged();
                });
            } else {
                --goneAfter;
            }
        }
        const bool no = gone || (set ? refuseSets.load() : failReads.load());
        if (no)
            ++refused;
        return no;
    }
};

SimulatedHeadsetDrivers::SimulatedHeadsetDrivers(const QString &productIds) : faults(std::make_shared<Faults>())
{
    constexpr quint16 cm108bProductId = 0xB4FA;
    const QList<quint16> ids = SimCatalogue::parseProductIds(productIds);
    const std::weak_ptr<Faults> weak = faults;
    if (ids.contains(SimCm108ahHeadset::defaultProductId)) {
        ahDriver = std::make_unique<SimCm108ahDriver>();
        ahDriver->addDevice(SimCm108ahDriver::defaultPath);
        ahDriver->keepState(QStringLiteral("cm108ah"));
        ahDriver->setRefusal([weak](const SimCm108ahDriver::Request &r) {
            const auto f = weak.lock();
            return f && f->refuse(r.flags == KsPropertyTypeSet, weak);
        });
        KsDriver::setInstance(ahDriver.get());
    }
    if (ids.contains(cm108bProductId)) {
        SimOsConfDriver &driver = SimOsConfDriver::instance();
        driver.reset();
        driver.keepState(QStringLiteral("cm108b"));
        driver.setRefusal([weak](const SimOsConfDriver::Call &c) {
            const auto f = weak.lock();
            return f && f->refuse(c.set, weak);
        });
        chipBDriver = true;
    }
}

SimulatedHeadsetDrivers::~SimulatedHeadsetDrivers()
{
    if (ahDriver) {
        ahDriver->setRefusal(nullptr);
        ahDriver->flushState();
        KsDriver::setInstance(nullptr);
        ahDriver.reset();
    }
    if (chipBDriver) {
        SimOsConfDriver &driver = SimOsConfDriver::instance();
        driver.setRefusal(nullptr);
        driver.flushState();
        driver.reset();
        driver.setDevices(ConfLibRender, {});
        driver.setDevices(ConfLibCapture, {});
    }
}

void SimulatedHeadsetDrivers::refuseSets(bool refuse)
{
    faults->refuseSets = refuse;
}

void SimulatedHeadsetDrivers::failReads(bool fail)
{
    faults->failReads = fail;
}

void SimulatedHeadsetDrivers::goneAfterSets(int count, std::function<void()> unplugged)
{
    faults->unplugged = std::move(unplugged);
    faults->goneAfter = count;
}

void SimulatedHeadsetDrivers::clearFaults()
{
    faults->refuseSets = false;
    faults->failReads = false;
    faults->goneAfter = -1;
}

void SimulatedHeadsetDrivers::plugBack()
{
    faults->gone = false;
}

bool SimulatedHeadsetDrivers::isGone() const
{
    return faults->gone;
}

int SimulatedHeadsetDrivers::refusedCount() const
{
    return faults->refused;
}

int SimulatedHeadsetDrivers::setCount() const
{
    return faults->sets;
}

SimMemory SimulatedHeadsetDrivers::chipState() const
{
    SimMemory state;
    if (ahDriver) {
        const SimMemory chip = ahDriver->state();
        for (auto it = chip.cbegin(); it != chip.cend(); ++it) {
            // Which item a read addresses is no effect.
            if (!it.key().contains(QLatin1String(".selection")))
                state.insert(QStringLiteral("cm108ah ") + it.key(), it.value());
        }
    }
    if (chipBDriver) {
        const SimMemory chip = SimOsConfDriver::instance().state();
        for (auto it = chip.cbegin(); it != chip.cend(); ++it)
            state.insert(QStringLiteral("cm108b ") + it.key(), it.value());
    }
    return state;
}
