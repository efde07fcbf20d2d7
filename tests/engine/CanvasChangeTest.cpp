// What a canvas knows of its own changes: a screen that takes the map whole every frame puts
// back only what was drawn over it, and the areas it hands to the present cover every pixel
// that changed since the last one. Random frames of every kind of draw, against a screen that
// forgets everything each frame and so copies the map whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/kxengine/Bitmap.h"
#include "platform/kxengine/Canvas.h"
#include "platform/kxengine/CanvasMgr.h"
#include "platform/kxengine/FrameImage.h"
#include "platform/win/WinPlatform.h"
#include "tests/engine/TestImages.h"
#include "tests/support/FileRead.h"

namespace {

constexpr uint16_t kMagenta = COLOR_KEY_MAGENTA;

class CanvasChangeTest : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override
    {
        Platform::SetHeadless(true);
        m_face = test::ReadHostFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        ASSERT_FALSE(m_face.empty());
        m_pFont = m_mgr.CreateITTFont();
        ASSERT_TRUE(m_pFont->Create(m_face.data(), static_cast<int>(m_face.size()), 14, 0, 128));
    }
    void TearDown() override
    {
        for (ICanvas* p : m_canvases)
            p->Release();
        for (IBitmap* p : m_bitmaps)
            p->Release();
        m_pFont->Release();
    }
    IBitmap* Keep(IBitmap* p)
    {
        m_bitmaps.push_back(p);
        return p;
    }
    ICanvas* Canvas(IBitmap* pTarget)
    {
        ICanvas* p = m_mgr.CreateICanvas();
        m_canvases.push_back(p);
        p->SetTarget(pTarget);
        return p;
    }
    // Every pixel its own colour, from the seed.
    static void Paint(IBitmap* p, uint32_t uSeed)
    {
        for (int y = 0; y < p->GetHeight(); ++y)
            for (int x = 0; x < p->GetWidth(); ++x)
                p->GetRow(y)[x] = static_cast<uint16_t>((x * 2654435761u + y * 40503u + uSeed * 977u) >> 7);
    }

    kx::CCanvasMgr m_mgr{nullptr};
    std::vector<uint8_t> m_face;
    ITTFont* m_pFont = nullptr;
    std::vector<ICanvas*> m_canvases;
    std::vector<IBitmap*> m_bitmaps;
};

// A picture with a clear border round a solid middle, in each of the kinds that know it.
struct SPictures {
    IBitmap* pKeyed;   // 16-bit, magenta round it
    IBitmap* pAlpha;   // 16-bit with an alpha plane, clear round it
    IBitmap* pRuns;    // run-length paletted, index 255 round it
    IBitmap* pRaw;     // raw paletted
};

TEST_P(CanvasChangeTest, ARestoredScreenEqualsAWholeCopyAndItsChangesCoverEveryDifference)
{
    const auto [W, H] = GetParam();
    IBitmap* pMapBitmap = Keep(m_mgr.CreateIBitmap());
    ASSERT_TRUE(pMapBitmap->Create(W + 7, H + 3));
    Paint(pMapBitmap, 1);
    ICanvas* pMap = Canvas(pMapBitmap);
    IBitmap* pScreenBitmap = Keep(m_mgr.CreateIBitmap());
    IBitmap* pWholeBitmap = Keep(m_mgr.CreateIBitmap());
    ASSERT_TRUE(pScreenBitmap->Create(W, H));
    ASSERT_TRUE(pWholeBitmap->Create(W, H));
    ICanvas* pScreen = Canvas(pScreenBitmap);
    ICanvas* pWhole = Canvas(pWholeBitmap);
    auto* pTracked = dynamic_cast<kx::CCanvas*>(pScreen);
    ASSERT_NE(pTracked, nullptr);

    constexpr int kSide = 40, kBorder = 9;
    test::Picture pic = test::MakePicture(kSide, kSide, false);
    std::vector<uint8_t> indices(kSide * kSide, 255);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const bool bInside = x >= kBorder && x < kSide - kBorder && y >= kBorder + 3 && y < kSide - kBorder;
            pic.px[static_cast<size_t>(y) * kSide + x].a = bInside ? 255 : 0;
            if (bInside)
                indices[static_cast<size_t>(y) * kSide + x] = static_cast<uint8_t>(1 + (x + y) % 7);
        }
    }
    std::vector<uint16_t> palette(256);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<uint16_t>(i * 2897u);
    SPictures pics{};
    pics.pKeyed = Keep(m_mgr.CreateIBitmap());
    ASSERT_TRUE(pics.pKeyed->Create(kSide, kSide));
    Paint(pics.pKeyed, 7);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if (pic.px[static_cast<size_t>(y) * kSide + x].a == 0)
                pics.pKeyed->GetRow(y)[x] = kMagenta;
    const test::Bytes tga = test::TgaFile(pic, 32, false, false);
    pics.pAlpha = Keep(m_mgr.CreateAlphaBitmap());
    ASSERT_TRUE(pics.pAlpha->LoadFromMemory(tga.data(), static_cast<int>(tga.size())));
    for (int nKind : {kx::kFrameRunLength, kx::kFrameRaw}) {
        const test::Bytes frame = kx::WriteFrameImage(kSide, kSide, indices.data(), palette.data(), 255, nKind);
        IBitmap*& p = nKind == kx::kFrameRunLength ? pics.pRuns : pics.pRaw;
        p = Keep(m_mgr.CreatePalBitmap());
        ASSERT_TRUE(p->LoadFromMemory(frame.data(), static_cast<int>(frame.size())));
    }
    IBitmap* pSmallBitmap = Keep(m_mgr.CreateIBitmap());
    ASSERT_TRUE(pSmallBitmap->Create(30, 20));
    Paint(pSmallBitmap, 3);
    ICanvas* pSmall = Canvas(pSmallBitmap);

    // The window the changes are shown in: it starts as nothing the screen holds.
    std::vector<uint16_t> window(static_cast<size_t>(W) * H, 0x1234);
    std::vector<RECT> changed;
    std::mt19937 rng(20261218);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    for (int nFrame = 0; nFrame < 60; ++nFrame) {
        SCOPED_TRACE(testing::Message() << "frame " << nFrame);
        // What happens between frames, out of the screen's sight.
        switch (pick(0, 9)) {
        case 0: {  // the map scrolls or is drawn on
            const RECT rc{pick(0, W), pick(0, H), pick(0, W + 7), pick(0, H + 3)};
            pMap->FillRect(&rc, static_cast<uint16_t>(pick(0, 0xFFFF)), DRAW_MODE_OPAQUE, 255);
            break;
        }
        case 1:  // the map made anew, where the old one may have been
            pMapBitmap->Release();
            m_bitmaps.erase(std::find(m_bitmaps.begin(), m_bitmaps.end(), pMapBitmap));
            pMapBitmap = Keep(m_mgr.CreateIBitmap());
            ASSERT_TRUE(pMapBitmap->Create(W + 7, H + 3));
            Paint(pMapBitmap, static_cast<uint32_t>(nFrame));
            pMap->SetTarget(pMapBitmap);
            break;
        case 2:  // someone writes the screen's pixels behind its canvas
            pScreenBitmap->GetRow(pick(0, H - 1))[pick(0, W - 1)] ^= 0x5555;
            break;
        case 3:  // a picture is written after its clear parts were learnt
            pics.pAlpha->Fill(0x07E0, nullptr);
            pics.pKeyed->GetRow(1)[1] = 0x001F;
            break;
        default: break;
        }
        // The other screen forgets what it knew, and so takes the map whole; it starts from the
        // pixels the tracked one has, for the frames that take no map.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                pWholeBitmap->GetRow(y)[x] = pScreen->GetPixel(x, y);
        pWhole->SetTarget(pWholeBitmap);
        const bool bClipCopy = pick(0, 7) == 0;
        const RECT rcCopyClip{pick(0, W / 2), pick(0, H / 2), W, H};
        const int nDraws = pick(0, 25);
        std::vector<int> ops(static_cast<size_t>(nDraws) * 6);
        for (int& v : ops)
            v = pick(-50, std::max(W, H) + 50);
        std::vector<int> kinds(static_cast<size_t>(nDraws));
        for (int& k : kinds)
            k = pick(0, 12);
        const bool bCopy = pick(0, 9) != 0;
        for (ICanvas* pCanvas : {pScreen, pWhole}) {
            if (bClipCopy)
                pCanvas->SetClipRect(&rcCopyClip);
            if (bCopy)
                pCanvas->DrawCanvas(0, 0, pMap, 0);
            pCanvas->SetClipRect(nullptr);
            for (int i = 0; i < nDraws; ++i) {
                const int* v = &ops[static_cast<size_t>(i) * 6];
                const int x = v[0], y = v[1];
                const RECT rc{x, y, v[2], v[3]};
                switch (kinds[static_cast<size_t>(i)]) {
                case 0: pCanvas->DrawImageRect(x, y, kSide, kSide, pics.pKeyed, 0, 0, DRAW_COLORKEY); break;
                case 1: pCanvas->DrawImageRect(x, y, 25, 19, pics.pKeyed, 7, 11, DRAW_ALPHA_KEY); break;
                case 2: pCanvas->DrawImageRect(x, y, kSide, kSide, pics.pAlpha, 0, 0, DRAW_ALPHA); break;
                case 3: pCanvas->DrawImageRect(x, y, 30, 12, pics.pAlpha, 5, 20, 0); break;
                case 4: pCanvas->DrawPalBitmap(x, y, pics.pRuns, nullptr, DRAW_COLORKEY); break;
                case 5: pCanvas->DrawImageRect(x, y, 17, 23, pics.pRuns, 12, 4, DRAW_ALPHA); break;
                case 6: pCanvas->DrawPalBitmap(x, y, pics.pRaw, palette.data(), 0); break;
                case 7: pCanvas->FillRect(&rc, static_cast<uint16_t>(v[4]), (v[5] & 1) ? DRAW_MODE_BLEND : 0, 100); break;
                case 8: pCanvas->DrawLine(POINT{x, y}, POINT{v[2], v[3]}, 0xFFE0, 0, 255); break;
                case 9: pCanvas->DrawTextFontOutline(m_pFont, x, y, "Wyrm 200", 0xFFFF, 0x0000, 0); break;
                case 10: {
                    const SCanvasSpan spans[] = {{0, 0, 9}, {-3, 1, 14}, {5, 7, 2}};
                    pCanvas->DrawSpans(spans, 3, x, y, 0xF800);
                    break;
                }
                case 11: pCanvas->DrawCanvas(x, y, pSmall, DRAW_COLORKEY); break;
                default:
                    // A clip for the draws after it.
                    pCanvas->SetClipRect(&rc);
                    pCanvas->DrawPixel(x + 1, y + 1, 0x1F1F, 0, 255);
                    break;
                }
            }
            pCanvas->SetClipRect(nullptr);
        }
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(pScreen->GetPixel(x, y), pWhole->GetPixel(x, y)) << "at " << x << "," << y;
        pTracked->TakeChanged(changed);
        for (const RECT& rc : changed)
            for (LONG y = std::max<LONG>(rc.top, 0); y < std::min<LONG>(rc.bottom, H); ++y)
                for (LONG x = std::max<LONG>(rc.left, 0); x < std::min<LONG>(rc.right, W); ++x)
                    window[static_cast<size_t>(y) * W + x] = pScreen->GetPixel(x, y);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(window[static_cast<size_t>(y) * W + x], pScreen->GetPixel(x, y))
                    << "shown at " << x << "," << y;
    }
}

// The next level's map is made as the last one was, quite likely in the very memory it freed.
TEST_P(CanvasChangeTest, AMapMadeAnewAsTheOldOneWasIsTakenWhole)
{
    const auto [W, H] = GetParam();
    IBitmap* pScreenBitmap = Keep(m_mgr.CreateIBitmap());
    ASSERT_TRUE(pScreenBitmap->Create(W, H));
    ICanvas* pScreen = Canvas(pScreenBitmap);
    ICanvas* pMap = Canvas(nullptr);
    for (uint32_t uLevel : {1u, 2u, 3u}) {
        IBitmap* pMapBitmap = m_mgr.CreateIBitmap();
        ASSERT_TRUE(pMapBitmap->Create(W, H));
        Paint(pMapBitmap, uLevel);
        pMap->SetTarget(pMapBitmap);
        pScreen->DrawCanvas(0, 0, pMap, 0);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(pScreen->GetPixel(x, y), pMap->GetPixel(x, y)) << "level " << uLevel << " at " << x << "," << y;
        pMap->SetTarget(nullptr);
        pMapBitmap->Release();
    }
}

// Sizes off the tiles' grid, and one too wide for a band's bits (always wholly changed).
INSTANTIATE_TEST_SUITE_P(Sizes, CanvasChangeTest,
                         ::testing::Values(std::pair{203, 77}, std::pair{64, 16}, std::pair{2100, 19}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
