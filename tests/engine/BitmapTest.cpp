/*
 * Checks kx::CBitmap directly, with no canvas or manager around it: which sizes it accepts, how it
 * fills from rows or from an image in memory, what its info block reports, and how pixels are set,
 * tested and drawn. Two helpers build the bitmaps: one makes an empty plane by size, the other
 * loads bytes that the test images or the frame writer produced. The tests then write through
 * Fill, SetPixel, DrawFrom or a row source and read back through GetRow or GetInfo. Several load
 * the same indices both raw and run-length, since the two forms must answer alike although only
 * the raw one exposes its bytes.
 */
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kxengine/Bitmap.h"
#include "platform/kxengine/FrameImage.h"
#include "platform/kxengine/ImageLoad.h"
#include "tests/support/CaptureLog.h"
#include "tests/engine/TestImages.h"

namespace {

using Kind = kx::CBitmap::EKind;

// Uses EXPECT because gtest's ASSERT macros return void and cannot stand in a function with a
// result. A failed Create is therefore reported, but the bitmap is still handed back and the test
// runs on. The caller owns it.
std::unique_ptr<kx::CBitmap> Made(int w, int h, Kind eKind = Kind::Color)
{
    auto p = std::make_unique<kx::CBitmap>(eKind, nullptr);
    EXPECT_TRUE(p->Create(w, h));
    return p;
}

std::unique_ptr<kx::CBitmap> Loaded(const test::Bytes& bytes, Kind eKind)
{
    // The kind is fixed here, before the bytes are seen, so a test chooses how the same image is
    // to be read.
    auto p = std::make_unique<kx::CBitmap>(eKind, nullptr);
    EXPECT_TRUE(p->LoadFromMemory(bytes.data(), static_cast<int>(bytes.size())));
    return p;
}

TEST(BitmapCreate, AcceptsSizesUpToTheLimitOnly)
{
    struct Case {
        int w, h;
        bool bOk;
    };
    // Each limit is tried from both sides and on each axis: 8192 passes and 8193 fails, whether it
    // is the width or the height.
    const Case cases[] = {{1, 1, true},     {8192, 1, true}, {3, 8192, true}, {0, 5, false},
                          {5, 0, false},    {-1, 5, false},  {8193, 1, false}, {1, 8193, false},
                          {INT32_MIN, 1, false}};
    for (const Case& c : cases) {
        kx::CBitmap bmp(Kind::Color, nullptr);
        EXPECT_EQ(bmp.Create(c.w, c.h), c.bOk) << c.w << "x" << c.h;
        // A refused size must leave a new bitmap at 0 x 0, not at the size asked for or with just
        // one side set.
        EXPECT_EQ(bmp.GetWidth(), c.bOk ? c.w : 0);
        EXPECT_EQ(bmp.GetHeight(), c.bOk ? c.h : 0);
    }
}

uint8_t RowByte(int x, int y, int c)
{
    // The cast wraps at 256, so high bytes occur too: x 4, y 2, c 2 gives 160 + 180 + 154 = 494,
    // stored as 238. The uneven steps make a swapped channel, column or row show up as a wrong
    // pixel.
    return static_cast<uint8_t>(x * 40 + y * 90 + c * 77);
}

// Makes nRows rows of BGR bytes for a picture nWidth wide, then answers bResult.
class CRowMaker final : public IBitmapRowSource {
public:
    CRowMaker(int nWidth, int nRows, bool bResult) : m_nWidth(nWidth), m_nRows(nRows), m_bResult(bResult) {}
    bool WriteRows(IBitmapRowSink* pSink) override
    {
        // One buffer serves all the rows and dies with this call, so a sink has to use the bytes
        // before PutRow returns; keeping the pointer would show it later rows.
        std::vector<uint8_t> row(static_cast<size_t>(m_nWidth) * 3);
        for (int y = 0; y < m_nRows; ++y) {
            for (size_t i = 0; i < row.size(); ++i)
                row[i] = RowByte(static_cast<int>(i / 3), y, static_cast<int>(i % 3));
            // Carries on after a refused row, so the count shows how many the sink took, not how
            // many were offered.
            nTaken += pSink->PutRow(row.data()) ? 1 : 0;
        }
        // The answer is independent of the rows written, which lets a case deliver a full picture
        // and still report failure.
        return m_bResult;
    }
    int nTaken = 0;

private:
    int m_nWidth, m_nRows;
    bool m_bResult;
};

// Rows become 565 pixels as a 24-bit BMP's do, top first; a source that fails or falls short
// leaves the bitmap as it was.
TEST(BitmapLoadFromRows, TakesEveryRowOrKeepsWhatItHeld)
{
    struct Case {
        const char* szName;
        int nRows;
        bool bResult;
        bool bOk;
        int nTaken;
    };
    // Success needs both the source's true and a full set of rows: two of three fail despite true,
    // and three of three fail with false. A fourth row is refused by PutRow, yet the load succeeds
    // with the three already taken.
    const Case cases[] = {
        {"every row", 3, true, true, 3},
        {"too few", 2, true, false, 2},
        {"source fails after all", 3, false, false, 3},
        {"one too many", 4, true, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        // The old picture differs from the new one in size as well as colour, so a failed load
        // that had already resized the bitmap would be caught by the width check.
        auto bmp = Made(2, 2);
        bmp->Fill(0x1234, nullptr);
        CRowMaker rows(5, c.nRows, c.bResult);
        EXPECT_EQ(bmp->LoadFromRows(5, 3, &rows), c.bOk);
        EXPECT_EQ(rows.nTaken, c.nTaken);
        if (!c.bOk) {
            EXPECT_EQ(bmp->GetWidth(), 2);
            EXPECT_EQ(bmp->GetRow(1)[1], 0x1234);
            continue;
        }
        ASSERT_EQ(bmp->GetWidth(), 5);
        ASSERT_EQ(bmp->GetHeight(), 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(bmp->GetRow(y)[x], kx::PackRgb565(RowByte(x, y, 2), RowByte(x, y, 1), RowByte(x, y, 0)))
                    << x << "," << y;
    }

    // Declared before the bitmap that points to it, so it is destroyed after it.
    test::CaptureLog log;
    kx::CBitmap bmp(Kind::Color, &log);
    CRowMaker rows(1, 1, true);
    EXPECT_FALSE(bmp.LoadFromRows(0, 1, &rows));
    EXPECT_FALSE(bmp.LoadFromRows(8193, 1, &rows));
    EXPECT_FALSE(bmp.LoadFromRows(1, 1, nullptr));
    // Bad arguments are turned down before the source is asked for anything, so no row is ever
    // taken.
    EXPECT_EQ(rows.nTaken, 0);
    EXPECT_EQ(log.errors, (std::vector<std::string>{"IBitmap::LoadFromRows: size out of range (0 x 1)",
                                                    "IBitmap::LoadFromRows: size out of range (8193 x 1)",
                                                    "IBitmap::LoadFromRows: no source (1 x 1)"}));
}

TEST(BitmapInfo, DescribesTheSixteenBitPlane)
{
    auto bmp = Made(5, 3);
    const SBitmapInfo* pInfo = bmp->GetInfo();
    ASSERT_NE(pInfo, nullptr);
    EXPECT_EQ(pInfo->nWidth, 5);
    EXPECT_EQ(pInfo->nHeight, 3);
    // The pitch counts bytes: 5 pixels of 2 bytes, with no padding at the row's end. GetRow hands
    // out 16-bit pointers, so the step of 10 between rows 0 and 2 below counts words instead, two
    // rows of 5.
    EXPECT_EQ(pInfo->nPitch, 10);
    EXPECT_EQ(pInfo->nBits, 16);
    EXPECT_EQ(pInfo->pBits, bmp->GetRow(0));
    // The pixel pointer is read at byte 20 by callers that fill the plane directly.
    void* pAt20 = nullptr;
    // Copied out byte by byte because 20 is not a multiple of 8, so a 64-bit pointer there need
    // not be aligned for a direct read.
    std::memcpy(&pAt20, reinterpret_cast<const char*>(pInfo) + 20, sizeof(pAt20));
    EXPECT_EQ(pAt20, bmp->GetRow(0));
    // Rows follow each other: the whole plane is width x height words.
    EXPECT_EQ(bmp->GetRow(2), bmp->GetRow(0) + 10);
    // Rows just outside the plane give null, not an address before or after it.
    EXPECT_EQ(bmp->GetRow(-1), nullptr);
    EXPECT_EQ(bmp->GetRow(3), nullptr);
}

TEST(BitmapInfo, PalettedBitmapsHaveNoSixteenBitRows)
{
    const uint8_t indices[6] = {0, 1, 2, 3, 4, 5};
    auto raw = Loaded(kx::WriteFrameImage(3, 2, indices, nullptr, 0, kx::kFrameRaw), Kind::Paletted);
    EXPECT_EQ(raw->GetInfo()->nBits, 8);
    EXPECT_EQ(raw->GetInfo()->nPitch, 3);
    ASSERT_NE(raw->GetInfo()->pBits, nullptr);
    // With a pitch of 3, byte 4 is column 1 of row 1, so this also shows that the second row
    // follows the first without a gap.
    EXPECT_EQ(static_cast<const uint8_t*>(raw->GetInfo()->pBits)[4], 4);
    EXPECT_EQ(raw->GetRow(0), nullptr);
    // Run-length data has no flat plane to point at, so callers must expect a null pBits even from
    // a bitmap that loaded well.
    auto rle = Loaded(kx::WriteFrameImage(3, 2, indices, nullptr, 0, kx::kFrameRunLength), Kind::Paletted);
    EXPECT_EQ(rle->GetInfo()->pBits, nullptr);
}

TEST(BitmapPixels, FillAndSetPixelStayInside)
{
    auto bmp = Made(4, 3);
    bmp->Fill(0x1111, nullptr);
    // Reaches past the 4 x 3 bitmap on purpose: cut to it, the rectangle covers columns 2 and 3 of
    // rows 1 and 2.
    const RECT rc = {2, 1, 9, 9};
    bmp->Fill(0x2222, &rc);
    bmp->SetPixel(0, 0, 0xFFFF, DRAW_MODE_OPAQUE, 0);
    // Both misses lie right beside the plane in memory: (-1, 0) is the word before the first, and
    // (4, 2) is word 2 * 4 + 4 = 12, one past the last.
    bmp->SetPixel(-1, 0, 0xFFFF, DRAW_MODE_OPAQUE, 0);
    bmp->SetPixel(4, 2, 0xFFFF, DRAW_MODE_OPAQUE, 0);
    // Blended by 150 onto black: (31 * 151) >> 8 = 18 and (63 * 151) >> 8 = 37.
    bmp->SetPixel(1, 0, 0x0000, DRAW_MODE_OPAQUE, 0);
    // Red and blue come to 18 and green to 37, which pack as 0x9000 + 0x04A0 + 0x0012 = 0x94B2.
    bmp->SetPixel(1, 0, 0xFFFF, DRAW_MODE_BLEND, 150);
    const uint16_t expected[3][4] = {
        {0xFFFF, 0x94B2, 0x1111, 0x1111}, {0x1111, 0x1111, 0x2222, 0x2222}, {0x1111, 0x1111, 0x2222, 0x2222}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(bmp->GetRow(y)[x], expected[y][x]) << x << "," << y;
}

TEST(BitmapPixels, TransparencyTestsPerKind)
{
    // 16-bit: magenta is the key colour.
    auto color = Made(2, 1);
    color->GetRow(0)[1] = COLOR_KEY_MAGENTA;
    // Alpha: 0 clear, 100 faint, 255 solid.
    test::Picture pic = test::MakePicture(3, 1, true);
    pic.px[0].a = 0;
    pic.px[1].a = 100;
    pic.px[2].a = 255;
    auto alpha = Loaded(test::TgaFile(pic, 32, false, true), Kind::Alpha);
    // Paletted: index 255 clear, raw and run-length alike.
    const uint8_t indices[3] = {4, 255, 9};
    auto raw = Loaded(kx::WriteFrameImage(3, 1, indices, nullptr, 0, kx::kFrameRaw), Kind::Paletted);
    auto rle = Loaded(kx::WriteFrameImage(3, 1, indices, nullptr, 0, kx::kFrameRunLength), Kind::Paletted);

    // The two answers differ for a half-clear pixel alone: alpha 100 is not transparent, yet
    // TestPixel is true for it. Outside the bitmap both are true, whatever the kind.
    struct Case {
        const char* szName;
        kx::CBitmap* pBitmap;
        int x, y;
        bool bTransparent, bTest;
    };
    const Case cases[] = {
        {"color plain", color.get(), 0, 0, false, false}, {"color key", color.get(), 1, 0, true, true},
        {"color left", color.get(), -1, 0, true, true},   {"color below", color.get(), 0, 1, true, true},
        {"alpha 0", alpha.get(), 0, 0, true, true},       {"alpha 100", alpha.get(), 1, 0, false, true},
        {"alpha 255", alpha.get(), 2, 0, false, false},   {"alpha right", alpha.get(), 3, 0, true, true},
        {"raw 4", raw.get(), 0, 0, false, false},         {"raw 255", raw.get(), 1, 0, true, true},
        {"raw 9", raw.get(), 2, 0, false, false},         {"raw above", raw.get(), 0, -1, true, true},
        {"rle 4", rle.get(), 0, 0, false, false},         {"rle 255", rle.get(), 1, 0, true, true},
        {"rle 9", rle.get(), 2, 0, false, false},         {"rle right", rle.get(), 3, 0, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.pBitmap->IsTransparent(c.x, c.y), c.bTransparent) << c.szName;
        EXPECT_EQ(c.pBitmap->TestPixel(c.x, c.y), c.bTest) << c.szName;
    }
}

TEST(BitmapDrawFrom, PalettedSourceDrawsThroughThePaletteGiven)
{
    // A 4 x 2 frame onto a white 6 x 3 bitmap at (1, 1): index 255 keeps the white.
    const uint8_t indices[8] = {0, 1, 255, 2, 2, 255, 1, 0};
    // Unlike the palette passed in below, so the colours drawn tell which of the two was used.
    const uint16_t own[3] = {0x0001, 0x0002, 0x0003};
    auto frame = Loaded(kx::WriteFrameImage(4, 2, indices, own, 3, kx::kFrameRunLength), Kind::Paletted);
    uint16_t other[256] = {};
    other[0] = 0xF800;
    other[1] = 0x07E0;
    other[2] = 0x001F;

    auto bmp = Made(6, 3);
    bmp->Fill(0xFFFF, nullptr);
    bmp->DrawFrom(1, 1, 4, 2, frame.get(), other, 0, 0, 0);
    const uint16_t W = 0xFFFF;
    const uint16_t expected[3][6] = {
        {W, W, W, W, W, W}, {W, 0xF800, 0x07E0, W, 0x001F, W}, {W, 0x001F, W, 0x07E0, 0xF800, W}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(bmp->GetRow(y)[x], expected[y][x]) << x << "," << y;

    // No palette: the frame's own; a source rectangle picks a part of it.
    bmp->Fill(W, nullptr);
    // Takes two pixels from (1, 1) of the frame, indices 255 and 1. The first leaves the white and
    // the second becomes own[1], 0x0002; column 2 lies beyond the width asked for and stays white.
    bmp->DrawFrom(0, 0, 2, 1, frame.get(), nullptr, 1, 1, 0);
    EXPECT_EQ(bmp->GetRow(0)[0], W);
    EXPECT_EQ(bmp->GetRow(0)[1], 0x0002);
    EXPECT_EQ(bmp->GetRow(0)[2], W);
}

TEST(BitmapDrawFrom, AnAllClearRunLengthFrameHoldsNoRunsAndDrawsNothing)
{
    const std::vector<uint8_t> indices(5 * 3, 255);
    auto frame = Loaded(kx::WriteFrameImage(5, 3, indices.data(), nullptr, 0, kx::kFrameRunLength), Kind::Paletted);
    // Makes sure the frame really loaded as run-length; a raw one would pass the checks below
    // without trying the case meant here.
    ASSERT_TRUE(frame->IsRunLength());
    auto bmp = Made(5, 3);
    bmp->Fill(0x4242, nullptr);
    bmp->DrawFrom(0, 0, 5, 3, frame.get(), nullptr, 0, 0, 0);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_TRUE(frame->IsTransparent(x, y));
            EXPECT_EQ(bmp->GetRow(y)[x], 0x4242);
        }
    }
}

TEST(BitmapDrawFrom, NothingHappensWithoutASixteenBitTarget)
{
    const uint8_t indices[4] = {0, 1, 2, 3};
    auto frame = Loaded(kx::WriteFrameImage(2, 2, indices, nullptr, 0, kx::kFrameRaw), Kind::Paletted);
    auto src = Made(2, 2);
    // The target is the paletted frame itself: 16-bit pixels must not be written over its 8-bit
    // indices, so the last index is still 3.
    frame->DrawFrom(0, 0, 2, 2, src.get(), nullptr, 0, 0, 0);
    EXPECT_EQ(static_cast<const uint8_t*>(frame->GetInfo()->pBits)[3], 3);
    // Never given a size, so it has no plane: each call must return without touching memory, and
    // (0, 0) already counts as outside.
    kx::CBitmap empty(Kind::Color, nullptr);
    empty.DrawFrom(0, 0, 2, 2, src.get(), nullptr, 0, 0, 0);
    empty.Fill(0x1234, nullptr);
    empty.SetPixel(0, 0, 1, 0, 0);
    EXPECT_EQ(empty.GetInfo()->pBits, nullptr);
    EXPECT_TRUE(empty.IsTransparent(0, 0));
}

TEST(BitmapPalette, EntryTwoFiftyFiveStartsMagentaAndSetPaletteTakesAll256)
{
    kx::CBitmap bmp(Kind::Paletted, nullptr);
    EXPECT_EQ(bmp.GetPalette()[255], COLOR_KEY_MAGENTA);
    std::vector<uint16_t> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[i] = static_cast<uint16_t>(1000 + i);
    bmp.SetPalette(palette.data(), 0);
    EXPECT_EQ(bmp.GetPalette()[0], 1000);
    // 1000 + 255 = 1255, so the magenta in the last entry is only a starting value that a full
    // palette replaces.
    EXPECT_EQ(bmp.GetPalette()[255], 1255);
    // A null palette is ignored and the earlier entries stay: entry 7 is still 1000 + 7.
    bmp.SetPalette(nullptr, 0);
    EXPECT_EQ(bmp.GetPalette()[7], 1007);
}

}  // namespace
