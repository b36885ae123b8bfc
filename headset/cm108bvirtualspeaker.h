#pragma once

#include <QObject>

struct Plx7264Context;
class CM108B;

// One of the eight virtual speakers of the CM108B chip, which the library keeps as a distance
// and an angle. y is kept but never reaches the chip. Failures go to the owner's onCmdFailed.
class Cm108bVirtualSpeaker : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int id READ getId)
    Q_PROPERTY(float x READ getX WRITE setX NOTIFY onXChanged)
    Q_PROPERTY(float y READ getY WRITE setY NOTIFY onYChanged)
    Q_PROPERTY(float z READ getZ WRITE setZ NOTIFY onZChanged)
    Q_PROPERTY(int volume READ getVolume NOTIFY onVolumeChanged)
public:
    Cm108bVirtualSpeaker(int id, Plx7264Context *context, CM108B *owner);
    ~Cm108bVirtualSpeaker() override;

    int getId() const { return id; }
    float getX();
    float getY();
    float getZ();
    void setX(float value);
    void setY(float value);
    void setZ(float value);
    int getVolume();

signals:
    void onXChanged();
    void onYChanged();
    void onZChanged();
    void onVolumeChanged();

public slots:
    void setPosition(float x, float y, float z);

private:
    int index() const { return id >= 0 && id <= 7 ? id : 7; }
    bool writeGeometry(float newX, float newZ);
    bool readGeometry(float *outX, float *outZ);
    bool volumeByDistance(float atX, float atZ, int *out);
    void refresh();
    void write(float newX, float newZ);

    CM108B *owner;
    Plx7264Context *context;
    int id;
    float x = 0;
    float y = 0;
    float z = 0;
    int volume = 0;
};

// The CM108B chip has no head position: the head stays at the origin whatever is written.
class Cm108bVirtualSpeakerHead : public QObject
{
    Q_OBJECT
    Q_PROPERTY(float x READ getX WRITE setX NOTIFY onXChanged)
    Q_PROPERTY(float y READ getY WRITE setY NOTIFY onYChanged)
    Q_PROPERTY(float z READ getZ WRITE setZ NOTIFY onZChanged)
public:
    Cm108bVirtualSpeakerHead(Plx7264Context *context, CM108B *owner);
    ~Cm108bVirtualSpeakerHead() override;

    float getX();
    float getY();
    float getZ();
    void setX(float value);
    void setY(float value);
    void setZ(float value);

signals:
    void onXChanged();
    void onYChanged();
    void onZChanged();

public slots:
    void setPosition(float x, float y, float z);

private:
    void refresh();

    CM108B *owner;
    Plx7264Context *context;
    float x = 0;
    float y = 0;
    float z = 0;
};
