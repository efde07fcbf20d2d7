/*
 * Holds the battle while the player equips the heal on a hero. Steps 1 and 2 of the table lead
 * there, and OnStoryEvent filters the player's actions until step 3 lets go of the hold.
 */
#include "scene/SceneStory105.h"

using namespace lesson;

namespace {
constexpr int32_t HEAL_SKILL = 404;
}  // namespace

std::span<const LessonStep> CSceneStory_105::Steps()
{
    static constexpr LessonStep STEPS[] = {
        {.lStep = 1,
         .lTip = 10501,
         .how = {.bClick = true, .lHandDir = 0, .x = HERO_ON_SCREEN.x, .y = HERO_ON_SCREEN.y},
         .lHold = HOLD_ALL},
        {.lStep = 2, .lTip = 10502, .how = {.lHandDir = 0, .x = HERO_ON_SCREEN.x, .y = HERO_ON_SCREEN.y}},
        {.lStep = 2,
         .lTip = 10503,
         .how = {.bClick = true},
         .when = [](const CSceneStoryLesson&) { return LessonHeroHas(0, HEAL_SKILL); }},
        {.lStep = 3, .lLetGo = HOLD_ALL, .lWarning = 10599},
    };
    static_assert(IsWalkable(STEPS));
    return STEPS;
}

int CSceneStory_105::OnStoryEvent(int32_t lEvent, int16_t nValue1, int16_t)
{
    if (GetStep() >= 3)
        return 1;
    // Equipping 404 passes with 1, while equipping 304 or a summon drag gets 0; tip 10598 comes
    // with the refusal at step 2 alone.
    const bool bRefused = IsStoryEvent(lEvent, StoryEventId::SummonDrag) ||
        (IsStoryEvent(lEvent, StoryEventId::EquipSkill) && nValue1 != HEAL_SKILL);
    if (!bRefused)
        return 1;
    if (GetStep() == 2)
        TimedTip(10598, 1);
    return 0;
}
