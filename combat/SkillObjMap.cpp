#include "combat/SkillObjMap.h"

#include "combat/Skill.h"
#include "combat/SkillMgr.h"
#include "common/EngineGlobals.h"
#include "display/BasicMgr.h"
#include "engine/TimeAxis.h"
#include "map/MapMgr.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/MonsterId.h"
#include "world/ResCreateMgr.h"
#include "world/ThingSceneHost.h"

namespace {

// The pack looks for what it meets this often.
constexpr int PACK_PERIOD_MS = 5;
// Magics sit one pixel down on their tile, as the other skill magics do.
constexpr int32_t MAGIC_OFFSET_X = 0;
constexpr int32_t MAGIC_OFFSET_Y = 1;
// The blade covers one tile behind its centre and two ahead, and falls back two a sweep.
constexpr int32_t BLADE_FIRST = -1;
constexpr int32_t BLADE_LAST = 2;
constexpr int32_t BLADE_STEP = 2;
// A blade hit takes a tenth of the creature's most HP.
constexpr int32_t BLADE_HP_SHARE = 10;
// A pack monster looks two tiles behind itself and one ahead.
constexpr int32_t PACK_FIRST = -2;
constexpr int32_t PACK_LAST = 1;
// The wolves face up the lines, away from the gates.
constexpr int32_t PACK_DIR = 7;
// One wolf on every battle line: lines are two rows apart.
constexpr int32_t LINE_ROWS = 2;

void PlayMagic(int32_t lMagicId, const POINT& ptTile)
{
    if (lMagicId > 0)
        g_pBasicMgr->CreateMagic(lMagicId, ptTile.x, ptTile.y, MAGIC_OFFSET_X, MAGIC_OFFSET_Y);
}

// Tough 0 marks what the map's blows kill outright, without a hit.
bool DiesOutright(ICreature* pCrt)
{
    return pCrt->GetCrtPropNum(CrtProp::Tough) == 0;
}

}  // namespace

// -- defend sword --------------------------------------------------------------------------

bool CSkillObjMapDefendSword::Start(const SMapCastData* pCast, const CSkillHitRecord* pHit)
{
    if (!CSkillObj::Start(pCast, pHit) || !m_pSkill)
        return false;
    // The sword comes out of the gate: the gate leaves without dying.
    if (ICreature* pGate = Fun_GetCreature(m_MapCast.lGateUID))
        IMapThing::Destroy(pGate);
    m_ptPos = POINT{m_MapCast.lTileX, m_MapCast.lTileY};
    m_lTickCount = 0;
    if (!m_MapTimer.Start(GetParam(SkillObjParam::AttSpace), "CSkillObjMapDefendSword::Start")) {
        // Without its timer it would wait for the scene to sweep it: one sweep, then gone.
        Sweep();
        IMapThing::Destroy(this);
        return true;
    }
    OnTimer(TIMER_MAP);
    return true;
}

void CSkillObjMapDefendSword::Sweep()
{
    PlayMagic(GetParam(SkillObjParam::MagicIDRun), m_ptPos);
    if (!m_pSkill)
        return;
    for (int32_t dx = BLADE_FIRST; dx <= BLADE_LAST; ++dx) {
        const POINT ptTile{m_ptPos.x + dx, m_ptPos.y};
        // By UID: a death runs listeners, which may take other creatures off the tile.
        std::vector<int32_t> vecUID;
        for (ICreature* pCrt : m_pSkill->CollectTargets(m_MapCast.lCamp, ptTile, &m_SkillSlot))
            vecUID.push_back(pCrt->GetUID());
        for (const int32_t lUID : vecUID) {
            ICreature* pCrt = Fun_GetCreature(lUID);
            if (!pCrt || pCrt->IsDestroying())
                continue;
            if (DiesOutright(pCrt)) {
                pCrt->Die();
                continue;
            }
            m_HitRecord.m_llDamage = pCrt->GetCrtPropNum(CrtProp::MaxHP) / BLADE_HP_SHARE;
            g_pSkillMgr->QueueHit(pCrt, &m_HitRecord);
        }
    }
}

void CSkillObjMapDefendSword::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_MAP)
        return;
    Sweep();
    m_ptPos.x -= BLADE_STEP;
    if (++m_lTickCount >= GetParam(SkillObjParam::AttNum))
        IMapThing::Destroy(this);
}

// -- generic strike ------------------------------------------------------------------------

bool CSkillObjMapGeneric::Start(const SMapCastData* pCast, const CSkillHitRecord* pHit)
{
    if (!CSkillObj::Start(pCast, pHit) || !m_pSkill)
        return false;
    m_lTickCount = 0;
    if (!m_MapTimer.Start(GetParam(SkillObjParam::AttSpace), "CSkillObjGeneric::Start")) {
        Strike();
        IMapThing::Destroy(this);
        return true;
    }
    OnTimer(TIMER_MAP);
    return true;
}

bool CSkillObjMapGeneric::Strike()
{
    // The do-nothing host has no base to aim round.
    if (!m_pSkill || g_pThingSceneHost == GetNullThingSceneHost())
        return false;
    const POINT ptBase = g_pThingSceneHost->GetBasePoint();
    ICreature* pTarget = m_pSkill->FindFireTarget(m_MapCast.lCamp, ptBase.x, ptBase.y, &m_SkillSlot);
    if (!pTarget)
        return false;
    POINT ptTile{0, 0};
    pTarget->GetLoc(ptTile);
    PlayMagic(GetParam(SkillObjParam::MagicIDExplode), ptTile);
    if (DiesOutright(pTarget))
        pTarget->Die();
    else
        g_pSkillMgr->QueueHit(pTarget, &m_HitRecord);
    return true;
}

void CSkillObjMapGeneric::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_MAP || !Strike())
        return;
    if (++m_lTickCount >= GetParam(SkillObjParam::AttNum))
        IMapThing::Destroy(this);
}

// -- wolf pack -----------------------------------------------------------------------------

bool CSkillObjMapLangQun::Start(const SMapCastData* pCast, const CSkillHitRecord* pHit)
{
    if (!CSkillObj::Start(pCast, pHit) || !m_pSkill)
        return false;
    m_vecPack.clear();
    m_mapHit.clear();
    // The do-nothing host has no battle area to line the pack up in.
    if (g_pThingSceneHost != GetNullThingSceneHost()) {
        const int32_t lTop = g_pThingSceneHost->GetBattleRect().top;
        for (int32_t k = 0; k < PACK_SIZE; ++k) {
            CMonsterCreateInfo info;
            info.lMonsterId = ToInt(MonsterId::PackWolf);
            info.lDir = PACK_DIR;
            // The cast's column is the scene's base column.
            info.ptTile = POINT{m_MapCast.lTileX, lTop + LINE_ROWS * k};
            // A scene whose lines run off its map has no room for that wolf.
            if (!g_pMapMgr->IsValidTile(info.ptTile))
                continue;
            if (ICreature* pWolf = g_pResCreateMgr->CreateMonster(info))
                m_vecPack.push_back(pWolf->GetUID());
        }
    }
    if (!m_MapTimer.Start(PACK_PERIOD_MS, "CSkillObjMapLangQun::Start")) {
        // Nothing would look for what the wolves meet; they run on as plain monsters.
        IMapThing::Destroy(this);
        return true;
    }
    OnTimer(TIMER_MAP);
    return true;
}

bool CSkillObjMapLangQun::Scan(ICreature* pWolf)
{
    POINT ptWolf{0, 0};
    pWolf->GetLoc(ptWolf);
    const int32_t lCamp = m_MapCast.lCamp;
    for (int32_t dx = PACK_FIRST; dx <= PACK_LAST; ++dx) {
        const POINT ptTile{ptWolf.x + dx, ptWolf.y};
        // The zone is no creature: the hit goes to the one it guards, and the zone, listening
        // for hits on it, refuses that hit and wears its shield down instead.
        ICreature* pGuarded = Fun_GetHuZhaoTarget(Fun_GetHuZhaoAtTile(ptTile));
        if (pGuarded && m_pSkill->IsValidTarget(lCamp, pGuarded, &m_SkillSlot, false)) {
            g_pSkillMgr->QueueHit(pGuarded, &m_HitRecord);
            IMapThing::Destroy(pWolf);
            return false;
        }
        for (ICreature* pCrt : m_pSkill->CollectTargets(lCamp, ptTile, &m_SkillSlot)) {
            if (!m_mapHit.insert(pCrt->GetUID()).second)
                continue;
            g_pSkillMgr->QueueHit(pCrt, &m_HitRecord);
        }
    }
    return true;
}

void CSkillObjMapLangQun::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_MAP || !m_pSkill)
        return;
    bool bAny = false;
    // By UID: a wolf taken away here may take others with it through its listeners.
    for (const int32_t lUID : m_vecPack) {
        ICreature* pWolf = Fun_GetCreature(lUID);
        if (!pWolf || pWolf->IsDestroying())
            continue;
        if (Scan(pWolf))
            bAny = true;
    }
    if (!bAny)
        IMapThing::Destroy(this);
}
