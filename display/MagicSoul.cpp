#include "display/MagicSoul.h"

#include <cmath>

#include "common/FunRandom.h"
#include "display/Ani.h"
#include "display/MapItemHost.h"

namespace {

double Distance(const POINT& a, const POINT& b)
{
    return std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y));
}

}  // namespace

CMagicSoul::CMagicSoul() : m_pInner(nullptr), m_lTrailStart(0) {}

CMagicSoul::~CMagicSoul()
{
    if (m_pInner)
        m_pInner->Release();
    m_pInner = nullptr;
    m_Trail.clear();
}

bool CMagicSoul::SetInner(int32_t lInnerId)
{
    if (lInnerId > 0 && !m_pInner) {
        m_pInner = NewInnerMagic(lInnerId);
        if (!m_pInner)
            return false;
    }
    const int32_t lOuterId = OUTER_MAGIC;
    return OnCreateItem(&lOuterId, sizeof(lOuterId));
}

void CMagicSoul::AddTrailPoint()
{
    const int32_t dx = Fun_Random(3) - 1;
    const int32_t dy = Fun_Random(3) - 1;
    m_Trail.push_back(POINT{m_ptWorld.x + m_ptTileOffset.x + m_ptDrawOffset.x + dx,
                            m_ptWorld.y + m_ptTileOffset.y + m_ptDrawOffset.y + dy});
}

bool CMagicSoul::AdvanceTrail()
{
    ++m_lTrailStart;
    return m_lTrailStart < m_byFrameCount;
}

POINT CMagicSoul::ToScreen(const POINT& ptWorld) const
{
    return g_pMapItemHost ? g_pMapItemHost->WorldToScreen(ptWorld) : ptWorld;
}

void CMagicSoul::Draw(ICanvas* pCanvas, const POINT&, int32_t lFlags)
{
    if (!pCanvas || m_Trail.empty())
        return;
    DrawInnerTrail(pCanvas, lFlags);
    DrawOwnTrail(pCanvas, lFlags);
}

// A frame every half width at least; one drawn closer than a full width passes over the
// point after it, so a slow soul does not pile its frames up.
void CMagicSoul::DrawInnerTrail(ICanvas* pCanvas, int32_t lFlags)
{
    CAni* pAni = m_pInner ? m_pInner->GetSprite() : nullptr;
    if (!pAni)
        return;
    const int32_t lCount = pAni->GetFrameCount();
    bool bDrawn = false;
    POINT ptLast{0, 0};
    for (size_t i = 0; i < m_Trail.size(); ++i) {
        const int32_t lFrame = m_lTrailStart + static_cast<int32_t>(i);
        if (lFrame < 0)
            continue;
        if (lFrame >= lCount)
            break;  // older frames than the sprite has: the trail has faded here
        const POINT& pt = m_Trail[i];
        const double dWidth = pAni->GetFrameWidth(lFrame);
        const double dGap = bDrawn ? Distance(pt, ptLast) : 0.0;
        if (bDrawn && dGap < dWidth / 2)
            continue;
        const POINT ptScreen = ToScreen(pt);
        DrawMagicFrame(pCanvas, *m_pInner, ptScreen.x, ptScreen.y, lFrame, lFlags);
        if (bDrawn && dGap < dWidth)
            ++i;
        bDrawn = true;
        ptLast = pt;
    }
}

// Dense: a frame every eighth of a width; a gap of more than half a width takes a frame more,
// so a fast soul's trail fades sooner.
void CMagicSoul::DrawOwnTrail(ICanvas* pCanvas, int32_t lFlags)
{
    CAni* pAni = GetSprite();
    if (!pAni)
        return;
    const int32_t lCount = pAni->GetFrameCount();
    bool bDrawn = false;
    POINT ptLast{0, 0};
    int32_t lExtra = 0;
    for (size_t i = 0; i < m_Trail.size(); ++i) {
        int32_t lFrame = m_lTrailStart + static_cast<int32_t>(i) + lExtra;
        if (lFrame < 0)
            continue;
        if (lFrame >= lCount)
            break;
        const POINT& pt = m_Trail[i];
        const double dWidth = pAni->GetFrameWidth(lFrame);
        const double dGap = bDrawn ? Distance(pt, ptLast) : 0.0;
        if (bDrawn && dGap < dWidth / 8)
            continue;
        if (bDrawn && dGap > dWidth / 2) {
            ++lExtra;
            if (++lFrame >= lCount)
                break;
        }
        const POINT ptScreen = ToScreen(pt);
        DrawMagicFrame(pCanvas, *this, ptScreen.x, ptScreen.y, lFrame, lFlags);
        bDrawn = true;
        ptLast = pt;
    }
}
