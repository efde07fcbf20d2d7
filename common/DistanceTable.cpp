#include "common/DistanceTable.h"

#include <cmath>
#include <limits>

CDistanceTable g_DistanceTable;

CDistanceTable::CDistanceTable()
    : m_vTable(static_cast<size_t>(TABLE_PITCH) * (MAX_DY + 1), -1), m_lXStep(1), m_lYStep(1)
{
}

CDistanceTable::~CDistanceTable() = default;

int32_t CDistanceTable::Compute(int64_t ix, int64_t iy) const
{
    double dx = static_cast<double>(ix) * m_lXStep;
    double dy = static_cast<double>(iy) * m_lYStep;
    double d = std::sqrt(dx * dx + dy * dy);
    if (d >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(d);
}

int32_t CDistanceTable::GetDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // 64-bit differences: points at opposite ends of the int range must not overflow.
    int64_t ix = static_cast<int64_t>(x1) - x2;
    int64_t iy = static_cast<int64_t>(y1) - y2;
    ix = (ix < 0 ? -ix : ix) / m_lXStep;
    iy = (iy < 0 ? -iy : iy) / m_lYStep;
    if (ix > MAX_DX || iy > MAX_DY)
        return Compute(ix, iy);
    int32_t& lEntry = m_vTable[static_cast<size_t>(iy * TABLE_PITCH + ix)];
    if (lEntry < 0)
        lEntry = Compute(ix, iy);
    return lEntry;
}
