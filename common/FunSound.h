// Every sound of the game goes through these, never through ISound directly: a sound id
// plays at most once per frame however many objects ask (fifty monsters hit in one frame
// make one hit sound). All of them do nothing while there is no sound object.
#pragma once
#include <cstdint>

// A handle of a looping sound, or -1: only looping sounds hand out a handle, for a later
// Fun_StopSound. -1 also when the id is 0 or less or already played this frame.
int32_t Fun_PlaySound(int32_t lSoundId, int32_t bLoop);
// Stops the sound of a handle of 0 or more and sets the handle to -1.
int32_t& Fun_StopSound(int32_t& lHandle);
// Ids of 0 or less play nothing.
void Fun_PlayMusic(int32_t lMusicId, int32_t lArg);
void Fun_StopMusic();
void Fun_StopAllSound();
// The frame loop calls this at the start of every frame, so each id may play once again.
void Fun_ClearPlayedSound();
