// One busy tick of the hit queue: 1000 hits on 50 creatures, half of them damage and half cures,
// with a listener on the Hit event, all resolved in the one 10 ms tick they wait for. The
// reference copies the same records through a queue and does nothing else.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "combat/SkillHitQueue.h"
#include "combat/SkillHitRecord.h"
#include "common/EngineGlobals.h"
#include "engine/CallbackObj.h"
#include "engine/EventServer.h"
#include "engine/KxEngine.h"
#include "engine/TimeAxis.h"
#include "platform/kxengine/Engine.h"
#include "platform/win/WinPlatform.h"
#include "scene/SceneMgr.h"
#include "world/Creature.h"
#include "world/GameEvt.h"
#include "world/MapThing.h"
#include "world/ThingMgr.h"

namespace {

constexpr int CREATURES = 50;
constexpr int HITS = 1000;
constexpr int32_t HP_POOL = 1000000000;

// A monster without a view: what the hit asks of a creature and nothing more.
class CBenchCreature : public ICreature {
public:
    bool Create(const void*, int32_t) override
    {
        if (!Register())
            return false;
        m_aProps[CrtProp::Camp] = 1;
        m_aProps[CrtProp::MaxHP] = HP_POOL;
        m_aProps[CrtProp::HP] = HP_POOL;
        m_aProps[CrtProp::DamageReduce] = 2000;
        m_aProps[CrtProp::LifeSteal] = 100;
        return true;
    }
    ThingKind GetKind() override { return ThingKind::Monster; }
    EventClass GetEventClass() override { return EventClass::Monster; }
    void RecalcProps() override {}
};

class CCountHits : public IEventResponse {
public:
    int OnResponse(IEvent*) override
    {
        ++m_nHeard;
        return 1;
    }
    int64_t m_nHeard = 0;
};

struct SHitSetup {
    SHitSetup()
    {
        Platform::SetHeadless(true);
        const std::string strLog = (std::filesystem::temp_directory_path() / "corvane_bench_hit.log").string();
        kx::CreateEngine(&pEngine, 0, strLog.c_str(), 0);
        g_pLog = pEngine->GetLog();
        g_pTimeAxis = pEngine->CreateTimeAxis();
        g_pEventServer = pEngine->CreateEventServer();
        // The scene manager keeps the things' registry; naming it links it in.
        if (!g_pSceneMgr || !g_pThingMgr->Init())
            std::abort();
        g_pThingMgr->SetThingClass(ThingKind::Monster, [] { return static_cast<IMapThing*>(new CBenchCreature); });
        for (int i = 0; i < CREATURES; ++i) {
            IMapThing* pThing = g_pThingMgr->CreateThing(ThingKind::Monster, nullptr, 0);
            if (!pThing)
                std::abort();
            creatures.push_back(static_cast<ICreature*>(pThing));
        }
        g_pEventServer->SubQueryEvent(EventIdOf(EventClass::Monster), EventIdOf(ThingEvt::Hit), &listener, nullptr, 0);

        // Damage from the player's side, cures from the monsters' own, each hitting the
        // next creature in turn; the attacker steals life from the hits.
        for (int i = 0; i < HITS; ++i) {
            CSkillHitRecord rec;
            rec.m_lAttackerUID = creatures[(i + 1) % CREATURES]->GetUID();
            rec.m_lBeHitSound = 2001;
            if (i % 2 == 0) {
                rec.m_llDamage = 40;
                rec.m_lDamCoeffient = 1200;
                rec.m_lDamToCure = 0;
            } else {
                rec.m_lCamp = 1;
                rec.m_llCure = 30;
            }
            records.push_back(rec);
        }
    }

    IKxEngine* pEngine = nullptr;
    std::vector<ICreature*> creatures;
    std::vector<CSkillHitRecord> records;
    CCountHits listener;
};

SHitSetup& Setup()
{
    static SHitSetup setup;
    return setup;
}

void BM_HitQueue_Resolve1000(benchmark::State& state)
{
    SHitSetup& s = Setup();
    CSkillHitQueue queue;
    for (auto _ : state) {
        for (int i = 0; i < HITS; ++i)
            queue.Push(s.creatures[i % CREATURES], &s.records[i]);
        queue.OnTimer(0);
    }
    state.SetItemsProcessed(state.iterations() * HITS);
    benchmark::DoNotOptimize(s.listener.m_nHeard);
}
BENCHMARK(BM_HitQueue_Resolve1000)->Unit(benchmark::kMicrosecond);

// What queueing alone costs: each record copied in and taken out again.
void BM_Ref_CopyHitRecords1000(benchmark::State& state)
{
    SHitSetup& s = Setup();
    std::deque<CSkillHitRecord> queue;
    int64_t llSum = 0;
    for (auto _ : state) {
        for (int i = 0; i < HITS; ++i)
            queue.push_back(s.records[i]);
        while (!queue.empty()) {
            CSkillHitRecord rec = queue.front();
            queue.pop_front();
            benchmark::DoNotOptimize(rec);
            llSum += rec.m_llDamage;
        }
    }
    state.SetItemsProcessed(state.iterations() * HITS);
    benchmark::DoNotOptimize(llSum);
}
BENCHMARK(BM_Ref_CopyHitRecords1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
