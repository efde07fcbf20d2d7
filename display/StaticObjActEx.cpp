/*
 * Gives the after-image a life counted in ticks instead of ending it when the alpha runs out:
 * Create sets the count, AddToTimerAxis starts the inherited fade timer, and OnTimer counts down
 * before it fades.
 */
#include "display/StaticObjActEx.h"

#include "common/EngineGlobals.h"
#include "engine/TimeAxis.h"

CStaticObjActEx::CStaticObjActEx() : m_lTicksLeft(1) {}

bool CStaticObjActEx::Create(CCreatureView* pView, uint8_t byAlpha, int32_t lFadeStep, int32_t lTicks)
{
    if (!CStaticObjEx::Create(pView, byAlpha, lFadeStep))
        return false;
    // No ticks at all would keep the image for ever.
    m_lTicksLeft = lTicks > 0 ? lTicks : 1;
    return true;
}

void CStaticObjActEx::AddToTimerAxis()
{
    m_FadeTimer.Start(ACT_FADE_PERIOD, "CStaticObjActEx::AddToTimerAxis");
}

void CStaticObjActEx::Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags)
{
    if (m_byAlpha != 0)
        CStaticObjEx::Draw(pCanvas, ptAnchor, lFlags);
}

void CStaticObjActEx::OnTimer(int)
{
    // With lTicks 3, two ticks fade and the third deletes.
    if (--m_lTicksLeft <= 0) {
        delete this;  // the last thing this tick does
        return;
    }
    m_byAlpha = static_cast<uint8_t>(m_byAlpha > m_lFadeStep ? m_byAlpha - m_lFadeStep : 0);
}
