#pragma once

#include "headset/speakerposition.h"

struct SonivexHandle;
class CM108AH;

// One of the eight virtual speakers of the CM108AH chip, at a Cartesian position around the
// listener.
class Cm108ahVirtualSpeaker : public VirtualSpeaker
{
    Q_OBJECT
public:
    Cm108ahVirtualSpeaker(int id, SonivexHandle *handle, CM108AH *owner);
    ~Cm108ahVirtualSpeaker() override;

private:
    bool readPosition(float *outX, float *outY, float *outZ) override;
    bool writePosition(float newX, float newY, float newZ) override;
    bool readVolume(int *out) override;
    void reportFailure() override;

    CM108AH *owner;
    SonivexHandle *handle;
};

// The listener's head in the CM108AH chip's speaker field.
class Cm108ahVirtualSpeakerHead : public SpeakerPosition
{
    Q_OBJECT
public:
    Cm108ahVirtualSpeakerHead(SonivexHandle *handle, CM108AH *owner);
    ~Cm108ahVirtualSpeakerHead() override;

private:
    bool readPosition(float *outX, float *outY, float *outZ) override;
    bool writePosition(float newX, float newY, float newZ) override;
    void reportFailure() override;
    QString label() const override { return QStringLiteral("Head"); }

    CM108AH *owner;
    SonivexHandle *handle;
};
