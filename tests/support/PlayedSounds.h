// A sound device that plays nothing and writes down the ids it was asked to play.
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
    void SetSoundVolume(int) override {}
    void SetMusicVolume(int) override {}
    void PauseSound(bool) override {}
    void PauseMusic(bool) override {}
    void StopAll() override {}

    std::vector<int> played;
};

}  // namespace test
