/*
 * Feeds BMP, TGA and frame-image bytes built in memory to `kx::CBitmap::LoadFromMemory` and checks
 * what comes out. Accepting tests go through `Load`, then compare pixels through `ColorAt` and
 * `AlphaAt` with the picture the bytes were built from, in 565 form. Refusing tests cut files
 * short or patch header fields, and expect a false return with a single logged error. Frame images
 * are built twice over, by hand and by `kx::WriteFrameImage`, so reader and writer are not checked
 * only against each other.
 */
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kxengine/Bitmap.h"
#include "platform/kxengine/BlitWide.h"
#include "platform/kxengine/FrameImage.h"
#include "tests/engine/TestImages.h"
#include "tests/support/CaptureLog.h"

namespace {

using test::Bytes;
using test::Picture;
using test::Rgba;
using Kind = kx::CBitmap::EKind;

// The load result is kept beside the bitmap, so a test can assert on `bOk` first and only then
// look at the picture.
struct Loaded {
    std::unique_ptr<kx::CBitmap> pBitmap;
    bool bOk = false;
};

// Builds a fresh bitmap for each call and never asserts itself, so the same helper serves files
// that must load and files that must be refused. With the default null `pLog` the bitmap has no
// log to report to.
Loaded Load(const Bytes& bytes, Kind eKind, ILog* pLog = nullptr)
{
    Loaded out;
    out.pBitmap = std::make_unique<kx::CBitmap>(eKind, pLog);
    out.bOk = out.pBitmap->LoadFromMemory(bytes.data(), static_cast<int>(bytes.size()));
    return out;
}

// Uses `EXPECT_TRUE` because the fatal gtest assertions need a function returning void. A failed
// read therefore still returns a value, the initial 0 if `ReadPixel` wrote nothing, and the
// caller's comparison runs as well.
uint16_t ColorAt(kx::CBitmap& bmp, int x, int y)
{
    uint16_t c = 0;
    uint8_t a = 0;
    EXPECT_TRUE(bmp.ReadPixel(x, y, c, a));
    return c;
}

uint8_t AlphaAt(kx::CBitmap& bmp, int x, int y)
{
    uint16_t c = 0;
    uint8_t a = 0;
    EXPECT_TRUE(bmp.ReadPixel(x, y, c, a));
    return a;
}

struct BmpCase {
    const char* szName;
    int nBits;
    bool bTopDown;
    int w, h;
};

// gtest finds this by argument-dependent lookup when it prints a parameter, also inside the tuple.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const BmpCase& c, std::ostream* pOut)
{
    *pOut << c.szName;
}

// Each case runs twice: with the machine's wide rows, and with the plain loop alone that
// machines without them read with.
class BmpLoad : public ::testing::TestWithParam<std::tuple<BmpCase, bool>> {
protected:
    // The flag is global to the process, so `TearDown` has to put it back, or every later test in
    // the binary would run with the plain loop too.
    void SetUp() override { kx::blit::wide::g_bTestPlainOnly = std::get<1>(GetParam()); }
    void TearDown() override { kx::blit::wide::g_bTestPlainOnly = false; }
};

// `expected` is filled from the top row down whichever way the file stores its rows, so a loader
// that ignored the row order would fail either the bottom-up or the top-down cases.
TEST_P(BmpLoad, ReadsEveryPixelInPlace)
{
    const BmpCase& c = std::get<0>(GetParam());
    Bytes file;
    std::vector<uint16_t> expected;
    if (c.nBits == 24) {
        const Picture pic = test::MakePicture(c.w, c.h, false);
        file = test::BmpFile24(pic, c.bTopDown);
        for (const Rgba& px : pic.px)
            expected.push_back(test::To565(px));
    } else {
        // Seven colours; indices 7 and 8 lie past the palette and show black.
        const std::vector<Rgba> palette = {{248, 0, 0, 255}, {0, 252, 0, 255}, {0, 0, 248, 255}, {8, 4, 8, 255},
                                           {128, 64, 32, 255}, {248, 252, 248, 255}, {16, 32, 64, 255}};
        std::vector<uint8_t> indices;
        for (int y = 0; y < c.h; ++y) {
            for (int x = 0; x < c.w; ++x) {
                // The factor 3 shifts each row against the one above, and modulo 9 gives indices 0
                // to 8. In the 6 x 4 case row 0 holds 0..5 and row 1 holds 3..8, so the two
                // indices past the palette do occur; the 3 x 5 case reaches them in row 2 with 6,
                // 7, 8.
                const uint8_t i = static_cast<uint8_t>((x + y * 3) % 9);
                indices.push_back(i);
                // The bound check mirrors what the loader must do: index 6 is the last with a
                // palette entry, while 7 and 8 must give colour 0 instead of a read past the
                // table.
                expected.push_back(i < palette.size() ? test::To565(palette[i]) : 0);
            }
        }
        file = test::BmpFile8(c.w, c.h, indices, palette, c.bTopDown);
    }
    Loaded img = Load(file, Kind::Color);
    ASSERT_TRUE(img.bOk);
    // The size checks are fatal because the loop below trusts `c.w` and `c.h` for both the bitmap
    // and the index into `expected`.
    ASSERT_EQ(img.pBitmap->GetWidth(), c.w);
    ASSERT_EQ(img.pBitmap->GetHeight(), c.h);
    // An 8-bit BMP must also come out unpaletted: its indices are turned into 16-bit colours
    // during the load.
    EXPECT_FALSE(img.pBitmap->IsPaletted());
    EXPECT_FALSE(img.pBitmap->HasAlphaPlane());
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            EXPECT_EQ(ColorAt(*img.pBitmap, x, y), expected[static_cast<size_t>(y) * c.w + x]) << x << "," << y;
}

// The widths are picked for the BMP rule that rows are padded to a multiple of 4 bytes. At 24
// bits, 5 pixels take 15 bytes and 1 of padding, 4 pixels take 12 and none, 53 pixels take 159 and
// 1. `Combine` with `Bool` turns the six cases into twelve tests.
INSTANTIATE_TEST_SUITE_P(Kinds, BmpLoad,
                         ::testing::Combine(::testing::Values(BmpCase{"Rgb24BottomUp", 24, false, 5, 3},
                                                              BmpCase{"Rgb24TopDown", 24, true, 5, 3},
                                                              BmpCase{"Rgb24RowsWithoutPadding", 24, false, 4, 2},
                                                              BmpCase{"Rgb24RowsWiderThanTheConvertersVectors", 24,
                                                                      false, 53, 3},
                                                              BmpCase{"Paletted8BottomUp", 8, false, 6, 4},
                                                              BmpCase{"Paletted8TopDown", 8, true, 3, 5}),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             // gtest needs names that are unique within the suite and free of
                             // characters such as spaces. The suffix separates the two runs of one
                             // case.
                             return std::string(std::get<0>(info.param).szName) +
                                    (std::get<1>(info.param) ? "_Plain" : "_Wide");
                         });

struct TgaCase {
    const char* szName;
    int nDepth;
    bool bRle;
    bool bTopDown;
};

// The parameterised tests register under the suite name `Kinds/TgaLoad`, so the plain
// `TEST(TgaLoad, ...)` further down is a separate suite and does not use this fixture.
class TgaLoad : public ::testing::TestWithParam<TgaCase> {};

TEST_P(TgaLoad, ReadsPixelsAndTheirAlpha)
{
    const TgaCase& c = GetParam();
    // Wide enough for runs across rows, with a flat stretch for the run-length packets.
    Picture pic = test::MakePicture(7, 4, c.nDepth == 32);
    // Row 2 becomes one flat colour, elements 14 to 20 of the picture. At 32 bits its alpha is 0,
    // which guarantees transparent pixels and so an alpha plane; at 24 bits it is 255, the value a
    // bitmap without a plane must report.
    for (int x = 0; x < 7; ++x)
        pic.px[static_cast<size_t>(2 * 7 + x)] = {64, 128, 32, static_cast<uint8_t>(c.nDepth == 32 ? 0 : 255)};
    Loaded img = Load(test::TgaFile(pic, c.nDepth, c.bRle, c.bTopDown), Kind::Alpha);
    ASSERT_TRUE(img.bOk);
    ASSERT_EQ(img.pBitmap->GetWidth(), 7);
    ASSERT_EQ(img.pBitmap->GetHeight(), 4);
    EXPECT_EQ(img.pBitmap->HasAlphaPlane(), c.nDepth == 32);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 7; ++x) {
            const Rgba px = pic.At(x, y);
            // Colour is compared for fully transparent pixels too, so the loader must keep the
            // colour stored under alpha 0.
            EXPECT_EQ(ColorAt(*img.pBitmap, x, y), test::To565(px)) << x << "," << y;
            EXPECT_EQ(AlphaAt(*img.pBitmap, x, y), px.a) << x << "," << y;
            EXPECT_EQ(img.pBitmap->IsTransparent(x, y), px.a == 0) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TgaLoad,
                         ::testing::Values(TgaCase{"Rgb24Raw", 24, false, false}, TgaCase{"Rgb24RawTop", 24, false, true},
                                           TgaCase{"Rgb24Rle", 24, true, false}, TgaCase{"Rgba32Raw", 32, false, false},
                                           TgaCase{"Rgba32RleTop", 32, true, true},
                                           TgaCase{"Rgba32RleBottom", 32, true, false}),
                         [](const auto& info) { return std::string(info.param.szName); });

// A depth of 32 is not enough to get an alpha plane. The picture is opaque throughout, so the
// loader is expected to drop the channel and still answer transparency queries.
TEST(TgaLoad, SolidAlphaNeedsNoPlane)
{
    Picture pic = test::MakePicture(3, 2, false);
    Loaded img = Load(test::TgaFile(pic, 32, false, false), Kind::Alpha);
    ASSERT_TRUE(img.bOk);
    EXPECT_FALSE(img.pBitmap->HasAlphaPlane());
    EXPECT_FALSE(img.pBitmap->IsTransparent(1, 1));
}

// 3 x 2, two palette colours, raw: laid out by hand from the format's description.
Bytes HandFrameRaw()
{
    // The head is 20 bytes with numbers stored low byte first: signature, total size at 2, width
    // at 6, height at 10, palette count at 14, encoding at 15, offset of the pixels at 16. That
    // offset is 24 here, 20 for the head plus two 2-byte colours. Index 255 marks a transparent
    // pixel.
    Bytes b = {'G', 'F', 0, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 2, 0, 24, 0, 0, 0,
               0x00, 0xF8, 0xE0, 0x07,  // red, green
               0, 1, 255,               // row 0
               1, 255, 0};              // row 1
    // The size field is left zero above and filled in once the length is known: 20 + 4 + 6 = 30
    // bytes.
    test::PutU32(b, 2, static_cast<uint32_t>(b.size()));
    return b;
}

// 5 x 3 run-length: row 0 "skip 1, 2 pixels", row 1 empty, row 2 "0 skip 1 pixel, skip 2, 1 pixel".
Bytes HandFrameRle()
{
    // Each row starts with a 2-byte count of the bytes that follow, then holds groups of skip,
    // pixel count and indices. Row 0 has 4 bytes: skip 1, 2 pixels, 7 and 8; columns 3 and 4 are
    // not mentioned and stay transparent. There is no palette, so the pixels start at 20, directly
    // after the head.
    Bytes b = {'G', 'F', 0, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0, 0, 1, 20, 0, 0, 0,
               4, 0, 1, 2, 7, 8,
               0, 0,
               6, 0, 0, 1, 9, 2, 1, 10};
    test::PutU32(b, 2, static_cast<uint32_t>(b.size()));
    return b;
}

TEST(FrameImageLoad, RawRowsAndTheirOwnPalette)
{
    Loaded img = Load(HandFrameRaw(), Kind::Paletted);
    ASSERT_TRUE(img.bOk);
    kx::CBitmap& bmp = *img.pBitmap;
    EXPECT_TRUE(bmp.IsPaletted());
    EXPECT_FALSE(bmp.IsRunLength());
    EXPECT_EQ(bmp.GetWidth(), 3);
    EXPECT_EQ(bmp.GetHeight(), 2);
    // The palette bytes 00 F8 read as 0xF800 and E0 07 as 0x07E0, which would come out swapped if
    // the byte order were wrong.
    EXPECT_EQ(bmp.GetPalette()[0], 0xF800);
    EXPECT_EQ(bmp.GetPalette()[1], 0x07E0);
    EXPECT_EQ(ColorAt(bmp, 0, 0), 0xF800);
    EXPECT_EQ(ColorAt(bmp, 1, 0), 0x07E0);
    EXPECT_EQ(ColorAt(bmp, 0, 1), 0x07E0);
    EXPECT_EQ(ColorAt(bmp, 2, 1), 0xF800);
    EXPECT_TRUE(bmp.IsTransparent(2, 0));
    EXPECT_TRUE(bmp.IsTransparent(1, 1));
    EXPECT_FALSE(bmp.IsTransparent(0, 0));
}

TEST(FrameImageLoad, RunLengthRowsSkipTransparentPixels)
{
    Loaded img = Load(HandFrameRle(), Kind::Paletted);
    ASSERT_TRUE(img.bOk);
    kx::CBitmap& bmp = *img.pBitmap;
    EXPECT_TRUE(bmp.IsRunLength());
    // The hand-made file carries no palette, so the test supplies one. Each entry differs from the
    // others, which makes the colour read back identify the index: 7 gives 21, 10 gives 30.
    uint16_t palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = static_cast<uint16_t>(i * 3);
    bmp.SetPalette(palette, 0);
    // Expected index per pixel, -1 transparent.
    const int expected[3][5] = {{-1, 7, 8, -1, -1}, {-1, -1, -1, -1, -1}, {9, -1, -1, 10, -1}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(bmp.IsTransparent(x, y), expected[y][x] < 0) << x << "," << y;
            // Colour is checked only where a pixel is stored; for skipped pixels the test asks for
            // transparency and nothing more.
            if (expected[y][x] >= 0) {
                EXPECT_EQ(ColorAt(bmp, x, y), expected[y][x] * 3) << x << "," << y;
            }
        }
    }
}

TEST(FrameImageLoad, WriterOutputReadsBackInBothEncodings)
{
    // 300 wide: transparent stretches longer than one skip byte.
    const int w = 300, h = 4;
    // Starting from 255 makes every pixel transparent, so the loop only has to place the solid
    // ones and row 3 needs no code.
    std::vector<uint8_t> indices(static_cast<size_t>(w) * h, 255);
    for (int x = 0; x < w; ++x) {
        // Modulo 255 keeps the values within 0..254, so the transparent index never appears and
        // the row is solid for its full 300 pixels. A count byte cannot hold 300, so the writer
        // has to split the run.
        indices[x] = static_cast<uint8_t>(x % 255);        // row 0: solid, runs longer than 255
        // The 280 transparent pixels before the first solid one exceed the 255 a skip byte can
        // hold, so the skip must be spread over more than one group.
        if (x >= 280)
            indices[static_cast<size_t>(w) + x] = 3;       // row 1: a long skip first
        if (x % 7 == 0)
            indices[static_cast<size_t>(2 * w) + x] = 9;   // row 2: scattered; row 3 empty
    }
    // Only two colours are given although indices up to 254 are used. The pixel check below
    // therefore compares with the table held by the loaded bitmap, not with this array.
    const uint16_t palette[2] = {0x1234, 0x4321};
    for (int nEncoding : {kx::kFrameRaw, kx::kFrameRunLength}) {
        const Bytes file = kx::WriteFrameImage(w, h, indices.data(), palette, 2, nEncoding);
        Loaded img = Load(file, Kind::Paletted);
        ASSERT_TRUE(img.bOk) << nEncoding;
        EXPECT_EQ(img.pBitmap->IsRunLength(), nEncoding == kx::kFrameRunLength);
        EXPECT_EQ(img.pBitmap->GetPalette()[1], 0x4321);
        // Mismatches are counted and reported once per encoding; an expectation per pixel could
        // print up to 1200 failures.
        int nMismatch = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint8_t i = indices[static_cast<size_t>(y) * w + x];
                uint16_t c = 0;
                uint8_t a = 0;
                img.pBitmap->ReadPixel(x, y, c, a);
                // Index 255 must read back with alpha 0, whatever its colour. Any other index must
                // be fully opaque and show its palette colour.
                const bool bOk = i == 255 ? a == 0 : (a == 255 && c == img.pBitmap->GetPalette()[i]);
                nMismatch += bOk ? 0 : 1;
            }
        }
        EXPECT_EQ(nMismatch, 0) << nEncoding;
    }
    // Raw rows spend a byte on each of the 1200 pixels, while run-length rows only store the solid
    // ones and some group bytes, so this mostly transparent picture has to come out smaller.
    EXPECT_LT(kx::WriteFrameImage(w, h, indices.data(), palette, 2, kx::kFrameRunLength).size(),
              kx::WriteFrameImage(w, h, indices.data(), palette, 2, kx::kFrameRaw).size());
}

struct ValidFile {
    const char* szName;
    Bytes bytes;
    Kind eKind;
};

// Small samples of each format and encoding that the refusal tests start from. They are kept tiny
// because the truncation test loads each one once for every possible shorter length.
std::vector<ValidFile> ValidFiles()
{
    // A 4 x 3 picture with transparent pixels at the end of row 1 and in the middle of row 2, so
    // the run-length version holds both a row that stops early and a skip between two runs.
    std::vector<uint8_t> indices = {0, 1, 2, 3, 4, 5, 6, 255, 7, 255, 255, 1};
    const uint16_t palette[3] = {1, 2, 3};
    return {
        {"bmp24", test::BmpFile24(test::MakePicture(3, 2, false), false), Kind::Color},
        {"bmp8", test::BmpFile8(2, 3, {0, 1, 1, 0, 1, 1}, {{8, 8, 8, 255}, {16, 16, 16, 255}}, true), Kind::Color},
        {"tga24raw", test::TgaFile(test::MakePicture(3, 2, false), 24, false, false), Kind::Alpha},
        {"tga32rle", test::TgaFile(test::MakePicture(4, 3, true), 32, true, true), Kind::Alpha},
        {"frameRaw", kx::WriteFrameImage(4, 3, indices.data(), palette, 3, kx::kFrameRaw), Kind::Paletted},
        {"frameRle", kx::WriteFrameImage(4, 3, indices.data(), palette, 3, kx::kFrameRunLength), Kind::Paletted},
    };
}

TEST(ImageLoadRefusal, EveryTruncationOfAValidFileIsRefused)
{
    for (const ValidFile& f : ValidFiles()) {
        // The whole file must load first; otherwise the refusals below could come from a bad
        // sample and would prove nothing about truncation.
        ASSERT_TRUE(Load(f.bytes, f.eKind).bOk) << f.szName;
        for (size_t n = 0; n < f.bytes.size(); ++n) {
            // A copy of exactly n bytes, so a read past them is caught by the sanitizer.
            test::CaptureLog log;
            Bytes cut(f.bytes.begin(), f.bytes.begin() + static_cast<ptrdiff_t>(n));
            kx::CBitmap bmp(f.eKind, &log);
            // The empty cut passes an explicit null, because `data()` of an empty vector may or
            // may not be null.
            EXPECT_FALSE(bmp.LoadFromMemory(cut.empty() ? nullptr : cut.data(), static_cast<int>(n)))
                << f.szName << " cut to " << n;
            // The log is new for each length, so this demands exactly one error per refusal:
            // neither a silent failure nor a second message from an outer step.
            EXPECT_EQ(log.errors.size(), 1u) << f.szName << " cut to " << n;
        }
    }
}

TEST(ImageLoadRefusal, TrailingBytesAfterAPictureAreIgnored)
{
    // Taken by value, because the bytes are lengthened in place. For frame images this also shows
    // that a size field smaller than the buffer is accepted.
    for (ValidFile f : ValidFiles()) {
        f.bytes.resize(f.bytes.size() + 9, 0xAB);
        EXPECT_TRUE(Load(f.bytes, f.eKind).bOk) << f.szName;
    }
}

struct LieCase {
    const char* szName;
    Bytes bytes;
    Kind eKind;
};

// `b` is a copy, so the base file stays intact and calls can be nested to change two fields. `at`
// must lie inside the file. A width other than 4 or 2 writes one byte and keeps only the low 8
// bits of `v`.
Bytes Patched(Bytes b, size_t at, uint32_t v, int nWidth = 4)
{
    if (nWidth == 4)
        test::PutU32(b, at, v);
    else if (nWidth == 2)
        test::PutU16(b, at, v);
    else
        b[at] = static_cast<uint8_t>(v);
    return b;
}

// Each entry starts from a well-formed file and changes one field, or two for the large run-length
// TGA, so a refusal can be traced to that field.
std::vector<LieCase> Lies()
{
    // Patched at 10 pixel offset, 14 info head size, 18 width, 22 height, 28 bits per pixel and 30
    // compression. The rows are 9 bytes padded to 12, so 24 bytes of pixels exist; height 3 would
    // need 36, and width 5 would need 2 x 16 = 32.
    const Bytes bmp24 = test::BmpFile24(test::MakePicture(3, 2, false), false);
    // Offset 46 is the number of palette colours. 300 is more than an 8-bit index can address; 200
    // is a legal count, but its 800 bytes run past the end of this file.
    const Bytes bmp8 = test::BmpFile8(2, 2, {0, 1, 1, 0}, {{8, 8, 8, 255}, {16, 16, 16, 255}}, false);
    // Patched at 0 id length, 2 image type, 12 width, 14 height and 16 depth. An id length of 250
    // moves the start of the pixels beyond the end of the file.
    const Bytes tgaRaw = test::TgaFile(test::MakePicture(3, 2, true), 32, false, false);
    Picture flat = test::MakePicture(4, 1, false);
    for (Rgba& c : flat.px)
        c = {8, 8, 8, 255};
    // Byte 18 is the first packet head. 0x80 | 9 announces a run of 10 pixels for a picture of 4.
    // At 8192 x 8192 there are 67108864 pixels, and with at most 128 per 4-byte packet the data
    // would need at least 2097152 bytes, so the header alone shows the claim is impossible.
    const Bytes tgaRle = test::TgaFile(flat, 24, true, false);  // one run packet of 4
    // The true size is 30 and the pixels start at 24, so a size of 31 exceeds the buffer, 19 is
    // shorter than the head, and an offset of 22 falls on the second palette colour. Height 3
    // would need 9 pixel bytes where 6 are stored.
    const Bytes frameRaw = HandFrameRaw();
    // Offset 20 is the byte count of row 0, 22 its skip and 23 its pixel count. Skip 4 plus 2
    // pixels is 6 in a width of 5. A pixel count of 3 needs 5 bytes in a row of 4. A row length of
    // 3 ends after the first of its two pixels.
    const Bytes frameRle = HandFrameRle();
    return {
        {"BmpTallerThanItsBytes", Patched(bmp24, 22, 3), Kind::Color},
        {"BmpWiderThanItsBytes", Patched(bmp24, 18, 5), Kind::Color},
        {"BmpPixelsOffsetPastEnd", Patched(bmp24, 10, 0xFFFFFFF0u), Kind::Color},
        {"BmpInfoHeadPastEnd", Patched(bmp24, 14, 0x7FFFFFFF), Kind::Color},
        {"BmpInfoHeadTooSmall", Patched(bmp24, 14, 12), Kind::Color},
        {"BmpHugeWidth", Patched(bmp24, 18, 0x40000000), Kind::Color},
        {"BmpPastSizeLimit", Patched(bmp24, 18, 8193), Kind::Color},
        {"BmpMostNegativeHeight", Patched(bmp24, 22, 0x80000000u), Kind::Color},
        {"BmpZeroWidth", Patched(bmp24, 18, 0), Kind::Color},
        {"Bmp16Bit", Patched(bmp24, 28, 16, 2), Kind::Color},
        {"BmpCompressed", Patched(bmp24, 30, 1), Kind::Color},
        {"BmpPaletteOf300", Patched(bmp8, 46, 300), Kind::Color},
        {"BmpPalettePastEnd", Patched(bmp8, 46, 200), Kind::Color},
        {"TgaTallerThanItsBytes", Patched(tgaRaw, 14, 3, 2), Kind::Alpha},
        {"TgaPastSizeLimit", Patched(tgaRaw, 12, 9000, 2), Kind::Alpha},
        {"TgaZeroHeight", Patched(tgaRaw, 14, 0, 2), Kind::Alpha},
        {"TgaIdPastEnd", Patched(tgaRaw, 0, 250, 1), Kind::Alpha},
        {"TgaColourMapped", Patched(tgaRaw, 2, 1, 1), Kind::Alpha},
        {"Tga16Bit", Patched(tgaRaw, 16, 16, 1), Kind::Alpha},
        {"TgaRunPastThePicture", Patched(tgaRle, 18, 0x80 | 9, 1), Kind::Alpha},
        {"TgaRleLargerThanItsBytesCanHold", Patched(Patched(tgaRle, 12, 8192, 2), 14, 8192, 2), Kind::Alpha},
        {"FrameSizeBeyondBytes", Patched(frameRaw, 2, static_cast<uint32_t>(frameRaw.size() + 1)), Kind::Paletted},
        {"FrameSizeBelowHead", Patched(frameRaw, 2, 19), Kind::Paletted},
        {"FrameTallerThanItsPixels", Patched(frameRaw, 10, 3), Kind::Paletted},
        {"FrameZeroWidth", Patched(frameRaw, 6, 0), Kind::Paletted},
        {"FramePastSizeLimit", Patched(frameRaw, 6, 8193), Kind::Paletted},
        {"FrameOffsetInsidePalette", Patched(frameRaw, 16, 22), Kind::Paletted},
        {"FrameOffsetPastSize", Patched(frameRaw, 16, 0xFFFFFFFFu), Kind::Paletted},
        {"FrameUnknownEncoding", Patched(frameRaw, 15, 2, 1), Kind::Paletted},
        {"FrameRowCountPastEnd", Patched(frameRle, 20, 0xFFFF, 2), Kind::Paletted},
        {"FrameRunPastTheWidth", Patched(frameRle, 22, 4, 1), Kind::Paletted},
        {"FrameRunCountPastTheRow", Patched(frameRle, 23, 3, 1), Kind::Paletted},
        {"FrameRunHeadCutByRow", Patched(frameRle, 20, 3, 2), Kind::Paletted},
    };
}

TEST(ImageLoadRefusal, HeadersClaimingMoreThanTheBytesAreRefused)
{
    for (const LieCase& c : Lies()) {
        test::CaptureLog log;
        kx::CBitmap bmp(c.eKind, &log);
        EXPECT_FALSE(bmp.LoadFromMemory(c.bytes.data(), static_cast<int>(c.bytes.size()))) << c.szName;
        // Fatal because the next check indexes `errors[0]`.
        ASSERT_EQ(log.errors.size(), 1u) << c.szName;
        EXPECT_NE(log.errors[0].find("LoadFromMemory"), std::string::npos) << c.szName;
    }
}

TEST(ImageLoadRefusal, ARefusedLoadKeepsThePictureHeld)
{
    Loaded img = Load(test::BmpFile24(test::MakePicture(3, 2, false), false), Kind::Color);
    ASSERT_TRUE(img.bOk);
    // The last pixel of the picture, so a refused load that resized or partly overwrote the buffer
    // is likely to show here.
    const uint16_t before = ColorAt(*img.pBitmap, 2, 1);
    // The bytes begin with the BMP signature but end long before a full head. The two calls after
    // it pass a null pointer and a negative size. This bitmap was made without a log, so the
    // refusals must also cope with a null one.
    const Bytes junk = {'B', 'M', 1, 2, 3};
    EXPECT_FALSE(img.pBitmap->LoadFromMemory(junk.data(), static_cast<int>(junk.size())));
    EXPECT_FALSE(img.pBitmap->LoadFromMemory(nullptr, 10));
    EXPECT_FALSE(img.pBitmap->LoadFromMemory(junk.data(), -1));
    EXPECT_EQ(img.pBitmap->GetWidth(), 3);
    EXPECT_EQ(ColorAt(*img.pBitmap, 2, 1), before);
}

TEST(ImageLoadKinds, TheBytesDecideWhatABitmapHolds)
{
    // A frame image with its signature loads into any bitmap; without it only a paletted
    // bitmap reads it (elsewhere it is taken for a TGA and refused).
    Loaded sig = Load(HandFrameRaw(), Kind::Color);
    ASSERT_TRUE(sig.bOk);
    EXPECT_TRUE(sig.pBitmap->IsPaletted());
    Bytes noSignature = HandFrameRaw();
    // Only the two signature bytes are cleared; the rest of the head stays valid, so the bitmap's
    // kind is the one difference between the next two loads.
    noSignature[0] = noSignature[1] = 0;
    EXPECT_TRUE(Load(noSignature, Kind::Paletted).bOk);
    EXPECT_FALSE(Load(noSignature, Kind::Color).bOk);
    // A BMP into a paletted bitmap is still a 16-bit picture.
    Loaded bmp = Load(test::BmpFile24(test::MakePicture(2, 2, false), true), Kind::Paletted);
    ASSERT_TRUE(bmp.bOk);
    EXPECT_FALSE(bmp.pBitmap->IsPaletted());
}

}  // namespace
