#include "sim/cm108ah/simcm108ahdriver.h"

#include <QtEndian>

#include <QLoggingCategory>

#include <algorithm>

#include <cmath>
#include <cstring>

Q_LOGGING_CATEGORY(lcSimCm108ah, "kelm.ks.sim")

const KsGuid SimCm108ahDriver::propertySet{0x871CF162, 0xB4A8, 0x4A9A, {0xA1, 0x3C, 0x3D, 0x83, 0x74, 0xFC, 0x9B, 0x5C}};

namespace {

constexpr uint32_t selectBit = 0x80000000u;

enum class KsLayoutKind { Plain, Item, ItemSub };

// The driver's property table: record size, how it is addressed, which directions it answers.
struct Layout
{
    uint32_t id;
    uint32_t size;
    KsLayoutKind kind;
    uint32_t items;
    bool get;
    bool set;
};

constexpr Layout layouts[] = {
    {1, 12, KsLayoutKind::Plain, 0, true, false},   // chip information
    {2, 12, KsLayoutKind::Plain, 0, true, true},    // S/PDIF
    {3, 40, KsLayoutKind::Plain, 0, true, true},    // speaker loudness
    {4, 12, KsLayoutKind::Plain, 0, true, true},    // speaker configuration
    {5, 8, KsLayoutKind::Plain, 0, true, true},     // environment
    {6, 12, KsLayoutKind::Plain, 0, false, true},   // speaker capability
    {9, 8, KsLayoutKind::Item, 11, true, true},     // equaliser bands and switch
    {10, 20, KsLayoutKind::ItemSub, 10, true, true}, // virtual speakers, their switch and the head
    {16, 8, KsLayoutKind::Item, 5, true, true},     // karaoke
    {24, 8, KsLayoutKind::Item, 6, true, true},     // microphone effects
    {29, 20, KsLayoutKind::Plain, 0, true, true},
    {30, 8, KsLayoutKind::Plain, 0, true, true},
    {31, 8, KsLayoutKind::Plain, 0, true, true},
    {33, 40, KsLayoutKind::Plain, 0, true, true},   // spectrum
    {36, 16, KsLayoutKind::Item, 9, true, true},    // bass management
    {38, 16, KsLayoutKind::Plain, 0, true, true},
    {48, 68, KsLayoutKind::Plain, 0, true, true},   // driver version
    {51, 4, KsLayoutKind::Plain, 0, true, true},
    {59, 12, KsLayoutKind::Plain, 0, true, true},
    {100, 40, KsLayoutKind::Plain, 0, true, true},
    {103, 4, KsLayoutKind::Plain, 0, true, true},
    {111, 4, KsLayoutKind::Plain, 0, true, true},
    {118, 4, KsLayoutKind::Plain, 0, true, true},
};

const Layout *layoutOf(uint32_t id)
{
    for (const Layout &l : layouts)
        if (l.id == id)
            return &l;
    return nullptr;
}

// Items whose value is one byte in the first byte of the value word.
bool isByteItem(uint32_t id, uint32_t item, uint32_t sub)
{
    switch (id) {
    case 16: return item == 0 || item == 1 || item == 3;
    case 24: return item == 0 || item == 2 || item == 5;
    case 10: return sub == 3;
    default: return false;
    }
}

uint32_t word(const uint8_t *data, int index)
{
    uint32_t v;
    std::memcpy(&v, data + 4 * index, 4);
    return v;
}

int32_t sword(const uint8_t *data, int index)
{
    return int32_t(word(data, index));
}

float fword(const uint8_t *data, int index)
{
    float f;
    std::memcpy(&f, data + 4 * index, 4);
    return f;
}

QByteArray words(std::initializer_list<uint32_t> values)
{
    QByteArray out;
    for (uint32_t v : values)
        out.append(reinterpret_cast<const char *>(&v), 4);
    return out;
}

} // namespace

struct SimCm108ahDriver::Device
{
    bool foreign = false;
    bool present = true;
    std::map<uint32_t, QByteArray> plain;
    // Value bytes (the record after its item, or item and sub-item) by property, item, sub-item.
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, QByteArray> items;
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> selection;
    bool versionAsked = false;
};

class SimCm108ahDriver::Handle : public KsDevice
{
public:
    Handle(SimCm108ahDriver *driver, std::string path) : driver(driver), path(std::move(path)) {}
    bool property(const uint8_t *header, uint32_t headerSize, void *data, uint32_t size) override
    {
        return driver->handle(path, header, headerSize, data, size);
    }

private:
    SimCm108ahDriver *driver;
    std::string path;
};

SimCm108ahDriver::SimCm108ahDriver() : speakerCodes{1, 3, 4, 5, 6, 7} {}
SimCm108ahDriver::~SimCm108ahDriver()
{
    flushState();
}

SimMemory SimCm108ahDriver::state() const
{
    std::lock_guard guard(lock);
    SimMemory m;
    for (size_t n = 0; n < order.size(); ++n) {
        const Device &d = *devices.at(order[n]);
        if (d.foreign)
            continue;
        for (const auto &[id, value] : d.plain)
            m[QStringLiteral("%1.plain%2").arg(n).arg(id)] = value;
        for (const auto &[at, value] : d.items)
            m[QStringLiteral("%1.item%2.%3.%4").arg(n).arg(std::get<0>(at)).arg(std::get<1>(at)).arg(std::get<2>(at))] = value;
        for (const auto &[id, sel] : d.selection)
            m[QStringLiteral("%1.selection%2").arg(n).arg(id)] = simMemoryNumber(sel.first) + simMemoryNumber(sel.second);
    }
    return m;
}

void SimCm108ahDriver::keepState(const QString &name)
{
    const auto snapshot = [this] { return state(); };
    auto k = std::make_unique<SimStateKeeper>(name, snapshot);
    if (const std::optional<SimMemory> memory = k->load()) {
        std::lock_guard guard(lock);
        // Every section must name a property of a present headset, at its size.
        std::map<std::string, Device> taken;
        bool fits = true;
        for (auto it = memory->cbegin(); fits && it != memory->cend(); ++it) {
            const QStringList parts = it.key().split(QLatin1Char('.'));
            bool ok = false;
            const size_t n = parts.value(0).toUInt(&ok);
            if (!ok || n >= order.size() || devices.at(order[n])->foreign || parts.size() < 2) {
                fits = false;
                break;
            }
            Device &d = taken.try_emplace(order[n], *devices.at(order[n])).first->second;
            const QString what = parts.at(1);
            if (what.startsWith(QLatin1String("plain")) && parts.size() == 2) {
                const uint32_t id = what.mid(5).toUInt(&ok);
                auto p = d.plain.find(id);
                fits = ok && p != d.plain.end() && p->second.size() == it->size();
                if (fits)
                    p->second = *it;
            } else if (what.startsWith(QLatin1String("item")) && parts.size() == 4) {
                bool a = false, b = false;
                const auto at = std::make_tuple(what.mid(4).toUInt(&ok), parts.at(2).toUInt(&a), parts.at(3).toUInt(&b));
                auto p = d.items.find(at);
                fits = ok && a && b && p != d.items.end() && p->second.size() == it->size();
                if (fits)
                    p->second = *it;
            } else if (what.startsWith(QLatin1String("selection")) && parts.size() == 2 && it->size() == 8) {
                const uint32_t id = what.mid(9).toUInt(&ok);
                const uint32_t item = qFromLittleEndian<quint32>(it->constData());
                const uint32_t sub = qFromLittleEndian<quint32>(it->constData() + 4);
                fits = ok && d.items.count({id, item, sub});
                if (fits)
                    d.selection[id] = {item, sub};
            } else {
                fits = false;
            }
        }
        if (fits) {
            for (auto &[path, d] : taken)
                *devices.at(path) = std::move(d);
        } else {
            k->refused();
        }
    }
    keeper = std::move(k);
}

void SimCm108ahDriver::flushState()
{
    if (keeper)
        keeper->flush();
}

void SimCm108ahDriver::addDevice(const std::string &path)
{
    std::lock_guard guard(lock);
    auto d = std::make_unique<Device>();
    for (const Layout &l : layouts) {
        if (l.kind == KsLayoutKind::Plain) {
            d->plain[l.id] = QByteArray(int(l.size), '\0');
        } else {
            const uint32_t valueSize = l.size - (l.kind == KsLayoutKind::Item ? 4 : 8);
            for (uint32_t i = 0; i < l.items; ++i)
                for (uint32_t sub : {0u, 2u, 3u}) {
                    if (l.kind == KsLayoutKind::Item && sub != 0)
                        continue;
                    d->items[{l.id, i, sub}] = QByteArray(int(valueSize), '\0');
                }
        }
    }
    d->plain[1] = words({1, 0, 108});
    d->plain[4] = words({0, 4, 0});
    d->plain[38] = words({0, 1, 0, 0});
    d->plain[48] = words({1}) + QByteArray("5.12.01.0005").leftJustified(64, '\0');
    // The chip starts its eight speakers around the listener as a 7.1 set stands (x to the
    // right, z ahead): left, right, centre, subwoofer, the surrounds and the backs.
    const float around[8][2] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.7f},   {0.3f, 0.7f},
                                {-0.7f, 0.0f}, {0.7f, 0.0f}, {-0.5f, -0.5f}, {0.5f, -0.5f}};
    for (uint32_t speaker = 0; speaker < 8; ++speaker) {
        const float at[3] = {around[speaker][0], 0.0f, around[speaker][1]};
        d->items[{10, speaker, 0}] = QByteArray(reinterpret_cast<const char *>(at), sizeof at);
    }
    if (!devices.count(path))
        order.push_back(path);
    devices[path] = std::move(d);
}

void SimCm108ahDriver::addForeignInterface(const std::string &path)
{
    std::lock_guard guard(lock);
    auto d = std::make_unique<Device>();
    d->foreign = true;
    if (!devices.count(path))
        order.push_back(path);
    devices[path] = std::move(d);
}

void SimCm108ahDriver::unplug(const std::string &path)
{
    std::lock_guard guard(lock);
    if (auto it = devices.find(path); it != devices.end())
        it->second->present = false;
}

void SimCm108ahDriver::replug(const std::string &path)
{
    std::lock_guard guard(lock);
    if (auto it = devices.find(path); it != devices.end())
        it->second->present = true;
}

void SimCm108ahDriver::setEnumerationFails(bool yes)
{
    std::lock_guard guard(lock);
    enumerationFails = yes;
}

void SimCm108ahDriver::setRefusal(std::function<bool(const Request &)> refuse)
{
    std::lock_guard guard(lock);
    refusal = std::move(refuse);
}

QByteArray SimCm108ahDriver::property(const std::string &path, uint32_t id) const
{
    std::lock_guard guard(lock);
    auto it = devices.find(path);
    if (it == devices.end() || !it->second->plain.count(id))
        return {};
    return it->second->plain.at(id);
}

void SimCm108ahDriver::setProperty(const std::string &path, uint32_t id, const QByteArray &value)
{
    std::lock_guard guard(lock);
    if (auto it = devices.find(path); it != devices.end() && it->second->plain.count(id))
        it->second->plain[id] = value.leftJustified(it->second->plain[id].size(), '\0', true);
}

QByteArray SimCm108ahDriver::item(const std::string &path, uint32_t id, uint32_t itemNumber, uint32_t sub) const
{
    std::lock_guard guard(lock);
    auto it = devices.find(path);
    if (it == devices.end())
        return {};
    auto rec = it->second->items.find({id, itemNumber, sub});
    return rec == it->second->items.end() ? QByteArray() : rec->second;
}

void SimCm108ahDriver::setItem(const std::string &path, uint32_t id, uint32_t itemNumber, const QByteArray &record,
                               uint32_t sub)
{
    std::lock_guard guard(lock);
    auto it = devices.find(path);
    if (it == devices.end())
        return;
    auto rec = it->second->items.find({id, itemNumber, sub});
    if (rec != it->second->items.end())
        rec->second = record.leftJustified(rec->second.size(), '\0', true);
}

void SimCm108ahDriver::setSupportedSpeakers(const std::vector<uint32_t> &codes)
{
    std::lock_guard guard(lock);
    speakerCodes = codes;
}

std::vector<SimCm108ahDriver::Request> SimCm108ahDriver::requests() const
{
    std::lock_guard guard(lock);
    return log;
}

std::vector<SimCm108ahDriver::Request> SimCm108ahDriver::requests(uint32_t flags, uint32_t id) const
{
    std::lock_guard guard(lock);
    std::vector<Request> out;
    for (const Request &r : log)
        if (r.flags == flags && r.id == id)
            out.push_back(r);
    return out;
}

void SimCm108ahDriver::clearRequests()
{
    std::lock_guard guard(lock);
    log.clear();
    openCount = 0;
}

int SimCm108ahDriver::opens() const
{
    std::lock_guard guard(lock);
    return openCount;
}

QStringList SimCm108ahDriver::errors() const
{
    std::lock_guard guard(lock);
    return protocolErrors;
}

void SimCm108ahDriver::clearErrors()
{
    std::lock_guard guard(lock);
    protocolErrors.clear();
}

std::optional<std::vector<std::string>> SimCm108ahDriver::interfaces(const KsGuid &category)
{
    std::lock_guard guard(lock);
    if (enumerationFails)
        return std::nullopt;
    std::vector<std::string> out;
    if (category != ksCategoryTopology)
        return out;
    for (const std::string &path : order)
        if (devices.at(path)->present)
            out.push_back(path);
    return out;
}

std::unique_ptr<KsDevice> SimCm108ahDriver::open(const std::string &path)
{
    std::lock_guard guard(lock);
    auto it = devices.find(path);
    if (it == devices.end() || !it->second->present)
        return nullptr;
    ++openCount;
    return std::make_unique<Handle>(this, path);
}

void SimCm108ahDriver::error(const QString &text)
{
    qCWarning(lcSimCm108ah) << "refused:" << text;
    protocolErrors << text;
}

bool SimCm108ahDriver::handle(const std::string &path, const uint8_t *header, uint32_t headerSize, void *data,
                              uint32_t size)
{
    std::lock_guard guard(lock);
    auto it = devices.find(path);
    // An interface that went away with its handle still open answers nothing.
    if (it == devices.end() || !it->second->present)
        return false;
    Device &device = *it->second;
    const auto h = KsPropertyHeader::parse(header, headerSize);
    if (!h || headerSize != KsPropertyHeader::size) {
        error(QStringLiteral("header of %1 bytes").arg(headerSize));
        return false;
    }
    Request r{path, h->set, h->id, h->flags, QByteArray(reinterpret_cast<const char *>(header), int(headerSize)),
              QByteArray(static_cast<const char *>(data), data ? int(size) : 0), {}, false};
    if (device.foreign) {
        log.push_back(r);
        return false;
    }
    if (refusal && refusal(r)) {
        log.push_back(r);
        return false;
    }
    r.ok = data && answer(device, *h, static_cast<uint8_t *>(data), size);
    if (!data)
        error(QStringLiteral("property %1 without a buffer").arg(h->id));
    r.answered = QByteArray(static_cast<const char *>(data), data ? int(size) : 0);
    if (r.ok && keeper && h->flags == KsPropertyTypeSet)
        keeper->changed();
    log.push_back(r);
    return r.ok;
}

bool SimCm108ahDriver::answer(Device &device, const KsPropertyHeader &h, uint8_t *data, uint32_t size)
{
    const QString what = QStringLiteral("property %1 flags %2").arg(h.id).arg(h.flags);
    if (h.set != propertySet) {
        error(what + QStringLiteral(": another property set"));
        return false;
    }
    if (h.flags != KsPropertyTypeGet && h.flags != KsPropertyTypeSet) {
        error(what + QStringLiteral(": flags neither GET nor SET"));
        return false;
    }
    const bool isSet = h.flags == KsPropertyTypeSet;
    const Layout *l = layoutOf(h.id);
    if (!l) {
        error(what + QStringLiteral(": unknown property"));
        return false;
    }
    if (size != l->size) {
        error(what + QStringLiteral(": %1 bytes, the property has %2").arg(size).arg(l->size));
        return false;
    }
    if ((isSet && !l->set) || (!isSet && !l->get)) {
        error(what + QStringLiteral(": direction not supported"));
        return false;
    }

    if (l->kind != KsLayoutKind::Plain) {
        const uint32_t head = l->kind == KsLayoutKind::Item ? 4 : 8;
        const uint32_t first = word(data, 0);
        const uint32_t itemNumber = first & ~selectBit;
        const uint32_t sub = l->kind == KsLayoutKind::ItemSub ? word(data, 1) : 0;
        if (itemNumber >= l->items || (l->kind == KsLayoutKind::ItemSub && sub != 0 && sub != 2 && sub != 3)) {
            error(what + QStringLiteral(": no item %1/%2").arg(itemNumber).arg(sub));
            return false;
        }
        QByteArray &value = device.items[{h.id, itemNumber, sub}];
        if (isSet && (first & selectBit)) {
            for (uint32_t i = head; i < size; ++i)
                if (data[i]) {
                    error(what + QStringLiteral(": a selection with values"));
                    return false;
                }
            device.selection[h.id] = {itemNumber, sub};
            return true;
        }
        if (!isSet) {
            auto sel = device.selection.find(h.id);
            // Per-item properties answer only the item selected before; property 10 asks by
            // the plain item number, the others repeat the marked one.
            const bool marked = l->kind == KsLayoutKind::Item;
            if (sel == device.selection.end() || sel->second != std::make_pair(itemNumber, sub)
                || bool(first & selectBit) != marked) {
                error(what + QStringLiteral(": item %1/%2 read without its selection").arg(itemNumber).arg(sub));
                return false;
            }
            std::memcpy(data + head, value.constData(), value.size());
            return true;
        }
        if (isByteItem(h.id, itemNumber, sub) && (data[head + 1] || data[head + 2] || data[head + 3])) {
            error(what + QStringLiteral(": byte item %1 with a wider value").arg(itemNumber));
            return false;
        }
        if (h.id == 9) {
            const int32_t v = sword(data, 1);
            if (itemNumber == 10 ? (v != 0 && v != 1) : std::abs(int64_t(v)) > 20 * 65536) {
                error(what + QStringLiteral(": equaliser value %1").arg(v));
                return false;
            }
        }
        if (h.id == 10 && sub == 0)
            for (int i = 2; i < 5; ++i)
                if (!(std::fabs(fword(data, i)) <= 1.0f)) {
                    error(what + QStringLiteral(": position outside -1 to 1"));
                    return false;
                }
        std::memcpy(value.data(), data + head, value.size());
        return true;
    }

    QByteArray &stored = device.plain[h.id];
    if (!isSet) {
        if (h.id == 48 && !device.versionAsked) {
            error(what + QStringLiteral(": version read without its request"));
            return false;
        }
        std::memcpy(data, stored.constData(), size);
        return true;
    }
    switch (h.id) {
    case 3:
        for (int i = 0; i < 8; ++i)
            if (sword(data, i) > 12 * 65536 || sword(data, i) < -96 * 65536) {
                error(what + QStringLiteral(": loudness %1").arg(sword(data, i)));
                return false;
            }
        break;
    case 4: {
        const uint32_t code = word(data, 1);
        if (code != 1 && (code < 3 || code > 7)) {
            error(what + QStringLiteral(": speaker configuration %1").arg(code));
            return false;
        }
        break;
    }
    case 5:
        if (word(data, 0) > 28) {
            error(what + QStringLiteral(": environment %1").arg(word(data, 0)));
            return false;
        }
        break;
    case 6: {
        uint32_t code = word(data, 1);
        if (word(data, 0) != 1 || word(data, 2) != 0 || code == 4 || code == 0) {
            error(what + QStringLiteral(": capability record %1 %2 %3").arg(word(data, 0)).arg(code).arg(word(data, 2)));
            return false;
        }
        if (code == 0x140004)
            code = 4;
        // A configuration the headset lacks is an answer, not a fault.
        return std::find(speakerCodes.begin(), speakerCodes.end(), code) != speakerCodes.end();
    }
    case 38:
        if (word(data, 1) < 1 || word(data, 1) > 3) {
            error(what + QStringLiteral(": DTS Neo mode %1").arg(word(data, 1)));
            return false;
        }
        break;
    case 48:
        if (word(data, 0) != 1) {
            error(what + QStringLiteral(": version request %1").arg(word(data, 0)));
            return false;
        }
        device.versionAsked = true;
        return true;
    case 111:
        if (word(data, 0) > 1) {
            error(what + QStringLiteral(": processing switch %1").arg(word(data, 0)));
            return false;
        }
        break;
    default:
        break;
    }
    std::memcpy(stored.data(), data, size);
    return true;
}

KsDriver *kelm_simulated_ks_driver()
{
    // A headset only when the run asks for simulated devices, by name or by the product id of
    // the CM108AH headset on the simulated HID bus.
    static SimCm108ahDriver system;
    static const bool plugged = [] {
        const QByteArray simulated = qgetenv("KELM_SIMULATE").toLower();
        if (simulated.contains("cm108ah") || simulated.contains("b4fb")) {
            system.addDevice(SimCm108ahDriver::defaultPath);
            system.keepState(QStringLiteral("cm108ah"));
        }
        return true;
    }();
    (void)plugged;
    return &system;
}
