#pragma once

#include "headset/speakerposition.h"

struct Plx7264Context;
class CM108B;

// One of the eight virtual speakers of the CM108B chip, which the library keeps as a distance
// and an angle. y is kept but never reaches the chip.
class Cm108bVirtualSpeaker : public VirtualSpeaker
{
    Q_OBJECT
public:
    Cm108bVirtualSpeaker(int id, Plx7264Context *context, CM108B *owner);
    ~Cm108bVirtualSpeaker() override;

private:
    int index() const { return id >= 0 && id <= 7 ? id : 7; }
    bool writeGeometry(float newX, float newZ);
    bool readGeometry(float *outX, float *outZ);
    bool volumeByDistance(float atX, float atZ, int *out);
    bool readPosition(float *outX, float *outY, float *outZ) override;
    bool writePosition(float newX, float newY, float newZ) override;
    bool readVolume(int *out) override;
    void reportFailure() override;

    CM108B *owner;
    Plx7264Context *context;
};

// The CM108B chip has no head position: the head stays at the origin whatever is written.
class Cm108bVirtualSpeakerHead : public SpeakerPosition
{
    Q_OBJECT
public:
    Cm108bVirtualSpeakerHead(Plx7264Context *context, CM108B *owner);
    ~Cm108bVirtualSpeakerHead() override;

private:
    bool readPosition(float *outX, float *outY, float *outZ) override;
    bool writePosition(float, float, float) override { return true; }
    void reportFailure() override;
    QString label() const override { return QStringLiteral("Head"); }

    CM108B *owner;
    Plx7264Context *context;
};
