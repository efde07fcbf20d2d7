#include "scene/SceneStoryBoss.h"

#include "combat/StatusPart.h"
#include "common/EngineGlobals.h"
#include "engine/EventServer.h"
#include "scene/SceneMgr.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/CreaturePart.h"
#include "world/FunThing.h"
#include "world/GameEvt.h"
#include "world/MapThing.h"
#include "world/MonsterId.h"
#include "world/ResCreateMgr.h"

namespace {

constexpr int32_t BOSS_LINE = 2;

// A monster of the id on the tile, or null when it cannot be made (or the scene went with it).
ICreature* MakeMonster(int32_t lMonsterId, POINT ptTile, bool bAppear = false)
{
    CMonsterCreateInfo info;
    info.lMonsterId = lMonsterId;
    info.ptTile = ptTile;
    info.bAppear = bAppear ? 1 : 0;
    return g_pResCreateMgr->CreateMonster(info);
}

POINT LineTile(int32_t lLine, int32_t lDx = 0)
{
    POINT pt{0, 0};
    g_pSceneMgr->GetLineTile(lLine, pt);
    pt.x += lDx;
    return pt;
}

void SetSpeed(ICreature* pCreature, int32_t lSpeed)
{
    pCreature->AddCrtPropNum(CrtProp::BonusMoveSpeed, lSpeed - pCreature->GetCrtPropNum(CrtProp::MoveSpeed));
    pCreature->RecalcProps();
}

void ResetSpeed(ICreature* pCreature)
{
    pCreature->AddCrtPropNum(CrtProp::BonusMoveSpeed, -pCreature->GetCrtPropNum(CrtProp::BonusMoveSpeed));
    pCreature->RecalcProps();
}

}  // namespace

CSceneStory_615::CAliveWatch::CAliveWatch(CSceneStory_615& story) : m_Story(story), m_pOuter(story.m_pGone)
{
    story.m_pGone = &m_bGone;
}

CSceneStory_615::CAliveWatch::~CAliveWatch()
{
    if (m_bGone) {
        // The story is no more; a watch further out learns it too.
        if (m_pOuter)
            *m_pOuter = true;
        return;
    }
    m_Story.m_pGone = m_pOuter;
}

CSceneStory_615::~CSceneStory_615()
{
    if (m_pGone)
        *m_pGone = true;
    // The arrival timer goes with the base, which knows the axis it was added on.
    UnSubscribe(Channel::Post, EventClass::Hero, ThingEvt::Created, &m_Arrival);
    ForgetBoss();
    UnSubscribe(Channel::Send, EventClass::Monster, ThingEvt::Died, &m_Death);
}

int CSceneStory_615::OnBattleLight()
{
    Subscribe(Channel::Send, EventClass::Monster, ThingEvt::Died, &m_Death);
    // The world's axis: the arrival stands still with the world.
    AddStoryTimer(g_pTimeAxis, TIMER_ARRIVAL, ARRIVAL_MS, "CSceneStory_615::OnBattleLight");
    OnTimer(TIMER_ARRIVAL);
    return 1;
}

void CSceneStory_615::OnChangeSceneModule(int32_t lPhase)
{
    if (lPhase == static_cast<int32_t>(ScenePhase::Battle))
        Subscribe(Channel::Post, EventClass::Hero, ThingEvt::Created, &m_Arrival);
}

void CSceneStory_615::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_ARRIVAL)
        return;
    // Counted first: what a tick makes may close the scene, and nothing may follow that.
    const int32_t lTick = m_lTicks++;
    ArrivalTick(lTick);
}

bool CSceneStory_615::ArrivalTick(int32_t lTick)
{
    switch (lTick) {
    case 0: return AddEscort(BOSS_LINE, 0);
    case 1: return AddEscort(1, 0) && AddEscort(3, 0);
    case 2: return AddEscort(0, 1) && AddEscort(4, 1) && AddBoss();
    case TICK_READY:
        HoldArrivals();
        // Last: the scene's new phase may close it.
        g_pSceneMgr->ChangeSceneModule(ScenePhase::BattleReady);
        return false;
    case TICK_RELEASE:
        ReleaseEscorts();
        RemoveStoryTimer(g_pTimeAxis, TIMER_ARRIVAL);
        return true;
    default: return true;
    }
}

bool CSceneStory_615::AddEscort(int32_t lLine, int32_t lDx)
{
    CAliveWatch watch(*this);
    ICreature* pEscort = MakeMonster(ToInt(MonsterId::Escort), LineTile(lLine, lDx));
    if (watch.Gone())
        return false;
    if (!pEscort)
        return true;
    SetSpeed(pEscort, ARRIVAL_SPEED);
    m_vEscorts.push_back(pEscort->GetUID());
    return true;
}

bool CSceneStory_615::AddBoss()
{
    CAliveWatch watch(*this);
    ICreature* pBoss = MakeMonster(ToInt(MonsterId::Boss), LineTile(BOSS_LINE));
    if (watch.Gone())
        return false;
    if (!pBoss)
        return true;
    const int32_t lUID = pBoss->GetUID();
    pBoss->SetCrtPropNum(CrtProp::WaveMark, 1);
    pBoss->SetCrtPropNum(CrtProp::IgnoreMark, 1);
    pBoss->SetCrtPropNum(CrtProp::DeathReport, BOSS_SUB_CAGE);
    m_lBossUID = lUID;
    m_pBossKey = static_cast<IMapThing*>(pBoss);
    Subscribe(Channel::Post, EventClass::Monster, ThingEvt::Released, &m_Arrival, m_pBossKey);
    if (auto* pStatus = static_cast<IStatusPart*>(pBoss->GetPart(CrtPartType::Status)))
        pStatus->AddStatus(BOSS_GUARD, 0);
    return !watch.Gone();
}

void CSceneStory_615::HoldArrivals()
{
    if (ICreature* pBoss = Boss())
        pBoss->PauseAI(true);
    for (int32_t lUID : m_vEscorts) {
        if (ICreature* pEscort = Fun_GetMonster(lUID)) {
            ResetSpeed(pEscort);
            pEscort->PauseAI(true);
        }
    }
}

void CSceneStory_615::ReleaseEscorts()
{
    // The boss stays where it stopped.
    for (int32_t lUID : m_vEscorts)
        if (ICreature* pEscort = Fun_GetMonster(lUID))
            pEscort->PauseAI(false);
}

ICreature* CSceneStory_615::Boss() const
{
    return Fun_GetMonster(m_lBossUID);
}

void CSceneStory_615::ForgetBoss()
{
    if (m_pBossKey)
        UnSubscribe(Channel::Post, EventClass::Monster, ThingEvt::Released, &m_Arrival, m_pBossKey);
    m_pBossKey = nullptr;
    m_lBossUID = 0;
}

int CSceneStory_615::OnArrival(IEvent* pEvent)
{
    if (EvtSubOf<ThingEvt>(pEvent) == ThingEvt::Created)
        OnHeroCreated(static_cast<IMapThing*>(pEvent->GetSender()));
    else if (EvtSubOf<ThingEvt>(pEvent) == ThingEvt::Released)
        OnBossReleased(pEvent->GetSender());
    return 1;
}

int CSceneStory_615::OnDeath(IEvent* pEvent)
{
    OnMonsterDied(static_cast<IMapThing*>(pEvent->GetSender()));
    return 1;
}

void CSceneStory_615::OnHeroCreated(IMapThing* pHero)
{
    if (!pHero || !pHero->GetView())
        return;
    const POINT ptTile = TileOf(pHero);
    if (ptTile.x > g_pSceneMgr->GetBattleRect().left + STRIKE_COLUMNS)
        return;
    // Only the striker is touched from here: the story may have gone with its making.
    ICreature* pStriker = MakeMonster(ToInt(MonsterId::Escort), ptTile);
    if (!pStriker)
        return;
    if (auto* pSkills = dynamic_cast<ISkillPartMonster*>(pStriker->GetPart(CrtPartType::Skill)))
        pSkills->UseSkill();
}

void CSceneStory_615::OnBossReleased(void* pBoss)
{
    if (!m_pBossKey || pBoss != m_pBossKey)
        return;
    // Once: the herald comes on at the first release only.
    ForgetBoss();
    // A closing scene takes its boss away with everything else; it sends nobody on.
    if (g_pSceneMgr->IsClosing())
        return;
    const POINT ptStart = LineTile(BOSS_LINE, 2);
    ICreature* pHerald = MakeMonster(ToInt(MonsterId::Herald), ptStart, true);
    if (pHerald)
        pHerald->Jump(ptStart.x + 4, ptStart.y, false);
}

void CSceneStory_615::OnMonsterDied(IMapThing* pThing)
{
    ICreature* pMonster = pThing ? Fun_GetMonster(pThing->GetUID()) : nullptr;
    if (!pMonster)
        return;
    const int32_t lSubCage = pMonster->GetCrtPropNum(CrtProp::DeathReport);
    switch (lSubCage) {
    case 1:
    case 2:
    case 3: g_pSceneMgr->JumpToSubCage(lSubCage + 1); break;
    case 4: {
        CAliveWatch watch(*this);
        g_pSceneMgr->JumpToSubCage(BOSS_SUB_CAGE);
        if (watch.Gone())
            return;
        if (CStatusPart* pStatus = GetStatusPart(Boss()))
            pStatus->RemoveStatus(BOSS_GUARD);
        break;
    }
    case BOSS_SUB_CAGE: g_pSceneMgr->JumpToSubCage(-1); break;
    default: break;
    }
}

void CSceneStory_616::OnChangeSceneModule(int32_t lPhase)
{
    if (lPhase != static_cast<int32_t>(ScenePhase::Battle))
        return;
    // Nothing of the story is touched after the making: the scene may have closed with it.
    ICreature* pBoss = MakeMonster(ToInt(MonsterId::StillBoss), LineTile(BOSS_LINE, BOSS_COLUMNS));
    if (!pBoss)
        return;
    pBoss->SetCrtPropNum(CrtProp::WaveMark, 1);
    pBoss->PauseAI(true);
}
