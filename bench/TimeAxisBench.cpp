// A frame of the world axis: hundreds of animation timers of mixed periods, and the churn of
// objects re-arming their timers inside their own ticks.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/CallbackObj.h"
#include "engine/TimeAxis.h"
#include "platform/kxengine/EngineParts.h"
#include "platform/win/WinPlatform.h"

namespace {

// Measures a time axis under a manual clock in three ways: steady timers, timers that re-arm
// themselves from their own callback, and bare add and remove pairs. The frame benchmarks register
// their handlers first, then advance the clock 16 ms and call OnCheck for each frame. SAxis gives
// every run a new axis starting at time 0.
class CCounter : public ITimerHandler {
public:
    void OnTimer(int) override { ++m_nTicks; }
    long m_nTicks = 0;
};

// Removes and re-adds its own timer each tick, as one-shot animation steps do.
class CRearming : public ITimerHandler {
public:
    explicit CRearming(ITimeAxis* pAxis) : m_pAxis(pAxis) {}
    void OnTimer(int nId) override
    {
        m_pAxis->RemoveTimer(nId, this);
        // The period changes with each tick, from 16 up to 47 ms and then back to 16 at the 33rd.
        m_pAxis->AddTimer(nId, this, 16 + (m_nTicks++ & 31), "CRearming::OnTimer");
    }

private:
    ITimeAxis* m_pAxis;
    int m_nTicks = 0;
};

// pOwner holds the axis object and pAxis is the interface used to reach it. The destructor puts
// the real clock back for whatever runs next.
struct SAxis {
    SAxis()
    {
        Platform::UseManualClock(0);
        pOwner.reset(kx::NewTimeAxis(&pAxis));
        pAxis->OnCheck();
    }
    ~SAxis() { Platform::UseRealClock(); }
    std::unique_ptr<kx::CEngineObject> pOwner;
    ITimeAxis* pAxis = nullptr;
};

void BM_FrameWithPeriodicTimers(benchmark::State& state)
{
    SAxis axis;
    const int nTimers = static_cast<int>(state.range(0));
    // Sized once up front, because the axis is given pointers to the elements.
    std::vector<CCounter> handlers(static_cast<size_t>(nTimers));
    for (int i = 0; i < nTimers; ++i)
        axis.pAxis->AddTimer(0, &handlers[static_cast<size_t>(i)], 10 + i % 90, "BM_FrameWithPeriodicTimers");
    for (auto _ : state) {
        Platform::AdvanceClock(16);
        axis.pAxis->OnCheck();
    }
    long nTicks = 0;
    for (const CCounter& h : handlers)
        nTicks += h.m_nTicks;
    state.counters["ticks/frame"] = benchmark::Counter(static_cast<double>(nTicks) / state.iterations());
}
BENCHMARK(BM_FrameWithPeriodicTimers)->Arg(100)->Arg(500)->Arg(2000);

void BM_FrameWithRearmingTimers(benchmark::State& state)
{
    SAxis axis;
    const int nTimers = static_cast<int>(state.range(0));
    // Held by pointer so that handlers keep their addresses while the vector grows.
    std::vector<std::unique_ptr<CRearming>> handlers;
    for (int i = 0; i < nTimers; ++i) {
        handlers.push_back(std::make_unique<CRearming>(axis.pAxis));
        axis.pAxis->AddTimer(0, handlers.back().get(), 16 + i % 32, "BM_FrameWithRearmingTimers");
    }
    for (auto _ : state) {
        Platform::AdvanceClock(16);
        axis.pAxis->OnCheck();
    }
}
BENCHMARK(BM_FrameWithRearmingTimers)->Arg(100)->Arg(500)->Arg(2000);

void BM_AddRemove(benchmark::State& state)
{
    SAxis axis;
    std::vector<CCounter> handlers(512);
    int i = 0;
    for (auto _ : state) {
        // Cycles through the 512 handlers. OnCheck is not called in this loop, so no timer fires
        // and at most one is registered.
        CCounter* p = &handlers[static_cast<size_t>(i++ & 511)];
        axis.pAxis->AddTimer(1, p, 100, "BM_AddRemove");
        axis.pAxis->RemoveTimer(1, p);
    }
}
BENCHMARK(BM_AddRemove);

}  // namespace

BENCHMARK_MAIN();
