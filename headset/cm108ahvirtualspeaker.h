#pragma once

#include <QObject>

struct SonivexHandle;
class CM108AH;

// One of the eight virtual speakers of the CM108AH chip, at a Cartesian position around the
// listener. Coordinate reads ask the chip first; failures go to the owner's onCmdFailed.
class Cm108ahVirtualSpeaker : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int id READ getId)
    Q_PROPERTY(float x READ getX WRITE setX NOTIFY onXChanged)
    Q_PROPERTY(float y READ getY WRITE setY NOTIFY onYChanged)
    Q_PROPERTY(float z READ getZ WRITE setZ NOTIFY onZChanged)
    Q_PROPERTY(int volume READ getVolume NOTIFY onVolumeChanged)
public:
    Cm108ahVirtualSpeaker(int id, SonivexHandle *handle, CM108AH *owner);
    ~Cm108ahVirtualSpeaker() override;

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
    void refresh();
    void write(float newX, float newY, float newZ);

    CM108AH *owner;
    SonivexHandle *handle;
    int id;
    float x = 0;
    float y = 0;
    float z = 0;
    int volume = 0;
};

// The listener's head in the CM108AH chip's speaker field.
class Cm108ahVirtualSpeakerHead : public QObject
{
    Q_OBJECT
    Q_PROPERTY(float x READ getX WRITE setX NOTIFY onXChanged)
    Q_PROPERTY(float y READ getY WRITE setY NOTIFY onYChanged)
    Q_PROPERTY(float z READ getZ WRITE setZ NOTIFY onZChanged)
public:
    Cm108ahVirtualSpeakerHead(SonivexHandle *handle, CM108AH *owner);
    ~Cm108ahVirtualSpeakerHead() override;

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
    void write(float newX, float newY, float newZ);

    CM108AH *owner;
    SonivexHandle *handle;
    float x = 0;
    float y = 0;
    float z = 0;
};
