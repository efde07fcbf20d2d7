// The drawing loops on a 1024 x 600 screen, each beside its reference in the same run:
// memset for the fill, memcpy for the screen copy, SDL's own blits at their best for the
// image copies (keyed ones run-length encoded too, paletted ones from SDL's 8-bit surfaces),
// and the present through SDL's streaming texture and renderer. Items are pixels.
#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchPresent.h"
#include "platform/kxengine/Bitmap.h"
#include "platform/kxengine/Canvas.h"
#include "platform/kxengine/CanvasMgr.h"
#include "platform/kxengine/FrameImage.h"
#include "platform/win/Backend.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"

namespace {

constexpr int kScreenW = 1024;
constexpr int kScreenH = 600;
constexpr int64_t kScreenPixels = int64_t(kScreenW) * kScreenH;

// A sprite-like 64 x 64 pattern: a round body with a clear margin, so keyed and paletted draws
// meet both kinds of pixel.
bool InBody(int x, int y, int n)
{
    const int dx = 2 * x - n + 1, dy = 2 * y - n + 1;
    return dx * dx + dy * dy < n * n;
}

struct SScene {
    SScene()
    {
        Platform::SetHeadless(true);
        pScreen = mgr.CreateIBitmap();
        pScreen->Create(kScreenW, kScreenH);
        pCanvas = mgr.CreateICanvas();
        pCanvas->SetTarget(pScreen);
        pCanvas->Fill(0x39E7, nullptr);

        pFull = mgr.CreateIBitmap();
        pFull->Create(kScreenW, kScreenH);
        for (int y = 0; y < kScreenH; ++y)
            for (int x = 0; x < kScreenW; ++x)
                pFull->GetRow(y)[x] = static_cast<uint16_t>(x * 31 + y * 7);

        pSprite = mgr.CreateIBitmap();
        pSprite->Create(64, 64);
        indices.resize(64 * 64);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const bool bBody = InBody(x, y, 64);
                pSprite->GetRow(y)[x] = bBody ? static_cast<uint16_t>(x * 1000 + y) : COLOR_KEY_MAGENTA;
                indices[y * 64 + x] = bBody ? static_cast<uint8_t>((x + y) % 200) : 255;
            }
        }
        palette.resize(200);
        for (int i = 0; i < 200; ++i)
            palette[i] = static_cast<uint16_t>(i * 321);
        // The sample art's shadows and glows: the body dithered to every other pixel, so
        // its run-length rows are runs of one.
        dithered = indices;
        for (int y = 0; y < 64; ++y)
            for (int x = (y & 1); x < 64; x += 2)
                dithered[y * 64 + x] = 255;
        const std::vector<uint8_t> frame =
            kx::WriteFrameImage(64, 64, dithered.data(), palette.data(), 200, kx::kFrameRunLength);
        pPalDither = mgr.CreatePalBitmap();
        pPalDither->LoadFromMemory(frame.data(), static_cast<int>(frame.size()));
        for (int nEncoding : {kx::kFrameRaw, kx::kFrameRunLength}) {
            const std::vector<uint8_t> frame = kx::WriteFrameImage(64, 64, indices.data(), palette.data(), 200, nEncoding);
            IBitmap* p = mgr.CreatePalBitmap();
            p->LoadFromMemory(frame.data(), static_cast<int>(frame.size()));
            (nEncoding == kx::kFrameRaw ? pPalRaw : pPalRle) = p;
        }
    }
    ~SScene()
    {
        for (IBitmap* p : {pScreen, pFull, pSprite, pPalRaw, pPalRle, pPalDither})
            p->Release();
        pCanvas->Release();
    }
    kx::CCanvasMgr mgr{nullptr};
    IBitmap* pScreen = nullptr;
    ICanvas* pCanvas = nullptr;
    IBitmap* pFull = nullptr;
    IBitmap* pSprite = nullptr;
    IBitmap* pPalRaw = nullptr;
    IBitmap* pPalRle = nullptr;
    IBitmap* pPalDither = nullptr;
    // The paletted pictures' indices (255 clear) and colours, for SDL's 8-bit copies.
    std::vector<uint8_t> indices;
    std::vector<uint8_t> dithered;
    std::vector<uint16_t> palette;
};

SScene& Scene()
{
    static SScene s;
    return s;
}

// SDL's side: the same screen and a copy of the source as SDL surfaces.
struct SSdlScene {
    SSdlScene()
    {
        // Over our own pictures' pixels, so both sides read and write the very same memory: where
        // a picture lies against the screen changes what a copy costs.
        pScreen = Wrap(Scene().pScreen);
        pFull = Wrap(Scene().pFull);
        pSprite = Wrap(Scene().pSprite);
        pPal = MakePal8(Scene().indices);
        pPalDither = MakePal8(Scene().dithered);
    }
    ~SSdlScene()
    {
        for (SDL_Surface* p : {pScreen, pFull, pSprite, pPal, pPalDither})
            SDL_FreeSurface(p);
    }
    static SDL_Surface* Wrap(IBitmap* pBitmap)
    {
        const int w = pBitmap->GetWidth(), h = pBitmap->GetHeight();
        return SDL_CreateRGBSurfaceWithFormatFrom(pBitmap->GetRow(0), w, h, 16, w * 2, SDL_PIXELFORMAT_RGB565);
    }
    // An 8-bit copy of a paletted picture: the same colours widened back from RGB565 (SDL
    // narrows them to the very same pixels), index 255 its key.
    static SDL_Surface* MakePal8(const std::vector<uint8_t>& vIndices)
    {
        SDL_Surface* p = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 8, SDL_PIXELFORMAT_INDEX8);
        for (int y = 0; y < 64; ++y)
            std::memcpy(static_cast<uint8_t*>(p->pixels) + y * p->pitch, vIndices.data() + y * 64, 64);
        SDL_Color aColors[256] = {};
        const std::vector<uint16_t>& vPalette = Scene().palette;
        for (size_t i = 0; i < vPalette.size(); ++i) {
            const uint16_t c = vPalette[i];
            const int r = c >> 11, g = (c >> 5) & 63, b = c & 31;
            aColors[i] = {static_cast<Uint8>((r << 3) | (r >> 2)), static_cast<Uint8>((g << 2) | (g >> 4)),
                          static_cast<Uint8>((b << 3) | (b >> 2)), 255};
        }
        aColors[255] = {255, 0, 255, 255};
        SDL_SetPaletteColors(p->format->palette, aColors, 0, 256);
        SDL_SetColorKey(p, SDL_TRUE, 255);
        return p;
    }
    SDL_Surface* pScreen;
    SDL_Surface* pFull;
    SDL_Surface* pSprite;
    SDL_Surface* pPal;
    SDL_Surface* pPalDither;
};

SSdlScene& SdlScene()
{
    static SSdlScene s;
    return s;
}

// Sprites land at a few places, as they do in a frame.
constexpr POINT kSpots[4] = {{100, 100}, {613, 37}, {301, 480}, {900, 250}};

void BM_FillScreen(benchmark::State& state)
{
    SScene& s = Scene();
    uint16_t c = 0;
    for (auto _ : state) {
        s.pCanvas->Fill(++c, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScreenPixels);
}
BENCHMARK(BM_FillScreen);

void BM_Ref_Memset(benchmark::State& state)
{
    std::vector<uint16_t> buffer(kScreenPixels);
    int c = 0;
    for (auto _ : state) {
        std::memset(buffer.data(), ++c & 0xFF, buffer.size() * sizeof(uint16_t));
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(buffer.data());
    state.SetItemsProcessed(state.iterations() * kScreenPixels);
}
BENCHMARK(BM_Ref_Memset);

void BM_Ref_MemcpyScreen(benchmark::State& state)
{
    SScene& s = Scene();
    const uint16_t* pSrc = s.pFull->GetRow(0);
    uint16_t* pDst = s.pScreen->GetRow(0);
    for (auto _ : state) {
        std::memcpy(pDst, pSrc, kScreenPixels * sizeof(uint16_t));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScreenPixels);
}
BENCHMARK(BM_Ref_MemcpyScreen);

void DrawSprites(benchmark::State& state, IBitmap* pImage, int nFlags)
{
    SScene& s = Scene();
    pImage->SetAlpha(150);
    size_t i = 0;
    for (auto _ : state) {
        const POINT& pt = kSpots[i++ & 3];
        s.pCanvas->DrawImageRect(pt.x, pt.y, 64, 64, pImage, 0, 0, nFlags);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 64 * 64);
}

void BM_BlitOpaque_64x64(benchmark::State& state)
{
    DrawSprites(state, Scene().pSprite, 0);
}
BENCHMARK(BM_BlitOpaque_64x64);

void BM_BlitOpaque_Screen(benchmark::State& state)
{
    SScene& s = Scene();
    for (auto _ : state) {
        s.pCanvas->DrawImageRect(0, 0, kScreenW, kScreenH, s.pFull, 0, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScreenPixels);
}
BENCHMARK(BM_BlitOpaque_Screen);

void BM_BlitColorKey_64x64(benchmark::State& state)
{
    DrawSprites(state, Scene().pSprite, DRAW_COLORKEY);
}
BENCHMARK(BM_BlitColorKey_64x64);

void BM_BlitAlpha_64x64(benchmark::State& state)
{
    DrawSprites(state, Scene().pSprite, DRAW_ALPHA);
}
BENCHMARK(BM_BlitAlpha_64x64);

// A 64 x 64 paletted picture drawn at the four spots in turn.
void DrawPalSprites(benchmark::State& state, IBitmap* pBitmap)
{
    SScene& s = Scene();
    size_t i = 0;
    for (auto _ : state) {
        const POINT& pt = kSpots[i++ & 3];
        s.pCanvas->DrawPalBitmap(pt.x, pt.y, pBitmap, nullptr, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 64 * 64);
}

void BM_DrawPal_64x64(benchmark::State& state)
{
    DrawPalSprites(state, Scene().pPalRaw);
}
BENCHMARK(BM_DrawPal_64x64);

void BM_DrawPal_RLE_64x64(benchmark::State& state)
{
    DrawPalSprites(state, Scene().pPalRle);
}
BENCHMARK(BM_DrawPal_RLE_64x64);

void BM_DrawPal_Dithered_64x64(benchmark::State& state)
{
    DrawPalSprites(state, Scene().pPalDither);
}
BENCHMARK(BM_DrawPal_Dithered_64x64);

void BM_FillRectAlpha_Screen(benchmark::State& state)
{
    SScene& s = Scene();
    for (auto _ : state) {
        s.pCanvas->FillRect(nullptr, 0x001F, DRAW_MODE_BLEND, 128);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScreenPixels);
}
BENCHMARK(BM_FillRectAlpha_Screen);

// The screen onto a window of SDL's, the way the game picks on its offscreen video: through
// a renderer on a graphics card, else straight onto the window's surface. The label names it.
struct SPresentWindow {
    SPresentWindow()
    {
        bench::UseRealPresent();
        WNDCLASSEX wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "CanvasBench";
        RegisterClassEx(&wc);
        hWnd = CreateWindowEx(0, "CanvasBench", "Corvane", WS_POPUP, 0, 0, kScreenW, kScreenH, nullptr, nullptr,
                              nullptr, nullptr);
        if (std::strcmp(Platform::Backend().GetName(), "sdl") != 0 || !hWnd) {
            strError = "no SDL window";
            return;
        }
        ShowWindow(hWnd, SW_SHOWNORMAL);
        if (!Scene().mgr.InitRender(hWnd, kScreenW, kScreenH, 0)) {
            strError = "the window takes no picture";
            return;
        }
        strRenderer = bench::PresentRenderer();
    }
    HWND hWnd = nullptr;
    std::string strError;
    std::string strRenderer;
};

void BM_Present(benchmark::State& state)
{
    SScene& s = Scene();
    static SPresentWindow s_window;
    if (!s_window.strError.empty()) {
        state.SkipWithError(s_window.strError.c_str());
        return;
    }
    for (auto _ : state) {
        // Written behind the canvas's back, so all of it counts as changed: the whole screen is
        // shown every time, where a present of a picture with nothing drawn since shows nothing.
        s.pCanvas->GetTarget()->GetRow(0);
        s.pCanvas->Present(nullptr, 0, 0, 0, 0, kScreenW, kScreenH);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScreenPixels);
    state.SetLabel(s_window.strRenderer + ", the whole screen changed");
}
BENCHMARK(BM_Present)->Unit(benchmark::kMicrosecond);

// SDL references. Arg 64 is a sprite at the same spots; 0 is the whole screen.
void SdlBlit(benchmark::State& state, SDL_Surface* pSource)
{
    SSdlScene& s = SdlScene();
    const bool bScreen = state.range(0) == 0;
    size_t i = 0;
    for (auto _ : state) {
        const POINT& pt = kSpots[i++ & 3];
        SDL_Rect dst = {bScreen ? 0 : pt.x, bScreen ? 0 : pt.y, 0, 0};
        SDL_BlitSurface(bScreen ? s.pFull : pSource, nullptr, s.pScreen, &dst);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (bScreen ? kScreenPixels : 64 * 64));
}

void BM_Ref_SDLBlit_Opaque(benchmark::State& state)
{
    SDL_Surface* p = SdlScene().pSprite;
    SDL_SetColorKey(p, SDL_FALSE, 0);
    SDL_SetSurfaceAlphaMod(p, 255);
    SDL_SetSurfaceBlendMode(p, SDL_BLENDMODE_NONE);
    SDL_SetSurfaceBlendMode(SdlScene().pFull, SDL_BLENDMODE_NONE);
    SdlBlit(state, p);
}
BENCHMARK(BM_Ref_SDLBlit_Opaque)->Arg(64)->Arg(0);

void BM_Ref_SDLBlit_ColorKey(benchmark::State& state)
{
    SDL_Surface* p = SdlScene().pSprite;
    SDL_SetSurfaceAlphaMod(p, 255);
    SDL_SetSurfaceBlendMode(p, SDL_BLENDMODE_NONE);
    SDL_SetColorKey(p, SDL_TRUE, COLOR_KEY_MAGENTA);
    SdlBlit(state, p);
}
BENCHMARK(BM_Ref_SDLBlit_ColorKey)->Arg(64);

// SDL's best keyed blit: the key's runs encoded once, on the first blit, then copied whole.
void BM_Ref_SDLBlit_ColorKeyRLE(benchmark::State& state)
{
    SDL_Surface* p = SdlScene().pSprite;
    SDL_SetSurfaceAlphaMod(p, 255);
    SDL_SetSurfaceBlendMode(p, SDL_BLENDMODE_NONE);
    SDL_SetColorKey(p, SDL_TRUE, COLOR_KEY_MAGENTA);
    SDL_SetSurfaceRLE(p, 1);
    SdlBlit(state, p);
    state.SetLabel((p->flags & SDL_RLEACCEL) ? "run-length" : "not encoded");
    SDL_SetSurfaceRLE(p, 0);
}
BENCHMARK(BM_Ref_SDLBlit_ColorKeyRLE)->Arg(64);

// The paletted draws' references: SDL's 8-bit keyed blit onto the RGB565 screen, asked for
// run-length keys or not (SDL encodes runs only for a copy into its own format, so asked, it
// takes the same keyed blit), of the solid body and of the dithered one.
void SdlPalBlit(benchmark::State& state, SDL_Surface* p, bool bRle)
{
    SDL_SetSurfaceRLE(p, bRle ? 1 : 0);
    SdlBlit(state, p);
    state.SetLabel((p->flags & SDL_RLEACCEL) ? "run-length" : "keyed");
}

void BM_Ref_SDLBlit_Pal8Key(benchmark::State& state)
{
    SdlPalBlit(state, SdlScene().pPal, false);
}
BENCHMARK(BM_Ref_SDLBlit_Pal8Key)->Arg(64);

void BM_Ref_SDLBlit_Pal8KeyRLE(benchmark::State& state)
{
    SdlPalBlit(state, SdlScene().pPal, true);
}
BENCHMARK(BM_Ref_SDLBlit_Pal8KeyRLE)->Arg(64);

void BM_Ref_SDLBlit_Pal8Key_Dithered(benchmark::State& state)
{
    SdlPalBlit(state, SdlScene().pPalDither, false);
}
BENCHMARK(BM_Ref_SDLBlit_Pal8Key_Dithered)->Arg(64);

void BM_Ref_SDLBlit_Pal8KeyRLE_Dithered(benchmark::State& state)
{
    SdlPalBlit(state, SdlScene().pPalDither, true);
}
BENCHMARK(BM_Ref_SDLBlit_Pal8KeyRLE_Dithered)->Arg(64);

void BM_Ref_SDLBlit_Alpha(benchmark::State& state)
{
    SDL_Surface* p = SdlScene().pSprite;
    SDL_SetColorKey(p, SDL_FALSE, 0);
    SDL_SetSurfaceBlendMode(p, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(p, 150);
    SdlBlit(state, p);
}
BENCHMARK(BM_Ref_SDLBlit_Alpha)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
