/*
 * Builds statuses, effects and status parts for creatures from loaded definitions, and puts off
 * the deletion of finished statuses. Init has to come first: without a script object, CreateStatus
 * and CreateEffect give null. Init also registers the manager as the global status part host, and
 * Release withdraws it before tearing down the rest. Finished statuses gather in one list, which
 * the one-second timer and Release both empty through DeleteReleased.
 */
#include "combat/StatusMgr.h"

#include "combat/EffectCondition.h"
#include "combat/EffectMove.h"
#include "combat/EffectSpawn.h"
#include "combat/Status.h"
#include "combat/StatusLogText.h"
#include "combat/StatusMgrScript.h"
#include "combat/StatusPart.h"
#include "common/EngineGlobals.h"
#include "engine/Log.h"
#include "engine/TimeAxis.h"

// Built during static initialisation; loading the scripts and starting the timer wait for Init.
CStatusMgr* g_pStatusMgr = new CStatusMgr;

CStatusMgr::~CStatusMgr()
{
    Release();
}

bool CStatusMgr::Init()
{
    KX_LOG("[CStatusMgr] Create...");
    Release();
    m_pScript = new CStatusMgrScript;
    // After a failed load the timer is stopped and this manager is not the host, as Release has
    // just run; the script object stays until the next Release.
    if (!m_pScript->Create())
        return false;
    m_Timer.Start(1000, "CStatusMgr::Create");
    g_pStatusPartHost = this;
    KX_LOG("[CStatusMgr] Over");
    return true;
}

void CStatusMgr::Release()
{
    // Another host registered since Init keeps its place.
    if (g_pStatusPartHost == this)
        g_pStatusPartHost = GetNullStatusPartHost();
    m_Timer.Stop();
    DeleteReleased();
    delete m_pScript;
    m_pScript = nullptr;
}

CStatusPart* CStatusMgr::CreateStatusPart(ICreature* pCreature)
{
    auto* pPart = new CStatusPart;
    // Create only stores the owner and returns true, so its result needs no check.
    pPart->Create(pCreature);
    return pPart;
}

ICreaturePart* CStatusMgr::NewStatusPart(ICreature* pCreature)
{
    return CreateStatusPart(pCreature);
}

CStatus* CStatusMgr::CreateStatus(int32_t lID)
{
    const ST_StatusInfo* pInfo = m_pScript ? m_pScript->FindStatus(lID) : nullptr;
    // An unknown id gives null without a log line here; only a failed Init is logged below.
    if (!pInfo)
        return nullptr;
    auto* pStatus = new CStatus;
    if (!pStatus->Init(pInfo)) {
        KX_ERROR(StatusLog::STATUS_CREATE, lID);
        delete pStatus;
        return nullptr;
    }
    return pStatus;
}

CEffect* CStatusMgr::NewEffect(int32_t lTypeID)
{
    // A type number without a case ends in default, and CreateEffect passes that null on.
    switch (static_cast<EffectType>(lTypeID)) {
    case EffectType::AddProp: return new CEffectAddProp;
    case EffectType::PushBack: return new CEffectPushBack;
    case EffectType::Landing: return new CEffectLanding;
    case EffectType::Uping: return new CEffectUping;
    case EffectType::AttBack: return new CEffectAttBack;
    case EffectType::RowStatus: return new CEffectRowStatus;
    case EffectType::TimeDie: return new CEffectTimeDie;
    case EffectType::Regenerate: return new CEffectRegenerate;
    case EffectType::ForbidSkill: return new CEffectForbidSkill;
    case EffectType::ForbidAI: return new CEffectForbidAI;
    case EffectType::BlockHit: return new CEffectBlockHit;
    case EffectType::ClearStatusFlag: return new CEffectClearStatusFlag;
    case EffectType::ClearStatus: return new CEffectClearStatus;
    case EffectType::ForbidAtt2: return new CEffectForbidAtt2;
    case EffectType::PreventDeath: return new CEffectPreventDeath;
    case EffectType::Summon: return new CEffectSummon;
    case EffectType::MakeMagicEle: return new CEffectMakeMagicEle;
    default: return nullptr;
    }
}

CEffect* CStatusMgr::CreateEffect(int32_t lID)
{
    const ST_EffectInfo* pInfo = m_pScript ? m_pScript->FindEffect(lID) : nullptr;
    if (!pInfo)
        return nullptr;
    CEffect* pEffect = NewEffect(pInfo->lTypeID);
    if (!pEffect)
        return nullptr;
    if (!pEffect->Init(pInfo)) {
        KX_ERROR(StatusLog::EFFECT_CREATE, lID);
        pEffect->Release();
        return nullptr;
    }
    return pEffect;
}

// The manager owns the pointer from here on and deletes it once per entry, so a status may be
// handed in only once.
void CStatusMgr::AddReleased(CStatus* pStatus)
{
    m_vecReleased.push_back(pStatus);
}

void CStatusMgr::OnTimer(int)
{
    DeleteReleased();
}

void CStatusMgr::DeleteReleased()
{
    // Taken out first: a status deleted here may release another, which waits for the next sweep.
    TFreeListVector<CStatus*> vecSweep;
    vecSweep.swap(m_vecReleased);
    for (CStatus*& pStatus : vecSweep) {
        delete pStatus;
        pStatus = nullptr;
    }
}
