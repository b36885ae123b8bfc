#include "platform/sound/audioplayer.h"

#include "platform/sound/soundmodule.h"

Q_LOGGING_CATEGORY(lcSound, "kelm.sound")

namespace {

AudioPlayer::Factory &installedFactory()
{
    static AudioPlayer::Factory factory;
    return factory;
}

// Without the sound module: plays nothing, and a file played has ended at once, so whoever
// waits for its end goes on.
class SilentAudioPlayer : public AudioPlayer
{
public:
    void setSource(const QString &path) override { file = path; }
    QString source() const override { return file; }
    void play() override
    {
        if (!file.isEmpty())
            QMetaObject::invokeMethod(this, [this] { emit finished(); }, Qt::QueuedConnection);
    }
    void stop() override {}
    void clear() override { file.clear(); }
    bool isStopped() const override { return true; }

private:
    QString file;
};

} // namespace

std::unique_ptr<AudioPlayer> AudioPlayer::create()
{
    if (installedFactory())
        return installedFactory()();
    if (const SoundModule *module = soundModule())
        return std::unique_ptr<AudioPlayer>(module->audioPlayer());
    return std::make_unique<SilentAudioPlayer>();
}

void AudioPlayer::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}
