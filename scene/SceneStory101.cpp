#include "scene/SceneStory101.h"

#include "combat/StatusPart.h"
#include "common/CursorItem.h"
#include "common/EngineGlobals.h"
#include "engine/EventServer.h"
#include "engine/Log.h"
#include "scene/SceneMgr.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/GameEvt.h"
#include "world/MapThing.h"
#include "world/ResCreateMgr.h"

using namespace lesson;

namespace {

constexpr int32_t ENERGY_FOR_SECOND_WAVE = 199;
constexpr int32_t NO_ENERGY_STATUS = 2000;  // every level of the golem's energy status
constexpr int32_t FIRST_ENERGY_STATUS = 2002;
constexpr int32_t ALL_ENERGY_STATUS = 2003;  // + the golem's index

bool CarriesHero(const CSceneStoryLesson&)
{
    return g_pSceneWndHost->GetCursorItemType() == CURSOR_ITEM_HERO;
}

bool CarriesNoHero(const CSceneStoryLesson& story)
{
    return !CarriesHero(story);
}

}  // namespace

std::span<const LessonStep> CSceneStory_101::Steps()
{
    static constexpr LessonStep STEPS[] = {
        {.lStep = 1,
         .lTip = 10101,
         .how = {.bClick = true},
         .after = Call<&CSceneStory_101::ListenForSummons>,
         .lHold = HOLD_CAGE | HOLD_MOVE},
        // The tip follows what the cursor carries.
        {.lStep = 2, .lTip = 10102, .how = {.lHandDir = 0, .x = 985, .y = 65}, .when = CarriesNoHero},
        {.lStep = 2, .lTip = 10103, .how = {.lHandDir = 2, .x = 800, .y = 440}, .when = CarriesHero},
        // The praise goes up before the tip leaves, so the bar stays up.
        {.lStep = 3,
         .before = [](CSceneStoryLesson&) { TimedTip(10197, CLOSING_SECONDS); },
         .lLetGo = HOLD_CAGE | HOLD_MOVE},
        {.lStep = 4,
         .lTip = 10104,
         .how = {.bClick = true},
         .after = Call<&CSceneStory_101::MakeGolems>,
         .lHold = HOLD_CAGE},
        {.lStep = 5,
         .lTip = 10105,
         .after = Call<&CSceneStory_101::ShowFirstGolem>,
         .uWaitMs = 4000,
         .until = [](const CSceneStoryLesson&) { return true; }},
        {.lStep = 6,
         .lTip = 10106,
         .how = {.lHandDir = 2, .x = 242, .y = 331},
         .uWaitMs = 2000,
         .until = [](const CSceneStoryLesson&) { return Energy() > 0; }},
        {.lStep = 7, .lTip = 10107, .how = {.bClick = true, .lHandDir = 0, .x = 917, .y = 86}},
        {.lStep = 8, .lTip = 10108, .how = {.bClick = true, .lHandDir = 0, .x = 984, .y = 86}},
        // The second wave comes once there is energy enough; its start is the next step.
        {.lStep = 9,
         .lTip = 10109,
         .after = Call<&CSceneStory_101::GiveAllEnergy>,
         .tick =
             [](CSceneStoryLesson&) {
                 if (Energy() > ENERGY_FOR_SECOND_WAVE)
                     HoldCage(false);
             }},
        {.lStep = 10, .lTip = 10110},
        {.lStep = 11, .lWarning = 10196},
    };
    static_assert(IsWalkable(STEPS));
    return STEPS;
}

void CSceneStory_101::OnStartCage(int32_t lSubCageId)
{
    if (lSubCageId == 1)
        SetStep(1);
    else if (lSubCageId == 2)
        SetStep(10);
}

bool CSceneStory_101::CanStartCage(int32_t lSubCageId)
{
    // The second wave waits, once, for the golems' lesson.
    if (lSubCageId == 2 && GetStep() == 3) {
        SetStep(4);
        return false;
    }
    return true;
}

int CSceneStory_101::OnStoryEvent(int32_t lEvent, int16_t, int16_t)
{
    // No summon before the first wave shows where heroes stand.
    return IsStoryEvent(lEvent, StoryEventId::SummonDrag) && GetStep() == 0 ? 0 : 1;
}

void CSceneStory_101::ListenForSummons()
{
    Subscribe(Channel::Query, GameEvtType::Summon, SummonEvt::Ask, this);
}

int CSceneStory_101::OnResponse(IEvent* pEvent)
{
    if (!pEvent || pEvent->GetType() != EventIdOf(GameEvtType::Summon) || EvtSubOf<SummonEvt>(pEvent) != SummonEvt::Ask)
        return 1;
    if (!pEvent->GetData() || pEvent->GetSize() < static_cast<int>(sizeof(POINT)))
        return 1;
    const POINT ptTile = *static_cast<const POINT*>(pEvent->GetData());
    if (GetStep() == 2)
        return CheckSummon(ptTile, g_pSceneMgr->GetBasePoint().y, 3) ? 1 : 0;
    if (GetStep() == 10)
        return CheckSummon(ptTile, g_pSceneMgr->GetBattleRect().bottom, 11) ? 1 : 0;
    return 1;
}

bool CSceneStory_101::CheckSummon(const POINT& ptTile, int32_t lRow, int32_t lNextStep)
{
    if (ptTile.y != lRow) {
        TimedTip(10199, CLOSING_SECONDS);
        return false;
    }
    if (ptTile.x <= g_pSceneMgr->GetBasePoint().x) {
        TimedTip(10198, CLOSING_SECONDS);
        return false;
    }
    SetStep(lNextStep);
    return true;
}

void CSceneStory_101::MakeGolems()
{
    // As many as there are free hero tiles; one that cannot be made is left out.
    for (int32_t i = 0; i < GOLEMS; ++i) {
        CMonsterCreateInfo info;
        info.lMonsterId = FIFTH_SUMMON;
        if (!g_pSceneMgr->GetFreeHeroTile(info.ptTile))
            break;
        ICreature* pGolem = g_pResCreateMgr->CreateMonster(info);
        if (!pGolem) {
            KX_ERROR("CSceneStory_101::SetStep, CreateMonster %d false at (%d, %d)", FIFTH_SUMMON,
                     static_cast<int>(info.ptTile.x), static_cast<int>(info.ptTile.y));
            break;
        }
        const int32_t lUID = pGolem->GetUID();
        m_vGolems.push_back(lUID);
        // Their energy comes with the lesson's own statuses.
        if (CStatusPart* pPart = GetStatusPart(pGolem))
            pPart->RemoveStatus(NO_ENERGY_STATUS);
    }
}

void CSceneStory_101::ShowFirstGolem()
{
    // The first golem still standing shows how energy comes.
    for (size_t i = 0; i < m_vGolems.size(); ++i) {
        if (GetStatusPart(static_cast<ICreature*>(g_pSceneMgr->GetThing(m_vGolems[i])))) {
            GiveEnergyStatus(i, FIRST_ENERGY_STATUS);
            break;
        }
    }
}

void CSceneStory_101::GiveAllEnergy()
{
    for (size_t i = 0; i < m_vGolems.size(); ++i)
        GiveEnergyStatus(i, ALL_ENERGY_STATUS + static_cast<int32_t>(i));
}

void CSceneStory_101::GiveEnergyStatus(size_t nIndex, int32_t lKey)
{
    // Looked up now: a golem may have died or been swept since it was made.
    auto* pThing = g_pSceneMgr->GetThing(m_vGolems[nIndex]);
    if (!pThing || !pThing->IsCreature())
        return;
    if (CStatusPart* pPart = GetStatusPart(static_cast<ICreature*>(pThing)))
        pPart->AddStatus(lKey, 0);
}
