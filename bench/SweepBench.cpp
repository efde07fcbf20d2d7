// How the battle frame's cost grows with the battle: the frame of BattleBench (three axes moved
// on by 25 ms, map and items drawn into the 1024 x 600 screen) on the sample map with 20 to 400
// creatures, a fifth of them heroes while the lines' cells hold them, the rest monsters, the
// dead put back and the boxes they drop taken away, untimed, so each size's scene stays as it
// was fought in however many frames run. Beside each the update alone and the draw alone, each
// on the same crowd fought in afresh, so a growth can be told apart; each reports the things
// its frames held.
#include <algorithm>
#include <cstdint>

#include <benchmark/benchmark.h>

#include "bench/BenchBattle.h"

namespace {

using bench::BattleSetup;
using bench::Slot;

BattleSetup& Setup()
{
    static BattleSetup s_setup;
    return s_setup;
}

enum class Part { Both, Update, Draw };

// The sample scene afresh with n creatures fought in, from the same seed every time, so the
// frame, the update and the draw of a size each start from the same battle; false, with the
// reason given, when not.
bool Crowd(benchmark::State& state, BattleSetup& setup, int32_t n)
{
    if (!setup.bReady) {
        state.SkipWithError(setup.strError.c_str());
        return false;
    }
    g_Random.Seed(bench::SEED);
    if (!setup.LoadSample()) {
        state.SkipWithError(setup.strError.c_str());
        return false;
    }
    const int lLines = BATTLE_LINE_NUM;
    const int lHeroes = std::max(1, n / 5 / lLines);
    const int lMonsters = n / lLines - std::min(lHeroes, bench::MAX_HEROES_PER_LINE);
    setup.Fight(lHeroes, lMonsters);
    setup.TakeBoxes();
    return true;
}

void Sweep(benchmark::State& state, Part ePart)
{
    BattleSetup& setup = Setup();
    const auto n = static_cast<int32_t>(state.range(0));
    if (!Crowd(state, setup, n))
        return;
    int64_t llThings = 0;
    int64_t llRefills = 0;
    int64_t llBoxes = 0;
    for (auto _ : state) {
        if (ePart != Part::Draw) {
            setup.Frame();
            for (const Slot& s : setup.slots)
                llRefills += !(s.lUID && Fun_GetCreature(s.lUID));
            setup.Refill();
            if (setup.AnyBox()) {
                state.PauseTiming();
                llBoxes += setup.TakeBoxes();
                state.ResumeTiming();
            }
        }
        if (ePart != Part::Update)
            setup.Draw();
        benchmark::ClobberMemory();
        llThings += static_cast<int64_t>(g_pSceneMgr->GetThingRegistry().GetCount());
    }
    const double dFrames = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.counters["things"] = benchmark::Counter(static_cast<double>(llThings) / dFrames);
    state.counters["replaced/frame"] = benchmark::Counter(static_cast<double>(llRefills) / dFrames);
    state.counters["boxes_taken/frame"] = benchmark::Counter(static_cast<double>(llBoxes) / dFrames);
}

constexpr int32_t SIZES[] = {20, 50, 100, 200, 400};

}  // namespace

// Each size's three in a row.
int main(int argc, char** argv)
{
    for (int32_t n : SIZES) {
        benchmark::RegisterBenchmark("BM_BattleFrame_Sweep", [](benchmark::State& s) { Sweep(s, Part::Both); })
            ->Arg(n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_BattleFrame_SweepUpdate", [](benchmark::State& s) { Sweep(s, Part::Update); })
            ->Arg(n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BM_BattleFrame_SweepDraw", [](benchmark::State& s) { Sweep(s, Part::Draw); })
            ->Arg(n)->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
