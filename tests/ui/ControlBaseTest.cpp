#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "engine/Canvas.h"
#include "tests/support/CanvasTest.h"
#include "tests/support/FileRead.h"
#include "ui/ControlBase.h"
#include "ui/Desktop.h"

namespace {

constexpr uint16_t GREY = 0x8410;
constexpr uint16_t RED = 0xF800;
constexpr uint16_t GREEN = 0x07E0;
constexpr uint16_t BLUE = 0x001F;
constexpr uint16_t WHITE = 0xFFFF;
constexpr uint16_t BLACK = 0x0000;

using Log = std::vector<std::string>;

// A control that writes what it is told to a shared log under its name.
class Probe : public XControlBase {
public:
    Probe(std::string strName, Log* pLog, XCtrlType eType = XCtrlType::Base)
        : m_strName(std::move(strName)), m_pLog(pLog), m_eType(eType)
    {
    }
    XCtrlType GetType() override { return m_eType; }
    void OnSetFocus() override { Note("+focus"); }
    void OnKillFocus() override { Note("-focus"); }
    void OnMouseEnter() override { Note("+hover"); }
    void OnMouseLeave() override { Note("-hover"); }
    void OnActivate(bool bActive) override { Note(bActive ? "+active" : "-active"); }
    void OnCaptionChanged() override { Note("caption"); }
    void OnShow(bool bShow) override { Note(bShow ? "shown" : "hidden"); }
    void OnHotKey(int nKey, int) override { Note(("key" + std::to_string(nKey)).c_str()); }

    // Counts deaths, so a control destroyed twice shows (the address sanitizer catches it too).
    static inline int s_nDeaths = 0;

protected:
    ~Probe() override { ++s_nDeaths; }

private:
    void Note(const char* szWhat)
    {
        if (m_pLog)
            m_pLog->push_back(m_strName + szWhat);
    }
    std::string m_strName;
    Log* m_pLog;
    XCtrlType m_eType;
};

class ControlBaseTest : public test::CanvasTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartCanvas(64, 40, GREY));
        ASSERT_EQ(XDesktop::Current(), nullptr);
        m_pDesktop = XDesktop::Get();
        m_pDesktop->SetCanvas(m_pCanvas);
        m_pDesktop->SetScreenSize(64, 40);
        Probe::s_nDeaths = 0;
    }
    void TearDown() override
    {
        m_pDesktop->Destroy();
        EXPECT_EQ(XDesktop::Current(), nullptr);
        for (IBitmap* pImage : m_Images)
            pImage->Release();
        StopCanvas();
    }

    Probe* Wnd(const char* szName, RECT rc)
    {
        auto* pWnd = new Probe(szName, &m_log, XCtrlType::Window);
        pWnd->SetRect(rc);
        m_pDesktop->AddChild(pWnd);
        return pWnd;
    }
    Probe* Ctrl(XControlBase* pParent, const char* szName, RECT rc, int nId = 0)
    {
        auto* pCtrl = new Probe(szName, &m_log);
        pCtrl->SetRect(rc);
        pCtrl->SetID(nId);
        pParent->AddChild(pCtrl);
        return pCtrl;
    }
    // A solid picture, with an optional magenta square in its top-left corner.
    IBitmap* Image(int w, int h, uint16_t wColor, int nMagenta = 0)
    {
        IBitmap* pImage = g_pCanvasMgr->CreateIBitmap();
        EXPECT_TRUE(pImage->Create(w, h));
        pImage->Fill(wColor, nullptr);
        if (nMagenta > 0) {
            const RECT rc{0, 0, nMagenta, nMagenta};
            pImage->Fill(COLOR_KEY_MAGENTA, &rc);
        }
        m_Images.push_back(pImage);
        return pImage;
    }
    void Paint() { m_pDesktop->Paint(m_pCanvas); }

    XDesktop* m_pDesktop = nullptr;
    Log m_log;
    std::vector<IBitmap*> m_Images;
};

// ---- Focus, hover and the tree ----

TEST_F(ControlBaseTest, FocusRecordsTheBranchInEveryContainerUpToTheWindow)
{
    Probe* pWnd = Wnd("w", {0, 0, 60, 40});
    Probe* pPanel = Ctrl(pWnd, "p", {0, 0, 60, 40});
    Probe* pA = Ctrl(pPanel, "a", {0, 0, 10, 10});
    Probe* pB = Ctrl(pPanel, "b", {10, 0, 20, 10});

    EXPECT_EQ(pA->SetFocus(), 0);
    EXPECT_EQ(pA->GetFocus(), pA);
    EXPECT_TRUE(pA->HasFocus());
    EXPECT_EQ(pPanel->GetFocusChild(), pA);
    EXPECT_EQ(pWnd->GetFocusChild(), pPanel);
    EXPECT_TRUE(pA->IsFocusChild());
    EXPECT_TRUE(pPanel->IsFocusChild());
    EXPECT_FALSE(pWnd->IsFocusChild());

    // Moving within the panel tells the old child and answers it.
    EXPECT_EQ(pB->SetFocus(), reinterpret_cast<intptr_t>(pA));
    EXPECT_EQ(pB->SetFocus(), reinterpret_cast<intptr_t>(pB));
    EXPECT_EQ(pA->GetFocus(), pB);
    EXPECT_EQ(m_log, (Log{"a+focus", "p+focus", "a-focus", "b+focus"}));

    // Windows and the desktop end focus chains and never take the focus themselves.
    EXPECT_EQ(pWnd->SetFocus(), -1);
    EXPECT_EQ(m_pDesktop->GetFocus(), pB);
}

TEST_F(ControlBaseTest, AddingAChildAgainMovesItToTheTop)
{
    Probe* pWnd = Wnd("w", {0, 0, 60, 40});
    Probe* pA = Ctrl(pWnd, "a", {0, 0, 10, 10});
    Probe* pB = Ctrl(pWnd, "b", {0, 0, 10, 10});
    pWnd->AddChild(pA);
    EXPECT_EQ(pWnd->GetChildIndex(pA), 1);
    EXPECT_EQ(pWnd->GetChildIndex(pB), 0);
    EXPECT_EQ(pWnd->ChildFromPoint(5, 5, 0), nullptr);  // no pictures: nothing catches the mouse

    // Taken by another parent, it leaves the first one's list and its focus branch.
    Probe* pOther = Ctrl(pWnd, "o", {20, 0, 40, 10});
    pA->SetFocus();
    pOther->AddChild(pA);
    EXPECT_EQ(pWnd->GetChildIndex(pA), -1);
    EXPECT_EQ(pA->GetParent(), pOther);
    EXPECT_NE(pWnd->GetFocusChild(), pA);
    pWnd->AddChild(nullptr);
    EXPECT_EQ(pWnd->GetChildren().size(), 2u);
}

struct RemoveCase {
    const char* szName;
    int nFocus;    // child index given the focus, -1 none
    int nCapture;  // child index holding the capture, -1 none
    int nRemove;   // child index removed
    int nCount;    // children made
    int nFocusAfter;  // child index (in the made order) focused after, -1 none
    bool bCaptureAfter;
    int nWindow = -1;  // child index made as a window, which takes no focus from its parent
};

std::ostream& operator<<(std::ostream& os, const RemoveCase& c)
{
    return os << c.szName;
}

class ControlBaseRemove : public ControlBaseTest, public testing::WithParamInterface<RemoveCase> {};

TEST_P(ControlBaseRemove, RemovingAChildMovesFocusAndCaptureOffIt)
{
    const RemoveCase& c = GetParam();
    Probe* pWnd = Wnd("w", {0, 0, 60, 40});
    std::vector<Probe*> kids;
    for (int i = 0; i < c.nCount; ++i) {
        auto* pKid = new Probe(std::to_string(i), &m_log, i == c.nWindow ? XCtrlType::Window : XCtrlType::Base);
        pKid->SetRect({i * 10, 0, i * 10 + 10, 10});
        pWnd->AddChild(pKid);
        kids.push_back(pKid);
    }
    if (c.nFocus >= 0)
        kids[c.nFocus]->SetFocus();
    if (c.nCapture >= 0)
        kids[c.nCapture]->SetCapture();

    Probe* pGone = kids[c.nRemove];
    pWnd->RemoveChild(pGone);
    EXPECT_EQ(pWnd->GetChildIndex(pGone), -1);
    EXPECT_EQ(pGone->GetParent(), nullptr);
    XControlBase* pExpected = c.nFocusAfter >= 0 ? kids[c.nFocusAfter] : nullptr;
    EXPECT_EQ(m_pDesktop->GetFocus(), pExpected);
    if (c.nFocusAfter < 0 && c.nFocus == c.nRemove) {
        EXPECT_EQ(pWnd->GetFocusChild(), nullptr);
    }
    EXPECT_EQ(m_pDesktop->GetCapture() != nullptr, c.bCaptureAfter);
    // The parent is under the mouse now.
    EXPECT_EQ(m_pDesktop->GetHover(), pWnd);
    pGone->Destroy();
}

const RemoveCase kRemoveCases[] = {
    {"focused child: focus to the last remaining", 0, -1, 0, 3, 2, false},
    {"focused last child: focus to the new last", 2, -1, 2, 3, 1, false},
    {"only child focused: focus cleared", 0, -1, 0, 1, -1, false},
    {"another child focused: focus stays", 1, -1, 0, 3, 1, false},
    {"capture holder: capture released", -1, 1, 1, 3, -1, false},
    {"another holds the capture: it keeps it", -1, 0, 1, 3, -1, true},
    // Nothing may go on pointing at the removed child, which may be destroyed next.
    {"focused child, a window last: focus cleared", 0, -1, 0, 2, -1, false, 1},
};

INSTANTIATE_TEST_SUITE_P(Table, ControlBaseRemove, testing::ValuesIn(kRemoveCases));

TEST_F(ControlBaseTest, HidingAWindowClearsFocusAndHoverThroughItsWholeSubtree)
{
    Probe* pWnd = Wnd("w", {0, 0, 60, 40});
    Probe* pPanel = Ctrl(pWnd, "p", {0, 0, 60, 40});
    Probe* pButton = Ctrl(pPanel, "b", {0, 0, 10, 10});
    Probe* pOther = Wnd("o", {0, 0, 10, 10});
    pButton->SetFocus();
    pButton->SetHover();
    pWnd->Activate();
    m_log.clear();

    EXPECT_EQ(pWnd->Show(false), 0);
    EXPECT_FALSE(pWnd->IsVisible());
    // The button is two levels down: neither the keys nor the next click may reach it.
    EXPECT_EQ(m_pDesktop->GetFocus(), nullptr);
    EXPECT_EQ(m_pDesktop->GetHover(), nullptr);
    EXPECT_EQ(m_log, (Log{"b-hover", "whidden"}));
    // Hiding leaves the active window as it was.
    EXPECT_EQ(m_pDesktop->GetActiveWnd(), pWnd);

    // Hiding something outside the focus branch leaves focus and hover alone.
    pButton->Show(true);
    pWnd->Show(true);
    pButton->SetFocus();
    pButton->SetHover();
    pOther->Show(false);
    EXPECT_EQ(m_pDesktop->GetFocus(), pButton);
    EXPECT_EQ(m_pDesktop->GetHover(), pButton);
}

TEST_F(ControlBaseTest, DisablingClearsFocusAndHoverOnlyInsideTheDisabledSubtree)
{
    // The focused and hovered button sits two levels down in the window.
    enum { WND, PANEL, BUTTON, SIBLING, OTHER };
    struct Case {
        int nDisabled;
        bool bCleared;
    };
    const Case cases[] = {{WND, true}, {PANEL, true}, {BUTTON, true}, {SIBLING, false}, {OTHER, false}};
    for (const Case& c : cases) {
        Probe* pWnd = Wnd("w", {0, 0, 60, 40});
        Probe* pPanel = Ctrl(pWnd, "p", {0, 0, 60, 40});
        Probe* pButton = Ctrl(pPanel, "b", {0, 0, 10, 10});
        Probe* pSibling = Ctrl(pWnd, "s", {0, 0, 10, 10});
        Probe* pOther = Wnd("o", {0, 0, 10, 10});
        Probe* const tree[] = {pWnd, pPanel, pButton, pSibling, pOther};
        pButton->SetFocus();
        pButton->SetHover();
        pWnd->Activate();

        tree[c.nDisabled]->Enable(false);
        EXPECT_EQ(m_pDesktop->GetFocus(), c.bCleared ? nullptr : pButton) << c.nDisabled;
        EXPECT_EQ(m_pDesktop->GetHover(), c.bCleared ? nullptr : pButton) << c.nDisabled;
        // Disabling leaves the active window as it was.
        EXPECT_EQ(m_pDesktop->GetActiveWnd(), pWnd) << c.nDisabled;
        pWnd->Destroy();
        pOther->Destroy();
    }
}

class RefusingListener : public IXShowListener {
public:
    int CanShow(int nId, bool bShow) override
    {
        m_Asked.push_back(nId * 10 + bShow);
        return nId == m_nRefuse ? 0 : 1;
    }
    void OnWndShown(int nId, bool bShow) override { m_Told.push_back(nId * 10 + bShow); }
    int m_nRefuse = -1;
    std::vector<int> m_Asked;
    std::vector<int> m_Told;
};

TEST_F(ControlBaseTest, TheShowListenerMayRefuseAndHearsOnlyOfWindows)
{
    RefusingListener listener;
    listener.m_nRefuse = 7;
    m_pDesktop->SetShowListener(&listener);
    Probe* pWnd = Wnd("w", {0, 0, 60, 40});
    pWnd->SetID(7);
    Probe* pChild = Ctrl(pWnd, "c", {0, 0, 10, 10}, 3);

    EXPECT_EQ(pWnd->Show(false), 0);
    EXPECT_TRUE(pWnd->IsVisible());
    EXPECT_EQ(pChild->Show(false), 0);
    EXPECT_FALSE(pChild->IsVisible());
    EXPECT_EQ(pChild->Show(false), 0);  // no change: the listener is not asked
    EXPECT_EQ(listener.m_Asked, (std::vector<int>{70, 30}));
    EXPECT_TRUE(listener.m_Told.empty());

    listener.m_nRefuse = -1;
    EXPECT_EQ(pWnd->Show(false), 0);
    EXPECT_EQ(listener.m_Told, (std::vector<int>{70}));
    // Shown while no window is active, a window becomes the active one.
    EXPECT_EQ(m_pDesktop->GetActiveWnd(), nullptr);
    EXPECT_EQ(pWnd->Show(true), 1);
    EXPECT_EQ(m_pDesktop->GetActiveWnd(), pWnd);
    m_pDesktop->SetShowListener(nullptr);
}

TEST_F(ControlBaseTest, ACaptionOfNullChangesNothing)
{
    Probe* pWnd = Wnd("w", {0, 0, 60, 40});
    pWnd->SetCaption("Controls");
    pWnd->SetCaption(nullptr);
    EXPECT_STREQ(pWnd->GetCaption(), "Controls");
    pWnd->SetCaptionInt(-42);
    EXPECT_STREQ(pWnd->GetCaption(), "-42");
    EXPECT_EQ(m_log, (Log{"wcaption", "wcaption"}));
}

// ---- Mouse ----

TEST_F(ControlBaseTest, AControlDraggedWhollyOutOfItsParentJumpsBackWhenReleased)
{
    Probe* pWnd = Wnd("w", {0, 0, 60, 40});
    Probe* pBox = Ctrl(pWnd, "b", {10, 10, 20, 20});
    pBox->SetMovable(true);

    EXPECT_EQ(pBox->OnMouseDown(MOUSE_LEFT, 0, 12, 12), 0);
    EXPECT_TRUE(pBox->HasCapture());
    EXPECT_TRUE(pBox->HasFocus());
    EXPECT_EQ(m_pDesktop->GetActiveWnd(), pWnd);
    // A move with another button also held does not drag.
    pBox->OnMouseMove(MOUSE_LEFT | MOUSE_RIGHT, 0, 30, 30);
    EXPECT_EQ(pBox->GetWidth(), 10);
    RECT rc;
    pBox->GetRect(&rc);
    EXPECT_EQ(rc.left, 10);
    // Partly outside: it stays where it was dropped.
    pBox->OnMouseMove(MOUSE_LEFT, 0, 57, 12);
    pBox->GetRect(&rc);
    EXPECT_EQ(rc.left, 55);
    pBox->OnMouseUp(MOUSE_LEFT, 0, 57, 12);
    EXPECT_FALSE(pBox->HasCapture());
    pBox->GetRect(&rc);
    EXPECT_EQ(rc.left, 55);

    // Wholly outside, including negative positions: back to where the drag began.
    pBox->OnMouseDown(MOUSE_LEFT, 0, 56, 11);
    pBox->OnMouseMove(MOUSE_LEFT, 0, -20, -30);
    pBox->GetRect(&rc);
    EXPECT_EQ(rc.left, -21);
    EXPECT_EQ(rc.top, -31);
    pBox->OnMouseUp(MOUSE_LEFT, 0, -20, -30);
    pBox->GetRect(&rc);
    EXPECT_EQ(rc.left, 55);
    EXPECT_EQ(rc.top, 10);

    // Hidden, it takes no button.
    pBox->Show(false);
    EXPECT_EQ(pBox->OnMouseDown(MOUSE_LEFT, 0, 56, 11), -1);
}

// ---- Hit tests ----

TEST_F(ControlBaseTest, HitTestsFindTheTopmostOpaqueControlAndSeeThroughTransparentPixels)
{
    Probe* pWnd = Wnd("w", {0, 0, 60, 40});
    Probe* pLow = Ctrl(pWnd, "low", {0, 0, 30, 30});
    Probe* pHigh = Ctrl(pWnd, "high", {10, 10, 40, 40});
    pLow->SetBackImage(Image(30, 30, RED));
    pHigh->SetBackImage(Image(30, 30, BLUE, 5));  // magenta at 10..14
    Probe* pBare = Ctrl(pWnd, "bare", {45, 0, 60, 20});
    Probe* pInBare = Ctrl(pBare, "in", {50, 5, 55, 10});
    pInBare->SetBackImage(Image(5, 5, GREEN));

    const struct {
        int x, y;
        XControlBase* pExpected;
    } kPoints[] = {
        {5, 5, pLow},       // only the lower one
        {20, 20, pHigh},    // both: the later child wins
        {12, 12, pLow},     // the upper one's magenta lets the mouse through
        {39, 39, pHigh},    // right and bottom edges are outside
        {40, 20, nullptr},  //
        {46, 2, nullptr},   // no picture and no child there
        {52, 7, pBare},     // a bare control is hit through its child
    };
    for (const auto& p : kPoints)
        EXPECT_EQ(pWnd->ChildFromPoint(p.x, p.y, HIT_VISIBLE), p.pExpected) << p.x << "," << p.y;
    EXPECT_EQ(pWnd->DeepChildFromPoint(52, 7, HIT_VISIBLE), pInBare);
    EXPECT_EQ(m_pDesktop->DeepChildFromPoint(52, 7, HIT_VISIBLE), pInBare);
    EXPECT_EQ(m_pDesktop->DeepChildFromPoint(46, 2, HIT_VISIBLE), nullptr);

    // The filters: hidden children are seen only without the visible filter, disabled ones
    // only without the enabled filter.
    pHigh->Show(false);
    EXPECT_EQ(pWnd->ChildFromPoint(20, 20, HIT_VISIBLE), pLow);
    EXPECT_EQ(pWnd->ChildFromPoint(20, 20, 0), pHigh);
    pHigh->Show(true);
    pHigh->Enable(false);
    EXPECT_EQ(pWnd->ChildFromPoint(20, 20, HIT_VISIBLE | HIT_ENABLED), pLow);
    EXPECT_EQ(pWnd->ChildFromPoint(20, 20, HIT_VISIBLE), pHigh);
}

TEST_F(ControlBaseTest, AShownOpBreakWindowTakesEveryPointOfTheDesktop)
{
    Probe* pBelow = Wnd("below", {0, 0, 30, 30});
    pBelow->SetBackImage(Image(30, 30, RED));
    Probe* pBreak = Wnd("break", {40, 0, 50, 10});
    pBreak->SetOpBreak(true);
    Probe* pAbove = Wnd("above", {0, 20, 10, 30});
    pAbove->SetBackImage(Image(10, 10, BLUE));

    EXPECT_EQ(m_pDesktop->ChildFromPoint(5, 5, HIT_VISIBLE), pBreak);
    EXPECT_EQ(m_pDesktop->ChildFromPoint(5, 25, HIT_VISIBLE), pAbove);  // windows after it still count
    pBreak->Show(false);
    EXPECT_EQ(m_pDesktop->ChildFromPoint(5, 5, HIT_VISIBLE), pBelow);
}

// ---- Paint ----

TEST_F(ControlBaseTest, OverlappingChildrenPaintInListOrderClippedToTheirParent)
{
    Probe* pWnd = Wnd("w", {0, 0, 40, 30});
    pWnd->SetAlpha(0);  // the window itself draws nothing
    Probe* pA = Ctrl(pWnd, "a", {5, 5, 20, 20});
    pA->SetBackColor(CColor16(0xFF0000));
    Probe* pB = Ctrl(pWnd, "b", {15, 10, 30, 25});
    pB->SetBackColor(CColor16(0x0000FF));
    Probe* pWide = Ctrl(pWnd, "wide", {35, 0, 60, 5});  // runs past the window's right edge
    pWide->SetBackColor(CColor16(0x00FF00));
    Probe* pHidden = Ctrl(pWnd, "hidden", {0, 25, 10, 30});
    pHidden->SetBackColor(CColor16(0xFFFFFF));
    Probe* pUnderHidden = Ctrl(pHidden, "under", {0, 25, 10, 30});
    pUnderHidden->SetBackColor(CColor16(0xFFFFFF));
    pHidden->Show(false);
    Ctrl(pWnd, "default", {0, 0, 3, 3});  // default colours: a black square

    Paint();
    const struct {
        int x, y;
        uint16_t wColor;
    } kPixels[] = {
        {2, 2, BLACK},  {4, 4, GREY},   {7, 7, RED},    {19, 12, BLUE}, {16, 9, RED},  {29, 24, BLUE},
        {30, 24, GREY}, {36, 2, GREEN}, {39, 4, GREEN}, {40, 2, GREY},  {5, 27, GREY}, {10, 2, GREY},
    };
    for (const auto& p : kPixels)
        EXPECT_EQ(Pixel(p.x, p.y), p.wColor) << p.x << "," << p.y;
}

struct AlphaCase {
    const char* szName;
    bool bImage;
    int nAlpha;
    uint16_t wExpected;  // over the grey canvas, at a pixel of the white image or back colour
};

std::ostream& operator<<(std::ostream& os, const AlphaCase& c)
{
    return os << c.szName;
}

class ControlBaseAlpha : public ControlBaseTest, public testing::WithParamInterface<AlphaCase> {};

TEST_P(ControlBaseAlpha, AlphaZeroDrawsNothingBelow256BlendsAt256IsOpaque)
{
    const AlphaCase& c = GetParam();
    Probe* pWnd = Wnd("w", {10, 10, 30, 30});
    pWnd->SetAlpha(c.nAlpha);
    if (c.bImage)
        pWnd->SetBackImage(Image(20, 20, WHITE));
    else
        pWnd->SetBackColor(CColor16(0xFFFFFF));
    Paint();
    EXPECT_EQ(Pixel(15, 15), c.wExpected);
    EXPECT_EQ(Pixel(9, 15), GREY);
    EXPECT_EQ(Pixel(30, 29), GREY);
}

// White over 0x8410 at 128 (a weight of 129/256): red (31*129 + 16*127) >> 8 = 23,
// green (63*129 + 32*127) >> 8 = 47, blue as red: 0xBDF7.
const AlphaCase kAlphaCases[] = {
    {"colour, alpha 0", false, 0, GREY},   {"colour, alpha 128", false, 128, 0xBDF7},
    {"colour, alpha 256", false, 256, WHITE}, {"image, alpha 0", true, 0, GREY},
    {"image, alpha 128", true, 128, 0xBDF7},  {"image, alpha 256", true, 256, WHITE},
};

INSTANTIATE_TEST_SUITE_P(Table, ControlBaseAlpha, testing::ValuesIn(kAlphaCases));

TEST_F(ControlBaseTest, TheMaskStyleKeysOutMagentaAndTheImageIsCutAtTheScreen)
{
    Probe* pMasked = Wnd("m", {0, 0, 10, 10});
    pMasked->SetBackImage(Image(10, 10, RED, 4));
    Probe* pPlain = Wnd("p", {20, 0, 30, 10});
    pPlain->SetBackImage(Image(10, 10, RED, 4));
    pPlain->SetMask(false);
    // The image's own top-left stays at the control's, even where the screen cuts it.
    Probe* pCut = Wnd("c", {-5, 30, 5, 40});
    pCut->SetBackImage(Image(10, 10, BLUE, 7));

    Paint();
    EXPECT_EQ(Pixel(1, 1), GREY);
    EXPECT_EQ(Pixel(5, 5), RED);
    EXPECT_EQ(Pixel(21, 1), COLOR_KEY_MAGENTA);
    EXPECT_EQ(Pixel(25, 5), RED);
    EXPECT_EQ(Pixel(0, 31), GREY);  // image pixel (5, 1): magenta
    EXPECT_EQ(Pixel(3, 38), BLUE);
}

TEST_F(ControlBaseTest, AfterPaintingTheWholeScreenIsDrawableAgain)
{
    Probe* pWnd = Wnd("w", {0, 0, 10, 10});
    pWnd->SetBackColor(CColor16(0xFF0000));
    Paint();
    // What draws after the windows (the map's top layer, the cursor) is not cut to the last control.
    m_pCanvas->Fill(BLUE, nullptr);
    EXPECT_EQ(Pixel(60, 35), BLUE);
}

// ---- Input method candidates ----

TEST_F(ControlBaseTest, CandidatesFillABoxAboveTheCaretOneNumberedLineEach)
{
    const std::vector<uint8_t> face = test::ReadHostFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_FALSE(face.empty());
    ITTFont* pFont = g_pCanvasMgr->CreateITTFont();
    ASSERT_TRUE(pFont->Create(face.data(), static_cast<int>(face.size()), 8, 0, 128));

    // An empty longest candidate, no candidates or no font: nothing.
    DrawImeCandidateBox(m_pCanvas, pFont, 5, 38, {"", ""});
    DrawImeCandidateBox(m_pCanvas, pFont, 5, 38, {});
    DrawImeCandidateBox(m_pCanvas, nullptr, 5, 38, {"a"});
    EXPECT_TRUE(CanvasUntouched());

    const int x = 5;
    const int y = 38;
    DrawImeCandidateBox(m_pCanvas, pFont, x, y, {"ab", "abcd"});
    const int nTop = y - (pFont->GetHeight() + 2) * 2 - 2;
    const int nRight = x + 4 + pFont->GetTextWidth("1.abcd");
    ASSERT_GT(nTop, 0);
    ASSERT_LT(nRight, 64);
    // (100, 100, 100) at 200 over grey: red (12*201 + 16*55) >> 8 = 12, green (25*201 + 32*55) >> 8 = 26.
    constexpr uint16_t BOX = 0x634C;
    EXPECT_EQ(Pixel(x, nTop), BOX);
    EXPECT_EQ(Pixel(nRight - 1, y - 1), BOX);
    EXPECT_EQ(Pixel(x - 1, y - 1), GREY);
    EXPECT_EQ(Pixel(nRight, y - 1), GREY);
    EXPECT_EQ(Pixel(x, nTop - 1), GREY);
    EXPECT_EQ(Pixel(x, y), GREY);
    bool bText = false;
    for (int yy = nTop; yy < y; ++yy)
        for (int xx = x; xx < nRight; ++xx)
            bText = bText || Pixel(xx, yy) == WHITE;
    EXPECT_TRUE(bText);

    // Without an open composition the edit's call draws nothing.
    ClearCanvas();
    Probe* pEdit = Wnd("e", {0, 0, 10, 10});
    m_pDesktop->SetDefaultFont(pFont);
    pEdit->DrawImeCandidates(x, y, m_pCanvas);
    EXPECT_TRUE(CanvasUntouched());
    m_pDesktop->SetDefaultFont(nullptr);
    pFont->Release();
}

// ---- Deferred destruction ----

class Destroyer : public has_slots {
public:
    explicit Destroyer(XControlBase* pTarget) : m_pTarget(pTarget) {}
    void OnClick() { m_pTarget->DestroyLater(); }
    XControlBase* m_pTarget;
};

TEST_F(ControlBaseTest, ALaterDestroyRunsOnceAtTheNextMessageWhateverWasQueued)
{
    Probe* pWnd = Wnd("w", {0, 0, 60, 40});
    Probe* pDialog = Ctrl(pWnd, "d", {0, 0, 20, 20});
    Probe* pButton = Ctrl(pDialog, "b", {0, 0, 10, 10});
    Destroyer destroyer(pDialog);
    pButton->m_sigClick.connect(&destroyer, &Destroyer::OnClick);

    // From a click handler, twice: the dialog lives on until the next message.
    pButton->m_sigClick.emit();
    pButton->m_sigClick.emit();
    EXPECT_EQ(Probe::s_nDeaths, 0);
    EXPECT_TRUE(m_pDesktop->IsQueued(pDialog));
    EXPECT_EQ(m_pDesktop->OnMessage(WM_MOUSEMOVE, 0, 0), -1);
    EXPECT_EQ(Probe::s_nDeaths, 2);  // with its button
    EXPECT_EQ(pWnd->GetChildIndex(pDialog), -1);
    m_pDesktop->OnMessage(WM_NULL, 0, 0);
    EXPECT_EQ(Probe::s_nDeaths, 2);
}

TEST_F(ControlBaseTest, AControlDestroyedWhileQueuedLeavesTheQueue)
{
    Probe* pWnd = Wnd("w", {0, 0, 60, 40});
    Probe* pDialog = Ctrl(pWnd, "d", {0, 0, 20, 20});
    Probe* pButton = Ctrl(pDialog, "b", {0, 0, 10, 10});
    pButton->DestroyLater();
    pDialog->DestroyLater();
    Probe* pOther = Ctrl(pWnd, "o", {0, 0, 5, 5});
    pOther->DestroyLater();
    // The dialog goes at once, and its button with it.
    pDialog->Destroy();
    EXPECT_EQ(Probe::s_nDeaths, 2);
    EXPECT_FALSE(m_pDesktop->IsQueued(pButton));
    EXPECT_FALSE(m_pDesktop->IsQueued(pDialog));
    m_pDesktop->RunDeferred();
    EXPECT_EQ(Probe::s_nDeaths, 3);
    EXPECT_TRUE(pWnd->GetChildren().empty());
}

TEST_F(ControlBaseTest, ADestroyedControlIsNoLongerReachedThroughTheDesktop)
{
    Probe* pWnd = Wnd("w", {0, 0, 60, 40});
    Probe* pLoose = new Probe("loose", &m_log);  // never attached
    pLoose->SetRect({0, 0, 5, 5});
    pLoose->SetFocus();
    pLoose->SetCapture();
    pLoose->SetHover();
    pLoose->BindKey(VK_F1, 0, pLoose);
    pLoose->Release();
    EXPECT_EQ(m_pDesktop->GetFocus(), nullptr);
    EXPECT_EQ(m_pDesktop->GetCapture(), nullptr);
    EXPECT_EQ(m_pDesktop->GetHover(), nullptr);
    EXPECT_EQ(m_pDesktop->DispatchHotKey(VK_F1, 0), -1);

    // A window removed while active hands activity to the last window left; removed under the
    // mouse, it leaves the hover to the desktop itself, which the map reads as none.
    Probe* pSecond = Wnd("s", {0, 0, 10, 10});
    pSecond->Activate();
    pSecond->SetHover();
    pSecond->Release();
    EXPECT_EQ(m_pDesktop->GetActiveWnd(), pWnd);
    EXPECT_EQ(m_pDesktop->GetHover(), m_pDesktop);
    EXPECT_EQ(m_pDesktop->GetHoverCtrl(), nullptr);
}

TEST_F(ControlBaseTest, TheKeyTableKeepsOneWindowPerKeyAndModifiers)
{
    Probe* pFirst = Wnd("f", {0, 0, 10, 10});
    Probe* pSecond = Wnd("s", {0, 0, 10, 10});
    pFirst->BindKey('A', MOD_CTRL, pFirst);
    pFirst->BindKey('B', 0, pFirst);
    pSecond->BindKey('A', MOD_CTRL, pSecond);  // the pair moves to the second window
    pSecond->BindKey('A', 0, pSecond);
    EXPECT_EQ(m_pDesktop->DispatchHotKey('A', MOD_CTRL), 0);
    EXPECT_EQ(m_pDesktop->DispatchHotKey('A', MOD_SHIFT), -1);
    pFirst->Show(false);  // hidden windows still hear their keys
    EXPECT_EQ(m_pDesktop->DispatchHotKey('B', 0), 0);
    EXPECT_EQ(m_log, (Log{"skey65", "fhidden", "fkey66"}));

    m_log.clear();
    pFirst->UnbindKey('A', 0);
    pSecond->UnbindAllKeys();
    EXPECT_EQ(m_pDesktop->DispatchHotKey('A', 0), -1);
    EXPECT_EQ(m_pDesktop->DispatchHotKey('A', MOD_CTRL), -1);
    EXPECT_EQ(m_pDesktop->DispatchHotKey('B', 0), 0);

    // The desktop takes only windows as children.
    auto* pLoose = new Probe("loose", nullptr);
    m_pDesktop->AddChild(pLoose);
    EXPECT_EQ(m_pDesktop->GetChildIndex(pLoose), -1);
    pLoose->Release();
}

// ---- Placement ----

TEST_F(ControlBaseTest, ASizeBeyondWhatAnIntHoldsStopsAtTheEndOfInt)
{
    struct Case {
        const char* szName;
        RECT rc;
        int dx;  // then moved along by this, wrapping as offsets do
        int nWidth, nHeight;
    };
    const Case cases[] = {
        {"plain", {10, 20, 60, 50}, 0, 50, 30},
        {"inside out", {60, 50, 10, 20}, 0, -50, -30},
        {"from end to end of int", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 0, INT_MAX, INT_MAX},
        {"inside out from end to end", {INT_MAX, INT_MAX, INT_MIN, INT_MIN}, 0, INT_MIN, INT_MIN},
        // The right edge wraps round past the end of int and the left does not: empty.
        {"moved across the end", {INT_MAX - 20, 0, INT_MAX - 10, 10}, 15, INT_MIN, 10},
    };
    Probe* pWnd = Wnd("w", {0, 0, 64, 40});
    for (const Case& c : cases) {
        Probe* pCtrl = Ctrl(pWnd, "c", c.rc);
        pCtrl->Offset(c.dx, 0);
        EXPECT_EQ(pCtrl->GetWidth(), c.nWidth) << c.szName;
        EXPECT_EQ(pCtrl->GetHeight(), c.nHeight) << c.szName;
        RECT rc;
        pCtrl->GetClientRect(&rc);
        EXPECT_EQ(rc.right, c.nWidth) << c.szName;
        EXPECT_EQ(rc.bottom, c.nHeight) << c.szName;
        pCtrl->Destroy();
    }
}

TEST_F(ControlBaseTest, AlignmentAndKeepingOnScreenMoveTheChildrenAlong)
{
    m_pDesktop->SetScreenSize(1024, 600);
    Probe* pWnd = Wnd("w", {1500, 700, 1600, 750});
    Probe* pChild = Ctrl(pWnd, "c", {1510, 710, 1520, 720});
    pWnd->KeepOnScreen();
    RECT rc;
    pWnd->GetRect(&rc);
    EXPECT_EQ(rc.left, 512);
    EXPECT_EQ(rc.top, 300);
    pChild->GetRect(&rc);
    EXPECT_EQ(rc.left, 522);
    EXPECT_EQ(rc.top, 310);

    const struct {
        int nAlignX, nAlignY;
        LONG lLeft, lTop;
    } kAligns[] = {
        {1, 1, 0, 0}, {2, 2, 462, 275}, {3, 3, 924, 550}, {0, 9, 924, 550}, {2, 0, 462, 550},
    };
    for (const auto& a : kAligns) {
        pWnd->AlignToScreen(a.nAlignX, a.nAlignY);
        pWnd->GetRect(&rc);
        EXPECT_EQ(rc.left, a.lLeft) << a.nAlignX;
        EXPECT_EQ(rc.top, a.lTop) << a.nAlignY;
    }
    pChild->GetRect(&rc);
    EXPECT_EQ(rc.left, 472);
}

TEST_F(ControlBaseTest, AlignmentLandsExactlyFromTheEndsOfInt)
{
    struct Case {
        const char* szName;
        RECT rc;
        int nAlignX, nAlignY;
        LONG lLeft, lTop;
    };
    // The screen is 64 x 40; the window 10 x 8.
    const Case cases[] = {
        {"to the top-left from the start of int", {INT_MIN, INT_MIN, INT_MIN + 10, INT_MIN + 8}, 1, 1, 0, 0},
        {"centred from the start of int", {INT_MIN, INT_MIN, INT_MIN + 10, INT_MIN + 8}, 2, 2, 27, 16},
        {"to the bottom-right from the end of int", {INT_MAX - 10, INT_MAX - 8, INT_MAX, INT_MAX}, 3, 3, 54, 32},
    };
    for (const Case& c : cases) {
        Probe* pWnd = Wnd("w", c.rc);
        Probe* pChild = Ctrl(pWnd, "c", c.rc);
        pWnd->AlignToScreen(c.nAlignX, c.nAlignY);
        for (Probe* pMoved : {pWnd, pChild}) {
            RECT rc;
            pMoved->GetRect(&rc);
            EXPECT_EQ(rc.left, c.lLeft) << c.szName;
            EXPECT_EQ(rc.top, c.lTop) << c.szName;
            EXPECT_EQ(pMoved->GetWidth(), 10) << c.szName;
            EXPECT_EQ(pMoved->GetHeight(), 8) << c.szName;
        }
        pWnd->Destroy();
    }
}

}  // namespace
