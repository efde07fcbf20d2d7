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

// Each test runs twice: with the machine's wide registers, and with the plain loops alone.
class ScreenRows : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { Platform::g_bTestScreenRowsPlain = GetParam(); }
    void TearDown() override { Platform::g_bTestScreenRowsPlain = false; }
};

TEST_P(ScreenRows, EveryColourWidensAsSdlWidensIt)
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
TEST_P(ScreenRows, EachRowIsWrittenToItsEndAndNoFurther)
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

// Only the areas asked for are written, each cut to the picture, whatever its place.
TEST_P(ScreenRows, OnlyTheGivenAreasAreWrittenAndNothingOutsideThePicture)
{
    constexpr int kW = 70, kH = 9, kDstPitch = kW + 6;
    constexpr uint32_t kUntouched = 0x5A5A5A5Au;
    std::vector<uint16_t> src(static_cast<size_t>(kW) * kH);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<uint16_t>(i * 40503u);
    std::vector<uint32_t> whole(static_cast<size_t>(kDstPitch) * kH);
    Platform::ExpandScreenRows(src.data(), kW * 2, whole.data(), kDstPitch * 4, kW, kH, EScreenLayout::Xrgb);
    const std::vector<std::vector<RECT>> cases = {
        {},
        {{0, 0, kW, kH}},
        {{3, 1, 37, 4}, {40, 0, 41, 9}},
        {{-5, -2, 17, 3}, {60, 7, 200, 30}},  // past every edge
        {{10, 3, 10, 8}, {12, 5, 30, 5}, {50, 4, 20, 6}},  // empty or upside down
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(testing::Message() << "case " << c);
        std::vector<uint32_t> got(whole.size(), kUntouched);
        Platform::ExpandScreenRects(src.data(), kW * 2, got.data(), kDstPitch * 4, kW, kH, cases[c].data(),
                                    static_cast<int>(cases[c].size()), EScreenLayout::Xrgb);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kDstPitch; ++x) {
                bool bAsked = false;
                for (const RECT& rc : cases[c])
                    bAsked |= x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom && x < kW;
                const size_t i = static_cast<size_t>(y) * kDstPitch + x;
                ASSERT_EQ(got[i], bAsked ? whole[i] : kUntouched) << "at " << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ScreenRows, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Plain" : "Wide"; });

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
    backend.Present(hWnd, picture.data(), kPitch, kSide, kSide, nullptr, 0);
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
    // What the window shows, against the picture it was last given.
    auto shows = [&](const std::vector<uint16_t>& pic) {
        std::vector<uint32_t> wantNow(pic.size()), gotNow(pic.size());
        SDL_Surface* pNow = SDL_GetWindowSurface(pWindow);
        if (!pNow || pNow->w != kSide || pNow->h != kSide)
            return false;
        SDL_ConvertPixels(kSide, kSide, SDL_PIXELFORMAT_RGB565, pic.data(), kPitch * 2, SDL_PIXELFORMAT_ARGB8888,
                          wantNow.data(), kSide * 4);
        SDL_ConvertPixels(kSide, kSide, pNow->format->format, pNow->pixels, pNow->pitch, SDL_PIXELFORMAT_ARGB8888,
                          gotNow.data(), kSide * 4);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if ((gotNow[static_cast<size_t>(y) * kSide + x] ^ wantNow[static_cast<size_t>(y) * kSide + x]) & 0xFFFFFF)
                    return false;
        return true;
    };
    // Only the areas said to have changed are written, and they are enough.
    std::vector<uint16_t> next = picture;
    const RECT changed[] = {{5, 7, 40, 9}, {200, 100, 256, 256}};
    for (const RECT& rc : changed)
        for (LONG y = rc.top; y < rc.bottom; ++y)
            for (LONG x = rc.left; x < rc.right; ++x)
                next[static_cast<size_t>(y) * kPitch + x] ^= 0x7BEF;
    backend.Present(hWnd, next.data(), kPitch, kSide, kSide, changed, 2);
    if (!shows(next))
        std::_Exit(8);
    // A window resized and back has a surface made anew, likely where the old one was: it is
    // written whole, whatever the picture says changed.
    SDL_SetWindowSize(pWindow, kSide / 2, kSide / 2);
    SDL_SetWindowSize(pWindow, kSide, kSide);
    backend.PumpEvents();
    backend.Present(hWnd, next.data(), kPitch, kSide, kSide, changed, 0);
    if (!shows(next))
        std::_Exit(9);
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
