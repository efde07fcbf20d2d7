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
    CTimer m_Timer{&g_pTimeAxis, this, 0};
};

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pOwner.reset(kx::NewTimeAxis(&m_pAxis));
        ASSERT_NE(m_pAxis, nullptr);
        g_pTimeAxis = m_pAxis;
        m_pAxis->OnCheck();
    }
    void TearDown() override { ResetTimeAxes(); }
    void Step(uint64_t uMs)
    {
        m_clock.Advance(uMs);
        m_pAxis->OnCheck();
    }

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

    pTicker.reset();
    Step(100);  // a call into the freed object would be caught by the address checker
    EXPECT_EQ(nTicks, 1);
}

TEST(TimeAxisHostTest, WithoutTheEngineTheAxesAreStoppedAndKeepNoTimers)
{
    ClearEngineGlobals();
    for (ITimeAxis* pAxis : {g_pTimeAxis, g_pTimeAxisNormal, g_pTimeAxisMapSkill}) {
        ASSERT_EQ(pAxis, NullTimeAxis());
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
