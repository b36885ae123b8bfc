// System and version information.
#include "libs/sonivex/systemfacts.h"
#include "libs/sonivex/sonivexframe.h"

#include <QFileInfo>
#include <QString>

#include <cctype>
#include <cstdio>

namespace sonivex {
namespace {

SystemFacts *installedFacts = nullptr;

constexpr size_t textSize = 260;
// The one text buffer of the library; the next text call overwrites it.
char textBuffer[textSize];

char *clearText()
{
    std::memset(textBuffer, 0, textSize);
    return textBuffer;
}

void putText(const std::string &text)
{
    std::strncpy(textBuffer, text.c_str(), textSize - 1);
}

uint64_t packed(const FileVersion &v)
{
    return uint64_t(v[0]) << 48 | uint64_t(v[1]) << 32 | uint64_t(v[2]) << 16 | v[3];
}

struct Step
{
    const char *file;
    FileVersion at4;     // at least this when the major part is 4 (or for any major when at5 is 0)
    FileVersion at5;     // at least this when the major part is 5; all zero: no such condition
    DxVersion result;
};

constexpr Step steps[] = {
    {"ddraw.dll", {4, 2, 0, 95}, {}, {1, 0, ' '}},
    {"ddraw.dll", {4, 3, 0, 1096}, {}, {2, 0, ' '}},
    {"ddraw.dll", {4, 4, 0, 68}, {}, {3, 0, ' '}},
    {"d3drg8x.dll", {4, 4, 0, 70}, {}, {3, 0, 'a'}},
    {"ddraw.dll", {4, 5, 0, 155}, {}, {5, 0, ' '}},
    {"ddraw.dll", {4, 6, 0, 318}, {}, {6, 0, ' '}},
    {"ddraw.dll", {4, 6, 0, 436}, {}, {6, 1, ' '}},
    {"dplayx.dll", {4, 6, 3, 518}, {}, {6, 1, 'a'}},
    {"ddraw.dll", {4, 7, 0, 700}, {}, {7, 0, ' '}},
    {"dinput.dll", {4, 7, 0, 716}, {}, {7, 0, 'a'}},
    {"ddraw.dll", {4, 8, 0, 400}, {5, 1, 2258, 400}, {8, 0, ' '}},
    {"d3d8.dll", {4, 8, 1, 881}, {5, 1, 2600, 881}, {8, 1, ' '}},
    {"d3d8.dll", {4, 8, 1, 901}, {5, 1, 2600, 901}, {8, 1, 'a'}},
    {"mpg2splt.ax", {6, 3, 1, 885}, {}, {8, 1, 'b'}},
    {"dpnet.dll", {4, 9, 0, 134}, {5, 2, 3677, 134}, {8, 2, ' '}},
};

bool matches(const Step &s, const FileVersion &v)
{
    if (s.at5[0] == 0)
        return packed(v) >= packed(s.at4);
    if (v[0] == 4)
        return packed(v) >= packed(s.at4);
    if (v[0] == 5)
        return packed(v) >= packed(s.at5);
    return false;
}

bool findDriver(const DeviceNode &node, const std::string &key, std::string &description)
{
    if (node.driver == key) {
        description = node.description;
        return true;
    }
    for (const DeviceNode &child : node.children)
        if (findDriver(child, key, description))
            return true;
    return false;
}

} // namespace

int osVersionCode(const OsVersion &os)
{
    switch (os.platform) {
    case OsVersion::Windows9x:
        if (os.major == 4 && os.minor == 0)
            return 0;
        if (os.major == 4 && os.minor == 10)
            return os.servicePack.size() > 1 && os.servicePack[1] == 'A' ? 2 : 1;
        if (os.major == 4 && os.minor == 90)
            return 3;
        return 20;
    case OsVersion::WindowsNt:
        if (os.major <= 4)
            return 4;
        if (os.major == 5)
            return os.minor == 0 ? 5 : 6;
        if (os.major == 6 && os.minor <= 1)
            return 7;
        return 20;
    default:
        return 20;
    }
}

DxVersion dxVersionFromFiles(SystemFacts &facts)
{
    DxVersion result{0, 0, ' '};
    if (!facts.hasSystemFolder())
        return result;
    for (const Step &s : steps)
        if (const auto v = facts.systemFileVersion(s.file); v && matches(s, *v))
            result = s.result;
    if (facts.systemFileVersion("d3d9.dll"))
        result = {9, 0, ' '};
    return result;
}

FileFacts LinuxSystemFacts::file(const std::string &path)
{
    const QFileInfo info(QString::fromLocal8Bit(path.c_str()));
    return {info.exists(), info.isDir(), std::nullopt};
}

SystemFacts *systemFacts()
{
    static LinuxSystemFacts system;
    return installedFacts ? installedFacts : &system;
}

void setSystemFacts(SystemFacts *facts)
{
    installedFacts = facts;
}

} // namespace sonivex

using namespace sonivex;

extern "C" {

char *SNVX_GetSoundChip(void)
{
    clearText();
    SonivexHandle *h = nullptr;
    if (SNVX_GetInterface(&h)) {
        Words<3> info;
        if (get(h, 1, info))
            std::snprintf(textBuffer, textSize, "CM%d", info.w[2]);
    }
    SNVX_ReleaseInterface(&h);
    return textBuffer;
}

char *SNVX_GetAudioController(void)
{
    clearText();
    SonivexHandle *h = nullptr;
    Words<3> info;
    if (SNVX_GetInterface(&h) && get(h, 1, info)) {
        SystemFacts *facts = systemFacts();
        const auto keys = facts->hostControllerKeys();
        const DeviceNode root = facts->deviceTree();
        for (size_t i = 0; i < keys.size() && i < 10; ++i) {
            if (!keys[i] || keys[i]->empty())
                continue;
            std::string description;
            if (findDriver(root, *keys[i], description) && !description.empty() && description.size() < textSize) {
                putText(description);
                break;
            }
        }
    }
    SNVX_ReleaseInterface(&h);
    return textBuffer;
}

int SNVX_GetDriverVersion(char *text)
{
    if (!text)
        return 0;
    std::memset(text, 0, textSize);
    SonivexHandle *h = nullptr;
    SNVX_GetInterface(&h);
    Words<17> version;
    version.w[0] = 1;
    if (!set(h, 48, version)) {
        SNVX_ReleaseInterface(&h);
        return 0;
    }
    if (get(h, 48, version))
        std::memcpy(text, version.bytes() + 4, 64);
    SNVX_ReleaseInterface(&h);
    return text[0] ? 1 : 0;
}

char *SNVX_GetFileVersion(const char *path)
{
    if (!path || !*path)
        return nullptr;
    const FileFacts f = systemFacts()->file(path);
    if (!f.exists || f.folder)
        return nullptr;
    clearText();
    if (f.fileVersion)
        putText(*f.fileVersion);
    return textBuffer;
}

char *SNVX_GetDXVersion(void)
{
    clearText();
    SystemFacts *facts = systemFacts();
    const OsVersion os = facts->osVersion();
    if (osVersionCode(os) == 7 && os.platform == OsVersion::WindowsNt && os.major == 6 && os.minor == 1) {
        putText("11");
        return textBuffer;
    }
    DxVersion v;
    if (const auto diag = facts->diagnostics())
        v = *diag;
    else
        v = dxVersionFromFiles(*facts);
    char text[32];
    if (v.letter == ' ')
        std::snprintf(text, sizeof text, "%d.%d", v.major, v.minor);
    else
        std::snprintf(text, sizeof text, "%d.%d%c", v.major, v.minor, char(std::tolower(static_cast<unsigned char>(v.letter))));
    text[9] = '\0';
    putText(text);
    return textBuffer;
}

char *SNVX_Get3DEngine(void)
{
    clearText();
    putText(osVersionCode(systemFacts()->osVersion()) == 7 ? "Spatia3D" : "Spatia DS3D EAX");
    return textBuffer;
}

} // extern "C"
