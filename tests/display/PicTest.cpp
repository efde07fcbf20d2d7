// Static pictures (.sfp): the head, the palette, decoding, drawing, broken files.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "display/Pic.h"
#include "display/SpriteFormat.h"
#include "engine/Canvas.h"
#include "tests/support/SpriteTestKit.h"

namespace {

using test::BACK;
using test::WHITE;

// Builds .sfp files in memory, loads them through CPic and checks what comes out: head fields,
// palette, decoded bitmap, drawn pixels or the logged refusal. Sample makes a good file, a test
// may damage or cut its bytes, and LoadBytes stores them in m_fs and loads them from there. The
// file system, the captured log and the canvas come from the base fixture, so loops over several
// cases clear the canvas or the log before each turn.
class PicTest : public test::SpriteTest {
protected:
    // 5 x 4 of white with a transparent left column.
    std::vector<uint8_t> Sample(int nColors = 8, tools::FrameEncoding e = tools::FrameEncoding::RunLength)
    {
        const std::vector<uint16_t> pal = test::MakePalette(nColors);
        return tools::WritePicFile(test::MakeFrame(5, 4, 1), pal.data(), nColors, e);
    }

    // The bytes are taken by value so that they can be moved into m_fs while the test keeps its
    // own copy. The last argument of Load stays 12 whatever name is passed.
    bool LoadBytes(CPic& pic, std::vector<uint8_t> bytes, const char* szName = "12.sfp")
    {
        m_fs.Add(szName, std::move(bytes));
        return pic.Load(&m_fs, szName, 12);
    }
};

TEST_F(PicTest, LoadsTheHeadAndDecodesAtOnce)
{
    const std::vector<uint8_t> bytes = Sample();
    CPic pic;
    ASSERT_TRUE(LoadBytes(pic, bytes));
    EXPECT_EQ(pic.GetWidth(), 5);
    EXPECT_EQ(pic.GetHeight(), 4);
    EXPECT_EQ(pic.GetResSize(), bytes.size());
    IBitmap* pBitmap = pic.GetBitmap();
    ASSERT_NE(pBitmap, nullptr);
    EXPECT_EQ(pBitmap->GetWidth(), 5);
    EXPECT_EQ(m_fs.GetOpenCount(), 0) << "the file is let go once decoded";
    ASSERT_NE(pic.GetPalette(), nullptr);
    EXPECT_EQ(pic.GetPalette()[1].GetWord(), WHITE);
    EXPECT_EQ(pic.GetPalette()[7].GetWord(), 7 * 0x0101);
    // The file was written with 8 colours, so entry 255 does not come from it; the load sets it.
    EXPECT_EQ(pic.GetPalette()[255].GetWord(), 0xF81F);
    EXPECT_TRUE(m_log.errors.empty());
}

TEST_F(PicTest, PictureOf8192PixelsASideLoads)
{
    // 8192 is the largest side accepted, tried once as width and once as height; 8193 is among the
    // refused heads below.
    for (const auto& [nWidth, nHeight] : {std::pair{8192, 1}, std::pair{1, 8192}}) {
        const std::vector<uint16_t> pal = test::MakePalette(2);
        CPic pic;
        ASSERT_TRUE(LoadBytes(pic, tools::WritePicFile(test::MakeFrame(nWidth, nHeight, 1), pal.data(), 2)));
        EXPECT_EQ(pic.GetWidth(), nWidth);
        EXPECT_EQ(pic.GetHeight(), nHeight);
        EXPECT_NE(pic.GetBitmap(), nullptr) << nWidth << " x " << nHeight;
    }
    EXPECT_TRUE(m_log.errors.empty());
}

TEST_F(PicTest, DrawsThroughItsPaletteLeavingIndex255Transparent)
{
    for (tools::FrameEncoding e : {tools::FrameEncoding::Raw, tools::FrameEncoding::RunLength}) {
        CPic pic;
        ASSERT_TRUE(LoadBytes(pic, Sample(8, e)));
        ClearCanvas();
        EXPECT_EQ(pic.Draw(m_pCanvas, 6, 2, DRAW_COLORKEY, nullptr), pic.GetBitmap());
        for (int y = 0; y < test::SpriteTest::CANVAS_H; ++y)
            for (int x = 0; x < test::SpriteTest::CANVAS_W; ++x) {
                // Drawn at (6, 2), the 5 x 4 picture covers x 6 to 10 and y 2 to 5. Its left
                // column is transparent, so white starts at x = 7.
                const bool bInside = x >= 7 && x < 11 && y >= 2 && y < 6;
                EXPECT_EQ(Pixel(x, y), bInside ? WHITE : BACK) << x << "," << y << " encoding " << int(e);
            }
        // With all 256 entries the same colour, a pixel inside the picture shows that colour only
        // if the palette passed in replaces the picture's own.
        std::vector<CColor16> other(256, CColor16::FromWord(0x07E0));
        pic.Draw(m_pCanvas, 6, 2, DRAW_COLORKEY, other.data());
        EXPECT_EQ(Pixel(8, 3), 0x07E0);
    }
}

TEST_F(PicTest, BlendFlagsSetAlpha150AndTheColourKeyDoesNot)
{
    CPic pic;
    ASSERT_TRUE(LoadBytes(pic, Sample()));
    struct Case {
        int32_t lFlags;
        // 31 * 150 / 255 gives 18, the full red of white blended over the background at alpha 150.
        int nRed;
    } cases[] = {{DRAW_COLORKEY, 31}, {DRAW_ALPHA, 31 * 150 / 255}, {DRAW_ALPHA_KEY, 31 * 150 / 255}};
    for (const Case& c : cases) {
        ClearCanvas();
        pic.Draw(m_pCanvas, 0, 0, c.lFlags, nullptr);
        // The top five bits of a 16-bit pixel are its red; one step of rounding is allowed.
        EXPECT_NEAR(Pixel(1, 1) >> 11, c.nRed, 1) << c.lFlags;
        // The transparent column keeps the background under all three flags, the one without a key
        // included.
        EXPECT_EQ(Pixel(0, 1), BACK);
    }
    EXPECT_EQ(pic.Draw(nullptr, 0, 0, 0, nullptr), nullptr);
}

TEST_F(PicTest, UndecodablePictureLoadsButDrawsNothingAndTriesAgain)
{
    std::vector<uint8_t> bytes = Sample();
    bytes[15] = 9;  // no such pixel encoding
    CPic pic;
    // The head itself is good, so Load succeeds although the decoding it starts has already failed
    // and logged.
    ASSERT_TRUE(LoadBytes(pic, bytes));
    EXPECT_TRUE(Refused("12.sfp", "not a picture"));
    EXPECT_EQ(pic.GetBitmap(), nullptr);
    EXPECT_EQ(pic.Draw(m_pCanvas, 0, 0, 0, nullptr), nullptr);
    EXPECT_TRUE(CanvasUntouched());
    EXPECT_EQ(m_fs.GetOpenCount(), 1) << "kept open for another try";
    // The count is taken before the second request: a rise shows that the failure is not
    // remembered and the file is read again.
    const int nReads = m_fs.GetReadCount();
    EXPECT_EQ(pic.GetBitmap(), nullptr);
    EXPECT_GT(m_fs.GetReadCount(), nReads);
}

TEST_F(PicTest, BrokenHeadsAreRefusedWithTheirReason)
{
    struct Case {
        const char* szName;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* szWhy;
    } cases[] = {
        {"size 0", [](auto& b) { test::PutU32(b, 2, 0); }, "bad picture head"},
        {"width 0", [](auto& b) { test::PutU32(b, 6, 0); }, "bad picture head"},
        {"height 0", [](auto& b) { test::PutU32(b, 10, 0); }, "bad picture head"},
        {"pixel offset 19", [](auto& b) { test::PutU32(b, 16, 19); }, "bad picture head"},
        {"size past the file", [](auto& b) { test::PutU32(b, 2, static_cast<uint32_t>(b.size()) + 1); },
         "picture size past the end of the file"},
        {"size far past the file", [](auto& b) { test::PutU32(b, 2, 0xFFFFFFFFu); },
         "picture size past the end of the file"},
        {"palette past the size", [](auto& b) { b[14] = 255; }, "smaller than its head and palette"},
        // Past what the engine decodes, and past what the sizes the game draws with can hold.
        {"width 8193", [](auto& b) { test::PutU32(b, 6, 8193); }, "picture larger than 8192 pixels a side"},
        {"width 2^31", [](auto& b) { test::PutU32(b, 6, 0x80000000u); }, "picture larger than 8192 pixels a side"},
        {"height 2^31", [](auto& b) { test::PutU32(b, 10, 0x80000000u); }, "picture larger than 8192 pixels a side"},
    };
    const std::vector<uint8_t> good = Sample();
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so one case's damage cannot cause the refusal of the
        // next.
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        m_log.errors.clear();
        CPic pic;
        EXPECT_FALSE(LoadBytes(pic, bytes, "13.sfp")) << c.szName;
        EXPECT_TRUE(Refused("13.sfp", c.szWhy)) << c.szName;
        EXPECT_EQ(pic.GetBitmap(), nullptr) << c.szName;
    }
}

TEST_F(PicTest, EveryTruncationIsRefused)
{
    const std::vector<uint8_t> good = Sample();
    // The size in the head still names the full length, so a cut file falls short of it, or has
    // lost part of the head as well. The uncut length is left out of the loop.
    for (size_t n = 0; n < good.size(); ++n) {
        m_log.errors.clear();
        CPic pic;
        EXPECT_FALSE(LoadBytes(pic, std::vector<uint8_t>(good.begin(), good.begin() + n), "cut.sfp")) << n;
        EXPECT_TRUE(Refused("cut.sfp", "")) << n;
        EXPECT_EQ(pic.GetBitmap(), nullptr) << n;
    }
}

TEST_F(PicTest, MissingFileFailsWithoutALine)
{
    CPic pic;
    EXPECT_FALSE(pic.Load(&m_fs, "404.sfp", 0));
    // A null file system is answered like a missing file: false, and nothing logged.
    EXPECT_FALSE(pic.Load(nullptr, "404.sfp", 0));
    EXPECT_EQ(pic.GetBitmap(), nullptr);
    EXPECT_TRUE(m_log.errors.empty());
}

}  // namespace
