// The item carried on the cursor: owned by the manager until replaced or cleared, kept across
// cursor changes, and announced to every game window once per change.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/CursorItem.h"
#include "platform/kxengine/ResScript.h"
#include "tests/support/UiKit.h"
#include "ui/Cursor.h"
#include "ui/MainWnd.h"
#include "wnd/ItemBoxAdapter.h"
#include "wnd/WndMgr.h"

namespace test {
namespace {

// Counts the items alive, so a test sees which ones were deleted.
class CCountedItem : public CCursorItem {
public:
    // dwData is an opaque value to the item; the goods test passes an adapter's address in it.
    explicit CCountedItem(int32_t lType = CURSOR_ITEM_GOODS, uintptr_t dwData = 0)
    {
        SetType(lType);
        SetData(dwData);
        ++s_nLive;
    }
    ~CCountedItem() override { --s_nLive; }
    static inline int s_nLive = 0;
};

// A window that writes down when it hears of the carried item.
class CToldWnd : public XMainWnd {
public:
    explicit CToldWnd(std::vector<int>* pTold) : m_pTold(pTold) {}
    // Writes the window's ID into the shared list, so the list records both who was told and in
    // which order.
    void OnCursorItemChanged() override { m_pTold->push_back(GetID()); }

private:
    // Borrowed from the fixture; all windows of a test write to the same vector.
    std::vector<int>* m_pTold;
};

// An item box reduced to the two answers set in the constructor. The object is borrowed and may be
// null, which stands for an empty box.
class CAdapter : public XItemBoxAdapter {
public:
    CAdapter(int nKind, void* pObject) : m_nKind(nKind), m_pObject(pObject) {}
    int GetKind() override { return m_nKind; }
    void* GetObject() override { return m_pObject; }

private:
    int m_nKind;
    void* m_pObject;
};

class CursorItemTest : public UiTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartUi(320, 200));
        AddPicture("Cursor\\Arrow.bmp", 16, 16, 0x07E0);
        AddPicture("Cursor\\Hand.bmp", 24, 24, 0x001F);
        AddPicture("Item.bmp", 32, 32, 0xF800);
        // The counter is static and lasts from test to test, so each one starts it at zero.
        CCountedItem::s_nLive = 0;
    }
    void TearDown() override
    {
        // Cleared while the desktop still stands, because clearing also takes the picture off the
        // current cursor. After that the count must be zero, or an item has leaked.
        m_mgr.ClearCursorItem();
        StopUi();
        EXPECT_EQ(CCountedItem::s_nLive, 0);
    }
    // Gives the desktop two cursors in script order: Arrow is index 0 and Hand is index 1. A test
    // that leaves this call out runs with no cursor at all, which is itself one of the cases
    // below.
    void UseCursors()
    {
        const std::string strText =
            "CursorType {\n A {\n src = \"Cursor\\Arrow.bmp\"\n }\n B {\n src = \"Cursor\\Hand.bmp\"\n }\n}\n";
        m_script.reset(kx::CResScript::Parse(strText.data(), strText.size(), "Window.res", &m_log));
        ASSERT_NE(m_script, nullptr);
        IResNode* pList = m_script->GetRoot()->FindChild("CursorType");
        std::vector<XCursor*> cursors;
        for (int i = 0; i < pList->GetChildCount(); ++i)
            cursors.push_back(XCursor::CreateFromNode(pList->GetChild(i)));
        // All the cursors are checked before the desktop receives the list, so it is never handed
        // a null entry.
        for (XCursor* pCursor : cursors)
            ASSERT_NE(pCursor, nullptr);
        m_pDesktop->SetCursors(cursors);
    }
    // The closing check makes sure that the desktop finds the window by its ID, whatever its
    // position among the children.
    void AddWnd(int nId)
    {
        auto* pWnd = new CToldWnd(&m_told);
        pWnd->SetID(nId);
        pWnd->SetRect(RECT{0, 0, 20, 20});
        m_pDesktop->AddChild(pWnd);
        ASSERT_EQ(m_pDesktop->GetChild(nId), pWnd);
    }
    IBitmap* Picture(const char* szName) { return CImageLoader::Get()->Load(szName); }

    // A manager belonging to the fixture, so the carried item starts out empty in each test.
    CWndMgr m_mgr;
    std::vector<int> m_told;
    std::unique_ptr<kx::CResScript> m_script;
};

TEST_F(CursorItemTest, ANewItemDeletesTheOldAndTheGameWindowsHearOnceInCreationOrder)
{
    ASSERT_NO_FATAL_FAILURE(UseCursors());
    // On the desktop in another order than the manager makes them; 900 is not a game window.
    for (int nId : {86, 900, 101, 80})
        ASSERT_NO_FATAL_FAILURE(AddWnd(nId));
    IBitmap* pPicture = Picture("Item.bmp");
    ASSERT_NE(pPicture, nullptr);

    auto* pFirst = new CCountedItem();
    m_mgr.SetCursorItem(pPicture, pFirst);
    EXPECT_EQ(m_mgr.GetCursorItem(), pFirst);
    EXPECT_EQ(m_pDesktop->GetCurCursor()->GetItemPicture(), pPicture);
    // The windows were added as 86, 900, 101, 80 but hear as 101, 86, 80, so the order is the
    // manager's and not the desktop's, and 900 is left out.
    EXPECT_EQ(m_told, (std::vector<int>{101, 86, 80}));

    m_told.clear();
    auto* pSecond = new CCountedItem(CURSOR_ITEM_HERO, 2);
    m_mgr.SetCursorItem(pPicture, pSecond);
    // Two items were made and one is left: the manager deleted the first when the second replaced
    // it.
    EXPECT_EQ(CCountedItem::s_nLive, 1);
    EXPECT_EQ(m_mgr.GetCursorItem(), pSecond);
    EXPECT_EQ(m_mgr.GetCursorItemType(), CURSOR_ITEM_HERO);
    EXPECT_EQ(m_told, (std::vector<int>{101, 86, 80}));

    // Setting the carried item again keeps it.
    m_mgr.SetCursorItem(nullptr, pSecond);
    EXPECT_EQ(CCountedItem::s_nLive, 1);

    // Emptied here so that anything the repeated call announced is not counted with the clearing.
    m_told.clear();
    m_mgr.ClearCursorItem();
    EXPECT_EQ(CCountedItem::s_nLive, 0);
    EXPECT_EQ(m_mgr.GetCursorItem(), nullptr);
    EXPECT_EQ(m_pDesktop->GetCurCursor()->GetItemPicture(), nullptr);
    EXPECT_EQ(m_told, (std::vector<int>{101, 86, 80}));
    // Nothing carried, nothing to clear: nobody is told.
    m_told.clear();
    m_mgr.ClearCursorItem();
    EXPECT_TRUE(m_told.empty());
}

TEST_F(CursorItemTest, SwitchingTheCursorKeepsTheItemAndItsPicture)
{
    ASSERT_NO_FATAL_FAILURE(UseCursors());
    // By index: the picture of that cursor, cursor 0 for an index past the list.
    struct Case {
        int nIndex;
        int nPictureOf;
    };
    // Only two cursors exist, so index 7 is past the list and must give the picture of cursor 0.
    // The second item also replaces the first, which leaves one alive.
    for (const Case& c : {Case{1, 1}, Case{7, 0}}) {
        m_mgr.SetCursorItemByIndex(c.nIndex, new CCountedItem(CURSOR_ITEM_SELL_TOOL));
        EXPECT_EQ(m_pDesktop->GetCurCursor()->GetItemPicture(), m_pDesktop->GetCursor(c.nPictureOf)->GetImage())
            << c.nIndex;
    }
    EXPECT_EQ(CCountedItem::s_nLive, 1);
    CCursorItem* pItem = m_mgr.GetCursorItem();
    IBitmap* pPicture = m_pDesktop->GetCurCursor()->GetItemPicture();
    // The item carries cursor 0's picture from the last case; it must still be that picture once
    // cursor 1 is the current one.
    m_pDesktop->SwitchCursor(1);
    EXPECT_EQ(m_mgr.GetCursorItem(), pItem);
    EXPECT_EQ(m_pDesktop->GetCurCursor()->GetItemPicture(), pPicture);
    EXPECT_EQ(m_mgr.GetCursorItemType(), CURSOR_ITEM_SELL_TOOL);
}

// UseCursors is left out on purpose. The manager owns an item from the moment it is passed in, so
// it must delete one it can't carry, and the windows hear nothing because nothing changed.
TEST_F(CursorItemTest, WithoutACursorNothingIsCarriedAndTheItemIsDeleted)
{
    for (int nId : {80, 101})
        ASSERT_NO_FATAL_FAILURE(AddWnd(nId));
    m_mgr.SetCursorItem(Picture("Item.bmp"), new CCountedItem());
    m_mgr.SetCursorItemByIndex(0, new CCountedItem());
    EXPECT_EQ(CCountedItem::s_nLive, 0);
    EXPECT_EQ(m_mgr.GetCursorItem(), nullptr);
    EXPECT_EQ(m_mgr.GetCursorItemType(), CURSOR_ITEM_NONE);
    EXPECT_EQ(m_mgr.GetCursorThing(), nullptr);
    EXPECT_TRUE(m_told.empty());
}

TEST_F(CursorItemTest, TheCarriedThingIsTheGoodsOfAGoodsItemFromAGoodsBox)
{
    ASSERT_NO_FATAL_FAILURE(UseCursors());
    // Stands for the goods: only its address is compared.
    int goods = 0;
    CAdapter goodsBox(ITEM_BOX_ADAPTER_GOODS, &goods);
    CAdapter emptyGoodsBox(ITEM_BOX_ADAPTER_GOODS, nullptr);
    CAdapter skillBox(ITEM_BOX_ADAPTER_SKILL, &goods);
    struct Case {
        const char* szWhy;
        int32_t lType;
        XItemBoxAdapter* pAdapter;
        bool bThing;
    };
    // Three things must hold together: the item is of the goods type, its box is of the goods
    // kind, and the box holds an object. Each failing case breaks one of them; the hero case keeps
    // the good box, so the item's type alone decides it.
    const Case cases[] = {
        {"goods from a goods box", CURSOR_ITEM_GOODS, &goodsBox, true},
        {"an empty goods box", CURSOR_ITEM_GOODS, &emptyGoodsBox, false},
        {"a skill box", CURSOR_ITEM_GOODS, &skillBox, false},
        {"no box", CURSOR_ITEM_GOODS, nullptr, false},
        {"a hero", CURSOR_ITEM_HERO, &goodsBox, false},
    };
    // Asked before anything is carried, the answer is null as well.
    EXPECT_EQ(m_mgr.GetCursorThing(), nullptr);
    for (const Case& c : cases) {
        // The adapter travels as the item's data, and a null adapter becomes 0. Each call also
        // deletes the item of the case before, so one manager serves all the cases.
        m_mgr.SetCursorItem(nullptr, new CCountedItem(c.lType, reinterpret_cast<uintptr_t>(c.pAdapter)));
        EXPECT_EQ(m_mgr.GetCursorThing(), c.bThing ? reinterpret_cast<CGoods*>(&goods) : nullptr) << c.szWhy;
    }
}

}  // namespace
}  // namespace test
