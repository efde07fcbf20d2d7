// The drop balancer on a seeded random source: a fresh profile's first drop is any of the 28
// class and type pairs alike, a pair dropped more than the least mostly gives way to one of the
// least, and amulets and rings count twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "scene/UserData.h"
#include "tests/support/SaveKit.h"

namespace {

constexpr int32_t GRADE = 2;

class DropTest : public test::SaveTest {
protected:
    // The pair whose counter changed, -1 when none or several did.
    int32_t CountedPair(const std::array<uint32_t, DROP_PAIRS>& before) const
    {
        int32_t lPair = -1;
        for (int32_t i = 0; i < DROP_PAIRS; ++i) {
            if (Count(i) == before[static_cast<size_t>(i)])
                continue;
            if (lPair >= 0)
                return -1;
            lPair = i;
        }
        return lPair;
    }
    uint32_t Count(int32_t lPair) const { return m_pData->GetDropCount(lPair / DROP_TYPES, lPair % DROP_TYPES); }
    std::array<uint32_t, DROP_PAIRS> Counts() const
    {
        std::array<uint32_t, DROP_PAIRS> counts{};
        for (int32_t i = 0; i < DROP_PAIRS; ++i)
            counts[static_cast<size_t>(i)] = Count(i);
        return counts;
    }

    // The counters read in from a save, as a load leaves them.
    void LoadCounters(const std::array<uint32_t, DROP_PAIRS>& counts)
    {
        std::vector<uint8_t> drops;
        for (uint32_t dw : counts)
            ::PutU32(drops, dw);
        std::vector<uint8_t> file;
        test::PutBlock(file, 100, std::vector<uint8_t>(14, 0));
        test::PutBlock(file, 1, std::vector<uint8_t>(20, 0));
        test::PutBlock(file, 2, {});
        test::PutBlock(file, 3, std::vector<uint8_t>(20, 0));
        test::PutBlock(file, 4, drops);
        m_pData->Reset();
        ASSERT_TRUE(m_pData->GetFile().ReadFromBytes(file));
        m_pData->GetDrop().Refresh();
    }
};

TEST_F(DropTest, AFreshProfilesFirstDropIsAnyPairAlike)
{
    constexpr int TRIALS = 28000;
    std::array<int, DROP_PAIRS> seen{};
    for (int n = 0; n < TRIALS; ++n) {
        m_pData->Reset();
        const std::array<uint32_t, DROP_PAIRS> before = Counts();
        ASSERT_NE(m_pData->MakeDropGoodsId(GRADE), 0);
        const int32_t lPair = CountedPair(before);
        ASSERT_GE(lPair, 0);
        ++seen[static_cast<size_t>(lPair)];
    }
    // A thousand each expected; a steered or skewed first drop would leave some far off.
    for (int32_t i = 0; i < DROP_PAIRS; ++i) {
        EXPECT_GT(seen[static_cast<size_t>(i)], 880) << "pair " << i;
        EXPECT_LT(seen[static_cast<size_t>(i)], 1120) << "pair " << i;
    }
}

TEST_F(DropTest, APairDroppedMoreThanTheLeastSurvivesAboutOneTimeInTen)
{
    // Every pair at 5 but one at 4: a pick of any other pair is above the minimum.
    constexpr int32_t LEAST = 9;  // class 1, type 2
    std::array<uint32_t, DROP_PAIRS> counts;
    counts.fill(5);
    counts[LEAST] = 4;
    constexpr int TRIALS = 20000;
    int nSurvived = 0;
    for (int n = 0; n < TRIALS; ++n) {
        LoadCounters(counts);
        ASSERT_EQ(m_pData->GetDrop().GetMinimum(), 4);
        ASSERT_EQ(m_pData->GetDrop().GetLeast(), std::vector<int32_t>{LEAST});
        ASSERT_NE(m_pData->MakeDropGoodsId(GRADE), 0);
        const int32_t lPair = CountedPair(counts);
        ASSERT_GE(lPair, 0);
        if (lPair != LEAST)
            ++nSurvived;
    }
    // 27 picks in 28 are above the minimum, and each survives one time in ten.
    const double dShare = static_cast<double>(nSurvived) / TRIALS;
    EXPECT_NEAR(dShare, 27.0 / 28.0 / 10.0, 0.01);
}

TEST_F(DropTest, AmuletsAndRingsCountTwiceAndTheLeastListFollowsTheCounters)
{
    int nDrops = 0;
    int nTwice = 0;
    for (int n = 0; n < 2000; ++n) {
        const std::array<uint32_t, DROP_PAIRS> before = Counts();
        const int32_t lGoods = m_pData->MakeDropGoodsId(GRADE);
        ASSERT_NE(lGoods, 0);
        const int32_t lPair = CountedPair(before);
        ASSERT_GE(lPair, 0);
        const uint32_t dwStep = Count(lPair) - before[static_cast<size_t>(lPair)];
        const int32_t lType = lPair % DROP_TYPES;
        EXPECT_EQ(dwStep, lType >= 5 ? 2u : 1u) << "type " << lType;
        EXPECT_EQ(lGoods, CConfigMgr::MakeGoodsId(GRADE, lPair / DROP_TYPES, lType));
        ++nDrops;
        nTwice += lType >= 5;

        // The balancer's minimum and list are always those of the counters.
        const std::array<uint32_t, DROP_PAIRS> counts = Counts();
        uint32_t dwMin = UINT32_MAX;
        for (uint32_t dw : counts)
            dwMin = std::min(dw, dwMin);
        std::vector<int32_t> least;
        for (int32_t i = 0; i < DROP_PAIRS; ++i) {
            if (counts[static_cast<size_t>(i)] == dwMin)
                least.push_back(i);
        }
        ASSERT_EQ(m_pData->GetDrop().GetMinimum(), dwMin);
        std::vector<int32_t> held = m_pData->GetDrop().GetLeast();
        std::sort(held.begin(), held.end());
        ASSERT_EQ(held, least);
    }
    uint64_t llTotal = 0;
    for (uint32_t dw : Counts())
        llTotal += dw;
    EXPECT_EQ(llTotal, static_cast<uint64_t>(nDrops + nTwice));
    EXPECT_GT(nTwice, 0);
}

TEST_F(DropTest, ADropTheTablesHaveNoGoodsForGivesNoneAndCountsNothing)
{
    EXPECT_EQ(m_pData->MakeDropGoodsId(GOODS_GRADES + 1), 0);
    EXPECT_TRUE(m_log.HasError("CUserMgr::MakeDropGoodsId, no goods"));
    for (int32_t i = 0; i < DROP_PAIRS; ++i)
        EXPECT_EQ(Count(i), 0u);
}

}  // namespace
