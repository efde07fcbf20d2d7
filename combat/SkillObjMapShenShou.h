// The guardian beast's cut-scene: the world stands still and darkens while the beast descends
// over the map, then it strikes every hero (a cure for the player's side) and the darkness
// lifts. It runs on the map-skill axis, the one that keeps going while the world axis stands.
#pragma once
#include <cstdint>

#include "combat/SkillObj.h"
#include "common/EngineGlobals.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"

class CMonsterPreView;

class CSkillObjMapShenShou : public CSkillObj, public ITimerHandler {
public:
    static constexpr int TIMER_DESCEND = 8;
    static constexpr int TIMER_STRIKE = 9;
    static constexpr int TIMER_FADE = 10;
    static constexpr int32_t TICK_MS = 5;
    static constexpr int32_t DESCEND_MS = 2000;
    static constexpr int32_t MAX_MASK = 180;
    static constexpr int32_t MASK_STEP = 2;
    static constexpr int32_t START_Y = -200;
    static constexpr int32_t FALL_STEP = 5;
    // The beast comes to rest this far below the screen's middle.
    static constexpr int32_t REST_BELOW_MIDDLE = 100;

    CSkillObjMapShenShou() = default;

    using CSkillObj::Start;
    // Fails, with the world left running, when the beast's look cannot be shown.
    bool Start(const SMapCastData* pCast, const CSkillHitRecord* pHit) override;
    void OnTimer(int nTimerId) override;

    int32_t GetMask() const { return m_lMask; }
    POINT GetScreenPos() const { return m_ptScreen; }
    bool IsHoldingPause() const { return m_bPause != 0; }
    CMonsterPreView* GetPreView() const { return m_pPreView; }

protected:
    // Gives back whatever the scene still holds for it: the pause, the darkening, the overlay.
    ~CSkillObjMapShenShou() override;

private:
    void Descend();
    void Strike();
    void Fade();

    CMonsterPreView* m_pPreView = nullptr;  // owned
    int32_t m_bPause = 0;                   // one skill-manager pause is ours
    int32_t m_lMask = 0;
    POINT m_ptScreen{0, 0};
    CTimer m_DescendTimer{&g_pTimeAxisMapSkill, this, TIMER_DESCEND};
    CTimer m_StrikeTimer{&g_pTimeAxisMapSkill, this, TIMER_STRIKE};
    CTimer m_FadeTimer{&g_pTimeAxisMapSkill, this, TIMER_FADE};
};
