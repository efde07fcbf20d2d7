// The resource cache: sharing by key, reference counts, idle entries and the memory budget.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/GlobalSetting.h"
#include "display/ResCache.h"
#include "display/ResObject.h"
#include "platform/win/WinPlatform.h"
#include "tests/support/ManualClock.h"

namespace {

constexpr uint32_t MB = 1048576;

// Counts how often the cache lets it go.
class CountedRes final : public CResObject {
public:
    CountedRes(uint32_t dwSize, std::vector<int32_t>* pReleased, int32_t lTag)
        : m_dwSize(dwSize), m_pReleased(pReleased), m_lTag(lTag)
    {
    }
    uint32_t GetResSize() override { return m_dwSize; }
    void Release() override
    {
        m_pReleased->push_back(m_lTag);
        delete this;
    }

private:
    uint32_t m_dwSize;
    std::vector<int32_t>* m_pReleased;
    int32_t m_lTag;
};

// The machine the cache sees: its free memory, and how often it was asked.
size_t s_nAvailPhys = 0;
int s_nProbes = 0;

size_t Probe()
{
    ++s_nProbes;
    return s_nAvailPhys;
}

class ResCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_bOldPacked = g_GlobalSetting.m_bPacked;
        g_GlobalSetting.m_bPacked = 1;
        s_nAvailPhys = 1024 * static_cast<size_t>(MB);
        s_nProbes = 0;
        m_cache.SetMemoryProbe(Probe);
    }
    void TearDown() override
    {
        m_cache.Clear();
        g_GlobalSetting.m_bPacked = m_bOldPacked;
    }

    void AddRes(int32_t lKey, uint32_t dwSize = 100)
    {
        ASSERT_TRUE(m_cache.Add(CResHandle(new CountedRes(dwSize, &m_released, lKey), lKey)));
    }

    // Every test sees one reading of the memory unless it moves the clock.
    test::ManualClock m_clock{1000};
    CResCache m_cache;
    std::vector<int32_t> m_released;
    int32_t m_bOldPacked = 0;
};

TEST_F(ResCacheTest, ResCache_UnpackedDataDropsTheLastReleaseAtOnce)
{
    g_GlobalSetting.m_bPacked = 0;
    AddRes(1);
    AddRes(2);
    ASSERT_TRUE(m_cache.Release(1));
    EXPECT_EQ(m_released, std::vector<int32_t>{1});
    EXPECT_EQ(m_cache.GetIdleCount(), 0u);
    EXPECT_EQ(m_cache.GetInUseCount(), 1u);
    EXPECT_EQ(m_cache.GetTotalSize(), 100u);
    EXPECT_FALSE(m_cache.Find(1, nullptr));
}

TEST_F(ResCacheTest, ResCache_IdleEntryStaysAndFindBringsItBackWithoutReload)
{
    AddRes(7);
    CResHandle first;
    ASSERT_TRUE(m_cache.Find(7, &first));
    EXPECT_EQ(first.GetRefCount(), 2);
    ASSERT_TRUE(m_cache.Release(7));
    ASSERT_TRUE(m_cache.Release(7));
    EXPECT_TRUE(m_released.empty());
    EXPECT_EQ(m_cache.GetIdleCount(), 1u);
    EXPECT_EQ(m_cache.GetInUseCount(), 0u);
    EXPECT_EQ(m_cache.GetTotalSize(), 100u);

    CResHandle again;
    ASSERT_TRUE(m_cache.Find(7, &again));
    EXPECT_EQ(again.GetRefCount(), 1);
    EXPECT_EQ(again.GetRes(), first.GetRes());
    EXPECT_EQ(m_cache.GetIdleCount(), 0u);
    EXPECT_EQ(m_cache.GetInUseCount(), 1u);
    EXPECT_TRUE(m_released.empty());
}

TEST_F(ResCacheTest, ResCache_ReleaseOfIdleKeyChangesNothingAndAbsentKeyFails)
{
    AddRes(3);
    ASSERT_TRUE(m_cache.Release(3));
    ASSERT_EQ(m_cache.GetIdleCount(), 1u);

    EXPECT_TRUE(m_cache.Release(3));
    EXPECT_EQ(m_cache.GetIdleCount(), 1u);
    EXPECT_TRUE(m_released.empty());
    CResHandle handle;
    ASSERT_TRUE(m_cache.Find(3, &handle));
    EXPECT_EQ(handle.GetRefCount(), 1);

    EXPECT_FALSE(m_cache.Release(4));
}

TEST_F(ResCacheTest, ResCache_MoreThanAThousandIdleDropsTheOldestReleaseFirst)
{
    constexpr int32_t N = 1001;
    for (int32_t lKey = 1; lKey <= N; ++lKey)
        AddRes(lKey, 1);
    // Released last-added first, so the oldest release is the newest entry.
    for (int32_t lKey = N; lKey >= 1; --lKey)
        ASSERT_TRUE(m_cache.Release(lKey));
    EXPECT_EQ(m_released, std::vector<int32_t>{N});
    EXPECT_EQ(m_cache.GetIdleCount(), 1000u);
    EXPECT_EQ(m_cache.GetTotalSize(), 1000u);

    // Bringing one back and letting it go again makes it the newest idle entry.
    ASSERT_TRUE(m_cache.Find(N - 1, nullptr));
    AddRes(N + 1, 1);
    ASSERT_TRUE(m_cache.Release(N + 1));
    ASSERT_TRUE(m_cache.Release(N - 1));
    EXPECT_EQ(m_released, (std::vector<int32_t>{N, N - 2}));
    EXPECT_TRUE(m_cache.Find(N - 1, nullptr));
}

TEST_F(ResCacheTest, ResCache_InUseEntryIsNeverEvictedHoweverFarOverBudget)
{
    // Each entry alone passes the largest budget.
    AddRes(1, 1000 * MB);
    AddRes(2, 1000 * MB);
    AddRes(3, 1000 * MB);
    EXPECT_TRUE(m_released.empty());
    EXPECT_EQ(m_cache.GetInUseCount(), 3u);

    ASSERT_TRUE(m_cache.Release(2));
    EXPECT_EQ(m_released, std::vector<int32_t>{2});
    EXPECT_EQ(m_cache.GetInUseCount(), 2u);
    EXPECT_EQ(m_cache.GetTotalSize(), 2000 * MB);
}

TEST_F(ResCacheTest, ResCache_BudgetRisesByTenMegabytesPerTestUpToItsCeiling)
{
    EXPECT_EQ(m_cache.GetBudgetMB(), 0u);
    AddRes(1);
    EXPECT_EQ(m_cache.GetBudgetMB(), 10u);
    for (int32_t lKey = 2; lKey <= 30; ++lKey)
        AddRes(lKey);
    EXPECT_EQ(m_cache.GetBudgetMB(), 150u);
}

TEST_F(ResCacheTest, ResCache_FailedLoadIsKeptAsAnEmptyEntry)
{
    ASSERT_TRUE(m_cache.Add(CResHandle(nullptr, 9)));
    EXPECT_FALSE(m_cache.Add(CResHandle(nullptr, 9)));
    CResHandle handle;
    ASSERT_TRUE(m_cache.Find(9, &handle));
    EXPECT_EQ(handle.GetRes(), nullptr);
    EXPECT_EQ(handle.GetSize(), 0u);
    EXPECT_EQ(m_cache.GetTotalSize(), 0u);
}

TEST_F(ResCacheTest, ResCache_ClearLetsGoOfEveryEntry)
{
    AddRes(1);
    AddRes(2);
    ASSERT_TRUE(m_cache.Release(2));
    m_cache.Clear();
    EXPECT_EQ(m_released.size(), 2u);
    EXPECT_EQ(m_cache.GetIdleCount() + m_cache.GetInUseCount(), 0u);
    EXPECT_EQ(m_cache.GetTotalSize(), 0u);
    EXPECT_FALSE(m_cache.Find(1, nullptr));
}

// Free memory is read once every two seconds: every test in them moves the budget by that
// reading, and the next reading comes once the clock has moved on two seconds (or gone back).
TEST_F(ResCacheTest, ResCache_MemoryIsReadAtMostOnceInTwoSeconds)
{
    for (int32_t lKey = 1; lKey <= 3; ++lKey)
        AddRes(lKey);
    EXPECT_EQ(s_nProbes, 1);
    EXPECT_EQ(m_cache.GetBudgetMB(), 30u);

    // Memory runs low within the two seconds: their tests still see the old reading.
    s_nAvailPhys = 50 * static_cast<size_t>(MB);
    m_clock.Advance(1999);
    AddRes(4);
    EXPECT_EQ(s_nProbes, 1);
    EXPECT_EQ(m_cache.GetBudgetMB(), 40u);

    m_clock.Advance(1);
    AddRes(5);
    AddRes(6);
    EXPECT_EQ(s_nProbes, 2);
    EXPECT_EQ(m_cache.GetBudgetMB(), 20u);

    s_nAvailPhys = 1024 * static_cast<size_t>(MB);
    Platform::UseManualClock(500);
    AddRes(7);
    EXPECT_EQ(s_nProbes, 3);
    EXPECT_EQ(m_cache.GetBudgetMB(), 30u);
}

TEST_F(ResCacheTest, ResCache_LowMemoryLowersTheBudgetUntilIdleEntriesGo)
{
    AddRes(1, 25 * MB);
    AddRes(2, 1 * MB);
    ASSERT_TRUE(m_cache.Release(1));
    ASSERT_EQ(m_cache.GetBudgetMB(), 30u);
    EXPECT_EQ(m_cache.GetIdleCount(), 1u) << "26 MB fit a budget of 30";

    s_nAvailPhys = 99 * static_cast<size_t>(MB);
    m_clock.Advance(2000);
    // 20 MB: the oldest idle entry goes; 10 MB then holds what is left.
    ASSERT_TRUE(m_cache.Release(2));
    EXPECT_EQ(m_released, std::vector<int32_t>{1});
    EXPECT_EQ(m_cache.GetBudgetMB(), 10u);
    EXPECT_EQ(m_cache.GetIdleCount(), 1u);
    EXPECT_EQ(m_cache.GetTotalSize(), 1 * MB);
}

}  // namespace
