// The skill manager: skill scripts, the skill-object factory and the hit queue.
#pragma once
#include <cstdint>
#include <unordered_map>

#include "combat/SkillObjStart.h"
#include "display/ViewSkillHost.h"

class CSkill;
class ICreature;
class CSkillHitQueue;
class CSkillHitRecord;
class IMapThing;
class ISkillPart;

// The views reach the skills they show through this manager.
class CSkillMgr : public IViewSkillHost {
public:
    // Sets the frame's time-axis speeds again; the app registers it, since it sits above us.
    using PauseHookFn = void (*)();

    CSkillMgr() = default;
    virtual ~CSkillMgr();
    CSkillMgr(const CSkillMgr&) = delete;
    CSkillMgr& operator=(const CSkillMgr&) = delete;

    // A second call starts a fresh hit queue on the world axis of the moment.
    bool Init();

    int32_t GetSkillParam(CSkill* pSkill, int32_t lParam, const SActHitData* pHitData) override;
    const SActSkillData* GetViewActFrame(CSkill* pSkill) override;
    bool Fire(CSkill* pSkill, SActAttackData* pAttack) override;

    // The queue copies the record; null targets or records are ignored.
    void QueueHit(IMapThing* pTarget, const CSkillHitRecord* pRecord);
    CSkillHitQueue* GetHitQueue() const { return m_pHitQueue; }

    // Counted: each true is given back by a false. The speeds are set again at once.
    void SetPause(bool bPause);
    // True while a cut-scene skill holds the world still.
    bool IsPause() const { return m_lPause > 0; }
    void SetPauseHook(PauseHookFn pfnHook) { m_pfnPauseHook = pfnHook; }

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
    CSkillHitQueue* m_pHitQueue = nullptr;
    int m_lPause = 0;
    PauseHookFn m_pfnPauseHook = nullptr;
    std::unordered_map<int32_t, ST_SkillObjInfo> m_mapSkillObj;
};

extern CSkillMgr* g_pSkillMgr;
