// The shared fixture of the first chapter's lesson tests (TutorialStoryTest*.cpp, one file per
// lesson): the levels from the built packs, headless, on the manual clock, the test acting for
// the player: it summons (asking (14,1) and making the hero maker as a head's drop does), carries
// heroes on the cursor, clicks the tips and gathers energy. Each story is a table of what the
// player does and what the lesson then shows: its step, its fixed tip and whether a click on it
// is heard, its hands, the warnings it puts over the bar, and the holds it keeps on the battle.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "combat/SkillMgr.h"
#include "combat/Skill.h"
#include "combat/SkillPart.h"
#include "combat/Status.h"
#include "combat/StatusPart.h"
#include "common/CursorItem.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/ScriptTable.h"
#include "engine/EventServer.h"
#include "scene/HeroMgr.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrCage.h"
#include "scene/SceneMgrStory.h"
#include "scene/SceneStoryTutorial.h"
#include "scene/StoryEvent.h"
#include "scene/SubCage.h"
#include "scene/UserMgr.h"
#include "tests/support/BattleKit.h"
#include "tests/support/LessonKit.h"
#include "tests/support/StoryKit.h"
#include "world/Box.h"
#include "world/ConfigMgr.h"
#include "world/GameEvt.h"
#include "world/Goods.h"
#include "world/HeroDataHost.h"
#include "world/MapThing.h"
#include "world/Monster.h"
#include "world/ResCreateMgr.h"
#include "world/WndId.h"
#include "map/MapMgr.h"

// Named, not anonymous: every lesson's file shares the one fixture type per suite.
namespace tutorial_test {

inline constexpr uint32_t SEED = 117u;

// The window manager as the lessons see it: the tip bar and hands of the story kit, what the
// cursor carries, and the timed tips over the bar.
class LessonWndHost : public test::StoryWndHost {
public:
    int32_t GetCursorItemType() override { return m_lCursor; }
    bool IsWndVisible(int nWndId) override { return m_setShown.count(nWndId) > 0; }
    bool ShowWnd(int nWndId, bool bShow) override
    {
        if (bShow)
            m_setShown.insert(nWndId);
        else
            m_setShown.erase(nWndId);
        return true;
    }
    std::set<int> m_setShown;
    int SendWndMsg(int nWndId, int nMsg, intptr_t a, intptr_t) override
    {
        m_vMsgs.push_back(std::to_string(nWndId) + " " + std::to_string(nMsg) + " " + std::to_string(a));
        return 1;
    }
    std::vector<std::string> m_vMsgs;
    void SetTipID(int32_t lTipId, int32_t lSeconds) override
    {
        m_vTimed.push_back(std::to_string(lTipId) + " for " + std::to_string(lSeconds));
    }

    int32_t m_lCursor = CURSOR_ITEM_NONE;
    std::vector<std::string> m_vTimed;
};

struct Holds {
    bool bTurn, bAct, bCage, bPause, bHalt;
    bool operator==(const Holds&) const = default;
    friend void PrintTo(const Holds& h, std::ostream* os)
    {
        *os << "turn " << h.bTurn << " act " << h.bAct << " cage " << h.bCage << " pause " << h.bPause << " halt "
            << h.bHalt;
    }
};
inline constexpr Holds NONE{false, false, false, false, false};
inline constexpr Holds ALL{true, true, true, true, false};  // a lesson's "holds on"
// The control module's own before the battle: nothing moves or acts while the level is shown,
// and the monsters move again while the camera goes to the camp.
inline constexpr Holds INTRO{true, true, false, false, false};
inline constexpr Holds TO_BASE{false, true, false, false, false};

// What the lesson shows after the player's move.
struct Shown {
    int32_t lStep;
    int32_t lTip;  // the fixed tip; 0 none
    bool bClick;   // the story hears a click on it
    std::vector<std::string> hands;
    std::vector<std::string> timed;  // timed tips since the row before
    Holds holds;
};

class TutorialStoryTest : public test::BattleWorldTest {
protected:
    void SetUp() override
    {
        BattleWorldTest::SetUp();
        if (!m_bReady || IsSkipped() || HasFatalFailure())
            return;
        m_random.Reseed(SEED);
        g_pEngine = m_pEngine;  // saves are written through it; the world kit clears it after
        ASSERT_TRUE(g_pUserMgr->NewUserData("Save1"));
    }

    // The level loaded as the furthest one reached (or not), no energy in hand. A close in
    // battle reads the profile again, so the values are set after it.
    void Load(int32_t lScene, int32_t lFurthest = 0, int32_t lSouls = -1)
    {
        g_pSceneMgr->CloseScene();
        g_pUserMgr->SetUserValue(UserValue::MaxScene, lFurthest ? lFurthest : lScene);
        if (lSouls >= 0)
            g_pUserMgr->SetUserValue(UserValue::Souls, lSouls);
        ASSERT_TRUE(g_pSceneMgr->LoadScene(lScene)) << ::testing::PrintToString(m_log.errors);
        ASSERT_NE(g_pSceneMgrStory->GetStory(), nullptr);
        // The camera on the camp, as the battle has it: things out of view are swept.
        const POINT ptBase = g_pMapMgr->TileToScreen(g_pSceneMgr->GetBasePoint());
        g_pMapMgr->CenterViewAt(ptBase.x, ptBase.y);
        g_pHeroMgr->AddEnergy(-g_pHeroMgr->GetEnergy());
    }
    static CSceneStory* Story() { return g_pSceneMgrStory->GetStory(); }
    // The level's heroes and gates placed and the battle started, as from the base; the
    // energy is the test's.
    static void ToBattle()
    {
        g_pSceneMgr->ChangeSceneModule(ScenePhase::BattleReady);
        g_pHeroMgr->AddEnergy(-g_pHeroMgr->GetEnergy());
    }
    void Run(uint32_t uMs)
    {
        for (uint32_t t = 0; t < uMs; t += test::BATTLE_FRAME_MS)
            Frame();
    }
    // Frames until the story reaches the step, at most that long.
    void RunToStep(int32_t lStep, uint32_t uMaxMs)
    {
        for (uint32_t t = 0; t < uMaxMs && Story()->GetStep() < lStep; t += test::BATTLE_FRAME_MS)
            Frame();
        ASSERT_EQ(Story()->GetStep(), lStep);
    }
    static Holds HoldsNow()
    {
        auto allowed = [](EventClass eType, ThingEvt eSub) { return QueryEvt(eType, eSub); };
        return {!allowed(EventClass::Monster, ThingEvt::Turn), !allowed(EventClass::Hero, ThingEvt::Act),
                g_pSceneMgrCage->IsHeld(), g_pSceneMgr->IsStoryPause(), g_pSceneMgr->IsBattleHalt()};
    }

    // The player drops a hero carried from its head on a tile: the lesson is asked, and when it
    // allows the summon the hero maker comes as the drop makes it.
    bool Summon(POINT ptTile, int32_t lSummon = 0)
    {
        const bool bAllowed = QueryEvt(GameEvtType::Summon, SummonEvt::Ask, nullptr, &ptTile, sizeof(ptTile));
        if (bAllowed) {
            ST_MgcEleMakeParam param;
            param.lCount = 1;
            param.ptTile = ptTile;
            param.lSummon = lSummon;
            EXPECT_NE(g_pResCreateMgr->CreateMgcEleMakeTh(param), nullptr);
        }
        m_host.m_lCursor = CURSOR_ITEM_NONE;
        return bAllowed;
    }
    void Click() { ASSERT_TRUE(m_host.ClickTip()) << "the tip " << m_host.m_lFixedTip << " hears no click"; }

    Shown Now()
    {
        Shown s{Story()->GetStep(), m_host.m_lFixedTip, m_host.m_pListener == Story(), {}, m_host.m_vTimed, HoldsNow()};
        for (const ST_HandTip& hand : m_host.m_vHands)
            s.hands.push_back(std::to_string(hand.lDirection) + " at " + std::to_string(hand.x) + "," +
                              std::to_string(hand.y) + (hand.lTipId ? " tip " + std::to_string(hand.lTipId) : ""));
        m_host.m_vTimed.clear();
        return s;
    }
    void Expect(const char* szDo, const Shown& want)
    {
        SCOPED_TRACE(szDo);
        const Shown got = Now();
        EXPECT_EQ(got.lStep, want.lStep);
        EXPECT_EQ(got.lTip, want.lTip);
        EXPECT_EQ(got.bClick, want.bClick);
        EXPECT_EQ(got.hands, want.hands);
        EXPECT_EQ(got.timed, want.timed);
        EXPECT_EQ(got.holds, want.holds);
    }

    struct Row {
        const char* szDo;
        std::function<void()> act;
        Shown shown;
    };
    void Play(const std::vector<Row>& rows)
    {
        for (const Row& row : rows) {
            if (row.act)
                row.act();
            if (HasFatalFailure())
                return;
            Expect(row.szDo, row.shown);
        }
    }

    static int32_t StatusLevel(int32_t lUID, int32_t lMain)
    {
        IMapThing* pThing = g_pSceneMgr->GetThing(lUID);
        CStatusPart* pPart = pThing ? GetStatusPart(static_cast<ICreature*>(pThing)) : nullptr;
        if (!pPart)
            return -1;
        for (CStatus* pStatus : pPart->GetStatuses())
            if (pStatus->GetMainID() == lMain)
                return pStatus->GetLevel();
        return 0;
    }

    LessonWndHost m_host;
};

// --- 103, 105 and the window lessons ---------------------------------------------------------

inline constexpr int WND_THING_INFO = ToInt(WndId::ThingInfo);

class SkillLessonTest : public TutorialStoryTest {
protected:
    // The lesson's hero on its tile, as the level places it.
    int32_t LessonHero(int32_t lClass)
    {
        if (ICreature* pHero = CSceneStorySkillLesson::LessonHero(0))
            return pHero->GetUID();
        CActorCreateInfo info;
        info.lClass = lClass;
        info.ptTile = POINT{g_pSceneMgr->GetBattleRect().right, g_pSceneMgr->GetBasePoint().y};
        ICreature* pHero = g_pResCreateMgr->CreateHero(info);
        EXPECT_NE(pHero, nullptr);
        return pHero ? pHero->GetUID() : 0;
    }
    void Equip(int32_t lUID, int32_t lKey) { ASSERT_TRUE(test::EquipSkill(g_pSceneMgr->GetThing(lUID), lKey)); }
    static int Ask(StoryEventId eEvent, int16_t nSkill = 0)
    {
        return g_pSceneMgr->SendStoryEvent(static_cast<int32_t>(eEvent), nSkill, 0);
    }
    void ShowInfo(bool bShow)
    {
        m_host.ShowWnd(WND_THING_INFO, bShow);
        Run(25);
    }
};

// --- 108, 109, 502 ---------------------------------------------------------------------------

inline constexpr int WND_HERO = ToInt(WndId::Hero);
inline constexpr int WND_BAG = ToInt(WndId::Bag);
inline constexpr int WND_SKILL = ToInt(WndId::Skill);

class WndLessonTest : public SkillLessonTest {
protected:
    void Show(int nWndId, bool bShow)
    {
        m_host.ShowWnd(nWndId, bShow);
        Run(25);
    }
    static std::vector<int32_t> BoxesAt(POINT ptTile)
    {
        std::vector<IMapThing*> things;
        g_pSceneMgr->GetThings(things);
        std::vector<int32_t> goods;
        for (IMapThing* pThing : things)
            if (pThing->GetKind() == ThingKind::Box && std::abs(TileOf(pThing).x - ptTile.x) <= 2 &&
                std::abs(TileOf(pThing).y - ptTile.y) <= 2)
                goods.push_back(static_cast<CBox*>(pThing)->GetGoodsId());
        std::sort(goods.begin(), goods.end());
        return goods;
    }
    // The first wave's monsters, sent at once and killed where they stand; their tiles.
    std::vector<POINT> KillFirstWave()
    {
        std::vector<POINT> tiles;
        for (uint32_t t = 0; t < 20000 && tiles.empty(); t += test::BATTLE_FRAME_MS) {
            Frame();
            std::vector<IMapThing*> things;
            g_pSceneMgr->GetThings(things);
            for (IMapThing* pThing : things)
                if (pThing->GetKind() == ThingKind::Monster &&
                    static_cast<ICreature*>(pThing)->GetCrtPropNum(CrtProp::DeathReport) == 1)
                    tiles.push_back(TileOf(pThing));
        }
        g_pSceneMgr->KillAllEnemies();
        return tiles;
    }
    std::vector<std::string> Msgs()
    {
        std::vector<std::string> out;
        out.swap(m_host.m_vMsgs);
        return out;
    }
};

}  // namespace tutorial_test
