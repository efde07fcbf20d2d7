/*
 * Plays a looping sprite for a map item, with an optional hidden pause between cycles. InitRes
 * copies timing, anchor, foot offsets and layer from the record; entering the viewport then takes
 * the sprite and starts the frame timer, and leaving gives the sprite back and stops that timer.
 * OnTimer steps the current frame and hands over between the frame timer and the pause timer. Draw
 * and GetRect only read that state.
 */
#include "display/AniObj.h"

#include <cstring>

#include "common/EngineGlobals.h"
#include "display/Ani.h"
#include "display/ResLoader.h"
#include "engine/Canvas.h"
#include "engine/TimeAxis.h"

CAniObjDiscrete::CAniObjDiscrete() : CAniObjDiscrete(&CResLoader::GetAni, RESKEY_ANI) {}

CAniObjDiscrete::CAniObjDiscrete(Getter pfnGet, int32_t lKeyBase)
    : CResMapItem(pfnGet, lKeyBase), m_lDelay(0), m_lLoopTime(0), m_byFrameCount(0), m_byCurFrame(0), m_bPausing(FALSE)
{
}

CAniObjDiscrete::~CAniObjDiscrete()
{
    // Release has run it already; this covers a plain delete.
    CAniObjDiscrete::ReleaseRes();
}

CAniObjDiscreteUI::CAniObjDiscreteUI() : CAniObjDiscrete(&CResLoader::GetAniUI, RESKEY_ANI_UI) {}

void CAniObjDiscrete::InitRes()
{
    SAniRecord rec;
    std::memset(&rec, 0, sizeof(rec));
    // Clearing again discards whatever a failed lookup wrote, so the object gets no delay, no
    // pause, zero offsets and the normal layer.
    if (!g_ResLoader.GetAniRecord(m_lResID, &rec))
        std::memset(&rec, 0, sizeof(rec));
    m_lDelay = rec.lDelay;
    m_lLoopTime = rec.lLoopPause;
    m_ptAnchor = POINT{rec.lAnchorX, rec.lAnchorY};
    m_ptFootOffsetA = POINT{rec.lFoot1X, rec.lFoot1Y};
    m_ptFootOffsetB = POINT{rec.lFoot2X, rec.lFoot2Y};
    SetLayerValue(rec.lLayer != 0 ? rec.lLayer : MAP_ITEM_LAYER_NORMAL);
}

CAni* CAniObjDiscrete::LoadRes()
{
    // Must be read before TakeRes, which would make the sprite held; the frame count is then taken
    // only with a newly held sprite.
    const bool bNew = !m_Res.IsHeld();
    CAni* pAni = TakeRes();
    if (bNew && pAni)
        m_byFrameCount = static_cast<uint8_t>(pAni->GetFrameCount());
    return pAni;
}

void CAniObjDiscrete::ReleaseRes()
{
    m_Res.Drop();
    m_lResID = 0;
    RemoveFromMap();
    RemoveFromTimeAxis();
    // Whatever the record says now, a pause timer must not outlive the object.
    m_PauseTimer.Stop();
}

void CAniObjDiscrete::AddToTimeAxis()
{
    // A delay of 0 or less starts no timer, so the sprite stands still on its current frame.
    if (m_lDelay >= 1)
        m_FrameTimer.Start(m_lDelay, "CAniObj::AddToTimeAxis");
}

void CAniObjDiscrete::RemoveFromTimeAxis()
{
    if (m_lDelay != 0)
        m_FrameTimer.Stop();
}

bool CAniObjDiscrete::OnEnterViewport(bool bEnter)
{
    if (bEnter) {
        if (!LoadRes())
            return false;
        // Adding again replaces the running timer: re-entering never doubles the ticks.
        AddToTimeAxis();
        return true;
    }
    if (m_Res.IsHeld()) {
        if (!m_Res.Drop())
            return false;
        RemoveFromTimeAxis();
    }
    return true;
}

void CAniObjDiscrete::Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags)
{
    CAni* pAni = m_Res.Get();
    if (m_bPausing || !pCanvas || !pAni)
        return;
    int32_t ox = 0, oy = 0;
    pAni->GetFrameOffset(m_byCurFrame, ox, oy);
    pAni->Draw(pCanvas, ptAnchor.x - m_ptAnchor.x + ox, ptAnchor.y - m_ptAnchor.y + oy, m_byCurFrame, lFlags,
               pAni->GetPalette(), 0);
}

int32_t CAniObjDiscrete::GetFrameCount()
{
    return m_Res.Get() ? m_Res.Get()->GetFrameCount() : 0;
}

IBitmap* CAniObjDiscrete::GetFrame(int32_t lIndex)
{
    return m_Res.Get() ? m_Res.Get()->GetFrame(lIndex) : nullptr;
}

void CAniObjDiscrete::GetFrameOffset(int32_t lIndex, int32_t& lX, int32_t& lY)
{
    if (CAni* pAni = m_Res.Get())
        pAni->GetFrameOffset(lIndex, lX, lY);
}

RECT& CAniObjDiscrete::GetRect(RECT& rcOut)
{
    rcOut = RECT{0, 0, 0, 0};
    CAni* pAni = m_Res.Get();
    if (!pAni)
        return rcOut;
    int32_t ox = 0, oy = 0;
    pAni->GetFrameOffset(m_byCurFrame, ox, oy);
    // Relative to the anchor point, with the same arithmetic as Draw: frame offset 5, anchor 32
    // and width 40 give left -27 and right 13.
    rcOut.left = ox - m_ptAnchor.x;
    rcOut.top = oy - m_ptAnchor.y;
    rcOut.right = rcOut.left + pAni->GetFrameWidth(m_byCurFrame);
    rcOut.bottom = rcOut.top + pAni->GetFrameHeight(m_byCurFrame);
    return rcOut;
}

void CAniObjDiscrete::OnTimer(int)
{
    if (!m_bPausing) {
        ++m_byCurFrame;
        // With 4 frames the ticks show 1, 2, 3, 0. The pause begins on the wrap to 0, after the
        // last frame has had its full delay.
        if (m_byCurFrame >= m_byFrameCount)
            m_byCurFrame = 0;
        if (m_byCurFrame != 0 || m_lLoopTime <= 0)
            return;
        RemoveFromTimeAxis();
        m_PauseTimer.Start(m_lLoopTime, "CAniObjDiscrete::OnTimer");
        m_bPausing = TRUE;
        return;
    }
    // The frame is still 0 from the wrap, so the next cycle opens on its first frame.
    if (m_lLoopTime > 0) {
        m_PauseTimer.Stop();
        AddToTimeAxis();
        m_bPausing = FALSE;
    }
}
