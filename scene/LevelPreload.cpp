#include "scene/LevelPreload.h"

#include <algorithm>
#include <set>
#include <utility>

#include "combat/Effect.h"
#include "combat/SkillMgr.h"
#include "combat/SkillObj.h"
#include "combat/Status.h"
#include "combat/StatusInfo.h"
#include "combat/StatusMgr.h"
#include "combat/StatusMgrScript.h"
#include "engine/ResMgr.h"
#include "scene/SceneInfo.h"
#include "scene/SceneMgrControl.h"
#include "world/ConfigMgr.h"
#include "world/MonsterId.h"
#include "world/SkillKey.h"

namespace {

// The skill-object parameters that name a magic the object shows.
constexpr SkillObjParam::SkillObjParamId OBJ_MAGICS[] = {
    SkillObjParam::MagicIDRun,      SkillObjParam::MagicIDExplode,  SkillObjParam::MagicIDBeHit,
    SkillObjParam::MagicIDBeHelp,   SkillObjParam::Fly_TailMagicID, SkillObjParam::Fly_LeaveMagicID,
};

// Follows every id once: what a monster, a skill level, a status, an effect or a trap gives.
class CLevelWalk {
public:
    void Monster(int32_t lId)
    {
        if (lId <= 0 || !m_Monsters.insert(lId).second)
            return;
        const ST_MonsterInfo* pInfo = g_pConfigMgr->GetMonster(lId);
        if (!pInfo)
            return;
        // Read as the monster reads them: up to the first empty one.
        for (int32_t lStatus : pInfo->lStatus) {
            if (lStatus <= 0)
                break;
            Status(lStatus);
        }
        for (int32_t lKey : pInfo->lSkill) {
            if (lKey <= 0)
                break;
            Skill(lKey);
        }
        Monster(pInfo->lSplitId);
    }

    void Skill(int32_t lKey)
    {
        if (lKey <= 0 || !m_Skills.insert(lKey).second)
            return;
        const CSkill* pSkill = g_pSkillMgr->GetSkill(lKey);
        if (!pSkill)
            return;
        std::vector<int32_t> vec;
        for (SkillListId eList : {SkillList::SelfStatusID, SkillList::StatusIDBad, SkillList::StatusIDHelp}) {
            pSkill->GetParamVec(eList, vec);
            Statuses(vec);
        }
        pSkill->GetParamVec(SkillList::EffectList, vec);
        for (int32_t lEffect : vec)
            Effect(lEffect);
        pSkill->GetParamVec(SkillList::SummonMst, vec);
        for (int32_t lMonster : vec)
            Monster(lMonster);
        // A passive's records may add statuses to the skills they change.
        pSkill->GetParamVec(SkillList::SkillAddEffList, vec);
        for (int32_t lRecord : vec) {
            const CSkillEnhance* pEnhance = g_pSkillMgr->GetSkillAddEff(lRecord);
            if (!pEnhance)
                continue;
            for (SkillListId eList : {SkillList::SelfStatusID, SkillList::StatusIDBad, SkillList::StatusIDHelp}) {
                std::vector<int32_t> vecAdded;
                pEnhance->ApplyVec(ST_SkillVecChangeType_Table[eList], vecAdded);
                Statuses(vecAdded);
            }
        }
        const ST_SkillObjInfo* pObj = g_pSkillMgr->GetSkillObjInfo(pSkill->GetParam(SkillParam::SkillObjID));
        if (!pObj)
            return;
        Trap(pObj->lParam[SkillObjParam::TrapID]);
        // The object's own pictures, and those a passive's records put in their place.
        pSkill->GetParamVec(SkillList::SkillObjAddEffList, vec);
        for (SkillObjParam::SkillObjParamId eParam : OBJ_MAGICS) {
            const int32_t lBase = pObj->lParam[eParam];
            m_Magics.insert(lBase);
            for (int32_t lRecord : vec) {
                const CSkillEnhance* pEnhance = g_pSkillMgr->GetSkillObjAddEff(lRecord);
                int32_t lChanged = lBase;
                if (pEnhance)
                    pEnhance->Apply(ST_SkillObjChangeType_Table[eParam], lChanged);
                m_Magics.insert(lChanged);
            }
        }
    }

    // Every level the skill has: a hero's are trained in the battle.
    void SkillLevels(int32_t lId)
    {
        if (lId <= 0 || lId >= CSkillMgr::MAX_SKILL_ID)
            return;
        const int32_t lLevels = g_pSkillMgr->GetSkillLvNum(lId);
        for (int32_t lLv = 1; lLv <= lLevels; ++lLv)
            Skill(MakeSkillKey(lId, lLv));
    }

    void Status(int32_t lId)
    {
        if (lId <= 0 || !m_Statuses.insert(lId).second)
            return;
        const ST_StatusInfo* pInfo = StatusScript() ? StatusScript()->FindStatus(lId) : nullptr;
        if (!pInfo)
            return;
        m_Found.push_back(lId);
        m_Views.insert(pInfo->lLightEffect);
        for (int32_t lEffect : pInfo->vecEffect)
            Effect(lEffect);
        Statuses(pInfo->vecHideStatus);
    }

    void Statuses(const std::vector<int32_t>& vec)
    {
        for (int32_t lId : vec)
            Status(lId);
    }

    void Effect(int32_t lId)
    {
        if (lId <= 0 || !m_Effects.insert(lId).second)
            return;
        const ST_EffectInfo* pInfo = StatusScript() ? StatusScript()->FindEffect(lId) : nullptr;
        if (!pInfo)
            return;
        const std::vector<int32_t>& v = pInfo->vecParams;
        switch (static_cast<EffectType>(pInfo->lTypeID)) {
        case EffectType::RowStatus:
            if (!v.empty())
                Status(v[0]);
            break;
        case EffectType::Summon:
            if (v.size() > 3)
                Monster(v[3]);
            if (v.size() > 4)
                Status(v[4]);
            break;
        default:
            break;
        }
    }

    void Trap(int32_t lId)
    {
        if (lId <= 0 || !m_Traps.insert(lId).second)
            return;
        const ST_TrapInfo* pTrap = g_pConfigMgr->GetTrap(lId);
        if (!pTrap)
            return;
        for (int32_t i = 0; i < pTrap->lBadStatusCount && i < TRAP_STATUSES; ++i)
            Status(pTrap->lBadStatus[i]);
        for (int32_t i = 0; i < pTrap->lHelpStatusCount && i < TRAP_STATUSES; ++i)
            Status(pTrap->lHelpStatus[i]);
    }

    // The status views met, as the creature views are told them.
    const std::set<int32_t>& GetViews() const { return m_Views; }
    // The skill objects' magic ids, 0 and other non-ids among them.
    const std::set<int32_t>& GetMagics() const { return m_Magics; }
    // The statuses met that have their records.
    std::vector<int32_t> GetStatuses() const
    {
        std::vector<int32_t> vec = m_Found;
        std::sort(vec.begin(), vec.end());
        return vec;
    }

private:
    // None before start-up has read the status tables.
    static const CStatusMgrScript* StatusScript() { return g_pStatusMgr->GetScript(); }

    std::set<int32_t> m_Monsters, m_Skills, m_Statuses, m_Effects, m_Traps, m_Views, m_Magics;
    std::vector<int32_t> m_Found;
};

// Groups of a monster, its positions and 0.
void WalkPreview(const std::vector<int32_t>& vPreview, CLevelWalk& walk)
{
    bool bMonsterNext = true;
    for (int32_t lValue : vPreview) {
        if (bMonsterNext)
            walk.Monster(lValue);
        bMonsterNext = lValue == 0;
    }
}

// Groups of a class, a column, a row, skill keys and 0.
void WalkHeroList(const std::vector<int32_t>& vHeroes, CLevelWalk& walk)
{
    size_t i = 0;
    while (i + 3 <= vHeroes.size()) {
        i += 3;
        for (; i < vHeroes.size() && vHeroes[i] > 0; ++i)
            walk.Skill(vHeroes[i]);
        ++i;
    }
}

}  // namespace

CLevelPreload::SFound CLevelPreload::Find(const SceneInfo& scene)
{
    CLevelWalk walk;
    if (const CageInfo* pCage = scene.m_pCage) {
        walk.Monster(pCage->m_lEndMonster);
        for (int32_t lMonster : pCage->m_setMonsters)
            walk.Monster(lMonster);
        for (const SubCageInfo& sub : pCage->m_vSubCages)
            for (const CageMonsterInfo& mst : sub.m_vMonsters)
                walk.Monster(mst.m_lMonsterId);
    }
    WalkPreview(scene.m_vPreview, walk);
    WalkHeroList(scene.m_vHeroes, walk);
    for (int32_t lClass = 0; lClass < HERO_CLASSES; ++lClass) {
        const ST_ActorInfo* pActor = g_pConfigMgr->GetActor(lClass);
        if (!pActor)
            continue;
        walk.Skill(pActor->lFirstSkill);
        for (int32_t lSkill : pActor->lSkills)
            walk.SkillLevels(lSkill);
    }
    // What the game itself sets down or sends on any level.
    walk.Monster(ToInt(MonsterId::FifthSummon));
    walk.Monster(ToInt(MonsterId::PackWolf));
    walk.Monster(ToInt(MonsterId::ShowRiser));
    walk.Monster(ToInt(MonsterId::ShowLeader));
    walk.Status(CSceneMgrControl::SHOW_LEAVE_STATUS);
    walk.Status(CSceneMgrControl::ARRIVAL_STATUS);
    if (!scene.m_bNoGate) {
        walk.Monster(ToInt(MonsterId::Gate));
        walk.Skill(ToInt(SkillKey::GateBlade));
    }

    std::set<int32_t> candidates = walk.GetMagics();
    for (int32_t lView : walk.GetViews()) {
        int nMagic = 0;
        if (IResNode* pNode = g_ResLoader.GetStatusViewNode(lView))
            pNode->GetInt("MagicID", &nMagic, 0);
        candidates.insert(nMagic);
    }
    SFound found;
    // A magic without its node shows nothing; a larger id is no picture's.
    for (int32_t lMagic : candidates)
        if (lMagic > 0 && lMagic < MAX_RES_ID && g_ResLoader.GetMagicNode(lMagic))
            found.vMagics.push_back(lMagic);
    found.vStatuses = walk.GetStatuses();
    return found;
}

void CLevelPreload::Hold(const SceneInfo& scene)
{
    const SFound found = Find(scene);
    std::vector<CHeldRes<CAni>> vHeld;
    for (int32_t lMagic : found.vMagics) {
        CHeldRes<CAni>& held = vHeld.emplace_back();
        held.Take(&CResLoader::GetMagicAni, lMagic, lMagic + RESKEY_MAGIC);
    }
    Drop();
    m_vHeld = std::move(vHeld);
    // Made and dropped before it starts, so nothing hears of it; its blocks wait in the free
    // lists for the first one a battle gives.
    for (int32_t lStatus : found.vStatuses)
        delete g_pStatusMgr->CreateStatus(lStatus);
}

void CLevelPreload::Drop()
{
    for (CHeldRes<CAni>& held : m_vHeld)
        held.Drop();
    m_vHeld.clear();
}
