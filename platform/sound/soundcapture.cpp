#include "platform/sound/soundcapture.h"

#include "platform/sound/soundmodule.h"

namespace {

SoundCapture::Factory &installedCaptureFactory()
{
    static SoundCapture::Factory factory;
    return factory;
}

// Without the sound module there is no input: nothing starts.
class NoCapture : public SoundCapture
{
public:
    SoundFormat chooseFormat(const SoundFormat &requested) override { return requested; }
    bool start(QIODevice *) override { return false; }
    void stop() override {}
    qint64 processedUSecs() const override { return 0; }
    void setNotifyInterval(int) override {}
};

} // namespace

std::unique_ptr<SoundCapture> SoundCapture::create()
{
    if (installedCaptureFactory())
        return installedCaptureFactory()();
    if (const SoundModule *module = soundModule())
        return std::unique_ptr<SoundCapture>(module->capture());
    return std::make_unique<NoCapture>();
}

void SoundCapture::setFactory(Factory factory)
{
    installedCaptureFactory() = std::move(factory);
}
