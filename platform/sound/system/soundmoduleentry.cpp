#include "platform/sound/soundmodule.h"

#include "platform/sound/system/systemsound.h"

namespace {

AudioPlayer *newMediaAudioPlayer()
{
    return new MediaAudioPlayer;
}

constexpr SoundModule systemSound = {newMediaAudioPlayer, newMediaEditingPlayer, newAudioSourceCapture, alsaMixer,
                                     sonivex::desktopSoundOutput};

} // namespace

extern "C" __attribute__((visibility("default"))) const SoundModule *kelm_sound_module()
{
    return &systemSound;
}
