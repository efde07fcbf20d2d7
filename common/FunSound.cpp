#include "common/FunSound.h"

#include <map>

#include "common/EngineGlobals.h"
#include "common/NullSound.h"
#include "engine/Sound.h"

namespace {

// The ids played this frame.
std::map<int32_t, int32_t> s_mapPlayedSound;

// A silent game marks nothing as played and keeps the handles it is given.
bool Silent()
{
    return g_pSound == GetNullSound();
}

}  // namespace

int32_t Fun_PlaySound(int32_t lSoundId, int32_t bLoop)
{
    if (lSoundId <= 0 || Silent())
        return -1;
    if (s_mapPlayedSound.count(lSoundId))
        return -1;
    s_mapPlayedSound[lSoundId] = 1;
    int32_t lHandle = g_pSound->Play(lSoundId, bLoop, 0, 0);
    return bLoop ? lHandle : -1;
}

int32_t& Fun_StopSound(int32_t& lHandle)
{
    if (lHandle >= 0 && !Silent()) {
        g_pSound->Stop(lHandle);
        lHandle = -1;
    }
    return lHandle;
}

void Fun_PlayMusic(int32_t lMusicId, int32_t lArg)
{
    if (lMusicId > 0)
        g_pSound->PlayMusic(lMusicId, lArg);
}

void Fun_StopMusic()
{
    g_pSound->StopMusic();
}

void Fun_StopAllSound()
{
    g_pSound->StopAll();
}

void Fun_ClearPlayedSound()
{
    s_mapPlayedSound.clear();
}
