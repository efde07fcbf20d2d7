/*
 * Checks the canvas manager without a display: making bitmaps and canvases, recording presented
 * frames, switching the screen mode, building the cursor image and freeing what is still held. One
 * test reaches the manager through the engine root, and the others construct kx::CCanvasMgr
 * themselves. Frame and cursor records are fetched once and then watched, as the manager updates
 * them in place with each Present or SetHWCursor. Objects released by hand must go before their
 * manager, which is why the manager is declared ahead of them in each test.
 */
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/KxEngine.h"
#include "platform/kxengine/Bitmap.h"
#include "platform/kxengine/CanvasMgr.h"
#include "platform/kxengine/Engine.h"
#include "platform/kxengine/FrameImage.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"
#include "tests/engine/TestImages.h"
#include "tests/support/TempDir.h"

namespace {

// The engine is given up through Release, as its interface asks, so unique_ptr must not use its
// default delete.
struct SEngineDeleter {
    void operator()(IKxEngine* pEngine) const { pEngine->Release(); }
};

// Headless mode is set before each test body, ahead of any manager. TearDown runs after a failed
// ASSERT too, and by then the body's locals are gone, so Platform::Reset comes after the managers
// are destroyed.
class CanvasMgrTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::SetHeadless(true); }
    void TearDown() override { Platform::Reset(); }
};

// A screen-like canvas over a bitmap with a pattern the test can recognise.
struct Screen {
    Screen(ICanvasMgr* pMgr, int w, int h) : pBitmap(pMgr->CreateIBitmap()), pCanvas(pMgr->CreateICanvas())
    {
        EXPECT_TRUE(pBitmap->Create(w, h));
        // Within the sizes used here no two pixels share a value, so one matching pixel proves the
        // position: (2, 1) holds 194 + 1031 = 1225.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pBitmap->GetRow(y)[x] = static_cast<uint16_t>(x * 97 + y * 1031);
        pCanvas->SetTarget(pBitmap);
    }
    ~Screen()
    {
        // The canvas goes first because it still targets the bitmap.
        pCanvas->Release();
        pBitmap->Release();
    }
    IBitmap* pBitmap;
    ICanvas* pCanvas;
};

TEST_F(CanvasMgrTest, EngineRootMakesTheManagerAndPresentNotesEachFrame)
{
    // Declared first so that the directory outlives the engine whose log lies in it.
    test::TempDir dir;
    std::filesystem::create_directory(dir.Path() / "Log");
    IKxEngine* pRaw = nullptr;
    ASSERT_EQ(kx::CreateEngine(&pRaw, 0, (dir.Str() + "/Log/Log.txt").c_str(), 0), 1);
    std::unique_ptr<IKxEngine, SEngineDeleter> pEngine(pRaw);
    ICanvasMgr* pMgr = pEngine->CreateCanvasMgr();
    ASSERT_NE(pMgr, nullptr);

    // Headless there is nothing to render to: the game goes on drawing in software.
    WNDCLASSEX wc = {};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "CanvasMgrTest";
    ASSERT_TRUE(RegisterClassEx(&wc));
    HWND hWnd = CreateWindowEx(0, "CanvasMgrTest", "", WS_POPUP, 0, 0, 16, 8, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    EXPECT_FALSE(pMgr->InitRender(hWnd, 16, 8, 1));
    EXPECT_FALSE(pMgr->InitRender(nullptr, 16, 8, 1));

    Screen screen(pMgr, 16, 8);
    // Fetched before anything is presented and never again: the same record goes from count 0 to 1
    // to 2.
    const kx::SPresentedFrame* pFrame = kx::GetLastPresentedFrame(pMgr);
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(pFrame->nCount, 0);
    screen.pCanvas->Present(nullptr, 0, 0, 0, 0, 16, 8);
    ASSERT_EQ(pFrame->nCount, 1);
    ASSERT_EQ(pFrame->nWidth, 16);
    ASSERT_EQ(pFrame->nHeight, 8);
    // The record points into the target's own pixels and holds no copy, so it can be read only
    // while that bitmap lives.
    EXPECT_EQ(pFrame->pPixels, screen.pBitmap->GetRow(0));
    screen.pCanvas->Present(nullptr, 0, 0, 0, 0, 16, 8);
    EXPECT_EQ(pFrame->nCount, 2);
}

TEST_F(CanvasMgrTest, PresentTakesThePartAskedForWithinTheTarget)
{
    kx::CCanvasMgr mgr(nullptr);
    Screen screen(&mgr, 10, 6);
    // The last four numbers are the part of the target to show: 4 x 3 pixels from (2, 1). Its far
    // corner, (3, 2) in the frame, is therefore column 5 of row 3 in the bitmap.
    screen.pCanvas->Present(nullptr, 0, 0, 2, 1, 4, 3);
    const kx::SPresentedFrame& frame = mgr.GetLastFrame();
    ASSERT_EQ(frame.nWidth, 4);
    ASSERT_EQ(frame.nHeight, 3);
    EXPECT_EQ(frame.At(0, 0), screen.pBitmap->GetRow(1)[2]);
    EXPECT_EQ(frame.At(3, 2), screen.pBitmap->GetRow(3)[5]);
    // Reaching past the target is cut to it; no size at all means the whole target.
    screen.pCanvas->Present(nullptr, 0, 0, 7, 4, 100, 100);
    // From (7, 4) a 10 x 6 target has 10 - 7 = 3 columns and 6 - 4 = 2 rows left.
    EXPECT_EQ(frame.nWidth, 3);
    EXPECT_EQ(frame.nHeight, 2);
    screen.pCanvas->Present(nullptr, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(frame.nWidth, 10);
    EXPECT_EQ(frame.nHeight, 6);
    // Copied, because the frame is a reference that a further Present would change. A part wholly
    // outside the target leaves nothing to show and must not count as a frame.
    const int nBefore = frame.nCount;
    screen.pCanvas->Present(nullptr, 0, 0, 20, 20, 5, 5);
    EXPECT_EQ(frame.nCount, nBefore);
}

// The game keeps its screens for the whole run and never releases them: the manager frees
// what is still held when the engine goes, and what was released is not freed twice
// (the sanitizers watch both).
TEST_F(CanvasMgrTest, CanvasesAndBitmapsStillHeldGoWithTheirManager)
{
    // Held by pointer so that the test decides when the manager dies, while a canvas still targets
    // a bitmap that is about to go too.
    auto pMgr = std::make_unique<kx::CCanvasMgr>(nullptr);
    IBitmap* pKept = pMgr->CreateIBitmap();
    ASSERT_TRUE(pKept->Create(4, 4));
    ICanvas* pScreen = pMgr->CreateICanvas();
    pScreen->SetTarget(pKept);
    // The results are dropped on purpose: after this, the manager alone can free these two.
    pMgr->CreatePalBitmap();
    pMgr->CreateAlphaBitmap();
    IBitmap* pReleased = pMgr->CreateIBitmap();
    pReleased->Release();
    pMgr->CreateICanvas()->Release();
    pScreen->Fill(0x4444, nullptr);
    EXPECT_EQ(pScreen->GetPixel(3, 3), 0x4444);
    pMgr.reset();
}

TEST_F(CanvasMgrTest, ScreenModeSwitchesAreHarmlessHeadless)
{
    kx::CCanvasMgr mgr(nullptr);
    EXPECT_TRUE(mgr.IsWindowed());
    // A first argument of 0 means full screen and 1 means windowed; a new manager starts out
    // windowed.
    mgr.SetScreenMode(0, 1920, 1080);
    EXPECT_FALSE(mgr.IsWindowed());
    mgr.SetScreenMode(1, 1024, 600);
    EXPECT_TRUE(mgr.IsWindowed());
}

TEST_F(CanvasMgrTest, HardwareCursorTakesTheImageWithItsClearPixels)
{
    kx::CCanvasMgr mgr(nullptr);
    const kx::SHWCursorState& cursor = mgr.GetCursorState();

    IBitmap* pArrow = mgr.CreateIBitmap();
    ASSERT_TRUE(pArrow->Create(32, 32));
    pArrow->Fill(0xF800, nullptr);
    pArrow->GetRow(0)[0] = COLOR_KEY_MAGENTA;
    pArrow->GetRow(31)[31] = 0xFFFF;
    // The hot spot's row 40 lies below a 32-row image and is pulled back to the last row, 31,
    // while column 3 fits and is kept.
    mgr.SetHWCursor(pArrow, 1, 3, 40);
    ASSERT_TRUE(cursor.bOn);
    EXPECT_EQ(cursor.nWidth, 32);
    EXPECT_EQ(cursor.nHotX, 3);
    EXPECT_EQ(cursor.nHotY, 31);  // kept on the image
    EXPECT_EQ(cursor.argb[0], 0u);
    // Five red bits all set widen to a full 0xFF, not 0xF8, and a pixel that is not the key colour
    // gets full alpha.
    EXPECT_EQ(cursor.argb[1], 0xFFFF0000u);
    EXPECT_EQ(cursor.argb[32 * 32 - 1], 0xFFFFFFFFu);
    mgr.OnSetCursor();

    // Paletted: index 255 is clear. Alpha: the pixel's own alpha.
    std::vector<uint8_t> indices(32 * 32, 1);
    indices[5] = 255;
    const uint16_t palette[2] = {0, 0x07E0};
    IBitmap* pFrame = mgr.CreatePalBitmap();
    const test::Bytes frame = kx::WriteFrameImage(32, 32, indices.data(), palette, 2, kx::kFrameRunLength);
    ASSERT_TRUE(pFrame->LoadFromMemory(frame.data(), static_cast<int>(frame.size())));
    // Pixel 5 has index 255 and comes out as 0; its neighbour has index 1 and takes the frame's
    // own green.
    mgr.SetHWCursor(pFrame, 1, 0, 0);
    EXPECT_EQ(cursor.argb[5], 0u);
    EXPECT_EQ(cursor.argb[6], 0xFF00FF00u);

    test::Picture pic;
    pic.w = pic.h = 32;
    pic.px.assign(32 * 32, {0, 0, 248, 128});
    IBitmap* pGlow = mgr.CreateAlphaBitmap();
    const test::Bytes tga = test::TgaFile(pic, 32, true, true);
    ASSERT_TRUE(pGlow->LoadFromMemory(tga.data(), static_cast<int>(tga.size())));
    mgr.SetHWCursor(pGlow, 1, 0, 0);
    // Alpha 128 stays as 0x80. Blue 248 is 31 in five bits, which widens back to 0xFF.
    EXPECT_EQ(cursor.argb[100], 0x800000FFu);

    // All zero switches it off; so does an image too large for a cursor.
    mgr.SetHWCursor(nullptr, 0, 0, 0);
    EXPECT_FALSE(cursor.bOn);
    // Switched on again first, or the oversized image below would find the cursor already off and
    // prove nothing.
    mgr.SetHWCursor(pArrow, 1, 0, 0);
    EXPECT_TRUE(cursor.bOn);
    IBitmap* pHuge = mgr.CreateIBitmap();
    ASSERT_TRUE(pHuge->Create(200, 200));
    mgr.SetHWCursor(pHuge, 1, 0, 0);
    EXPECT_FALSE(cursor.bOn);
    mgr.OnSetCursor();

    for (IBitmap* p : {pArrow, pFrame, pGlow, pHuge})
        p->Release();
}

TEST_F(CanvasMgrTest, MakesEachKindOfBitmap)
{
    kx::CCanvasMgr mgr(nullptr);
    const uint8_t indices[4] = {1, 2, 3, 255};
    const test::Bytes frame = kx::WriteFrameImage(2, 2, indices, nullptr, 0, kx::kFrameRaw);
    test::Bytes noSignature = frame;
    // Clears the first two bytes and leaves the rest, so the three loads below differ only in the
    // kind of bitmap reading them.
    noSignature[0] = noSignature[1] = 0;
    // Only a bitmap made paletted reads a frame image that lost its signature.
    IBitmap* pColor = mgr.CreateIBitmap();
    IBitmap* pAlpha = mgr.CreateAlphaBitmap();
    IBitmap* pPal = mgr.CreatePalBitmap();
    EXPECT_FALSE(pColor->LoadFromMemory(noSignature.data(), static_cast<int>(noSignature.size())));
    EXPECT_FALSE(pAlpha->LoadFromMemory(noSignature.data(), static_cast<int>(noSignature.size())));
    EXPECT_TRUE(pPal->LoadFromMemory(noSignature.data(), static_cast<int>(noSignature.size())));
    EXPECT_TRUE(kx::AsBitmap(pPal)->IsPaletted());
    for (IBitmap* p : {pColor, pAlpha, pPal})
        p->Release();
}

}  // namespace
