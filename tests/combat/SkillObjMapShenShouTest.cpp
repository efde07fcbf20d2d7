// The guardian beast's cut-scene on the sample battle: the player's skill 103 stops the world
// while the beast descends over the darkening map on the map-skill axis, then cures the heroes
// and lets the world go on; a scene closed meanwhile gives everything back.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "combat/Skill.h"
#include "combat/SkillHitQueue.h"
#include "combat/SkillMgr.h"
#include "combat/SkillObjMapShenShou.h"
#include "combat/StatusPart.h"
#include "combat/Status.h"
#include "display/CreaturePreView.h"
#include "engine/CallbackObj.h"
#include "engine/TimeAxis.h"
#include "map/MapMgr.h"
#include "tests/support/BattleKit.h"
#include "world/FunThing.h"
#include "world/ResCreateMgr.h"

namespace {

// Plays the beast's skill frame by frame on a real battle scene and checks who holds time: the
// pause stops the world axis, while the descent and darkening run on the map-skill axis. The
// fixture joins the two by a pause hook that turns the skill manager's pause state into the world
// axis's speed. The tests cast through the fixture, step frames, then compare mask, overlay count,
// position, tick count and hit points with values worked out from the tick rate. Between them they
// cover the full run, a halted map-skill axis, a scene closed midway, a beast that fails to appear
// and the drawn picture.
constexpr int32_t BEAST_SKILL = 103001;  // its level's SkillObjID is the same key
constexpr int32_t BEAST_LOOK = 1995;  // the winged guardian
constexpr int32_t KNIGHT = 0;
constexpr int32_t MONSTER = 101;
constexpr int TICKS_PER_FRAME = static_cast<int>(test::BATTLE_FRAME_MS) / CSkillObjMapShenShou::TICK_MS;
constexpr int STRIKE_FRAMES = CSkillObjMapShenShou::DESCEND_MS / static_cast<int>(test::BATTLE_FRAME_MS);

// The hook is a plain function and can carry no fixture pointer, so the manager it reads is kept
// here. It is set in SetUp and cleared in TearDown.
CSkillMgr* s_pPauseMgr = nullptr;
// What the app does with the skill pause: the world axis stands while it holds.
void ApplyPause()
{
    if (s_pPauseMgr)
        g_pTimeAxis->SetSpeed(s_pPauseMgr->IsPause() ? 0 : 1000);
}

// Counts the world axis's ticks.
struct WorldProbe : ITimerHandler {
    // A 5 ms timer on the world axis: nTicks stays put for as long as that axis's speed is 0,
    // which is how the tests see the world stand.
    WorldProbe() { g_pTimeAxis->AddTimer(0, this, 5, "WorldProbe"); }
    ~WorldProbe() override
    {
        // The axis may already be gone when the probe is destroyed; otherwise the timer must come
        // off, or it would fire into a freed handler.
        if (g_pTimeAxis)
            g_pTimeAxis->RemoveTimer(0, this);
    }
    void OnTimer(int) override { ++nTicks; }
    int nTicks = 0;
};

class ShenShouTest : public test::BattleWorldTest {
protected:
    void SetUp() override
    {
        BattleWorldTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is tested here
        // before m_pSkills is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        s_pPauseMgr = m_pSkills.get();
        m_pSkills->SetPauseHook(&ApplyPause);
        const ST_SkillObjInfo* pRec = m_pSkills->GetSkillObjInfo(BEAST_SKILL);
        ASSERT_NE(pRec, nullptr);
        ASSERT_EQ(pRec->lParam[SkillObjParam::Type], 100);
        // The manager hands out a const record, so a copy is changed and stored back under the
        // same key.
        ST_SkillObjInfo rec = *pRec;
        rec.lParam[SkillObjParam::ShenShouResID] = BEAST_LOOK;
        m_pSkills->SetSkillObjInfo(BEAST_SKILL, rec);
        ASSERT_EQ(g_GlobalSetting.m_lHeight, 600);
    }

    void TearDown() override
    {
        m_pProbe.reset();
        // Cleared before the base tears down, so a pause change during teardown finds null in
        // ApplyPause and leaves the axis alone.
        s_pPauseMgr = nullptr;
        BattleWorldTest::TearDown();
    }

    // The probe must leave the world axis before the scene goes, also when a test closes the scene
    // itself.
    void BeforeSceneClose() override { m_pProbe.reset(); }

    // Casts the beast as the player does; the object it started, or null.
    CSkillObjMapShenShou* Cast()
    {
        // The beast is looked up in the scene after the cast, so null means either that
        // CastByPlayer refused or that no beast stands there afterwards.
        CSkill* pSkill = m_pSkills->GetSkill(BEAST_SKILL);
        EXPECT_NE(pSkill, nullptr);
        if (!pSkill)
            return nullptr;
        const RECT rc = g_pThingSceneHost->GetBattleRect();
        SMapCastData cast{nullptr, 0, 2, Scene().m_lBaseColumn, rc.top};
        if (!pSkill->CastByPlayer(&cast))
            return nullptr;
        return Beast();
    }

    static CSkillObjMapShenShou* Beast()
    {
        std::vector<IMapThing*> things;
        g_pThingSceneHost->GetThings(things);
        for (IMapThing* p : things)
            if (auto* pBeast = dynamic_cast<CSkillObjMapShenShou*>(p))
                return pBeast;
        return nullptr;
    }

    static ICreature* Hero(POINT ptCell)
    {
        CActorCreateInfo info;
        info.lClass = KNIGHT;
        info.ptTile = test::CellTile(ptCell);
        return g_pResCreateMgr->CreateActor(info);
    }

    static ICreature* Monster()
    {
        CMonsterCreateInfo info;
        info.lMonsterId = MONSTER;
        g_pThingSceneHost->GetLineTile(2, info.ptTile);
        info.lDir = 3;
        return g_pResCreateMgr->CreateMonster(info);
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Frame();
    }

    std::unique_ptr<WorldProbe> m_pProbe;
};

TEST_F(ShenShouTest, WorldAndHitQueueStandUntilTheStrikeThenHeroesAreCured)
{
    ICreature* pHero = Hero(POINT{2, 3});
    ICreature* pOther = Hero(POINT{3, 1});
    ICreature* pFoe = Monster();
    ASSERT_TRUE(pHero && pOther && pFoe);
    // UIDs are kept because the creatures are looked up afresh once the world has run and a hit
    // has landed; an old pointer might no longer be valid.
    const int32_t lHeroUID = pHero->GetUID(), lOtherUID = pOther->GetUID(), lFoeUID = pFoe->GetUID();
    // One hit point leaves room for the cure to show: any healing takes the hero above 1.
    pHero->SetCrtPropNum(CrtProp::HP, 1);
    const int64_t llFoeHP = pFoe->GetCrtPropNum(CrtProp::HP);
    m_pProbe = std::make_unique<WorldProbe>();
    Frame();
    // The baseline is taken just before the cast, so a single world tick during the descent would
    // break the equality below.
    const int nWorldTicks = m_pProbe->nTicks;

    CSkillObjMapShenShou* pBeast = Cast();
    ASSERT_NE(pBeast, nullptr);
    EXPECT_TRUE(m_pSkills->IsPause());
    EXPECT_EQ(pBeast->GetScreenPos().x, 512);
    EXPECT_EQ(pBeast->GetScreenPos().y, -200);
    // A hit queued while the world stands waits with it.
    CSkillHitRecord foeHit;
    foeHit.m_lCamp = 2;
    foeHit.m_llDamage = 5;
    m_pSkills->QueueHit(pFoe, &foeHit);

    struct Moment {
        int nFrames;  // since the cast
        int32_t lMask;
        LONG lY;
    };
    // Each tick adds 2 to the mask and 5 to y. At 5 ticks a frame, 17 frames are 85 ticks: mask
    // 170, y -200 + 425 = 225. The mask stops at 180 after 90 ticks, but the beast sinks on until
    // tick 120, where -200 + 600 = 400. The literal masks and the frame counts 18 and 24 hold only
    // for 5 ticks a frame.
    const Moment moments[] = {
        {1, 2 * TICKS_PER_FRAME, -200 + 5 * TICKS_PER_FRAME},
        {17, 170, -200 + 5 * 17 * TICKS_PER_FRAME},
        {18, 180, -200 + 5 * 18 * TICKS_PER_FRAME},  // 90 ticks: fully dark
        {24, 180, 400},                              // 120 ticks: at rest
        {STRIKE_FRAMES - 1, 180, 400},
    };
    int nDone = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.nFrames);
        // Moments count from the cast, so just the difference is run: going from 1 to 17 steps 16
        // frames.
        Frames(m.nFrames - nDone);
        nDone = m.nFrames;
        // Shows that the object still stands in the scene before pBeast is read again.
        ASSERT_EQ(Beast(), pBeast);
        EXPECT_EQ(pBeast->GetMask(), m.lMask);
        EXPECT_EQ(g_pMapMgr->GetMaskLevel(), m.lMask);
        EXPECT_EQ(pBeast->GetScreenPos().y, m.lY);
        EXPECT_EQ(g_pMapMgr->GetOverlayCount(), 1u);
        EXPECT_EQ(m_pProbe->nTicks, nWorldTicks) << "the world axis stands";
        EXPECT_EQ(m_pSkills->GetHitQueue()->GetWaitingNum(), 1u);
        EXPECT_EQ(pFoe->GetCrtPropNum(CrtProp::HP), llFoeHP);
    }

    Frame();  // 2000 ms: the strike
    EXPECT_FALSE(m_pSkills->IsPause());
    EXPECT_EQ(g_pMapMgr->GetOverlayCount(), 0u);
    // The world axis starts again during the strike frame; the queue and the probe need further
    // frames to get ticks of their own.
    Frames(2);
    EXPECT_GT(m_pProbe->nTicks, nWorldTicks) << "the world runs again";
    ASSERT_NE(Fun_GetCreature(lFoeUID), nullptr);
    EXPECT_LT(Fun_GetCreature(lFoeUID)->GetCrtPropNum(CrtProp::HP), llFoeHP) << "the held hit lands";
    // The heroes stand on different rows, so the help status must reach beyond a single line.
    for (int32_t lUID : {lHeroUID, lOtherUID}) {
        ICreature* p = Fun_GetCreature(lUID);
        ASSERT_NE(p, nullptr);
        bool bHelp = false;
        for (CStatus* pStatus : GetStatusPart(p)->GetStatuses())
            bHelp = bHelp || pStatus->GetID() == 6001;
        EXPECT_TRUE(bHelp) << "the beast's help status on hero " << lUID;
    }
    EXPECT_GT(Fun_GetCreature(lHeroUID)->GetCrtPropNum(CrtProp::HP), 1) << "cured";

    // The darkness lifts two levels a tick, then the object goes.
    Frames(180 / 2 / TICKS_PER_FRAME - 3);
    // 180 levels at 2 a tick are 90 ticks, or 18 frames. The 2 frames above and 15 here make 17,
    // leaving about 10 levels; the next 2 frames pass the end.
    ASSERT_EQ(Beast(), pBeast);
    EXPECT_GT(g_pMapMgr->GetMaskLevel(), 0);
    Frames(2);
    EXPECT_EQ(Beast(), nullptr);
    EXPECT_EQ(g_pMapMgr->GetMaskLevel(), 0);
}

TEST_F(ShenShouTest, PauseWindowHoldsTheDescentToo)
{
    CSkillObjMapShenShou* pBeast = Cast();
    ASSERT_NE(pBeast, nullptr);
    Frames(10);
    const POINT ptAt = pBeast->GetScreenPos();
    // The pause window stops the map-skill axis as well as the world.
    g_pTimeAxisMapSkill->SetSpeed(0);
    // A whole descent's worth of frames passes with the axis at speed 0, so a beast timed by
    // frames or the clock would strike here.
    Frames(STRIKE_FRAMES);
    EXPECT_EQ(pBeast->GetScreenPos().y, ptAt.y);
    EXPECT_TRUE(m_pSkills->IsPause());
    g_pTimeAxisMapSkill->SetSpeed(1000);
    // With the 10 frames before the halt this makes STRIKE_FRAMES - 1, one short of the strike;
    // the next frame completes it.
    Frames(STRIKE_FRAMES - 11);
    EXPECT_TRUE(m_pSkills->IsPause()) << "2000 ms of the map-skill axis, not of the clock";
    Frame();
    EXPECT_FALSE(m_pSkills->IsPause());
}

TEST_F(ShenShouTest, SceneClosedDuringTheDescentGivesBackPauseMaskAndOverlay)
{
    ASSERT_NE(Cast(), nullptr);
    Frames(30);
    ASSERT_TRUE(m_pSkills->IsPause());
    ASSERT_EQ(g_pMapMgr->GetOverlayCount(), 1u);
    CloseScene();
    EXPECT_EQ(Beast(), nullptr);
    EXPECT_FALSE(m_pSkills->IsPause());
    // The speed comes back through ApplyPause, so this also shows that the hook ran when the pause
    // was released.
    EXPECT_EQ(g_pTimeAxis->GetSpeed(), 1000);
    EXPECT_EQ(g_pMapMgr->GetMaskLevel(), 0);
    EXPECT_EQ(g_pMapMgr->GetOverlayCount(), 0u);
    // A timer left behind would fire here into the destroyed object, past the moment of its
    // strike.
    Frames(STRIKE_FRAMES);  // nothing of it is left on the map-skill axis
}

TEST_F(ShenShouTest, BeastThatCannotBeShownLeavesTheWorldRunning)
{
    ST_SkillObjInfo rec = *m_pSkills->GetSkillObjInfo(BEAST_SKILL);
    // Replaces the look set in SetUp. Cast returns null for more than one reason, so the scene,
    // pause and mask are checked separately.
    rec.lParam[SkillObjParam::ShenShouResID] = 424242;
    m_pSkills->SetSkillObjInfo(BEAST_SKILL, rec);
    EXPECT_EQ(Cast(), nullptr);
    EXPECT_EQ(Beast(), nullptr);
    EXPECT_FALSE(m_pSkills->IsPause());
    EXPECT_EQ(g_pMapMgr->GetMaskLevel(), 0);
}

TEST_F(ShenShouTest, BeastDescendingOverTheDarkenedMapScreenshot)
{
    ASSERT_NE(Hero(POINT{2, 3}), nullptr);
    ASSERT_NE(Monster(), nullptr);
    Frames(40);  // they fade in and walk a little before the world stands
    CSkillObjMapShenShou* pBeast = Cast();
    ASSERT_NE(pBeast, nullptr);
    // 20 frames are 100 ticks: the mask is already at 180 and the beast, at y 300, is still
    // descending.
    Frames(20);
    Draw();
    // Dark where the map shows, the beast's own colours round where it is drawn.
    const POINT pt = pBeast->GetScreenPos();
    int nBright = 0;
    for (int y = std::max<int>(0, pt.y - 150); y < pt.y + 20 && y < 600; ++y)
        for (int x = pt.x - 60; x < pt.x + 60; ++x) {
            // The pixel is 5-6-5: red and blue run to 31, green to 63, hence the doubled green
            // threshold. One channel above its limit counts as bright. At y 300 the window covers
            // rows 150 to 319 and columns 452 to 571.
            const uint16_t w = m_screen.Get()->GetPixel(x, y);
            nBright += ((w >> 11) > 12 || ((w >> 5) & 63) > 24 || (w & 31) > 12) ? 1 : 0;
        }
    EXPECT_GT(nBright, 100) << "the beast is drawn over the mask";
    Save("guardian_beast_descent.bmp");
}

}  // namespace
