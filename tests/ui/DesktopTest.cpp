/*
 * Drives a desktop on a 320 by 200 screen with mouse, wheel, key, paint and timer input, and
 * checks which window or control hears of it, in what order, and what the desktop answers. The
 * windows and controls are mostly UiProbe objects that write short entries such as b:click into
 * the shared m_log, so a test clears the log just before the step it measures and compares it
 * afterwards. An answer of 0 means the UI took the message, -1 that it was left unanswered. Tests
 * that build windows for each case destroy them at the end of the round, so the next case starts
 * from a bare desktop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/UiKit.h"
#include "tests/ui/UiProbe.h"
#include "ui/Desktop.h"
#include "ui/MainWnd.h"

namespace test {
namespace {

class DesktopTest : public UiTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside StartUi returns only from StartUi. The wrapper makes it end SetUp
        // too, and gtest then skips the test body.
        ASSERT_NO_FATAL_FAILURE(StartUi(320, 200));
        // The counter is static and would otherwise carry over the deaths of the test before.
        UiProbe::s_nDeaths = 0;
    }
    void TearDown() override
    {
        // The windows go before the pictures they show, the pictures before the engine.
        m_pDesktop->Destroy();
        for (IBitmap* pImage : m_Images)
            pImage->Release();
        StopUi();
    }

    // The fixture holds the reference in m_Images and gives it back in TearDown, so callers must
    // not release the picture. Create is checked with EXPECT because ASSERT can only be used in a
    // function returning void.
    IBitmap* Solid(int w, int h)
    {
        IBitmap* pImage = g_pCanvasMgr->CreateIBitmap();
        EXPECT_TRUE(pImage->Create(w, h));
        pImage->Fill(0x07E0, nullptr);
        m_Images.push_back(pImage);
        return pImage;
    }
    // The picture is made exactly as large as the rectangle, so the window paints solid 0x07E0
    // over its whole area. Any active or focused state is left to the test to set.
    UiProbe* Wnd(const char* szName, RECT rc, uint32_t dwStyle = 0)
    {
        auto* pWnd = new UiProbe(szName, &m_log, XCtrlType::Window);
        pWnd->SetRect(rc);
        pWnd->SetBackImage(Solid(rc.right - rc.left, rc.bottom - rc.top));
        pWnd->SetStyle(dwStyle, true);
        m_pDesktop->AddChild(pWnd);
        return pWnd;
    }
    // The rectangle is in screen coordinates, not relative to the parent: the tests press a button
    // at {20, 20, 60, 40} with the mouse at (30, 25), although its window starts at (10, 10).
    UiProbe* Ctrl(XControlBase* pParent, const char* szName, RECT rc, XCtrlType eType = XCtrlType::Base)
    {
        auto* pCtrl = new UiProbe(szName, &m_log, eType);
        pCtrl->SetRect(rc);
        pCtrl->SetBackImage(Solid(rc.right - rc.left, rc.bottom - rc.top));
        pParent->AddChild(pCtrl);
        return pCtrl;
    }

    UiLog m_log;
    std::vector<IBitmap*> m_Images;
};

// ---- Mouse ----

TEST_F(DesktopTest, LeftReleaseClicksTheCapturedControlOnlyInsideIt)
{
    struct Case {
        POINT ptUp;
        bool bClick;
    };
    // The right and bottom edges are outside: (59, 39) is the last point of the button {20, 20,
    // 60, 40}, and x = 60 already misses it.
    const Case cases[] = {{{30, 25}, true}, {{59, 39}, true}, {{60, 25}, false}, {{200, 150}, false}};
    for (const Case& c : cases) {
        UiProbe* pWnd = Wnd("w", {10, 10, 110, 110});
        UiProbe* pButton = Ctrl(pWnd, "b", {20, 20, 60, 40});
        pButton->m_sigClick.connect(pButton, &UiProbe::OnClick);
        m_log.clear();
        Move(30, 25);
        EXPECT_EQ(LDown(30, 25), 0);
        EXPECT_EQ(m_pDesktop->GetCapture(), pButton);
        Move(c.ptUp.x, c.ptUp.y, MOUSE_LEFT);
        EXPECT_EQ(LUp(c.ptUp.x, c.ptUp.y), 0);
        // The press passes through the window before the button, and the window turns active only
        // after both have seen it. The captured button gets its up entry wherever the mouse is let
        // go; only the click depends on the point.
        UiLog expected{"w:down1", "b:down1", "w:+active"};
        if (c.bClick)
            expected.push_back("b:click");
        expected.push_back("b:up1");
        EXPECT_EQ(m_log, expected) << c.ptUp.x << "," << c.ptUp.y;
        EXPECT_EQ(m_pDesktop->GetCapture(), nullptr);
        pWnd->Destroy();
    }
}

TEST_F(DesktopTest, AClickHandlerDroppingTheCaptureEndsTheReleaseUnanswered)
{
    UiProbe* pWnd = Wnd("w", {10, 10, 110, 110});
    UiProbe* pButton = Ctrl(pWnd, "b", {20, 20, 60, 40});
    pButton->m_sigClick.connect(pButton, &UiProbe::DropCapture);
    Move(30, 25);
    LDown(30, 25);
    m_log.clear();
    // Once the handler has given up the capture, the button gets no b:up1 entry and the desktop
    // answers -1, although the click itself ran.
    EXPECT_EQ(LUp(30, 25), -1);
    EXPECT_EQ(m_log, (UiLog{"b:click"}));
}

TEST_F(DesktopTest, AReleaseWithoutCaptureStillClicksTheHoverControl)
{
    UiProbe* pWnd = Wnd("w", {10, 10, 110, 110});
    UiProbe* pButton = Ctrl(pWnd, "b", {20, 20, 60, 40});
    pButton->m_sigClick.connect(pButton, &UiProbe::OnClick);
    Move(30, 25);
    ASSERT_EQ(m_pDesktop->GetHoverCtrl(), pButton);
    m_log.clear();
    EXPECT_EQ(LUp(30, 25), 0);
    // Without a capture the release travels like a press, through the window and then the button,
    // so w:up1 appears here but not after a captured press.
    EXPECT_EQ(m_log, (UiLog{"b:click", "w:up1", "b:up1"}));
}

TEST_F(DesktopTest, AClickOnBareDesktopDeactivatesAndGoesOnToTheMap)
{
    UiProbe* pWnd = Wnd("w", {10, 10, 110, 110});
    UiProbe* pButton = Ctrl(pWnd, "b", {20, 20, 60, 40});
    Move(30, 25);
    LDown(30, 25);
    LUp(30, 25);
    ASSERT_EQ(m_pDesktop->GetActiveWnd(), pWnd);
    ASSERT_EQ(m_pDesktop->GetFocus(), pButton);
    // Counts the desktop's own click signal, which must fire even though the messages are answered
    // with -1.
    int nDesktopClicks = 0;
    struct Counter : has_slots {
        int* pCount;
        void OnClick() { ++*pCount; }
    } counter;
    counter.pCount = &nDesktopClicks;
    m_pDesktop->m_sigClick.connect(&counter, &Counter::OnClick);

    EXPECT_EQ(Move(200, 150), -1);
    EXPECT_EQ(m_pDesktop->GetHoverCtrl(), nullptr);
    // The press alone already takes away both the active window and the focus, before the button
    // is released.
    EXPECT_EQ(LDown(200, 150), -1);
    EXPECT_EQ(m_pDesktop->GetActiveWnd(), nullptr);
    EXPECT_EQ(m_pDesktop->GetFocus(), nullptr);
    EXPECT_EQ(LUp(200, 150), -1);
    EXPECT_EQ(nDesktopClicks, 1);
    // The hover being the desktop itself still reads as over no control.
    m_pDesktop->SetHover(m_pDesktop);
    EXPECT_EQ(m_pDesktop->GetHoverCtrl(), nullptr);
}

// A window that goes and one that comes in its place under a mouse that does not move (a splash
// ending, a prompt opening): a press there reaches the new window, not the bare desktop, which
// would take the keys from every window.
TEST_F(DesktopTest, APressReachesTheWindowThatCameUnderARestingMouse)
{
    UiProbe* pSplash = Wnd("s", {0, 0, 320, 200});
    Move(60, 50);
    LDown(60, 50);
    LUp(60, 50);
    pSplash->Show(false);
    UiProbe* pPrompt = Wnd("p", {20, 20, 220, 120});
    UiProbe* pEdit = Ctrl(pPrompt, "e", {20, 20, 60, 40}, XCtrlType::Edit);
    pPrompt->Activate();
    pEdit->SetFocus();

    // No Move comes between the new window and this press, which is the case under test. The point
    // (60, 50) lies in the prompt but outside the edit, whose right edge is 60 and bottom 40, and
    // the edit must keep the focus all the same.
    LDown(60, 50);
    LUp(60, 50);
    EXPECT_EQ(m_pDesktop->GetActiveWnd(), pPrompt);
    EXPECT_EQ(m_pDesktop->GetFocus(), pEdit);
    m_log.clear();
    EXPECT_EQ(Char('a'), 0);
    EXPECT_EQ(m_log, (UiLog{"e:char97"}));
}

TEST_F(DesktopTest, AShownOpBreakWindowTakesEveryPointFromTheWindowsBeforeIt)
{
    Wnd("a", {0, 0, 100, 100});
    // The point (50, 50) lies in window a and far outside this one, which starts at x = 200, yet
    // the press goes here for as long as this window is shown.
    UiProbe* pBreak = Wnd("x", {200, 0, 300, 100}, XS_OPBREAK);
    Move(50, 50);
    LDown(50, 50);
    EXPECT_EQ(m_log.front(), "x:down1");
    LUp(50, 50);
    m_log.clear();
    pBreak->Show(false);
    Move(50, 50);
    LDown(50, 50);
    EXPECT_EQ(m_log.front(), "a:down1");
}

TEST_F(DesktopTest, ACapturedDragLeftOfOrAboveTheWindowMovesByTheSignedDistance)
{
    struct Case {
        POINT ptTo;
        POINT ptTopLeft;
    };
    // The press at (20, 20) grabs the window 10 px right of and below its top-left corner, so the
    // corner must stay 10 px behind the mouse in both directions: a drag to (-5, -8) puts it at
    // (-15, -18).
    const Case cases[] = {{{-5, -8}, {-15, -18}}, {{-300, 40}, {-310, 30}}, {{25, 20}, {15, 10}}};
    for (const Case& c : cases) {
        UiProbe* pWnd = Wnd("w", {10, 10, 110, 110}, XS_MOVABLE);
        Move(20, 20);
        LDown(20, 20);
        ASSERT_EQ(m_pDesktop->GetCapture(), pWnd);
        Move(c.ptTo.x, c.ptTo.y, MOUSE_LEFT);
        RECT rc;
        pWnd->GetRect(&rc);
        EXPECT_EQ(rc.left, c.ptTopLeft.x) << c.ptTo.x;
        EXPECT_EQ(rc.top, c.ptTopLeft.y) << c.ptTo.y;
        LUp(c.ptTo.x, c.ptTo.y);
        pWnd->Destroy();
    }
}

TEST_F(DesktopTest, TheWheelGoesToTheControlUnderTheMouseInNotches)
{
    struct Case {
        int nNotches;
        int nMods;
        const char* szLog;
    };
    // An entry holds the signed number of notches, the mouse position and the modifiers, where a
    // held Shift reads as m1.
    const Case cases[] = {{1, 0, "b:wheel1@30,25m0"}, {-2, 0, "b:wheel-2@30,25m0"}, {3, MOD_SHIFT, "b:wheel3@30,25m1"}};
    UiProbe* pWnd = Wnd("w", {10, 10, 110, 110});
    Ctrl(pWnd, "b", {20, 20, 60, 40});
    Move(30, 25);
    for (const Case& c : cases) {
        m_log.clear();
        HoldMods(c.nMods);
        EXPECT_EQ(Wheel(c.nNotches, 30, 25), 0);
        EXPECT_EQ(m_log, (UiLog{c.szLog}));
    }
    // The modifiers stay held until changed, so they are let go here.
    HoldMods(0);
}

// ---- Keys ----

TEST_F(DesktopTest, EscHidesTheActiveEscapeWindowElseTheLastShownOne)
{
    UiProbe* pFirst = Wnd("a", {0, 0, 50, 50}, XS_ESCAPE);
    UiProbe* pSecond = Wnd("b", {60, 0, 110, 50}, XS_ESCAPE);
    UiProbe* pPlain = Wnd("c", {120, 0, 170, 50});
    pFirst->Activate();

    EXPECT_EQ(KeyDown(VK_ESCAPE), 0);
    EXPECT_FALSE(pFirst->IsVisible());
    EXPECT_EQ(m_pDesktop->GetActiveWnd(), nullptr);

    // The active window now lacks XS_ESCAPE, so Esc falls back to the escape window shown last.
    // Closing that one must not take the active state from the plain window.
    pPlain->Activate();
    EXPECT_EQ(KeyDown(VK_ESCAPE), 0);
    EXPECT_FALSE(pSecond->IsVisible());
    EXPECT_EQ(m_pDesktop->GetActiveWnd(), pPlain);

    // Nothing left to close: the active window gets it as a key.
    m_log.clear();
    EXPECT_EQ(KeyDown(VK_ESCAPE), 0);
    // Esc is key code 27.
    EXPECT_EQ(m_log, (UiLog{"c:key27m0"}));
}

TEST_F(DesktopTest, EscAsksAMainWindowHowItCloses)
{
    // A window that stays open on Esc and counts the asks.
    struct StayOpen : XMainWnd {
        // Leaves out hiding the window, so the test can tell being asked apart from being closed.
        void OnEscape() override { ++nEscapes; }
        int nEscapes = 0;
    };
    auto* pWnd = new StayOpen;
    pWnd->SetRect({0, 0, 50, 50});
    pWnd->SetStyle(XS_ESCAPE, true);
    m_pDesktop->AddChild(pWnd);
    pWnd->Activate();

    EXPECT_EQ(KeyDown(VK_ESCAPE), 0);
    EXPECT_EQ(pWnd->nEscapes, 1);
    EXPECT_TRUE(pWnd->IsVisible());
    // The window stops being active although it declined to close, so the second Esc can no longer
    // find it as the active one.
    EXPECT_EQ(m_pDesktop->GetActiveWnd(), nullptr);
    EXPECT_EQ(KeyDown(VK_ESCAPE), 0) << "still shown: the last-shown rule finds it";
    EXPECT_EQ(pWnd->nEscapes, 2);
}

TEST_F(DesktopTest, ShiftEscIsAnOrdinaryKeyOfTheActiveWindow)
{
    UiProbe* pWnd = Wnd("a", {0, 0, 50, 50}, XS_ESCAPE);
    pWnd->Activate();
    m_log.clear();
    // The window has XS_ESCAPE and is active, so a plain Esc would hide it; the held Shift alone
    // makes the difference.
    HoldMods(MOD_SHIFT);
    EXPECT_EQ(KeyDown(VK_ESCAPE), 0);
    HoldMods(0);
    EXPECT_TRUE(pWnd->IsVisible());
    EXPECT_EQ(m_log, (UiLog{"a:key27m1"}));
}

TEST_F(DesktopTest, AHiddenActiveWindowKeepsItsKeysUntilAnotherIsActivated)
{
    UiProbe* pWnd = Wnd("w", {0, 0, 100, 100}, XS_ESCAPE);
    UiProbe* pChild = Ctrl(pWnd, "c", {10, 10, 40, 40});
    pWnd->Activate();
    pChild->SetFocus();
    // Hiding takes away neither the active state nor the focus, so the three key messages below
    // still reach the child.
    pWnd->Show(false);
    m_log.clear();
    EXPECT_EQ(KeyDown('A'), 0);
    EXPECT_EQ(KeyUp('A'), 0);
    EXPECT_EQ(Char('a'), 0);
    EXPECT_EQ(m_log, (UiLog{"c:key65m0", "c:keyup65", "c:char97"}));
    // The Esc rule skips it: it is not visible, so Esc reaches it as a key too.
    m_log.clear();
    KeyDown(VK_ESCAPE);
    EXPECT_EQ(m_log, (UiLog{"c:key27m0"}));

    // The new window has no focused control, so the character goes to the window itself.
    Wnd("x", {0, 0, 10, 10})->Activate();
    m_log.clear();
    Char('b');
    EXPECT_EQ(m_log, (UiLog{"x:char98"}));
}

TEST_F(DesktopTest, TheKeyTableWaitsForAFocusedEditButNotForOtherControls)
{
    struct Case {
        XCtrlType eFocus;
        bool bConsumes;
        UiLog expected;
        int nAnswer;
    };
    // A focused edit sees the key first, and the table is asked only if the edit does not consume
    // it. For any other control the table comes first and its hit ends the search, so the control
    // logs nothing, whatever m_bConsumeKeys says.
    const Case cases[] = {
        {XCtrlType::Edit, true, {"e:key75m0"}, 0},
        {XCtrlType::Edit, false, {"e:key75m0", "h:hot75"}, 0},
        {XCtrlType::Base, true, {"h:hot75"}, 0},
        {XCtrlType::Base, false, {"h:hot75"}, 0},
    };
    for (const Case& c : cases) {
        UiProbe* pWnd = Wnd("w", {0, 0, 100, 100});
        UiProbe* pFocus = Ctrl(pWnd, "e", {10, 10, 40, 40}, c.eFocus);
        // The binding's window need not be shown.
        UiProbe* pHot = Wnd("h", {0, 0, 10, 10});
        pHot->Show(false);
        pFocus->m_bConsumeKeys = c.bConsumes;
        pWnd->Activate();
        pFocus->SetFocus();
        // The binding is made on the active window but names another one as its target; that
        // target logs h:hot75, 75 being the code of K.
        pWnd->BindKey('K', 0, pHot);
        m_log.clear();
        EXPECT_EQ(KeyDown('K'), c.nAnswer);
        EXPECT_EQ(m_log, c.expected) << static_cast<int>(c.eFocus) << c.bConsumes;
        pHot->UnbindAllKeys();
        pHot->Destroy();
        pWnd->Destroy();
    }
}

TEST_F(DesktopTest, KeysWithoutAnActiveWindowGoUnanswered)
{
    EXPECT_EQ(KeyDown('A'), -1);
    EXPECT_EQ(KeyUp('A'), -1);
    EXPECT_EQ(Char('a'), -1);
    // Sent as a raw message to cover the system character beside the ordinary one.
    EXPECT_EQ(Send(WM_SYSCHAR, 'a', 0), -1);
}

// ---- Deferred destroys, paint and the one-second timer ----

TEST_F(DesktopTest, AControlPostedForLaterDiesOnceAtTheNextMessage)
{
    struct Case {
        int nPosts;
        bool bDestroyFirst;
    };
    // Posting twice must not kill twice, and a control destroyed directly after being posted must
    // leave the queue, or the next message would reach a dead object.
    const Case cases[] = {{1, false}, {2, false}, {1, true}, {2, true}};
    for (const Case& c : cases) {
        UiProbe::s_nDeaths = 0;
        UiProbe* pWnd = Wnd("w", {0, 0, 100, 100});
        UiProbe* pChild = Ctrl(pWnd, "c", {10, 10, 40, 40});
        for (int i = 0; i < c.nPosts; ++i)
            pChild->DestroyLater();
        // Posting alone changes nothing yet: the control is still its parent's first child.
        EXPECT_EQ(pWnd->GetChildIndex(pChild), 0);
        if (c.bDestroyFirst)
            pChild->Destroy();
        // Only the cases with a direct destroy are really tested here; in the others the control
        // may well be queued.
        EXPECT_FALSE(m_pDesktop->IsQueued(pChild) && c.bDestroyFirst);
        // Any message runs the queue. This one points outside the window, so it does nothing else
        // to it.
        Move(150, 150);
        EXPECT_EQ(UiProbe::s_nDeaths, 1) << c.nPosts << c.bDestroyFirst;
        EXPECT_TRUE(pWnd->GetChildren().empty());
        pWnd->Destroy();
    }
}

TEST_F(DesktopTest, PaintAnswersAndTheSecondTimerReachesOnlyShownWindows)
{
    UiProbe* pShown = Wnd("a", {0, 0, 50, 50});
    UiProbe* pHidden = Wnd("b", {60, 0, 110, 50});
    pHidden->Show(false);
    EXPECT_EQ(Paint(), 0);
    EXPECT_EQ(Pixel(10, 10), 0x07E0);
    // The point lies inside the hidden window's rectangle, so the background there shows that the
    // window was skipped.
    EXPECT_EQ(Pixel(70, 10), BACK);

    m_pDesktop->BeginTimeUpdate();
    m_log.clear();
    // The timer must fire at exactly 1000 ms: nothing after 999, one entry after 1 more.
    Tick(999);
    EXPECT_TRUE(m_log.empty());
    Tick(1);
    EXPECT_EQ(m_log, (UiLog{"a:tick"}));
    (void)pShown;
}

}  // namespace
}  // namespace test
