#include "headset/cm108bvirtualspeaker.h"

#include "headset/cm108ah.h"
#include "headset/cm108b.h"
#include "headset/cm108bgeometry.h"
#include "libs/plx7264/plx7264.h"

Cm108bVirtualSpeaker::Cm108bVirtualSpeaker(int id, Plx7264Context *context, CM108B *owner)
    : VirtualSpeaker(id, owner), owner(owner), context(context)
{
    if (readGeometry(&x, &z) && volumeByDistance(x, z, &volume))
        qCDebug(lcHeadset) << "Speaker" << id << x << y << z << volume;
    else
        reportFailure();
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

bool Cm108bVirtualSpeaker::readPosition(float *outX, float *outY, float *outZ)
{
    *outY = y;
    return readGeometry(outX, outZ);
}

bool Cm108bVirtualSpeaker::writePosition(float newX, float, float newZ)
{
    return writeGeometry(newX, newZ);
}

bool Cm108bVirtualSpeaker::readVolume(int *out)
{
    return volumeByDistance(x, z, out);
}

void Cm108bVirtualSpeaker::reportFailure()
{
    emit owner->onCmdFailed();
}

Cm108bVirtualSpeakerHead::Cm108bVirtualSpeakerHead(Plx7264Context *context, CM108B *owner)
    : SpeakerPosition(owner), owner(owner), context(context)
{
    qCDebug(lcHeadset) << "Head" << x << y << z;
}

Cm108bVirtualSpeakerHead::~Cm108bVirtualSpeakerHead() = default;

bool Cm108bVirtualSpeakerHead::readPosition(float *outX, float *outY, float *outZ)
{
    *outX = *outY = *outZ = 0;
    return true;
}

void Cm108bVirtualSpeakerHead::reportFailure()
{
    emit owner->onCmdFailed();
}
