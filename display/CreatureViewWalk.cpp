// The facing and walk of a creature view: the nearest direction its look type has, the step
// vectors, and the walk that places it from the time since the walk's origin.
#include <algorithm>
#include <cmath>

#include "common/FunMath.h"
#include "display/CreatureView.h"
#include "display/MapItemHost.h"
#include "display/ResLoader.h"

namespace {

constexpr float STEP_UNIT_MAX = 32.0f;
constexpr float DIAG_X = 1.414f;
constexpr float DIAG_Y = 0.707f;

}  // namespace

void CCreatureView::SetFacing(int32_t lDir)
{
    if (lDir < 0 || lDir >= VIEW_DIRS)
        return;
    // After the one clockwise neighbour the search goes on counter-clockwise.
    static constexpr int32_t TRY[VIEW_DIRS] = {0, 1, -1, -2, -3, -4, -5, -6};
    for (int32_t lStep : TRY) {
        const int32_t lTry = (lDir + lStep + VIEW_DIRS) % VIEW_DIRS;
        if (g_ResLoader.GetTypeColumn8(m_Frame.lLookType, lTry) == 0)
            continue;
        if (lTry == m_lFacing && lTry == m_Frame.lDir)
            return;
        m_lFacing = lTry;
        m_Frame.lDir = lTry;
        UpdateFrameCount();
        return;
    }
}

void CCreatureView::SetStepUnit(float fUnit)
{
    float u = fUnit;
    if (u > STEP_UNIT_MAX)
        u = STEP_UNIT_MAX;
    if (!(u > 0.0f))
        u = 1.0f;
    const float vec[VIEW_DIRS][2] = {
        {0.0f, -u},  {DIAG_X * u, -DIAG_Y * u}, {2.0f * u, 0.0f},  {DIAG_X * u, DIAG_Y * u},
        {0.0f, u},   {-DIAG_X * u, DIAG_Y * u}, {-2.0f * u, 0.0f}, {-DIAG_X * u, -DIAG_Y * u},
    };
    std::copy(&vec[0][0], &vec[0][0] + VIEW_DIRS * 2, &m_fDirVec[0][0]);
}

int32_t CCreatureView::CalcMoveDelay() const
{
    // A step unit of 0 at a low speed gives no delay, and the velocities would be infinite.
    return std::max(1, Fun_CalcMoveDelay(m_fStepUnit, m_lItemProp[ViewProp::MoveSpeed]));
}

void CCreatureView::UpdateDirVel()
{
    const float fDelay = static_cast<float>(std::max(1, m_lMoveDelay));
    for (int d = 0; d < VIEW_DIRS; ++d) {
        m_fDirVel[d][0] = m_fDirVec[d][0] / fDelay;
        m_fDirVel[d][1] = m_fDirVec[d][1] / fDelay;
    }
}

void CCreatureView::RestartWalkTime()
{
    m_lMoveElapsed = 0;
    const POINT ptOrigin = TileToWorld(m_ptTile);
    m_ptMoveOrigin = POINT{ptOrigin.x + m_ptTileOffset.x, ptOrigin.y + m_ptTileOffset.y};
    m_fVel[0] = m_fDirVel[m_lFacing & 7][0];
    m_fVel[1] = m_fDirVel[m_lFacing & 7][1];
}

void CCreatureView::PrepareWalk()
{
    UpdateDirVel();
    m_fVel[0] = m_fDirVel[m_lFacing & 7][0];
    m_fVel[1] = m_fDirVel[m_lFacing & 7][1];
}

void CCreatureView::MoveStep(int32_t lMs)
{
    if (m_lItemProp[ViewProp::WalkFrozen] != 0)
        return;
    m_lMoveElapsed += lMs;
    const POINT ptOrigin = TileToWorld(m_ptTile);
    const int32_t lDispX = ptOrigin.x + m_ptTileOffset.x - m_ptMoveOrigin.x;
    const int32_t lDispY = ptOrigin.y + m_ptTileOffset.y - m_ptMoveOrigin.y;
    const float fElapsed = static_cast<float>(m_lMoveElapsed);
    // The position follows from the time since the origin, so rounding never adds up.
    const double dx = static_cast<double>(fElapsed * m_fVel[0] - static_cast<float>(lDispX)) + 0.5;
    const double dy = static_cast<double>(fElapsed * m_fVel[1] - static_cast<float>(lDispY)) + 0.5;
    m_ptTileOffset.x += static_cast<int32_t>(std::trunc(dx));
    m_ptTileOffset.y += static_cast<int32_t>(std::trunc(dy));

    const POINT ptWorld{ptOrigin.x + m_ptTileOffset.x, ptOrigin.y + m_ptTileOffset.y};
    const POINT ptNewTile = g_pMapItemHost->WorldToTile(ptWorld);
    if (ptNewTile.x == m_ptTile.x && ptNewTile.y == m_ptTile.y)
        return;
    if (!g_pMapItemHost->MoveItem(m_ptTile, ptNewTile, this))
        return;
    const POINT ptNewOrigin = TileToWorld(m_ptTile);
    m_ptTileOffset = POINT{ptWorld.x - ptNewOrigin.x, ptWorld.y - ptNewOrigin.y};
}

void CCreatureView::StopMove()
{
    m_lMoveElapsed = 0;
    m_lMoveDir = -1;
    StartIdle();
}
