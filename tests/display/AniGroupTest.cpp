// Sprite groups (.msp): loading, groups and frames, actions read on first use, drawing, broken files.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "display/AniGroup.h"
#include "display/SpriteFormat.h"
#include "engine/Canvas.h"
#include "tests/support/SpriteTestKit.h"

namespace {

using test::BACK;
using test::WHITE;

constexpr int COLORS = 32;
constexpr int GROUPS = 24;  // three actions

// Group g: (g % 3) + 1 frames of index 2 + g, g by 1 + g % 4 pixels, except group 5 (empty) and
// group 20 (six white frames, the n-th n + 2 wide).
int FramesOf(int g)
{
    return g == 5 ? 0 : g == 20 ? 6 : g % 3 + 1;
}

std::vector<std::vector<tools::SpriteFrame>> MakeGroups()
{
    std::vector<std::vector<tools::SpriteFrame>> groups(GROUPS);
    for (int g = 0; g < GROUPS; ++g)
        for (int i = 0; i < FramesOf(g); ++i) {
            if (g == 20)
                groups[g].push_back(test::MakeFrame(i + 2, 3, 1, i, 40 + i));
            else
                groups[g].push_back(test::MakeFrame(g + 2, 1 + g % 4, static_cast<uint8_t>(2 + g), g, 2 * i));
        }
    return groups;
}

size_t GroupRecAt(int g)
{
    return SPRITE_HEADER_SIZE + ANIGROUP_INFO_SIZE + 2 * COLORS + ANIGROUP_REC_SIZE * g;
}

size_t FrameRecAt(int f)
{
    return GroupRecAt(GROUPS) + ANI_FRAME_REC_SIZE * f;
}

class AniGroupTest : public test::SpriteTest {
protected:
    std::vector<uint8_t> Sample()
    {
        const std::vector<uint16_t> pal = test::MakePalette(COLORS);
        return tools::WriteAniGroupFile(MakeGroups(), pal.data(), COLORS);
    }

    bool LoadBytes(CAniGroup& group, std::vector<uint8_t> bytes, const char* szName = "3.msp")
    {
        m_fs.Add(szName, std::move(bytes));
        return group.Load(&m_fs, szName, 400003);
    }
};

TEST_F(AniGroupTest, LoadsGroupsAndFrameRecords)
{
    const std::vector<uint8_t> bytes = Sample();
    CAniGroup group;
    ASSERT_TRUE(LoadBytes(group, bytes));
    EXPECT_EQ(group.GetKey(), 400003u);
    ASSERT_EQ(group.GetGroupCount(), GROUPS);
    for (int g = 0; g < GROUPS; ++g) {
        ASSERT_EQ(group.GetGroupFrameCount(g), FramesOf(g)) << g;
        for (int i = 0; i < FramesOf(g); ++i) {
            int32_t x = -1, y = -1;
            group.GetFrameOffset(g, i, x, y);
            if (g == 20) {
                EXPECT_EQ(group.GetFrameWidth(g, i), i + 2);
                EXPECT_EQ(x, i);
                EXPECT_EQ(y, 40 + i);
            } else {
                EXPECT_EQ(group.GetFrameWidth(g, i), g + 2) << g;
                EXPECT_EQ(group.GetFrameHeight(g, i), 1 + g % 4) << g;
                EXPECT_EQ(x, g);
                EXPECT_EQ(y, 2 * i);
            }
        }
    }
    EXPECT_EQ(group.GetResSize(), test::GetU32(bytes, SPRITE_HEADER_SIZE + 4));
    ASSERT_NE(group.GetPalette(), nullptr);
    EXPECT_EQ(group.GetPalette()[1].GetWord(), WHITE);
    EXPECT_EQ(group.GetPalette()[255].GetWord(), 0xF81F);
    EXPECT_TRUE(m_log.errors.empty());
}

TEST_F(AniGroupTest, QueriesOutsideTheTablesGiveNothing)
{
    CAniGroup group;
    ASSERT_TRUE(LoadBytes(group, Sample()));
    const int nReads = m_fs.GetReadCount();
    struct Case {
        int32_t lGroup, lIndex;
    } cases[] = {{-1, 0}, {GROUPS, 0}, {0, 1}, {5, 0}, {20, 6}, {20, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(group.GetFrame(c.lGroup, c.lIndex), nullptr) << c.lGroup << "/" << c.lIndex;
        EXPECT_EQ(group.GetFrameWidth(c.lGroup, c.lIndex), 0);
        EXPECT_EQ(group.GetFrameHeight(c.lGroup, c.lIndex), 0);
        int32_t x = 5, y = 6;
        group.GetFrameOffset(c.lGroup, c.lIndex, x, y);
        EXPECT_EQ(x, 5);
        EXPECT_EQ(y, 6);
        group.Draw(m_pCanvas, 0, 0, c.lGroup, c.lIndex, DRAW_COLORKEY, 0, nullptr, nullptr);
    }
    EXPECT_EQ(group.GetGroupFrameCount(-1), 0);
    EXPECT_EQ(group.GetGroupFrameCount(GROUPS), 0);
    EXPECT_TRUE(CanvasUntouched());
    EXPECT_EQ(m_fs.GetReadCount(), nReads) << "nothing out of range is read";
}

TEST_F(AniGroupTest, AnActionIsReadOnceOnItsFirstFrame)
{
    CAniGroup group;
    ASSERT_TRUE(LoadBytes(group, Sample()));
    EXPECT_EQ(m_fs.GetOpenCount(), 1) << "the file stays open for later actions";
    const int nAfterLoad = m_fs.GetReadCount();

    group.Draw(m_pCanvas, 0, 0, 20, 5, DRAW_COLORKEY, 0, nullptr, nullptr);
    EXPECT_EQ(m_fs.GetReadCount(), nAfterLoad + 1);
    // Every frame of groups 16..23 came with it.
    for (int g = 16; g < 24; ++g)
        for (int i = 0; i < FramesOf(g); ++i)
            EXPECT_NE(group.GetFrame(g, i), nullptr) << g << "/" << i;
    group.Draw(m_pCanvas, 0, 0, 20, 5, DRAW_COLORKEY, 0, nullptr, nullptr);
    EXPECT_EQ(m_fs.GetReadCount(), nAfterLoad + 1);

    // Another action is another read; each frame decodes to its own size.
    IBitmap* pFrame = group.GetFrame(10, 1);
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(pFrame->GetWidth(), 12);
    EXPECT_EQ(pFrame->GetHeight(), 3);
    EXPECT_EQ(m_fs.GetReadCount(), nAfterLoad + 2);
}

TEST_F(AniGroupTest, DrawsTheFrameThroughItsPalette)
{
    CAniGroup group;
    ASSERT_TRUE(LoadBytes(group, Sample()));
    // Group 20 frame 5: 7 x 3 white, left column transparent.
    group.Draw(m_pCanvas, 2, 1, 20, 5, DRAW_COLORKEY, 0, nullptr, nullptr);
    for (int y = 0; y < test::SpriteTest::CANVAS_H; ++y)
        for (int x = 0; x < test::SpriteTest::CANVAS_W; ++x) {
            const bool bInside = x >= 3 && x < 9 && y >= 1 && y < 4;
            EXPECT_EQ(Pixel(x, y), bInside ? WHITE : BACK) << x << "," << y;
        }

    std::vector<CColor16> other(256, CColor16::FromWord(0x001F));
    group.Draw(m_pCanvas, 2, 1, 20, 5, DRAW_COLORKEY, 0, other.data(), nullptr);
    EXPECT_EQ(Pixel(4, 2), 0x001F);
    EXPECT_EQ(Pixel(2, 2), BACK);
}

TEST_F(AniGroupTest, AlphaAndBlendFlagsBlend)
{
    CAniGroup group;
    ASSERT_TRUE(LoadBytes(group, Sample()));
    auto red = [&](int x, int y) { return Pixel(x, y) >> 11; };
    struct Case {
        int32_t lFlags;
        uint8_t byAlpha;
        int nRed;
    } cases[] = {{0, 0, 31}, {DRAW_COLORKEY, 0, 31}, {DRAW_ALPHA, 0, 31 * 150 / 255}, {0, 80, 31 * 80 / 255},
                 {DRAW_ALPHA_KEY, 200, 31 * 200 / 255}};
    for (const Case& c : cases) {
        ClearCanvas();
        group.Draw(m_pCanvas, 0, 0, 20, 0, c.lFlags, c.byAlpha, nullptr, nullptr);
        EXPECT_NEAR(red(1, 0), c.nRed, 1) << c.lFlags << "/" << int(c.byAlpha);
        EXPECT_EQ(Pixel(0, 0), BACK);
    }
}

TEST_F(AniGroupTest, GroupWithoutPaletteDrawsWithTheCallersOnly)
{
    CAniGroup group;
    ASSERT_TRUE(LoadBytes(group, tools::WriteAniGroupFile(MakeGroups(), nullptr, 0)));
    EXPECT_EQ(group.GetPalette(), nullptr);
    std::vector<CColor16> pal(256, CColor16::FromWord(0x07E0));
    group.Draw(m_pCanvas, 0, 0, 20, 0, DRAW_COLORKEY, 0, pal.data(), nullptr);
    EXPECT_EQ(Pixel(1, 0), 0x07E0);
}

TEST_F(AniGroupTest, BrokenFilesAreRefusedWithTheirReason)
{
    const std::vector<uint8_t> good = Sample();
    const uint32_t H = test::GetU32(good, 4);
    // Frame 0 is the first of group 0's single frame; frames 1 and 2 are group 1's.
    struct Case {
        const char* szName;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* szWhy;
    } cases[] = {
        {"type 7", [](auto& b) { b[8] = 7; }, "unknown sprite type"},
        {"257 colours", [](auto& b) { test::PutU16(b, 18, 257); }, "more than 256 palette colours"},
        {"12 groups", [](auto& b) { test::PutU32(b, 24, 12); }, "group count not a multiple of 8"},
        {"no groups", [](auto& b) { test::PutU32(b, 24, 0); }, "group count not a multiple of 8"},
        {"no frames", [](auto& b) { test::PutU32(b, 28, 0); }, "no frames"},
        {"tables past H", [H](auto& b) { test::PutU32(b, 4, H - 1); }, "past the frame-image offset"},
        {"more groups than H holds", [](auto& b) { test::PutU32(b, 24, GROUPS + 8); },
         "past the frame-image offset"},
        {"H below the information block", [](auto& b) { test::PutU32(b, 4, 20); }, "frame-image offset outside"},
        {"H past the file", [](auto& b) { test::PutU32(b, 4, static_cast<uint32_t>(b.size()) + 1); },
         "frame-image offset outside"},
        {"group past the frames", [](auto& b) { test::PutU32(b, GroupRecAt(23), 4); },
         "group frames past the frame count"},
        {"group first frame wraps", [](auto& b) { test::PutU32(b, GroupRecAt(2) + 4, 0xFFFFFFFFu); },
         "group frames past the frame count"},
        {"groups share frames", [](auto& b) { test::PutU32(b, GroupRecAt(5), 2); },
         "groups hold more frames"},
        {"frame past its action",
         [](auto& b) { test::PutU32(b, FrameRecAt(1) + 4, test::GetU32(b, FrameRecAt(1) + 4) + 100000); },
         "frame image past its action's images"},
        {"group before its action",
         [](auto& b) { test::PutU32(b, GroupRecAt(8) + 8, test::GetU32(b, GroupRecAt(9) + 8) + 1); },
         "group images before their action's"},
        {"last action past the file",
         [](auto& b) {
             for (int g = 16; g < 24; ++g)
                 test::PutU32(b, GroupRecAt(g) + 8, test::GetU32(b, GroupRecAt(g) + 8) + 1);
         },
         "frame images past the end of the file"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        m_log.errors.clear();
        CAniGroup group;
        EXPECT_FALSE(LoadBytes(group, bytes, "6.msp")) << c.szName;
        EXPECT_TRUE(Refused("6.msp", c.szWhy)) << c.szName << ": " << (m_log.errors.empty() ? "" : m_log.errors[0]);
        EXPECT_EQ(group.GetGroupCount(), 0) << c.szName;
        group.Draw(m_pCanvas, 0, 0, 20, 0, 0, 0, nullptr, nullptr);
    }
    EXPECT_TRUE(CanvasUntouched());
}

TEST_F(AniGroupTest, EveryTruncationIsRefused)
{
    const std::vector<uint8_t> good = Sample();
    for (size_t n = 0; n < good.size(); ++n) {
        m_log.errors.clear();
        CAniGroup group;
        EXPECT_FALSE(LoadBytes(group, std::vector<uint8_t>(good.begin(), good.begin() + n), "cut.msp")) << n;
        EXPECT_TRUE(Refused("cut.msp", "")) << n;
    }
}

}  // namespace
