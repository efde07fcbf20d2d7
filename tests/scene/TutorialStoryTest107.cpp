// The souls' lesson (107).
#include "tests/scene/TutorialStoryTest.h"

namespace {

using namespace tutorial_test;

// Starts the lesson from an empty purse: with no souls the battle runs on at step 0, and the first
// souls bring the tips.
TEST_F(TutorialStoryTest, SoulsLessonStartsWithTheFirstSoulsOfTheFurthestLevel)
{
    ASSERT_NO_FATAL_FAILURE(Load(107, 107, 0));
    Play({
        {"the battle starts with no souls",
         [this] {
             ToBattle();
             Run(500);
         },
         {0, 0, false, {}, {}, NONE}},
        {"the first soul",
         [this] {
             // Any amount above the starting zero will do here; the story picks it up within the
             // next run.
             g_pUserMgr->SetUserValue(UserValue::Souls, 3);
             Run(25);
         },
         {1, 10701, true, {"2 at 63,572"}, {}, ALL}},
        {"the souls' tip read", [this] { Click(); }, {1, 10702, true, {}, {}, ALL}},
        {"the training tip read", [this] { Click(); }, {2, 0, false, {}, {}, NONE}},
    });
    EXPECT_EQ(m_host.m_lOffset, 0);
    // The lesson has neither taken souls nor added any, so the 3 set above are still there.
    EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Souls), 3);
}

TEST_F(TutorialStoryTest, SoulsLessonTakesTheSoulsOnlyOnTheWayForward)
{
    struct Case {
        const char* szName;
        int32_t lFurthest;
        int32_t lSoulsInBattle;  // after the battle has begun
        int32_t lStep;           // a little later
    };
    const Case cases[] = {
        // Souls in hand start the lesson at the load; the battle then begins from none.
        {"the furthest level", 107, 0, 1},
        {"a replay", 108, 450, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        ASSERT_NO_FATAL_FAILURE(Load(107, c.lFurthest, 450));
        // Gives the story time to see the 450 souls before the battle starts, which on the
        // furthest level takes them away.
        Run(100);
        ToBattle();
        // On the furthest level 450 becomes 0, yet step 1 stands. On a replay the 450 stay and the
        // lesson never leaves step 0.
        EXPECT_EQ(g_pUserMgr->GetUserValue(UserValue::Souls), c.lSoulsInBattle);
        Run(1000);
        EXPECT_EQ(Story()->GetStep(), c.lStep);
        EXPECT_EQ(HoldsNow(), c.lStep ? ALL : NONE);
    }
}

}  // namespace
