/*
 * Starts a one-tip lesson when sub-cage 1 starts and supplies the tables it walks: the click on
 * the tip of step 1 leads to step 2, which lets the battle go and leaves a timed warning.
 */
#include "scene/SceneStoryFirstWave.h"

using namespace lesson;

void CSceneStoryFirstWaveTip::OnStartCage(int32_t lSubCageId)
{
    if (lSubCageId == 1)
        SetStep(1);
}

std::span<const LessonStep> CSceneStory_104::Steps()
{
    static constexpr LessonStep STEPS[] = {
        {.lStep = 1, .lTip = 10401, .how = {.bClick = true}, .lHold = HOLD_ALL},
        {.lStep = 2, .lLetGo = HOLD_ALL, .lWarning = 10402},
    };
    // Checked at compile time, as the walk trusts the order of the rows and checks nothing itself.
    static_assert(IsWalkable(STEPS));
    return STEPS;
}

std::span<const LessonStep> CSceneStory_106::Steps()
{
    static constexpr LessonStep STEPS[] = {
        {.lStep = 1, .lTip = 10601, .how = {.bClick = true, .lHandDir = 0, .x = 676, .y = 400}, .lHold = HOLD_ALL},
        {.lStep = 2, .lLetGo = HOLD_ALL, .lWarning = 10602},
    };
    static_assert(IsWalkable(STEPS));
    return STEPS;
}
