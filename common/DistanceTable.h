// Integer distances between world points, cached per pair of differences: each one costs a
// square root once per run. About 17.6 MB.
#pragma once
#include <cstdint>
#include <vector>

class CDistanceTable {
public:
    static constexpr int32_t MAX_DX = 2096;
    static constexpr int32_t MAX_DY = 2096;
    static constexpr int32_t TABLE_PITCH = MAX_DX + 1;

    // Every entry starts as -1, not computed yet.
    CDistanceTable();
    virtual ~CDistanceTable();

    // Truncated toward zero (2.9 pixels is 2). Differences past the table are computed and
    // not stored.
    int32_t GetDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

private:
    int32_t Compute(int64_t ix, int64_t iy) const;

    std::vector<int32_t> m_vTable;
    int32_t m_lXStep;
    int32_t m_lYStep;
};

extern CDistanceTable g_DistanceTable;
