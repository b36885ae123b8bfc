#pragma once

#include <QString>

class AudioPlayer;
class EditingPlayer;
class Mixer;
class SoundCapture;
namespace sonivex {
class TestSoundOutput;
}

// The system's sound: players, capture, the mixer and the speaker test's output. They link Qt
// Multimedia, the sound server's client and ALSA, several megabytes that a program which never
// plays or records a sound should not map, so they live in a module of their own
// (libkelm_sound.so beside libkelm_platform.so), loaded the first time a sound is wanted.
struct SoundModule
{
    // The caller owns what these make.
    AudioPlayer *(*audioPlayer)();
    EditingPlayer *(*editingPlayer)();
    SoundCapture *(*capture)();
    // These live as long as the program.
    Mixer *(*mixer)();
    sonivex::TestSoundOutput *(*testSoundOutput)();
};

// The module's entries; null when it cannot be loaded (a warning says why, once per look-up).
const SoundModule *soundModule();
// Where the module is looked for: the folder of libkelm_platform.so unless one is set here. A
// new folder is looked in at the next use; a module already loaded stays in memory.
void setSoundModuleFolder(const QString &folder);
QString soundModuleFolder();

// What the module exports, the one name looked up in it.
extern "C" const SoundModule *kelm_sound_module();
