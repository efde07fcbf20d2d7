// Single sprites (.mfp): loading, frames and their records, palettes, drawing, broken files.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "display/Ani.h"
#include "display/Palette.h"
#include "display/SpriteFormat.h"
#include "engine/Canvas.h"
#include "tests/support/SpriteTestKit.h"

namespace {

using test::BACK;
using test::CLEAR;
using test::WHITE;

// The frame records start after the header, the information block and the palette.
size_t FrameRecAt(int nColors, int nFrame)
{
    return SPRITE_HEADER_SIZE + ANI_INFO_SIZE + 2 * nColors + ANI_FRAME_REC_SIZE * nFrame;
}

class AniTest : public test::SpriteTest {
protected:
    static constexpr int COLORS = 16;

    // Three frames of different sizes, offsets and indices.
    std::vector<uint8_t> ThreeFrames(tools::FrameEncoding eEncoding = tools::FrameEncoding::RunLength)
    {
        const std::vector<uint16_t> pal = test::MakePalette(COLORS);
        return tools::WriteAniFile({test::MakeFrame(4, 3, 1, 10, 20), test::MakeFrame(5, 2, 2, 7, 30),
                                    test::MakeFrame(2, 6, 3, 12, 5)},
                                   pal.data(), COLORS, eEncoding);
    }

    bool LoadBytes(CAni& ani, std::vector<uint8_t> bytes, const char* szName = "7.mfp")
    {
        m_fs.Add(szName, std::move(bytes));
        return ani.Load(&m_fs, szName, 200007, 0);
    }
};

TEST_F(AniTest, LoadsFrameRecordsAndMakesEveryFrame)
{
    const std::vector<uint8_t> bytes = ThreeFrames();
    CAni ani;
    ASSERT_TRUE(LoadBytes(ani, bytes));
    EXPECT_EQ(ani.GetKey(), 200007u);
    ASSERT_EQ(ani.GetFrameCount(), 3);
    const int expect[3][4] = {{4, 3, 10, 20}, {5, 2, 7, 30}, {2, 6, 12, 5}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ani.GetFrameWidth(i), expect[i][0]);
        EXPECT_EQ(ani.GetFrameHeight(i), expect[i][1]);
        int32_t x = -1, y = -1;
        ani.GetFrameOffset(i, x, y);
        EXPECT_EQ(x, expect[i][2]);
        EXPECT_EQ(y, expect[i][3]);
        IBitmap* pFrame = ani.GetFrame(i);
        ASSERT_NE(pFrame, nullptr);
        EXPECT_EQ(pFrame->GetWidth(), expect[i][0]);
        EXPECT_EQ(pFrame->GetHeight(), expect[i][1]);
    }
    // The cache weighs a sprite by its frame-image block.
    EXPECT_EQ(ani.GetResSize(), test::GetU32(bytes, SPRITE_HEADER_SIZE + 4));
    EXPECT_TRUE(m_log.errors.empty());
}

TEST_F(AniTest, FramesAreMadeAtLoadAndTheFileLetGo)
{
    CAni ani;
    ASSERT_TRUE(LoadBytes(ani, ThreeFrames()));
    EXPECT_EQ(m_fs.GetOpenCount(), 0);
    const int nReads = m_fs.GetReadCount();
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(ani.GetFrame(i), nullptr);
    EXPECT_EQ(m_fs.GetReadCount(), nReads);
}

TEST_F(AniTest, IndexesOutsideTheFramesFallBackOrWriteNothing)
{
    CAni ani;
    ASSERT_TRUE(LoadBytes(ani, ThreeFrames()));
    EXPECT_EQ(ani.GetFrame(-1), nullptr);
    EXPECT_EQ(ani.GetFrame(3), nullptr);
    EXPECT_EQ(ani.GetFrameWidth(-1), 4) << "out of range reads frame 0";
    EXPECT_EQ(ani.GetFrameHeight(3), 3);

    int32_t x = 77, y = 88;
    ani.GetFrameOffset(3, x, y);
    ani.GetFrameOffset(-1, x, y);
    EXPECT_EQ(x, 77);
    EXPECT_EQ(y, 88);

    // From the smallest offsets (7, 5); the index wraps, a negative one writes nothing.
    ani.GetFrameOffsetFromMin(4, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 25);
    ani.GetFrameOffsetFromMin(-1, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 25);
}

TEST_F(AniTest, PaletteKeepsMagentaAtTheEndUnlessTheFileFillsIt)
{
    struct Case {
        int nColors;
        bool bPalette;
        uint16_t wEntry255;
    } cases[] = {{200, true, 0xF81F}, {256, true, static_cast<uint16_t>(255 * 0x0101)}, {0, false, 0}};
    for (const Case& c : cases) {
        const std::vector<uint16_t> pal = test::MakePalette(c.nColors);
        CAni ani;
        ASSERT_TRUE(LoadBytes(ani, tools::WriteAniFile({test::MakeFrame(2, 2, 1)}, pal.data(), c.nColors)))
            << c.nColors;
        if (!c.bPalette) {
            EXPECT_EQ(ani.GetPalette(), nullptr);
            continue;
        }
        ASSERT_NE(ani.GetPalette(), nullptr);
        EXPECT_EQ(ani.GetPalette()[1].GetWord(), WHITE) << c.nColors;
        EXPECT_EQ(ani.GetPalette()[199].GetWord(), 199 * 0x0101) << c.nColors;
        EXPECT_EQ(ani.GetPalette()[255].GetWord(), c.wEntry255) << c.nColors;
    }
}

TEST_F(AniTest, AnyMagicIsAcceptedWithAValidType)
{
    std::vector<uint8_t> bytes = ThreeFrames();
    bytes[0] = 'X';
    bytes[3] = 0;
    CAni ani;
    EXPECT_TRUE(LoadBytes(ani, bytes));
}

TEST_F(AniTest, DrawsThroughThePaletteLeavingIndex255Transparent)
{
    for (tools::FrameEncoding e : {tools::FrameEncoding::Raw, tools::FrameEncoding::RunLength}) {
        CAni ani;
        ASSERT_TRUE(LoadBytes(ani, ThreeFrames(e)));
        ClearCanvas();
        ani.Draw(m_pCanvas, 3, 4, 0, DRAW_COLORKEY, nullptr, 0);
        // Frame 0 is 4 x 3 of index 1 (white) with its left column transparent.
        for (int y = 0; y < test::SpriteTest::CANVAS_H; ++y)
            for (int x = 0; x < test::SpriteTest::CANVAS_W; ++x) {
                const bool bInside = x >= 4 && x < 7 && y >= 4 && y < 7;
                EXPECT_EQ(Pixel(x, y), bInside ? WHITE : BACK) << x << "," << y << " encoding " << int(e);
            }
        // A caller's palette replaces the sprite's.
        std::vector<CColor16> other(256, CColor16::FromWord(0x07E0));
        ani.Draw(m_pCanvas, 3, 4, 0, DRAW_COLORKEY, other.data(), 0);
        EXPECT_EQ(Pixel(5, 5), 0x07E0);
        EXPECT_EQ(Pixel(3, 5), BACK);
    }
}

TEST_F(AniTest, DrawsThroughAShiftedAndRecolouredPalette)
{
    CAni ani;
    ASSERT_TRUE(LoadBytes(ani, ThreeFrames()));
    CPalette palette;
    palette.SetColors(ani.GetPalette(), PALETTE_SIZE);
    palette.ShiftHSL(20, 120, 40, false, CColor16(0xFF0000), 360);
    for (int32_t lMode : {PAL_CHANGE_NONE, PAL_CHANGE_RED, PAL_CHANGE_GREEN}) {
        const CColor16* pColors = palette.GetPalette(lMode);
        ASSERT_NE(pColors[3], ani.GetPalette()[3]) << lMode;
        ClearCanvas();
        // Frame 2 is 2 x 6 of index 3, its left column transparent.
        ani.Draw(m_pCanvas, 0, 0, 2, DRAW_COLORKEY, pColors, 0);
        EXPECT_EQ(Pixel(1, 3), pColors[3].GetWord()) << lMode;
        EXPECT_EQ(Pixel(0, 3), BACK) << lMode;
    }
}

TEST_F(AniTest, BlendFlagsDrawAtTheGivenAlpha)
{
    CAni ani;
    ASSERT_TRUE(LoadBytes(ani, ThreeFrames()));
    auto red = [&](int x, int y) { return Pixel(x, y) >> 11; };

    // Draw blends at 150 of 255.
    ani.Draw(m_pCanvas, 0, 0, 0, DRAW_ALPHA_KEY, nullptr, 0);
    EXPECT_NEAR(red(1, 0), 31 * 150 / 255, 1);

    // DrawAlpha: the index wraps (K + 1 draws frame 1, 5 x 2); alpha 255 draws plain.
    ClearCanvas();
    ani.DrawAlpha(m_pCanvas, 0, 0, 4, DRAW_ALPHA, nullptr, 255);
    EXPECT_EQ(Pixel(1, 1), 2 * 0x0101);
    EXPECT_EQ(Pixel(1, 2), BACK);
    ClearCanvas();
    ani.DrawAlpha(m_pCanvas, 0, 0, 3, DRAW_ALPHA, nullptr, 100);
    EXPECT_NEAR(red(1, 0), 31 * 100 / 255, 1);
    ClearCanvas();
    ani.DrawAlpha(m_pCanvas, 0, 0, -1, DRAW_ALPHA, nullptr, 255);
    EXPECT_TRUE(CanvasUntouched());

    // DrawEx: a non-zero alpha blends whatever the flags.
    ani.DrawEx(m_pCanvas, 0, 0, 0, 0, 50, nullptr, 0);
    EXPECT_NEAR(red(1, 0), 31 * 50 / 255, 1);
}

TEST_F(AniTest, FramesOutOfRangeDrawNothing)
{
    CAni ani;
    ASSERT_TRUE(LoadBytes(ani, ThreeFrames()));
    for (int32_t lIndex : {-1, 3, 1000}) {
        ani.Draw(m_pCanvas, 0, 0, lIndex, DRAW_COLORKEY, nullptr, 0);
        ani.DrawEx(m_pCanvas, 0, 0, lIndex, 0, 40, nullptr, 0);
    }
    EXPECT_TRUE(CanvasUntouched());
}

TEST_F(AniTest, MissingFileFailsWithoutALine)
{
    CAni ani;
    EXPECT_FALSE(ani.Load(&m_fs, "404.mfp", 1, 0));
    EXPECT_FALSE(ani.Load(nullptr, "404.mfp", 1, 0));
    EXPECT_EQ(ani.GetFrameCount(), 0);
    EXPECT_EQ(ani.GetFrame(0), nullptr);
    ani.Draw(m_pCanvas, 0, 0, 0, 0, nullptr, 0);
    ani.DrawAlpha(m_pCanvas, 0, 0, 0, 0, nullptr, 0);
    EXPECT_TRUE(CanvasUntouched());
    EXPECT_TRUE(m_log.errors.empty());
}

TEST_F(AniTest, BrokenFilesAreRefusedWithTheirReason)
{
    const int N = COLORS;
    struct Case {
        const char* szName;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* szWhy;
    } cases[] = {
        {"type 7", [](auto& b) { b[8] = 7; }, "unknown sprite type"},
        {"type 255", [](auto& b) { b[8] = 255; }, "unknown sprite type"},
        {"257 colours", [](auto& b) { test::PutU16(b, 18, 257); }, "more than 256 palette colours"},
        {"no frames", [](auto& b) { test::PutU32(b, 24, 0); }, "no frames"},
        {"frame count past the file", [](auto& b) { test::PutU32(b, 24, 0x10000000); }, "past the end of the file"},
        {"image block past the file", [](auto& b) { test::PutU32(b, 20, test::GetU32(b, 20) + 1); },
         "frame images past the end of the file"},
        {"frame past its block",
         [N](auto& b) {
             const size_t at = FrameRecAt(N, 2);
             test::PutU32(b, at + 4, test::GetU32(b, at + 4) + 1);
         },
         "frame image past the frame-image block"},
        {"frame offset wraps",
         [N](auto& b) { test::PutU32(b, FrameRecAt(N, 1), 0xFFFFFFF0u); },
         "frame image past the frame-image block"},
    };
    const std::vector<uint8_t> good = ThreeFrames();
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        m_log.errors.clear();
        CAni ani;
        EXPECT_FALSE(LoadBytes(ani, bytes, "9.mfp")) << c.szName;
        EXPECT_TRUE(Refused("9.mfp", c.szWhy)) << c.szName;
        EXPECT_EQ(ani.GetFrame(0), nullptr) << c.szName;
        ani.DrawAlpha(m_pCanvas, 0, 0, 5, 0, nullptr, 0);
    }
    EXPECT_TRUE(CanvasUntouched());
}

TEST_F(AniTest, EveryTruncationIsRefused)
{
    const std::vector<uint8_t> good = ThreeFrames();
    for (size_t n = 0; n < good.size(); ++n) {
        m_log.errors.clear();
        CAni ani;
        EXPECT_FALSE(LoadBytes(ani, std::vector<uint8_t>(good.begin(), good.begin() + n), "cut.mfp")) << n;
        EXPECT_TRUE(Refused("cut.mfp", "")) << n;
        EXPECT_EQ(ani.GetFrameCount(), 0) << n;
    }
}

TEST_F(AniTest, ReloadingReplacesTheEarlierSprite)
{
    CAni ani;
    ASSERT_TRUE(LoadBytes(ani, ThreeFrames()));
    const std::vector<uint16_t> pal = test::MakePalette(2);
    ASSERT_TRUE(LoadBytes(ani, tools::WriteAniFile({test::MakeFrame(9, 9, 1)}, pal.data(), 2), "8.mfp"));
    EXPECT_EQ(ani.GetFrameCount(), 1);
    ASSERT_NE(ani.GetFrame(0), nullptr);
    EXPECT_EQ(ani.GetFrame(0)->GetWidth(), 9);
}

}  // namespace
