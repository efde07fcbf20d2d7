/*
 * Checks 16-bit canvas drawing pixel by pixel: images from several kinds of source, fills, lines,
 * debug text, scrolling, saving, and the list of dirty rectangles. A typical test asks the fixture
 * for a canvas over a freshly filled bitmap, draws on it, and compares the pixels with values
 * worked out apart from the drawing code, either from tables or by a formula. Images come through
 * the fixture too, which keeps every object it makes until the test ends, so a test can draw one
 * image onto many canvases. The test parameter sets a global switch before each test and the
 * fixture puts it back afterwards, so both kinds of row loops must give the same expected pixels.
 */
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kxengine/Bitmap.h"
#include "platform/kxengine/BlitWide.h"
#include "platform/kxengine/Canvas.h"
#include "platform/kxengine/CanvasMgr.h"
#include "platform/kxengine/FrameImage.h"
#include "platform/win/WinPlatform.h"
#include "tests/engine/TestImages.h"
#include "tests/support/FileRead.h"
#include "tests/support/TempDir.h"

namespace {

constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kBlack = 0x0000;
constexpr uint16_t kMagenta = COLOR_KEY_MAGENTA;

// Canvases over fresh bitmaps, all released at the end of the test. Each test runs twice: with
// the machine's wide rows, and with the plain loops alone that machines without them draw with.
class CanvasTest : public ::testing::TestWithParam<bool> {
protected:
    // Both calls change process-wide state, so they run before any canvas is made. Headless mode
    // is switched on here and not switched back in TearDown.
    void SetUp() override
    {
        Platform::SetHeadless(true);
        kx::blit::wide::g_bTestPlainOnly = GetParam();
    }
    // The switch goes back to false so that other tests in the same process do not inherit the
    // plain loops. Canvases are released before bitmaps because they still point at them as
    // targets. Release is called once for each object in the two lists, so a test must not release
    // one itself.
    void TearDown() override
    {
        kx::blit::wide::g_bTestPlainOnly = false;
        for (ICanvas* p : m_canvases)
            p->Release();
        for (IBitmap* p : m_bitmaps)
            p->Release();
    }

    // Builds a canvas of w by h in one colour, ready to draw on. The bitmap is filled before it
    // becomes the target, so the starting pixels do not depend on canvas drawing. The target is
    // set here, so a test that wants a clip sets it afterwards: SetTarget opens the clip again.
    ICanvas* Canvas(int w, int h, uint16_t wBack)
    {
        IBitmap* pTarget = Bitmap(w, h);
        pTarget->Fill(wBack, nullptr);
        ICanvas* pCanvas = m_mgr.CreateICanvas();
        m_canvases.push_back(pCanvas);
        pCanvas->SetTarget(pTarget);
        return pCanvas;
    }
    IBitmap* Bitmap(int w, int h)
    {
        IBitmap* p = m_mgr.CreateIBitmap();
        m_bitmaps.push_back(p);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns a pointer. A failure is reported and the test goes on
        // with the bitmap.
        EXPECT_TRUE(p->Create(w, h));
        return p;
    }
    // Makes a paletted or an alpha bitmap from a file image in memory. The bytes are often a
    // temporary that is gone when the caller's statement ends, while the bitmap is drawn later, so
    // the tests count on it not needing them after the load.
    IBitmap* Load(const test::Bytes& bytes, bool bPaletted)
    {
        IBitmap* p = bPaletted ? m_mgr.CreatePalBitmap() : m_mgr.CreateAlphaBitmap();
        m_bitmaps.push_back(p);
        EXPECT_TRUE(p->LoadFromMemory(bytes.data(), static_cast<int>(bytes.size())));
        return p;
    }
    // A paletted frame whose index i shows palette[i].
    IBitmap* Frame(int w, int h, const std::vector<uint8_t>& indices, const std::vector<uint16_t>& palette,
                   bool bRle)
    {
        // The same indices and palette can be written raw or run-length, so a test can compare the
        // two forms. The palette may be shorter than 256 entries; index 255 marks a clear pixel
        // and needs no entry.
        return Load(kx::WriteFrameImage(w, h, indices.data(), palette.data(), static_cast<int>(palette.size()),
                                        bRle ? kx::kFrameRunLength : kx::kFrameRaw),
                    true);
    }

    // Fixture members outlive TearDown, so the manager still exists while the objects it made are
    // being released.
    kx::CCanvasMgr m_mgr{nullptr};
    std::vector<ICanvas*> m_canvases;
    std::vector<IBitmap*> m_bitmaps;
};

// Spreads a 565 colour over 8-bit channels, leaving the low bits zero, so cutting the channels
// down to 565 again gives the same colour. 0x1234 has red 2, green 17 and blue 20, which become
// 16, 68 and 160. Full white becomes 248, 252, 248, not 255.
test::Rgba From565(uint16_t c, uint8_t a)
{
    return {static_cast<uint8_t>((c >> 11) << 3), static_cast<uint8_t>(((c >> 5) & 63) << 2),
            static_cast<uint8_t>((c & 31) << 3), a};
}

// The blend: each channel (src * A + dst * (256 - A)) >> 8 with A = a + (a >> 7).
struct BlendCase {
    const char* szName;
    int nFlags;
    // Set on the image, not passed to the draw. It counts only when the flags ask for blending,
    // which the two copy cases at 150 check.
    int nAlpha;
    uint16_t wSrc;
    uint16_t wDst;
    uint16_t wExpected;
};

// For alpha 150, A is 150 + 1 = 151. White on black gives 31 * 151 >> 8 = 18 for red and blue and
// 63 * 151 >> 8 = 37 for green, packed as 0x94B2. Alpha 255 gives A = 256, so the source comes
// through exactly, and alpha 0 leaves the target exactly. Alpha 128 gives A = 129 and so 15, 31,
// 15, which is 0x7BEF.
const BlendCase kBlendCases[] = {
    {"copy ignores alpha", 0, 150, 0xF800, 0x001F, 0xF800},
    {"copy keeps magenta", 0, 150, kMagenta, 0x1111, kMagenta},
    {"150 white on black", DRAW_ALPHA, 150, kWhite, kBlack, 0x94B2},
    {"150 red on blue", DRAW_ALPHA, 150, 0xF800, 0x001F, 0x900C},
    {"150 green on grey", DRAW_ALPHA, 150, 0x07E0, 0x8410, 0x3646},
    {"128 white on black", DRAW_ALPHA, 128, kWhite, kBlack, 0x7BEF},
    {"alpha 0 keeps the old pixel", DRAW_ALPHA, 0, kWhite, 0x1234, 0x1234},
    {"alpha 255 gives the new pixel", DRAW_ALPHA, 255, 0x4321, 0x1234, 0x4321},
    {"blend without key blends magenta", DRAW_ALPHA, 255, kMagenta, kBlack, kMagenta},
    {"key copies other colours", DRAW_COLORKEY, 150, 0x1234, 0x4321, 0x1234},
    {"key drops magenta", DRAW_COLORKEY, 150, kMagenta, 0x4321, 0x4321},
    {"key and 150", DRAW_ALPHA_KEY, 150, kWhite, kBlack, 0x94B2},
    {"key and 150 drops magenta", DRAW_ALPHA_KEY, 150, kMagenta, 0x1111, 0x1111},
};

// Four ways to hold the same picture. The table of blend cases runs over all of them, so they are
// held to one set of results. The numeric value appears in failure messages.
enum class ESource { Color, AlphaPlane, PalRaw, PalRle };

TEST_P(CanvasTest, ImagesBlendAndKeyAlikeFromEverySource)
{
    // 11 wide: eight pixels at once and three after; 27: sixteen, eight and three. All agree.
    for (int w : {11, 27}) {
        for (ESource eSource : {ESource::Color, ESource::AlphaPlane, ESource::PalRaw, ESource::PalRle}) {
            for (const BlendCase& c : kBlendCases) {
                // Five columns and two rows more than the image, so that drawing at (2, 1) leaves
                // untouched pixels on all four sides to check.
                ICanvas* pCanvas = Canvas(w + 5, 3, c.wDst);
                IBitmap* pImage = nullptr;
                switch (eSource) {
                case ESource::Color:
                    pImage = Bitmap(w, 1);
                    pImage->Fill(c.wSrc, nullptr);
                    break;
                case ESource::AlphaPlane: {
                    // One clear pixel past the drawn part keeps the alpha plane; the rest are solid.
                    test::Picture pic;
                    pic.w = w + 1;
                    pic.h = 1;
                    // The picture is one pixel wider than what gets drawn. Its last pixel, the
                    // clear one, lies outside the w columns passed to DrawImageRect, so it cannot
                    // affect the result.
                    pic.px.assign(w + 1, From565(c.wSrc, 255));
                    pic.px[w].a = 0;
                    pImage = Load(test::TgaFile(pic, 32, false, false), false);
                    // Without this check the case could quietly test a plain colour bitmap a
                    // second time. It is fatal because the comparisons after it would prove
                    // nothing about alpha.
                    ASSERT_TRUE(kx::AsBitmap(pImage)->HasAlphaPlane());
                    break;
                }
                case ESource::PalRaw:
                case ESource::PalRle:
                    // All pixels use index 5, the last palette entry, which holds the case's
                    // source colour. The entries before it are small distinct values, so a wrong
                    // index shows up as a wrong colour.
                    pImage =
                        Frame(w, 1, std::vector<uint8_t>(w, 5), {1, 2, 3, 4, 5, c.wSrc}, eSource == ESource::PalRle);
                    break;
                }
                pImage->SetAlpha(c.nAlpha);
                // Paletted frames go through DrawPalBitmap with a null palette, meaning their own
                // colours. The other two use DrawImageRect, which takes a width and so can leave
                // out the extra clear pixel.
                if (eSource == ESource::PalRaw || eSource == ESource::PalRle)
                    pCanvas->DrawPalBitmap(2, 1, pImage, nullptr, c.nFlags);
                else
                    pCanvas->DrawImageRect(2, 1, w, 1, pImage, 0, 0, c.nFlags);
                for (int y = 0; y < 3; ++y) {
                    for (int x = 0; x < w + 5; ++x) {
                        // The whole canvas is compared, so a row loop that writes past either end
                        // of the run fails as surely as one that gets the colour wrong.
                        const bool bDrawn = y == 1 && x >= 2 && x < 2 + w;
                        ASSERT_EQ(pCanvas->GetPixel(x, y), bDrawn ? c.wExpected : c.wDst)
                            << c.szName << ", source " << static_cast<int>(eSource) << " width " << w << " at " << x
                            << "," << y;
                    }
                }
            }
        }
    }
}

TEST_P(CanvasTest, AlphaBitmapsBlendEachPixelByItsAlphaTimesTheImageAlpha)
{
    test::Picture pic;
    pic.w = 12;
    pic.h = 1;
    // Clear, half, solid and quarter pixels side by side, repeated three times over the 12 pixels,
    // so one wide step meets different alphas at once.
    const uint8_t alphas[4] = {0, 128, 255, 64};
    for (int x = 0; x < 12; ++x)
        pic.px.push_back({255, 255, 255, alphas[x % 4]});
    IBitmap* pImage = Load(test::TgaFile(pic, 32, true, false), false);
    struct Case {
        int nFlags, nAlpha;
        uint16_t aExpected[4];
    };
    // The two alphas are multiplied first: for pixel alpha 128 and image alpha 150, a = 128 * 151
    // >> 8 = 75. That is below 128, so A stays 75, and white on black gives 9, 18, 9, which is
    // 0x4A49. A solid pixel gives 255 * 151 >> 8 = 150, then A = 151 and 0x94B2, the same as an
    // image without an alpha plane.
    const Case cases[] = {
        {0, 150, {kBlack, 0x7BEF, kWhite, 0x39E7}},             // the image alpha needs flag 3
        {DRAW_ALPHA, 255, {kBlack, 0x7BEF, kWhite, 0x39E7}},
        {DRAW_ALPHA, 150, {kBlack, 0x4A49, 0x94B2, 0x2124}},
        {DRAW_ALPHA_KEY, 150, {kBlack, 0x4A49, 0x94B2, 0x2124}},
        {DRAW_ALPHA, 0, {kBlack, kBlack, kBlack, kBlack}},
    };
    for (const Case& c : cases) {
        ICanvas* pCanvas = Canvas(12, 1, kBlack);
        pImage->SetAlpha(c.nAlpha);
        pImage->Draw(pCanvas, 0, 0, c.nFlags);
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(pCanvas->GetPixel(x, 0), c.aExpected[x % 4]) << "flags " << c.nFlags << " alpha " << c.nAlpha
                                                                     << " x " << x;
    }
}

TEST_P(CanvasTest, AlphaRowsOfClearAndSolidStretchesBlendLikeAnyOther)
{
    // Stretches of eight, then of sixteen (as wide as the widest blend step): clear, solid,
    // solid with magenta, mixed; then a tail of three.
    for (int nStretch : {8, 16}) {
        // Four stretches and a tail of three: 35 pixels for stretches of 8 and 67 for stretches of
        // 16.
        const int w = 4 * nStretch + 3;
        test::Picture pic;
        pic.w = w;
        pic.h = 1;
        // Part 0 is clear, part 1 solid, part 2 solid with magenta at every third column, and part
        // 3 and the tail have alphas that change from pixel to pixel. Alpha and colour both wrap
        // when cast, which gives varied but repeatable values.
        for (int x = 0; x < w; ++x) {
            const int nPart = x / nStretch;
            const uint8_t a = nPart == 0 ? 0 : (nPart == 1 || nPart == 2 ? 255 : static_cast<uint8_t>(x * 37));
            const uint16_t c = nPart == 2 && x % 3 == 0 ? kMagenta : static_cast<uint16_t>(0x1357 * (x + 1));
            pic.px.push_back(From565(c, a));
        }
        IBitmap* pImage = Load(test::TgaFile(pic, 32, false, false), false);
        ASSERT_TRUE(kx::AsBitmap(pImage)->HasAlphaPlane());
        // The expected blend, one channel at a time. Weight 0 gives back d and weight 256 gives
        // back s without rounding loss, so clear, keyed and solid pixels need no separate formula.
        auto mix = [](uint16_t d, uint16_t s, int nWeight) {
            auto ch = [&](int nShift, int nMask) {
                return ((((s >> nShift) & nMask) * nWeight + ((d >> nShift) & nMask) * (256 - nWeight)) >> 8) << nShift;
            };
            return static_cast<uint16_t>(ch(11, 31) | ch(5, 63) | ch(0, 31));
        };
        for (int nFlags : {0, DRAW_COLORKEY, DRAW_ALPHA, DRAW_ALPHA_KEY}) {
            for (int nAlpha : {255, 150}) {
                ICanvas* pCanvas = Canvas(w, 1, kBlack);
                // A background that differs from column to column, so a pixel blended with its
                // neighbour's background is noticed. The expected value further down repeats this
                // formula, and the two must stay the same.
                for (int x = 0; x < w; ++x)
                    pCanvas->GetTarget()->GetRow(0)[x] = static_cast<uint16_t>(x * 997 + 5);
                pImage->SetAlpha(nAlpha);
                pImage->Draw(pCanvas, 0, 0, nFlags);
                // Bits 1 and 2 of the flags bring in the image alpha. Without them the factor is
                // 256, which leaves the pixel's own alpha as it is: a * 256 >> 8 = a. The colour
                // key flag alone therefore still blends by pixel alpha.
                const int nConst = (nFlags & 3) ? nAlpha + (nAlpha >> 7) : 256;
                for (int x = 0; x < w; ++x) {
                    uint16_t wSrc = 0;
                    uint8_t byA = 0;
                    // The source colour and alpha are read back from the loaded bitmap rather than
                    // taken from the picture, so the test judges the blend and not the file
                    // conversion.
                    ASSERT_TRUE(kx::AsBitmap(pImage)->ReadPixel(x, 0, wSrc, byA));
                    const int a = (byA * nConst) >> 8;
                    const bool bKeyed = (nFlags & DRAW_COLORKEY) && wSrc == kMagenta;
                    const uint16_t wOld = static_cast<uint16_t>(x * 997 + 5);
                    // A keyed pixel gets weight 0, whatever its alpha, so the old pixel stays.
                    // Otherwise the combined alpha is stretched as in the constant blend, so that
                    // 255 becomes 256.
                    EXPECT_EQ(pCanvas->GetPixel(x, 0), mix(wOld, wSrc, bKeyed ? 0 : a + (a >> 7)))
                        << "stretch " << nStretch << " flags " << nFlags << " alpha " << nAlpha << " x " << x;
                }
            }
        }
    }
}

TEST_P(CanvasTest, PalettedDrawUsesTheGivenPaletteAndKeysMagentaEntriesWithFlagFour)
{
    // Index 255 is always clear; index 3 is magenta in the override palette.
    IBitmap* pFrame = Frame(4, 1, {1, 255, 3, 2}, {0, 0x1000, 0x2000, 0x3000}, true);
    // Filled to 256 entries although the frame has only four colours. Entry 0 and those from 4 up
    // stay zero, and no solid pixel of the frame uses them.
    std::vector<uint16_t> other(256, 0);
    other[1] = 0x0101;
    other[2] = 0x0202;
    other[3] = kMagenta;
    ICanvas* pCanvas = Canvas(4, 2, 0x7777);
    // The same frame on two rows: without the key flag the magenta entry is drawn as a colour,
    // with it the pixel is left alone. The clear pixel at column 1 keeps 0x7777 in both, so
    // clearness does not depend on the flag.
    pCanvas->DrawPalBitmap(0, 0, pFrame, other.data(), 0);
    pCanvas->DrawPalBitmap(0, 1, pFrame, other.data(), DRAW_COLORKEY);
    const uint16_t expected[2][4] = {{0x0101, 0x7777, kMagenta, 0x0202}, {0x0101, 0x7777, 0x7777, 0x0202}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pCanvas->GetPixel(x, y), expected[y][x]) << x << "," << y;
    // Without a palette the frame's own colours show.
    pCanvas->DrawPalBitmap(0, 0, pFrame, nullptr, 0);
    EXPECT_EQ(pCanvas->GetPixel(0, 0), 0x1000);
    EXPECT_EQ(pCanvas->GetPixel(2, 0), 0x3000);
}

TEST_P(CanvasTest, WidePalettedRowsShowEverySolidPixelAndNoClearOne)
{
    // 29 wide: a clear stretch, a solid one, mixed ones and a tail, in eight-pixel steps.
    const int w = 29;
    std::vector<uint8_t> indices(w);
    // Columns 0 to 7 are clear and 8 to 15 solid, then every column divisible by three is clear:
    // 18, 21, 24 and 27. A solid pixel uses its column as its index, so each has its own colour
    // and a shifted pixel is caught.
    for (int x = 0; x < w; ++x)
        indices[x] = x < 8 ? 255 : (x < 16 ? static_cast<uint8_t>(x) : (x % 3 == 0 ? 255 : static_cast<uint8_t>(x)));
    std::vector<uint16_t> palette(w);
    for (int i = 0; i < w; ++i)
        palette[i] = static_cast<uint16_t>(0x0100 + i);
    for (bool bRle : {false, true}) {
        IBitmap* pFrame = Frame(w, 1, indices, palette, bRle);
        // One spare column on each side of the frame. Drawing at x = 1 also starts the row away
        // from the first pixel of the target.
        ICanvas* pCanvas = Canvas(w + 2, 1, kBlack);
        pCanvas->DrawPalBitmap(1, 0, pFrame, nullptr, 0);
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(pCanvas->GetPixel(x + 1, 0), indices[x] == 255 ? kBlack : palette[indices[x]])
                << (bRle ? "run-length " : "raw ") << x;
        EXPECT_EQ(pCanvas->GetPixel(0, 0), kBlack);
        EXPECT_EQ(pCanvas->GetPixel(w + 1, 0), kBlack);
    }
}

// Run-length rows as another writer may lay them out: every row in runs of up to 255 pixels
// with no skips, clear pixels written inside the runs, and an empty run in front.
test::Bytes LooseRunLengthFrame(int w, int h, const std::vector<uint8_t>& indices, const std::vector<uint16_t>& palette)
{
    test::Bytes out = kx::WriteFrameImage(w, h, indices.data(), palette.data(), static_cast<int>(palette.size()),
                                          kx::kFrameRaw);
    // Cuts the raw frame back to its head and palette, two bytes per colour, and then marks it as
    // run-length. The rows that follow replace the raw pixels.
    out.resize(kx::kFrameHeadSize + 2 * palette.size());
    out[15] = kx::kFrameRunLength;
    for (int y = 0; y < h; ++y) {
        // A run is a skip count, a pixel count and then that many indices. Two zeros are thus a
        // run that skips nothing and draws nothing, and a reader has to step over it without
        // taking it for the end of the row.
        test::Bytes row = {0, 0};  // the empty run
        for (int x = 0; x < w; x += 255) {
            // Counts are one byte, so a row is split at 255. A row of 300 becomes runs of 255 and
            // 45, and with the empty run takes 2 + 257 + 47 = 306 bytes.
            const int n = std::min(255, w - x);
            row.push_back(0);
            row.push_back(static_cast<uint8_t>(n));
            row.insert(row.end(), indices.begin() + y * w + x, indices.begin() + y * w + x + n);
        }
        // Each row is preceded by its length in bytes, low byte first: 306 is stored as 0x32,
        // 0x01. The length has to fit in 16 bits.
        out.push_back(static_cast<uint8_t>(row.size()));
        out.push_back(static_cast<uint8_t>(row.size() >> 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    // The head holds the size of the whole frame at offset 2, still the raw one at this point. It
    // can be written only once all rows are in place.
    test::PutU32(out, 2, static_cast<uint32_t>(out.size()));
    return out;
}

TEST_P(CanvasTest, RunLengthFramesDrawAsTheirRawTwinsAtEveryCutAndFlag)
{
    // 300 wide, so skips chain past 255 and runs split at 255; rows of every kind: all clear,
    // all solid, clear at either end, stretches of each length, and clear pixels between, and
    // dithered ones of runs of one, drawn from their raw twins. Pictures reaching each quarter
    // of the palette, as far as its last colour.
    const int w = 300, h = 11;
    for (int nColours : {40, 100, 180, 255}) {
        // Seeded afresh for each colour count. The standard fixes the numbers this generator
        // yields, so a failing picture is the same on every run and platform.
        std::mt19937 rng(11);
        std::vector<uint8_t> indices;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The remainder is at most 254, even for 255 colours, so a solid pixel never turns
                // into the clear index 255 by chance.
                uint8_t c = static_cast<uint8_t>(rng() % nColours);
                // Row 0 is all clear and row 1 all solid. Row 2 is clear up to column 279, more
                // than one skip byte can hold; row 3 is clear after column 20. Rows 4 to 8 clear
                // one in three stretches of 7 to 11 pixels, and row 8 also clears random pixels.
                // Row 9 keeps the odd columns from 5 to 289 and row 10 one column in three, so
                // their runs are one pixel long.
                if (y == 0 || (y == 2 && x < 280) || (y == 3 && x > 20) ||
                    (y >= 4 && y < 9 && (x / (y + 3)) % 3 == 0) || (y == 8 && rng() % 2) ||
                    (y == 9 && (x % 2 == 0 || x < 5 || x > 290)) || (y == 10 && x % 3 != 1))
                    c = 255;
                indices.push_back(c);
            }
        }
        std::vector<uint16_t> palette(nColours), keyed(nColours);
        for (int i = 0; i < nColours; ++i)
            palette[i] = keyed[i] = static_cast<uint16_t>(0x0841 * i + 0x2003);
        // Entries 7 and 31 exist in every palette size used here, and the third moves with the
        // size: entry 38 of 40, or 253 of 255. The other palette stays free of these changes, so
        // the key flag is tried both ways.
        keyed[7] = keyed[31] = keyed[nColours - 2] = kMagenta;  // keyed out with flag 4

        struct Case {
            const char* szName;
            int x, y, sx, sy, cw, ch;
            std::optional<RECT> clip;
        };
        // Position, source corner, size and clip. At x = -285 only source columns 285 to 299 reach
        // the target, so the cut falls beyond row 2's long skip. The height h + 8 asks for more
        // rows than the picture has. The last clip is the single column 280, exactly where row 2's
        // solid pixels begin.
        const Case cases[] = {
            {"whole", 10, 3, 0, 0, w, h, {}},
            {"cut on the left", -7, 2, 0, 0, w, h, {}},
            {"cut deep on the left", -285, 0, 0, 0, w, h, {}},
            {"cut on the right", 150, 4, 0, 0, w, h, {}},
            {"cut above and below", 3, -4, 0, 0, w, h + 8, {}},
            {"source window", 20, 5, 13, 2, 200, 5, {}},
            {"one column", 40, 1, 256, 0, 1, h, {}},
            {"inner clip", 0, 0, 0, 0, w, h, RECT{21, 3, 290, 11}},
            {"clip on a skip edge", 0, 2, 0, 0, w, h, RECT{280, 0, 281, 16}},
        };
        for (const std::vector<uint16_t>* pPalette : {&palette, &keyed}) {
            IBitmap* pRaw = Frame(w, h, indices, *pPalette, false);
            IBitmap* pRle = Frame(w, h, indices, *pPalette, true);
            IBitmap* pLoose = Load(LooseRunLengthFrame(w, h, indices, *pPalette), true);
            for (int nFlags : {0, DRAW_COLORKEY, DRAW_ALPHA, DRAW_ALPHA_KEY}) {
                for (const Case& c : cases) {
                    // A patterned target, so a blend shows what was under it.
                    ICanvas* apCanvas[3];
                    // Taken by reference so that the loop fills the array. All three canvases get
                    // the same pattern and clip, and any difference afterwards must come from the
                    // draw.
                    for (ICanvas*& pCanvas : apCanvas) {
                        pCanvas = Canvas(320, 16, kBlack);
                        for (int y = 0; y < 16; ++y)
                            for (int x = 0; x < 320; ++x)
                                pCanvas->GetTarget()->GetRow(y)[x] = static_cast<uint16_t>(x * 37 + y * 1001);
                        if (c.clip)
                            pCanvas->SetClipRect(&*c.clip);
                    }
                    IBitmap* apImage[3] = {pRaw, pRle, pLoose};
                    for (int i = 0; i < 3; ++i) {
                        // The raw, the written run-length and the loose run-length picture are
                        // drawn with the same arguments. The alpha matters only for the two
                        // blending flags.
                        apImage[i]->SetAlpha(150);
                        apCanvas[i]->DrawImageRect(c.x, c.y, c.cw, c.ch, apImage[i], c.sx, c.sy, nFlags);
                    }
                    for (int y = 0; y < 16; ++y) {
                        // The raw frame's canvas is the reference, and whole rows are compared,
                        // including the pixels around the picture. This shows that the three
                        // agree, not that they are right; the raw result is checked against fixed
                        // values in other tests.
                        const uint16_t* pWant = apCanvas[0]->GetTarget()->GetRow(y);
                        for (int i = 1; i < 3; ++i)
                            ASSERT_TRUE(std::equal(pWant, pWant + 320, apCanvas[i]->GetTarget()->GetRow(y)))
                                << c.szName << ", flags " << nFlags << (i == 1 ? ", run-length" : ", loose runs")
                                << (pPalette == &keyed ? ", keyed palette" : "") << ", " << nColours << " colours, row "
                                << y;
                    }
                }
            }
        }
    }
}

// A keyed picture drawn often walks only each row's stretch between its magenta margins, found
// once: every draw must show what the picture holds now, whatever wrote it since the last.
TEST_P(CanvasTest, KeyedPicturesDrawTheirPixelsAsTheyAreAfterEveryWrite)
{
    const int w = 40, h = 7;
    // Writes the picture through GetRow. The left margin is 3 * y wide and the right one 2 * y +
    // 1: row 2 has 6 and 5, row 5 has 15 and 11. Row 3 is all magenta. Row 6 has no margins but
    // still has magenta at columns 4, 13, 22 and 31, and row 1 also loses its odd columns.
    auto paint = [&](IBitmap* pImage) {
        for (int y = 0; y < h; ++y) {
            uint16_t* pRow = pImage->GetRow(y);
            for (int x = 0; x < w; ++x) {
                // Margins of every width, magenta inside too, a row all magenta, a row of none,
                // a row dithered into more runs than are kept.
                const bool bMargin = y != 6 && (x < 3 * y || x >= w - 2 * y - 1 || y == 3);
                const bool bHole = x % 9 == 4 || (y == 1 && x % 2);
                pRow[x] = bMargin || bHole ? kMagenta : static_cast<uint16_t>(x * 997 + y * 131);
            }
        }
    };
    struct Write {
        const char* szName;
        // A plain function pointer, so the lambdas in the table cannot capture anything. Their
        // sizes are written out as 40 and 7 and have to follow w and h.
        void (*pfnWrite)(IBitmap* pImage, IBitmap* pOther);
    };
    // The writes put colour where the picture had magenta margins, which is where a kept stretch
    // would be out of date. The pixel at (39, 2) is in row 2's right margin, column 0 of row 3 is
    // in the all-magenta row, and column 1 of row 5 is in its left margin. The fill covers columns
    // 0 to 5 of rows 1 to 4, and the draw covers the last ten columns of every row.
    const Write writes[] = {
        {"fill", [](IBitmap* p, IBitmap*) {
             const RECT rc{0, 1, 6, 5};
             p->Fill(0x1234, &rc);
         }},
        {"set pixel", [](IBitmap* p, IBitmap*) { p->SetPixel(39, 2, 0x4321, DRAW_MODE_OPAQUE, 255); }},
        {"row", [](IBitmap* p, IBitmap*) { p->GetRow(3)[0] = 0x0F0F; }},
        {"bits", [](IBitmap* p, IBitmap*) {
             // Reaches the pixels without GetRow, treating the bits as rows of exactly 40 pixels
             // from the top. A different width would need the row length worked out again, padding
             // included.
             static_cast<uint16_t*>(p->GetInfo()->pBits)[5 * 40 + 1] = 0x7777;
         }},
        {"drawn into", [](IBitmap* p, IBitmap* pOther) { p->DrawFrom(30, 0, 10, 7, pOther, nullptr, 0, 0, 0); }},
        {"loaded", [](IBitmap* p, IBitmap*) { p->Create(40, 7); }},
    };
    struct Draw {
        int nFlags;
        int sx, sy, cw, ch;
    };
    // The last draw takes columns 5 to 34 of rows 1 to 5, so its source window cuts through some
    // margins and lies inside others.
    const Draw draws[] = {{DRAW_COLORKEY, 0, 0, w, h}, {DRAW_ALPHA_KEY, 0, 0, w, h}, {DRAW_COLORKEY, 5, 1, 30, 5}};
    IBitmap* pOther = Bitmap(w, h);
    pOther->Fill(0x5A5A, nullptr);
    // Draws onto a new patterned canvas each time and returns all of its pixels, so two results
    // can be compared without one draw showing through in the other. The canvas is larger than the
    // picture on all sides, so stray pixels are caught too.
    auto drawn = [&](IBitmap* pImage, const Draw& d) {
        ICanvas* pCanvas = Canvas(48, 9, kBlack);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 48; ++x)
                pCanvas->GetTarget()->GetRow(y)[x] = static_cast<uint16_t>(x * 37 + y * 1001);
        pCanvas->DrawImageRect(2, 1, d.cw, d.ch, pImage, d.sx, d.sy, d.nFlags);
        std::vector<uint16_t> out;
        for (int y = 0; y < 9; ++y)
            out.insert(out.end(), pCanvas->GetTarget()->GetRow(y), pCanvas->GetTarget()->GetRow(y) + 48);
        return out;
    };
    for (const Write& write : writes) {
        for (const Draw& d : draws) {
            SCOPED_TRACE(testing::Message() << write.szName << ", flags " << d.nFlags << ", from " << d.sx);
            IBitmap* pImage = Bitmap(w, h);
            paint(pImage);
            pImage->SetAlpha(150);
            const std::vector<uint16_t> first = drawn(pImage, d);
            // Repeated draws give any stretches kept from earlier draws a chance to be used. Only
            // then does the write below test whether they are dropped.
            for (int i = 0; i < 3; ++i)
                ASSERT_EQ(drawn(pImage, d), first) << "draw " << i + 2;
            write.pfnWrite(pImage, pOther);
            // Drawn before the pixels are copied out below. GetRow is itself one of the ways to
            // write, so calling it first could bring the picture up to date and hide a stale draw.
            const std::vector<uint16_t> after = drawn(pImage, d);
            // The same pixels in a picture never drawn before.
            IBitmap* pFresh = Bitmap(w, h);
            for (int y = 0; y < h; ++y)
                std::copy_n(pImage->GetRow(y), w, pFresh->GetRow(y));
            pFresh->SetAlpha(150);
            EXPECT_EQ(after, drawn(pFresh, d));
        }
    }
}

// A sprite's rows are copied in blocks on the target's own boundaries: every width and every
// place must land each pixel where it belongs and nothing beside.
TEST_P(CanvasTest, OpaqueRowsOfEveryWidthLandWhereverTheyAreDrawn)
{
    const int nSrcW = 140, nSrcH = 3;
    IBitmap* pImage = Bitmap(nSrcW, nSrcH);
    // The values run from 1 to 3016 and no two are equal: a row spans 973, less than the 1021
    // between rows. None is black, so a missing pixel and a misplaced one both show.
    for (int y = 0; y < nSrcH; ++y)
        for (int x = 0; x < nSrcW; ++x)
            pImage->GetRow(y)[x] = static_cast<uint16_t>(1 + x * 7 + y * 1021);
    // Widths just below, at and just above 16, 64 and 128, where block copies change over to their
    // tails. The starting columns move the run against the target's boundaries.
    for (int w : {8, 9, 15, 16, 17, 63, 64, 65, 127, 128, 129, 140}) {
        for (int x : {0, 1, 3, 7, 8}) {
            SCOPED_TRACE(testing::Message() << w << " wide at " << x);
            ICanvas* pCanvas = Canvas(160, 5, kBlack);
            pCanvas->DrawImageRect(x, 1, w, nSrcH, pImage, 1, 0, 0);
            for (int y = 0; y < 5; ++y) {
                const uint16_t* pRow = pCanvas->GetTarget()->GetRow(y);
                for (int c = 0; c < 160; ++c) {
                    // The draw starts at source column 1, so only 139 columns remain. The width of
                    // 140 is therefore cut to 139, while the smaller widths are drawn in full.
                    const bool bIn = y >= 1 && y < 1 + nSrcH && c >= x && c < x + std::min(w, nSrcW - 1);
                    ASSERT_EQ(pRow[c], bIn ? pImage->GetRow(y - 1)[c - x + 1] : kBlack) << c << "," << y;
                }
            }
        }
    }
}

struct ClipCase {
    const char* szName;
    int x, y, sx, sy, w, h;
    std::optional<RECT> clip;
};

// The canvas is 8 by 8 and the image 4 by 4. A negative source offset does not shift the image
// back into the rectangle: with (2, 2) and offsets (-1, -2), source pixel (0, 0) lands at (3, 4),
// and the part of the rectangle before it stays untouched. Right and bottom edges are exclusive.
const ClipCase kClipCases[] = {
    {"inside", 2, 2, 0, 0, 4, 4, {}},
    {"partly left", -2, 1, 0, 0, 4, 4, {}},
    {"partly right", 6, 1, 0, 0, 4, 4, {}},
    {"partly above", 1, -2, 0, 0, 4, 4, {}},
    {"partly below", 1, 6, 0, 0, 4, 4, {}},
    {"fully outside left", -10, 0, 0, 0, 4, 4, {}},
    {"fully outside right", 8, 0, 0, 0, 4, 4, {}},
    {"fully outside below", 0, 8, 0, 0, 4, 4, {}},
    {"negative source offsets", 2, 2, -1, -2, 4, 4, {}},
    {"source offset near the edge", 2, 2, 3, 3, 4, 4, {}},
    {"source offset past the edge", 2, 2, 4, 0, 4, 4, {}},
    {"rectangle larger than the source", 1, 1, 1, 0, 20, 20, {}},
    {"sub-rectangle", 3, 3, 1, 1, 2, 2, {}},
    {"zero width", 2, 2, 0, 0, 0, 4, {}},
    {"negative height", 2, 2, 0, 0, 4, -3, {}},
    {"inner clip", 2, 2, 0, 0, 4, 4, RECT{3, 3, 5, 6}},
    {"clip reaching outside", -1, -1, 0, 0, 4, 4, RECT{-5, -5, 2, 3}},
    {"clip beside the image", 0, 0, 0, 0, 4, 4, RECT{5, 5, 8, 8}},
};

// Each pixel its own colour, or clear (index 255) on the diagonal of the paletted one.
uint16_t SourceColor(int u, int v)
{
    // The factor runs from 1 to 16, so the colours are distinct and none is black. The largest, 16
    // * 0x0841 = 0x8410, still fits in 16 bits.
    return static_cast<uint16_t>(0x0841 * (u + 4 * v + 1));
}

TEST_P(CanvasTest, EveryDrawClipsToSourceTargetAndClipRectangle)
{
    std::vector<uint8_t> indices;
    std::vector<uint16_t> palette;
    // Index u + 4 * v picks the palette entry with the same colour as the plain image has there,
    // so one expectation serves all sources. The diagonal is clear instead, which also puts a
    // clear pixel in every row.
    for (int v = 0; v < 4; ++v)
        for (int u = 0; u < 4; ++u)
            indices.push_back(u == v ? 255 : static_cast<uint8_t>(u + 4 * v));
    for (int i = 0; i < 16; ++i)
        palette.push_back(SourceColor(i % 4, i / 4));

    for (ESource eSource : {ESource::Color, ESource::PalRaw, ESource::PalRle}) {
        IBitmap* pImage = nullptr;
        if (eSource == ESource::Color) {
            pImage = Bitmap(4, 4);
            for (int v = 0; v < 4; ++v)
                for (int u = 0; u < 4; ++u)
                    pImage->GetRow(v)[u] = SourceColor(u, v);
        } else {
            pImage = Frame(4, 4, indices, palette, eSource == ESource::PalRle);
        }
        const bool bPal = eSource != ESource::Color;
        for (const ClipCase& c : kClipCases) {
            // Both drawing calls take the same rectangle and offsets and have to give the same
            // picture, for paletted images as well.
            for (bool bBitmapRect : {false, true}) {
                ICanvas* pCanvas = Canvas(8, 8, kBlack);
                if (c.clip)
                    pCanvas->SetClipRect(&*c.clip);
                if (bBitmapRect)
                    pCanvas->DrawBitmapRect(c.x, c.y, c.w, c.h, pImage, c.sx, c.sy, 0);
                else
                    pCanvas->DrawImageRect(c.x, c.y, c.w, c.h, pImage, c.sx, c.sy, 0);
                for (int cy = 0; cy < 8; ++cy) {
                    for (int cx = 0; cx < 8; ++cx) {
                        // Works backwards from the target pixel to its source pixel, so the
                        // expectation is a plain test for each pixel and does no rectangle cutting
                        // of its own. Target bounds need no test, since the loops stay on the
                        // canvas.
                        const int u = cx - c.x + c.sx, v = cy - c.y + c.sy;
                        bool bDrawn = cx >= c.x && cx < c.x + c.w && cy >= c.y && cy < c.y + c.h && u >= 0 && u < 4
                            && v >= 0 && v < 4 && !(bPal && u == v);
                        if (c.clip)
                            bDrawn = bDrawn && cx >= c.clip->left && cx < c.clip->right && cy >= c.clip->top
                                && cy < c.clip->bottom;
                        ASSERT_EQ(pCanvas->GetPixel(cx, cy), bDrawn ? SourceColor(u, v) : kBlack)
                            << c.szName << ", source " << static_cast<int>(eSource) << " at " << cx << "," << cy;
                    }
                }
            }
        }
    }
}

TEST_P(CanvasTest, SetClipRectIsFalseWhenNothingStaysVisible)
{
    struct Case {
        const char* szName;
        std::optional<RECT> rc;
        bool bVisible;
    };
    // Edges are half open, so a rectangle starting at x = 8 or ending at y = 0 shows nothing of an
    // 8 by 8 canvas. A null rectangle stands for the whole target.
    const Case cases[] = {
        {"inside", RECT{1, 1, 3, 3}, true},      {"partly outside", RECT{-5, -5, 2, 2}, true},
        {"beside", RECT{8, 0, 10, 5}, false},    {"above", RECT{0, -4, 8, 0}, false},
        {"empty", RECT{3, 3, 3, 5}, false},      {"inverted", RECT{5, 5, 2, 2}, false},
        {"whole target", std::nullopt, true},
    };
    for (const Case& c : cases) {
        ICanvas* pCanvas = Canvas(8, 8, kBlack);
        EXPECT_EQ(pCanvas->SetClipRect(c.rc ? &*c.rc : nullptr), c.bVisible) << c.szName;
        // Checks that the returned value matches what drawing does: a fill leaves white pixels
        // exactly when SetClipRect returned true.
        pCanvas->Fill(kWhite, nullptr);
        int nLit = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                nLit += pCanvas->GetPixel(x, y) == kWhite;
        EXPECT_EQ(nLit > 0, c.bVisible) << c.szName;
    }
    // A refused clip holds until the clip is set again, or the target changes.
    ICanvas* pCanvas = Canvas(4, 4, kBlack);
    const RECT rcOut = {10, 10, 20, 20};
    EXPECT_FALSE(pCanvas->SetClipRect(&rcOut));
    pCanvas->DrawPixel(1, 1, kWhite, DRAW_MODE_OPAQUE, 0);
    EXPECT_EQ(pCanvas->GetPixel(1, 1), kBlack);
    // Setting the same target again is enough to open the clip to the whole bitmap, and the pixels
    // already there stay.
    pCanvas->SetTarget(pCanvas->GetTarget());
    pCanvas->DrawPixel(1, 1, kWhite, DRAW_MODE_OPAQUE, 0);
    EXPECT_EQ(pCanvas->GetPixel(1, 1), kWhite);
}

TEST_P(CanvasTest, FillAndFillRectWithModesWithinTheClip)
{
    struct Case {
        const char* szName;
        std::optional<RECT> rc;
        int nMode, nAlpha;
        std::optional<RECT> clip;
        uint16_t wInside;
    };
    const Case cases[] = {
        {"opaque all", std::nullopt, DRAW_MODE_OPAQUE, 0, {}, kWhite},
        {"opaque rect", RECT{1, 0, 10, 2}, DRAW_MODE_OPAQUE, 0, {}, kWhite},
        {"rect past the edges", RECT{-4, -4, 40, 2}, DRAW_MODE_OPAQUE, 0, {}, kWhite},
        {"blend 150", RECT{0, 1, 12, 3}, DRAW_MODE_BLEND, 150, {}, 0x94B2},
        {"blend 128 clipped", std::nullopt, DRAW_MODE_BLEND, 128, RECT{2, 1, 11, 2}, 0x7BEF},
        {"blend 255", RECT{3, 0, 4, 3}, DRAW_MODE_BLEND, 255, {}, kWhite},
        {"blend 0", std::nullopt, DRAW_MODE_BLEND, 0, {}, kBlack},
        {"inverted rect", RECT{5, 2, 1, 0}, DRAW_MODE_OPAQUE, 0, {}, kWhite},
    };
    for (bool bFillRect : {false, true}) {
        for (const Case& c : cases) {
            // Fill has no mode or alpha, so the blending cases run only through FillRect.
            if (!bFillRect && c.nMode != DRAW_MODE_OPAQUE)
                continue;
            ICanvas* pCanvas = Canvas(12, 3, kBlack);
            if (c.clip)
                pCanvas->SetClipRect(&*c.clip);
            if (bFillRect)
                pCanvas->FillRect(c.rc ? &*c.rc : nullptr, kWhite, c.nMode, c.nAlpha);
            else
                pCanvas->Fill(kWhite, c.rc ? &*c.rc : nullptr);
            // The expected area is the rectangle, or the whole canvas, cut by the clip. It is not
            // cut to the canvas, because only canvas pixels are looked at. An inverted rectangle
            // such as {5, 2, 1, 0} contains no pixel, so its wInside is never used.
            RECT area = c.rc.value_or(RECT{0, 0, 12, 3});
            if (c.clip)
                area = {std::max(area.left, c.clip->left), std::max(area.top, c.clip->top),
                        std::min(area.right, c.clip->right), std::min(area.bottom, c.clip->bottom)};
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < 12; ++x) {
                    const bool bIn = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
                    ASSERT_EQ(pCanvas->GetPixel(x, y), bIn ? c.wInside : kBlack)
                        << c.szName << (bFillRect ? " (FillRect)" : " (Fill)") << " at " << x << "," << y;
                }
            }
        }
    }
}

// Long fills take wider stores from an aligned start: every pixel of the run, at any start and
// length around those widths, and none beside it, in a colour whose two bytes differ.
TEST_P(CanvasTest, LongFillsCoverExactlyTheirRunAtAnyStart)
{
    constexpr int W = 1100, H = 3;
    // If a wide store started on the wrong byte, the pixels would read 0x341E instead of 0x1E34. A
    // colour such as white would hide that.
    constexpr uint16_t kColour = 0x1E34;
    // One row from nLeft; the whole canvas is one run of every row.
    const RECT cases[] = {{0, 1, 1, 2},    {1, 1, 64, 2},    {3, 1, 67, 2},       {2, 1, 67, 2},
                          {1, 1, 1024, 2}, {0, 1, 1024, 2},  {3, 1, 1028, 2},     {1, 1, 1030, 2},
                          {2, 1, 1100, 2}, {5, 1, W + 9, 2}, {0, 0, W, H}};
    for (const RECT& rc : cases) {
        ICanvas* pCanvas = Canvas(W, H, kBlack);
        pCanvas->Fill(kColour, &rc);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const bool bIn = x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
                ASSERT_EQ(pCanvas->GetPixel(x, y), bIn ? kColour : kBlack)
                    << "from " << rc.left << " to " << rc.right << " at " << x << "," << y;
            }
    }
}

TEST_P(CanvasTest, PixelsDrawOpaqueOrBlendedAndNeverOutside)
{
    ICanvas* pCanvas = Canvas(3, 2, kBlack);
    pCanvas->DrawPixel(0, 0, 0xF800, DRAW_MODE_OPAQUE, 0);
    pCanvas->DrawPixel(1, 0, kWhite, DRAW_MODE_BLEND, 150);
    pCanvas->DrawPixel(2, 0, kWhite, DRAW_MODE_BLEND, 0);
    // Just outside each edge, then the extreme coordinates, where working out an offset before
    // testing the range could overflow. A pixel drawn at x = 3 could otherwise turn up in the next
    // row, which the last loop looks for.
    for (const POINT pt : {POINT{-1, 0}, POINT{3, 0}, POINT{0, -1}, POINT{0, 2}, POINT{INT32_MIN, INT32_MAX}})
        pCanvas->DrawPixel(pt.x, pt.y, kWhite, DRAW_MODE_OPAQUE, 0);
    EXPECT_EQ(pCanvas->GetPixel(0, 0), 0xF800);
    EXPECT_EQ(pCanvas->GetPixel(1, 0), 0x94B2);
    EXPECT_EQ(pCanvas->GetPixel(2, 0), kBlack);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(pCanvas->GetPixel(x, 1), kBlack);
}

// Collects the positions of all pixels that differ from the background. A pixel drawn in the
// background colour is not seen, so tests use it with a different one.
std::set<std::pair<int, int>> Lit(ICanvas* pCanvas, uint16_t wBack)
{
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < pCanvas->GetHeight(); ++y)
        for (int x = 0; x < pCanvas->GetWidth(); ++x)
            if (pCanvas->GetPixel(x, y) != wBack)
                out.insert({x, y});
    return out;
}

TEST_P(CanvasTest, LinesIncludeBothEndsAndClip)
{
    using Pts = std::set<std::pair<int, int>>;
    struct Case {
        const char* szName;
        POINT a, b;
        std::optional<RECT> clip;
        Pts expected;
    };
    // A line steps along its longer axis and rounds the other: from (0, 0) to (7, 3), x = 2 gives
    // 6 / 7, so y = 1, and x = 4 gives 12 / 7, so y = 2. Clipping must not shift these steps. The
    // far ends check that a line much longer than the canvas still fills its visible row.
    const Case cases[] = {
        {"shallow", {0, 0}, {7, 3}, {}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}}},
        {"vertical", {3, 1}, {3, 5}, {}, {{3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}}},
        {"horizontal backwards", {6, 2}, {1, 2}, {}, {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}}},
        {"diagonal", {4, 4}, {0, 0}, {}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"steep", {1, 0}, {2, 3}, {}, {{1, 0}, {1, 1}, {2, 2}, {2, 3}}},
        {"one point", {5, 5}, {5, 5}, {}, {{5, 5}}},
        {"from outside", {-3, -3}, {2, 2}, {}, {{0, 0}, {1, 1}, {2, 2}}},
        {"through the clip", {0, 1}, {7, 1}, RECT{2, 0, 5, 8}, {{2, 1}, {3, 1}, {4, 1}}},
        {"wholly outside", {-5, -1}, {10, -1}, {}, {}},
        {"far ends", {-100000, 3}, {100000, 3}, {},
         {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}}},
    };
    for (const Case& c : cases) {
        ICanvas* pCanvas = Canvas(8, 8, kBlack);
        if (c.clip)
            pCanvas->SetClipRect(&*c.clip);
        pCanvas->DrawLine(c.a, c.b, kWhite, DRAW_MODE_OPAQUE, 0);
        EXPECT_EQ(Lit(pCanvas, kBlack), c.expected) << c.szName;
    }
    ICanvas* pCanvas = Canvas(4, 1, kBlack);
    pCanvas->DrawLine({0, 0}, {3, 0}, kWhite, DRAW_MODE_BLEND, 150);
    EXPECT_EQ(pCanvas->GetPixel(3, 0), 0x94B2);
}

TEST_P(CanvasTest, HorizontalLinesIncludeBothEndsInEitherOrder)
{
    ICanvas* pCanvas = Canvas(8, 3, kBlack);
    // The first line runs backwards from 5 to 2 and covers 4 pixels, the second is cut to the 8
    // columns of the canvas, and the third is on row 3, just below it. That makes the 4 + 8
    // counted next.
    pCanvas->DrawHLine(5, 2, 0, kWhite);
    pCanvas->DrawHLine(-3, 20, 1, 0x1234);
    pCanvas->DrawHLine(0, 7, 3, kWhite);
    EXPECT_EQ(Lit(pCanvas, kBlack).size(), 4u + 8u);
    EXPECT_EQ(pCanvas->GetPixel(1, 0), kBlack);
    EXPECT_EQ(pCanvas->GetPixel(2, 0), kWhite);
    EXPECT_EQ(pCanvas->GetPixel(5, 0), kWhite);
    EXPECT_EQ(pCanvas->GetPixel(6, 0), kBlack);
    EXPECT_EQ(pCanvas->GetPixel(7, 1), 0x1234);
}

TEST_P(CanvasTest, DebugTextDrawsGlyphsCellByCell)
{
    ICanvas* pCanvas = Canvas(24, 10, kBlack);
    // 'I' is a bar with serifs: three across at the top and bottom, one down the middle.
    pCanvas->DrawText(1, 1, "I\x01I", 0x07E0);
    const std::set<std::pair<int, int>> lit = Lit(pCanvas, kBlack);
    std::set<std::pair<int, int>> expected;
    for (int nCell : {0, 2}) {
        // Cells are 6 pixels wide, so the two letters start at x = 1 and x = 13. Their bars are on
        // rows 1 and 7, and the stem fills rows 2 to 6 between them.
        const int x0 = 1 + nCell * 6;
        for (int dx = 1; dx <= 3; ++dx) {
            expected.insert({x0 + dx, 1});
            expected.insert({x0 + dx, 7});
        }
        for (int dy = 1; dy <= 5; ++dy)
            expected.insert({x0 + 2, 1 + dy});
    }
    EXPECT_EQ(lit, expected);
    EXPECT_EQ(pCanvas->GetPixel(3, 1), 0x07E0);

    // Clipped like any other drawing; a null text draws nothing.
    ICanvas* pSmall = Canvas(24, 10, kBlack);
    const RECT rc = {0, 0, 24, 3};
    pSmall->SetClipRect(&rc);
    pSmall->DrawText(-2, 0, "HH", kWhite);
    pSmall->DrawText(0, 0, nullptr, kWhite);
    for (const auto& [x, y] : Lit(pSmall, kBlack))
        EXPECT_LT(y, 3);
    // Without this the loop above would also pass if nothing had been drawn at all.
    EXPECT_FALSE(Lit(pSmall, kBlack).empty());
}

TEST_P(CanvasTest, ScrollContentMovesPixelsAndUncoveredOnesKeepTheirValue)
{
    const int w = 5, h = 4;
    // Values from 1 to 35, all different and none black, so each pixel tells where it came from.
    auto old = [](int x, int y) { return static_cast<uint16_t>(x + 10 * y + 1); };
    // Moves in both directions on each axis, so source and target overlap both ways. Shifts of 4
    // and 3 leave a single moved pixel, and a shift by the full width or height moves nothing.
    const std::pair<int, int> cases[] = {{1, 0},  {-2, 0}, {0, 1},  {0, -3}, {2, 1},
                                         {-1, -2}, {4, 3},  {5, 0}, {0, -4}, {0, 0}};
    for (const auto& [dx, dy] : cases) {
        ICanvas* pCanvas = Canvas(w, h, kBlack);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pCanvas->DrawPixel(x, y, old(x, y), DRAW_MODE_OPAQUE, 0);
        pCanvas->ScrollContent(dx, dy);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The pixel that would have moved here. After a scroll by (1, 0), column 1 holds
                // what column 0 had, and column 0 has no source on the canvas and keeps its old
                // value, so the same pixels stand in both columns.
                const int fx = x - dx, fy = y - dy;
                const bool bMoved = fx >= 0 && fx < w && fy >= 0 && fy < h && dx > -w && dx < w && dy > -h && dy < h;
                EXPECT_EQ(pCanvas->GetPixel(x, y), bMoved ? old(fx, fy) : old(x, y))
                    << "scroll " << dx << "," << dy << " at " << x << "," << y;
            }
        }
    }
}

TEST_P(CanvasTest, GetPixelIsZeroOutsideTheTarget)
{
    ICanvas* pCanvas = Canvas(5, 4, 0x5555);
    EXPECT_EQ(pCanvas->GetPixel(4, 3), 0x5555);
    for (const POINT pt : {POINT{-1, 0}, POINT{5, 0}, POINT{0, 4}, POINT{0, -1}, POINT{INT32_MIN, INT32_MAX}})
        EXPECT_EQ(pCanvas->GetPixel(pt.x, pt.y), 0) << pt.x << "," << pt.y;
}

TEST_P(CanvasTest, SavedBmpReadsBackPixelForPixel)
{
    // 13 wide: rows padded in the file.
    ICanvas* pCanvas = Canvas(13, 7, 0x0000);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
            pCanvas->DrawPixel(x, y, static_cast<uint16_t>((x * 2473 + y * 7919) & 0xFFFF), DRAW_MODE_OPAQUE, 0);
    pCanvas->DrawText(0, 0, "Hi", kWhite);
    pCanvas->DrawLine({0, 6}, {12, 0}, 0xF800, DRAW_MODE_OPAQUE, 0);

    test::TempDir dir;
    std::filesystem::create_directory(dir.Path() / "SaveScreen");
    // Saved under a path with backslashes and read back through the host's own path, so the
    // separators have to be understood on either kind of system. The folder is made beforehand;
    // saving into a missing one is expected to fail further down.
    const std::string path = dir.Str() + "\\SaveScreen\\1.bmp";
    ASSERT_TRUE(pCanvas->SaveToFile(path.c_str()));
    const test::Bytes bytes = test::ReadHostFile(dir.Path() / "SaveScreen" / "1.bmp");
    // 54 bytes of headers, then 7 rows. A row of 13 pixels at 3 bytes is 39 bytes, padded to 40,
    // for 334 bytes in all. Offset 28 of a BMP holds the bits per pixel.
    ASSERT_EQ(bytes.size(), 54u + 40u * 7u);
    EXPECT_EQ(bytes[28], 24);
    // Not made through Bitmap(), because loading sets the size. It is therefore added to the
    // release list by hand.
    IBitmap* pBack = m_mgr.CreateIBitmap();
    m_bitmaps.push_back(pBack);
    ASSERT_TRUE(pBack->LoadFromMemory(bytes.data(), static_cast<int>(bytes.size())));
    ASSERT_EQ(pBack->GetWidth(), 13);
    ASSERT_EQ(pBack->GetHeight(), 7);
    // Compares the pixels as 565 values, so going to 24 bits and back must lose nothing, and the
    // rows must come back in the same order from top to bottom.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
            ASSERT_EQ(pBack->GetRow(y)[x], pCanvas->GetPixel(x, y)) << x << "," << y;

    EXPECT_FALSE(pCanvas->SaveToFile((dir.Str() + "/Missing/1.bmp").c_str()));
    EXPECT_FALSE(pCanvas->SaveToFile(""));
    EXPECT_FALSE(pCanvas->SaveToFile(nullptr));
}

TEST_P(CanvasTest, DrawCanvasDrawsTheOtherTargetEvenOntoItself)
{
    ICanvas* pSmall = Canvas(3, 2, 0x1111);
    pSmall->DrawPixel(1, 0, kMagenta, DRAW_MODE_OPAQUE, 0);
    ICanvas* pBig = Canvas(6, 4, kBlack);
    pBig->DrawCanvas(2, 1, pSmall, DRAW_COLORKEY);
    // Six pixels less the magenta one. Small pixel (0, 0) lands at (2, 1), the keyed (1, 0) would
    // have been at (3, 1), and (2, 1) lands at (4, 2).
    EXPECT_EQ(Lit(pBig, kBlack).size(), 5u);
    EXPECT_EQ(pBig->GetPixel(2, 1), 0x1111);
    EXPECT_EQ(pBig->GetPixel(3, 1), kBlack);
    EXPECT_EQ(pBig->GetPixel(4, 2), 0x1111);

    // Onto itself, one down and right: every row is read before it is overwritten.
    ICanvas* pSelf = Canvas(6, 6, kBlack);
    // Different for each pixel, since x stays below 8. If a row were overwritten before it was
    // read, the same values would repeat down the canvas instead of moving by one.
    auto old = [](int x, int y) { return static_cast<uint16_t>(1 + x + 8 * y); };
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            pSelf->DrawPixel(x, y, old(x, y), DRAW_MODE_OPAQUE, 0);
    pSelf->DrawCanvas(1, 1, pSelf, 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(pSelf->GetPixel(x, y), x >= 1 && y >= 1 ? old(x - 1, y - 1) : old(x, y)) << x << "," << y;
}

TEST_P(CanvasTest, ACanvasWithoutTargetDrawsNothingAndMeasuresZero)
{
    // Made directly from the manager, because Canvas() sets a target. It still goes on the release
    // list.
    ICanvas* pCanvas = m_mgr.CreateICanvas();
    m_canvases.push_back(pCanvas);
    EXPECT_EQ(pCanvas->GetWidth(), 0);
    EXPECT_EQ(pCanvas->GetHeight(), 0);
    EXPECT_EQ(pCanvas->GetTarget(), nullptr);
    EXPECT_FALSE(pCanvas->SetClipRect(nullptr));
    pCanvas->Fill(kWhite, nullptr);
    pCanvas->FillRect(nullptr, kWhite, DRAW_MODE_BLEND, 100);
    pCanvas->DrawLine({0, 0}, {5, 5}, kWhite, 0, 0);
    pCanvas->DrawText(0, 0, "x", kWhite);
    pCanvas->ScrollContent(1, 1);
    pCanvas->DrawCanvas(0, 0, pCanvas, 0);
    pCanvas->DrawTextFont(nullptr, 0, 0, "x", kWhite, 0);
    pCanvas->Present(nullptr, 0, 0, 0, 0, 10, 10);
    pCanvas->AddDirtyRect(nullptr);
    EXPECT_TRUE(static_cast<kx::CCanvas*>(pCanvas)->GetDirtyRects().empty());
    EXPECT_EQ(pCanvas->GetPixel(0, 0), 0);
    EXPECT_FALSE(pCanvas->SaveToFile("x.bmp"));
}

// Edges are half open, so rectangles that only share an edge do not overlap. AddDirtyRect goes
// further and also merges those that touch.
bool Overlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST_P(CanvasTest, DirtyRectanglesMergeWhatTheyTouchAndStayInside)
{
    auto* pCanvas = static_cast<kx::CCanvas*>(Canvas(100, 100, kBlack));
    // Sorted, so the comparisons do not depend on the order in which the canvas keeps its
    // rectangles. The extra brackets around the expected lists keep their commas from splitting
    // the macro's arguments.
    auto rects = [&] {
        std::vector<std::vector<LONG>> out;
        for (const RECT& r : pCanvas->GetDirtyRects())
            out.push_back({r.left, r.top, r.right, r.bottom});
        std::sort(out.begin(), out.end());
        return out;
    };
    using R = std::vector<std::vector<LONG>>;
    const RECT a = {0, 0, 10, 10}, b = {20, 20, 30, 30}, overlapBoth = {5, 5, 25, 25}, touching = {30, 0, 40, 10};
    pCanvas->AddDirtyRect(&a);
    pCanvas->AddRedrawRect(&b);
    EXPECT_EQ(rects(), (R{{0, 0, 10, 10}, {20, 20, 30, 30}}));
    // One rectangle can join two that were apart: this one overlaps both, and the result is the
    // box around all three. The next one only shares the edge x = 30 and is merged as well, giving
    // {0, 0, 40, 30}.
    pCanvas->AddDirtyRect(&overlapBoth);
    EXPECT_EQ(rects(), (R{{0, 0, 30, 30}}));
    pCanvas->AddDirtyRect(&touching);
    EXPECT_EQ(rects(), (R{{0, 0, 40, 30}}));
    const RECT empty = {50, 50, 50, 60}, outside = {200, 0, 300, 10}, partly = {90, 95, 120, 130};
    // An empty rectangle and one outside the canvas leave the list as it was. The third is cut to
    // the canvas, from {90, 95, 120, 130} to {90, 95, 100, 100}.
    pCanvas->AddDirtyRect(&empty);
    pCanvas->AddDirtyRect(&outside);
    pCanvas->AddDirtyRect(&partly);
    EXPECT_EQ(rects(), (R{{0, 0, 40, 30}, {90, 95, 100, 100}}));
    EXPECT_FALSE(pCanvas->IsRedrawAll());

    pCanvas->SetAllDirty();
    EXPECT_TRUE(pCanvas->IsRedrawAll());
    EXPECT_EQ(rects(), (R{{0, 0, 100, 100}}));
    // A single mark after SetAllDirty must not undo the full redraw. Only ResetDirty clears it,
    // together with the list.
    pCanvas->AddDirtyRect(&a);
    EXPECT_TRUE(pCanvas->IsRedrawAll());
    pCanvas->ResetDirty();
    EXPECT_FALSE(pCanvas->IsRedrawAll());
    EXPECT_TRUE(rects().empty());
    pCanvas->AddDirtyRect(nullptr);
    EXPECT_EQ(rects(), (R{{0, 0, 100, 100}}));
}

TEST_P(CanvasTest, ManyDirtyRectanglesStayFewDisjointAndCoverEveryMark)
{
    auto* pCanvas = static_cast<kx::CCanvas*>(Canvas(200, 150, kBlack));
    std::mt19937 rng(7);
    std::vector<RECT> marked;
    for (int i = 0; i < 300; ++i) {
        // Corners run from -20 to 219 and from -20 to 169, and sizes from 0 to 11, so some marks
        // are empty, some are cut by an edge and some miss the canvas altogether.
        const LONG x = static_cast<LONG>(rng() % 240) - 20, y = static_cast<LONG>(rng() % 190) - 20;
        const RECT rc = {x, y, x + static_cast<LONG>(rng() % 12), y + static_cast<LONG>(rng() % 12)};
        marked.push_back(rc);
        pCanvas->AddDirtyRect(&rc);
        const std::vector<RECT>& dirty = pCanvas->GetDirtyRects();
        ASSERT_LE(dirty.size(), kx::CCanvas::kMaxDirtyRects);
        // Checked after every mark and not just at the end, because a merge makes a larger
        // rectangle that may run into others, and those have to be merged in turn.
        for (size_t p = 0; p < dirty.size(); ++p) {
            EXPECT_TRUE(dirty[p].left >= 0 && dirty[p].top >= 0 && dirty[p].right <= 200 && dirty[p].bottom <= 150);
            for (size_t q = p + 1; q < dirty.size(); ++q)
                ASSERT_FALSE(Overlap(dirty[p], dirty[q])) << "after mark " << i;
        }
    }
    // Every marked pixel inside the canvas is in some dirty rectangle.
    for (const RECT& rc : marked) {
        for (LONG y = std::max<LONG>(rc.top, 0); y < std::min<LONG>(rc.bottom, 150); ++y) {
            for (LONG x = std::max<LONG>(rc.left, 0); x < std::min<LONG>(rc.right, 200); ++x) {
                // As a rectangle of one pixel, it overlaps another exactly when that one contains
                // it.
                const RECT px = {x, y, x + 1, y + 1};
                bool bCovered = false;
                for (const RECT& d : pCanvas->GetDirtyRects())
                    bCovered = bCovered || Overlap(d, px);
                ASSERT_TRUE(bCovered) << x << "," << y;
            }
        }
    }
}

// Runs the whole suite for false and true. The parameter means plain loops only, so true is named
// Plain and false Wide, and a failing test's name tells which loops drew it.
INSTANTIATE_TEST_SUITE_P(Rows, CanvasTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Plain" : "Wide"; });

}  // namespace
