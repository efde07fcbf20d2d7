#include "common/DistanceTable.h"

#include <cmath>
#include <limits>

CDistanceTable g_DistanceTable;

CDistanceTable::~CDistanceTable() = default;

int32_t CDistanceTable::GetDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const
{
    // 64-bit differences: points at opposite ends of the int range must not overflow.
    const auto dx = static_cast<double>(static_cast<int64_t>(x1) - x2);
    const auto dy = static_cast<double>(static_cast<int64_t>(y1) - y2);
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(d);
}
