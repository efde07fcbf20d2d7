#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "common/EngineGlobals.h"
#include "engine/Canvas.h"
#include "platform/win/WinApi.h"
#include "tests/support/CanvasTest.h"
#include "tests/support/FixedFont.h"
#include "tests/support/SamplePacks.h"
#include "ui/Desktop.h"
#include "ui/GeneralWnd.h"
#include "ui/ImageLoader.h"
#include "ui/UIHelpers.h"

namespace {

constexpr uint16_t GREY = 0x8410;
constexpr uint16_t RED = 0xF800;
constexpr int IMG = 12;    // the skin picture is IMG x IMG
constexpr int PIECE = 4;   // corners, edge tiles and the centre tile are PIECE x PIECE

// Every pixel of the skin carries its own place, so a canvas pixel tells which one was drawn.
uint16_t Code(int ix, int iy)
{
    return static_cast<uint16_t>((ix << 6) | iy);
}

// The skin's rounded corners: see-through at the picture's very corners.
bool IsMagenta(int ix, int iy)
{
    return (ix == 0 || ix == IMG - 1) && (iy == 0 || iy == IMG - 1);
}

// The skin cut into 4-px corners, 4-px edge tiles, a 4-px centre tile and a centre area.
const int kSkin[XGeneralWnd::SKIN_NUMBERS] = {
    0, 0, 4, 4,  4, 0, 4, 4,  8, 0, 4, 4,  0, 4, 4, 4,  8, 4, 4, 4,  0, 8, 4, 4,
    4, 8, 4, 4,  8, 8, 4, 4,  4, 4, 4, 4,  4, 4, 4, 4,  0, 0, 12, 4,
};

// Where a window pixel's colour comes from along one axis: the corners stay, the middle repeats.
int SkinAxis(int p, int nSize)
{
    if (p < PIECE)
        return p;
    if (p >= nSize - PIECE)
        return p - nSize + IMG;
    return PIECE + (p - PIECE) % PIECE;
}

class GeneralWndTest : public test::CanvasTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartCanvas(64, 40, GREY));
        ASSERT_EQ(XDesktop::Current(), nullptr);
        m_pDesktop = XDesktop::Get();
        m_pDesktop->SetCanvas(m_pCanvas);
        m_pDesktop->SetScreenSize(64, 40);
        m_pSkin = g_pCanvasMgr->CreateIBitmap();
        ASSERT_TRUE(m_pSkin->Create(IMG, IMG));
        for (int iy = 0; iy < IMG; ++iy)
            for (int ix = 0; ix < IMG; ++ix)
                m_pSkin->SetPixel(ix, iy, IsMagenta(ix, iy) ? COLOR_KEY_MAGENTA : Code(ix, iy), DRAW_MODE_OPAQUE, 256);
    }
    void TearDown() override
    {
        m_pDesktop->Destroy();
        m_pSkin->Release();
        CImageLoader::Destroy();
        StopCanvas();
    }
    XGeneralWnd* Wnd(RECT rc, const int* pSkin = kSkin)
    {
        auto* pWnd = new XGeneralWnd;
        pWnd->SetRect(rc);
        EXPECT_TRUE(pWnd->SetSkin(pSkin, XGeneralWnd::SKIN_NUMBERS));
        pWnd->SetBackImage(m_pSkin);
        pWnd->AttachToDesktop();
        return pWnd;
    }

    XDesktop* m_pDesktop = nullptr;
    IBitmap* m_pSkin = nullptr;
};

// ---- The nine-grid ----

struct GridCase {
    const char* szName;
    int x, y, w, h;
    int nBorderAlpha;
};

std::ostream& operator<<(std::ostream& os, const GridCase& c)
{
    return os << c.szName;
}

class GeneralWndGrid : public GeneralWndTest, public testing::WithParamInterface<GridCase> {};

TEST_P(GeneralWndGrid, CornersStayEdgesRepeatToTheCornersAndTheCentreFills)
{
    const GridCase& c = GetParam();
    XGeneralWnd* pWnd = Wnd(RECT{c.x, c.y, c.x + c.w, c.y + c.h});
    pWnd->SetBorderAlpha(c.nBorderAlpha);
    m_pDesktop->Paint(m_pCanvas);

    for (int sy = 0; sy < 40; ++sy) {
        for (int sx = 0; sx < 64; ++sx) {
            const int px = sx - c.x;
            const int py = sy - c.y;
            uint16_t wExpected = GREY;
            if (px >= 0 && px < c.w && py >= 0 && py < c.h) {
                const int ix = SkinAxis(px, c.w);
                const int iy = SkinAxis(py, c.h);
                const bool bCentre = px >= PIECE && px < c.w - PIECE && py >= PIECE && py < c.h - PIECE;
                if ((bCentre || c.nBorderAlpha != 0) && !IsMagenta(ix, iy))
                    wExpected = Code(ix, iy);
            }
            ASSERT_EQ(Pixel(sx, sy), wExpected) << "at " << sx << "," << sy;
            // The mouse is caught where the frame is drawn.
            if (c.nBorderAlpha != 0) {
                ASSERT_EQ(pWnd->IsTransparentAt(sx, sy), wExpected == GREY ? 1 : 0) << "at " << sx << "," << sy;
            }
        }
    }
}

const GridCase kGridCases[] = {
    {"at the picture's own size", 5, 5, IMG, IMG, 256},
    {"10 px wider", 5, 5, IMG + 10, IMG, 256},
    {"wider and taller by a part of a tile", 5, 5, IMG + 10, IMG + 7, 256},
    {"border alpha 0 leaves the frame out", 5, 5, IMG + 10, IMG + 7, 0},
    // The texture stays with the window where the screen cuts it.
    {"cut by the screen's top-left", -7, -6, IMG + 15, IMG + 13, 256},
    // As wide and tall as an int holds, from the screen's top-left to the end of int, or from
    // far before the screen to its bottom-right.
    {"reaching the end of int", 0, 0, INT_MAX, INT_MAX, 256},
    {"from far before the screen", 64 - INT_MAX, 40 - INT_MAX, INT_MAX, INT_MAX, 256},
};

INSTANTIATE_TEST_SUITE_P(Table, GeneralWndGrid, testing::ValuesIn(kGridCases));

TEST_F(GeneralWndTest, ATranslucentWindowBlendsItsFrameByTheBorderAlpha)
{
    XGeneralWnd* pWnd = Wnd(RECT{5, 5, 5 + IMG, 5 + IMG});
    m_pSkin->Fill(RED, nullptr);
    pWnd->SetAlpha(128);
    pWnd->SetBorderAlpha(256);
    m_pDesktop->Paint(m_pCanvas);
    EXPECT_EQ(Pixel(5 + 6, 5 + 6), 0xB9E7);  // the centre at the window's alpha: red over grey
    EXPECT_EQ(Pixel(5 + 1, 5 + 1), RED);     // the frame at its own
}

// ---- Hit tests ----

TEST_F(GeneralWndTest, TheFrameCatchesTheMouseWhereItsPictureIsSolid)
{
    XGeneralWnd* pBelow = Wnd(RECT{0, 0, 40, 30});
    pBelow->SetBackImage(nullptr);  // without a picture a skinned window takes every point inside
    XGeneralWnd* pWnd = Wnd(RECT{5, 5, 5 + IMG + 10, 5 + IMG + 7});
    const struct {
        int x, y;
        XControlBase* pExpected;
    } kPoints[] = {
        {5, 5, pBelow},                       // the magenta corner
        {5 + IMG + 9, 5, pBelow},             // the top-right corner's magenta
        {5 + IMG + 9, 5 + IMG + 6, pBelow},   // the bottom-right corner's magenta
        {6, 5, pWnd},                         // the frame beside it
        {5 + 9, 5, pWnd},                     // the top edge, repeated
        {5, 5 + 9, pWnd},                     // the left edge, repeated
        {5 + 11, 5 + 9, pWnd},                // the centre
        {4, 5, pBelow},                       // outside the window
        {45, 5, nullptr},                     // outside both
    };
    for (const auto& p : kPoints)
        EXPECT_EQ(m_pDesktop->ChildFromPoint(p.x, p.y, HIT_VISIBLE), p.pExpected) << p.x << "," << p.y;
    EXPECT_EQ(pWnd->IsTransparentAt(4, 5), 1);
    EXPECT_EQ(pBelow->IsTransparentAt(45, 5), 1);
}

TEST_F(GeneralWndTest, AnEdgeWhoseTileHasNoLengthIsPassedOverByTheHitTest)
{
    // For each edge, a point on it; its tile's length along the edge becomes 0.
    const struct {
        int nNumber;  // the skin number made 0
        int px, py;   // relative to the window
    } kEdges[] = {
        {4 * 1 + 2, 9, 1},   // top edge, tile width
        {4 * 3 + 3, 1, 9},   // left edge, tile height
        {4 * 4 + 3, 20, 9},  // right edge, tile height
        {4 * 6 + 2, 9, 17},  // bottom edge, tile width
    };
    for (const auto& e : kEdges) {
        int skin[XGeneralWnd::SKIN_NUMBERS];
        std::copy(std::begin(kSkin), std::end(kSkin), skin);
        skin[e.nNumber] = 0;
        XGeneralWnd* pWnd = Wnd(RECT{5, 5, 5 + IMG + 10, 5 + IMG + 7}, skin);
        // Outside the centre, nothing else claims the point: it falls through.
        EXPECT_EQ(pWnd->IsTransparentAt(5 + e.px, 5 + e.py), 1) << e.nNumber;
        EXPECT_EQ(pWnd->IsTransparentAt(5 + 10, 5 + 9), 0) << e.nNumber;
        pWnd->Destroy();
    }
}

TEST_F(GeneralWndTest, TheCaptionIsCentredInItsBoxAndStaysWhenTheWindowIsResized)
{
    int skin[XGeneralWnd::SKIN_NUMBERS];
    std::copy(std::begin(kSkin), std::end(kSkin), skin);
    skin[4 * 10 + 2] = 60;  // the caption box: 60 x 20 at the top-left
    skin[4 * 10 + 3] = 20;
    XGeneralWnd* pWnd = Wnd(RECT{0, 0, 60, 30}, skin);
    test::FixedFont font;
    pWnd->SetFont(&font);
    const struct {
        const char* szCaption;
        int x, y;
    } kCaptions[] = {
        {"abcd", 18, 5},
        {"abc", 21, 5},
        {"abcdefghijk", -3, 5},  // wider than the box: the halving truncates toward zero
    };
    for (const auto& c : kCaptions) {
        pWnd->SetCaption(c.szCaption);
        EXPECT_EQ(pWnd->GetCaptionPos().x, c.x) << c.szCaption;
        EXPECT_EQ(pWnd->GetCaptionPos().y, c.y) << c.szCaption;
    }

    pWnd->SetRect(RECT{0, 0, 90, 40});
    EXPECT_EQ(pWnd->GetCaptionPos().x, -3);
    // The frame follows the new size: the bottom-right corner moved.
    EXPECT_EQ(pWnd->IsTransparentAt(88, 39), 0);
    EXPECT_EQ(pWnd->IsTransparentAt(89, 39), 1);
    pWnd->SetFont(nullptr);
}

TEST_F(GeneralWndTest, TheSkinIsRefusedWithoutARectangleOrWithoutAllItsNumbers)
{
    auto* pWnd = new XGeneralWnd;
    pWnd->AttachToDesktop();
    EXPECT_FALSE(pWnd->SetSkin(kSkin, XGeneralWnd::SKIN_NUMBERS));
    EXPECT_EQ(pWnd->GetSkin()[2], 0);
    pWnd->SetRect(RECT{0, 0, 30, 20});
    EXPECT_FALSE(pWnd->SetSkin(kSkin, XGeneralWnd::SKIN_NUMBERS - 1));
    EXPECT_FALSE(pWnd->SetSkin(nullptr, XGeneralWnd::SKIN_NUMBERS));
    EXPECT_EQ(pWnd->GetSkin()[2], 0);
    EXPECT_TRUE(pWnd->SetSkin(kSkin, XGeneralWnd::SKIN_NUMBERS));
    EXPECT_EQ(pWnd->GetSkin()[2], 4);
    EXPECT_EQ(pWnd->GetBorderAlpha(), 256);
}

TEST_F(GeneralWndTest, SkinNumbersPastAnyPictureAreHeldAtTheLimitAndDrawOnlyInTheWindow)
{
    struct Case {
        int nNumber;
        int nValue;
        int nHeld;
    };
    const Case cases[] = {
        {4 * 0 + 2, INT_MIN, -SKIN_NUMBER_LIMIT},  // the top-left corner's width
        {4 * 2 + 2, INT_MAX, SKIN_NUMBER_LIMIT},   // the top-right corner's width
        {4 * 5 + 3, INT_MIN, -SKIN_NUMBER_LIMIT},  // the bottom-left corner's height
        {4 * 1 + 2, INT_MAX, SKIN_NUMBER_LIMIT},   // the top edge's tile width
        {4 * 4 + 0, INT_MIN, -SKIN_NUMBER_LIMIT},  // where the right edge is cut
        {4 * 8 + 2, INT_MAX, SKIN_NUMBER_LIMIT},   // the centre tile's width
        {4 * 9 + 3, INT_MIN, -SKIN_NUMBER_LIMIT},  // how much the centre area grows
        {4 * 10 + 2, INT_MIN, -SKIN_NUMBER_LIMIT},  // the caption box's width
        {4 * 9 + 2, -SKIN_NUMBER_LIMIT, -SKIN_NUMBER_LIMIT},
        {4 * 7 + 1, SKIN_NUMBER_LIMIT, SKIN_NUMBER_LIMIT},
    };
    const RECT rcWnd{5, 5, 5 + IMG + 10, 5 + IMG + 7};
    for (const Case& c : cases) {
        int skin[XGeneralWnd::SKIN_NUMBERS];
        std::copy(std::begin(kSkin), std::end(kSkin), skin);
        skin[c.nNumber] = c.nValue;
        XGeneralWnd* pWnd = Wnd(rcWnd, skin);
        EXPECT_EQ(pWnd->GetSkin()[c.nNumber], c.nHeld) << c.nNumber;
        test::FixedFont font;
        pWnd->SetFont(&font);
        pWnd->SetCaption("abc");
        m_pDesktop->Paint(m_pCanvas);
        // However the skin cuts, nothing shows outside the window and the mouse goes through there.
        for (int sy = 0; sy < 40; ++sy)
            for (int sx = 0; sx < 64; ++sx) {
                const int nThrough = pWnd->IsTransparentAt(sx, sy);
                if (PtInRect(&rcWnd, POINT{sx, sy}))
                    continue;
                ASSERT_EQ(Pixel(sx, sy), GREY) << c.nNumber << " at " << sx << "," << sy;
                ASSERT_EQ(nThrough, 1) << c.nNumber << " at " << sx << "," << sy;
            }
        pWnd->SetFont(nullptr);
        pWnd->Destroy();
        m_pCanvas->Fill(GREY, nullptr);
    }
}

TEST_F(GeneralWndTest, TheSampleSkinFramesAGalleryWindowAndItsRoundedCornersLetClicksThrough)
{
    ASSERT_TRUE(test::SamplePacksMade());
    ASSERT_TRUE(test::OpenSamplePacks(m_pEngine));
    IBitmap* pSkin = CImageLoader::Get()->Load("Common\\Skin\\Window.bmp");
    ASSERT_NE(pSkin, nullptr);
    ASSERT_EQ(pSkin->GetWidth(), 96);
    UseCanvas(700, 480, GREY);
    m_pDesktop->SetCanvas(m_pCanvas);
    m_pDesktop->SetScreenSize(700, 480);
    // 24-px corners, 48-px tiles, the caption box across the top.
    const int kGallery[XGeneralWnd::SKIN_NUMBERS] = {
        0, 0, 24, 24,   24, 0, 48, 24,  72, 0, 24, 24,  0, 24, 24, 48,  72, 24, 24, 48,  0, 72, 24, 24,
        24, 72, 48, 24, 72, 72, 24, 24, 24, 24, 48, 48, 24, 24, 48, 48, 0, 0, 640, 24,
    };
    const int L = 30, T = 20, W = 640, H = 440;
    XGeneralWnd* pWnd = Wnd(RECT{L, T, L + W, T + H}, kGallery);
    pWnd->SetBackImage(pSkin);

    const struct {
        int x, y;
        int nTransparent;
    } kPoints[] = {
        {L, T, 1}, {L + W - 1, T, 1}, {L, T + H - 1, 1}, {L + W - 1, T + H - 1, 1},  // outside the rounding
        {L + W / 2, T, 0}, {L, T + H / 2, 0}, {L + W - 1, T + H / 2, 0}, {L + W / 2, T + H - 1, 0},
        {L + W / 2, T + H / 2, 0}, {L - 1, T + H / 2, 1},
    };
    for (const auto& p : kPoints)
        EXPECT_EQ(pWnd->IsTransparentAt(p.x, p.y), p.nTransparent) << p.x - L << "," << p.y - T;

    m_pDesktop->Paint(m_pCanvas);
    // What the skin's pixel shows over the grey: magenta is keyed out.
    auto skin = [&](int ix, int iy) {
        const uint16_t w = pSkin->GetRow(iy)[ix];
        return w == COLOR_KEY_MAGENTA ? GREY : w;
    };
    for (int k = 3; k < 24; k += 5) {
        EXPECT_EQ(Pixel(L + k, T + k), skin(k, k)) << k;
        EXPECT_EQ(Pixel(L + W - 1 - k, T + H - 1 - k), skin(95 - k, 95 - k)) << k;
        EXPECT_EQ(Pixel(L + 24 + 48 * 5 + k, T + k), skin(24 + k, k)) << k;          // the top edge, repeated
        EXPECT_EQ(Pixel(L + k, T + 24 + 48 * 3 + k), skin(k, 24 + k)) << k;          // the left edge
        EXPECT_EQ(Pixel(L + 24 + 48 * 4 + k, T + 24 + 48 * 2 + k), skin(24 + k, 24 + k)) << k;  // the centre
    }
    EXPECT_EQ(Pixel(L, T), GREY);
}

}  // namespace
