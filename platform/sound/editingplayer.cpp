#include "platform/sound/editingplayer.h"

#include "platform/sound/soundmodule.h"

#include <utility>

namespace {

EditingPlayer::Factory &installedEditingFactory()
{
    static EditingPlayer::Factory factory;
    return factory;
}

// Without the sound module every file fails to load, as one the system cannot play would.
class SilentEditingPlayer : public EditingPlayer
{
public:
    void setSource(const QString &fileName) override
    {
        file = fileName;
        if (current != LoadingState)
            emit stateChanged(LoadingState, std::exchange(current, LoadingState));
        const State loaded = fileName.isEmpty() ? StoppedState : ErrorState;
        emit stateChanged(loaded, std::exchange(current, loaded));
    }
    QString source() const override { return file; }
    void play() override {}
    void pause() override {}
    void stop() override {}
    void seek(qint64) override {}
    qint64 totalTime() const override { return 0; }
    qint64 currentTime() const override { return 0; }
    State state() const override { return current; }
    void setTickInterval(int milliseconds) override { interval = milliseconds; }
    int tickInterval() const override { return interval; }

private:
    QString file;
    State current = StoppedState;
    int interval = 25;
};

} // namespace

std::unique_ptr<EditingPlayer> EditingPlayer::create()
{
    if (installedEditingFactory())
        return installedEditingFactory()();
    if (const SoundModule *module = soundModule())
        return std::unique_ptr<EditingPlayer>(module->editingPlayer());
    return std::make_unique<SilentEditingPlayer>();
}

void EditingPlayer::setFactory(Factory factory)
{
    installedEditingFactory() = std::move(factory);
}
