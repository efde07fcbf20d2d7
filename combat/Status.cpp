#include "combat/Status.h"

#include "combat/Effect.h"
#include "combat/StatusLogText.h"
#include "combat/StatusMgr.h"
#include "combat/StatusPart.h"
#include "common/EngineGlobals.h"
#include "display/MapItem.h"
#include "display/ViewCmd.h"
#include "engine/Log.h"
#include "engine/TimeAxis.h"
#include "world/Creature.h"

CStatus::~CStatus()
{
    Stop();
    for (CEffect* pEffect : m_vecEffect)
        pEffect->Release();
    m_vecEffect.clear();
}

bool CStatus::Init(const ST_StatusInfo* pInfo)
{
    if (!pInfo)
        return false;
    m_pInfo = pInfo;
    for (int32_t lEffect : pInfo->vecEffect) {
        CEffect* pEffect = g_pStatusMgr->CreateEffect(lEffect);
        if (!pEffect) {
            KX_ERROR(StatusLog::STATUS_EFFECT, lEffect, pInfo->lID);
            return false;
        }
        m_vecEffect.push_back(pEffect);
    }
    m_lTime = pInfo->lTime;
    return true;
}

bool CStatus::Start(CStatusPart* pPart)
{
    if (!pPart || m_bStarted)
        return false;
    m_pPart = pPart;
    m_pOwner = pPart->GetOwner();
    m_bStarted = 1;
    m_nEffectsStopped = 0;
    // The view's show and each effect's start may take the creature away (a move pauses the
    // AI, whose face message has listeners): it is looked up by UID after each. Once it is gone
    // its part has stopped this status and handed it over, and nothing more is done.
    const int32_t lOwner = pPart->WatchOwner();
    const auto gone = [lOwner] { return CStatusPart::IsGone(lOwner); };
    if (m_pOwner && m_pOwner->GetView())
        m_pOwner->GetView()->OnCommand(ViewCmd::ShowStatus, 1, m_pInfo->lLightEffect);
    if (gone())
        return false;
    for (CEffect* pEffect : m_vecEffect) {
        if (!pEffect->Start(m_pOwner, this)) {
            KX_ERROR(StatusLog::EFFECT_START, pEffect->GetID());
            return false;
        }
        if (gone())
            return false;
    }
    if (m_lTime >= 0) {
        int32_t lTime = m_lTime;
        const int32_t lResist = m_pOwner ? m_pOwner->GetCrtPropNum(CrtProp::StatusResist) : 0;
        if (m_pInfo->lTimeDown && lResist > 0)
            lTime = static_cast<int32_t>(lTime - static_cast<int64_t>(lTime) * lResist / 1000);
        if (lTime < 0)
            lTime = 0;
        m_Timer.Start(lTime, "CStatus::Start");
    }
    return true;
}

void CStatus::Stop()
{
    if (!m_bStarted)
        return;
    m_bStarted = 0;
    if (m_pOwner && m_pOwner->GetView())
        m_pOwner->GetView()->OnCommand(ViewCmd::ShowStatus, 0, m_pInfo->lLightEffect);
    m_Timer.Stop();
    // The follow-ups are added before the effects stop, and an add's listeners or an effect's
    // stop may take the creature away, its part with it. The part stops the effects left as it
    // goes; once the creature is gone nothing here touches either again.
    const int32_t lOwner = m_pPart->WatchOwner();
    m_pPart->AddStopping(this);
    if (m_pInfo->lShowHideStatus == 2)
        StartHideStatuses();
    if (CStatusPart::IsGone(lOwner))
        return;
    StopEffects();
    if (CStatusPart::IsGone(lOwner))
        return;
    m_pPart->EndStopping(this);
}

void CStatus::StopEffects()
{
    // Counted before each stop: the part going from inside one stops only those after it.
    while (m_nEffectsStopped < m_vecEffect.size())
        m_vecEffect[m_nEffectsStopped++]->Stop();
}

void CStatus::Release()
{
    Stop();
    if (m_bNeedDelete) {
        KX_ERROR("CStatus::Release m_bNeedDelete");
        return;
    }
    m_bNeedDelete = 1;
    g_pStatusMgr->AddReleased(this);
}

void CStatus::End()
{
    if (!m_bNeedDelete && m_pPart)
        m_pPart->RemoveStatusObject(this);
}

void CStatus::StartHideStatuses()
{
    if (m_bHideStarted || m_bNeedDelete || !m_pPart)
        return;
    m_bHideStarted = 1;
    // A follow-up's add may take the creature away, and the part with it.
    const int32_t lOwner = m_pPart->WatchOwner();
    for (int32_t lID : m_pInfo->vecHideStatus) {
        if (m_bNeedDelete || CStatusPart::IsGone(lOwner))
            break;
        m_pPart->AddStatus(lID, 0);
    }
}

void CStatus::OnTimer(int)
{
    if (m_pInfo->lShowHideStatus == 1)
        StartHideStatuses();
    if (!m_bNeedDelete && m_pPart)
        m_pPart->RemoveStatusObject(this);
}
