/*
 * Lays a chain of magic segments between two creature views and keeps it following them. StartLink
 * starts the timer and runs the first Tick; each Tick asks CheckEnd first, then works out how much
 * of the way is due and has Layout place the segments. When the link is over, the response is
 * told, or without one the maker deletes itself. Either way the object may be gone when CheckEnd
 * returns true or Tick returns false, so callers must leave at once without touching a member.
 */
#include "display/LinkMake.h"

#include "common/EngineGlobals.h"
#include "common/FunMath.h"
#include "common/LinePath.h"
#include "display/CreatureView.h"
#include "display/MakeResponse.h"
#include "display/Magic.h"
#include "display/MakeStep.h"
#include "display/ViewCmd.h"
#include "engine/Log.h"
#include "engine/TimeAxis.h"

namespace {

// The first segments lie with the ground, the rest over the creatures.
constexpr int32_t NEAR_SEGMENTS = 5;
constexpr int32_t NEAR_LAYER = 10;
constexpr int32_t FAR_LAYER = 1000;

}  // namespace

CLinkMake::CLinkMake()
    : m_pSrcView(nullptr),
      m_pDstView(nullptr),
      m_pResponse(nullptr),
      m_lTotalTicks(0),
      m_lCurTick(0),
      m_bExtended(false)
{
}

CLinkMake::~CLinkMake()
{
    // The view holds the address of this member and would write to it later, so the watch is
    // withdrawn before the memory goes.
    if (m_pSrcView)
        m_pSrcView->RemoveWatch(&m_pSrcView);
    if (m_pDstView)
        m_pDstView->RemoveWatch(&m_pDstView);
    for (CMagicLife* pSegment : m_Segments)
        pSegment->Release();
    m_Segments.clear();
}

bool CLinkMake::Create(const SLinkMakeParam& param)
{
    if (!param.pSrcView || !param.pDstView)
        return false;
    // Segments are laid a spacing apart until the way is covered: 0 would never get there.
    if (param.lSpace < 1) {
        g_pLog->WriteError("CLinkMake::Create, spacing %d is below 1!", param.lSpace);
        return false;
    }
    m_Param = param;
    m_pSrcView = param.pSrcView;
    m_pDstView = param.pDstView;
    // A destroyed view nulls the watched members, which CheckEnd takes as the end of the link. The
    // copies in m_Param are not watched, so they must not be used in their place.
    m_pSrcView->AddWatch(&m_pSrcView);
    m_pDstView->AddWatch(&m_pDstView);
    // Making one segment now lets an unusable magic id fail here instead of during a tick.
    CMagicLife* pSegment = NewSegment();
    if (!pSegment)
        return false;
    m_Segments.push_back(pSegment);
    return true;
}

CMagicLife* CLinkMake::NewSegment() const
{
    CMagicLife* pSegment = new CMagicLife;
    if (!pSegment->Create(m_Param.lMagicID)) {
        pSegment->Release();
        return nullptr;
    }
    return pSegment;
}

void CLinkMake::StartLink()
{
    if (CheckEnd())
        return;
    // A time shorter than two ticks gives 0 or 1, so the first Tick already lays the whole way and
    // the division there is not reached.
    m_lTotalTicks = m_Param.lTime / MAKE_TICK_MS;
    m_lCurTick = 0;
    RemoveTimer();
    m_MakeTimer.Start(MAKE_TICK_MS, "CLinkMake::StartLink");
    Tick();
}

void CLinkMake::OnTimer(int nTimerId)
{
    if (nTimerId == MAKE_TIMER)
        Tick();
}

bool CLinkMake::CheckEnd()
{
    // Exactly BREAK_TILES apart still holds; one tile more breaks the link.
    if (m_pSrcView && m_pDstView && Fun_GetDistance(m_pSrcView->GetTile(), m_pDstView->GetTile()) <= BREAK_TILES)
        return false;
    if (m_pResponse) {
        RemoveTimer();
        // The owner deletes the maker when told.
        m_pResponse->OnMakeEnd(MakeEnd::Broken, nullptr, g_ptUnset.x, g_ptUnset.y, 0);
        return true;
    }
    delete this;
    return true;
}

bool CLinkMake::Tick()
{
    if (CheckEnd())
        return false;
    POINT ptA, ptB;
    m_pSrcView->GetRealWorld(ptA);
    m_pDstView->GetRealWorld(ptB);
    ptB.y -= m_pDstView->GetItemPropNum(ViewProp::Height);
    ++m_lCurTick;
    if (m_lCurTick < m_lTotalTicks) {
        // The product is taken in 64 bits so that a long way times many ticks cannot overflow. A
        // way of 300 at tick 3 of 10 gives a length of 90.
        const int64_t llLength = static_cast<int64_t>(Fun_GetDistance(ptA, ptB)) * m_lCurTick / m_lTotalTicks;
        Layout(ptA, ptB, static_cast<int32_t>(llLength));
        return true;
    }
    if (!m_bExtended) {
        m_bExtended = true;
        // A non-zero answer may have deleted the maker.
        if (m_pResponse && m_pResponse->OnMakeEnd(MakeEnd::Linked, nullptr, g_ptUnset.x, g_ptUnset.y, 0) != 0)
            return false;
    }
    Layout(ptA, ptB, -1);
    return true;
}

void CLinkMake::Layout(const POINT& ptA, const POINT& ptB, int32_t lLength)
{
    const int32_t lTotal = Fun_GetDistance(ptA, ptB);
    CLinePath path(ptA.x, ptA.y, ptB.x, ptB.y);
    POINT pt = ptA;
    int32_t lWalked = 0;
    size_t i = 0;
    while (lWalked <= lTotal) {
        // The length only limits making new segments; those already made are still laid while the
        // way lasts. With spacing 40 and length 90, segments go near 0, 40 and 80, and the walk
        // stops before a fourth.
        if (lLength >= 0 && lWalked >= lLength && i >= m_Segments.size())
            break;
        if (i == m_Segments.size()) {
            CMagicLife* pSegment = NewSegment();
            if (!pSegment)
                break;
            m_Segments.push_back(pSegment);
        }
        CMagicLife* pSegment = m_Segments[i];
        pSegment->SetLayerValue(i < NEAR_SEGMENTS ? NEAR_LAYER : FAR_LAYER);
        pSegment->MoveToWorld(pt);
        ++i;
        // Past the end of the way nothing more is laid, so the walk need not go further.
        const int64_t llNext = static_cast<int64_t>(m_Param.lSpace) * static_cast<int64_t>(i);
        // The distance is measured from the start, not from the previous segment, so overshoot in
        // one step does not add up along the chain.
        while (lWalked < llNext && lWalked <= lTotal) {
            path.Next(pt);
            lWalked = Fun_GetDistance(ptA, pt);
        }
    }
    // Kept for later ticks: the views may come apart again.
    for (; i < m_Segments.size(); ++i)
        m_Segments[i]->RemoveFromMap();
}

void CLinkMake::RemoveTimer()
{
    m_MakeTimer.Stop();
}
