#include "headset/cm108bvirtualspeaker.h"

#include "headset/cm108ah.h"
#include "headset/cm108b.h"
#include "headset/cm108bgeometry.h"
#include "libs/plx7264/plx7264.h"

Cm108bVirtualSpeaker::Cm108bVirtualSpeaker(int id, Plx7264Context *context, CM108B *owner)
    : QObject(owner), owner(owner), context(context), id(id)
{
    if (readGeometry(&x, &z) && volumeByDistance(x, z, &volume))
        qCDebug(lcHeadset) << "Speaker" << id << x << y << z << volume;
    else
        emit owner->onCmdFailed();
}

Cm108bVirtualSpeaker::~Cm108bVirtualSpeaker() = default;

bool Cm108bVirtualSpeaker::writeGeometry(float newX, float newZ)
{
    const bool distanceSet =
        PLX7264_SetVSpeakerDist(context, index(), Cm108bGeometry::distanceOf(newX, newZ)) == 1;
    const bool angleSet = PLX7264_SetVSpeakerAngle(context, index(), Cm108bGeometry::angleOf(newX, newZ)) == 1;
    return distanceSet && angleSet;
}

bool Cm108bVirtualSpeaker::readGeometry(float *outX, float *outZ)
{
    int distance = 0;
    int angle = 0;
    const bool distanceRead = PLX7264_GetVSpeakerDist(context, index(), &distance) == 1;
    const bool angleRead = PLX7264_GetVSpeakerAngle(context, index(), &angle) == 1;
    Cm108bGeometry::positionOf(distance, angle, outX, outZ);
    return distanceRead && angleRead;
}

bool Cm108bVirtualSpeaker::volumeByDistance(float atX, float atZ, int *out)
{
    int v = 0;
    const bool ok = PLX7264_GetVSpeakerVolumeByDist(context, Cm108bGeometry::distanceOf(atX, atZ), &v) == 1;
    *out = v;
    return ok;
}

void Cm108bVirtualSpeaker::refresh()
{
    float nx = 0, nz = 0;
    if (!readGeometry(&nx, &nz)) {
        emit owner->onCmdFailed();
        return;
    }
    if (nx != x) {
        x = nx;
        emit onXChanged();
    }
    if (nz != z) {
        z = nz;
        emit onZChanged();
    }
    qCDebug(lcHeadset) << "Speaker" << id << x << y << z;
}

float Cm108bVirtualSpeaker::getX()
{
    refresh();
    return x;
}

float Cm108bVirtualSpeaker::getY()
{
    refresh();
    return y;
}

float Cm108bVirtualSpeaker::getZ()
{
    refresh();
    return z;
}

void Cm108bVirtualSpeaker::write(float newX, float newZ)
{
    if (writeGeometry(newX, newZ))
        refresh();
    else
        emit owner->onCmdFailed();
}

void Cm108bVirtualSpeaker::setX(float value)
{
    refresh();
    write(value, z);
}

void Cm108bVirtualSpeaker::setY(float value)
{
    Q_UNUSED(value);
    refresh();
    write(x, z);
}

void Cm108bVirtualSpeaker::setZ(float value)
{
    refresh();
    write(x, value);
}

void Cm108bVirtualSpeaker::setPosition(float nx, float ny, float nz)
{
    Q_UNUSED(ny);
    write(nx, nz);
}

int Cm108bVirtualSpeaker::getVolume()
{
    int value = 0;
    if (!volumeByDistance(x, z, &value)) {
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

Cm108bVirtualSpeakerHead::Cm108bVirtualSpeakerHead(Plx7264Context *context, CM108B *owner)
    : QObject(owner), owner(owner), context(context)
{
    qCDebug(lcHeadset) << "Head" << x << y << z;
}

Cm108bVirtualSpeakerHead::~Cm108bVirtualSpeakerHead() = default;

void Cm108bVirtualSpeakerHead::refresh()
{
    if (x != 0) {
        x = 0;
        emit onXChanged();
    }
    if (y != 0) {
        y = 0;
        emit onYChanged();
    }
    if (z != 0) {
        z = 0;
        emit onZChanged();
    }
    qCDebug(lcHeadset) << "Head" << x << y << z;
}

float Cm108bVirtualSpeakerHead::getX()
{
    refresh();
    return x;
}

float Cm108bVirtualSpeakerHead::getY()
{
    refresh();
    return y;
}

float Cm108bVirtualSpeakerHead::getZ()
{
    refresh();
    return z;
}

void Cm108bVirtualSpeakerHead::setX(float)
{
    refresh();
    refresh();
}

void Cm108bVirtualSpeakerHead::setY(float)
{
    refresh();
    refresh();
}

void Cm108bVirtualSpeakerHead::setZ(float)
{
    refresh();
    refresh();
}

void Cm108bVirtualSpeakerHead::setPosition(float, float, float)
{
    refresh();
}
