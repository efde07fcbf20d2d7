#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/CallbackObj.h"
#include "engine/TimeAxis.h"
#include "platform/kxengine/EngineParts.h"
#include "platform/win/WinPlatform.h"
#include "tests/support/ManualClock.h"

namespace {

// Records "name:id" per tick; an optional hook runs inside OnTimer.
class CRecorder : public ITimerHandler {
public:
    CRecorder(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    void OnTimer(int nTimerId) override
    {
        m_log.push_back(m_name + ":" + std::to_string(nTimerId));
        if (m_hook)
            m_hook(nTimerId);
    }
    std::function<void(int)> m_hook;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

class TimeAxisTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pOwner.reset(kx::NewTimeAxis(&m_pAxis));
        ASSERT_NE(m_pAxis, nullptr);
        m_pAxis->OnCheck();  // the first check only sets the base
    }
    void Step(uint64_t uMs)
    {
        m_clock.Advance(uMs);
        m_pAxis->OnCheck();
    }
    size_t Count(const std::string& entry) const { return std::count(m_log.begin(), m_log.end(), entry); }

    test::ManualClock m_clock{1000};
    std::unique_ptr<kx::CEngineObject> m_pOwner;
    ITimeAxis* m_pAxis = nullptr;
    std::vector<std::string> m_log;
};

using Log = std::vector<std::string>;

TEST_F(TimeAxisTest, FiresOncePerElapsedPeriod)
{
    CRecorder a("a", m_log);
    ASSERT_TRUE(m_pAxis->AddTimer(0, &a, 5, "test"));
    Step(25);
    EXPECT_EQ(m_log.size(), 5u);
    Step(4);
    EXPECT_EQ(m_log.size(), 5u);
    Step(1);
    EXPECT_EQ(m_log.size(), 6u);
    EXPECT_EQ(m_pAxis->GetTime(), 30u);
}

TEST_F(TimeAxisTest, InterleavesTimersByDueTimeWithTiesInAddOrder)
{
    CRecorder a("a", m_log);
    CRecorder b("b", m_log);
    m_pAxis->AddTimer(1, &a, 10, "test");
    m_pAxis->AddTimer(2, &b, 15, "test");
    Step(30);
    EXPECT_EQ(m_log, (Log{"a:1", "b:2", "a:1", "a:1", "b:2"}));
}

TEST_F(TimeAxisTest, FirstCheckOnlySetsTheBase)
{
    std::unique_ptr<kx::CEngineObject> pOwner;
    ITimeAxis* pAxis = nullptr;
    pOwner.reset(kx::NewTimeAxis(&pAxis));
    CRecorder a("a", m_log);
    pAxis->AddTimer(0, &a, 10, "test");
    m_clock.Advance(500);
    pAxis->OnCheck();
    EXPECT_EQ(pAxis->GetTime(), 0u);
    EXPECT_TRUE(m_log.empty());
    m_clock.Advance(10);
    pAxis->OnCheck();
    EXPECT_EQ(m_log, (Log{"a:0"}));
}

struct SSpeedCase {
    int nSpeed;
    uint64_t uStepMs;
    int nSteps;
    uint32_t uExpectTime;
    size_t nExpectFires;  // of a 10 ms timer
};

class TimeAxisSpeedTest : public TimeAxisTest, public ::testing::WithParamInterface<SSpeedCase> {};

TEST_P(TimeAxisSpeedTest, AdvancesByElapsedTimesSpeed)
{
    const SSpeedCase& c = GetParam();
    CRecorder a("a", m_log);
    m_pAxis->AddTimer(0, &a, 10, "test");
    m_pAxis->SetSpeed(c.nSpeed);
    EXPECT_EQ(m_pAxis->GetSpeed(), c.nSpeed);
    for (int i = 0; i < c.nSteps; ++i)
        Step(c.uStepMs);
    EXPECT_EQ(m_pAxis->GetTime(), c.uExpectTime);
    EXPECT_EQ(m_log.size(), c.nExpectFires);
}

INSTANTIATE_TEST_SUITE_P(Speeds, TimeAxisSpeedTest,
                         ::testing::Values(SSpeedCase{0, 100, 3, 0, 0},      // stopped: frozen, silent
                                           SSpeedCase{500, 20, 1, 10, 1},    // half speed
                                           SSpeedCase{2000, 20, 1, 40, 4},   // double speed
                                           SSpeedCase{300, 1, 10, 3, 0},     // remainders add up
                                           SSpeedCase{1000, 1, 100, 100, 10}),
                         [](const auto& info) {
                             return "Speed" + std::to_string(info.param.nSpeed) + "_" +
                                    std::to_string(info.param.nSteps) + "x" + std::to_string(info.param.uStepMs) + "ms";
                         });

TEST_F(TimeAxisTest, ZeroOrNegativePeriodFiresOncePerCheck)
{
    CRecorder a("a", m_log);
    m_pAxis->AddTimer(0, &a, 0, "test");
    m_pAxis->AddTimer(1, &a, -5, "test");
    Step(25);
    Step(0);
    Step(1000);
    EXPECT_EQ(Count("a:0"), 3u);
    EXPECT_EQ(Count("a:1"), 3u);
}

TEST_F(TimeAxisTest, AddingAnExistingPairReplacesIt)
{
    CRecorder a("a", m_log);
    m_pAxis->AddTimer(0, &a, 10, "test");
    Step(5);
    m_pAxis->AddTimer(0, &a, 100, "test");  // now due at 105
    Step(95);
    EXPECT_TRUE(m_log.empty());
    Step(5);
    EXPECT_EQ(m_log, (Log{"a:0"}));
}

TEST_F(TimeAxisTest, SameNumberOnDifferentHandlersAreDifferentTimers)
{
    CRecorder a("a", m_log);
    CRecorder b("b", m_log);
    m_pAxis->AddTimer(0, &a, 10, "test");
    m_pAxis->AddTimer(0, &b, 10, "test");
    m_pAxis->RemoveTimer(0, &a);
    m_pAxis->RemoveTimer(7, &b);  // never added: harmless
    Step(10);
    EXPECT_EQ(m_log, (Log{"b:0"}));
    EXPECT_FALSE(m_pAxis->AddTimer(0, nullptr, 10, "test"));
}

// A one-shot object that deletes itself from its own tick; its destructor removes its timers.
class CSelfDeleting : public ITimerHandler {
public:
    CSelfDeleting(ITimeAxis* pAxis, int& nTicks) : m_pAxis(pAxis), m_nTicks(nTicks)
    {
        m_pAxis->AddTimer(0, this, 1, "CSelfDeleting");
        m_pAxis->AddTimer(1, this, 1, "CSelfDeleting");
    }
    ~CSelfDeleting() override
    {
        m_pAxis->RemoveTimer(0, this);
        m_pAxis->RemoveTimer(1, this);
    }
    void OnTimer(int) override
    {
        ++m_nTicks;
        delete this;
    }

private:
    ITimeAxis* m_pAxis;
    int& m_nTicks;
};

TEST_F(TimeAxisTest, HandlerDeletingItselfInOnTimerIsNeverTouchedAgain)
{
    int nTicks = 0;
    new CSelfDeleting(m_pAxis, nTicks);
    CRecorder other("other", m_log);
    m_pAxis->AddTimer(0, &other, 1, "test");
    Step(25);
    EXPECT_EQ(nTicks, 1);
    EXPECT_EQ(m_log.size(), 25u);
}

TEST_F(TimeAxisTest, TimerRemovedDuringCheckDoesNotFireEvenWhenDue)
{
    CRecorder a("a", m_log);
    CRecorder b("b", m_log);
    a.m_hook = [&](int) { m_pAxis->RemoveTimer(0, &b); };
    m_pAxis->AddTimer(0, &a, 5, "test");
    m_pAxis->AddTimer(0, &b, 10, "test");
    Step(20);
    EXPECT_EQ(Count("b:0"), 0u);
    EXPECT_EQ(Count("a:0"), 4u);
}

TEST_F(TimeAxisTest, OneShotRearmingItselfInOnTimer)
{
    CRecorder a("a", m_log);
    a.m_hook = [&](int nId) {
        m_pAxis->RemoveTimer(nId, &a);
        if (m_log.size() < 3)
            m_pAxis->AddTimer(nId, &a, 10, "test");
    };
    m_pAxis->AddTimer(4, &a, 10, "test");
    Step(100);  // re-armed from the current time, so once per check
    Step(100);
    Step(100);
    Step(100);
    EXPECT_EQ(m_log.size(), 3u);
}

TEST_F(TimeAxisTest, TimerAddedDuringCheckWaitsForItsFirstPeriod)
{
    CRecorder a("a", m_log);
    CRecorder b("b", m_log);
    CRecorder c("c", m_log);
    a.m_hook = [&](int) {
        if (m_log.size() == 1) {
            m_pAxis->AddTimer(0, &b, 5, "test");
            m_pAxis->AddTimer(0, &c, 0, "test");
        }
    };
    m_pAxis->AddTimer(0, &a, 100, "test");
    Step(100);
    EXPECT_EQ(m_log, (Log{"a:0"}));
    Step(5);
    // The zero-period timer counts as due from when it was added.
    EXPECT_EQ(m_log, (Log{"a:0", "c:0", "b:0"}));
}

TEST_F(TimeAxisTest, StallOverASecondDropsTheBacklog)
{
    CRecorder a("a", m_log);
    CRecorder b("b", m_log);
    m_pAxis->AddTimer(0, &a, 10, "test");
    m_pAxis->AddTimer(0, &b, 300, "test");
    Step(5000);
    EXPECT_EQ(m_log, (Log{"a:0", "b:0"}));
    EXPECT_EQ(m_pAxis->GetTime(), 5000u);
    // Re-based on the time of the stall.
    Step(9);
    EXPECT_EQ(m_log.size(), 2u);
    Step(1);
    EXPECT_EQ(m_log.size(), 3u);
}

TEST_F(TimeAxisTest, ClockSetBackCountsAsNoTime)
{
    CRecorder a("a", m_log);
    m_pAxis->AddTimer(0, &a, 10, "test");
    Step(5);
    Platform::UseManualClock(0);
    m_pAxis->OnCheck();
    EXPECT_EQ(m_pAxis->GetTime(), 5u);
    Step(5);
    EXPECT_EQ(m_log, (Log{"a:0"}));
}

TEST_F(TimeAxisTest, ManyRemovalsAndReaddsKeepOnlyLiveTimers)
{
    std::vector<std::unique_ptr<CRecorder>> handlers;
    for (int i = 0; i < 50; ++i) {
        const std::string strIndex = std::to_string(i);
        handlers.push_back(std::make_unique<CRecorder>("h" + strIndex, m_log));
    }
    // Churn leaves stale queue entries behind; only the last add of each pair may fire.
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 50; ++i) {
            m_pAxis->RemoveTimer(0, handlers[i].get());
            m_pAxis->AddTimer(0, handlers[i].get(), 1000 + round, "test");
        }
    }
    for (int i = 0; i < 25; ++i)
        m_pAxis->RemoveTimer(0, handlers[i].get());
    Step(1019);
    EXPECT_EQ(m_log.size(), 25u);
    EXPECT_EQ(Count("h0:0"), 0u);
    EXPECT_EQ(Count("h49:0"), 1u);
}

// Hundreds of pairs, as a crowded battle has: a pattern of them removed, some of those added
// again, and a second pattern replaced; every pair is still found for what it is.
TEST_F(TimeAxisTest, HundredsOfPairsRemovedAndReaddedAreEachFoundAgain)
{
    constexpr int HANDLERS = 300;
    constexpr int IDS = 3;
    std::vector<std::unique_ptr<CRecorder>> handlers;
    for (int i = 0; i < HANDLERS; ++i)
        handlers.push_back(std::make_unique<CRecorder>("h" + std::to_string(i), m_log));
    for (int i = 0; i < HANDLERS; ++i)
        for (int id = 0; id < IDS; ++id)
            m_pAxis->AddTimer(id, handlers[i].get(), 10, "test");
    auto removed = [](int i, int id) { return (i * 7 + id) % 3 == 0 && i % 5 != 0; };
    for (int i = 0; i < HANDLERS; ++i)
        for (int id = 0; id < IDS; ++id)
            if ((i * 7 + id) % 3 == 0)
                m_pAxis->RemoveTimer(id, handlers[i].get());
    for (int i = 0; i < HANDLERS; i += 5)
        for (int id = 0; id < IDS; ++id)
            if ((i * 7 + id) % 3 == 0)
                m_pAxis->AddTimer(id, handlers[i].get(), 10, "test");
    for (int i = 1; i < HANDLERS; i += 4)
        for (int id = 0; id < IDS; ++id)
            if (!removed(i, id))
                m_pAxis->AddTimer(id, handlers[i].get(), 20, "test");
    Step(10);
    for (int i = 0; i < HANDLERS; ++i)
        for (int id = 0; id < IDS; ++id) {
            const size_t nWanted = removed(i, id) || i % 4 == 1 ? 0 : 1;
            ASSERT_EQ(Count("h" + std::to_string(i) + ":" + std::to_string(id)), nWanted) << i << ":" << id;
        }
    size_t nLive = 0;
    for (int i = 0; i < HANDLERS; ++i)
        for (int id = 0; id < IDS; ++id)
            nLive += !removed(i, id);
    EXPECT_EQ(kx::CountTimers(m_pAxis), nLive);
}

// The count a long run compares before and after a scene: replaced and removed timers are gone
// from it at once, inside a check too.
TEST_F(TimeAxisTest, CountHookSeesOnlyLiveTimers)
{
    CRecorder a("a", m_log);
    CRecorder b("b", m_log);
    m_pAxis->AddTimer(0, &a, 10, "test");
    m_pAxis->AddTimer(0, &a, 20, "test");  // replaced, not added
    m_pAxis->AddTimer(1, &a, 10, "test");
    m_pAxis->AddTimer(0, &b, 10, "test");
    EXPECT_EQ(kx::CountTimers(m_pAxis), 3u);
    size_t nInside = 0;
    b.m_hook = [&](int) {
        m_pAxis->RemoveTimer(0, &b);
        m_pAxis->RemoveTimer(1, &a);
        nInside = kx::CountTimers(m_pAxis);
    };
    Step(10);
    EXPECT_EQ(nInside, 1u);
    m_pAxis->RemoveTimer(0, &a);
    m_pAxis->RemoveTimer(0, &a);
    EXPECT_EQ(kx::CountTimers(m_pAxis), 0u);
}

}  // namespace
