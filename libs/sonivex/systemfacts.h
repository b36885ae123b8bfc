#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sonivex {

struct OsVersion
{
    enum Platform { Windows9x, WindowsNt, Other };
    Platform platform = Other;
    int major = 0;
    int minor = 0;
    std::string servicePack; // the CSD text
};

// The code the library's answers depend on: 0-3 the 9x line, 4-7 the NT line up to 6.1, 20 the rest.
int osVersionCode(const OsVersion &os);

struct DxVersion
{
    int major = 0;
    int minor = 0;
    char letter = ' ';
};

// A node of the device tree: its driver key and its description.
struct DeviceNode
{
    std::string driver;
    std::string description;
    std::vector<DeviceNode> children;
};

struct FileFacts
{
    bool exists = false;
    bool folder = false;
    std::optional<std::string> fileVersion; // nothing when the file carries no version block
};

using FileVersion = std::array<uint16_t, 4>;

// The system facts the information exports answer from.
class SystemFacts
{
public:
    virtual ~SystemFacts() = default;
    virtual OsVersion osVersion() = 0;
    // The multimedia runtime's own diagnostics; nothing when they cannot be asked.
    virtual std::optional<DxVersion> diagnostics() = 0;
    virtual bool hasSystemFolder() = 0;
    // The version of a file in the system folder; nothing when it has none.
    virtual std::optional<FileVersion> systemFileVersion(const std::string &name) = 0;
    // The driver key of each USB host controller that opens, by controller number (0 to 9).
    virtual std::vector<std::optional<std::string>> hostControllerKeys() = 0;
    virtual DeviceNode deviceTree() = 0;
    virtual FileFacts file(const std::string &path) = 0;
};

// Linux: no version blocks, no multimedia diagnostics, no host-controller driver keys.
class LinuxSystemFacts : public SystemFacts
{
public:
    OsVersion osVersion() override { return {}; }
    std::optional<DxVersion> diagnostics() override { return std::nullopt; }
    bool hasSystemFolder() override { return false; }
    std::optional<FileVersion> systemFileVersion(const std::string &) override { return std::nullopt; }
    std::vector<std::optional<std::string>> hostControllerKeys() override { return {}; }
    DeviceNode deviceTree() override { return {}; }
    FileFacts file(const std::string &path) override;
};

SystemFacts *systemFacts();
// Null goes back to the system's; the caller keeps ownership.
void setSystemFacts(SystemFacts *facts);

// The multimedia runtime version from the system files' versions: "0.0" when none matches.
DxVersion dxVersionFromFiles(SystemFacts &facts);

} // namespace sonivex
