// The skill manager: skill scripts, the skill-object factory and the hit queue.
#pragma once

class CSkillHitQueue;
class CSkillHitRecord;
class IMapThing;

class CSkillMgr {
public:
    // Sets the frame's time-axis speeds again; the app registers it, since it sits above us.
    using PauseHookFn = void (*)();

    CSkillMgr() = default;
    virtual ~CSkillMgr();
    CSkillMgr(const CSkillMgr&) = delete;
    CSkillMgr& operator=(const CSkillMgr&) = delete;

    // A second call starts a fresh hit queue on the world axis of the moment.
    bool Init();

    // The queue copies the record; null targets or records are ignored.
    void QueueHit(IMapThing* pTarget, const CSkillHitRecord* pRecord);
    CSkillHitQueue* GetHitQueue() const { return m_pHitQueue; }

    // Counted: each true is given back by a false. The speeds are set again at once.
    void SetPause(bool bPause);
    // True while a cut-scene skill holds the world still.
    bool IsPause() const { return m_lPause > 0; }
    void SetPauseHook(PauseHookFn pfnHook) { m_pfnPauseHook = pfnHook; }

private:
    CSkillHitQueue* m_pHitQueue = nullptr;
    int m_lPause = 0;
    PauseHookFn m_pfnPauseHook = nullptr;
};

extern CSkillMgr* g_pSkillMgr;
