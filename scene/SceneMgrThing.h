// The fourth scene module, the thing registry: every thing of the run gets its UID here and is
// found by it, the battle asks its questions of the things here, a scene's things go when a
// scene is loaded or closed, and once a second every thing may leave when it is out of sight.
// The registry does not own the things: a thing's destructor takes its entry out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "common/EngineGlobals.h"
#include "common/FreeList.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "scene/SceneModule.h"

class ICreature;
class IMapThing;

class CSceneMgrThing : public ISceneModule, public ITimerHandler {
public:
    // Entries come and go with every skill object and soul: their nodes come from the free lists.
    using ThingMap = std::map<int32_t, IMapThing*, std::less<int32_t>, TFreeListAlloc<std::pair<const int32_t, IMapThing*>>>;

    static constexpr int TIMER_SWEEP = 0;
    static constexpr int SWEEP_MS = 1000;

    CSceneMgrThing() = default;
    CSceneMgrThing(const CSceneMgrThing&) = delete;
    CSceneMgrThing& operator=(const CSceneMgrThing&) = delete;

    // Both clear the scene's things; a load starts the sweep, a close stops it.
    bool OnLoadScene() override;
    bool OnCloseScene() override;

    // The next UID, even when the thing cannot be filed; false for null, a UID taken, or no
    // UIDs left.
    bool CreateThing(IMapThing* pThing);
    bool RemoveThing(IMapThing* pThing);
    IMapThing* GetThing(int32_t lUID) const;
    size_t GetCount() const { return m_Things.size(); }
    // By ascending UID, the oldest first: every walk of the game goes in this order.
    const ThingMap& GetThings() const { return m_Things; }

    // The sweep runs on the world axis until StopSweep.
    void StartSweep();
    void StopSweep();
    void Sweep();
    // Every thing whose IsSceneOwned answers non-zero; goods stay with their containers.
    void DeleteSceneThings();

    // An enemy monster is left; endOnly: only the wave's end monsters count; skipIgnored:
    // monsters marked to be ignored (property 6 at 1) do not.
    bool HasEnemy(bool bEndOnly, bool bSkipIgnored) const;
    // An enemy monster stands past the current scene's base column.
    bool IsEnemyPastBase() const;
    void KillAllEnemies();
    // The lost battle: the player's creatures die, elements, boxes, souls and element makers go.
    void StopBattleThings();
    // Forbids the AI of every enemy monster.
    void FreezeEnemies();
    IMapThing* FindMonster(int32_t lMonsterId) const;
    int32_t CountMonster(int32_t lMonsterId) const;
    // The hero with the lowest HP per mille of its maximum, below full only; the oldest of equals.
    ICreature* GetWeakestHero() const;
    bool HasSoulExp() const;

    void OnTimer(int nTimerId) override;

    // For tests of the counter's end: the last UID given out.
    void SetLastUID(int32_t lUID) { m_lLastUID = lUID; }

private:
    TFreeListVector<int32_t> CollectUIDs() const;

    ThingMap m_Things;
    // The same entries by hash, for the lookups the world makes thousands of times a frame;
    // the ordered map stays for the walks.
    std::unordered_map<int32_t, IMapThing*, std::hash<int32_t>, std::equal_to<int32_t>,
                       TFreeListAlloc<std::pair<const int32_t, IMapThing*>>>
        m_Index;
    int32_t m_lLastUID = 0;  // only grows, across scenes too
    CTimer m_SweepTimer{&g_pTimeAxis, this, TIMER_SWEEP};
};

// Made with the scene manager; never null after it.
extern CSceneMgrThing* g_pSceneMgrThing;
