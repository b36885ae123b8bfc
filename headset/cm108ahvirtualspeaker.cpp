#include "headset/cm108ahvirtualspeaker.h"

#include "headset/cm108ah.h"
#include "libs/sonivex/sonivex.h"

Cm108ahVirtualSpeaker::Cm108ahVirtualSpeaker(int id, SonivexHandle *handle, CM108AH *owner)
    : QObject(owner), owner(owner), handle(handle), id(id)
{
    if (SNVX_GetVSpeakerPosition(handle, id, &x, &y, &z) && SNVX_GetVSpeakerVolume(handle, unsigned(id), &volume))
        qCDebug(lcHeadset) << "Speaker" << id << x << y << z << volume;
    else
        emit owner->onCmdFailed();
}

Cm108ahVirtualSpeaker::~Cm108ahVirtualSpeaker() = default;

void Cm108ahVirtualSpeaker::refresh()
{
    float nx = 0, ny = 0, nz = 0;
    if (!SNVX_GetVSpeakerPosition(handle, id, &nx, &ny, &nz)) {
        emit owner->onCmdFailed();
        return;
    }
    if (nx != x) {
        x = nx;
        emit onXChanged();
    }
    if (ny != y) {
        y = ny;
        emit onYChanged();
    }
    if (nz != z) {
        z = nz;
        emit onZChanged();
    }
    qCDebug(lcHeadset) << "Speaker" << id << x << y << z;
}

float Cm108ahVirtualSpeaker::getX()
{
    refresh();
    return x;
}

float Cm108ahVirtualSpeaker::getY()
{
    refresh();
    return y;
}

float Cm108ahVirtualSpeaker::getZ()
{
    refresh();
    return z;
}

void Cm108ahVirtualSpeaker::write(float newX, float newY, float newZ)
{
    if (SNVX_SetVSpeakerPosition(handle, id, newX, newY, newZ))
        refresh();
    else
        emit owner->onCmdFailed();
}

void Cm108ahVirtualSpeaker::setX(float value)
{
    refresh();
    write(value, y, z);
}

void Cm108ahVirtualSpeaker::setY(float value)
{
    refresh();
    write(x, value, z);
}

void Cm108ahVirtualSpeaker::setZ(float value)
{
    refresh();
    write(x, y, value);
}

void Cm108ahVirtualSpeaker::setPosition(float nx, float ny, float nz)
{
    write(nx, ny, nz);
}

int Cm108ahVirtualSpeaker::getVolume()
{
    int value = 0;
    if (!SNVX_GetVSpeakerVolume(handle, unsigned(id), &value)) {
        emit owner->onCmdFailed();
        return 0;
    }
    if (value != volume) {
        volume = value;
        emit onVolumeChanged();
    }
    qCDebug(lcHeadset) << "Speaker" << id << volume;
    return value;
}

Cm108ahVirtualSpeakerHead::Cm108ahVirtualSpeakerHead(SonivexHandle *handle, CM108AH *owner)
    : QObject(owner), owner(owner), handle(handle)
{
    if (SNVX_GetVSpeakerHeadPosition(handle, &x, &y, &z))
        qCDebug(lcHeadset) << "Head" << x << y << z;
    else
        emit owner->onCmdFailed();
}

Cm108ahVirtualSpeakerHead::~Cm108ahVirtualSpeakerHead() = default;

void Cm108ahVirtualSpeakerHead::refresh()
{
    float nx = 0, ny = 0, nz = 0;
    if (!SNVX_GetVSpeakerHeadPosition(handle, &nx, &ny, &nz)) {
        emit owner->onCmdFailed();
        return;
    }
    if (nx != x) {
        x = nx;
        emit onXChanged();
    }
    if (ny != y) {
        y = ny;
        emit onYChanged();
    }
    if (nz != z) {
        z = nz;
        emit onZChanged();
    }
    qCDebug(lcHeadset) << "Head" << x << y << z;
}

float Cm108ahVirtualSpeakerHead::getX()
{
    refresh();
    return x;
}

float Cm108ahVirtualSpeakerHead::getY()
{
    refresh();
    return y;
}

float Cm108ahVirtualSpeakerHead::getZ()
{
    refresh();
    return z;
}

void Cm108ahVirtualSpeakerHead::write(float newX, float newY, float newZ)
{
    if (SNVX_SetVSpeakerHeadPosition(handle, newX, newY, newZ))
        refresh();
    else
        emit owner->onCmdFailed();
}

void Cm108ahVirtualSpeakerHead::setX(float value)
{
    refresh();
    write(value, y, z);
}

void Cm108ahVirtualSpeakerHead::setY(float value)
{
    refresh();
    write(x, value, z);
}

void Cm108ahVirtualSpeakerHead::setZ(float value)
{
    refresh();
    write(x, y, value);
}

void Cm108ahVirtualSpeakerHead::setPosition(float nx, float ny, float nz)
{
    write(nx, ny, nz);
}
