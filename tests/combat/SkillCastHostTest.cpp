// The skill manager as the world's caster of player skills: a gate's sword names a skill key,
// and the manager casts that level as the player would, with the gate and tile given.
#include <gtest/gtest.h>

#include "combat/Skill.h"
#include "combat/SkillMgr.h"
#include "combat/SkillParam.h"
#include "tests/support/SkillKit.h"
#include "world/SkillCastHost.h"

namespace {

using namespace skill_test;

constexpr int32_t GATE_SKILL_ID = 5;

TEST_F(SkillTest, TheManagerCastsAPlayerSkillByKeyForTheWorld)
{
    ISkillCastHost* pOld = g_pSkillCastHost;
    {
        CSkillMgr mgr;
        ASSERT_TRUE(StartMgr(mgr));
        EXPECT_EQ(g_pSkillCastHost, &mgr);
        // The gate skill of this test alone, spawning the test object.
        mgr.ClearScripts();
        mgr.SetSkillObjInfo(OBJ_ID, *g_pSkillMgr->GetSkillObjInfo(OBJ_ID));
        auto* pSkill = new CSkillPlayer;
        pSkill->SetKey(GATE_SKILL_ID, 1);
        pSkill->SetParam(SkillParam::ProgramType, SKILL_PROGRAM_PLAYER);
        pSkill->SetParam(SkillParam::SkillObjID, OBJ_ID);
        ASSERT_TRUE(pSkill->Init());
        ASSERT_TRUE(mgr.RegisterSkillLv(GATE_SKILL_ID));
        mgr.AddSkillLv(GATE_SKILL_ID, pSkill);
        CSkillMgr* pOldMgr = g_pSkillMgr;
        g_pSkillMgr = &mgr;

        EXPECT_TRUE(g_pSkillCastHost->CastPlayerSkill(GATE_SKILL_ID * 1000 + 1, 77, CrtCamp::Player, POINT{107, 95}));
        ASSERT_EQ(g_Trace.nObjStarts, 1);
        EXPECT_TRUE(g_Trace.bMapStart);
        EXPECT_EQ(g_Trace.cast.pSkill, pSkill);
        EXPECT_EQ(g_Trace.cast.lGateUID, 77);
        EXPECT_EQ(g_Trace.cast.lCamp, 2);
        EXPECT_EQ(g_Trace.cast.lTileX, 107);
        EXPECT_EQ(g_Trace.cast.lTileY, 95);
        EXPECT_EQ(g_Trace.hit.m_lCamp, 2);

        EXPECT_FALSE(g_pSkillCastHost->CastPlayerSkill(GATE_SKILL_ID * 1000 + 2, 77, CrtCamp::Player, POINT{107, 95}))
            << "no such level";
        EXPECT_FALSE(g_pSkillCastHost->CastPlayerSkill(6001, 77, CrtCamp::Player, POINT{107, 95}));
        EXPECT_EQ(g_Trace.nObjStarts, 1);
        g_pSkillMgr = pOldMgr;
    }
    EXPECT_EQ(g_pSkillCastHost, GetNullSkillCastHost()) << "a manager that went casts nothing";
    g_pSkillCastHost = pOld;
}

}  // namespace
