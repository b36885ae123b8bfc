#include "libs/sonivex/sonivexframe.h"

#include "platform/ks/ks.h"

#include <cstdlib>
#include <string>

namespace {

// The property set of each chip the handle may name.
const KsGuid *propertySetOf(uint32_t chipId)
{
    static const KsGuid chip801{0x871CF162, 0xB4A8, 0x4A9A, {0xA1, 0x3C, 0x3D, 0x83, 0x74, 0xFC, 0x9B, 0x5C}};
    static const KsGuid chip1029{0x51D0011F, 0xCC76, 0x4A8B, {0x90, 0x98, 0xD6, 0x37, 0xD4, 0x4B, 0x60, 0xCD}};
    static const KsGuid chip1030{0xFD614B50, 0xFE24, 0x4971, {0xB8, 0xF4, 0xA1, 0xDE, 0x1B, 0xB0, 0x0B, 0xA1}};
    switch (chipId) {
    case 0x801: return &chip801;
    case 0x1029: return &chip1029;
    case 0x1030: return &chip1030;
    default: return nullptr;
    }
}

int request(const char *path, uint32_t chipId, uint32_t id, uint32_t flags, void *buffer, uint32_t size)
{
    const KsGuid *set = propertySetOf(chipId);
    if (!set || !path)
        return 0;
    auto device = KsDriver::instance()->open(path);
    if (!device)
        return 0;
    const auto header = KsPropertyHeader{*set, id, flags}.bytes();
    return device->property(header.data(), uint32_t(header.size()), buffer, size) ? 1 : 0;
}

constexpr int maxInterfaces = 16;
constexpr uint32_t probeProperty = 1;
constexpr uint32_t probeSize = 12;

} // namespace

namespace sonivex {

int ksSetProperty(SonivexHandle *h, uint32_t id, void *buffer, uint32_t size)
{
    return h ? request(h->devicePath, h->chipId, id, KsPropertyTypeSet, buffer, size) : 0;
}

int ksGetProperty(SonivexHandle *h, uint32_t id, void *buffer, uint32_t size)
{
    return h ? request(h->devicePath, h->chipId, id, KsPropertyTypeGet, buffer, size) : 0;
}

int readItemProperty(SonivexHandle *h, uint32_t id, void *record, uint32_t size)
{
    if (!h || !record || size < 4)
        return 0;
    auto *item = static_cast<uint32_t *>(record);
    *item |= selectItem;
    if (!ksSetProperty(h, id, record, size))
        return 0;
    return ksGetProperty(h, id, record, size);
}

} // namespace sonivex

extern "C" {

int SNVX_GetInterface(SonivexHandle **out)
{
    if (!out)
        return 0;
    *out = nullptr;
    KsDriver *driver = KsDriver::instance();
    const auto paths = driver->interfaces(ksCategoryTopology);
    if (!paths)
        return 0;
    std::string found;
    for (int i = 0; i < maxInterfaces && i < int(paths->size()); ++i) {
        const std::string &path = (*paths)[size_t(i)];
        uint8_t answer[probeSize] = {};
        if (request(path.c_str(), sonivex::chip801, probeProperty, KsPropertyTypeGet, answer, probeSize)) {
            found = path;
            break;
        }
    }
    if (found.empty())
        return 0;
    auto *h = static_cast<SonivexHandle *>(std::malloc(sizeof(SonivexHandle)));
    char *path = static_cast<char *>(std::malloc(found.size() + 1));
    if (!h || !path) {
        std::free(h);
        std::free(path);
        return 0;
    }
    std::memcpy(path, found.c_str(), found.size() + 1);
    *h = SonivexHandle{path, sonivex::chip801};
    *out = h;
    return 1;
}

void SNVX_ReleaseInterface(SonivexHandle **h)
{
    if (!h || !*h)
        return;
    std::free((*h)->devicePath);
    std::free(*h);
    *h = nullptr;
}

int SNVX_SetProperty(SonivexHandle *h, unsigned int id, void *buffer, unsigned int size)
{
    return sonivex::ksSetProperty(h, id, buffer, size);
}

int SNVX_GetProperty(SonivexHandle *h, unsigned int id, void *buffer, unsigned int size)
{
    return sonivex::ksGetProperty(h, id, buffer, size);
}

} // extern "C"
