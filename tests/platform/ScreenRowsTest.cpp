// The screen's rows widened for the window: the colours SDL's own conversion gives, every one
// of them, in both layouts, whatever the row's length and pitch.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/win/Backend.h"
#include "platform/win/ScreenRows.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"

namespace {

using Platform::EScreenLayout;

struct SLayoutCase {
    EScreenLayout eLayout;
    Uint32 uSdlFormat;
};
constexpr SLayoutCase kLayouts[] = {{EScreenLayout::Xrgb, SDL_PIXELFORMAT_ARGB8888},
                                    {EScreenLayout::Xbgr, SDL_PIXELFORMAT_ABGR8888}};

TEST(ScreenRows, EveryColourWidensAsSdlWidensIt)
{
    std::vector<uint16_t> all(65536);
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<uint16_t>(i);
    for (const SLayoutCase& c : kLayouts) {
        std::vector<uint32_t> want(all.size()), got(all.size());
        ASSERT_EQ(SDL_ConvertPixels(256, 256, SDL_PIXELFORMAT_RGB565, all.data(), 512, c.uSdlFormat, want.data(), 1024),
                  0);
        Platform::ExpandScreenRows(all.data(), 512, got.data(), 1024, 256, 256, c.eLayout);
        for (size_t i = 0; i < all.size(); ++i)
            ASSERT_EQ(got[i], want[i]) << std::hex << "colour " << i << " layout " << c.uSdlFormat;
    }
}

// Row lengths either side of the eight- and sixteen-pixel steps, rows apart in both pictures:
// each row is written whole and nothing past it.
TEST(ScreenRows, EachRowIsWrittenToItsEndAndNoFurther)
{
    constexpr int kRows = 3, kSpare = 5;
    constexpr uint32_t kUntouched = 0x5A5A5A5Au;
    for (int nWidth : {1, 7, 8, 9, 15, 16, 17, 31, 33, 1024}) {
        const int nSrcPitch = nWidth + 3, nDstPitch = nWidth + kSpare;
        std::vector<uint16_t> src(static_cast<size_t>(nSrcPitch) * kRows);
        for (size_t i = 0; i < src.size(); ++i)
            src[i] = static_cast<uint16_t>(i * 40503u);
        std::vector<uint32_t> want(static_cast<size_t>(nDstPitch) * kRows, kUntouched), got = want;
        for (const SLayoutCase& c : kLayouts) {
            SCOPED_TRACE(testing::Message() << "width " << nWidth << " layout " << c.uSdlFormat);
            ASSERT_EQ(SDL_ConvertPixels(nWidth, kRows, SDL_PIXELFORMAT_RGB565, src.data(), nSrcPitch * 2, c.uSdlFormat,
                                        want.data(), nDstPitch * 4),
                      0);
            Platform::ExpandScreenRows(src.data(), nSrcPitch * 2, got.data(), nDstPitch * 4, nWidth, kRows, c.eLayout);
            EXPECT_EQ(got, want);
        }
    }
}

// Every colour presented through SDL's offscreen video, with SDL's software renderer named or
// none: either way the rows go straight onto the window's surface, and it holds what SDL's own
// conversion of the picture gives. In a child process, whose SDL video is its own; the exit
// code says what went wrong.
[[noreturn]] void PresentEveryColour(const char* szRenderer)
{
    constexpr int kSide = 256, kPitch = kSide + 3;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, szRenderer);
    Platform::SetHeadless(false);
    Platform::Reset();
    WNDCLASSEX wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Kx02";
    RegisterClassEx(&wc);
    HWND hWnd = CreateWindowEx(0, "Kx02", "Corvane", WS_POPUP, 0, 0, kSide, kSide, nullptr, nullptr, nullptr, nullptr);
    Platform::IBackend& backend = Platform::Backend();
    if (!hWnd || std::strcmp(backend.GetName(), "sdl") != 0)
        std::_Exit(2);
    ShowWindow(hWnd, SW_SHOWNORMAL);
    if (!backend.InitRender(hWnd, kSide, kSide))
        std::_Exit(3);
    std::vector<uint16_t> picture(static_cast<size_t>(kPitch) * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            picture[static_cast<size_t>(y) * kPitch + x] = static_cast<uint16_t>(y * kSide + x);
    backend.Present(hWnd, picture.data(), kPitch, kSide, kSide);
    SDL_Window* pWindow = SDL_GetWindowFromID(1);
    for (Uint32 uId = 2; !pWindow && uId < 64; ++uId)
        pWindow = SDL_GetWindowFromID(uId);
    if (!pWindow)
        std::_Exit(4);
    // A renderer kept would copy its own texture over the surface at every present.
    if (SDL_GetRenderer(pWindow))
        std::_Exit(5);
    std::vector<uint32_t> want(picture.size()), got(picture.size());
    SDL_ConvertPixels(kSide, kSide, SDL_PIXELFORMAT_RGB565, picture.data(), kPitch * 2, SDL_PIXELFORMAT_ARGB8888,
                      want.data(), kSide * 4);
    SDL_Surface* pSurface = SDL_GetWindowSurface(pWindow);
    if (!pSurface || pSurface->w != kSide || pSurface->h != kSide
        || SDL_ConvertPixels(kSide, kSide, pSurface->format->format, pSurface->pixels, pSurface->pitch,
                             SDL_PIXELFORMAT_ARGB8888, got.data(), kSide * 4)
               != 0)
        std::_Exit(6);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if ((got[static_cast<size_t>(y) * kSide + x] ^ want[static_cast<size_t>(y) * kSide + x]) & 0xFFFFFF)
                std::_Exit(7);
    std::_Exit(0);
}

TEST(ScreenRowsDeathTest, PresentOnTheProcessorShowsSdlsOwnColoursOnTheWindowSurface)
{
    for (const char* szRenderer : {"software", ""}) {
        SCOPED_TRACE(*szRenderer ? szRenderer : "no renderer named");
        EXPECT_EXIT(PresentEveryColour(szRenderer), testing::ExitedWithCode(0), "");
    }
}

}  // namespace
