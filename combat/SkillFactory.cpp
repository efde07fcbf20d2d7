// The skill manager's factories: a class of level by ProgramType, a skill part by the kind of
// creature, a class of skill object by the Type of its record. Object classes fill the Type
// table as they come; an empty entry (Type 3 has none) makes nothing.
#include <array>

#include "combat/Skill.h"
#include "combat/SkillMgr.h"
#include "combat/SkillObjCharge.h"
#include "combat/SkillObjDevil.h"
#include "combat/SkillObjFly.h"
#include "combat/SkillObjGeneric.h"
#include "combat/SkillObjJiFei.h"
#include "combat/SkillObjMap.h"
#include "combat/SkillObjMapShenShou.h"
#include "combat/SkillObjPullFly.h"
#include "combat/SkillObjSummon.h"
#include "combat/SkillPartActor.h"
#include "combat/SkillPartMonster.h"
#include "world/Creature.h"

namespace {

constexpr int32_t SKILL_OBJ_TYPES = 103;  // Types 0..102

// One instance per class gives the table function pointers of a single type; the new object still
// needs its Create.
template <class T>
ISkillObj* MakeSkillObj()
{
    return new T;
}

// One table serves the whole program rather than each manager, and it is writable so that
// SetSkillObjClass can swap entries. The braces start every entry at null, so Types not listed,
// such as 11 to 49, begin empty.
std::array<CSkillMgr::SkillObjAllocFn, SKILL_OBJ_TYPES> s_SkillObjClass = [] {
    std::array<CSkillMgr::SkillObjAllocFn, SKILL_OBJ_TYPES> table{};
    table[0] = MakeSkillObj<CSkillObjGeneric>;
    table[1] = MakeSkillObj<CSkillObjFlyLine>;
    table[2] = MakeSkillObj<CSkillObjFlyTrack>;
    table[4] = MakeSkillObj<CSkillObjCongFeng>;
    table[5] = MakeSkillObj<CSkillObjPullFly>;
    table[6] = MakeSkillObj<CSkillObjZhaoHuanZH>;
    table[7] = MakeSkillObj<CSkillObjSummon>;
    table[8] = MakeSkillObj<CSkillObjCongJi>;
    table[9] = MakeSkillObj<CSkillObjZhaoHuanGS>;
    table[10] = MakeSkillObj<CSkillObjJiFei>;
    table[50] = MakeSkillObj<CSkillObjDevilHuZhao>;
    table[51] = MakeSkillObj<CSkillObjDevilFengShen>;
    table[52] = MakeSkillObj<CSkillObjCongJi2>;
    table[53] = MakeSkillObj<CSkillObjDevilLeiDian>;
    table[54] = MakeSkillObj<CSkillObjDevilGeneric>;
    table[99] = MakeSkillObj<CSkillObjMapDefendSword>;
    table[100] = MakeSkillObj<CSkillObjMapShenShou>;
    table[101] = MakeSkillObj<CSkillObjMapGeneric>;
    table[102] = MakeSkillObj<CSkillObjMapLangQun>;
    return table;
}();

}  // namespace

// Both active program types share one class. An unknown type gives nullptr, so the result needs a
// check before use.
CSkill* CSkillMgr::CreateSkill(int32_t lProgramType)
{
    switch (lProgramType) {
    case SKILL_PROGRAM_ACTIVE_BASIC:
    case SKILL_PROGRAM_ACTIVE:
        return new CSkillActive;
    case SKILL_PROGRAM_PASSIVE:
        return new CSkillPassive;
    case SKILL_PROGRAM_PLAYER:
        return new CSkillPlayer;
    default:
        return nullptr;
    }
}

// A null creature, or one that is neither Actor nor Monster, gets no part.
ISkillPart* CSkillMgr::CreateSkillPart(ICreature* pCreature)
{
    if (!pCreature)
        return nullptr;
    switch (pCreature->GetKind()) {
    case ThingKind::Actor:
        return new CSkillPartActor;
    case ThingKind::Monster:
        return new CSkillPartMonster;
    default:
        return nullptr;
    }
}

// Hands over the part from CreateSkillPart as its ICreaturePart base.
ICreaturePart* CSkillMgr::NewSkillPart(ICreature* pCreature)
{
    return CreateSkillPart(pCreature);
}

// Returns the entry it replaces, so the caller can put it back later. A null result has two
// meanings: the Type was out of range, or its entry was empty. Passing null empties the entry, and
// CreateSkillObj then makes nothing for that Type.
CSkillMgr::SkillObjAllocFn CSkillMgr::SetSkillObjClass(int32_t lType, SkillObjAllocFn fn)
{
    if (lType < 0 || lType >= SKILL_OBJ_TYPES)
        return nullptr;
    SkillObjAllocFn old = s_SkillObjClass[static_cast<size_t>(lType)];
    s_SkillObjClass[static_cast<size_t>(lType)] = fn;
    return old;
}

// A later record under the same ID replaces the earlier one.
void CSkillMgr::SetSkillObjInfo(int32_t lID, ST_SkillObjInfo info)
{
    m_mapSkillObj[lID] = std::move(info);
}

// The pointer leads into the manager's own map, so the caller must not free it; nullptr means no
// record has that ID.
const ST_SkillObjInfo* CSkillMgr::GetSkillObjInfo(int32_t lID) const
{
    auto it = m_mapSkillObj.find(lID);
    return it != m_mapSkillObj.end() ? &it->second : nullptr;
}

ISkillObj* CSkillMgr::CreateSkillObj(int32_t lSkillObjID)
{
    const ST_SkillObjInfo* pInfo = GetSkillObjInfo(lSkillObjID);
    if (!pInfo)
        return nullptr;
    const int32_t lType = pInfo->lParam[SKILL_OBJ_PARAM_TYPE];
    // The Type is data from the record, so its range must be tested before it indexes the table:
    // 103 stops at the range test, 20 at its entry while that is empty.
    if (lType < 0 || lType >= SKILL_OBJ_TYPES || !s_SkillObjClass[static_cast<size_t>(lType)])
        return nullptr;
    ISkillObj* pObj = s_SkillObjClass[static_cast<size_t>(lType)]();
    if (!pObj)
        return nullptr;
    // An object that fails Create is destroyed here, so the caller receives either a created
    // object, still to be started, or nullptr.
    if (!pObj->Create(pInfo, static_cast<int32_t>(sizeof(*pInfo)))) {
        IMapThing::Destroy(pObj);
        return nullptr;
    }
    return pObj;
}
