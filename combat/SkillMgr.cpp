/*
 * Keeps the loaded skills and enhancements in tables by id, answers lookups by key or level, and
 * passes hits on to the hit queue. Init builds the script reader and the queue, and the reader
 * fills the tables back through the Register and Add methods. Once both succeed the manager sets
 * itself as the four hosts through which outside code reaches it; the destructor puts the null
 * hosts back. Lists are in level order, so level n sits at place n-1, and lookups answer null or 0
 * for ids and levels that are not loaded.
 */
#include "combat/SkillMgr.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "combat/MapCastData.h"
#include "combat/Skill.h"
#include "combat/SkillHitQueue.h"
#include "combat/SkillHitRecord.h"
#include "combat/SkillMgrScript.h"
#include "combat/SkillParam.h"
#include "common/EngineGlobals.h"
#include "engine/Log.h"
#include "world/ConfigMgr.h"
#include "world/SkillKey.h"

CSkillMgr* g_pSkillMgr = new CSkillMgr;

// The host pointers are reset before the members go, so a call through them no longer lands here.
// Each is compared with this first, so that a host registered by someone else stays in place.
// Without an Init both members are null, and deleting null does nothing.
CSkillMgr::~CSkillMgr()
{
    if (g_pViewSkillHost == this)
        g_pViewSkillHost = GetNullViewSkillHost();
    if (g_pSkillPartHost == this)
        g_pSkillPartHost = GetNullSkillPartHost();
    if (g_pHitHost == this)
        g_pHitHost = GetNullHitHost();
    if (g_pSkillCastHost == this)
        g_pSkillCastHost = GetNullSkillCastHost();
    delete m_pHitQueue;
    delete m_pScript;
}

// The levels stay loaded. The list entries need no null check because Add drops null pointers.
void CSkillMgr::ReleaseIcons()
{
    for (const auto& pLevels : m_pSkillLv)
        if (pLevels)
            for (const std::unique_ptr<CSkill>& pSkill : *pLevels)
                pSkill->ReleaseIcon();
}

bool CSkillMgr::Init()
{
    KX_LOG("[CSkillMgr] Create...");
    // A queue from an earlier start may still hold a timer; its destructor takes it off.
    delete m_pHitQueue;
    delete m_pScript;
    // The readers refuse an id that is already registered, so the tables must be empty before a
    // second load.
    ClearScripts();
    m_pScript = new CSkillMgrScript(*this);
    m_pHitQueue = new CSkillHitQueue;
    // The loader has logged which file failed; a half-read manager is never used.
    if (!m_pScript->LoadScript())
        return false;
    if (!m_pHitQueue->Start())
        return false;
    // Set last, so a failed load or queue start does not register this manager.
    g_pViewSkillHost = this;
    g_pSkillPartHost = this;
    g_pHitHost = this;
    g_pSkillCastHost = this;
    KX_LOG("[CSkillMgr] Over");
    return true;
}

// The views ask by the parameter numbers they know.
static_assert(SKILL_PARAM_VIEW_ACT_ID == SkillParam::ViewActID);
static_assert(SKILL_PARAM_NO_SHOW_ACT == SkillParam::NoShowAct);
static_assert(SKILL_PARAM_VIEW_BLADE == SkillParam::ViewBlade);
static_assert(SKILL_PARAM_ATTACK_NUM == SkillParam::AttackNum);

int32_t CSkillMgr::GetSkillParam(CSkill* pSkill, int32_t lParam, const SActHitData* pHitData)
{
    return pSkill ? pSkill->GetParam(lParam, pHitData) : 0;
}

const SActSkillData* CSkillMgr::GetViewActFrame(CSkill* pSkill)
{
    return pSkill ? &pSkill->GetViewActFrame() : nullptr;
}

bool CSkillMgr::Fire(CSkill* pSkill, SActAttackData* pAttack)
{
    return pSkill && pSkill->Fire(pAttack);
}

void CSkillMgr::QueueHit(IMapThing* pTarget, const CSkillHitRecord* pRecord)
{
    if (m_pHitQueue)
        m_pHitQueue->Push(pTarget, pRecord);
}

// Things below combat read the damage out of the Hit event by these.
static_assert(sizeof(CSkillHitRecord) == HIT_EVT_SIZE);
static_assert(offsetof(CSkillHitRecord, m_llDamage) == HIT_EVT_DAMAGE_AT);

void CSkillMgr::QueueTrapHit(IMapThing* pTarget, const ST_TrapInfo& trap)
{
    CSkillHitRecord rec;
    rec.m_lCamp = trap.lCamp;
    rec.m_llDamage = trap.lDamage;
    rec.m_lDamCoeffient = trap.lDamageCoeff;
    // A negative count becomes 0 and gives an empty span; unclamped it would turn into a huge
    // size.
    rec.SetBadStatus(std::span<const int32_t>(trap.lBadStatus, std::clamp(trap.lBadStatusCount, 0, TRAP_STATUSES)));
    rec.SetHelpStatus(std::span<const int32_t>(trap.lHelpStatus, std::clamp(trap.lHelpStatusCount, 0, TRAP_STATUSES)));
    QueueHit(pTarget, &rec);
}

bool CSkillMgr::CastPlayerSkill(int32_t lSkillKey, int32_t lGateUID, CrtCamp eCamp, const POINT& ptTile)
{
    // A key whose id or level is not loaded ends here with false.
    CSkill* pSkill = GetSkill(lSkillKey);
    if (!pSkill)
        return false;
    SMapCastData cast{pSkill, lGateUID, static_cast<int32_t>(eCamp), ptTile.x, ptTile.y};
    return pSkill->CastByPlayer(&cast);
}

void CSkillMgr::QueueCampHit(IMapThing* pTarget, CrtCamp eCamp, int64_t llDamage)
{
    CSkillHitRecord rec;
    rec.m_lCamp = static_cast<int32_t>(eCamp);
    rec.m_llDamage = llDamage;
    QueueHit(pTarget, &rec);
}

void CSkillMgr::SetPause(bool bPause)
{
    // Two pauses and one release leave 1, so the world stays held. The count changes before the
    // hook runs, so the hook sees the new IsPause.
    m_lPause += bPause ? 1 : -1;
    if (m_pfnPauseHook)
        m_pfnPauseHook();
}

namespace {

bool IsScriptID(int32_t lID)
{
    return lID >= 1 && lID < CSkillMgr::MAX_SKILL_ID;
}

// An id already present loses its old list with everything in it; the readers test the matching
// Has method first.
template <typename T>
bool Register(std::unique_ptr<std::vector<std::unique_ptr<T>>> (&table)[CSkillMgr::MAX_SKILL_ID], int32_t lID)
{
    if (!IsScriptID(lID))
        return false;
    table[lID] = std::make_unique<std::vector<std::unique_ptr<T>>>();
    return true;
}

template <typename T>
void Add(std::unique_ptr<std::vector<std::unique_ptr<T>>> (&table)[CSkillMgr::MAX_SKILL_ID], int32_t lID, T* p)
{
    // Ownership is taken before the tests, so a pointer refused for a bad or unregistered id is
    // deleted here and the caller must not use it again.
    std::unique_ptr<T> owned(p);
    if (IsScriptID(lID) && table[lID] && owned)
        table[lID]->push_back(std::move(owned));
}

// The line names the kind of record; the key goes in its place.
CSkillEnhance* FindEnhance(const std::unique_ptr<std::vector<std::unique_ptr<CSkillEnhance>>> (&table)[CSkillMgr::MAX_SKILL_ID],
                           int32_t lKey, const char* szLine)
{
    const int32_t lMain = SkillIdOfKey(lKey);
    const int32_t lLv = SkillLvOfKey(lKey);
    if (!IsScriptID(lMain)) {
        KX_ERROR(szLine, lKey);
        return nullptr;
    }
    if (!table[lMain])
        return nullptr;
    // With three levels stored, level 3 gives entry 2 and level 4 is logged. An id without a list
    // has already returned null above, with no line in the log.
    if (lLv < 1 || lLv > static_cast<int32_t>(table[lMain]->size())) {
        KX_ERROR(szLine, lKey);
        return nullptr;
    }
    return (*table[lMain])[lLv - 1].get();
}

// 获取技能增强效果失败 %d
constexpr const char GET_ADD_EFF[] = "\xbb\xf1\xc8\xa1\xbc\xbc\xc4\xdc\xd4\xf6\xc7\xbf\xd0\xa7\xb9\xfb\xca\xa7\xb0\xdc %d";
// 获取技能实体增强效果失败 %d
constexpr const char GET_OBJ_ADD_EFF[] =
    "\xbb\xf1\xc8\xa1\xbc\xbc\xc4\xdc\xca\xb5\xcc\xe5\xd4\xf6\xc7\xbf\xd0\xa7\xb9\xfb\xca\xa7\xb0\xdc %d";

}  // namespace

int32_t CSkillMgr::GetSkillLvNum(int32_t lID) const
{
    if (!IsScriptID(lID) || !m_pSkillLv[lID])
        return 0;
    return static_cast<int32_t>(m_pSkillLv[lID]->size());
}

CSkill* CSkillMgr::GetSkillByLv(int32_t lID, int32_t lLv) const
{
    // GetSkillLvNum gives 0 for a bad or unregistered id, so the range test also guards the table
    // access below.
    const int32_t lNum = GetSkillLvNum(lID);
    if (lLv < 1 || lLv > lNum)
        return nullptr;
    return (*m_pSkillLv[lID])[lLv - 1].get();
}

CSkillEnhance* CSkillMgr::GetSkillAddEff(int32_t lKey) const
{
    return FindEnhance(m_pSkillAddEff, lKey, GET_ADD_EFF);
}

CSkillEnhance* CSkillMgr::GetSkillObjAddEff(int32_t lKey) const
{
    return FindEnhance(m_pSkillObjAddEff, lKey, GET_OBJ_ADD_EFF);
}

bool CSkillMgr::HasSkillLv(int32_t lID) const
{
    return IsScriptID(lID) && m_pSkillLv[lID];
}

bool CSkillMgr::RegisterSkillLv(int32_t lID)
{
    return Register(m_pSkillLv, lID);
}

void CSkillMgr::AddSkillLv(int32_t lID, CSkill* pSkill)
{
    Add(m_pSkillLv, lID, pSkill);
}

bool CSkillMgr::HasSkillAddEff(int32_t lID) const
{
    return IsScriptID(lID) && m_pSkillAddEff[lID];
}

bool CSkillMgr::RegisterSkillAddEff(int32_t lID)
{
    return Register(m_pSkillAddEff, lID);
}

void CSkillMgr::AddSkillAddEff(int32_t lID, CSkillEnhance* pEnhance)
{
    Add(m_pSkillAddEff, lID, pEnhance);
}

bool CSkillMgr::HasSkillObjAddEff(int32_t lID) const
{
    return IsScriptID(lID) && m_pSkillObjAddEff[lID];
}

bool CSkillMgr::RegisterSkillObjAddEff(int32_t lID)
{
    return Register(m_pSkillObjAddEff, lID);
}

void CSkillMgr::AddSkillObjAddEff(int32_t lID, CSkillEnhance* pEnhance)
{
    Add(m_pSkillObjAddEff, lID, pEnhance);
}

// Destroys the skills and enhancements themselves, so pointers the getters handed out are dead
// afterwards.
void CSkillMgr::ClearScripts()
{
    for (int32_t i = 0; i < MAX_SKILL_ID; ++i) {
        m_pSkillLv[i].reset();
        m_pSkillAddEff[i].reset();
        m_pSkillObjAddEff[i].reset();
    }
    m_mapSkillObj.clear();
}
