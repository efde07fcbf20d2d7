// What g_pSound points at while the game runs silent (no sound object, or before and after the
// engine's): it plays nothing and hands out no handle.
#pragma once
#include "engine/Sound.h"

class CNullSound : public ISound {
public:
    void Release() override {}
    int Play(int, int, int, int) override { return -1; }
    void Stop(int) override {}
    void PlayMusic(int, int) override {}
    void StopMusic() override {}
    void SetSoundVolume(int) override {}
    void SetMusicVolume(int) override {}
    void PauseSound(bool) override {}
    void PauseMusic(bool) override {}
    void StopAll() override {}
};

ISound* GetNullSound();
