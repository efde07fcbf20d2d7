/*
 * Drives a page view over small pages written to a temporary folder and checks its history,
 * bookmarks, failed loads, clicked links and creation from a window script. The fixture makes that
 * folder the current one, so the relative base path Help resolves there, and sends UI errors to
 * m_log for the tests to read. Tests act through the view's own calls or simulated mouse events,
 * then look at the text, page path, history or scroll position. A clicked link loads its page at a
 * later mouse event, not during the click.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/CaptureLog.h"
#include "tests/support/SamplePacks.h"
#include "tests/support/TempDir.h"
#include "tests/support/BarTestKit.h"
#include "ui/FontCreate.h"
#include "ui/HtmlView.h"
#include "ui/ItemContainer.h"
#include "ui/RichItem.h"
#include "ui/RichLine.h"
#include "ui/TextScrollBar.h"
#include "ui/UIHelpers.h"
#include "ui/WndSysHelper.h"

namespace test {
namespace {

using Lines = std::vector<std::string>;

// Lines of plain text, one page line each.
std::string Filler(const std::string& strWord, int nCount)
{
    std::string str;
    // The count fixes how many lines a page gains, which the tests rely on to know a mark's line:
    // Filler("b", 3) gives b0, b1 and b2, each with its newline.
    for (int i = 0; i < nCount; ++i)
        str += strWord + std::to_string(i) + "\n";
    return str;
}

class HtmlViewTest : public BarTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BarTest::SetUp());
        ASSERT_TRUE(SamplePacksMade());
        ASSERT_TRUE(OpenSamplePacks(m_pEngine));
        XFontCreate::Get()->SetFaceName("01.ttf");
        SetUIServices(&m_log, nullptr, nullptr, nullptr);
        // This file exists just outside Help, so the cases that climb out to it cannot fail merely
        // because it is missing.
        m_dir.Write("x.txt", "outside\n");
        m_dir.Write("Help/A.txt", "Page A\n<link u=\"B.txt#mark\">to B</link>\n");
        m_dir.Write("Help/B.txt", "Page B\n" + Filler("b", 30) + "<bookmark m=\"mark\">Mark</bookmark>\n" + Filler("c", 30));
        m_dir.Write("Help/C.txt", "Page C\r\n");
        m_pView = Put(new XHtmlView, RECT{10, 10, 210, 110});
        m_pView->SetBasePath("Help");
    }
    void TearDown() override
    {
        // The services were given the address of m_log, a member of this fixture, so they are
        // reset before it is destroyed.
        SetUIServices(nullptr, nullptr, nullptr, nullptr);
        BarTest::TearDown();
    }

    // The first text of the page shown: its first line's first item.
    std::string FirstText() const
    {
        // A page without lines or items gives an empty string, and a first item that is not text
        // gives [img], so a wrong page fails the comparison instead of reaching through a null
        // pointer.
        XItemContainer* pContainer = m_pView->GetContainer();
        if (pContainer->GetLineCount() == 0 || pContainer->GetLine(0)->GetItemCount() == 0)
            return "";
        auto* pText = dynamic_cast<XItemText*>(pContainer->GetLine(0)->GetItem(0));
        return pText ? pText->GetText() : "[img]";
    }

    // Must stay above m_cwd, which is built from its path; m_cwd is then also destroyed first,
    // while the folder object still exists.
    TempDir m_dir;
    ScopedCurrentDir m_cwd{m_dir.Path()};
    CaptureLog m_log;
    XHtmlView* m_pView = nullptr;
};

TEST_F(HtmlViewTest, HistoryGoesBackAndForwardAndANewPageDropsTheOnesAhead)
{
    enum Step { NAVIGATE, BACK, FORWARD };
    struct Case {
        Step step;
        const char* szTarget;
        const char* szShown;
        Lines history;
        int nIndex;
        bool bCanBack;
        bool bCanForward;
        bool bScrolled;
    };
    // The rows build on each other, so their order matters. After the second BACK the index is 0
    // with B.txt#mark ahead; navigating to C.txt drops that entry and leaves A.txt and C.txt at
    // index 1. The last FORWARD has nothing ahead and must change nothing.
    const Case cases[] = {
        {NAVIGATE, "A.txt", "Page A", {"A.txt"}, 0, false, false, false},
        {NAVIGATE, "B.txt#mark", "Page B", {"A.txt", "B.txt#mark"}, 1, true, false, true},
        {BACK, nullptr, "Page A", {"A.txt", "B.txt#mark"}, 0, false, true, false},
        {FORWARD, nullptr, "Page B", {"A.txt", "B.txt#mark"}, 1, true, false, true},
        {BACK, nullptr, "Page A", {"A.txt", "B.txt#mark"}, 0, false, true, false},
        {NAVIGATE, "C.txt", "Page C", {"A.txt", "C.txt"}, 1, true, false, false},
        {FORWARD, nullptr, "Page C", {"A.txt", "C.txt"}, 1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.szShown) + " at " + std::to_string(c.nIndex));
        if (c.step == NAVIGATE)
            EXPECT_TRUE(m_pView->Navigate(c.szTarget));
        else if (c.step == BACK)
            EXPECT_TRUE(m_pView->Back());
        else
            m_pView->Forward();
        EXPECT_EQ(FirstText(), c.szShown);
        EXPECT_EQ(m_pView->GetHistory(), c.history);
        EXPECT_EQ(m_pView->GetHistoryIndex(), c.nIndex);
        EXPECT_EQ(m_pView->CanBack(), c.bCanBack);
        EXPECT_EQ(m_pView->CanForward(), c.bCanForward);
        // The history entry keeps its #mark part, so going forward to B.txt scrolls to the mark
        // again, while A.txt and C.txt are shown from the top.
        EXPECT_EQ(m_pView->GetContainer()->GetScrollY() != 0, c.bScrolled);
    }
    EXPECT_TRUE(m_log.errors.empty());
}

TEST_F(HtmlViewTest, ABookmarkNamedTwiceInAPageKeepsItsFirstLine)
{
    m_dir.Write("Help/Twice.txt", Filler("a", 10) + "<bookmark m=\"m\">first</bookmark>\n" + Filler("b", 20) +
                                      "<bookmark m=\"m\">second</bookmark>\n" + Filler("c", 30));
    ASSERT_TRUE(m_pView->LoadFile("Twice.txt"));
    XItemContainer* pContainer = m_pView->GetContainer();
    pContainer->ScrollToLine(31);
    const int nSecond = pContainer->GetScrollY();
    pContainer->ScrollToLine(10);
    const int nFirst = pContainer->GetScrollY();
    // If both marks scrolled to the same place, the test could not tell which one was used.
    ASSERT_NE(nFirst, nSecond);
    // Back to the top, so that the position checked next can come only from the jump to the mark.
    pContainer->ScrollToLine(0);
    m_pView->LoadPage("#m");
    EXPECT_EQ(pContainer->GetScrollY(), nFirst);
    // A mark of another page, or none at all, leaves the text where it is.
    for (const char* szTarget : {"#mark", "#"}) {
        m_pView->LoadPage(szTarget);
        EXPECT_EQ(pContainer->GetScrollY(), nFirst) << szTarget;
    }
}

TEST_F(HtmlViewTest, APageThatCannotBeReadLeavesThePageAndItsPathAsTheyWere)
{
    const std::string strAbsolute = (m_dir.Path() / "x.txt").string();
    struct Case {
        const char* szWhat;
        std::string strTarget;
    };
    const Case cases[] = {
        {"a missing page", "Missing.txt"},
        {"a missing page with a mark", "Missing.txt#mark"},
        {"climbing out of the page folder", "..\\x.txt"},
        {"climbing out with slashes", "../x.txt"},
        {"an absolute name", strAbsolute},
        {"a drive-qualified name", "C:\\x.txt"},
    };
    ASSERT_TRUE(m_pView->Navigate("A.txt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // Emptied for each case, so the count below shows that one failed load writes exactly one
        // line.
        m_log.errors.clear();
        EXPECT_FALSE(m_pView->Navigate(c.strTarget.c_str()));
        EXPECT_EQ(FirstText(), "Page A");
        EXPECT_EQ(m_pView->GetPagePath(), "Help\\A.txt");
        ASSERT_EQ(m_log.errors.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // line's beginning and leaves the rest open.
        EXPECT_EQ(m_log.errors[0].rfind("FileHelper::Read( ", 0), 0u) << m_log.errors[0];
    }
    // Links and marks still belong to the page shown.
    EXPECT_EQ(m_pView->IsLinkVisited("B.txt#mark"), 0);
    m_pView->SetLinkVisited("B.txt#mark", 1);
    EXPECT_EQ(m_pView->IsLinkVisited("B.txt#mark"), 1);
}

TEST_F(HtmlViewTest, AJumpLinkSplitOverLinesLoadsItsPageOnceTheClickIsOver)
{
    // Sixty letters without a space are wider than the view, so wrapping has to cut inside the
    // word. The pieces still count as one split source.
    m_dir.Write("Help/Long.txt", "<link u=\"C.txt\">" + std::string(60, 'w') + "</link>\n");
    m_pView->GetContainer()->SetAutoWrap(1);
    ASSERT_TRUE(m_pView->Navigate("Long.txt"));
    XItemContainer* pContainer = m_pView->GetContainer();
    ASSERT_GE(pContainer->GetLineCount(), 2);
    ASSERT_EQ(pContainer->GetSplitSourceCount(), 1);
    // On the second piece, inside the text area at (12, 12).
    const int y = 12 + pContainer->GetLine(1)->GetTop() + 2;
    Move(20, y);
    ASSERT_EQ(pContainer->GetHoverLine(), 1);
    Click(20, y);
    // The pieces are still there while the container finishes the click.
    EXPECT_EQ(m_pView->GetPagePath(), "Help\\Long.txt");
    // Another mouse event is needed before the waiting page is loaded.
    Move(21, y);
    EXPECT_EQ(m_pView->GetPagePath(), "Help\\C.txt");
    EXPECT_EQ(FirstText(), "Page C");
    EXPECT_EQ(m_pView->GetHistory(), (Lines{"Long.txt", "C.txt"}));
    ASSERT_TRUE(m_pView->Back());
    // The visit is remembered across pages: the click marked the link, and it still counts after
    // C.txt was shown and Long.txt came back.
    EXPECT_EQ(m_pView->IsLinkVisited("C.txt"), 1);
}

TEST_F(HtmlViewTest, AViewWaitingToLoadAClickedPageMayDieFirst)
{
    ASSERT_TRUE(m_pView->Navigate("A.txt"));
    XItemContainer* pContainer = m_pView->GetContainer();
    const int y = 12 + pContainer->GetLine(1)->GetTop() + 2;
    Click(20, y);
    // Shows that the load is still waiting; had it already happened, destroying the view would
    // test nothing.
    ASSERT_EQ(m_pView->GetPagePath(), "Help\\A.txt");
    m_pView->Destroy();
    // No check follows: the test passes if this event, which would have loaded the page, copes
    // with the view being gone. m_pView must not be used after Destroy.
    Move(21, y);
}

TEST_F(HtmlViewTest, TheWindowScriptMakesAPageViewWithItsMargin)
{
    struct Case {
        std::string strKeys;
        int nMargin;
    };
    // Without a margin key the view falls back to 2.
    for (const Case& c : {Case{"", 2}, Case{" margin = 6\n", 6}}) {
        SCOPED_TRACE(c.strKeys);
        IResNode* pNode = Node("Page : html {\n rect = 10, 10, 200, 100\n" + c.strKeys + "}\n");
        ASSERT_NE(pNode, nullptr);
        auto* pView = dynamic_cast<XHtmlView*>(CWndSysHelper::CreateXWindow(m_pWnd, pNode, 5, nullptr));
        ASSERT_NE(pView, nullptr);
        EXPECT_EQ(pView->GetType(), XCtrlType::HtmlView);
        XItemContainer* pContainer = pView->GetContainer();
        EXPECT_EQ(pContainer->GetMargin(), c.nMargin);
        // The bars' strips are kept: 20 px, the bar picture being missing.
        EXPECT_EQ(pContainer->GetWidth(), 180);
        // The script's rect is a position and a size, so 200 by 100 less 20 each way leaves 180 by
        // 80.
        EXPECT_EQ(pContainer->GetHeight(), 80);
        // The margin is taken off both sides: 176 for a margin of 2, 168 for 6.
        EXPECT_EQ(pContainer->GetLayoutWidth(), 180 - 2 * c.nMargin);
        // With no page loaded neither bar shows, yet the sizes above already leave out their
        // strips.
        EXPECT_FALSE(pView->GetHScrollBar()->IsVisible());
        EXPECT_FALSE(pView->GetVScrollBar()->IsVisible());
        pView->Destroy();
    }
}

}  // namespace
}  // namespace test
