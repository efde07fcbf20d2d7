// What every backend must do, seen through the Windows calls the game makes: run over the null
// backend and over SDL on its offscreen video driver, so neither needs a display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/Backend.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"
#include "tests/platform/WinFixture.h"

namespace {

const char GBK_ZHONGWEN[] = "\xd6\xd0\xce\xc4";

class BackendTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        m_bSdl = std::strcmp(GetParam(), "sdl") == 0;
        if (m_bSdl)
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        Platform::SetHeadless(!m_bSdl);
        Platform::Reset();
        if (std::strcmp(Platform::Backend().GetName(), GetParam()) != 0)
            GTEST_SKIP() << "SDL's offscreen video did not start";
        WNDCLASSEX wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "BackendTest";
        ASSERT_TRUE(RegisterClassEx(&wc));
    }

    void TearDown() override
    {
        Platform::Reset();
        Platform::SetHeadless(true);
        if (m_bSdl)
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }

    // A captioned window whose client area is w x h at (x, y) on the screen.
    HWND Create(const char* szTitle, int x, int y, int w, int h)
    {
        const DWORD dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        RECT rc = {x, y, x + w, y + h};
        AdjustWindowRectEx(&rc, dwStyle, FALSE, 0);
        return CreateWindowEx(0, "BackendTest", szTitle, dwStyle, rc.left, rc.top, rc.right - rc.left,
                              rc.bottom - rc.top, nullptr, nullptr, nullptr, nullptr);
    }

    static POINT ClientOrigin(HWND hWnd)
    {
        POINT pt = {0, 0};
        ClientToScreen(hWnd, &pt);
        return pt;
    }

    bool m_bSdl = false;
};

TEST_P(BackendTest, WindowsKeepTheirPlacementAndShowState)
{
    HWND h = Create("Corvane", 120, 80, 320, 200);
    ASSERT_NE(h, nullptr);
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_GT(GetSystemMetrics(SM_CYSCREEN), 0);

    EXPECT_FALSE(ShowWindow(h, SW_SHOWNORMAL));
    EXPECT_EQ(GetActiveWindow(), h);
    EXPECT_TRUE(ShowWindow(h, SW_MINIMIZE));
    EXPECT_TRUE(IsIconic(h));
    ShowWindow(h, SW_RESTORE);
    EXPECT_FALSE(IsIconic(h));
    ASSERT_TRUE(SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_NE(GetWindowLong(h, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_TRUE(SetForegroundWindow(h));

    // Whatever the system reports back about all this leaves the record where it was put.
    test::TakeQueued();
    EXPECT_FALSE(IsIconic(h));
    RECT rc;
    ASSERT_TRUE(GetClientRect(h, &rc));
    EXPECT_EQ(rc.right, 320);
    EXPECT_EQ(rc.bottom, 200);
    EXPECT_EQ(ClientOrigin(h).x, 120);
    EXPECT_EQ(ClientOrigin(h).y, 80);

    // The full-screen switch drops the caption and covers the screen.
    SetWindowLong(h, GWL_STYLE, GetWindowLong(h, GWL_STYLE) & ~static_cast<LONG>(WS_CAPTION));
    ASSERT_TRUE(MoveWindow(h, 0, 0, 640, 480, TRUE));
    test::TakeQueued();
    ASSERT_TRUE(GetClientRect(h, &rc));
    EXPECT_EQ(rc.right, 640);
    EXPECT_EQ(ClientOrigin(h).x, 0);

    EXPECT_TRUE(ShowWindow(h, SW_HIDE));
    EXPECT_TRUE(DestroyWindow(h));
    EXPECT_FALSE(DestroyWindow(h));
    EXPECT_EQ(Platform::GetMainWindow(), nullptr);
}

// The game centres its window as Windows would: the outer rectangle AdjustWindowRectEx gives,
// in the middle of the screen. Under SDL the frame is the window manager's, outside the client
// area, so it is the client area the player sees that must sit in the middle.
TEST_P(BackendTest, ACentredWindowShowsItsClientAreaInTheMiddleOfTheScreen)
{
    if (!m_bSdl)
        GTEST_SKIP() << "headless windows keep the classic frames nobody sees";
    const DWORD dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    HWND h = CreateWindowEx(0, "BackendTest", "Corvane", dwStyle, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    RECT rc = {0, 0, 320, 200};
    AdjustWindowRectEx(&rc, dwStyle, FALSE, 0);
    const int w = rc.right - rc.left, hgt = rc.bottom - rc.top;
    MoveWindow(h, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - hgt) / 2, w, hgt, TRUE);
    ShowWindow(h, SW_SHOWNORMAL);

    const POINT want = {(GetSystemMetrics(SM_CXSCREEN) - 320) / 2, (GetSystemMetrics(SM_CYSCREEN) - 200) / 2};
    EXPECT_EQ(ClientOrigin(h).x, want.x);
    EXPECT_EQ(ClientOrigin(h).y, want.y);
    SDL_Window* pWin = nullptr;
    for (Uint32 uId = 1; uId < 256 && !pWin; ++uId) {
        SDL_Window* p = SDL_GetWindowFromID(uId);
        if (p && std::strcmp(SDL_GetWindowTitle(p), "Corvane") == 0)
            pWin = p;
    }
    ASSERT_NE(pWin, nullptr);
    int x = 0, y = 0, cx = 0, cy = 0;
    SDL_GetWindowPosition(pWin, &x, &y);
    SDL_GetWindowSize(pWin, &cx, &cy);
    EXPECT_EQ(x, want.x);
    EXPECT_EQ(y, want.y);
    EXPECT_EQ(cx, 320);
    EXPECT_EQ(cy, 200);
    DestroyWindow(h);
}

// The game's own exit ends the backend; a late call (a static destructor's) finds the null
// backend, never SDL started again on a display that may be gone.
TEST_P(BackendTest, ShutdownTakesTheWindowsAndLeavesNothingToReachTheDisplay)
{
    HWND h = Create("Corvane", 0, 0, 320, 200);
    ASSERT_NE(h, nullptr);
    ShowWindow(h, SW_SHOWNORMAL);

    Platform::Shutdown();
    RECT rc;
    EXPECT_FALSE(GetClientRect(h, &rc));
    EXPECT_EQ(Platform::GetMainWindow(), nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_STREQ(Platform::Backend().GetName(), "null");
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST_P(BackendTest, ClipboardTextRoundTrips)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(SetClipboardText(GBK_ZHONGWEN));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));

    ASSERT_TRUE(OpenClipboard(nullptr));
    char buf[16];
    EXPECT_EQ(GetClipboardText(buf, sizeof(buf)), 4);
    EXPECT_STREQ(buf, GBK_ZHONGWEN);
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(CloseClipboard());
}

TEST_P(BackendTest, CursorShowsWhileSetAndCountedVisible)
{
    Platform::IBackend& backend = Platform::Backend();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    EXPECT_TRUE(backend.IsCursorShown());
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_FALSE(backend.IsCursorShown());
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(backend.IsCursorShown());
    SetCursor(nullptr);
    EXPECT_FALSE(backend.IsCursorShown());

    // The game's own cursor image shows over a hidden system cursor, and goes back to the arrow
    // (a driver with no cursors at all, like SDL's offscreen one, refuses it).
    std::vector<uint32_t> argb(16 * 16, 0xFFFF0000u);
    argb[0] = 0;
    if (backend.SetColourCursor(argb.data(), 16, 16, 1, 1)) {
        backend.ShowColourCursor();
        EXPECT_TRUE(backend.IsCursorShown());
    }
    backend.ClearColourCursor();
    backend.ShowColourCursor();  // nothing left to show
}

TEST_P(BackendTest, CaptureFollowsTheWindowAndEndsWithIt)
{
    HWND h = Create("Corvane", 0, 0, 64, 64);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(SetCapture(h), nullptr);
    EXPECT_EQ(GetCapture(), h);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(SetCapture(reinterpret_cast<HWND>(&m_bSdl)), nullptr);
    EXPECT_EQ(GetCapture(), nullptr) << "a made-up handle captures nothing";
    SetCapture(h);
    DestroyWindow(h);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_P(BackendTest, PresentTakesFramesOfAnySizeWindowedAndFullScreen)
{
    Platform::IBackend& backend = Platform::Backend();
    HWND h = Create("Corvane", 10, 10, 64, 48);
    ASSERT_NE(h, nullptr);
    ShowWindow(h, SW_SHOW);
    // A frame cut out of a wider canvas: the pitch is the canvas's.
    std::vector<uint16_t> canvas(80 * 60, 0x07E0);
    EXPECT_EQ(backend.InitRender(h, 64, 48), m_bSdl) << "only a real window can show a picture";
    EXPECT_FALSE(backend.InitRender(nullptr, 64, 48));
    backend.Present(h, canvas.data(), 80, 64, 48, nullptr, 0);
    backend.SetFullScreen(h, true);
    test::TakeQueued();
    backend.Present(h, canvas.data(), 80, 64, 48, nullptr, 0);
    backend.Present(h, canvas.data() + 81, 80, 32, 20, nullptr, 0);  // a smaller frame, centred
    backend.SetFullScreen(h, false);
    backend.Present(h, canvas.data(), 80, 80, 60, nullptr, 0);
    backend.EndRender(h);
    backend.Present(h, canvas.data(), 80, 64, 48, nullptr, 0);  // straight onto the window
    backend.Present(nullptr, canvas.data(), 80, 64, 48, nullptr, 0);
    DestroyWindow(h);
    backend.Present(h, canvas.data(), 80, 64, 48, nullptr, 0);  // a window gone shows nothing
}

// A signal ends the game as PostQuitMessage would; the close box (and the quit question
// behind it) never hears of it.
TEST_P(BackendTest, QuitSignalsBecomeQuitNotClose)
{
    ASSERT_NE(Create("Corvane", 0, 0, 64, 64), nullptr);
    for (int nSignal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(nSignal);
        struct sigaction old = {};
        ASSERT_EQ(sigaction(nSignal, nullptr, &old), 0);
        if (old.sa_handler == SIG_IGN)
            continue;  // ignored when this test started (a background job): stays so
        ASSERT_EQ(std::raise(nSignal), 0);
        std::vector<MSG> out = test::TakeQueued();
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.back().message, UINT(WM_QUIT));
        EXPECT_EQ(out.back().wParam, 0u);
        for (const MSG& m : out)
            EXPECT_NE(m.message, UINT(WM_SYSCOMMAND));
        EXPECT_TRUE(test::TakeQueued().empty()) << "one quit per signal";
    }
}

// The frame gate sleeps in this wait: whatever already waits, a message or a caught signal,
// ends it at once, and a manual clock never sleeps at all.
TEST_P(BackendTest, WaitForMessagesEndsAtOnceWhenOneWaits)
{
    HWND h = Create("Corvane", 0, 0, 64, 64);
    ASSERT_NE(h, nullptr);
    test::TakeQueued();
    EXPECT_EQ(MsgWaitForMultipleObjects(1, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_FAILED) << "no handles to wait on";

    PostMessage(h, WM_USER, 0, 0);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    test::TakeQueued();
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    std::vector<MSG> out = test::TakeQueued();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, UINT(WM_QUIT));

    Platform::UseManualClock(100);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT), WAIT_TIMEOUT);
    Platform::UseRealClock();
}

INSTANTIATE_TEST_SUITE_P(Backends, BackendTest, ::testing::Values("null", "sdl"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// SDL events reach the window they name, and the main window when they name none it knows.
class SdlPumpTest : public BackendTest {
protected:
    static Uint32 SdlIdOf(const char* szTitle)
    {
        for (Uint32 uId = 1; uId < 256; ++uId) {
            SDL_Window* pWin = SDL_GetWindowFromID(uId);
            if (pWin && std::strcmp(SDL_GetWindowTitle(pWin), szTitle) == 0)
                return uId;
        }
        return 0;
    }

    static void PushKey(Uint32 uWindowId)
    {
        SDL_Event ev = {};
        ev.type = SDL_KEYDOWN;
        ev.key.windowID = uWindowId;
        ev.key.state = SDL_PRESSED;
        ev.key.keysym.sym = SDLK_q;
        ASSERT_EQ(SDL_PushEvent(&ev), 1);
    }
};

TEST_P(SdlPumpTest, PumpedEventsReachTheirWindow)
{
    HWND hMain = Create("main", 0, 0, 64, 64);
    HWND hOther = Create("other", 100, 0, 64, 64);
    ASSERT_NE(hOther, nullptr);
    test::TakeQueued();
    const Uint32 uOther = SdlIdOf("other");
    ASSERT_NE(uOther, 0u);
    PushKey(uOther);
    PushKey(uOther + 1000);
    std::vector<HWND> to;
    for (const MSG& m : test::TakeQueued()) {
        if (m.message == WM_KEYDOWN)
            to.push_back(m.hwnd);
    }
    EXPECT_EQ(to, (std::vector<HWND>{hOther, hMain}));
}

INSTANTIATE_TEST_SUITE_P(Sdl, SdlPumpTest, ::testing::Values("sdl"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A game that is not pumping messages (stuck, or still starting) cannot take a signal: the
// second one ends the process at once.
TEST(QuitSignalTest, SecondSignalBeforeTheFirstIsTakenEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Platform::SetHeadless(true);
    Platform::Reset();
    EXPECT_EXIT(
        {
            Platform::Backend();
            std::raise(SIGTERM);
            std::fprintf(stderr, "first signal noted\n");
            std::raise(SIGTERM);
            std::fprintf(stderr, "still running\n");
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "first signal noted");
    Platform::Reset();
}

}  // namespace
