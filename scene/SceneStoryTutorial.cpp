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

// --- 101 -------------------------------------------------------------------------------------

namespace {

// How long each step (0..11) waits before its timer checks and its tip's click count.
constexpr std::array<uint32_t, 12> STEP_WAIT_101 = {0, 0, 0, 0, 0, 4000, 2000, 0, 0, 0, 0, 0};
constexpr int32_t ENERGY_FOR_SECOND_WAVE = 199;
constexpr int32_t NO_ENERGY_STATUS = 2000;  // every level of the golem's energy status
constexpr int32_t FIRST_ENERGY_STATUS = 2002;
constexpr int32_t ALL_ENERGY_STATUS = 2003;  // + the golem's index

// Stories 101 and 102 point with a hand record of their own.
void AddHand(int32_t lDirection, int32_t x, int32_t y)
{
    g_pSceneWndHost->AddHand(ST_HandTip{0, lDirection, x, y}, CSceneStory::HAND_WIDTH);
}

}  // namespace

uint32_t CSceneStory_101::Elapsed() const
{
    return g_pTimeAxisNormal ? g_pTimeAxisNormal->GetTime() - m_uStepStart : 0;
}

bool CSceneStory_101::Waited() const
{
    const size_t nStep = static_cast<size_t>(GetStep());
    return nStep >= STEP_WAIT_101.size() || Elapsed() >= STEP_WAIT_101[nStep];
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

int CSceneStory_101::OnResponse(IEvent* pEvent)
{
    if (!pEvent || pEvent->GetType() != GameEvtType::Summon || pEvent->GetSub() != SummonEvt::Ask)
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

void CSceneStory_101::OnTipClick(int32_t lTipId)
{
    if (!Waited())
        return;
    switch (lTipId) {
    case 10101: SetStep(2); break;
    case 10104: SetStep(5); break;
    case 10107: SetStep(8); break;
    case 10108: SetStep(9); break;
    default: break;
    }
}

void CSceneStory_101::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_STORY || !Waited())
        return;
    switch (GetStep()) {
    case 2: {
        // The tip follows what the cursor carries; a hand only when the tip changes.
        const bool bCarries = g_pSceneWndHost->GetCursorItemType() == CURSOR_ITEM_HERO;
        const int32_t lTip = bCarries ? 10103 : 10102;
        if (lTip == GetCurTip())
            break;
        ShowStoryTip(lTip);
        if (bCarries)
            AddHand(2, 800, 440);
        else
            AddHand(0, 985, 65);
        break;
    }
    case 5: SetStep(6); break;
    case 6:
        if (Energy() > 0)
            SetStep(7);
        break;
    case 9:
        if (Energy() > ENERGY_FOR_SECOND_WAVE)
            HoldCage(false);
        break;
    default: break;
    }
}

void CSceneStory_101::OnStep(int32_t lStep)
{
    m_uStepStart = g_pTimeAxisNormal ? g_pTimeAxisNormal->GetTime() : 0;
    switch (lStep) {
    case 1:
        ShowStoryTip(10101, {.bClick = true});
        HoldMonsterMove(true);
        HoldCage(true);
        Subscribe(Channel::Query, GameEvtType::Summon, SummonEvt::Ask, this);
        break;
    case 3:
        TimedTip(10197, CLOSING_SECONDS);
        ShowStoryTip(0);
        HoldMonsterMove(false);
        HoldCage(false);
        break;
    case 4:
        ShowStoryTip(10104, {.bClick = true});
        HoldCage(true);
        MakeGolems();
        break;
    case 5:
        ShowStoryTip(10105);
        // The first golem still standing shows how energy comes.
        for (size_t i = 0; i < m_vGolems.size(); ++i) {
            if (GetStatusPart(static_cast<ICreature*>(g_pSceneMgr->GetThing(m_vGolems[i])))) {
                GiveEnergyStatus(i, FIRST_ENERGY_STATUS);
                break;
            }
        }
        break;
    case 6:
        ShowStoryTip(10106);
        AddHand(2, 242, 331);
        break;
    case 7:
        ShowStoryTip(10107, {.bClick = true});
        AddHand(0, 917, 86);
        break;
    case 8:
        ShowStoryTip(10108, {.bClick = true});
        AddHand(0, 984, 86);
        break;
    case 9:
        ShowStoryTip(10109);
        for (size_t i = 0; i < m_vGolems.size(); ++i)
            GiveEnergyStatus(i, ALL_ENERGY_STATUS + static_cast<int32_t>(i));
        break;
    case 10: ShowStoryTip(10110); break;
    case 11:
        ShowStoryTip(0);
        TimedTip(10196, CLOSING_SECONDS);
        break;
    default: break;
    }
}

void CSceneStory_101::MakeGolems()
{
    // As many as there are free hero tiles; one that cannot be made is left out.
    for (int32_t i = 0; i < GOLEMS; ++i) {
        CMonsterCreateInfo info;
        info.lMonsterId = FIFTH_SUMMON;
        if (!g_pSceneMgr->GetFreeHeroTile(info.ptTile))
            break;
        ICreature* pGolem = g_pResCreateMgr ? g_pResCreateMgr->CreateMonster(info) : nullptr;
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

void CSceneStory_101::GiveEnergyStatus(size_t nIndex, int32_t lKey)
{
    // Looked up now: a golem may have died or been swept since it was made.
    auto* pThing = g_pSceneMgr->GetThing(m_vGolems[nIndex]);
    if (!pThing || !pThing->IsCreature())
        return;
    if (CStatusPart* pPart = GetStatusPart(static_cast<ICreature*>(pThing)))
        pPart->AddStatus(lKey, 0);
}

// --- 102 -------------------------------------------------------------------------------------

void CSceneStory_102::OnChangeSceneModule(int32_t lPhase)
{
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
    m_How.bClick = true;
}

void CSceneStoryFirstWaveTip::OnStartCage(int32_t lSubCageId)
{
    if (lSubCageId == 1)
        SetStep(1);
}

void CSceneStoryFirstWaveTip::OnTipClick(int32_t lTipId)
{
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
    auto* pPart = pHero ? dynamic_cast<ISkillPartActor*>(pHero->GetPart(CrtPartType::Skill)) : nullptr;
    return pPart && pPart->HasSkill(lSkillId);
}

void CSceneStory_103::OnStartCage(int32_t lSubCageId)
{
    if (lSubCageId == 1)
        SetStep(1);
}

int CSceneStory_103::OnStoryEvent(int32_t lEvent, int16_t, int16_t)
{
    if (!IsStoryEvent(lEvent, StoryEventId::SummonDrag) || GetStep() >= 3)
        return 1;
    if (GetStep() == 2)
        TimedTip(10398, 2);
    return 0;
}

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
    if (lTipId == 10301)
        ShowStoryTip(10302, {.bClick = true});
    else if (lTipId == 10302)
        SetStep(2);
    else if (lTipId == 10306)
        SetStep(3);
}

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
    if (nTimerId == TIMER_STORY && m_bLesson && GetStep() == 0 && Souls() > 0)
        SetStep(1);
}

void CSceneStory_107::OnTipClick(int32_t lTipId)
{
    if (lTipId == 10701)
        ShowStoryTip(10702, {.bClick = true});
    else if (lTipId == 10702)
        SetStep(2);
}

void CSceneStory_107::OnStep(int32_t lStep)
{
    if (lStep == 1) {
        ShowStoryTip(10701, {.bClick = true, .lHandDir = 2, .x = 63, .y = 572, .lOffset = 70});
        HoldAll(true);
    } else if (lStep == 2) {
        HoldAll(false);
        ShowStoryTip(0, {.lOffset = 0});
    }
}
