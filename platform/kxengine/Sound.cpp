#include "platform/kxengine/Sound.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "platform/kxengine/BufferedFile.h"
#include "platform/kxengine/EngineParts.h"
#include "platform/kxengine/MixerLib.h"

namespace kx {

static_assert(CSoundTable::kMixerMax == MIX_MAX_VOLUME);

namespace {

constexpr int kMaxChannels = 256;
constexpr int kRate = 44100;
constexpr int kChunkSamples = 1024;

// The drivers to try when there is no sound card: SDL's own order would go on to ALSA and
// sndio, which print their failures to the terminal, and ALSA's device watch then holds up
// closing the audio by a tenth of a second.
constexpr const char* kServerDrivers = "pulseaudio,pipewire";

// Asks SDL for audio, through the sound servers only when no card can play and no driver
// was named (SDL_AUDIODRIVER).
bool InitAudio(ILog* pLog)
{
    const bool bCard = SDL_GetHint(SDL_HINT_AUDIODRIVER) || HasPlaybackDevice("/dev/snd");
    if (!bCard)
        SDL_SetHint(SDL_HINT_AUDIODRIVER, kServerDrivers);
    const bool bOk = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!bCard)
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    // No device is the normal case on a server or in CI: a plain line, not an error.
    if (!bOk && pLog)
        pLog->Write("Sound: no audio device (%s), running silent",
                    bCard ? SDL_GetError() : "no sound card and no sound server");
    return bOk;
}

}  // namespace

bool HasPlaybackDevice(const char* szDeviceFolder)
{
    // ALSA names its playback devices pcmC<card>D<device>p.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(szDeviceFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string strName = it->path().filename().string();
        if (strName.rfind("pcmC", 0) == 0 && strName.back() == 'p' && access(it->path().c_str(), W_OK) == 0)
            return true;
    }
    return false;
}

CSound::CSound(IFileSystem* pFileSystem, int nChannels, ILog* pLog)
    : m_pFileSystem(pFileSystem), m_pLog(pLog), m_handles(nChannels)
{
}

CSound* CSound::Open(IResScript* pSoundScript, IFileSystem* pFileSystem, int nChannels, ILog* pLog)
{
    if (!pSoundScript || !pFileSystem) {
        if (pLog)
            pLog->WriteError("Sound: no Sound.res or no VSound file system");
        return nullptr;
    }
    if (nChannels <= 0 || nChannels > kMaxChannels) {
        if (pLog)
            pLog->WriteError("Sound: %d channels asked for", nChannels);
        return nullptr;
    }
    // Read first: a damaged table is said so also where no audio device would play it.
    CSoundTable table;
    table.Load(pSoundScript, pLog);
    if (!InitAudio(pLog))
        return nullptr;
    // Only a device to play on is worth the mixer's library.
    std::string strMixerError;
    const SMixerLib* pMix = LoadMixerLib(strMixerError);
    if (!pMix) {
        if (pLog)
            pLog->Write("Sound: cannot load the mixer (%s), running silent", strMixerError.c_str());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Ogg support is wanted for music; WAV needs no decoder, so a missing one is no failure.
    pMix->Init(MIX_INIT_OGG);
    if (pMix->OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, kChunkSamples) != 0) {
        if (pLog)
            pLog->Write("Sound: cannot open the mixer (%s), running silent", Mix_GetError());
        pMix->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    pMix->AllocateChannels(nChannels);
    CSound* pSound = new CSound(pFileSystem, nChannels, pLog);
    pSound->m_pMix = pMix;
    pSound->m_bOpen = true;
    pSound->m_table = std::move(table);
    return pSound;
}

CSound::~CSound()
{
    Shutdown();
}

void CSound::Release()
{
    Shutdown();
}

void CSound::Shutdown()
{
    if (!m_bOpen)
        return;
    m_pMix->HaltChannel(-1);
    m_handles.CloseAll();
    FreeMusic();
    for (auto& entry : m_chunks)
        m_pMix->FreeChunk(entry.second);
    m_chunks.clear();
    m_pMix->CloseAudio();
    m_pMix->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_bOpen = false;
}

void CSound::Refuse(int nId, const char* szWhy, const char* szDetail)
{
    if (!m_refused.insert(nId).second)
        return;
    if (m_pLog)
        m_pLog->WriteError("Sound %d: %s (%s)", nId, szWhy, szDetail);
}

bool CSound::ReadSource(const SSoundRecord& rec, std::vector<uint8_t>& data)
{
    if (!ReadWholeFile(m_pFileSystem, rec.strSrc.c_str(), data) || data.empty()) {
        Refuse(rec.nId, "cannot read", rec.strSrc.c_str());
        return false;
    }
    return true;
}

Mix_Chunk* CSound::ChunkFor(const SSoundRecord& rec)
{
    auto it = m_chunks.find(rec.nId);
    if (it != m_chunks.end())
        return it->second;
    if (m_refused.count(rec.nId))
        return nullptr;
    if (rec.bMusic) {
        // A whole track decoded into memory would be a waste: tracks go through PlayMusic.
        Refuse(rec.nId, "is a music track", rec.strSrc.c_str());
        return nullptr;
    }
    std::vector<uint8_t> data;
    if (!ReadSource(rec, data))
        return nullptr;
    // The chunk decodes the bytes into its own samples, so they can go afterwards.
    SDL_RWops* pRw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    Mix_Chunk* pChunk = pRw ? m_pMix->LoadWAV_RW(pRw, 1) : nullptr;
    if (!pChunk) {
        Refuse(rec.nId, "cannot load", Mix_GetError());
        return nullptr;
    }
    m_pMix->VolumeChunk(pChunk, CSoundTable::MixerVolume(100, rec.nVolume));
    m_chunks.emplace(rec.nId, pChunk);
    return pChunk;
}

int CSound::Play(int nId, int bLoop, int, int)
{
    if (!m_bOpen)
        return -1;
    const SSoundRecord* pRec = m_table.Find(nId);
    if (!pRec)
        return -1;
    Mix_Chunk* pChunk = ChunkFor(*pRec);
    if (!pChunk)
        return -1;
    int nChannel = m_pMix->PlayChannel(-1, pChunk, bLoop ? -1 : 0);
    if (nChannel < 0)
        return -1;
    // While the window is inactive new sounds wait with the rest.
    if (m_bSoundPaused)
        m_pMix->Pause(nChannel);
    int nHandle = m_handles.Open(nChannel);
    if (nHandle < 0)
        m_pMix->HaltChannel(nChannel);
    return nHandle;
}

void CSound::Stop(int nHandle)
{
    if (!m_bOpen)
        return;
    int nChannel = m_handles.ChannelOf(nHandle);
    if (nChannel < 0)
        return;
    m_pMix->HaltChannel(nChannel);
    m_handles.Close(nChannel);
}

void CSound::FreeMusic()
{
    if (m_pMusic) {
        m_pMix->HaltMusic();
        m_pMix->FreeMusic(m_pMusic);
        m_pMusic = nullptr;
    }
    // Only once the stream is gone may its bytes go.
    m_musicBytes.clear();
    m_musicBytes.shrink_to_fit();
    m_nMusicId = 0;
}

void CSound::PlayMusic(int nId, int bLoop)
{
    if (!m_bOpen)
        return;
    const SSoundRecord* pRec = m_table.Find(nId);
    if (!pRec || m_refused.count(nId))
        return;
    if (!pRec->bMusic) {
        Refuse(nId, "is not a music track", pRec->strSrc.c_str());
        return;
    }
    // The same track asked for again (the next scene has the same music) plays on.
    if (m_pMusic && m_nMusicId == nId && m_pMix->PlayingMusic())
        return;
    FreeMusic();
    if (!ReadSource(*pRec, m_musicBytes))
        return;
    SDL_RWops* pRw = SDL_RWFromConstMem(m_musicBytes.data(), static_cast<int>(m_musicBytes.size()));
    m_pMusic = pRw ? m_pMix->LoadMUS_RW(pRw, 1) : nullptr;
    if (!m_pMusic) {
        Refuse(nId, "cannot load", Mix_GetError());
        FreeMusic();
        return;
    }
    m_nMusicId = nId;
    m_nMusicOwnVolume = pRec->nVolume;
    m_pMix->VolumeMusic(CSoundTable::MixerVolume(m_nMusicVolume, m_nMusicOwnVolume));
    if (m_pMix->PlayMusic(m_pMusic, bLoop ? -1 : 1) != 0) {
        Refuse(nId, "cannot play", Mix_GetError());
        FreeMusic();
        return;
    }
    if (m_bMusicPaused)
        m_pMix->PauseMusic();
}

void CSound::StopMusic()
{
    if (m_bOpen)
        FreeMusic();
}

bool CSound::IsMusicPlaying() const
{
    return m_bOpen && m_pMusic && m_pMix->PlayingMusic() != 0;
}

void CSound::SetSoundVolume(int nVolume)
{
    m_nSoundVolume = std::clamp(nVolume, 0, 100);
    if (m_bOpen)
        m_pMix->Volume(-1, CSoundTable::MixerVolume(m_nSoundVolume, 100));
}

void CSound::SetMusicVolume(int nVolume)
{
    m_nMusicVolume = std::clamp(nVolume, 0, 100);
    if (m_bOpen)
        m_pMix->VolumeMusic(CSoundTable::MixerVolume(m_nMusicVolume, m_nMusicOwnVolume));
}

void CSound::PauseSound(bool bPause)
{
    m_bSoundPaused = bPause;
    if (!m_bOpen)
        return;
    if (bPause)
        m_pMix->Pause(-1);
    else
        m_pMix->Resume(-1);
}

void CSound::PauseMusic(bool bPause)
{
    m_bMusicPaused = bPause;
    if (!m_bOpen)
        return;
    if (bPause)
        m_pMix->PauseMusic();
    else
        m_pMix->ResumeMusic();
}

void CSound::StopAll()
{
    if (!m_bOpen)
        return;
    m_pMix->HaltChannel(-1);
    m_handles.CloseAll();
    FreeMusic();
}

CEngineObject* NewSound(IResScript* pSoundScript, IFileSystem* pFileSystem, int nChannels, ILog* pLog,
                        ISound** ppOut)
{
    if (!ppOut)
        return nullptr;
    *ppOut = nullptr;
    CSound* pSound = CSound::Open(pSoundScript, pFileSystem, nChannels, pLog);
    if (!pSound)
        return nullptr;
    *ppOut = pSound;
    return pSound;
}

}  // namespace kx
