/*
 * Runs CTimer and CTimerRange on engine time axes under a manual clock, so time passes only when a
 * test advances it and the axis notices only in OnCheck. The fixtures create the axes, keep their
 * owners and put one axis into g_pTimeAxis. Handlers count their ticks, which shows whether a
 * timer is still registered after it was stopped, moved to another axis or destroyed. A timer
 * finds its axis through a global pointer, through a function or from the call to Start, and the
 * tests cover all three.
 */
#include <memory>

#include <gtest/gtest.h>

#include "common/EngineGlobals.h"
#include "common/TimeAxisHost.h"
#include "common/Timer.h"
#include "engine/CallbackObj.h"
#include "engine/TimeAxis.h"
#include "platform/kxengine/EngineParts.h"
#include "tests/support/ManualClock.h"

namespace {

// Counts its ticks into a count that outlives it, as a world object's timer would call back.
class CTicker : public ITimerHandler {
public:
    explicit CTicker(int& nTicks) : m_nTicks(nTicks) {}
    void OnTimer(int) override { ++m_nTicks; }

    int& m_nTicks;
    // Takes the address of the global pointer, not the axis it holds at the moment. As a member,
    // the timer dies together with the handler it calls.
    CTimer m_Timer{&g_pTimeAxis, this, 0};
};

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The returned object owns the axis; m_pAxis is a borrowed interface to it and is valid
        // only as long as m_pOwner.
        m_pOwner.reset(kx::NewTimeAxis(&m_pAxis));
        ASSERT_NE(m_pAxis, nullptr);
        g_pTimeAxis = m_pAxis;
        m_pAxis->OnCheck();
    }
    // Runs before the fixture's members are destroyed, so the globals are reset while the axis
    // still exists.
    void TearDown() override { ResetTimeAxes(); }
    void Step(uint64_t uMs)
    {
        m_clock.Advance(uMs);
        m_pAxis->OnCheck();
    }

    // Declared before the owner, so the clock outlives the axis when the members are destroyed in
    // reverse order.
    test::ManualClock m_clock{1000};
    std::unique_ptr<kx::CEngineObject> m_pOwner;
    ITimeAxis* m_pAxis = nullptr;
};

TEST_F(TimerTest, ObjectGoneWithItsTimerRunningIsNeverCalledAgain)
{
    int nTicks = 0;
    auto pTicker = std::make_unique<CTicker>(nTicks);
    ASSERT_TRUE(pTicker->m_Timer.Start(10, "test"));
    Step(10);
    EXPECT_EQ(nTicks, 1);

    // Destroying the ticker destroys its timer, which has to leave the axis, since the axis goes
    // on being checked.
    pTicker.reset();
    Step(100);  // a call into the freed object would be caught by the address checker
    EXPECT_EQ(nTicks, 1);
}

// Counts each timer's ticks by number.
class CCounter : public ITimerHandler {
public:
    // The number is used as an index without a check, so timers on this handler must be numbered 0
    // to 3.
    void OnTimer(int nTimerId) override { ++m_nTicks[nTimerId]; }
    int m_nTicks[4] = {};
};

// What AskedAxis returns; null stands for an axis that does not exist.
ITimeAxis* g_pAskedAxis = nullptr;
ITimeAxis* AskedAxis()
{
    return g_pAskedAxis;
}

class TimerKindsTest : public TimerTest {
protected:
    void SetUp() override
    {
        TimerTest::SetUp();
        // The second axis is put into no global, so a timer reaches it only by name or through
        // AskedAxis.
        m_pOtherOwner.reset(kx::NewTimeAxis(&m_pOther));
        ASSERT_NE(m_pOther, nullptr);
        m_pOther->OnCheck();
    }
    void TearDown() override
    {
        g_pAskedAxis = nullptr;
        TimerTest::TearDown();
    }
    void StepBoth(uint64_t uMs)
    {
        m_clock.Advance(uMs);
        m_pAxis->OnCheck();
        m_pOther->OnCheck();
    }

    std::unique_ptr<kx::CEngineObject> m_pOtherOwner;
    ITimeAxis* m_pOther = nullptr;
    CCounter m_Counter;
};

TEST_F(TimerKindsTest, ATimerOnTheAxisItsStartNamedStopsThereAfterTheGlobalMoved)
{
    {
        CTimer timer(&m_Counter, 1);
        ASSERT_TRUE(timer.Start(m_pOther, 10, "test"));
        EXPECT_EQ(timer.StartedOn(), m_pOther);
        g_pTimeAxis = GetNullTimeAxis();  // nothing global is asked at the end
        StepBoth(10);
        EXPECT_EQ(m_Counter.m_nTicks[1], 1);
        // Started again on the other axis, it leaves the first.
        ASSERT_TRUE(timer.Start(m_pAxis, 10, "test"));
        // Both axes are checked, so a timer still registered on the first would bring the count to
        // 3.
        StepBoth(10);
        EXPECT_EQ(m_Counter.m_nTicks[1], 2);
        EXPECT_EQ(timer.StartedOn(), m_pAxis);
    }
    StepBoth(100);
    EXPECT_EQ(m_Counter.m_nTicks[1], 2);
}

TEST_F(TimerKindsTest, ATimerWhoseAxisIsAskedTouchesNoneWhenThereIsNone)
{
    CTimer timer(&AskedAxis, &m_Counter, 2);
    EXPECT_FALSE(timer.Start(10, "test"));
    g_pAskedAxis = m_pOther;
    ASSERT_TRUE(timer.Start(10, "test"));
    StepBoth(10);
    EXPECT_EQ(m_Counter.m_nTicks[2], 1);
    g_pAskedAxis = nullptr;
    timer.Stop();  // the axis is gone for the timer: nothing is called
    g_pAskedAxis = m_pOther;
    StepBoth(10);
    // The Stop without an axis left the registration in place, so the timer ticks again; the next
    // Stop finds the axis and removes it.
    EXPECT_EQ(m_Counter.m_nTicks[2], 2);
    timer.Stop();
    StepBoth(10);
    EXPECT_EQ(m_Counter.m_nTicks[2], 2);
}

TEST_F(TimerKindsTest, ARangeStartsAndStopsItsOwnNumbersAndAllOfThemAtTheEnd)
{
    {
        CTimerRange timers(&g_pTimeAxis, &m_Counter, 1, 2);
        EXPECT_FALSE(timers.Start(0, 10, "test"));
        EXPECT_FALSE(timers.Start(3, 10, "test"));
        ASSERT_TRUE(timers.Start(1, 10, "test"));
        ASSERT_TRUE(timers.Start(2, 10, "test"));
        g_pTimeAxis->AddTimer(0, &m_Counter, 10, "test");  // not the range's
        Step(10);
        // Asks for 0 to 1, but only 1 belongs to the range. Timer 0 uses the same handler and
        // keeps ticking, hence the counts 2, 1 and 2.
        timers.Stop(0, 1);
        Step(10);
        EXPECT_EQ(m_Counter.m_nTicks[0], 2);
        EXPECT_EQ(m_Counter.m_nTicks[1], 1);
        EXPECT_EQ(m_Counter.m_nTicks[2], 2);
    }
    Step(10);
    EXPECT_EQ(m_Counter.m_nTicks[0], 3);
    EXPECT_EQ(m_Counter.m_nTicks[2], 2);
    // The range did not add this timer, so it is removed by hand before its handler is destroyed.
    g_pTimeAxis->RemoveTimer(0, &m_Counter);
}

TEST(TimeAxisHostTest, WithoutTheEngineTheAxesAreStoppedAndKeepNoTimers)
{
    // The globals then hold the null axis object and not null pointers, so they can be called
    // without a check.
    ClearEngineGlobals();
    for (ITimeAxis* pAxis : {g_pTimeAxis, g_pTimeAxisNormal, g_pTimeAxisMapSkill}) {
        ASSERT_EQ(pAxis, GetNullTimeAxis());
        pAxis->OnCheck();
        EXPECT_EQ(pAxis->GetTime(), 0u);
    }
    int nTicks = 0;
    CTicker ticker(nTicks);
    EXPECT_FALSE(ticker.m_Timer.Start(10, "test"));
    EXPECT_FALSE(ticker.m_Timer.IsRunning());
    g_pTimeAxis->OnCheck();
    EXPECT_EQ(nTicks, 0);
}

}  // namespace
