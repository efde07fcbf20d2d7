/*
 * Keeps the state the effects share: Init stores the definition and copies its parameters, Start
 * marks the effect started with its owner and status, and Stop clears both so it can start again.
 */
#include "combat/Effect.h"

#include "combat/StatusLogText.h"
#include "common/EngineGlobals.h"
#include "engine/Log.h"

void CEffect::Release()
{
    // The call is virtual, so a derived Stop undoes its work before the object deletes itself.
    Stop();
    delete this;
}

bool CEffect::Init(const ST_EffectInfo* pInfo)
{
    if (!pInfo)
        return false;
    m_pInfo = pInfo;
    m_vecParam.assign(pInfo->vecParams.begin(), pInfo->vecParams.end());
    m_lParamNum = static_cast<int32_t>(m_vecParam.size());
    return true;
}

bool CEffect::CheckParamNum(bool bOk) const
{
    if (!bOk)
        KX_ERROR(StatusLog::PARAM_NUM, m_lParamNum);
    return bOk;
}

bool CEffect::Start(ICreature* pOwner, CStatus* pStatus)
{
    if (m_bStarted)
        return false;
    m_pOwner = pOwner;
    m_pStatus = pStatus;
    m_bStarted = 1;
    return true;
}

bool CEffect::Stop()
{
    if (!m_bStarted)
        return true;
    if (!m_pOwner)
        return false;
    m_pOwner = nullptr;
    m_pStatus = nullptr;
    m_bStarted = 0;
    return true;
}

int32_t CEffect::GetID()
{
    return m_pInfo ? m_pInfo->lID : 0;
}
