// Magic elements, the battle's energy. A CMagicEle lies on the map until the mouse touches it,
// then flies to the energy bar and adds its energy; a CMagicEleDam is a hostile one that flies
// to a tile and, carrying a damage, hits the hero standing there.
#pragma once
#include <cstdint>

#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "display/MakeResponse.h"
#include "engine/CallbackObj.h"
#include "world/ViewThing.h"

class CMapItemMoveMake;

class CMagicEle : public CViewThing, public ITimerHandler, public IMakeResponse {
public:
    static constexpr int32_t ENERGY = 50;
    static constexpr int32_t VIEW_MAGIC = 700;

    // The record is an ST_MagicEleParam; a life of 0 or less never runs out.
    bool Create(const void* pParams, int32_t lSize) override;
    ThingKind GetKind() override { return ThingKind::MagicEle; }
    void OnPick() override;
    void OnTimer(int nTimerId) override;
    int32_t OnMakeEnd(MakeEnd eKind, CCallbackObj* pMaker, int32_t x, int32_t y, int32_t lExtra) override;

protected:
    ~CMagicEle() override;
    // The flight goes before the view it moves.
    void OnRelease() override;

private:
    void DropMaker();

    CMapItemMoveMake* m_pMaker = nullptr;
    static constexpr int LIFE_TIMER = 0;
    CTimer m_LifeTimer{&g_pTimeAxis, this, LIFE_TIMER};
};

class CMagicEleDam : public CViewThing, public IMakeResponse {
public:
    static constexpr int32_t VIEW_MAGIC = 70000001;
    static constexpr int32_t HIT_MAGIC = 90020;
    // Without a damage the element stops this high above its tile.
    static constexpr int32_t HOVER_HEIGHT = 200;

    // The record is an ST_MagicEleDamParam.
    bool Create(const void* pParams, int32_t lSize) override;
    ThingKind GetKind() override { return ThingKind::MagicEleDam; }
    int32_t OnMakeEnd(MakeEnd eKind, CCallbackObj* pMaker, int32_t x, int32_t y, int32_t lExtra) override;

    virtual void FlyTo(int32_t lTileX, int32_t lTileY);
    // Below 0: no damage.
    virtual void SetDamage(int32_t lDamage) { m_lDamage = lDamage; }
    int32_t GetDamage() const { return m_lDamage; }

protected:
    ~CMagicEleDam() override;
    void OnRelease() override;

private:
    void DropMaker();

    CMapItemMoveMake* m_pMaker = nullptr;
    int32_t m_lDamage = -1;
};
