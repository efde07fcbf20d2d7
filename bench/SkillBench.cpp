// The widest cast search: range 32 with four rows each side, 33 columns of nine rows, over 50
// creatures spread across them. None is a valid target, so every tile and every creature is
// looked at, as a monster's skill part does each tick while nothing is in reach. And one tick
// of 50 heroes' skill parts, each trying two short-range skills with nothing in reach.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "combat/Skill.h"
#include "combat/SkillPartActor.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "display/MapItem.h"
#include "engine/KxEngine.h"
#include "map/MapMgr.h"
#include "platform/kxengine/Engine.h"
#include "platform/win/WinPlatform.h"
#include "tools/GroundWriter.h"
#include "tools/MapWriter.h"
#include "tools/MemFileSystem.h"
#include "world/Creature.h"

namespace {

constexpr int MAP_W = 4096;
constexpr int MAP_H = 2048;
constexpr int CREATURES = 50;
constexpr int32_t RANGE = 32;
constexpr int32_t WIDTH = 4;

// A creature whose view is only its place on the map.
class CBenchCreature : public ICreature {
public:
    bool Create(const void*, int32_t) override { return true; }
    ThingKind GetKind() override { return ThingKind::Monster; }
    void Place(const POINT& ptTile)
    {
        m_aProps[CrtProp::Camp] = 1;
        m_aProps[CrtProp::MaxHP] = 100;
        m_aProps[CrtProp::HP] = 100;
        m_aProps[CrtProp::AttackSpeed] = 1000;
        m_pView = new CMapItem;
        m_pView->SetThing(this);
        m_pView->AddToMap(ptTile);
    }
};

struct SSearchSetup {
    SSearchSetup()
    {
        Platform::SetHeadless(true);
        const std::string strLog = (std::filesystem::temp_directory_path() / "corvane_bench_skill.log").string();
        kx::CreateEngine(&pEngine, 0, strLog.c_str(), 0);
        g_pCanvasMgr = pEngine->CreateCanvasMgr();
        const int nColumns = tools::GroundColumns(MAP_W), nRows = tools::GroundRows(MAP_H);
        std::vector<uint8_t> rgb(static_cast<size_t>(tools::GROUND_PIECE_WIDTH) * tools::GROUND_PIECE_HEIGHT * 3, 90);
        fs.Add(tools::GroundPieceName("Bench", 0), tools::WriteGroundPiece(rgb));
        fs.Add(tools::GroundIndexName("Bench"),
               tools::WriteGroundIndex(static_cast<uint16_t>(nColumns), static_cast<uint16_t>(nRows),
                                       std::vector<uint16_t>(static_cast<size_t>(nColumns) * nRows, 0)));
        fs.Add("Bench.map", tools::MapWriter(MAP_W, MAP_H, "Bench").Write());
        g_pFileSystem[FS_AREA] = &fs;
        SMapLoadInfo info{"Bench.map", "Bench.mai", 0, RECT{0, 0, 1024, 600}};
        bLoaded = g_pMapMgr->LoadMap(info);
        if (!bLoaded)
            return;
        ptCaster = g_pMapMgr->WorldToTile(POINT{MAP_W / 4, MAP_H / 2});
        caster.Place(ptCaster);
        // Friends of the caster on every sixth tile of the searched block: found, never taken.
        for (int i = 0; i < CREATURES; ++i) {
            const int32_t dx = 1 + (i * 13) % RANGE;
            const int32_t dy = 2 * ((i % (2 * WIDTH + 1)) - WIDTH);
            crowd.emplace_back().Place(POINT{ptCaster.x + dx, ptCaster.y + dy});
        }
        skill.SetParam(SkillParam::GunShotMax, RANGE);
        skill.SetParam(SkillParam::GunShotWidth, WIDTH);
        skill.SetParam(SkillParam::AttackDir, 1);
        skill.SetParam(SkillParam::TargerSort, 1);
        skill.SetParam(SkillParam::ObjCampUse, 0);
        skill.SetParam(SkillParam::AttFlyUse, 2);
        skill.Init();
    }
    ~SSearchSetup()
    {
        g_pMapMgr->UnloadMap();
        pEngine->Release();
        ClearEngineGlobals();
        g_pFileSystem[FS_AREA] = nullptr;
    }

    IKxEngine* pEngine = nullptr;
    tools::MemFileSystem fs;
    bool bLoaded = false;
    POINT ptCaster{};
    CBenchCreature caster;
    std::deque<CBenchCreature> crowd;
    CSkillActive skill;
};

SSearchSetup& Setup()
{
    static SSearchSetup* s_pSetup = new SSearchSetup;  // creatures are never destroyed here
    return *s_pSetup;
}

void BM_FindCastTarget_Range32(benchmark::State& state)
{
    SSearchSetup& setup = Setup();
    if (!setup.bLoaded) {
        state.SkipWithError("the map did not load");
        return;
    }
    for (auto _ : state) {
        ICreature* pTarget = setup.skill.FindCastTarget(1, &setup.caster, nullptr);
        benchmark::DoNotOptimize(pTarget);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(std::to_string(setup.skill.GetAttTiles().size()) + " tiles");
}
BENCHMARK(BM_FindCastTarget_Range32);

// Every creature of the crowd as a hero with two active skills of range 2, none of them ever
// finding an enemy: each tick of each part tries both, the tick's whole work.
void BM_SkillPart_Tick50(benchmark::State& state)
{
    SSearchSetup& setup = Setup();
    if (!setup.bLoaded) {
        state.SkipWithError("the map did not load");
        return;
    }
    static std::vector<CSkillPartActor*>* s_pParts = nullptr;
    static CSkillActive s_Short[2];
    if (!s_pParts) {
        s_pParts = new std::vector<CSkillPartActor*>;
        for (int32_t i = 0; i < 2; ++i) {
            CSkillActive& skill = s_Short[i];
            skill.SetKey(900 + i, 1);
            skill.SetParam(SkillParam::ProgramType, SKILL_PROGRAM_ACTIVE);
            skill.SetParam(SkillParam::GunShotMax, 2);
            skill.SetParam(SkillParam::GunShotWidth, 1);
            skill.SetParam(SkillParam::AttackDir, 1);
            skill.SetParam(SkillParam::TargerSort, 1);
            skill.SetParam(SkillParam::AttFlyUse, 2);
            skill.Init();
        }
        for (CBenchCreature& crt : setup.crowd) {
            auto* pPart = new CSkillPartActor;
            pPart->Create(&crt, 0, 0);
            pPart->AddSkill(&s_Short[0]);
            pPart->AddSkill(&s_Short[1]);
            crt.SetPart(CrtPartType::Skill, pPart);
            s_pParts->push_back(pPart);
        }
    }
    for (auto _ : state) {
        for (CSkillPartActor* pPart : *s_pParts)
            pPart->OnTimer(0);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s_pParts->size()));
    state.SetLabel(std::to_string(s_pParts->size()) + " parts");
}
BENCHMARK(BM_SkillPart_Tick50);

}  // namespace

BENCHMARK_MAIN();
