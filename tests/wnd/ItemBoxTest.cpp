// Item boxes and their grids: goods dragged between the bag and the shown hero's equipment,
// equipped by right click and sold with the tool, every refusal with its tip and nothing moved;
// the quick slots' skills; the grid's layout and the veil over goods another class wears.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "combat/Skill.h"
#include "common/CursorItem.h"
#include "display/BasicMgr.h"
#include "display/AniObj.h"
#include "display/MapItemCID.h"
#include "display/ResLoader.h"
#include "common/FunSound.h"
#include "common/GlobalSetting.h"
#include "display/SoundId.h"
#include "platform/kxengine/ResScript.h"
#include "scene/SceneMgr.h"
#include "scene/UserMgr.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/PlayedSounds.h"
#include "tests/support/SceneKit.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WndGoodsKit.h"
#include "ui/ImageLoader.h"
#include "ui/WndSysHelper.h"
#include "wnd/CtlFactory.h"
#include "wnd/ItemBox.h"
#include "wnd/ItemBoxAdapter.h"
#include "wnd/ViewBoxHandler.h"
#include "wnd/ViewBoxMgr.h"
#include "wnd/WndInfo.h"
#include "wnd/WndMgr.h"
#include "world/GameEvt.h"
#include "world/Goods.h"
#include "world/WndId.h"

namespace test {
namespace {

// A hero's number also names the container of worn goods, and a box's index is the place in that
// container: WEAPON_BOX is both the first box of the equipment grid and place 0 of
// GetContainer(MAGE).
constexpr int32_t MAGE = 2;        // the hero shown at start
constexpr int32_t STAFF_1 = 3001;  // the mage's weapon, level 1
constexpr int32_t STAFF_5 = 3005;  // the mage's, level 40
constexpr int32_t SWORD_1 = 1001;  // the knight's weapon
constexpr int32_t RING_1 = 5601;   // any class, level 6
constexpr int32_t RING_2 = 5602;   // level 16
constexpr int32_t WEAPON_BOX = 0;
constexpr int32_t ARMOUR_BOX = 1;
constexpr int32_t RING_BOX_A = 5;
constexpr int32_t RING_BOX_B = 6;
// Chosen between the goods' levels: both rings, 6 and 16, may be worn, while STAFF_5 at 40 has to
// be refused.
constexpr int32_t HERO_LEVEL = 30;

class ItemBoxTest : public WndGoodsTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WndGoodsTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartWindows());
        // The goods' icons come through the item factory's cache of pictures.
        m_bMapData = true;
        ASSERT_TRUE(g_ResLoader.LoadAllData());
        // The recorder takes the place of the game's sound. It is a member of the fixture and dies
        // with it, so the global has to be put back in TearDown.
        m_pOldSound = g_pSound;
        g_pSound = &m_sound;
        g_GlobalSetting.m_lHeroIndex = MAGE;
        // The title's phase counts as outside a level, which is where goods may be moved. Tests
        // that need a level switch the phase themselves.
        g_GlobalSetting.SetScenePhase(ScenePhase::TitleMenu);
        g_pUserMgr->SetHeroLv(MAGE, HERO_LEVEL);
        m_pWnd =
            CWndSysHelper::CreateXWindow(m_pDesktop, Node("W : window {\n rect = 0, 0, 600, 300\n}\n"), 900, nullptr);
        ASSERT_NE(m_pWnd, nullptr);
        m_pEquip = MakeGrid(
            "E : viewboxmgr {\n erect = 10, 10, 400, 40\n size = 1, 8\n itemsize = 38, 38\n"
            " offset = 2, 0\n B : button {\n  erect = 0, 0, 38, 38\n }\n}\n",
            &m_equipHandler, g_pUserMgr->GetContainer(MAGE));
        m_pBag = MakeGrid(
            "B : viewboxmgr {\n erect = 10, 100, 200, 80\n size = 2, 4\n itemsize = 35, 35\n"
            " offset = 2, 2\n B : button {\n  erect = 0, 0, 35, 35\n }\n}\n",
            &m_bagHandler, g_pUserMgr->GetContainer(BAG));
        ASSERT_NE(m_pEquip, nullptr);
        ASSERT_NE(m_pBag, nullptr);
    }
    void TearDown() override
    {
        g_pSound = m_pOldSound;
        WndGoodsTest::TearDown();
        // Its pictures belong to this test's engine.
        g_pBasicMgr->ReleaseShared();
    }

    IResNode* Node(const std::string& strText)
    {
        // The parsed script is kept in m_scripts until the test ends, because the returned node
        // belongs to it. The node is the first one under the root; a text that fails to parse or
        // holds no node gives null.
        m_scripts.emplace_back(kx::CResScript::Parse(strText.data(), strText.size(), "Window.res", &m_log));
        IResNode* pRoot = m_scripts.back() ? m_scripts.back()->GetRoot() : nullptr;
        return pRoot && pRoot->GetChildCount() > 0 ? pRoot->GetChild(0) : nullptr;
    }
    // A goods grid as its window makes it: one adapter per box, the handler and the container.
    XViewBoxMgr* MakeGrid(const std::string& strNode, XViewBoxHandler* pHandler, CContainer* pContainer)
    {
        auto* pGrid = dynamic_cast<XViewBoxMgr*>(g_CtlFactory.CreateCtl(m_pWnd, Node(strNode), 0));
        if (!pGrid)
            return nullptr;
        // Each box gets an adapter of its own, since the adapter is what holds the box's goods.
        // Sync relies on these being XGoodsBoxAdapter and casts without checking.
        for (int i = 0; i < pGrid->GetBoxCount(); ++i)
            pGrid->GetBox(i)->SetAdapter(new XGoodsBoxAdapter);
        pGrid->SetHandler(pHandler);
        pGrid->SetContainer(pContainer);
        return pGrid;
    }
    // What a window does on a goods event.
    void Sync()
    {
        // The boxes show what their adapters hold, not the container directly. Without this pass a
        // click after a move would still act on the goods the box held before. A grid may have
        // more boxes than its container has places, and those places are asked for as well.
        for (XViewBoxMgr* pGrid : {m_pEquip, m_pBag})
            for (int i = 0; i < pGrid->GetBoxCount(); ++i)
                static_cast<XGoodsBoxAdapter*>(pGrid->GetAdapter(i))->SetGoods(pGrid->GetContainer()->GetGoods(i));
    }
    // A press and release over box i, as the desktop hands them on; each click is a frame of
    // its own, so each may play its sound.
    void Click(XViewBoxMgr* pGrid, int i, int nButton = MOUSE_LEFT)
    {
        Fun_ClearPlayedSound();
        XItemBox* pBox = pGrid->GetBox(i);
        ASSERT_NE(pBox, nullptr);
        RECT rc;
        pBox->GetRect(&rc);
        // Five pixels in from the corner lies inside the box at both sizes used by the grids here.
        // The box is called directly, past the window manager, so no other window can take the
        // click.
        pBox->OnMouseDown(nButton, 0, rc.left + 5, rc.top + 5);
        pBox->OnMouseUp(nButton, 0, rc.left + 5, rc.top + 5);
        Sync();
    }
    void Drag(XViewBoxMgr* pFrom, int i, XViewBoxMgr* pTo, int j)
    {
        // Two full clicks and no held button: the first puts the goods on the cursor, the second
        // drops them. If the first is refused, the second still falls on the target box.
        Click(pFrom, i);
        Click(pTo, j);
    }
    CGoods* Equip(int32_t lId, int32_t lBox) { return Put(MAGE, lBox, MakeGoods(lId)); }
    CGoods* Bag(int32_t lId, int32_t lBox) { return Put(BAG, lBox, MakeGoods(lId)); }
    static CGoods* Worn(int32_t lBox) { return g_pUserMgr->GetContainer(MAGE)->GetGoods(lBox); }
    static CGoods* InBag(int32_t lBox) { return g_pUserMgr->GetContainer(BAG)->GetGoods(lBox); }
    // A missing info window gives -1, so that it cannot be mistaken for 0, which means that no tip
    // is shown.
    static int32_t Tip()
    {
        auto* pInfo = dynamic_cast<CWndInfo*>(g_pWndMgr->GetWnd(ToInt(WndId::Info)));
        return pInfo ? pInfo->GetTipID() : -1;
    }
    static void SellTool()
    {
        auto* pItem = new CCursorItem;
        pItem->SetType(CURSOR_ITEM_SELL_TOOL);
        g_pWndMgr->SetCursorItemByIndex(0, pItem);
    }
    // Every goods of the hero and the bag by place.
    static std::vector<CGoods*> Snapshot()
    {
        // Empty places go in as null, so an index in the list tells the container and the place:
        // the hero's places first, then the bag's. Two equal snapshots mean that nothing changed
        // its place, provided both containers kept their sizes in between.
        std::vector<CGoods*> v;
        for (int32_t c : {MAGE, BAG})
            for (int32_t i = 0; i < g_pUserMgr->GetContainer(c)->GetMaxSize(); ++i)
                v.push_back(g_pUserMgr->GetContainer(c)->GetGoods(i));
        return v;
    }

    PlayedSounds m_sound;
    ISound* m_pOldSound = nullptr;
    XControlBase* m_pWnd = nullptr;
    XViewBoxMgr* m_pEquip = nullptr;
    XViewBoxMgr* m_pBag = nullptr;
    XEquipBoxHandler m_equipHandler;
    XBagBoxHandler m_bagHandler;
    std::vector<std::unique_ptr<kx::CResScript>> m_scripts;
};

TEST_F(ItemBoxTest, BagGoodsOnAnOccupiedEquipmentBoxChangePlacesWithTheWornOnes)
{
    CGoods* pNew = Bag(STAFF_1, 3);
    CGoods* pOld = Equip(STAFF_1, WEAPON_BOX);
    Sync();
    Click(m_pBag, 3);
    ASSERT_EQ(g_pWndMgr->GetCursorThing(), pNew);
    // Picked up, the goods stay where they lie.
    EXPECT_EQ(InBag(3), pNew);
    Click(m_pEquip, WEAPON_BOX);
    EXPECT_EQ(Worn(WEAPON_BOX), pNew);
    EXPECT_EQ(InBag(3), pOld);
    EXPECT_EQ(m_sound.played, std::vector<int>{ToInt(SoundId::GoodsMove)});
    EXPECT_EQ(g_pWndMgr->GetCursorItem(), nullptr);
}

TEST_F(ItemBoxTest, WornRingsChangeOnlyBetweenTheTwoRingBoxes)
{
    struct Case {
        const char* szWhy;
        int32_t lFrom;
        int32_t lTo;
        bool bMoved;
    };
    const Case cases[] = {
        {"onto the other ring box", RING_BOX_A, RING_BOX_B, true},
        {"back the other way", RING_BOX_B, RING_BOX_A, true},
        {"onto its own box", RING_BOX_A, RING_BOX_A, false},
        {"onto the weapon's box", RING_BOX_A, WEAPON_BOX, false},
        {"a worn weapon onto a ring box", WEAPON_BOX, RING_BOX_A, false},
    };
    for (const Case& c : cases) {
        g_pUserMgr->GetContainer(MAGE)->Clear();
        // Both ring boxes and the weapon box are filled, so the allowed moves are exchanges and a
        // refused one that went through would show in the snapshot.
        Equip(RING_1, RING_BOX_A);
        Equip(RING_2, RING_BOX_B);
        Equip(STAFF_1, WEAPON_BOX);
        Sync();
        const std::vector<CGoods*> before = Snapshot();
        m_sound.played.clear();
        CGoods* pFrom = Worn(c.lFrom);
        CGoods* pTo = Worn(c.lTo);
        Drag(m_pEquip, c.lFrom, m_pEquip, c.lTo);
        if (c.bMoved) {
            EXPECT_EQ(Worn(c.lTo), pFrom) << c.szWhy;
            EXPECT_EQ(Worn(c.lFrom), pTo) << c.szWhy;
            EXPECT_EQ(g_pWndMgr->GetCursorItem(), nullptr) << c.szWhy;
        } else {
            EXPECT_EQ(Snapshot(), before) << c.szWhy;
            // Refused without a word; the goods stay on the cursor.
            EXPECT_EQ(g_pWndMgr->GetCursorThing(), pFrom) << c.szWhy;
            EXPECT_TRUE(m_sound.played.empty()) << c.szWhy;
        }
        EXPECT_EQ(Tip(), 0) << c.szWhy;
        // A refused drop leaves its goods on the cursor. They have to be gone before the next
        // case, whose first click would otherwise drop them instead of picking something up.
        g_pWndMgr->ClearCursorItem();
    }
}

TEST_F(ItemBoxTest, BagGoodsDroppedInTheBagSwapPlacesEvenWithThemselves)
{
    struct Case {
        int32_t lFrom;
        int32_t lTo;
    };
    // The four pairs cover an exchange both ways, a box with itself and, with 0 to 7, a drop on an
    // empty box, where the place left behind ends up empty.
    for (const Case& c : {Case{0, 5}, Case{5, 0}, Case{2, 2}, Case{0, 7}}) {
        g_pUserMgr->GetContainer(BAG)->Clear();
        Bag(STAFF_1, 0);
        Bag(RING_1, 5);
        Bag(RING_2, 2);
        Sync();
        CGoods* pFrom = InBag(c.lFrom);
        CGoods* pTo = InBag(c.lTo);
        m_sound.played.clear();
        Click(m_pBag, c.lFrom);
        // The drop is one exchange of the bag's, not a removal and an adding; onto its own box
        // the bag is asked too, and an exchange of a place with itself tells nobody.
        EventRecorder events({GameEvtType::Goods});
        Click(m_pBag, c.lTo);
        test::EvtIds moves;
        // From 0 to 5 one Move is expected, from 2 to 2 none. The recorder is made after the
        // pick-up, so it hears just the drop.
        if (c.lFrom != c.lTo)
            moves.emplace_back(GameEvtType::Goods, GoodsEvt::Move);
        EXPECT_EQ(events.Ids(), moves);
        EXPECT_EQ(InBag(c.lTo), pFrom) << c.lFrom << " to " << c.lTo;
        EXPECT_EQ(InBag(c.lFrom), c.lFrom == c.lTo ? pFrom : pTo) << c.lFrom << " to " << c.lTo;
        EXPECT_EQ(m_sound.played, std::vector<int>{ToInt(SoundId::GoodsMove)});
        EXPECT_EQ(g_pWndMgr->GetCursorItem(), nullptr);
    }
}

TEST_F(ItemBoxTest, WornGoodsGoOnlyToAnEmptyBagBox)
{
    CGoods* pWorn = Equip(STAFF_1, WEAPON_BOX);
    CGoods* pHeld = Bag(RING_1, 2);
    Sync();
    // Refused because the bag box holds a ring. The staff stays on the cursor, so the next single
    // click, on the empty box 6, is enough to finish the move.
    Drag(m_pEquip, WEAPON_BOX, m_pBag, 2);
    EXPECT_EQ(Worn(WEAPON_BOX), pWorn);
    EXPECT_EQ(InBag(2), pHeld);
    EXPECT_EQ(g_pWndMgr->GetCursorThing(), pWorn);
    EXPECT_TRUE(m_sound.played.empty());
    Click(m_pBag, 6);
    EXPECT_EQ(Worn(WEAPON_BOX), nullptr);
    EXPECT_EQ(InBag(6), pWorn);
    EXPECT_EQ(m_sound.played, std::vector<int>{ToInt(SoundId::GoodsMove)});
    EXPECT_EQ(g_pWndMgr->GetCursorItem(), nullptr);
}

TEST_F(ItemBoxTest, RightClickWearsGoodsInTheirFirstFreeBoxElseTheFirst)
{
    struct Case {
        const char* szWhy;
        bool bRingA;
        bool bRingB;
        int32_t lTarget;
    };
    // With ring box A taken the new ring goes to B. With both taken it goes to A, and the ring
    // worn there comes back to bag box 4, where the new one lay.
    const Case cases[] = {
        {"both free", false, false, RING_BOX_A},
        {"the first taken", true, false, RING_BOX_B},
        {"both taken", true, true, RING_BOX_A},
    };
    for (const Case& c : cases) {
        g_pUserMgr->GetContainer(MAGE)->Clear();
        g_pUserMgr->GetContainer(BAG)->Clear();
        CGoods* pA = c.bRingA ? Equip(RING_1, RING_BOX_A) : nullptr;
        if (c.bRingB)
            Equip(RING_1, RING_BOX_B);
        CGoods* pNew = Bag(RING_2, 4);
        Sync();
        m_sound.played.clear();
        Click(m_pBag, 4, MOUSE_RIGHT);
        EXPECT_EQ(Worn(c.lTarget), pNew) << c.szWhy;
        // What was worn there comes to the clicked box.
        EXPECT_EQ(InBag(4), c.bRingA && c.bRingB ? pA : nullptr) << c.szWhy;
        EXPECT_EQ(m_sound.played, std::vector<int>{ToInt(SoundId::GoodsMove)}) << c.szWhy;
    }
}

TEST_F(ItemBoxTest, AMoveToAPlaceItsContainerLacksPutsEveryGoodsBackWhereItWas)
{
    // Grids drawn with more boxes than their containers have places, as a window script may.
    enum class Act { BagToEquip, RightClick, EquipToBag };
    struct Case {
        const char* szWhy;
        int32_t lShrunk;  // the container with fewer places
        int32_t lPlaces;
        Act eAct;
    };
    // Five places are 0 to 4, so both ring boxes, 5 and 6, fall outside while the weapon's box
    // stays inside. The bag with four places keeps place 2, where the ring lies, but lacks place
    // 6, the target of the drop.
    const Case cases[] = {
        {"bag goods onto a ring box the hero lacks", MAGE, RING_BOX_A, Act::BagToEquip},
        {"bag goods worn by right click where the hero lacks the ring boxes", MAGE, RING_BOX_A, Act::RightClick},
        {"worn goods onto a bag box the bag lacks", BAG, 4, Act::EquipToBag},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        CContainer* pShrunk = g_pUserMgr->GetContainer(c.lShrunk);
        const int32_t lOldSize = pShrunk->GetMaxSize();
        const ContainerType eType = pShrunk->GetContainerType();
        // The container is empty at this point: each case clears both containers before it
        // restores the old size.
        ASSERT_TRUE(pShrunk->Init(c.lPlaces, eType, c.lShrunk));
        CGoods* pWorn = Equip(STAFF_1, WEAPON_BOX);
        CGoods* pRing = Bag(RING_1, 2);
        Sync();
        const std::vector<CGoods*> before = Snapshot();
        m_sound.played.clear();
        switch (c.eAct) {
        case Act::BagToEquip: Drag(m_pBag, 2, m_pEquip, RING_BOX_A); break;
        case Act::RightClick: Click(m_pBag, 2, MOUSE_RIGHT); break;
        case Act::EquipToBag: Drag(m_pEquip, WEAPON_BOX, m_pBag, 6); break;
        }
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(Worn(WEAPON_BOX), pWorn);
        EXPECT_EQ(InBag(2), pRing);
        // Goods taken from one container and refused by the other would lie in neither. This
        // checks that they still have an owner after the failed move.
        for (CGoods* pGoods : {pWorn, pRing})
            EXPECT_NE(pGoods->GetContainer(), nullptr) << "every goods lies in a container";
        EXPECT_TRUE(m_sound.played.empty()) << "nothing moved";
        g_pWndMgr->ClearCursorItem();
        g_pUserMgr->GetContainer(MAGE)->Clear();
        g_pUserMgr->GetContainer(BAG)->Clear();
        ASSERT_TRUE(pShrunk->Init(lOldSize, eType, c.lShrunk));
    }
}

TEST_F(ItemBoxTest, CarriedGoodsGoBackWhenTheirBoxShowsOtherGoods)
{
    CGoods* pRing = Bag(RING_1, 1);
    CGoods* pStaff = Bag(STAFF_1, 0);
    Sync();
    Click(m_pBag, 1);
    ASSERT_EQ(g_pWndMgr->GetCursorThing(), pRing);
    // The bag sorted under the carried ring: its box shows the staff now.
    g_pUserMgr->GetContainer(BAG)->SwapGoods(0, 1);
    // Sync gives box 1 the staff, so the box no longer shows the goods on the cursor. Were the
    // ring still carried by its box number, the click on box 5 below would move the staff there.
    Sync();
    EXPECT_EQ(g_pWndMgr->GetCursorItem(), nullptr) << "the ring is no longer carried";
    m_sound.played.clear();
    Click(m_pBag, 5);
    EXPECT_EQ(InBag(0), pRing);
    EXPECT_EQ(InBag(1), pStaff) << "the staff was never picked up";
    EXPECT_EQ(InBag(5), nullptr);
    EXPECT_TRUE(m_sound.played.empty());
}

TEST_F(ItemBoxTest, RefusalsShowTheirTipAndChangeNothing)
{
    struct Case {
        const char* szWhy;
        int32_t lTip;
        std::function<void()> act;
    };
    // The phase alone makes a level for the boxes; no scene is loaded. The cases call this
    // themselves, after whatever has to be done outside a level.
    const auto InLevel = [] { g_GlobalSetting.SetScenePhase(ScenePhase::Battle); };
    // The tip tells the reason: 3 for the class, 4 for the level, 5 for the wrong box, 11 for the
    // equipment in a level and 13 for the bag in a level. A right click on bag goods in a level
    // gives 11, not 13, since it would change the equipment.
    const Case cases[] = {
        {"another class's weapon onto the weapon box", 3, [this] { Drag(m_pBag, 0, m_pEquip, WEAPON_BOX); }},
        {"another class's weapon by right click", 3, [this] { Click(m_pBag, 0, MOUSE_RIGHT); }},
        {"a staff above the hero's level", 4, [this] { Drag(m_pBag, 1, m_pEquip, WEAPON_BOX); }},
        {"the same by right click", 4, [this] { Click(m_pBag, 1, MOUSE_RIGHT); }},
        {"a staff onto the armour's box", 5, [this] { Drag(m_pBag, 2, m_pEquip, ARMOUR_BOX); }},
        {"picking up worn goods in a level", 11,
         [this, InLevel] {
             InLevel();
             Click(m_pEquip, WEAPON_BOX);
         }},
        {"dropping on the equipment in a level", 11,
         [this, InLevel] {
             // Picked up first, while that is still allowed, so that it is the drop that gets
             // refused.
             Click(m_pBag, 2);
             InLevel();
             Click(m_pEquip, WEAPON_BOX);
         }},
        {"a right click in a level", 11,
         [this, InLevel] {
             InLevel();
             Click(m_pBag, 2, MOUSE_RIGHT);
         }},
        {"picking up bag goods in a level", 13,
         [this, InLevel] {
             InLevel();
             Click(m_pBag, 2);
         }},
        {"dropping in the bag in a level", 13,
         [this, InLevel] {
             Click(m_pBag, 2);
             InLevel();
             Click(m_pBag, 5);
         }},
        {"selling in a level", 13,
         [this, InLevel] {
             SellTool();
             InLevel();
             Click(m_pBag, 2);
         }},
        {"selling with no scene", 14,
         [this] {
             SellTool();
             Click(m_pBag, 2);
         }},
        {"the tool over worn goods", 15,
         [this] {
             SellTool();
             Click(m_pEquip, WEAPON_BOX);
         }},
    };
    for (const Case& c : cases) {
        // Every case starts from the same state. Phase, cursor, tip and goods are all reset, since
        // the case before may have left the battle's phase, goods on the cursor or its own tip.
        g_GlobalSetting.SetScenePhase(ScenePhase::TitleMenu);
        g_pWndMgr->ClearCursorItem();
        g_pWndMgr->ClearTipID();
        g_pUserMgr->GetContainer(MAGE)->Clear();
        g_pUserMgr->GetContainer(BAG)->Clear();
        Bag(SWORD_1, 0);
        Bag(STAFF_5, 1);
        Bag(STAFF_1, 2);
        Equip(STAFF_1, WEAPON_BOX);
        Sync();
        const std::vector<CGoods*> before = Snapshot();
        const int32_t lSouls = g_pUserMgr->GetUserValue(UserValue::Souls);
        m_sound.played.clear();
        c.act();
        EXPECT_EQ(Tip(), c.lTip) << c.szWhy;
        EXPECT_EQ(Snapshot(), before) << c.szWhy;
        EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Souls), lSouls) << c.szWhy;
        EXPECT_TRUE(m_sound.played.empty()) << c.szWhy;
    }
}

TEST_F(ItemBoxTest, ASkillSlotCastsAndCoolsOnlyForAPlayersSkill)
{
    XQuickBoxHandler handler;
    auto* pGrid = dynamic_cast<XViewBoxMgr*>(
        g_CtlFactory.CreateCtl(m_pWnd,
                               Node("Q : viewboxmgr {\n erect = 300, 200, 160, 38\n size = 1, 4\n itemsize = 38, 38\n"
                                    " B : button {\n  erect = 0, 0, 38, 38\n }\n}\n"),
                               1));
    ASSERT_NE(pGrid, nullptr);
    pGrid->SetHandler(&handler);
    // A hero's own skill: the hero manager knows no such player's skill, and asking it about
    // one would end the program.
    CSkill* pSkill = AddSkillLevel(304, "Cleave", "A blow.", "", 0);
    auto* pAdapter = new XSkillBoxAdapter;
    pGrid->GetBox(0)->SetAdapter(pAdapter);
    pAdapter->SetSkill(pSkill);
    ASSERT_EQ(pGrid->GetSkill(0), pSkill);
    RECT rc;
    pGrid->GetBox(0)->GetRect(&rc);
    pGrid->GetBox(0)->OnMouseDown(MOUSE_LEFT, 0, rc.left + 5, rc.top + 5);
    // Use is also called by hand to see its answer: 0 means that nothing was cast.
    EXPECT_EQ(pAdapter->Use(), 0);
    EXPECT_EQ(pAdapter->GetCoolFrame(), 0);
}

TEST_F(ItemBoxTest, TheCooldownFrameFollowsTheWaitInSixtySteps)
{
    struct Case {
        int32_t lLeft;
        int32_t lTotal;
        int nFrame;
    };
    // The values follow from the time already waited: (total - left) * 60 / total, rounded down,
    // and at least 1 while cooling. With 1 of 1000 left that is 999 * 60 / 1000 = 59.94, so 59;
    // with 999 left it is 0.06, raised to 1. The last case needs a wider type, as INT_MAX * 60
    // does not fit in an int.
    const Case cases[] = {
        {999, 1000, 1},                                                    // raised to the first
        {1, 1000, 59},    {500, 1000, 30}, {1000, 1000, 1}, {0, 1000, 0},  // not cooling
        {5, 0, 0},                                                         // no wait at all draws nothing
        {5, -3, 0},       {2000, 1000, 1},  // more left than the whole: held at the first
        {1, INT_MAX, 59},                   // a wait whose sixty steps pass int
    };
    for (const Case& c : cases)
        EXPECT_EQ(XSkillBoxAdapter::CoolFrameOf(c.lLeft, c.lTotal), c.nFrame) << c.lLeft << " of " << c.lTotal;
}

TEST_F(ItemBoxTest, AGridLaysItsBoxesOutInRowsAndColumns)
{
    struct Case {
        const char* szWhy;
        std::string strKeys;
        int nBoxes;
        RECT rcFirst;
        RECT rcLast;
    };
    // The template's own rectangle, 30 wide at 1, 2, counts just where the script places the boxes
    // itself. A grid that lays out its boxes takes their size from itemsize and their places from
    // size and offset.
    const std::string strBox = " B : button {\n  erect = 1, 2, 30, 30\n }\n";
    // size gives rows, then columns, and offset the gaps across, then down. Centred, 200 - 158
    // leaves 42, half of it 21, so the first box starts at 100 + 21 = 121. The last, fourth in the
    // second row, starts at 121 + 3 * 40 = 241 across and 100 + 38 + 4 = 142 down.
    const Case cases[] = {
        // A row is 4 x 38 + 3 x 2 = 158 wide, centred in 200.
        {"centred", " size = 2, 4\n itemsize = 38, 38\n offset = 2, 4\n ItemAlignX = 2\n" + strBox, 8,
         RECT{121, 100, 159, 138}, RECT{241, 142, 279, 180}},
        {"from the left", " size = 2, 4\n itemsize = 38, 38\n offset = 2, 4\n" + strBox, 8, RECT{100, 100, 138, 138},
         RECT{220, 142, 258, 180}},
        // Within the grid, as the script places them.
        {"one box per node", " autocreate = 0\n" + strBox + " C : button {\n  erect = 150, 150, 20, 20\n }\n", 2,
         RECT{101, 102, 131, 132}, RECT{250, 250, 270, 270}},
        {"no template", " size = 2, 4\n itemsize = 38, 38\n", 0, RECT{}, RECT{}},
        // A script's sizes may be anything: a box's index is a place of its container.
        {"more boxes than a container has places", " size = 65536, 65536\n itemsize = 38, 38\n" + strBox, 0, RECT{},
         RECT{}},
        {"rows below 0", " size = -2, 4\n itemsize = 38, 38\n" + strBox, 0, RECT{}, RECT{}},
    };
    for (const Case& c : cases) {
        auto* pGrid = dynamic_cast<XViewBoxMgr*>(g_CtlFactory.CreateCtl(
            m_pWnd, Node("G : viewboxmgr {\n erect = 100, 100, 200, 100\n" + c.strKeys + "}\n"), 2));
        ASSERT_NE(pGrid, nullptr) << c.szWhy;
        ASSERT_EQ(pGrid->GetBoxCount(), c.nBoxes) << c.szWhy;
        // An index outside the grid gives null at both ends. With no boxes at all, GetBox(0) falls
        // under this too, so such a case ends before the rectangles are read.
        EXPECT_EQ(pGrid->GetBox(-1), nullptr);
        EXPECT_EQ(pGrid->GetBox(c.nBoxes), nullptr);
        if (c.nBoxes == 0)
            continue;
        RECT rc;
        pGrid->GetBox(0)->GetRect(&rc);
        EXPECT_TRUE(EqualRect(&rc, &c.rcFirst)) << c.szWhy << ": " << rc.left << "," << rc.top;
        pGrid->GetBox(c.nBoxes - 1)->GetRect(&rc);
        EXPECT_TRUE(EqualRect(&rc, &c.rcLast)) << c.szWhy << ": " << rc.left << "," << rc.top;
        for (int i = 0; i < c.nBoxes; ++i) {
            EXPECT_EQ(pGrid->GetBox(i)->GetIndex(), i);
            EXPECT_EQ(pGrid->GetBox(i)->GetGrid(), pGrid);
        }
    }
}

TEST_F(ItemBoxTest, GoodsAnotherClassWearsLieUnderAVeil)
{
    Bag(SWORD_1, 0);
    Bag(RING_1, 1);
    Sync();
    const auto Centre = [this](int i) {
        RECT rc;
        m_pBag->GetBox(i)->GetRect(&rc);
        return Pixel(rc.left + 17, rc.top + 17);
    };
    struct Shot {
        int32_t lHero;
        uint16_t wSword;
        uint16_t wRing;
    };
    std::vector<Shot> shots;
    for (int32_t lHero : {0, MAGE}) {
        // Just the shown hero changes; goods and boxes stay as they are, so a difference between
        // the two shots comes from the veil. The canvas is cleared, or the second painting would
        // lie over the first.
        g_GlobalSetting.m_lHeroIndex = lHero;
        ClearCanvas();
        m_pWnd->Paint(m_pCanvas);
        shots.push_back({lHero, Centre(0), Centre(1)});
    }
    // The knight's sword is plain for the knight, veiled for the mage; a ring fits both.
    EXPECT_NE(shots[0].wSword, 0);
    // The colour parts are added one by one, because a packed 16-bit word compares mostly by its
    // highest bits, not by brightness.
    const auto Bright = [](uint16_t w) {
        const CColor16 clr = CColor16::FromWord(w);
        return clr.GetRed() + clr.GetGreen() + clr.GetBlue();
    };
    EXPECT_LT(Bright(shots[1].wSword), Bright(shots[0].wSword));
    EXPECT_EQ(shots[1].wRing, shots[0].wRing);
}

TEST_F(ItemBoxTest, TheSellToolSellsOneGoodsAfterAnotherForTheirSouls)
{
    SampleScenes scenes;
    ASSERT_NO_FATAL_FAILURE(scenes.Install(m_pEngine));
    // The destructor does the closing on every way out of the test, a failed ASSERT included. The
    // object is declared after scenes and so is destroyed before it: the scene manager lets go of
    // its scene first, then the sample scenes are uninstalled.
    struct Closed {
        SampleScenes& scenes;
        ~Closed()
        {
            g_pSceneMgr->Release();
            scenes.Uninstall();
        }
    } closed{scenes};
    // The first chapter's scenes buy nothing.
    ASSERT_TRUE(g_pSceneMgr->LoadScene(101)) << ::testing::PrintToString(m_log.errors);
    // Set after the load, so that the sale is judged outside a level whatever phase the load left;
    // in a level the tool is refused with another tip.
    g_GlobalSetting.SetScenePhase(ScenePhase::TitleMenu);
    CGoods* pKept = Put(BAG, 0, MakeGoods(RING_2, 40, 0, 0));
    Sync();
    SellTool();
    Click(m_pBag, 0);
    EXPECT_EQ(Tip(), static_cast<int32_t>(BoxTip::NoSaleHere));
    EXPECT_EQ(InBag(0), pKept);
    g_pWndMgr->ClearCursorItem();
    g_pWndMgr->ClearTipID();
    m_sound.played.clear();

    ASSERT_TRUE(g_pSceneMgr->LoadScene(201)) << ::testing::PrintToString(m_log.errors);
    g_GlobalSetting.SetScenePhase(ScenePhase::TitleMenu);
    // Bonuses give goods their worth.
    CGoods* pRing = Put(BAG, 1, MakeGoods(RING_1, 40, 0, 0));
    CGoods* pStaff = Put(BAG, 6, MakeGoods(STAFF_1, 60, 0, 0));
    Sync();
    // Read before the sale, as the goods are gone afterwards. Both must be worth something, or the
    // sum would match even if nothing were paid.
    const int32_t lWorth = pRing->GetValue() + pStaff->GetValue();
    ASSERT_GT(pRing->GetValue(), 0);
    ASSERT_GT(pStaff->GetValue(), 0);
    const int32_t lSouls = g_pUserMgr->GetUserValue(UserValue::Souls);
    SellTool();
    Click(m_pBag, 1);
    EXPECT_EQ(m_sound.played, std::vector<int>{ToInt(SoundId::Sell)});
    // An empty box sells nothing; the tool stays for the next goods.
    Click(m_pBag, 3);
    // The click on the empty box 3 lies between the two sales. Two sounds and exactly the worth of
    // two goods show that it did nothing and did not use up the tool.
    Click(m_pBag, 6);
    EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Souls), lSouls + lWorth);
    EXPECT_EQ(m_sound.played, (std::vector<int>{ToInt(SoundId::Sell), ToInt(SoundId::Sell)}));
    EXPECT_EQ(InBag(1), nullptr);
    EXPECT_EQ(InBag(6), nullptr);
    EXPECT_EQ(m_pBag->GetGoods(1), nullptr);
    EXPECT_EQ(g_pWndMgr->GetCursorItemType(), CURSOR_ITEM_SELL_TOOL);
    EXPECT_EQ(Tip(), 0);
}

// A quick slot's skill whose wait the test sets: the hero manager's timers are its own.
class CCoolingAdapter : public XSkillBoxAdapter {
public:
    // Sets the base's picture directly, with no skill behind it, so that the slot has an icon to
    // draw the wait over.
    CCoolingAdapter(const char* szIcon, int nFrame) : m_nFrame(nFrame)
    {
        m_pPicture = CImageLoader::Get()->Load(szIcon);
    }
    // The slot asks this for the frame to draw, so a fixed number holds the wait still at one
    // moment.
    int GetCoolFrame() override { return m_nFrame; }

private:
    int m_nFrame;
};

TEST_F(ItemBoxTest, ACoolingSlotIsDarkWhereTheWaitIsStillToCome)
{
    const int32_t lAni = 1;
    // The slots draw the wait from this global, so it has to exist before the paint. It is
    // released and set to null at the end, so that no later test meets a dead pointer.
    g_pUIAni = static_cast<CAniObjDiscreteUI*>(g_pBasicMgr->CreateItem(CID_ANI_UI, &lAni, sizeof(lAni)));
    ASSERT_NE(g_pUIAni, nullptr);
    ASSERT_EQ(g_pUIAni->GetFrameCount(), XSkillBoxAdapter::COOL_FRAMES);
    auto* pGrid = dynamic_cast<XViewBoxMgr*>(g_CtlFactory.CreateCtl(
        m_pWnd,
        Node("Q : viewboxmgr {\n erect = 20, 200, 200, 38\n size = 1, 4\n itemsize = 38, 38\n offset = 4, 0\n"
             " B : button {\n  erect = 0, 0, 38, 38\n }\n}\n"),
        1));
    ASSERT_NE(pGrid, nullptr);
    // Not cooling, a moment in, halfway, nearly done; one icon, so the boxes compare.
    const int frames[] = {0, 1, 30, 60};
    for (int i = 0; i < 4; ++i) {
        pGrid->GetBox(i)->SetAdapter(new CCoolingAdapter("Skill\\401.tga", frames[i]));
        pGrid->GetBox(i)->SetLabel(std::to_string(i + 1).c_str());
        ASSERT_NE(pGrid->GetAdapter(i)->GetPicture(), nullptr);
    }
    ClearCanvas();
    m_pWnd->Paint(m_pCanvas);
    EXPECT_TRUE(m_pCanvas->SaveToFile((std::string(OutputFolder()) + "/quickslots_cooldown.bmp").c_str()));
    // A spot a quarter in from the right or the left edge, up in the box: clockwise from
    // twelve, the right half clears first.
    const auto Spot = [this, pGrid](int i, bool bRight) {
        // Twelve pixels in from the side and from the top: in a 38-pixel box this gives one spot
        // left and one right of the middle, both in the upper half.
        RECT rc;
        pGrid->GetBox(i)->GetRect(&rc);
        const CColor16 clr = CColor16::FromWord(Pixel(bRight ? rc.right - 12 : rc.left + 12, rc.top + 12));
        return clr.GetRed() + clr.GetGreen() + clr.GetBlue();
    };
    for (bool bRight : {false, true}) {
        // The whole veil twice at first, the base veil alone at the end.
        EXPECT_LT(Spot(1, bRight), Spot(3, bRight)) << bRight;
        EXPECT_LT(Spot(3, bRight), Spot(0, bRight)) << bRight;
    }
    // Halfway through, the left half is still as dark as at the start and the right half as clear
    // as near the end. Exact equality works because all the slots share one icon.
    EXPECT_EQ(Spot(2, false), Spot(1, false));
    EXPECT_EQ(Spot(2, true), Spot(3, true));
    g_pUIAni->Release();
    g_pUIAni = nullptr;
}

}  // namespace
}  // namespace test
