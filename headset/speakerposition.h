#pragma once

#include <QObject>

// A point of a headset chip's speaker field, the listener's head or one of its virtual
// speakers, as properties. Every read asks the chip again and signals what changed; every write
// goes to the chip and is read back. A failed chip call goes to the owner's onCmdFailed.
class SpeakerPosition : public QObject
{
    Q_OBJECT
    Q_PROPERTY(float x READ getX WRITE setX NOTIFY onXChanged)
    Q_PROPERTY(float y READ getY WRITE setY NOTIFY onYChanged)
    Q_PROPERTY(float z READ getZ WRITE setZ NOTIFY onZChanged)
public:
    ~SpeakerPosition() override;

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

protected:
    explicit SpeakerPosition(QObject *owner);

    // The chip's calls: false when one failed.
    virtual bool readPosition(float *outX, float *outY, float *outZ) = 0;
    virtual bool writePosition(float newX, float newY, float newZ) = 0;
    virtual void reportFailure() = 0;
    // What the debug lines call this point ("Head", "Speaker 3").
    virtual QString label() const = 0;

    void refresh();
    // After the chip's place of this point changed.
    virtual void moved() {}

    float x = 0;
    float y = 0;
    float z = 0;

private:
    void write(float newX, float newY, float newZ);
};

// A virtual speaker: a numbered position with the volume the chip gives it there.
class VirtualSpeaker : public SpeakerPosition
{
    Q_OBJECT
    Q_PROPERTY(int id READ getId)
    Q_PROPERTY(int volume READ getVolume NOTIFY onVolumeChanged)
public:
    ~VirtualSpeaker() override;

    int getId() const { return id; }
    int getVolume();

signals:
    void onVolumeChanged();

protected:
    VirtualSpeaker(int id, QObject *owner);

    virtual bool readVolume(int *out) = 0;
    QString label() const override;
    // The chip gives a moved speaker another volume: the page's label follows at once.
    void moved() override { getVolume(); }

    int id;
    int volume = 0;
};
