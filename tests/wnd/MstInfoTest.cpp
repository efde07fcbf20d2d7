// The monster info window (81) on the game's windows over the sample scenes: its five bars fill
// from the top as things announce themselves once the camera has reached the base, a sixth is
// dropped, a removed bar's followers move up, and a closing scene leaves no bar on a dead
// thing. The screenshots show five bars over the level's map in both languages.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/GlobalSetting.h"
#include "scene/SceneMgr.h"
#include "tests/support/BattleKit.h"
#include "tests/support/LevelKit.h"
#include "ui/WndSysHelper.h"
#include "wnd/SubWndMstInfo.h"
#include "wnd/WndMgr.h"
#include "wnd/WndMstInfo.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/HuZhao.h"
#include "world/ResCreateMgr.h"
#include "world/WndId.h"
#include "world/WndMsgHost.h"
#include "world/WndMsgId.h"

namespace {

constexpr int32_t LEVEL_SCENE = 102;
constexpr int32_t PLAIN_MONSTER = 101;  // no bar of its own
// Monsters whose table gives them a bar, and their pictures.
constexpr int32_t BAR_MONSTERS[] = {120, 650, 900, 651};
constexpr int32_t SHIELD_TRAP = 3;
constexpr int BARS = CWndMstInfo::BARS;

class MstInfoTest : public test::QuietSceneWindowsTest {
protected:
    static CWndMstInfo* Window() { return dynamic_cast<CWndMstInfo*>(g_pWndMgr->GetWnd(ToInt(WndId::MstInfo))); }
    static void ToBattle()
    {
        ASSERT_TRUE(g_pSceneMgr->EnterScene(LEVEL_SCENE));
        const POINT ptBase = g_pSceneMgr->GetSceneInfo().m_ptBase;
        g_pSceneMgr->MoveCamera(ptBase.x, ptBase.y, false);
        g_pSceneMgr->ChangeSceneModule(ScenePhase::BattleReady);
        g_pSceneMgr->ChangeSceneModule(ScenePhase::Battle);
        ASSERT_EQ(Phase(), ScenePhase::Battle);
    }
    // A monster on the i-th cell of the first row.
    static ICreature* Monster(int32_t lId, int i)
    {
        CMonsterCreateInfo info;
        info.lMonsterId = lId;
        info.ptTile = test::CellTile(POINT{1 + i, 1 + i % 4});
        return g_pResCreateMgr->CreateMonster(info);
    }
    static std::vector<ICreature*> Monsters(int n)
    {
        std::vector<ICreature*> v;
        for (int i = 0; i < n; ++i)
            v.push_back(Monster(PLAIN_MONSTER, i));
        return v;
    }
    static void Announce(ICreature* pCreature)
    {
        ST_MstInfoMsg msg;
        msg.lPicture = 1981;
        msg.pCreature = pCreature;
        g_pWndMgr->SendWndMsg(ToInt(WndId::MstInfo), WND_MSG_OPEN, reinterpret_cast<intptr_t>(&msg), 0);
    }
    static void Remove(const void* pObj)
    {
        g_pWndMgr->SendWndMsg(ToInt(WndId::MstInfo), WND_MSG_CLOSE, reinterpret_cast<intptr_t>(pObj), 0);
    }
    // Which of the things each bar shows, by index; -1 for an empty bar, -2 for another thing.
    static std::vector<int> BarsOf(const std::vector<const void*>& vThings)
    {
        std::vector<int> v;
        for (int b = 0; b < BARS; ++b) {
            XSubWnd_MstInfo* pBar = Window()->GetBar(b);
            int n = pBar->IsShownInfo() ? -2 : -1;
            for (size_t i = 0; i < vThings.size(); ++i)
                if (pBar->IsInfoOf(vThings[i]))
                    n = static_cast<int>(i);
            EXPECT_EQ(pBar->IsVisible(), n != -1) << "bar " << b << ": only bars in use show";
            v.push_back(n);
        }
        return v;
    }
    static std::vector<const void*> Things(const std::vector<ICreature*>& v) { return {v.begin(), v.end()}; }
    static void Paint(ICanvas* pCanvas) { CWndSysHelper::Paint(pCanvas); }
};

TEST_F(MstInfoTest, ARemovedBarsFollowersMoveUp)
{
    ASSERT_NO_FATAL_FAILURE(ToBattle());
    struct Case {
        const char* szWhy;
        int nAnnounced;
        int nRemoved;  // the monster's index; one past the announced ones is another monster
        std::vector<int> bars;
    };
    const Case cases[] = {
        {"M1 of M1, M2, M3", 3, 0, {1, 2, -1, -1, -1}},
        {"the fifth of five", 5, 4, {0, 1, 2, 3, -1}},
        {"the middle of five", 5, 2, {0, 1, 3, 4, -1}},
        {"the first of five", 5, 0, {1, 2, 3, 4, -1}},
        {"a monster no bar shows", 3, 3, {0, 1, 2, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhy);
        const std::vector<ICreature*> vMonsters = Monsters(c.nAnnounced + 1);
        for (int i = 0; i < c.nAnnounced; ++i)
            Announce(vMonsters[i]);
        Remove(vMonsters[c.nRemoved]);
        EXPECT_EQ(BarsOf(Things(vMonsters)), c.bars);
        for (ICreature* p : vMonsters) {
            Remove(p);
            IMapThing::Destroy(p);
        }
        EXPECT_EQ(BarsOf({}), (std::vector<int>{-1, -1, -1, -1, -1}));
    }
}

TEST_F(MstInfoTest, BarsFillOnceTheCameraIsAtTheBaseAndASixthIsDropped)
{
    ASSERT_NO_FATAL_FAILURE(ToBattle());
    const std::vector<ICreature*> vMonsters = Monsters(BARS + 1);
    const std::vector<const void*> vThings = Things(vMonsters);
    g_pWndMgr->ShowWnd(ToInt(WndId::MstInfo), false);
    struct Case {
        ScenePhase ePhase;
        bool bFills;
    };
    const Case cases[] = {{ScenePhase::Intro, false}, {ScenePhase::CameraToBase, false}, {ScenePhase::AtBase, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ePhase));
        g_GlobalSetting.SetScenePhase(c.ePhase);
        Announce(vMonsters[0]);
        EXPECT_EQ(Shown(WndId::MstInfo), c.bFills);
        EXPECT_EQ(BarsOf(vThings)[0], c.bFills ? 0 : -1);
    }
    for (int i = 1; i <= BARS; ++i)
        Announce(vMonsters[i]);
    EXPECT_EQ(BarsOf(vThings), (std::vector<int>{0, 1, 2, 3, 4})) << "the sixth is dropped";
    Remove(vMonsters[BARS]);
    EXPECT_EQ(BarsOf(vThings), (std::vector<int>{0, 1, 2, 3, 4}));
    for (ICreature* p : vMonsters)
        Remove(p);
}

TEST_F(MstInfoTest, AClosingSceneLeavesNoBarOnADeadThing)
{
    // The table's bar monsters and a guard zone announce themselves and go with the scene.
    ASSERT_NO_FATAL_FAILURE(ToBattle());
    std::vector<ICreature*> vBosses;
    for (int i = 0; i < 4; ++i) {
        vBosses.push_back(Monster(BAR_MONSTERS[i], i));
        ASSERT_NE(vBosses.back(), nullptr) << BAR_MONSTERS[i];
    }
    std::vector<const void*> vThings = Things(vBosses);
    ST_HuZhaoParam param;
    param.lTrapId = SHIELD_TRAP;
    param.pGuarded = vBosses[0];
    param.lShield = 100;
    auto* pZone = dynamic_cast<IHuZhao*>(g_pResCreateMgr->CreateHuZhao(param));
    ASSERT_NE(pZone, nullptr);
    vThings.push_back(static_cast<const void*>(pZone));
    EXPECT_EQ(BarsOf(vThings), (std::vector<int>{0, 1, 2, 3, 4}));
    Paint(m_screen.Get());
    g_pSceneMgr->Release();
    EXPECT_EQ(BarsOf({}), (std::vector<int>{-1, -1, -1, -1, -1})) << "each told the window as it went";

    // Things that never say they go: their bars stay, and read nothing of them.
    ASSERT_NO_FATAL_FAILURE(ToBattle());
    for (ICreature* p : Monsters(BARS))
        Announce(p);
    g_pSceneMgr->Release();
    for (int b = 0; b < BARS; ++b) {
        EXPECT_TRUE(Window()->GetBar(b)->IsShownInfo());
        EXPECT_EQ(Window()->GetBar(b)->GetPercent(), 0);
    }
    Paint(m_screen.Get());
}

TEST_F(MstInfoTest, ScreensInBothLanguages)
{
    struct Case {
        int32_t lLanguage;
        const char* szFile;
    };
    const Case cases[] = {{0, "wnd_81.bmp"}, {1, "wnd_81_ch.bmp"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szFile);
        ASSERT_NO_FATAL_FAILURE(RestartInLanguage(c.lLanguage));
        ASSERT_TRUE(g_pSceneMgr->EnterScene(LEVEL_SCENE));
        ASSERT_TRUE(g_pSceneMgr->StartSceneView(false));
        ASSERT_TRUE(g_pSceneMgr->EndSceneView());
        g_pSceneMgr->ChangeSceneModule(ScenePhase::BattleReady);
        g_pSceneMgr->ChangeSceneModule(ScenePhase::Battle);
        // Four bosses, the first of them under a guard zone, its shield half spent.
        std::vector<ICreature*> vBosses;
        for (int i = 0; i < 4; ++i)
            vBosses.push_back(Monster(BAR_MONSTERS[i], i));
        ASSERT_NE(vBosses[0], nullptr);
        ST_HuZhaoParam param;
        param.lTrapId = SHIELD_TRAP;
        param.pGuarded = vBosses[0];
        param.lShield = 100;
        auto* pZone = dynamic_cast<IHuZhao*>(g_pResCreateMgr->CreateHuZhao(param));
        ASSERT_NE(pZone, nullptr);
        pZone->Damage(50);
        for (int i = 1; i < 4; ++i)
            if (vBosses[i])
                vBosses[i]->AddCrtPropNum(CrtProp::HP, -vBosses[i]->GetCrtPropNum(CrtProp::MaxHP) * i / 4);
        Frames(100);
        SaveScreen(c.szFile);
        g_pSceneMgr->Release();
    }
}

}  // namespace
