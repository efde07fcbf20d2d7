// The SDL_mixer calls the sound makes, from the library loaded the first time an audio device
// opens: without a device (a server, CI, the tests) the mixer and the decoders it pulls in
// (MIDI, tracker, Ogg, Opus and theirs) are never loaded, which is a good part of the start.
#pragma once
#include <string>

#include <SDL_mixer.h>

namespace kx {

struct SMixerLib {
    decltype(&::Mix_Init) Init;
    decltype(&::Mix_Quit) Quit;
    decltype(&::Mix_OpenAudio) OpenAudio;
    decltype(&::Mix_CloseAudio) CloseAudio;
    decltype(&::Mix_AllocateChannels) AllocateChannels;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&::Mix_FreeChunk) FreeChunk;
    decltype(&::Mix_VolumeChunk) VolumeChunk;
    decltype(&::Mix_Volume) Volume;
    decltype(&::Mix_PlayChannel) PlayChannel;
    decltype(&::Mix_HaltChannel) HaltChannel;
    decltype(&::Mix_Pause) Pause;
    decltype(&::Mix_Resume) Resume;
    decltype(&::Mix_LoadMUS_RW) LoadMUS_RW;
    decltype(&::Mix_FreeMusic) FreeMusic;
    decltype(&::Mix_PlayMusic) PlayMusic;
    decltype(&::Mix_HaltMusic) HaltMusic;
    decltype(&::Mix_PauseMusic) PauseMusic;
    decltype(&::Mix_ResumeMusic) ResumeMusic;
    decltype(&::Mix_PlayingMusic) PlayingMusic;
    decltype(&::Mix_VolumeMusic) VolumeMusic;
};

// The mixer's calls, loaded on the first ask and kept for the process; null with the reason in
// strError when the library or one of its calls is missing.
const SMixerLib* LoadMixerLib(std::string& strError);

}  // namespace kx
