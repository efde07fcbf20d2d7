/*
 * Binds SDL_mixer at run time by looking up its functions by name and filling a table of pointers.
 * LoadMixerLib runs Load once for the process and keeps the table, the outcome and the error text
 * together, so later callers get the same answer and a failed load is not tried again.
 */
#include "platform/kxengine/MixerLib.h"

#include <dlfcn.h>

#include <mutex>

namespace kx {

namespace {

constexpr const char* kMixerSoname = "libSDL2_mixer-2.0.so.0";

// Takes the pointer type from the field it fills. Only the first missing name is kept for the
// error text.
template <typename Fn>
bool Find(void* pLib, const char* szName, Fn& pfn, std::string& strMissing)
{
    pfn = reinterpret_cast<Fn>(dlsym(pLib, szName));
    if (!pfn && strMissing.empty())
        strMissing = szName;
    return pfn != nullptr;
}

struct SLoaded {
    SMixerLib lib{};
    bool bOk = false;
    std::string strError;
};

// Never unloaded: the mixer's threads and exit handlers may outlive any one sound object.
SLoaded Load()
{
    SLoaded out;
    // RTLD_NOW makes unresolved functions fail here instead of in the middle of playing;
    // RTLD_LOCAL keeps the library's symbols out of other libraries' lookups.
    void* pLib = dlopen(kMixerSoname, RTLD_NOW | RTLD_LOCAL);
    if (!pLib) {
        const char* szError = dlerror();
        // dlerror may return null, which a std::string must not be given.
        out.strError = szError ? szError : kMixerSoname;
        return out;
    }
    SMixerLib& m = out.lib;
    std::string strMissing;
    bool bOk = true;
    bOk &= Find(pLib, "Mix_Init", m.Init, strMissing);
    bOk &= Find(pLib, "Mix_Quit", m.Quit, strMissing);
    bOk &= Find(pLib, "Mix_OpenAudio", m.OpenAudio, strMissing);
    bOk &= Find(pLib, "Mix_CloseAudio", m.CloseAudio, strMissing);
    bOk &= Find(pLib, "Mix_AllocateChannels", m.AllocateChannels, strMissing);
    bOk &= Find(pLib, "Mix_LoadWAV_RW", m.LoadWAV_RW, strMissing);
    bOk &= Find(pLib, "Mix_FreeChunk", m.FreeChunk, strMissing);
    bOk &= Find(pLib, "Mix_VolumeChunk", m.VolumeChunk, strMissing);
    bOk &= Find(pLib, "Mix_Volume", m.Volume, strMissing);
    bOk &= Find(pLib, "Mix_PlayChannel", m.PlayChannel, strMissing);
    bOk &= Find(pLib, "Mix_HaltChannel", m.HaltChannel, strMissing);
    bOk &= Find(pLib, "Mix_Pause", m.Pause, strMissing);
    bOk &= Find(pLib, "Mix_Resume", m.Resume, strMissing);
    bOk &= Find(pLib, "Mix_LoadMUS_RW", m.LoadMUS_RW, strMissing);
    bOk &= Find(pLib, "Mix_FreeMusic", m.FreeMusic, strMissing);
    bOk &= Find(pLib, "Mix_PlayMusic", m.PlayMusic, strMissing);
    bOk &= Find(pLib, "Mix_HaltMusic", m.HaltMusic, strMissing);
    bOk &= Find(pLib, "Mix_PauseMusic", m.PauseMusic, strMissing);
    bOk &= Find(pLib, "Mix_ResumeMusic", m.ResumeMusic, strMissing);
    bOk &= Find(pLib, "Mix_PlayingMusic", m.PlayingMusic, strMissing);
    bOk &= Find(pLib, "Mix_VolumeMusic", m.VolumeMusic, strMissing);
    if (!bOk) {
        out.strError = std::string(kMixerSoname) + " has no " + strMissing;
        return out;
    }
    out.bOk = true;
    return out;
}

}  // namespace

const SMixerLib* LoadMixerLib(std::string& strError)
{
    static std::once_flag once;
    static SLoaded loaded;
    // Threads that arrive during the first load wait here until it is done.
    std::call_once(once, [] { loaded = Load(); });
    // Also empties the caller's string after a good load.
    strError = loaded.strError;
    // A partly filled table is never handed out.
    return loaded.bOk ? &loaded.lib : nullptr;
}

}  // namespace kx
