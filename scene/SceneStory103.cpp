/*
 * Teaches the player to open a hero, equip a skill and close the window again while the battle is
 * held. Steps() supplies the table the base class is built with, and its step 2 rows pick their
 * tip from two live conditions, InfoShown and HeroHasSkill. OnStoryEvent turns summon drags away
 * until step 3, the row that lets go of the hold.
 */
#include "scene/SceneStory103.h"

using namespace lesson;

namespace {

constexpr int32_t LESSON_SKILL = 304;

bool InfoShown(const CSceneStoryLesson& story)
{
    return Shown<WndId::ThingInfo>(story);
}

bool HeroHasSkill(const CSceneStoryLesson&)
{
    return CSceneStorySkillLesson::LessonHeroHas(0, LESSON_SKILL);
}

}  // namespace

std::span<const LessonStep> CSceneStory_103::Steps()
{
    // The step 2 rows split the two conditions so that exactly one row fits: window closed without
    // the skill is 10303, open without it 10304, open with it 10305, closed with it 10306.
    static constexpr LessonStep STEPS[] = {
        {.lStep = 1, .lTip = 10301, .how = {.bClick = true}, .lHold = HOLD_ALL},
        {.lStep = 1, .lTip = 10302, .how = {.bClick = true}},
        // The tip follows the window and the skill.
        {.lStep = 2,
         .lTip = 10303,
         .how = {.lHandDir = 0, .x = HERO_ON_SCREEN.x, .y = HERO_ON_SCREEN.y},
         .when = [](const CSceneStoryLesson& s) { return !InfoShown(s) && !HeroHasSkill(s); }},
        {.lStep = 2,
         .lTip = 10304,
         .how = {.lHandDir = 2, .x = 443, .y = 380},
         .when = [](const CSceneStoryLesson& s) { return InfoShown(s) && !HeroHasSkill(s); }},
        {.lStep = 2,
         .lTip = 10305,
         .how = {.lHandDir = 2, .x = 715, .y = 146},
         .when = [](const CSceneStoryLesson& s) { return InfoShown(s) && HeroHasSkill(s); }},
        {.lStep = 2,
         .lTip = 10306,
         .how = {.bClick = true},
         .when = [](const CSceneStoryLesson& s) { return !InfoShown(s) && HeroHasSkill(s); }},
        {.lStep = 3, .lLetGo = HOLD_ALL, .lWarning = 10399},
    };
    static_assert(IsWalkable(STEPS));
    return STEPS;
}

int CSceneStory_103::OnStoryEvent(int32_t lEvent, int16_t, int16_t)
{
    if (!IsStoryEvent(lEvent, StoryEventId::SummonDrag) || GetStep() >= 3)
        return 1;
    // Before the first wave too, or the head would seem to do nothing; the lesson's own click
    // tip is not covered.
    if (GetStep() != 1)
        TimedTip(10398, 2);
    return 0;
}
