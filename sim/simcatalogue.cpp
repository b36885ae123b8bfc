#include "sim/simcatalogue.h"

#include "sim/cm108ah/simcm108ahheadset.h"
#include "sim/drask/simdrask.h"
#include "sim/korvorgb/simkorvorgb.h"
#include "sim/korvoq7/simkorvoq7.h"
#include "sim/quarillite/simquarillite.h"
#include "sim/quarilr7rgb/simquarilr7rgb.h"
#include "sim/quariln5/simquariln5.h"
#include "sim/quarilrgb/simquarilrgb.h"
#include "sim/simbus.h"
#include "sim/tolm/simtolm.h"
#include "sim/tolmlite/simtolmlite.h"
#include "sim/vellinlite/simvellinlite.h"

#include <QMap>
#include <QRegularExpression>

namespace {

using Maker = std::unique_ptr<SimDevice> (*)(quint16 productId);

template <typename Device>
std::unique_ptr<SimDevice> makeDevice(quint16 productId)
{
    return std::make_unique<Device>(productId);
}

struct Family
{
    QList<quint16> productIds;
    Maker make;
};

// One line per family's simulated device.
const QList<Family> &families()
{
    static const QList<Family> list{
        {{0xB401, 0xB404, 0xB405, 0xB406, 0xB407, 0xB408, 0xB40A, 0xB40B, 0xB40C, 0xB40D}, makeDevice<SimDrask>},
        {{0xB409, 0xB410}, makeDevice<SimTolm>},
        {{SimTolmLite::ProductId}, makeDevice<SimTolmLite>},
        {{0xB50A}, makeDevice<SimKorvoRGB>},
        {{0xB500}, makeDevice<SimQuarilRGB>},
        {{SimQuarilR7RGB::R7ProductId, SimQuarilR7RGB::Kav2ProductId}, makeDevice<SimQuarilR7RGB>},
        {{0xB4FB, 0xB4FA}, SimCm108ahHeadset::fromEnvironment},
        {{0xB50D}, makeDevice<SimKorvoQ7>},
        {{0xB40F}, makeDevice<SimVellinLite>},
        // 0xB407 is also a mouse above; that id starts the mouse, the name below the keyboard.
        {{0xB4F8, 0xB4F9, 0xB407, 0xB40E}, makeDevice<SimQuarilLite>},
        {SimQuarilN5::productIds(), makeDevice<SimQuarilN5>},
    };
    return list;
}

struct Named
{
    const char *name;
    quint16 productId;
    Maker make;
};

// Devices that share their id with another family's, by name.
const QList<Named> &namedDevices()
{
    static const QList<Named> list{
        {"quarillite", 0xB407, makeDevice<SimQuarilLite>},
    };
    return list;
}

const Named *namedDevice(const QString &name)
{
    for (const Named &n : namedDevices()) {
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return &n;
    }
    return nullptr;
}

// Per id, the occurrences (from 1) of the last list read that were names, with the name.
QMap<quint16, QMap<int, QString>> &lastNames()
{
    static QMap<quint16, QMap<int, QString>> names;
    return names;
}

} // namespace

QList<quint16> SimCatalogue::productIds()
{
    QList<quint16> ids;
    for (const Family &f : families())
        ids += f.productIds;
    return ids;
}

std::unique_ptr<SimDevice> SimCatalogue::make(quint16 productId)
{
    for (const Family &f : families()) {
        if (f.productIds.contains(productId))
            return f.make(productId);
    }
    return nullptr;
}

QList<quint16> SimCatalogue::parseProductIds(const QString &text, QStringList *invalid)
{
    QList<quint16> ids;
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    lastNames().clear();
    for (QString item : text.split(separators, Qt::SkipEmptyParts)) {
        if (const Named *named = namedDevice(item)) {
            ids.append(named->productId);
            lastNames()[named->productId].insert(int(ids.count(named->productId)), QString::fromLatin1(named->name));
            continue;
        }
        if (item.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            item.remove(0, 2);
        bool ok = false;
        const uint id = item.toUInt(&ok, 16);
        if (ok && id <= 0xFFFF)
            ids.append(quint16(id));
        else if (invalid)
            invalid->append(item);
    }
    return ids;
}

QString SimCatalogue::nameOf(quint16 productId, int nth)
{
    return lastNames().value(productId).value(nth);
}

std::unique_ptr<SimDevice> SimCatalogue::make(const QString &name)
{
    const Named *named = namedDevice(name);
    return named ? named->make(named->productId) : nullptr;
}

QStringList SimCatalogue::namesOf(quint16 productId)
{
    QStringList names;
    for (const Named &n : namedDevices()) {
        if (n.productId == productId)
            names << QString::fromLatin1(n.name);
    }
    return names;
}

SimulatedDevices::SimulatedDevices(const QList<quint16> &productIds, QList<quint16> *unknown)
    : simBus(std::make_unique<SimBus>())
{
    QMap<quint16, int> seen;
    QMap<quint16, int> seenIds;
    QMap<QString, int> seenNames;
    for (quint16 id : productIds) {
        const int nth = ++seen[id];
        const QString given = SimCatalogue::nameOf(id, nth);
        const auto make = [&given, id] { return given.isEmpty() ? SimCatalogue::make(id) : SimCatalogue::make(given); };
        std::unique_ptr<SimDevice> device = make();
        if (!device) {
            if (unknown)
                unknown->append(id);
            continue;
        }
        // A named device keeps its state under its name, apart from the other device of its id.
        const int nthOfName = given.isEmpty() ? ++seenIds[id] : ++seenNames[given];
        QString name = given.isEmpty() ? QString::number(id, 16).toUpper() : given;
        if (nthOfName > 1)
            name += QLatin1Char('-') + QString::number(nthOfName);
        SimDevice *plain = device.get();
        auto keeper = std::make_unique<SimStateKeeper>(name, [plain] { return plain->memory(); });
        if (const std::optional<SimMemory> memory = keeper->load()) {
            if (!device->restoreMemory(*memory)) {
                keeper->refused();
                device = make();
                plain = device.get();
                keeper = std::make_unique<SimStateKeeper>(name, [plain] { return plain->memory(); });
            }
        }
        SimStateKeeper *k = keeper.get();
        device->setChangeListener([k] { k->changed(); });
        simBus->plug(device.get());
        simDevices.push_back(std::move(device));
        keepers.push_back(std::move(keeper));
    }
    HidBus::setInstance(simBus.get());
}

SimulatedDevices::~SimulatedDevices()
{
    HidBus::setInstance(nullptr);
    for (const std::unique_ptr<SimDevice> &d : simDevices) {
        simBus->unplug(d.get());
        d->setChangeListener(nullptr);
    }
    for (const std::unique_ptr<SimStateKeeper> &k : keepers)
        k->flush();
}
