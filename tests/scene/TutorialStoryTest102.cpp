// The special head's lesson (102).
#include "tests/scene/TutorialStoryTest.h"

namespace {

using namespace tutorial_test;

// Plays lesson 102 from the battle's start to its closing message. Step 1 must outlast an ordinary
// wave monster and end only after the summon made with SUMMON_FIFTH; step 2 must outlast another
// golem and end only with the click.
TEST_F(TutorialStoryTest, SpecialHeadLessonWaitsForTheFifthSummon)
{
    ASSERT_NO_FATAL_FAILURE(Load(102));
    const POINT ptBase = g_pSceneMgr->GetBasePoint();
    const Holds cageAndPause{false, false, true, true, false};
    Play({
        {"the battle starts", [] { ToBattle(); }, {1, 10201, false, {"0 at 922,65"}, {}, cageAndPause}},
        {"a monster of the waves comes",
         [] {
             // Made by hand, so the row doesn't depend on when a wave sends one. Nothing in the
             // expected state may change.
             CMonsterCreateInfo info;
             info.lMonsterId = 101;
             EXPECT_TRUE(g_pSceneMgr->GetLineTile(2, info.ptTile));
             EXPECT_NE(g_pResCreateMgr->CreateMonster(info), nullptr);
         },
         {1, 10201, false, {"0 at 922,65"}, {}, cageAndPause}},
        {"the special head dropped",
         [this, ptBase] {
             ASSERT_TRUE(Summon({ptBase.x + 4, ptBase.y + 2}, CMgcEleMakeTh::SUMMON_FIFTH));
             ASSERT_NO_FATAL_FAILURE(RunToStep(2, 5000));
         },
         {2, 10202, true, {}, {}, cageAndPause}},
        {"another golem",
         [] {
             // Monster 98 goes on a free hero tile here, and the lesson must still wait at tip
             // 10202.
             CMonsterCreateInfo info;
             info.lMonsterId = 98;
             ASSERT_TRUE(g_pSceneMgr->GetFreeHeroTile(info.ptTile));
             EXPECT_NE(g_pResCreateMgr->CreateMonster(info), nullptr);
         },
         {2, 10202, true, {}, {}, cageAndPause}},
        {"the tip read", [this] { Click(); }, {3, 0, false, {}, {"10299 for 3"}, NONE}},
    });
}

}  // namespace
