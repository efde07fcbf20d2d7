/*
 * Checks a 16-bit palette through the tables it hands out: the stored base colours, a working
 * table recoloured for a change mode, and brightened tables for levels 0 to 27. Tests on the
 * fixture start from the same eight colours, and their results are compared as raw 565 words.
 * Asking for a table also selects the change mode, and that mode stays current through later
 * calls. Setting, clearing or shifting colours alters the base, so the derived tables have to
 * follow; several tests fetch a table first so that a stale one would show.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "display/Palette.h"

namespace {

constexpr int32_t kCount = 8;
// Red, green, blue, white, black, grey, orange, a dull green.
constexpr std::array<uint16_t, kCount> kColors = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410, 0xFC00, 0x4A69};
// Stands in the entries past the count, which nothing may touch.
constexpr uint16_t kUnused = 0x1234;

typedef std::array<uint16_t, kCount> Words;

class PaletteFixture : public testing::Test {
protected:
    // gtest builds a new fixture for each test, so a mode or shift left by one test cannot reach
    // the next.
    PaletteFixture() : m_pPalette(std::make_unique<CPalette>()) { Fill(*m_pPalette); }

    static void Fill(CPalette& palette)
    {
        std::array<CColor16, kCount> aColors;
        for (int32_t i = 0; i < kCount; ++i)
            aColors[i] = CColor16::FromWord(kColors[i]);
        palette.SetColors(aColors.data(), kCount);
    }

    // Copies the first eight words whatever the palette's count is, so a later call that rebuilds
    // the table cannot change a result already taken.
    static Words Entries(const CColor16* pTable)
    {
        Words words;
        for (int32_t i = 0; i < kCount; ++i)
            words[i] = pTable[i].GetWord();
        return words;
    }

    std::unique_ptr<CPalette> m_pPalette;
};

}  // namespace

TEST_F(PaletteFixture, SetColorsStoresEntriesAndCount)
{
    EXPECT_EQ(m_pPalette->GetColorCount(), kCount);
    EXPECT_EQ(Entries(m_pPalette->GetPalette(PAL_CHANGE_NONE)), kColors);
    // These compare addresses: a negative mode hands back the base table itself, not an equal
    // copy.
    EXPECT_EQ(m_pPalette->GetPalette(-3), m_pPalette->GetPalette(PAL_CHANGE_NONE));
    EXPECT_EQ(m_pPalette->GetPalette(PAL_CHANGE_NONE)[kCount].GetWord(), 0);
}

TEST_F(PaletteFixture, SetColorsClampsBadCounts)
{
    // 300 is more than the table holds, so the count stops at PALETTE_SIZE and the last entry is
    // still written.
    std::vector<CColor16> colors(300, CColor16::FromWord(kUnused));
    m_pPalette->SetColors(colors.data(), 300);
    EXPECT_EQ(m_pPalette->GetColorCount(), PALETTE_SIZE);
    EXPECT_EQ(m_pPalette->GetPalette(0)[PALETTE_SIZE - 1].GetWord(), kUnused);

    m_pPalette->SetColors(colors.data(), -4);
    EXPECT_EQ(m_pPalette->GetColorCount(), 0);
    // A null source counts as no colours even with a count of 16, and entry 0 no longer holds the
    // 0x1234 stored above.
    m_pPalette->SetColors(nullptr, 16);
    EXPECT_EQ(m_pPalette->GetColorCount(), 0);
    EXPECT_EQ(m_pPalette->GetPalette(0)[0].GetWord(), 0);
}

TEST_F(PaletteFixture, ClearColorsZeroesTheBase)
{
    m_pPalette->ClearColors();
    EXPECT_EQ(m_pPalette->GetColorCount(), 0);
    EXPECT_EQ(Entries(m_pPalette->GetPalette(0)), Words{});
}

namespace {

struct ModeCase {
    int32_t lMode;
    Words expected;
};

// gtest prints a parameter through this operator when a case fails; without it the struct would
// show as raw bytes.
std::ostream& operator<<(std::ostream& os, const ModeCase& c)
{
    return os << "mode " << c.lMode;
}

class PaletteChangeMode : public PaletteFixture, public testing::WithParamInterface<ModeCase> {};

// One expected word per entry of kColors, in the same order. Pure red has half lightness, 128 of
// 255, so its grey is 128 >> 3 = 16, 128 >> 2 = 32 and 16 again, which is 0x8410. Green and orange
// set the saturation too, so the grey entry takes the colour, while black and white have no room
// for a hue.
const ModeCase kModes[] = {
    // Saturation 0: each entry becomes the grey of its lightness.
    {PAL_CHANGE_GREY, {0x8410, 0x8410, 0x8410, 0xFFFF, 0x0000, 0x8410, 0x8410, 0x4A69}},
    // Hue 0: saturated entries turn red; greys stay grey.
    {PAL_CHANGE_RED, {0xF800, 0xF800, 0xF800, 0xFFFF, 0x0000, 0x8410, 0xF800, 0x4A49}},
    // Hue 220, full saturation, 30 lighter: black becomes a dark blue.
    {PAL_CHANGE_BLUE_LIGHT, {0x3BFF, 0x3BFF, 0x3BFF, 0xFFFF, 0x00A7, 0x3BFF, 0x3BFF, 0x023A}},
    {PAL_CHANGE_GREEN, {0x07E5, 0x07E5, 0x07E5, 0xFFFF, 0x0000, 0x07E5, 0x07E5, 0x04C3}},
    {PAL_CHANGE_ORANGE, {0xDC44, 0xDC44, 0xDC44, 0xFFFF, 0x0000, 0xDC44, 0xDC44, 0x8282}},
};

}  // namespace

TEST_P(PaletteChangeMode, RecoloursEveryEntryInUseAndKeepsTheBase)
{
    const ModeCase& c = GetParam();
    EXPECT_EQ(Entries(m_pPalette->GetPalette(c.lMode)), c.expected);
    // The recolouring goes to a separate table, so asking for no change afterwards gives the
    // original words.
    EXPECT_EQ(Entries(m_pPalette->GetPalette(PAL_CHANGE_NONE)), kColors);
}

TEST_P(PaletteChangeMode, SetColorsRebuildsForTheCurrentMode)
{
    const ModeCase& c = GetParam();
    // Called for its side effect: it makes this mode the current one before the colours are
    // cleared and set again.
    m_pPalette->GetPalette(c.lMode);
    m_pPalette->ClearColors();
    Fill(*m_pPalette);
    // Still the same mode, so only SetColors can have rebuilt the table.
    EXPECT_EQ(Entries(m_pPalette->GetPalette(c.lMode)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, PaletteChangeMode, testing::ValuesIn(kModes));

TEST_F(PaletteFixture, UnknownModeLeavesTheWorkingTableAsItWas)
{
    // Taken as a copy, because the calls below may hand back the same table.
    const Words blue = Entries(m_pPalette->GetPalette(PAL_CHANGE_BLUE_LIGHT));
    EXPECT_EQ(Entries(m_pPalette->GetPalette(6)), blue);
    EXPECT_EQ(Entries(m_pPalette->GetPalette(1000)), blue);
}

TEST_F(PaletteFixture, ChangeModeLeavesEntriesPastTheCountAlone)
{
    std::vector<CColor16> colors(PALETTE_SIZE, CColor16::FromWord(kUnused));
    m_pPalette->SetColors(colors.data(), PALETTE_SIZE);
    // The second call lowers the count to 2 while the table still holds 0x1234 further on. That
    // word is bluish (2, 17, 20), so the grey mode would visibly change any entry it touched.
    m_pPalette->SetColors(colors.data(), 2);
    const CColor16* pTable = m_pPalette->GetPalette(PAL_CHANGE_GREY);
    EXPECT_NE(pTable[0].GetWord(), kUnused);
    EXPECT_EQ(pTable[2].GetWord(), kUnused);
    EXPECT_EQ(pTable[PALETTE_SIZE - 1].GetWord(), kUnused);
}

TEST_F(PaletteFixture, ShiftRebuildsTheWorkingTableForTheSameMode)
{
    const Words before = Entries(m_pPalette->GetPalette(PAL_CHANGE_RED));
    // Shifts the base while red is still the current mode; a range of 360 covers every hue, so the
    // key colour does not matter.
    m_pPalette->ShiftHSL(0, 0, -255, false, CColor16(), 360);
    // Every entry lost its saturation, and the red mode keeps saturation; only the dull
    // green's grey keeps a trace of colour in 565 and turns faintly red.
    const Words after = Entries(m_pPalette->GetPalette(PAL_CHANGE_RED));
    EXPECT_NE(after, before);
    EXPECT_EQ(after, (Words{0x8410, 0x8410, 0x8410, 0xFFFF, 0x0000, 0x8410, 0x8410, 0x4A49}));
}

namespace {

// One call of ShiftHSL and the base it must leave. With bAbsolute the hue and saturation are set
// instead of added, and lRange is the distance in degrees from the hue of wKey within which an
// entry is changed.
struct ShiftCase {
    const char* szName;
    int32_t lLight, lHue, lSat;
    bool bAbsolute;
    uint16_t wKey;
    int32_t lRange;
    Words expected;
};

std::ostream& operator<<(std::ostream& os, const ShiftCase& c)
{
    return os << c.szName;
}

class PaletteShift : public PaletteFixture, public testing::WithParamInterface<ShiftCase> {};

// In the lighter case black gains 20: 20 >> 3 = 2 and 20 >> 2 = 5, giving 0x10A2. In the darker
// case red's hue 0 less 200 wraps to 160, a bluish green, 0x0773. In the huge case lightness
// clamps at 255, so each entry ends white whatever its hue and saturation come to.
const ShiftCase kShifts[] = {
    {"NothingChangesNothing", 0, 0, 0, false, 0x0000, 360, kColors},
    // Hues wrap past 360; lightness and saturation clamp at 0 and 255.
    {"RelativeLighterTurnedLessSaturated", 20, 120, -50, false, 0x0000, 360,
     {0x3F47, 0x39FD, 0xE9E7, 0xFFFF, 0x10A2, 0x94B2, 0x3F52, 0x630C}},
    {"RelativeDarkerTurnedBackBelowZero", -10, -200, 0, false, 0x0000, 360,
     {0x0773, 0x981D, 0xECE0, 0xF7BE, 0x0000, 0x73AE, 0x063D, 0x41E8}},
    // Hue 40 + 180, saturation 60 + 127, as magic effects shift: greys take the colour too.
    {"AbsoluteSetsHueAndSaturation", 0, 40, 60, true, 0x0000, 360,
     {0x231B, 0x231B, 0x231B, 0xFFFF, 0x0000, 0x231B, 0x231B, 0x11D0}},
    // Range 0 around red's hue 0: red and the greys (hue 0) only.
    {"RangeZeroTakesOnlyTheKeyHue", 10, 0, 0, false, 0xF800, 0,
     {0xF8A2, 0x07E0, 0x001F, 0xFFFF, 0x0841, 0x8C51, 0xFC00, 0x4A69}},
    // Range 30 around green's 120: green and the dull green, not orange at 30 or blue at 240.
    {"RangeAroundTheKeyHue", 0, 120, 0, false, 0x07E0, 30,
     {0xF800, 0x001F, 0x001F, 0xFFFF, 0x0000, 0x8410, 0xFC00, 0x4A49}},
    {"HugeDeltasStaySafe", INT32_MAX, INT32_MIN, INT32_MAX, false, 0x0000, INT32_MAX,
     {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
};

}  // namespace

TEST_P(PaletteShift, ChangesTheBaseInPlace)
{
    const ShiftCase& c = GetParam();
    m_pPalette->ShiftHSL(c.lLight, c.lHue, c.lSat, c.bAbsolute, CColor16::FromWord(c.wKey), c.lRange);
    EXPECT_EQ(Entries(m_pPalette->GetPalette(PAL_CHANGE_NONE)), c.expected);
}

// The case name becomes part of the test name, so it must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Table, PaletteShift, testing::ValuesIn(kShifts),
                         [](const testing::TestParamInfo<ShiftCase>& info) { return info.param.szName; });

TEST_F(PaletteFixture, BrightLevelsAddToEachChannelAndClamp)
{
    // Level 0 already brightens: it adds 4, 8 and 4, so black becomes 0x2104, and red's full
    // channel stays at 31.
    EXPECT_EQ(Entries(m_pPalette->GetBrightPalette(PAL_CHANGE_NONE, 0)),
              (Words{0xF904, 0x27E4, 0x211F, 0xFFFF, 0x2104, 0xA514, 0xFD04, 0x6B6D}));
    // Each level adds one more to red and blue and two more to green: level 5 turns black into (9,
    // 18, 9), which is 0x4A49.
    EXPECT_EQ(m_pPalette->GetBrightPalette(PAL_CHANGE_NONE, 5)[4].GetWord(), 0x4A49);
    // Level 27 adds 31 to red and blue but 62 to green, so a green field of 0 stops at 62.
    EXPECT_EQ(Entries(m_pPalette->GetBrightPalette(PAL_CHANGE_NONE, 27)),
              (Words{0xFFDF, 0xFFFF, 0xFFDF, 0xFFFF, 0xFFDF, 0xFFFF, 0xFFFF, 0xFFFF}));
}

TEST_F(PaletteFixture, BrightLevelOutsideTheRangeIsClamped)
{
    // Equal addresses show that a level out of range gets the very table of the nearest end, 0 or
    // 27.
    EXPECT_EQ(m_pPalette->GetBrightPalette(0, -5), m_pPalette->GetBrightPalette(0, 0));
    EXPECT_EQ(m_pPalette->GetBrightPalette(0, 40), m_pPalette->GetBrightPalette(0, 27));
    EXPECT_EQ(m_pPalette->GetBrightPalette(0, INT32_MIN), m_pPalette->GetBrightPalette(0, 0));
}

TEST_F(PaletteFixture, BrightLevelsFollowTheChangeMode)
{
    // Grey mode makes red 0x8410; level 0 adds 4, 8, 4.
    EXPECT_EQ(m_pPalette->GetBrightPalette(PAL_CHANGE_GREY, 0)[0].GetWord(), 0xA514);
    EXPECT_EQ(m_pPalette->GetBrightPalette(PAL_CHANGE_NONE, 0)[0].GetWord(), 0xF904);
}

TEST_F(PaletteFixture, BrightLevelsAreRebuiltWhenThePaletteChanges)
{
    // The first fetch builds the bright tables, so the checks after the shift and after SetColors
    // would catch old contents. Red without saturation is 0x8410, and 4, 8, 4 more make 0xA514.
    EXPECT_EQ(m_pPalette->GetBrightPalette(PAL_CHANGE_NONE, 0)[0].GetWord(), 0xF904);
    m_pPalette->ShiftHSL(0, 0, -255, false, CColor16(), 360);
    EXPECT_EQ(m_pPalette->GetBrightPalette(PAL_CHANGE_NONE, 0)[0].GetWord(), 0xA514);

    const CColor16 black;
    m_pPalette->SetColors(&black, 1);
    EXPECT_EQ(m_pPalette->GetBrightPalette(PAL_CHANGE_NONE, 0)[0].GetWord(), 0x2104);
}

// Uses no fixture, because the fixture would fill the palette.
TEST(Palette, FreshPaletteHasNoEntriesAndBlackTables)
{
    auto pPalette = std::make_unique<CPalette>();
    EXPECT_EQ(pPalette->GetColorCount(), 0);
    EXPECT_EQ(pPalette->GetPalette(0)[0].GetWord(), 0);
    EXPECT_EQ(pPalette->GetPalette(3)[255].GetWord(), 0);
    // With a count of 0 no entry is brightened; a black entry in use would be 0xFFDF at level 27.
    EXPECT_EQ(pPalette->GetBrightPalette(0, 27)[0].GetWord(), 0);
}
