// The AI manager: AI parts, AI skills and AI objects. AI skills and objects come from tables
// by type: AI skill 1 the guards, 2 the formations; AI object 1 the rusher, 2 the gate sword.
#pragma once
#include <cstdint>
#include <unordered_map>

class CAIObj;
class CAISkill;
class IAIPart;
class ICreature;

class CAIMgr {
public:
    using AISkillAllocFn = CAISkill* (*)();
    using AIObjAllocFn = CAIObj* (*)();

    CAIMgr();
    virtual ~CAIMgr() = default;

    bool Init();
    // Heroes and monsters have one; any other thing gets null. Not yet created.
    IAIPart* CreateAIPart(ICreature* pCreature);
    // Null for a type without a class.
    CAIObj* CreateAIObj(int32_t lType);
    // With its type stored; null for a type without a class.
    CAISkill* CreateAISkill(int32_t lType);

    // Null clears the entry; returns the entry it replaced.
    AISkillAllocFn SetAISkillClass(int32_t lType, AISkillAllocFn pfnAlloc);
    AIObjAllocFn SetAIObjClass(int32_t lType, AIObjAllocFn pfnAlloc);

private:
    std::unordered_map<int32_t, AISkillAllocFn> m_AISkillClasses;
    std::unordered_map<int32_t, AIObjAllocFn> m_AIObjClasses;
};

extern CAIMgr* g_pAIMgr;
