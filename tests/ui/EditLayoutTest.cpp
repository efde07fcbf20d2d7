#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "common/EngineGlobals.h"
#include "engine/Log.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/EditKit.h"
#include "ui/ScrollBar.h"

namespace test {
namespace {

#define NI "\xC4\xE3"

// Fixed font: bytes 6 wide, pairs 12, line height 12. The edits below are 100 wide with a
// margin of 2, so the client area is 96 wide and a quarter of it 24.
constexpr int LINE = FixedFont::HEIGHT + 2;
constexpr RECT BOX{10, 10, 110, 58};
constexpr EditSetup ONE{};
constexpr EditSetup MULTI{1, 0, 0, 0, 0, 1024};
constexpr EditSetup WRAP{1, 1, 0, 0, 0, 1024};

struct ExtentCase {
    const char* szName;
    EditSetup setup;
    std::string strText;
    int nCaret;
    int nWidth;
    int nHeight;
    int nCaretX;
    int nCaretY;
};

TEST_F(EditTest, ExtentAndCaretPlaceFollowTheLineRules)
{
    const std::string strFull(16, 'a');  // exactly the wrap width
    const ExtentCase cases[] = {
        {"single", ONE, "ab" NI, 2, 6 + 6 + 12 + 1, FixedFont::HEIGHT, 12, 0},
        {"single password counts bytes", EditSetup{0, 0, 1, 0, 0, 1024}, "a" NI, 3, 3 * 6 + 1, FixedFont::HEIGHT, 18, 0},
        {"multi widest line", MULTI, "ab\r\ncde", 5, 18, 2 * LINE, 6, LINE},
        {"multi empty is one line", MULTI, "", 0, 0, LINE, 0, 0},
        {"multi trailing break", MULTI, "ab\r\n", 4, 12, 2 * LINE, 0, LINE},
        {"wrap by characters", WRAP, std::string(17, 'a'), 17, 96, 2 * LINE, 12, LINE},
        // A character that fills the line stays on it for the height, goes down for the caret.
        {"full line height", WRAP, strFull, 16, 96, LINE, 6, LINE},
        {"full line caret before the last", WRAP, strFull, 15, 96, LINE, 0, LINE},
        {"caret before a break", WRAP, "ab\r\ncd", 2, 96, 2 * LINE, 12, 0},
        {"pair wraps whole", WRAP, std::string(15, 'a') + NI, 15, 96, 2 * LINE, 0, LINE},
    };
    for (const ExtentCase& c : cases) {
        XEdit* pEdit = Make(c.setup, BOX);
        pEdit->SetCaption(c.strText.c_str());
        pEdit->SetCaret(c.nCaret);
        pEdit->UpdateCaretPos();
        EXPECT_EQ(pEdit->GetTextWidth(), c.nWidth) << c.szName;
        EXPECT_EQ(pEdit->GetTextHeight(), c.nHeight) << c.szName;
        EXPECT_EQ(pEdit->GetCaretX(), c.nCaretX) << c.szName;
        EXPECT_EQ(pEdit->GetCaretY(), c.nCaretY) << c.szName;
        pEdit->Release();
    }
}

struct ClickCase {
    const char* szName;
    EditSetup setup;
    const char* szText;
    int x;  // from the text area's left and top
    int y;
    int nCaret;
};

TEST_F(EditTest, AClickPutsTheCaretAtTheNearestPlace)
{
    const ClickCase cases[] = {
        {"left of a line", MULTI, "ab\r\ncde", -2, LINE + 3, 4},
        {"right of a line's end", MULTI, "ab\r\ncde", 90, 3, 2},
        {"below the last line", MULTI, "ab\r\ncde", 90, 40, 7},
        {"nearer the character's start", MULTI, "abc", 8, 3, 1},
        {"nearer the character's end", MULTI, "abc", 10, 3, 2},
        {"inside a word nearer its start", WRAP, "hello world", 40, 3, 6},
        {"inside a word nearer its end", WRAP, "hello world", 60, 3, 11},
        {"inside a word without wrap", MULTI, "hello world", 40, 3, 7},
        {"a wrapped word on the second line", WRAP, "aaaaaaaaaaaa bbbbbbbbbbbb", 70, LINE + 3, 25},
        // The space after a full line hangs on it; the second line begins with the word.
        {"a second line opens on its word", WRAP, "aaaaaaaaaaaaaaaa bbb", 2, LINE + 3, 17},
        {"a pair", ONE, "a" NI "b", 13, 3, 3},
        // A password's mask has a star per byte; the caret still never stands inside a pair.
        {"inside a masked pair", EditSetup{0, 0, 1, 0, 0, 1024}, "a" NI "b", 13, 3, 1},
    };
    for (const ClickCase& c : cases) {
        XEdit* pEdit = Make(c.setup, BOX);
        pEdit->SetCaption(c.szText);
        HoldMods(MOD_CTRL);
        KeyDown(VK_HOME);
        HoldMods(0);
        ASSERT_EQ(pEdit->GetOffsetX(), 0) << c.szName;
        Click(BOX.left + 2 + c.x, BOX.top + 2 + c.y);
        EXPECT_EQ(pEdit->GetCaret(), c.nCaret) << c.szName;
        EXPECT_EQ(pEdit->GetAnchor(), c.nCaret) << c.szName;
        EXPECT_FALSE(pEdit->HasSelection()) << c.szName;
        pEdit->Release();
    }
}

TEST_F(EditTest, DraggingPastTheRightEdgeTakesACharacterPerMoveThenTheEnd)
{
    XEdit* pEdit = Make(ONE, BOX);
    pEdit->SetCaption(std::string(30, 'a').c_str());
    KeyDown(VK_HOME);
    Move(13, 20);
    LDown(13, 20);
    ASSERT_EQ(pEdit->GetCaret(), 0);
    // The client area ends 96 pixels into the text area, at screen x 108.
    const int nEdge = BOX.left + 2 + 96;
    const int expect[] = {1, 2, 3, 4, 5};
    for (int i = 0; i < 5; ++i) {
        Move(nEdge + i, 20, MOUSE_LEFT);
        EXPECT_EQ(pEdit->GetCaret(), expect[i]) << i;
        EXPECT_EQ(pEdit->GetSelStart(), 0);
        EXPECT_EQ(pEdit->GetSelEnd(), expect[i]);
    }
    Move(nEdge + 5, 20, MOUSE_LEFT);
    EXPECT_EQ(pEdit->GetCaret(), 30);
    EXPECT_EQ(pEdit->GetSelEnd(), 30);
    const int x = pEdit->GetCaretX() + pEdit->GetOffsetX();
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 96);
    // Far left selects back to the start, from the same anchor.
    Move(BOX.left - 10, 20, MOUSE_LEFT);
    EXPECT_EQ(pEdit->GetCaret(), 0);
    EXPECT_EQ(pEdit->GetSelEnd(), 0);
    LUp(BOX.left - 10, 20);
}

TEST_F(EditTest, TheWheelScrollsByTheSpareHeightAndBack)
{
    struct Case {
        int nLines;
        std::vector<int> notches;
        std::vector<int> offsets;
    };
    // The client area is 44 high.
    const Case cases[] = {
        {2, {-1, 1}, {44 - 2 * LINE, 0}},
        {10, {-1, -10, 1, 10}, {-16, 44 - 10 * LINE, 44 - 10 * LINE + 16, 0}},
    };
    for (const Case& c : cases) {
        XEdit* pEdit = Make(MULTI, BOX);
        std::string strText = "a";
        for (int i = 1; i < c.nLines; ++i)
            strText += "\r\na";
        pEdit->SetCaption(strText.c_str());
        HoldMods(MOD_CTRL);
        KeyDown(VK_HOME);
        HoldMods(0);
        Move(50, 30);
        for (size_t i = 0; i < c.notches.size(); ++i) {
            EXPECT_EQ(Wheel(c.notches[i], 50, 30), 0);
            EXPECT_EQ(pEdit->GetOffsetY(), c.offsets[i]) << c.nLines << " " << i;
        }
        pEdit->Release();
    }
    // One line does not scroll.
    XEdit* pOne = Make(ONE, BOX);
    EXPECT_EQ(pOne->OnMouseWheel(0, 0, -1, 50, 30), -1);
}

TEST_F(EditTest, TheCaretComesBackIntoViewAQuarterInside)
{
    struct Case {
        int nFrom;  // caret index first scrolled to
        int nTo;
        int nViewX;  // caret x within the client area afterwards
    };
    // Every byte is 6 wide: index n stands at x = 6n.
    const Case cases[] = {
        {0, 16, 72},  // right at the edge: a quarter inside
        {0, 18, 72},  // an overshoot of 12, between q/2 and q
        {0, 20, 72},  // an overshoot of q
        {0, 21, 95},  // beyond q: at the edge
        {40, 22, 24},  // 13 left of the edge: a quarter inside
        {40, 20, 0},   // more than q left: at the edge
        {40, 40, 95},
    };
    for (const Case& c : cases) {
        XEdit* pEdit = Make(ONE, BOX);
        pEdit->SetCaption(std::string(40, 'a').c_str());
        for (int n : {c.nFrom, c.nTo}) {
            pEdit->SetCaret(n);
            pEdit->UpdateCaretPos();
            pEdit->ScrollToCaretX();
        }
        EXPECT_EQ(pEdit->GetCaretX() + pEdit->GetOffsetX(), c.nViewX) << c.nFrom << "->" << c.nTo;
        pEdit->Release();
    }
}

TEST_F(EditTest, EveryCaretPlaceOfALongLineStaysInView)
{
    std::string strText;
    for (int i = 0; i < 12; ++i)
        strText += "ab" NI " cd";
    for (int nWidth : {30, 77, 150}) {
        XEdit* pEdit = Make(ONE, RECT{10, 10, 10 + nWidth, 34});
        pEdit->SetCaption(strText.c_str());
        const int nClient = nWidth - 4;
        auto inView = [&](const char* szWhen) {
            const int x = pEdit->GetCaretX() + pEdit->GetOffsetX();
            EXPECT_GE(x, 0) << nWidth << " " << szWhen << " at " << pEdit->GetCaret();
            EXPECT_LT(x, nClient) << nWidth << " " << szWhen << " at " << pEdit->GetCaret();
        };
        inView("caption");
        KeyDown(VK_HOME);
        inView("home");
        while (pEdit->GetCaret() < static_cast<int>(strText.size())) {
            KeyDown(VK_RIGHT);
            inView("right");
        }
        while (pEdit->GetCaret() > 0) {
            KeyDown(VK_LEFT);
            inView("left");
        }
        KeyDown(VK_END);
        inView("end");
        pEdit->Release();
    }
    // A text shorter than the client area never stays scrolled.
    XEdit* pShort = Make(ONE, BOX);
    pShort->SetCaption(std::string(40, 'a').c_str());
    ASSERT_LT(pShort->GetOffsetX(), 0);
    pShort->SetCaption("abc");
    EXPECT_EQ(pShort->GetOffsetX(), 0);
}

TEST_F(EditTest, TheRoomInsideTheMarginsIsNeverLessThanNoneAndStaysInInt)
{
    struct Case {
        const char* szName;
        RECT rc;
        int nMargin;
        int nRoom;
    };
    const Case cases[] = {
        {"as laid out", BOX, 2, 96},
        {"without a margin", BOX, 0, 100},
        {"narrower than its margins", {10, 10, 13, 58}, 2, 0},
        {"a margin at the top of int", BOX, INT_MAX, 0},
        {"a margin at the bottom of int", BOX, INT_MIN, INT_MAX},
        {"as wide as int", {0, 10, INT_MAX, 58}, 2, INT_MAX - 4},
        {"inside out from end to end of int", {INT_MAX, 58, INT_MIN, 10}, 2, 0},
    };
    for (const Case& c : cases) {
        XEdit* pEdit = Make(WRAP, c.rc);
        pEdit->SetMargin(c.nMargin);
        pEdit->SetCaption(std::string(40, 'a').c_str());
        // Wrapping lays the text out again in the new room and brings the caret into view.
        pEdit->SetAutoWrap(1);
        EXPECT_EQ(pEdit->GetTextWidth(), c.nRoom) << c.szName;
        KeyDown(VK_HOME);
        KeyDown(VK_END);
        pEdit->Release();
    }
}

TEST_F(EditTest, AMarginOrEdgeAtTheEndsOfIntHoldsTheCaretWithinIntAndStillTakesTheMouse)
{
    struct Case {
        const char* szName;
        EditSetup setup;
        RECT rc;
        int nMargin;
        POINT ptCaret;  // on the screen, at the start of the text
    };
    const Case cases[] = {
        {"as laid out", ONE, BOX, 2, {12, 12}},
        {"a margin at the top of int", ONE, BOX, INT_MAX, {INT_MAX, INT_MAX}},
        {"a margin at the bottom of int", ONE, BOX, INT_MIN, {INT_MIN + 10, INT_MIN + 10}},
        {"a margin at the top of int, many lines", MULTI, BOX, INT_MAX, {INT_MAX, INT_MAX}},
        {"a margin at the bottom of int, many lines", MULTI, BOX, INT_MIN, {INT_MIN + 10, INT_MIN + 10}},
        {"from far before the screen", MULTI, {-INT_MAX, -INT_MAX, 100, 50}, 2, {2 - INT_MAX, 2 - INT_MAX}},
        {"to the end of int", ONE, {10, 10, INT_MAX, INT_MAX}, -2, {8, 8}},
    };
    for (const Case& c : cases) {
        XEdit* pEdit = Make(c.setup, c.rc);
        pEdit->SetMargin(c.nMargin);
        pEdit->SetCaption("ab\r\ncd");
        pEdit->SetCaret(0);
        pEdit->UpdateCaretPos();
        pEdit->ScrollToCaretX();
        pEdit->ScrollToCaretY();
        POINT pt;
        pEdit->GetCaretScreenPos(&pt);
        EXPECT_EQ(pt.x, c.ptCaret.x) << c.szName;
        EXPECT_EQ(pt.y, c.ptCaret.y) << c.szName;
        // A press inside, a drag out past every edge and back, and the screen drawn.
        Move(50, 30);
        LDown(50, 30);
        EXPECT_TRUE(pEdit->HasCapture()) << c.szName;
        for (const POINT& ptTo : {POINT{300, 30}, POINT{50, 190}, POINT{-20, -20}, POINT{50, 30}})
            Move(ptTo.x, ptTo.y, MOUSE_LEFT);
        LUp(50, 30);
        EXPECT_LE(pEdit->GetCaret(), 6) << c.szName;
        m_pDesktop->Paint(m_pCanvas);
        pEdit->Release();
    }
}

TEST_F(EditTest, AutoWrapOnASingleLineIsRefusedWithAnErrorLine)
{
    CaptureLog log;
    ILog* pOld = g_pLog;
    g_pLog = &log;
    XEdit* pEdit = Make(ONE, BOX);
    pEdit->SetAutoWrap(1);
    g_pLog = pOld;
    EXPECT_EQ(pEdit->IsAutoWrap(), 0);
    EXPECT_TRUE(log.HasError("ERROR:XEdit::SetAutoWrap, edit is not multi-line mode!"));
    XEdit* pMulti = Make(MULTI, BOX);
    pMulti->SetAutoWrap(1);
    EXPECT_EQ(pMulti->IsAutoWrap(), 1);
    EXPECT_EQ(pMulti->GetTextWidth(), 96);
}

// A bar that writes down what the edit tells it.
class RecordingBar : public IXEditScrollBar {
public:
    void ShowBar(bool b) override { bShown = b; }
    bool IsBarVisible() override { return bShown; }
    bool IsBarEnabled() override { return true; }
    void SetBarRange(int a, int b) override
    {
        nMin = a;
        nMax = b;
    }
    void SetBarVisibleCount(int n) override { nCount = n; }
    void SetBarPos(int n, bool) override { nPos = n; }
    void LayoutBar() override { ++nLayouts; }
    signal1<int>& BarPosChanged() override { return sigPos; }

    bool bShown = false;
    int nMin = -1;
    int nMax = -1;
    int nCount = -1;
    int nPos = -1;
    int nLayouts = 0;
    signal1<int> sigPos;
};

TEST_F(EditTest, AttachedBarsFollowRangeVisibleCountAndPosition)
{
    XEdit* pEdit = Make(MULTI, BOX);
    RecordingBar h;
    RecordingBar v;
    pEdit->SetHScrollBar(&h);
    pEdit->SetVScrollBar(&v);
    EXPECT_EQ(h.nLayouts, 1);
    // 30 bytes wide (180) and 6 lines (72) in a client area of 96 by 44.
    std::string strText = std::string(30, 'a');
    for (int i = 0; i < 5; ++i)
        strText += "\r\nb";
    pEdit->SetCaption(strText.c_str());
    HoldMods(MOD_CTRL);
    KeyDown(VK_HOME);
    HoldMods(0);
    KeyDown(VK_END);
    EXPECT_TRUE(h.bShown);
    EXPECT_EQ(h.nMin, 0);
    EXPECT_EQ(h.nMax, 180 - 96 + 1);
    EXPECT_EQ(h.nCount, 96);
    EXPECT_EQ(h.nPos, -pEdit->GetOffsetX());
    EXPECT_GT(h.nPos, 0);
    EXPECT_TRUE(v.bShown);
    EXPECT_EQ(v.nMax, 72 - 44);
    EXPECT_EQ(v.nCount, 44);
    EXPECT_EQ(v.nPos, 0);
    // The wheel moves the vertical bar, the bars move the view.
    Move(50, 30);
    Wheel(-1, 50, 30);
    EXPECT_EQ(v.nPos, 16);
    h.sigPos.emit(7);
    v.sigPos.emit(24);
    EXPECT_EQ(pEdit->GetOffsetX(), -7);
    EXPECT_EQ(pEdit->GetOffsetY(), -24);
    // A short text hides the vertical bar; a wrapping edit never shows the horizontal one.
    pEdit->SetCaption("a");
    EXPECT_FALSE(v.bShown);
    EXPECT_EQ(v.nMax, 0);
    pEdit->SetMultiLine(1);
    pEdit->SetAutoWrap(1);
    EXPECT_FALSE(h.bShown);
    EXPECT_EQ(h.nMax, 0);
    EXPECT_EQ(h.nCount, 0);
    pEdit->SetHScrollBar(nullptr);
    pEdit->SetVScrollBar(nullptr);
}

TEST_F(EditTest, TurningOnWrapAfterALongCaptionShowsTheLineStarts)
{
    // As the window script does it: the caption first, on a single line, then the flags.
    XEdit* pEdit = Make(ONE, BOX);
    pEdit->SetCaption(std::string(40, 'a').c_str());
    ASSERT_LT(pEdit->GetOffsetX(), 0);
    pEdit->SetMultiLine(1);
    pEdit->SetAutoWrap(1);
    EXPECT_EQ(pEdit->GetOffsetX(), 0);
    KeyDown(VK_END);
    EXPECT_EQ(pEdit->GetOffsetX(), 0);
}

TEST_F(EditTest, RealScrollBarsFollowTheEditAndMoveItsView)
{
    XEdit* pEdit = Make(MULTI, BOX);
    auto* pV = new XScrollBar;
    auto* pH = new XScrollBar;
    pV->SetStyle(1);
    m_pWnd->AddChild(pV);
    m_pWnd->AddChild(pH);
    pV->SetRect(RECT{110, 10, 130, 58});
    pH->SetRect(RECT{10, 58, 110, 78});
    int nEchoes = 0;
    auto countEcho = [&](int) { ++nEchoes; };
    struct Echo : has_slots {
        std::function<void(int)> f;
        void On(int n) { f(n); }
    } echo;
    echo.f = countEcho;
    pV->BarPosChanged().connect(&echo, &Echo::On);
    pH->SetOwner(pEdit);
    pV->SetOwner(pEdit);
    pEdit->SetHScrollBar(pH);
    pEdit->SetVScrollBar(pV);
    // 30 bytes wide (180) and 6 lines (72) in a client area of 96 by 44.
    std::string strText = std::string(30, 'a');
    for (int i = 0; i < 5; ++i)
        strText += "\r\nb";
    pEdit->SetCaption(strText.c_str());
    pEdit->SetFocus();
    HoldMods(MOD_CTRL);
    KeyDown(VK_END);
    HoldMods(0);
    EXPECT_TRUE(pV->IsVisible());
    EXPECT_EQ(pV->GetMin(), 0);
    EXPECT_EQ(pV->GetMax(), 72 - 44);
    EXPECT_EQ(pV->GetVisibleCount(), 44);
    // The edit scrolls by whole lines, past the bar's end; the bar stops at its end.
    EXPECT_EQ(pV->GetPos(), std::min(-pEdit->GetOffsetY(), 72 - 44));
    EXPECT_GT(pV->GetPos(), 0);
    HoldMods(MOD_CTRL);
    KeyDown(VK_HOME);
    HoldMods(0);
    KeyDown(VK_END);
    EXPECT_TRUE(pH->IsVisible());
    EXPECT_EQ(pH->GetMax(), 180 - 96 + 1);
    EXPECT_EQ(pH->GetVisibleCount(), 96);
    EXPECT_EQ(pH->GetPos(), -pEdit->GetOffsetX());
    EXPECT_GT(pH->GetPos(), 0);
    // The edit placing its bars is not heard back as a move.
    EXPECT_EQ(nEchoes, 0);
    // The player's arrow clicks move the view a line each.
    const int nLeftBefore = pH->GetPos();
    Click(15, 68);
    EXPECT_EQ(pH->GetPos(), nLeftBefore - 1);
    EXPECT_EQ(pEdit->GetOffsetX(), -(nLeftBefore - 1));
    const int nTopBefore = pV->GetPos();
    Click(120, 55);
    EXPECT_EQ(pV->GetPos(), nTopBefore + 1);
    EXPECT_EQ(pEdit->GetOffsetY(), -(nTopBefore + 1));
    EXPECT_EQ(nEchoes, 1);
    // A short text hides the vertical bar.
    pEdit->SetCaption("a");
    EXPECT_FALSE(pV->IsVisible());
    EXPECT_EQ(pV->GetMax(), 0);
    pEdit->SetHScrollBar(nullptr);
    pEdit->SetVScrollBar(nullptr);
}

TEST_F(EditTest, DrawingWrapsByWordsAndEveryLineTakesACharacter)
{
    struct Case {
        const char* szRun;
        int nRoom;
        bool bFresh;
        int nBytes;
    };
    const Case cases[] = {
        {"hello world", 40, true, 6},   // the word that does not fit goes down whole
        {"hello world", 96, true, 11},
        // A space that does not fit stays at the line's end: the next line opens on "world".
        {"hello world", 32, true, 6},
        {"hello  world", 32, true, 7},
        {" world", 3, false, 1},
        {"hello", 20, true, 4},         // a word opening the run is cut after the letter past the room
        {"hello", 0, false, 1},
        {NI "ab", 5, true, 2},           // a character wider than a fresh line still takes it
        {NI "ab", 5, false, 0},          // mid-line it goes down to the next one
        {NI "ab", -3, true, 2},
        {"a " NI, 10, false, 2},
        {"", 10, true, 0},
    };
    XEdit* pEdit = Make(WRAP, BOX);
    for (const Case& c : cases)
        EXPECT_EQ(pEdit->FitBytes(c.szRun, c.nRoom, c.bFresh), c.nBytes) << c.szRun << " in " << c.nRoom;

    // An edit narrower than one character still draws its whole text, line by line.
    XEdit* pNarrow = Make(WRAP, RECT{10, 10, 18, 200});
    pNarrow->SetCaption(NI NI "ab" NI);
    pNarrow->Paint(m_pCanvas);
    EXPECT_GT(pNarrow->GetTextHeight(), 4 * LINE);
}

}  // namespace
}  // namespace test
