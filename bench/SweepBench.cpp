// How the battle frame's cost grows with the battle: the frame of BattleBench (three axes moved
// on by 25 ms, map and items drawn into the 1024 x 600 screen) on the sample map with 20 to 400
// creatures, a fifth of them heroes while the lines' cells hold them, the rest monsters, the
// dead put back. Beside each the update alone and the draw alone, so a growth can be told apart.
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

// The sample scene afresh with n creatures fought in; false, with the reason given, when not.
// bFresh fights it in again even when the last crowd had n: a draw alone must not draw what the
// update before it left, which has moved on further the faster the update is.
bool Crowd(benchmark::State& state, BattleSetup& setup, int32_t n, bool bFresh)
{
    static int32_t s_lCrowd = -1;
    if (!setup.bReady) {
        state.SkipWithError(setup.strError.c_str());
        return false;
    }
    if (s_lCrowd == n && !bFresh)
        return true;
    if (!setup.LoadSample()) {
        state.SkipWithError(setup.strError.c_str());
        return false;
    }
    const int lLines = BATTLE_LINE_NUM;
    const int lHeroes = std::max(1, n / 5 / lLines);
    const int lMonsters = n / lLines - std::min(lHeroes, bench::MAX_HEROES_PER_LINE);
    setup.Fight(lHeroes, lMonsters);
    s_lCrowd = n;
    return true;
}

void Sweep(benchmark::State& state, Part ePart)
{
    BattleSetup& setup = Setup();
    const auto n = static_cast<int32_t>(state.range(0));
    if (!Crowd(state, setup, n, ePart == Part::Draw))
        return;
    int64_t llThings = 0;
    int64_t llRefills = 0;
    for (auto _ : state) {
        if (ePart != Part::Draw) {
            setup.Frame();
            for (const Slot& s : setup.slots)
                llRefills += !(s.lUID && Fun_GetCreature(s.lUID));
            setup.Refill();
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
}

constexpr int32_t SIZES[] = {20, 50, 100, 200, 400};

}  // namespace

// Each size's three in a row, so its crowd is fought in once for them.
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
