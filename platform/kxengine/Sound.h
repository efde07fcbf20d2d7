// Sound effects and music over SDL2_mixer, loaded when a device opens. Effects load from the VSound pack on first play and
// stay loaded; a music track streams from its file bytes, which live as long as it plays.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/ResMgr.h"
#include "engine/Sound.h"
#include "platform/kxengine/EngineObject.h"
#include "platform/kxengine/SoundHandles.h"
#include "platform/kxengine/SoundTable.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace kx {

struct SMixerLib;

// True when the folder (the system's /dev/snd) holds a playback device this process may
// write to: without one only a sound server can play.
bool HasPlaybackDevice(const char* szDeviceFolder);

class CSound final : public CEngineObject, public ISound {
public:
    // Opens the audio device and the mixer with nChannels channels; null (after a log line)
    // when there is no device, and the game runs silent.
    static CSound* Open(IResScript* pSoundScript, IFileSystem* pFileSystem, int nChannels, ILog* pLog);
    ~CSound() override;
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    // Stops everything and closes the device; the engine frees the object later.
    void Release() override;
    int Play(int nId, int bLoop, int nReserved1, int nReserved2) override;
    void Stop(int nHandle) override;
    void PlayMusic(int nId, int bLoop) override;
    void StopMusic() override;
    void SetSoundVolume(int nVolume) override;
    void SetMusicVolume(int nVolume) override;
    void PauseSound(bool bPause) override;
    void PauseMusic(bool bPause) override;
    void StopAll() override;

    // The id of the music track loaded now, 0 when none.
    int GetMusicId() const { return m_nMusicId; }
    bool IsMusicPlaying() const;
    const CSoundTable& GetTable() const { return m_table; }

private:
    CSound(IFileSystem* pFileSystem, int nChannels, ILog* pLog);
    Mix_Chunk* ChunkFor(const SSoundRecord& rec);
    bool ReadSource(const SSoundRecord& rec, std::vector<uint8_t>& data);
    // Logs a sound that cannot be used, once, and never tries it again.
    void Refuse(int nId, const char* szWhy, const char* szDetail);
    void FreeMusic();
    void Shutdown();

    IFileSystem* m_pFileSystem;
    ILog* m_pLog;
    CSoundTable m_table;
    CSoundHandles m_handles;
    bool m_bOpen = false;
    const SMixerLib* m_pMix = nullptr;  // set while open
    std::unordered_map<int, Mix_Chunk*> m_chunks;
    std::unordered_set<int> m_refused;
    int m_nSoundVolume = 100;
    int m_nMusicVolume = 100;
    bool m_bSoundPaused = false;
    bool m_bMusicPaused = false;
    _Mix_Music* m_pMusic = nullptr;
    std::vector<uint8_t> m_musicBytes;
    int m_nMusicId = 0;
    int m_nMusicOwnVolume = 100;
};

}  // namespace kx
