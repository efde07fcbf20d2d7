/*
 * Checks how the item container wraps, cuts, scrolls, hit-tests, draws and exports rich text. Most
 * tests build a container with the fixture's helpers, add items and compare strings that describe
 * the resulting lines with a table. The positions follow from the metrics the tables show: a
 * letter is 10 px wide, a text line advances by 14 px plus its spacing, and the text area starts
 * at (12, 12). A second fixture adds a font file and the font cache, writes pages to disk and
 * turns the parsed tree back into strings that are compared with the items put in.
 */
#include <gtest/gtest.h>
#include <iconv.h>
#include <libxml/HTMLparser.h>

#include <iterator>
#include <string>
#include <vector>

#include "tests/support/FileRead.h"
#include "tests/support/TestEnv.h"
#include "tests/support/BarTestKit.h"
#include "tests/support/ControlKit.h"
#include "tests/support/RichKit.h"
#include "ui/ItemContainer.h"
#include "ui/RichItem.h"
#include "ui/RichLine.h"
#include "ui/ScrollBar.h"
#include "ui/FontCreate.h"
#include "ui/WndSysHelper.h"

namespace test {
namespace {

// Two GBK characters, 16 px each with the rich-text font.
const std::string kNiHao = "\xC4\xE3\xBA\xC3";

// Receives the clicks on task links. Each call adds one entry, so a test can tell a single click
// from a doubled one, as well as which target was named.
class TaskRecorder final : public XTaskHost {
public:
    // The characters are copied into the list, so an entry stays readable whatever becomes of the
    // caller's pointer.
    void OnTaskItem(const char* szTarget) override { tasks.emplace_back(szTarget); }
    std::vector<std::string> tasks;
};

// Builds containers and items for the tests. An item made here is the test's to release until
// AddItem returns true; after that the container holds it.
class ItemContainerTest : public BarTest {
protected:
    // At (10, 10), 100 px high with a margin of 2: the text starts at (12, 12).
    XItemContainer* Container(int nLayoutWidth = 100, int bWrap = 1)
    {
        // The rectangle adds the margin on both sides: 10 + 2 + nLayoutWidth + 2 gives the right
        // edge 14 + nLayoutWidth, and 10 + 2 + 100 + 2 gives the bottom 114. Tests can therefore
        // name the width of the text area directly.
        auto* pContainer = new XItemContainer;
        pContainer->SetMargin(2);
        pContainer->SetAutoWrap(bWrap);
        return Put(pContainer, RECT{10, 10, 14 + nLayoutWidth, 114});
    }
    XItemText* Text(const std::string& strText)
    {
        auto* pItem = new XItemText;
        pItem->SetFont(&m_font);
        pItem->SetText(strText);
        return pItem;
    }
    XItemImage* Image(int nWidth)
    {
        // Pictures are 10 px high, so a line holding just one advances by 12 px at spacing 2 where
        // a text line advances by 16. The wrapping table depends on it: an image line at 16 is
        // followed by one at 28.
        auto* pItem = new XItemImage;
        pItem->SetBitmap(Picture(nWidth, 10, [](int, int) { return uint16_t{0x07E0}; }));
        pItem->SetFrameCount(1);
        return pItem;
    }
    // Red, turning green once visited and blue under the mouse.
    XItemTask* Task(const std::string& strText)
    {
        auto* pItem = new XItemTask;
        pItem->SetFont(&m_font);
        pItem->SetText(strText);
        pItem->SetTarget("Quest");
        pItem->SetColours(CColor16(kNormal), CColor16(kVisited), CColor16(kHover));
        pItem->SetColour(CColor16(kNormal));
        // Clicks reach the recorder through this view, and the target set above is the string that
        // turns up in its list.
        pItem->SetView(&m_tasks);
        return pItem;
    }
    // "top:align,spacing|text:flags:group+..." per line; an image shows as [img].
    static std::vector<std::string> Describe(XItemContainer* pContainer)
    {
        // As an example, "18:0,2|aaaaaaaaaa:3:0" is a line at top 18, left-aligned, spacing 2,
        // with one piece of group 0. Flag 2 marks a piece whose text goes on in a later piece and
        // flag 1 one that continues an earlier piece, so a head has 2, a middle 3, a tail 1 and an
        // uncut text 0.
        std::vector<std::string> out;
        for (int l = 0; l < pContainer->GetLineCount(); ++l) {
            XLine* pLine = pContainer->GetLine(l);
            std::string str = std::to_string(pLine->GetTop()) + ":" + std::to_string(pLine->GetAlign()) + "," +
                              std::to_string(pLine->GetSpacing()) + "|";
            for (int i = 0; i < pLine->GetItemCount(); ++i) {
                XItem* pItem = pLine->GetItem(i);
                // The cast yields null for an item that is not a text, which is how a picture ends
                // up as [img].
                auto* pText = dynamic_cast<XItemText*>(pItem);
                str += (i ? "+" : "") + (pText ? pText->GetText() : std::string("[img]")) + ":" +
                       std::to_string(pItem->GetFlags()) + ":" + std::to_string(pItem->GetGroup());
            }
            out.push_back(str);
        }
        return out;
    }
    static std::vector<std::string> Sources(XItemContainer* pContainer)
    {
        // The position in this list is the group number that pieces carry, so the order matters as
        // much as the content. The unchecked cast relies on the fact that the tests using it cut
        // nothing but texts.
        std::vector<std::string> out;
        for (int g = 0; g < pContainer->GetSplitSourceCount(); ++g)
            out.push_back(static_cast<XItemText*>(pContainer->GetSplitSource(g))->GetText());
        return out;
    }
    // Every piece's group names the source its text was cut from.
    static void ExpectGroupsNameTheirSources(XItemContainer* pContainer)
    {
        for (int l = 0; l < pContainer->GetLineCount(); ++l)
            for (XItem* pItem : pContainer->GetLine(l)->GetItems()) {
                // Group -1 means the item was never cut and has no source to compare with.
                if (pItem->GetGroup() == -1)
                    continue;
                auto* pSource = dynamic_cast<XItemText*>(pContainer->GetSplitSource(pItem->GetGroup()));
                // A failed ASSERT leaves this helper but not the test that called it, so the
                // checks after the call still run.
                ASSERT_NE(pSource, nullptr) << "line " << l;
                // A piece is a part of its source, so the test is for a substring and not for
                // equality.
                EXPECT_NE(pSource->GetText().find(static_cast<XItemText*>(pItem)->GetText()), std::string::npos)
                    << "line " << l;
            }
    }

    static constexpr uint32_t kNormal = 0xFF0000;
    static constexpr uint32_t kVisited = 0x00FF00;
    static constexpr uint32_t kHover = 0x0000FF;

    // Items are handed the addresses of these two members. They belong to the fixture and not to
    // the helpers, so they are still there after a helper has returned.
    RichFont m_font;
    TaskRecorder m_tasks;
};

// Runs a table of additions against a fresh container per case and compares both the lines and the
// kept sources. A source is expected only for a text that was really cut, which is why several
// cases end with an empty list.
TEST_F(ItemContainerTest, WrappingCutsTextIntoPiecesOnLinesOfTheirOwnAndKeepsEachSourceOnce)
{
    struct Add {
        std::string strText;  // empty: an image of nImage px
        int nImage;
        int bNewLine;
        int nAlign;
        int nSpacing;
        // The result expected from AddItem. A refusal must also leave no trace in the lines, not
        // even the empty line opened for the item.
        bool bTaken;
    };
    struct Case {
        const char* szWhat;
        int nLayoutWidth;
        std::vector<Add> adds;
        std::vector<std::string> lines;
        std::vector<std::string> sources;
    };
    // Thirty letters are 300 px, three full lines of 100. The first line keeps the spacing 4 it
    // was added with, so the second starts at 14 + 4 = 18; the continuations use spacing 2, so the
    // third starts at 18 + 16 = 34.
    const std::string a30(30, 'a');
    const Case cases[] = {
        {"three times the width: head, middle and tail; the continuations are left-aligned",
         100,
         {{a30, 0, 1, 1, 4, true}},
         {"0:1,4|aaaaaaaaaa:2:0", "18:0,2|aaaaaaaaaa:3:0", "34:0,2|aaaaaaaaaa:1:0"},
         {a30}},
        {"what fits stays whole", 100, {{"abc", 0, 0, 0, 2, true}}, {"0:0,2|abc:0:-1"}, {}},
        {"the word that does not fit the rest of the line moves on",
         100,
         {{"xxxxx", 0, 0, 0, 2, true}, {"ab cdefgh", 0, 0, 0, 2, true}},
         {"0:0,2|xxxxx:0:-1+ab :2:0", "16:0,2|cdefgh:1:0"},
         {"ab cdefgh"}},
        {"nothing fits the rest of the line: the text moves on whole",
         105,
         {{"xxxxxxxxxx", 0, 0, 0, 2, true}, {"abc", 0, 0, 0, 2, true}},
         {"0:0,2|xxxxxxxxxx:0:-1", "16:0,2|abc:0:-1"},
         {}},
        {"two split texts count their groups up",
         100,
         {{std::string(15, 'a'), 0, 0, 0, 2, true}, {std::string(15, 'b'), 0, 0, 0, 2, true}},
         {"0:0,2|aaaaaaaaaa:2:0", "16:0,2|aaaaa:1:0+bbbbb:2:1", "32:0,2|bbbbbbbbbb:1:1"},
         {std::string(15, 'a'), std::string(15, 'b')}},
        {"a line narrower than any character takes one a line",
         4,
         {{"ab" + kNiHao.substr(0, 2), 0, 0, 0, 2, true}},
         {"0:0,2|a:2:0", "16:0,2|b:3:0", "32:0,2|" + kNiHao.substr(0, 2) + ":1:0"},
         {"ab" + kNiHao.substr(0, 2)}},
        {"one character wider than the line overflows it", 4, {{"a", 0, 0, 0, 2, true}}, {"0:0,2|a:0:-1"}, {}},
        {"an image wider than the rest of the line takes a line of its own and may overflow it",
         100,
         {{"xxxxx", 0, 0, 0, 2, true}, {"", 60, 0, 0, 2, true}, {"", 120, 0, 0, 2, true}},
         {"0:0,2|xxxxx:0:-1", "16:0,2|[img]:0:-1", "28:0,2|[img]:0:-1"},
         {}},
        {"an image wider than the new line made for it is refused and the line goes again",
         100,
         {{"xxxxx", 0, 0, 0, 2, true}, {"", 120, 1, 0, 2, false}},
         {"0:0,2|xxxxx:0:-1"},
         {}},
        {"an image wider than an empty container is refused", 100, {{"", 120, 0, 0, 2, false}}, {}, {}},
        {"an empty text is refused", 100, {{"", 0, 0, 0, 2, false}}, {}, {}},
    };
    // For the word case, "xxxxx" leaves 50 px. "ab cd" would fit there, but the cut falls after
    // the space, so "ab " stays and the 60 px of "cdefgh" move down. At width 105 only 5 px are
    // left, too little for one letter, so "abc" moves on whole and gets no group.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        XItemContainer* pContainer = Container(c.nLayoutWidth);
        for (const Add& add : c.adds) {
            // An image width of 0 selects the text branch, so the empty-text case really hands
            // over a text item with no characters.
            XItem* pItem = add.nImage ? static_cast<XItem*>(Image(add.nImage)) : Text(add.strText);
            // The 120 px image is taken after a 60 px one with bNewLine 0, yet refused with
            // bNewLine 1 or in an empty container. The three cases together pin down that
            // difference.
            const bool bTaken = pContainer->AddItem(pItem, add.bNewLine, add.nAlign, add.nSpacing);
            EXPECT_EQ(bTaken, add.bTaken) << add.strText << add.nImage;
            // A refused item is still the test's own and would leak without this. A taken one must
            // not be released here, since the container holds it.
            if (!bTaken)
                pItem->Release();
        }
        EXPECT_EQ(Describe(pContainer), c.lines);
        EXPECT_EQ(Sources(pContainer), c.sources);
        pContainer->Destroy();
    }
}

// A cut link has to behave as one link: pointing at one piece colours all of them, and a click on
// one piece reports the target once and marks source and pieces visited.
TEST_F(ItemContainerTest, ASplitLinkHoversAsOneAndClicksItsSourceOnce)
{
    struct Case {
        const char* szWhat;
        int nLetters;
        int yHover;  // the line pointed at: 12 + top + a little
        size_t nPieces;
    };
    const Case cases[] = {
        {"the head piece", 15, 15, 2},
        {"the tail piece", 15, 31, 2},
        {"the middle piece of three", 25, 31, 3},
        {"a link that was never split", 5, 15, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // The recorder lives as long as the fixture, so clicks from the case before would
        // otherwise be counted again.
        m_tasks.tasks.clear();
        XItemContainer* pContainer = Container();
        XItemTask* pLink = Task(std::string(static_cast<size_t>(c.nLetters), 'q'));
        ASSERT_TRUE(pContainer->AddItem(pLink, 1, 0, 2));
        std::vector<XItemLink*> pieces;
        // The link is the sole item added, so every line holds exactly one piece, at index 0. With
        // 10 letters to a line, 15 letters make two pieces and 25 make three.
        for (int l = 0; l < pContainer->GetLineCount(); ++l)
            pieces.push_back(static_cast<XItemLink*>(pContainer->GetLine(l)->GetItem(0)));
        ASSERT_EQ(pieces.size(), c.nPieces);
        // After a cut the source is found through its group, here 0 as the first text cut. An
        // uncut link has no such entry and is itself the item on the line.
        auto* pSource = static_cast<XItemLink*>(c.nPieces > 1 ? pContainer->GetSplitSource(0) : pLink);

        // The x of 20 is 8 px into the first letter. The y of 15 is 3 px into the first line and
        // 31 is 3 px into the second, since 12 + 16 + 3 = 31.
        Move(20, c.yHover);
        for (XItemLink* pPiece : pieces)
            EXPECT_EQ(pPiece->GetColour(), CColor16(kHover));

        // The mouse has not left the link, so visited and hovered hold together here. The visited
        // colour can be checked only once the mouse has moved away.
        Click(20, c.yHover);
        EXPECT_EQ(m_tasks.tasks, std::vector<std::string>{"Quest"});
        EXPECT_EQ(pSource->GetVisited(), 1);
        for (XItemLink* pPiece : pieces)
            EXPECT_EQ(pPiece->GetVisited(), 1);

        // Below the text: nothing is hovered, and the pieces show as visited.
        Move(20, 100);
        for (XItemLink* pPiece : pieces)
            EXPECT_EQ(pPiece->GetColour(), CColor16(kVisited));
        pContainer->Destroy();
    }
}

// With wrapping off, a long text stays on one line and widens the layout instead. The horizontal
// bar then covers the difference between layout and view.
TEST_F(ItemContainerTest, WithoutWrapTheLineGrowsAndTheBarRunsOverWhatTheViewCannotShow)
{
    struct Case {
        int nLetters;
        int nLayoutWidth;
        bool bShown;
        int nMax;
    };
    // Thirty letters are 300 px in a 100 px view, so the bar runs to 200. Eight letters are 80 px:
    // the layout keeps the view's width of 100 and the bar stays hidden.
    for (const Case& c : {Case{30, 300, true, 200}, Case{8, 100, false, 0}}) {
        SCOPED_TRACE(c.nLetters);
        XItemContainer* pContainer = Container(100, 0);
        // The bar is 20 px high and lies along the container's lower edge. Attaching it shortens
        // the container from 114 to 94, even before there is a text to scroll.
        auto* pBar = Put(new XScrollBar, RECT{10, 94, 114, 114});
        pBar->SetStyle(0);
        pContainer->SetHScrollBar(pBar);
        RECT rc;
        pContainer->GetRect(&rc);
        EXPECT_EQ(rc.bottom, 94) << "the text leaves room for the bar";

        ASSERT_TRUE(pContainer->AddItem(Text(std::string(static_cast<size_t>(c.nLetters), 'w')), 1, 0, 2));
        EXPECT_EQ(pContainer->GetLineCount(), 1);
        EXPECT_EQ(pContainer->GetLayoutWidth(), c.nLayoutWidth);
        EXPECT_EQ(pBar->IsVisible(), c.bShown);
        EXPECT_EQ(pBar->GetMax(), c.nMax);
        if (c.bShown) {
            EXPECT_EQ(pBar->GetVisibleCount(), 100);
            // The bar counts upwards while the text's offset goes the other way, so position 50
            // means a scroll of -50.
            pBar->SetPos(50, false);
            EXPECT_EQ(pContainer->GetScrollX(), -50);
            // Clearing has to undo three things together: the bar's visibility, the offset and the
            // widened layout. A leftover offset would put the next text partly out of view.
            pContainer->Clear();
            EXPECT_FALSE(pBar->IsVisible());
            EXPECT_EQ(pContainer->GetScrollX(), 0);
            EXPECT_EQ(pContainer->GetLayoutWidth(), 100);
        }
        // Detaching gives the container its 20 px back. It is done while the bar still exists, so
        // the container is not left with a pointer to a destroyed one.
        pContainer->SetHScrollBar(nullptr);
        pContainer->GetRect(&rc);
        EXPECT_EQ(rc.bottom, 114);
        pContainer->Destroy();
        pBar->Destroy();
    }
}

// Dropping lines from the top can remove part of a cut text. Its source has to stay as long as one
// piece is left, and the group numbers must close up once a source goes.
TEST_F(ItemContainerTest, RemovingFirstLinesKeepsTheSourcesOfTextThatGoesOnAndRenumbersTheGroups)
{
    // Four lines: "a" split over lines 0 and 1, "b" over lines 1 and 2, then "cc".
    struct Case {
        int nCount;
        std::vector<std::string> lines;
        std::vector<std::string> sources;
        int nHoverAfter;  // the mouse rests on "cc", line 3
    };
    const std::string a15(15, 'a');
    const std::string b15(15, 'b');
    const Case cases[] = {
        {0,
         {"0:0,2|aaaaaaaaaa:2:0", "16:0,2|aaaaa:1:0+bbbbb:2:1", "32:0,2|bbbbbbbbbb:1:1", "48:0,2|cc:0:-1"},
         {a15, b15},
         3},
        {1, {"0:0,2|aaaaa:0:0+bbbbb:2:1", "16:0,2|bbbbbbbbbb:1:1", "32:0,2|cc:0:-1"}, {a15, b15}, 2},
        {2, {"0:0,2|bbbbbbbbbb:0:0", "16:0,2|cc:0:-1"}, {b15}, 1},
        {3, {"0:0,2|cc:0:-1"}, {}, 0},
        {4, {}, {}, -1},
        {9, {}, {}, -1},
    };
    // Removing one line takes the head of "a", so its tail loses flag 1 and becomes 0 but keeps
    // group 0. Removing two takes all of "a", so "b" moves from group 1 to 0. A count of 9 exceeds
    // the four lines and simply empties the container.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nCount);
        XItemContainer* pContainer = Container();
        ASSERT_TRUE(pContainer->AddItem(Text(a15), 1, 0, 2));
        ASSERT_TRUE(pContainer->AddItem(Text(b15), 0, 0, 2));
        ASSERT_TRUE(pContainer->AddItem(Text("cc"), 1, 0, 2));
        ASSERT_EQ(pContainer->GetLineCount(), 4);
        Move(15, 12 + 48 + 5);
        ASSERT_EQ(pContainer->GetHoverLine(), 3);

        pContainer->RemoveFirstLines(c.nCount);
        EXPECT_EQ(Describe(pContainer), c.lines);
        EXPECT_EQ(Sources(pContainer), c.sources);
        ExpectGroupsNameTheirSources(pContainer);
        // The hovered index moves with its line: 3 becomes 2 after one line is removed and 0 after
        // three. It is -1 once the line itself is gone.
        EXPECT_EQ(pContainer->GetHoverLine(), c.nHoverAfter);
        pContainer->Destroy();
    }
}

// Covers a hovered line that is removed while another piece of the same link stays behind.
TEST_F(ItemContainerTest, RemovingTheHoveredLineForgetsTheHoveredItem)
{
    XItemContainer* pContainer = Container();
    XItemTask* pLink = Task(std::string(15, 'q'));
    ASSERT_TRUE(pContainer->AddItem(pLink, 1, 0, 2));
    ASSERT_TRUE(pContainer->AddItem(Text("cc"), 1, 0, 2));
    Move(20, 15);
    ASSERT_EQ(pContainer->GetHoverLine(), 0);
    pContainer->RemoveFirstLines(1);
    // The tail now lies under the resting mouse, but the removal by itself hovers nothing.
    EXPECT_EQ(pContainer->GetHoverLine(), -1);
    // The tail piece that stayed is a link of its own source still, and the gone head is not
    // told anything.
    Click(20, 15);
    EXPECT_EQ(m_tasks.tasks, std::vector<std::string>{"Quest"});
    pContainer->Destroy();
}

// Scrolling to a line puts it at the top of the view unless the text would end above the view's
// bottom. Each case runs without and with a vertical bar, since both must give the same offset.
TEST_F(ItemContainerTest, ScrollToLineStopsAtTheEndOfTheTextAndIgnoresWhatNamesNoLine)
{
    struct Case {
        const char* szWhat;
        int nLines;  // "l0".."ln", 16 px apart; the view is 100 px high
        std::vector<int> calls;
        int nScrolled;  // how far the text is scrolled up
    };
    const Case cases[] = {
        {"the first line", 20, {0}, 0},
        {"a line in the middle comes to the top", 20, {3}, 48},
        {"the last line shows the end of the text at the bottom", 20, {19}, 220},
        {"past the last line is the last line", 20, {50}, 220},
        {"a negative index does nothing", 20, {3, -1}, 48},
        {"a text shorter than the view stays at its top", 3, {2}, 0},
        {"an empty container does nothing", 0, {5, -1}, 0},
    };
    for (bool bBar : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.szWhat) + (bBar ? " (bar)" : ""));
            XItemContainer* pContainer = Container();
            XScrollBar* pBar = nullptr;
            if (bBar) {
                pBar = Put(new XScrollBar, RECT{114, 10, 134, 114});
                pBar->SetStyle(1);
                pContainer->SetVScrollBar(pBar);
            }
            for (int i = 0; i < c.nLines; ++i)
                ASSERT_TRUE(pContainer->AddItem(Text("l" + std::to_string(i)), 1, 0, 2));
            EXPECT_EQ(pContainer->GetScrollY(), 0) << "adding text never scrolls";
            for (int nIndex : c.calls)
                pContainer->ScrollToLine(nIndex);
            EXPECT_EQ(pContainer->GetScrollY(), -c.nScrolled);
            if (pBar) {
                // Six lines take 96 px and fit in 100, seven take 112 and do not. That is where
                // the limit of 6 comes from.
                EXPECT_EQ(pBar->IsVisible(), c.nLines > 6);
                EXPECT_EQ(pBar->GetPos(), c.nScrolled);
                // The bar is detached before it is destroyed, so the container does not keep a
                // pointer to it.
                pContainer->SetVScrollBar(nullptr);
                pBar->Destroy();
            }
            pContainer->Destroy();
        }
    }
}

// The wheel is turned over the text and not over the bar, yet the distance is governed by the
// bar's line step.
TEST_F(ItemContainerTest, TheWheelMovesTheTextThroughTheBar)
{
    XItemContainer* pContainer = Container();
    auto* pBar = Put(new XScrollBar, RECT{114, 10, 134, 114});
    pBar->SetStyle(1);
    // One step equals one text line, so three notches give 3 * 16 = 48 px and one back gives 32.
    pBar->SetLineStep(16);
    pContainer->SetVScrollBar(pBar);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(pContainer->AddItem(Text("l" + std::to_string(i)), 1, 0, 2));
    // The mouse is placed over the container first, at the same point the wheel events carry.
    Move(20, 20);
    Wheel(-3, 20, 20);
    EXPECT_EQ(pContainer->GetScrollY(), -48);
    Wheel(1, 20, 20);
    EXPECT_EQ(pContainer->GetScrollY(), -32);
    // Removing lines pulls the text back within what is left.
    pContainer->RemoveFirstLines(18);
    // Two lines of 16 px are left, 32 px in a view of 100. There is nothing to scroll, so the
    // offset of -32 has to return to 0 and the bar has to go.
    EXPECT_EQ(pContainer->GetScrollY(), 0);
    EXPECT_FALSE(pBar->IsVisible());
}

// Checks where lines are drawn and which are skipped, then that the mouse finds an aligned item at
// the place it is drawn.
TEST_F(ItemContainerTest, LinesDrawShiftedByTheirAlignmentAndOnlyWithinTheTextArea)
{
    RecordingCanvas canvas;
    // The recorder is given the fixture's canvas as its real one, and the drawn texts are then
    // read from its own list.
    canvas.SetReal(m_pCanvas);
    XItemContainer* pContainer = Container();
    ASSERT_TRUE(pContainer->AddItem(Text("ab"), 1, 0, 2));
    ASSERT_TRUE(pContainer->AddItem(Text("abcd"), 1, 1, 2));
    ASSERT_TRUE(pContainer->AddItem(Text("abc"), 1, 2, 2));
    struct Case {
        const char* szWhat;
        int nScrollY;
        RECT rcClip;
        std::vector<std::string> drawn;  // "text@x,y"
    };
    // In a layout of 100 px, "abcd" is 40 wide and centred at 12 + 30 = 42, and "abc" is 30 wide
    // and ends at the right edge from 12 + 70 = 82. Scrolled by -16, the first line would start at
    // -4, above the text area. The clip ending at 40 leaves out the line at 44.
    const Case cases[] = {
        {"left, centred, and right with its right edge at the layout width",
         0,
         {0, 0, 320, 240},
         {"ab@12,12", "abcd@42,28", "abc@82,44"}},
        {"scrolled up a line, the first is not drawn", -16, {0, 0, 320, 240}, {"abcd@42,12", "abc@82,28"}},
        {"a clip that ends above the third line", 0, {0, 0, 320, 40}, {"ab@12,12", "abcd@42,28"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        pContainer->SetScrollPos(0, c.nScrollY);
        // The list keeps growing from one draw to the next, so it is emptied before each case.
        canvas.Clear();
        pContainer->Draw(&canvas, c.rcClip);
        std::vector<std::string> drawn;
        for (const DrawnText& t : canvas.texts)
            drawn.push_back(t.strText + "@" + std::to_string(t.x) + "," + std::to_string(t.y));
        EXPECT_EQ(drawn, c.drawn);
    }
    // The right-aligned line is hit where it is drawn.
    pContainer->SetScrollPos(0, 0);
    // The third line spans x from 82 to 112 and starts at y 44, so (110, 50) is on its text. At x
    // = 80 the point is on the same line but left of the shifted item, which gives -1.
    Move(110, 50);
    EXPECT_EQ(pContainer->GetHoverLine(), 2);
    EXPECT_EQ(pContainer->GetHoverItem(), 0);
    Move(80, 50);
    EXPECT_EQ(pContainer->GetHoverItem(), -1);
}

// Builds the container from a script entry in place of the fixture's helper, so the defaults and
// the treatment of bad values are seen as well.
TEST_F(ItemContainerTest, TheScriptTypeReadsMarginAndWrapAndLaysTheTextAreaOutInsideIt)
{
    struct Case {
        std::string strKeys;
        int nMargin;
        int bWrap;
    };
    // Without keys the margin is 2 and wrapping is off. A negative margin counts as 0, so the last
    // case has the full 104 px as its layout width, while margin 5 leaves 104 - 10 = 94.
    for (const Case& c : {Case{"", 2, 0}, Case{" margin = 5\n autowrap = 1\n", 5, 1}, Case{" margin = -3\n", 0, 0}}) {
        SCOPED_TRACE(c.strKeys);
        IResNode* pNode = Node("Text : ItemContainer {\n rect = 10, 10, 104, 60\n" + c.strKeys + "}\n");
        ASSERT_NE(pNode, nullptr);
        auto* pContainer = dynamic_cast<XItemContainer*>(CWndSysHelper::CreateXWindow(m_pWnd, pNode, 4, nullptr));
        ASSERT_NE(pContainer, nullptr);
        EXPECT_EQ(pContainer->GetMargin(), c.nMargin);
        EXPECT_EQ(pContainer->GetAutoWrap(), c.bWrap);
        EXPECT_EQ(pContainer->GetLayoutWidth(), 104 - 2 * c.nMargin);
        pContainer->Destroy();
    }
}

// ---- HTML export ----

std::string ReadBytes(const std::string& strPath)
{
    return ReadHostText(strPath);
}

// The parser hands texts back in UTF-8; the sources are GBK.
std::string Gbk(const std::string& strUtf8)
{
    // Both failures below come back as readable strings and not as an empty one, so a comparison
    // fails with its cause in the message.
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return "(no iconv)";
    // iconv takes a pointer to non-const characters and moves it along, so it works on a copy of
    // the input.
    std::string strIn = strUtf8;
    // GBK needs no more bytes than UTF-8 for the same character, so twice the input plus 4 is
    // ample and the output cannot run out of room.
    std::string strOut(strIn.size() * 2 + 4, '\0');
    char* pIn = strIn.data();
    char* pOut = strOut.data();
    size_t nIn = strIn.size();
    size_t nOut = strOut.size();
    const size_t nDone = iconv(cd, &pIn, &nIn, &pOut, &nOut);
    iconv_close(cd);
    if (nDone == static_cast<size_t>(-1))
        return "(not GBK)";
    // iconv counts nOut down by what it wrote, so the size minus the rest is the length of the
    // result. Without the cut the string would end in zero bytes and match nothing.
    strOut.resize(strOut.size() - nOut);
    return strOut;
}

// A missing attribute reads as "(none)", which sets it apart from one that is present but empty.
// The value from xmlGetProp is a copy the caller has to free.
std::string Attr(xmlNode* pNode, const char* szName)
{
    xmlChar* pValue = xmlGetProp(pNode, reinterpret_cast<const xmlChar*>(szName));
    std::string str = pValue ? reinterpret_cast<const char*>(pValue) : "(none)";
    xmlFree(pValue);
    return str;
}

// The node type is tested first, so text and comment nodes are passed over. Case is ignored, as
// HTML tag names have none.
bool Named(xmlNode* pNode, const char* szName)
{
    return pNode->type == XML_ELEMENT_NODE && xmlStrcasecmp(pNode->name, reinterpret_cast<const xmlChar*>(szName)) == 0;
}

// Searches depth first in document order: a node, then its children, then its next sibling. The
// result belongs to the document and must not be used after the document is freed.
xmlNode* FindElement(xmlNode* pNode, const char* szName)
{
    for (; pNode; pNode = pNode->next) {
        if (Named(pNode, szName))
            return pNode;
        if (xmlNode* pFound = FindElement(pNode->children, szName))
            return pFound;
    }
    return nullptr;
}

// What the page says of one text: "face|size|colour|b>i>u|text" with the text back in GBK.
void CollectRuns(xmlNode* pNode, const std::string& strFont, const std::string& strNest, std::vector<std::string>& runs)
{
    // Walks siblings here and descends by recursion, so runs are collected in reading order. Both
    // prefixes are passed down unchanged to children that do not alter them.
    for (; pNode; pNode = pNode->next) {
        if (pNode->type == XML_TEXT_NODE) {
            // Text outside a font element has an empty first part. Stray text in a paragraph thus
            // appears as an extra run and makes the comparison fail.
            runs.push_back(strFont + "|" + strNest + "|" + Gbk(reinterpret_cast<const char*>(pNode->content)));
        } else if (Named(pNode, "font")) {
            // An inner font element replaces the outer one's description whole, while the style
            // nesting collected so far is kept.
            CollectRuns(pNode->children, Attr(pNode, "face") + "|" + Attr(pNode, "size") + "|" + Attr(pNode, "color"),
                        strNest, runs);
        } else if (pNode->type == XML_ELEMENT_NODE) {
            const std::string strName = reinterpret_cast<const char*>(pNode->name);
            // Tags are joined from the outermost inwards: u inside i inside b gives "b>i>u". The
            // order of nesting is therefore part of what is compared.
            CollectRuns(pNode->children, strFont, strNest.empty() ? strName : strNest + ">" + strName, runs);
        }
    }
}

// Adds real fonts to the container fixture. The export writes a font's face and size, which it can
// do for fonts made by the font cache, so the plain m_font is not enough here.
class ItemContainerHtmlTest : public ItemContainerTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base returns from the base's SetUp only. The wrapper stops this
        // one too, before it works on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(ItemContainerTest::SetUp());
        std::vector<uint8_t> bytes = ReadHostFile(std::string(GeneratedFolder()) + "/UI/Fonts/01.ttf");
        ASSERT_FALSE(bytes.empty()) << "the build makes the sample fonts";
        // The font goes into the test's file system under the Fonts folder, while the cache is
        // asked for it by the bare file name.
        m_fs.Add("Fonts\\01.ttf", std::move(bytes));
        XFontCreate::Get()->SetFaceName("01.ttf");
    }
    XItemText* Styled(const std::string& strText, int nPoints, int bBold, int bItalic, int bUnderline, uint32_t dwRgb)
    {
        auto* pItem = new XItemText;
        pItem->SetFont(XFontCreate::Get()->FindOrCreateFont("01.ttf", nPoints, bBold, bItalic, bUnderline, 0, 0));
        // An ASSERT cannot be used in a function that returns a value, so a missing font is
        // reported here and the test goes on.
        EXPECT_NE(pItem->GetFont(), nullptr) << nPoints;
        pItem->SetText(strText);
        pItem->SetColour(CColor16(dwRgb));
        return pItem;
    }
    std::string OutPath(const char* szName) { return std::string(OutputFolder()) + "/" + szName; }
};

// One text of the page, with what goes into the container first and what is expected in the HTML
// last. The table serves both ways: the items are built from it and the parsed page is compared
// with it.
struct ExportRun {
    int nLine;  // a new line starts with each new number
    int nAlign;
    std::string strText;
    int nPoints;
    int bBold, bItalic, bUnderline;
    uint32_t dwRgb;
    const char* szSize;
    const char* szColour;
    const char* szNest;
};

// Four lines: a centred title, a Chinese text and one holding markup characters, a right-aligned
// text in every style, and the HTML sizes.
const ExportRun kExportRuns[] = {
    {0, 1, "Corvane Help", 20, 1, 0, 0, 0xFFFF00, "4", "#FFFF00", "b"},
    {1, 0, kNiHao, 12, 0, 0, 0, 0xFFFFFF, "2", "#FFFFFF", ""},
    {1, 0, " <&>\"quoted\"", 14, 0, 1, 1, 0xFF0000, "3", "#FF0000", "i>u"},
    {2, 2, "end", 40, 1, 1, 1, 0x00FFFF, "6", "#00FFFF", "b>i>u"},
    {3, 0, "nine", 9, 0, 0, 0, 0xFFFFFF, "0", "#FFFFFF", ""},
    {3, 0, "ten", 10, 0, 0, 0, 0xFFFFFF, "1", "#FFFFFF", ""},
    {3, 0, "twenty-four", 24, 0, 0, 0, 0xFFFFFF, "5", "#FFFFFF", ""},
    {3, 0, "thirty-six", 36, 0, 0, 0, 0xFFFFFF, "6", "#FFFFFF", ""},
};

// Checks the page twice. The byte comparison catches any change in the output, and the parse shows
// that an HTML reader gets back the same texts, styles and alignments.
TEST_F(ItemContainerHtmlTest, TheExportIsTheGoldenPageAndReadsBackAsItsItems)
{
    XItemContainer* pContainer = Container(400, 0);
    // No run has line -1, so the first one starts a new line like every later change of number.
    int nLine = -1;
    for (const ExportRun& r : kExportRuns) {
        ASSERT_TRUE(pContainer->AddItem(Styled(r.strText, r.nPoints, r.bBold, r.bItalic, r.bUnderline, r.dwRgb),
                                        r.nLine != nLine, r.nAlign, 2));
        if (r.nLine == 1 && nLine == 1) {
            // Pictures and fonts the cache did not make leave nothing in the page.
            ASSERT_TRUE(pContainer->AddItem(Image(8), 0, 0, 2));
            ASSERT_TRUE(pContainer->AddItem(Text("unlisted"), 0, 0, 2));
        }
        nLine = r.nLine;
    }
    const std::string strPath = OutPath("ItemContainer.html");
    ASSERT_TRUE(pContainer->ExportHtml(strPath.c_str(), "Heroes & <Gates>", CColor16(0x0000FF)));

    const std::string strGolden = ReadBytes(std::string(SourceFolder()) + "/tests/data/ItemContainer.html");
    ASSERT_FALSE(strGolden.empty());
    EXPECT_EQ(ReadBytes(strPath), strGolden) << "compare " << strPath;

    // The encoding is passed explicitly, so the parser decodes the bytes as GBK whatever the page
    // declares. HTML_PARSE_NONET keeps it off the network.
    htmlDocPtr pDoc = htmlReadFile(strPath.c_str(), "GBK", HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    ASSERT_NE(pDoc, nullptr);
    xmlNode* pRoot = xmlDocGetRootElement(pDoc);
    xmlNode* pTitle = FindElement(pRoot, "title");
    ASSERT_NE(pTitle, nullptr);
    xmlChar* pTitleText = xmlNodeGetContent(pTitle);
    EXPECT_EQ(Gbk(reinterpret_cast<const char*>(pTitleText)), "Heroes & <Gates>");
    // xmlNodeGetContent returns a copy, so it is freed by itself. The nodes go with the document.
    xmlFree(pTitleText);
    xmlNode* pBody = FindElement(pRoot, "body");
    ASSERT_NE(pBody, nullptr);
    EXPECT_EQ(Attr(pBody, "bgcolor"), "#0000FF");

    std::vector<std::string> got;
    // Only paragraphs directly under the body count as lines. Each run is prefixed with the
    // alignment of its paragraph, so a text that lands in the wrong line is noticed if the
    // alignments differ.
    for (xmlNode* pNode = pBody->children; pNode; pNode = pNode->next) {
        if (!Named(pNode, "p"))
            continue;
        std::vector<std::string> runs;
        CollectRuns(pNode->children, "", "", runs);
        for (const std::string& strRun : runs)
            got.push_back(Attr(pNode, "align") + "|" + strRun);
    }
    std::vector<std::string> expected;
    static const char* const kAlign[] = {"left", "center", "right"};
    // For the third run this gives "left|01.ttf|3|#FF0000|i>u|" followed by the text with its
    // markup characters unescaped, just as the parser returns it.
    for (const ExportRun& r : kExportRuns)
        expected.push_back(std::string(kAlign[r.nAlign]) + "|01.ttf|" + r.szSize + "|" + r.szColour + "|" + r.szNest +
                           "|" + r.strText);
    EXPECT_EQ(got, expected);
    // The strings in got are copies, so nothing still points into the tree at this point.
    xmlFreeDoc(pDoc);
}

// Covers the title and the path of the export: a null title, a very long one, and paths that
// cannot be written.
TEST_F(ItemContainerHtmlTest, WithoutATitleThePageIsTheChatRecordAndWithoutAFileThereIsNoPage)
{
    XItemContainer* pContainer = Container();
    ASSERT_TRUE(pContainer->AddItem(Styled(kNiHao, 12, 0, 0, 0, 0xFFFFFF), 1, 0, 2));
    const std::string strPath = OutPath("ItemContainerChat.html");
    // A null title is allowed and selects the built-in one, whose GBK bytes are compared below.
    ASSERT_TRUE(pContainer->ExportHtml(strPath.c_str(), nullptr, CColor16(0)));
    htmlDocPtr pDoc = htmlReadFile(strPath.c_str(), "GBK", HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    ASSERT_NE(pDoc, nullptr);
    xmlNode* pTitle = FindElement(xmlDocGetRootElement(pDoc), "title");
    ASSERT_NE(pTitle, nullptr);
    xmlChar* pTitleText = xmlNodeGetContent(pTitle);
    EXPECT_EQ(Gbk(reinterpret_cast<const char*>(pTitleText)), "\xC1\xC4\xCC\xEC\xBC\xC7\xC2\xBC");
    xmlFree(pTitleText);
    xmlFreeDoc(pDoc);

    // A title of any length, escaped whole.
    const std::string strLong = std::string(600, 'T') + "&";
    ASSERT_TRUE(pContainer->ExportHtml(strPath.c_str(), strLong.c_str(), CColor16(0)));
    const std::string strPage = ReadBytes(strPath);
    // The ampersand comes last, after 600 characters, so a title cut short anywhere would lose
    // "&amp;" or the closing tag. The search string also fixes the CR LF line end.
    EXPECT_NE(strPage.find("<title>" + std::string(600, 'T') + "&amp;</title>\r\n</head>"), std::string::npos);

    // The cast gives the list one element type; a bare nullptr beside string literals would leave
    // it undeduced. Null, an empty path and a missing folder must all make the export return
    // false.
    for (const char* szPath : {static_cast<const char*>(nullptr), "", "/nonexistent-folder/x.html"})
        EXPECT_FALSE(pContainer->ExportHtml(szPath, "t", CColor16(0))) << (szPath ? szPath : "null");
}

}  // namespace
}  // namespace test
