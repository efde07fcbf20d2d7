// The thing info lesson (103).
#include "tests/scene/TutorialStoryTest.h"

namespace {

using namespace tutorial_test;

// Follows the lesson through the thing info window and the equipping of a skill. Most of it
// happens inside step 2, where the tip depends on whether the window is open and whether the Mage
// has the skill: 10303, 10304, 10305, then 10306 once the window is closed. Summon drags are asked
// for along the way, as the lesson refuses them up to its end.
TEST_F(SkillLessonTest, ThingInfoLessonFollowsTheWindowAndTheSkill)
{
    ASSERT_NO_FATAL_FAILURE(Load(103, 104));
    // Filled by one row and read by a later one, so the lambdas take it by reference.
    int32_t lMage = 0;
    Play({
        {"a summon drag before the first wave, told why it does nothing",
         [] { EXPECT_EQ(Ask(StoryEventId::SummonDrag), 0); },
         {0, 0, false, {}, {"10398 for 2"}, NONE}},
        {"the first wave",
         [this] {
             ToBattle();
             ASSERT_NO_FATAL_FAILURE(RunToStep(1, 10000));
         },
         {1, 10301, true, {}, {}, ALL}},
        {"a summon drag while reading",
         [] { EXPECT_EQ(Ask(StoryEventId::SummonDrag), 0); },
         {1, 10301, true, {}, {}, ALL}},
        {"the first tip read", [this] { Click(); }, {1, 10302, true, {}, {}, ALL}},
        {"no hero on the tile, the window shown",
         [this] {
             // The window is already open when the click ends step 1, so step 2 begins with 10304
             // and not with 10303.
             m_host.ShowWnd(WND_THING_INFO, true);
             Click();
         },
         {2, 10304, false, {"2 at 443,380"}, {}, ALL}},
        {"the window hidden", [this] { ShowInfo(false); }, {2, 10303, false, {"0 at 800,473"}, {}, ALL}},
        {"the Mage on the tile",
         [this, &lMage] {
             lMage = LessonHero(2);
             Run(25);
         },
         {2, 10303, false, {"0 at 800,473"}, {}, ALL}},
        {"a summon drag in the lesson",
         [] { EXPECT_EQ(Ask(StoryEventId::SummonDrag), 0); },
         {2, 10303, false, {"0 at 800,473"}, {"10398 for 2"}, ALL}},
        {"the Mage's window open", [this] { ShowInfo(true); }, {2, 10304, false, {"2 at 443,380"}, {}, ALL}},
        {"the skill equipped",
         [this, &lMage] {
             ASSERT_NO_FATAL_FAILURE(Equip(lMage, 304001));
             Run(25);
         },
         {2, 10305, false, {"2 at 715,146"}, {}, ALL}},
        {"the window closed", [this] { ShowInfo(false); }, {2, 10306, true, {}, {}, ALL}},
        {"the last tip read", [this] { Click(); }, {3, 0, false, {}, {"10399 for 3"}, NONE}},
        {"a summon drag afterwards", [] { EXPECT_EQ(Ask(StoryEventId::SummonDrag), 1); }, {3, 0, false, {}, {}, NONE}},
    });
}

}  // namespace
