#include "libs/osconflib/osconflib.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <dlfcn.h>

// The entry points PLX7264 binds by name, over the simulated driver.

namespace {

// What a system without the driver answers: it starts, and lists no devices.
class NoDriver : public OsConfDriver
{
public:
    int init() override { return 0; }
    int uninit() override { return 0; }
    int createDeviceList() override { return 0; }
    int deviceCount(int direction, int *count) override
    {
        if (!count || (direction != ConfLibRender && direction != ConfLibCapture))
            return 1;
        *count = 0;
        return 0;
    }
    int deviceById(int, int, ConfLibDevice *) override { return 1; }
    int propertyControl(ConfLibDevice, const char16_t *, void **, void **, int) override { return 1; }
    int registerCallback(ConfLibNotify, int flags) override { return flags == 0 ? 0 : 1; }
};

// The simulated devices' driver: found in the program when it has their library, else loaded
// from beside this library (a program that knows PLX7264 alone).
OsConfDriver *findDriver()
{
    using Entry = OsConfDriver *(*)();
    auto entry = reinterpret_cast<Entry>(dlsym(RTLD_DEFAULT, "kelm_simulated_osconf_driver"));
    Dl_info info{};
    if (!entry && dladdr(reinterpret_cast<void *>(&findDriver), &info) != 0 && info.dli_fname) {
        const QString path = QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + QStringLiteral("/libkelm_sim.so");
        // Never closed: the driver lives as long as the program.
        if (void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL))
            entry = reinterpret_cast<Entry>(dlsym(handle, "kelm_simulated_osconf_driver"));
    }
    return entry ? entry() : nullptr;
}

OsConfDriver &driver()
{
    static OsConfDriver *const found = [] {
        static NoDriver none;
        OsConfDriver *simulated = findDriver();
        return simulated ? simulated : static_cast<OsConfDriver *>(&none);
    }();
    return *found;
}

} // namespace

#define OSCONF_API extern "C" __attribute__((visibility("default")))

OSCONF_API int ConfLibInit(void)
{
    return driver().init();
}

OSCONF_API int ConfLibUnInit(void)
{
    return driver().uninit();
}

OSCONF_API int CreateDeviceList(void)
{
    return driver().createDeviceList();
}

OSCONF_API int GetDeviceCount(int direction, int *count)
{
    return driver().deviceCount(direction, count);
}

OSCONF_API int GetDeviceById(int direction, int index, ConfLibDevice *device)
{
    return driver().deviceById(direction, index, device);
}

OSCONF_API int PropertyControl(ConfLibDevice device, const char16_t *name, void **output, void **input, int set)
{
    return driver().propertyControl(device, name, output, input, set);
}

OSCONF_API int RegisterCallbackFunction(ConfLibNotify routine, int flags)
{
    return driver().registerCallback(routine, flags);
}

// Present because the library has them; nothing calls them.
OSCONF_API int ShowAsioPanel(void)
{
    return 1;
}

OSCONF_API int PlayTestSound(void)
{
    return 1;
}

OSCONF_API int StopTestSound(void)
{
    return 1;
}

OSCONF_API int CloseTestSound(void)
{
    return 1;
}
