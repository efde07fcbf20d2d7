/*
 * Flies a magic along a line path in timer ticks. Create turns the tiles into world points, sets
 * path and speed and makes the magic; StartRadial then puts it on the map and starts the timer.
 * Each tick speeds up, aims again at a watched view, takes whole steps with their trails and moves
 * the magic to its new tile. The flight deletes itself when it stops at its end, is too long off
 * screen, or its sink answers an arrival with 1, so after Tick or CheckArrival the result decides
 * whether members may still be touched.
 */
#include "display/RadialMake.h"

#include "common/EngineGlobals.h"
#include "common/FunMath.h"
#include "common/FunRandom.h"
#include "display/BasicMgr.h"
#include "display/CreatureView.h"
#include "display/MakeResponse.h"
#include "display/MakeStep.h"
#include "display/Magic.h"
#include "display/MapItemHost.h"
#include "engine/Log.h"
#include "engine/TimeAxis.h"

namespace {

// The speed in points a tick is this over the travel time.
constexpr float TRAVEL_PIXELS = 576.0f;
constexpr float ACCEL_SCALE = 200.0f;

POINT TileToWorld(const POINT& ptTile)
{
    return g_pMapItemHost->TileToWorld(ptTile);
}

POINT WorldToTile(const POINT& ptWorld)
{
    return g_pMapItemHost->WorldToTile(ptWorld);
}

bool IsOnScreen(const POINT& pt)
{
    const RECT& rc = g_pMapItemHost->GetViewRect();
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

void SetHeight(CMapItem* pItem, int32_t lHeight)
{
    pItem->SetDrawOffset(POINT{pItem->GetDrawOffset().x, lHeight});
}

// Either way of the point by up to the spread, through the game's random source.
int32_t Spread(int32_t lSpread)
{
    // Worked in 64 bits: doubling a large spread would overflow 32, and the subtraction must be
    // able to go below zero, as 3 drawn with a spread of 10 gives -7.
    const int64_t llSpan = 2 * static_cast<int64_t>(lSpread);
    return static_cast<int32_t>(Fun_Random(static_cast<uint32_t>(llSpan)) - static_cast<int64_t>(lSpread));
}

}  // namespace

CRadialMake::CRadialMake()
    : m_bStarted(false),
      m_pTrackView(nullptr),
      m_bTracking(false),
      m_pResponse(nullptr),
      m_fSpeed(0.0f),
      m_fResidual(0.0f),
      m_fAccel(0.0f),
      m_ptCur{0, 0},
      m_lStepCount(0),
      m_lOffScreen(0),
      m_ptCurTile{0, 0},
      m_ptTileOffset{0, 0},
      m_ptLastSeen{0, 0},
      m_pMagic(nullptr)
{
}

CRadialMake::~CRadialMake()
{
    // The view holds the address of m_pTrackView and would write to it after this object is gone.
    StopWatching();
    // The sink is told before the magic is released, so GetMagic still answers during the call.
    if (IMakeResponse* pResponse = m_pResponse) {
        m_pResponse = nullptr;
        pResponse->OnMakeEnd(MakeEnd::Done, this, m_ptCur.x, m_ptCur.y, m_Param.lHeight);
    }
    if (m_pMagic) {
        m_pMagic->Release();
        m_pMagic = nullptr;
    }
    m_HitSet.clear();
}

bool CRadialMake::Create(const SRadialMakeParam& param)
{
    // The speed is a distance over the travel time.
    if (param.lTravelTime < 1) {
        g_pLog->WriteError("CRadialMake::Create, travel time %d ms is below 1!", param.lTravelTime);
        return false;
    }
    if (param.lMagicID <= 0) {
        g_pLog->WriteError("CRadialMake::Create, no magic to carry, ID = %d!", param.lMagicID);
        return false;
    }
    m_Param = param;
    const POINT ptStart = TileToWorld(param.ptStartTile);
    m_ptCur = POINT{ptStart.x + param.ptStartOffset.x, ptStart.y + param.ptStartOffset.y};
    m_ptLastSeen = param.ptTargetTile;
    const POINT ptTarget = TileToWorld(param.ptTargetTile);
    m_Path.Init(m_ptCur.x, m_ptCur.y, ptTarget.x, ptTarget.y);
    m_Path.SetWeights(1.0f, 0.5f);
    // A travel time of 1152 ms gives 0.5 points a tick, 288 ms gives 2. An acceleration of 50 adds
    // 0.25 a tick; a negative one counts as 0, so the flight does not slow down.
    m_fSpeed = TRAVEL_PIXELS / static_cast<float>(param.lTravelTime);
    m_fAccel = param.lAccel > 0 ? static_cast<float>(param.lAccel) / ACCEL_SCALE : 0.0f;
    m_ptCurTile = param.ptStartTile;
    m_ptTileOffset = param.ptStartOffset;
    m_pMagic = new CMagicLife;
    if (!m_pMagic->Create(param.lMagicID)) {
        m_pMagic->Release();
        // Left null, this makes StartRadial do nothing.
        m_pMagic = nullptr;
        return false;
    }
    // Played over and over for as long as it flies: a magic that ended its frames would
    // delete itself under the flight.
    m_pMagic->SetRepeat(true);
    m_pMagic->PlaceAt(m_ptCurTile, m_ptTileOffset);
    SetHeight(m_pMagic, param.lHeight);
    return true;
}

void CRadialMake::StartRadial()
{
    if (m_bStarted || !m_pMagic)
        return;
    m_bStarted = true;
    m_pMagic->AddToMap(m_pMagic->GetTile());
    m_pMagic->AddToTimerAxis();
    m_MakeTimer.Start(MAKE_TICK_MS, "CRadialMake::StartRadial");
}

void CRadialMake::SetTrackTarget(CCreatureView* pView)
{
    if (!pView)
        return;
    // A view watched before would otherwise clear the pointer to the new one when it goes.
    StopWatching();
    m_pTrackView = pView;
    m_pTrackView->AddWatch(&m_pTrackView);
    m_bTracking = true;
    // A view's tile that differs from this mark counts as a change, which makes the next tick aim
    // the path.
    m_ptLastSeen = g_ptUnset;
}

void CRadialMake::StopWatching()
{
    if (m_pTrackView) {
        m_pTrackView->RemoveWatch(&m_pTrackView);
        m_pTrackView = nullptr;
    }
}

void CRadialMake::OnTimer(int nTimerId)
{
    // Nothing may follow Tick here, since it may have deleted this object.
    if (nTimerId == MAKE_TIMER)
        Tick();
}

bool CRadialMake::Tick()
{
    m_fSpeed += m_fAccel;
    if (m_bTracking) {
        // Still tracking with a null pointer means that the view cleared it on its way out. The
        // flag goes down before the call, so the loss is reported once; the path keeps its last
        // aim.
        if (!m_pTrackView) {
            m_bTracking = false;
            if (m_pResponse)
                m_pResponse->OnMakeEnd(MakeEnd::TargetGone, this, g_ptUnset.x, g_ptUnset.y, 0);
        } else {
            const POINT& ptTile = m_pTrackView->GetTile();
            // Moves within one tile do not change the aim. On a new tile the path starts afresh
            // from where the flight is now.
            if (ptTile.x != m_ptLastSeen.x || ptTile.y != m_ptLastSeen.y) {
                m_ptLastSeen = ptTile;
                POINT ptAim;
                m_pTrackView->GetRealWorld(ptAim);
                m_Path.Init(m_ptCur.x, m_ptCur.y, ptAim.x, ptAim.y);
            }
        }
    }
    if (!IsOnScreen(m_ptCur)) {
        // Counts distance, not ticks: at a steady speed of 100 the count reaches 500 on the fifth
        // tick, which is still allowed, and the sixth drops the flight. The cap keeps the
        // conversion to int32_t in range. Coming back into view starts the count again.
        const float fOff = static_cast<float>(m_lOffScreen) + m_fSpeed;
        m_lOffScreen = fOff >= 1.0e9f ? 1000000000 : static_cast<int32_t>(fOff);
        if (m_lOffScreen > OFF_SCREEN_LIMIT) {
            delete this;
            return false;
        }
    } else {
        m_lOffScreen = 0;
    }
    const int32_t n = Fun_TakeSteps(m_Path.GetStepFactor() * m_fSpeed, m_fResidual);
    // Tested before the loop too, so a path already at its end is noticed on a tick without steps.
    if (CheckArrival())
        return false;
    for (int32_t i = 0; i < n; ++i) {
        // The step count runs on across ticks and the trail comes before the step: an interval of
        // 3 drops at steps 0, 3 and 6, the first at the starting point.
        if (m_Param.lTrailInterval > 0 && m_lStepCount % m_Param.lTrailInterval == 0) {
            POINT ptTrail = m_ptCur;
            if (m_Param.lTrailSpread > 0) {
                ptTrail.x += Spread(m_Param.lTrailSpread);
                ptTrail.y += Spread(m_Param.lTrailSpread);
            }
            DropTrail(ptTrail);
        }
        ++m_lStepCount;
        m_Path.Next(m_ptCur);
        if (CheckArrival())
            return false;
    }
    // Without a map the flight keeps its tile and offset.
    if (g_pMapItemHost == GetNullMapItemHost())
        return true;
    m_ptCurTile = WorldToTile(m_ptCur);
    const POINT ptOrigin = TileToWorld(m_ptCurTile);
    m_ptTileOffset = POINT{m_ptCur.x - ptOrigin.x, m_ptCur.y - ptOrigin.y};
    m_pMagic->SetTileOffset(m_ptTileOffset);
    if (m_pMagic->IsInMap())
        g_pMapItemHost->MoveItem(m_pMagic->GetTile(), m_ptCurTile, m_pMagic);
    return true;
}

// True when the tick must end: the flight is gone, or its owner may have deleted it.
bool CRadialMake::CheckArrival()
{
    if (!m_Path.IsEnd())
        return false;
    // No Arrived is sent in this case, even while tracking: the sink hears Done from the
    // destructor.
    if (m_Param.bStopAtEnd) {
        delete this;
        return true;
    }
    // Arrival is reported once per tracked target. Afterwards this returns false at each step,
    // which lets the flight go on past its end.
    if (!m_bTracking)
        return false;
    m_bTracking = false;
    StopWatching();
    IMakeResponse* pResponse = m_pResponse;
    if (!pResponse)
        return false;
    if (pResponse->OnMakeEnd(MakeEnd::Arrived, this, g_ptUnset.x, g_ptUnset.y, 0) == 1) {
        // Cleared first, or the destructor would report Done to the same sink as well.
        m_pResponse = nullptr;
        delete this;
    }
    // Also true when the sink did not answer 1, so the tick gives up its remaining steps; a flight
    // still alive goes on at the next one.
    return true;
}

void CRadialMake::DropTrail(const POINT& ptWorld)
{
    // CreateMagic takes a tile and an offset, so the world point is split as in Tick: a point at x
    // 110 in a tile whose point is at 96 gets offset 14.
    const POINT ptTile = WorldToTile(ptWorld);
    const POINT ptOrigin = TileToWorld(ptTile);
    const POINT ptOffset{ptWorld.x - ptOrigin.x, ptWorld.y - ptOrigin.y};
    if (m_Param.lTrailMagicID > 0) {
        if (CMagicLife* pTrail =
                g_pBasicMgr->CreateMagic(m_Param.lTrailMagicID, ptTile.x, ptTile.y, ptOffset.x, ptOffset.y)) {
            SetHeight(pTrail, m_Param.lHeight);
            pTrail->SetFrameJitter(m_Param.lTrailJitter);
        }
    }
    if (m_Param.lTrailMagicID2 > 0) {
        if (CMagicLife* pTrail =
                g_pBasicMgr->CreateMagic(m_Param.lTrailMagicID2, ptTile.x, ptTile.y, ptOffset.x, ptOffset.y))
            SetHeight(pTrail, m_Param.lHeight);
    }
}
