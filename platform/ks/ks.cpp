#include "platform/ks/ks.h"
#include "platform/ks/simcm108ah.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>

namespace {

KsDriver *installedKsDriver = nullptr;

void putU32(uint8_t *at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

uint32_t getU32(const uint8_t *at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

} // namespace

std::array<uint8_t, 16> KsGuid::bytes() const
{
    std::array<uint8_t, 16> out{};
    putU32(out.data(), data1);
    out[4] = uint8_t(data2);
    out[5] = uint8_t(data2 >> 8);
    out[6] = uint8_t(data3);
    out[7] = uint8_t(data3 >> 8);
    std::memcpy(out.data() + 8, data4, 8);
    return out;
}

KsGuid KsGuid::fromBytes(const uint8_t *b)
{
    KsGuid g{};
    g.data1 = getU32(b);
    g.data2 = uint16_t(b[4] | b[5] << 8);
    g.data3 = uint16_t(b[6] | b[7] << 8);
    std::memcpy(g.data4, b + 8, 8);
    return g;
}

std::array<uint8_t, KsPropertyHeader::size> KsPropertyHeader::bytes() const
{
    std::array<uint8_t, size> out{};
    const auto guid = set.bytes();
    std::memcpy(out.data() + setOffset, guid.data(), guid.size());
    putU32(out.data() + idOffset, id);
    putU32(out.data() + flagsOffset, flags);
    return out;
}

std::optional<KsPropertyHeader> KsPropertyHeader::parse(const uint8_t *data, uint32_t length)
{
    if (!data || length < size)
        return std::nullopt;
    return KsPropertyHeader{KsGuid::fromBytes(data + setOffset), getU32(data + idOffset), getU32(data + flagsOffset)};
}

KsDriver *KsDriver::instance()
{
    if (installedKsDriver)
        return installedKsDriver;
    // No Linux driver carries these effects: the system's driver is the simulated one, with a
    // headset only when the run asks for simulated devices.
    static SimCm108ahDriver system;
    static const bool plugged = [] {
        // By name, or by the product id of the CM108AH headset on the simulated HID bus.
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

void KsDriver::setInstance(KsDriver *driver)
{
    installedKsDriver = driver;
}
