// Showing and hiding the hero panel (62) through the window manager during a battle: the show
// listener's phase check, the carried item dropped and the world's time axes set again, as a
// click on a hero head does. The game's windows are made from the sample window script over the
// UI art the build paints. Against the 25 ms frame, a show and hide should stay well under 50 us.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchUI.h"
#include "common/EngineGlobals.h"
#include "common/GlobalSetting.h"
#include "engine/Canvas.h"
#include "engine/KxEngine.h"
#include "engine/ResMgr.h"
#include "engine/TimeAxis.h"
#include "platform/kxengine/Engine.h"
#include "platform/kxengine/ResScript.h"
#include "platform/win/WinPlatform.h"
#include "tools/MemFileSystem.h"
#include "ui/Desktop.h"
#include "ui/WndSysHelper.h"
#include "wnd/WndMgr.h"
#include "world/WndId.h"

namespace {

constexpr int kScreenW = 1024;
constexpr int kScreenH = 600;

struct SWndScene {
    SWndScene()
    {
        Platform::SetHeadless(true);
        const std::string strLog = (std::filesystem::temp_directory_path() / "corvane_bench_wndmgr.log").string();
        kx::CreateEngine(&pEngine, 0, strLog.c_str(), 0);
        g_pCanvasMgr = pEngine->CreateCanvasMgr();
        g_pTimeAxis = pEngine->CreateTimeAxis();
        g_pTimeAxisMapSkill = pEngine->CreateTimeAxis();
        g_pEventServer = pEngine->CreateEventServer();
        pScreen = g_pCanvasMgr->CreateIBitmap();
        pScreen->Create(kScreenW, kScreenH);
        pCanvas = g_pCanvasMgr->CreateICanvas();
        pCanvas->SetTarget(pScreen);

        bench::AddUIArt(fs);
        g_pFileSystem[FS_UI] = &fs;

        const std::string strScript = bench::ReadSource("data/Script/Window_EN.res");
        pScript.reset(kx::CResScript::Parse(strScript.data(), strScript.size(), "Window_EN.res", nullptr));
        if (!pScript)
            return;
        g_pScript_Wnd = pScript.get();
        pDesktop =
            CWndSysHelper::Init(nullptr, pCanvas, nullptr, &fs, pScript->GetRoot(), nullptr, g_pCanvasMgr, nullptr);
        bReady = pDesktop && g_pWndMgr->Init();
        g_GlobalSetting.SetScenePhase(ScenePhase::Battle);
        g_GlobalSetting.m_lTimeScale = 1000;
    }
    ~SWndScene()
    {
        g_pWndMgr->Release();
        CWndSysHelper::Shutdown();
        g_pScript_Wnd = nullptr;
        pCanvas->Release();
        pScreen->Release();
        pEngine->Release();
        ClearEngineGlobals();
    }

    bool bReady = false;
    IKxEngine* pEngine = nullptr;
    IBitmap* pScreen = nullptr;
    ICanvas* pCanvas = nullptr;
    tools::MemFileSystem fs;
    std::unique_ptr<kx::CResScript> pScript;
    XDesktop* pDesktop = nullptr;
};

SWndScene& Scene()
{
    static SWndScene s;
    return s;
}

void BM_WndMgr_ShowHide(benchmark::State& state)
{
    SWndScene& s = Scene();
    if (!s.bReady) {
        state.SkipWithError("the game windows could not be made from the sample sources");
        return;
    }
    const int nHero = ToInt(WndId::Hero);
    for (auto _ : state) {
        g_pWndMgr->ShowWnd(nHero, true);
        g_pWndMgr->ShowWnd(nHero, false);
        benchmark::ClobberMemory();
    }
    if (g_pTimeAxis->GetSpeed() != 1000)
        state.SkipWithError("the world did not run again once the panel hid");
}
BENCHMARK(BM_WndMgr_ShowHide);

}  // namespace

BENCHMARK_MAIN();
