#pragma once

// The outside configuration library of the CM108B audio driver, as PLX7264 uses it: found by
// name and bound by name. Texts are UTF-16 (char16_t), since wchar_t is four bytes here.

#ifdef __cplusplus
extern "C" {
#endif

// A device of the driver: its id, type (1, 4, 7 playback kinds, 2 recording), a value passed
// through, and a flag.
typedef struct ConfLibDevice
{
    int id;
    int type;
    int value;
    int flag;
} ConfLibDevice;

enum { ConfLibRender = 0, ConfLibCapture = 1 };

typedef void (*ConfLibNotify)(void);

typedef int (*ConfLibInitFn)(void);
typedef int (*ConfLibUnInitFn)(void);
typedef int (*GetDeviceByIdFn)(int direction, int index, ConfLibDevice *device);
// set 1: the value is at the start of output[0]; set 0: the answer comes back there as
// zero-terminated decimal text. input is null or the list of input buffers.
typedef int (*PropertyControlFn)(ConfLibDevice device, const char16_t *name, void **output, void **input, int set);
typedef int (*RegisterCallbackFunctionFn)(ConfLibNotify routine, int flags);
typedef int (*GetDeviceCountFn)(int direction, int *count);
typedef int (*CreateDeviceListFn)(void);
typedef int (*ShowAsioPanelFn)(void);
typedef int (*PlayTestSoundFn)(void);
typedef int (*StopTestSoundFn)(void);
typedef int (*CloseTestSoundFn)(void);

#ifdef __cplusplus
}

// The driver behind the entry points, one call each. Ours is the simulated one of the simulated
// devices' library, which the library finds by its entry kelm_simulated_osconf_driver (no Linux
// driver has these effects); without it the driver has no devices.
class OsConfDriver
{
public:
    virtual ~OsConfDriver() = default;
    virtual int init() = 0;
    virtual int uninit() = 0;
    virtual int createDeviceList() = 0;
    virtual int deviceCount(int direction, int *count) = 0;
    virtual int deviceById(int direction, int index, ConfLibDevice *device) = 0;
    virtual int propertyControl(ConfLibDevice device, const char16_t *name, void **output, void **input, int set) = 0;
    virtual int registerCallback(ConfLibNotify routine, int flags) = 0;
};
#endif
