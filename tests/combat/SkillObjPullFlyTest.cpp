// The hook on the headless world, made by the factory from a Type 5 record: the chain, the pull
// in ten steps, the pause, the throw in ten steps down the row, whom the thrown creature strikes,
// where the throw stops, and every way it can end early. Hits are refused so everybody stays
// standing and each one is written down; ticking on after the end shows no timer was left.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "combat/SkillObj.h"
#include "display/ResLoader.h"
#include "display/SoundId.h"
#include "display/ViewCmd.h"
#include "map/MapMgr.h"
#include "tests/support/SkillKit.h"
#include "world/AIPart.h"
#include "world/GameEvt.h"

namespace {

using skill_test::OwnSkillMgrTest;

constexpr int32_t PULL_ID = 5105;
constexpr int32_t CHAIN_MAGIC = 90016;
constexpr LONG ROW = 95;
constexpr POINT CASTER_TILE{96, ROW};
constexpr POINT TARGET_TILE{90, ROW};
// Pulled to two columns in front of the caster.
constexpr POINT PULLED_TILE{94, ROW};

// Counts the target's AI being held and let go.
class CountAIPart : public CAIPart {
public:
    void Forbid(bool bForbid) override
    {
        ++m_nCalls;
        m_nHeld += bForbid ? 1 : -1;
    }
    int m_nCalls = 0;
    int m_nHeld = 0;
};

// Writes down whom each hit reaches and refuses it.
class HitLog : public skill_test::Refuser {
public:
    int OnResponse(IEvent* pEvent) override
    {
        m_vecUIDs.push_back(static_cast<IMapThing*>(pEvent->GetSender())->GetUID());
        return 0;
    }
    std::vector<int32_t> m_vecUIDs;
};

bool Same(const POINT& a, const POINT& b)
{
    return a.x == b.x && a.y == b.y;
}

class SkillObjPullFlyTest : public OwnSkillMgrTest {
protected:
    void SetUp() override
    {
        OwnSkillMgrTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetObjType(PULL_ID, 5);
        ASSERT_TRUE(g_pEventServer->SubQueryEvent(EventIdOf(EventClass::Monster), EventIdOf(ThingEvt::Hit), &m_hits,
                                                  nullptr, 0));
        m_bChain = g_ResLoader.GetMagicNode(CHAIN_MAGIC) != nullptr;
    }
    void TearDown() override
    {
        if (m_bReady)
            g_pEventServer->UnSubAll(&m_hits);
        OwnSkillMgrTest::TearDown();
    }
    void AdjustSkill(CSkillActive& s) override
    {
        s.SetParam(SkillParam::GunShotMax, 6);
        s.SetParam(SkillParam::AttFlyAttack, 0);  // the thrown creature is off the ground
    }

    test::TestCreature* Target(const POINT& ptTile)
    {
        test::TestCreature* p = Crt(ThingKind::Monster, ptTile);
        if (!p)
            return nullptr;
        m_pAI = new CountAIPart;
        m_pAI->Create(p, 0, 0);
        p->SetPart(CrtPartType::AI, m_pAI);
        return p;
    }
    int32_t Hook(ICreature* pCaster, ICreature* pTarget)
    {
        CSkillHitRecord hit;
        hit.m_lAttackerUID = pCaster->GetUID();
        hit.m_llDamage = 30;
        return StartObj(PULL_ID, pCaster, pTarget, hit);
    }
    std::vector<int32_t> Sounds() const
    {
        std::vector<int32_t> vec;
        for (int32_t lId : skill_test::g_Trace.sounds) {
            if (lId == ToInt(SoundId::HookThrow) || lId == ToInt(SoundId::Hurl))
                vec.push_back(lId);
        }
        return vec;
    }

    HitLog m_hits;
    CountAIPart* m_pAI = nullptr;  // the last target's
    bool m_bChain = false;
};

#define NEED_CHAIN()                                                                      \
    if (!m_bChain)                                                                        \
    GTEST_SKIP() << "the sample packs have no chain magic " << CHAIN_MAGIC

TEST_F(SkillObjPullFlyTest, ChainThenTenPullStepsThenAPauseThenTenThrowStepsThenTheLandingHit)
{
    NEED_CHAIN();
    test::TestCreature* pCaster = Crt(ThingKind::Actor, CASTER_TILE);
    test::TestCreature* pTarget = Target(TARGET_TILE);
    ASSERT_TRUE(pCaster && pTarget);
    const POINT ptStart = WorldOf(pTarget);
    const uint32_t uStart = g_pTimeAxis->GetTime();
    const int32_t lObj = Hook(pCaster, pTarget);
    ASSERT_NE(lObj, 0) << "Type 5 has its class and starts";
    EXPECT_EQ(Sounds(), std::vector<int32_t>{ToInt(SoundId::HookThrow)});
    EXPECT_EQ(pTarget->GetMoveState(), CrtMoveState::Pulled) << "pulled";
    EXPECT_EQ(m_pAI->m_nCalls, 0) << "its AI is held only once the chain has reached it";

    // Every move of the target, when it came, with its height then.
    struct Move {
        uint32_t uAt;
        POINT pt;
        int32_t lHeight;
        int nHeld;
    };
    std::vector<Move> moves;
    POINT ptLast = ptStart;
    while (Thing(lObj) && g_pTimeAxis->GetTime() - uStart < 2000) {
        Tick(5);
        const POINT pt = WorldOf(pTarget);
        if (!Same(pt, ptLast))
            moves.push_back(
                {g_pTimeAxis->GetTime() - uStart, pt, pTarget->GetViewValue(ViewProp::Height), m_pAI->m_nHeld});
        ptLast = pt;
    }
    EXPECT_EQ(Thing(lObj), nullptr) << "gone after the landing";
    ASSERT_EQ(moves.size(), 20u);

    // The chain takes 100 ms to reach the target; then a step every 10 ms.
    EXPECT_GE(moves[0].uAt, 100u);
    EXPECT_LE(moves[0].uAt, 115u);
    std::vector<uint32_t> vecGaps, vecWant;
    for (size_t i = 1; i < moves.size(); ++i)
        vecGaps.push_back(moves[i].uAt - moves[i - 1].uAt);
    vecWant.assign(9, 10);
    vecWant.push_back(410);  // 400 ms in front of the caster, then the first throw step
    vecWant.insert(vecWant.end(), 9, 10);
    EXPECT_EQ(vecGaps, vecWant);

    const POINT ptPulled = g_pMapMgr->TileToWorld(PULLED_TILE);
    const POINT ptThrown = g_pMapMgr->TileToWorld(POINT{PULLED_TILE.x - 4, ROW});  // GunShotMax 6 less 2
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(moves[i].lHeight, (9 - i) * 6) << "lower as it comes in";
        EXPECT_EQ(moves[i].nHeld, 1);
        // A tenth of the way a step, truncated.
        const float f = static_cast<float>(i + 1) / 10.0f;
        EXPECT_NEAR(moves[i].pt.x, ptStart.x + f * static_cast<float>(ptPulled.x - ptStart.x), 1.0);
        EXPECT_NEAR(moves[i].pt.y, ptStart.y + f * static_cast<float>(ptPulled.y - ptStart.y), 1.0);
        EXPECT_NEAR(moves[10 + i].pt.x, ptPulled.x + f * static_cast<float>(ptThrown.x - ptPulled.x), 1.0);
        EXPECT_EQ(moves[10 + i].lHeight, 0);
    }
    EXPECT_TRUE(Same(moves[9].pt, ptPulled));
    EXPECT_TRUE(Same(moves[19].pt, ptThrown));
    EXPECT_EQ(Sounds(), (std::vector<int32_t>{ToInt(SoundId::HookThrow), ToInt(SoundId::Hurl)}));

    Tick(500);  // the landing hit lands; a timer left behind would fire into the freed object
    EXPECT_EQ(m_hits.m_vecUIDs, std::vector<int32_t>{pTarget->GetUID()}) << "struck where it lands";
    EXPECT_EQ(pTarget->GetMoveState(), CrtMoveState::Ground);
    EXPECT_EQ(m_pAI->m_nHeld, 0) << "its AI goes on";
    EXPECT_TRUE(Same(TileOf(pTarget), POINT{PULLED_TILE.x - 4, ROW}));
    IMapThing::Destroy(pTarget);
    IMapThing::Destroy(pCaster);
}

TEST_F(SkillObjPullFlyTest, TheThrownCreatureStrikesEachCreatureItPassesOnceAndStopsAtTheLeftColumn)
{
    NEED_CHAIN();
    struct Case {
        const char* szWhat;
        LONG lLeft;  // the battle area's left column
        std::vector<POINT> vecOthers;
        std::vector<int> vecStruck;  // indexes into vecOthers, in the order struck
        LONG lLandColumn;
    };
    const Case cases[] = {
        {"three on its way", 87, {{93, ROW}, {92, ROW}, {91, ROW}}, {0, 1, 2}, 90},
        {"one on the landing tile", 87, {{90, ROW}}, {0}, 90},
        {"others off its row or behind it", 87, {{92, ROW + 1}, {95, ROW}, {89, ROW}}, {}, 90},
        {"a friend on its way", 87, {{92, ROW}}, {}, 90},
        {"stopped at the left column", 92, {{93, ROW}, {92, ROW}, {91, ROW}}, {0, 1}, 92},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        ASSERT_NO_FATAL_FAILURE(ChangeScene([&](test::WorldScene& info) { info.m_rcBattle.left = c.lLeft; }));
        m_hits.m_vecUIDs.clear();
        test::TestCreature* pCaster = Crt(ThingKind::Actor, CASTER_TILE);
        test::TestCreature* pTarget = Target(TARGET_TILE);
        ASSERT_TRUE(pCaster && pTarget);
        const bool bFriend = std::string(c.szWhat) == "a friend on its way";
        std::vector<test::TestCreature*> others;
        for (const POINT& pt : c.vecOthers)
            others.push_back(Crt(bFriend ? ThingKind::Actor : ThingKind::Monster, pt));

        const int32_t lObj = Hook(pCaster, pTarget);
        ASSERT_NE(lObj, 0);
        Tick(1200);
        EXPECT_EQ(Thing(lObj), nullptr);
        std::vector<int32_t> vecWant;
        for (int i : c.vecStruck)
            vecWant.push_back(others[static_cast<size_t>(i)]->GetUID());
        vecWant.push_back(pTarget->GetUID());
        EXPECT_EQ(m_hits.m_vecUIDs, vecWant);
        EXPECT_EQ(TileOf(pTarget).x, c.lLandColumn);
        EXPECT_EQ(TileOf(pTarget).y, ROW);

        for (test::TestCreature* p : others)
            IMapThing::Destroy(p);
        IMapThing::Destroy(pTarget);
        IMapThing::Destroy(pCaster);
    }
}

enum class Spoil { TargetDiesPulled, TargetGonePaused, TargetGoneThrown, CasterGonePulled, TooFar, CasterHasNoView };

TEST_F(SkillObjPullFlyTest, AMissingCreatureOrABrokenChainEndsItAndLeavesNothingBehind)
{
    struct Case {
        const char* szWhat;
        Spoil eSpoil;
        uint32_t uAfter;  // ms after the start
        uint32_t uNoticed;  // ms later, at its next step
        bool bNeedsChain;
        bool bDropped;  // the target left hanging where the chain broke
        int nAICalls;   // how often its AI was held or let go
    };
    const Case cases[] = {
        {"the target dies while pulled", Spoil::TargetDiesPulled, 150, 10, true, false, 1},
        {"the target gone in the pause", Spoil::TargetGonePaused, 350, 260, true, false, 1},
        {"the target gone while thrown", Spoil::TargetGoneThrown, 650, 10, true, false, 1},
        {"the caster gone while pulling", Spoil::CasterGonePulled, 150, 10, true, true, 2},
        {"too far for a chain", Spoil::TooFar, 0, 0, false, true, 0},
        {"a caster without a view", Spoil::CasterHasNoView, 0, 0, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        if (c.bNeedsChain && !m_bChain)
            continue;
        m_hits.m_vecUIDs.clear();
        skill_test::g_Trace.sounds.clear();
        Fun_ClearPlayedSound();
        test::TestCreature* pCaster = Crt(ThingKind::Actor, CASTER_TILE);
        test::TestCreature* pTarget = Target(c.eSpoil == Spoil::TooFar ? POINT{CASTER_TILE.x - 25, ROW} : TARGET_TILE);
        ASSERT_TRUE(pCaster && pTarget);
        const int32_t lTarget = pTarget->GetUID();
        CMapItem* pCasterView = pCaster->GetView();
        if (c.eSpoil == Spoil::CasterHasNoView)
            pCaster->SetView(nullptr);

        const uint32_t uStart = g_pTimeAxis->GetTime();
        const int32_t lObj = Hook(pCaster, pTarget);
        pCaster->SetView(pCasterView);
        ASSERT_NE(lObj, 0) << "it started, and ends by itself";
        if (c.uAfter > 0) {
            Tick(uStart + c.uAfter - g_pTimeAxis->GetTime());
            ASSERT_NE(Thing(lObj), nullptr);
            if (c.eSpoil == Spoil::TargetDiesPulled)
                pTarget->Die();
            else if (c.eSpoil == Spoil::CasterGonePulled)
                IMapThing::Destroy(pCaster);
            else
                IMapThing::Destroy(pTarget);
            // The pause has no step of its own: a target gone in it is noticed when it ends.
            if (c.uNoticed > 200) {
                Tick(200);
                EXPECT_NE(Thing(lObj), nullptr);
                Tick(c.uNoticed - 200);
            } else {
                Tick(c.uNoticed);
            }
        }
        EXPECT_EQ(Thing(lObj), nullptr);
        if (c.bDropped) {
            ASSERT_NE(Fun_GetCreature(lTarget), nullptr);
            EXPECT_EQ(pTarget->GetMoveState(), CrtMoveState::Air);
            EXPECT_EQ(pTarget->GetViewValue(ViewProp::Height), 60);
            EXPECT_EQ(m_pAI->m_nHeld, 0);
        }
        if (c.uAfter == 0) {
            EXPECT_TRUE(Sounds().empty()) << "no chain thrown";
        }
        Tick(1500);  // a timer left on the axis would fire into the freed object
        EXPECT_TRUE(m_hits.m_vecUIDs.empty()) << "nobody struck";
        if (Fun_GetCreature(lTarget)) {
            EXPECT_EQ(m_pAI->m_nCalls, c.nAICalls);
            IMapThing::Destroy(pTarget);
        }
        if (c.eSpoil != Spoil::CasterGonePulled)
            IMapThing::Destroy(pCaster);
    }
}

}  // namespace
