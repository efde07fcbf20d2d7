// The knock-up on the headless world, made by the factory from a Type 10 record: where the
// target lands, which cells stay closed to heroes while it is up and that only those are opened
// again, and when the object is gone. The target jumps on a real AI part, so it comes down by
// itself; ticking on after the end is what shows no timer was left behind.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "combat/SkillObj.h"
#include "map/MapMgr.h"
#include "tests/support/SkillKit.h"
#include "world/AIPart.h"

namespace {

using skill_test::OwnSkillMgrTest;

constexpr int32_t JIFEI_ID = 5110;
constexpr POINT CASTER_TILE{99, 95};
// The whole jump is 17 steps of 25 ms.
constexpr uint32_t JUMP_MS = 17 * 25;

bool Blocked(const POINT& pt)
{
    return g_pMapMgr->GetTile(pt).TestFlag(MAP_TILE_FLAG_BLOCKED) != 0;
}

class SkillObjJiFeiTest : public OwnSkillMgrTest {
protected:
    void SetUp() override
    {
        OwnSkillMgrTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetObjType(JIFEI_ID, 10);
    }

    // A monster that jumps as monsters do.
    test::TestCreature* Jumper(const POINT& ptTile)
    {
        test::TestCreature* p = Crt(ThingKind::Monster, ptTile);
        if (!p)
            return nullptr;
        CAIPart* pAI = new CAIPart;
        pAI->Create(p, 0, 0);
        p->SetPart(CrtPartType::AI, pAI);
        return p;
    }
    int32_t Knock(ICreature* pCaster, ICreature* pTarget) { return StartObj(JIFEI_ID, pCaster, pTarget, CSkillHitRecord{}); }
};

enum class Before { Nothing, HeroOnNext, NextBlocked, OwnBlocked, InTheAir };

TEST_F(SkillObjJiFeiTest, TargetLandsTwoColumnsOnOrInPlaceAndOnlyItsOwnCellsAreOpenedAgain)
{
    struct Case {
        const char* szWhat;
        LONG lColumn;  // the target's; the battle area's right column is 105
        Before eBefore;
        LONG lLandColumn;
    };
    const Case cases[] = {
        {"free cell two columns on", 96, Before::Nothing, 98},
        {"a hero on that cell", 96, Before::HeroOnNext, 96},
        {"that cell already blocked", 96, Before::NextBlocked, 96},
        {"own cell already blocked", 96, Before::OwnBlocked, 98},
        {"in the right column", 105, Before::Nothing, 105},
        {"one short of the right column", 104, Before::Nothing, 106},
        {"already in the air", 96, Before::InTheAir, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        m_log.errors.clear();
        const POINT ptFrom{c.lColumn, 95};
        const POINT ptNext{c.lColumn + 2, 95};
        test::TestCreature* pCaster = Crt(ThingKind::Actor, CASTER_TILE);
        test::TestCreature* pTarget = Jumper(ptFrom);
        ASSERT_TRUE(pCaster && pTarget);
        test::TestCreature* pHero = c.eBefore == Before::HeroOnNext ? Crt(ThingKind::Actor, ptNext) : nullptr;
        // Held by someone else for the whole case: a shield, another knock-up.
        const POINT* pHeld = c.eBefore == Before::NextBlocked  ? &ptNext
                             : c.eBefore == Before::OwnBlocked ? &ptFrom
                                                               : nullptr;
        if (pHeld) {
            ASSERT_TRUE(g_pMapMgr->AddTileFlag(*pHeld, MAP_TILE_FLAG_BLOCKED));
        }
        if (c.eBefore == Before::InTheAir)
            pTarget->SetRawProp(CrtProp::MoveState, 3);

        const int32_t lObj = Knock(pCaster, pTarget);
        ASSERT_NE(lObj, 0) << "Type 10 has its class and starts";
        const POINT ptLand{c.lLandColumn, 95};
        if (c.eBefore == Before::InTheAir) {
            EXPECT_EQ(Thing(lObj), nullptr) << "nothing to wait for: gone at once";
            EXPECT_FALSE(Blocked(ptFrom));
            EXPECT_FALSE(Blocked(ptNext));
        } else {
            Tick(100);
            EXPECT_EQ(pTarget->GetMoveState(), CrtMoveState::Jump) << "up in the air";
            EXPECT_NE(Thing(lObj), nullptr);
            EXPECT_TRUE(Blocked(ptFrom)) << "the cell it left";
            EXPECT_TRUE(Blocked(ptLand)) << "the cell it comes down on";
            Tick(JUMP_MS);
            EXPECT_EQ(pTarget->GetMoveState(), CrtMoveState::Ground) << "down";
            EXPECT_EQ(Thing(lObj), nullptr) << "gone once the target is down";
        }
        Tick(500);  // a timer left on the axis would fire into the freed object
        EXPECT_EQ(TileOf(pTarget).x, ptLand.x);
        EXPECT_EQ(TileOf(pTarget).y, ptLand.y);
        EXPECT_EQ(Blocked(ptFrom), pHeld == &ptFrom);
        EXPECT_EQ(Blocked(ptNext), pHeld == &ptNext);
        EXPECT_EQ(Blocked(ptLand), pHeld && pHeld->x == ptLand.x);
        EXPECT_TRUE(m_log.errors.empty()) << "no cell opened twice: " << (m_log.errors.empty() ? "" : m_log.errors[0]);

        if (pHeld) {
            ASSERT_TRUE(g_pMapMgr->RemoveTileFlag(*pHeld, MAP_TILE_FLAG_BLOCKED));
        }
        IMapThing::Destroy(pHero);
        IMapThing::Destroy(pTarget);
        IMapThing::Destroy(pCaster);
    }
}

TEST_F(SkillObjJiFeiTest, ATargetGoneInTheAirEndsItAndOpensBothCells)
{
    test::TestCreature* pCaster = Crt(ThingKind::Actor, CASTER_TILE);
    test::TestCreature* pTarget = Jumper(POINT{96, 95});
    ASSERT_TRUE(pCaster && pTarget);
    const int32_t lObj = Knock(pCaster, pTarget);
    ASSERT_NE(lObj, 0);
    Tick(100);
    IMapThing::Destroy(pTarget);
    Tick(5);
    EXPECT_EQ(Thing(lObj), nullptr);
    EXPECT_FALSE(Blocked(POINT{96, 95}));
    EXPECT_FALSE(Blocked(POINT{98, 95}));
    Tick(500);
    IMapThing::Destroy(pCaster);
}

TEST_F(SkillObjJiFeiTest, NoTargetNoStart)
{
    test::TestCreature* pCaster = Crt(ThingKind::Actor, CASTER_TILE);
    ASSERT_NE(pCaster, nullptr);
    ISkillObj* pObj = m_pMgr->CreateSkillObj(JIFEI_ID);
    ASSERT_NE(pObj, nullptr);
    SActAttackData rec{};
    rec.pSkill = &m_skill;
    rec.lCasterUID = pCaster->GetUID();
    rec.lTargetUID = 99999;
    const CSkillHitRecord hit;
    EXPECT_FALSE(pObj->Start(&rec, &hit)) << "the caller deletes it";
    IMapThing::Destroy(pObj);
    IMapThing::Destroy(pCaster);
}

}  // namespace
