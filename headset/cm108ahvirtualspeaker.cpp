#include "headset/cm108ahvirtualspeaker.h"

#include "headset/cm108ah.h"
#include "libs/sonivex/sonivex.h"

Cm108ahVirtualSpeaker::Cm108ahVirtualSpeaker(int id, SonivexHandle *handle, CM108AH *owner)
    : VirtualSpeaker(id, owner), owner(owner), handle(handle)
{
    if (readPosition(&x, &y, &z) && readVolume(&volume))
        qCDebug(lcHeadset) << "Speaker" << id << x << y << z << volume;
    else
        reportFailure();
}

Cm108ahVirtualSpeaker::~Cm108ahVirtualSpeaker() = default;

bool Cm108ahVirtualSpeaker::readPosition(float *outX, float *outY, float *outZ)
{
    return SNVX_GetVSpeakerPosition(handle, id, outX, outY, outZ);
}

bool Cm108ahVirtualSpeaker::writePosition(float newX, float newY, float newZ)
{
    return SNVX_SetVSpeakerPosition(handle, id, newX, newY, newZ);
}

bool Cm108ahVirtualSpeaker::readVolume(int *out)
{
    return SNVX_GetVSpeakerVolume(handle, unsigned(id), out);
}

void Cm108ahVirtualSpeaker::reportFailure()
{
    emit owner->onCmdFailed();
}

Cm108ahVirtualSpeakerHead::Cm108ahVirtualSpeakerHead(SonivexHandle *handle, CM108AH *owner)
    : SpeakerPosition(owner), owner(owner), handle(handle)
{
    if (readPosition(&x, &y, &z))
        qCDebug(lcHeadset) << "Head" << x << y << z;
    else
        reportFailure();
}

Cm108ahVirtualSpeakerHead::~Cm108ahVirtualSpeakerHead() = default;

bool Cm108ahVirtualSpeakerHead::readPosition(float *outX, float *outY, float *outZ)
{
    return SNVX_GetVSpeakerHeadPosition(handle, outX, outY, outZ);
}

bool Cm108ahVirtualSpeakerHead::writePosition(float newX, float newY, float newZ)
{
    return SNVX_SetVSpeakerHeadPosition(handle, newX, newY, newZ);
}

void Cm108ahVirtualSpeakerHead::reportFailure()
{
    emit owner->onCmdFailed();
}
