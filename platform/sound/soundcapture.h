#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;

// A PCM sample layout, little-endian (the byte order of every machine we build for).
struct SoundFormat
{
    enum Sample { UInt8, Int16, Int32, Float };

    int sampleRate = 44100;
    int channels = 1;
    Sample sample = Int16;

    int bytesPerSample() const { return sample == UInt8 ? 1 : sample == Int16 ? 2 : 4; }
    int bytesPerFrame() const { return bytesPerSample() * channels; }
    bool isValid() const { return sampleRate > 0 && channels > 0; }
    bool operator==(const SoundFormat &o) const
    {
        return sampleRate == o.sampleRate && channels == o.channels && sample == o.sample;
    }
    bool operator!=(const SoundFormat &o) const { return !(*this == o); }
};

// Records the default microphone into a device the caller owns. The system's capture goes
// through QtMultimedia; tests install a factory of their own so nothing needs a sound card.
class SoundCapture : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<SoundCapture>()>;

    static std::unique_ptr<SoundCapture> create();
    // An empty factory goes back to the system's capture.
    static void setFactory(Factory factory);

    // The format start() will record in: the requested one when the input takes it, otherwise
    // the closest one it offers (with a warning in the log).
    virtual SoundFormat chooseFormat(const SoundFormat &requested) = 0;
    // Starts writing samples in the chosen format into sink (opened for writing). False when
    // there is no input or it cannot be opened; nothing is written then.
    virtual bool start(QIODevice *sink) = 0;
    virtual void stop() = 0;
    // Microseconds of audio recorded since start().
    virtual qint64 processedUSecs() const = 0;
    // notify() comes every interval milliseconds while recording.
    virtual void setNotifyInterval(int milliseconds) = 0;

signals:
    void notify();

protected:
    explicit SoundCapture(QObject *parent = nullptr) : QObject(parent) {}
};
