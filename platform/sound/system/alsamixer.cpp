#include "platform/mixer/mixer.h"
#include "platform/sound/system/systemsound.h"

#include <QLoggingCategory>

#include <alsa/asoundlib.h>

#include <cmath>
#include <cstdarg>

Q_LOGGING_CATEGORY(lcMixer, "kelm.mixer")

namespace {

void quietAlsa(const char *, int, const char *, int, const char *, ...) {}

// The default card's mixer, opened for one operation.
class AlsaHandle
{
public:
    AlsaHandle()
    {
        snd_lib_error_set_handler(quietAlsa);
        if (snd_mixer_open(&handle, 0) < 0) {
            handle = nullptr;
            return;
        }
        if (snd_mixer_attach(handle, "default") < 0 || snd_mixer_selem_register(handle, nullptr, nullptr) < 0
            || snd_mixer_load(handle) < 0) {
            snd_mixer_close(handle);
            handle = nullptr;
        }
    }
    ~AlsaHandle()
    {
        if (handle)
            snd_mixer_close(handle);
    }

    // The "Master" or "Capture" element, else the first one with a volume of that direction.
    snd_mixer_elem_t *element(Mixer::Line line) const
    {
        if (!handle)
            return nullptr;
        const bool capture = line == Mixer::Line::Microphone;
        const char *preferred = capture ? "Capture" : "Master";
        snd_mixer_elem_t *first = nullptr;
        for (snd_mixer_elem_t *e = snd_mixer_first_elem(handle); e; e = snd_mixer_elem_next(e)) {
            const bool has = capture ? snd_mixer_selem_has_capture_volume(e) : snd_mixer_selem_has_playback_volume(e);
            if (!has)
                continue;
            if (qstrcmp(snd_mixer_selem_get_name(e), preferred) == 0)
                return e;
            if (!first)
                first = e;
        }
        return first;
    }

private:
    snd_mixer_t *handle = nullptr;
};

class AlsaMixer : public Mixer
{
public:
    std::optional<double> level(Line line) override;
    bool setLevel(Line line, double level) override;
};

} // namespace

Mixer *alsaMixer()
{
    static AlsaMixer desktop;
    return &desktop;
}

std::optional<double> AlsaMixer::level(Line line)
{
    AlsaHandle mixer;
    snd_mixer_elem_t *e = mixer.element(line);
    if (!e)
        return std::nullopt;
    long low = 0;
    long high = 0;
    long value = 0;
    int status = 0;
    if (line == Line::Microphone) {
        snd_mixer_selem_get_capture_volume_range(e, &low, &high);
        status = snd_mixer_selem_get_capture_volume(e, SND_MIXER_SCHN_FRONT_LEFT, &value);
    } else {
        snd_mixer_selem_get_playback_volume_range(e, &low, &high);
        status = snd_mixer_selem_get_playback_volume(e, SND_MIXER_SCHN_FRONT_LEFT, &value);
    }
    if (status < 0 || high <= low)
        return std::nullopt;
    return double(value - low) / double(high - low);
}

bool AlsaMixer::setLevel(Line line, double level)
{
    if (level < 0.0 || level > 1.0)
        return false;
    AlsaHandle mixer;
    snd_mixer_elem_t *e = mixer.element(line);
    if (!e)
        return false;
    long low = 0;
    long high = 0;
    if (line == Line::Microphone)
        snd_mixer_selem_get_capture_volume_range(e, &low, &high);
    else
        snd_mixer_selem_get_playback_volume_range(e, &low, &high);
    const long value = low + std::lround(level * double(high - low));
    const int status = line == Line::Microphone ? snd_mixer_selem_set_capture_volume_all(e, value)
                                                : snd_mixer_selem_set_playback_volume_all(e, value);
    if (status < 0)
        qCInfo(lcMixer) << "cannot set the volume:" << snd_strerror(status);
    return status >= 0;
}
