// An after-image on a slower beat: every 120 ms its alpha drops by the step, and it deletes
// itself once the ticks it was given have passed, however faint it has become by then.
#pragma once
#include <cstdint>

#include "display/StaticObjEx.h"

class CStaticObjActEx : public CStaticObjEx {
public:
    static constexpr int32_t ACT_FADE_PERIOD = 120;

    CStaticObjActEx();

    // The picture-id one stays; the after-image's is hidden, as this one needs its ticks.
    using CStaticObj::Create;
    // As the after-image's, deleting itself on tick lTicks (at least the first).
    bool Create(CCreatureView* pView, uint8_t byAlpha, int32_t lFadeStep, int32_t lTicks);
    void AddToTimerAxis() override;

    // Nothing once faded out: an alpha of 0 would draw at the usual alpha.
    void Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags) override;

    // Fades by the step, never below 0; deletes itself on its last tick.
    void OnTimer(int nTimerId) override;

    int32_t GetTicksLeft() const { return m_lTicksLeft; }

private:
    int32_t m_lTicksLeft;
};
