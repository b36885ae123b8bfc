#include "libs/osconflib/osconflib.h"
#include "libs/osconflib/simosconf.h"

// The entry points PLX7264 binds by name, over the simulated driver.

#define OSCONF_API extern "C" __attribute__((visibility("default")))

OSCONF_API int ConfLibInit(void)
{
    return SimOsConfDriver::instance().init();
}

OSCONF_API int ConfLibUnInit(void)
{
    return SimOsConfDriver::instance().uninit();
}

OSCONF_API int CreateDeviceList(void)
{
    return SimOsConfDriver::instance().createDeviceList();
}

OSCONF_API int GetDeviceCount(int direction, int *count)
{
    return SimOsConfDriver::instance().deviceCount(direction, count);
}

OSCONF_API int GetDeviceById(int direction, int index, ConfLibDevice *device)
{
    return SimOsConfDriver::instance().deviceById(direction, index, device);
}

OSCONF_API int PropertyControl(ConfLibDevice device, const char16_t *name, void **output, void **input, int set)
{
    return SimOsConfDriver::instance().propertyControl(device, name, output, input, set);
}

OSCONF_API int RegisterCallbackFunction(ConfLibNotify routine, int flags)
{
    return SimOsConfDriver::instance().registerCallback(routine, flags);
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
