/*
 * Drives a time axis with a clock moved by hand and checks which timers fire, in what order and
 * how often. Most tests let CRecorder handlers write into one shared log, step the clock, run
 * OnCheck and compare the log. Hooks run inside a tick to add, remove or delete while a check is
 * under way. The last test plays one seeded series of random changes against both the axis and
 * CTimerModel, and the two records of ticks must agree to the end.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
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
    // The log is held by reference, so several recorders can write into one log and the order
    // between them is kept. It must outlive the recorder.
    CRecorder(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    void OnTimer(int nTimerId) override
    {
        m_log.push_back(m_name + ":" + std::to_string(nTimerId));
        // Runs after the entry is logged, so a hook that looks at the size of the log already
        // counts the current tick.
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
        // NewTimeAxis returns the object to own and hands out the interface through its argument.
        // Only the owner is freed; m_pAxis is a plain view of it.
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

    // Declared before the axis, so it is destroyed after it and the manual clock is in place for
    // as long as the axis exists.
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
    // One check over 25 ms must make up all five periods, at 5, 10, 15, 20 and 25. The next is due
    // at 30, so time 29 adds nothing.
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
    // The due times are 10, 20 and 30 for a, and 15 and 30 for b. At 30 they tie, and a goes first
    // because it was added first.
    EXPECT_EQ(m_log, (Log{"a:1", "b:2", "a:1", "a:1", "b:2"}));
}

TEST_F(TimeAxisTest, FirstCheckOnlySetsTheBase)
{
    std::unique_ptr<kx::CEngineObject> pOwner;
    ITimeAxis* pAxis = nullptr;
    pOwner.reset(kx::NewTimeAxis(&pAxis));
    CRecorder a("a", m_log);
    pAxis->AddTimer(0, &a, 10, "test");
    // These 500 ms pass before the axis has ever been checked, so they must not count as elapsed
    // time.
    m_clock.Advance(500);
    pAxis->OnCheck();
    EXPECT_EQ(pAxis->GetTime(), 0u);
    EXPECT_TRUE(m_log.empty());
    m_clock.Advance(10);
    pAxis->OnCheck();
    EXPECT_EQ(m_log, (Log{"a:0"}));
}

// Speed is in thousandths, so 1000 is normal. Time moves by elapsed * speed / 1000: 20 ms at 500
// gives 10 ms and one tick of the 10 ms timer.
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
    // Several small steps matter for the 300 case: 1 ms gives 0.3 ms, which would be lost if each
    // check rounded it away. Ten of them must add up to 3.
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
                             // Test names may hold only letters, digits and underscores and must
                             // differ, so the name is put together from the speed, the steps and
                             // the step length.
                             return "Speed" + std::to_string(info.param.nSpeed) + "_" +
                                    std::to_string(info.param.nSteps) + "x" + std::to_string(info.param.uStepMs) + "ms";
                         });

TEST_F(TimeAxisTest, ZeroOrNegativePeriodFiresOncePerCheck)
{
    CRecorder a("a", m_log);
    m_pAxis->AddTimer(0, &a, 0, "test");
    m_pAxis->AddTimer(1, &a, -5, "test");
    Step(25);
    // No time passes here, yet both timers fire, since a period of zero or less is counted in
    // checks and not in milliseconds. The 1000 ms step likewise gives them one tick each.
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
    // Time is now 100, well past the first timer's due time of 10, so an empty log shows that the
    // old entry is really gone.
    Step(95);
    EXPECT_TRUE(m_log.empty());
    Step(5);
    EXPECT_EQ(m_log, (Log{"a:0"}));
}

// A timer is known by its number together with its handler. Removing number 0 of a must leave
// number 0 of b running.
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
        // Both timers fall due in the same check. When the first one deletes the object, the
        // second is still waiting and must not be called.
        m_pAxis->AddTimer(1, this, 1, "CSelfDeleting");
    }
    // Takes the timers off before the memory goes, which is what keeps the axis from calling a
    // dead handler.
    ~CSelfDeleting() override
    {
        m_pAxis->RemoveTimer(0, this);
        m_pAxis->RemoveTimer(1, this);
    }
    void OnTimer(int) override
    {
        // Counts through a reference to the test's own variable, so the number can still be read
        // after the object is gone. No member may be used after the delete.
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
    // Nobody keeps the pointer, because the object frees itself on its first tick. It has to come
    // from new for that to work.
    new CSelfDeleting(m_pAxis, nTicks);
    CRecorder other("other", m_log);
    m_pAxis->AddTimer(0, &other, 1, "test");
    Step(25);
    EXPECT_EQ(nTicks, 1);
    // The other timer must get all 25 of its ticks, so the check goes on properly after a handler
    // has vanished in the middle of it.
    EXPECT_EQ(m_log.size(), 25u);
}

TEST_F(TimeAxisTest, TimerRemovedDuringCheckDoesNotFireEvenWhenDue)
{
    CRecorder a("a", m_log);
    CRecorder b("b", m_log);
    // a fires at 5 and removes b before b's due time of 10, although one check covers both. The
    // later ticks of a remove it again, which must do no harm.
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
        // The first two ticks re-arm the timer and the third does not, so the fourth step finds
        // nothing to fire.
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
        // Only the first tick adds the timers, since later ones would replace them.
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
    // 5000 ms is over the limit of one second, so each timer fires once instead of 500 and 16
    // times, still in order of due time.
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
    // The clock drops from 1005 to 0. The axis must take this as no time passed and count on from
    // the new reading, so the next 5 ms bring it to 10.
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
            // Each round replaces the period, ending at 1019. Only that last one counts.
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
    // Tells which pairs are gone in the end: the removed pattern, except for handlers divisible by
    // five, whose pairs are added back. For i = 5, number 1 is removed since 36 divides by 3, and
    // then restored.
    auto removed = [](int i, int id) { return (i * 7 + id) % 3 == 0 && i % 5 != 0; };
    for (int i = 0; i < HANDLERS; ++i)
        for (int id = 0; id < IDS; ++id)
            if ((i * 7 + id) % 3 == 0)
                m_pAxis->RemoveTimer(id, handlers[i].get());
    for (int i = 0; i < HANDLERS; i += 5)
        for (int id = 0; id < IDS; ++id)
            if ((i * 7 + id) % 3 == 0)
                m_pAxis->AddTimer(id, handlers[i].get(), 10, "test");
    // These pairs get period 20 and so must stay silent at 10. The check against removed keeps
    // this loop from bringing back a pair that should be gone.
    for (int i = 1; i < HANDLERS; i += 4)
        for (int id = 0; id < IDS; ++id)
            if (!removed(i, id))
                m_pAxis->AddTimer(id, handlers[i].get(), 20, "test");
    Step(10);
    for (int i = 0; i < HANDLERS; ++i)
        for (int id = 0; id < IDS; ++id) {
            // A pair is silent if it was removed or if its handler was in the replaced pattern.
            // The others still have their 10 ms period and fire once.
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
    // a's number 1 ties with b at 10 and fires first. Then b's hook removes itself and that timer,
    // leaving only a's number 0, due at 20.
    b.m_hook = [&](int) {
        m_pAxis->RemoveTimer(0, &b);
        m_pAxis->RemoveTimer(1, &a);
        nInside = kx::CountTimers(m_pAxis);
    };
    Step(10);
    EXPECT_EQ(nInside, 1u);
    m_pAxis->RemoveTimer(0, &a);
    // The second removal finds nothing and must not lower the count below what is there.
    m_pAxis->RemoveTimer(0, &a);
    EXPECT_EQ(kx::CountTimers(m_pAxis), 0u);
}

}  // namespace

// The axis against a plain model of what it promises: every check fires, in (due time, add
// order), each live timer due by now that was there before the check began, once per elapsed
// period, a zero period once, after a stall once. Thousands of pairs with periods from none to
// three seconds (either side of the span the axis keeps near), steps from nothing to a stall,
// a stopped and a fast axis, and handlers that add, replace and remove timers, their own too.
class CTimerModel {
public:
    explicit CTimerModel(size_t nPairs) : m_timers(nPairs) {}

    void Add(size_t pair, int nPeriod)
    {
        // The old queue entry is found by its due time and order, so it must be erased before the
        // record is overwritten.
        Remove(pair);
        STimer& t = m_timers[pair];
        // The first check allowed to fire is the one after the current number. A timer added
        // inside a check therefore waits for the next, while one added between checks can fire in
        // the coming one.
        t = STimer{nPeriod, m_uNow + static_cast<uint64_t>(std::max(nPeriod, 0)), m_uNextOrder++, m_uCheck + 1, true};
        m_queue.insert({t.uDue, t.uOrder, pair});
    }
    void Remove(size_t pair)
    {
        STimer& t = m_timers[pair];
        if (t.bLive)
            m_queue.erase({t.uDue, t.uOrder, pair});
        t.bLive = false;
    }
    // fire(pair) may call Add and Remove.
    template <class Fire>
    void Check(uint64_t uElapsed, int nSpeed, Fire fire)
    {
        // A stopped axis does not even count the check, so zero periods stay silent too.
        if (nSpeed == 0)
            return;
        const uint64_t uAdvance = uElapsed * static_cast<uint64_t>(nSpeed) / 1000;
        m_uNow += uAdvance;
        // Strictly over: an advance of 1000 still makes up every missed period.
        const bool bStall = uAdvance > 1000;
        ++m_uCheck;
        std::vector<size_t> waiting;
        while (!m_queue.empty() && std::get<0>(*m_queue.begin()) <= m_uNow) {
            const size_t pair = std::get<2>(*m_queue.begin());
            STimer& t = m_timers[pair];
            // Erased before the due time changes, as the set is ordered by it.
            m_queue.erase(m_queue.begin());
            // Sets aside timers that are due but not allowed in this check. Left in the queue they
            // would stay at its front and the loop would not end.
            if (t.uFirstCheck > m_uCheck) {
                waiting.push_back(pair);
                continue;
            }
            if (t.nPeriod <= 0) {
                // Due at once but barred until the next check, so the entry is met again in this
                // loop and goes to the waiting list.
                t.uDue = m_uNow;
                t.uFirstCheck = m_uCheck + 1;
            } else {
                // Counting from the old due time makes up missed periods: due 10 with period 10 at
                // time 25 fires again at 20, then is due at 30. After a stall it counts from now,
                // which drops the backlog.
                t.uDue = (bStall ? m_uNow : t.uDue) + static_cast<uint64_t>(t.nPeriod);
            }
            // Must come before fire, which may remove or replace this very pair. Put back
            // afterwards, a removed timer would return. Its order is kept, so ties still follow
            // the order of adding.
            m_queue.insert({t.uDue, t.uOrder, pair});
            fire(pair);
        }
        // A waiting timer may have been removed or added again meanwhile. The first is skipped as
        // not live, and for the second the set ignores a key it already holds.
        for (size_t pair : waiting)
            if (m_timers[pair].bLive)
                m_queue.insert({m_timers[pair].uDue, m_timers[pair].uOrder, pair});
    }
    // Right only between checks, since waiting timers are out of the queue while a check runs.
    size_t Live() const { return m_queue.size(); }
    uint64_t Now() const { return m_uNow; }

private:
    struct STimer {
        int nPeriod = 0;
        uint64_t uDue = 0;
        uint64_t uOrder = 0;
        uint64_t uFirstCheck = 0;
        bool bLive = false;
    };
    std::vector<STimer> m_timers;
    std::set<std::tuple<uint64_t, uint64_t, size_t>> m_queue;
    uint64_t m_uNow = 0;
    uint64_t m_uCheck = 0;
    uint64_t m_uNextOrder = 0;
};

// What the timers and handlers do, drawn the same way for the axis and the model so that both
// see the same calls as long as they fire alike.
class CChurn {
public:
    static constexpr size_t HANDLERS = 600;
    static constexpr int IDS = 4;
    static constexpr size_t PAIRS = HANDLERS * IDS;

    explicit CChurn(uint32_t uSeed) : m_rng(uSeed) {}

    // Mixes the kinds of period: 5 in 100 are 0 to -2, 20 are 1 to 10, 30 are 1000 to 1059, 30 are
    // 11 to 1010 and 15 are 1060 to 3059.
    int Period()
    {
        const uint32_t r = Draw(100);
        if (r < 5)
            return -static_cast<int>(Draw(3));  // zero or less
        if (r < 25)
            return 1 + static_cast<int>(Draw(10));
        if (r < 55)
            return 1000 + static_cast<int>(Draw(60));  // about the near span's edge
        if (r < 85)
            return 11 + static_cast<int>(Draw(1000));
        return 1060 + static_cast<int>(Draw(2000));
    }
    // Mostly 1 to 40 ms. The rarer steps are no time at all, 900 to 1099 around the stall limit,
    // and 1500 or more, which is a stall at normal speed.
    uint64_t Step()
    {
        const uint32_t r = Draw(100);
        if (r < 3)
            return 0;
        if (r < 6)
            return 900 + Draw(200);  // most of the span at once
        if (r < 7)
            return 1500 + Draw(1000);  // a stall
        return 1 + Draw(40);
    }
    int Speed()
    {
        const uint32_t r = Draw(100);
        return r < 3 ? 0 : r < 8 ? 2000 : 1000;
    }
    // Run on each tick: drawn changes to other timers or its own.
    template <class Add, class Remove>
    void OnTick(size_t pair, Add add, Remove remove)
    {
        // 87 of 100 ticks change nothing, so the number of timers drifts slowly. Every tick draws
        // at least once, so a single extra or missing tick shifts all later draws.
        const uint32_t r = Draw(100);
        if (r < 4) {
            remove(Draw(PAIRS));
        } else if (r < 8) {
            add(Draw(PAIRS), Period());
        } else if (r < 10) {
            remove(pair);
        } else if (r < 13) {
            remove(pair);
            add(pair, Period());
        }
    }
    uint32_t Draw(size_t n) { return static_cast<uint32_t>(m_rng() % n); }

private:
    // The standard fixes this generator's sequence for a given seed, so two CChurn objects with
    // one seed draw the same numbers.
    std::mt19937 m_rng;
};

class CChurnHandler : public ITimerHandler {
public:
    // Must be set before the first tick, since calling an empty std::function throws.
    std::function<void(int)> m_onTimer;
    void OnTimer(int nId) override { m_onTimer(nId); }
};

TEST_F(TimeAxisTest, ThousandsOfTimersFireAsASimpleModelDoes)
{
    constexpr int CHECKS = 300;
    // Sized once and not changed afterwards, because the axis is given the addresses of the
    // elements.
    std::vector<CChurnHandler> handlers(CChurn::HANDLERS);
    // A pair number packs handler and timer number: pair 1234 is handler 308, number 2. The tick
    // callback below turns it back.
    auto handler = [&](size_t pair) { return &handlers[pair / CChurn::IDS]; };
    auto id = [](size_t pair) { return static_cast<int>(pair % CChurn::IDS); };

    // Both runs record (time, pair) per tick.
    std::vector<std::pair<uint64_t, size_t>> axisLog;
    std::vector<std::pair<uint64_t, size_t>> modelLog;
    {
        CChurn churn(7);
        auto add = [&](size_t pair, int nPeriod) { m_pAxis->AddTimer(id(pair), handler(pair), nPeriod, "test"); };
        auto remove = [&](size_t pair) { m_pAxis->RemoveTimer(id(pair), handler(pair)); };
        for (size_t h = 0; h < handlers.size(); ++h)
            handlers[h].m_onTimer = [&, h](int nId) {
                const size_t pair = h * CChurn::IDS + static_cast<size_t>(nId);
                axisLog.emplace_back(m_pAxis->GetTime(), pair);
                churn.OnTick(pair, add, remove);
            };
        // Steps of one or two leave some pairs empty at first, so later adds hit both new and
        // existing timers.
        for (size_t pair = 0; pair < CChurn::PAIRS; pair += 1 + churn.Draw(2))
            add(pair, churn.Period());
        for (int i = 0; i < CHECKS; ++i) {
            // Speed is drawn before the step, and one more change follows each check. The model's
            // loop must draw in the same order.
            m_pAxis->SetSpeed(churn.Speed());
            Step(churn.Step());
            churn.OnTick(churn.Draw(CChurn::PAIRS), add, remove);
        }
    }
    CTimerModel model(CChurn::PAIRS);
    {
        // Same seed as the axis run, started afresh.
        CChurn churn(7);
        auto add = [&](size_t pair, int nPeriod) { model.Add(pair, nPeriod); };
        auto remove = [&](size_t pair) { model.Remove(pair); };
        for (size_t pair = 0; pair < CChurn::PAIRS; pair += 1 + churn.Draw(2))
            add(pair, churn.Period());
        for (int i = 0; i < CHECKS; ++i) {
            // Drawn into a local first, as the order in which call arguments are evaluated is not
            // fixed.
            const int nSpeed = churn.Speed();
            model.Check(churn.Step(), nSpeed, [&](size_t pair) {
                modelLog.emplace_back(model.Now(), pair);
                churn.OnTick(pair, add, remove);
            });
            churn.OnTick(churn.Draw(CChurn::PAIRS), add, remove);
        }
    }
    // Guards against a run so quiet that agreement would mean little.
    ASSERT_GT(modelLog.size(), 20000u);
    // Stops at the first difference or at the shorter end, so both iterators must reach their ends
    // for the logs to be equal in length as well.
    const auto diverge = std::mismatch(axisLog.begin(), axisLog.end(), modelLog.begin(), modelLog.end());
    ASSERT_TRUE(diverge.first == axisLog.end() && diverge.second == modelLog.end())
        << "first difference at tick " << (diverge.first - axisLog.begin()) << " of " << modelLog.size();
    // Compares the timers left at the end, which catches one that was lost or kept without having
    // fired differently yet.
    EXPECT_EQ(kx::CountTimers(m_pAxis), model.Live());
}
