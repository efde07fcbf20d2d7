// One frame as the game runs it, through CGameApp::Loop: the game started headless on the built
// packs as its entry starts it, the splash clicked away and a profile named at the prompt, then
// scene 201 on Battle01 entered to its battle with the level's own windows, the crowd of 100
// fighting there (the dead put back), a hero carried on the cursor over a free cell, and the
// frame's three axes, windows, cursor and present (on SDL's offscreen video, the way the game
// picks there, BenchPresent.h; the label names it). One battle lasts the whole measure: the
// monsters that reach the base's door are sent off. Budget 25 ms, aim 3 ms. The program
// counts its allocations, so a frame shows how many it makes.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/GameApp.h"
#include "app/WndProc.h"
#include "bench/BenchAllocs.h"
#include "bench/BenchCrowd.h"
#include "bench/BenchPresent.h"
#include "bench/BenchScratch.h"
#include "common/CursorItem.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "common/Random.h"
#include "engine/Canvas.h"
#include "engine/KxEngine.h"
#include "map/MapMgr.h"
#include "platform/kxengine/Engine.h"
#include "platform/win/WinApi.h"
#include "platform/win/WinPlatform.h"
#include "scene/HeroMgr.h"
#include "scene/SceneMgr.h"
#include "wnd/ButtonHead.h"
#include "wnd/HeroCursorItem.h"
#include "wnd/WndMgr.h"
#include "world/FunThing.h"
#include "world/MapThing.h"
#include "world/Monster.h"
#include "world/ThingMgr.h"
#include "world/WndId.h"

namespace {

constexpr uint32_t FRAME_MS = 25;
constexpr uint32_t SEED = 1717u;
constexpr int32_t LEVEL = 201;  // Battle01
constexpr int32_t CARRIED_HERO = 2;
constexpr const char* USER = "Bench";
constexpr int SCREEN_W = 1024;
constexpr int SCREEN_H = 600;
// More than the splash and the prompt take; a start that hangs is reported instead.
constexpr int START_FRAMES = 400;
// 20 s of the battle before the measure.
constexpr int WARM_FRAMES = 800;

class CGameFrame : public bench::SCrowd {
public:
    CGameFrame()
    {
        bench::UseRealPresent();
        Platform::UseManualClock(1000);
        g_Random.Seed(SEED);
        const std::filesystem::path dir = bench::ScratchDir("frame");
        std::filesystem::remove_all(dir);  // a first run, every time
        std::filesystem::create_directories(dir / "UserData");
        CGlobalSetting& gs = g_GlobalSetting;
        std::snprintf(gs.m_szBaseFolder, sizeof(gs.m_szBaseFolder), "%s", CORVANE_RUN_DIR);
        std::snprintf(gs.m_szConfigFile, sizeof(gs.m_szConfigFile), "%s", (dir / "Config.ini").string().c_str());
        std::snprintf(gs.m_szUserFolder, sizeof(gs.m_szUserFolder), "%s", (dir / "UserData").string().c_str());
        if (!kx::CreateEngine(&m_pEngine, 0, (dir / "Log.txt").string().c_str(), 0))
            return;
        g_pEngine = m_pEngine;
        g_pLog = m_pEngine->GetLog();
        m_strError = Start();
        m_bReady = m_strError.empty();
    }
    ~CGameFrame()
    {
        if (!m_pEngine)
            return;
        if (g_GameApp.m_bInited)
            g_GameApp.EndGame();
        g_GameApp.ReleaseEngineData();
        m_pEngine->Release();
        ClearEngineGlobals();
        Platform::Reset();
        Platform::UseRealClock();
    }
    CGameFrame(const CGameFrame&) = delete;
    CGameFrame& operator=(const CGameFrame&) = delete;

    // What the game's loop does in one pass: the queue, then the frame, the clock a gate on.
    static void Frame()
    {
        MSG msg{};
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        Platform::AdvanceClock(FRAME_MS);
        g_GameApp.Loop();
    }

    // The level's battle again, with the crowd, after it ended; empty when it could be set up.
    std::string EnterBattle()
    {
        g_pSceneMgr->GotoMainScene();
        if (!g_pSceneMgr->EnterScene(LEVEL))
            return "level 201 did not load";
        g_pSceneMgr->SkipSceneView();
        if (g_GlobalSetting.GetScenePhase() != ScenePhase::Battle)
            return "the skipped view did not lead to the battle";
        const POINT ptBase = g_pMapMgr->TileToScreen(g_pSceneMgr->GetSceneInfo().m_ptBase);
        g_pMapMgr->CenterViewAt(ptBase.x, ptBase.y);
        slots.clear();
        Populate();
        // The first clashes, the windows' openings played out, and the first sight of each
        // action the crowd and the first wave show, which loads its frames once.
        for (int i = 0; i < WARM_FRAMES && g_GlobalSetting.GetScenePhase() == ScenePhase::Battle; ++i) {
            Frame();
            Refill();
            if (AnyAtTheDoor())
                SendBackFromTheDoor();
            TakeBoxes();
        }
        if (g_GlobalSetting.GetScenePhase() != ScenePhase::Battle)
            return "the battle ended while it was set up";
        return CarryHero();
    }

    // A hero on the cursor over a free placement cell, as a player drags one from the heads.
    // Every window shown or hidden drops what the cursor carries: it is taken up again then.
    std::string CarryHero()
    {
        if (g_pWndMgr->GetCursorItemType() == CURSOR_ITEM_HERO)
            return {};
        if (!g_pHeroMgr->GetHero(CARRIED_HERO))
            return "no hero to carry";
        POINT ptCell{};
        for (const POINT& cell : g_pSceneMgr->GetPlaceTiles()) {
            const POINT pt = g_pMapMgr->TileToScreen(cell);
            if (pt.x < 0 || pt.x > SCREEN_W || pt.y < 0 || pt.y > 520 ||
                !Fun_IsTileFreeOfActor(&g_pMapMgr->GetTile(cell)))
                continue;
            Platform::SetCursorPos(pt.x, pt.y);
            g_GlobalSetting.m_ptCursor = pt;
            if (g_pSceneMgr->GetCursorCell(ptCell) && ptCell.x == cell.x && ptCell.y == cell.y) {
                g_pWndMgr->SetCursorItemByIndex(CURSOR_HERO, new CHeroCursorItem(CARRIED_HERO));
                return {};
            }
        }
        return "no free cell in view";
    }

    // An enemy one column short of breaking through: the defeat it would bring ends the
    // battle the measure holds.
    static bool AtTheDoor(IMapThing* pThing, int32_t lBaseColumn)
    {
        if (!pThing->GetView() || pThing->GetKind() != ThingKind::Monster)
            return false;
        return static_cast<IMonster*>(pThing)->GetCamp() == CrtCamp::Enemy && TileOf(pThing).x >= lBaseColumn - 1;
    }

    static int32_t NewestUid()
    {
        const auto& things = g_pSceneMgr->GetThingRegistry().GetThings();
        return things.empty() ? 0 : things.rbegin()->first;
    }

    int64_t CountDead() const
    {
        int64_t llDead = 0;
        for (const bench::Slot& s : slots)
            llDead += !(s.lUID && Fun_GetCreature(s.lUID));
        return llDead;
    }

    bool AnyAtTheDoor() const
    {
        const int32_t lBaseColumn = g_pSceneMgr->GetSceneInfo().m_lBaseColumn;
        for (const auto& entry : g_pSceneMgr->GetThingRegistry().GetThings())
            if (AtTheDoor(entry.second, lBaseColumn))
                return true;
        return false;
    }

    // Those at the door taken off; the crowd's come back from their lines' starts with the
    // next refill. How many went.
    int64_t SendBackFromTheDoor()
    {
        const int32_t lBaseColumn = g_pSceneMgr->GetSceneInfo().m_lBaseColumn;
        std::vector<IMapThing*> vAtDoor;
        for (const auto& entry : g_pSceneMgr->GetThingRegistry().GetThings())
            if (AtTheDoor(entry.second, lBaseColumn))
                vAtDoor.push_back(entry.second);
        for (IMapThing* pThing : vAtDoor)
            IMapThing::Destroy(pThing);
        Refill();
        return static_cast<int64_t>(vAtDoor.size());
    }

    IKxEngine* m_pEngine = nullptr;
    std::string m_strPresent;
    std::string m_strError = "the engine did not start";
    bool m_bReady = false;

private:
    // The game as its entry starts it, the first run's splash and prompt answered by the mouse
    // and the keys, then the battle.
    std::string Start()
    {
        WNDCLASSEX wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = WndProc;
        wc.lpszClassName = "Kx01";
        RegisterClassEx(&wc);
        g_GlobalSetting.m_hWnd = CreateWindowEx(0, "Kx01", "Corvane", WS_POPUP | WS_CAPTION, 0, 0, SCREEN_W,
                                                SCREEN_H, nullptr, nullptr, nullptr, nullptr);
        if (!g_GlobalSetting.m_hWnd)
            return "no main window";
        if (!g_GameApp.InitGame())
            return "the game did not start";
        m_strPresent = bench::PresentRenderer();
        HWND hWnd = g_GlobalSetting.m_hWnd;
        const LPARAM lMiddle = MAKELPARAM(SCREEN_W / 2, SCREEN_H / 2);
        for (int i = 0; i < START_FRAMES && !g_pWndMgr->IsWndVisible(ToInt(WndId::InputBox)); ++i) {
            PostMessage(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, lMiddle);
            PostMessage(hWnd, WM_LBUTTONUP, 0, lMiddle);
            Frame();
        }
        if (!g_pWndMgr->IsWndVisible(ToInt(WndId::InputBox)))
            return "no name prompt after the splash";
        for (const char* p = USER; *p; ++p)
            PostMessage(hWnd, WM_CHAR, static_cast<WPARAM>(*p), 0);
        PostMessage(hWnd, WM_KEYDOWN, VK_RETURN, 0);
        for (int i = 0; i < 4; ++i)
            Frame();
        if (!g_pWndMgr->IsWndVisible(ToInt(WndId::MainMenu)) || g_GlobalSetting.m_CurUser.IsEmpty())
            return "no title with a profile after the prompt";
        return EnterBattle();
    }
};

CGameFrame& Game()
{
    static CGameFrame s_game;
    return s_game;
}

void BM_GameFrame_Battle(benchmark::State& state)
{
    CGameFrame& game = Game();
    if (!game.m_bReady) {
        state.SkipWithError(game.m_strError.c_str());
        return;
    }
    int64_t llCreatures = 0;
    int64_t llRefills = 0;
    int64_t llSentBack = 0;
    int64_t llBoxes = 0;
    int64_t llRestarts = 0;
    int64_t llRetaken = 0;
    int64_t llAllocs = 0;
    int64_t llAllFrames = 0;
    // Steady frames: nobody died or came in them (no wave's monster, no dropped box), and
    // nothing was put back before them.
    int64_t llCounted = 0;
    // Of those, the ones that asked for memory at all: a picture shown for the first time is
    // read then, once a run.
    int64_t llAllocating = 0;
    std::string strEnd;
    // The frame before the first timed one tells whether that one counts as steady.
    CGameFrame::Frame();
    bool bSteady = game.CountDead() == 0 && !game.AnyAtTheDoor() &&
                   g_pWndMgr->GetCursorItemType() == CURSOR_ITEM_HERO;
    game.Refill();
    for (auto _ : state) {
        const int64_t llBefore = bench::GetAllocCount();
        const size_t nThingsBefore = g_pSceneMgr->GetThingRegistry().GetCount();
        const int32_t lNewestBefore = CGameFrame::NewestUid();
        const auto tStart = std::chrono::steady_clock::now();
        CGameFrame::Frame();
        // Only the game's frame is timed: the checks and the put-backs around it are the
        // benchmark's own, and walking every thing each frame for them is not the game's work.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count());
        const int64_t llFrame = bench::GetAllocCount() - llBefore;
        const int64_t llDead = game.CountDead();
        // Things are numbered as they come: a frame that made one shows a newer number, even
        // when another went in it.
        const bool bSameThings = g_pSceneMgr->GetThingRegistry().GetCount() == nThingsBefore &&
                                 CGameFrame::NewestUid() == lNewestBefore;
        llRefills += llDead;
        llAllFrames += llFrame;
        game.Refill();
        benchmark::ClobberMemory();
        // What the frame must keep on screen, put back untimed when a window took it away;
        // the one battle must last the whole measure, so monsters at the base's door are
        // sent off before they break through; the boxes the dead drop are taken away, as a
        // player's cursor would open them, so the scene does not grow with game time.
        const bool bBattle = g_GlobalSetting.GetScenePhase() == ScenePhase::Battle;
        const bool bRetake = bBattle && g_pWndMgr->GetCursorItemType() != CURSOR_ITEM_HERO;
        const bool bAtDoor = bBattle && game.AnyAtTheDoor();
        const bool bBoxes = bBattle && game.AnyBox();
        if (!bBattle || bRetake || bAtDoor || bBoxes) {
            state.PauseTiming();
            std::string strWhy;
            if (!bBattle) {
                strWhy = "the battle ended (phase " + std::to_string(static_cast<int>(g_GlobalSetting.GetScenePhase())) +
                         ")";
                ++llRestarts;
            } else {
                llSentBack += game.SendBackFromTheDoor();
                llBoxes += game.TakeBoxes();
                if (bRetake) {
                    strWhy = game.CarryHero();
                    ++llRetaken;
                }
            }
            if (!strWhy.empty()) {
                strEnd = strWhy;
                state.ResumeTiming();
                break;
            }
            state.ResumeTiming();
        }
        const bool bPutBack = !bBattle || bRetake || bAtDoor || bBoxes;
        if (bSteady && llDead == 0 && bSameThings) {
            llAllocs += llFrame;
            ++llCounted;
            llAllocating += llFrame != 0 ? 1 : 0;
        }
        bSteady = llDead == 0 && bSameThings && !bPutBack;
        llCreatures += static_cast<int64_t>(g_pSceneMgr->GetThingRegistry().GetCount());
    }
    // To look at what is measured: CORVANE_BENCH_SHOT=<file.bmp>, the last frame as presented.
    if (const char* szShot = std::getenv("CORVANE_BENCH_SHOT"))
        g_pScreen->SaveToFile(szShot);
    if (!strEnd.empty()) {
        state.SkipWithError(strEnd.c_str());
        return;
    }
    // No steady frame says nothing of what a steady frame allocates.
    if (llCounted == 0) {
        state.SkipWithError("no steady frame was counted: every frame had a death, a newcomer or a put-back");
        return;
    }
    const double dFrames = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.counters["frames_timed"] = dFrames;
    state.counters["battle_restarts"] = static_cast<double>(llRestarts);
    state.counters["things"] = benchmark::Counter(static_cast<double>(llCreatures) / dFrames);
    state.counters["replaced/frame"] = benchmark::Counter(static_cast<double>(llRefills) / dFrames);
    state.counters["sent_back"] = static_cast<double>(llSentBack);
    state.counters["boxes_taken"] = static_cast<double>(llBoxes);
    state.counters["hero_retaken"] = static_cast<double>(llRetaken);
    state.counters["steady_frames"] = static_cast<double>(llCounted);
    state.counters["allocs_per_frame"] = static_cast<double>(llAllocs) / static_cast<double>(llCounted);
    state.counters["steady_allocating"] = static_cast<double>(llAllocating);
    state.counters["allocs_any_frame"] = static_cast<double>(llAllFrames) / dFrames;
    state.SetLabel(game.m_strPresent);
}
// Five minutes of battle time, whatever the machine's speed: long enough for every wave's
// figure on the battle clock to take its turn, so the steady frames counted are of a battle
// well under way.
BENCHMARK(BM_GameFrame_Battle)->Iterations(12000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
