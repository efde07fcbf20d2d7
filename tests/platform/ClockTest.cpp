/*
 * Checks that a manual clock replaces real time for the Win32 timing calls while it is in scope:
 * the readings agree, Sleep returns at once, and the real clock is back when the scope ends.
 */
#include <gtest/gtest.h>

#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"
#include "tests/support/ManualClock.h"

namespace {

TEST(Clock, EveryTimeSourceFollowsTheManualClock)
{
    test::ManualClock clock(1000);
    LARGE_INTEGER freq;
    LARGE_INTEGER count;
    ASSERT_TRUE(QueryPerformanceFrequency(&freq));
    for (uint32_t uExpected : {1000u, 1025u, 61025u}) {
        EXPECT_EQ(timeGetTime(), uExpected);
        EXPECT_EQ(GetTickCount(), uExpected);
        ASSERT_TRUE(QueryPerformanceCounter(&count));
        // Multiplying before the integer division keeps the milliseconds: at 1025 ms, count / freq
        // alone would give 1 whole second.
        EXPECT_EQ(count.QuadPart * 1000 / freq.QuadPart, int64_t(uExpected));
        clock.Advance(uExpected == 1000 ? 25 : 60000);
    }
}

TEST(Clock, SleepOnTheManualClockNeitherWaitsNorMovesTime)
{
    test::ManualClock clock(5);
    // An hour: a real sleep would trip the test's time limit.
    Sleep(60 * 60 * 1000);
    EXPECT_EQ(timeGetTime(), 5u);
}

TEST(Clock, ManualClockScopeRestoresTheRealClock)
{
    {
        test::ManualClock clock;
        EXPECT_TRUE(Platform::IsManualClock());
    }
    EXPECT_FALSE(Platform::IsManualClock());
}

}  // namespace
