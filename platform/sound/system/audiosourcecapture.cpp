#include "platform/sound/soundcapture.h"

#include "platform/sound/system/systemsound.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>

namespace {

QAudioFormat::SampleFormat toQt(SoundFormat::Sample sample)
{
    switch (sample) {
    case SoundFormat::UInt8:
        return QAudioFormat::UInt8;
    case SoundFormat::Int16:
        return QAudioFormat::Int16;
    case SoundFormat::Int32:
        return QAudioFormat::Int32;
    case SoundFormat::Float:
        return QAudioFormat::Float;
    }
    return QAudioFormat::Int16;
}

SoundFormat fromQt(const QAudioFormat &format)
{
    SoundFormat result;
    result.sampleRate = format.sampleRate();
    result.channels = format.channelCount();
    switch (format.sampleFormat()) {
    case QAudioFormat::UInt8:
        result.sample = SoundFormat::UInt8;
        break;
    case QAudioFormat::Int32:
        result.sample = SoundFormat::Int32;
        break;
    case QAudioFormat::Float:
        result.sample = SoundFormat::Float;
        break;
    default:
        result.sample = SoundFormat::Int16;
        break;
    }
    return result;
}

QAudioFormat toQt(const SoundFormat &format)
{
    QAudioFormat result;
    result.setSampleRate(format.sampleRate);
    result.setChannelCount(format.channels);
    result.setSampleFormat(toQt(format.sample));
    return result;
}

// QAudioSource on the default input. Without a sound server there is no input, or it fails
// with OpenError at start; both leave the sink empty.
class AudioSourceCapture : public SoundCapture
{
public:
    AudioSourceCapture()
    {
        notifyTimer.setInterval(1000);
        connect(&notifyTimer, &QTimer::timeout, this, &SoundCapture::notify);
    }
    ~AudioSourceCapture() override { stop(); }

    SoundFormat chooseFormat(const SoundFormat &requested) override
    {
        device = QMediaDevices::defaultAudioInput();
        format = toQt(requested);
        if (device.isNull()) {
            qCWarning(lcSound) << "no audio input";
            return requested;
        }
        if (!device.isFormatSupported(format)) {
            qCWarning(lcSound) << "default format not supported try to use nearest";
            format = nearest(requested);
        }
        return fromQt(format);
    }

    bool start(QIODevice *sink) override
    {
        stop();
        if (device.isNull())
            device = QMediaDevices::defaultAudioInput();
        if (device.isNull() || !sink)
            return false;
        if (!format.isValid())
            format = device.preferredFormat();
        source = std::make_unique<QAudioSource>(device, format);
        source->start(sink);
        if (source->error() != QAudio::NoError) {
            qCWarning(lcSound) << "audio input failed to open:" << source->error();
            source.reset();
            return false;
        }
        connect(source.get(), &QAudioSource::stateChanged, this, [this](QAudio::State) {
            if (source && source->error() != QAudio::NoError)
                qCWarning(lcSound) << "audio input stopped:" << source->error();
        });
        notifyTimer.start();
        return true;
    }

    void stop() override
    {
        notifyTimer.stop();
        if (source) {
            source->stop();
            source.reset();
        }
    }

    qint64 processedUSecs() const override { return source ? source->processedUSecs() : 0; }

    void setNotifyInterval(int milliseconds) override { notifyTimer.setInterval(std::max(1, milliseconds)); }

private:
    // The requested rate, channels and sample type where the input offers them, else its own.
    QAudioFormat nearest(const SoundFormat &requested) const
    {
        QAudioFormat candidate = device.preferredFormat();
        candidate.setSampleRate(std::clamp(requested.sampleRate, device.minimumSampleRate(),
                                           std::max(device.minimumSampleRate(), device.maximumSampleRate())));
        candidate.setChannelCount(std::clamp(requested.channels, device.minimumChannelCount(),
                                             std::max(device.minimumChannelCount(), device.maximumChannelCount())));
        if (device.supportedSampleFormats().contains(toQt(requested.sample)))
            candidate.setSampleFormat(toQt(requested.sample));
        return device.isFormatSupported(candidate) ? candidate : device.preferredFormat();
    }

    QAudioDevice device;
    QAudioFormat format;
    std::unique_ptr<QAudioSource> source;
    QTimer notifyTimer;
};

} // namespace

SoundCapture *newAudioSourceCapture()
{
    return new AudioSourceCapture;
}
