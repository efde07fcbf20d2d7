// The drop balancer: goods for boxes by a random hero class and goods type, steered towards the
// pairs this profile has seen least of.
#pragma once
#include <cstdint>
#include <vector>

class CUserData;

class CUserGoodsDrop {
public:
    explicit CUserGoodsDrop(CUserData* pData) : m_pData(pData) {}

    // No minimum known and no least-dropped pair: the first drop is any pair.
    void Reset();
    // The minimum and its pairs again from the counters (after a load).
    void Refresh();
    // A goods id of the grade; 0, with a line, when the tables have no such goods.
    int32_t MakeDropGoodsId(int32_t lLevel);

    int64_t GetMinimum() const { return m_llMin; }
    // Pairs as class x 7 + type.
    const std::vector<int32_t>& GetLeast() const { return m_vLeast; }

private:
    void Count(int32_t lPair);

    CUserData* m_pData;
    int64_t m_llMin = INT32_MAX;
    std::vector<int32_t> m_vLeast;
};
