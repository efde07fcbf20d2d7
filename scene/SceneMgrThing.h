// The scene's thing registry: UIDs, lookup, the once-a-second sweep of things out of view, and
// the deletion of scene-owned things when a scene is loaded or closed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "engine/CallbackObj.h"

class IMapThing;

class CSceneMgrThing : public ITimerHandler {
public:
    static constexpr int TIMER_SWEEP = 1;
    static constexpr int SWEEP_MS = 1000;

    CSceneMgrThing() = default;
    ~CSceneMgrThing() override;

    bool CreateThing(IMapThing* pThing);
    bool RemoveThing(IMapThing* pThing);
    IMapThing* GetThing(int32_t lUID) const;
    size_t GetCount() const { return m_Things.size(); }
    // The map in its own order, for the walks of the map skills and effects.
    const std::unordered_map<int32_t, IMapThing*>& GetThings() const { return m_Things; }

    // The sweep runs on the world axis until StopSweep.
    void StartSweep();
    void StopSweep();
    void Sweep();
    // Every thing whose IsSceneOwned answers non-zero.
    void DeleteSceneThings();

    void OnTimer(int nTimerId) override;

private:
    std::unordered_map<int32_t, IMapThing*> m_Things;
    int32_t m_lLastUID = 0;  // only grows, across scenes too
};
