// One status on one creature: its effects, its time and its follow-ups. A status that ends is
// only stopped and handed to the manager; the manager's sweep deletes it later, when no code
// that may still hold it is on the stack.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "combat/StatusInfo.h"
#include "common/EngineGlobals.h"
#include "common/FreeList.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"

class CEffect;
class CStatusPart;
class ICreature;

class IStatus : public CFreeListNew {
public:
    virtual void End() = 0;
    virtual void StartHideStatuses() = 0;

protected:
    virtual ~IStatus() = default;
};

class CStatus : public IStatus, public ITimerHandler {
public:
    CStatus() = default;
    ~CStatus() override;

    bool Init(const ST_StatusInfo* pInfo);
    bool Start(CStatusPart* pPart);
    void Stop();
    // The effects not yet stopped, in order, each once.
    void StopEffects();
    void Release();
    void End() override;
    void StartHideStatuses() override;
    void OnTimer(int nTimerId) override;

    const ST_StatusInfo* GetInfo() const { return m_pInfo; }
    int32_t GetID() const { return m_pInfo->lID; }
    int32_t GetMainID() const { return m_pInfo->lMainID; }
    int32_t GetLevel() const { return m_pInfo->lLevel; }
    int32_t GetTime() const { return m_lTime; }
    void SetTime(int32_t lTime) { m_lTime = lTime; }
    bool IsStarted() const { return m_bStarted != 0; }
    bool NeedDelete() const { return m_bNeedDelete != 0; }
    const TFreeListVector<CEffect*>& GetEffects() const { return m_vecEffect; }

private:
    int32_t m_bStarted = 0;
    int32_t m_bNeedDelete = 0;
    int32_t m_bHideStarted = 0;
    int32_t m_lTime = 0;
    const ST_StatusInfo* m_pInfo = nullptr;
    TFreeListVector<CEffect*> m_vecEffect;
    CStatusPart* m_pPart = nullptr;
    ICreature* m_pOwner = nullptr;
    // How many effects the stop has reached, so that none is stopped twice.
    size_t m_nEffectsStopped = 0;
    CTimer m_Timer{&g_pTimeAxis, this, 0};
};
