// The hero maker: a summon's cost flies from the energy bar to its cell as a stream of
// elements; the first to arrive makes the hero (or the fifth summon), the last deletes the
// maker. While a hero is on its way the cell is blocked, so no other summon takes it.
#pragma once
#include <cstdint>

#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "display/MakeResponse.h"
#include "engine/CallbackObj.h"
#include "world/CreateInfo.h"
#include "world/MapThing.h"

class CMapItem;
class CMapItemMoveMake;

class CMgcEleMakeTh : public IMapThing, public ITimerHandler, public IMakeResponse {
public:
    static constexpr int32_t MAX_ELEMENTS = 100;
    static constexpr int LAUNCH_TIMER = 0;
    static constexpr int LAUNCH_PERIOD_MS = 50;
    static constexpr int32_t ELEMENT_MAGIC = 700;
    static constexpr int32_t FIZZLE_MAGIC = 94003;
    static constexpr int32_t FIFTH_SUMMON_MAGIC = 94001;
    static constexpr int32_t HERO_MAGIC = 94002;
    static constexpr int32_t SUMMON_NONE = -1;
    static constexpr int32_t SUMMON_FIFTH = 4;
    static constexpr int32_t HERO_DIR = 7;
    // Elements keep above everything for this many ticks of their flight, then drop among the rest.
    static constexpr int32_t TOP_TICKS = 60;

    // The record is an ST_MgcEleMakeParam; the count is held to 1..100.
    bool Create(const void* pParams, int32_t lSize) override;
    ThingKind GetKind() override { return ThingKind::MgcEleMakeTh; }
    int32_t IsSceneOwned() override { return 3; }
    // Launches the next element.
    void OnTimer(int nTimerId) override;
    int32_t OnMakeEnd(MakeEnd eKind, CCallbackObj* pMaker, int32_t x, int32_t y, int32_t lExtra) override;

    const ST_MgcEleMakeParam* GetParam() const { return m_pParam; }
    int32_t GetMade() const { return m_lMade; }

protected:
    ~CMgcEleMakeTh() override;

private:
    void Spawn();
    void ReleaseElements();

    ST_MgcEleMakeParam* m_pParam = nullptr;
    CMapItemMoveMake* m_pMakers[MAX_ELEMENTS] = {};
    CMapItem* m_pItems[MAX_ELEMENTS] = {};
    int32_t m_lMade = 0;
    // The cell flag is ours to take back until the summon arrives.
    bool m_bBlocked = false;
    CTimer m_LaunchTimer{&g_pTimeAxisNormal, this, LAUNCH_TIMER};
};
