/*
 * Drives windows on a 200 by 150 desktop and checks how they slide, take the hover, pass on the
 * mouse and keep the keyboard focus. The fixture ties a hand-moved clock to a time axis and gives
 * that axis to the desktop, so a slide moves on when Tick() is called. Probe controls write what
 * reaches them into one log shared by the whole test, so the order across controls is checked too.
 * Two tests run the same steps over tables, one for slides and one for the control a mouse message
 * should reach.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "engine/KxEngine.h"
#include "engine/TimeAxis.h"
#include "platform/win/WinPlatform.h"
#include "tests/support/CanvasTest.h"
#include "tests/support/ManualClock.h"
#include "ui/Cursor.h"
#include "ui/Desktop.h"
#include "ui/MainWnd.h"

namespace {

using Log = std::vector<std::string>;

// Counts the two end-of-slide callbacks, so a test can tell a slide that ended once from one that
// never ended or ended twice.
class SlideWnd : public XMainWnd {
public:
    void OnSlowShowOver() override { ++m_nShowOver; }
    void OnSlowHideOver() override { ++m_nHideOver; }
    int m_nShowOver = 0;
    int m_nHideOver = 0;

protected:
    ~SlideWnd() override = default;
};

// Writes the mouse and key messages it gets under its name.
class InputProbe : public XControlBase {
public:
    // The log is borrowed and must outlive the probe. The fixture's m_log does, because TearDown
    // destroys the desktop before the fixture's members go.
    InputProbe(std::string strName, Log* pLog, XCtrlType eType = XCtrlType::Base)
        : m_strName(std::move(strName)), m_pLog(pLog), m_eType(eType)
    {
    }
    XCtrlType GetType() override { return m_eType; }
    int OnMouseDown(int, int, int, int) override { return Note("down"); }
    int OnMouseUp(int, int, int, int) override { return Note("up"); }
    int OnMouseMove(int, int, int, int) override { return Note("move"); }
    int OnKeyDown(int nKey, int) override { return Note("key" + std::to_string(nKey)); }
    void OnSetFocus() override { Note("+focus"); }
    void OnKillFocus() override { Note("-focus"); }

protected:
    ~InputProbe() override = default;

private:
    // Builds the entry from name and event, so probe "a" noting "key65" writes "a key65". The 0 it
    // returns is what the mouse and key handlers give back to their caller.
    int Note(const std::string& strWhat)
    {
        m_pLog->push_back(m_strName + " " + strWhat);
        return 0;
    }
    std::string m_strName;
    Log* m_pLog;
    XCtrlType m_eType;
};

class MainWndTest : public test::CanvasTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartCanvas(200, 150));
        ASSERT_EQ(XDesktop::Current(), nullptr);
        m_pAxis = m_pEngine->CreateTimeAxis();
        ASSERT_NE(m_pAxis, nullptr);
        m_pAxis->OnCheck();  // the first check only sets the base
        m_pDesktop = XDesktop::Get();
        m_pDesktop->SetCanvas(m_pCanvas);
        m_pDesktop->SetTimeAxis(m_pAxis);
        m_pDesktop->SetScreenSize(200, 150);
        Platform::SetCursorPos(-1000, -1000);  // away from every window
    }
    void TearDown() override
    {
        m_pDesktop->Destroy();
        StopCanvas();
    }
    // Moves the clock by one slide period and then lets the axis look at it. The other order would
    // check the old time and leave the step for the next call.
    void Tick()
    {
        m_clock.Advance(XMainWnd::SLIDE_PERIOD_MS);
        m_pAxis->OnCheck();
    }
    // Returns the window in its own type, so tests can read members such as SlideWnd's counters. A
    // window the test does not destroy itself is left to the desktop and TearDown.
    template <class T>
    T* Attach(T* pWnd, RECT rc)
    {
        pWnd->SetRect(rc);
        pWnd->AttachToDesktop();
        return pWnd;
    }
    // The rectangle is given in the same coordinates as the parent's, so a child at the left edge
    // of a window at x 100 starts at 100 too.
    InputProbe* Ctrl(XControlBase* pParent, const char* szName, RECT rc, XCtrlType eType = XCtrlType::Base)
    {
        auto* pCtrl = new InputProbe(szName, &m_log, eType);
        pCtrl->SetRect(rc);
        pParent->AddChild(pCtrl);
        return pCtrl;
    }

    test::ManualClock m_clock{1000};
    ITimeAxis* m_pAxis = nullptr;
    XDesktop* m_pDesktop = nullptr;
    Log m_log;
};

// ---- Slides ----

struct SlideCase {
    const char* szName;
    bool bIn;       // slide in (shown at the start) or out (hidden at the end)
    bool bVertical;
    int nStart;     // the left or top edge when the slide starts
    int nTarget;
    // Its sign does not matter: the way from nStart to nTarget gives the direction. A step of 0
    // ends the slide on the first tick.
    int nStep;
    std::vector<int> moves;  // the edge after each tick that moves; the next tick ends the slide
};

std::ostream& operator<<(std::ostream& os, const SlideCase& c)
{
    return os << c.szName;
}

class MainWndSlide : public MainWndTest, public testing::WithParamInterface<SlideCase> {};

// A slide in must show the hidden window at its start at once, and a slide out must keep it
// visible until the end. From -100 to 0 by 30 the ticks read -70, -40, -10 and 0, and the fifth
// tick makes the callback.
TEST_P(MainWndSlide, MovesAStepPerTickLandsOnTheTargetAndEndsOneTickLater)
{
    const SlideCase& c = GetParam();
    SlideWnd* pWnd = Attach(new SlideWnd, {0, 0, 100, 50});
    auto edge = [&] {
        RECT rc;
        pWnd->GetRect(&rc);
        return c.bVertical ? rc.top : rc.left;
    };
    if (c.bIn) {
        pWnd->Show(false);
        if (c.bVertical)
            pWnd->SlowShowY(c.nStart, c.nTarget, c.nStep);
        else
            pWnd->SlowShowX(c.nStart, c.nTarget, c.nStep);
        EXPECT_TRUE(pWnd->IsVisible());
    } else {
        // The hide calls take no start, so the window is moved there first. It stands at (0, 0),
        // which makes the offset equal to the start position.
        pWnd->Offset(c.bVertical ? 0 : c.nStart, c.bVertical ? c.nStart : 0);
        if (c.bVertical)
            pWnd->SlowHideY(c.nTarget, c.nStep);
        else
            pWnd->SlowHideX(c.nTarget, c.nStep);
    }
    EXPECT_EQ(edge(), c.nStart);

    for (size_t i = 0; i < c.moves.size(); ++i) {
        Tick();
        EXPECT_EQ(edge(), c.moves[i]) << "tick " << i + 1;
        EXPECT_TRUE(pWnd->IsVisible()) << "tick " << i + 1;
        EXPECT_EQ(pWnd->m_nShowOver + pWnd->m_nHideOver, 0) << "tick " << i + 1;
    }
    // A step of 0 never moves.
    const int nEnd = c.moves.empty() ? c.nStart : c.moves.back();
    Tick();
    EXPECT_EQ(edge(), nEnd);
    EXPECT_EQ(pWnd->m_nShowOver, c.bIn ? 1 : 0);
    EXPECT_EQ(pWnd->m_nHideOver, c.bIn ? 0 : 1);
    EXPECT_EQ(pWnd->IsVisible(), c.bIn);
    // The timer is gone: nothing more happens.
    Tick();
    Tick();
    EXPECT_EQ(edge(), nEnd);
    // After two spare ticks the sum is still 1, so the right callback came once and the opposite
    // one did not come.
    EXPECT_EQ(pWnd->m_nShowOver + pWnd->m_nHideOver, 1);
}

// The last move is cut to what is left: by 30 the edge goes from -10 to 0, not to 20, and by 40 on
// the way out from 80 to 100, not to 120.
const SlideCase kSlideCases[] = {
    {"in from -400 to 0 by 50", true, false, -400, 0, 50, {-350, -300, -250, -200, -150, -100, -50, 0}},
    {"in by a step that does not divide the way", true, false, -100, 0, 30, {-70, -40, -10, 0}},
    {"in with the step's sign wrong", true, false, -100, 0, -40, {-60, -20, 0}},
    {"in downwards", true, true, -60, 20, 40, {-20, 20}},
    {"in with step 0 ends at once", true, false, -100, 0, 0, {}},
    {"out to the right edge", false, false, 0, 100, 40, {40, 80, 100}},
    {"out upwards with the step's sign wrong", false, true, 0, -50, 30, {-30, -50}},
};

INSTANTIATE_TEST_SUITE_P(Table, MainWndSlide, testing::ValuesIn(kSlideCases));

// Only one slide may drive the window. Were the first still running, its +50 would cancel the -50
// of the second on each tick and the edge would stay at -250.
TEST_F(MainWndTest, ASlideOutStopsASlideInWhereItIs)
{
    SlideWnd* pWnd = Attach(new SlideWnd, {0, 0, 100, 50});
    pWnd->SlowShowX(-400, 0, 50);
    for (int i = 0; i < 3; ++i)
        Tick();
    RECT rc;
    pWnd->GetRect(&rc);
    ASSERT_EQ(rc.left, -250);

    pWnd->SlowHideX(-400, 50);
    const int kLefts[] = {-300, -350, -400};
    for (int nLeft : kLefts) {
        Tick();
        pWnd->GetRect(&rc);
        EXPECT_EQ(rc.left, nLeft);
    }
    Tick();
    EXPECT_FALSE(pWnd->IsVisible());
    EXPECT_EQ(pWnd->m_nShowOver, 0);
    EXPECT_EQ(pWnd->m_nHideOver, 1);
}

// The window stands at x 0 and then 100 after the first two ticks and ends its slide on the third.
// The hover must change at that end, with no mouse message sent.
TEST_F(MainWndTest, AnEndedSlideInGivesTheHoverToWhatNowLiesUnderTheCursor)
{
    SlideWnd* pWnd = Attach(new SlideWnd, {0, 0, 100, 50});
    InputProbe* pChild = Ctrl(pWnd, "c", {0, 0, 20, 20});
    pWnd->Show(false);
    // The controls take the mouse only where they draw a picture.
    IBitmap* pImage = g_pCanvasMgr->CreateIBitmap();
    ASSERT_TRUE(pImage->Create(20, 20));
    pImage->Fill(0xFFFF, nullptr);
    pChild->SetBackImage(pImage);

    // The cursor over the child's place once the window has arrived.
    auto* pCursor = new XCursor;
    m_pDesktop->SetCursors({pCursor});
    pCursor->PlaceAt(POINT{110, 10});
    pWnd->SlowShowX(-100, 100, 100);
    Tick();
    Tick();
    EXPECT_EQ(m_pDesktop->GetHoverCtrl(), nullptr);  // arrived, not yet ended
    Tick();
    EXPECT_EQ(m_pDesktop->GetHoverCtrl(), pChild);
    EXPECT_EQ(m_log, (Log{"c move"}));  // the window passed the move on
    // The picture is taken off first, because the child lives until TearDown and must not be left
    // pointing at a released one.
    pChild->SetBackImage(nullptr);
    pImage->Release();
}

// The slide needs nine ticks, eight moves and the end. One has passed at the destruction, so the
// ten below run beyond the point where the callback would have come.
TEST_F(MainWndTest, AWindowDestroyedWhileSlidingIsNeverCalledAgain)
{
    SlideWnd* pWnd = Attach(new SlideWnd, {0, 0, 100, 50});
    pWnd->SlowShowX(-400, 0, 50);
    Tick();
    pWnd->Destroy();
    // The address sanitizer catches a call into the dead window.
    for (int i = 0; i < 10; ++i)
        Tick();
    EXPECT_EQ(m_pDesktop->GetChildren().size(), 0u);
}

// ---- Input ----

struct RouteCase {
    const char* szName;
    const char* szHover;  // "a" enabled child, "off" disabled child, "inner" inside a container,
                          // "wnd" the window, "other" a control of another window, "" none
    Log down;             // what the messages reached ("" when the window handled them itself)
    Log move;
};

std::ostream& operator<<(std::ostream& os, const RouteCase& c)
{
    return os << c.szName;
}

class MainWndRoute : public MainWndTest, public testing::WithParamInterface<RouteCase> {};

// The point (5, 5) lies on "a" in every case, yet the expected receiver differs: the window goes
// by the desktop's hover control, not by the coordinates.
TEST_P(MainWndRoute, TheWindowHandsTheMouseToTheRightControl)
{
    const RouteCase& c = GetParam();
    XMainWnd* pWnd = Attach(new XMainWnd, {0, 0, 100, 100});
    XMainWnd* pOther = Attach(new XMainWnd, {100, 0, 200, 100});
    InputProbe* pA = Ctrl(pWnd, "a", {0, 0, 10, 10});
    InputProbe* pOff = Ctrl(pWnd, "off", {10, 0, 20, 10});
    pOff->Enable(false);
    InputProbe* pBox = Ctrl(pWnd, "box", {0, 20, 50, 50}, XCtrlType::Control);
    InputProbe* pInner = Ctrl(pBox, "inner", {0, 20, 10, 30});
    pInner->Enable(false);  // the container takes it all the same
    InputProbe* pForeign = Ctrl(pOther, "other", {100, 0, 110, 10});
    XControlBase* pHover = nullptr;
    const std::string strHover = c.szHover;
    if (strHover == "a")
        pHover = pA;
    else if (strHover == "off")
        pHover = pOff;
    else if (strHover == "inner")
        pHover = pInner;
    else if (strHover == "wnd")
        pHover = pWnd;
    else if (strHover == "other")
        pHover = pForeign;
    m_pDesktop->SetHover(pHover);

    EXPECT_EQ(pWnd->OnMouseDown(MOUSE_LEFT, 0, 5, 5), 0);
    EXPECT_EQ(pWnd->OnMouseUp(MOUSE_LEFT, 0, 5, 5), 0);
    EXPECT_EQ(m_log, c.down);
    // The window's own handler takes the capture and activates it.
    if (c.down.empty()) {
        EXPECT_EQ(m_pDesktop->GetActiveWnd(), pWnd);
    }
    m_log.clear();
    // Set again so the move starts from the same hover, whatever the press and release did to it.
    m_pDesktop->SetHover(pHover);
    EXPECT_EQ(pWnd->OnMouseMove(0, 0, 5, 5), 0);
    EXPECT_EQ(m_log, c.move);
}

// A disabled child loses the press to the window but still gets the move, so the two lists of one
// row can differ.
const RouteCase kRouteCases[] = {
    {"an enabled control", "a", {"a down", "a up"}, {"a move"}},
    {"a disabled control is only moved over", "off", {}, {"off move"}},
    {"a container catches what lies inside it", "inner", {"box down", "box up"}, {"box move"}},
    {"the window itself", "wnd", {}, {}},
    {"no hover control", "", {}, {}},
    {"a control of another window", "other", {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Table, MainWndRoute, testing::ValuesIn(kRouteCases));

TEST_F(MainWndTest, KeysGoToTheFocusedChildAndActivationHandsItTheFocusBack)
{
    XMainWnd* pWnd = Attach(new XMainWnd, {0, 0, 100, 100});
    XMainWnd* pOther = Attach(new XMainWnd, {100, 0, 200, 100});
    EXPECT_EQ(pWnd->OnKeyDown(65, 0), -1);  // no focused child: the desktop offers the key table
    EXPECT_EQ(pWnd->OnChar('a'), -1);

    m_pDesktop->SetActiveWnd(pWnd);
    InputProbe* pA = Ctrl(pWnd, "a", {0, 0, 10, 10});
    pA->SetFocus();
    EXPECT_EQ(pWnd->OnKeyDown(65, 0), 0);
    m_pDesktop->SetActiveWnd(pOther);
    m_pDesktop->SetFocus(nullptr);
    m_pDesktop->SetActiveWnd(pWnd);
    EXPECT_EQ(m_pDesktop->GetFocus(), pA);
    // The log holds one "-focus" although two calls above could take the focus away, so the loss
    // is reported once. The last "+focus" comes from activating the window again, which remembers
    // its child.
    EXPECT_EQ(m_log, (Log{"a +focus", "a key65", "a -focus", "a +focus"}));

    EXPECT_EQ(pWnd->IsEscapeClose(), 0);
    pWnd->SetStyle(XS_ESCAPE, true);
    EXPECT_EQ(pWnd->IsEscapeClose(), 1);
    pWnd->OnEscape();
    EXPECT_FALSE(pWnd->IsVisible());
}

TEST_F(MainWndTest, ShowingAWindowUnderTheCursorMakesItTheHover)
{
    XMainWnd* pWnd = Attach(new XMainWnd, {0, 0, 100, 100});
    pWnd->Show(false);
    IBitmap* pImage = g_pCanvasMgr->CreateIBitmap();
    ASSERT_TRUE(pImage->Create(100, 100));
    pImage->Fill(0xFFFF, nullptr);
    pWnd->SetBackImage(pImage);
    Platform::SetCursorPos(50, 50);
    // Showing the window has to set the hover by itself, since no mouse message follows.
    pWnd->Show(true);
    EXPECT_EQ(m_pDesktop->GetHoverCtrl(), pWnd);
    EXPECT_TRUE(pWnd->IsMovable());
    pWnd->SetBackImage(nullptr);
    pImage->Release();
}

}  // namespace
