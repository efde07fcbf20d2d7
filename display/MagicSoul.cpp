#include "display/MagicSoul.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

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
    // A point as old as the sprites have frames is never drawn again.
    const size_t nKeep = static_cast<size_t>(std::max(TrailFrames() - std::min(m_lTrailStart, 0), 1));
    // Room for the whole trail at once, and for the frames picked from it, rather than a
    // growth every few points of every frame the soul flies.
    if (m_Trail.capacity() < nKeep + 1) {
        m_Trail.reserve(nKeep + 1);
        m_Picked.reserve(nKeep + 1);
    }
    m_Trail.push_back(POINT{m_ptWorld.x + m_ptTileOffset.x + m_ptDrawOffset.x + dx,
                            m_ptWorld.y + m_ptTileOffset.y + m_ptDrawOffset.y + dy});
    if (m_Trail.size() > nKeep)
        m_Trail.erase(m_Trail.begin(), m_Trail.end() - static_cast<std::ptrdiff_t>(nKeep));
}

int32_t CMagicSoul::TrailFrames() const
{
    int32_t lFrames = m_byFrameCount;
    if (const CAni* pInner = m_pInner ? m_pInner->GetSprite() : nullptr)
        lFrames = std::max(lFrames, pInner->GetFrameCount());
    return lFrames;
}

bool CMagicSoul::AdvanceTrail()
{
    ++m_lTrailStart;
    return m_lTrailStart < m_byFrameCount;
}

POINT CMagicSoul::ToScreen(const POINT& ptWorld) const
{
    return g_pMapItemHost->WorldToScreen(ptWorld);
}

void CMagicSoul::Draw(ICanvas* pCanvas, const POINT&, int32_t lFlags)
{
    if (!pCanvas || m_Trail.empty())
        return;
    DrawInnerTrail(pCanvas, lFlags);
    DrawOwnTrail(pCanvas, lFlags);
}

// Both trails are picked from the soul back along its way, each point a frame further on, and
// painted from the tail, so the soul itself shows the first frame on top and its wake fades
// behind it.

// A frame every half width at least; one drawn closer than a full width passes over the
// point after it, so a slow soul does not pile its frames up.
void CMagicSoul::DrawInnerTrail(ICanvas* pCanvas, int32_t lFlags)
{
    CAni* pAni = m_pInner ? m_pInner->GetSprite() : nullptr;
    if (!pAni)
        return;
    const int32_t lCount = pAni->GetFrameCount();
    m_Picked.clear();
    for (size_t i = 0; i < m_Trail.size(); ++i) {
        const int32_t lFrame = m_lTrailStart + static_cast<int32_t>(i);
        if (lFrame < 0)
            continue;
        if (lFrame >= lCount)
            break;  // older frames than the sprite has: the trail has faded here
        const POINT& pt = m_Trail[m_Trail.size() - 1 - i];
        const double dWidth = pAni->GetFrameWidth(lFrame);
        const double dGap = m_Picked.empty() ? 0.0 : Distance(pt, m_Picked.back().pt);
        if (!m_Picked.empty() && dGap < dWidth / 2)
            continue;
        const bool bNear = !m_Picked.empty() && dGap < dWidth;
        m_Picked.push_back({pt, lFrame});
        if (bNear)
            ++i;
    }
    PaintPicked(pCanvas, *m_pInner, lFlags);
}

// Dense: a frame every eighth of a width; a gap of more than half a width takes a frame more,
// so a fast soul's trail fades sooner.
void CMagicSoul::DrawOwnTrail(ICanvas* pCanvas, int32_t lFlags)
{
    CAni* pAni = GetSprite();
    if (!pAni)
        return;
    const int32_t lCount = pAni->GetFrameCount();
    m_Picked.clear();
    int32_t lExtra = 0;
    for (size_t i = 0; i < m_Trail.size(); ++i) {
        int32_t lFrame = m_lTrailStart + static_cast<int32_t>(i) + lExtra;
        if (lFrame < 0)
            continue;
        if (lFrame >= lCount)
            break;
        const POINT& pt = m_Trail[m_Trail.size() - 1 - i];
        const double dWidth = pAni->GetFrameWidth(lFrame);
        const double dGap = m_Picked.empty() ? 0.0 : Distance(pt, m_Picked.back().pt);
        if (!m_Picked.empty() && dGap < dWidth / 8)
            continue;
        if (!m_Picked.empty() && dGap > dWidth / 2) {
            ++lExtra;
            if (++lFrame >= lCount)
                break;
        }
        m_Picked.push_back({pt, lFrame});
    }
    PaintPicked(pCanvas, *this, lFlags);
}

void CMagicSoul::PaintPicked(ICanvas* pCanvas, CMagic& magic, int32_t lFlags)
{
    for (auto it = m_Picked.rbegin(); it != m_Picked.rend(); ++it) {
        const POINT ptScreen = ToScreen(it->pt);
        DrawMagicFrame(pCanvas, magic, ptScreen.x, ptScreen.y, it->lFrame, lFlags);
    }
}
