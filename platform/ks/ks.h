#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Kernel-streaming property requests to an audio driver's device interface: a 24-byte header
// (property set, id, flags) and a data buffer that carries the value in both directions.

struct KsGuid
{
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];

    // The 16 bytes as they stand in a request: the first three fields little-endian.
    std::array<uint8_t, 16> bytes() const;
    static KsGuid fromBytes(const uint8_t *bytes);
    bool operator==(const KsGuid &other) const { return bytes() == other.bytes(); }
    bool operator!=(const KsGuid &other) const { return !(*this == other); }
};

// The device-interface class of audio topology filters.
inline constexpr KsGuid ksCategoryTopology{0xDDA54A40, 0x1E4C, 0x11D1, {0xA0, 0x50, 0x40, 0x57, 0x05, 0xC1, 0x00, 0x00}};

inline constexpr uint32_t KsPropertyTypeGet = 1;
inline constexpr uint32_t KsPropertyTypeSet = 2;

struct KsPropertyHeader
{
    static constexpr uint32_t size = 24;
    static constexpr uint32_t setOffset = 0;
    static constexpr uint32_t idOffset = 16;
    static constexpr uint32_t flagsOffset = 20;

    KsGuid set;
    uint32_t id;
    uint32_t flags;

    std::array<uint8_t, size> bytes() const;
    // Nothing when the header is shorter than 24 bytes.
    static std::optional<KsPropertyHeader> parse(const uint8_t *data, uint32_t length);
};

// One open device interface; closed when deleted.
class KsDevice
{
public:
    virtual ~KsDevice() = default;
    // One property request; data is the output buffer in both directions.
    virtual bool property(const uint8_t *header, uint32_t headerSize, void *data, uint32_t size) = 0;
};

class KsDriver
{
public:
    // The system's (the simulated driver of the simulated devices' library, found by its entry
    // kelm_simulated_ks_driver) unless a test installed another.
    static KsDriver *instance();
    // The caller keeps ownership and uninstalls (null) before deleting it.
    static void setInstance(KsDriver *driver);

    virtual ~KsDriver() = default;
    // The paths of the present interfaces of a class, in enumeration order; nothing when the
    // interface list cannot be read at all.
    virtual std::optional<std::vector<std::string>> interfaces(const KsGuid &category) = 0;
    // Null when the path cannot be opened.
    virtual std::unique_ptr<KsDevice> open(const std::string &path) = 0;
};
