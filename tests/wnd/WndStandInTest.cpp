// The autoplay's element touch on the headless battle world with the real scene manager on the
// sample scenes and the game's windows made by the manager from the window script: one energy
// element touched a second, in battle only, once a tip that asks for a click is read. The
// battle stage, the story and the control module stand aside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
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

class WndStandInTest : public test::QuietSceneWindowsTest {
protected:
    WndStandInTest() { m_bHeroes = true; }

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
    // The energy elements on the map still waiting for a touch.
    static int Pickable()
    {
        std::vector<IMapThing*> vecThings;
        g_pSceneMgr->GetThings(vecThings);
        return static_cast<int>(std::count_if(vecThings.begin(), vecThings.end(), [](IMapThing* p) {
            return p->GetKind() == ThingKind::MagicEle && p->GetView() &&
                p->GetView()->TestFlag(MAP_ITEM_FLAG_PICKABLE);
        }));
    }
};

TEST_F(WndStandInTest, TheAutoplayerTouchesOneElementASecond)
{
    ASSERT_NO_FATAL_FAILURE(ToBattle(201));
    g_pUserMgr->SetHeroLv(2, 1);
    g_pHeroMgr->AddEnergy(g_FifthSummonInfo.lCost + 1000);
    IMapThing* pFirst = g_pResCreateMgr->CreateMagicEle(ST_MagicEleParam{POINT{90, 95}, 0});
    IMapThing* pSecond = g_pResCreateMgr->CreateMagicEle(ST_MagicEleParam{POINT{91, 95}, 0});
    ASSERT_TRUE(pFirst && pSecond);

    CAutoPlayer player;
    player.Step();
    EXPECT_FALSE(pFirst->GetView()->TestFlag(MAP_ITEM_FLAG_PICKABLE)) << "on its way to the energy bar";
    EXPECT_TRUE(pSecond->GetView()->TestFlag(MAP_ITEM_FLAG_PICKABLE)) << "one a second";
    EXPECT_EQ(CountMakers(FIFTH_HEAD) + CountMakers(2), 0) << "the summons are the player's";
    EXPECT_EQ(g_pHeroMgr->GetEnergy(), g_FifthSummonInfo.lCost + 1000);
}

TEST_F(WndStandInTest, TheMapIsPlayedOnceASecondDuringTheBattleOnly)
{
    CAutoPlay::SetMap(true);
    ASSERT_TRUE(g_pSceneMgr->EnterScene(201));
    g_pSceneMgr->ChangeSceneModule(ScenePhase::BattleReady);
    // In view: the sweep takes what lies outside it.
    const POINT ptView = g_pMapMgr->ScreenToTile(POINT{512, 300});
    for (LONG x = 0; x < 6; ++x)
        ASSERT_NE(g_pResCreateMgr->CreateMagicEle(ST_MagicEleParam{POINT{ptView.x + x, ptView.y}, 0}), nullptr);
    Frames(2000);
    EXPECT_EQ(Pickable(), 6) << "not before the battle";
    g_pSceneMgr->ChangeSceneModule(ScenePhase::Battle);
    Frames(975);
    EXPECT_EQ(Pickable(), 6);
    Frame();
    EXPECT_EQ(Pickable(), 5);
    // A tip that asks for a click is read first; a plain one is not waited for.
    struct : ITipClickListener {
        void OnTipClick(int32_t) override {}
    } reader;
    g_pWndMgr->SetFixedTip(10101, &reader);
    Frames(1000);
    EXPECT_EQ(Pickable(), 5) << "reading the tip";
    g_pWndMgr->SetFixedTip(10102, nullptr);
    Frames(1000);
    EXPECT_EQ(Pickable(), 4);
    g_pWndMgr->ClearFixedTip();
    // Paused by the pause menu, the map is left alone.
    g_pWndMgr->ShowWnd(ToInt(WndId::GameMenu), true);
    Frames(1000);
    EXPECT_EQ(Pickable(), 4);
    g_pWndMgr->ShowWnd(ToInt(WndId::GameMenu), false);
    g_GlobalSetting.SetScenePhase(ScenePhase::BattleWon);
    g_pEventServer->PostEvent(GameEvtType::Scene, SceneEvt::PhaseChanged, nullptr, nullptr, 0);
    Frames(2000);
    EXPECT_EQ(Pickable(), 4) << "the battle is over";
}

}  // namespace
