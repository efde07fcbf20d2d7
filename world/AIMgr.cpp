/*
 * Makes AI objects by type. Skills and AI objects come from two tables of allocation functions,
 * which the constructor fills and the setters can change later; parts are chosen by a fixed switch
 * on the creature's kind. Callers receive new objects that the manager does not keep.
 */
#include "world/AIMgr.h"

#include "common/EngineGlobals.h"
#include "engine/Log.h"
#include "world/AIPart.h"
#include "world/AIPartMonster.h"
#include "world/AIObjGunShi.h"
#include "world/AISkill.h"
#include "world/AISkillZhaoHuanDL.h"
#include "world/AISkillZhaoHuanHB.h"
#include "world/Creature.h"
#include "world/EffectDefendSword.h"

CAIMgr* g_pAIMgr = new CAIMgr;

namespace {

template <typename Fn>
Fn SetEntry(std::unordered_map<int32_t, Fn>& table, int32_t lType, Fn pfnAlloc)
{
    auto it = table.find(lType);
    // Read before the table changes, since assigning overwrites the entry and erasing ends the
    // iterator.
    const Fn pfnOld = it != table.end() ? it->second : nullptr;
    // Null is never stored, so the create methods can call any entry they find. Clearing type 1
    // returns its old function, and creating type 1 then gives null.
    if (pfnAlloc)
        table[lType] = pfnAlloc;
    else if (it != table.end())
        table.erase(it);
    return pfnOld;
}

}  // namespace

CAIMgr::CAIMgr()
{
    // The cast gives the lambda the base return type, without which it would not convert to the
    // table's function pointer.
    SetAISkillClass(1, [] { return static_cast<CAISkill*>(new CAISkillZhaoHuanDL); });
    SetAISkillClass(2, [] { return static_cast<CAISkill*>(new CAISkillZhaoHuanHB); });
    SetAIObjClass(1, [] { return static_cast<CAIObj*>(new CAIObjGunShi); });
    SetAIObjClass(2, [] { return static_cast<CAIObj*>(new CEffectDefendSword); });
}

bool CAIMgr::Init()
{
    KX_LOG("[CAIMgr] Create...");
    KX_LOG("[CAIMgr] Over");
    return true;
}

IAIPart* CAIMgr::CreateAIPart(ICreature* pCreature)
{
    // The creature only decides the class; the new part is not given it here.
    if (!pCreature)
        return nullptr;
    switch (pCreature->GetKind()) {
    case ThingKind::Actor:
        return new CAIPartActor;
    case ThingKind::Monster:
        return new CAIPartMonster;
    default:
        return nullptr;
    }
}

CAIObj* CAIMgr::CreateAIObj(int32_t lType)
{
    auto it = m_AIObjClasses.find(lType);
    return it != m_AIObjClasses.end() ? it->second() : nullptr;
}

CAISkill* CAIMgr::CreateAISkill(int32_t lType)
{
    auto it = m_AISkillClasses.find(lType);
    CAISkill* pSkill = it != m_AISkillClasses.end() ? it->second() : nullptr;
    // The allocation function takes no argument, so the type is stored afterwards, also for a
    // replaced class.
    if (pSkill)
        pSkill->SetAISkillType(lType);
    return pSkill;
}

CAIMgr::AISkillAllocFn CAIMgr::SetAISkillClass(int32_t lType, AISkillAllocFn pfnAlloc)
{
    return SetEntry(m_AISkillClasses, lType, pfnAlloc);
}

CAIMgr::AIObjAllocFn CAIMgr::SetAIObjClass(int32_t lType, AIObjAllocFn pfnAlloc)
{
    return SetEntry(m_AIObjClasses, lType, pfnAlloc);
}
