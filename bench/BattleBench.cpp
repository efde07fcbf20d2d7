// One frame of a crowded battle on the sample map from the built packs: 20 heroes on their
// cells and 80 monsters walking in down the five lines, the dead put back at their line's start
// (heroes on their cell) so a hundred always fight. A frame is what the game loop does: the
// three time axes moved on by 25 ms, then the full draw of map and items into the 1024 x 600
// screen. The map drawn alone is the reference; beside it, the marks of a hero's drag and the
// registry's battle questions over 500 things. Then level 110 as the game plays it: a frame
// with all its waves sent, and its loads from the title beside the map's load alone.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <benchmark/benchmark.h>

#include "combat/SkillMgr.h"
#include "combat/StatusMgr.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "common/Random.h"
#include "display/BasicMgr.h"
#include "display/ResLoader.h"
#include "display/UIImage.h"
#include "engine/Canvas.h"
#include "engine/FileSystem.h"
#include "engine/KxEngine.h"
#include "engine/ResMgr.h"
#include "engine/TimeAxis.h"
#include "map/MapMgr.h"
#include "platform/kxengine/Engine.h"
#include "platform/win/WinPlatform.h"
#include "common/CursorItem.h"
#include "scene/ContainerMgr.h"
#include "scene/HeroMgr.h"
#include "scene/SceneMgr.h"
#include "scene/SceneMgrCage.h"
#include "scene/SceneMgrScript.h"
#include "scene/SceneMgrThing.h"
#include "scene/SceneWndHost.h"
#include "scene/UserMgr.h"
#include "wnd/CtlMgr.h"
#include "world/ConfigMgr.h"
#include "world/CreateInfo.h"
#include "world/Creature.h"
#include "world/FunThing.h"
#include "world/Monster.h"
#include "world/ResCreateMgr.h"
#include "world/ThingMgr.h"

namespace {

constexpr int SCREEN_W = 1024;
constexpr int SCREEN_H = 600;
constexpr uint32_t FRAME_MS = 25;
constexpr int HEROES_PER_LINE = 4;
constexpr int MONSTERS_PER_LINE = 16;
constexpr int32_t MONSTER_KINDS[] = {101, 102, 103};
constexpr uint32_t SEED = 1717u;
constexpr int32_t SAMPLE_SCENE = 201;  // Battle01, base (96, 95)

// The pack names in file-system index order.
const char* const PACKS[FS_COUNT] = {"UI",     "Script",     "Area",   "VSound", "VStatic",
                                     "VAnimation", "VMagic", "VThing", "VStaticUI", "VAniUI"};

// Who stands where, and who is standing there now.
struct Slot {
    bool bHero;
    int32_t lId;   // class or monster id
    POINT ptTile;  // a hero's cell, a monster's line start
    int32_t lUID = 0;
};

struct BattleSetup {
    BattleSetup()
    {
        Platform::SetHeadless(true);
        Platform::UseManualClock(1000);
        g_Random.Seed(SEED);
        const std::string strLog = (std::filesystem::temp_directory_path() / "corvane_bench_battle.log").string();
        if (!kx::CreateEngine(&pEngine, 0, strLog.c_str(), 0))
            return;
        g_pCanvasMgr = pEngine->CreateCanvasMgr();
        g_pTimeAxis = pEngine->CreateTimeAxis();
        g_pTimeAxisMapSkill = pEngine->CreateTimeAxis();
        g_pTimeAxisNormal = pEngine->CreateTimeAxis();
        g_pEventServer = pEngine->CreateEventServer();
        g_pScriptUpdate = pEngine->CreateScriptUpdateMgr();
        for (ITimeAxis* pAxis : {g_pTimeAxis, g_pTimeAxisMapSkill, g_pTimeAxisNormal})
            pAxis->OnCheck();
        const std::filesystem::path data = std::filesystem::path(CORVANE_RUN_DIR) / "Data";
        for (int i = 0; i < FS_COUNT; ++i) {
            g_pFileSystem[i] = pEngine->CreateFileSystem((data / (std::string(PACKS[i]) + ".pak")).string().c_str(), 1);
            if (!g_pFileSystem[i]) {
                strError = std::string("no pack ") + PACKS[i];
                return;
            }
        }
        g_pResMgr = pEngine->CreateResMgr((data / "Script.pak").string().c_str(), 1);
        g_GlobalSetting.m_lWidth = SCREEN_W;
        g_GlobalSetting.m_lHeight = SCREEN_H;
        if (!g_pResMgr || !g_ResLoader.LoadAllData() || !g_pThingMgr->Init() || !g_pConfigMgr->Init() ||
            !g_pStatusMgr->Init() || !g_pSkillMgr->Init() || !g_pSceneMgrScript->Init()) {
            strError = "the managers did not start";
            return;
        }
        // A blank profile in a folder of the program's own, for the levels' heroes and layouts.
        const std::filesystem::path users = std::filesystem::temp_directory_path() / "corvane_bench_users";
        std::filesystem::create_directories(users);
        std::snprintf(g_GlobalSetting.m_szUserFolder, sizeof(g_GlobalSetting.m_szUserFolder), "%s", users.string().c_str());
        g_pEngine = pEngine;  // the profile is written through it
        if (!g_pContainerMgr->Init() || !g_pUserMgr->Init() || !g_pUserMgr->NewUserData("Save1") ||
            !g_pHeroMgr->Init() || !g_pSceneMgr->Init()) {
            strError = "the profile, hero or scene managers did not start";
            return;
        }
        g_pBloodBack = Fun_LoadUIImage("Common\\BloodBack.TGA");
        g_pBlood = Fun_LoadUIImage("Common\\Blood.TGA");
        pScreenBitmap = g_pCanvasMgr->CreateIBitmap();
        pScreenBitmap->Create(SCREEN_W, SCREEN_H);
        pScreen = g_pCanvasMgr->CreateICanvas();
        pScreen->SetTarget(pScreenBitmap);

        if (!g_pSceneMgr->LoadScene(SAMPLE_SCENE) || !g_pMapMgr->IsLoaded()) {
            strError = "scene 201 on Battle01 did not load";
            return;
        }
        const POINT ptBase = g_pMapMgr->TileToScreen(g_pSceneMgr->GetSceneInfo().m_ptBase);
        g_pMapMgr->CenterViewAt(ptBase.x, ptBase.y);
        Draw();  // decodes the ground the view shows
        bReady = true;
    }

    ~BattleSetup()
    {
        if (g_pSceneMgr)
            g_pSceneMgr->Release();
        g_pHeroMgr->Release();
        g_pStatusMgr->Release();
        if (pScreen)
            pScreen->Release();
        if (pScreenBitmap)
            pScreenBitmap->Release();
        Fun_ReleaseUIImage(g_pBloodBack);
        Fun_ReleaseUIImage(g_pBlood);
        g_pBloodBack = g_pBlood = nullptr;
        g_ResLoader.ReleaseAllData();
        for (IFileSystem*& pFs : g_pFileSystem)
            pFs = nullptr;
        if (pEngine)
            pEngine->Release();
        ClearEngineGlobals();
        Platform::UseRealClock();
    }

    // The heroes on the cells nearest the gates, four columns of them on every line; the
    // monsters spread over the first half of every line, as a wave would have walked in.
    void Populate()
    {
        const SceneInfo& scene = g_pSceneMgr->GetSceneInfo();
        for (int32_t lLine = 0; lLine < BATTLE_LINE_NUM; ++lLine) {
            POINT ptStart{0, 0};
            g_pSceneMgr->GetLineTile(lLine, ptStart);
            for (int a = 1; a <= HEROES_PER_LINE; ++a)
                slots.push_back({true, (lLine + a) % 4, POINT{scene.m_rcBattle.right - (2 * a - 2), ptStart.y}});
            for (int m = 0; m < MONSTERS_PER_LINE; ++m) {
                const int32_t lKind = MONSTER_KINDS[(lLine + m) % std::size(MONSTER_KINDS)];
                slots.push_back({false, lKind, POINT{ptStart.x + m / 2, ptStart.y}});
            }
        }
        for (Slot& s : slots)
            Fill(s);
        POINT ptFirst{0, 0};
        g_pSceneMgr->GetLineTile(0, ptFirst);
        for (Slot& s : slots)  // after the first wave, monsters come back from the line's start
            if (!s.bHero)
                s.ptTile.x = ptFirst.x;
    }

    void Fill(Slot& s)
    {
        ICreature* pCrt = nullptr;
        if (s.bHero) {
            CActorCreateInfo info;
            info.lClass = s.lId;
            info.ptTile = s.ptTile;
            pCrt = g_pResCreateMgr->CreateActor(info);
        } else {
            CMonsterCreateInfo info;
            info.lMonsterId = s.lId;
            info.ptTile = s.ptTile;
            info.lDir = 3;
            pCrt = g_pResCreateMgr->CreateMonster(info);
        }
        s.lUID = pCrt ? pCrt->GetUID() : 0;
    }

    // The dead are put back; true when every slot is filled.
    bool Refill()
    {
        bool bAll = true;
        for (Slot& s : slots) {
            if (s.lUID && Fun_GetCreature(s.lUID))
                continue;
            Fill(s);
            bAll = bAll && s.lUID;
        }
        return bAll;
    }

    void Frame()
    {
        Platform::AdvanceClock(FRAME_MS);
        g_pTimeAxis->OnCheck();
        g_pTimeAxisMapSkill->OnCheck();
        g_pTimeAxisNormal->OnCheck();
    }

    void Draw()
    {
        pScreen->Fill(0, nullptr);
        g_pMapMgr->Draw(pScreen);
        g_pMapMgr->DrawTopLayer(pScreen);
    }

    IKxEngine* pEngine = nullptr;
    IBitmap* pScreenBitmap = nullptr;
    ICanvas* pScreen = nullptr;
    std::vector<Slot> slots;
    std::string strError = "the engine did not start";
    bool bReady = false;
};

// One world for the program: the map reference runs before any creature is placed.
BattleSetup& Setup()
{
    static BattleSetup s_setup;
    return s_setup;
}

void BM_MapDraw_FullScreen(benchmark::State& state)
{
    BattleSetup& setup = Setup();
    if (!setup.bReady) {
        state.SkipWithError(setup.strError.c_str());
        return;
    }
    for (auto _ : state) {
        setup.Draw();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MapDraw_FullScreen)->Unit(benchmark::kMicrosecond);

void BM_BattleFrame_100Creatures(benchmark::State& state)
{
    BattleSetup& setup = Setup();
    if (!setup.bReady) {
        state.SkipWithError(setup.strError.c_str());
        return;
    }
    if (setup.slots.empty()) {
        setup.Populate();
        // Into the fight before timing starts: the first clashes, deaths and statuses.
        for (int i = 0; i < 400; ++i) {
            setup.Frame();
            setup.Refill();
        }
        // To look at what is measured: CORVANE_BENCH_SHOT=<file.bmp>.
        if (const char* szShot = std::getenv("CORVANE_BENCH_SHOT")) {
            setup.Draw();
            setup.pScreen->SaveToFile(szShot);
        }
    }
    int64_t llRefills = 0;
    for (auto _ : state) {
        setup.Frame();
        for (const Slot& s : setup.slots)
            llRefills += !(s.lUID && Fun_GetCreature(s.lUID));
        if (!setup.Refill()) {
            state.SkipWithError("a creature could not be put back");
            return;
        }
        setup.Draw();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["replaced/frame"] = benchmark::Counter(static_cast<double>(llRefills) / static_cast<double>(state.iterations()));
    state.SetLabel(std::to_string(g_pMapMgr->GetMiddleList().size() + g_pMapMgr->GetLowList().size()) + " items in view");
}
BENCHMARK(BM_BattleFrame_100Creatures)->Unit(benchmark::kMicrosecond);

// A mouse move over the crowded field with Alt held, as the player aims a gate's cast: the pick
// under the cursor, the hover mark and the nine tiles' heroes and the line's gate marked anew,
// the cursor swinging between two heroes' cells so every move clears and sets marks.
void BM_MapMouse_AltMove(benchmark::State& state)
{
    BattleSetup& setup = Setup();
    if (!setup.bReady) {
        state.SkipWithError(setup.strError.c_str());
        return;
    }
    if (setup.slots.empty())
        setup.Populate();
    std::vector<POINT> heroCells;
    for (const Slot& s : setup.slots)
        if (s.bHero)
            heroCells.push_back(s.ptTile);
    if (heroCells.size() < 2) {
        state.SkipWithError("no heroes");
        return;
    }
    const POINT aAt[2] = {g_pMapMgr->TileToScreen(heroCells.front()), g_pMapMgr->TileToScreen(heroCells.back())};
    CMapMouseHandler handler;
    Platform::SetKeyDown(VK_MENU, true);
    int nMove = 0;
    for (auto _ : state) {
        g_GlobalSetting.m_ptCursor = aAt[nMove++ & 1];
        benchmark::DoNotOptimize(handler.OnMouseMove(0, 0));
    }
    state.counters["marked"] = static_cast<double>(handler.GetAltUIDs().size());
    Platform::SetKeyDown(VK_MENU, false);
    state.SetLabel(std::to_string(g_pSceneMgr->GetThingRegistry().GetCount()) + " things");
}
BENCHMARK(BM_MapMouse_AltMove)->Unit(benchmark::kMicrosecond);

// The marks over the field while a hero is dragged: every cell's outline and the cursor's line.
class DragHost : public ISceneWndHost {
public:
    int32_t GetCursorItemType() override { return CURSOR_ITEM_HERO; }
};

void BM_DrawTile_Drag(benchmark::State& state)
{
    BattleSetup& setup = Setup();
    if (!setup.bReady) {
        state.SkipWithError(setup.strError.c_str());
        return;
    }
    const std::vector<POINT>& cells = g_pSceneMgr->GetPlaceTiles();
    if (cells.empty()) {
        state.SkipWithError("no cells");
        return;
    }
    DragHost host;
    ISceneWndHost* pOld = g_pSceneWndHost;
    g_pSceneWndHost = &host;
    g_GlobalSetting.m_ptCursor = g_pMapMgr->TileToScreen(cells[cells.size() / 2]);
    for (auto _ : state) {
        g_pSceneMgr->DrawTile(setup.pScreen);
        benchmark::ClobberMemory();
    }
    g_pSceneWndHost = pOld;
    state.SetLabel(std::to_string(cells.size()) + " cells");
}
BENCHMARK(BM_DrawTile_Drag)->Unit(benchmark::kMicrosecond);

// The battle's questions of the registry, each a walk over every thing: no enemy is past the
// base and no end monster is left, so each walks to the end.
void BM_Registry_Queries(benchmark::State& state)
{
    BattleSetup& setup = Setup();
    if (!setup.bReady) {
        state.SkipWithError(setup.strError.c_str());
        return;
    }
    const RECT rc = g_pSceneMgr->GetSceneInfo().m_rcBattle;
    for (LONG i = 0; g_pSceneMgr->GetThingRegistry().GetCount() < 500; ++i) {
        CMonsterCreateInfo info;
        info.lMonsterId = MONSTER_KINDS[i % std::size(MONSTER_KINDS)];
        info.ptTile = POINT{rc.left - 20 + i % (rc.right - rc.left + 21), rc.top + (i / 40) % (rc.bottom - rc.top + 1)};
        if (!g_pResCreateMgr->CreateMonster(info) && i > 2000) {
            state.SkipWithError("the monsters could not be made");
            return;
        }
    }
    int64_t llFound = 0;
    for (auto _ : state) {
        llFound += g_pSceneMgr->IsEnemyPastBase();
        llFound += g_pSceneMgr->HasEnemy(true, true);
        llFound += g_pSceneMgr->GetWeakestHero() != nullptr;
        benchmark::DoNotOptimize(llFound);
    }
    state.SetLabel(std::to_string(g_pSceneMgr->GetThingRegistry().GetCount()) + " things");
}
BENCHMARK(BM_Registry_Queries)->Unit(benchmark::kMicrosecond);

// Level 110 as the game enters it: loaded, its view skipped, so the control module sets down the
// listed heroes, the gates and the start energy at phase 10 and the battle begins. False, with
// the reason, when it does not reach the battle.
bool EnterLevelBattle(int32_t lLevel, std::string& strWhy)
{
    if (!g_pSceneMgr->EnterScene(lLevel)) {
        strWhy = "level did not load";
        return false;
    }
    g_pSceneMgr->SkipSceneView();
    if (g_GlobalSetting.GetScenePhase() != ScenePhase::Battle) {
        strWhy = "the skipped view did not lead to the battle";
        return false;
    }
    const POINT ptBase = g_pMapMgr->TileToScreen(g_pSceneMgr->GetSceneInfo().m_ptBase);
    g_pMapMgr->CenterViewAt(ptBase.x, ptBase.y);
    return true;
}

// The battle of 110 played from its countdown until 10 s into its last sub-cage, so every wave
// has been sent. What the control module set down (heroes and gates) is put back when it
// falls, as a player would hold the line, so the waves stay on the field.
bool AllWavesSent(BattleSetup& setup, std::string& strWhy)
{
    constexpr int32_t LEVEL = 110;
    constexpr int32_t INTO_LAST_WAVE_S = 10;
    const SceneInfo* pLevel = g_pSceneMgr->FindScene(LEVEL);
    if (!pLevel || !pLevel->m_pCage || pLevel->m_pCage->m_vSubCages.empty()) {
        strWhy = "no waves for level 110";
        return false;
    }
    if (!EnterLevelBattle(LEVEL, strWhy))
        return false;
    setup.slots.clear();
    std::vector<IMapThing*> vecThings;
    g_pSceneMgr->GetThings(vecThings);
    for (IMapThing* pThing : vecThings) {
        if (!pThing->IsCreature() || static_cast<ICreature*>(pThing)->GetCamp() != CrtCamp::Player)
            continue;
        const bool bHero = pThing->GetKind() == ThingKind::Actor;
        const int32_t lId = bHero ? static_cast<ICreature*>(pThing)->GetCrtPropNum(CrtProp::Class)
                                  : static_cast<IMonster*>(pThing)->GetMonsterId();
        setup.slots.push_back({bHero, lId, TileOf(pThing), pThing->GetUID()});
    }
    const int32_t lFrom = pLevel->m_pCage->m_vSubCages.back().m_lStartSecond + INTO_LAST_WAVE_S;
    while (g_pSceneMgrCage->GetElapsed() < lFrom && g_GlobalSetting.GetScenePhase() == ScenePhase::Battle) {
        setup.Frame();
        setup.Refill();
    }
    if (g_GlobalSetting.GetScenePhase() != ScenePhase::Battle) {
        strWhy = "the battle ended before its last wave";
        return false;
    }
    return true;
}

// One frame of the sample chapter's last level once every wave has been sent, against what the
// control module set down, put back when it falls. A frame that ends the battle (the line
// broken, the field clear) is followed, untimed, by the level played there again.
void BM_LevelFrame_AllWaves(benchmark::State& state)
{
    BattleSetup& setup = Setup();
    if (!setup.bReady) {
        state.SkipWithError(setup.strError.c_str());
        return;
    }
    std::string strWhy;
    if (!AllWavesSent(setup, strWhy)) {
        state.SkipWithError(strWhy.c_str());
        return;
    }
    int64_t llThings = 0;
    int64_t llRestarts = 0;
    for (auto _ : state) {
        setup.Frame();
        setup.Refill();
        setup.Draw();
        benchmark::ClobberMemory();
        llThings += static_cast<int64_t>(g_pSceneMgr->GetThingRegistry().GetCount());
        if (g_GlobalSetting.GetScenePhase() != ScenePhase::Battle) {
            state.PauseTiming();
            ++llRestarts;
            if (!AllWavesSent(setup, strWhy)) {
                state.SkipWithError(strWhy.c_str());
                break;
            }
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["things"] = benchmark::Counter(static_cast<double>(llThings) / static_cast<double>(state.iterations()));
    state.counters["restarts"] = static_cast<double>(llRestarts);
}
BENCHMARK(BM_LevelFrame_AllWaves)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The loads of a level, from the title scene: entered to its loading phase and back, and on to
// its battle through the skipped view; beside them the map alone, which the level load holds.
void BM_LoadLevel(benchmark::State& state)
{
    BattleSetup& setup = Setup();
    if (!setup.bReady) {
        state.SkipWithError(setup.strError.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        g_pSceneMgr->GotoMainScene();
        state.ResumeTiming();
        if (!g_pSceneMgr->EnterScene(110) || g_GlobalSetting.GetScenePhase() != ScenePhase::SceneLoaded) {
            state.SkipWithError("level 110 did not load");
            break;
        }
        g_pSceneMgr->GotoMainScene();
    }
}
BENCHMARK(BM_LoadLevel)->Unit(benchmark::kMillisecond);

void BM_LoadLevel_ToBattle(benchmark::State& state)
{
    BattleSetup& setup = Setup();
    if (!setup.bReady) {
        state.SkipWithError(setup.strError.c_str());
        return;
    }
    std::string strWhy;
    for (auto _ : state) {
        state.PauseTiming();
        g_pSceneMgr->GotoMainScene();
        state.ResumeTiming();
        if (!EnterLevelBattle(110, strWhy)) {
            state.SkipWithError(strWhy.c_str());
            break;
        }
    }
    state.SetLabel(std::to_string(g_pSceneMgr->GetThingRegistry().GetCount()) + " things set down");
}
BENCHMARK(BM_LoadLevel_ToBattle)->Unit(benchmark::kMillisecond);

void BM_Ref_LoadMap(benchmark::State& state)
{
    BattleSetup& setup = Setup();
    if (!setup.bReady) {
        state.SkipWithError(setup.strError.c_str());
        return;
    }
    const SceneInfo* pLevel = g_pSceneMgr->FindScene(110);
    if (!pLevel) {
        state.SkipWithError("no level 110");
        return;
    }
    g_pSceneMgr->Release();
    for (auto _ : state) {
        SMapLoadInfo info{pLevel->m_szMapFile, pLevel->m_szMapData, 0, RECT{0, 0, SCREEN_W, SCREEN_H}};
        if (!g_pMapMgr->LoadMap(info)) {
            state.SkipWithError("the map did not load");
            break;
        }
        state.PauseTiming();
        g_pMapMgr->UnloadMap();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Ref_LoadMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
