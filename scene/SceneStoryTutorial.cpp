/*
 * Runs several lessons as small state machines written in code: OnStep shows a step's tip and puts
 * holds on or lets them go, while clicks, the story timer or a created monster decide when SetStep
 * is called. A lesson's first step holds the battle and its last one lets it go, so each step
 * between needs a way forward or the battle stays held. Story events are answered too, which lets
 * a lesson refuse actions that would lead the player off its path.
 */
#include "scene/SceneStoryTutorial.h"

#include <array>

#include "combat/SkillPart.h"
#include "combat/StatusPart.h"
#include "common/CursorItem.h"
#include "common/EngineGlobals.h"
#include "engine/EventServer.h"
#include "engine/Log.h"
#include "engine/TimeAxis.h"
#include "scene/SceneMgr.h"
#include "scene/SceneStoryLesson.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/GameEvt.h"
#include "world/MapThing.h"
#include "world/Monster.h"
#include "world/ResCreateMgr.h"

using namespace lesson;

namespace {

// Story 102 points with a hand record of its own.
void AddHand(int32_t lDirection, int32_t x, int32_t y)
{
    g_pSceneWndHost->AddHand(ST_HandTip{0, lDirection, x, y}, CSceneStory::HAND_WIDTH);
}

}  // namespace

// --- 102 -------------------------------------------------------------------------------------

void CSceneStory_102::OnChangeSceneModule(int32_t lPhase)
{
    // Begins with the battle phase and not with a wave, since step 1 itself holds the cage.
    if (lPhase == static_cast<int32_t>(ScenePhase::Battle))
        SetStep(1);
}

void CSceneStory_102::OnStep(int32_t lStep)
{
    switch (lStep) {
    case 1:
        ShowStoryTip(10201);
        AddHand(0, 922, 65);
        HoldCage(true);
        SetStoryPause(true);
        // Step 1 has no tip to click: only the creation of the awaited monster, heard here, leads
        // to step 2.
        Subscribe(Channel::Post, EVENT_TYPE_MONSTER, ThingEvt::Created, &m_Created);
        break;
    case 2: ShowStoryTip(10202, {.bClick = true}); break;
    case 3:
        ShowStoryTip(0);
        TimedTip(10299, CLOSING_SECONDS);
        HoldCage(false);
        SetStoryPause(false);
        break;
    default: break;
    }
}

int CSceneStory_102::OnCreated(IEvent* pEvent)
{
    auto* pThing = pEvent ? static_cast<IMapThing*>(pEvent->GetSender()) : nullptr;
    // The sender's kind is checked before the cast to a monster; other things are passed over.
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
    // Unsubscribed before the step changes, so the same summon made again cannot bring the lesson
    // back to this tip.
    UnSubscribe(Channel::Post, EVENT_TYPE_MONSTER, ThingEvt::Created, &m_Created);
    SetStep(2);
}

void CSceneStory_102::OnTipClick(int32_t lTipId)
{
    if (lTipId == 10202)
        SetStep(3);
}

// --- 104, 106 --------------------------------------------------------------------------------

CSceneStoryFirstWaveTip::CSceneStoryFirstWaveTip(int32_t lTip, int32_t lClosingTip, StoryTip how)
    : m_lTip(lTip),
      m_lClosingTip(lClosingTip),
      m_How(how)
{
    // Set here whatever the caller passes, as 104 and 106 leave it out: the click is the only way
    // to step 2, and without it the holds of step 1 would stay on.
    m_How.bClick = true;
}

void CSceneStoryFirstWaveTip::OnStartCage(int32_t lSubCageId)
{
    if (lSubCageId == 1)
        SetStep(1);
}

void CSceneStoryFirstWaveTip::OnTipClick(int32_t lTipId)
{
    // Compared with the lesson's own tip, so a click on the closing tip does not enter step 2
    // again.
    if (lTipId == m_lTip)
        SetStep(2);
}

void CSceneStoryFirstWaveTip::OnStep(int32_t lStep)
{
    if (lStep == 1) {
        ShowStoryTip(m_lTip, m_How);
        HoldAll(true);
    } else if (lStep == 2) {
        HoldAll(false);
        ShowStoryTip(0);
        TimedTip(m_lClosingTip, CLOSING_SECONDS);
    }
}

CSceneStory_104::CSceneStory_104() : CSceneStoryFirstWaveTip(10401, 10402, {}) {}

CSceneStory_106::CSceneStory_106() : CSceneStoryFirstWaveTip(10601, 10602, {.lHandDir = 0, .x = 676, .y = 400}) {}

// --- 103, 105 --------------------------------------------------------------------------------

ICreature* CSceneStorySkillLesson::LessonHero(int32_t lColumnsLeft)
{
    // The tile is counted leftwards from the battle's right edge on the base point's row: an edge
    // of 40 and a lColumnsLeft of 1 give column 39.
    const POINT ptTile{g_pSceneMgr->GetBattleRect().right - lColumnsLeft, g_pSceneMgr->GetBasePoint().y};
    std::vector<IMapThing*> vecThings;
    g_pSceneMgr->GetThings(vecThings);
    for (IMapThing* pThing : vecThings) {
        if (pThing->GetKind() != ThingKind::Actor || !pThing->IsCreature())
            continue;
        const POINT pt = TileOf(pThing);
        if (pt.x == ptTile.x && pt.y == ptTile.y)
            return static_cast<ICreature*>(pThing);
    }
    return nullptr;
}

bool CSceneStorySkillLesson::LessonHeroHas(int32_t lColumnsLeft, int32_t lSkillId)
{
    ICreature* pHero = LessonHero(lColumnsLeft);
    // The cast gives null for a part that is not an actor's, and the answer is then false, as it
    // is with no hero.
    auto* pPart = pHero ? dynamic_cast<ISkillPartActor*>(pHero->GetPart(CrtPartType::Skill)) : nullptr;
    return pPart && pPart->HasSkill(lSkillId);
}

void CSceneStory_103::OnStartCage(int32_t lSubCageId)
{
    if (lSubCageId == 1)
        SetStep(1);
}

// Refuses the summon drag with 0 until step 3, and lets everything else through with 1. The
// warning 10398 shows only in step 2, so in the earlier steps the drag is refused silently.
int CSceneStory_103::OnStoryEvent(int32_t lEvent, int16_t, int16_t)
{
    if (!IsStoryEvent(lEvent, StoryEventId::SummonDrag) || GetStep() >= 3)
        return 1;
    if (GetStep() == 2)
        TimedTip(10398, 2);
    return 0;
}

// Chooses the tip of step 2 afresh at each tick from two facts: whether the thing info window is
// open and whether the hero has skill 304. The player may open and close the window in any order
// and the tip follows. With the window open and the skill held it is 10305, with the hand at (715,
// 146). Only 10306 hears a click, so the step ends with the skill held and the window closed.
void CSceneStory_103::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_STORY || GetStep() != 2)
        return;
    const bool bShown = g_pSceneWndHost->IsWndVisible(WND_THING_INFO);
    const bool bSkill = LessonHeroHas(0, 304);
    if (!bShown && !bSkill)
        ShowStoryTip(10303, {.lHandDir = 0, .x = 800, .y = 473});
    else if (bShown && !bSkill)
        ShowStoryTip(10304, {.lHandDir = 2, .x = 443, .y = 380});
    else if (bShown)
        ShowStoryTip(10305, {.lHandDir = 2, .x = 715, .y = 146});
    else
        ShowStoryTip(10306, {.bClick = true});
}

void CSceneStory_103::OnTipClick(int32_t lTipId)
{
    // The second tip stays within step 1, so the battle's holds are not touched between the two.
    if (lTipId == 10301)
        ShowStoryTip(10302, {.bClick = true});
    else if (lTipId == 10302)
        SetStep(2);
    else if (lTipId == 10306)
        SetStep(3);
}

// Step 2 has no branch: the tick chooses its tip, and the holds of step 1 stay on until step 3.
void CSceneStory_103::OnStep(int32_t lStep)
{
    if (lStep == 1) {
        ShowStoryTip(10301, {.bClick = true});
        HoldAll(true);
    } else if (lStep == 3) {
        HoldAll(false);
        ShowStoryTip(0);
        TimedTip(10399, CLOSING_SECONDS);
    }
}

void CSceneStory_105::OnStartCage(int32_t lSubCageId)
{
    if (lSubCageId == 1)
        SetStep(1);
}

int CSceneStory_105::OnStoryEvent(int32_t lEvent, int16_t nValue1, int16_t)
{
    if (GetStep() >= 3)
        return 1;
    // Besides the drag, equipping any skill but 404 is refused: an nValue1 of 403 gives 0, while
    // 404 passes and lets the timer find the skill on the hero.
    const bool bRefused = IsStoryEvent(lEvent, StoryEventId::SummonDrag) ||
        (IsStoryEvent(lEvent, StoryEventId::EquipSkill) && nValue1 != 404);
    if (!bRefused)
        return 1;
    if (GetStep() == 2)
        TimedTip(10598, 1);
    return 0;
}

void CSceneStory_105::OnTimer(int nTimerId)
{
    // Tip 10502 has no click of its own; the hero having skill 404 brings up 10503, whose click
    // ends the lesson.
    if (nTimerId == TIMER_STORY && GetStep() == 2 && LessonHeroHas(0, 404))
        ShowStoryTip(10503, {.bClick = true});
}

void CSceneStory_105::OnTipClick(int32_t lTipId)
{
    if (lTipId == 10501)
        SetStep(2);
    else if (lTipId == 10503)
        SetStep(3);
}

// Step 2 changes only the tip, so the player equips the skill while the battle is still held.
void CSceneStory_105::OnStep(int32_t lStep)
{
    if (lStep == 1) {
        ShowStoryTip(10501, {.bClick = true, .lHandDir = 0, .x = 800, .y = 473});
        HoldAll(true);
    } else if (lStep == 2) {
        ShowStoryTip(10502, {.lHandDir = 0, .x = 800, .y = 473});
    } else if (lStep == 3) {
        HoldAll(false);
        ShowStoryTip(0);
        TimedTip(10599, CLOSING_SECONDS);
    }
}

// --- 107 -------------------------------------------------------------------------------------

namespace {
constexpr int32_t SCENE_107 = 107;
}  // namespace

void CSceneStory_107::OnLoadScene()
{
    // Set before the base's load, so that whatever it starts already finds the flag. The lesson
    // runs only while 107 is the furthest scene: with 108 reached, neither the timer nor the
    // battle phase does anything here.
    m_bLesson = g_pUserMgr && g_pUserMgr->GetUserValue(UserValue::MaxScene) == SCENE_107;
    CSceneStory::OnLoadScene();
}

void CSceneStory_107::OnChangeSceneModule(int32_t lPhase)
{
    // The lesson starts from nothing so that the first souls show; a replay keeps the
    // player's, or a won replay would save them away.
    if (!m_bLesson || lPhase != static_cast<int32_t>(ScenePhase::Battle))
        return;
    if (g_pUserMgr)
        g_pUserMgr->SetUserValue(UserValue::Souls, 0);
    // A lesson begun at the load, souls in hand, is still being read: the stage's start and
    // the control module's battle-ready would let the battle go under it.
    if (GetStep() == 1)
        HoldAll(true);
}

void CSceneStory_107::OnTimer(int nTimerId)
{
    // Step 0 means not begun, so the first soul starts the lesson once and later souls do not
    // restart it.
    if (nTimerId == TIMER_STORY && m_bLesson && GetStep() == 0 && Souls() > 0)
        SetStep(1);
}

void CSceneStory_107::OnTipClick(int32_t lTipId)
{
    // As in 103, the second tip belongs to step 1 and the battle stays held until it is clicked.
    if (lTipId == 10701)
        ShowStoryTip(10702, {.bClick = true});
    else if (lTipId == 10702)
        SetStep(2);
}

void CSceneStory_107::OnStep(int32_t lStep)
{
    if (lStep == 1) {
        // The offset of 70 belongs to this tip; step 2 passes 0 when it clears the tip.
        ShowStoryTip(10701, {.bClick = true, .lHandDir = 2, .x = 63, .y = 572, .lOffset = 70});
        HoldAll(true);
    } else if (lStep == 2) {
        HoldAll(false);
        ShowStoryTip(0, {.lOffset = 0});
    }
}
