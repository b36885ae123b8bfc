#include "platform/ks/ks.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QtGlobal>

#include <dlfcn.h>

#include <cstring>

Q_LOGGING_CATEGORY(lcKs, "kelm.ks")

namespace {

KsDriver *installedKsDriver = nullptr;

// No Linux driver carries these effects: without the simulated one there is no interface.
class NoKsDriver : public KsDriver
{
public:
    std::optional<std::vector<std::string>> interfaces(const KsGuid &) override { return std::vector<std::string>{}; }
    std::unique_ptr<KsDevice> open(const std::string &) override { return nullptr; }
};

// The simulated driver of the simulated devices' library: found in the program when it has the
// library, else loaded from beside this one (a program that knows the audio library alone).
KsDriver *simulatedKsDriver()
{
    using Entry = KsDriver *(*)();
    auto entry = reinterpret_cast<Entry>(dlsym(RTLD_DEFAULT, "kelm_simulated_ks_driver"));
    if (!entry) {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void *>(&simulatedKsDriver), &info) != 0 && info.dli_fname) {
            const QString path = QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath()
                                 + QStringLiteral("/libkelm_sim.so");
            // Never closed: the driver lives as long as the program.
            if (void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL))
                entry = reinterpret_cast<Entry>(dlsym(handle, "kelm_simulated_ks_driver"));
            else
                qCDebug(lcKs) << "no simulated driver:" << dlerror();
        }
    }
    return entry ? entry() : nullptr;
}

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
    // The system's driver is the simulated one, with a headset only when the run asks for
    // simulated devices.
    static KsDriver *const system = [] {
        static NoKsDriver none;
        KsDriver *simulated = simulatedKsDriver();
        return simulated ? simulated : static_cast<KsDriver *>(&none);
    }();
    return system;
}

void KsDriver::setInstance(KsDriver *driver)
{
    installedKsDriver = driver;
}
