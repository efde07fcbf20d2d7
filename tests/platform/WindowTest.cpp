/*
 * Checks the Win32-style calls of the platform layer, run headless: the message queue and
 * dispatch, window lifetime and geometry, and message boxes, cursor, keys and capture. Tests drive
 * the calls directly and judge them by return values and by s_seen, the static list that the
 * fixture's window procedure fills. Creating a window already records a message there, so tests
 * that count later messages clear the list first. The fixture resets the platform around each
 * test, so windows, queued messages and hook settings have to be set up anew in every one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <SDL.h>

#include "platform/win/Backend.h"
#include "tests/platform/WinFixture.h"

namespace {

using test::HeadlessWinTest;

class MessageQueueTest : public HeadlessWinTest {};

TEST_F(MessageQueueTest, PostedMessagesComeInOrderAndQuitComesLast)
{
    HWND h = Create();
    ASSERT_NE(h, nullptr);
    PostMessage(h, WM_USER + 1, 1, 0);
    PostQuitMessage(7);
    PostMessage(h, WM_USER + 2, 2, 0);  // still ahead of the quit
    PostMessage(nullptr, WM_USER + 3, 3, 0);

    MSG msg;
    std::vector<UINT> order;
    // GetMessage returns 0 on WM_QUIT, so the quit ends the loop without entering order, yet msg
    // still holds it and its exit code 7 in wParam.
    while (GetMessage(&msg, nullptr, 0, 0))
        order.push_back(msg.message);
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3}));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, PeekWithoutRemovingLeavesTheMessage)
{
    HWND h = Create();
    PostMessage(h, WM_USER, 5, 6);
    MSG msg;
    // Two rounds are needed: had the first peek removed the message, the second would find
    // nothing.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
        EXPECT_EQ(msg.message, UINT(WM_USER));
    }
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, h);
    EXPECT_EQ(msg.wParam, 5u);
    EXPECT_EQ(msg.lParam, 6);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));

    // The quit flag is peeked the same way.
    PostQuitMessage(0);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, FiltersByWindowAndRangeKeepOtherMessagesQueued)
{
    HWND a = Create();
    HWND b = Create();
    PostMessage(a, WM_USER + 1, 0, 0);
    PostMessage(b, WM_KEYDOWN, 0, 0);
    PostMessage(b, WM_USER + 2, 0, 0);
    MSG msg;
    // A range of 0 to 0 means no limit on the message number, so only the window filters here. The
    // older message of a is passed over and stays queued. The next peek takes WM_USER + 2 by its
    // number, which leaves WM_USER + 1, the first posted, to come out last.
    ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_KEYDOWN));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 2));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER + 1));
}

// Answers 42 to WM_USER so that a result can be traced to this procedure; the 0 it gives for
// WM_CREATE lets creation go on.
LRESULT OtherProc(HWND, UINT uMsg, WPARAM, LPARAM)
{
    return uMsg == WM_USER ? 42 : 0;
}

TEST_F(MessageQueueTest, DispatchCallsTheWindowsOwnProcedure)
{
    WNDCLASSEX wc = {};
    wc.lpfnWndProc = OtherProc;
    wc.lpszClassName = "Other";
    ASSERT_TRUE(RegisterClassEx(&wc));
    HWND mine = Create();
    // The class was registered as "Other"; the lower-case name must find it too.
    HWND other = CreateWindowEx(0, "other", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    s_seen.clear();

    // Built by hand and never queued: dispatch picks the procedure from the hwnd field alone, so
    // changing that field below is enough to reach the recording one.
    MSG msg = {other, WM_USER, 0, 0, 0, {0, 0}};
    EXPECT_EQ(DispatchMessage(&msg), 42);
    EXPECT_TRUE(s_seen.empty());
    msg.hwnd = mine;
    DispatchMessage(&msg);
    ASSERT_EQ(s_seen.size(), 1u);
    EXPECT_EQ(s_seen[0].hWnd, mine);
    EXPECT_EQ(SendMessage(other, WM_USER, 0, 0), 42);
}

TEST_F(MessageQueueTest, CloseBoxChainEndsInDestroyThenInvalidHandle)
{
    HWND h = Create();
    ASSERT_EQ(Platform::GetMainWindow(), h);
    s_seen.clear();
    // The default procedure turns SC_CLOSE into a posted WM_CLOSE, and WM_CLOSE into WM_DESTROY.
    SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_CLOSE));
    // The default handling of WM_CLOSE destroys the window, and WM_DESTROY is sent rather than
    // posted, so it is recorded before this call returns.
    DispatchMessage(&msg);
    EXPECT_EQ(SeenMessages(), (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));

    s_seen.clear();
    EXPECT_EQ(Platform::GetMainWindow(), nullptr);
    EXPECT_FALSE(DestroyWindow(h));
    EXPECT_FALSE(PostMessage(h, WM_USER, 0, 0));
    EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 0);
    // Stands for a message taken from the queue before its window went; dispatching it must give 0
    // and reach no procedure.
    MSG stale = {h, WM_USER, 0, 0, 0, {0, 0}};
    EXPECT_EQ(DispatchMessage(&stale), 0);
    EXPECT_TRUE(s_seen.empty());
    EXPECT_FALSE(ShowWindow(h, SW_SHOW));
}

TEST_F(MessageQueueTest, MainWindowIsTheFirstStillAlive)
{
    HWND first = Create();
    HWND second = Create();
    EXPECT_EQ(Platform::GetMainWindow(), first);
    EXPECT_TRUE(DestroyWindow(first));
    EXPECT_EQ(Platform::GetMainWindow(), second);
    // A non-null pointer that never was a window must be refused just as a destroyed handle is.
    EXPECT_FALSE(DestroyWindow(reinterpret_cast<HWND>(&s_seen)));
}

class WindowTest : public HeadlessWinTest {};

TEST_F(WindowTest, ClassesAreKnownByNameWithoutCase)
{
    WNDCLASSEX wc = {};
    wc.lpfnWndProc = RecordingProc;
    // Differs from the fixture's "Kx01" in case only, so it counts as a duplicate.
    wc.lpszClassName = "KX01";
    EXPECT_FALSE(RegisterClassEx(&wc));
    wc.lpszClassName = nullptr;
    EXPECT_FALSE(RegisterClassEx(&wc));
    EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    HWND h = Create();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(SeenMessages(), (std::vector<UINT>{WM_CREATE}));
}

TEST_F(WindowTest, AdjustedRectGivesBackTheAskedClientSize)
{
    const DWORD styles[] = {
        WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
        WS_POPUP,
        WS_POPUP | WS_BORDER,
        WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME,
    };
    for (DWORD dwStyle : styles) {
        SCOPED_TRACE(dwStyle);
        HWND h = Create(dwStyle);
        RECT rc = {0, 0, 1024, 600};
        // Uses the style the window reports, so the frame added here is the one the window really
        // has. The rectangle grows outwards, so left and top end at zero or below.
        ASSERT_TRUE(AdjustWindowRectEx(&rc, static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)), FALSE, 0));
        // WS_CAPTION is two bits, one of them WS_BORDER, so a plain non-zero test would also
        // accept the style with just a border.
        if ((dwStyle & WS_CAPTION) == WS_CAPTION) {
            EXPECT_GT(rc.bottom - rc.top - 600, rc.right - rc.left - 1024);  // the caption is on top
        } else if (!(dwStyle & WS_BORDER)) {
            EXPECT_EQ(rc.right - rc.left, 1024);
        }
        ASSERT_TRUE(MoveWindow(h, 100, 50, rc.right - rc.left, rc.bottom - rc.top, TRUE));
        RECT client;
        ASSERT_TRUE(GetClientRect(h, &client));
        EXPECT_EQ(client.right, 1024);
        EXPECT_EQ(client.bottom, 600);
        POINT pt = {0, 0};
        ASSERT_TRUE(ClientToScreen(h, &pt));
        // With a left edge of -3, for example, the client area would start at x = 103.
        EXPECT_EQ(pt.x, 100 - rc.left);
        EXPECT_EQ(pt.y, 50 - rc.top);
        ASSERT_TRUE(ScreenToClient(h, &pt));
        EXPECT_EQ(pt.x, 0);
        EXPECT_EQ(pt.y, 0);
    }
}

TEST_F(WindowTest, DroppingTheCaptionGivesTheWholeWindowToTheClient)
{
    DWORD dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    HWND h = Create(dwStyle);
    // The call returns the previous style. Clearing WS_CAPTION clears WS_BORDER with it, so no
    // frame is left to take space from the 1920 by 1080 client area.
    EXPECT_EQ(SetWindowLong(h, GWL_STYLE, static_cast<LONG>(dwStyle & ~DWORD(WS_CAPTION))), LONG(dwStyle));
    ASSERT_TRUE(SetWindowPos(h, HWND_NOTOPMOST, 0, 0, 1920, 1080, SWP_SHOWWINDOW));
    RECT client;
    ASSERT_TRUE(GetClientRect(h, &client));
    EXPECT_EQ(client.right, 1920);
    EXPECT_EQ(client.bottom, 1080);
    // Screen size headless, as the full-screen switch asks for it.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
}

TEST_F(WindowTest, ShowAndMinimiseTrackVisibilityIconicAndActivation)
{
    HWND h = Create();
    // ShowWindow returns whether the window was visible before: false here, as it was created
    // without WS_VISIBLE, and true at the next call.
    EXPECT_FALSE(ShowWindow(h, SW_SHOWNORMAL));
    EXPECT_EQ(GetActiveWindow(), h);
    EXPECT_TRUE(ShowWindow(h, SW_MINIMIZE));
    EXPECT_TRUE(IsIconic(h));
    ShowWindow(h, SW_RESTORE);
    EXPECT_FALSE(IsIconic(h));
    EXPECT_TRUE(UpdateWindow(h));
    EXPECT_TRUE(SetForegroundWindow(h));
}

TEST_F(WindowTest, HeadlessNeverStartsSdlVideo)
{
    HWND h = Create();
    ShowWindow(h, SW_SHOW);
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
    SetCursor(nullptr);
    EXPECT_STREQ(Platform::Backend().GetName(), "null");
    // A mask of 0 means that showing, peeking and setting the cursor left the SDL video subsystem
    // uninitialised.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST_F(WindowTest, HeadlessMessageBoxGivesTheSetAnswerAndKeepsItsText)
{
    EXPECT_EQ(MessageBox(nullptr, "FALSE", "error", MB_OK), IDOK);
    Platform::SetMessageBoxAnswer(IDCANCEL);
    EXPECT_EQ(MessageBox(nullptr, "quit?", "Corvane", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(Platform::MessageBoxTexts(), (std::vector<std::string>{"FALSE", "quit?"}));
    // Reset drops the answer as well as the texts; otherwise the last box would still give
    // IDCANCEL.
    Platform::Reset();
    EXPECT_TRUE(Platform::MessageBoxTexts().empty());
    EXPECT_EQ(MessageBox(nullptr, "again", "Corvane", MB_OKCANCEL), IDOK);
}

TEST_F(WindowTest, CursorKeysAndCaptureFollowTheHooks)
{
    HWND h = Create();
    EXPECT_NE(LoadCursor(nullptr, IDC_ARROW), nullptr);
    EXPECT_EQ(SetCursor(LoadCursor(nullptr, IDC_ARROW)), nullptr);
    // SetCursor returns the cursor it replaces. The comparison also needs LoadCursor to give the
    // same handle for the same id each time.
    EXPECT_EQ(SetCursor(nullptr), LoadCursor(nullptr, IDC_ARROW));

    Platform::SetCursorPos(300, 200);
    POINT pt;
    ASSERT_TRUE(GetCursorPos(&pt));
    EXPECT_EQ(pt.x, 300);
    EXPECT_EQ(pt.y, 200);

    EXPECT_EQ(GetKeyState(VK_MENU) & 0x8000, 0);
    Platform::SetKeyDown(VK_MENU, true);
    // The down state is the top bit of a signed 16-bit result, so a held key reads as negative.
    EXPECT_LT(GetKeyState(VK_MENU), 0);
    EXPECT_NE(GetAsyncKeyState(VK_MENU) & 0x8000, 0);
    Platform::SetKeyDown(VK_MENU, false);
    EXPECT_EQ(GetAsyncKeyState(VK_MENU), 0);

    EXPECT_EQ(SetCapture(h), nullptr);
    EXPECT_EQ(GetCapture(), h);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    SetCapture(h);
    // Destroying the window that holds the capture must release it, or GetCapture would hand out a
    // dead handle.
    DestroyWindow(h);
    EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
