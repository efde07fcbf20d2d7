/*
 * Carries a map item along a straight line, one timer tick at a time. StartMove turns the given
 * points into world coordinates, sets up the path and starts a timer; OnTimer then advances
 * m_ptCur and places the item there. When the path ends the response sink is told, and its answer
 * decides whether the maker deletes itself. SetItem has to come first, since StartMove does
 * nothing without an item.
 */
#include "display/MapItemMoveMake.h"

#include "common/EngineGlobals.h"
#include "common/FunMath.h"
#include "display/MakeResponse.h"
#include "display/MakeStep.h"
#include "display/MapItem.h"
#include "display/MapItemHost.h"
#include "engine/TimeAxis.h"

namespace {

POINT ScreenToWorld(const POINT& ptScreen)
{
    return g_pMapItemHost->ScreenToWorld(ptScreen);
}

POINT TileToWorld(const POINT& ptTile)
{
    return g_pMapItemHost->TileToWorld(ptTile);
}

}  // namespace

CMapItemMoveMake::CMapItemMoveMake() : m_pItem(nullptr), m_pResponse(nullptr), m_ptCur(g_ptUnset), m_fResidual(0.0f) {}

CMapItemMoveMake::~CMapItemMoveMake()
{
    // The sink gets the last position here, where a finished path reports the unset point. The
    // member is cleared first, so a call back into this object finds no sink.
    if (IMakeResponse* pResponse = m_pResponse) {
        m_pResponse = nullptr;
        pResponse->OnMakeEnd(MakeEnd::Done, this, m_ptCur.x, m_ptCur.y, 0);
    }
    m_pItem = nullptr;
}

bool CMapItemMoveMake::SetItem(CMapItem* pItem)
{
    m_pItem = pItem;
    return true;
}

void CMapItemMoveMake::StartMove(const SMapItemMoveParam& param)
{
    if (!m_pItem)
        return;
    m_Param = param;
    m_ptCur = param.ptStartWorld;
    if (Fun_IsUnsetPoint(m_ptCur) && !Fun_IsUnsetPoint(param.ptStartScreen))
        m_ptCur = ScreenToWorld(param.ptStartScreen);
    POINT ptReal;
    m_pItem->GetRealWorld(ptReal);
    if (!Fun_IsUnsetPoint(m_ptCur)) {
        // The offset is taken from the item's real place, so the item appears at the start without
        // changing tile: real (100, 50) and start (130, 40) give (30, -10).
        m_pItem->SetDrawOffset(POINT{m_ptCur.x - ptReal.x, m_ptCur.y - ptReal.y});
    } else {
        const POINT& ptDraw = m_pItem->GetDrawOffset();
        m_ptCur = POINT{ptReal.x + ptDraw.x, ptReal.y + ptDraw.y};
    }
    POINT ptTarget = param.ptTargetWorld;
    if (Fun_IsUnsetPoint(ptTarget))
        ptTarget = !Fun_IsUnsetPoint(param.ptTargetTile) ? TileToWorld(param.ptTargetTile)
                                                         : ScreenToWorld(param.ptTargetScreen);
    m_Path.Init(m_ptCur.x, m_ptCur.y, ptTarget.x, ptTarget.y);
    m_fResidual = 0.0f;
    m_pItem->SetTop(param.bTop != FALSE);
    m_pItem->AddToMap(m_pItem->GetTile());
    // m_Param already holds the new move, so both timers are stopped whichever one the last move
    // used.
    RemoveTimers();
    (param.bOnMap ? m_MapTimer : m_TopTimer).Start(MAKE_TICK_MS, "CMapItemMoveMake::StartMove");
}

void CMapItemMoveMake::OnTimer(int nTimerId)
{
    if (nTimerId != MAKE_TIMER || !m_pItem)
        return;
    if (m_Param.lCountdown > 0 && --m_Param.lCountdown == 0)
        m_pItem->SetTop(m_Param.bLaterTop != FALSE);
    const int32_t n = Fun_TakeSteps(m_Param.fSpeed, m_fResidual);
    m_Param.fSpeed += m_Param.fAccel;
    const bool bEnd = m_Path.Step(m_ptCur, n);
    if (m_Param.bOnMap) {
        m_pItem->MoveToWorld(m_ptCur);
    } else {
        POINT ptReal;
        m_pItem->GetRealWorld(ptReal);
        m_pItem->SetDrawOffset(POINT{m_ptCur.x - ptReal.x, m_ptCur.y - ptReal.y});
    }
    if (!bEnd)
        return;
    RemoveTimers();
    IMakeResponse* pResponse = m_pResponse;
    if (!pResponse)
        return;
    // Any answer but 1 may come from an owner that has deleted the maker already.
    if (pResponse->OnMakeEnd(MakeEnd::Done, this, g_ptUnset.x, g_ptUnset.y, 0) == 1) {
        // Cleared so that the destructor does not report a second end.
        m_pResponse = nullptr;
        delete this;
    }
}

void CMapItemMoveMake::RemoveTimers()
{
    m_MapTimer.Stop();
    m_TopTimer.Stop();
}
