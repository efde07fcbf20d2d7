// Souls: small flying lights that carry an amount from where they appear to where it is used.
// An experience soul carries souls to the souls counter; a healing soul carries hit points to
// the weakest hero. Neither has a view: the picture is a soul magic driven by a soul maker.
#pragma once
#include <cstdint>

#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "display/MakeResponse.h"
#include "engine/CallbackObj.h"
#include "world/MapThing.h"

class CSoulMake;

// The soul magic's look for the amount carried: bigger amounts, bigger souls.
int32_t Fun_GetSoulExpLook(int64_t llAmount);
int32_t Fun_GetSoulCureLook(int64_t llAmount);

class CSoulExp : public IMapThing, public ITimerHandler, public IMakeResponse {
public:
    static constexpr int32_t SOUL_MAGIC = 93002;
    enum : int { TIMER_BURST = 0, TIMER_HOME = 1 };

    CSoulExp() = default;

    // ST_SoulExpParam: mode 0 dropped by a monster, other awarded.
    bool Create(const void* pParams, int32_t lSize) override;
    ThingKind GetKind() override { return ThingKind::SoulExp; }
    int32_t IsSceneOwned() override { return 3; }

    void OnTimer(int nTimerId) override;
    int32_t OnMakeEnd(MakeEnd eKind, CCallbackObj* pMaker, int32_t x, int32_t y, int32_t lExtra) override;

    const CSoulMake* GetSoulMaker() const { return m_pSoulMaker; }
    int32_t GetAmount() const { return m_lAmount; }

protected:
    ~CSoulExp() override;

private:
    CSoulMake* m_pSoulMaker = nullptr;
    int32_t m_lAmount = 0;
    CTimer m_BurstTimer{&g_pTimeAxis, this, TIMER_BURST};
    CTimer m_HomeTimer{&g_pTimeAxis, this, TIMER_HOME};
};

class CSoulCure : public IMapThing, public ITimerHandler, public IMakeResponse {
public:
    static constexpr int32_t SOUL_MAGIC = 93004;
    enum : int { TIMER_SEEK = 0 };

    CSoulCure() = default;

    // ST_SoulCureParam.
    bool Create(const void* pParams, int32_t lSize) override;
    ThingKind GetKind() override { return ThingKind::SoulCure; }
    int32_t IsSceneOwned() override { return 3; }

    void OnTimer(int nTimerId) override;
    int32_t OnMakeEnd(MakeEnd eKind, CCallbackObj* pMaker, int32_t x, int32_t y, int32_t lExtra) override;

    const CSoulMake* GetSoulMaker() const { return m_pSoulMaker; }
    int64_t GetAmount() const { return m_llAmount; }
    const POINT& GetTarget() const { return m_ptTarget; }

protected:
    ~CSoulCure() override;

private:
    CSoulMake* m_pSoulMaker = nullptr;
    [[maybe_unused]] int32_t m_lReserved = 0;
    int64_t m_llAmount = 0;
    POINT m_ptTarget{0, 0};  // the tile of the hero it flies to; unset until chosen
    CTimer m_SeekTimer{&g_pTimeAxis, this, TIMER_SEEK};
};
