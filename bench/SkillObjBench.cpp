// Skill objects by count: on the sample scene an archer stands on the first cell of every line
// and looses the arrow of its basic attack (skill 201: a straight flight with its orb and a
// trail of sparks) over the empty battle; an arrow that has flown its course is loosed again,
// so n are always in flight. A frame is the battle frame: the three axes moved on by 25 ms,
// then the map with the flights and their trails drawn into the 1024 x 600 screen. Beside it,
// how many objects the frame made and how many allocations it asked of the system.
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchAllocs.h"
#include "bench/BenchBattle.h"
#include "combat/Skill.h"

namespace {

using bench::BattleSetup;

constexpr int32_t ARCHER_CLASS = 1;
constexpr int32_t ARROW_SKILL = 201001;
// The arrow aims this many columns on from its archer, towards the gates.
constexpr int32_t AIM_COLUMNS = 10;
// Enough for every arrow of the first loosing to have flown its course and been loosed again.
constexpr int WARM_UP_FRAMES = 200;
constexpr int32_t MAX_OBJECTS = 128;

struct SArchers {
    std::vector<int32_t> vecUID;
    size_t uNext = 0;  // who looses next, round the lines
    bool bPlaced = false;
};

BattleSetup& Setup()
{
    static BattleSetup s_setup;
    return s_setup;
}

SArchers& Archers()
{
    static SArchers s_archers;
    return s_archers;
}

// The archers on their cells; empty when they stand, else what went wrong.
std::string Place(BattleSetup& setup, SArchers& archers)
{
    if (archers.bPlaced)
        return {};
    const SceneInfo& scene = g_pSceneMgr->GetSceneInfo();
    for (int32_t lLine = 0; lLine < BATTLE_LINE_NUM; ++lLine) {
        POINT ptLine{0, 0};
        g_pSceneMgr->GetLineTile(lLine, ptLine);
        CActorCreateInfo info;
        info.lClass = ARCHER_CLASS;
        info.ptTile = POINT{scene.m_rcBattle.right, ptLine.y};
        ICreature* pArcher = g_pResCreateMgr->CreateActor(info);
        if (!pArcher)
            return "an archer could not be placed";
        archers.vecUID.push_back(pArcher->GetUID());
    }
    for (int i = 0; i < 10; ++i)  // the heroes' entrances played out
        setup.Frame();
    archers.bPlaced = true;
    return {};
}

int32_t CountObjects()
{
    int32_t lCount = 0;
    for (const auto& [lUID, pThing] : g_pSceneMgr->GetThingRegistry().GetThings())
        lCount += pThing->GetKind() == ThingKind::SkillObj;
    return lCount;
}

// One arrow from the next archer, as its attack fires it; false when none could be loosed.
bool Loose(SArchers& archers)
{
    CSkill* pSkill = g_pSkillMgr->GetSkill(ARROW_SKILL);
    const int32_t lUID = archers.vecUID[archers.uNext++ % archers.vecUID.size()];
    ICreature* pArcher = Fun_GetCreature(lUID);
    if (!pSkill || !pArcher)
        return false;
    SActAttackData attack{};
    attack.pSkill = pSkill;
    attack.HitData.pSkill = pSkill;
    attack.lCasterUID = lUID;
    attack.ptCasterTile = TileOf(pArcher);
    attack.ptTargetTile = POINT{attack.ptCasterTile.x - AIM_COLUMNS, attack.ptCasterTile.y};
    attack.lCasterCamp = pArcher->GetCrtPropNum(CrtProp::Camp);
    attack.lAttackDir = 0;
    return pSkill->Fire(&attack);
}

// Loosed until n are in flight; how many it took, or -1 when an arrow would not go.
int32_t TopUp(SArchers& archers, int32_t n)
{
    int32_t lLoosed = 0;
    for (int32_t lLive = CountObjects(); lLive < n; ++lLive, ++lLoosed)
        if (!Loose(archers))
            return -1;
    return lLoosed;
}

void BM_SkillObjects(benchmark::State& state)
{
    BattleSetup& setup = Setup();
    SArchers& archers = Archers();
    if (!setup.bReady) {
        state.SkipWithError(setup.strError.c_str());
        return;
    }
    if (const std::string strWhy = Place(setup, archers); !strWhy.empty()) {
        state.SkipWithError(strWhy.c_str());
        return;
    }
    const auto n = static_cast<int32_t>(state.range(0));
    for (int i = 0; i < WARM_UP_FRAMES; ++i) {
        setup.Frame();
        if (TopUp(archers, n) < 0) {
            state.SkipWithError("an arrow would not be loosed");
            return;
        }
        setup.Draw();
    }
    int64_t llObjects = 0;
    int64_t llLoosed = 0;
    int64_t llAllocs = 0;
    for (auto _ : state) {
        const int64_t llBefore = bench::GetAllocCount();
        setup.Frame();
        llObjects += CountObjects();
        llLoosed += TopUp(archers, n);
        setup.Draw();
        llAllocs += bench::GetAllocCount() - llBefore;
        benchmark::ClobberMemory();
    }
    const double dFrames = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.counters["objects"] = static_cast<double>(llObjects) / dFrames;
    state.counters["loosed/frame"] = static_cast<double>(llLoosed) / dFrames;
    state.counters["allocs_per_frame"] = static_cast<double>(llAllocs) / dFrames;
}
BENCHMARK(BM_SkillObjects)->Unit(benchmark::kMicrosecond)->RangeMultiplier(2)->Range(1, MAX_OBJECTS);

}  // namespace

BENCHMARK_MAIN();
