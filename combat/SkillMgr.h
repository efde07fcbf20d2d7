// The skill manager: skill scripts, the skill-object factory and the hit queue.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "combat/Skill.h"
#include "combat/SkillEnhance.h"
#include "combat/SkillObjStart.h"
#include "display/ViewSkillHost.h"
#include "world/CreaturePartHost.h"
#include "world/HitHost.h"
#include "world/SkillCastHost.h"
#include "world/SkillKey.h"

class ICreature;
class CSkillHitQueue;
class CSkillHitRecord;
class CSkillMgrScript;
class IMapThing;
class ISkillPart;

// The views reach the skills they show through this manager, creatures their skill parts,
// things that hit on their own the hit queue, and a gate's sword the player's map skill.
class CSkillMgr : public IViewSkillHost, public ISkillPartHost, public IHitHost, public ISkillCastHost {
public:
    // Sets the frame's time-axis speeds again; the app registers it, since it sits above us.
    using PauseHookFn = void (*)();

    CSkillMgr() = default;
    virtual ~CSkillMgr();
    CSkillMgr(const CSkillMgr&) = delete;
    CSkillMgr& operator=(const CSkillMgr&) = delete;

    // Reads the five skill files and starts the hit queue; false when a file fails, after the
    // line naming it. A second call reads every file afresh and starts a fresh queue on the world
    // axis of the moment.
    bool Init();
    // Every skill's icon back to the skill host, before the interface that made them goes.
    void ReleaseIcons();
    CSkillMgrScript* GetScript() const { return m_pScript; }

    int32_t GetSkillParam(CSkill* pSkill, int32_t lParam, const SActHitData* pHitData) override;
    const SActSkillData* GetViewActFrame(CSkill* pSkill) override;
    bool Fire(CSkill* pSkill, SActAttackData* pAttack) override;

    // The queue copies the record; null targets or records are ignored.
    void QueueHit(IMapThing* pTarget, const CSkillHitRecord* pRecord);
    CSkillHitQueue* GetHitQueue() const { return m_pHitQueue; }
    // A trap's hit: the record's camp, damage (none when its cell was empty), factor and statuses.
    void QueueTrapHit(IMapThing* pTarget, const ST_TrapInfo& trap) override;
    // A hit carrying only a camp and a damage (a hostile magic element landing).
    void QueueCampHit(IMapThing* pTarget, CrtCamp eCamp, int64_t llDamage) override;
    bool CastPlayerSkill(int32_t lSkillKey, int32_t lGateUID, CrtCamp eCamp, const POINT& ptTile) override;

    // Counted: each true is given back by a false. The speeds are set again at once.
    void SetPause(bool bPause);
    // True while a cut-scene skill holds the world still.
    bool IsPause() const { return m_lPause > 0; }
    void SetPauseHook(PauseHookFn pfnHook) { m_pfnPauseHook = pfnHook; }

    // The level class of a ProgramType, for the Skill.res reader; null outside 0..3.
    static CSkill* CreateSkill(int32_t lProgramType);
    // Heroes and monsters have one; any other thing gets null. Not yet created.
    ISkillPart* CreateSkillPart(ICreature* pCreature);
    ICreaturePart* NewSkillPart(ICreature* pCreature) override;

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

    // Skill ids and enhancement main ids run 1..999.
    static constexpr int32_t MAX_SKILL_ID = 1000;
    int32_t GetSkillLvNum(int32_t lID) const;
    CSkill* GetSkillFirstLv(int32_t lID) const { return GetSkillByLv(lID, 1); }
    CSkill* GetSkillByLv(int32_t lID, int32_t lLv) const;
    CSkill* GetSkill(int32_t lKey) const { return GetSkillByLv(SkillIdOfKey(lKey), SkillLvOfKey(lKey)); }
    CSkillEnhance* GetSkillAddEff(int32_t lKey) const;
    CSkillEnhance* GetSkillObjAddEff(int32_t lKey) const;

    // Filled by the script reader, in level order. Registering gives an empty list; false for an
    // id outside 1..999. The manager owns what is added.
    bool HasSkillLv(int32_t lID) const;
    bool RegisterSkillLv(int32_t lID);
    void AddSkillLv(int32_t lID, CSkill* pSkill);
    bool HasSkillAddEff(int32_t lID) const;
    bool RegisterSkillAddEff(int32_t lID);
    void AddSkillAddEff(int32_t lID, CSkillEnhance* pEnhance);
    bool HasSkillObjAddEff(int32_t lID) const;
    bool RegisterSkillObjAddEff(int32_t lID);
    void AddSkillObjAddEff(int32_t lID, CSkillEnhance* pEnhance);
    // Forgets every level and record read, for a fresh load.
    void ClearScripts();

private:
    CSkillMgrScript* m_pScript = nullptr;
    CSkillHitQueue* m_pHitQueue = nullptr;
    int m_lPause = 0;
    PauseHookFn m_pfnPauseHook = nullptr;
    std::unordered_map<int32_t, ST_SkillObjInfo> m_mapSkillObj;
    // Per id; null until the reader registers the id.
    std::unique_ptr<std::vector<std::unique_ptr<CSkill>>> m_pSkillLv[MAX_SKILL_ID];
    std::unique_ptr<std::vector<std::unique_ptr<CSkillEnhance>>> m_pSkillAddEff[MAX_SKILL_ID];
    std::unique_ptr<std::vector<std::unique_ptr<CSkillEnhance>>> m_pSkillObjAddEff[MAX_SKILL_ID];
};

extern CSkillMgr* g_pSkillMgr;
