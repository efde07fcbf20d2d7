#include "display/AniObj.h"

#include <cstring>

#include "common/EngineGlobals.h"
#include "display/Ani.h"
#include "display/ItemBlock.h"
#include "display/ResLoader.h"
#include "engine/Canvas.h"
#include "engine/TimeAxis.h"

CAniObjDiscrete::CAniObjDiscrete()
    : m_lDelay(0),
      m_lLoopTime(0),
      m_byFrameCount(0),
      m_byCurFrame(0),
      m_lResID(0),
      m_ptAnchor{0, 0},
      m_ptFootOffsetA{0, 0},
      m_ptFootOffsetB{0, 0},
      m_bPausing(FALSE)
{
}

CAniObjDiscrete::~CAniObjDiscrete()
{
    // Release has run it already; this covers a plain delete.
    CAniObjDiscrete::ReleaseRes();
}

bool CAniObjDiscrete::Create(const int32_t* pResId)
{
    if (!pResId)
        return false;
    m_lResID = *pResId;
    InitRes();
    LoadRes();
    return true;
}

bool CAniObjDiscrete::OnSerialize(IDataStream* pStream)
{
    ReleaseRes();
    int32_t lId = 0;
    if (!ReadItemBlockId(pStream, lId))
        return false;
    Create(&lId);
    return true;
}

bool CAniObjDiscrete::OnCreateItem(const void* pData, int32_t lLen)
{
    ReleaseRes();
    int32_t lId = 0;
    return ReadItemBlockId(pData, lLen, lId) && Create(&lId);
}

void CAniObjDiscrete::Release()
{
    ReleaseRes();
    delete this;
}

void CAniObjDiscrete::InitRes()
{
    SAniRecord rec;
    std::memset(&rec, 0, sizeof(rec));
    if (!g_ResLoader.GetAniRecord(m_lResID, &rec))
        std::memset(&rec, 0, sizeof(rec));
    m_lDelay = rec.lDelay;
    m_lLoopTime = rec.lLoopPause;
    m_ptAnchor = POINT{rec.lAnchorX, rec.lAnchorY};
    m_ptFootOffsetA = POINT{rec.lFoot1X, rec.lFoot1Y};
    m_ptFootOffsetB = POINT{rec.lFoot2X, rec.lFoot2Y};
    SetLayerValue(rec.lLayer != 0 ? rec.lLayer : MAP_ITEM_LAYER_NORMAL);
}

int32_t CAniObjDiscrete::GetResKey() const
{
    return m_lResID + RESKEY_ANI;
}

int32_t CAniObjDiscreteUI::GetResKey() const
{
    return m_lResID + RESKEY_ANI_UI;
}

CAni* CAniObjDiscrete::TakeAni(CHeldRes<CAni>::Getter pfnGet)
{
    const bool bNew = !m_Ani.IsHeld();
    CAni* pAni = m_Ani.Take(pfnGet, m_lResID, GetResKey());
    if (bNew && pAni)
        m_byFrameCount = static_cast<uint8_t>(pAni->GetFrameCount());
    return pAni;
}

CAni* CAniObjDiscrete::LoadRes()
{
    return TakeAni(&CResLoader::GetAni);
}

CAni* CAniObjDiscreteUI::LoadRes()
{
    return TakeAni(&CResLoader::GetAniUI);
}

void CAniObjDiscrete::ReleaseRes()
{
    m_Ani.Drop();
    m_lResID = 0;
    RemoveFromMap();
    RemoveFromTimeAxis();
    // Whatever the record says now, a pause timer must not outlive the object.
    if (g_pTimeAxis)
        g_pTimeAxis->RemoveTimer(TIMER_PAUSE, this);
}

void CAniObjDiscrete::AddToTimeAxis()
{
    if (m_lDelay >= 1 && g_pTimeAxis)
        g_pTimeAxis->AddTimer(TIMER_FRAME, this, m_lDelay, "CAniObj::AddToTimeAxis");
}

void CAniObjDiscrete::RemoveFromTimeAxis()
{
    if (m_lDelay != 0 && g_pTimeAxis)
        g_pTimeAxis->RemoveTimer(TIMER_FRAME, this);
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
    if (m_Ani.IsHeld()) {
        if (!m_Ani.Drop())
            return false;
        RemoveFromTimeAxis();
    }
    return true;
}

void CAniObjDiscrete::SetLoc(const POINT& ptTile)
{
    SetLocWithFootprint(ptTile, m_ptFootOffsetA, m_ptFootOffsetB);
}

void CAniObjDiscrete::Draw(ICanvas* pCanvas, const POINT& ptAnchor, int32_t lFlags)
{
    CAni* pAni = m_Ani.Get();
    if (m_bPausing || !pCanvas || !pAni)
        return;
    int32_t ox = 0, oy = 0;
    pAni->GetFrameOffset(m_byCurFrame, ox, oy);
    pAni->Draw(pCanvas, ptAnchor.x - m_ptAnchor.x + ox, ptAnchor.y - m_ptAnchor.y + oy, m_byCurFrame, lFlags,
               pAni->GetPalette(), 0);
}

int32_t CAniObjDiscrete::GetFrameCount()
{
    return m_Ani.Get() ? m_Ani.Get()->GetFrameCount() : 0;
}

IBitmap* CAniObjDiscrete::GetFrame(int32_t lIndex)
{
    return m_Ani.Get() ? m_Ani.Get()->GetFrame(lIndex) : nullptr;
}

void CAniObjDiscrete::GetFrameOffset(int32_t lIndex, int32_t& lX, int32_t& lY)
{
    if (CAni* pAni = m_Ani.Get())
        pAni->GetFrameOffset(lIndex, lX, lY);
}

RECT& CAniObjDiscrete::GetRect(RECT& rcOut)
{
    rcOut = RECT{0, 0, 0, 0};
    CAni* pAni = m_Ani.Get();
    if (!pAni)
        return rcOut;
    int32_t ox = 0, oy = 0;
    pAni->GetFrameOffset(m_byCurFrame, ox, oy);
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
        if (m_byCurFrame >= m_byFrameCount)
            m_byCurFrame = 0;
        if (m_byCurFrame != 0 || m_lLoopTime <= 0)
            return;
        RemoveFromTimeAxis();
        if (g_pTimeAxis)
            g_pTimeAxis->AddTimer(TIMER_PAUSE, this, m_lLoopTime, "CAniObjDiscrete::OnTimer");
        m_bPausing = TRUE;
        return;
    }
    if (m_lLoopTime > 0) {
        if (g_pTimeAxis)
            g_pTimeAxis->RemoveTimer(TIMER_PAUSE, this);
        AddToTimeAxis();
        m_bPausing = FALSE;
    }
}
