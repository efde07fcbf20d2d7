// The plain hero heads and the autoplay player on the headless battle world with the real scene
// manager on the sample scenes and the game's windows made by the manager from the window
// script: the player summons and touches on the sample battle, once a second while it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/EventServer.h"
#include "map/MapMgr.h"
#include "scene/HeroMgr.h"
#include "scene/HeroMgrHead.h"
#include "scene/SceneMgr.h"
#include "scene/UserMgr.h"
#include "tests/support/BattleKit.h"
#include "tests/support/LevelKit.h"
#include "wnd/AutoPlay.h"
#include "wnd/WndMgr.h"
#include "world/ConfigMgr.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/GameEvt.h"
#include "world/MagicEle.h"
#include "world/MgcEleMakeTh.h"
#include "world/ResCreateMgr.h"
#include "world/WndId.h"

namespace {

// Hears the summon asks, answering as told.
class CSummonAsks : public IEventResponse {
public:
    struct SAsk {
        void* pSender;
        POINT ptCell;
        int nSize;
    };
    int OnResponse(IEvent* pEvent) override
    {
        POINT pt{-1, -1};
        if (pEvent->GetData() && pEvent->GetSize() == static_cast<int>(sizeof(POINT)))
            pt = *static_cast<const POINT*>(pEvent->GetData());
        asks.push_back({pEvent->GetSender(), pt, pEvent->GetSize()});
        return asks.size() > nRefusals ? 1 : 0;
    }
    std::vector<SAsk> asks;
    size_t nRefusals = 0;  // the first asks refused
};

class WndStandInTest : public test::QuietSceneWindowsTest {
protected:
    WndStandInTest() { m_bHeroes = true; }
    void TearDown() override
    {
        if (g_pEventServer)
            g_pEventServer->UnSubAll(&m_asks);
        QuietSceneWindowsTest::TearDown();
    }

    static int Key(WPARAM wKey) { return g_pWndMgr->OnMessage(WM_KEYDOWN, wKey, 0); }
    // The level loaded and its battle running, with what the test changes in its record.
    void ToBattle(int32_t lScene, const std::function<void(SceneInfo&)>& change = {})
    {
        ASSERT_TRUE(g_pSceneMgr->EnterScene(lScene));
        if (change) {
            ASSERT_NO_FATAL_FAILURE(ChangeScene(change));
        }
        g_pSceneMgr->ChangeSceneModule(ScenePhase::BattleReady);
        g_pSceneMgr->ChangeSceneModule(ScenePhase::Battle);
    }
    static int CountMakers(int32_t lSummon)
    {
        std::vector<IMapThing*> vecThings;
        g_pSceneMgr->GetThings(vecThings);
        return static_cast<int>(std::count_if(vecThings.begin(), vecThings.end(), [lSummon](IMapThing* p) {
            return p->GetKind() == ThingKind::MgcEleMakeTh &&
                static_cast<CMgcEleMakeTh*>(p)->GetParam()->lSummon == lSummon;
        }));
    }
    static const CMgcEleMakeTh* FirstMaker()
    {
        std::vector<IMapThing*> vecThings;
        g_pSceneMgr->GetThings(vecThings);
        for (IMapThing* p : vecThings)
            if (p->GetKind() == ThingKind::MgcEleMakeTh)
                return static_cast<CMgcEleMakeTh*>(p);
        return nullptr;
    }

    CSummonAsks m_asks;
};

TEST_F(WndStandInTest, TheAutoplayerAsksCellAfterCellThenSummonsAHeroForItsCost)
{
    constexpr int32_t CLASS = 2;
    constexpr size_t EVERY_CELL = SIZE_MAX;
    struct Case {
        const char* szWhy;
        size_t nRefusals;
        int32_t lEnergyOver;  // energy beyond the cost
        bool bSummoned;
        size_t nAsks;
    };
    const Case cases[] = {
        {"asked and made", 0, 100, true, 1},
        {"refused cells give way to others", 2, 100, true, 3},
        {"refused on every free cell it stays off the map", EVERY_CELL, 100, false, EVERY_CELL},
        {"too little energy asks nothing", 0, -1, false, 0},
    };
    ASSERT_TRUE(g_pEventServer->SubQueryEvent(GameEvtType::Summon, SummonEvt::Ask, &m_asks, nullptr, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        ASSERT_NO_FATAL_FAILURE(ToBattle(201, [](SceneInfo& info) { info.m_bNoSpecialHead = 1; }));
        g_pUserMgr->SetHeroLv(CLASS, 1);
        const int32_t lCost = g_pHeroMgr->GetHero(CLASS)->GetCrtPropNum(CrtProp::SummonCost);
        ASSERT_GT(lCost, 0);
        g_pHeroMgr->AddEnergy(lCost + c.lEnergyOver);
        const std::vector<POINT>& cells = g_pSceneMgr->GetPlaceTiles();
        const size_t nFree = static_cast<size_t>(std::count_if(
            cells.begin(), cells.end(), [](POINT p) { return Fun_IsTileFreeOfActor(&g_pMapMgr->GetTile(p)); }));
        ASSERT_GT(nFree, 3u);
        m_asks.asks.clear();
        m_asks.nRefusals = c.nRefusals;

        CAutoPlayer player;
        player.Step();
        ASSERT_EQ(m_asks.asks.size(), c.nAsks == EVERY_CELL ? nFree : c.nAsks);
        std::set<std::pair<LONG, LONG>> asked;
        for (const CSummonAsks::SAsk& ask : m_asks.asks) {
            EXPECT_EQ(ask.pSender, &player);
            const POINT pt = ask.ptCell;
            EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), [pt](POINT p) { return p.x == pt.x && p.y == pt.y; }))
                << pt.x << "," << pt.y << " is no placement cell";
            EXPECT_TRUE(asked.insert({pt.x, pt.y}).second) << pt.x << "," << pt.y << " asked twice";
        }
        EXPECT_EQ(g_pHeroMgr->GetEnergy(), c.bSummoned ? c.lEnergyOver : lCost + c.lEnergyOver);
        EXPECT_EQ(g_pHeroMgr->GetHeadColdTimeLeft(CLASS) > 0, c.bSummoned);
        ASSERT_EQ(CountMakers(CLASS), c.bSummoned ? 1 : 0);
        if (c.bSummoned) {
            const CMgcEleMakeTh* pMaker = FirstMaker();
            EXPECT_EQ(pMaker->GetParam()->ptTile.x, m_asks.asks.back().ptCell.x) << "on the cell taken";
            EXPECT_EQ(pMaker->GetParam()->ptTile.y, m_asks.asks.back().ptCell.y);
            EXPECT_EQ(pMaker->GetParam()->lCount, lCost / CMagicEle::ENERGY);
        }
        g_pSceneMgr->Release();
    }
}

TEST_F(WndStandInTest, TheAutoplayerDefendsARowAnEnemyWalksThenRowsWithoutAHero)
{
    constexpr int32_t CLASS = 2;
    ASSERT_NO_FATAL_FAILURE(ToBattle(201, [](SceneInfo& info) { info.m_bNoSpecialHead = 1; }));
    g_pUserMgr->SetHeroLv(CLASS, 1);
    g_pHeroMgr->AddEnergy(g_pHeroMgr->GetHero(CLASS)->GetCrtPropNum(CrtProp::SummonCost));
    // An enemy on the first line; a hero on another row, on the cell nearest the camp.
    CMonsterCreateInfo enemy;
    enemy.lMonsterId = 101;
    ASSERT_TRUE(g_pSceneMgr->GetLineTile(0, enemy.ptTile));
    ASSERT_NE(g_pResCreateMgr->CreateMonster(enemy), nullptr);
    const LONG lThreat = enemy.ptTile.y;
    std::vector<POINT> cells = g_pSceneMgr->GetPlaceTiles();
    const auto itHeld = std::find_if(cells.begin(), cells.end(), [lThreat](POINT p) { return p.y != lThreat; });
    ASSERT_NE(itHeld, cells.end());
    CActorCreateInfo hero;
    hero.lClass = 0;
    hero.ptTile = *itHeld;
    ASSERT_NE(g_pResCreateMgr->CreateHero(hero), nullptr);
    const LONG lHeld = itHeld->y;
    ASSERT_TRUE(g_pEventServer->SubQueryEvent(GameEvtType::Summon, SummonEvt::Ask, &m_asks, nullptr, 0));
    m_asks.nRefusals = SIZE_MAX;

    CAutoPlayer player;
    player.Step();
    ASSERT_FALSE(m_asks.asks.empty());
    // 0: the enemy's row, 1: a row without a hero, 2: the hero's row.
    std::vector<int> order;
    for (const CSummonAsks::SAsk& ask : m_asks.asks)
        order.push_back(ask.ptCell.y == lThreat ? 0 : ask.ptCell.y == lHeld ? 2 : 1);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << ::testing::PrintToString(order);
    EXPECT_EQ(order.front(), 0);
    EXPECT_EQ(order.back(), 2);
}

TEST_F(WndStandInTest, TheAutoplayerTakesTheSpecialHeadFirstAndTouchesOneElement)
{
    ASSERT_NO_FATAL_FAILURE(ToBattle(201));
    g_pUserMgr->SetHeroLv(2, 1);
    g_pHeroMgr->AddEnergy(g_FifthSummonInfo.lCost + 1000);
    ASSERT_TRUE(g_pEventServer->SubQueryEvent(GameEvtType::Summon, SummonEvt::Ask, &m_asks, nullptr, 0));
    IMapThing* pFirst = g_pResCreateMgr->CreateMagicEle(ST_MagicEleParam{POINT{90, 95}, 0});
    IMapThing* pSecond = g_pResCreateMgr->CreateMagicEle(ST_MagicEleParam{POINT{91, 95}, 0});
    ASSERT_TRUE(pFirst && pSecond);

    CAutoPlayer player;
    player.Step();
    EXPECT_FALSE(pFirst->GetView()->TestFlag(MAP_ITEM_FLAG_PICKABLE)) << "on its way to the energy bar";
    EXPECT_TRUE(pSecond->GetView()->TestFlag(MAP_ITEM_FLAG_PICKABLE)) << "one a second";
    EXPECT_EQ(CountMakers(FIFTH_HEAD), 1);
    EXPECT_EQ(CountMakers(2), 0) << "one summon a second";
    EXPECT_TRUE(m_asks.asks.empty()) << "the special head is put down at once";
    EXPECT_EQ(g_pHeroMgr->GetEnergy(), 1000);

    // The special head cools down: the hero comes next.
    player.Step();
    EXPECT_EQ(CountMakers(2), 1);
    EXPECT_EQ(m_asks.asks.size(), 1u);
}

TEST_F(WndStandInTest, TheHeadsPlayOnceASecondDuringTheBattleOnly)
{
    CAutoPlay::SetMap(true);
    ASSERT_TRUE(g_pSceneMgr->EnterScene(201));
    g_pSceneMgr->ChangeSceneModule(ScenePhase::BattleReady);
    const int32_t lCost = g_FifthSummonInfo.lCost;
    g_pHeroMgr->AddEnergy(lCost * 2);
    Frames(2000);
    EXPECT_EQ(g_pHeroMgr->GetEnergy(), lCost * 2) << "not before the battle";
    g_pSceneMgr->ChangeSceneModule(ScenePhase::Battle);
    Frames(975);
    EXPECT_EQ(g_pHeroMgr->GetEnergy(), lCost * 2);
    Frame();
    EXPECT_EQ(g_pHeroMgr->GetEnergy(), lCost);
    EXPECT_EQ(CountMakers(FIFTH_HEAD), 1);
    g_pHeroMgr->ResetHeadColdTime();
    // A tip that asks for a click is read first; a plain one is not waited for.
    struct : ITipClickListener {
        void OnTipClick(int32_t) override {}
    } reader;
    g_pWndMgr->SetFixedTip(10101, &reader);
    Frames(1000);
    EXPECT_EQ(g_pHeroMgr->GetEnergy(), lCost) << "reading the tip";
    g_pWndMgr->SetFixedTip(10102, nullptr);
    Frames(1000);
    EXPECT_EQ(g_pHeroMgr->GetEnergy(), 0);
    g_pWndMgr->ClearFixedTip();
    g_pHeroMgr->AddEnergy(lCost);
    // Paused by the pause menu, the map is left alone.
    g_pHeroMgr->ResetHeadColdTime();
    g_pWndMgr->ShowWnd(ToInt(WndId::GameMenu), true);
    Frames(1000);
    EXPECT_EQ(g_pHeroMgr->GetEnergy(), lCost);
    g_pWndMgr->ShowWnd(ToInt(WndId::GameMenu), false);
    g_GlobalSetting.SetScenePhase(ScenePhase::BattleWon);
    g_pEventServer->PostEvent(GameEvtType::Scene, SceneEvt::PhaseChanged, nullptr, nullptr, 0);
    Frames(2000);
    EXPECT_EQ(g_pHeroMgr->GetEnergy(), lCost) << "the battle is over";
}

}  // namespace
