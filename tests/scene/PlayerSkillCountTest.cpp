// The player skill a hero's skill part holds, counted by the hero manager.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "scene/HeroMgr.h"
#include "tests/support/SkillPartKit.h"

namespace {

using namespace test::skill_part;

TEST_F(SkillPartTest, ThePlayerSkillIsCountedWhileAHeroHoldsItAndASecondReplacesTheFirst)
{
    // Skill parts report to g_pPlayerSkillHost, so the counts read from the hero manager mean
    // something only while it is that host.
    ASSERT_EQ(g_pPlayerSkillHost, g_pHeroMgr);
    test::TestCreature* pFirst = Make(ThingKind::Actor);
    test::TestCreature* pSecond = Make(ThingKind::Actor);
    ASSERT_TRUE(pFirst && pSecond);
    auto counts = [] { return std::make_pair(g_pHeroMgr->GetPlayerSkillNum(PLAYER), g_pHeroMgr->GetPlayerSkillNum(PLAYER2)); };
    ASSERT_EQ(counts(), std::make_pair(0, 0));
    ASSERT_TRUE(Hero(pFirst)->AddSkillByKey(Key(PLAYER)));
    ASSERT_TRUE(Hero(pSecond)->AddSkillByKey(Key(PLAYER)));
    // The count is per holder, not per skill: two heroes with the same skill make 2.
    EXPECT_EQ(counts(), std::make_pair(2, 0));
    EXPECT_EQ(Hero(pFirst)->GetPlayerSkill(), SkillOf(PLAYER));

    // Adding the second skill must give back the first, so PLAYER drops from 2 to 1 while PLAYER2
    // rises from 0 to 1, and the hero's list holds only the new one.
    ASSERT_TRUE(Hero(pFirst)->AddSkillByKey(Key(PLAYER2)));
    EXPECT_EQ(counts(), std::make_pair(1, 1));
    EXPECT_EQ(Hero(pFirst)->GetPlayerSkill(), SkillOf(PLAYER2));
    EXPECT_EQ(Hero(pFirst)->GetSkills(), std::vector<CSkill*>{SkillOf(PLAYER2)});
    Ticks(5);
    for (const CastCall& call : g_Casts)
        EXPECT_EQ(call.lKey, Key(BASIC)) << "the player's skill is never the hero's to cast";

    // The first hero now holds PLAYER2, so its end lowers that count and leaves the other hero's
    // PLAYER at 1.
    IMapThing::Destroy(pFirst);
    EXPECT_EQ(counts(), std::make_pair(1, 0));
    IMapThing::Destroy(pSecond);
    EXPECT_EQ(counts(), std::make_pair(0, 0));

    // A part never given its hero still gives back what it was counted for.
    test::TestCreature* pThird = Make(ThingKind::Actor);
    ASSERT_NE(pThird, nullptr);
    auto* pLoose = static_cast<CSkillPartActor*>(m_mgr.CreateSkillPart(pThird));
    ASSERT_TRUE(pLoose->AddSkillByKey(Key(PLAYER)));
    EXPECT_EQ(counts(), std::make_pair(1, 0));
    // The creature lives on here, so releasing the part must by itself bring the count from 1 back
    // to 0.
    pLoose->Release();
    EXPECT_EQ(counts(), std::make_pair(0, 0));
    // An error here would mean that some part gave back a skill it had not been counted for, or
    // gave it back twice.
    EXPECT_FALSE(m_log.HasError("RemovePlayerSkill"));
}

}  // namespace
