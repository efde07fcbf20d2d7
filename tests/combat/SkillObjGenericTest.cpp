// The plain hit on the headless world, made by the factory from a Type 0 record: when its hits
// land on the world axis, when it is gone, and what it does when the caster or the scene takes
// things away between hits. Ticking on after the end is what shows no timer was left behind.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "combat/SkillObj.h"
#include "tests/support/SkillKit.h"
#include "world/GameEvt.h"

namespace {

using skill_test::OwnSkillMgrTest;

constexpr int32_t GENERIC_ID = 5100;
constexpr POINT CASTER_TILE{90, 95};
constexpr POINT TARGET_TILE{96, 95};
// The queue lands a hit on its next 10 ms tick.
constexpr uint32_t LAND_MS = 10;

// Writes down when each hit reaches a monster, and refuses it so the target stays standing.
class HitClock : public skill_test::Refuser {
public:
    int OnResponse(IEvent*) override
    {
        m_vecTimes.push_back(g_pTimeAxis->GetTime());
        return 0;
    }
    std::vector<uint32_t> m_vecTimes;
};

class SkillObjGenericTest : public OwnSkillMgrTest {
protected:
    void SetUp() override
    {
        OwnSkillMgrTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(g_pEventServer->SubQueryEvent(EventIdOf(EventClass::Monster), EventIdOf(ThingEvt::Hit),
                                                  &m_clockHits, nullptr, 0));
    }
    void TearDown() override
    {
        if (m_bReady)
            g_pEventServer->UnSubAll(&m_clockHits);
        OwnSkillMgrTest::TearDown();
    }

    HitClock m_clockHits;
};

enum class Meanwhile { Nothing, CasterGone, SceneDeletesIt };

TEST_F(SkillObjGenericTest, HitsAttNumTimesAttSpaceApartThenDeletesItself)
{
    struct Case {
        const char* szWhat;
        int32_t lAttNum;
        int32_t lAttSpace;
        bool bArea;
        Meanwhile eAfterFirst;
        std::vector<uint32_t> vecHitsAt;  // ms after the start
    };
    const Case cases[] = {
        {"three, 500 apart", 3, 500, false, Meanwhile::Nothing, {0, 500, 1000}},
        {"three over an area", 3, 500, true, Meanwhile::Nothing, {0, 500, 1000}},
        {"two, 300 apart", 2, 300, false, Meanwhile::Nothing, {0, 300}},
        {"AttNum 1", 1, 500, false, Meanwhile::Nothing, {0}},
        {"AttNum 0", 0, 500, false, Meanwhile::Nothing, {0}},
        {"AttNum negative", -4, 500, false, Meanwhile::Nothing, {0}},
        {"the caster gone after the first hit", 3, 500, true, Meanwhile::CasterGone, {0, 500, 1000}},
        {"deleted by the scene after the first hit", 3, 500, false, Meanwhile::SceneDeletesIt, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        m_clockHits.m_vecTimes.clear();
        ST_SkillObjInfo info;
        info.lParam[SKILL_OBJ_PARAM_TYPE] = 0;
        info.lParam[SkillObjParam::AttNum] = c.lAttNum;
        info.lParam[SkillObjParam::AttSpace] = c.lAttSpace;
        if (c.bArea)
            info.vecAttTile = {{0, 0}};
        m_pMgr->SetSkillObjInfo(GENERIC_ID, info);
        test::TestCreature* pCaster = Crt(ThingKind::Actor, CASTER_TILE);
        test::TestCreature* pTarget = Crt(ThingKind::Monster, TARGET_TILE);
        ASSERT_TRUE(pCaster && pTarget);
        pCaster->SetRawProp(CrtProp::MultiTargetBonus, 7);

        ISkillObj* pObj = m_pMgr->CreateSkillObj(GENERIC_ID);
        ASSERT_NE(pObj, nullptr) << "Type 0 has its class";
        const int32_t lObjUID = pObj->GetUID();
        SActAttackData rec{};
        rec.pSkill = &m_skill;
        rec.lCasterUID = pCaster->GetUID();
        rec.lTargetUID = pTarget->GetUID();
        rec.ptCasterTile = CASTER_TILE;
        rec.ptTargetTile = TARGET_TILE;
        rec.lCasterCamp = 2;
        rec.lAttackDir = 1;
        CSkillHitRecord hit;
        hit.m_lAttackerUID = pCaster->GetUID();
        hit.m_llDamage = 50;
        const uint32_t uStart = g_pTimeAxis->GetTime();
        ASSERT_TRUE(pObj->Start(&rec, &hit));
        pObj = nullptr;  // it may already be gone

        const uint32_t uLast = c.vecHitsAt.back();
        if (c.eAfterFirst != Meanwhile::Nothing) {
            Tick(LAND_MS);
            ASSERT_EQ(m_clockHits.m_vecTimes.size(), 1u);
            if (c.eAfterFirst == Meanwhile::CasterGone)
                IMapThing::Destroy(pCaster);
            else
                IMapThing::Destroy(Thing(lObjUID));
        }
        if (c.vecHitsAt.size() > 1) {
            Tick(uStart + uLast - 5 - g_pTimeAxis->GetTime());
            EXPECT_NE(Thing(lObjUID), nullptr) << "still there before its last hit";
        }
        Tick(uStart + uLast + LAND_MS - g_pTimeAxis->GetTime());
        EXPECT_EQ(Thing(lObjUID), nullptr) << "gone after its last hit";
        Tick(2000);  // a timer left on the axis would fire into the freed object

        std::vector<uint32_t> vecAt;
        for (uint32_t uTime : m_clockHits.m_vecTimes) {
            const uint32_t uAfter = uTime - uStart;
            vecAt.push_back(uAfter - uAfter % 100);  // queued at a multiple of 100, landed within 10
        }
        EXPECT_EQ(vecAt, c.vecHitsAt);
        if (c.eAfterFirst != Meanwhile::CasterGone)
            IMapThing::Destroy(pCaster);
        IMapThing::Destroy(pTarget);
    }
}

}  // namespace
