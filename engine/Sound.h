// The engine's sound and music player.
#pragma once

// Sounds and music by id of "Sound.res".
class ISound {
public:
    virtual void Release() = 0;
    // A handle, or -1 when nothing plays.
    virtual int Play(int nId, int bLoop, int nReserved1, int nReserved2) = 0;
    virtual void Stop(int nHandle) = 0;
    virtual void PlayMusic(int nId, int bLoop) = 0;
    virtual void StopMusic() = 0;
    // 0..100; 0 is silent.
    virtual void SetSoundVolume(int nVolume) = 0;
    virtual void SetMusicVolume(int nVolume) = 0;
    virtual void PauseSound(bool bPause) = 0;
    virtual void PauseMusic(bool bPause) = 0;
    virtual void StopAll() = 0;

protected:
    ~ISound() = default;
};
