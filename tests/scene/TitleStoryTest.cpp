// The title scene's prologue on the built packs, headless, on the manual clock, the tip bar
// written down: a new profile gets the scene's four heroes in their looks and guarded; the new
// game fades in, a boss walks in, the intro monsters march at their ticks, the tips tell the
// tale, the battle is held and let go at its ticks, and the fade-out enters the first level with
// it already saved as the furthest scene. A profile with progress sees the plain title; what the
// prologue cannot find or make it goes on without; and a title closed at any step leaves no
// darkening and nothing calling its story.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "combat/Skill.h"
#include "combat/SkillPart.h"
#include "combat/StatusPart.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "display/BasicMgr.h"
#include "display/CreatureView.h"
#include "engine/EventServer.h"
#include "map/MapMgr.h"
#include "scene/SceneId.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrStory.h"
#include "scene/SceneStoryMain.h"
#include "scene/UserData.h"
#include "scene/UserDataFile.h"
#include "scene/UserMgr.h"
#include "tests/support/BattleKit.h"
#include "tests/support/FileRead.h"
#include "tests/support/StoryKit.h"
#include "world/AIPartMonster.h"
#include "world/ConfigMgr.h"
#include "world/FunThing.h"
#include "world/GameEvt.h"
#include "world/MapThing.h"
#include "world/Monster.h"
#include "world/MonsterId.h"

namespace {

using Story = CSceneStory_Main;
constexpr int32_t TITLE = ToInt(SceneId::Title);
constexpr int FADE_IN_STEPS = 51;
constexpr int FADE_OUT_STEPS = 253;

// A hero the title's record places, as the player sees it.
struct PlacedHero {
    int32_t lClass;
    POINT ptCell;  // column from the right edge, row from the top
    int32_t lLook;
    int32_t lSkillKey;
};
// The sample's prologue heroes: one of each class in its grade-5 look with its basic attack.
const PlacedHero SAMPLE_HEROES[] = {
    {0, {1, 3}, 10675, 101001},
    {1, {2, 2}, 10676, 201001},
    {2, {2, 4}, 10677, 301001},
    {3, {3, 3}, 10678, 401001},
};

class TitleStoryTest : public test::BattleWorldTest {
protected:
    void SetUp() override
    {
        BattleWorldTest::SetUp();
        if (!m_bReady || IsSkipped() || HasFatalFailure())
            return;
        m_saved = g_GlobalSetting;
        m_bSaved = true;
        g_pEngine = m_pEngine;  // saves are written through it; the world kit clears it after
        // The level's story is looked at as it is made: the save must already say it was reached.
        g_pSceneMgrStory->SetStoryMaker([this](int32_t lSceneId) {
            if (lSceneId == ToInt(SceneId::FirstLevel))
                m_lFurthestOnDiskAtEntry = FurthestSceneOnDisk();
            return CSceneMgrStory::CreateStory(lSceneId);
        });
        g_pSceneMgr->GotoMainScene();
        ASSERT_NE(StoryNow(), nullptr);
    }
    void TearDown() override
    {
        if (m_bReady)
            g_pSceneMgrStory->SetStoryMaker(nullptr);
        if (m_bSaved)
            g_GlobalSetting = m_saved;
        BattleWorldTest::TearDown();
    }

    static Story* StoryNow() { return dynamic_cast<Story*>(g_pSceneMgrStory->GetStory()); }
    static bool OnTitle() { return g_pSceneMgr->IsSceneLoaded() && g_pSceneMgr->GetSceneInfo().m_lId == TITLE; }

    // Frames of the game loop for that many ms.
    void Run(uint32_t uMs)
    {
        for (uint32_t t = 0; t < uMs; t += test::BATTLE_FRAME_MS)
            Frame();
    }
    // Frames until the prologue's tick, for 25 s at most.
    void RunToTick(int32_t lTick)
    {
        for (int i = 0; i < 1000 && StoryNow() && StoryNow()->GetTickCount() < lTick; ++i)
            Frame();
        ASSERT_NE(StoryNow(), nullptr);
        ASSERT_EQ(StoryNow()->GetTickCount(), lTick);
    }
    // The new game chosen and the camera at the battle, where the control module scrolls it.
    void StartPrologue()
    {
        g_pSceneMgr->ChangeSceneModule(ScenePhase::SceneStart);
        ToCameraArrival();
    }
    void ToCameraArrival()
    {
        for (int i = 0; i < 800 && g_pSceneMgr->GetSceneModule() != ScenePhase::OpeningDone; ++i)
            Frame();
        ASSERT_EQ(g_pSceneMgr->GetSceneModule(), ScenePhase::OpeningDone);
    }

    static bool Allowed(EventClass eType, ThingEvt eSub) { return QueryEvt(eType, eSub); }
    static bool MonstersTurn() { return Allowed(EventClass::Monster, ThingEvt::Turn); }
    static bool HeroesAct() { return Allowed(EventClass::Hero, ThingEvt::Act); }

    static std::vector<ICreature*> Things(ThingKind eKind)
    {
        std::vector<IMapThing*> things;
        g_pSceneMgr->GetThings(things);
        std::vector<ICreature*> out;
        for (IMapThing* pThing : things)
            if (pThing->GetKind() == eKind)
                out.push_back(static_cast<ICreature*>(pThing));
        return out;
    }
    // The monsters of the intro: all but the boss.
    static std::vector<ICreature*> Marchers()
    {
        std::vector<ICreature*> out;
        for (ICreature* p : Things(ThingKind::Monster))
            if (p->GetUID() != StoryNow()->GetBossUID())
                out.push_back(p);
        return out;
    }
    // How many monsters the title's record sends up to that tick.
    static size_t SentBy(int32_t lTick)
    {
        const std::vector<int32_t>& v = g_pSceneMgr->GetSceneInfo().m_vPreview;
        size_t nSent = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            const int32_t lGroupTick = v[i];
            for (++i; i + 1 < v.size() && v[i] != 0; i += 2)
                nSent += lGroupTick >= 1 && lGroupTick <= lTick ? 1 : 0;
        }
        return nSent;
    }

    // The furthest scene in the current profile's file, as the next start would read it.
    int32_t FurthestSceneOnDisk() const
    {
        const std::string strPath =
            (m_dir.Path() / "UserData" / (std::string(g_GlobalSetting.m_szSaveName) + ".dat")).string();
        std::vector<uint8_t> bytes = test::ReadHostFile(strPath);
        CUserData data;
        if (bytes.empty() || !data.CreateContainers() || !data.GetFile().ReadFromBytes(bytes))
            return -1;
        return data.GetUserValue(static_cast<int32_t>(UserValue::MaxScene));
    }

    test::StoryWndHost m_host;
    CGlobalSetting m_saved;
    bool m_bSaved = false;
    int32_t m_lFurthestOnDiskAtEntry = -2;  // not entered
};

TEST_F(TitleStoryTest, NewProfileGetsTheTitlesHeroesInTheirLooksAndGuarded)
{
    EXPECT_TRUE(Things(ThingKind::Actor).empty());
    g_pUserMgr->AddUser("Player");
    const std::vector<ICreature*> heroes = Things(ThingKind::Actor);
    ASSERT_EQ(heroes.size(), std::size(SAMPLE_HEROES));
    for (const PlacedHero& want : SAMPLE_HEROES) {
        SCOPED_TRACE("class " + std::to_string(want.lClass));
        const POINT ptTile = test::CellTile(want.ptCell);
        ICreature* pHero = nullptr;
        for (ICreature* p : heroes)
            if (TileOf(p).x == ptTile.x && TileOf(p).y == ptTile.y)
                pHero = p;
        ASSERT_NE(pHero, nullptr) << "no hero at " << ptTile.x << "," << ptTile.y;
        EXPECT_EQ(pHero->GetCrtPropNum(CrtProp::Class), want.lClass);
        int32_t alParts[VIEW_PARTS] = {};
        ASSERT_TRUE(g_pBasicMgr->GetBodyPartIDs(want.lLook, alParts));
        auto* pView = dynamic_cast<CCreatureView*>(pHero->GetView());
        ASSERT_NE(pView, nullptr);
        for (int32_t lPart = 0; lPart < VIEW_PARTS; ++lPart)
            if (alParts[lPart] != 0) {
                EXPECT_EQ(pView->GetPartRes(lPart), alParts[lPart]) << "part " << lPart;
            }
        auto* pSkills = dynamic_cast<ISkillPartActor*>(pHero->GetPart(CrtPartType::Skill));
        ASSERT_NE(pSkills, nullptr);
        bool bHeld = false;
        for (CSkill* pSkill : pSkills->GetSkills())
            bHeld = bHeld || pSkill->GetKey() == want.lSkillKey;
        EXPECT_TRUE(bHeld) << want.lSkillKey;
        auto* pStatus = dynamic_cast<CStatusPart*>(pHero->GetPart(CrtPartType::Status));
        ASSERT_NE(pStatus, nullptr);
        EXPECT_EQ(pStatus->CountStatus(Story::HERO_GUARD), 1);
    }
    // Nothing fights on the title, and a second load of the profile adds no one.
    EXPECT_FALSE(HeroesAct());
    g_pUserMgr->LoadUserSave(g_GlobalSetting.m_CurUser.m_wUserId);
    EXPECT_EQ(Things(ThingKind::Actor).size(), std::size(SAMPLE_HEROES));
    EXPECT_EQ(StoryNow()->GetStep(), 0);
    EXPECT_EQ(m_host.m_lFixedTip, 0);
}

TEST_F(TitleStoryTest, NewGamePlaysThePrologueAndEntersTheFirstLevelAlreadySaved)
{
    g_pUserMgr->AddUser("Player");
    ASSERT_EQ(g_pUserMgr->GetUserValue(UserValue::MaxScene), 0);
    ASSERT_EQ(FurthestSceneOnDisk(), 0);

    // The new game: black, then five levels lighter each 25 ms until it is clear, while the
    // camera scrolls to the battle. Its arrival brings the boss to the middle line's start tile,
    // quick, and the first tip.
    g_pSceneMgr->ChangeSceneModule(ScenePhase::SceneStart);
    Story* pStory = StoryNow();
    ASSERT_NE(pStory, nullptr);
    EXPECT_EQ(g_pMapMgr->GetMaskLevel(), 255);
    POINT ptLine{};
    ASSERT_TRUE(g_pSceneMgr->GetLineTile(Story::BOSS_LINE, ptLine));
    CMonster* pBoss = nullptr;
    for (int i = 1; i <= 800 && (i <= FADE_IN_STEPS || !pBoss); ++i) {
        Frame();
        if (i <= FADE_IN_STEPS) {
            ASSERT_EQ(g_pMapMgr->GetMaskLevel(), 255 - 5 * i) << "step " << i;
        }
        if (pBoss || g_pSceneMgr->GetSceneModule() != ScenePhase::OpeningDone) {
            continue;
        }
        pBoss = dynamic_cast<CMonster*>(Fun_GetMonster(pStory->GetBossUID()));
        ASSERT_NE(pBoss, nullptr);
        EXPECT_EQ(pBoss->GetMonsterId(), ToInt(MonsterId::Boss));
        EXPECT_EQ(TileOf(pBoss).x, ptLine.x);
        EXPECT_EQ(TileOf(pBoss).y, ptLine.y);
        EXPECT_EQ(pBoss->GetCrtPropNum(CrtProp::MoveSpeed), Story::BOSS_SPEED);
        EXPECT_EQ(m_host.m_lFixedTip, Story::TIP_ARRIVAL);
        EXPECT_EQ(m_host.m_pListener, nullptr) << "no click is asked for";
        EXPECT_TRUE(Marchers().empty());
    }
    ASSERT_NE(pBoss, nullptr);
    EXPECT_EQ(g_pMapMgr->GetMaskLevel(), 0);

    const int32_t lBossUID = pBoss->GetUID();
    const auto bossForbids = [lBossUID] {
        ICreature* p = Fun_GetMonster(lBossUID);
        auto* pAI = p ? dynamic_cast<CAIPartMonster*>(p->GetPart(CrtPartType::AI)) : nullptr;
        return pAI ? pAI->GetForbidCount() : -1;
    };
    for (int32_t lTick = 1; lTick <= Story::TICK_LAST; ++lTick) {
        SCOPED_TRACE("tick " + std::to_string(lTick));
        ASSERT_NO_FATAL_FAILURE(RunToTick(lTick));
        const std::vector<ICreature*> marchers = Marchers();
        EXPECT_EQ(marchers.size(), SentBy(lTick));
        if (lTick < Story::TICK_MONSTERS_STOP) {
            for (ICreature* p : marchers)
                EXPECT_EQ(p->GetCrtPropNum(CrtProp::MoveSpeed), Story::INTRO_SPEED);
        }
        EXPECT_EQ(bossForbids(), lTick < Story::TICK_BOSS_STOPS ? 0 : 1);
        const int32_t lTip = lTick == Story::TICK_LAST
            ? Story::TIP_LAST
            : (lTick < Story::TICK_MARCH_TIP ? Story::TIP_ARRIVAL : Story::TIP_MARCH);
        EXPECT_EQ(m_host.m_lFixedTip, lTip);
        EXPECT_EQ(MonstersTurn(), lTick < Story::TICK_MONSTERS_STOP || lTick == Story::TICK_LAST);
        EXPECT_EQ(HeroesAct(), lTick == Story::TICK_LAST) << "the battle is let go at the last tick";
        if (lTick == 9)
            Save("prologue.bmp");
    }
    EXPECT_EQ(pStory->GetStep(), 3);

    // The fade-out: one level each 25 ms up to 250, two after; the level comes at 255.
    for (int i = 1; i < FADE_OUT_STEPS; ++i) {
        Frame();
        ASSERT_TRUE(OnTitle()) << "step " << i;
        ASSERT_EQ(g_pMapMgr->GetMaskLevel(), i <= 250 ? i : 250 + 2 * (i - 250)) << "step " << i;
    }
    EXPECT_EQ(pStory->GetTickCount(), Story::TICK_LAST) << "the ticks end at the last";
    EXPECT_EQ(m_lFurthestOnDiskAtEntry, -2);
    Frame();
    ASSERT_TRUE(g_pSceneMgr->IsSceneLoaded());
    EXPECT_EQ(g_pSceneMgr->GetSceneInfo().m_lId, ToInt(SceneId::FirstLevel));
    EXPECT_EQ(g_pSceneMgr->GetSceneModule(), ScenePhase::SceneLoaded);
    EXPECT_EQ(m_lFurthestOnDiskAtEntry, ToInt(SceneId::FirstLevel));
    EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::MaxScene), ToInt(SceneId::FirstLevel));
    EXPECT_EQ(FurthestSceneOnDisk(), ToInt(SceneId::FirstLevel));
    EXPECT_EQ(g_pMapMgr->GetMaskLevel(), 0) << "the level is not dark";
    EXPECT_EQ(m_host.m_lFixedTip, 0);
    Run(3000);
    EXPECT_EQ(g_pSceneMgr->GetSceneInfo().m_lId, ToInt(SceneId::FirstLevel));
}

TEST_F(TitleStoryTest, ProfileWithProgressSeesThePlainTitle)
{
    // Made away from the title, as the profile window would have it from an earlier play.
    g_pSceneMgr->CloseScene();
    g_pUserMgr->AddUser("Player");
    g_pUserMgr->SetUserValue(UserValue::MaxScene, 105);
    ASSERT_TRUE(g_pUserMgr->SaveUserData());
    g_pSceneMgr->GotoMainScene();
    ASSERT_NE(StoryNow(), nullptr);
    m_host.m_vCalls.clear();
    g_pUserMgr->LoadUserSave(g_GlobalSetting.m_CurUser.m_wUserId);
    ASSERT_EQ(g_pUserMgr->GetUserValue(UserValue::MaxScene), 105);
    Run(15000);
    EXPECT_TRUE(Things(ThingKind::Actor).empty());
    EXPECT_TRUE(Things(ThingKind::Monster).empty());
    EXPECT_EQ(g_pMapMgr->GetMaskLevel(), 0);
    EXPECT_EQ(StoryNow()->GetStep(), 0);
    for (const std::string& strCall : m_host.m_vCalls)
        EXPECT_EQ(strCall.rfind("fixed", 0), std::string::npos) << strCall;
    EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::MaxScene), 105);
}

TEST_F(TitleStoryTest, PrologueGoesOnWithoutWhatItMissedOrCannotMake)
{
    // A group before the first tick is never sent late, a monster no table has is left out,
    // and a boss gone before its stop is skipped.
    ASSERT_NO_FATAL_FAILURE(
        ChangeScene([](SceneInfo& info) { info.m_vPreview = {0, 101, 3, 0, 2, 102, 1, 9999, 2, 102, 5, 0}; }));
    g_pUserMgr->AddUser("Player");
    ASSERT_NO_FATAL_FAILURE(StartPrologue());
    ICreature* pBoss = Fun_GetMonster(StoryNow()->GetBossUID());
    ASSERT_NE(pBoss, nullptr);
    ASSERT_NO_FATAL_FAILURE(RunToTick(1));
    EXPECT_TRUE(Marchers().empty()) << "tick 0 has passed before the first tick";
    ASSERT_NO_FATAL_FAILURE(RunToTick(2));
    EXPECT_EQ(Marchers().size(), 2u);
    EXPECT_TRUE(m_log.HasError("CSceneStory_Main::OnTimer, monster 9999 not made on line 1"));
    IMapThing::Destroy(pBoss);
    ASSERT_NO_FATAL_FAILURE(RunToTick(Story::TICK_LAST));
    EXPECT_EQ(Marchers().size(), 2u);
    EXPECT_EQ(g_pSceneMgr->CountMonster(101), 0);
    EXPECT_EQ(StoryNow()->GetStep(), 3);
    EXPECT_EQ(m_host.m_lFixedTip, Story::TIP_LAST);
}

TEST_F(TitleStoryTest, TitleClosedAtAnyStepLeavesNoDarkeningAndNothingCallingItsStory)
{
    struct Case {
        const char* szName;
        int32_t lStep;     // reached before the close
        uint32_t uIntoMs;  // and that long into it
    };
    const Case cases[] = {
        {"heroes placed", 0, 0},
        {"fading in", 1, 300},
        {"the prologue", 2, 4000},
        {"fading out", 3, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        g_pSceneMgr->GotoMainScene();
        ASSERT_NE(StoryNow(), nullptr);
        if (g_GlobalSetting.m_CurUser.IsEmpty())
            g_pUserMgr->AddUser("Player");
        else
            g_pUserMgr->LoadUserSave(g_GlobalSetting.m_CurUser.m_wUserId);
        if (c.lStep >= 1)
            g_pSceneMgr->ChangeSceneModule(ScenePhase::SceneStart);
        if (c.lStep >= 2) {
            ASSERT_NO_FATAL_FAILURE(ToCameraArrival());
        }
        if (c.lStep >= 3) {
            ASSERT_NO_FATAL_FAILURE(RunToTick(Story::TICK_LAST));
        }
        Run(c.uIntoMs);
        ASSERT_TRUE(OnTitle());
        ASSERT_EQ(StoryNow()->GetStep(), c.lStep);
        g_pSceneMgr->CloseScene();
        EXPECT_EQ(g_pSceneMgrStory->GetStory(), nullptr);
        EXPECT_EQ(g_pMapMgr->GetMaskLevel(), 0);
        EXPECT_EQ(m_host.m_lFixedTip, 0);
        // A profile loaded and the timers' periods passing call nobody.
        PostEvt(GameEvtType::User, UserEvt::Loaded);
        Run(2000);
        EXPECT_EQ(g_pMapMgr->GetMaskLevel(), 0);
        EXPECT_FALSE(g_pSceneMgr->IsSceneLoaded());
    }
}

// The tip bar closing the title as a tip shows, as a window that the tip brings might.
class ClosingTipHost : public test::StoryWndHost {
public:
    explicit ClosingTipHost(int32_t lCloseOn) : m_lCloseOn(lCloseOn) {}
    void SetFixedTip(int32_t lTipId, ITipClickListener* pListener) override
    {
        StoryWndHost::SetFixedTip(lTipId, pListener);
        if (lTipId == m_lCloseOn)
            g_pSceneMgr->CloseScene();
    }

private:
    int32_t m_lCloseOn;
};

TEST_F(TitleStoryTest, TitleClosedInsideItsTickLeavesNothingCallingItsStory)
{
    for (int32_t lTip : {Story::TIP_MARCH, Story::TIP_LAST}) {
        SCOPED_TRACE("closed as " + std::to_string(lTip) + " shows");
        g_pSceneMgr->GotoMainScene();
        if (g_GlobalSetting.m_CurUser.IsEmpty())
            g_pUserMgr->AddUser("Player");
        else
            g_pUserMgr->LoadUserSave(g_GlobalSetting.m_CurUser.m_wUserId);
        ClosingTipHost host(lTip);
        ASSERT_NO_FATAL_FAILURE(StartPrologue());
        for (int i = 0; i < 1000 && g_pSceneMgr->IsSceneLoaded(); ++i)
            Frame();
        EXPECT_FALSE(g_pSceneMgr->IsSceneLoaded());
        EXPECT_EQ(g_pSceneMgrStory->GetStory(), nullptr);
        EXPECT_EQ(host.m_lFixedTip, 0);
        EXPECT_EQ(g_pMapMgr->GetMaskLevel(), 0);
        Run(3000);
        EXPECT_FALSE(g_pSceneMgr->IsSceneLoaded());
    }
}

TEST_F(TitleStoryTest, PausedGameHoldsTheFadesAndTheTicksWhereTheyAre)
{
    g_pUserMgr->AddUser("Player");
    g_pSceneMgr->ChangeSceneModule(ScenePhase::SceneStart);
    Run(250);
    const int32_t lMask = g_pMapMgr->GetMaskLevel();
    ASSERT_LT(lMask, 255);
    ASSERT_GT(lMask, 0);
    g_pTimeAxis->SetSpeed(0);
    Run(2000);
    EXPECT_EQ(g_pMapMgr->GetMaskLevel(), lMask);
    g_pTimeAxis->SetSpeed(1000);
    Run(1300);
    EXPECT_EQ(g_pMapMgr->GetMaskLevel(), 0);

    ASSERT_NO_FATAL_FAILURE(ToCameraArrival());
    ASSERT_NO_FATAL_FAILURE(RunToTick(2));
    g_pTimeAxis->SetSpeed(0);
    Run(5000);
    EXPECT_EQ(StoryNow()->GetTickCount(), 2);
    g_pTimeAxis->SetSpeed(1000);
    ASSERT_NO_FATAL_FAILURE(RunToTick(3));
}

TEST_F(TitleStoryTest, PrologueTipsHaveTheirTextInBothLanguages)
{
    for (int32_t lLanguage : {0, 1}) {
        SCOPED_TRACE("language " + std::to_string(lLanguage));
        g_GlobalSetting.m_lLanguage = lLanguage;
        CConfigMgr config;
        ASSERT_TRUE(config.Init());
        for (int32_t lTip : {Story::TIP_ARRIVAL, Story::TIP_MARCH, Story::TIP_LAST})
            EXPECT_STRNE(config.GetTip(lTip), "") << lTip;
    }
}

}  // namespace
