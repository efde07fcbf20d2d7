/*
 * Puts an XListBox on a test desktop, works it through direct calls, mouse, wheel and keys, and
 * checks its items, selection, top index, signals and pixels. Most tests use a list of five
 * visible rows, so the figures follow from the item count less five. The list and its scroll bar
 * drive each other: changing the items sets the bar's range, and moving the bar changes the list's
 * top index. The last part fills lists from window script nodes, where a child of the node may
 * replace the list's own bar.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/ResMgr.h"
#include "tests/support/BarTestKit.h"
#include "ui/Control.h"
#include "ui/ListBox.h"
#include "ui/ScrollBar.h"

namespace test {
namespace {

constexpr int ROW = 10;  // the fixed font's height

// Hears the list's signals.
class CListener : public has_slots {
public:
    // The signal passes a pointer, so the value is copied at once and the vector keeps what it was
    // at that moment.
    void OnSel(int* pSel) { m_sels.push_back(*pSel); }
    void OnScrolled(int* pPos) { m_scrolls.push_back(*pPos); }
    std::vector<int> m_sels;
    std::vector<int> m_scrolls;
};

// Adds a fixed font and a signal listener to the bar fixture. The font becomes the desktop's
// default before a test makes its list, so the row height is known.
class ListBoxTest : public BarTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BarTest::SetUp());
        m_pDesktop->SetDefaultFont(&m_font);
    }
    // 100 x 50 at (10, 20): five rows of the fixed font.
    XListBox* List(const std::vector<const char*>& items = {})
    {
        // Items are added before the listener is connected, so filling the list leaves no entries
        // in m_sels or m_scrolls and tests can compare whole sequences.
        auto* pList = Put(new XListBox, RECT{10, 20, 110, 70});
        for (const char* szItem : items)
            pList->AddString(szItem);
        pList->m_sigSelChanged.connect(&m_listener, &CListener::OnSel);
        pList->m_sigScrolled.connect(&m_listener, &CListener::OnScrolled);
        return pList;
    }
    static std::vector<std::string> Texts(XListBox* pList)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < pList->GetCount(); ++i)
            texts.emplace_back(pList->GetText(i));
        return texts;
    }

    FixedFont m_font;
    CListener m_listener;
};

TEST_F(ListBoxTest, ASortedListKeepsItsItemsInByteOrderAndEqualTextsInArrivalOrder)
{
    struct Case {
        std::vector<const char*> added;
        std::vector<std::string> shown;
    };
    // Order follows byte values: "B" is 0x42 and comes before "a" at 0x61, and a text comes before
    // a longer one that begins with it. The byte 0xC4 sorts above "z" only if bytes are compared
    // as unsigned.
    const Case cases[] = {
        {{"pear", "apple", "plum"}, {"apple", "pear", "plum"}},
        {{"b", "ab", "a", "B"}, {"B", "a", "ab", "b"}},
        {{"\xc4\xe3", "z"}, {"z", "\xc4\xe3"}},  // GBK bytes sort above ASCII
    };
    for (const Case& c : cases) {
        XListBox* pList = List();
        // Sorting is switched on while the list is empty, so each text is placed as it arrives.
        pList->SetSorted(1);
        for (const char* szItem : c.added)
            pList->AddString(szItem);
        EXPECT_EQ(Texts(pList), c.shown);
        pList->Destroy();
    }
    XListBox* pList = List();
    pList->SetSorted(1);
    pList->AddItem("same", 1);
    pList->AddItem("other", 0);
    pList->AddItem("same", 2);
    // "other" sorts before "same" and takes index 0. The two equal texts can be told apart only by
    // their data, and 1 before 2 shows that the later one went behind the earlier.
    EXPECT_EQ(pList->GetItemData(1), 1);
    EXPECT_EQ(pList->GetItemData(2), 2);
    EXPECT_EQ(pList->AddItem(nullptr, 0), 0);
}

TEST_F(ListBoxTest, ItemsBeyondTheRowsShowTheBarWithTheOverflowAsItsRangeUntilTheListIsEmptied)
{
    XListBox* pList = List();
    XScrollBar* pBar = pList->GetScrollBar();
    // The list has a bar from the start; it is merely hidden until there are more items than rows.
    ASSERT_NE(pBar, nullptr);
    EXPECT_EQ(pList->GetVisibleRows(), 5);
    RECT rc;
    pBar->GetRect(&rc);
    EXPECT_EQ(rc.left, 110 - 20);
    EXPECT_EQ(rc.top, 20);
    EXPECT_EQ(rc.bottom, 70);
    EXPECT_TRUE(pBar->IsVertical());
    for (const char* szItem : {"a", "b", "c", "d", "e"})
        pList->AddString(szItem);
    // Five items fill five rows exactly, so nothing overflows yet.
    EXPECT_FALSE(pBar->IsVisible());
    for (const char* szItem : {"f", "g", "h"})
        pList->AddString(szItem);
    EXPECT_TRUE(pBar->IsVisible());
    // Eight items less five visible rows leave 3, which is also the highest top index.
    EXPECT_EQ(pBar->GetMax(), 3);
    EXPECT_EQ(pBar->GetVisibleCount(), 5);

    pList->SetTopIndex(2);
    EXPECT_EQ(pList->GetTopIndex(), 2);
    EXPECT_EQ(m_listener.m_scrolls.back(), 2);
    // The point at y 20 lies in the first visible row and gives the top index itself. At y 69 the
    // row is (69 - 20) / 10 = 4, so the index is 2 + 4 = 6.
    EXPECT_EQ(pList->IndexFromPoint(20, 20), 2);
    EXPECT_EQ(pList->IndexFromPoint(20, 69), 6);

    // Emptying must reset the top index and the selection too, as both would otherwise point at
    // items that are gone.
    pList->ResetContent();
    EXPECT_FALSE(pBar->IsVisible());
    EXPECT_EQ(pList->GetCount(), 0);
    EXPECT_EQ(pList->GetTopIndex(), 0);
    EXPECT_EQ(pList->GetCurSel(), -1);
}

TEST_F(ListBoxTest, ClicksSelectTheRowUnderThePointerAndNothingBelowTheLastItem)
{
    XListBox* pList = List({"a", "b", "c"});
    // (35 - 20) / 10 gives row 1, and with the top index at 0 that is item 1.
    Click(30, 35);  // second row
    EXPECT_EQ(pList->GetCurSel(), 1);
    EXPECT_EQ(m_pDesktop->GetFocus(), pList);
    Click(30, 65);  // fifth row, no item there
    // Row 4 is past the three items, so the click keeps the old selection instead of clearing it,
    // and no signal is sent.
    EXPECT_EQ(pList->GetCurSel(), 1);
    EXPECT_EQ(m_listener.m_sels, (std::vector<int>{1}));

    // The current index again is answered and not told.
    EXPECT_EQ(pList->SetCurSel(1), 1);
    // Index 3 equals the count and is the first one out of range. It clears the selection and
    // tells -1 once; -7 then finds nothing selected, so no second signal follows.
    EXPECT_EQ(pList->SetCurSel(3), -1);
    EXPECT_EQ(pList->SetCurSel(-7), -1);
    EXPECT_EQ(pList->GetCurSel(), -1);
    EXPECT_EQ(m_listener.m_sels, (std::vector<int>{1, -1}));

    // Dragging with the button down follows the visible rows.
    Move(30, 22);
    LDown(30, 22);
    // With the button held, y 45 falls in the third row, and the selection moves there without a
    // new press.
    Move(30, 45, MOUSE_LEFT);
    EXPECT_EQ(pList->GetCurSel(), 2);
    LUp(30, 45);
}

TEST_F(ListBoxTest, TheWheelScrollsALinePerNotchAndPressesOnTheBarScrollTheList)
{
    XListBox* pList = List({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"});
    // Given its own bar again, the list still hears each scroll once.
    pList->SetScrollBar(pList->GetScrollBar());
    Move(30, 30);
    // A negative amount scrolls down. Two notches move two lines, and the listener hears each
    // step, as 1 and then 2.
    Wheel(-2, 30, 30);
    EXPECT_EQ(pList->GetTopIndex(), 2);
    Wheel(1, 30, 30);
    EXPECT_EQ(pList->GetTopIndex(), 1);
    // The bar's down arrow at the list's bottom-right corner.
    Move(105, 68);
    LDown(105, 68);
    LUp(105, 68);
    EXPECT_EQ(pList->GetTopIndex(), 2);
    // Presses on the bar must not reach the rows, so nothing is selected.
    EXPECT_EQ(pList->GetCurSel(), -1);
    // Two steps down, one up, one from the arrow. If setting the bar again had connected it a
    // second time, steps would show up twice.
    EXPECT_EQ(m_listener.m_scrolls, (std::vector<int>{1, 2, 1, 2}));
}

TEST_F(ListBoxTest, KeysMoveTheSelectionAndScrollItIntoView)
{
    // Each case gives a key, the state before it and the state after. Down from 4 with top 0
    // reaches item 5, just below the last visible row, so the top becomes 1. Page down from 2
    // moves selection and top by five, to 7 and 5. At the ends both are limited: 19 is the last
    // item and 15 the highest top, 20 - 5.
    struct Case {
        int nKey;
        int nSelBefore;
        int nTopBefore;
        int nSel;
        int nTop;
    };
    // Twenty items, five rows, pages of five.
    const Case cases[] = {
        {VK_DOWN, 3, 0, 4, 0},   {VK_DOWN, 4, 0, 5, 1},     {VK_DOWN, 19, 15, 19, 15},
        {VK_UP, 5, 5, 4, 4},     {VK_UP, 0, 0, 0, 0},       {VK_NEXT, 2, 0, 7, 5},
        {VK_NEXT, 18, 15, 19, 15}, {VK_PRIOR, 7, 5, 2, 0},  {VK_PRIOR, 2, 0, 0, 0},
        {VK_END, 3, 0, 19, 15},  {VK_HOME, 12, 10, 0, 0},
    };
    // The texts can all be the same, because only indices are checked.
    std::vector<const char*> items(20, "x");
    XListBox* pList = List(items);
    for (const Case& c : cases) {
        pList->SetCurSel(c.nSelBefore);
        // The top is set after the selection, so the case starts from exactly this top even if
        // selecting had scrolled the list.
        pList->SetTopIndex(c.nTopBefore);
        EXPECT_EQ(pList->OnKeyDown(c.nKey, 0), 0);
        EXPECT_EQ(pList->GetCurSel(), c.nSel) << c.nKey << " from " << c.nSelBefore;
        EXPECT_EQ(pList->GetTopIndex(), c.nTop) << c.nKey << " from " << c.nSelBefore;
    }
    // A key the list does not handle returns -1, where the handled ones above return 0.
    EXPECT_EQ(pList->OnKeyDown(VK_LEFT, 0), -1);
}

TEST_F(ListBoxTest, DeletingAndInsertingKeepTheSelectionOnItsItemAndTheRangeToTheOverflow)
{
    XListBox* pList = List({"a", "b", "c", "d", "e", "f", "g", "h"});
    XScrollBar* pBar = pList->GetScrollBar();
    pList->SetCurSel(3);
    pList->SetTopIndex(3);
    // Removing "b" above the selection shifts it from 3 to 2, still on "d". Seven items leave a
    // range of 2, so the top index has to come down from 3 as well.
    EXPECT_EQ(pList->DeleteItem(1), 1);
    EXPECT_STREQ(pList->GetText(pList->GetCurSel()), "d");
    EXPECT_EQ(pBar->GetMax(), 2);
    EXPECT_EQ(pList->GetTopIndex(), 2);
    // With seven items left, 7 is one past the end; it is refused with 0, like -1.
    EXPECT_EQ(pList->DeleteItem(7), 0);
    EXPECT_EQ(pList->DeleteItem(-1), 0);
    EXPECT_EQ(pList->DeleteItem(2), 1);  // the selected one
    EXPECT_EQ(pList->GetCurSel(), -1);
    // The items are now c, e, f, g, h, which fit the five rows, so the bar hides and the top index
    // returns to 0.
    EXPECT_EQ(pList->DeleteItem(0), 1);
    EXPECT_EQ(pList->GetCount(), 5);
    EXPECT_FALSE(pBar->IsVisible());
    EXPECT_EQ(pList->GetTopIndex(), 0);

    pList->SetCurSel(2);
    EXPECT_EQ(pList->InsertItem(-1, "z"), 0);
    EXPECT_EQ(pList->GetCurSel(), 2);
    // The selection is on "f" at 2. Inserting at 1 pushes it to 3, so the same item stays
    // selected, while the refused insert at -1 left it in place.
    EXPECT_EQ(pList->InsertItem(1, "z"), 1);
    EXPECT_EQ(pList->GetCurSel(), 3);
    EXPECT_EQ(pList->InsertItem(9, "z"), 0);
    EXPECT_EQ(Texts(pList), (std::vector<std::string>{"c", "z", "e", "f", "g", "h"}));
}

TEST_F(ListBoxTest, AddStringsCutsAtEverySeparatorKeepingEmptyAndLongPieces)
{
    const std::string strLong(300, 'q');
    struct Case {
        std::string strText;
        std::vector<std::string> items;
    };
    // There is one piece more than there are separators, so a trailing comma gives an empty last
    // item. Empty text is the exception and adds none. The 300-byte piece must arrive whole.
    const Case cases[] = {
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {",", {"", ""}},
        {"", {}},
        {"x," + strLong + ",y", {"x", strLong, "y"}},
    };
    for (const Case& c : cases) {
        XListBox* pList = List();
        pList->AddStrings(c.strText.c_str(), ',');
        EXPECT_EQ(Texts(pList), c.items) << c.strText;
        pList->Destroy();
    }
}

TEST_F(ListBoxTest, FindSelectAndItemDataStayWithinTheItems)
{
    XListBox* pList = List({"a", "b", "a"});
    EXPECT_EQ(pList->FindString(0, "a"), 0);
    // The search includes its start index, so from 1 it passes "b" and finds the second "a" at 2.
    // A negative start searches from the beginning, and case matters.
    EXPECT_EQ(pList->FindString(1, "a"), 2);
    EXPECT_EQ(pList->FindString(-4, "b"), 1);
    EXPECT_EQ(pList->FindString(0, "A"), -1);
    // The result 1 means success and is not the index; the item selected is 2.
    EXPECT_EQ(pList->SelectString(1, "a"), 1);
    EXPECT_EQ(pList->GetCurSel(), 2);
    EXPECT_EQ(pList->SetItemData(1, 7), 1);
    EXPECT_EQ(pList->GetItemData(1), 7);
    // Index 3 is one past the last item. Setting data there reports -1, but reading data out of
    // range gives 0, which looks the same as a stored 0.
    EXPECT_EQ(pList->SetItemData(3, 7), -1);
    EXPECT_EQ(pList->GetItemData(-1), 0);
    EXPECT_EQ(pList->GetText(3), nullptr);
}

TEST_F(ListBoxTest, TheSelectedRowIsInvertedAndHalvedWhileTheListLacksTheFocus)
{
    m_pDesktop->SetScrollBarImage(Strip());
    XListBox* pList = List({"a", "b", "c", "d", "e", "f"});
    pList->SetBackColor(CColor16(0x000000));
    pList->SetCurSel(1);
    Paint();
    // Black turned to white, halved: 15, 31, 15. The bar on the right keeps its own pixels.
    const uint16_t wHalf = (15 << 11) | (31 << 5) | 15;
    // Item 1 covers y 30 to 39 and x 10 to 89. Two opposite corners are probed here, then the
    // pixels just right of, above and below the row, to catch a fill that is one pixel off.
    EXPECT_EQ(Pixel(10, 30), wHalf);
    EXPECT_EQ(Pixel(89, 39), wHalf);
    EXPECT_NE(Pixel(90, 35), wHalf);
    EXPECT_EQ(Pixel(10, 29), 0);
    EXPECT_EQ(Pixel(10, 40), 0);

    Click(30, 45);  // the third row, and the focus
    Paint();
    // With the focus the inversion is no longer halved, so black becomes full white. The row
    // selected before must be back to the plain background.
    EXPECT_EQ(Pixel(10, 40), 0xFFFF);
    EXPECT_EQ(Pixel(10, 30), 0);
    // A blue back colour gives yellow.
    pList->SetBackColor(CColor16(0x0000FF));
    Paint();
    EXPECT_EQ(Pixel(50, 45), 0xFFE0);
}

// ---- Built from the window script ----

// Builds a node as the window script would, for the types these tests need.
XControlBase* BuildChild(XControlBase* pParent, IResNode* pNode, int nId, XControlBase*)
{
    // Types other than the two below return null and add nothing to the parent.
    XControlBase* pCtrl = nullptr;
    const std::string strType = pNode->GetType();
    if (strType == "scrollbar")
        pCtrl = new XScrollBar;
    else if (strType == "control")
        pCtrl = new XControl;
    else
        return nullptr;
    pCtrl->SetParent(pParent);
    pCtrl->SetID(nId);
    pCtrl->SetResObject(pNode);
    int aRect[4] = {0, 0, 0, 0};
    pNode->GetIntArray("rect", aRect, 4);
    // The script gives left, top, width and height, while RECT wants edges: 90, 20, 20, 50 becomes
    // 90, 20, 110, 70. A missing "rect" leaves all zeros.
    pCtrl->SetRect(RECT{aRect[0], aRect[1], aRect[0] + aRect[2], aRect[1] + aRect[3]});
    if (strType == "scrollbar")
        ReadScrollBarKeys(pCtrl, pNode, nId);
    // The child is added last, so the parent receives it with its ID, node and rectangle already
    // set.
    pParent->AddChild(pCtrl);
    return pCtrl;
}

TEST_F(ListBoxTest, TheBarStandsAgainstTheRightEdgeWhereverTheListLies)
{
    // The default arrow's cy serves as the bar's width in the expected rectangles.
    const int A = XScrollBar::GetDefaultArrowSize().cy;
    struct Case {
        const char* szName;
        RECT rc;
        RECT rcBar;
    };
    // In the last case right minus width would fall below INT_MIN and overflow, so the left edge
    // is held at INT_MIN and the bar is only 5 wide.
    const Case cases[] = {
        {"on the screen", {10, 20, 110, 70}, {110 - A, 20, 110, 70}},
        {"at the end of int", {INT_MAX - 100, -50, INT_MAX, 0}, {INT_MAX - A, -50, INT_MAX, 0}},
        // Narrower than the bar at the start of int: the bar's left edge stops there.
        {"at the start of int", {INT_MIN, 0, INT_MIN + 5, 50}, {INT_MIN, 0, INT_MIN + 5, 50}},
    };
    for (const Case& c : cases) {
        XListBox* pList = Put(new XListBox, c.rc);
        for (int i = 0; i < 8; ++i)
            pList->AddString("row");
        RECT rc;
        pList->GetScrollBar()->GetRect(&rc);
        EXPECT_TRUE(EqualRect(&rc, &c.rcBar)) << c.szName << " gave " << rc.left << "," << rc.top << "," << rc.right
                                              << "," << rc.bottom;
        pList->Destroy();
    }
}

TEST_F(ListBoxTest, TheScriptsFirstChildBecomesTheBarOnlyWhenItIsAScrollBar)
{
    struct Case {
        const char* szChild;
        bool bTaken;
    };
    const Case cases[] = {
        {"Bar : scrollbar {\n rect = 90, 20, 20, 50\n style = 1\n}\n", true},
        {"Box : control {\n rect = 0, 0, 5, 5\n}\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const std::string strText = std::string("List : listbox {\n context = \"one,two,,four\"\n") + c.szChild + "}\n";
        IResNode* pNode = Node(strText);
        XListBox* pList = List();
        XScrollBar* pOwn = pList->GetScrollBar();
        // Counting from here leaves out errors logged by earlier cases.
        const size_t nErrors = m_log.errors.size();
        ASSERT_TRUE(ReadListBoxKeys(pList, pNode, &BuildChild));
        EXPECT_EQ(Texts(pList), (std::vector<std::string>{"one", "two", "", "four"})) << c.szChild;
        // One child remains in all three cases: a taken bar replaces the list's own, and a refused
        // control is not kept beside it.
        ASSERT_EQ(pList->GetChildren().size(), 1u) << c.szChild;
        XScrollBar* pBar = pList->GetScrollBar();
        EXPECT_EQ(pList->GetChildren().front(), pBar);
        EXPECT_EQ(pBar->GetOwner(), pList);
        EXPECT_EQ(pBar != pOwn, c.bTaken) << c.szChild;
        // The error is expected only when there was a child of the wrong type; a script without a
        // child is fine and logs nothing.
        const bool bRefused = !c.bTaken && *c.szChild;
        EXPECT_EQ(m_log.errors.size(), nErrors + (bRefused ? 1 : 0)) << c.szChild;
        if (bRefused) {
            EXPECT_TRUE(m_log.HasError("listbox('List')"));
        }
        // The taken bar scrolls the list.
        pBar->SetRange(0, 3, true);
        pBar->SetPos(1, true);
        EXPECT_EQ(pList->GetTopIndex(), 1);
        pList->Destroy();
    }
}

}  // namespace
}  // namespace test
