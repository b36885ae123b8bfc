#include "platform/mixer/mixer.h"

#include "platform/sound/soundmodule.h"

namespace {

Mixer *installedMixer = nullptr;

// Without the sound module no line can be reached.
class NoMixer : public Mixer
{
public:
    std::optional<double> level(Line) override { return std::nullopt; }
    bool setLevel(Line, double) override { return false; }
};

} // namespace

Mixer *Mixer::instance()
{
    if (installedMixer)
        return installedMixer;
    if (const SoundModule *module = soundModule())
        return module->mixer();
    static NoMixer none;
    return &none;
}

void Mixer::setInstance(Mixer *mixer)
{
    installedMixer = mixer;
}

std::optional<double> FakeMixer::level(Line line)
{
    if (!reachable)
        return std::nullopt;
    return line == Line::Speakers ? speakers : microphone;
}

bool FakeMixer::setLevel(Line line, double value)
{
    if (!reachable || value < 0.0 || value > 1.0)
        return false;
    (line == Line::Speakers ? speakers : microphone) = value;
    if (line == Line::Microphone)
        ++microphoneSets;
    return true;
}

