/*
 * Checks the free sound functions against an ISound that writes each call it gets into a list of
 * text lines. For every test the fake takes the place of g_pSound, so the list shows which
 * requests got through, with which arguments and in what order. The record of ids played in the
 * current frame lies outside the fixture, so it is cleared before and after each test; otherwise
 * one test's sounds would silence the next one's.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/FunSound.h"
#include "common/NullSound.h"
#include "engine/Sound.h"

namespace {

// Records what reaches the engine; each Play hands out the next handle.
class FakeSound : public ISound {
public:
    void Release() override {}
    int Play(int nId, int bLoop, int nReserved1, int nReserved2) override
    {
        calls.push_back("Play " + std::to_string(nId) + " " + std::to_string(bLoop) + " " +
                        std::to_string(nReserved1) + " " + std::to_string(nReserved2));
        return nextHandle++;
    }
    void Stop(int nHandle) override { calls.push_back("Stop " + std::to_string(nHandle)); }
    void PlayMusic(int nId, int bLoop) override
    {
        calls.push_back("PlayMusic " + std::to_string(nId) + " " + std::to_string(bLoop));
    }
    void StopMusic() override { calls.push_back("StopMusic"); }
    void SetSoundVolume(int) override {}
    void SetMusicVolume(int) override {}
    void PauseSound(bool) override {}
    void PauseMusic(bool) override {}
    void StopAll() override { calls.push_back("StopAll"); }

    std::vector<std::string> calls;
    // The first Play answers 10 and the second 11, looping or not; tests below count on these
    // numbers.
    int nextHandle = 10;
};

// The fake is the game's sound object for the test, and a new frame has begun.
class FunSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pOld = g_pSound;
        g_pSound = &m_sound;
        Fun_ClearPlayedSound();
    }
    void TearDown() override
    {
        Fun_ClearPlayedSound();
        g_pSound = m_pOld;
    }

    FakeSound m_sound;
    ISound* m_pOld = nullptr;
};

TEST_F(FunSound, ASoundPlaysOncePerFrameAndAgainNextFrame)
{
    // The result is -1 whether a one-shot sound started or was held back as a repeat, so only the
    // call list tells the two apart.
    EXPECT_EQ(Fun_PlaySound(3001, 0), -1);
    EXPECT_EQ(Fun_PlaySound(3001, 0), -1);
    EXPECT_EQ(Fun_PlaySound(3002, 0), -1);
    EXPECT_EQ(m_sound.calls, (std::vector<std::string>{"Play 3001 0 0 0", "Play 3002 0 0 0"}));

    Fun_ClearPlayedSound();
    Fun_PlaySound(3001, 0);
    EXPECT_EQ(m_sound.calls.size(), 3u);
    EXPECT_EQ(m_sound.calls.back(), "Play 3001 0 0 0");
}

TEST_F(FunSound, OnlyLoopingSoundsHandOutTheirHandle)
{
    EXPECT_EQ(Fun_PlaySound(7, 0), -1);
    // The one-shot sound above used up handle 10 although its caller got -1, so this one gets 11.
    EXPECT_EQ(Fun_PlaySound(8, 1), 11);
    EXPECT_EQ(m_sound.calls.back(), "Play 8 1 0 0");
}

TEST_F(FunSound, LoopingRequestForAnIdPlayedThisFrameDoesNotStart)
{
    Fun_PlaySound(5, 0);
    // The record goes by id alone: a one-shot play of 5 also blocks a looping one in the same
    // frame.
    EXPECT_EQ(Fun_PlaySound(5, 1), -1);
    EXPECT_EQ(m_sound.calls.size(), 1u);
}

TEST_F(FunSound, IdsOfZeroOrLessPlayNothing)
{
    // The loop flag is set so that -1 can't come from the one-shot rule.
    EXPECT_EQ(Fun_PlaySound(0, 1), -1);
    EXPECT_EQ(Fun_PlaySound(-4, 1), -1);
    Fun_PlayMusic(0, 1);
    Fun_PlayMusic(-1, 1);
    EXPECT_TRUE(m_sound.calls.empty());
}

TEST_F(FunSound, StopClearsTheHandleSoASecondStopDoesNothing)
{
    int32_t lHandle = Fun_PlaySound(9, 1);
    ASSERT_GE(lHandle, 0);
    // Equal addresses show that the handle is taken by reference and handed back as the same
    // variable, which is how -1 gets into the caller's copy.
    EXPECT_EQ(&Fun_StopSound(lHandle), &lHandle);
    EXPECT_EQ(lHandle, -1);
    Fun_StopSound(lHandle);
    EXPECT_EQ(m_sound.calls, (std::vector<std::string>{"Play 9 1 0 0", "Stop 10"}));
}

TEST_F(FunSound, MusicAndStopAllReachTheSoundObject)
{
    Fun_PlayMusic(2, 1);
    Fun_StopMusic();
    Fun_StopAllSound();
    EXPECT_EQ(m_sound.calls, (std::vector<std::string>{"PlayMusic 2 1", "StopMusic", "StopAll"}));
}

TEST_F(FunSound, WithoutASoundObjectEveryCallIsANoOp)
{
    g_pSound = GetNullSound();
    EXPECT_EQ(Fun_PlaySound(3001, 1), -1);
    int32_t lHandle = 4;
    Fun_StopSound(lHandle);
    // With the null sound object the handle is left at 4, not reset to -1.
    EXPECT_EQ(lHandle, 4);
    Fun_PlayMusic(2, 1);
    Fun_StopMusic();
    Fun_StopAllSound();
    // Nothing was marked as played while silent.
    g_pSound = &m_sound;
    // Had the silent call recorded 3001, this one would be dropped as a repeat.
    Fun_PlaySound(3001, 0);
    EXPECT_EQ(m_sound.calls, (std::vector<std::string>{"Play 3001 0 0 0"}));
}

}  // namespace
