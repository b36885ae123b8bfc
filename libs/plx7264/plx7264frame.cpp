#include "libs/plx7264/plx7264frame.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int bufferSize = 1024;
constexpr int featureBufferSize = 2048;
constexpr char confLibFile[] = "libosConfLib.so";

std::string &confLibOverride()
{
    static std::string path;
    return path;
}

// The folder of the module this code is in: the library, or the program that links it.
std::string ownFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&ownFolder), &info) || !info.dli_fname)
        return std::string();
    std::string file = info.dli_fname;
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

void *loadConfLib()
{
    if (!confLibOverride().empty())
        return dlopen(confLibOverride().c_str(), RTLD_NOW | RTLD_LOCAL);
    // The driver's library beside ours first, as the system's library search has it.
    const std::string folder = ownFolder();
    if (!folder.empty()) {
        if (void *lib = dlopen((folder + "/" + confLibFile).c_str(), RTLD_NOW | RTLD_LOCAL))
            return lib;
    }
    return dlopen(confLibFile, RTLD_NOW | RTLD_LOCAL);
}

template <typename F>
void bind(void *library, const char *name, F *entry)
{
    *entry = reinterpret_cast<F>(dlsym(library, name));
}

bool bindAll(Plx7264Context *c)
{
    bind(c->library, "ConfLibInit", &c->ConfLibInit);
    bind(c->library, "ConfLibUnInit", &c->ConfLibUnInit);
    bind(c->library, "GetDeviceById", &c->GetDeviceById);
    bind(c->library, "PropertyControl", &c->PropertyControl);
    bind(c->library, "RegisterCallbackFunction", &c->RegisterCallbackFunction);
    bind(c->library, "GetDeviceCount", &c->GetDeviceCount);
    bind(c->library, "CreateDeviceList", &c->CreateDeviceList);
    bind(c->library, "ShowAsioPanel", &c->ShowAsioPanel);
    bind(c->library, "PlayTestSound", &c->PlayTestSound);
    bind(c->library, "StopTestSound", &c->StopTestSound);
    bind(c->library, "CloseTestSound", &c->CloseTestSound);
    // A library without the functions we call is not the driver's.
    return c->ConfLibInit && c->ConfLibUnInit && c->GetDeviceById && c->PropertyControl &&
           c->RegisterCallbackFunction && c->GetDeviceCount && c->CreateDeviceList;
}

void unload(Plx7264Context *c)
{
    if (c->ConfLibUnInit)
        c->ConfLibUnInit();
    dlclose(c->library);
    c->library = nullptr;
}

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

void readFeatures(Plx7264Context *c, const ConfLibDevice &device, int features[3])
{
    if (device.type <= 0)
        return;
    // All of it zeroed: a short answer is terminated wherever it ends.
    std::unique_ptr<char16_t[]> answer(new char16_t[featureBufferSize / 2]());
    void *output[1] = {answer.get()};
    if (c->PropertyControl(device, u"GetSupportFeature", output, nullptr, 0) != 0)
        return;
    // The driver may fill the whole buffer: the split never reads past it.
    plx7264::readFeatureAnswer(answer.get(), featureBufferSize / 2, features);
}

// False when there is no playback device at all.
bool chooseDevices(Plx7264Context *c)
{
    int n = 0;
    c->GetDeviceCount(ConfLibRender, &n);
    if (n <= 0)
        return false;
    for (int wanted : {1, 7, 4}) {
        bool found = false;
        for (int i = 0; i < n && !found; ++i) {
            ConfLibDevice d{};
            c->GetDeviceById(ConfLibRender, i, &d);
            if (d.type == wanted && d.flag == 1) {
                c->renderDevice = d;
                found = true;
            }
        }
        if (found)
            break;
    }
    int m = 0;
    c->GetDeviceCount(ConfLibCapture, &m);
    for (int i = 0; i < m; ++i) {
        ConfLibDevice d{};
        c->GetDeviceById(ConfLibCapture, i, &d);
        if (d.type == 2) {
            c->captureDevice = d;
            break;
        }
    }
    readFeatures(c, c->renderDevice, c->renderFeatures);
    readFeatures(c, c->captureDevice, c->captureFeatures);
    return true;
}

} // namespace

namespace plx7264 {

void setConfLibPath(const std::string &path)
{
    confLibOverride() = path;
}

bool readFeatureAnswer(const char16_t *answer, size_t units, int features[3])
{
    // The pieces between commas, empty ones left out, up to the terminator or the end.
    std::vector<std::u16string> list;
    std::u16string current;
    for (size_t i = 0; i < units && answer[i]; ++i) {
        if (answer[i] == u',') {
            if (!current.empty())
                list.push_back(current);
            current.clear();
        } else {
            current.push_back(answer[i]);
        }
    }
    if (!current.empty())
        list.push_back(current);
    if (list.size() <= 6)
        return false;
    features[0] = readInt(list[0].c_str());
    features[1] = readInt(list[4].c_str());
    features[2] = readInt(list[6].c_str());
    return true;
}

int readInt(const char16_t *text)
{
    const char16_t *p = text;
    while (isBlank(*p))
        ++p;
    bool negative = false;
    if (*p == u'-' || *p == u'+')
        negative = *p++ == u'-';
    long long v = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p) {
        v = v * 10 + (*p - u'0');
        if (v > 0x80000000LL)
            v = 0x80000000LL;
    }
    if (negative)
        v = -v;
    if (v > 0x7FFFFFFFLL)
        v = 0x7FFFFFFFLL;
    return int(v);
}

float readFloat(const char16_t *text)
{
    // The text is plain ASCII digits; read it without the locale's decimal point.
    std::string ascii;
    const char16_t *p = text;
    while (isBlank(*p))
        ++p;
    for (; *p && ascii.size() < 64; ++p) {
        const char16_t c = *p;
        if ((c >= u'0' && c <= u'9') || c == u'-' || c == u'+' || c == u'.' || c == u'e' || c == u'E')
            ascii.push_back(char(c));
        else
            break;
    }
    double mantissa = 0;
    double scale = 1;
    size_t i = 0;
    bool negative = false;
    if (i < ascii.size() && (ascii[i] == '-' || ascii[i] == '+'))
        negative = ascii[i++] == '-';
    for (; i < ascii.size() && ascii[i] >= '0' && ascii[i] <= '9'; ++i)
        mantissa = mantissa * 10 + (ascii[i] - '0');
    if (i < ascii.size() && ascii[i] == '.') {
        for (++i; i < ascii.size() && ascii[i] >= '0' && ascii[i] <= '9'; ++i) {
            scale /= 10;
            mantissa += (ascii[i] - '0') * scale;
        }
    }
    if (i < ascii.size() && (ascii[i] == 'e' || ascii[i] == 'E')) {
        std::u16string exponent;
        for (++i; i < ascii.size(); ++i)
            exponent.push_back(char16_t(ascii[i]));
        int e = std::min(std::max(readInt(exponent.c_str()), -60), 60);
        for (; e > 0; --e)
            mantissa *= 10;
        for (; e < 0; ++e)
            mantissa /= 10;
    }
    return float(negative ? -mantissa : mantissa);
}

bool callProperty(Plx7264Context *context, const ConfLibDevice &device, const char16_t *name, bool set, Value kind,
                  void *value, const void *input, int inputSize)
{
    if (!context || !context->PropertyControl)
        return false;
    std::unique_ptr<char[]> buffers[4];
    void *output[4];
    for (int i = 0; i < 4; ++i) {
        buffers[i].reset(new char[bufferSize]());
        output[i] = buffers[i].get();
    }
    if (input)
        std::memcpy(buffers[1].get(), input, size_t(std::min(inputSize, bufferSize)));
    void **inputList = input ? &output[1] : nullptr;
    if (set) {
        std::memcpy(buffers[0].get(), value, 4);
        return context->PropertyControl(device, name, output, inputList, 1) == 0;
    }
    const bool ok = context->PropertyControl(device, name, output, inputList, 0) == 0;
    // A driver that filled the whole buffer still leaves a terminated text.
    buffers[0][bufferSize - 1] = buffers[0][bufferSize - 2] = 0;
    const auto *answer = reinterpret_cast<const char16_t *>(buffers[0].get());
    if (kind == Value::Float) {
        const float v = ok ? readFloat(answer) : 0.0f;
        std::memcpy(value, &v, sizeof v);
    } else {
        const int v = ok ? readInt(answer) : 0;
        std::memcpy(value, &v, sizeof v);
    }
    return ok;
}

} // namespace plx7264

extern "C" {

int PLX7264_GetInterface(Plx7264Context **out)
{
    if (!out)
        return 0;
    auto *c = new (std::nothrow) Plx7264Context{};
    if (!c) {
        *out = nullptr;
        return 0;
    }
    c->library = loadConfLib();
    bool ok = false;
    if (c->library && !bindAll(c)) {
        dlclose(c->library);
        c->library = nullptr;
    }
    if (c->library) {
        if (c->ConfLibInit() != 0) {
            unload(c);
        } else if (c->CreateDeviceList() == 0) {
            ok = chooseDevices(c);
            if (!ok)
                unload(c);
        } else {
            ok = true;
        }
    }
    if (!ok) {
        delete c;
        *out = nullptr;
        return 0;
    }
    *out = c;
    return 1;
}

void PLX7264_ReleaseInterface(Plx7264Context **h)
{
    if (!h)
        return;
    if (Plx7264Context *c = *h) {
        if (c->library)
            unload(c);
        delete c;
    }
    *h = nullptr;
}

int PLX7264_RegisterNotifyRoutine(Plx7264Context *context, Plx7264NotifyRoutine routine)
{
    if (!context || !context->RegisterCallbackFunction)
        return 0;
    return context->RegisterCallbackFunction(routine, 0) == 0 ? 1 : 0;
}

} // extern "C"
