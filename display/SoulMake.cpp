/*
 * Moves a CMagicSoul on timer ticks. Create places the soul, a StartMove overload stores the
 * speeds, sets the mode and starts one of two timers, and OnTimer passes each tick to the thrown
 * or the flying step. The current point, height and residuals are shared by both modes, so a
 * flight goes on from where the throw ended. The owner hears of each ending through the response
 * sink, and a flight ends by deleting this object, so it must live on the heap.
 */
#include "display/SoulMake.h"

#include <cstdlib>

#include "common/EngineGlobals.h"
#include "common/FunMath.h"
#include "display/MagicSoul.h"
#include "display/MakeResponse.h"
#include "display/MakeStep.h"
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

POINT WorldToTile(const POINT& ptWorld)
{
    return g_pMapItemHost->WorldToTile(ptWorld);
}

}  // namespace

CSoulMake::CSoulMake()
    : m_pResponse(nullptr),
      m_ptCurTile{0, 0},
      m_ptCur{0, 0},
      m_lHeight(0),
      m_fResidualX(0.0f),
      m_fResidualY(0.0f),
      m_fResidualHeight(0.0f),
      m_pSoul(nullptr),
      m_lMode(MODE_NONE),
      m_bFinished(false)
{
}

CSoulMake::~CSoulMake()
{
    // The sink is cleared before the call so it is told only once, and the soul is released
    // afterwards, so GetSoul still works inside the callback.
    if (IMakeResponse* pResponse = m_pResponse) {
        m_pResponse = nullptr;
        pResponse->OnMakeEnd(MakeEnd::Done, this, m_ptCur.x, m_ptCur.y, m_lHeight);
    }
    if (m_pSoul) {
        m_pSoul->Release();
        m_pSoul = nullptr;
    }
}

bool CSoulMake::Create(const SSoulMakeParam& param)
{
    m_Param = param;
    m_ptCur = Fun_IsUnsetPoint(param.ptStartWorld) ? ScreenToWorld(param.ptStartScreen) : param.ptStartWorld;
    m_ptCurTile = WorldToTile(m_ptCur);
    const POINT ptOrigin = TileToWorld(m_ptCurTile);
    m_lHeight = param.lHeight;
    m_pSoul = new CMagicSoul;
    if (!m_pSoul->SetInner(param.lMagicID)) {
        m_pSoul->Release();
        m_pSoul = nullptr;
        return false;
    }
    // The position is kept as a tile plus the rest: a start at (650, 325) on a tile whose origin
    // is (640, 320) gives the offset (10, 5).
    m_pSoul->PlaceAt(m_ptCurTile, POINT{m_ptCur.x - ptOrigin.x, m_ptCur.y - ptOrigin.y});
    m_pSoul->SetDrawOffset(POINT{m_pSoul->GetDrawOffset().x, m_lHeight});
    m_pSoul->SetTrailStart(param.lTrail);
    return true;
}

void CSoulMake::StartTimer(BOOL bTop, const char* szLabel)
{
    // Both timers are stopped first, since the next move may use the other clock and two running
    // timers would tick the soul twice.
    RemoveTimers();
    (bTop ? m_TopTimer : m_MapTimer).Start(MAKE_TICK_MS, szLabel);
    if (!m_pSoul)
        return;
    m_pSoul->SetTop(bTop != FALSE);
    m_pSoul->AddToMap(m_pSoul->GetTile());
    m_pSoul->AddTrailPoint();
}

void CSoulMake::StartMove(const SSoulMoveParam& param)
{
    m_lMode = MODE_THROWN;
    m_bFinished = false;
    m_fResidualX = m_fResidualY = m_fResidualHeight = 0.0f;
    m_Move = param;
    StartTimer(param.bTop, "CSoulMake::StartMove");
}

void CSoulMake::StartMove(const SSoulMoveParam2& param)
{
    m_lMode = MODE_FLYING;
    m_bFinished = false;
    // Fun_TakeSteps gets these on every tick; clearing them keeps remainders of the throw out of
    // the flight.
    m_fResidualX = m_fResidualY = m_fResidualHeight = 0.0f;
    m_Move2 = param;
    POINT ptTarget = param.ptTargetWorld;
    if (Fun_IsUnsetPoint(ptTarget)) {
        ptTarget = ScreenToWorld(param.ptTargetScreen);
        // Height is drawn as a y offset, negative upwards. For a screen target at world y 500 and
        // a target height of -40 the path ends at 540, and the soul is drawn at 500.
        ptTarget.y -= param.lTargetHeight;
    }
    m_Path.Init(m_ptCur.x, m_ptCur.y, ptTarget.x, ptTarget.y);
    m_Path.SetWeights(1.0f, 0.5f);
    StartTimer(param.bTop, "CSoulMake::StartMove");
}

void CSoulMake::OnTimer(int nTimerId)
{
    if (nTimerId != MAKE_TIMER || !m_pSoul)
        return;
    // A flying tick may delete this object, so no member may be touched after the dispatch.
    if (m_lMode == MODE_THROWN)
        TickThrown();
    else if (m_lMode == MODE_FLYING)
        TickFlying();
}

void CSoulMake::TickThrown()
{
    // The throw is over but no flight has started: the soul rests while its trail still gets
    // points.
    if (m_bFinished) {
        m_pSoul->AddTrailPoint();
        return;
    }
    m_ptCur.x += Fun_TakeSteps(m_Move.fSpeedX, m_fResidualX);
    m_ptCur.y += Fun_TakeSteps(m_Move.fSpeedY, m_fResidualY);
    m_lHeight += Fun_TakeSteps(m_Move.fSpeedHeight, m_fResidualHeight);
    // Gravity acts after the step. From height 0 with speed -10, gravity 1 and floor 0, the steps
    // run -10, -9 and so on to +10, and the throw ends on the 21st tick.
    m_Move.fSpeedHeight += m_Move.fGravity;
    m_pSoul->SetDrawOffset(POINT{m_pSoul->GetDrawOffset().x, m_lHeight});
    m_pSoul->MoveToWorld(m_ptCur);
    m_ptCurTile = m_pSoul->GetTile();
    m_pSoul->AddTrailPoint();
    if (m_lHeight >= m_Move.lFloor) {
        // Set before the callback, because a StartMove made inside it resets the flag, and setting
        // it later would stop the new flight.
        m_bFinished = true;
        // The owner usually starts the flight from here; nothing of this tick is left to do.
        if (m_pResponse)
            m_pResponse->OnMakeEnd(MakeEnd::TargetGone, this, g_ptUnset.x, g_ptUnset.y, 0);
    }
}

void CSoulMake::TickFlying()
{
    if (m_bFinished) {
        // The trail runs out behind the soul, then the soul is gone.
        if (!m_pSoul->AdvanceTrail())
            delete this;
        return;
    }
    if (m_lHeight != m_Move2.lTargetHeight) {
        const int32_t d = Fun_TakeSteps(m_Move2.fSpeedHeight, m_fResidualHeight);
        const int64_t llLeft = static_cast<int64_t>(m_Move2.lTargetHeight) - m_lHeight;
        // A step longer than the way left lands on the target: at -38 with target -40 and step -5,
        // 2 is less than 5, so the height becomes -40. Only sizes are compared, so the speed must
        // already point towards the target.
        if ((llLeft < 0 ? -llLeft : llLeft) < std::abs(static_cast<int64_t>(d)))
            m_lHeight = m_Move2.lTargetHeight;
        else
            m_lHeight += d;
    }
    // Flight has a single distance along the path, so the x residual serves for it alone.
    const int32_t n = Fun_TakeSteps(m_Path.GetStepFactor() * m_Move2.fSpeed, m_fResidualX);
    m_Move2.fSpeed += m_Move2.fAccel;
    if (m_Path.Step(m_ptCur, n)) {
        if (IMakeResponse* pResponse = m_pResponse) {
            // Cleared so that the destructor, run by the delete below, does not report a second
            // ending.
            m_pResponse = nullptr;
            // The maker ends itself; the owner only takes note.
            pResponse->OnMakeEnd(MakeEnd::Done, this, g_ptUnset.x, g_ptUnset.y, 0);
            delete this;
            return;
        }
        m_bFinished = true;
    }
    // The tile is not updated in flight; the offset from it grows instead.
    const POINT ptOrigin = TileToWorld(m_ptCurTile);
    m_pSoul->SetTileOffset(POINT{m_ptCur.x - ptOrigin.x, m_ptCur.y - ptOrigin.y});
    m_pSoul->SetDrawOffset(POINT{m_pSoul->GetDrawOffset().x, m_lHeight});
    m_pSoul->AddTrailPoint();
}

void CSoulMake::RemoveTimers()
{
    m_MapTimer.Stop();
    m_TopTimer.Stop();
}
