#include "hidrex/cm108ah.h"

#include "libs/sonivex/sonivex.h"

namespace Hidrex {

CM108AH::~CM108AH()
{
    release();
}

void CM108AH::fail(const char *text)
{
    error = QString::fromLatin1(text);
    onFailure();
}

bool CM108AH::initialize()
{
    if (SNVX_GetInterface(&handle))
        return true;
    handle = nullptr;
    fail("Fail to initialize SNVX_GetInterface.");
    return false;
}

void CM108AH::release()
{
    if (handle)
        SNVX_ReleaseInterface(&handle);
    handle = nullptr;
}

void CM108AH::setEqEnabled(bool on)
{
    if (!SNVX_SetEQStatus(handle, on ? 1 : 0))
        fail("Fail to execute setEqEnabled.");
}

void CM108AH::setEqGain(const int gains[10])
{
    if (!SNVX_SetEQGain(handle, gains))
        fail("Fail to execute setEqGain.");
}

void CM108AH::setEqMode(int mode)
{
    if (!SNVX_SetEQMode(handle, mode))
        fail("Fail to execute setEqMode.");
}

void CM108AH::setVSpeakerEnabled(bool on)
{
    if (!SNVX_SetVSpeakerState(handle, on ? 1 : 0))
        fail("Fail to execute setVSpeakerEnabled.");
}

} // namespace Hidrex
