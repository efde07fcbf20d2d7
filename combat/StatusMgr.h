// The status manager: the effect and status definitions, the status parts of creatures, the
// status and effect instances by id, and the once-a-second sweep that deletes ended statuses.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/FreeList.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "world/CreaturePartHost.h"

class CEffect;
class CStatus;
class CStatusMgrScript;
class CStatusPart;
class ICreature;
struct ST_EffectInfo;

// Creatures get their status parts here once Init has run.
class CStatusMgr : public ITimerHandler, public IStatusPartHost {
public:
    CStatusMgr() = default;
    ~CStatusMgr() override;

    // The start-up step: loads both scripts and starts the sweep. A second call starts over.
    bool Init();
    // Undoes Init: the scripts go, the sweep stops, and statuses still waiting are deleted.
    void Release();

    CStatusPart* CreateStatusPart(ICreature* pCreature);
    ICreaturePart* NewStatusPart(ICreature* pCreature) override;
    CStatus* CreateStatus(int32_t lID);
    CEffect* CreateEffect(int32_t lID);
    // The class of a definition's type, not yet initialised; null for a type without one.
    static CEffect* NewEffect(int32_t lTypeID);

    // A released status, deleted by the next sweep.
    void AddReleased(CStatus* pStatus);
    size_t GetReleasedCount() const { return m_vecReleased.size(); }
    CStatusMgrScript* GetScript() const { return m_pScript; }

    void OnTimer(int nTimerId) override;

private:
    void DeleteReleased();

    CStatusMgrScript* m_pScript = nullptr;
    TFreeListVector<CStatus*> m_vecReleased;
    CTimer m_Timer{&g_pTimeAxis, this, 0};
};

extern CStatusMgr* g_pStatusMgr;
