// SDL events as the game's window procedure sees them: hand-built events go through the SDL
// backend's translation and the window events into the queue, with no display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "platform/win/SdlBackend.h"
#include "platform/win/WindowRecord.h"
#include "tests/platform/WinFixture.h"

namespace {

// Gives each test a headless window whose client area starts at a known screen point. Key, Button
// and Window build an event, and Feed translates it and returns the messages it queued. Held keys
// and buttons are remembered from one event to the next, so the order of calls within a test
// matters.
class SdlTranslateTest : public test::HeadlessWinTest {
protected:
    void SetUp() override
    {
        HeadlessWinTest::SetUp();
        m_hWnd = Create();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use m_hWnd
        // without checking it.
        ASSERT_NE(m_hWnd, nullptr);
        // Client origin at (103, 75) on the screen.
        RECT rc = {100, 50, 200, 150};
        // The rectangle starts as the wanted client area of 100 by 100 and grows by the borders of
        // the window's style. Only its width and height are used below; the outer corner stays at
        // (100, 50), which puts the client origin 3 to the right and 25 down.
        AdjustWindowRectEx(&rc, static_cast<DWORD>(GetWindowLong(m_hWnd, GWL_STYLE)), FALSE, 0);
        MoveWindow(m_hWnd, 100, 50, rc.right - rc.left, rc.bottom - rc.top, FALSE);
        POINT org = {0, 0};
        ClientToScreen(m_hWnd, &org);
        m_org = org;
    }

    // The tests check the number and order of the messages returned, so nothing from an earlier
    // event may still be waiting in the queue.
    std::vector<MSG> Feed(const SDL_Event& ev)
    {
        Platform::TranslateSdlEvent(ev, m_hWnd, Platform::Internal::WindowEvents());
        return test::TakeQueued();
    }

    // The modifier field stays 0, so an event for x does not say that Alt is held; that has to be
    // known from Alt's own key-down.
    static SDL_Event Key(Uint32 uType, SDL_Keycode sym, Uint8 uRepeat = 0)
    {
        SDL_Event ev = {};
        ev.type = uType;
        ev.key.state = uType == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        ev.key.repeat = uRepeat;
        ev.key.keysym.sym = sym;
        return ev;
    }

    static SDL_Event Button(Uint32 uType, Uint8 uButton, int x, int y)
    {
        SDL_Event ev = {};
        ev.type = uType;
        ev.button.button = uButton;
        ev.button.x = x;
        ev.button.y = y;
        return ev;
    }

    // nData1 and nData2 matter here only for a move, where they are the new x and y.
    static SDL_Event Window(Uint8 uEvent, int nData1 = 0, int nData2 = 0)
    {
        SDL_Event ev = {};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = uEvent;
        ev.window.data1 = nData1;
        ev.window.data2 = nData2;
        return ev;
    }

    HWND m_hWnd = nullptr;
    POINT m_org = {0, 0};
};

TEST_F(SdlTranslateTest, MouseMessagesCarrySignedClientPointAndButtons)
{
    std::vector<MSG> out = Feed(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, UINT(WM_LBUTTONDOWN));
    // A press already counts its own button among those held.
    EXPECT_EQ(out[0].wParam, WPARAM(MK_LBUTTON));
    EXPECT_EQ(out[0].hwnd, m_hWnd);

    // Captured, the mouse may leave the client area to the left and above.
    SDL_Event move = {};
    move.type = SDL_MOUSEMOTION;
    // Client points can be negative, so they must be read back as signed words: -5 is stored as
    // 0xFFFB, which LOWORD would give as 65531.
    move.motion.x = -5;
    move.motion.y = -300;
    out = Feed(move);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, UINT(WM_MOUSEMOVE));
    EXPECT_EQ(GET_X_LPARAM(out[0].lParam), -5);
    EXPECT_EQ(GET_Y_LPARAM(out[0].lParam), -300);
    // The motion event names no button, so this flag comes from the press before it.
    EXPECT_EQ(out[0].wParam, WPARAM(MK_LBUTTON));
    POINT pt;
    // The cursor is kept in screen points: with the origin at (103, 75), the client point (-5,
    // -300) is (98, -225).
    GetCursorPos(&pt);
    EXPECT_EQ(pt.x, m_org.x - 5);
    EXPECT_EQ(pt.y, m_org.y - 300);

    // The left button is still down from the start of the test, so the rows only work in this
    // order: pressing right gives both flags, releasing left leaves right, and the last release
    // leaves 0.
    struct Case {
        Uint32 uType;
        Uint8 uButton;
        UINT uMsg;
        WPARAM wKeys;  // held buttons after the event
    } cases[] = {
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, WM_LBUTTONUP, MK_RBUTTON},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, WM_MBUTTONDOWN, MK_RBUTTON | MK_MBUTTON},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, WM_MBUTTONUP, MK_RBUTTON},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, WM_RBUTTONUP, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uMsg);
        out = Feed(Button(c.uType, c.uButton, 7, 8));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].message, c.uMsg);
        EXPECT_EQ(out[0].wParam, c.wKeys);
        EXPECT_EQ(out[0].lParam, MAKELPARAM(7, 8));
    }
}

TEST_F(SdlTranslateTest, WheelCarriesSignedDeltaAndScreenPoint)
{
    // The wheel events below carry no position, so their point is that of the last mouse event,
    // here (4, 6), moved to the screen: (107, 81).
    Feed(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 4, 6));
    for (int nNotches : {1, -2}) {
        SDL_Event ev = {};
        ev.type = SDL_MOUSEWHEEL;
        ev.wheel.y = nNotches;
        std::vector<MSG> out = Feed(ev);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].message, UINT(WM_MOUSEWHEEL));
        // The delta sits in the high word, and the cast to short brings its sign back: two notches
        // towards the user are -2 * 120 = -240.
        EXPECT_EQ(static_cast<short>(HIWORD(out[0].wParam)), nNotches * WHEEL_DELTA);
        EXPECT_EQ(GET_X_LPARAM(out[0].lParam), m_org.x + 4);
        EXPECT_EQ(GET_Y_LPARAM(out[0].lParam), m_org.y + 6);
    }
}

TEST_F(SdlTranslateTest, KeysBecomeVirtualKeysWithControlCharacters)
{
    // Several keys may share a virtual key: keypad Enter gives VK_RETURN like the main one, and a
    // left or right modifier gives the common code. Letters and digits use their upper-case
    // character as the code.
    struct Case {
        SDL_Keycode sym;
        WPARAM wVk;
        WPARAM wChar;  // the WM_CHAR after the key-down, 0 for none
    } cases[] = {
        {SDLK_a, 'A', 0},
        {SDLK_z, 'Z', 0},
        {SDLK_7, '7', 0},
        {SDLK_F1, VK_F1, 0},
        {SDLK_F12, VK_F12, 0},
        {SDLK_LEFT, VK_LEFT, 0},
        {SDLK_DOWN, VK_DOWN, 0},
        {SDLK_SPACE, VK_SPACE, 0},  // its character comes as text input
        {SDLK_LSHIFT, VK_SHIFT, 0},
        {SDLK_RCTRL, VK_CONTROL, 0},
        {SDLK_KP_5, VK_NUMPAD0 + 5, 0},
        {SDLK_KP_0, VK_NUMPAD0, 0},
        {SDLK_SEMICOLON, VK_OEM_1, 0},
        {SDLK_QUOTE, VK_OEM_7, 0},
        {SDLK_DELETE, VK_DELETE, 0},
        {SDLK_BACKSPACE, VK_BACK, 8},
        {SDLK_RETURN, VK_RETURN, 13},
        {SDLK_KP_ENTER, VK_RETURN, 13},
        {SDLK_TAB, VK_TAB, 9},
        {SDLK_ESCAPE, VK_ESCAPE, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sym);
        std::vector<MSG> out = Feed(Key(SDL_KEYDOWN, c.sym));
        ASSERT_EQ(out.size(), c.wChar ? 2u : 1u);
        EXPECT_EQ(out[0].message, UINT(WM_KEYDOWN));
        EXPECT_EQ(out[0].wParam, c.wVk);
        // The low 16 bits are the repeat count, and bits 30 and 31 say that the key was down
        // before and that it is being released. A first press has a count of 1 and both bits
        // clear.
        EXPECT_EQ(out[0].lParam & 0xFFFF, 1);
        EXPECT_EQ(out[0].lParam & (LPARAM(3) << 30), 0);
        // The top bit of the 16-bit key state means held, which makes the value negative.
        EXPECT_LT(GetKeyState(static_cast<int>(c.wVk)), 0);
        if (c.wChar) {
            EXPECT_EQ(out[1].message, UINT(WM_CHAR));
            EXPECT_EQ(out[1].wParam, c.wChar);
        }
        out = Feed(Key(SDL_KEYUP, c.sym));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].message, UINT(WM_KEYUP));
        EXPECT_EQ(out[0].wParam, c.wVk);
        // Both top bits are set on a release, so shifting by 30 leaves binary 11, which is 3. The
        // cast to DWORD makes the shift unsigned, so no copies of the sign bit come in.
        EXPECT_EQ(static_cast<DWORD>(out[0].lParam) >> 30, 3u);  // was down, now released
        EXPECT_EQ(GetKeyState(static_cast<int>(c.wVk)) & 0x8000, 0);
    }
    // A key without a virtual key in the translation is dropped and queues nothing.
    EXPECT_TRUE(Feed(Key(SDL_KEYDOWN, SDLK_APPLICATION)).empty());
}

TEST_F(SdlTranslateTest, RepeatedKeyDownSaysItWasDown)
{
    Feed(Key(SDL_KEYDOWN, SDLK_BACKSPACE));
    // A held key sends its character again with each repeat, so both messages are expected; bit 30
    // is what tells the repeat from a first press.
    std::vector<MSG> out = Feed(Key(SDL_KEYDOWN, SDLK_BACKSPACE, 1));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NE(out[0].lParam & (LPARAM(1) << 30), 0);
    EXPECT_EQ(out[1].wParam, 8u);
}

TEST_F(SdlTranslateTest, AltMakesSystemKeysAndAltF4AsksToClose)
{
    std::vector<MSG> out = Feed(Key(SDL_KEYDOWN, SDLK_LALT));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, UINT(WM_SYSKEYDOWN));
    EXPECT_EQ(out[0].wParam, WPARAM(VK_MENU));

    out = Feed(Key(SDL_KEYDOWN, SDLK_x));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, UINT(WM_SYSKEYDOWN));
    // Bit 29 says that Alt was held when the key went down.
    EXPECT_NE(out[0].lParam & (LPARAM(1) << 29), 0);

    out = Feed(Key(SDL_KEYDOWN, SDLK_RETURN));  // no WM_CHAR while Alt is held
    ASSERT_EQ(out.size(), 1u);

    out = Feed(Key(SDL_KEYDOWN, SDLK_F4));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].message, UINT(WM_SYSKEYDOWN));
    // The function keys have consecutive codes, so VK_F1 + 3 is F4. The key message still comes
    // first, with the close request behind it.
    EXPECT_EQ(out[0].wParam, WPARAM(VK_F1 + 3));
    EXPECT_EQ(out[1].message, UINT(WM_SYSCOMMAND));
    EXPECT_EQ(out[1].wParam, WPARAM(SC_CLOSE));
    EXPECT_EQ(out[1].hwnd, m_hWnd);

    out = Feed(Key(SDL_KEYUP, SDLK_LALT));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, UINT(WM_SYSKEYUP));
    // The same key gives a plain WM_KEYDOWN again, which shows that releasing Alt cleared the
    // remembered state.
    EXPECT_EQ(Feed(Key(SDL_KEYDOWN, SDLK_x))[0].message, UINT(WM_KEYDOWN));
}

TEST_F(SdlTranslateTest, TypedTextArrivesAsGbkBytesLeadByteFirst)
{
    SDL_Event ev = {};
    ev.type = SDL_TEXTINPUT;
    // SDL delivers text as UTF-8. The three bytes after the a are one character, U+4E2D, which is
    // D6 D0 in GBK, so four bytes in become three WM_CHAR messages out, one for each GBK byte.
    std::strcpy(ev.text.text, "a\xe4\xb8\xad");
    std::vector<MSG> out = Feed(ev);
    ASSERT_EQ(out.size(), 3u);
    const WPARAM expected[] = {'a', 0xd6, 0xd0};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(out[i].message, UINT(WM_CHAR));
        EXPECT_EQ(out[i].wParam, expected[i]);
    }
}

TEST_F(SdlTranslateTest, FocusBecomesActivateWithMinimisedFlag)
{
    std::vector<MSG> out = Feed(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, UINT(WM_ACTIVATE));
    EXPECT_EQ(out[0].wParam, WPARAM(WA_ACTIVE));
    EXPECT_EQ(GetActiveWindow(), m_hWnd);

    // Minimising queues no message but marks the window as an icon, and later focus messages carry
    // that mark as 1 in their high word.
    EXPECT_TRUE(Feed(Window(SDL_WINDOWEVENT_MINIMIZED)).empty());
    EXPECT_TRUE(IsIconic(m_hWnd));
    out = Feed(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(LOWORD(out[0].wParam), WA_INACTIVE);
    EXPECT_EQ(HIWORD(out[0].wParam), 1);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    out = Feed(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    // Focus can arrive before the restore; the low word then says active while the high word still
    // says minimised.
    EXPECT_EQ(out[0].wParam, WPARAM(MAKELONG(WA_ACTIVE, 1)));

    Feed(Window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_FALSE(IsIconic(m_hWnd));
}

// Focus that comes while the window is still an icon says "active, minimised", which the game
// takes as inactive (world paused, sound off): the restore must end it as active.
TEST_F(SdlTranslateTest, RestoringAFocusedWindowEndsActive)
{
    struct Case {
        Uint8 uRestore;
        Uint8 uFocus;  // what focus did while minimised
        bool bActivates;
    } cases[] = {
        {SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED, true},
        {SDL_WINDOWEVENT_MAXIMIZED, SDL_WINDOWEVENT_FOCUS_GAINED, true},
        {SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_LOST, false},
    };
    // The cases share one window, so each begins by minimising it again. Restoring and maximising
    // both end the icon state.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "restore " << int(c.uRestore) << ", focus " << int(c.uFocus));
        Feed(Window(SDL_WINDOWEVENT_MINIMIZED));
        std::vector<MSG> out = Feed(Window(c.uFocus));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(HIWORD(out[0].wParam), 1) << "still minimised";
        out = Feed(Window(c.uRestore));
        EXPECT_FALSE(IsIconic(m_hWnd));
        if (!c.bActivates) {
            // A window that lost the focus while minimised must come back without claiming to be
            // active.
            EXPECT_TRUE(out.empty());
            continue;
        }
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].message, UINT(WM_ACTIVATE));
        EXPECT_EQ(out[0].wParam, WPARAM(MAKELONG(WA_ACTIVE, 0)));
    }
}

TEST_F(SdlTranslateTest, CloseBoxAndQuitAskTheMainWindowToClose)
{
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    // SDL_QUIT names no window, so the handle passed to the translation receives the request, just
    // as for the close box.
    for (const SDL_Event& ev : {Window(SDL_WINDOWEVENT_CLOSE), quit}) {
        std::vector<MSG> out = Feed(ev);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].hwnd, m_hWnd);
        EXPECT_EQ(out[0].message, UINT(WM_SYSCOMMAND));
        EXPECT_EQ(out[0].wParam, WPARAM(SC_CLOSE));
    }
}

TEST_F(SdlTranslateTest, EnteringAsksForTheCursorAndMovingKeepsScreenPoints)
{
    std::vector<MSG> out = Feed(Window(SDL_WINDOWEVENT_ENTER));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, UINT(WM_SETCURSOR));

    // The window was dragged: its client area now starts at (400, 300).
    EXPECT_TRUE(Feed(Window(SDL_WINDOWEVENT_MOVED, 400, 300)).empty());
    // The new origin must be in use as soon as the move is translated, as no message announces it:
    // 400 + 10 = 410 and 300 + 20 = 320.
    POINT pt = {10, 20};
    ClientToScreen(m_hWnd, &pt);
    EXPECT_EQ(pt.x, 410);
    EXPECT_EQ(pt.y, 320);
}

}  // namespace

namespace {

// Only a renderer that draws on the graphics card is kept; radeonsi names LLVM too, but it is
// not llvmpipe.
TEST(SdlRendererChoice, SoftwareRasterisersAreToldFromGraphicsCards)
{
    // szGl is the text that OpenGL gives for its renderer. The name "software" is enough even with
    // the flag unset, while another name with no flag and an empty text counts as a graphics card.
    struct Case {
        const char* szName;
        bool bSoftwareFlag;
        const char* szGl;
        bool bSoftware;
    } cases[] = {
        {"software", true, "", true},
        {"software", false, "", true},
        {"opengl", false, "llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"opengles2", false, "softpipe", true},
        {"opengl", false, "Software Rasterizer", true},
        {"opengl", false, "swrast", true},
        {"opengl", false, "D3D12 (Microsoft Basic Render Driver)", true},
        {"opengl", false, "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"opengl", false, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"opengl", false, "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"opengles2", false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.szName << " / " << c.szGl);
        EXPECT_EQ(Platform::IsSoftwareRenderer(c.szName, c.bSoftwareFlag, c.szGl), c.bSoftware);
    }
}

}  // namespace
