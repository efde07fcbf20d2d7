// The tooltip windows on the sample window scripts: rules and titled rules in the text, the
// width each kind wraps at, where a tooltip opens near the screen's edges, the equipped goods
// beside goods of the bag, and the comparison seen only with the shared tooltip. Pictures of
// a comparison in each language go to the output folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/Color16.h"
#include "common/GlobalSetting.h"
#include "engine/ResMgr.h"
#include "tests/support/CtlRect.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WndGoodsKit.h"
#include "ui/HtmlView.h"
#include "ui/ItemContainer.h"
#include "ui/RichLine.h"
#include "wnd/ToolTipMaker.h"
#include "wnd/ToolTipWnd.h"
#include "wnd/WndMgr.h"

namespace test {
namespace {

// Container index of the hero as well as his class: goods put in container MAGE are worn by him.
constexpr int32_t MAGE = 2;
constexpr int32_t RING_1 = 5601;  // any class's; worn in places 5 and 6
constexpr int32_t RING_2 = 5602;
constexpr int32_t RING_3 = 5603;
constexpr int32_t LONGSWORD_1 = 1001;  // the knight's
constexpr int32_t RING_PLACES[] = {5, 6};
// Converted to the screen's 16-bit form, so that it can be compared directly with what Pixel
// returns.
const uint16_t RULE_COLOUR = CColor16(0xC2A78C).GetWord();

// A text of that many short lines, for a tooltip taller than the screen.
std::string ManyLines(int nLines)
{
    std::string str;
    for (int i = 0; i < nLines; ++i)
        str += "<text>line " + std::to_string(i) + "</text>\n";
    return str;
}

// Works on the shared tooltip, window 20, and the two comparison windows, 21 and 22, which
// ShowToolTip fills when goods of the bag have worn counterparts. Tests either set a text on the
// shared window directly or go through ShowToolTip as the controls do, then look at rectangles and
// drawn pixels.
class ToolTipWndTest : public WndGoodsTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WndGoodsTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartWindows());
        g_GlobalSetting.m_lHeroIndex = MAGE;
        m_pTip = g_pWndMgr->GetToolTipWnd(20);
        ASSERT_NE(m_pTip, nullptr);
    }
    // The windows of another script with its face, in its language, with the tables again.
    void RestartIn(const char* szScript, const char* szFace, int32_t lLanguage)
    {
        // The order matters: the old windows go first, then the desktop is started on the new
        // script and the tables are read, and only then does Init build the windows. The tooltip
        // has to be fetched again afterwards, since the old pointer belongs to the windows
        // released here.
        g_pWndMgr->Release();
        IResScript* pScript = g_pResMgr->OpenResScript(szScript, 0, "");
        ASSERT_NE(pScript, nullptr) << szScript;
        ASSERT_NO_FATAL_FAILURE(StartDesktop(pScript, szFace));
        ASSERT_NO_FATAL_FAILURE(ReadTables(lLanguage));
        ASSERT_TRUE(g_pWndMgr->Init());
        m_pTip = g_pWndMgr->GetToolTipWnd(20);
        ASSERT_NE(m_pTip, nullptr);
    }
    // A ring in the bag and a ring in each of the hero's ring places.
    CGoods* RingsToCompare(int nWorn)
    {
        // Place 5 gets RING_2 with defense 4, place 6 RING_3 with defense 5, and the bag's ring
        // has 2, so the three texts differ. nWorn may be 2 at most, the number of ring places.
        for (int i = 0; i < nWorn; ++i)
            Put(MAGE, RING_PLACES[i], MakeGoods(i ? RING_3 : RING_2, 0, static_cast<uint16_t>(4 + i), 20));
        return Put(BAG, 0, MakeGoods(RING_1, 0, 2, 10));
    }
    // Passes 0 as the argument, so the shared tooltip shows the goods as not worn. rcBox is the
    // rectangle of the control the tooltip is to stand beside.
    void ShowGoods(CGoods* pGoods, const RECT& rcBox)
    {
        g_pWndMgr->ShowToolTip(pGoods, 0, rcBox, static_cast<int32_t>(ToolTipKind::Goods));
    }

    // Fetched from the window manager and never destroyed here; RestartIn replaces it.
    CToolTipWnd* m_pTip = nullptr;
};

// A line is a rule when it begins with three dashes, whatever follows them, or when it opens with
// a brace and ends with the closing one. The title is the part up to "|", or all of it without
// one. A space before the dashes, text after the brace or a brace left open keeps it ordinary
// text.
TEST_F(ToolTipWndTest, LinesOfThreeDashesAndTitlesInBracesBecomeRules)
{
    struct Case {
        const char* szText;
        // A rule without a title counts as an empty string, so {""} means one bare rule and {}
        // means no rule at all.
        std::vector<std::string> titles;  // one per rule
    };
    const Case cases[] = {
        {"---", {""}},
        {"------ and more", {""}},
        {"{Stats|anything}", {"Stats"}},
        {"{Stats}", {"Stats"}},
        {"{}", {""}},
        {"{|after}", {""}},
        {"{Stats}more", {}},
        {"{Stats", {}},
        {"--x", {}},
        {" ---", {}},
        {"<text>Top</text>\n---\n{Set|x}", {"", "Set"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szText);
        m_pTip->SetTextEx(c.szText, -1);
        EXPECT_EQ(m_pTip->GetRuleTitles(), c.titles);
        XItemContainer* pText = m_pTip->GetView()->GetContainer();
        // An ASSERT, because the loop below indexes the positions by the number of titles.
        ASSERT_EQ(m_pTip->GetRuleYs().size(), c.titles.size());
        // Each rule lies where the text had reached when it came, the first below the start.
        for (size_t i = 0; i < c.titles.size(); ++i) {
            const int nLine = pText->GetLineCount() - static_cast<int>(c.titles.size() - i);
            // A rule on the very first line has no text above it and lies at 10; a later one takes
            // the top of its line.
            const int nExpected = nLine == 0 ? 10 : pText->GetLine(nLine)->GetTop();
            EXPECT_EQ(m_pTip->GetRuleYs()[i], nExpected) << "rule " << i;
        }
    }
}

// Reads the dashes back from the drawn screen. They are six pixels long with one pixel between
// them, so the pattern repeats every 7 pixels.
TEST_F(ToolTipWndTest, ARuleIsDashedAcrossTheWindowAfterItsTitle)
{
    const POINT pt{200, 200};
    for (const char* szText : {"---", "{Stats}"}) {
        SCOPED_TRACE(szText);
        m_pTip->SetTextEx(szText, 200);
        m_pTip->Show(&pt);
        DrawScreen();
        const RECT rc = RectOf(m_pTip);
        const int nFontH = m_pTip->GetFont()->GetHeight();
        // The text starts 15 pixels below the window's top, and the dashes run through the middle
        // of the line, half a font height below the rule's own position.
        const int y = rc.top + 15 + m_pTip->GetRuleYs()[0] + nFontH / 2;
        const int nTitleW = m_pTip->GetRuleTitles()[0].empty() ? 0 : m_pTip->GetFont()->GetTextWidth("Stats");
        // Dashes start 5 pixels in from the window's edge, further left than the text, and a title
        // pushes them on by its drawn width.
        int x = rc.left + 5 + nTitleW;
        EXPECT_EQ(Pixel(x, y), RULE_COLOUR) << "the first dash starts after the title";
        EXPECT_EQ(Pixel(x + 5, y), RULE_COLOUR);
        EXPECT_NE(Pixel(x + 6, y), RULE_COLOUR) << "a gap";
        EXPECT_EQ(Pixel(x + 7, y), RULE_COLOUR) << "the next dash";
        // Walks to the last dash that still ends before the right edge less 2. In a window 225
        // wide without a title, x goes 5, 12 and so on up to 215, whose dash ends at 220; the next
        // would start at 222 and must not be there.
        while (x + 7 + 5 < rc.right - 2)
            x += 7;
        EXPECT_EQ(Pixel(x + 5, y), RULE_COLOUR) << "the last dash";
        EXPECT_NE(Pixel(x + 7, y), RULE_COLOUR) << "none past the right edge's room";
    }
}

// A window is 25 pixels wider than its text, so wrapping at 300 gives 325 and at 400 gives 425.
// The language matters for plain texts only: in Chinese they stay on one line.
TEST_F(ToolTipWndTest, SkillsWrapAt300PlainTextsAt400InEnglishOnlyAndGoodsNever)
{
    AddSkillLevel(7, "Fire Rain", std::string(60, 'a').append(" ").append(std::string(60, 'b')).c_str(), "x", 1);
    const std::string strLong =
        "A plain tooltip long enough to run past four hundred pixels when it is drawn in "
        "the twelve point face of the game";
    const ST_SkillTip skill{7, 1, 0, 0};
    const RECT rcBox{600, 200, 638, 238};
    struct Case {
        const char* szWhy;
        int32_t lLanguage;
        // Holds lambdas that capture the locals by reference, so the text is made when the loop
        // calls it, after the language has been set.
        std::function<void()> set;
        int nWidth;  // -1: no wrapping, the widest line's
    };
    const Case cases[] = {
        {"a skill", 0, [&] { g_pWndMgr->ShowToolTip(&skill, 0, rcBox, 1); }, 325},
        {"a skill in Chinese", 1, [&] { g_pWndMgr->ShowToolTip(&skill, 0, rcBox, 1); }, 325},
        {"a plain text", 0, [&] { m_pTip->SetText(strLong.c_str()); }, 425},
        {"a plain text in Chinese", 1, [&] { m_pTip->SetText(strLong.c_str()); }, -1},
        {"goods", 0, [&] { ShowGoods(Put(BAG, 0, MakeGoods(LONGSWORD_1, 9)), rcBox); }, -1},
        {"a short unwrapped text is 30 wide at least", 0, [&] { m_pTip->SetTextEx("<text>a</text>", -1); }, 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        // Has to come before set(), because a plain text picks its wrapping by the language at the
        // time it is set.
        g_GlobalSetting.m_lLanguage = c.lLanguage;
        c.set();
        XItemContainer* pText = m_pTip->GetView()->GetContainer();
        const RECT rc = RectOf(m_pTip);
        if (c.nWidth > 0) {
            EXPECT_EQ(rc.right - rc.left, c.nWidth);
        } else {
            // One line per fact, as wide as the widest.
            int nWidest = 0;
            for (int i = 0; i < pText->GetLineCount(); ++i)
                nWidest = std::max(nWidest, pText->GetLine(i)->GetUsedWidth());
            // The 25 is made up of 15 pixels left of the text and 10 right of it; the height below
            // adds the same 25.
            EXPECT_EQ(rc.right - rc.left, 25 + nWidest);
            // Unwrapped texts have a minimum width of 30. A wider line here shows that the width
            // came from the text and not from that minimum.
            EXPECT_GT(nWidest, 30);
        }
        EXPECT_EQ(rc.bottom - rc.top, 25 + pText->GetLayoutHeight());
        // The frame covers the window, the text stands 15 pixels in.
        const RECT rcFrame = RectOf(m_pTip->GetChild(CToolTipWnd::FRAME_ID));
        EXPECT_TRUE(EqualRect(&rcFrame, &rc));
        const RECT rcText = RectOf(pText);
        EXPECT_EQ(rcText.left, rc.left + 15);
        EXPECT_EQ(rcText.top, rc.top + 15);
        // Empties the bag, so the sword of the goods case doesn't stay behind in place 0.
        g_pUserMgr->GetContainer(BAG)->Clear();
    }
}

// The two directions are handled differently. Too far right, the tooltip flips to the other side
// of the point and ends at it; too far down, it only moves up until its bottom meets the screen's.
// One taller than the screen starts at 0, so its beginning can be read.
TEST_F(ToolTipWndTest, ATooltipStaysOnTheScreenOpeningLeftAtTheRightEdge)
{
    struct Case {
        const char* szWhy;
        std::string strText;
        POINT pt;
        bool bLeftOfPoint;  // else at the point's x, or 0
        bool bUpToFit;      // else at the point's y, or 0
    };
    const Case cases[] = {
        {"room", "<text>Sword</text>", {300, 200}, false, false},
        {"the right edge", "<text>Sword</text>", {1010, 200}, true, false},
        {"the bottom edge", "<text>Sword</text>\n<text>of the gate</text>", {300, 590}, false, true},
        {"both", "<text>Sword</text>", {1020, 599}, true, true},
        {"taller than the screen", ManyLines(60), {300, 100}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        m_pTip->SetTextEx(c.strText.c_str(), -1);
        // The size is known as soon as the text is set, before the window is shown, and Show needs
        // it to decide where the window fits.
        const int w = m_pTip->GetWidth();
        const int h = m_pTip->GetHeight();
        m_pTip->Show(&c.pt);
        EXPECT_TRUE(m_pTip->IsVisible());
        const RECT rc = RectOf(m_pTip);
        EXPECT_EQ(rc.left, c.bLeftOfPoint ? c.pt.x - w : c.pt.x);
        // For a text taller than the screen SCREEN_H - h is negative, so the inner min picks it
        // and the outer max lifts it to 0. LONG is spelled out because the point's y and the
        // height have different types, which min and max wouldn't accept together.
        EXPECT_EQ(rc.top, c.bUpToFit ? SCREEN_H - h : std::max<LONG>(0, std::min<LONG>(c.pt.y, SCREEN_H - h)));
        EXPECT_GE(rc.top, 0) << "never above the screen";
        // The text moves with its window.
        EXPECT_EQ(RectOf(m_pTip->GetView()->GetContainer()).left, rc.left + 15);
        EXPECT_EQ(RectOf(m_pTip->GetView()->GetContainer()).top, rc.top + 15);
    }
    const RECT rcBefore = RectOf(m_pTip);
    // Shown without a point, the tooltip keeps the place it had, here that of the last case.
    m_pTip->Show(nullptr);
    const RECT rcAfter = RectOf(m_pTip);
    EXPECT_TRUE(EqualRect(&rcBefore, &rcAfter)) << "no point, no move";
}

// The delay runs from the latest Show, not from the first one or from SetHideDelay.
TEST_F(ToolTipWndTest, AHideDelayHidesTheTooltipThatLongAfterItsLastShow)
{
    const POINT pt{300, 200};
    m_pTip->SetTextEx("<text>Sword</text>", -1);
    m_pTip->SetHideDelay(0);
    m_pTip->Show(&pt);
    Tick(10000);
    EXPECT_TRUE(m_pTip->IsVisible()) << "0 stays until hidden";
    m_pTip->SetHideDelay(3000);
    m_pTip->Show(&pt);
    Tick(2000);
    m_pTip->Show(&pt);
    // By now 4900 have passed since the first show but only 2900 since the second, so a delay of
    // 3000 that hadn't started again would already have hidden the window. The 200 that follow
    // make it 3100.
    Tick(2900);
    EXPECT_TRUE(m_pTip->IsVisible()) << "a second show starts the delay again";
    Tick(200);
    EXPECT_FALSE(m_pTip->IsVisible());
}

// The tooltip lines up with the control's top and touches its left side. With a control only 4
// pixels from the screen's left edge there is no room, and it goes to the right side instead.
TEST_F(ToolTipWndTest, ShowToolTipStandsLeftOfTheControlOrRightAndHidesForNoText)
{
    AddSkillLevel(7, "Fire Rain", "Calls fire", "Burns", 1);
    CGoods* pSword = Put(BAG, 3, MakeGoods(LONGSWORD_1, 9));
    const ST_SkillTip skill{7, 1, 0, 0};
    // Skill 8 is never added, so its tooltip text is empty.
    const ST_SkillTip noSkill{8, 1, 0, 0};
    struct Case {
        const char* szWhy;
        const void* pObject;
        int32_t lKind;
        RECT rcCtrl;
        bool bShown;
        bool bLeft;  // else right of the control
    };
    const Case cases[] = {
        {"room on the left", pSword, 2, {600, 200, 638, 238}, true, true},
        {"none on the left", pSword, 2, {4, 300, 42, 338}, true, false},
        {"a skill", &skill, 1, {600, 200, 638, 238}, true, true},
        {"no goods", nullptr, 2, {600, 200, 640, 240}, false, false},
        {"a skill the tables lack", &noSkill, 1, {600, 200, 640, 240}, false, false},
        {"kind 0", pSword, 0, {600, 200, 640, 240}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        // Left shown by the case before, as the mouse moves from control to control.
        const POINT pt{100, 100};
        // Without an earlier tooltip on screen, the cases that expect none would pass even if
        // ShowToolTip did nothing; here it has to hide the old one.
        m_pTip->SetTextEx("<text>before</text>", -1);
        m_pTip->Show(&pt);

        g_pWndMgr->ShowToolTip(c.pObject, 0, c.rcCtrl, c.lKind);
        EXPECT_EQ(m_pTip->IsVisible(), c.bShown);
        if (!c.bShown)
            continue;
        const RECT rc = RectOf(m_pTip);
        EXPECT_EQ(rc.top, c.rcCtrl.top);
        if (c.bLeft)
            EXPECT_EQ(rc.right, c.rcCtrl.left);
        else
            EXPECT_EQ(rc.left, c.rcCtrl.right);
    }
}

// The windows stand in a chain: 21 beside the shared tooltip, 22 beside 21, all with the same top.
// Leftward they touch. Rightward a gap separates the shared tooltip from 21, while 22 touches 21.
// As many are shown as there are rings worn.
TEST_F(ToolTipWndTest, GoodsOfTheBagStandBesideWhatTheHeroWearsInTheirPlaces)
{
    struct Case {
        const char* szWhy;
        int nWorn;
        RECT rcBox;
        int nShown;
        bool bRightward;
    };
    const Case cases[] = {
        {"room on the left", 2, {600, 200, 638, 238}, 2, false},
        {"at the left edge: to the right, a gap away", 2, {4, 300, 42, 338}, 2, true},
        {"one ring worn", 1, {600, 200, 638, 238}, 1, false},
        {"none worn", 0, {600, 200, 638, 238}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        // Both containers are emptied, because a ring left from the case before would raise the
        // number of comparisons.
        for (int32_t i : {MAGE, BAG})
            g_pUserMgr->GetContainer(i)->Clear();
        CGoods* pRing = RingsToCompare(c.nWorn);
        ASSERT_NE(pRing, nullptr);
        ShowGoods(pRing, c.rcBox);
        ASSERT_TRUE(m_pTip->IsVisible());
        CToolTipWnd* compares[] = {g_pWndMgr->GetToolTip2(), g_pWndMgr->GetToolTip3()};
        const RECT rcMain = RectOf(m_pTip);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i ? "22" : "21");
            EXPECT_EQ(compares[i]->IsVisible(), i < c.nShown);
            if (i >= c.nShown)
                continue;
            const RECT rc = RectOf(compares[i]);
            // The neighbour each window is measured against: the shared tooltip for the first, the
            // first comparison for the second.
            const RECT rcBeside = i ? RectOf(compares[0]) : rcMain;
            EXPECT_EQ(rc.top, rcMain.top);
            if (c.bRightward)
                EXPECT_EQ(rc.left, rcBeside.right + (i ? 0 : CToolTipWnd::COMPARE_GAP));
            else
                EXPECT_EQ(rc.right, rcBeside.left);
            // The worn goods' tooltip, marked as worn, unwrapped.
            auto* pProbe = new CToolTipWnd;
            // Builds the expected text apart from the manager, with 1 for worn and -1 for no
            // wrapping, in a window of its own. Equal width and height stand in for comparing the
            // texts, and the window is destroyed here because the test made it.
            pProbe->SetTextEx(CToolTipMaker::Build(g_pUserMgr->GetContainer(MAGE)->GetGoods(RING_PLACES[i]), 1, 2), -1);
            EXPECT_EQ(compares[i]->GetWidth(), pProbe->GetWidth());
            EXPECT_EQ(compares[i]->GetHeight(), pProbe->GetHeight());
            pProbe->Destroy();
        }
    }
}

// Each case lacks one thing a comparison needs: the right class, goods that lie in the bag, or
// something worn in their places by the current hero. The shared tooltip must appear all the same.
TEST_F(ToolTipWndTest, NothingIsComparedButGoodsOfTheBagTheCurrentHeroMayWear)
{
    // Gives the mage a ring to compare with, so a missing comparison is due to the case and not to
    // empty places. The knight wears a longsword for the same reason: a bag's longsword must not
    // be set against another hero's.
    Put(MAGE, 5, MakeGoods(RING_2, 0, 4));
    Put(0, 0, MakeGoods(LONGSWORD_1, 3));
    struct Case {
        const char* szWhy;
        int32_t lContainer, lLocation, lId;
        int32_t lHero;
        int32_t lKind;
    };
    const Case cases[] = {
        {"the bag's, another class's", BAG, 0, LONGSWORD_1, MAGE, 2},
        {"worn already", MAGE, 6, RING_1, MAGE, 2},
        {"another hero, nothing worn there", BAG, 1, RING_1, 1, 2},
        {"in no container", -1, 0, RING_1, MAGE, 2},
    };
    const RECT rcBox{600, 200, 638, 238};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        g_GlobalSetting.m_lHeroIndex = c.lHero;
        CGoods* pGoods = MakeGoods(c.lId, 1);
        // A container of -1 leaves the goods outside all containers; otherwise the rest of the
        // case uses what Put returns.
        if (c.lContainer >= 0)
            pGoods = Put(c.lContainer, c.lLocation, pGoods);
        ASSERT_NE(pGoods, nullptr);
        ShowGoods(pGoods, rcBox);
        EXPECT_TRUE(m_pTip->IsVisible());
        EXPECT_FALSE(g_pWndMgr->GetToolTip2()->IsVisible());
        EXPECT_FALSE(g_pWndMgr->GetToolTip3()->IsVisible());
        // A skill never compares, and hides the goods' comparison.
        g_GlobalSetting.m_lHeroIndex = MAGE;
        // Place 10 isn't used by the cases. Seeing the comparison first gives the skill's tooltip
        // something to hide, so the check after it means something.
        CGoods* pRing = Put(BAG, 10, MakeGoods(RING_3));
        ShowGoods(pRing, rcBox);
        EXPECT_TRUE(g_pWndMgr->GetToolTip2()->IsVisible());
        AddSkillLevel(7, "Fire Rain", "Calls fire", "Burns", 1);
        const ST_SkillTip skill{7, 1, 0, 0};
        g_pWndMgr->ShowToolTip(&skill, 0, rcBox, 1);
        EXPECT_FALSE(g_pWndMgr->GetToolTip2()->IsVisible());
        IMapThing::Destroy(pRing);
        // Goods that went into no container are the test's to destroy; the others stay where they
        // were put.
        if (c.lContainer < 0)
            IMapThing::Destroy(pGoods);
        // The loop adds skill 7 anew each time, and without clearing, each round would add one
        // more level to it.
        m_pSkillMgr->ClearScripts();
    }
}

// The comparison keeps its own visible flag when the shared tooltip is hidden but is no longer
// drawn, so IsVisible alone doesn't tell what the player sees. The test therefore counts pixels.
TEST_F(ToolTipWndTest, TheComparisonIsSeenOnlyBesideTheSharedTooltip)
{
    CGoods* pRing = RingsToCompare(2);
    ShowGoods(pRing, RECT{600, 200, 638, 238});
    CToolTipWnd* pTip2 = g_pWndMgr->GetToolTip2();
    ASSERT_TRUE(pTip2->IsVisible());
    const RECT rc2 = RectOf(pTip2);
    // Counts the pixels that differ from the background inside the first comparison's rectangle.
    // The rectangle is taken once, so both counts cover the same area.
    auto drawn = [&] {
        int nDrawn = 0;
        for (int y = rc2.top; y < rc2.bottom; ++y)
            for (int x = rc2.left; x < rc2.right; ++x)
                nDrawn += Pixel(x, y) != BACK;
        return nDrawn;
    };
    DrawScreen();
    // More than half the area must be painted, which a few stray pixels or the text alone wouldn't
    // reach.
    EXPECT_GT(drawn(), (rc2.right - rc2.left) * (rc2.bottom - rc2.top) / 2);
    // The mouse leaves the box: the shared tooltip goes, and the comparison with it.
    m_pTip->Show(false);
    EXPECT_TRUE(pTip2->IsVisible());
    DrawScreen();
    EXPECT_EQ(drawn(), 0);
}

// Runs the whole path once per language, each with its own window script and face, and saves a
// picture beside the checks.
TEST_F(ToolTipWndTest, BagGoodsBesideTwoWornPaintInEachLanguage)
{
    struct Sample {
        const char* szScript;
        const char* szFace;
        int32_t lLanguage;
        const char* szShot;
    };
    const Sample samples[] = {{"Window_EN.res", "01.ttf", 0, "tooltip_compare.bmp"},
                              {"Window_CH.res", "02.ttf", 1, "tooltip_compare_ch.bmp"}};
    ASSERT_NO_FATAL_FAILURE(LoadTitleMap());
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.szShot);
        ASSERT_NO_FATAL_FAILURE(RestartIn(s.szScript, s.szFace, s.lLanguage));
        // The rings of the sample before must go, or the new ones would be put into places already
        // taken.
        for (int32_t i : {MAGE, BAG})
            g_pUserMgr->GetContainer(i)->Clear();
        g_pUserMgr->SetHeroLv(MAGE, 12);
        CGoods* pRing = RingsToCompare(2);
        ASSERT_NE(pRing, nullptr);
        ShowGoods(pRing, RECT{700, 250, 738, 288});
        // Window 22 is shown only when both rings are compared, so this one check covers the pair
        // before the picture is saved.
        ASSERT_TRUE(g_pWndMgr->GetToolTip3()->IsVisible());
        DrawScreen();
        EXPECT_TRUE(m_pCanvas->SaveToFile((std::string(OutputFolder()) + "/" + s.szShot).c_str()));
        // Each window's text is drawn inside it: the bonus lines are white.
        auto bright = [](uint16_t w) { return (w >> 11) >= 24 && ((w >> 5) & 63) >= 48 && (w & 31) >= 24; };
        // The test for a bright pixel splits the 16-bit value into 5 bits red, 6 green and 5 blue
        // and wants about three quarters of each. White gives 31, 63, 31 and passes; the orange of
        // the worn mark has no blue and fails, so only near-white text is counted.
        for (CToolTipWnd* pTip : {m_pTip, g_pWndMgr->GetToolTip2(), g_pWndMgr->GetToolTip3()}) {
            const RECT rc = RectOf(pTip);
            int nLit = 0;
            // Stays inside the margins, 15 at the left and top and 10 at the right and bottom, so
            // the frame's own pixels don't count as text.
            for (int y = rc.top + 15; y < rc.bottom - 10; ++y)
                for (int x = rc.left + 15; x < rc.right - 10; ++x)
                    nLit += bright(Pixel(x, y));
            EXPECT_GT(nLit, 20) << pTip->GetID();
        }
    }
}

}  // namespace
}  // namespace test
