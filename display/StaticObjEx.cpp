/*
 * Keeps a copy of a creature view's frame, tile and offset and lets the view itself draw that copy
 * with a falling alpha. Create takes the copy; AddToTimerAxis then starts the ticks that lower the
 * alpha and finally delete the object, so it has to be made with new.
 */
#include "display/StaticObjEx.h"

#include "common/EngineGlobals.h"
#include "display/CreatureView.h"
#include "engine/TimeAxis.h"

CStaticObjEx::CStaticObjEx()
    : m_byAlpha(0), m_lFadeStep(DEFAULT_FADE_STEP), m_pView(nullptr), m_Frame{}, m_ptViewOffset{0, 0}
{
}

CStaticObjEx::~CStaticObjEx()
{
    // The view was given the address of m_pView, so the watch must be withdrawn before this
    // object's memory goes.
    if (m_pView)
        m_pView->RemoveWatch(&m_pView);
    m_pView = nullptr;
}

bool CStaticObjEx::Create(CCreatureView* pView, uint8_t byAlpha, int32_t lFadeStep)
{
    if (!pView)
        return false;
    if (m_pView)
        m_pView->RemoveWatch(&m_pView);
    m_pView = pView;
    m_pView->AddWatch(&m_pView);
    m_byAlpha = byAlpha;
    // A step that does not lower the alpha would keep the image for ever.
    m_lFadeStep = lFadeStep > 0 ? lFadeStep : DEFAULT_FADE_STEP;
    m_ptTile = pView->GetTile();
    pView->GetTileOffset(m_ptViewOffset);
    m_Frame = pView->GetViewFrame();
    return true;
}

void CStaticObjEx::AddToTimerAxis()
{
    m_FadeTimer.Start(FADE_PERIOD, "CStaticObjEx::AddToTimerAxis");
}

void CStaticObjEx::RemoveFromTimerAxis()
{
    m_FadeTimer.Stop();
}

void CStaticObjEx::OnTimer(int)
{
    // Alpha 25 with step 10 goes to 15, then 5, and the third tick deletes.
    if (m_byAlpha > m_lFadeStep) {
        m_byAlpha = static_cast<uint8_t>(m_byAlpha - m_lFadeStep);
        return;
    }
    delete this;  // the last thing this tick does
}

void CStaticObjEx::Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t)
{
    if (pCanvas && m_pView)
        m_pView->DrawFrameAt(pCanvas, POINT{ptAnchor.x + m_ptViewOffset.x, ptAnchor.y + m_ptViewOffset.y}, DRAW_FLAGS,
                             m_Frame, m_byAlpha);
}

RECT& CStaticObjEx::GetRect(RECT& rcOut)
{
    rcOut = RECT{-64, -128, 64, 16};
    return rcOut;
}
