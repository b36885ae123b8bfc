#include "headset/speakerposition.h"

#include "headset/cm108ah.h"

SpeakerPosition::SpeakerPosition(QObject *owner) : QObject(owner) {}

SpeakerPosition::~SpeakerPosition() = default;

void SpeakerPosition::refresh()
{
    float nx = 0, ny = 0, nz = 0;
    if (!readPosition(&nx, &ny, &nz)) {
        reportFailure();
        return;
    }
    const bool xMoved = nx != x, yMoved = ny != y, zMoved = nz != z;
    x = nx;
    y = ny;
    z = nz;
    if (xMoved)
        emit onXChanged();
    if (yMoved)
        emit onYChanged();
    if (zMoved)
        emit onZChanged();
    qCDebug(lcHeadset).noquote() << label() << x << y << z;
    if (xMoved || yMoved || zMoved)
        moved();
}

float SpeakerPosition::getX()
{
    refresh();
    return x;
}

float SpeakerPosition::getY()
{
    refresh();
    return y;
}

float SpeakerPosition::getZ()
{
    refresh();
    return z;
}

void SpeakerPosition::write(float newX, float newY, float newZ)
{
    if (writePosition(newX, newY, newZ))
        refresh();
    else
        reportFailure();
}

void SpeakerPosition::setX(float value)
{
    refresh();
    write(value, y, z);
}

void SpeakerPosition::setY(float value)
{
    refresh();
    write(x, value, z);
}

void SpeakerPosition::setZ(float value)
{
    refresh();
    write(x, y, value);
}

void SpeakerPosition::setPosition(float nx, float ny, float nz)
{
    write(nx, ny, nz);
}

VirtualSpeaker::VirtualSpeaker(int id, QObject *owner) : SpeakerPosition(owner), id(id) {}

VirtualSpeaker::~VirtualSpeaker() = default;

QString VirtualSpeaker::label() const
{
    return QStringLiteral("Speaker %1").arg(id);
}

int VirtualSpeaker::getVolume()
{
    int value = 0;
    if (!readVolume(&value)) {
        reportFailure();
        return 0;
    }
    if (value != volume) {
        volume = value;
        emit onVolumeChanged();
    }
    qCDebug(lcHeadset).noquote() << label() << volume;
    return value;
}
