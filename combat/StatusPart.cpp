#include "combat/StatusPart.h"

#include <algorithm>
#include <utility>

#include "combat/Status.h"
#include "combat/StatusInfo.h"
#include "combat/StatusLogText.h"
#include "combat/StatusMgr.h"
#include "common/EngineGlobals.h"
#include "common/FunRandom.h"
#include "engine/Log.h"
#include "world/Creature.h"
#include "world/FunThing.h"

CStatusPart* GetStatusPart(ICreature* pCrt)
{
    return pCrt ? dynamic_cast<CStatusPart*>(pCrt->GetPart(CrtPartType::Status)) : nullptr;
}

CStatusPart::~CStatusPart()
{
    m_bDestroying = true;
    // A status stopping out of the list when the creature went has its effects stopped now,
    // while the creature is still there; its own release, on the stack, hands it over.
    for (CStatus* pStatus : std::exchange(m_vecStopping, {}))
        pStatus->StopEffects();
    // Then those waiting for their release, the list from the front and those still starting.
    // A release may add follow-ups to the list, and they go too.
    for (;;) {
        CStatus* pStatus = nullptr;
        if (!m_vecTaken.empty()) {
            pStatus = m_vecTaken.front();
            m_vecTaken.erase(m_vecTaken.begin());
        } else if (!m_vecStatus.empty()) {
            pStatus = m_vecStatus.front();
            m_vecStatus.erase(m_vecStatus.begin());
        } else if (!m_vecStarting.empty()) {
            pStatus = m_vecStarting.back();
            m_vecStarting.pop_back();
        } else {
            break;
        }
        pStatus->Release();
    }
}

bool CStatusPart::Create(ICreature* pOwner, int32_t, int32_t)
{
    m_pOwner = pOwner;
    return true;
}

bool CStatusPart::AddStatus(int32_t lID, int32_t lTime)
{
    if (m_bDestroying && !m_setAddedInDestroy.insert(lID).second)
        return false;
    CStatus* pStatus = g_pStatusMgr->CreateStatus(lID);
    if (!pStatus) {
        KX_ERROR(StatusLog::NO_STATUS, lID, m_pOwner ? m_pOwner->GetName() : "");
        return false;
    }
    const ST_StatusInfo* pInfo = pStatus->GetInfo();
    if (pInfo->lAddRand > 0) {
        int32_t lChance = pInfo->lAddRand;
        const int32_t lResist = m_pOwner ? m_pOwner->GetCrtPropNum(CrtProp::StatusResist) : 0;
        if (lResist > 0)
            lChance = static_cast<int32_t>(lChance - static_cast<int64_t>(lChance) * lResist / 1000);
        if (Fun_Random(1000) >= lChance) {
            pStatus->Release();
            return false;
        }
    }
    // The question's listeners, a status replaced and the effects' starts may take the creature
    // away, and this part with it: the creature is looked up by UID after each, and once it is
    // gone nothing here is touched again. One already going (a follow-up added while its parts
    // are released) stays whole until that is through and is not watched.
    const int32_t lOwner = WatchOwner();
    const auto gone = [lOwner] { return IsGone(lOwner); };
    const SAddStatusEvt evt{lID, pInfo->lFlags};
    if (m_pOwner && (!m_pOwner->QueryEvent(ThingEvt::AddStatus, &evt, sizeof(evt)) || gone())) {
        pStatus->Release();
        return false;
    }
    HoldRecalc();
    // A status that started, if only in part, adds its follow-ups as it is released.
    const auto fail = [&] {
        pStatus->Release();
        if (!gone())
            ReleaseRecalc();
        return false;
    };
    const bool bRoom = CanAdd(pStatus);
    if (gone()) {
        pStatus->Release();
        return false;
    }
    if (!bRoom)
        return fail();
    if (lTime != 0)
        pStatus->SetTime(lTime);
    m_vecStarting.push_back(pStatus);
    const bool bStarted = pStatus->Start(this);
    if (gone())
        return false;  // the part handed the status over as it went
    std::erase(m_vecStarting, pStatus);
    if (!bStarted) {
        KX_ERROR(StatusLog::STATUS_START, lID, pStatus->GetTime());
        return fail();
    }
    m_vecStatus.push_back(pStatus);
    ReleaseRecalc();
    return true;
}

int32_t CStatusPart::WatchOwner() const
{
    return m_pOwner && Fun_GetCreature(m_pOwner->GetUID()) ? m_pOwner->GetUID() : 0;
}

bool CStatusPart::IsGone(int32_t lWatched)
{
    return lWatched != 0 && !Fun_GetCreature(lWatched);
}

void CStatusPart::EndStopping(CStatus* pStatus)
{
    if (auto it = std::find(m_vecStopping.begin(), m_vecStopping.end(), pStatus); it != m_vecStopping.end())
        m_vecStopping.erase(it);
}

void CStatusPart::HoldRecalc()
{
    if (m_nRecalcHolds++ == 0 && m_pOwner)
        m_pOwner->SetRecalcEnabled(false);
}

void CStatusPart::ReleaseRecalc()
{
    if (--m_nRecalcHolds == 0 && m_pOwner)
        m_pOwner->SetRecalcEnabled(true);
}

bool CStatusPart::CanAdd(CStatus* pNew)
{
    const ST_StatusInfo* pInfo = pNew->GetInfo();
    int32_t n = pInfo->lReplaceExistNum;
    if (n <= 0)
        return true;
    const int32_t lMain = pInfo->lMainID;
    if (pInfo->lReplaceType <= 0) {
        for (CStatus* pHeld : m_vecStatus)
            if (pHeld->GetMainID() == lMain && --n == 0)
                return false;
        return true;
    }
    constexpr int32_t ANY = 9999;
    int32_t lBound = pInfo->lReplaceType == 1 ? pInfo->lLevel + 1 : pInfo->lReplaceType == 2 ? pInfo->lLevel : ANY;
    CStatus* pCandidate = nullptr;
    for (CStatus* pHeld : m_vecStatus) {
        if (pHeld->GetMainID() != lMain)
            continue;
        --n;
        if (pHeld->GetLevel() < lBound) {
            pCandidate = pHeld;
            if (lBound != ANY)
                lBound = pHeld->GetLevel();
        }
    }
    if (n > 0)
        return true;
    if (!pCandidate)
        return false;
    RemoveStatusObject(pCandidate);
    return true;
}

bool CStatusPart::RemoveStatus(int32_t lID)
{
    const int32_t lMain = StatusMainOf(lID);
    const int32_t lLevel = StatusLevelOf(lID);
    for (CStatus* pHeld : m_vecStatus)
        if (pHeld->GetMainID() == lMain && (lLevel == 0 || pHeld->GetLevel() == lLevel))
            return RemoveStatusObject(pHeld);
    return false;
}

bool CStatusPart::RemoveStatusByFlag(int32_t lFlags, int32_t lMax)
{
    if (lFlags < 1)
        return false;
    TFreeListVector<CStatus*> vecTaken;
    for (auto it = m_vecStatus.begin(); it != m_vecStatus.end();) {
        if (((*it)->GetInfo()->lFlags & lFlags) == lFlags) {
            vecTaken.push_back(*it);
            it = m_vecStatus.erase(it);
            if (static_cast<int32_t>(vecTaken.size()) == lMax)
                break;
        } else {
            ++it;
        }
    }
    // Released only once the walk is over: a release may add follow-ups to the list. Its
    // follow-ups may also take the creature away: those still waiting are the part's to release.
    const int32_t lOwner = WatchOwner();
    m_vecTaken.insert(m_vecTaken.end(), vecTaken.begin(), vecTaken.end());
    for (CStatus* pStatus : vecTaken) {
        std::erase(m_vecTaken, pStatus);
        pStatus->Release();
        if (IsGone(lOwner))
            return true;
    }
    return true;
}

bool CStatusPart::RemoveStatusObject(CStatus* pStatus)
{
    for (auto it = m_vecStatus.begin(); it != m_vecStatus.end(); ++it) {
        if (*it == pStatus) {
            m_vecStatus.erase(it);
            pStatus->Release();
            return true;
        }
    }
    return false;
}

int32_t CStatusPart::CountStatus(int32_t lID) const
{
    const int32_t lMain = StatusMainOf(lID);
    const int32_t lLevel = StatusLevelOf(lID);
    int32_t lCount = 0;
    for (CStatus* pHeld : m_vecStatus)
        if (pHeld->GetMainID() == lMain && (lLevel == 0 || pHeld->GetLevel() == lLevel))
            ++lCount;
    return lCount;
}
