// Integer distances between world points. Once a table of them filled at start; a square root
// costs less than a miss in a table that large, so each is computed when asked.
#pragma once
#include <cstdint>

class CDistanceTable {
public:
    CDistanceTable() = default;
    virtual ~CDistanceTable();

    // Truncated toward zero (2.9 pixels is 2).
    int32_t GetDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
};

extern CDistanceTable g_DistanceTable;
