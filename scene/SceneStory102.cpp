/*
 * Teaches the fifth summon. The battle phase enters step 1, which holds the waves and the story
 * pause and starts listening for created monsters; the first FIFTH_SUMMON to appear moves on to
 * step 2, and step 3 lets both holds go.
 */
#include "scene/SceneStory102.h"

#include "engine/EventServer.h"
#include "scene/SceneMgr.h"
#include "world/GameEvt.h"
#include "world/MapThing.h"
#include "world/Monster.h"

using namespace lesson;

std::span<const LessonStep> CSceneStory_102::Steps()
{
    static constexpr LessonStep STEPS[] = {
        {.lStep = 1,
         .lTip = 10201,
         .how = {.lHandDir = 0, .x = 922, .y = 65},
         .after = Call<&CSceneStory_102::ListenForFifth>,
         .lHold = HOLD_CAGE | HOLD_PAUSE},
        {.lStep = 2, .lTip = 10202, .how = {.bClick = true}},
        {.lStep = 3, .lLetGo = HOLD_CAGE | HOLD_PAUSE, .lWarning = 10299},
    };
    // Checked while compiling; the table is static, so the returned span stays valid.
    static_assert(IsWalkable(STEPS));
    return STEPS;
}

void CSceneStory_102::OnChangeSceneModule(int32_t lPhase)
{
    // Hearing the battle phase again is harmless, as SetStep ignores a step already reached.
    if (lPhase == static_cast<int32_t>(ScenePhase::Battle))
        SetStep(1);
}

void CSceneStory_102::ListenForFifth()
{
    Subscribe(Channel::Post, EVENT_TYPE_MONSTER, ThingEvt::Created, &m_Created);
}

int CSceneStory_102::OnCreated(IEvent* pEvent)
{
    auto* pThing = pEvent ? static_cast<IMapThing*>(pEvent->GetSender()) : nullptr;
    if (!pThing || pThing->GetKind() != ThingKind::Monster)
        return 1;
    if (auto* pMonster = dynamic_cast<IMonster*>(pThing))
        OnMonsterCreated(pMonster->GetMonsterId());
    return 1;
}

void CSceneStory_102::OnMonsterCreated(int32_t lMonsterId)
{
    if (GetStep() != 1 || lMonsterId != FIFTH_SUMMON)
        return;
    // The arguments must equal those in ListenForFifth, or the subscription would not be found.
    UnSubscribe(Channel::Post, EVENT_TYPE_MONSTER, ThingEvt::Created, &m_Created);
    SetStep(2);
}
