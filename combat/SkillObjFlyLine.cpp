#include <algorithm>

#include "combat/Skill.h"
#include "combat/SkillObjFly.h"
#include "combat/SkillParam.h"
#include "common/EngineGlobals.h"
#include "common/TimeAxisHost.h"
#include "display/RadialMake.h"
#include "engine/TimeAxis.h"

namespace {

constexpr int32_t CHECK_MS = 5;
// A flight without a length of its own aims this many columns on and flies past.
constexpr int32_t OPEN_DISTANCE = 10;
// Flights go every other row out from the caster's.
constexpr int32_t ROW_STEP = 2;

// The caster's row first, then two above and two below, four above and four below...
int32_t RowOffset(int32_t lIndex)
{
    const int32_t lRing = (lIndex + 1) / 2;
    return (lIndex % 2 == 1 ? -ROW_STEP : ROW_STEP) * lRing;
}

}  // namespace

CSkillObjFlyLine::~CSkillObjFlyLine()
{
    for (CRadialMake*& pFlight : m_vecFlight) {
        if (CRadialMake* p = pFlight) {
            pFlight = nullptr;
            p->SetResponse(nullptr);
            delete p;
        }
    }
}

CRadialMake* CSkillObjFlyLine::GetFlight(int32_t lIndex) const
{
    return lIndex >= 0 && lIndex < static_cast<int32_t>(m_vecFlight.size()) ? m_vecFlight[static_cast<size_t>(lIndex)]
                                                                              : nullptr;
}

bool CSkillObjFlyLine::Start(const SActAttackData* pAttack, const CSkillHitRecord* pHit)
{
    // Without a clock the flights would never move: nothing to start.
    if (!CSkillObjFly::Start(pAttack, pHit) || g_pTimeAxis == GetNullTimeAxis())
        return false;
    SRadialMakeParam param = FlightParam();
    const int32_t lDir = m_AttackData.lAttackDir == 0 ? -1 : 1;
    const int32_t lDistance = GetParam(SkillObjParam::Fly_Distance);
    if (lDistance >= 1) {
        param.ptTargetTile.x = m_ptStartTile.x + lDir * lDistance;
        param.bStopAtEnd = TRUE;
    } else {
        param.ptTargetTile.x = m_ptStartTile.x + lDir * OPEN_DISTANCE;
        param.bStopAtEnd = FALSE;
    }
    // Enhancements may push the width anywhere; a row each, nine rows at most.
    const int64_t llWidth = m_pSkill->GetParam(SkillParam::GunShotWidth, &m_SkillSlot);
    const int32_t lNum = static_cast<int32_t>(std::clamp<int64_t>(2 * llWidth + 1, 1, MAX_FLIGHTS));
    m_vecFlight.reserve(static_cast<size_t>(lNum));
    for (int32_t i = 0; i < lNum; ++i) {
        const int32_t lRow = m_ptStartTile.y + RowOffset(i);
        param.ptStartTile.y = lRow;
        param.ptTargetTile.y = lRow;
        auto* pFlight = new CRadialMake;
        if (!pFlight->Create(param)) {
            delete pFlight;
            return false;  // the caller deletes us, and the flights made so far with us
        }
        m_vecFlight.push_back(pFlight);
    }
    m_lFlightNum = lNum;
    m_lFlightDone = 0;
    for (CRadialMake* pFlight : m_vecFlight) {
        pFlight->SetResponse(this);
        pFlight->StartRadial();
    }
    m_CheckTimer.Start(CHECK_MS, "CSkillObjFlyLine::Start");
    return true;
}

void CSkillObjFlyLine::FinishFlight(size_t uIndex)
{
    if (CRadialMake* pFlight = m_vecFlight[uIndex]) {
        m_vecFlight[uIndex] = nullptr;
        pFlight->SetResponse(nullptr);
        delete pFlight;
    }
    if (++m_lFlightDone >= m_lFlightNum)
        IMapThing::Destroy(this);
}

void CSkillObjFlyLine::OnTimer(int nTimerId)
{
    if (nTimerId != TIMER_CHECK)
        return;
    const int32_t lBack = m_AttackData.lAttackDir == 0 ? 1 : -1;
    // A tick stops at the first flight that finishes: the last one takes this object with it.
    for (size_t i = 0; i < m_vecFlight.size(); ++i) {
        CRadialMake* pFlight = m_vecFlight[i];
        if (!pFlight || !pFlight->IsStarted())
            continue;
        const POINT ptTile = pFlight->GetCurTile();
        if (HitTile(pFlight, ptTile)) {
            FinishFlight(i);
            return;
        }
        if (ptTile.x == m_ptStartTile.x)
            return;
        // A flight may cross into the next tile before it comes level with what stands on the
        // one it left.
        if (HitTile(pFlight, POINT{ptTile.x + lBack, ptTile.y})) {
            FinishFlight(i);
            return;
        }
    }
}

int32_t CSkillObjFlyLine::OnMakeEnd(MakeEnd eKind, CCallbackObj* pMaker, int32_t, int32_t, int32_t)
{
    if (eKind != MakeEnd::Done || !pMaker)
        return 0;
    for (CRadialMake*& pFlight : m_vecFlight) {
        if (!pFlight || static_cast<CCallbackObj*>(pFlight) != pMaker)
            continue;
        // The flight is ending on its own and deletes itself.
        pFlight = nullptr;
        if (++m_lFlightDone >= m_lFlightNum)
            IMapThing::Destroy(this);
        return 1;
    }
    return 0;
}
