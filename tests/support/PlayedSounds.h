// A sound device that plays nothing and writes down the ids it was asked to play and the
// volumes it was given.
#pragma once
#include <vector>

#include "engine/Sound.h"

namespace test {

class PlayedSounds : public ISound {
public:
    void Release() override {}
    int Play(int nId, int, int, int) override
    {
        played.push_back(nId);
        return -1;
    }
    void Stop(int) override {}
    void PlayMusic(int, int) override {}
    void StopMusic() override {}
    void SetSoundVolume(int nVolume) override { nSoundVolume = nVolume; }
    void SetMusicVolume(int nVolume) override { nMusicVolume = nVolume; }
    void PauseSound(bool) override {}
    void PauseMusic(bool) override {}
    void StopAll() override {}

    std::vector<int> played;
    // The last volumes set; -1 before any.
    int nSoundVolume = -1;
    int nMusicVolume = -1;
};

}  // namespace test
