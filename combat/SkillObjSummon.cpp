#include "combat/SkillObjSummon.h"

#include <algorithm>

#include "common/EngineGlobals.h"
#include "common/FunRandom.h"
#include "display/ViewCmd.h"
#include "engine/TimeAxis.h"
#include "map/MapMgr.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/MonsterId.h"
#include "world/ResCreateMgr.h"
#include "world/ThingSceneHost.h"

namespace {

constexpr int32_t CASTER_WORLD_SHIFT_X = 32;

// The column's rows: two rows apart round the caster's, as the battle lines are.
constexpr int32_t COLUMN_FIRST_ROW = -4;
constexpr int32_t COLUMN_ROW_STEP = 2;
// The third kind stands a few columns in from the base, two either way at random.
constexpr int32_t BASE_COLUMNS_IN = 4;
constexpr int32_t BASE_COLUMNS_SPREAD = 2;

bool OnMap(const POINT& ptTile)
{
    return g_pMapMgr->IsValidTile(ptTile);
}

bool WorldOnMap(const POINT& ptWorld)
{
    return g_pMapMgr->IsValidTile(g_pMapMgr->WorldToTile(ptWorld));
}

}  // namespace

// --- Two waves ----------------------------------------------------------------------------

bool CSkillObjZhaoHuanZH::Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit)
{
    if (!CSkillObj::Start(pAttack, pHit) || !m_pSkill)
        return false;
    ICreature* pCaster = Fun_GetCreature(m_AttackData.lCasterUID);
    if (!pCaster)
        return false;
    pCaster->GetLoc(m_ptCaster);
    pCaster->GetRealWorld(m_ptCasterWorld);
    m_ptCasterWorld.x += CASTER_WORLD_SHIFT_X;
    DoAreaHit();
    Wave();
    m_SecondWaveTimer.Start(GetParam(SkillObjParam::AttSpace), "CSkillObjZhaoHuanZH::Start");
    return true;
}

void CSkillObjZhaoHuanZH::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_SECOND_WAVE)
        return;
    Wave();
    IMapThing::Destroy(this);
}

void CSkillObjZhaoHuanZH::Wave()
{
    // The do-nothing host has no battle area: no row is in it.
    const RECT rc =
        g_pThingSceneHost != GetNullThingSceneHost() ? g_pThingSceneHost->GetBattleRect() : RECT{0, 0, -1, -1};
    for (int32_t i = 0; i < WAVE_TRIES; ++i) {
        // x before y on every try, a refused one too, so a replay draws the same numbers.
        int32_t lX = m_ptCaster.x + Fun_RandomRange(-WAVE_SPREAD_X, WAVE_SPREAD_X);
        const int32_t lY = m_ptCaster.y + 2 * Fun_RandomRange(-WAVE_SPREAD_LINES, WAVE_SPREAD_LINES);
        if (lY < rc.top || lY > rc.bottom)
            continue;
        lX = std::clamp<int32_t>(lX, rc.left, std::max<int32_t>(rc.left, rc.right));
        ICreature* pMonster = MakeAppearingMonster(ToInt(MonsterId::Jumper), m_ptCaster);
        if (!pMonster)
            continue;
        pMonster->SetCrtPropNum(CrtProp::NoReward, 1);
        // A battle area reaching past the map would leap it off its tile for good: it stays
        // standing where it was made.
        if (!OnMap(POINT{lX, lY}))
            continue;
        if (WorldOnMap(m_ptCasterWorld))
            pMonster->MoveToWorld(m_ptCasterWorld.x, m_ptCasterWorld.y);
        pMonster->SetViewValue(ViewProp::Height, LEAP_HEIGHT);
        pMonster->Jump(lX, lY, false);
    }
}

// --- Columns in turn ------------------------------------------------------------------------

int32_t CSkillObjSummon::s_lSummonTurn = 0;

bool CSkillObjSummon::Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit)
{
    if (!CSkillObj::Start(pAttack, pHit) || !m_pSkill)
        return false;
    ICreature* pCaster = Fun_GetCreature(m_AttackData.lCasterUID);
    if (!pCaster)
        return false;
    pCaster->GetLoc(m_ptCaster);
    DoAreaHit();

    const int32_t lTurn = s_lSummonTurn;
    int32_t lColumn = m_ptCaster.x;
    if (lTurn == 1) {
        lColumn = m_ptCaster.x + 1;
    } else if (lTurn == 2) {
        // The do-nothing host has no base: the column stands by the caster.
        const LONG lBaseX =
            g_pThingSceneHost != GetNullThingSceneHost() ? g_pThingSceneHost->GetBasePoint().x : m_ptCaster.x;
        lColumn = lBaseX + BASE_COLUMNS_IN + BASE_COLUMNS_SPREAD * Fun_Random(2);
    }
    for (int32_t k = 0; k < COLUMN_SIZE; ++k) {
        // Rows are left as they fall: one past the battle area still stands on the map.
        const POINT ptTile{lColumn, m_ptCaster.y + COLUMN_FIRST_ROW + COLUMN_ROW_STEP * k};
        if (OnMap(ptTile))
            MakeAppearingMonster(TURN_MONSTER_ID[lTurn], ptTile);
    }
    s_lSummonTurn = (lTurn + 1) % TURNS;
    return true;
}

// --- The drop -------------------------------------------------------------------------------

bool CSkillObjZhaoHuanGS::Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit)
{
    if (!CSkillObj::Start(pAttack, pHit) || !m_pSkill)
        return false;
    ICreature* pCaster = Fun_GetCreature(m_AttackData.lCasterUID);
    if (!pCaster || pCaster->GetMoveState() != CrtMoveState::Air)
        return false;
    POINT ptTile{0, 0};
    POINT ptWorld{0, 0};
    pCaster->GetLoc(ptTile);
    pCaster->GetRealWorld(ptWorld);
    // Without a monster the first tick finds none and ends the object.
    if (ICreature* pMonster = MakeAppearingMonster(ToInt(MonsterId::Dropped), ptTile)) {
        const POINT ptDrop{ptWorld.x + DROP_OFFSET.x, ptWorld.y + DROP_OFFSET.y};
        // Beside a caster at the map's edge it falls on the caster's own tile instead.
        if (WorldOnMap(ptDrop))
            pMonster->MoveToWorld(ptDrop.x, ptDrop.y);
        pMonster->SetViewValue(ViewProp::Height, DROP_HEIGHT);
        pMonster->SetMoveState(CrtMoveState::Jump);
        pMonster->PauseSkill(true);
        m_lMonsterUID = pMonster->GetUID();
    }
    m_FallTimer.Start(FALL_MS, "CSkillObjZhaoHuanGS::Start");
    return true;
}

void CSkillObjZhaoHuanGS::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_FALL)
        return;
    ICreature* pMonster = Fun_GetMonster(m_lMonsterUID);
    if (!pMonster) {
        IMapThing::Destroy(this);
        return;
    }
    const int32_t lHeight = std::max(0, pMonster->GetViewValue(ViewProp::Height) - m_lFallStep);
    pMonster->SetViewValue(ViewProp::Height, lHeight);
    ++m_lFallStep;
    if (lHeight > 0)
        return;
    pMonster->SetMoveState(CrtMoveState::Ground);
    pMonster->PauseSkill(false);
    IMapThing::Destroy(this);
}
