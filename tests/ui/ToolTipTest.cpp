#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "tests/support/ControlKit.h"

namespace {

using test::Rgb;

class ToolTipTest : public test::ControlTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ControlTest::SetUp());
        m_pTip = XToolTip::CreateShared(m_pDesktop);
        ASSERT_NE(m_pTip, nullptr);
    }
    RECT Box()
    {
        RECT rc;
        m_pTip->GetRect(&rc);
        return rc;
    }
    void ShowAt(const char* szText, int x, int y)
    {
        m_pTip->SetText(szText);
        const POINT pt{x, y};
        m_pTip->Show(&pt);
    }

    XToolTip* m_pTip = nullptr;
};

TEST_F(ToolTipTest, TheBoxFitsItsLinesAndFlipsAwayFromTheRightAndBottomEdges)
{
    struct Case {
        const char* szText;
        POINT pt;
        RECT rc;
    };
    // Five pixels a byte, ten a line, a gap of 2 between lines and a margin of 2 around.
    const Case cases[] = {
        {"abcd", {10, 10}, {10, 10, 34, 24}},
        // Beyond the right edge: the box's own width plus 35 to the left of the point.
        {"abcd", {300, 50}, {241, 50, 265, 64}},
        {"abcd", {50, 190}, {50, 141, 74, 155}},
        // Lines end at CR LF and at a backslash and n; the widest one sets the width.
        {"a\r\nbbb\\ncc", {10, 10}, {10, 10, 29, 48}},
        // A short tag is not measured; a long one is.
        {"[RC]abcd", {10, 10}, {10, 10, 34, 24}},
        {"[:255,000,000,C]abcd", {10, 10}, {10, 10, 114, 24}},
        // An empty text leaves the margins around one line's height.
        {"", {10, 10}, {10, 10, 14, 24}},
        // A two-byte character whose second byte is a backslash does not end the line.
        {"\x81\\nab", {10, 10}, {10, 10, 39, 24}},
    };
    for (const Case& c : cases) {
        // Every case starts from the same small box, so the flip test uses its size.
        m_pTip->SetText("abcd");
        m_pTip->Layout(POINT{0, 0});
        ShowAt(c.szText, c.pt.x, c.pt.y);
        const RECT rc = Box();
        EXPECT_EQ(rc.left, c.rc.left) << c.szText;
        EXPECT_EQ(rc.top, c.rc.top) << c.szText;
        EXPECT_EQ(rc.right, c.rc.right) << c.szText;
        EXPECT_EQ(rc.bottom, c.rc.bottom) << c.szText;
        EXPECT_TRUE(m_pTip->IsVisible());
    }

    // A long line is measured whole; kept on the screen, the right edge wins.
    const std::string strLong(300, 'a');
    ShowAt(strLong.c_str(), 10, 10);
    EXPECT_EQ(Box().right, 320);
    EXPECT_EQ(Box().right - Box().left, 1504);

    // A picture gives the box its size.
    AddPicture("Tip.bmp", 40, 30, 0x07E0);
    m_pTip->Setup(CImageLoader::Get()->Load("Tip.bmp"), "unused", CColor16(), CColor16(), 0);
    const POINT pt{100, 100};
    m_pTip->Show(&pt);
    EXPECT_EQ(Box().right - Box().left, 40);
    EXPECT_EQ(Box().bottom - Box().top, 30);
}

TEST_F(ToolTipTest, TagsSetColourAndAlignmentThatCarryOverToTheNextLines)
{
    struct Line {
        const char* szText;
        int dx;  // from the inner left edge
        uint16_t wColor;
    };
    struct Case {
        const char* szTip;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        // 20 px inside: "abcd" fills it; letters a tag does not know keep what was.
        {"[RC]ab\r\nabcd\r\nx\r\n[gz]yy\\n[W?]r",
         {{"ab", 5, Rgb(255, 0, 0)},
          {"abcd", 0, Rgb(255, 0, 0)},
          {"x", 7, Rgb(255, 0, 0)},
          {"yy", 5, Rgb(0, 255, 0)},
          {"r", 7, Rgb(255, 255, 255)}}},
        // 100 px inside; digits above 255 are held at 255.
        {"abcdefghijklmnopqrst\r\n[:300,000,128,R]q\r\n[:000,000,255,L]s",
         {{"abcdefghijklmnopqrst", 0, Rgb(0, 255, 0)}, {"q", 95, Rgb(255, 0, 128)}, {"s", 0, Rgb(0, 0, 255)}}},
    };
    for (const Case& c : cases) {
        ShowAt(c.szTip, 10, 10);
        // Twice: each drawing starts again from the fore colour, aligned left.
        for (int nRound = 0; nRound < 2; ++nRound) {
            PaintRecorded();
            ASSERT_EQ(m_recorder.texts.size(), c.lines.size()) << c.szTip;
            for (size_t i = 0; i < c.lines.size(); ++i) {
                const test::DrawnText& t = m_recorder.texts[i];
                EXPECT_EQ(t.strText, c.lines[i].szText) << c.szTip << " " << i;
                EXPECT_EQ(t.wColor, c.lines[i].wColor) << c.szTip << " " << i;
                EXPECT_EQ(t.x, 12 + c.lines[i].dx) << c.szTip << " " << i;
                EXPECT_EQ(t.y, 12 + static_cast<int>(i) * 12) << c.szTip << " " << i;
            }
        }
    }
    // A line longer than any fixed buffer is drawn whole.
    const std::string strLong(1100, 'b');
    ShowAt(strLong.c_str(), 0, 0);
    PaintRecorded();
    ASSERT_EQ(m_recorder.texts.size(), 1u);
    EXPECT_EQ(m_recorder.texts[0].strText, strLong);

    ShowAt("abcd", 10, 10);
    PaintRecorded();
    // The frame: four lines, one pixel outside on the left and top, on the right and bottom.
    const RECT rc = Box();
    ASSERT_EQ(m_recorder.lines.size(), 4u);
    const test::DrawnLine frame[4] = {{rc.left - 1, rc.top - 1, rc.right, rc.top - 1, 0},
                                      {rc.right, rc.top - 1, rc.right, rc.bottom + 1, 0},
                                      {rc.right, rc.bottom, rc.left - 1, rc.bottom, 0},
                                      {rc.left - 1, rc.bottom, rc.left - 1, rc.top, 0}};
    for (int i = 0; i < 4; ++i) {
        const test::DrawnLine& l = m_recorder.lines[static_cast<size_t>(i)];
        EXPECT_EQ(l.x1, frame[i].x1) << i;
        EXPECT_EQ(l.y1, frame[i].y1) << i;
        EXPECT_EQ(l.x2, frame[i].x2) << i;
        EXPECT_EQ(l.y2, frame[i].y2) << i;
        EXPECT_EQ(l.wColor, Rgb(130, 110, 76)) << i;
    }
}

TEST_F(ToolTipTest, AHideDelayHidesTheBoxThatLongAfterTheLastShow)
{
    struct Case {
        int nDelay;
        std::vector<std::pair<int, bool>> steps;  // ms to run, then shown or not
    };
    const Case cases[] = {
        {0, {{10000, true}}},
        {3000, {{2900, true}, {200, false}}},
    };
    for (const Case& c : cases) {
        m_pTip->SetHideDelay(c.nDelay);
        ShowAt("abc", 10, 10);
        for (const auto& [nMs, bShown] : c.steps) {
            Tick(static_cast<uint32_t>(nMs));
            EXPECT_EQ(m_pTip->IsVisible(), bShown) << c.nDelay << " after " << nMs;
        }
        m_pTip->Hide();
    }
    // A second show restarts the delay.
    m_pTip->SetHideDelay(3000);
    ShowAt("abc", 10, 10);
    Tick(2000);
    ShowAt("abc", 10, 10);
    Tick(2000);
    EXPECT_TRUE(m_pTip->IsVisible());
    Tick(1100);
    EXPECT_FALSE(m_pTip->IsVisible());
}

TEST_F(ToolTipTest, HidingEmptiesTheBoxSoTheNextShowIsOnlyItsMargins)
{
    m_pTip->Setup(nullptr, "Hello", CColor16(0x102030), CColor16(0xFFFF00), 0);
    const POINT pt{20, 20};
    m_pTip->Show(&pt);
    EXPECT_EQ(std::string(m_pTip->GetCaption()), "Hello");
    EXPECT_EQ(m_pTip->GetForeColor().GetWord(), Rgb(255, 255, 0));
    m_pTip->Hide();
    EXPECT_FALSE(m_pTip->IsVisible());
    EXPECT_EQ(std::string(m_pTip->GetCaption()), "");
    m_pTip->Show(&pt);
    EXPECT_EQ(Box().right - Box().left, 4);
    EXPECT_EQ(Box().bottom - Box().top, 14);
    // A null point shows nothing.
    m_pTip->Hide();
    m_pTip->Show(static_cast<const POINT*>(nullptr));
    EXPECT_FALSE(m_pTip->IsVisible());
}

TEST_F(ToolTipTest, AButtonsTooltipShowsCentredAboveItOnEnterThenFollowsTheMouse)
{
    EXPECT_EQ(m_pDesktop->GetToolTip(), m_pTip);
    EXPECT_FALSE(m_pTip->IsVisible());
    EXPECT_FALSE(m_pTip->IsEnabled());
    EXPECT_FALSE(m_pTip->IsMovable());
    EXPECT_TRUE(m_pTip->GetStyle() & XS_TOPMOST);

    auto* pButton = Make<XButton>("B : button {\n rect = 100, 100, 96, 28\n tooltips = \"Press\"\n}\n");
    ASSERT_NE(pButton, nullptr);
    pButton->OnMouseEnter();
    // "Press" makes a 29 x 14 box: centred over 148 and ending on the button's top.
    EXPECT_TRUE(m_pTip->IsVisible());
    EXPECT_EQ(std::string(m_pTip->GetCaption()), "Press");
    EXPECT_EQ(Box().left, 148 - 14);
    EXPECT_EQ(Box().top, 100 - 14);
    pButton->OnMouseLeave();
    EXPECT_FALSE(m_pTip->IsVisible());

    // Through the mouse: shown on enter, then moved 32 below and right of the pointer.
    Move(120, 110);
    EXPECT_TRUE(m_pTip->IsVisible());
    EXPECT_EQ(Box().left, 152);
    EXPECT_EQ(Box().top, 142);
    Move(10, 10);
    EXPECT_FALSE(m_pTip->IsVisible());
    EXPECT_EQ(std::string(m_pTip->GetCaption()), "");
    // A control without a tooltip of its own shows none, not the last one.
    ASSERT_NE(Make<XLabel>("L : label {\n rect = 0, 150, 100, 20\n caption = \"x\"\n}\n"), nullptr);
    Move(120, 110);
    Move(10, 160);
    EXPECT_FALSE(m_pTip->IsVisible());

    // At the screen's top edge the box is kept on the screen.
    pButton->SetRect(RECT{0, 0, 96, 28});
    pButton->OnMouseEnter();
    EXPECT_EQ(Box().left, 48 - 14);
    EXPECT_EQ(Box().top, 0);
}

TEST_F(ToolTipTest, AControlAtTheEndsOfIntStillGetsItsTooltipOnTheScreen)
{
    struct Case {
        const char* szName;
        RECT rcButton;
        POINT ptBox;
    };
    // "Press" is a 29 x 14 box on a 320 x 200 screen.
    const Case cases[] = {
        {"TopLeft", {INT_MIN, INT_MIN, INT_MIN + 96, INT_MIN + 28}, {0, 0}},
        {"BottomRight", {INT_MAX - 96, INT_MAX - 28, INT_MAX, INT_MAX}, {320 - 29, 200 - 14}},
    };
    for (const Case& c : cases) {
        auto* pButton = Make<XButton>("B : button {\n rect = 0, 0, 96, 28\n tooltips = \"Press\"\n}\n");
        ASSERT_NE(pButton, nullptr);
        pButton->SetRect(c.rcButton);
        pButton->OnMouseEnter();
        EXPECT_EQ(Box().left, c.ptBox.x) << c.szName;
        EXPECT_EQ(Box().top, c.ptBox.y) << c.szName;
        EXPECT_EQ(Box().right - Box().left, 29) << c.szName;
        pButton->OnMouseLeave();
        pButton->Destroy();
    }
}

TEST_F(ToolTipTest, ABoxReachingAnEndOfIntDrawsItsTextAndFrameHeldWithinInt)
{
    struct Case {
        const char* szName;
        RECT rc;
        POINT ptText;
        test::DrawnLine frame[4];
    };
    const Case cases[] = {
        {"down to the end of int",
         {0, 0, 40, INT_MAX},
         {2, 2},
         {{-1, -1, 40, -1, 0}, {40, -1, 40, INT_MAX, 0}, {40, INT_MAX, -1, INT_MAX, 0}, {-1, INT_MAX, -1, 0, 0}}},
        {"from the start of int",
         {INT_MIN, INT_MIN, 40, 30},
         {INT_MIN + 2, INT_MIN + 2},
         {{INT_MIN, INT_MIN, 40, INT_MIN, 0},
          {40, INT_MIN, 40, 31, 0},
          {40, 30, INT_MIN, 30, 0},
          {INT_MIN, 30, INT_MIN, INT_MIN, 0}}},
    };
    for (const Case& c : cases) {
        ShowAt("abcd", 10, 10);
        m_pTip->SetRect(c.rc);
        PaintRecorded();
        const std::vector<test::DrawnText> texts = TextsOf("abcd");
        ASSERT_EQ(texts.size(), 1u) << c.szName;
        EXPECT_EQ(texts[0].x, c.ptText.x) << c.szName;
        EXPECT_EQ(texts[0].y, c.ptText.y) << c.szName;
        ASSERT_EQ(m_recorder.lines.size(), 4u) << c.szName;
        for (int i = 0; i < 4; ++i) {
            const test::DrawnLine& l = m_recorder.lines[static_cast<size_t>(i)];
            EXPECT_EQ(l.x1, c.frame[i].x1) << c.szName << " " << i;
            EXPECT_EQ(l.y1, c.frame[i].y1) << c.szName << " " << i;
            EXPECT_EQ(l.x2, c.frame[i].x2) << c.szName << " " << i;
            EXPECT_EQ(l.y2, c.frame[i].y2) << c.szName << " " << i;
        }
    }
}

TEST_F(ToolTipTest, GenericMovesPutATooltipOfTheGamesWindowsExactlyWhereTheyAreTold)
{
    // A game tooltip window is a movable tooltip of its own; moves other than following the
    // mouse must not add the pointer's offset.
    struct Case {
        const char* szMove;
        bool bDragged;  // else moved off the screen's right and kept on it
        POINT ptLanding;
    };
    const Case cases[] = {{"dragged out and released", true, {40, 50}}, {"kept on the screen", false, {160, 50}}};
    for (const Case& c : cases) {
        auto* pTip = new XToolTip;
        m_pWnd->AddChild(pTip);
        pTip->SetRect(RECT{40, 50, 80, 70});
        pTip->SetMovable(true);
        if (c.bDragged) {
            pTip->OnMouseDown(MOUSE_LEFT, 0, 45, 55);
            pTip->OnMouseMove(MOUSE_LEFT, 0, 445, 55);
            ASSERT_EQ(pTip->GetWidth(), 40);
            pTip->OnMouseUp(MOUSE_LEFT, 0, 445, 55);
        } else {
            pTip->Offset(400, 0);
            pTip->KeepOnScreen();
        }
        RECT rc;
        pTip->GetRect(&rc);
        EXPECT_EQ(rc.left, c.ptLanding.x) << c.szMove;
        EXPECT_EQ(rc.top, c.ptLanding.y) << c.szMove;
        EXPECT_EQ(rc.right - rc.left, 40) << c.szMove;
        pTip->Destroy();
    }
}

// Rich content of its own, never the caption: it measures itself and says when it has any.
class CRichTip : public XToolTip {
public:
    void SetText(const char* szText) override { m_strRich = szText ? szText : ""; }
    void FitToContent() override { SetRect(RECT{m_rcRect.left, m_rcRect.top, m_rcRect.left + 50, m_rcRect.top + 30}); }
    bool HasContent() const override { return !m_strRich.empty(); }
    void Layout(POINT pt) override { MoveTo(pt.x, pt.y); }
    void Hide() override
    {
        m_strRich.clear();
        XControlBase::Show(false);
    }

private:
    std::string m_strRich;
};

TEST_F(ToolTipTest, ADerivedSharedTooltipSizesItselfAndCountsItsOwnContent)
{
    auto* pRich = new CRichTip;
    pRich->SetParent(m_pDesktop);
    pRich->Hide();
    pRich->Enable(false);
    m_pDesktop->SetToolTip(pRich)->Destroy();
    m_pTip = pRich;

    auto* pButton = Make<XButton>("B : button {\n rect = 100, 100, 96, 28\n tooltips = \"Press\"\n}\n");
    ASSERT_NE(pButton, nullptr);
    pButton->OnMouseEnter();
    // Its own 50 x 30, centred over 148 and ending on the button's top.
    EXPECT_TRUE(m_pTip->IsVisible());
    EXPECT_EQ(Box().left, 148 - 25);
    EXPECT_EQ(Box().top, 100 - 30);
    EXPECT_EQ(Box().right - Box().left, 50);
    pButton->OnMouseLeave();

    // Content without a caption still follows the mouse, and goes on leaving.
    Move(120, 110);
    EXPECT_TRUE(m_pTip->IsVisible());
    EXPECT_EQ(Box().left, 152);
    EXPECT_EQ(Box().top, 142);
    Move(10, 10);
    EXPECT_FALSE(m_pTip->IsVisible());
    EXPECT_FALSE(m_pTip->HasContent());
}

}  // namespace
