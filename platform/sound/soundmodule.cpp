#include "platform/sound/soundmodule.h"

#include "platform/sound/audioplayer.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <mutex>

namespace {

constexpr char moduleFile[] = "libkelm_sound.so";

struct ModuleLookup
{
    std::mutex lock;
    QString folder; // empty: beside this library
    bool lookedUp = false;
    const SoundModule *entries = nullptr;
};

ModuleLookup &lookup()
{
    static ModuleLookup state;
    return state;
}

// The folder of the file this code was loaded from: libkelm_platform.so, in the build tree and
// in an install alike.
QString platformFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&soundModuleFolder), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

const SoundModule *loadModule(const QString &folder)
{
    const QString path = folder + QLatin1Char('/') + QLatin1String(moduleFile);
    // Never closed: players it made may live until the program ends.
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        qCWarning(lcSound).nospace() << "cannot load the sound module, sounds stay silent: " << dlerror();
        return nullptr;
    }
    using Entry = const SoundModule *(*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, "kelm_sound_module"));
    if (!entry) {
        qCWarning(lcSound) << "the sound module" << path << "has no entry, sounds stay silent";
        return nullptr;
    }
    return entry();
}

} // namespace

const SoundModule *soundModule()
{
    ModuleLookup &state = lookup();
    std::lock_guard guard(state.lock);
    if (!state.lookedUp) {
        state.lookedUp = true;
#ifdef KELM_SOUND_LINKED
        // A build without shared libraries links the module's code into the program.
        if (state.folder.isEmpty()) {
            state.entries = kelm_sound_module();
            return state.entries;
        }
#endif
        state.entries = loadModule(state.folder.isEmpty() ? platformFolder() : state.folder);
    }
    return state.entries;
}

void setSoundModuleFolder(const QString &folder)
{
    ModuleLookup &state = lookup();
    std::lock_guard guard(state.lock);
    state.folder = folder;
    state.lookedUp = false;
    state.entries = nullptr;
}

QString soundModuleFolder()
{
    ModuleLookup &state = lookup();
    std::lock_guard guard(state.lock);
    return state.folder.isEmpty() ? platformFolder() : state.folder;
}
