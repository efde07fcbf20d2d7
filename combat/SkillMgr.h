// The skill manager: skill scripts, the skill-object factory and the hit queue.
#pragma once
#include <cstdint>
#include <unordered_map>

#include "combat/SkillObjStart.h"

class CSkill;
class ICreature;
class ISkillPart;

class CSkillMgr {
public:
    bool Init();
    // True while a cut-scene skill holds the world still.
    bool IsPause() const { return m_lPause > 0; }

    // The level class of a ProgramType, for the Skill.res reader; null outside 0..3.
    static CSkill* CreateSkill(int32_t lProgramType);
    // The creature's skill part; null while there are no skill parts.
    ISkillPart* CreateSkillPart(ICreature* pCreature);

    // Created but not started: null for an id without a record, a Type without a class, or a
    // refused Create. The caller starts it and destroys it when the start fails.
    ISkillObj* CreateSkillObj(int32_t lSkillObjID);
    // The skill-object classes by Type; the entry given back is the one replaced.
    using SkillObjAllocFn = ISkillObj* (*)();
    static SkillObjAllocFn SetSkillObjClass(int32_t lType, SkillObjAllocFn fn);
    // SkillObj.res records by id, filled by the script reader.
    void SetSkillObjInfo(int32_t lID, ST_SkillObjInfo info);
    const ST_SkillObjInfo* GetSkillObjInfo(int32_t lID) const;
    void ClearSkillObjInfo() { m_mapSkillObj.clear(); }

private:
    int m_lPause = 0;
    std::unordered_map<int32_t, ST_SkillObjInfo> m_mapSkillObj;
};

extern CSkillMgr* g_pSkillMgr;
