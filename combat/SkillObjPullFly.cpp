#include "combat/SkillObjPullFly.h"

#include "combat/Skill.h"
#include "combat/SkillMgr.h"
#include "combat/SkillParam.h"
#include "common/EngineGlobals.h"
#include "common/FunMath.h"
#include "common/FunSound.h"
#include "display/BasicMgr.h"
#include "display/CreatureView.h"
#include "display/LinkMake.h"
#include "display/SoundId.h"
#include "display/ViewCmd.h"
#include "engine/TimeAxis.h"
#include "map/MapMgr.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/ThingSceneHost.h"

namespace {

constexpr int STEP_MS = 10;
constexpr int PAUSE_MS = 400;
constexpr int32_t PATH_POINTS = 10;

// The chain: 100 ms to reach the target, a bead every 10 pixels.
constexpr int32_t LINK_TIME = 100;
constexpr int32_t LINK_MAGIC = 90016;
constexpr int32_t LINK_SPACE = 10;

// Where the pulled target hangs while it comes in, and where a broken chain leaves it.
constexpr int32_t PULL_HEIGHT = 60;
// The target comes in to this many columns in front of the caster.
constexpr int32_t PULL_COLUMNS = 2;
// The throw goes GunShotMax less this many columns.
constexpr int32_t THROW_SHORT = 2;

// Heroes' and monsters' views are creature views; anything else cannot hold a chain.
CCreatureView* CreatureViewOf(ICreature* pCrt)
{
    CMapItem* pView = pCrt ? pCrt->GetView() : nullptr;
    if (!pView || (pView->GetCID() != CID_MONSTER_VIEW && pView->GetCID() != CID_ACTOR_VIEW))
        return nullptr;
    return static_cast<CCreatureView*>(pView);
}

}  // namespace

CSkillObjPullFly::~CSkillObjPullFly()
{
    if (m_pGone)
        *m_pGone = true;
    if (m_pLink) {
        m_pLink->SetResponse(nullptr);
        delete m_pLink;
        m_pLink = nullptr;
    }
}

bool CSkillObjPullFly::Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit)
{
    if (!CSkillObj::Start(pAttack, pHit) || !m_pSkill)
        return false;
    ICreature* pCaster = Fun_GetCreature(m_AttackData.lCasterUID);
    ICreature* pTarget = Fun_GetCreature(m_AttackData.lTargetUID);
    if (!pCaster || !pTarget)
        return false;
    pTarget->SetMoveState(CrtMoveState::Pulled);

    CLinkMake* pLink = new CLinkMake;
    if (!pLink->Create(SLinkMakeParam{CreatureViewOf(pCaster), CreatureViewOf(pTarget), LINK_TIME, 0, LINK_MAGIC,
                                      LINK_SPACE})) {
        delete pLink;
        // Answered as a broken chain, which drops the target and ends this.
        OnMakeEnd(MakeEnd::Broken, nullptr, g_ptUnset.x, g_ptUnset.y, 0);
        return true;
    }
    m_pLink = pLink;
    m_pLink->SetResponse(this);
    // The chain may break at once (the two too far apart), and this goes with it.
    bool bGone = false;
    m_pGone = &bGone;
    m_pLink->StartLink();
    if (bGone)
        return true;
    m_pGone = nullptr;
    Fun_PlaySound(ToInt(SoundId::HookThrow), 0);
    return true;
}

int32_t CSkillObjPullFly::OnMakeEnd(MakeEnd eKind, CCallbackObj* /*pMaker*/, int32_t /*x*/, int32_t /*y*/,
                                    int32_t /*lExtra*/)
{
    switch (eKind) {
    case MakeEnd::Linked: return OnLinkReached();
    case MakeEnd::Broken: return OnLinkBroken();
    default:
        return 0;
    }
}

int32_t CSkillObjPullFly::OnLinkReached()
{
    ICreature* pCaster = Fun_GetCreature(m_AttackData.lCasterUID);
    ICreature* pTarget = Fun_GetCreature(m_AttackData.lTargetUID);
    if (!pCaster || !pTarget) {
        if (pTarget)
            pTarget->SetMoveState(CrtMoveState::Air);
        IMapThing::Destroy(this);
        return 1;
    }
    const POINT ptCaster = TileOf(pCaster);
    const POINT ptIn{ptCaster.x - PULL_COLUMNS, ptCaster.y};
    const POINT ptEnd = g_pMapMgr->TileToWorld(ptIn);
    m_lstPull = MakePath(WorldOf(pTarget), ptEnd);
    m_bPullBegun = true;
    pTarget->PauseAI(true);
    m_PullTimer.Start(STEP_MS, "CSkillObjCongFeng::Start");
    return 0;
}

int32_t CSkillObjPullFly::OnLinkBroken()
{
    if (ICreature* pTarget = Fun_GetCreature(m_AttackData.lTargetUID)) {
        pTarget->SetMoveState(CrtMoveState::Air);
        pTarget->SetViewValue(ViewProp::Height, PULL_HEIGHT);
        if (m_bPullBegun)
            pTarget->PauseAI(false);
    }
    IMapThing::Destroy(this);
    return 1;
}

std::deque<POINT> CSkillObjPullFly::MakePath(const POINT& ptFrom, const POINT& ptTo)
{
    const float fDx = static_cast<float>(ptTo.x - ptFrom.x) / static_cast<float>(PATH_POINTS);
    const float fDy = static_cast<float>(ptTo.y - ptFrom.y) / static_cast<float>(PATH_POINTS);
    std::deque<POINT> path;
    float fX = static_cast<float>(ptFrom.x);
    float fY = static_cast<float>(ptFrom.y);
    for (int32_t i = 1; i < PATH_POINTS; ++i) {
        fX += fDx;
        fY += fDy;
        path.push_back(POINT{static_cast<LONG>(fX), static_cast<LONG>(fY)});
    }
    path.push_back(ptTo);
    return path;
}

void CSkillObjPullFly::OnTimer(int nTimerId)
{
    switch (nTimerId) {
    case TIMER_PULL:
        PullStep();
        break;
    case TIMER_PAUSE:
        ThrowStart();
        break;
    case TIMER_THROW:
        ThrowStep();
        break;
    default:
        break;
    }
}

void CSkillObjPullFly::PullStep()
{
    ICreature* pTarget = Fun_GetCreature(m_AttackData.lTargetUID);
    if (!pTarget || m_lstPull.empty()) {
        IMapThing::Destroy(this);
        return;
    }
    const POINT pt = m_lstPull.front();
    m_lstPull.pop_front();
    pTarget->MoveToWorld(pt.x, pt.y);
    pTarget->SetViewValue(ViewProp::Height, static_cast<int32_t>(m_lstPull.size()) * PULL_HEIGHT / PATH_POINTS);
    if (!m_lstPull.empty())
        return;
    // The target is in: the chain has done its work.
    if (m_pLink) {
        m_pLink->SetResponse(nullptr);
        delete m_pLink;
        m_pLink = nullptr;
    }
    m_PullTimer.Stop();
    m_PauseTimer.Start(PAUSE_MS, "CSkillObjPullFly::OnTimer");
}

void CSkillObjPullFly::ThrowStart()
{
    ICreature* pTarget = Fun_GetCreature(m_AttackData.lTargetUID);
    if (!pTarget) {
        IMapThing::Destroy(this);
        return;
    }
    Fun_PlaySound(ToInt(SoundId::Hurl), 0);
    const POINT ptTile = TileOf(pTarget);
    POINT ptEnd{ptTile.x - (m_pSkill->GetParam(SkillParam::GunShotMax, &m_SkillSlot) - THROW_SHORT), ptTile.y};
    // Never out of the battle area on the side the enemies come from; the do-nothing host has none.
    if (g_pThingSceneHost != GetNullThingSceneHost()) {
        const LONG lLeft = g_pThingSceneHost->GetBattleRect().left;
        if (ptEnd.x < lLeft)
            ptEnd.x = lLeft;
    }
    m_ptThrowFrom = ptTile;
    const POINT ptWorldEnd = g_pMapMgr->TileToWorld(ptEnd);
    m_lstThrow = MakePath(WorldOf(pTarget), ptWorldEnd);
    m_PauseTimer.Stop();
    m_ThrowTimer.Start(STEP_MS, "CSkillObjPullFly::OnTimer");
}

void CSkillObjPullFly::ThrowStep()
{
    ICreature* pTarget = Fun_GetCreature(m_AttackData.lTargetUID);
    if (!pTarget || m_lstThrow.empty()) {
        IMapThing::Destroy(this);
        return;
    }
    const POINT pt = m_lstThrow.front();
    m_lstThrow.pop_front();
    pTarget->MoveToWorld(pt.x, pt.y);
    const POINT ptTile = TileOf(pTarget);
    StrikeTile(ptTile);
    if (ptTile.x != m_ptThrowFrom.x || ptTile.y != m_ptThrowFrom.y)
        StrikeTile(POINT{ptTile.x + 1, ptTile.y});  // the tile just left
    if (!m_lstThrow.empty())
        return;

    const int32_t lTargetUID = m_AttackData.lTargetUID;
    pTarget->SetMoveState(CrtMoveState::Ground);
    pTarget->PauseAI(false);
    // Letting the AI go on may stop a walking monster with a message whose listeners delete it.
    if ((pTarget = Fun_GetCreature(lTargetUID)) != nullptr) {
        g_pSkillMgr->QueueHit(pTarget, &m_HitRecord);
        MakeTrapAtThing(pTarget);
    }
    IMapThing::Destroy(this);
}

void CSkillObjPullFly::StrikeTile(const POINT& ptTile)
{
    ICreature* pThrown = Fun_GetCreature(m_AttackData.lTargetUID);
    if (!pThrown)
        return;
    const POINT ptAt = WorldOf(pThrown);
    std::vector<int32_t> vecUIDs;
    for (ICreature* pCrt : m_pSkill->CollectTargets(m_AttackData.lCasterCamp, ptTile, &m_SkillSlot))
        vecUIDs.push_back(pCrt->GetUID());
    for (int32_t lUID : vecUIDs) {
        // A trap made on the way may have changed who is there.
        ICreature* pCrt = Fun_GetCreature(lUID);
        if (!pCrt || m_mapHit.count(lUID) || WorldOf(pCrt).y < ptAt.y)
            continue;
        g_pSkillMgr->QueueHit(pCrt, &m_HitRecord);
        MakeTrapAtThing(pCrt);
        m_mapHit.insert(lUID);
    }
}
