/*
 * Walks a straight line between two integer points, one pixel per step along the longer axis, with
 * an integer error term deciding when the shorter axis moves. Init sets up the walk, Next and Skip
 * move it even past the end, and Step stops there. A factor for the line's slope is worked out
 * beside it from two weights.
 */
#include "common/LinePath.h"

#include <algorithm>

namespace {

// Wraps rather than overflows when a walk runs on past the end of the int range.
int32_t AddWrap(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

// The signs and weights need values before Init runs, because Init keeps the sign of an axis
// without movement and reads the weights back.
CLinePath::CLinePath()
    : m_fWeightX(1.0f), m_fWeightY(1.0f), m_lSignX(1), m_lSignY(1)
{
    Init(0, 0, 0, 0);
}

CLinePath::CLinePath(int32_t lStartX, int32_t lStartY, int32_t lEndX, int32_t lEndY)
    : m_fWeightX(1.0f), m_fWeightY(1.0f), m_lSignX(1), m_lSignY(1)
{
    Init(lStartX, lStartY, lEndX, lEndY);
}

CLinePath::~CLinePath() = default;

void CLinePath::Init(int32_t lStartX, int32_t lStartY, int32_t lEndX, int32_t lEndY)
{
    m_bEnd = 0;
    m_ptCur = {lStartX, lStartY};
    m_ptEnd = {lEndX, lEndY};
    m_lStepCount = 0;

    if (lEndX > lStartX)
        m_lSignX = 1;
    else if (lEndX < lStartX)
        m_lSignX = -1;
    if (lEndY > lStartY)
        m_lSignY = 1;
    else if (lEndY < lStartY)
        m_lSignY = -1;
    int64_t llDx = static_cast<int64_t>(lEndX) - lStartX;
    int64_t llDy = static_cast<int64_t>(lEndY) - lStartY;
    m_llAbsDx = llDx < 0 ? -llDx : llDx;
    m_llAbsDy = llDy < 0 ? -llDy : llDy;

    // Equal distances take the second branch: the error starts positive and its step is 0, so both
    // axes move each time.
    if (m_llAbsDx < m_llAbsDy) {
        m_llErrorStepBelow = 2 * m_llAbsDx;
        m_llErrorStepAbove = 2 * m_llAbsDx - 2 * m_llAbsDy;
        m_llError = 2 * m_llAbsDx - m_llAbsDy;
    } else {
        m_llErrorStepBelow = 2 * m_llAbsDy;
        m_llErrorStepAbove = 2 * m_llAbsDy - 2 * m_llAbsDx;
        m_llError = 2 * m_llAbsDy - m_llAbsDx;
    }

    if (lStartX == lEndX && lStartY == lEndY)
        m_bEnd = 1;
    // The weights outlast a new Init, but the factor depends on the new distances.
    SetWeights(m_fWeightX, m_fWeightY);
}

void CLinePath::SetWeights(float fWeightX, float fWeightY)
{
    m_fWeightX = fWeightX;
    m_fWeightY = fWeightY;
    float fDx = static_cast<float>(m_llAbsDx);
    float fDy = static_cast<float>(m_llAbsDy);
    float fS = fDx + fDy;
    float fDiv = fS * m_fWeightX * fS;
    // Covers a line without length and a zero x weight. With both weights 1, distances 10 and 0
    // give 100 / 100 = 1, and 10 and 10 give 200 / 400 = 0.5.
    if (fDiv == 0.0f)
        m_fStepFactor = 0.0f;
    else
        m_fStepFactor = (m_fWeightX * fDx + m_fWeightY * fDy) * std::max(fDx, fDy) / fDiv;
}

float CLinePath::GetStepFactor() const
{
    return m_fStepFactor;
}

void CLinePath::Advance()
{
    ++m_lStepCount;
    if (m_llAbsDx != 0 && m_llAbsDy != 0) {
        if (m_llAbsDx < m_llAbsDy) {
            m_ptCur.y = AddWrap(m_ptCur.y, m_lSignY);
            if (m_llError >= 0) {
                m_llError += m_llErrorStepAbove;
                m_ptCur.x = AddWrap(m_ptCur.x, m_lSignX);
            } else {
                m_llError += m_llErrorStepBelow;
            }
        } else {
            m_ptCur.x = AddWrap(m_ptCur.x, m_lSignX);
            if (m_llError >= 0) {
                m_llError += m_llErrorStepAbove;
                m_ptCur.y = AddWrap(m_ptCur.y, m_lSignY);
            } else {
                m_llError += m_llErrorStepBelow;
            }
        }
    } else if (m_llAbsDx == 0) {
        m_ptCur.y = AddWrap(m_ptCur.y, m_lSignY);
    } else {
        m_ptCur.x = AddWrap(m_ptCur.x, m_lSignX);
    }
}

void CLinePath::Next(POINT& ptOut)
{
    Advance();
    ptOut = m_ptCur;
    // The end is noticed by landing exactly on it, and the flag then stays set until the next
    // Init.
    if (!m_bEnd && m_ptCur.x == m_ptEnd.x && m_ptCur.y == m_ptEnd.y)
        m_bEnd = 1;
}

bool CLinePath::Step(POINT& ptOut, int32_t n)
{
    if (m_bEnd) {
        // Gives the end point even if Skip has carried the current point beyond it.
        ptOut = m_ptEnd;
        return true;
    }
    // For n of 0 or less the caller gets the current point.
    ptOut = m_ptCur;
    for (int32_t i = 0; i < n && !m_bEnd; ++i)
        Next(ptOut);
    return m_bEnd != 0;
}

void CLinePath::Skip(POINT& ptOut, int32_t n)
{
    // Ignores the end flag, so the point runs on along the same slope; with n of 0 or less ptOut
    // is left as it was.
    for (int32_t i = 0; i < n; ++i)
        Next(ptOut);
}

bool CLinePath::IsEnd() const
{
    return m_bEnd != 0;
}
