/*
 * Has the player equip skill 303, cast it from the quick slot and clear a field of targets. The
 * Battle phase enters step 1, and MakeTargets runs as that step's after call, ahead of step 4,
 * which ends when no enemy is left. Until step 6 lets go of the hold, OnStoryEvent decides by the
 * current step which actions pass.
 */
#include "scene/SceneStory502.h"

#include <array>

#include "common/EngineGlobals.h"
#include "engine/Log.h"
#include "scene/SceneMgr.h"
#include "scene/SceneStorySkillLesson.h"
#include "world/CreateInfo.h"
#include "world/ResCreateMgr.h"

using namespace lesson;

namespace {
// Step 2 ends on this skill, and OnStoryEvent lets no other be equipped; were the two to differ,
// the step could not be completed.
constexpr int32_t TARGET_SKILL = 303;
// The first argument of LessonHeroHas, where stories 103 and 105 pass 0.
constexpr int32_t TARGET_HERO_COLUMNS_LEFT = 2;
constexpr int32_t LINES = 5;
// How far into the battle each line's pair of targets stands.
constexpr std::array<int32_t, LINES> TARGET_DEPTH = {6, 4, 2, 4, 6};
constexpr POINT QUICK_SLOT_1{710, 550};
}  // namespace

std::span<const LessonStep> CSceneStory_502::Steps()
{
    static constexpr LessonStep STEPS[] = {
        {.lStep = 1, .lTip = 50201, .how = {.bClick = true}, .after = MakeTargets, .lHold = HOLD_ALL},
        {.lStep = 2,
         .lTip = 50202,
         .how = {.lHandDir = 0, .x = 745, .y = 430},
         .until =
             [](const CSceneStoryLesson&) {
                 return CSceneStorySkillLesson::LessonHeroHas(TARGET_HERO_COLUMNS_LEFT, TARGET_SKILL);
             }},
        {.lStep = 3,
         .lTip = 50203,
         .how = {.bClick = true, .lHandDir = 2, .x = QUICK_SLOT_1.x, .y = QUICK_SLOT_1.y, .lOffset = 90},
         .before = [](CSceneStoryLesson&) { g_pSceneWndHost->ShowWnd(WND_THING_INFO, false); }},
        {.lStep = 4,
         .lTip = 50204,
         .how = {.lHandDir = 2, .x = QUICK_SLOT_1.x, .y = QUICK_SLOT_1.y, .lOffset = 90},
         .until = [](const CSceneStoryLesson&) { return !g_pSceneMgr->HasEnemy(false, false); }},
        {.lStep = 5,
         .lTip = 50205,
         .how = {.bClick = true, .lHandDir = 2, .x = QUICK_SLOT_1.x, .y = QUICK_SLOT_1.y, .lOffset = 90}},
        {.lStep = 6, .lLetGo = HOLD_ALL, .lWarning = 50299},
    };
    static_assert(IsWalkable(STEPS));
    return STEPS;
}

void CSceneStory_502::OnChangeSceneModule(int32_t lPhase)
{
    if (lPhase == static_cast<int32_t>(ScenePhase::Battle))
        SetStep(1);
}

void CSceneStory_502::MakeTargets(CSceneStoryLesson&)
{
    for (int32_t lLine = 0; lLine < LINES; ++lLine) {
        POINT ptStart{};
        if (!g_pSceneMgr->GetLineTile(lLine, ptStart))
            continue;
        for (int32_t dx = 0; dx < 2; ++dx) {
            CMonsterCreateInfo info;
            info.lMonsterId = TARGET;
            info.ptTile = POINT{ptStart.x + TARGET_DEPTH[static_cast<size_t>(lLine)] + dx, ptStart.y};
            // One that cannot be made is missing; the field is cleared all the same.
            if (!g_pResCreateMgr->CreateMonster(info))
                KX_ERROR("CSceneStory_502::SetStep, CreateMonster %d false at (%d, %d)", TARGET,
                         static_cast<int>(info.ptTile.x), static_cast<int>(info.ptTile.y));
        }
    }
}

int CSceneStory_502::OnStoryEvent(int32_t lEvent, int16_t nValue1, int16_t)
{
    const int32_t lStep = GetStep();
    if (lStep >= 6)
        return 1;
    if (IsStoryEvent(lEvent, StoryEventId::SummonDrag)) {
        if (lStep == 2)
            TimedTip(50298, 2);
        return 0;
    }
    if (IsStoryEvent(lEvent, StoryEventId::EquipSkill)) {
        // Outside step 2 an equip is refused without a tip; at step 2 a skill other than 303 is
        // refused with one.
        if (lStep != 2)
            return 0;
        if (nValue1 == TARGET_SKILL)
            return 1;
        TimedTip(50298, 2);
        return 0;
    }
    // Casting belongs to step 4: at steps 3 and 5 the tip waits for a click, and a cast is
    // answered with 0.
    if (IsStoryEvent(lEvent, StoryEventId::PlayerSkill))
        return lStep == 4 ? 1 : 0;
    return 1;
}
