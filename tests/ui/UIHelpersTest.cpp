/*
 * Checks the small UI helpers for word breaks, colour text and click sounds. The sound test swaps
 * the global sound player for a recording one and puts the silent one back at the end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/NullSound.h"
#include "engine/Sound.h"
#include "ui/UIHelpers.h"

namespace {

TEST(UIHelpers, OnlyLettersDigitsAndTheApostropheHoldAWordTogether)
{
    for (uint16_t w : {uint16_t('a'), uint16_t('z'), uint16_t('A'), uint16_t('Z'), uint16_t('0'), uint16_t('9'),
                       uint16_t('\'')})
        EXPECT_FALSE(IsBreakChar(w)) << w;
    // A GBK pair passes as lead * 256 + trail, so it always breaks, even where its trail byte is a letter.
    for (uint16_t w : {uint16_t(' '), uint16_t('-'), uint16_t('.'), uint16_t('`'), uint16_t('{'), uint16_t('@'),
                       uint16_t('['), uint16_t(0), uint16_t(0xD6D0), uint16_t(0xB061)})
        EXPECT_TRUE(IsBreakChar(w)) << w;

    EXPECT_TRUE(IsLetter('q'));
    EXPECT_TRUE(IsLetter('Q'));
    // The neighbours of both letter ranges, and 0xC1, which is 'A' with the high bit set.
    for (int n : {int('0'), int('\''), int('@'), int('['), int('`'), int('{'), 0xC1})
        EXPECT_FALSE(IsLetter(n)) << n;
}

TEST(UIHelpers, ColoursBecomeSixUpperCaseHexDigits)
{
    // A 16-bit colour keeps fewer bits, so 0x123456 comes back changed: green 0x34 reads 35 and
    // blue 0x56 reads 52.
    const struct {
        uint32_t dwRGB;
        const char* szHex;
    } kColours[] = {
        {0xFFFFFF, "FFFFFF"}, {0x000000, "000000"}, {0xFF0000, "FF0000"}, {0x123456, "123552"},
        {0x0000FF, "0000FF"},
    };
    for (const auto& c : kColours) {
        // Six digits and the terminator; the x filling would show up any digit left unwritten.
        char szBuf[7] = "xxxxxx";
        FormatColourHex(szBuf, sizeof(szBuf), CColor16(c.dwRGB));
        EXPECT_STREQ(szBuf, c.szHex);
    }
}

// Hears what is played and stopped; the rest does nothing, as the silent sound does.
class FakeSound : public CNullSound {
public:
    int Play(int nId, int bLoop, int, int) override
    {
        // Packs both arguments into one number: sound 6 looped is 61.
        m_Played.push_back(nId * 10 + bLoop);
        return 40 + nId;
    }
    void Stop(int nHandle) override { m_Stopped.push_back(nHandle); }
    std::vector<int> m_Played;
    std::vector<int> m_Stopped;
};

TEST(UIHelpers, ClickSoundsGiveAHandleOnlyWhenLoopingAndStopClearsIt)
{
    FakeSound sound;
    g_pUISound = GetNullSound();
    EXPECT_EQ(UIPlaySound(5, 1), -1);  // no sound player: silence

    g_pUISound = &sound;
    EXPECT_EQ(UIPlaySound(0, 1), -1);
    EXPECT_EQ(UIPlaySound(-3, 0), -1);
    EXPECT_EQ(UIPlaySound(5, 0), -1);
    EXPECT_EQ(UIPlaySound(6, 1), 46);
    // Ids of 0 and below never reach the player. Sound 5 does, but without looping its handle is
    // not returned.
    EXPECT_EQ(sound.m_Played, (std::vector<int>{50, 61}));

    int nHandle = 46;
    UIStopSound(nHandle);
    EXPECT_EQ(nHandle, -1);
    // The handle is already -1, so nothing is sent; 0 below still counts as a handle.
    UIStopSound(nHandle);
    int nZero = 0;
    UIStopSound(nZero);
    EXPECT_EQ(nZero, -1);
    EXPECT_EQ(sound.m_Stopped, (std::vector<int>{46, 0}));
    // The global outlives the local sound, so it must not keep pointing at it.
    g_pUISound = GetNullSound();
}

}  // namespace
