// The heal's lesson (105).
#include "tests/scene/TutorialStoryTest.h"

namespace {

using namespace tutorial_test;

// Checks which requests the heal's lesson lets through at each step. Skill 303 is refused until
// the lesson ends, skill 404 is let through in step 2, and equipping 404001 brings the last tip.
TEST_F(SkillLessonTest, HealLessonLetsOnlyTheHealBeEquipped)
{
    ASSERT_NO_FATAL_FAILURE(Load(105, 106));
    // The Priest has to be there before the rows run, because a later one equips him.
    const int32_t lPriest = LessonHero(3);
    const std::vector<std::string> hand = {"0 at 800,473"};
    Play({
        {"the first wave",
         [this] {
             ToBattle();
             ASSERT_NO_FATAL_FAILURE(RunToStep(1, 10000));
         },
         {1, 10501, true, hand, {}, ALL}},
        {"another skill and a summon while reading",
         [] {
             // While the tip is being read the refusals are silent. The same request in step 2 is
             // also refused, but with message 10598.
             EXPECT_EQ(Ask(StoryEventId::EquipSkill, 303), 0);
             EXPECT_EQ(Ask(StoryEventId::SummonDrag), 0);
             EXPECT_EQ(Ask(StoryEventId::HeroSelect), 1);
         },
         {1, 10501, true, hand, {}, ALL}},
        {"the tip read", [this] { Click(); }, {2, 10502, false, hand, {}, ALL}},
        {"another skill in the lesson",
         [] { EXPECT_EQ(Ask(StoryEventId::EquipSkill, 303), 0); },
         {2, 10502, false, hand, {"10598 for 1"}, ALL}},
        {"the heal's button",
         [] { EXPECT_EQ(Ask(StoryEventId::EquipSkill, 404), 1); },
         {2, 10502, false, hand, {}, ALL}},
        {"the heal equipped",
         [this, lPriest] {
             ASSERT_NO_FATAL_FAILURE(Equip(lPriest, 404001));
             Run(25);
         },
         {2, 10503, true, {}, {}, ALL}},
        {"the last tip read", [this] { Click(); }, {3, 0, false, {}, {"10599 for 3"}, NONE}},
        {"any skill afterwards", [] { EXPECT_EQ(Ask(StoryEventId::EquipSkill, 303), 1); }, {3, 0, false, {}, {}, NONE}},
    });
}

}  // namespace
